// Hatched and mark-filled areas: 20,000 polygons of 64 vertices with two
// holes into a 1920 x 1080 picture, 45-degree stripes (153) and a 32 x 32
// mark tile (138), beside cairo filling the same geometry by the even-odd
// rule with a repeating pattern surface (aliased); and device hatching of
// the same polygons on a 300 dpi raster printer page beside cairo
// stroking the stripes that GEOS cut from them (cut before the timing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "kstmap/signrecords.h"
#include "platform/kst_gdi.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"
#include "screen_picture.h"

#ifdef KST_BENCH_CAIRO
#include <cairo.h>
#include <geos_c.h>
#endif

namespace {

constexpr int W = 1920, H = 1080;
constexpr int kShapes = 20000;
// Points stored per polygon: the 64-vertex contour with its closing point, then two square holes
// of four corners and a closing point each. Shape i therefore starts at index 75 * i, which
// EachShape relies on.
constexpr int kPerShape = 65 + 5 + 5;

// Contours and holes of all the shapes lie in one flat array, with one frame per shape. The seed
// is fixed, so every benchmark in a run, ours or cairo's, gets the same geometry through Data.
struct Shapes {
  std::vector<DRAWPOINT> polys;
  std::vector<FRAME> frames;
  Shapes() {
    std::mt19937 rng(49);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < kShapes; ++i) {
      // The radius stays below 38 and the centre keeps 40 pixels from each edge, so no shape
      // leaves the picture and clipping at the picture edge plays no part.
      double cx = 40 + u(rng) * (W - 80), cy = 40 + u(rng) * (H - 80), r = 12 + u(rng) * 26;
      // Starts inside out, so that the first vertex sets all four sides.
      FRAME f{W, H, 0, 0};
      for (int k = 0; k < 64; ++k) {
        double a = 2 * M_PI * k / 64, rr = r * (0.7 + 0.3 * u(rng));
        DRAWPOINT p{static_cast<int32_t>(cx + rr * std::cos(a)), static_cast<int32_t>(cy + rr * std::sin(a))};
        polys.push_back(p);
        f = {std::min(f.X1, p.X), std::min(f.Y1, p.Y), std::max(f.X2, p.X), std::max(f.Y2, p.Y)};
      }
      // Repeats the first of the 64 vertices just added, which closes the contour.
      polys.push_back(polys[polys.size() - 64]);
      for (int hole = -1; hole <= 1; hole += 2) {
        // Holes sit at 0.3 r on either side of the centre. With r = 20 they are centred 6 pixels
        // out with half-side 4, so they reach about 10 pixels, inside the smallest contour radius
        // of 0.7 r = 14. The frame of the contour thus covers them as well.
        int hx = static_cast<int>(cx + hole * r * 0.3), hy = static_cast<int>(cy), s = static_cast<int>(r * 0.15) + 1;
        std::vector<DRAWPOINT> sq = {{hx - s, hy - s}, {hx + s, hy - s}, {hx + s, hy + s}, {hx - s, hy + s}, {hx - s, hy - s}};
        polys.insert(polys.end(), sq.begin(), sq.end());
      }
      frames.push_back(f);
    }
  }
};
const Shapes& Data() {
  static Shapes s;
  return s;
}

uint8_t kPatternBits[128];
// Fills the 32 x 32 one-bit tile on first use, 4 bytes a row. Rows 0 and 1 of every eight are
// solid; the others repeat one byte that shifts with the row, so row 4 holds 0x81 >> 1 = 0x40.
// Both our mark sign and cairo's tile read these bits.
const uint8_t* PatternBits() {
  static bool made = false;
  if (!made) {
    for (int r = 0; r < 32; ++r)
      for (int b = 0; b < 4; ++b) kPatternBits[r * 4 + b] = static_cast<uint8_t>((r % 8 < 2) ? 0xFF : (0x81 >> (r % 3)));
    made = true;
  }
  return kPatternBits;
}

// Calls draw once per shape with a descriptor that points into the shared array. The same
// descriptor is refilled for the next shape, so draw must use it before returning and must not
// keep its address.
template <class Draw>
void EachShape(Draw&& draw) {
  int32_t counts[3] = {65, 5, 5};
  POLYDATAEX d{};
  d.PolyCounts = counts;
  d.Count = 3;
  // The descriptor takes a pointer to mutable points, hence the cast. The points are shared by all
  // the benchmarks, so nothing called from here may change them.
  auto& pts = const_cast<std::vector<DRAWPOINT>&>(Data().polys);
  for (int i = 0; i < kShapes; ++i) {
    d.Points = &pts[static_cast<size_t>(i) * kPerShape];
    d.Border = Data().frames[i];
    draw(d);
  }
}

