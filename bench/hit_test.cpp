// Hit tests on a 10 x 10 window: lines of 16 segments (function 128) and
// polygons of 64 vertices with 2 holes (function 135) passing near the
// window, beside GEOS prepared geometry (the shape prepared once,
// GEOSPreparedIntersects with the window box) on the same cases in the
// same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <geos_c.h>

#include "render/kst_hit_test.h"
#include "render/kst_paint_metric.h"

namespace {

constexpr int kCases = 1000, kWindow = 10;

// One shape with the descriptor the hit tests take. The descriptor points into the vectors beside
// it: moving a Case keeps those buffers and the pointers valid, while a copy would still point at
// the buffers of its source.
struct Case {
  std::vector<DRAWPOINT> points;  // the window at (0, 0)
  std::vector<int32_t> counts;
  POLYDATAEX data{};
  // Call it after points and counts are complete, since a later insertion may move the buffers. It
  // needs at least one point, from which the frame is started.
  void Finish() {
    data.Points = points.data();
    data.PolyCounts = counts.data();
    data.Count = static_cast<int32_t>(counts.size());
    data.Border = {points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (const auto& p : points) {
      data.Border.X1 = std::min(data.Border.X1, p.X), data.Border.Y1 = std::min(data.Border.Y1, p.Y);
      data.Border.X2 = std::max(data.Border.X2, p.X), data.Border.Y2 = std::max(data.Border.Y2, p.Y);
    }
  }
};

// Puts n vertices at equal angles, each with its own random radius, and repeats the first, so the
// result has n + 1 points. With reverse the angle runs backwards, which gives holes the opposite
// winding to their shell.
std::vector<DRAWPOINT> Ring(std::mt19937& rng, double cx, double cy, double r0, double r1, int n, bool reverse) {
  std::uniform_real_distribution<double> r(r0, r1);
  std::vector<DRAWPOINT> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n * (reverse ? -1 : 1), rr = r(rng);
    p.push_back({static_cast<int32_t>(std::lround(cx + rr * std::cos(a))), static_cast<int32_t>(std::lround(cy + rr * std::sin(a)))});
  }
  p.push_back(p[0]);
  return p;
}

struct Data {
  std::vector<Case> lines, areas;
  Data() {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < kCases; ++i) {
      Case l;
      // Lines start within 60 units of the window's corner and move up to 20 per axis in each of
      // the 16 steps, so some cross the window and others miss it.
      double x = u(rng) * 60, y = u(rng) * 60;
      for (int k = 0; k < 17; ++k) {
        l.points.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        x += u(rng) * 20, y += u(rng) * 20;
      }
      l.counts = {17};
      l.Finish();
      lines.push_back(std::move(l));
      Case a;
      // Centres spread up to 150 each way, so the window may fall inside the area, on a contour,
      // in a hole or outside. A centre of (40, 5) puts the first hole around (5, 5) with a radius
      // of at least 10, and the window lies wholly within that hole.
      const double cx = u(rng) * 150, cy = u(rng) * 150;
      auto shell = Ring(rng, cx, cy, 80, 140, 64, false);
      // Holes reach at most 35 + 30 = 65 from the centre, short of the shell's smallest radius of
      // 80. They also stay at least 5 units to their own side of the centre, so they never meet
      // each other.
      auto h1 = Ring(rng, cx - 35, cy, 10, 30, 64, true);
      auto h2 = Ring(rng, cx + 35, cy, 10, 30, 64, true);
      for (auto* r : {&shell, &h1, &h2}) {
        a.points.insert(a.points.end(), r->begin(), r->end());
        a.counts.push_back(static_cast<int32_t>(r->size()));
      }
      a.Finish();
      areas.push_back(std::move(a));
    }
  }
};
const Data& Cases() {
  static Data d;
  return d;
}

