// Aliased drawing into a 1920 x 1080 DIB: polylines of 16 segments at
// widths 1, 3 and 8 and filled 64-vertex polygons, beside cairo's aliased
// mode on an image surface of the same size (when cairo is linked in).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/kst_gdi.h"

#ifdef KST_BENCH_CAIRO
#include "cairo_reference.h"
#endif

namespace {

// Both the DIB and the cairo surface take this size, and the random coordinates are scaled by it,
// so a change moves the shapes on both sides alike.
constexpr int W = 1920, H = 1080;

// Points lie end to end with no separators: polyline i starts at i * 17 and polygon i at i * 64.
// The benchmarks repeat 1000, 17 and 64 as literals, so the counts here and there must change
// together.
struct Shapes {
  std::vector<POINT> lines;    // 17 points per polyline
  std::vector<POINT> polys;    // 64 points per polygon
  Shapes() {
    // The fixed seed gives the same shapes on each run. Polygons draw from the same generator
    // after the lines, so a change to the line loop alters them too.
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 1000; ++i) {
      double x = u(rng) * W, y = u(rng) * H;
      for (int k = 0; k < 17; ++k) {
        lines.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        // A step moves less than about 40 pixels along each axis, and the clamp keeps vertices in
        // the picture: x = 1900 with u = 0.9 gives 1932, stored as 1919.
        x = std::clamp(x + (u(rng) - 0.5) * 80, 0.0, W - 1.0);
        y = std::clamp(y + (u(rng) - 0.5) * 80, 0.0, H - 1.0);
      }
    }
    for (int i = 0; i < 1000; ++i) {
      double cx = u(rng) * W, cy = u(rng) * H, r = 20 + u(rng) * 60;
      for (int k = 0; k < 64; ++k) {
        // Angles rise evenly while the radius varies between 0.6 r and r, which gives a jagged
        // outline around the centre. With r = 50 and u = 0.5 the vertex lies 40 pixels out.
        // Nothing is clamped here, so polygons near an edge reach outside the picture, even to
        // negative coordinates.
        double a = 2 * M_PI * k / 64, rr = r * (0.6 + 0.4 * u(rng));
        polys.push_back({static_cast<int32_t>(cx + rr * std::cos(a)), static_cast<int32_t>(cy + rr * std::sin(a))});
      }
    }
  }
};
const Shapes& Data() {
  // Built on the first call and then shared; the benchmarks call it before their loops, so
  // generation is not timed.
  static Shapes s;
  return s;
}

struct Dib {
  HDC dc;
  kst::HBITMAP bmp;
  Dib() {
    kst::BITMAPINFO bi{};
    bi.bmiHeader = {40, W, H, 1, 32, 0, 0, 0, 0, 0, 0};
    bmp = kst::CreateDIBSection(0, &bi, nullptr);
    dc = kst::CreateCompatibleDC(0);
    kst::SelectObject(dc, bmp);
  }
  ~Dib() {
    // The DC goes first because the bitmap is still selected into it.
    kst::DeleteDC(dc);
    kst::DeleteObject(bmp);
  }
};

// Each iteration draws 1000 shapes of the set; items are shapes.
void OursLines(benchmark::State& state) {
  Dib dib;
  int width = static_cast<int>(state.range(0));
  // COLORREF keeps red in the low byte: 0x99, 0x66, 0x33 are 153, 102, 51 of 255, the 0.6, 0.4,
  // 0.2 given to cairo.
  kst::LOGBRUSH lb{kst::kBsSolid, 0x336699, 0};
  kst::HPEN pen = width <= 1 ? kst::CreatePen(kst::kPsSolid, 1, 0x336699)
                             : kst::ExtCreatePen(kst::kPsGeometric | kst::kPsSolid | kst::kPsEndcapRound | kst::kPsJoinRound,
                                                 static_cast<uint32_t>(width), &lb, 0, nullptr);
  kst::SelectObject(dib.dc, pen);
  const auto& pts = Data().lines;
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) kst::Polyline(dib.dc, &pts[static_cast<size_t>(i) * 17], 17);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(OursLines)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

void OursPolygons(benchmark::State& state) {
  Dib dib;
  // Without an outline pen only the interior is painted, which matches a bare cairo_fill.
  kst::SelectObject(dib.dc, kst::GetStockObject(kst::kNullPen));
  kst::SelectObject(dib.dc, kst::CreateSolidBrush(0x336699));
  const auto& pts = Data().polys;
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) kst::Polygon(dib.dc, &pts[static_cast<size_t>(i) * 64], 64);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(OursPolygons)->Unit(benchmark::kMillisecond);

#ifdef KST_BENCH_CAIRO
void CairoLines(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
  cairo_set_line_width(cr, static_cast<double>(state.range(0)));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const auto& pts = Data().lines;
  for (auto _ : state)
    kst::bench::CairoStrokePolylines(
        cr, pts.data(), 1000, 17, [](const POINT& q) { return double(q.x); }, [](const POINT& q) { return double(q.y); });
  state.SetItemsProcessed(state.iterations() * 1000);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoLines)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

void CairoPolygons(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Set explicitly because cairo's default is the winding rule.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
  const auto& pts = Data().polys;
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) {
      const POINT* p = &pts[static_cast<size_t>(i) * 64];
      cairo_move_to(cr, p[0].x, p[0].y);
      for (int k = 1; k < 64; ++k) cairo_line_to(cr, p[k].x, p[k].y);
      cairo_close_path(cr);
      // cairo_fill also clears the path, so the next polygon starts from an empty one.
      cairo_fill(cr);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoPolygons)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
