// Text pools and ini lookups against the standard library doing the same work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "foundation/kst_ini.h"
#include "foundation/kst_pools.h"
#include "platform/kst_folders.h"
#include "platform/kst_text.h"

namespace {

void PoolAppend(benchmark::State& state) {
  for (auto _ : state) {
    // The pool is created inside the timed loop, so every iteration starts empty and pays for its
    // own growth and release.
    TLongStringKst pool(4096);
    for (int i = 0; i < state.range(0); ++i) {
      // The explicit lengths must match the literals: 9 characters here, and 11 for the closing
      // tag with its newline.
      pool.addValue("<gml:pos>", 9);
      pool.addValue(i * 0.5, 3);
      pool.addValue("</gml:pos>\n", 11);
    }
    benchmark::DoNotOptimize(pool.getBuffer());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PoolAppend)->Arg(100000);

void StdStringAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::string text;
    char number[32];
    for (int i = 0; i < state.range(0); ++i) {
      text.append("<gml:pos>", 9);
      // snprintf returns the length that append needs, and it has run before append reads the
      // buffer. For i = 3 the text is "1.500"; the largest value, "49999.500", fits easily in 32
      // bytes.
      text.append(number, std::snprintf(number, sizeof(number), "%.3f", i * 0.5));
      text.append("</gml:pos>\n", 11);
    }
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdStringAppend)->Arg(100000);

void StringArraySplit(benchmark::State& state) {
  std::string text;
  // The text is built before timing starts, and every piece, the last one too, ends with the
  // separator.
  for (int i = 0; i < state.range(0); ++i) text += "piece" + std::to_string(i) + ";";
  for (auto _ : state) {
    TLongStringArrayKst array;
    array.Add(text.c_str(), ";");
    benchmark::DoNotOptimize(array.GetValue(array.Count()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StringArraySplit)->Arg(10000);

// Loading a section of n keys and looking up every key once.
void IniLoadAndLookup(benchmark::State& state) {
  std::string path = kst::TempFolder() + "kst_bench_pools.ini";
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("[OTHER]\r\nA=1\r\n[SECTION]\r\n", file);
    for (int i = 0; i < state.range(0); ++i) std::fprintf(file, "Key%d=value %d\r\n", i, i);
    std::fclose(file);
  }
  std::u16string wide = kst::Utf8ToUtf16(path);
  for (auto _ : state) {
    // Constructing the profile inside the loop puts the loading into the measured time, spread
    // over the keys by the item count.
    TIniProfile ini("SECTION", wide.c_str(), 0);
    long sum = 0;
    char key[32];
    for (int i = 0; i < state.range(0); ++i) {
      // The file spells its keys "Key0" while the lookup asks for "key0", so a hit depends on the
      // search ignoring case. The sum counts the hits but is not checked.
      std::snprintf(key, sizeof(key), "key%d", i);
      sum += ini.GetValueByKey(key) != nullptr;
    }
    benchmark::DoNotOptimize(sum);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(IniLoadAndLookup)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
