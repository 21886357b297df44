// Vector signs on the screen picture, 1920 x 1080: 20,000 signs of six
// subjects (three lines, an area, a circle and a text) at random angles
// (function 149), and 5,000 small areas filled with a vector sign (function
// 155), beside cairo drawing the same transformed subjects aliased in the
// same run (the fills as the same sign on the same cell grid, clipped to
// the area).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "kstmap/signrecords.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"
#include "screen_picture.h"

#ifdef KST_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

constexpr int W = 1920, H = 1080;
constexpr int kSigns = 20000, kAreas = 5000;
// Only the cairo side uses this factor. The 6000 units of the sign's extent become 18 pixels, and
// a fill step of 7000 becomes 21.
constexpr double kFactor = 0.003;  // pixels per sign unit at scale 1.0

// One subject in the form both sides draw from: Sign() packs it into a record, CairoSign() draws
// it directly. parms[0] is a colour with red in the low byte, and parms[1], where present, is a
// line width. A text (image 160) has no parms, because Sign() builds its parameters itself.
struct Subject {
  uint8_t kind, image;
  std::vector<uint32_t> parms;
  std::vector<std::pair<int32_t, int32_t>> points;
};

const std::vector<Subject>& Subjects() {
  static const std::vector<Subject> s = {
      {1, 128, {0x2040C0, 250}, {{0, 0}, {6000, 0}}},
      {1, 128, {0x2040C0, 250}, {{6000, 0}, {4500, -1500}}},
      {1, 128, {0x2040C0, 250}, {{6000, 0}, {4500, 1500}}},
      {1, 135, {0x30A030}, {{0, -1000}, {2000, -1000}, {2000, 1000}, {0, 1000}, {0, -1000}}},
      {6, 128, {0x993300, 250}, {{3000, 3000}, {1200, 1200}}},
      {1, 160, {}, {{0, 4000}, {6000, 4000}}},
  };
  return s;
}

// Packs the subjects into one record: 56 bytes for the head, then for each subject a 4-byte
// descriptor, its parameters, a 4-byte point count and 8 bytes a point. A line takes 4 + 8 + 4 +
// 16 = 32 bytes, the area 52, the circle 32 and the text 92, so the whole record is 56 + 96 + 52 +
// 32 + 92 = 328 bytes.
std::vector<char> Sign() {
  // Room for the head, which is filled in last because its Length is known only once all subjects
  // are appended.
  std::vector<char> out(56);
  auto put = [&](const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    out.insert(out.end(), c, c + n);
  };
  for (const Subject& s : Subjects()) {
    std::vector<char> parms;
    if (s.image == 160) {
      parms.assign(68, 0);
      IMGTEXT t{};
      t.Color = 0x000000;
      t.BkgndColor = t.ShadeColor = 0xFFFFFFFF;
      t.Height = 2500;
      t.Weight = 400;
      std::memcpy(parms.data(), &t, sizeof t);
      // The string starts at byte 36 of the 68, and the three bytes include its closing zero. It
      // is copied after the IMGTEXT, which must therefore end at or before byte 36.
      std::memcpy(parms.data() + 36, "AB", 3);
    } else {
      parms.resize(4 * s.parms.size());
      std::memcpy(parms.data(), s.parms.data(), parms.size());
    }
    // The last field is the size of the parameters in bytes, not their number: 8 for a line, 4 for
    // the area, 68 for the text.
    IMGPOLYDESC d{s.kind, s.image, static_cast<uint16_t>(parms.size())};
    put(&d, 4);
    put(parms.data(), parms.size());
    const int32_t n = static_cast<int32_t>(s.points.size());
    put(&n, 4);
    for (auto [x, y] : s.points) put(&x, 4), put(&y, 4);
  }
  IMGVECTOREX h{};
  // Length counts the head as well as the subjects.
  h.Length = static_cast<int32_t>(out.size());
  h.Extent = 6000;
  h.VMax = h.HMax = 6000;
  h.VSize = h.HSize = 6000;
  h.Count = static_cast<int32_t>(Subjects().size());
  std::memcpy(out.data(), &h, sizeof h);
  return out;
}

