// Buffer zones of lines of 1,000, 10,000 and 100,000 points (round joins
// and caps, 16 arc segments a quarter circle) and point-in-polygon tests of
// 1,000,000 points against a 10,000-point ring with two holes, beside GEOS
// (GEOSBufferWithStyle_r, prepared GEOSPreparedContains_r) on the same data
// in the same run. The zone runs on an object handle without a map, so the
// builder's thinning and writing of the result are part of the time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <geos_c.h>

#include "geometry/kst_zone.h"
#include "geometry/kst_zone_pointin.h"
#include "objects/kst_objinfo.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Both sides take their arc fineness from this count: GEOS directly, the zone through the chord
// worked out from it.
constexpr int kQuadrant = 16;
constexpr double kRadius = 5.0;

// A wandering line with one metre steps.
std::vector<DOUBLEPOINT> Walk(int count) {
  // The fixed seed makes Walk(n) give the same line at each call, so both benchmarks buffer the
  // same points.
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> turn(-0.5, 0.5);
  std::vector<DOUBLEPOINT> out;
  double x = 0, y = 0, a = 0;
  for (int i = 0; i < count; ++i) {
    out.push_back({x, y});
    // The heading turns by at most half a radian a step. A step is (sin a, cos a), whose length is
    // 1 for any heading.
    a += turn(gen);
    x += std::sin(a);
    y += std::cos(a);
  }
  return out;
}

// Makes a ring of n corners at equal angles with random radii from r1 to r2. The angle only grows
// and the radii are positive, so the ring does not cross itself. The first corner is repeated to
// close it, so 10000 corners give 10001 points; n must be at least 1.
std::vector<DOUBLEPOINT> Star(int n, double cx, double cy, double r1, double r2, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> rad(r1, r2);
  std::vector<DOUBLEPOINT> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n, r = rad(gen);
    out.push_back({cx + r * std::sin(a), cy + r * std::cos(a)});
  }
  out.push_back(out.front());
  return out;
}

// X points north here, so Y goes in as the GEOS x and X as its y. The sequence belongs to the
// geometry that is later made from it, so callers do not free it.
GEOSCoordSequence* Seq(GEOSContextHandle_t ctx, const std::vector<DOUBLEPOINT>& points) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, unsigned(points.size()), 2);
  for (size_t i = 0; i < points.size(); ++i) GEOSCoordSeq_setXY_r(ctx, s, unsigned(i), points[i].Y, points[i].X);
  return s;
}

void BM_ZoneOfLine(benchmark::State& state) {
  const std::vector<DOUBLEPOINT> line = Walk(int(state.range(0)));
  // Sixteen segments a quarter make steps of kPi / 32, and a chord is twice the radius times the
  // sine of half a step: 10 * sin(kPi / 64), about 0.49.
  const double chord = 2 * kRadius * std::sin(kPi / (4 * kQuadrant));
  size_t points = 0;
  for (auto _ : state) {
    // The zone is written back into info, so the line has to be built anew for each run; the timer
    // is stopped meanwhile.
    state.PauseTiming();
    kst::TObjectInfo info;
    info.CreateObject(nullptr, 1, int(kst::kIdDouble2), 0);
    for (const DOUBLEPOINT& p : line) info.AppendPointPlane(p.X, p.Y, 0);
    state.ResumeTiming();
    kst::TZone zone;
    if (!zone.Run(kRadius, &info, 0, 1, chord, 3, 2)) state.SkipWithError("zone failed");
    points = size_t(info.PointCount(0));
  }
  state.counters["points"] = double(points);
}

