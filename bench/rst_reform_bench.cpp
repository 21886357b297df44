// The raster import library's transformation of a 10,000 x 10,000 8-bit
// raster from UTM zone 37 into UTM zone 38 (nearest neighbour, one thread),
// beside GDAL's gdalwarp -r near of the same pixels as a tiled GeoTIFF into
// the same system, grid and size, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "geodesy/kst_translate.h"
#include "platform/kst_text.h"
#include "raster/kst_rst.h"
#include "bench_folder.h"

// Declared by hand here: with C linkage the linker does not compare parameter types, so this
// signature must be kept equal to the definition. The call writes the name of the raster it makes
// into result, and reg is not const, so callers pass a register they can spare.
extern "C" int32_t RswProjectionReformingExUn(HWND, const char16_t* source, char16_t* result, MAPREGISTEREX* reg,
                                              DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);

namespace {

constexpr int kSide = 10000;
constexpr double kElement = 2.0;
// X runs north and Y runs east throughout, so kX1 is the southern edge and kY1 the western one.
constexpr double kX1 = 4985000, kY1 = 690000;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The axis comes in degrees and is stored in radians. The zone follows from it: 39 gives (39 +
// 183) / 6 = 37, and 45 gives 38.
MAPREGISTEREX Utm(double axis) {
  MAPREGISTEREX r{};
  r.Length = sizeof r;
  r.Scale = 10000;
  r.EllipsoideKind = 9;
  r.HeightSystem = 27;
  r.MaterialProjection = 17;
  r.CoordinateSystem = 2;
  r.MapType = 11;
  r.DataProjection = 1;
  r.ZoneNumber = int((axis + 183) / 6);
  r.AxisMeridian = axis * kDegree;
  r.FalseEasting = 500000;
  r.ScaleFactor = 0.9996;
  return r;
}

std::string Folder() {
  static const std::string folder = kst::bench::MakeBenchFolder("kst_reform_bench_");
  return folder;
}

// Depends on row and column alone and wraps to 8 bits; row 7, column 11 gives (1 ^ 1) * 13 + 228 %
// 5 = 3.
uint8_t Pixel(int row, int column) { return uint8_t(((row / 7) ^ (column / 11)) * 13 + (row * 31 + column) % 5); }

// The raster and its GeoTIFF twin, made once; the target grid from a first
// transformation.
struct Files {
  // Set only after the last step, so every early return reports failure.
  bool ok = false;
  int width = 0, height = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The static local runs the work once and keeps a failure too, with no second try. Both benchmarks
// call this before their timed loops, so the set-up is not measured.
const Files& MakeFiles() {
  static const Files files = [] {
    Files f;
    const std::string rsw = Folder() + "/big.rsw", raw = Folder() + "/big.bin";
    {
      kst::TRst r;
      const DOUBLEPOINT origin{kX1, kY1};
      if (!r.Create(kst::Utf8ToUtf16(rsw).c_str(), kSide, kSide, 8, nullptr, kElement * 1000, 1000, kElement,
                    kElement, &origin))
        return f;
      MAPREGISTEREX reg = Utm(39);
      r.SetRegister(&reg, nullptr, nullptr, 0, nullptr);
      std::ofstream bin(raw, std::ios::binary);
      const int bw = r.BlockWidth(), bh = r.BlockHeight();
      std::vector<std::vector<char>> blocks(size_t(r.BlockColumnCount()));
      std::vector<char> line(kSide);
      for (int br = 0; br < r.BlockStringCount(); ++br) {
        const int h = r.CurrentBlockHeight(br);
        // Sized afresh for each row of blocks, because blocks at the edges may be smaller than bw
        // x bh.
        for (int bc = 0; bc < r.BlockColumnCount(); ++bc)
          blocks[size_t(bc)].assign(size_t(r.CurrentBlockWidth(bc)) * h, 0);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < kSide; ++x) line[size_t(x)] = char(Pixel(br * bh + y, x));
          bin.write(line.data(), kSide);
          for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
            const int w = r.CurrentBlockWidth(bc);
            // The source offset steps by the full block width, while the destination steps by w,
            // so a narrower last block is packed without gaps.
            std::copy(line.begin() + bc * bw, line.begin() + bc * bw + w,
                      blocks[size_t(bc)].begin() + size_t(y) * w);
          }
        }
        for (int bc = 0; bc < r.BlockColumnCount(); ++bc)
          if (!r.TRmf::WriteBlock(br, bc, blocks[size_t(bc)].data(), int(blocks[size_t(bc)].size()))) return f;
      }
      r.Close();
    }
    // The scope above has ended, which closes bin and flushes big.bin before gdal_translate reads
    // it.
    char vrt[2048];
    // The geotransform starts from the north-west corner: easting 690000, northing 4985000 + 10000
    // * 2 = 5005000, with a negative step down the lines.
    std::snprintf(vrt, sizeof vrt,
                  "<VRTDataset rasterXSize=\"%d\" rasterYSize=\"%d\"><SRS>EPSG:32637</SRS>"
                  "<GeoTransform>%.3f, %.3f, 0, %.3f, 0, %.3f</GeoTransform>"
                  "<VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">"
                  "<SourceFilename relativetoVRT=\"1\">big.bin</SourceFilename><ImageOffset>0</ImageOffset>"
                  "<PixelOffset>1</PixelOffset><LineOffset>%d</LineOffset></VRTRasterBand></VRTDataset>",
                  kSide, kSide, kY1, kElement, kX1 + kSide * kElement, -kElement, kSide);
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // command runs.
    std::ofstream(Folder() + "/big.vrt") << vrt;
    const std::string cmd = "gdal_translate -q -of GTiff -co TILED=YES -co BLOCKXSIZE=256 -co BLOCKYSIZE=256 " +
                            Folder() + "/big.vrt " + Folder() + "/big.tif && rm -f " + raw;
    if (std::system(cmd.c_str()) != 0) return f;
    // The grid of the transformed copy, which gdalwarp is given as well.
    MAPREGISTEREX target = Utm(45);
    char16_t result[1024] = {};
    if (!RswProjectionReformingExUn(0, kst::Utf8ToUtf16(rsw).c_str(), result, &target, nullptr, nullptr)) return f;
    kst::TRst copy;
    if (!copy.Open(result, 0x80000000u)) return f;
    f.width = copy.Width(), f.height = copy.Height();
    f.x1 = copy.X1(), f.y1 = copy.Y1(), f.x2 = copy.X2(), f.y2 = copy.Y2();
    f.ok = true;
    return f;
  }();
  return files;
}