// Places: a point and the direction of the sign.
struct Place {
  DRAWPOINT at;
  double angle;
};
const std::vector<Place>& Places() {
  static const std::vector<Place> v = [] {
    std::vector<Place> p;
    // The fixed seed gives both sides the same places in every run.
    std::mt19937 rng(50);
    std::uniform_real_distribution<double> u(0, 1);
    // Braced values are evaluated left to right, so each place draws its X, Y and angle in that
    // order. The margin of 20 pixels keeps the sign's 18-pixel shaft inside the picture at any
    // angle.
    for (int i = 0; i < kSigns; ++i)
      p.push_back({{static_cast<int32_t>(20 + u(rng) * (W - 40)), static_cast<int32_t>(20 + u(rng) * (H - 40))},
                   u(rng) * 2 * M_PI});
    return p;
  }();
  return v;
}

// Small areas: random quadrilaterals about 60 pixels across.
const std::vector<DRAWPOINT>& Areas() {
  // Each area takes five consecutive points, so area i starts at index 5 * i; both fill benchmarks
  // rely on this.
  static const std::vector<DRAWPOINT> v = [] {
    std::vector<DRAWPOINT> p;
    std::mt19937 rng(155);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < kAreas; ++i) {
      const double x = 40 + u(rng) * (W - 80), y = 40 + u(rng) * (H - 80);
      for (int k = 0; k < 4; ++k) {
        // Corner k lies at k quarter turns plus at most 0.5 radian, so the corners keep their
        // order around the centre and the outline does not cross itself. The radius stays below
        // 35, within the margin of 40.
        const double a = k * M_PI / 2 + u(rng) * 0.5, r = 25 + u(rng) * 10;
        p.push_back({static_cast<int32_t>(x + r * std::cos(a)), static_cast<int32_t>(y + r * std::sin(a))});
      }
      // Closes the outline: after four corners, size() - 4 is the index of this area's first one.
      p.push_back(p[p.size() - 4]);
    }
    return p;
  }();
  return v;
}

void OursVectorSigns(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  pic.metric.InitHDC(pic.metric.Dib().CreateDibDC());  // texts draw through the picture's DC
  const auto sign = Sign();
  DRAWPOINT two[2];
  int32_t count = 2;
  POLYDATAEX d{};
  // The object keeps pointing at this array, so the loop moves the sign by rewriting the two
  // points alone.
  d.Points = two;
  d.PolyCounts = &count;
  d.Count = 1;
  for (auto _ : state)
    for (const Place& p : Places()) {
      two[0] = p.at;
      // The second point gives the direction. It lies 100 pixels away so that cutting to whole
      // pixels changes the angle little: an angle of 0 gives (X + 100, Y).
      two[1] = {p.at.X + static_cast<int32_t>(100 * std::cos(p.angle)),
                p.at.Y + static_cast<int32_t>(100 * std::sin(p.angle))};
      kst::CallSign(kst::MainFunc, 149, &pic.metric, &d, sign.data(), sign.size(), 1.0f);
    }
  state.SetItemsProcessed(state.iterations() * kSigns);
}
BENCHMARK(OursVectorSigns)->Unit(benchmark::kMillisecond);

// The fill's head followed by the complete sign record, with Length covering both. The step of
// 7000 leaves 1000 units between neighbouring signs of extent 6000.
std::vector<char> FillRecord() {
  const auto sign = Sign();
  std::vector<char> r(sizeof(IMGSQUAREVECTOR));
  IMGSQUAREVECTOR head{};
  head.Length = static_cast<uint32_t>(r.size() + sign.size());
  head.Arrangement = 0xFFFF;
  head.StepV = head.StepH = 7000;
  std::memcpy(r.data(), &head, sizeof head);
  r.insert(r.end(), sign.begin(), sign.end());
  return r;
}

void OursVectorFills(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  pic.metric.InitHDC(pic.metric.Dib().CreateDibDC());
  const auto record = FillRecord();
  // Points takes a non-const pointer, but the list is const and shared with the cairo fills, so
  // nothing may write through it.
  auto& pts = const_cast<std::vector<DRAWPOINT>&>(Areas());
  int32_t count = 5;
  POLYDATAEX d{};
  d.PolyCounts = &count;
  d.Count = 1;
  for (auto _ : state)
    for (int i = 0; i < kAreas; ++i) {
      d.Points = &pts[static_cast<size_t>(i) * 5];
      // The border starts inside out, so the first corner sets all four sides: (500, 300) gives
      // {500, 300, 500, 300}. It must be reset for each area, or it would keep growing over the
      // earlier ones.
      d.Border = {W, H, 0, 0};
      for (int k = 0; k < 5; ++k) {
        d.Border.X1 = std::min(d.Border.X1, d.Points[k].X), d.Border.Y1 = std::min(d.Border.Y1, d.Points[k].Y);
        d.Border.X2 = std::max(d.Border.X2, d.Points[k].X), d.Border.Y2 = std::max(d.Border.Y2, d.Points[k].Y);
      }
      kst::CallSign(kst::MainFunc, 155, &pic.metric, &d, record.data(), record.size(), 1.0f);
    }
  state.SetItemsProcessed(state.iterations() * kAreas);
}
BENCHMARK(OursVectorFills)->Unit(benchmark::kMillisecond);

