// Line and area signs on the screen picture, 1920 x 1080: polylines of 16
// segments at 1, 3 and 8 pixels (function 128) and 64-vertex polygons with
// two holes, solid (135) and 60 % glass (167), beside cairo's aliased mode
// on an image surface of the same size with the same geometry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"

#ifdef KST_BENCH_CAIRO
#include "cairo_reference.h"
#include "screen_picture.h"
#endif

namespace {

constexpr int W = 1920, H = 1080;
constexpr int kShapes = 1000;

// Both vectors are flat with a fixed stride: polyline i starts at lines[i * 17] and polygon i at
// polys[i * 75]. The benchmarks compute these offsets themselves, so changing a point count here
// means changing the 17, 65, 5 and 75 there as well.
struct Shapes {
  std::vector<DRAWPOINT> lines;  // 17 points per polyline
  std::vector<DRAWPOINT> polys;  // 65 + 5 + 5 points per polygon
  std::vector<FRAME> frames;
  Shapes() {
    std::mt19937 rng(27);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < kShapes; ++i) {
      double x = u(rng) * W, y = u(rng) * H;
      for (int k = 0; k < 17; ++k) {
        lines.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        // Each step moves at most 40 pixels along each axis. The clamp to W - 1 = 1919 and H - 1 =
        // 1079 keeps the truncated points inside the picture.
        x = std::clamp(x + (u(rng) - 0.5) * 80, 0.0, W - 1.0);
        y = std::clamp(y + (u(rng) - 0.5) * 80, 0.0, H - 1.0);
      }
    }
    for (int i = 0; i < kShapes; ++i) {
      // The centre is at least 100 pixels from every edge and the radius stays below 90, so no
      // polygon reaches the border of the picture.
      double cx = 100 + u(rng) * (W - 200), cy = 100 + u(rng) * (H - 200), r = 30 + u(rng) * 60;
      // The frame starts inside out, with its minimum at the far corner and its maximum at zero,
      // so the first vertex sets all four sides.
      FRAME f{W, H, 0, 0};
      for (int k = 0; k < 64; ++k) {
        double a = 2 * M_PI * k / 64, rr = r * (0.7 + 0.3 * u(rng));
        DRAWPOINT p{static_cast<int32_t>(cx + rr * std::cos(a)), static_cast<int32_t>(cy + rr * std::sin(a))};
        polys.push_back(p);
        f = {std::min(f.X1, p.X), std::min(f.Y1, p.Y), std::max(f.X2, p.X), std::max(f.Y2, p.Y)};
      }
      // After 64 vertices, size() - 64 is the first one of this polygon; repeating it closes the
      // ring at 65 points.
      polys.push_back(polys[polys.size() - 64]);
      // The two square holes are centred 0.3 r left and right of the centre with a half side of
      // 0.15 r. Their farthest corner is about 0.47 r away, inside the smallest outer radius of
      // 0.7 r, so they neither touch each other nor widen the frame.
      for (int hole = -1; hole <= 1; hole += 2) {
        int hx = static_cast<int>(cx + hole * r * 0.3), hy = static_cast<int>(cy), s = static_cast<int>(r * 0.15);
        std::vector<DRAWPOINT> sq = {{hx - s, hy - s}, {hx + s, hy - s}, {hx + s, hy + s}, {hx - s, hy + s}, {hx - s, hy - s}};
        polys.insert(polys.end(), sq.begin(), sq.end());
      }
      frames.push_back(f);
    }
  }
};
// The shapes are built on the first call. The benchmarks call this before their timed loops, which
// keeps the generation out of the results.
const Shapes& Data() {
  static Shapes s;
  return s;
}

void OursLines(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  // The width goes in as 250 units per pixel: arguments 1, 3 and 8 become 250, 750 and 2000.
  const uint32_t sign[2] = {0x996633, static_cast<uint32_t>(state.range(0) * 250)};
  int32_t count = 17;
  POLYDATAEX d{};
  d.PolyCounts = &count;
  d.Count = 1;
  // The descriptor takes a pointer to writable points, hence the cast. The vector is shared with
  // the cairo run and reused in every pass, so the points have to stay unchanged for the runs to
  // remain comparable.
  auto& pts = const_cast<std::vector<DRAWPOINT>&>(Data().lines);
  for (auto _ : state)
    for (int i = 0; i < kShapes; ++i) {
      d.Points = &pts[static_cast<size_t>(i) * 17];
      kst::MainFunc[128](&pic.metric, &d, reinterpret_cast<const char*>(sign), 1.0f);
    }
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(OursLines)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

// Solid (135) or 60 % glass (167) areas.
void OursAreas(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  const bool glass = state.range(0) != 0;
  const uint32_t sign[4] = {0x996633, 0, 0, 60};
  // One outer ring and two holes; the sum, 75, is the stride used to find each polygon.
  int32_t counts[3] = {65, 5, 5};
  POLYDATAEX d{};
  d.PolyCounts = counts;
  d.Count = 3;
  auto& pts = const_cast<std::vector<DRAWPOINT>&>(Data().polys);
  for (auto _ : state)
    for (int i = 0; i < kShapes; ++i) {
      d.Points = &pts[static_cast<size_t>(i) * 75];
      // Points and Border must move on together, since the descriptor is reused and would
      // otherwise carry the frame of the previous polygon.
      d.Border = Data().frames[i];
      kst::MainFunc[glass ? 167 : 135](&pic.metric, &d, reinterpret_cast<const char*>(sign), 1.0f);
    }
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(OursAreas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef KST_BENCH_CAIRO
void CairoLines(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
  cairo_set_line_width(cr, static_cast<double>(state.range(0)));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
  const auto& pts = Data().lines;
  for (auto _ : state)
    kst::bench::CairoStrokePolylines(
        cr, pts.data(), kShapes, 17, [](const DRAWPOINT& q) { return double(q.X); },
        [](const DRAWPOINT& q) { return double(q.Y); });
  state.SetItemsProcessed(state.iterations() * kShapes);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoLines)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

void CairoAreas(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The holes run in the same direction as the outer ring, so cairo's default winding rule would
  // fill them. Under even-odd a point in a hole lies within two rings and stays empty.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  if (state.range(0)) cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 0.6);
  else cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
  const auto& pts = Data().polys;
  for (auto _ : state)
    for (int i = 0; i < kShapes; ++i) {
      const DRAWPOINT* p = &pts[static_cast<size_t>(i) * 75];
      // The offset takes the values 0, 65 and 70. It is advanced before part is incremented,
      // because its step depends on the ring just finished.
      for (int part = 0, at = 0; part < 3; at += part == 0 ? 65 : 5, ++part) {
        int n = part == 0 ? 65 : 5;
        cairo_move_to(cr, p[at].X, p[at].Y);
        for (int k = 1; k < n; ++k) cairo_line_to(cr, p[at + k].X, p[at + k].Y);
        cairo_close_path(cr);
      }
      // The three rings are filled as one path, as the even-odd rule needs to see them together.
      // cairo_fill also clears the path, so the next polygon starts empty.
      cairo_fill(cr);
    }
  state.SetItemsProcessed(state.iterations() * kShapes);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoAreas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
