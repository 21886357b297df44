// The per-object classifier lookups that painting makes: the kind of an
// object by external code and localization, its sign and layer, and a
// semantic by code, over a generated classifier of 10,000 kinds, 2,000
// semantics and 64,000 list values. The memory counters give the resident
// size that opening the classifier added and the size of its file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_query.h"
#include "common/rsc_writer.h"
#include "platform/kst_text.h"

namespace {

using namespace kst;

constexpr int kKinds = 10000, kSemantics = 2000, kValuesPerSemantic = 32;

// The second field of statm is the resident size in pages. With 4096-byte pages the factor is 4,
// so 1,000 pages give 4,000 KB.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

test::RscFileLayout Generated() {
  test::RscFileLayout s;
  // Kind i has the code 10000000 + i / 2 and the localization i % 2, so 16 and 17 share 10000008.
  // Kind 15 breaks the rule, which is why the lookups below start at 16.
  for (int i = 1; i <= kKinds; ++i) {
    // Two localizations per code.
    test::RscKindLayout k = test::KindLayout(i == 15 ? 91000000u : uint32_t(10000000 + i / 2), "K" + std::to_string(i),
                                             "Kind " + std::to_string(i), uint8_t(i == 15 ? 0 : i % 2), uint8_t(i % 20));
    k.function = 128;
    k.params = {uint32_t(i), 250};
    s.kinds.push_back(k);
  }
  for (int n = 0; n < kSemantics; ++n) {
    test::RscSemanticLayout m;
    // Codes run from 1 to kSemantics, and each semantic has list values from 1 to
    // kValuesPerSemantic. The lookups rely on both ranges being without gaps.
    m.code = uint32_t(1 + n);
    m.type = 1;
    m.name = "Semantic " + std::to_string(n);
    m.key = "S" + std::to_string(n);
    for (int v = 1; v <= kValuesPerSemantic; ++v) m.values.push_back({uint32_t(v), "Value " + std::to_string(v), "", ""});
    s.semantics.push_back(m);
  }
  for (int l = 0; l < 20; ++l) s.layers.push_back({"Layer " + std::to_string(l), "L" + std::to_string(l), uint8_t(l), uint8_t(l), {}, "", {}});
  test::RscPaletteLayout p;
  p.name = "Main";
  p.colors.assign(16, 0);
  s.palettes.push_back(p);
  s.fonts = {{"Arial", "Main", 1, 0, 204}};
  return s;
}

// Generates the classifier, writes it to a scratch file and opens it, taking the memory reading
// around the open alone.
struct Classifier {
  std::unique_ptr<TMapRsc> rsc = std::make_unique<TMapRsc>();
  long fileBytes = 0, addedKb = 0;
  Classifier() {
    std::vector<uint8_t> bytes = Generated().Build();
    fileBytes = long(bytes.size());
    std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/rsclookupXXXXXX";
    std::vector<char> name(dir.begin(), dir.end());
    name.push_back(0);
    std::string path = std::string(mkdtemp(name.data())) + "/big.rsc";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The generated bytes are still held at both readings, so they cancel out and the difference
    // reflects what opening added.
    long before = ResidentKb();
    if (!rsc->OpenRsc(Utf8ToUtf16(path).c_str(), kRscReadOnly)) std::abort();
    addedKb = ResidentKb() - before;
    std::remove(path.c_str());
  }
};

// Built on the first call and then shared by the lookup benchmarks. Each of them fetches it ahead
// of its loop, so the building is not timed.
Classifier& Shared() {
  static Classifier c;
  return c;
}

void Counters(benchmark::State& state) {
  state.counters["file_kb"] = double(Shared().fileBytes) / 1024;
  state.counters["opened_rss_kb"] = double(Shared().addedKb);
}

// Through the code index, and by the walk of the index it stands for.
template <int (*Lookup)(TMapRsc*, uint32_t, int)>
void BM_KindByCodeAndLocalization(benchmark::State& state) {
  TMapRsc* rsc = Shared().rsc.get();
  std::mt19937 random(1);
  // The same seed and range serve both the index and the walk, so the two are asked for the same
  // kinds in the same order.
  std::uniform_int_distribution<int> pick(16, kKinds);
  std::vector<int> kinds(4096);
  for (int& k : kinds) k = pick(random);
  size_t i = 0;
  for (auto _ : state) {
    // The keys are drawn in advance to keep the random generator out of the timing. Masking with
    // 4095 wraps the index and works because the table size, 4096, is a power of two.
    int k = kinds[i++ & 4095];
    // Rebuilds the key from the kind's number by the rule in Generated: 17 gives code 10000008 and
    // localization 1.
    int found = Lookup(rsc, uint32_t(10000000 + k / 2), k % 2);
    benchmark::DoNotOptimize(found);
  }
  Counters(state);
}
// Both instantiations share one body, and explicit names tell them apart in the report.
BENCHMARK(BM_KindByCodeAndLocalization<rscGetObjIncode>)->Name("BM_KindByCodeAndLocalization");
BENCHMARK(BM_KindByCodeAndLocalization<rscScanObjIncode>)->Name("BM_KindByCodeAndLocalizationWalk");

// What a painter reads of a kind once it has its internal code.
void BM_SignAndLayerOfKind(benchmark::State& state) {
  TMapRsc* rsc = Shared().rsc.get();
  // Kinds are visited in ascending order from 16 and wrap after the last, so unlike the code
  // lookups the access is sequential.
  int k = 16;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rsc->GetTabPar(k));
    benchmark::DoNotOptimize(rsc->GetObjSegment(k));
    benchmark::DoNotOptimize(rsc->GetObjTopValue(k));
    k = k == kKinds ? 16 : k + 1;
  }
}
BENCHMARK(BM_SignAndLayerOfKind);