#ifdef KST_BENCH_CAIRO
// The sign's subjects under the same transform (scale, turn, move).
void CairoSign(cairo_t* cr, double x, double y, double angle) {
  cairo_save(cr);
  // Cairo applies the transform set last to the points first, so they are scaled, then turned,
  // then moved. The half pixel puts the sign's origin at a pixel's centre.
  cairo_translate(cr, x + 0.5, y + 0.5);
  cairo_rotate(cr, angle);
  cairo_scale(cr, kFactor, kFactor);
  for (const Subject& s : Subjects()) {
    // The text has to be taken before parms[0] is read below, as its parms are empty.
    if (s.image == 160) {
      cairo_move_to(cr, s.points[0].first, s.points[0].second);
      cairo_save(cr);
      cairo_scale(cr, 1 / kFactor * 0.1, 1 / kFactor * 0.1);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_show_text(cr, "AB");
      cairo_restore(cr);
      continue;
    }
    if (s.kind == 6) {
      // Without a fresh path cairo_arc would join any current point to the start of the circle.
      // The first coordinate of the second point serves as the radius, here 1200 units.
      cairo_new_path(cr);
      cairo_arc(cr, s.points[0].first, s.points[0].second, s.points[1].first, 0, 2 * M_PI);
    } else {
      cairo_move_to(cr, s.points[0].first, s.points[0].second);
      for (size_t i = 1; i < s.points.size(); ++i) cairo_line_to(cr, s.points[i].first, s.points[i].second);
    }
    // Red is the low byte: 0x2040C0 gives red 0xC0, green 0x40 and blue 0x20.
    const uint32_t c = s.parms[0];
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    if (s.image == 135) {
      cairo_fill(cr);
    } else {
      // The pen is scaled with the picture, so the division by kFactor cancels that: 250 gives
      // 333.3 units, which is one pixel.
      cairo_set_line_width(cr, s.parms[1] / 250.0 / kFactor);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

struct CairoPicture {
  // Must stay declared before cr, which is created from it in member order.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(surface);
  CairoPicture() {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 7.5);
    cairo_font_options_t* o = cairo_font_options_create();
    // Texts take their smoothing from the font options, not from cairo_set_antialias, so it is
    // turned off here too.
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
  }
  ~CairoPicture() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void CairoVectorSigns(benchmark::State& state) {
  CairoPicture pic;
  for (auto _ : state)
    for (const Place& p : Places()) CairoSign(pic.cr, p.at.X, p.at.Y, p.angle);
  state.SetItemsProcessed(state.iterations() * kSigns);
}
BENCHMARK(CairoVectorSigns)->Unit(benchmark::kMillisecond);

void CairoVectorFills(benchmark::State& state) {
  CairoPicture pic;
  const auto& pts = Areas();
  const double step = 7000 * kFactor;
  for (auto _ : state)
    for (int i = 0; i < kAreas; ++i) {
      const DRAWPOINT* p = &pts[static_cast<size_t>(i) * 5];
      int x1 = W, y1 = H, x2 = 0, y2 = 0;
      // The saved state lets the restore at the end drop this area's clip. Clips only ever narrow,
      // so without it the next area would be cut by this one.
      cairo_save(pic.cr);
      cairo_move_to(pic.cr, p[0].X, p[0].Y);
      for (int k = 0; k < 5; ++k) {
        cairo_line_to(pic.cr, p[k].X, p[k].Y);
        x1 = std::min(x1, p[k].X), y1 = std::min(y1, p[k].Y), x2 = std::max(x2, p[k].X), y2 = std::max(y2, p[k].Y);
      }
      cairo_clip(pic.cr);
      // Only cells that fit whole into the bounding box are drawn: with a step of 21, a box 60
      // pixels wide and high gets columns at 0 and 21 and as many rows, four signs in all. The
      // clip then cuts them to the outline.
      for (double y = y1; y + step <= y2; y += step)
        for (double x = x1; x + step <= x2; x += step) CairoSign(pic.cr, x, y + step / 2, 0);
      cairo_restore(pic.cr);
    }
  state.SetItemsProcessed(state.iterations() * kAreas);
}
BENCHMARK(CairoVectorFills)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
