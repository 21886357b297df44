// Reading 1,000,000 objects of a generated map through the exported object
// interface (mapReadObjectByNumber into one handle, then mapPointCount and
// mapXPlane for every point) beside the storage's raw read path over the
// same map in the same run (TMap::GetHead and GetData, the stored integers
// summed), and beside OGR's GetNextFeature loop over the same objects in a
// GeoPackage (where GDAL's development files are installed). Our two sides
// sum the plane X of every point (the raw side in stored decimetres,
// converted once per object); BM_SameSums checks that they agree.
//
// The map and the GeoPackage are the ones the map read benchmark generates
// (generated_map.h, generated_gpkg.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#if KST_BENCH_OGR
#include "generated_gpkg.h"
#endif
#include "generated_map.h"
#include "kstmap.h"
#include "objects/kst_objmap.h"

namespace {

using namespace bench;

// The raw path: heads and 32-bit metrics straight from the storage, the X
// values summed in stored units and scaled by the map's unit per object.
double RawWalk(kst::TMap& map, double unit, double zeroX) {
  double sum = 0;
  int hint = 0;
  for (int number = 1; number <= kObjects; ++number) {
    const char* head = map.GetHead(number, 1, &hint);
    if (!head) continue;
    const char* metric = map.GetData(head, 1);
    if (!metric) continue;
    uint16_t n;
    std::memcpy(&n, metric + 14, 2);
    int64_t stored = 0;
    for (int i = 0; i < n; ++i) {
      int32_t x;
      std::memcpy(&x, metric + 16 + 8 * i, 4);
      stored += x;
    }
    sum += double(stored) * unit + zeroX * n;
  }
  return sum;
}

// The exported path: one handle, every object read by number, every point
// read through the point accessor.
double InterfaceWalk(HMAP doc, HOBJ info) {
  double sum = 0;
  for (int number = 1; number <= kObjects; ++number) {
    if (mapReadObjectByNumber(doc, 0, info, 1, number) != info) continue;
    int count = mapPointCount(info, 0);
    for (int k = 1; k <= count; ++k) sum += mapXPlane(info, k, 0);
  }
  return sum;
}

struct Opened {
  HMAP doc = 0;
  HOBJ info = 0;
  Opened() {
    doc = mapOpenData(MapPath().c_str(), 0);
    if (doc) info = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  }
  ~Opened() {
    if (info) mapFreeObject(info);
    if (doc) mapCloseData(doc);
  }
};

// Metres per stored unit and the plane X of stored 0, read off the first
// object whose first two points differ in X.
bool UnitOf(HMAP doc, HOBJ info, double& unit, double& zeroX) {
  for (int index = 0; index < 1000; ++index) {
    GeneratedObject o;
    Generate(index, &o);
    if (o.points.size() < 4 || o.points[0] == o.points[2]) continue;
    if (mapReadObjectByNumber(doc, 0, info, 1, index + 1) != info) return false;
    double x1 = mapXPlane(info, 1, 0), x2 = mapXPlane(info, 2, 0);
    unit = (x2 - x1) / double(o.points[2] - o.points[0]);
    zeroX = x1 - o.points[0] * unit;
    return true;
  }
  return false;
}

// Both paths over the map: the storage opened on its own, and a document
// with one handle; ready when the map's unit could be read.
struct Paths {
  std::unique_ptr<kst::TMap> map;
  Opened c;
  double unit = 0, zeroX = 0;
  bool ready = false;
  Paths() : map((Prepare(), OpenMap())) { ready = map && c.info && UnitOf(c.doc, c.info, unit, zeroX); }
  // The static library's load-time installers are not linked in.
  static void Prepare() {
    kst::InstallVectorMapServices();
    PrepareMap();
  }
};

void BM_RawStorage(benchmark::State& state) {
  Paths p;
  if (!p.ready) return state.SkipWithError("the map does not open");
  RawWalk(*p.map, p.unit, p.zeroX);
  for (auto _ : state) benchmark::DoNotOptimize(RawWalk(*p.map, p.unit, p.zeroX));
  state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(BM_RawStorage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ObjectInterface(benchmark::State& state) {
  Paths p;
  if (!p.ready) return state.SkipWithError("the map does not open");
  InterfaceWalk(p.c.doc, p.c.info);
  for (auto _ : state) benchmark::DoNotOptimize(InterfaceWalk(p.c.doc, p.c.info));
  state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(BM_ObjectInterface)->Unit(benchmark::kMillisecond)->Iterations(3);

#if KST_BENCH_OGR
// The peer: one dataset kept open, every feature of the layer read with
// its code and the X of every point.
void BM_OgrLoop(benchmark::State& state) {
  PrepareMap();
  PrepareGpkg();
  GDALDatasetH ds = OpenGpkg();
  if (!ds) return state.SkipWithError("the GeoPackage does not open");
  TimeWarmLayer(state, ds);
  GDALClose(ds);
}
BENCHMARK(BM_OgrLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

void BM_SameSums(benchmark::State& state) {
  Paths p;
  if (!p.ready) return state.SkipWithError("the map does not open");
  for (auto _ : state) {
    double raw = RawWalk(*p.map, p.unit, p.zeroX), api = InterfaceWalk(p.c.doc, p.c.info);
    if (std::fabs(raw - api) > 1e-6 * std::fabs(raw)) return state.SkipWithError("the two paths disagree");
  }
}
BENCHMARK(BM_SameSums)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
