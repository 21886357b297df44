// Colour interpolation at plane points of a 10,000 x 10,000 24-bit raster:
// 10,000,000 bilinear (and bicubic) colour queries through the exported
// functions, on a regular grid of 4,000 x 2,500 points over the raster,
// beside GDAL's gdalwarp -r bilinear (-r cubic) producing the same
// 10,000,000 samples at the same points from the same pixels (a tiled
// GeoTIFF) as a GeoTIFF, in the same run. One thread on each side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kstmap.h"
#include "platform/kst_text.h"
#include "raster/kst_rst.h"

namespace {

constexpr int kSide = 10000;
constexpr double kElement = 2.0;
constexpr double kX1 = 4985000, kY1 = 690000;  // south-west corner
// The grid of samples: kColumns x kRows cell centres inside a margin of
// kMargin elements from the edges.
constexpr int kColumns = 4000, kRows = 2500;
constexpr double kMargin = 8;

std::string Folder() {
  static std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kst_interp_bench_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* made = mkdtemp(buffer.data());
    if (!made) return std::string();
    // The two 300 MB images go with the run (the path is kept apart from
    // this string, which is destroyed before the exit handlers run).
    static char madePath[4096];
    std::snprintf(madePath, sizeof madePath, "%s", made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(madePath, ignored);
    });
    return std::string(made);
  }();
  return folder;
}

// Blue, green and red of element (row, column), row 0 at the north edge.
void Pixel(int row, int column, char* bgr) {
  bgr[0] = char((row / 3 + column / 5) & 0xFF);
  bgr[1] = char(((row * 7) ^ (column * 3)) & 0xFF);
  bgr[2] = char((row + 2 * column) / 9 & 0xFF);
}

// The raster and its GeoTIFF twin, made once.
bool MakeFiles() {
  static const bool ok = [] {
    if (Folder().empty()) return false;
    const std::string rsw = Folder() + "/big.rsw", raw = Folder() + "/big.bin";
    {
      kst::TRst r;
      const DOUBLEPOINT origin{kX1, kY1};
      if (!r.Create(kst::Utf8ToUtf16(rsw).c_str(), kSide, kSide, 24, nullptr, kElement * 1000, 1000, kElement,
                    kElement, &origin))
        return false;
      std::ofstream bin(raw, std::ios::binary);
      const int bw = r.BlockWidth(), bh = r.BlockHeight();
      std::vector<std::vector<char>> blocks(size_t(r.BlockColumnCount()));
      std::vector<char> line(size_t(kSide) * 3);
      for (int br = 0; br < r.BlockStringCount(); ++br) {
        const int h = r.CurrentBlockHeight(br);
        for (int bc = 0; bc < r.BlockColumnCount(); ++bc)
          blocks[size_t(bc)].assign(size_t(r.CurrentBlockWidth(bc)) * h * 3, 0);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < kSide; ++x) Pixel(br * bh + y, x, &line[size_t(x) * 3]);
          bin.write(line.data(), std::streamsize(line.size()));
          for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
            const int w = r.CurrentBlockWidth(bc);
            std::copy(line.begin() + bc * bw * 3, line.begin() + (bc * bw + w) * 3,
                      blocks[size_t(bc)].begin() + size_t(y) * w * 3);
          }
        }
        for (int bc = 0; bc < r.BlockColumnCount(); ++bc)
          if (!r.TRmf::WriteBlock(br, bc, blocks[size_t(bc)].data(), int(blocks[size_t(bc)].size()))) return false;
      }
      r.Close();
    }
    // Red, green and blue bands over the interleaved blue-green-red bytes.
    std::string bands;
    const char* names[] = {"Red", "Green", "Blue"};
    for (int b = 0; b < 3; ++b) {
      char band[512];
      std::snprintf(band, sizeof band,
                    "<VRTRasterBand dataType=\"Byte\" band=\"%d\" subClass=\"VRTRawRasterBand\">"
                    "<ColorInterp>%s</ColorInterp>"
                    "<SourceFilename relativetoVRT=\"1\">big.bin</SourceFilename><ImageOffset>%d</ImageOffset>"
                    "<PixelOffset>3</PixelOffset><LineOffset>%d</LineOffset></VRTRasterBand>",
                    b + 1, names[b], 2 - b, kSide * 3);
      bands += band;
    }
    char vrt[4096];
    std::snprintf(vrt, sizeof vrt,
                  "<VRTDataset rasterXSize=\"%d\" rasterYSize=\"%d\"><SRS>EPSG:32637</SRS>"
                  "<GeoTransform>%.3f, %.3f, 0, %.3f, 0, %.3f</GeoTransform>%s</VRTDataset>",
                  kSide, kSide, kY1, kElement, kX1 + kSide * kElement, -kElement, bands.c_str());
    std::ofstream(Folder() + "/big.vrt") << vrt;
    const std::string cmd = "gdal_translate -q -of GTiff -co TILED=YES -co BLOCKXSIZE=256 -co BLOCKYSIZE=256 " +
                            Folder() + "/big.vrt " + Folder() + "/big.tif && rm -f " + raw;
    return std::system(cmd.c_str()) == 0;
  }();
  return ok;
}

