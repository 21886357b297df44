// 3D sign library files: opening a generated 50 MB library of 100,000
// records (reading, checking, building the three record tables), looking
// up 100,000 keys in its tables (the lookups are linear by design), and
// saving it (back copy and the whole file through a temporary file). No
// outside library reads these files, so there is no peer in the run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "classifier/kst_p3dfile.h"
#include "classifier/kst_p3dtable.h"
#include "classifier/kst_rsc_files3d.h"
#include "platform/kst_text.h"

namespace {

constexpr int kImages = 60000, kTextures = 20000, kOthers = 20000;
constexpr uint32_t kTreeBytes = 448;  // image parameters: ~500 bytes a record

void Put(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

void Head(std::string& s, uint32_t length, uint32_t type, uint32_t key) {
  Put(s, length);
  Put(s, type);
  Put(s, key);
  Put(s, 0);
  char name[32] = {};
  std::snprintf(name, sizeof name, "R%u", unsigned(key & 0xFFFF));
  s.append(name, 32);
}

// The folder of the generated library, removed at exit.
struct Folder {
  std::string path;
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// The library: images of key 'O', textures 'T' and rules 'R', about 50 MB.
const std::string& LibraryPath() {
  static Folder folder;
  static std::string path = [] {
    const char* tmp = getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kst_p3d_bench_XXXXXX";
    if (!mkdtemp(dir.data())) return std::string();
    folder.path = dir;
    std::string file(24, '\0');
    for (int i = 0; i < kImages; ++i) {
      Head(file, kTreeBytes + 56, i % 2 ? 6 : 1, 0x4F0000u + uint32_t(i));
      Put(file, kTreeBytes + 8);
      Put(file, 0);
      std::string tree(kTreeBytes, '\0');
      const uint32_t ident = 0x73DD73DD, length = 16;
      std::memcpy(&tree[0], &ident, 4);
      std::memcpy(&tree[4], &length, 4);
      file += tree;
    }
    for (int i = 0; i < kTextures; ++i) {
      Head(file, 48 + 1024, 2, 0x540000u + uint32_t(i));
      Put(file, 1024);
      file.append(1020, char(i));
    }
    for (int i = 0; i < kOthers; ++i) {
      Head(file, 48 + 12, 4, 0x520000u + uint32_t(i));
      Put(file, 12);
      Put(file, uint32_t(i));
      Put(file, uint32_t(2 * i));
    }
    const uint32_t head[4] = {0x00443350, uint32_t(file.size()), 101, uint32_t(kImages + kTextures + kOthers)};
    std::memcpy(&file[0], head, 16);
    std::string path = dir + "/big.p3d";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return std::string();
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    return path;
  }();
  return path;
}

void Open(benchmark::State& state) {
  const std::u16string path = kst::Utf8ToUtf16(LibraryPath());
  const int64_t size = int64_t(std::filesystem::file_size(LibraryPath()));
  for (auto _ : state) {
    kst::TP3DFile file;
    if (!file.Open(path.c_str(), 0)) state.SkipWithError("open failed");
    for (int table : {1, 2, 3}) file.CreateRecTable(0, table);
    benchmark::DoNotOptimize(file.GetObjParamRealCount());
  }
  state.SetBytesProcessed(state.iterations() * size);
}

void LookUp(benchmark::State& state) {
  const std::u16string path = kst::Utf8ToUtf16(LibraryPath());
  kst::TP3DFile file;
  if (!file.Open(path.c_str(), 0)) {
    state.SkipWithError("open failed");
    return;
  }
  for (int table : {1, 2, 3}) file.CreateRecTable(0, table);
  const int kLookups = 100000;
  for (auto _ : state) {
    int found = 0;
    // Keys spread over the three tables in their share of the records.
    for (int i = 0; i < kLookups; ++i) {
      const int n = (i * 7919) % (kImages + kTextures + kOthers);
      if (n < kImages)
        found += file.GetParamNumberbyKey(0x4F0000u + uint32_t(n)) != 0;
      else if (n < kImages + kTextures)
        found += file.GetTextureNumberbyKey(0x540000u + uint32_t(n - kImages)) != 0;
      else
        found += file.GetOtherNumberbyKey(0x520000u + uint32_t(n - kImages - kTextures)) != 0;
    }
    if (found != kLookups) state.SkipWithError("a key was not found");
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void Save(benchmark::State& state) {
  kst::InstallP3DLibraryAccess();
  const std::u16string path = kst::Utf8ToUtf16(LibraryPath());
  const int number = kst::P3DTable().Open(path.c_str(), 0);
  if (!number) {
    state.SkipWithError("open failed");
    return;
  }
  for (int table : {1, 2, 3}) kst::P3DTable().CreateRecTable(number, 0, table);
  char tabl3d[304] = {};
  std::memcpy(tabl3d + 296, &number, 4);
  const int64_t size = int64_t(std::filesystem::file_size(LibraryPath()));
  for (auto _ : state) {
    kst::P3DTable().SetEditFlag(number);
    if (!kst::rscGethFiles3D(nullptr, tabl3d, nullptr)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * size);
  kst::P3DTable().Close(number);
}

BENCHMARK(Open)->Unit(benchmark::kMillisecond);
BENCHMARK(LookUp)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
