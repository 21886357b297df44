// The template overlay engine beside GEOS in one run: star polygons of 100
// to 100,000 vertices cut by a template (all pieces of the area method
// against GEOSIntersection_r), and the full topology check of contours of
// 1,000,000 points against GEOSisValidDetail_r.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/kst_crossobject.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"

namespace {

using kst::TCrossObject;
using kst::TDataEdit;

// Times TCrossObject and GEOS on the same generated rings. The rings are built as plain points,
// then Metric turns them into a TDataEdit and Polygon into a GEOS geometry, both before the timed
// loop. Each timed pass of the engine includes creating the object, allocating its buffer and
// setting the template. The counters report what each side found, so the results can be compared
// as well as the times.
struct P {
  double x, y;
};

// Even vertices lie at r1 and odd ones at r2, which makes the spikes. The first point is repeated
// to close the ring, so n = 100 gives 101 points.
std::vector<P> Star(int n, double r1, double r2) {
  std::vector<P> p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, r = k % 2 ? r2 : r1;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  p.push_back(p.front());
  return p;
}

// A ring of n points on a circle with a small wobble: valid, and every
// point near its neighbours only.
std::vector<P> Wobble(int n) {
  std::vector<P> p;
  for (int k = 0; k < n; ++k) {
    // The angle only grows, so the ring cannot cross itself. With 1,000,000 points, neighbours are
    // about 0.006 apart and the radius varies by 0.001 at most.
    const double a = 2 * M_PI * k / n, r = 1000 + 0.001 * std::sin(k * 0.7);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  p.push_back(p.front());
  return p;
}

// The template: a square across the star, so that its sides cut spikes.
std::vector<P> Templet() { return {{-30, -30}, {200, -30}, {200, 200}, {-30, 200}, {-30, -30}}; }

TDataEdit Metric(const std::vector<P>& ring) {
  TDataEdit m;
  m.Create(int(kst::kIdDouble2), 0);
  for (const P& q : ring) m.AppendPointSubject(0, q.x, q.y);
  return m;
}

// The ring takes over the coordinate sequence and the polygon takes over the ring, so the caller
// destroys only the polygon.
GEOSGeometry* Polygon(GEOSContextHandle_t h, const std::vector<P>& ring) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(ring.size()), 2);
  for (size_t k = 0; k < ring.size(); ++k) GEOSCoordSeq_setXY_r(h, s, unsigned(k), ring[k].x, ring[k].y);
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
}

void BM_CrossObjectCut(benchmark::State& state) {
  const int n = int(state.range(0));
  TDataEdit star = Metric(Star(n, 60, 100)), templet = Metric(Templet());
  int pieces = 0;
  for (auto _ : state) {
    TCrossObject e(0, 0, 1e-6);
    e.AllocateBuffer(2 * (n + 10));
    e.SetTemplet(&templet, 0, 1);
    e.SetObjectCross(&star, -1, 0.001, 0, 1, 0x20);
    TDataEdit part;
    part.Create(int(kst::kIdDouble2), 0);
    // Starts from zero in each pass, so the counter shows the pieces of one cut and not a sum over
    // all passes.
    pieces = 0;
    while (e.GetNextObject(&part)) ++pieces;
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["pieces"] = pieces;
}

void BM_GeosIntersection(benchmark::State& state) {
  const int n = int(state.range(0));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry* star = Polygon(h, Star(n, 60, 100));
  GEOSGeometry* templet = Polygon(h, Templet());
  int pieces = 0;
  for (auto _ : state) {
    GEOSGeometry* r = GEOSIntersection_r(h, star, templet);
    pieces = GEOSGetNumGeometries_r(h, r);
    // The result belongs to the caller. Freeing it is part of the timed pass, while the two input
    // polygons are reused.
    GEOSGeom_destroy_r(h, r);
  }
  state.counters["pieces"] = pieces;
  GEOSGeom_destroy_r(h, star);
  GEOSGeom_destroy_r(h, templet);
  GEOS_finish_r(h);
}

void BM_CrossObjectFullCheck(benchmark::State& state) {
  const int n = int(state.range(0));
  TDataEdit ring = Metric(Wobble(n));
  int findings = 0;
  for (auto _ : state) {
    TCrossObject e(0, 7, 1e-6);
    e.AllocateBuffer(n + 10);
    e.SetTemplet(&ring, -1, 1);
    // The count is read straight after SetTemplet; no second object is set and no pieces are
    // fetched.
    findings = e.ErrorCount;
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = findings;
}

void BM_GeosIsValidDetail(benchmark::State& state) {
  const int n = int(state.range(0));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry* ring = Polygon(h, Wobble(n));
  int valid = 0;
  for (auto _ : state) {
    // GEOS fills these in when it finds a fault, and the caller then owns both. They start as null
    // so that a valid ring leaves nothing to free.
    char* reason = nullptr;
    GEOSGeometry* where = nullptr;
    valid = GEOSisValidDetail_r(h, ring, 0, &reason, &where);
    if (reason) GEOSFree_r(h, reason);
    if (where) GEOSGeom_destroy_r(h, where);
  }
  state.counters["valid"] = valid;
  GEOSGeom_destroy_r(h, ring);
  GEOS_finish_r(h);
}

// Runs with 100, 1000, 10000 and 100000 vertices.
BENCHMARK(BM_CrossObjectCut)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosIntersection)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossObjectFullCheck)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosIsValidDetail)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
