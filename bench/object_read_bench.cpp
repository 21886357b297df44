// Reading 1,000,000 objects of a generated map through the exported object
// interface (mapReadObjectByNumber into one handle, then mapPointCount and
// mapXPlane for every point) beside the storage's raw read path over the
// same map in the same run (TMap::GetHead and GetData, the stored integers
// summed). Both sides sum the plane X of every point (the raw side in
// stored decimetres, converted once per object); BM_SameSums checks that
// they agree.
//
// The generated files are kept in $KST_BENCH_DATA (default: the temporary
// folder) and reused while their object count matches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace {

constexpr int kObjects = 1000000;
constexpr int kGeneration = 1;

uint32_t Mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}

// Object index (0-based) → localization and points (decimetres): lines of
// 2 to 33 points, closed areas of 4 to 24 corners, single points.
void Generate(int index, kst::test::SheetObjectLayout& o) {
  uint32_t h = Mix(uint32_t(index) * 2654435761u + 1);
  int kind = int(h % 10);
  int local = kind < 5 ? 0 : kind < 8 ? 1 : 2;
  o.local = uint16_t(local);
  o.code = uint16_t(1000 + int(h % 7) + local * 100);
  int32_t baseX = 60000000 + (index / 1000) * 1000, baseY = 5000000 + (index % 1000) * 1000;
  int n = local == 0 ? 2 + int((h >> 8) % 32) : local == 1 ? 4 + int((h >> 8) % 21) : 1;
  o.points.resize(size_t(n) * 2);
  uint32_t s = h;
  for (int i = 0; i < n; ++i) {
    s = Mix(s + uint32_t(i));
    o.points[size_t(i) * 2] = baseX + int32_t(s % 1000);
    o.points[size_t(i) * 2 + 1] = baseY + int32_t((s >> 14) % 1000);
  }
  if (local == 1) {
    o.points.push_back(o.points[0]);
    o.points.push_back(o.points[1]);
  }
}

std::string DataFolder() {
  const char* env = std::getenv("KST_BENCH_DATA");
  std::string dir = env && *env ? env : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  dir += "/kst_object_read_bench";
  mkdir(dir.c_str(), 0755);
  return dir;
}

std::string MapPath() { return DataFolder() + "/objects-" + std::to_string(kGeneration) + ".sit"; }

std::unique_ptr<kst::TMap> OpenMap() {
  auto map = std::make_unique<kst::TMap>();
  if (!map->OpenData(kst::Utf8ToUtf16(MapPath()).c_str(), kst::kStorageRead)) return nullptr;
  return map;
}

void PrepareMap() {
  static bool ready = false;
  if (ready) return;
  kst::SetMessageEnable(0);
  // The static library's load-time installers are not linked in.
  kst::InstallVectorMapServices();
  auto map = OpenMap();
  if (!(map && map->GetZeroHead(1) && map->GetLastObjectNumber(1) == kObjects)) {
    map.reset();
    kst::test::PassportLayout l;
    l.mapName = "Generated objects";
    l.rscName = "objects.rsc";
    l.scale = 10000;
    l.sheets = {kst::test::SheetFilesLayout("objects-" + std::to_string(kGeneration))};
    std::vector<kst::test::SheetObjectLayout> objects(kObjects);
    for (int i = 0; i < kObjects; ++i) Generate(i, objects[size_t(i)]);
    kst::test::WriteSheetMap(DataFolder(), "objects-" + std::to_string(kGeneration) + ".sit", l, {objects});
    std::vector<uint8_t> rsc = kst::test::SmallClassifier().Build();
    std::ofstream(DataFolder() + "/objects.rsc", std::ios::binary)
        .write(reinterpret_cast<const char*>(rsc.data()), std::streamsize(rsc.size()));
  }
  ready = true;
}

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
    kst::test::SheetObjectLayout o;
    Generate(index, o);
    if (o.points.size() < 4 || o.points[0] == o.points[2]) continue;
    if (mapReadObjectByNumber(doc, 0, info, 1, index + 1) != info) return false;
    double x1 = mapXPlane(info, 1, 0), x2 = mapXPlane(info, 2, 0);
    unit = (x2 - x1) / double(o.points[2] - o.points[0]);
    zeroX = x1 - o.points[0] * unit;
    return true;
  }
  return false;
}

void BM_RawStorage(benchmark::State& state) {
  PrepareMap();
  auto map = OpenMap();
  Opened c;
  double unit = 0, zeroX = 0;
  if (!map || !c.info || !UnitOf(c.doc, c.info, unit, zeroX)) return state.SkipWithError("the map does not open");
  RawWalk(*map, unit, zeroX);
  for (auto _ : state) benchmark::DoNotOptimize(RawWalk(*map, unit, zeroX));
  state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(BM_RawStorage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ObjectInterface(benchmark::State& state) {
  PrepareMap();
  Opened c;
  if (!c.info) return state.SkipWithError("the map does not open");
  InterfaceWalk(c.doc, c.info);
  for (auto _ : state) benchmark::DoNotOptimize(InterfaceWalk(c.doc, c.info));
  state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(BM_ObjectInterface)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SameSums(benchmark::State& state) {
  PrepareMap();
  auto map = OpenMap();
  Opened c;
  double unit = 0, zeroX = 0;
  if (!map || !c.info || !UnitOf(c.doc, c.info, unit, zeroX)) return state.SkipWithError("the map does not open");
  for (auto _ : state) {
    double raw = RawWalk(*map, unit, zeroX), api = InterfaceWalk(c.doc, c.info);
    if (std::fabs(raw - api) > 1e-6 * std::fabs(raw)) return state.SkipWithError("the two paths disagree");
  }
}
BENCHMARK(BM_SameSums)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
