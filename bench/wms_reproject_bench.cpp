// Frames per second of a 1920 x 1080 WMS layer drawn through the mapping
// path (a geographic WGS 84 layer over a UTM zone 37 document) from an
// image already at hand, beside GDAL warping the same image onto the same
// grid (nearest neighbour, GDALReprojectImage, GDAL bound at build time in
// the benchmark only) in the same run.
#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <gdal.h>
#include <gdalwarper.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_library_install.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "server/web/kst_wmschain.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kPi = 3.14159265358979323846;

// The default open mode truncates, so a second run replaces the files of the first. The temporary
// stream is destroyed at the end of the statement, which flushes and closes the file before the
// map is opened from it.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A UTM zone 37 map on WGS 84 (axis 39 degrees) over 20 x 12 km.
std::string WriteMap(const std::string& folder) {
  using namespace kst::test;
  PassportLayout l;
  l.mapName = l.wideMapName = "Valley";
  l.rscName = l.wideRscName = "map.rsc";
  l.scale = 100000;
  l.mapType = 11;
  l.ellipsoid = 9;
  l.heightSystem = 27;
  l.projection = 17;
  l.coordinateSystem = 2;
  l.frameKind = 2;
  l.scaleFactor = 0.9996;
  l.dataProjection = 1;
  PassportSheetLayout sheet;
  sheet.nomenclature = sheet.wideNomenclature = "N-37";
  sheet.name = sheet.wideName = "Valley";
  sheet.registerFile = sheet.wideFile = "valley";
  sheet.headFile = "valley.hdr";
  sheet.metricFile = "valley.dat";
  sheet.semanticsFile = "valley.sem";
  sheet.graphicsFile = "valley.gra";
  // The order is low X, low Y, high X, high Y, with X to the north: 5012000 - 5000000 gives the 12
  // km of height and 420000 - 400000 the 20 km of width.
  const double frame[4] = {5000000, 400000, 5012000, 420000};
  for (int k = 0; k < 4; ++k) sheet.frame[k] = frame[k];
  l.sheets = {sheet};
  std::vector<unsigned char> b = BuildPassport(l);
  // The finished passport is patched in place: the four doubles of eight bytes go to offsets 48,
  // 56, 64 and 72 and end just before offset 80, the base of the next two writes.
  for (int k = 0; k < 4; ++k) PutDouble(b, 48 + 8 * k, frame[k]);
  // The axis is stored in radians: 39 degrees become about 0.6807.
  PutDouble(b, 80 + 112, 39 * kPi / 180);
  // 500000 is the false easting of UTM, so the frame's Y of 400000 to 420000 lies 100 to 80 km
  // west of the axis.
  PutDouble(b, 80 + 144, 500000.0);
  ::WriteBytes(folder + "/map.rsc", SmallClassifier().Build());
  ::WriteBytes(folder + "/valley.map", b);
  return folder + "/valley.map";
}

// What both benchmarks work on. The view is the picture's frame in metres of the map, geo is the
// same frame in geodetic radians, and image holds one 32-bit pixel per cell, row by row.
struct Scene {
  HMAP doc = 0;
  kst::TKestrum* document = nullptr;
  DFRAME view{}, geo{};
  std::vector<uint32_t> image;
  bool ready = false;
};

// The lambda runs once, on the first call, so whichever benchmark comes first pays for the set-up
// before its timed loop, and the other gets the same document, frames and pixels.
Scene& Shared() {
  static Scene scene = [] {
    Scene s;
    kst::InstallLibraryServices();
    kst::SetMessageEnable(0);
    const auto folder = std::filesystem::temp_directory_path() / "kst_wms_bench";
    std::filesystem::create_directories(folder);
    s.doc = mapOpenDataUn(kst::Utf8ToUtf16(WriteMap(folder.string())).c_str(), 0);
    s.document = kst::Doc(s.doc);
    // Leaving here keeps ready false, so the benchmarks report an error and skip instead of using
    // a null document.
    if (!s.document) return s;
    // One layer record with no client behind it: geographic WGS 84.
    auto* layer = new kst::WMSCHAIN;
    s.document->wmsChain = layer;
    // The record is linked by hand, so the count is set along with it; the paint calls name the
    // layer by the number 1.
    s.document->wmsCount = 1;
    // The picture's draw place, then the image of the view's geodetic frame.
    RECT rect{0, 0, kWidth, kHeight};
    DFRAME unused{};
    mapPaintWMS(s.doc, 1, 0, 0, &rect, &unused);
    kst::TPaintControl& paint = s.document->GetPaintControl();
    RECT place = rect;
    paint.SetDrawPlace(place);
    s.view = *paint.GetDrawFrame();
    // The translation works in place, so it gets a copy: the view must stay in metres for the
    // target grid of GdalWarp.
    s.geo = s.view;
    paint.TranslateFrameToMapGeo(s.geo, *layer->GetTranslate());
    s.image.resize(size_t(kWidth) * kHeight);
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c)
        s.image[size_t(r) * kWidth + c] = 0xFF000000u | uint32_t((r * 7 + c * 3) & 0xFF) << 16 | uint32_t(c & 0xFF) << 8;
    // A draw size other than the full picture would make the frame rate stand for another number
    // of pixels, so the scene then counts as not ready.
    s.ready = paint.GetDrawSize()[0] == kWidth && paint.GetDrawSize()[1] == kHeight;
    return s;
  }();
  return scene;
}

