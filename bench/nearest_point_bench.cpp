// The nearest point on a line to a point and the distance between a point
// and a line, through the C interface on a map in plane metres, beside
// GEOS on the same lines and points: 1,000 query points against a line of
// 1,000 and of 100,000 vertices.
//
// What differs: mapSeekNearVirtualPoint answers the foot and its side
// number; GEOS gives the distance along the line (GEOSProject_r) and the
// point there (GEOSInterpolate_r), so its side walks the line twice.
// mapDistanceObject measures both ways (the point against the line's
// sides, then every vertex of the line against the point) where
// GEOSDistance_r measures once. The query points and the point objects
// are made outside the timing on both sides.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "kstmap.h"

namespace {

constexpr double kX = 6000000, kY = 500000;
constexpr int kQueries = 1000;

uint32_t gSeed = 11;
double Random(double lo, double hi) {
  gSeed = gSeed * 1103515245u + 12345u;
  return lo + (hi - lo) * ((gSeed >> 8) & 0xFFFF) / 65535.0;
}

std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kst_nearest_bench_" + std::to_string(getpid());
  std::string command = "mkdir -p '" + dir + "'";
  if (std::system(command.c_str()) != 0) return "";
  return dir;
}

// An empty map in plane metres (transverse Mercator at 39 degrees).
std::string WriteMap(const std::string& folder) {
  kst::test::PassportLayout l;
  l.mapName = "Nearest";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.placeKind = 1;
  kst::test::SetTransverseMercator(l, 39.0);
  l.sheets = {kst::test::SheetFilesLayout("n1")};
  kst::test::WriteSheetMap(folder, "nearest.sit", l, {{}});
  const auto rsc = kst::test::SmallClassifier().Build();
  std::ofstream(folder + "/map.rsc", std::ios::binary).write(reinterpret_cast<const char*>(rsc.data()),
                                                             std::streamsize(rsc.size()));
  return folder + "/nearest.sit";
}

struct Line {
  std::vector<DOUBLEPOINT> points;  // plane metres
  HOBJ handle = 0;
  GEOSGeometry* geos = nullptr;
};

struct Fixture {
  std::string folder;
  HMAP doc = 0;
  GEOSContextHandle_t h = GEOS_init_r();
  std::map<int, Line> lines;  // by vertex count
  std::vector<DOUBLEPOINT> queries;
  std::vector<HOBJ> pointObjects;
  std::vector<GEOSGeometry*> geosPoints;

  Fixture() {
    mapMessageEnable(0);
    folder = Folder();
    if (folder.empty()) return;
    doc = mapOpenData(WriteMap(folder).c_str(), 0);
    if (!doc) return;
    // A winding line over a 10 km field: its vertices walk east with a
    // north swing, so that every query has a different nearest side.
    for (int n : {1000, 100000}) {
      Line& line = lines[n];
      for (int k = 0; k < n; ++k) {
        const double t = double(k) / (n - 1);
        line.points.push_back({kX + 5000 + 4000 * std::sin(t * 40) + Random(-20, 20), kY + 10000 * t});
      }
      line.handle = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
      mapRegisterDrawObject(line.handle, 0, 0);
      for (const DOUBLEPOINT& p : line.points) mapAppendPointPlane(line.handle, p.X, p.Y, 0);
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(n), 2);
      for (unsigned i = 0; i < unsigned(n); ++i) GEOSCoordSeq_setXY_r(h, s, i, line.points[i].X, line.points[i].Y);
      line.geos = GEOSGeom_createLineString_r(h, s);
    }
    for (int i = 0; i < kQueries; ++i) {
      const DOUBLEPOINT q{kX + Random(0, 10000), kY + Random(0, 10000)};
      queries.push_back(q);
      HOBJ p = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
      mapRegisterDrawObject(p, 0, 2);
      mapAppendPointPlane(p, q.X, q.Y, 0);
      pointObjects.push_back(p);
      geosPoints.push_back(GEOSGeom_createPointFromXY_r(h, q.X, q.Y));
    }
  }
  ~Fixture() {
    for (auto& [n, line] : lines) {
      if (line.handle) mapFreeObject(line.handle);
      if (line.geos) GEOSGeom_destroy_r(h, line.geos);
    }
    for (HOBJ p : pointObjects) mapFreeObject(p);
    for (GEOSGeometry* g : geosPoints) GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    if (doc) mapCloseData(doc);
    if (!folder.empty()) {
      std::string command = "rm -rf '" + folder + "'";
      if (std::system(command.c_str()) != 0) return;
    }
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_SeekNearVirtualPoint(benchmark::State& state) {
  Fixture& f = Data();
  const Line& line = f.lines[int(state.range(0))];
  if (!line.handle) return state.SkipWithError("no map");
  for (auto _ : state)
    for (DOUBLEPOINT q : f.queries) {
      DOUBLEPOINT out{};
      benchmark::DoNotOptimize(mapSeekNearVirtualPoint(f.doc, line.handle, &q, &out));
      benchmark::DoNotOptimize(out);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_SeekNearVirtualPoint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GeosProjectInterpolate(benchmark::State& state) {
  Fixture& f = Data();
  const Line& line = f.lines[int(state.range(0))];
  for (auto _ : state)
    for (GEOSGeometry* q : f.geosPoints) {
      const double along = GEOSProject_r(f.h, line.geos, q);
      GEOSGeometry* at = GEOSInterpolate_r(f.h, line.geos, along);
      benchmark::DoNotOptimize(at);
      GEOSGeom_destroy_r(f.h, at);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GeosProjectInterpolate)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DistanceObject(benchmark::State& state) {
  Fixture& f = Data();
  const Line& line = f.lines[int(state.range(0))];
  if (!line.handle) return state.SkipWithError("no map");
  for (auto _ : state)
    for (HOBJ p : f.pointObjects) benchmark::DoNotOptimize(mapDistanceObject(p, line.handle));
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_DistanceObject)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GeosDistance(benchmark::State& state) {
  Fixture& f = Data();
  const Line& line = f.lines[int(state.range(0))];
  for (auto _ : state)
    for (GEOSGeometry* q : f.geosPoints) {
      double d = 0;
      GEOSDistance_r(f.h, q, line.geos, &d);
      benchmark::DoNotOptimize(d);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GeosDistance)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
