// In-place recoding of 8-bit Cyrillic text against glibc's iconv.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

#include "foundation/kst_codepage.h"

namespace {

// Times Win2Dos and iconv from CP1251 to CP866 on the same text, in which every fifth byte is a
// space and the others run through 0xC0 to 0xFF.
std::string Sample(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>(i % 5 == 0 ? ' ' : 0xC0 + i % 64));
  return text;
}

void Win2DosRecode(benchmark::State& state) {
  std::string source = Sample(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Win2Dos overwrites its input, so each pass needs a fresh copy; the copying is timed too.
    std::string text = source;
    Win2Dos(text.data(), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Win2DosRecode)->Arg(4096);

void IconvRecode(benchmark::State& state) {
  std::string source = Sample(static_cast<size_t>(state.range(0)));
  iconv_t cd = iconv_open("CP866", "CP1251");
  std::string out(source.size(), '\0');
  for (auto _ : state) {
    // iconv moves the pointers and lowers the counts, so all four are set again for each pass.
    char* in = source.data();
    char* o = out.data();
    size_t inLeft = source.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(IconvRecode)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
