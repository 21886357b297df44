// Opening a container file of 640,000 blocks (header, palette, addition,
// block table, block flags and border read, then verified and closed) in
// each offset scheme, beside libtiff opening a BigTIFF of as many tiles and
// reading its tile offsets and byte counts.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kst_text.h"
#include "raster/kst_rmf.h"

namespace {

// With 16-pixel blocks this makes an image of 12,800 pixels a side. The TIFF uses the same block
// size for its tiles, so both readers load tables of equal length.
constexpr int kSide = 800;  // blocks per side: 640,000 blocks
constexpr int kBlock = 16;

// One folder serves the whole run, and main removes it at the end. mkdtemp edits the pattern in
// place, hence the array.
std::string Folder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/kst_rmf_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

// Creates the file of a scheme once: 0 plain, 1 big, 2 offset factor 8.
std::u16string RmfFile(int scheme) {
  // An empty slot means that the scheme's file has not been made yet. The slot is filled in the
  // return statement, after the file has been saved and closed.
  static std::u16string names[3];
  if (!names[scheme].empty()) return names[scheme];
  std::u16string name = kst::Utf8ToUtf16(Folder() + "/scheme" + std::to_string(scheme) + ".rsw");
  kst::TRmf rmf;
  if (scheme == 1) {
    // The side is 800 * 256 = 204,800 pixels, about 42 * 10^9 bytes at 8 bits a pixel. RmfOpen
    // expects 640,000 blocks for this scheme as well, which means 256-pixel blocks.
    rmf.Create(name.c_str(), kSide * 256, kSide * 256, 8, 1, 0, 1, nullptr);  // more than 3 GiB: the big form
  } else {
    kst::RMFHEADER h{};
    h.Label = kst::kLabelRsw;
    h.ElementSize = 8;
    h.Height = h.Width = kSide * kBlock;
    // 12,800 divides by 16 without remainder, so the cut block sizes equal the full ones.
    h.BlockHeight = h.BlockWidth = h.CutBlockHeight = h.CutBlockWidth = kBlock;
    h.BlockColumnCount = h.BlockStringCount = kSide;
    h.OffsetFactor = scheme == 2 ? 8 : 0;
    h.PaletteLength = 1024;
    h.Scale = h.Precision = 1;
    rmf.Create(name.c_str(), &h, nullptr, nullptr);
  }
  rmf.Label(kst::kLabelRsw);
  // The table entries are made up: block i gets offset 100000 + i and length 256, and no pixels
  // are written here for them. Only the table itself matters to this benchmark.
  for (int i = 0; i < rmf.BlockCount(); ++i) {
    rmf.BlockOffset(i, uint32_t(100000 + i));
    rmf.BlockLength(i, 256);
  }
  kst::TDataEdit border;
  border.Create(0x7FFE7FFE, 0);
  const double w = rmf.Width(), hgt = rmf.Height();
  // Four corners given as fractions of the raster size, with the first repeated as the fifth point
  // to close the contour.
  const double points[5][2] = {{w * 0.1, hgt * 0.1}, {w * 0.9, hgt * 0.2}, {w * 0.8, hgt * 0.9}, {w * 0.2, hgt * 0.8}, {w * 0.1, hgt * 0.1}};
  for (auto& p : points) border.AppendPointSubject(0, p[0], p[1]);
  rmf.SetBorder(&border);
  rmf.Save(0);
  rmf.Close();
  return names[scheme] = name;
}

std::string TiffFile() {
  static std::string name;
  if (!name.empty()) return name;
  name = Folder() + "/tiles.tif";
  // The 8 in the mode asks libtiff for a BigTIFF, whose offsets are 64-bit.
  TIFF* tif = TIFFOpen(name.c_str(), "w8");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kSide * kBlock));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kSide * kBlock));
  TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(kBlock));
  TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(kBlock));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // One tile is 16 * 16 = 256 bytes, as there is one 8-bit sample a pixel.
  std::vector<uint8_t> tile(kBlock * kBlock, 7);
  // Every tile is written, so that the offsets and byte counts are real.
  for (uint32_t t = 0; t < uint32_t(kSide * kSide); ++t) TIFFWriteEncodedTile(tif, t, tile.data(), tile.size());
  TIFFClose(tif);
  return name;
}

void RmfOpen(benchmark::State& state) {
  // The file is made before the loop, so its creation is not measured.
  const std::u16string name = RmfFile(int(state.range(0)));
  for (auto _ : state) {
    kst::TRmf rmf;
    // The chain stops at the first step that fails. ReadAddition and ReadPalette pass with a
    // result of 0, while the other calls must return nonzero.
    int ok = rmf.Open(name.c_str(), 0x80000000u) && rmf.ReadAddition() >= 0 && rmf.ReadPalette() >= 0 &&
             rmf.ReadBlockDesc() && rmf.ReadBlockFlags() && rmf.ReadBorder() && rmf.Verify(kst::kLabelRsw);
    if (!ok || rmf.BlockCount() != kSide * kSide) state.SkipWithError("the container file did not open");
    benchmark::DoNotOptimize(rmf.BlockDesc());
    rmf.Close();
  }
}
BENCHMARK(RmfOpen)->Arg(0)->Arg(1)->Arg(2)->ArgName("scheme")->Unit(benchmark::kMillisecond);

void TiffOpen(benchmark::State& state) {
  TIFFSetWarningHandler(nullptr);
  const std::string name = TiffFile();
  for (auto _ : state) {
    TIFF* tif = TIFFOpen(name.c_str(), "r");
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    // The arrays that TIFFGetField hands back belong to the TIFF handle. They are used before
    // TIFFClose and must not be freed here.
    if (!tif || !TIFFGetField(tif, TIFFTAG_TILEOFFSETS, &offsets) || !TIFFGetField(tif, TIFFTAG_TILEBYTECOUNTS, &counts) ||
        TIFFNumberOfTiles(tif) != uint32_t(kSide * kSide))
      state.SkipWithError("the BigTIFF did not open");
    benchmark::DoNotOptimize(offsets);
    benchmark::DoNotOptimize(counts);
    if (tif) TIFFClose(tif);
  }
}
BENCHMARK(TiffOpen)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the clean-up can run after the last benchmark.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The generated files go with the run.
  for (int scheme = 0; scheme < 3; ++scheme) std::remove((Folder() + "/scheme" + std::to_string(scheme) + ".rsw").c_str());
  std::remove((Folder() + "/tiles.tif").c_str());
  // The folder goes last, because remove deletes a directory only when it is empty.
  std::remove(Folder().c_str());
  return 0;
}
