// Height matrix display with hill shading: a 4096 x 4096 picture of a whole
// 20,000 x 20,000 matrix of 4-byte heights (drawn from its first reduced
// copy), with one and with five stripes, beside GDAL's colour relief and
// hillshade (GDALDEMProcessing, the gdaldem library entry) of a 4096 x 4096
// GeoTIFF of the same relief, in the same run. Megapixels per second of
// picture. KST_MTR_SHOW_SIDE sets a smaller matrix side for a quick run.
#include <benchmark/benchmark.h>
#include <gdal.h>
#include <gdal_utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "document/kst_paintview.h"
#include "foundation/kst_processors.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_text.h"
#include "render/kst_paint_control.h"
#include "bench_folder.h"

namespace {

constexpr int kPicture = 4096;
constexpr double kX = 5000000, kY = 400000;  // south-west corner, one metre an element

// A side below the picture size, or text that atoi reads as 0, falls back to 20000: 4095 gives
// 20000, 4096 is accepted. A picture pixel therefore never covers less than one element.
int Side() {
  static const int side = [] {
    const char* s = std::getenv("KST_MTR_SHOW_SIDE");
    const int v = s ? std::atoi(s) : 0;
    return v >= kPicture ? v : 20000;
  }();
  return side;
}

std::string Folder() {
  static const std::string folder = kst::bench::MakeBenchFolder("kst_mtr_show_");
  return folder;
}

// Hills in decimetres: 0..2400 m.
int32_t Height(double r, double c) {
  // The amplitudes add up to 11500, so the sum stays within 12000 - 11500 = 500 and 12000 + 11500
  // = 23500, the limits stored in the matrix. The arguments are fractional so that the GeoTIFF can
  // sample the same relief between elements.
  return int32_t(12000 + 9000 * std::sin(r / 1900.0) * std::cos(c / 2300.0) + 2500 * std::sin((r + 2 * c) / 700.0));
}

// The matrix, its GeoTIFF twin at picture size and the colour table of our
// palette, made once.
bool MakeFiles() {
  static const bool made = [] {
    const int side = Side();
    BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = kX;
    b.LocationY = kY;
    b.WidthMeters = b.HeightMeters = side;
    b.MeterInElement = 1;
    b.ElementBytes = 4;
    b.HeightUnit = 1;
    b.Scale = 10000;
    kst::TMtr m;
    if (!m.Create(kst::Utf8ToUtf16(Folder() + "/relief.mtw").c_str(), &b, nullptr)) return false;
    for (int br = 0; br < m.BlockStringCount(); ++br)
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
        const int w = m.CurrentBlockWidth(bc), h = m.CurrentBlockHeight(br);
        std::vector<int32_t> block(size_t(w) * h);
        // Block offsets use the full block size, while the stride inside the buffer is the block's
        // own width w, which may be smaller at the eastern edge.
        for (int r = 0; r < h; ++r)
          for (int c = 0; c < w; ++c) block[size_t(r) * w + c] = Height(br * m.BlockHeight() + r, bc * m.BlockWidth() + c);
        if (!m.TRmf::WriteBlock(br, bc, reinterpret_cast<const char*>(block.data()), int(block.size() * 4))) return false;
      }
    m.Minimum(500);
    m.Maximum(23500);
    // The object lives until the end of the lambda, so the matrix is closed explicitly before the
    // slower GeoTIFF work.
    m.Close();

    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    if (!driver) return false;
    const char* options[] = {"TILED=YES", nullptr};
    GDALDatasetH ds = GDALCreate(driver, (Folder() + "/relief.tif").c_str(), kPicture, kPicture, 1, GDT_Float32,
                                 const_cast<char**>(options));
    if (!ds) return false;
    // Metres a pixel of the twin: 20000 / 4096 = 4.8828125 for the default side.
    const double cell = double(side) / kPicture;
    double transform[6] = {kY, cell, 0, kX + side, 0, -cell};
    GDALSetGeoTransform(ds, transform);
    std::vector<float> row(kPicture);
    bool ok = true;
    for (int r = 0; r < kPicture && ok; ++r) {
      // Heights are taken at pixel centres, 2.44140625 m in for the first one. An element is one
      // metre, so this distance also serves as a row or column number. The factor 0.1 turns
      // decimetres into metres.
      for (int c = 0; c < kPicture; ++c) row[size_t(c)] = float(Height((r + 0.5) * cell, (c + 0.5) * cell) * 0.1);
      ok = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, r, kPicture, 1, row.data(), kPicture, 1, GDT_Float32, 0,
                        0) == CE_None;
    }
    // Reached after a failed write too, since the loop only stops on ok; closing also flushes the
    // file before the Gdal benchmark opens it.
    GDALClose(ds);
    // Two entries a band of our palette over the document's range.
    kst::TPaintControl paint;
    const kst::TMtrPalette& palette = paint.GetMtrPalette();
    std::ofstream table(Folder() + "/steps.txt");
    // Without 17 digits the 1e-9 below would be rounded away and the end of a band would coincide
    // with the start of the next.
    table.precision(17);
    const int n = palette.Count();
    for (int k = 0; k < n; ++k) {
      const COLORREF c = palette.Colors().GetColor(k);
      // Color-relief interpolates between entries, so each band gets its colour at both ends to
      // stay flat. The range is the matrix limits in metres, 50 to 2350. With 23 bands, for
      // example, the first would run from 50 to just under 150 and the second would start at 150.
      const double from = 50 + 2300.0 * k / n, to = 50 + 2300.0 * (k + 1) / n - 1e-9;
      for (double v : {from, to}) table << v << " " << (c & 0xFF) << " " << ((c >> 8) & 0xFF) << " " << ((c >> 16) & 0xFF) << "\n";
    }
    return ok;
  }();
  return made;
}