template <char* (*Lookup)(TMapRsc*, uint32_t)>
void BM_SemanticByCode(benchmark::State& state) {
  TMapRsc* rsc = Shared().rsc.get();
  std::mt19937 random(2);
  // Every code drawn exists in the classifier, so only successful searches are measured.
  std::uniform_int_distribution<int> pick(1, kSemantics);
  std::vector<uint32_t> codes(4096);
  for (uint32_t& c : codes) c = uint32_t(pick(random));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Lookup(rsc, codes[i++ & 4095]));
  Counters(state);
}
BENCHMARK(BM_SemanticByCode<rscGetTabSem>)->Name("BM_SemanticByCode");
BENCHMARK(BM_SemanticByCode<rscScanSemRecord>)->Name("BM_SemanticByCodeWalk");

void BM_ListValueName(benchmark::State& state) {
  TMapRsc* rsc = Shared().rsc.get();
  uint32_t code = 1, value = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rsc->GetSemValueName(code, value));
    // Code and value advance together and wrap separately. After code 2000 with value 16 comes
    // code 1 with value 17, so a full cycle visits 4,000 different pairs, all of them valid.
    code = code == kSemantics ? 1 : code + 1;
    value = value == kValuesPerSemantic ? 1 : value + 1;
  }
}
BENCHMARK(BM_ListValueName);

// Saving the generated classifier whole (written anew and renamed over its
// file) and opening the saved file again.
void BM_SaveAndReopen(benchmark::State& state) {
  std::vector<uint8_t> bytes = Generated().Build();
  std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/rscsaveXXXXXX";
  std::vector<char> name(dir.begin(), dir.end());
  name.push_back(0);
  std::string folder = mkdtemp(name.data());
  std::string path = folder + "/big.rsc";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::u16string wide = Utf8ToUtf16(path);
  for (auto _ : state) {
    // Each iteration opens what the previous one saved; the first opens the generated file. The
    // mode is 0 and not kRscReadOnly, since the classifier is saved afterwards. Its destructor
    // runs inside the measured time.
    TMapRsc rsc;
    if (!rsc.OpenRsc(wide.c_str(), 0) || !rsc.Save(1)) std::abort();
  }
  // This is the size of the generated file, not of the saved one.
  state.counters["file_kb"] = double(bytes.size()) / 1024;
  // The file has to go before the folder, which can be removed only when empty.
  std::remove(path.c_str());
  std::remove(folder.c_str());
}
BENCHMARK(BM_SaveAndReopen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
