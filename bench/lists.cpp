// Lists and registries against the standard containers doing the same work.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

#include "foundation/kst_lists.h"

namespace {

// The fixed seed gives the same keys to each pair of benchmarks compared. They lie from 100 to 99
// + range and may repeat; range must not be 0.
std::vector<uint32_t> Keys(size_t n, uint32_t range) {
  std::mt19937 rng(11);
  std::vector<uint32_t> keys(n);
  for (auto& k : keys) k = 100 + rng() % range;
  return keys;
}

void HandleListAppendItem(benchmark::State& state) {
  static int anchor;
  for (auto _ : state) {
    THandleListKst list(256);
    // The same address is stored every time and is never read through, so only the list's own work
    // is measured.
    for (int i = 0; i < state.range(0); ++i) list.Append(&anchor);
    void* last = nullptr;
    // Item counts from 1, so the loop runs up to and including Count().
    for (int i = 1; i <= list.Count(); ++i) last = list.Item(i);
    benchmark::DoNotOptimize(last);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HandleListAppendItem)->Arg(10000);

void StdVectorAppendItem(benchmark::State& state) {
  static int anchor;
  for (auto _ : state) {
    std::vector<void*> list;
    for (int i = 0; i < state.range(0); ++i) list.push_back(&anchor);
    void* last = nullptr;
    for (void* p : list) last = p;
    benchmark::DoNotOptimize(last);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdVectorAppendItem)->Arg(10000);

void SortedListAppend(benchmark::State& state) {
  auto keys = Keys(static_cast<size_t>(state.range(0)), 1000000);
  for (auto _ : state) {
    TSimpleListOrder list(4);
    // The key serves as both the four-byte record and the order value. Keys stay below 1,000,100,
    // so the cast to int32_t keeps their value.
    for (uint32_t k : keys) list.Append(&k, 4, static_cast<int32_t>(k));
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortedListAppend)->Arg(1000)->Arg(20000);

void StdMultimapInsert(benchmark::State& state) {
  auto keys = Keys(static_cast<size_t>(state.range(0)), 1000000);
  for (auto _ : state) {
    // A multimap, because Keys can repeat a value and a plain map would drop the repeats.
    std::multimap<int32_t, uint32_t> map;
    for (uint32_t k : keys) map.emplace(static_cast<int32_t>(k), k);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdMultimapInsert)->Arg(1000)->Arg(20000);

// Look-ups in an object key index: direct mode (dense keys) and range-list
// mode (sparse keys), against std::map.
void ObjectKeyListFind(benchmark::State& state) {
  const uint32_t range = static_cast<uint32_t>(state.range(0));
  auto keys = Keys(20000, range);
  // The bounds 100 and 100 + range enclose whatever Keys returns for this range. With 20,000 keys,
  // the range 30,000 is densely filled, while 10,000,000 has at most one key per 500 values.
  TObjectKeyList list(100, 100 + range, 20000);
  for (uint32_t k : keys) list.Append(k, k);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.Find(keys[i]));
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(ObjectKeyListFind)->Arg(30000)->Arg(10000000);

void StdMapFind(benchmark::State& state) {
  const uint32_t range = static_cast<uint32_t>(state.range(0));
  auto keys = Keys(20000, range);
  std::map<uint32_t, uint32_t> map;
  for (uint32_t k : keys) map.emplace(k, k);
  size_t i = 0;
  for (auto _ : state) {
    // Every key looked up was inserted above, so find never returns end() here. A repeated key
    // changes nothing, since its value equals the key.
    benchmark::DoNotOptimize(map.find(keys[i])->second);
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(StdMapFind)->Arg(30000)->Arg(10000000);

}  // namespace

BENCHMARK_MAIN();
