// Dash lines and decorated lines on the screen picture, 1920 x 1080:
// 100,000 polylines of 16 segments with a dash line of four elements
// (line 12, tick mark, blank 6, tick mark; function 158) and 20,000 with a
// decorated line (a tick at every segment's start and ticks every 15
// pixels along each segment; function 157), beside cairo's aliased stroke
// of the same polylines with the equivalent dash array and the same number
// of ticks drawn at the same spacing, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "kstmap/signrecords.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"
#include "screen_picture.h"

#ifdef KST_BENCH_CAIRO
#include "cairo_reference.h"
#endif

namespace {

// Times sign functions 158 and 157 against cairo on the same random polylines. Lines builds the
// points once for all runs, and the decorated runs use the first 20,000 polylines of that array.
// DashRecord and DecorRecord pack the sign parameters byte by byte, and each polyline is then
// drawn by one call through MainFunc. The cairo runs, compiled only with KST_BENCH_CAIRO, work out
// the tick places before the loop, so just the drawing is timed.
constexpr int W = 1920, H = 1080;
constexpr int kDashLines = 100000, kDecorLines = 20000, kPoints = 17;
constexpr double kTick = 9;  // pixels the tick stands up from the line

// Each polyline is a random walk from a random start, moving up to 40 pixels per step on each axis
// and held inside the picture. The fixed seed repeats the same lines in each run.
const std::vector<DRAWPOINT>& Lines() {
  static std::vector<DRAWPOINT> pts = [] {
    std::vector<DRAWPOINT> v;
    std::mt19937 rng(51);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < kDashLines; ++i) {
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

// The early return matters for elements without parameters: an empty vector's data() may be null,
// which memcpy must not be given even for zero bytes.
void Put(std::vector<char>& r, const void* p, size_t n) {
  if (n == 0) return;
  const size_t at = r.size();
  r.resize(at + n);
  std::memcpy(r.data() + at, p, n);
}
// The type of the value decides how many bytes are added, so callers cast their constants:
// uint8_t(1) adds one byte, int32_t(2) adds four.
template <class T>
void Put(std::vector<char>& r, T v) {
  Put(r, &v, sizeof v);
}

// A vector sign: one line subject standing 3000 units (9 pixels) up.
std::vector<char> Tick(uint32_t colour) {
  // Room for the fourteen head values. The first is the record's length, filled in at the end: 56
  // of head, 4 of small fields, 12 for colour, zero and point count, and 16 of points make 88.
  std::vector<char> r(56, 0);
  const int32_t head[14] = {0, 0, 0, 300, 0, 2500, 2500, 0, 2500, 2500, 0, 0, 0, 1};
  std::memcpy(r.data(), head, sizeof head);
  Put(r, uint8_t(1));
  Put(r, uint8_t(128));
  Put(r, uint16_t(8));
  Put(r, colour);
  Put(r, uint32_t(0));
  Put(r, int32_t(2));
  const int32_t pts[4] = {0, 0, 0, -3000};
  Put(r, pts, sizeof pts);
  const int32_t length = static_cast<int32_t>(r.size());
  std::memcpy(r.data(), &length, 4);
  return r;
}

// Converts pixels to sign units at 3 pixels per 1000 units, rounding up: 12 pixels give 4000
// units, 15 give 5000 and 1 gives 334.
int32_t Px(int n) { return (n * 1000 + 2) / 3; }

std::vector<char> DashRecord() {
  std::vector<char> r(20, 0);
  auto element = [&](int32_t function, int32_t step, const std::vector<char>& params) {
    // The length covers the three leading integers and the parameters: 20 for the line, 100 for a
    // tick and 12 for the blank.
    Put(r, static_cast<int32_t>(12 + params.size()));
    Put(r, function);
    Put(r, step);
    Put(r, params.data(), params.size());
  };
  std::vector<char> line;
  Put(line, uint32_t(0x996633));
  Put(line, uint32_t(0));
  const std::vector<char> tick = Tick(0x336699);
  element(128, Px(12), line);
  element(149, Px(1), tick);
  element(127, Px(6), {});
  element(149, Px(1), tick);
  // The head is written last because its first value is the full length: 20 + 20 + 100 + 12 + 100
  // = 252. The second is the number of elements.
  const int32_t head[4] = {static_cast<int32_t>(r.size()), 4, 0, 0};
  std::memcpy(r.data(), head, sizeof head);
  return r;
}

std::vector<char> DecorRecord() {
  std::vector<char> r(32, 0);
  const std::vector<char> tick = Tick(0x336699);
  auto element = [&](uint16_t number, const std::vector<char>& params) {
    // Lengths here are 16-bit and include the 4 bytes of length and number, so an element must
    // stay below 65536 bytes.
    Put(r, static_cast<uint16_t>(4 + params.size()));
    Put(r, number);
    Put(r, params.data(), params.size());
  };
  std::vector<char> line;
  Put(line, uint32_t(0x996633));
  Put(line, uint32_t(0));
  element(128, line);
  // Empty elements hold the unused places, so that the two ticks stand at positions 3 and 5 after
  // the line.
  for (int i = 1; i <= 6; ++i) {
    if (i == 3 || i == 5) element(149, tick);
    else element(0, {});
  }
  IMGDECORHEAD head{};
  head.Length = static_cast<uint32_t>(r.size());
  // 15 pixels, the same step that CairoDecor passes to SegmentPlaces.
  head.StepA = Px(15);
  head.Mode = 0;
  std::memcpy(r.data(), &head, sizeof head);
  return r;
}

void OursDash(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  const std::vector<char> record = DashRecord();
  int32_t count = kPoints;
  POLYDATAEX d{};
  d.PolyCounts = &count;
  d.Count = 1;
  d.Height = -111111.0f;
  // Points takes a pointer to non-const data, hence the cast. The array is shared with the other
  // runs, so the drawing must leave it unchanged.
  auto& pts = const_cast<std::vector<DRAWPOINT>&>(Lines());
  for (auto _ : state)
    for (int i = 0; i < kDashLines; ++i) {
      d.Points = &pts[static_cast<size_t>(i) * kPoints];
      // d holds a pointer to count, so setting it here gives each call 17 points whatever the
      // previous call left there.
      count = kPoints;
      kst::MainFunc[158](&pic.metric, &d, record.data(), 1.0f);
    }
  state.SetItemsProcessed(state.iterations() * kDashLines);
}
BENCHMARK(OursDash)->Unit(benchmark::kMillisecond);

void OursDecor(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  kst::TPaintMetric& metric = pic.metric;
  const std::vector<char> record = DecorRecord();
  int32_t count = kPoints;
  POLYDATAEX d{};
  d.PolyCounts = &count;
  d.Count = 1;
  d.Height = -111111.0f;
  auto& pts = const_cast<std::vector<DRAWPOINT>&>(Lines());
  for (auto _ : state)
    for (int i = 0; i < kDecorLines; ++i) {
      d.Points = &pts[static_cast<size_t>(i) * kPoints];
      count = kPoints;
      kst::MainFunc[157](&metric, &d, record.data(), 1.0f);
    }
  state.SetItemsProcessed(state.iterations() * kDecorLines);
}
BENCHMARK(OursDecor)->Unit(benchmark::kMillisecond);

#ifdef KST_BENCH_CAIRO
// Tick places of the cairo runs: along each polyline every `step` pixels
// carried over the vertices (the dash line's two marks per repetition), or
// per segment from its start every `step` pixels (the decorated line's
// segment and repeated signs); each place with its unit direction.
struct Place {
  double x, y, ux, uy;
};
std::vector<Place> DashPlaces(int lines, const std::vector<double>& offsets, double period) {
  std::vector<Place> out;
  const auto& pts = Lines();
  for (int i = 0; i < lines; ++i) {
    const DRAWPOINT* p = &pts[static_cast<size_t>(i) * kPoints];
    double walked = 0;
    for (int k = 0; k + 1 < kPoints; ++k) {
      const double dx = p[k + 1].X - p[k].X, dy = p[k + 1].Y - p[k].Y, l = std::hypot(dx, dy);
      // Points are cut to whole pixels, so neighbours can coincide; a zero length would divide by
      // zero below.
      if (l <= 0) continue;
      // Starts at the repetition that contains the segment's start. With period 20, offsets 12 and
      // 19, 30 pixels walked and a length of 25, base 20 gives marks at 2 and 9 and base 40 gives
      // one at 22. The next mark, at 29, falls beyond the end and is picked up by the following
      // segment at 4.
      for (double base = std::floor(walked / period) * period; base < walked + l; base += period)
        for (double o : offsets) {
          const double t = base + o - walked;
          if (t >= 0 && t < l) out.push_back({p[k].X + dx * t / l, p[k].Y + dy * t / l, dx / l, dy / l});
        }
      walked += l;
    }
  }
  return out;
}
std::vector<Place> SegmentPlaces(int lines, double step) {
  std::vector<Place> out;
  const auto& pts = Lines();
  for (int i = 0; i < lines; ++i) {
    const DRAWPOINT* p = &pts[static_cast<size_t>(i) * kPoints];
    for (int k = 0; k + 1 < kPoints; ++k) {
      const double dx = p[k + 1].X - p[k].X, dy = p[k + 1].Y - p[k].Y, l = std::hypot(dx, dy);
      if (l <= 0) continue;
      out.push_back({double(p[k].X), double(p[k].Y), dx / l, dy / l});  // the segment sign
      // Spreads whole steps evenly over the segment: 50 pixels at step 15 give three ticks, 16.7
      // apart, and a segment shorter than the step still gets one. The first falls on the segment
      // sign's place, so two ticks are drawn there.
      const int n = std::max(1, static_cast<int>(l / step));
      for (int j = 0; j < n; ++j)
        out.push_back({p[k].X + dx * j / n, p[k].Y + dy * j / n, dx / l, dy / l});
    }
  }
  return out;
}

void CairoTicks(cairo_t* cr, const std::vector<Place>& places) {
  for (const Place& q : places) {
    cairo_move_to(cr, q.x + 0.5, q.y + 0.5);
    // Turns the direction a quarter: a line running right, (1, 0), gets a tick from y to y - 9,
    // which is upwards on the screen.
    cairo_line_to(cr, q.x + 0.5 + q.uy * kTick, q.y + 0.5 - q.ux * kTick);
  }
  cairo_stroke(cr);
}

void CairoDash(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // 12 pixels on and 8 off match the record's 12 + 1 + 6 + 1. The ticks below stand where its
  // marks begin, at 12 and at 12 + 1 + 6 = 19.
  const double dashes[2] = {12, 8};
  const std::vector<Place> ticks = DashPlaces(kDashLines, {12, 19}, 20);
  const auto& pts = Lines();
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
    cairo_set_dash(cr, dashes, 2, 0);
    kst::bench::CairoStrokePolylines(
        cr, pts.data(), kDashLines, kPoints, [](const DRAWPOINT& q) { return double(q.X); },
        [](const DRAWPOINT& q) { return double(q.Y); });
    // The dash setting stays with the context, so it is cleared for the ticks and set again at the
    // start of the next pass.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
    CairoTicks(cr, ticks);
  }
  state.SetItemsProcessed(state.iterations() * kDashLines);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoDash)->Unit(benchmark::kMillisecond);

void CairoDecor(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  const std::vector<Place> ticks = SegmentPlaces(kDecorLines, 15);
  const auto& pts = Lines();
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
    kst::bench::CairoStrokePolylines(
        cr, pts.data(), kDecorLines, kPoints, [](const DRAWPOINT& q) { return double(q.X); },
        [](const DRAWPOINT& q) { return double(q.Y); });
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
    CairoTicks(cr, ticks);
  }
  state.SetItemsProcessed(state.iterations() * kDecorLines);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoDecor)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
