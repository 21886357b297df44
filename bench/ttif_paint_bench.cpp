// Painting a 1920 x 1080 view of a 20,000 x 20,000 uncompressed tiled 8-bit
// TIFF through its companion TTif, at the full level (one TIFF pixel a
// screen pixel) and at the overview level (four), beside GDAL reading the
// same window into a 1920 x 1080 buffer by nearest neighbour (GDALRasterIO
// with a 1 MiB block cache; its factor-4 overview made by gdaladdo -r
// nearest on a copy) and colouring it into a 32-bit picture by table, as
// the painter does, in one run.
// Also the view through another coordinate system, by cells of radius 3 and
// pixel by pixel.
#include <benchmark/benchmark.h>
#include <gdal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kstmap.h"
#include "platform/kst_text.h"
#include "raster/kst_ttif.h"

namespace {

constexpr int kSide = 20000, kTile = 256, kViewW = 1920, kViewH = 1080;

std::filesystem::path Folder() { return std::filesystem::temp_directory_path() / "kst_ttif_paint_bench"; }

// The TIFF (written once through GDAL's GTiff driver), its copy with a
// factor-4 overview by gdaladdo, and the companion with its ".tof" built.
struct Files {
  std::string tif, copy;
  std::unique_ptr<kst::TTif> companion;
  Files() {
    std::filesystem::create_directories(Folder());
    tif = (Folder() / "view.tif").string();
    copy = (Folder() / "copy.tif").string();
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    const char* options[] = {"TILED=YES", "BLOCKXSIZE=256", "BLOCKYSIZE=256", nullptr};
    GDALDatasetH ds = GDALCreate(driver, tif.c_str(), kSide, kSide, 1, GDT_Byte, const_cast<char**>(options));
    if (!ds) return;
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    std::vector<uint8_t> rows(size_t(kSide) * kTile);
    for (int y0 = 0; y0 < kSide; y0 += kTile) {
      const int n = std::min(kTile, kSide - y0);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < kSide; ++x) rows[size_t(y) * kSide + x] = uint8_t((x / 7) * 3 + (y0 + y) / 5);
      if (GDALRasterIO(band, GF_Write, 0, y0, kSide, n, rows.data(), kSide, n, GDT_Byte, 0, 0) != CE_None) break;
    }
    GDALClose(ds);
    std::filesystem::copy_file(tif, copy, std::filesystem::copy_options::overwrite_existing);
    if (std::system(("gdaladdo -q -r nearest " + copy + " 4 > /dev/null 2>&1").c_str()) != 0) copy.clear();
    companion = std::make_unique<kst::TTif>();
    if (!companion->Open(kst::Utf8ToUtf16(tif).c_str())) companion.reset();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
  }
};

Files& Data() {
  static Files files;
  return files;
}

// Views across the image, one per iteration.
double ViewX(int i, double m) { return kSide - (i % 5) * 0.15 * kSide - 100 * m; }
double ViewY(int i, double m) { return (i % 7) * 0.1 * kSide + 50 * m; }

void PaintView(benchmark::State& state, double m, kst::TTranslate* view) {
  kst::TTif* tif = Data().companion.get();
  if (!tif) {
    state.SkipWithError("the TIFF did not open");
    return;
  }
  std::vector<RGBQUAD> picture(size_t(kViewW) * kViewH);
  RECT rect{0, 0, kViewW, kViewH};
  int i = 0;
  for (auto _ : state) {
    if (!tif->Paint(view, picture.data(), kViewW, kViewH, &rect, ViewX(i, m), ViewY(i, m), m))
      state.SkipWithError("nothing painted");
    benchmark::DoNotOptimize(picture.data());
    ++i;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kViewW * kViewH);
}

void BM_TTifPaintFull(benchmark::State& state) { PaintView(state, 1.0, nullptr); }
void BM_TTifPaintOverview(benchmark::State& state) { PaintView(state, 4.0, nullptr); }
BENCHMARK(BM_TTifPaintFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TTifPaintOverview)->Unit(benchmark::kMillisecond);

