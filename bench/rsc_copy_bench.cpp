// Copying every kind of a generated classifier of 10,000 kinds (lines with
// two possible semantics each, value lists of 32 entries) into a classifier
// that holds only the service kinds. Counters: kinds copied per second and
// the target's arena bytes afterwards.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_rewrite.h"
#include "common/rsc_writer.h"
#include "platform/kst_text.h"

namespace {

using namespace kst;

constexpr int kKinds = 10000, kSemantics = 200, kValuesPerSemantic = 32;

// Builds both sides of the copy: the source with all kinds and semantics, and the target as
// Layout(15, 0). Neighbouring kinds share a code and differ in localization, so 16 and 17 are both
// 10000008, with localizations 0 and 1. Kind 15 is the exception, with its own code and
// localization 0.
test::RscFileLayout Layout(int kinds, int semantics) {
  test::RscFileLayout s;
  for (int i = 1; i <= kinds; ++i) {
    test::RscKindLayout k = test::KindLayout(i == 15 ? 91000000u : uint32_t(10000000 + i / 2), "K" + std::to_string(i),
                                             "Kind " + std::to_string(i), uint8_t(i == 15 ? 0 : i % 2), uint8_t(i % 20));
    k.function = 128;
    k.params = {uint32_t(i), 250};
    s.kinds.push_back(k);
  }
  for (int n = 0; n < semantics; ++n) {
    test::RscSemanticLayout m;
    // Semantic codes run from 1 to the number of semantics, the range that the links below
    // compute.
    m.code = uint32_t(1 + n);
    m.type = 1;
    m.name = "Semantic " + std::to_string(n);
    m.key = "S" + std::to_string(n);
    for (int v = 1; v <= kValuesPerSemantic; ++v) m.values.push_back({uint32_t(v), "Value " + std::to_string(v), "", ""});
    s.semantics.push_back(m);
  }
  // The test also guards the remainders below, which would divide by zero without semantics. Even
  // kinds from 16 on, all of localization 0, get two codes each: with 200 semantics, kind 16 gets
  // 17 and 24.
  if (semantics)
    for (int i = 16; i <= kinds; i += 2)
      s.pos.push_back({uint32_t(10000000 + i / 2), uint8_t(i % 2), {}, {uint32_t(1 + i % semantics), uint32_t(1 + (i + 7) % semantics)}, {}});
  for (int l = 0; l < 20; ++l)
    s.layers.push_back({"Layer " + std::to_string(l), "L" + std::to_string(l), uint8_t(l), uint8_t(l), {}, "", {}});
  test::RscPaletteLayout p;
  p.name = "Main";
  p.colors.assign(16, 0);
  s.palettes.push_back(p);
  s.fonts = {{"Arial", "Main", 1, 0, 204}};
  return s;
}

// Opens the layout written to a scratch file; the file is removed when the
// classifier is closed.
struct Scratch {
  // Owns the open classifier together with its file and folder. The destructor closes the
  // classifier first, then deletes the file, and the folder last, since only an empty one can be
  // removed.
  std::unique_ptr<TMapRsc> rsc;
  std::string path, folder;
  ~Scratch() {
    rsc.reset();
    std::remove(path.c_str());
    std::remove(folder.c_str());
  }
};

std::unique_ptr<Scratch> Open(const test::RscFileLayout& layout, uint32_t mode, const std::string& file) {
  std::vector<uint8_t> bytes = layout.Build();
  std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/rsccopyXXXXXX";
  // mkdtemp writes the final name into its argument, so it gets a writable, zero-terminated copy.
  std::vector<char> name(dir.begin(), dir.end());
  name.push_back(0);
  std::string folder = mkdtemp(name.data());
  std::string path = folder + "/" + file;
  // The stream is a temporary that ends with this statement, so the bytes are flushed and the file
  // closed before OpenRsc reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  auto scratch = std::make_unique<Scratch>();
  scratch->path = path;
  scratch->folder = folder;
  scratch->rsc = std::make_unique<TMapRsc>();
  if (!scratch->rsc->OpenRsc(Utf8ToUtf16(path).c_str(), mode)) std::abort();
  return scratch;
}

void BM_CopyAllKinds(benchmark::State& state) {
  InstallRscRewrite(RscRewrite);
  const int kinds = int(state.range(0));
  // The source is opened once and shared by all rounds, while the target is made anew for each.
  std::unique_ptr<Scratch> opened = Open(Layout(kinds, kSemantics), kRscReadOnly, "source.rsc");
  TMapRsc* source = opened->rsc.get();
  uint64_t arena = 0;
  int copied = 0;
  for (auto _ : state) {
    // Building, checking and deleting the target happen with the clock stopped, so the copy loop
    // is what gets measured.
    state.PauseTiming();
    std::unique_ptr<Scratch> scratch = Open(Layout(15, 0), 0, "target.rsc");
    TMapRsc* target = scratch->rsc.get();
    state.ResumeTiming();
    copied = 0;
    for (int n = 1; n <= source->GetObjCount(); ++n) copied += target->CopyObject(source, n, n % 20, nullptr) ? 1 : 0;
    state.PauseTiming();
    // The target starts with the first 15 kinds, whose codes and localizations match those of the
    // source. The total comes out right only if copying these adds no second entry.
    if (target->GetObjCount() != kinds) std::abort();
    arena = target->ArenaBytes();
    // Closes the target and deletes its files before the clock resumes.
    scratch.reset();
    state.ResumeTiming();
  }
  state.counters["kinds_per_s"] = benchmark::Counter(double(kinds) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["arena_bytes"] = double(arena);
  state.counters["copied"] = copied;
}
// The sizes double from step to step, so a steady cost per kind shows as a doubling of time and an
// even kinds_per_s.
BENCHMARK(BM_CopyAllKinds)->Arg(2500)->Arg(5000)->Arg(kKinds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
