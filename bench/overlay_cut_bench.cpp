// The cut of a star polygon by another (the area common to both) beside
// GEOSIntersection_r, the cut of a line by a star (its pieces inside)
// beside GEOSIntersection_r of the two, the split of a star by a cutting
// line beside GEOS's noded union and polygonization, and the crossing search
// with the relation of two contours beside GEOS's prepared intersects test,
// for stars of 100 to 100,000 vertices. GEOS works with x = east, y = north
// (a metric's Y and X).
#include <benchmark/benchmark.h>

#include "star_pair.h"
#include "geometry/kst_cutbyline.h"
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

// The second star's contour opened into a line: its last two vertices
// dropped, so that it runs round the first star crossing it in and out.
std::vector<DOUBLEPOINT> OpenLine(const std::vector<DOUBLEPOINT>& ring) {
  return std::vector<DOUBLEPOINT>(ring.begin(), ring.end() - 2);
}

void LineToMetric(const std::vector<DOUBLEPOINT>& line, TDataEdit& m) {
  m.Create(int(kst::kIdDouble2), 0);
  for (const DOUBLEPOINT& p : line) m.AppendPointSubject(0, p.X, p.Y);
}

GEOSGeometry* LineToGeos(GEOSContextHandle_t h, const std::vector<DOUBLEPOINT>& line) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(line.size()), 2);
  for (size_t i = 0; i < line.size(); ++i) GEOSCoordSeq_setXY_r(h, s, unsigned(i), line[i].Y, line[i].X);
  return GEOSGeom_createLineString_r(h, s);
}

// Line mode: the pieces of the line inside the area.
void BM_ObjectCutLine(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  TDataEdit a, l;
  ToMetric(p.a, a);
  LineToMetric(OpenLine(p.b), l);
  kst::TObjectCut cut;
  for (auto _ : state) {
    int parts = 0;
    if (cut.LoadObjects(a, l, 0, 0.001, 0))
      while (cut.GetNextObject()) ++parts;
    benchmark::DoNotOptimize(parts);
  }
}

void BM_GeosIntersectionLine(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry *a = ToGeos(h, p.a), *l = LineToGeos(h, OpenLine(p.b));
  for (auto _ : state) {
    GEOSGeometry* r = GEOSIntersection_r(h, a, l);
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(h, r);
  }
  GEOSGeom_destroy_r(h, a);
  GEOSGeom_destroy_r(h, l);
  GEOS_finish_r(h);
}

// The star split by the opened contour of the other into its pieces.
void BM_ObjectCutByLine(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  TDataEdit a, l;
  ToMetric(p.a, a);
  LineToMetric(OpenLine(p.b), l);
  kst::TObjectCutByLine cut;
  for (auto _ : state) {
    int parts = 0;
    if (cut.LoadObjects(l, a, 1, 0.001))
      while (cut.GetNextObject()) ++parts;
    benchmark::DoNotOptimize(parts);
  }
}

// GEOS's split: the boundary noded with the line, polygonized, the faces
// inside the star kept.
void BM_GeosSplitByLine(benchmark::State& state) {
  const Pair p(int(state.range(0)));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry *a = ToGeos(h, p.a), *l = LineToGeos(h, OpenLine(p.b));
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, a);
  for (auto _ : state) {
    GEOSGeometry* edges = GEOSBoundary_r(h, a);
    GEOSGeometry* noded = GEOSUnion_r(h, edges, l);
    const GEOSGeometry* input[] = {noded};
    GEOSGeometry* faces = GEOSPolygonize_r(h, input, 1);
    int kept = 0;
    for (int i = 0; faces && i < GEOSGetNumGeometries_r(h, faces); ++i) {
      GEOSGeometry* inner = GEOSPointOnSurface_r(h, GEOSGetGeometryN_r(h, faces, i));
      kept += GEOSPreparedContains_r(h, prepared, inner) == 1;
      GEOSGeom_destroy_r(h, inner);
    }
    benchmark::DoNotOptimize(kept);
    GEOSGeom_destroy_r(h, faces);
    GEOSGeom_destroy_r(h, noded);
    GEOSGeom_destroy_r(h, edges);
  }
  GEOSPreparedGeom_destroy_r(h, prepared);
  GEOSGeom_destroy_r(h, a);
  GEOSGeom_destroy_r(h, l);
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
BENCHMARK(BM_ObjectCutLine)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosIntersectionLine)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectCutByLine)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosSplitByLine)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointCrossSearch)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosPreparedIntersects)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
