// The cut of a star polygon by another (the area common to both) beside
// GEOSIntersection_r, and the crossing search with the relation of two
// contours beside GEOS's prepared intersects test, for stars of 100 to
// 100,000 vertices. GEOS works with x = east, y = north (a metric's Y and X).
#include <benchmark/benchmark.h>

#include "star_pair.h"
#include "geometry/kst_objectcut.h"

namespace {

using bench::Pair;
using bench::ToGeos;
using bench::ToMetric;
using kst::TDataEdit;

void BM_ObjectCut(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  TDataEdit a, b;
  ToMetric(p.a, a);
  ToMetric(p.b, b);
  kst::TObjectCut cut;
  for (auto _ : state) {
    int parts = 0;
    if (cut.LoadObjects(a, b, 1, 0.001, 0))
      while (cut.GetNextObject()) ++parts;
    benchmark::DoNotOptimize(parts);
  }
}

void BM_GeosIntersection(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry *a = ToGeos(h, p.a), *b = ToGeos(h, p.b);
  for (auto _ : state) {
    GEOSGeometry* r = GEOSIntersection_r(h, a, b);
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(h, r);
  }
  GEOSGeom_destroy_r(h, a);
  GEOSGeom_destroy_r(h, b);
  GEOS_finish_r(h);
}

// The crossing search alone: both lists built, sorted and cleaned.
void BM_PointCrossSearch(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  TDataEdit a, b;
  ToMetric(p.a, a);
  ToMetric(p.b, b);
  kst::TPointCross engine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.LoadObjects(a, b, 1, 0, 0, 0.001));
}

// GEOS's prepared test: the preparation once, the test per iteration.
void BM_GeosPreparedIntersects(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry *a = ToGeos(h, p.a), *b = ToGeos(h, p.b);
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, a);
  for (auto _ : state) benchmark::DoNotOptimize(GEOSPreparedIntersects_r(h, prepared, b));
  GEOSPreparedGeom_destroy_r(h, prepared);
  GEOSGeom_destroy_r(h, a);
  GEOSGeom_destroy_r(h, b);
  GEOS_finish_r(h);
}

BENCHMARK(BM_ObjectCut)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosIntersection)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointCrossSearch)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosPreparedIntersects)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
