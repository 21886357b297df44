// The union of two star polygons and the remainder of one outside the other
// beside GEOSUnion_r and GEOSDifference_r, for stars of 100 to 100,000
// vertices. GEOS works with x = east, y = north (a metric's Y and X).
#include <benchmark/benchmark.h>

#include "star_pair.h"
#include "geometry/kst_objectconsent.h"
#include "geometry/kst_objectunion.h"

namespace {

using bench::Pair;
using bench::ToGeos;
using bench::ToMetric;
using kst::TDataEdit;

void BM_ObjectUnion(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  TDataEdit a, b;
  ToMetric(p.a, a);
  ToMetric(p.b, b);
  kst::TObjectUnion u;
  for (auto _ : state) {
    TDataEdit* r = u.LoadObjects(a, b, 1, 0, 0.001) ? u.GetObjectW() : nullptr;
    if (!r) state.SkipWithError("no union");
    benchmark::DoNotOptimize(r);
  }
}

void BM_GeosUnion(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry *a = ToGeos(h, p.a), *b = ToGeos(h, p.b);
  for (auto _ : state) {
    GEOSGeometry* r = GEOSUnion_r(h, a, b);
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(h, r);
  }
  GEOSGeom_destroy_r(h, a);
  GEOSGeom_destroy_r(h, b);
  GEOS_finish_r(h);
}

// The parts of the second star outside the first.
void BM_ObjectConsent(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  TDataEdit a, b;
  ToMetric(p.a, a);
  ToMetric(p.b, b);
  kst::TObjectConsent c;
  for (auto _ : state) {
    int parts = 0;
    if (c.LoadObjects(b, a, 1, 0, 0.001))
      while (c.GetNextObject()) ++parts;
    if (!parts) state.SkipWithError("no remainder");
    benchmark::DoNotOptimize(parts);
  }
}

void BM_GeosDifference(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry *a = ToGeos(h, p.a), *b = ToGeos(h, p.b);
  for (auto _ : state) {
    GEOSGeometry* r = GEOSDifference_r(h, b, a);
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(h, r);
  }
  GEOSGeom_destroy_r(h, a);
  GEOSGeom_destroy_r(h, b);
  GEOS_finish_r(h);
}

BENCHMARK(BM_ObjectUnion)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosUnion)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectConsent)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosDifference)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
