// mapConvertMatrix of an 8000 x 8000 height matrix of 4-byte elements into
// a quality matrix beside it, beside gdal_translate of the same grid as a
// GeoTIFF into a new GeoTIFF, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kstmap/mtrfiles.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_text.h"

namespace {

constexpr int kSide = 8000;
// The grid spans 8000 * 5 = 40000 m: X runs north from 5500000 to 5540000, Y runs east from 400000
// to 440000.
constexpr double kElement = 5.0;
constexpr double kX1 = 5500000, kY1 = 400000;

// The static is set on the first call, so later calls name the same folder. mkdtemp writes the
// final name over the XXXXXX, which is why the pattern goes into a writable buffer with its own
// closing zero. An empty string means the folder could not be made; MakeFiles and main test for
// it.
std::string Folder() {
  static std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kst_convert_bench_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* made = mkdtemp(buffer.data());
    return std::string(made ? made : "");
  }();
  return folder;
}

// Centimetres of element (row, column).
int32_t Height(int row, int column) { return 100000 + (row * 37 + column * 11) % 50000 - (row ^ column) % 97; }

// The matrix and its GeoTIFF twin, made once.
bool MakeFiles() {
  // A failure is kept as well as a success: the second benchmark gets the stored answer and does
  // not try again.
  static const bool made = [] {
    if (Folder().empty()) return false;
    const std::string mtw = Folder() + "/big.mtw", raw = Folder() + "/big.bin";
    {
      BUILDMTW b{};
      b.RecordLength = sizeof b;
      b.SkipSpaceCheck = 1;
      b.LocationX = kX1;
      b.LocationY = kY1;
      b.WidthMeters = b.HeightMeters = kSide * kElement;
      b.MeterInElement = kElement;
      b.ElementBytes = 4;
      b.HeightUnit = 2;
      b.MtrType = 1;
      b.Scale = 50000;
      kst::TMtr m;
      if (!m.Create(kst::Utf8ToUtf16(mtw).c_str(), &b, nullptr)) return false;
      // The stream ends with this scope, so the last buffered bytes are written before
      // gdal_translate reads the raw grid.
      std::ofstream bin(raw, std::ios::binary);
      const int bw = m.BlockWidth(), bh = m.BlockHeight();
      // One buffer for each block column, refilled for each row of blocks, so the whole 256 MB
      // grid is not held in memory.
      std::vector<std::vector<int32_t>> blocks(size_t(m.BlockColumnCount()));
      std::vector<int32_t> line(kSide);
      for (int br = 0; br < m.BlockStringCount(); ++br) {
        const int h = m.CurrentBlockHeight(br);
        for (int bc = 0; bc < m.BlockColumnCount(); ++bc)
          blocks[size_t(bc)].assign(size_t(m.CurrentBlockWidth(bc)) * h, 0);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < kSide; ++x) line[size_t(x)] = Height(br * bh + y, x);
          bin.write(reinterpret_cast<const char*>(line.data()), kSide * 4);
          for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
            const int w = m.CurrentBlockWidth(bc);
            // The source offset steps by the full width bw, but rows in the buffer lie w apart, so
            // a narrower last block is still packed without gaps.
            std::copy(line.begin() + bc * bw, line.begin() + bc * bw + w, blocks[size_t(bc)].begin() + size_t(y) * w);
          }
        }
        for (int bc = 0; bc < m.BlockColumnCount(); ++bc)
          if (!m.TRmf::WriteBlock(br, bc, reinterpret_cast<const char*>(blocks[size_t(bc)].data()),
                                  int(blocks[size_t(bc)].size() * 4)))
            return false;
      }
      m.Minimum(50000);
      m.Maximum(150000);
      m.Close(1);
    }
    char vrt[2048];
    // The geotransform takes the easting first and starts at the northern edge: 400000, 5, 0,
    // 5540000, 0, -5. A line is 8000 * 4 = 32000 bytes.
    std::snprintf(vrt, sizeof vrt,
                  "<VRTDataset rasterXSize=\"%d\" rasterYSize=\"%d\">"
                  "<GeoTransform>%.3f, %.3f, 0, %.3f, 0, %.3f</GeoTransform>"
                  "<VRTRasterBand dataType=\"Int32\" band=\"1\" subClass=\"VRTRawRasterBand\">"
                  "<SourceFilename relativetoVRT=\"1\">big.bin</SourceFilename><ImageOffset>0</ImageOffset>"
                  "<PixelOffset>4</PixelOffset><LineOffset>%d</LineOffset><ByteOrder>LSB</ByteOrder>"
                  "</VRTRasterBand></VRTDataset>",
                  kSide, kSide, kY1, kElement, kX1 + kSide * kElement, -kElement, kSide * 4);
    // The temporary stream closes at the end of the statement, so the VRT is complete before the
    // command starts.
    std::ofstream(Folder() + "/big.vrt") << vrt;
    const std::string cmd = "gdal_translate -q -of GTiff " + Folder() + "/big.vrt " + Folder() + "/big.tif && rm -f " +
                            raw + " " + Folder() + "/big.vrt";
    return std::system(cmd.c_str()) == 0;
  }();
  return made;
}

void ConvertMatrix(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the grids could not be made");
  const std::u16string name = kst::Utf8ToUtf16(Folder() + "/big.mtw");
  const COLORREF palette[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
  for (auto _ : state)
    if (mapConvertMatrix(reinterpret_cast<const WCHAR*>(name.c_str()), 500, 1500, 4, 1, palette, nullptr) != 1)
      return state.SkipWithError("conversion failed");
  // Both benchmarks count the 256 MB of input heights, not what they write, so their rates compare
  // directly.
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 4);
}

void GdalTranslate(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the grids could not be made");
  const std::string cmd = "gdal_translate -q -of GTiff " + Folder() + "/big.tif " + Folder() + "/copy.tif";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) return state.SkipWithError("gdal_translate failed");
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 4);
}

// Wall time is needed because gdal_translate works in a child process, whose CPU time is not
// charged to this one.
BENCHMARK(ConvertMatrix)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(GdalTranslate)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

// The files go with the run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // If the benchmark filter selected nothing, this call itself makes the folder, and it is removed
  // at once.
  if (!Folder().empty() && std::system(("rm -rf '" + Folder() + "'").c_str()) != 0) return 1;
  return 0;
}