// 153: 45 degrees, step 1000 micrometres (4 pixels), 1-pixel lines.
struct HatchRecord {
  IMGHATCHSQUARE head{24, 45, 1000, 128};
  IMGLINE line{0x336699, 250};
};

void OursHatch45(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  HatchRecord rec;
  for (auto _ : state)
    EachShape([&](POLYDATAEX& d) {
      kst::CallSign(kst::MainFunc, 153, &pic.metric, &d, reinterpret_cast<const char*>(&rec), sizeof(rec), 1.0f);
    });
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(OursHatch45)->Unit(benchmark::kMillisecond);

void OursMarkFill(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  IMGSQUAREMARK rec{};
  rec.Color = 0xFFFFFFFFu;
  rec.Arrangement = 0xFFFF;
  rec.Mark.Color = 0x336699;
  rec.Mark.Size = 8000;
  // 32 rows of 4 bytes make the 128 bytes of the tile.
  std::memcpy(rec.Mark.Bits, PatternBits(), 128);
  for (auto _ : state)
    EachShape([&](POLYDATAEX& d) {
      kst::CallSign(kst::MainFunc, 138, &pic.metric, &d, reinterpret_cast<const char*>(&rec), sizeof(rec), 1.0f);
    });
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(OursMarkFill)->Unit(benchmark::kMillisecond);

// The same polygons on a 300 dpi printer page: 45-degree stripes cut at
// the contours, drawn as device lines.
void OursDeviceHatch45(benchmark::State& state) {
  HDC dc = kst::CreatePrinterDC(W, H, 300);
  kst::TPaintMetric m;
  m.SetHDCMap(dc, 0, 0);
  m.SetDevicePathFlag(0);
  COLORREF white = 0xFFFFFF;
  m.SetPaletteMap(1, &white, 100);
  HatchRecord rec;
  rec.head.Step = 400;  // 7 device pixels apart on the diagonal
  // At 300 dpi a pixel is 25400 / 300 = 84.7 micrometres, so 80 comes to about 0.94 of a pixel.
  rec.line.Thick = 80;  // one device pixel, as cairo's stroke
  for (auto _ : state)
    EachShape([&](POLYDATAEX& d) {
      kst::CallSign(kst::FillFunc, 153, &m, &d, reinterpret_cast<const char*>(&rec), sizeof(rec), 1.0f);
    });
  state.SetItemsProcessed(state.iterations() * kShapes);
  // Undoes SetHDCMap while the device context still exists; DeleteDC has to come after it.
  m.RestoreHDCMap();
  kst::DeleteDC(dc);
}
BENCHMARK(OursDeviceHatch45)->Unit(benchmark::kMillisecond);

#ifdef KST_BENCH_CAIRO
void CairoPath(cairo_t* cr, const POLYDATAEX& d) {
  const DRAWPOINT* p = d.Points;
  // The step adds the count of the part just drawn before part moves on, so at runs 0, 65, 70.
  // Swapping the two expressions would add the wrong count.
  for (int part = 0, at = 0; part < 3; at += d.PolyCounts[part], ++part) {
    cairo_move_to(cr, p[at].X, p[at].Y);
    for (int k = 1; k < d.PolyCounts[part]; ++k) cairo_line_to(cr, p[at + k].X, p[at + k].Y);
    cairo_close_path(cr);
  }
}

// The stripe pattern (4-pixel period, 45 degrees) or the mark tile as a
// repeating surface, filled over each area by the even-odd rule.
void CairoPatternFill(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile));
  // Cairo gives the stride in bytes; the pixels are indexed as 32-bit words.
  const int stride = cairo_image_surface_get_stride(tile) / 4;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Argument 1 takes the mark bits, highest bit leftmost; argument 0 takes the stripes. The
      // stripe period of 4 divides 32, so the stripes run on without a break from one tile to the
      // next.
      const bool on = state.range(0) ? (PatternBits()[y * 4 + x / 8] & (0x80 >> (x % 8))) : ((x + y) % 4 == 0);
      // An opaque pixel needs the full alpha byte in front; zero is fully transparent and leaves
      // the ground as it was.
      px[y * stride + x] = on ? 0xFF336699u : 0;
    }
  // Cairo has to be told that the pixels were written directly, past its own drawing calls.
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  for (auto _ : state)
    EachShape([&](POLYDATAEX& d) {
      cairo_matrix_t mt;
      // A pattern matrix leads from user space to pattern space, so moving by minus the corner
      // puts the tile's origin on it. A frame at (100, 50) maps its corner to (0, 0).
      cairo_matrix_init_translate(&mt, -d.Border.X1, -d.Border.Y1);  // anchored at the frame corner
      cairo_pattern_set_matrix(pattern, &mt);
      cairo_set_source(cr, pattern);
      CairoPath(cr, d);
      // Filling also clears the path, so the next area starts from an empty one.
      cairo_fill(cr);
    });
  state.SetItemsProcessed(state.iterations() * kShapes);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
