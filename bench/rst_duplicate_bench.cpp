// Building the first reduced copy of a 20,000 x 20,000 8-bit LZW raster
// (the 4 x 4 mode rule, one level) with the caller alone, with one worker
// and with four workers beside the caller, and GDAL's gdaladdo -r mode at
// factor 4 (one level, an external overview) on the same pixels as a tiled
// LZW GeoTIFF, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kst_text.h"
#include "raster/kst_rst.h"
#include "bench_folder.h"

namespace {

constexpr int kSide = 20000;

std::string Folder() {
  static const std::string folder = kst::bench::MakeBenchFolder("kst_rst_bench_");
  return folder;
}

// A texture with runs and some noise, so LZW packs it about as it packs an
// orthophoto's palette indexes.
uint8_t Pixel(int row, int column, uint32_t& noise) {
  noise = noise * 1664525u + 1013904223u;
  return uint8_t(((row / 9) ^ (column / 13)) * 7 + ((noise >> 28) & 3));
}

// The raster and its GeoTIFF twin, made once.
bool MakeFiles() {
  static const bool made = [] {
    const std::string rsw = Folder() + "/big.rsw", raw = Folder() + "/big.bin";
    kst::TRst r;
    if (!r.Create(kst::Utf8ToUtf16(rsw).c_str(), kSide, kSide, 8, nullptr, 1, 1)) return false;
    r.CompressNumber(1);
    std::ofstream bin(raw, std::ios::binary);
    uint32_t noise = 1;
    const int bw = r.BlockWidth(), bh = r.BlockHeight();
    std::vector<std::vector<char>> row(size_t(r.BlockColumnCount()));
    std::vector<char> line(kSide);
    for (int br = 0; br < r.BlockStringCount(); ++br) {
      const int h = r.CurrentBlockHeight(br);
      for (int bc = 0; bc < r.BlockColumnCount(); ++bc) row[size_t(bc)].assign(size_t(r.CurrentBlockWidth(bc)) * h, 0);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < kSide; ++x) line[size_t(x)] = char(Pixel(br * bh + y, x, noise));
        bin.write(line.data(), kSide);
        for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
          const int w = r.CurrentBlockWidth(bc);
          std::copy(line.begin() + bc * bw, line.begin() + bc * bw + w, row[size_t(bc)].begin() + size_t(y) * w);
        }
      }
      for (int bc = 0; bc < r.BlockColumnCount(); ++bc)
        if (!r.TRmf::WriteBlock(br, bc, row[size_t(bc)].data(), int(row[size_t(bc)].size()))) return false;
    }
    r.Close();
    bin.close();
    std::ofstream hdr(Folder() + "/big.hdr");
    hdr << "ENVI\nsamples = " << kSide << "\nlines = " << kSide
        << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 1\ninterleave = bsq\n"
           "byte order = 0\n";
    hdr.close();
    const std::string cmd = "gdal_translate -q -of GTiff -co TILED=YES -co COMPRESS=LZW -co BLOCKXSIZE=256 "
                            "-co BLOCKYSIZE=256 " + raw + " " + Folder() + "/big.tif && rm -f " + raw;
    return std::system(cmd.c_str()) == 0;
  }();
  return made;
}

void Level1(benchmark::State& state) {
  if (!MakeFiles()) {
    state.SkipWithError("the fixture could not be made");
    return;
  }
  kst::TRst::SetDuplicateWorkers(int(state.range(0)));
  kst::TRst r;
  if (!r.Open(kst::Utf8ToUtf16(Folder() + "/big.rsw").c_str())) {
    state.SkipWithError("the raster does not open");
    return;
  }
  for (auto _ : state) {
    if (!r.CreateDuplicate(nullptr, 1)) state.SkipWithError("the level was not built");
  }
  kst::TRst::SetDuplicateWorkers(4);
  state.SetLabel(state.range(0) == 0 ? "caller alone" : std::to_string(state.range(0)) + " worker(s) + caller");
}
BENCHMARK(Level1)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void Gdaladdo(benchmark::State& state) {
  if (!MakeFiles()) {
    state.SkipWithError("the fixture could not be made");
    return;
  }
  const std::string tif = Folder() + "/big.tif";
  const std::string cmd = "rm -f " + tif + ".ovr && gdaladdo -q -ro -r mode " + tif + " 4";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("gdaladdo failed");
  }
  state.SetLabel("gdaladdo -r mode 4 (external overview)");
}
BENCHMARK(Gdaladdo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::system(("rm -rf " + Folder()).c_str());
  return 0;
}