void BM_TestSingleLine(benchmark::State& state) {
  const Data& d = Cases();
  kst::TPaintMetric m;
  // Sets the window that the test measures against, once for all the cases.
  m.SetTestSize(kWindow, kWindow);
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    hits += kst::TestSingleLine(&m, &d.lines[i].data, nullptr, 1.0f);
    // Walks through the cases in turn; a million iterations visit each of the 1000 cases 1000
    // times.
    if (++i == d.lines.size()) i = 0;
  }
  // Using the sum keeps the compiler from dropping the calls whose results feed it.
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TestSingleLine)->Iterations(1000000);

void BM_TestSquare(benchmark::State& state) {
  const Data& d = Cases();
  kst::TPaintMetric m;
  m.SetTestSize(kWindow, kWindow);
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    hits += kst::TestSquare(&m, &d.areas[i].data, nullptr, 1.0f);
    if (++i == d.areas.size()) i = 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TestSquare)->Iterations(1000000);

// GEOS: the same shapes, prepared once; the window box [0, 9] x [0, 9].
struct GeosCases {
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> geoms;
  std::vector<const GEOSPreparedGeometry*> prepared;
  GEOSGeometry* box = nullptr;
  GEOSCoordSequence* Seq(const DRAWPOINT* p, size_t n) {
    GEOSCoordSequence* q = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n), 2);
    for (size_t i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(h, q, static_cast<unsigned>(i), p[i].X, p[i].Y);
    return q;
  }
  GeosCases(const std::vector<Case>& cases, bool areas) {
    // The window covers 10 units from 0 to 9 inclusive, hence kWindow - 1.
    const DRAWPOINT b[5] = {{0, 0}, {kWindow - 1, 0}, {kWindow - 1, kWindow - 1}, {0, kWindow - 1}, {0, 0}};
    box = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, Seq(b, 5)), nullptr, 0);
    for (const Case& c : cases) {
      GEOSGeometry* g;
      if (!areas) {
        g = GEOSGeom_createLineString_r(h, Seq(c.points.data(), c.points.size()));
      } else {
        // p walks along the flat point array: 65 points of the shell, then 65 for each hole. An
        // area case must therefore have exactly three parts.
        const DRAWPOINT* p = c.points.data();
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(h, Seq(p, c.counts[0]));
        p += c.counts[0];
        GEOSGeometry* holes[2];
        for (int k = 0; k < 2; ++k) {
          holes[k] = GEOSGeom_createLinearRing_r(h, Seq(p, c.counts[k + 1]));
          p += c.counts[k + 1];
        }
        g = GEOSGeom_createPolygon_r(h, shell, holes, 2);
      }
      geoms.push_back(g);
      // The prepared form refers to g instead of copying it, so g has to live as long. Both
      // vectors grow together, which keeps index i the same shape in each.
      prepared.push_back(GEOSPrepare_r(h, g));
    }
  }
  ~GeosCases() {
    for (size_t i = 0; i < geoms.size(); ++i) {
      // The prepared form goes before the geometry it refers to, and the handle is finished last
      // because every destroy call needs it.
      GEOSPreparedGeom_destroy_r(h, prepared[i]);
      GEOSGeom_destroy_r(h, geoms[i]);
    }
    GEOSGeom_destroy_r(h, box);
    GEOS_finish_r(h);
  }
};

void RunGeos(benchmark::State& state, bool areas) {
  GeosCases g(areas ? Cases().areas : Cases().lines, areas);
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    // The call returns 2 on an error, so the comparison with 1 keeps errors from counting as hits.
    hits += GEOSPreparedIntersects_r(g.h, g.prepared[i], g.box) == 1;
    if (++i == g.prepared.size()) i = 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
void BM_GeosPreparedLine(benchmark::State& state) { RunGeos(state, false); }
void BM_GeosPreparedPolygon(benchmark::State& state) { RunGeos(state, true); }
BENCHMARK(BM_GeosPreparedLine)->Iterations(1000000);
BENCHMARK(BM_GeosPreparedPolygon)->Iterations(1000000);

}  // namespace

BENCHMARK_MAIN();