// Argument 0 is the counterpart of OursHatch45, argument 1 that of OursMarkFill.
BENCHMARK(CairoPatternFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// GEOS cuts the 45-degree stripes (x + y on the 7-pixel grid of ours) of every
// polygon once; cairo strokes the pieces, aliased, one pixel wide.
void CairoStrokeGeosStripes(benchmark::State& state) {
  GEOSContextHandle_t g = GEOS_init_r();
  std::vector<double> segs;  // x0, y0, x1, y1
  EachShape([&](POLYDATAEX& d) {
    auto ring = [&](int at, int n) {
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(g, static_cast<unsigned>(n), 2);
      for (int i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(g, seq, static_cast<unsigned>(i), d.Points[at + i].X, d.Points[at + i].Y);
      return GEOSGeom_createLinearRing_r(g, seq);
    };
    // GEOS takes over what it builds from: each ring owns its sequence and the polygon owns its
    // rings. Destroying area below therefore frees them all, and freeing a ring separately would
    // free it twice.
    GEOSGeometry* holes[2] = {ring(65, 5), ring(70, 5)};
    GEOSGeometry* area = GEOSGeom_createPolygon_r(g, ring(0, 65), holes, 2);
    // The smallest and largest x + y within the frame; a stripe outside this span cannot meet the
    // polygon.
    const int lo = d.Border.X1 + d.Border.Y1, hi = d.Border.X2 + d.Border.Y2;
    for (int level = lo - lo % 5; level <= hi; level += 5) {
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(g, 2, 2);
      // Both ends satisfy x + y = level and lie one pixel above and below the frame, so the cut is
      // made by the polygon and not by the end of the line. With Y1 = 100 and level 500 the first
      // end is (401, 99).
      GEOSCoordSeq_setXY_r(g, seq, 0, level - d.Border.Y1 + 1, d.Border.Y1 - 1);
      GEOSCoordSeq_setXY_r(g, seq, 1, level - d.Border.Y2 - 1, d.Border.Y2 + 1);
      GEOSGeometry* line = GEOSGeom_createLineString_r(g, seq);
      GEOSGeometry* cut = GEOSIntersection_r(g, line, area);
      for (int i = 0, n = GEOSGetNumGeometries_r(g, cut); i < n; ++i) {
        const GEOSGeometry* piece = GEOSGetGeometryN_r(g, cut, i);
        // A stripe that only touches a corner yields a point, which has no length to stroke.
        if (GEOSGeomTypeId_r(g, piece) != GEOS_LINESTRING) continue;
        const GEOSCoordSequence* c = GEOSGeom_getCoordSeq_r(g, piece);
        unsigned size = 0;
        if (!c || !GEOSCoordSeq_getSize_r(g, c, &size) || size < 2) continue;
        double ax, ay, bx, by;
        GEOSCoordSeq_getXY_r(g, c, 0, &ax, &ay);
        // The stripe is straight, so the first and last points describe the whole piece. The piece
        // belongs to cut, so its coordinates are copied out before cut is destroyed.
        GEOSCoordSeq_getXY_r(g, c, size - 1, &bx, &by);
        segs.insert(segs.end(), {ax, ay, bx, by});
      }
      GEOSGeom_destroy_r(g, cut);
      GEOSGeom_destroy_r(g, line);
    }
    GEOSGeom_destroy_r(g, area);
  });
  GEOS_finish_r(g);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
  for (auto _ : state) {
    for (size_t i = 0; i + 3 < segs.size(); i += 4) {
      // Half a pixel moves the integer coordinates to pixel centres.
      cairo_move_to(cr, segs[i] + 0.5, segs[i + 1] + 0.5);
      cairo_line_to(cr, segs[i + 2] + 0.5, segs[i + 3] + 0.5);
    }
    // One stroke draws all the pieces and clears the path, which is why every pass builds it anew.
    cairo_stroke(cr);
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
  state.counters["pieces"] = static_cast<double>(segs.size() / 4);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoStrokeGeosStripes)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