void WmsMapping(benchmark::State& state) {
  Scene& s = Shared();
  if (!s.ready) {
    state.SkipWithError("the document could not be set up");
    return;
  }
  kst::TPaintControl& paint = s.document->GetPaintControl();
  for (auto _ : state) {
    const int result = s.document->PaintWMSPart(1, nullptr, reinterpret_cast<const char*>(s.image.data()), paint);
    benchmark::DoNotOptimize(result);
  }
  // One iteration draws one frame, and kIsRate divides the count by the measured time: 200
  // iterations in 0.5 s show as 400.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(WmsMapping)->Unit(benchmark::kMillisecond);

void GdalWarp(benchmark::State& state) {
  Scene& s = Shared();
  if (!s.ready) {
    state.SkipWithError("the document could not be set up");
    return;
  }
  // The drivers must be registered before the lookup by name, which would otherwise find no MEM
  // driver.
  GDALAllRegister();
  GDALDriverH mem = GDALGetDriverByName("MEM");
  // Both rasters live in memory, so no file access enters the timing; each of the four colour
  // channels is a byte band of its own.
  GDALDatasetH source = GDALCreate(mem, "", kWidth, kHeight, 4, GDT_Byte, nullptr);
  GDALDatasetH target = GDALCreate(mem, "", kWidth, kHeight, 4, GDT_Byte, nullptr);
  // The image in longitude and latitude (degrees), rows from the north.
  const double lon1 = s.geo.Y1 * 180 / kPi, lon2 = s.geo.Y2 * 180 / kPi;
  // In the geodetic frame X is the latitude and Y the longitude, and the factor 180 / kPi turns
  // radians into the degrees of EPSG:4326.
  const double lat1 = s.geo.X1 * 180 / kPi, lat2 = s.geo.X2 * 180 / kPi;
  // Column c maps to lon1 + c * (lon2 - lon1) / kWidth. The row step is negative because row 0 is
  // the north edge: at row kHeight the latitude has come down from lat2 to lat1.
  double sourceTransform[6] = {lon1, (lon2 - lon1) / kWidth, 0, lat2, 0, -(lat2 - lat1) / kHeight};
  GDALSetGeoTransform(source, sourceTransform);
  // The picture's grid in UTM zone 37 (X north, Y east in the view).
  double targetTransform[6] = {s.view.Y1, (s.view.Y2 - s.view.Y1) / kWidth, 0, s.view.X2, 0,
                               -(s.view.X2 - s.view.X1) / kHeight};
  GDALSetGeoTransform(target, targetTransform);
  OGRSpatialReferenceH wgs = OSRNewSpatialReference(nullptr), utm = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(wgs, 4326);
  // EPSG:4326 itself names latitude first; the traditional order puts longitude first, as the
  // source transform does.
  OSRSetAxisMappingStrategy(wgs, OAMS_TRADITIONAL_GIS_ORDER);
  OSRImportFromEPSG(utm, 32637);
  char *wgsWkt = nullptr, *utmWkt = nullptr;
  OSRExportToWkt(wgs, &wgsWkt);
  OSRExportToWkt(utm, &utmWkt);
  GDALSetProjection(source, wgsWkt);
  GDALSetProjection(target, utmWkt);
  std::vector<uint8_t> band(size_t(kWidth) * kHeight);
  for (int b = 0; b < 4; ++b) {
    // Bands 0, 1 and 2 take shifts 16, 8 and 0, and band 3 takes the alpha at 24. The pixel
    // 0xFFCA2C00 thus gives CA, 2C, 00 and FF.
    const int shift = b == 3 ? 24 : 16 - 8 * b;
    for (size_t i = 0; i < band.size(); ++i) band[i] = uint8_t(s.image[i] >> shift);
    // GDAL counts bands from 1, hence b + 1.
    if (GDALRasterIO(GDALGetRasterBand(source, b + 1), GF_Write, 0, 0, kWidth, kHeight, band.data(), kWidth,
                     kHeight, GDT_Byte, 0, 0) != CE_None) {
      state.SkipWithError("GDAL could not take the image");
      return;
    }
  }
  for (auto _ : state) {
    // The two zeros leave the memory limit to GDAL and allow no error in the coordinate
    // transformation, so positions are not interpolated between sample points.
    const CPLErr result = GDALReprojectImage(source, wgsWkt, target, utmWkt, GRA_NearestNeighbour, 0, 0, nullptr,
                                             nullptr, nullptr);
    benchmark::DoNotOptimize(result);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // The WKT strings are arguments of each warp, so they are freed after the loop, with GDAL's own
  // CPLFree.
  CPLFree(wgsWkt);
  CPLFree(utmWkt);
  OSRDestroySpatialReference(wgs);
  OSRDestroySpatialReference(utm);
  GDALClose(source);
  GDALClose(target);
}
BENCHMARK(GdalWarp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
