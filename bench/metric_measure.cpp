// Plane areas, point in contour and multipolygon marking of metrics beside
// GEOS (prepared geometries) in the same run.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <random>
#include <vector>

#include "objects/kst_dataedit.h"

namespace {

using kst::TDataEdit;
using Ring = std::vector<DOUBLEPOINT>;

// kContours is both the number of separate rings in the area and inside tests and the total number
// of contours in the one metric of Multi.
constexpr int kContours = 10000;
constexpr int kPoints = 1000;

// Points at m equal angles with random radii, so the ring never crosses itself. The first point is
// repeated at the end, which GEOS requires of a linear ring: m = 1000 gives 1001 points.
Ring Star(std::mt19937& rng, double cx, double cy, double r0, double r1, int m) {
  std::uniform_real_distribution<double> radius(r0, r1);
  Ring r;
  for (int i = 0; i < m; ++i) {
    double a = 2 * M_PI * i / m, d = radius(rng);
    r.push_back({cx + d * std::cos(a), cy + d * std::sin(a)});
  }
  r.push_back(r.front());
  return r;
}

const std::vector<Ring>& Rings() {
  static std::vector<Ring> rings = [] {
    std::mt19937 rng(1);
    std::vector<Ring> out;
    // Centres stand 1000 apart on a 100 x 100 grid and radii stay below 450, so rings never touch.
    // Ring 1234 is centred at (34000, 12000).
    for (int i = 0; i < kContours; ++i) out.push_back(Star(rng, 1000.0 * (i % 100), 1000.0 * (i / 100), 300, 450, kPoints));
    return out;
  }();
  return rings;
}

// One editor per ring, filled with the very points that GEOS gets. It is built at the first call,
// outside the timed loops.
std::vector<TDataEdit>& Editors() {
  static std::vector<TDataEdit> editors = [] {
    std::vector<TDataEdit> out(kContours);
    for (int i = 0; i < kContours; ++i) {
      out[size_t(i)].Create(kst::kIdDouble2, 0);
      for (auto& p : Rings()[size_t(i)]) out[size_t(i)].AppendPoint(p.X, p.Y);
    }
    return out;
  }();
  return editors;
}

struct Geos {
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> polygons;
  std::vector<const GEOSPreparedGeometry*> prepared;
  Geos() {
    for (auto& r : Rings()) {
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(r.size()), 2);
      // The axes are swapped, our Y becoming the GEOS x. Areas do not change, but every point put
      // to these polygons must be swapped in the same way.
      for (unsigned i = 0; i < r.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, r[i].Y, r[i].X);
      // The polygon takes over the ring, and the ring the sequence, so neither is freed here. The
      // prepared geometry only refers to its polygon, which must outlive it.
      polygons.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0));
      prepared.push_back(GEOSPrepare_r(h, polygons.back()));
      // The index of a prepared geometry is built at its first question.
      GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h, 0, 0);
      GEOSPreparedContains_r(h, prepared.back(), p);
      GEOSGeom_destroy_r(h, p);
    }
  }
};

Geos& GeosRings() {
  static Geos g;
  return g;
}

void BM_PlaneArea(benchmark::State& state) {
  auto& e = Editors();
  // One iteration measures all 10,000 contours, here and in the tests below.
  for (auto _ : state)
    for (auto& d : e) benchmark::DoNotOptimize(d.Square());
}
BENCHMARK(BM_PlaneArea)->Unit(benchmark::kMillisecond);

