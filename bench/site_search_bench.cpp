// Counting the objects a search context passes and finding the object
// nearest to a point over a document of 1,000,000 generated objects in
// three maps (a main map and two user maps), beside GEOS over the same
// geometries in the same run: a prepared "contains" count and the nearest
// query of an STRtree (built once, outside the timing).
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "document/kst_library_install.h"
#include "foundation/kst_messages.h"
#include "generated_map.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

constexpr int kMaps = 3;
constexpr int kPerMap[kMaps] = {333334, 333333, 333333};
constexpr int kGeneration = 1;

std::string FileName(int m) { return "search-" + std::to_string(kGeneration) + "-" + std::to_string(m) + ".map"; }
std::string MapName(int m) { return bench::DataFolder() + "/" + FileName(m); }

// Object i of map m: the generated object of index first(m) + i.
int First(int m) {
  int first = 0;
  for (int k = 0; k < m; ++k) first += kPerMap[k];
  return first;
}

void WriteMaps() {
  std::vector<uint8_t> rsc = kst::test::SmallClassifier().Build();
  std::ofstream(bench::DataFolder() + "/objects.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(rsc.data()), std::streamsize(rsc.size()));
  for (int m = 0; m < kMaps; ++m) {
    struct stat st;
    if (stat(MapName(m).c_str(), &st) == 0) continue;
    kst::test::PassportLayout l;
    l.mapName = "Generated search " + std::to_string(m);
    l.rscName = "objects.rsc";
    l.scale = 10000;
    l.sheets = {kst::test::SheetFilesLayout("search-" + std::to_string(kGeneration) + "-" + std::to_string(m))};
    std::vector<kst::test::SheetObjectLayout> objects(size_t(kPerMap[m]));
    bench::GeneratedObject o;
    for (int i = 0; i < kPerMap[m]; ++i) {
      bench::Generate(First(m) + i, &o);
      objects[size_t(i)].local = uint16_t(o.local);
      objects[size_t(i)].code = uint16_t(o.code);
      objects[size_t(i)].points = std::move(o.points);
    }
    kst::test::WriteSheetMap(bench::DataFolder(), FileName(m), l, {objects});
  }
}

struct Document {
  HMAP doc = 0;
  HSITE sites[kMaps] = {};
  HSELECT all[kMaps] = {};
  HOBJ obj = 0;
  Document() {
    // The static archive's services are installed first, as the tests'
    // main does.
    kst::InstallLibraryServices();
    kst::SetMessageEnable(0);
    WriteMaps();
    doc = mapOpenDataUn(kst::Utf8ToUtf16(MapName(0)).c_str(), 0);
    sites[0] = HSITE(doc);
    for (int m = 1; m < kMaps; ++m)
      sites[m] = mapOpenSiteForMapExUn(doc, kst::Utf8ToUtf16(MapName(m)).c_str(), 0, 0);
    for (int m = 0; m < kMaps; ++m) all[m] = mapCreateSiteSelectContext(doc, sites[m]);
    obj = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
  }
};

Document& Doc() {
  static Document d;
  return d;
}

// The same geometries in document plane metres, scaled as the maps store
// them (read back from the document for one line).
struct Geos {
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> geoms;
  GEOSSTRtree* tree = nullptr;
  GEOSGeometry* cover = nullptr;
  const GEOSPreparedGeometry* prepared = nullptr;
  Geos() {
    Document& d = Doc();
    // Plane = unit x stored + offset, from the first line of the main map
    // whose first two points differ in both axes.
    bench::GeneratedObject o;
    int j = 0;
    for (;; ++j) {
      bench::Generate(j, &o);
      if (o.local == bench::kLine && o.points[2] != o.points[0] && o.points[3] != o.points[1]) break;
    }
    HOBJ probe = mapCreateSiteObject(d.doc, 0, 0x7FFC7FFC, 0);
    mapSeekSiteSelectObjectEx(d.doc, 0, probe, d.all[0], 0, j);
    const double unit = (mapXPlane(probe, 2, 0) - mapXPlane(probe, 1, 0)) / double(o.points[2] - o.points[0]);
    const double offsetX = mapXPlane(probe, 1, 0) - unit * o.points[0];
    const double offsetY = mapYPlane(probe, 1, 0) - unit * o.points[1];
    mapFreeObject(probe);
    tree = GEOSSTRtree_create_r(h, 10);
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < First(kMaps); ++i) {
      bench::Generate(i, &o);
      const unsigned n = unsigned(o.points.size() / 2);
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, n, 2);
      for (unsigned k = 0; k < n; ++k) {
        const double x = offsetX + unit * o.points[2 * k];
        const double y = offsetY + unit * o.points[2 * k + 1];
        GEOSCoordSeq_setXY_r(h, s, k, x, y);
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
      GEOSGeometry* g = n == 1 ? GEOSGeom_createPoint_r(h, s) : GEOSGeom_createLineString_r(h, s);
      geoms.push_back(g);
      GEOSSTRtree_insert_r(h, tree, g, g);
    }
    // The tree is built on its first query, here, outside the timing.
    GEOSGeometry* first = GEOSGeom_createPointFromXY_r(h, minX, minY);
    GEOSSTRtree_nearest_r(h, tree, first);
    GEOSGeom_destroy_r(h, first);
    GEOSCoordSequence* ring = GEOSCoordSeq_create_r(h, 5, 2);
    const double xs[5] = {minX - 1, maxX + 1, maxX + 1, minX - 1, minX - 1}, ys[5] = {minY - 1, minY - 1, maxY + 1, maxY + 1, minY - 1};
    for (unsigned k = 0; k < 5; ++k) GEOSCoordSeq_setXY_r(h, ring, k, xs[k], ys[k]);
    cover = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, ring), nullptr, 0);
    prepared = GEOSPrepare_r(h, cover);
  }
};