void Ours(benchmark::State& state) {
  const int stripes = int(state.range(0));
  if (!MakeFiles()) {
    state.SkipWithError("the fixture could not be made");
    return;
  }
  const HMAP doc = mapOpenDataUn(kst::Utf8ToUtf16(Folder() + "/relief.mtw").c_str(), 0);
  if (!doc) {
    state.SkipWithError("the matrix does not open");
    return;
  }
  kst::UseInsideThread(1);
  kst::SetProcessorNumber(stripes);
  std::vector<uint32_t> pixels(size_t(kPicture) * kPicture);
  XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), kPicture, kPicture, 32, 4, kPicture * 4, 0};
  const int side = Side();
  // X is the northing, so the corners are south-west and then north-east, and the frame covers the
  // whole matrix.
  DFRAME frame{kX, kY, kX + side, kY + side};
  const HPAINT handle = mapCreatePaintControl(doc);
  // Shading belongs to this handle, which is passed to the untimed first paint and to the timed
  // ones alike.
  if (kst::TPaintControl* paint = kst::FindPaintControl(handle)) paint->SetMtrShadow(4);
  // The first paint builds the reduced copy the scale needs.
  mapPaintByFrameToXImagePro(doc, &image, 0, &frame, kPicture, kPicture, 0, 0, handle);
  for (auto _ : state) {
    if (mapPaintByFrameToXImagePro(doc, &image, 0, &frame, kPicture, kPicture, 0, 0, handle) != 1)
      state.SkipWithError("not painted");
    benchmark::DoNotOptimize(pixels.data());
  }
  // The handle was created for the document, so it is freed before the document is closed.
  mapFreePaintControl(handle);
  mapCloseData(doc);
  // The stripe count is not tied to the document or the handle, so it is put back rather than left
  // to the next run.
  kst::SetProcessorNumber(0);
  // One picture is 4096 * 4096 / 1e6 = 16.78 megapixels; at 100 ms a picture the rate is about
  // 168.
  state.counters["MPix/s"] =
      benchmark::Counter(double(kPicture) * kPicture * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void Gdal(benchmark::State& state) {
  if (!MakeFiles()) {
    state.SkipWithError("the fixture could not be made");
    return;
  }
  GDALAllRegister();
  GDALDatasetH ds = GDALOpen((Folder() + "/relief.tif").c_str(), GA_ReadOnly);
  if (!ds) {
    state.SkipWithError("GDAL does not open the GeoTIFF");
    return;
  }
  // The MEM driver keeps the results in memory, so no disk writing is timed.
  const char* reliefArgs[] = {"-of", "MEM", nullptr};
  // The light comes from the north-west at 45 degrees. Without -compute_edges the outermost pixels
  // would be left without a shade.
  const char* shadeArgs[] = {"-of", "MEM", "-az", "315", "-alt", "45", "-compute_edges", nullptr};
  GDALDEMProcessingOptions* relief = GDALDEMProcessingOptionsNew(const_cast<char**>(reliefArgs), nullptr);
  GDALDEMProcessingOptions* shade = GDALDEMProcessingOptionsNew(const_cast<char**>(shadeArgs), nullptr);
  const std::string steps = Folder() + "/steps.txt";
  for (auto _ : state) {
    int error = 0;
    // Colour and shade come out as two separate rasters and are not blended, yet the pair counts
    // as one picture in the rate.
    GDALDatasetH coloured = GDALDEMProcessing("", ds, "color-relief", steps.c_str(), relief, &error);
    GDALDatasetH shaded = GDALDEMProcessing("", ds, "hillshade", nullptr, shade, &error);
    if (!coloured || !shaded) state.SkipWithError("gdaldem failed");
    // Results are released in every iteration, or memory would grow with the iteration count.
    if (coloured) GDALClose(coloured);
    if (shaded) GDALClose(shaded);
  }
  GDALDEMProcessingOptionsFree(relief);
  GDALDEMProcessingOptionsFree(shade);
  GDALClose(ds);
  state.counters["MPix/s"] =
      benchmark::Counter(double(kPicture) * kPicture * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// Wall time shows the gain from five stripes; CPU time of the calling thread alone would not
// measure work done in other threads.
BENCHMARK(Ours)->Arg(1)->Arg(5)->ArgName("stripes")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Gdal)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The folder is removed last, after the benchmarks have closed the files in it.
  std::system(("rm -rf " + Folder()).c_str());
  return 0;
}
