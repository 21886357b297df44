// Reading 1,000,000 objects of a generated map, heads and metrics: a
// sequential walk and random access by number, cold (the files opened
// afresh for each run, nothing in the library's caches) and warm (the map
// kept open), beside an OGR loop (GetNextFeature through GDAL's C API)
// over the same objects in a GeoPackage. Both sides read each object's
// code and every X value; their sum is the result of a run, and
// BM_SameObjects checks that both sides give the same sum.
//
// The generated files are kept in $KST_BENCH_DATA (default: the temporary
// folder) and reused while their object count matches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "generated_gpkg.h"
#include "generated_map.h"

namespace {

using namespace bench;

void BM_OgrLoop_Cold(benchmark::State& state) {
  PrepareGpkg();
  int64_t features = 0;
  for (auto _ : state) {
    GDALDatasetH ds = OpenGpkg();
    benchmark::DoNotOptimize(ReadLayer(GDALDatasetGetLayer(ds, 0), &features));
    GDALClose(ds);
  }
  state.SetItemsProcessed(features);
}
BENCHMARK(BM_OgrLoop_Cold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OgrLoop_Warm(benchmark::State& state) {
  PrepareGpkg();
  GDALDatasetH ds = OpenGpkg();
  TimeWarmLayer(state, ds);
  GDALClose(ds);
}
BENCHMARK(BM_OgrLoop_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Map side ------------------------------------------------------------------------

// Head and metric of one object: its code and the X values of its points.
double ReadObject(kst::TMap& map, int number, int* hint) {
  const char* head = map.GetHead(number, 1, hint);
  if (!head) return 0;
  uint16_t code;
  std::memcpy(&code, head + 10, 2);
  const char* metric = map.GetData(head, 1);
  if (!metric) return code;
  uint16_t n;
  std::memcpy(&n, metric + 14, 2);
  int64_t sum = code;
  for (int i = 0; i < n; ++i) {
    int32_t x;
    std::memcpy(&x, metric + 16 + 8 * i, 4);
    sum += x;
  }
  return double(sum);
}

double WalkMap(kst::TMap& map, const std::vector<int>* order, int64_t* objects) {
  double sum = 0;
  int hint = 0;
  for (int i = 0; i < kObjects; ++i) sum += ReadObject(map, order ? (*order)[size_t(i)] : i + 1, &hint);
  *objects += kObjects;
  return sum;
}

const std::vector<int>& RandomOrder() {
  static std::vector<int> order = [] {
    std::vector<int> v(kObjects);
    for (int i = 0; i < kObjects; ++i) v[size_t(i)] = i + 1;
    std::shuffle(v.begin(), v.end(), std::mt19937(2026));
    return v;
  }();
  return order;
}

void MapRead(benchmark::State& state, bool random, bool cold) {
  PrepareMap();
  const std::vector<int>* order = random ? &RandomOrder() : nullptr;
  std::unique_ptr<kst::TMap> map = cold ? nullptr : OpenMap();
  int64_t objects = 0;
  if (map) WalkMap(*map, order, &objects);
  objects = 0;
  for (auto _ : state) {
    if (cold) map = OpenMap();
    if (!map) return state.SkipWithError("the map does not open");
    benchmark::DoNotOptimize(WalkMap(*map, order, &objects));
    if (cold) map.reset();
  }
  state.SetItemsProcessed(objects);
}

void BM_MapSequential_Cold(benchmark::State& state) { MapRead(state, false, true); }
void BM_MapSequential_Warm(benchmark::State& state) { MapRead(state, false, false); }
void BM_MapRandom_Cold(benchmark::State& state) { MapRead(state, true, true); }
void BM_MapRandom_Warm(benchmark::State& state) { MapRead(state, true, false); }
BENCHMARK(BM_MapSequential_Cold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapSequential_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapRandom_Cold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapRandom_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both sides read the same values.
void BM_SameObjects(benchmark::State& state) {
  PrepareMap();
  PrepareGpkg();
  auto map = OpenMap();
  GDALDatasetH ds = OpenGpkg();
  int64_t n = 0;
  double ours = map ? WalkMap(*map, nullptr, &n) : -1, theirs = ReadLayer(GDALDatasetGetLayer(ds, 0), &n);
  GDALClose(ds);
  if (ours != theirs) state.SkipWithError("the map and the GeoPackage differ");
  for (auto _ : state) {
  }
}
BENCHMARK(BM_SameObjects)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
