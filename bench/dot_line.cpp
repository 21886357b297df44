// Dotted line signs on the screen picture, 1920 x 1080: 100,000 polylines
// of 16 segments dotted at 1 and 3 pixels (function 129, dash 10 and gap 5
// pixels) and dotted beside the line at 8 pixels (function 148), beside
// cairo's aliased dashed stroke of the same polylines in the same run (the
// shifted case strokes the polylines moved by the same 8 pixels).
#include <benchmark/benchmark.h>

#include <algorithm>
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
constexpr int kLines = 100000, kPoints = 17;

const std::vector<DRAWPOINT>& Lines() {
  static std::vector<DRAWPOINT> pts = [] {
    std::vector<DRAWPOINT> v;
    std::mt19937 rng(37);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < kLines; ++i) {
      double x = u(rng) * W, y = u(rng) * H;
      for (int k = 0; k < kPoints; ++k) {
        v.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        x = std::clamp(x + (u(rng) - 0.5) * 80, 0.0, W - 1.0);
        y = std::clamp(y + (u(rng) - 0.5) * 80, 0.0, H - 1.0);
      }
    }
    return v;
  }();
  return pts;
}

// range(0): thickness in pixels; range(1): 1 for the dots 8 pixels aside.
void OursDots(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  const uint32_t sign[5] = {0x996633, static_cast<uint32_t>(state.range(0) * 250), 2500, 1250, 2000};
  const int number = state.range(1) ? 148 : 129;
  int32_t count = kPoints;
  POLYDATAEX d{};
  d.PolyCounts = &count;
  d.Count = 1;
  auto& pts = const_cast<std::vector<DRAWPOINT>&>(Lines());
  for (auto _ : state)
    for (int i = 0; i < kLines; ++i) {
      d.Points = &pts[static_cast<size_t>(i) * kPoints];
      count = kPoints;
      kst::MainFunc[number](&pic.metric, &d, reinterpret_cast<const char*>(sign), 1.0f);
    }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(OursDots)->Args({1, 0})->Args({3, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

#ifdef KST_BENCH_CAIRO
void CairoDots(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
  cairo_set_line_width(cr, static_cast<double>(state.range(0)));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  const double dashes[2] = {10, 5};
  cairo_set_dash(cr, dashes, 2, 0);
  const double shift = state.range(1) ? 8.0 : 0.0;
  const auto& pts = Lines();
  for (auto _ : state)
    kst::bench::CairoStrokePolylines(
        cr, pts.data(), kLines, kPoints, [](const DRAWPOINT& q) { return double(q.X); },
        [shift](const DRAWPOINT& q) { return double(q.Y) + shift; });
  state.SetItemsProcessed(state.iterations() * kLines);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoDots)->Args({1, 0})->Args({3, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
