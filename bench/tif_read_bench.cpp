// Reading a 10,000 x 10,000 uncompressed tiled 8-bit TIFF: every block with
// the own reader's GetBlock beside libtiff's TIFFReadEncodedTile loop, single
// samples with GetPixel (ns per sample), and gdalinfo -checksum of the same
// file, in one run.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kst_text.h"
#include "raster/kst_tif.h"

namespace {

// Times four reads of one generated file, which TestFile writes on first use and removes at exit.
// The benchmarks prepare their readers, buffers or command before the timed loop, so opening a
// reader in this process is not measured. The two block benchmarks count whole tile buffers,
// padding included, which keeps their byte rates comparable.
constexpr int kSide = 10000, kTile = 256;

const std::string& TestFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "kst_tif_read_bench.tif").string();
    TIFF* t = TIFFOpen(p.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, kTile);
    TIFFSetField(t, TIFFTAG_TILELENGTH, kTile);
    std::vector<uint8_t> tile(kTile * kTile);
    // Rounds up so that a partly filled last tile counts: (10000 + 255) / 256 = 40 tiles across,
    // 1600 in all. They cover 10240 samples a side, so edge tiles carry 240 samples of padding.
    const int across = (kSide + kTile - 1) / kTile;
    for (int n = 0; n < across * across; ++n) {
      for (size_t i = 0; i < tile.size(); ++i) tile[i] = uint8_t(i * 7 + n);
      TIFFWriteEncodedTile(t, uint32_t(n), tile.data(), tsize_t(tile.size()));
    }
    TIFFClose(t);
    // atexit takes a plain function pointer, so the lambda cannot capture p and builds the path
    // again; the file name must stay the same as the one above.
    std::atexit([] { std::filesystem::remove((std::filesystem::temp_directory_path() / "kst_tif_read_bench.tif")); });
    return p;
  }();
  return path;
}

void BM_OwnGetBlock(benchmark::State& state) {
  kst::TTifFile tif;
  if (!tif.Open(nullptr, 0, kst::Utf8ToUtf16(TestFile()).c_str(), false)) {
    state.SkipWithError("open failed");
    return;
  }
  // bytesPerBlock is read after Open has succeeded, since the size depends on the opened file.
  std::vector<char> block(size_t(tif.bytesPerBlock));
  int64_t bytes = 0;
  for (auto _ : state) {
    for (int r = 0; r < tif.blocksDown; ++r)
      for (int c = 0; c < tif.blocksAcross; ++c) {
        if (!tif.GetBlock(r, c, block.data(), int(block.size()))) state.SkipWithError("block failed");
        benchmark::DoNotOptimize(block.data());
        bytes += int64_t(block.size());
      }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_OwnGetBlock)->Unit(benchmark::kMillisecond);

void BM_LibtiffReadEncodedTile(benchmark::State& state) {
  // The handler is global to the process: from here on libtiff prints no warnings for later
  // benchmarks either.
  TIFFSetWarningHandler(nullptr);
  TIFF* t = TIFFOpen(TestFile().c_str(), "r");
  if (!t) {
    state.SkipWithError("open failed");
    return;
  }
  std::vector<uint8_t> tile(size_t(TIFFTileSize(t)));
  const uint32_t tiles = TIFFNumberOfTiles(t);
  int64_t bytes = 0;
  for (auto _ : state) {
    // libtiff numbers the tiles of a single-plane image row by row, so this visits them in the
    // order of the nested loops in BM_OwnGetBlock.
    for (uint32_t n = 0; n < tiles; ++n) {
      if (TIFFReadEncodedTile(t, n, tile.data(), tsize_t(tile.size())) < 0) state.SkipWithError("tile failed");
      benchmark::DoNotOptimize(tile.data());
      bytes += int64_t(tile.size());
    }
  }
  state.SetBytesProcessed(bytes);
  TIFFClose(t);
}
BENCHMARK(BM_LibtiffReadEncodedTile)->Unit(benchmark::kMillisecond);

// Rows of samples across the tiles, as a painter walks them: ns per sample.
void BM_OwnGetPixel(benchmark::State& state) {
  kst::TTifFile tif;
  if (!tif.Open(nullptr, 0, kst::Utf8ToUtf16(TestFile()).c_str(), false)) {
    state.SkipWithError("open failed");
    return;
  }
  // 1,048,576 bytes equal sixteen raw tiles of 65,536, fewer than the 40 tiles that one row of
  // samples crosses.
  std::vector<uint8_t> window(1 << 20);
  tif.CreateBufFile(int(window.size()), window.data(), nullptr, nullptr);
  int64_t samples = 0;
  int y = 0;
  for (auto _ : state) {
    int sum = 0, v = 0;
    for (int x = 0; x < kSide; ++x) {
      tif.GetPixel(x, y, 0, &v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
    samples += kSide;
    // 37 and 10000 share no factor, so all rows are visited before one repeats: 0, 37 and so on to
    // 9990, then 27.
    y = (y + 37) % kSide;
  }
  state.SetItemsProcessed(samples);
  // A rate inverted gives seconds per sample: 10,000 samples in 50 microseconds yield 5e-9,
  // printed with the suffix n.
  state.counters["ns_per_sample"] =
      benchmark::Counter(double(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OwnGetPixel)->Unit(benchmark::kMicrosecond);

// GDAL's full decode of the same file through its command-line tool.
void BM_GdalinfoChecksum(benchmark::State& state) {
  const std::string command = "gdalinfo -checksum " + TestFile() + " > /dev/null 2>&1";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("gdalinfo failed");
    // The work runs in a child process, so elapsed time is reported by hand; it includes starting
    // the shell and gdalinfo.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_GdalinfoChecksum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
