// The union of two star polygons and the remainder of one outside the other
// beside GEOSUnion_r and GEOSDifference_r, for stars of 100 to 100,000
// vertices. GEOS works with x = east, y = north (a metric's Y and X).
#include <benchmark/benchmark.h>

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/kst_objectconsent.h"
#include "geometry/kst_objectunion.h"
#include "objects/kst_objdesc.h"

namespace {

using kst::TDataEdit;

// A star-shaped polygon whose radius follows a random series of eight
// harmonics with a little noise per vertex.
std::vector<DOUBLEPOINT> Star(unsigned seed, int n, double cx, double cy, double r) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  double amp[8], phase[8];
  for (int k = 0; k < 8; ++k) amp[k] = 0.03 * u(rng), phase[k] = 2 * M_PI * u(rng);
  std::vector<DOUBLEPOINT> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    double f = 0.8 + 1e-4 * u(rng);
    for (int k = 0; k < 8; ++k) f += amp[k] * std::sin((k + 2) * a + phase[k]);
    const double q = r * f;
    out.push_back(DOUBLEPOINT{cx + q * std::cos(a), cy + q * std::sin(a)});
  }
  out.push_back(out.front());
  return out;
}

void ToMetric(const std::vector<DOUBLEPOINT>& ring, TDataEdit& m) {
  m.Create(int(kst::kIdDouble2), 0);
  for (const DOUBLEPOINT& p : ring) m.AppendPointSubject(0, p.X, p.Y);
}

GEOSGeometry* ToGeos(GEOSContextHandle_t h, const std::vector<DOUBLEPOINT>& ring) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(ring.size()), 2);
  for (size_t i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(h, s, unsigned(i), ring[i].Y, ring[i].X);
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
}

struct Pair {
  std::vector<DOUBLEPOINT> a, b;
  explicit Pair(int n) : a(Star(1, n, 0, 0, 1000)), b(Star(2, n, 300, 200, 1000)) {}
};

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