void BM_PlaneArea_Geos(benchmark::State& state) {
  auto& g = GeosRings();
  for (auto _ : state)
    for (auto* p : g.polygons) {
      double a;
      GEOSArea_r(g.h, p, &a);
      benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_PlaneArea_Geos)->Unit(benchmark::kMillisecond);

void BM_Inside(benchmark::State& state) {
  auto& e = Editors();
  // The place asked about is about 112 from the centre and the radii are at least 300, so every
  // answer is "inside" and no ring can be dismissed by its frame.
  for (auto _ : state)
    for (size_t i = 0; i < e.size(); ++i)
      benchmark::DoNotOptimize(e[i].Inside(1000.0 * (i % 100) + 100, 1000.0 * (i / 100) + 50, 0));
}
BENCHMARK(BM_Inside)->Unit(benchmark::kMillisecond);

void BM_Inside_GeosPrepared(benchmark::State& state) {
  auto& g = GeosRings();
  // The same places as in BM_Inside with the axes swapped, made before the timed loop so that only
  // the question is measured.
  std::vector<GEOSGeometry*> points;
  for (size_t i = 0; i < g.prepared.size(); ++i)
    points.push_back(GEOSGeom_createPointFromXY_r(g.h, 1000.0 * (i / 100) + 50, 1000.0 * (i % 100) + 100));
  for (auto _ : state)
    for (size_t i = 0; i < g.prepared.size(); ++i)
      benchmark::DoNotOptimize(GEOSPreparedContains_r(g.h, g.prepared[i], points[i]));
  for (auto* p : points) GEOSGeom_destroy_r(g.h, p);
}
BENCHMARK(BM_Inside_GeosPrepared)->Unit(benchmark::kMillisecond);

// One metric of 10,000 contours: islands with lakes, far from the main one.
TDataEdit& Multi() {
  static TDataEdit e = [] {
    std::mt19937 rng(2);
    TDataEdit m;
    m.Create(kst::kIdDouble2, 0);
    for (auto& p : Star(rng, -1e6, -1e6, 10, 20, 8)) m.AppendPoint(p.X, p.Y);
    int n = 1;
    // The main contour is number one of the total; each round then adds an island and, while there
    // is room, its lake. The last round, i = 4999, has room for the island only, which makes 5000
    // islands and 4999 lakes. Islands reach at most 45 from centres 100 apart, and lakes at most
    // 20, so each lake lies in its own island alone.
    for (int i = 0; n < kContours; ++i) {
      double cx = 100.0 * (i % 100), cy = 100.0 * (i / 100);
      int island = m.CreateSubject();
      for (auto& p : Star(rng, cx, cy, 35, 45, 40)) m.AppendPointSubject(island, p.X, p.Y);
      ++n;
      if (n < kContours) {
        int s = m.CreateSubject();
        for (auto& p : Star(rng, cx, cy, 10, 20, 20)) m.AppendPointSubject(s, p.X, p.Y);
        ++n;
      }
    }
    m.SetMultiPolygon(1, 0);
    return m;
  }();
  return e;
}

void BM_MultiMarks(benchmark::State& state) {
  TDataEdit& e = Multi();
  // The benchmark's argument, 1 or 8, goes straight to BuildMultiMarks.
  for (auto _ : state) benchmark::DoNotOptimize(e.BuildMultiMarks(int(state.range(0))));
}
BENCHMARK(BM_MultiMarks)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The same question put to GEOS: which earlier ring holds each ring.
void BM_MultiMarks_GeosPrepared(benchmark::State& state) {
  TDataEdit& e = Multi();
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> polys;
  std::vector<const GEOSPreparedGeometry*> prepared;
  std::vector<DFRAME> frames;
  // Contour 0 is the main one, so the count of subjects is itself a valid index. Points are
  // numbered from 1, and GoPointSubject selects the point that XDouble and YDouble then read.
  for (int i = 0; i <= e.SubjectCount(); ++i) {
    int c = e.SubjectPointCount(i);
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(c), 2);
    for (int k = 1; k <= c; ++k) {
      e.GoPointSubject(k, i);
      GEOSCoordSeq_setXY_r(h, s, unsigned(k - 1), e.YDouble(), e.XDouble());
    }
    polys.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0));
    prepared.push_back(GEOSPrepare_r(h, polys.back()));
    GEOSGeometry* warm = GEOSGeom_createPointFromXY_r(h, 0, 0);
    GEOSPreparedContains_r(h, prepared.back(), warm);
    GEOSGeom_destroy_r(h, warm);
    DFRAME f;
    e.SubjectFrame(f, i);
    frames.push_back(f);
  }
  for (auto _ : state) {
    int holes = 0;
    // Each ring is represented by its first point and compared with the earlier rings, about 50
    // million frame checks per round. A lake finds its holder only at the last candidate, the
    // island just before it, and an island finds none, so holes ends at 4999.
    for (size_t i = 1; i < polys.size(); ++i) {
      e.GoPointSubject(1, int(i));
      double x = e.XDouble(), y = e.YDouble();
      GEOSGeometry* point = nullptr;
      for (size_t j = 1; j < i; ++j) {
        const DFRAME& f = frames[j];
        if (x < f.X1 || x > f.X2 || y < f.Y1 || y > f.Y2) continue;
        // Made only when a frame holds the point, then reused for the remaining candidates.
        if (!point) point = GEOSGeom_createPointFromXY_r(h, y, x);
        if (GEOSPreparedContains_r(h, prepared[j], point)) {
          ++holes;
          break;
        }
      }
      if (point) GEOSGeom_destroy_r(h, point);
    }
    benchmark::DoNotOptimize(holes);
  }
  // Prepared geometries go before the polygons they refer to, and the context goes last.
  for (auto* p : prepared) GEOSPreparedGeom_destroy_r(h, p);
  for (auto* p : polys) GEOSGeom_destroy_r(h, p);
  GEOS_finish_r(h);
}
BENCHMARK(BM_MultiMarks_GeosPrepared)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
