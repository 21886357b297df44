// Raster display into a 1920 x 1080 32-bit picture from a 20,000 x 20,000
// 8-bit LZW raster and a 24-bit raw raster, at 1:1 and at 4, 16 and 64
// elements per pixel, with 1, 2, 4 and 8 stripes, beside GDAL's
// GDALDatasetRasterIO (nearest) of the same window and output size from a
// tiled LZW GeoTIFF with nearest overviews, in the same run (with GDAL's
// block cache, and with a cache too small to keep the window's blocks).
// Megapixels per second of picture. KST_RST_SHOW_SIDE sets a smaller side for a quick run.
#include <benchmark/benchmark.h>
#include <gdal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/kst_processors.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "raster/kst_rst.h"
#include "raster/kst_rst_show.h"
#include "bench_folder.h"

namespace {

int Side() {
  static const int side = [] {
    const char* s = std::getenv("KST_RST_SHOW_SIDE");
    const int v = s ? std::atoi(s) : 0;
    return v >= 2048 ? v : 20000;
  }();
  return side;
}

constexpr double kX = 5000000, kY = 400000;  // south-west corner, one metre a element

std::string Folder() {
  static const std::string folder = kst::bench::MakeBenchFolder("kst_rst_show_");
  return folder;
}

// An orthophoto-like texture: runs with some noise.
uint8_t Pixel(int row, int column, int band, uint32_t& noise) {
  noise = noise * 1664525u + 1013904223u;
  return uint8_t(((row / 9) ^ (column / 13)) * (7 + band * 5) + ((noise >> 28) & 3));
}

// The raster (8 bits LZW or 24 bits raw) and its GeoTIFF twin with
// nearest overviews, made once each.
bool MakeFiles(int bits) {
  auto make = [bits] {
    const int side = Side(), bands = bits / 8;
    const std::string base = Folder() + "/r" + std::to_string(bits);
    std::vector<COLORREF> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = COLORREF(i) * 0x010101u;
    kst::TRst r;
    const DOUBLEPOINT origin{kX, kY};
    if (!r.Create(kst::Utf8ToUtf16(base + ".rsw").c_str(), side, side, bits, palette.data(), 1000, 1000, 1, 1, &origin))
      return false;
    if (bits == 8) r.CompressNumber(1);
    std::ofstream bin(base + ".bin", std::ios::binary);
    uint32_t noise = 1;
    const int bw = r.BlockWidth(), bh = r.BlockHeight();
    std::vector<std::vector<char>> row(size_t(r.BlockColumnCount()));
    std::vector<char> line(size_t(side) * bands);
    for (int br = 0; br < r.BlockStringCount(); ++br) {
      const int h = r.CurrentBlockHeight(br);
      for (int bc = 0; bc < r.BlockColumnCount(); ++bc)
        row[size_t(bc)].assign(size_t(r.CurrentBlockWidth(bc)) * h * bands, 0);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < side; ++x)
          for (int b = 0; b < bands; ++b) line[size_t(x) * bands + b] = char(Pixel(br * bh + y, x, b, noise));
        bin.write(line.data(), std::streamsize(line.size()));
        for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
          const size_t w = size_t(r.CurrentBlockWidth(bc)) * bands;
          std::copy(line.begin() + ptrdiff_t(bc) * bw * bands, line.begin() + ptrdiff_t(bc) * bw * bands + ptrdiff_t(w),
                    row[size_t(bc)].begin() + ptrdiff_t(y * w));
        }
      }
      for (int bc = 0; bc < r.BlockColumnCount(); ++bc)
        if (!r.TRmf::WriteBlock(br, bc, row[size_t(bc)].data(), int(row[size_t(bc)].size()))) return false;
    }
    r.Close();
    bin.close();
    std::ofstream hdr(base + ".hdr");
    hdr << "ENVI\nsamples = " << side << "\nlines = " << side << "\nbands = " << bands
        << "\nheader offset = 0\nfile type = ENVI Standard\ndata type = 1\ninterleave = bip\nbyte order = 0\n";
    hdr.close();
    const std::string cmd = "gdal_translate -q -of GTiff -co TILED=YES -co COMPRESS=LZW -co BIGTIFF=IF_SAFER " + base +
                            ".bin " + base + ".tif && rm -f " + base + ".bin && gdaladdo -q -r nearest " + base +
                            ".tif 4 16 64";
    return std::system(cmd.c_str()) == 0;
  };
  if (bits == 8) {
    static const bool made8 = make();
    return made8;
  }
  static const bool made24 = make();
  return made24;
}

