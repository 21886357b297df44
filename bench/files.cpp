// Cost of the file layer over the bare system calls: opening with the share
// check, positioned reads through the handle table, and a block comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/kst_prepare_file.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace {

// A file of n bytes in the temporary folder, removed at exit.
std::string Fixture(const char* tag, size_t n) {
  // The tag and process id keep fixtures of different benchmarks and of parallel runs apart. The
  // name is appended directly to the folder text, with no separator added. Callers unlink the
  // returned path themselves after their loops.
  std::string path = kst::Utf16ToUtf8(kst::TempFolderWide()) + "kst-bench-" + tag + "-" + std::to_string(getpid());
  std::vector<char> bytes(n, 'x');
  int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  // A short write counts as failure too, since a smaller file would falsify the byte rates.
  if (fd < 0 || write(fd, bytes.data(), n) != static_cast<ssize_t>(n)) std::abort();
  close(fd);
  return path;
}

void OpenCloseShared(benchmark::State& state) {
  std::string path = Fixture("open", 16);
  // Converted ahead of the loop so that only opening and closing are timed.
  std::u16string name = kst::Utf8ToUtf16(path);
  for (auto _ : state) {
    HANDLE h = kst::OpenFile(name, kst::kAccessRead, kst::kShareReadWrite, kst::kOpenExisting);
    benchmark::DoNotOptimize(h);
    kst::CloseFile(h);
  }
  unlink(path.c_str());
}
BENCHMARK(OpenCloseShared);

void OpenCloseSystem(benchmark::State& state) {
  std::string path = Fixture("sysopen", 16);
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    benchmark::DoNotOptimize(fd);
    close(fd);
  }
  unlink(path.c_str());
}
BENCHMARK(OpenCloseSystem);

void ReadAt4K(benchmark::State& state) {
  std::string path = Fixture("read", 1 << 20);
  kst::FileHandle h(kst::OpenFile(kst::Utf8ToUtf16(path), kst::kAccessRead, kst::kShareReadWrite, kst::kOpenExisting));
  std::vector<char> buffer(4096);
  uint64_t offset = 0;
  for (auto _ : state) {
    size_t done = 0;
    kst::ReadFileAt(h.Get(), offset, buffer.data(), buffer.size(), &done);
    // Walks the 1 MiB file in 256 blocks and wraps: 1044480 + 4096 = 1048576 becomes 0, so a read
    // never starts at or crosses the end.
    offset = (offset + 4096) % (1 << 20);
  }
  state.SetBytesProcessed(state.iterations() * 4096);
  // h is still in scope here; POSIX allows removing the name of an open file.
  unlink(path.c_str());
}
BENCHMARK(ReadAt4K);

void PreadSystem4K(benchmark::State& state) {
  std::string path = Fixture("pread", 1 << 20);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<char> buffer(4096);
  off_t offset = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pread(fd, buffer.data(), buffer.size(), offset));
    // The same wrap as in ReadAt4K, so both benchmarks request the same sequence of blocks.
    offset = (offset + 4096) % (1 << 20);
  }
  state.SetBytesProcessed(state.iterations() * 4096);
  close(fd);
  unlink(path.c_str());
}
BENCHMARK(PreadSystem4K);

void CompareEqualFiles(benchmark::State& state) {
  size_t n = static_cast<size_t>(state.range(0));
  // Two separate files with identical bytes, so no difference can end the comparison early.
  std::u16string a = kst::Utf8ToUtf16(Fixture("cmpa", n)), b = kst::Utf8ToUtf16(Fixture("cmpb", n));
  TCompareFile compare;
  for (auto _ : state) benchmark::DoNotOptimize(compare.Compare(a.c_str(), b.c_str()));
  // Counts n once per pair, not 2n: the rate is the length compared per second, though two files
  // are involved.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
  unlink(kst::Utf16ToUtf8(a).c_str());
  unlink(kst::Utf16ToUtf8(b).c_str());
}
BENCHMARK(CompareEqualFiles)->Arg(8 << 20);

}  // namespace

BENCHMARK_MAIN();