// GDAL's nearest-neighbour read of the same windows (the overview copy
// serves the factor-4 reads from its overview).
void GdalView(benchmark::State& state, int factor) {
  const std::string& file = Data().copy;
  GDALDatasetH ds = file.empty() ? nullptr : GDALOpen(file.c_str(), GA_ReadOnly);
  if (!ds) {
    state.SkipWithError("gdaladdo or GDAL failed");
    return;
  }
  GDALRasterBandH band = GDALGetRasterBand(ds, 1);
  // A block cache of 1 MiB: every window's blocks are read from the file
  // again, as the painter reads them.
  GDALSetCacheMax64(1 << 20);
  std::vector<uint8_t> buffer(size_t(kViewW) * kViewH);
  // Like the painter, the samples are coloured into a picture: blue,
  // green, red and alpha of each grey value, by table.
  std::vector<uint32_t> picture(buffer.size());
  uint32_t grey[256];
  for (uint32_t v = 0; v < 256; ++v) grey[v] = v | v << 8 | v << 16 | 0xFF000000u;
  GDALRasterIOExtraArg extra;
  INIT_RASTERIO_EXTRA_ARG(extra);
  extra.eResampleAlg = GRIORA_NearestNeighbour;
  int i = 0;
  for (auto _ : state) {
    const double m = factor;
    const int x = int(ViewY(i, m)), y = int(kSide - ViewX(i, m));
    if (GDALRasterIOEx(band, GF_Read, x, y, kViewW * factor, kViewH * factor, buffer.data(), kViewW, kViewH,
                       GDT_Byte, 0, 0, &extra) != CE_None)
      state.SkipWithError("read failed");
    for (size_t k = 0; k < buffer.size(); ++k) picture[k] = grey[buffer[k]];
    benchmark::DoNotOptimize(picture.data());
    ++i;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kViewW * kViewH);
  GDALClose(ds);
}

void BM_GdalRasterIOFull(benchmark::State& state) { GdalView(state, 1); }
void BM_GdalRasterIOOverview(benchmark::State& state) { GdalView(state, 4); }
BENCHMARK(BM_GdalRasterIOFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalRasterIOOverview)->Unit(benchmark::kMillisecond);

// The same full-level view through a transverse Mercator view 1 degree
// east of the TIFF's.
void OtherView(benchmark::State& state, int radius) {
  kst::TTif* tif = Data().companion.get();
  if (!tif) {
    state.SkipWithError("the TIFF did not open");
    return;
  }
  constexpr double kDegree = 3.14159265358979323846 / 180;
  const AFFINCOEF coef{6000000, 0, -1, 500000, 1, 0};
  tif->SetAffinCoef(1, &coef);
  kst::TTranslate own;
  own.SetTopoTranslate(39 * kDegree);
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  own.GetProjection(&reg, &datum, &ellipsoid);
  tif->SetProjection(&reg, &ellipsoid, &datum);
  kst::TTranslate view;
  view.SetTopoTranslate(40 * kDegree);
  DFRAME f{};
  tif->GetPaintFrame(&view, &f);
  mapSetRstPaintCellRadius_Tiff(radius);
  std::vector<RGBQUAD> picture(size_t(kViewW) * kViewH);
  RECT rect{0, 0, kViewW, kViewH};
  int i = 0;
  for (auto _ : state) {
    const double x = f.X2 - (i % 5) * 0.15 * kSide - 100, y = f.Y1 + (i % 7) * 0.1 * kSide + 50;
    if (!tif->Paint(&view, picture.data(), kViewW, kViewH, &rect, x, y, 1.0)) state.SkipWithError("nothing painted");
    benchmark::DoNotOptimize(picture.data());
    ++i;
  }
  mapSetRstPaintCellRadius_Tiff(3);
  state.SetItemsProcessed(int64_t(state.iterations()) * kViewW * kViewH);
}

void BM_TTifPaintOtherSystemCells(benchmark::State& state) { OtherView(state, 3); }
void BM_TTifPaintOtherSystemExact(benchmark::State& state) { OtherView(state, 0); }
BENCHMARK(BM_TTifPaintOtherSystemCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TTifPaintOtherSystemExact)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