// The window of eY elements per pixel around the raster's centre, cut to
// the raster, and its picture size.
struct Window {
  int x, y, w, h, outW, outH;
};
Window WindowAt(double eY) {
  const int side = Side();
  const int w = std::min(side, int(1920 * eY)), h = std::min(side, int(1080 * eY));
  return Window{(side - w) / 2, (side - h) / 2, w, h, int(w / eY), int(h / eY)};
}

void Ours(benchmark::State& state) {
  const int bits = int(state.range(0)), stripes = int(state.range(2));
  const double eY = double(state.range(1));
  if (!MakeFiles(bits)) {
    state.SkipWithError("the fixture could not be made");
    return;
  }
  kst::InstallRasterPaint();
  const HMAP doc = mapOpenDataUn(kst::Utf8ToUtf16(Folder() + "/r" + std::to_string(bits) + ".rsw").c_str(), 0);
  if (!doc) {
    state.SkipWithError("the raster does not open");
    return;
  }
  kst::UseInsideThread(1);
  kst::SetProcessorNumber(stripes);
  const Window win = WindowAt(eY);
  std::vector<uint32_t> pixels(size_t(win.outW) * win.outH);
  XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), win.outW, win.outH, 32, 4, win.outW * 4, 0};
  const int side = Side();
  DFRAME frame{kX + side - win.y - win.h, kY + win.x, kX + side - win.y, kY + win.x + win.w};
  // The first paint builds the reduced copies the scale needs.
  mapPaintByFrameToXImage(doc, &image, &frame, win.outW, win.outH, 0);
  for (auto _ : state) {
    if (mapPaintByFrameToXImage(doc, &image, &frame, win.outW, win.outH, 0) != 1) state.SkipWithError("not painted");
    benchmark::DoNotOptimize(pixels.data());
  }
  mapCloseData(doc);
  kst::SetProcessorNumber(0);
  state.counters["MPix/s"] =
      benchmark::Counter(double(win.outW) * win.outH * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void Gdal(benchmark::State& state) {
  const int bits = int(state.range(0));
  const double eY = double(state.range(1));
  const bool cached = state.range(2) != 0;
  if (!MakeFiles(bits)) {
    state.SkipWithError("the fixture could not be made");
    return;
  }
  GDALAllRegister();
  // GDAL keeps decoded blocks between reads; with a 64 KiB cache it decodes
  // every block of the window each time, as the display does.
  const int64_t cacheBefore = GDALGetCacheMax64();
  GDALSetCacheMax64(cached ? cacheBefore : 65536);
  GDALDatasetH ds = GDALOpen((Folder() + "/r" + std::to_string(bits) + ".tif").c_str(), GA_ReadOnly);
  if (!ds) {
    state.SkipWithError("GDAL does not open the GeoTIFF");
    return;
  }
  const Window win = WindowAt(eY);
  const int bands = bits / 8;
  std::vector<uint8_t> pixels(size_t(win.outW) * win.outH * 4);
  int list[3] = {1, 2, 3};
  for (auto _ : state) {
    if (GDALDatasetRasterIO(ds, GF_Read, win.x, win.y, win.w, win.h, pixels.data(), win.outW, win.outH, GDT_Byte,
                            bands, list, 4, 4 * win.outW, 1) != CE_None)
      state.SkipWithError("GDAL read failed");
    benchmark::DoNotOptimize(pixels.data());
  }
  GDALClose(ds);
  GDALSetCacheMax64(cacheBefore);
  state.SetLabel(cached ? "block cache" : "64 KiB block cache");
  state.counters["MPix/s"] =
      benchmark::Counter(double(win.outW) * win.outH * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void OurArgs(benchmark::internal::Benchmark* b) {
  for (int bits : {8, 24})
    for (int eY : {1, 4, 16, 64})
      for (int stripes : {1, 2, 4, 8}) b->Args({bits, eY, stripes});
}
void GdalArgs(benchmark::internal::Benchmark* b) {
  for (int bits : {8, 24})
    for (int eY : {1, 4, 16, 64})
      for (int cached : {1, 0}) b->Args({bits, eY, cached});
}
BENCHMARK(Ours)->Apply(OurArgs)->ArgNames({"bits", "eY", "stripes"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Gdal)->Apply(GdalArgs)->ArgNames({"bits", "eY", "cached"})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::system(("rm -rf " + Folder()).c_str());
  return 0;
}