void OwnTransformation(benchmark::State& state) {
  if (!MakeFiles().ok) return state.SkipWithError("the rasters could not be made");
  const std::u16string name = kst::Utf8ToUtf16(Folder() + "/big.rsw");
  for (auto _ : state) {
    // Filled anew for each pass, since the call may write to it.
    MAPREGISTEREX target = Utm(45);
    char16_t result[1024] = {};
    if (!RswProjectionReformingExUn(0, name.c_str(), result, &target, nullptr, nullptr))
      return state.SkipWithError("transformation failed");
  }
  // Counts pixels of the result, not of the source, as the gdalwarp side does.
  state.SetItemsProcessed(state.iterations() * int64_t(MakeFiles().width) * MakeFiles().height);
}

void GdalwarpNear(benchmark::State& state) {
  const Files& f = MakeFiles();
  if (!f.ok) return state.SkipWithError("the rasters could not be made");
  char cmd[2048];
  // The -te option takes west, south, east, north, hence y before x. Later passes find warped.tif
  // already there, so -overwrite is needed.
  std::snprintf(cmd, sizeof cmd,
                "gdalwarp -q -overwrite -r near -t_srs EPSG:32638 -te %.6f %.6f %.6f %.6f -ts %d %d %s/big.tif "
                "%s/warped.tif",
                f.y1, f.x1, f.y2, f.x2, f.width, f.height, Folder().c_str(), Folder().c_str());
  for (auto _ : state)
    if (std::system(cmd) != 0) return state.SkipWithError("gdalwarp failed");
  state.SetItemsProcessed(state.iterations() * int64_t(f.width) * f.height);
}

BENCHMARK(OwnTransformation)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Wall time is needed because gdalwarp works in a child process, whose CPU time is not counted in
// this one.
BENCHMARK(GdalwarpNear)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