// The grid's extent: south, west, north, east, and its cell sizes.
constexpr double kSouth = kX1 + kMargin * kElement, kWest = kY1 + kMargin * kElement;
constexpr double kNorth = kX1 + (kSide - kMargin) * kElement, kEast = kY1 + (kSide - kMargin) * kElement;
constexpr double kCellX = (kNorth - kSouth) / kRows, kCellY = (kEast - kWest) / kColumns;

HMAP Document() {
  static const HMAP doc = MakeFiles() ? mapOpenDataUn(kst::Utf8ToUtf16(Folder() + "/big.rsw").c_str(), 0) : 0;
  return doc;
}

// Every grid point queried once, north row first; the colours are summed so
// that no query is dropped.
void Own(benchmark::State& state, int (*query)(HMAP, int, COLORREF*, int32_t*, double, double)) {
  const HMAP doc = Document();
  if (!doc) return state.SkipWithError("the rasters could not be made");
  for (auto _ : state) {
    uint64_t sum = 0;
    int failed = 0;
    for (int r = 0; r < kRows; ++r) {
      const double x = kNorth - (r + 0.5) * kCellX;
      for (int c = 0; c < kColumns; ++c) {
        COLORREF colour = 0;
        if (!query(doc, 1, &colour, nullptr, x, kWest + (c + 0.5) * kCellY)) ++failed;
        sum += colour;
      }
    }
    if (failed) return state.SkipWithError("a query failed");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kColumns) * kRows);
}

void Gdalwarp(benchmark::State& state, const char* method) {
  if (!MakeFiles()) return state.SkipWithError("the rasters could not be made");
  char cmd[2048];
  std::snprintf(cmd, sizeof cmd,
                "gdalwarp -q -overwrite -r %s -te %.6f %.6f %.6f %.6f -ts %d %d %s/big.tif %s/warped.tif", method,
                kWest, kSouth, kEast, kNorth, kColumns, kRows, Folder().c_str(), Folder().c_str());
  for (auto _ : state)
    if (std::system(cmd) != 0) return state.SkipWithError("gdalwarp failed");
  state.SetItemsProcessed(state.iterations() * int64_t(kColumns) * kRows);
}

void OwnBilinear(benchmark::State& state) { Own(state, mapGetRstBilinearInterpolationColor); }
void GdalwarpBilinear(benchmark::State& state) { Gdalwarp(state, "bilinear"); }
void OwnBicubic(benchmark::State& state) { Own(state, mapGetRstBicubicInterpolationColor); }
void GdalwarpCubic(benchmark::State& state) { Gdalwarp(state, "cubic"); }

BENCHMARK(OwnBilinear)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(GdalwarpBilinear)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(OwnBicubic)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(GdalwarpCubic)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