Geos& G() {
  static Geos g;
  return g;
}

// Query points beside the first point of spread objects.
DOUBLEPOINT Query(int i) {
  Geos& g = G();
  const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(g.h, g.geoms[size_t(i) * 7919 % g.geoms.size()]);
  double x = 0, y = 0;
  GEOSCoordSeq_getXY_r(g.h, s, 0, &x, &y);
  return DOUBLEPOINT{x + 3.7, y - 2.1};
}

void BM_SeekSelectCount(benchmark::State& state) {
  Document& d = Doc();
  for (auto _ : state) {
    int total = 0;
    for (int m = 0; m < kMaps; ++m) total += mapSeekSiteSelectCount(d.doc, d.sites[m], d.all[m]);
    benchmark::DoNotOptimize(total);
    state.counters["found"] = total;
  }
  int real = 0;
  for (int m = 0; m < kMaps; ++m) real += mapGetSiteRealObjectCount(d.doc, d.sites[m]);

  state.counters["objects"] = real;
  state.SetItemsProcessed(state.iterations() * First(kMaps));
}

void BM_GeosPreparedContainsCount(benchmark::State& state) {
  Geos& g = G();
  for (auto _ : state) {
    int total = 0;
    for (GEOSGeometry* geom : g.geoms) total += GEOSPreparedContains_r(g.h, g.prepared, geom) == 1;
    benchmark::DoNotOptimize(total);
    state.counters["found"] = total;
  }
  state.SetItemsProcessed(state.iterations() * First(kMaps));
}

void BM_SeekSelectNearestObject(benchmark::State& state) {
  Document& d = Doc();
  G();
  // The first search of each map builds its index (the tree of GEOS is
  // built outside the timing too); its time is given as a counter.
  static double buildMs = -1;
  if (buildMs < 0) {
    const auto start = std::chrono::steady_clock::now();
    for (int m = 0; m < kMaps; ++m) {
      const DOUBLEPOINT q = Query(0);
      mapSeekSiteSelectNearestObjectEx(d.doc, d.sites[m], d.obj, &q, nullptr, d.all[m], 0);
    }
    buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["index_build_ms"] = buildMs;
  int i = 0;
  for (auto _ : state) {
    const DOUBLEPOINT q = Query(i++);
    double best = 1e300;
    for (int m = 0; m < kMaps; ++m) {
      DOUBLEPOINT nearest{};
      if (mapSeekSiteSelectNearestObjectEx(d.doc, d.sites[m], d.obj, &q, &nearest, d.all[m], 0))
        best = std::min(best, std::hypot(nearest.X - q.X, nearest.Y - q.Y));
    }
    benchmark::DoNotOptimize(best);
  }
}

void BM_GeosStrtreeNearest(benchmark::State& state) {
  Geos& g = G();
  int i = 0;
  for (auto _ : state) {
    const DOUBLEPOINT q = Query(i++);
    GEOSGeometry* p = GEOSGeom_createPointFromXY_r(g.h, q.X, q.Y);
    const GEOSGeometry* found = GEOSSTRtree_nearest_r(g.h, g.tree, p);
    double dist = 0;
    GEOSDistance_r(g.h, found, p, &dist);
    GEOSGeom_destroy_r(g.h, p);
    benchmark::DoNotOptimize(dist);
  }
}

}  // namespace

BENCHMARK(BM_SeekSelectCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosPreparedContainsCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekSelectNearestObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosStrtreeNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
