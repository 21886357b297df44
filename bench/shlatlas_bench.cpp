// The atlas sheet index: building the index of 1,000 data sets with 100
// sheets each, and 100,000 lookups by sheet name in it. No outside library
// keeps this index, so these run without a reference.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/kst_shlatlas.h"
#include "platform/kst_text.h"

namespace {

// Supplies a made-up atlas of 1,000 data sets with 100 sheet names each, held in memory, for
// timing TSHLAtlas. The index pulls the sets through Walk, which stops as soon as the callback
// returns false. One benchmark times building the index file over and over; the other builds it
// once untimed and times only the lookups. Both use the same file name in the temporary folder and
// remove the file when done.
class ManySets : public kst::ShlAtlasSource {
 public:
  ManySets() {
    sets_.resize(1000);
    for (int m = 0; m < 1000; ++m) {
      sets_[m].path = kst::Utf8ToUtf16("/data/atlas/set" + std::to_string(m) + ".map");
      for (int s = 0; s < 100; ++s) sets_[m].sheets.push_back("M-" + std::to_string(m) + "-" + std::to_string(s));
    }
  }
  uint32_t State() override { return 1; }
  int ObjectCount() override { return 1000; }

 protected:
  void Walk(bool (*take)(void*, DataSet&), void* context) override {
    for (DataSet& d : sets_)
      if (!take(context, d)) break;
  }

 private:
  std::vector<DataSet> sets_;
};

std::u16string IndexName() {
  const std::string path = (std::filesystem::temp_directory_path() / "kst_bench_atlas.shl").string();
  return kst::Utf8ToUtf16(path);
}

void BM_ShlBuild1000Sets100000Sheets(benchmark::State& state) {
  ManySets atlas;
  const std::u16string name = IndexName();
  for (auto _ : state) {
    kst::TSHLAtlas shl;
    benchmark::DoNotOptimize(shl.Create(name.c_str(), atlas));
  }
  std::filesystem::remove(std::filesystem::path(kst::Utf16ToUtf8(name)));
}

void BM_Shl100000Lookups(benchmark::State& state) {
  ManySets atlas;
  const std::u16string name = IndexName();
  kst::TSHLAtlas shl;
  shl.Create(name.c_str(), atlas);
  std::vector<std::string> probes;
  // Set and sheet both depend only on k modulo 1000, so the probes are 1,000 different names, one
  // in each set, repeated 100 times. For k = 1 the name is M-919-1, for k = 2 M-838-2. All of them
  // exist in the atlas, and the largest product, 791892081, still fits an int.
  for (int k = 0; k < 100000; ++k) probes.push_back("M-" + std::to_string((k * 7919) % 1000) + "-" + std::to_string(k % 100));
  char out[1024];
  for (auto _ : state) {
    int found = 0;
    for (const std::string& p : probes) found += shl.Find(p.c_str(), out, sizeof out);
    benchmark::DoNotOptimize(found);
  }
  shl.Close();
  std::filesystem::remove(std::filesystem::path(kst::Utf16ToUtf8(name)));
}

}  // namespace

BENCHMARK(BM_ShlBuild1000Sets100000Sheets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shl100000Lookups)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
