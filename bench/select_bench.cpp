// Testing 1,000,000 in-memory objects against a search context: header
// conditions (layer, internal code, localization) and a semantic condition.
// No outside library does the same work; the rates stand on their own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "objects/kst_semantic.h"
#include "select/kst_mapselect.h"

namespace {

using namespace kst;

// Measures how many objects per second a TMapSelect accepts or rejects, once by header alone and
// once by a semantic value. Both benchmarks share one set of random objects, built on the first
// call of Data and outside the timed loops. Each sets its conditions first, then tests every
// object in each iteration.
constexpr int kObjects = 1000000;

struct Objects {
  std::vector<FVSPR> heads;
  std::vector<char> semantics;        // one record per object, fixed stride
  static constexpr int kStride = 64;
  Objects() : heads(kObjects), semantics(size_t(kObjects) * kStride) {
    std::mt19937 random(7);
    for (int i = 0; i < kObjects; ++i) {
      FVSPR& h = heads[size_t(i)];
      // The low byte holds the localization, 0 to 5, and the high byte the layer, 0 to 39:
      // localization 3 in layer 12 gives 3 + 12 * 256 = 3075.
      h.Local = uint16_t((random() % 6) | (random() % 40) << 8);
      h.Code = uint16_t(1 + random() % 2000);
      h.Key = uint32_t(i + 1);
      h.X2 = h.Y2 = 10;
      TSemnEdit edit;
      edit.SetBuffer(&semantics[size_t(i) * kStride], kStride);
      edit.Append(5, int32_t(random() % 100));
      edit.Append(7, int32_t(random() % 1000));
    }
  }
  TObjectSemn Semantics(int i) { return TObjectSemn(&semantics[size_t(i) * kStride]); }
};

Objects& Data() {
  static Objects objects;
  return objects;
}

void HeaderConditions(benchmark::State& state) {
  Objects& d = Data();
  TMapSelect s;
  // This clears 14 of the 40 layers, and the code loop below clears 400 of the 2000 codes.
  // Together they leave about 0.65 * 0.8 = 52% of the objects for the localization condition.
  for (int layer = 0; layer < 40; layer += 3) s.SegmentClear(layer);
  s.SegmentSelect(1);
  for (int code = 1; code < 2000; code += 5) s.ObjectClear(code);
  s.ObjectSelect(1);
  s.LocalClear(kLocalTitle);
  s.LocalSelect(1);
  int64_t passed = 0;
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i) passed += s.CheckObjectHead(d.heads[size_t(i)], i + 1, 1);
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  // The count adds up over all iterations, so it is divided to give the objects passed in one
  // walk.
  state.counters["passed"] = double(passed) / double(state.iterations());
}
BENCHMARK(HeaderConditions)->Unit(benchmark::kMillisecond);

void SemanticCondition(benchmark::State& state) {
  Objects& d = Data();
  TMapSelect s;
  s.SemanticAppend(kCondMoreEq, 7, "500");
  int64_t passed = 0;
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i)
      passed += s.CheckObject(d.heads[size_t(i)], TObjectData(), d.Semantics(i), i + 1, 1);
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["passed"] = double(passed) / double(state.iterations());
}
BENCHMARK(SemanticCondition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
