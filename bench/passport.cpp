// Opening and closing a passport of 512 sheets, and coding 64 MB with the
// block coder (one run and 4 KiB pieces).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/kst_datacoder.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_folders.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"

namespace {

// A passport of n sheets with its names record, laid out as stored.
std::vector<char> Passport(int n) {
  // The buffer holds an 848-byte header, n rows of 1728 bytes and a names record of 1032 + n *
  // 1536 bytes. For n = 512 that is 1,673,048 bytes. Zero filling leaves every field not set below
  // at 0 and ends the short strings.
  std::vector<char> b(848 + n * 1728 + 1032 + n * 1536, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  put(0, 0x00505350);
  put(4, 848);
  put(8, 0x700);
  put(12, 0x414E);
  put(16, static_cast<uint32_t>(n));
  put(80, 208);
  for (int i = 0; i < n; ++i) {
    size_t r = 848 + static_cast<size_t>(i) * 1728;
    put(r, 0x7F7F7F7F);
    put(r + 96, 544);
    std::snprintf(b.data() + r + 132, 32, "sheet%d", i + 1);
    std::snprintf(b.data() + r + 656, 264, "s%d.hdr", i + 1);
  }
  // The names record starts right after the last row, at 885,584 for 512 sheets.
  size_t names = 848 + static_cast<size_t>(n) * 1728;
  put(names, 0x7E7E7E7E);
  put(names + 4, static_cast<uint32_t>(1032 + n * 1536));
  // The header repeats the offset and length of the names record, so these two values must change
  // together with the record itself.
  put(824, static_cast<uint32_t>(names));
  put(828, static_cast<uint32_t>(1032 + n * 1536));
  return b;
}

void BM_OpenClosePassport512(benchmark::State& state) {
  kst::SetMessageEnable(0);
  std::u16string name = kst::TempFolderWide() + u"kst_bench_512.sit";
  auto bytes = Passport(512);
  // The file is written once, outside the timed loop. Each pass then builds a new storage object,
  // so its construction and destruction are timed with the opening and closing.
  kst::RewriteFile(name, bytes.data(), bytes.size());
  for (auto _ : state) {
    kst::TMapStorage s;
    if (!s.OpenPasp(name.c_str(), kst::kStorageRead)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(s.Count());
    s.ClosePasp();
  }
  kst::DeleteFile(name);
}
BENCHMARK(BM_OpenClosePassport512)->Unit(benchmark::kMicrosecond);

void BM_DataCoder64MB(benchmark::State& state) {
  std::vector<uint8_t> data(64u << 20);
  // Since 131 is odd, the low byte runs through all 256 values before repeating: 0, 131, 6, 137
  // and so on.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131);
  TDataCoder coder;
  const bool pieces = state.range(0) != 0;
  for (auto _ : state) {
    int n = static_cast<int>(data.size());
    if (pieces) {
      coder.Code4K(data.data(), n);
      coder.DeCode4K(data.data(), n);
    } else {
      coder.Code(data.data(), n);
      coder.DeCode(data.data(), n);
    }
    benchmark::ClobberMemory();
  }
  // The factor 2 counts the coding and the decoding pass, 128 MiB per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_DataCoder64MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