void BM_GeosBufferOfLine(benchmark::State& state) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* line = GEOSGeom_createLineString_r(ctx, Seq(ctx, Walk(int(state.range(0)))));
  for (auto _ : state) {
    // The input is left as it was, so one line serves all iterations. The last argument is the
    // mitre limit, which has no effect with round joins.
    GEOSGeometry* b = GEOSBufferWithStyle_r(ctx, line, kRadius, kQuadrant, GEOSBUF_CAP_ROUND, GEOSBUF_JOIN_ROUND, 3);
    benchmark::DoNotOptimize(b);
    GEOSGeom_destroy_r(ctx, b);
  }
  GEOSGeom_destroy_r(ctx, line);
  GEOS_finish_r(ctx);
}

// Both holes lie within the outer ring, whose radius is at least 600: the first reaches at most
// 141 + 200 = 341 from the centre, the second 354 + 120 = 474. Their centres are 495 apart and
// their radii add up to at most 320, so they cannot touch.
struct PointData {
  std::vector<DOUBLEPOINT> outer = Star(10000, 0, 0, 600, 1000, 3);
  std::vector<DOUBLEPOINT> hole1 = Star(200, 100, 100, 100, 200, 4), hole2 = Star(300, -250, -250, 60, 120, 5);
  std::vector<DOUBLEPOINT> points;
  PointData() {
    std::mt19937 gen(11);
    // The square reaches past the largest outer radius of 1000, so the points fall on both sides
    // of the boundary.
    std::uniform_real_distribution<double> u(-1100, 1100);
    points.resize(1000000);
    for (DOUBLEPOINT& p : points) p = {u(gen), u(gen)};
  }
};
// Built on the first call and then shared, so both testers get the same rings and points.
const PointData& Points() {
  static PointData data;
  return data;
}

void BM_PointInPolygon(benchmark::State& state) {
  const PointData& d = Points();
  kst::TPointInObject tester;
  tester.Init(int(d.outer.size()), d.outer.data());
  tester.AddSubject(int(d.hole1.size()), d.hole1.data());
  tester.AddSubject(int(d.hole2.size()), d.hole2.data());
  tester.SetSubjectType(1);
  size_t inside = 0;
  for (auto _ : state) {
    // Set back at each pass, so the counter shows the hits of one pass, to be compared with the
    // same counter of the other tester.
    inside = 0;
    for (const DOUBLEPOINT& p : d.points) inside += tester.IsPointInPolygon(p.X, p.Y);
  }
  state.counters["inside"] = double(inside);
}

void BM_GeosPreparedContains(benchmark::State& state) {
  const PointData& d = Points();
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* holes[2] = {GEOSGeom_createLinearRing_r(ctx, Seq(ctx, d.hole1)),
                            GEOSGeom_createLinearRing_r(ctx, Seq(ctx, d.hole2))};
  // The polygon takes over the shell and the holes, so destroying the area frees the rings too.
  GEOSGeometry* area = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, Seq(ctx, d.outer)), holes, 2);
  const GEOSPreparedGeometry* prep = GEOSPrepare_r(ctx, area);
  // The point objects are made outside the timing, as our tester takes bare
  // coordinates.
  std::vector<GEOSGeometry*> pts;
  pts.reserve(d.points.size());
  for (const DOUBLEPOINT& p : d.points) pts.push_back(GEOSGeom_createPointFromXY_r(ctx, p.Y, p.X));
  size_t inside = 0;
  for (auto _ : state) {
    inside = 0;
    // GEOS answers 2 on an exception; comparing with 1 keeps that out of the count.
    for (GEOSGeometry* p : pts) inside += GEOSPreparedContains_r(ctx, prep, p) == 1;
  }
  state.counters["inside"] = double(inside);
  for (GEOSGeometry* p : pts) GEOSGeom_destroy_r(ctx, p);
  // The prepared geometry refers to the area, so it goes first.
  GEOSPreparedGeom_destroy_r(ctx, prep);
  GEOSGeom_destroy_r(ctx, area);
  GEOS_finish_r(ctx);
}

}  // namespace

BENCHMARK(BM_ZoneOfLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosBufferOfLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPolygon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosPreparedContains)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
