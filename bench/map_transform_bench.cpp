// A map of 1,000,000 points (50,000 lines of 20 points, two sheets) in UTM
// zone 37 on WGS 84 rewritten onto a transverse Mercator axis of 40 degrees
// by mapTransformationMap, into a new map and in place, beside ogr2ogr
// converting the same lines from a GeoPackage with -t_srs into a new
// GeoPackage. Points per second are the items of each run, by wall time
// (ogr2ogr runs as a child process).
#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "document/kst_library_install.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

namespace fs = std::filesystem;
constexpr int kLines = 50000, kPointsPerLine = 20;
constexpr int64_t kPoints = int64_t(kLines) * kPointsPerLine;
constexpr double kDeg = 3.14159265358979323846 / 180.0;
// lon_0=40 is the same axis that TargetRegister sets for the map side; change both together or the
// two sides convert to different projections.
const char* const kTarget = "+proj=tmerc +lat_0=0 +lon_0=40 +k=0.9996 +x_0=500000 +y_0=0 +datum=WGS84 +units=m";

std::u16string U(const std::string& text) { return kst::Utf8ToUtf16(text); }

// The folder is made on the first call and main removes it after the benchmarks.
const std::string& Folder() {
  static const std::string folder = kst::bench::MakeBenchFolder("kst_map_transform_");
  return folder;
}
std::string SourceFolder() { return Folder() + "/source"; }
std::string GpkgPath() { return Folder() + "/lines.gpkg"; }

// Scrambles the bits reversibly, so different inputs give different results. Zero stays zero,
// which is why Line seeds it with n + 1.
uint32_t Mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}

// Line n (0-based): 20 points in metres (X north, Y east) wandering within
// a cell of a 250 x 200 grid of 400 m cells in the zone.
std::vector<int32_t> Line(int n) {
  std::vector<int32_t> points;
  const int32_t baseX = 5000000 + (n / 250) * 400, baseY = 400000 + (n % 250) * 400;
  uint32_t s = Mix(uint32_t(n) + 1);
  for (int k = 0; k < kPointsPerLine; ++k) {
    s = Mix(s + uint32_t(k));
    points.push_back(baseX + int32_t(s % 400));
    points.push_back(baseY + int32_t((s >> 12) % 400));
  }
  return points;
}

void WriteSourceMap() {
  fs::create_directories(SourceFolder());
  kst::test::PassportLayout l;
  l.mapName = l.wideMapName = "Generated lines";
  l.rscName = l.wideRscName = "map.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  // 39 degrees is the central meridian of UTM zone 37: 37 * 6 - 183.
  kst::test::SetUtm(l, 39);
  l.sheets = {kst::test::SheetFilesLayout("west"), kst::test::SheetFilesLayout("east")};
  l.sheets[0].nomenclature = l.sheets[0].wideNomenclature = "N-37-1";
  l.sheets[1].nomenclature = l.sheets[1].wideNomenclature = "N-37-2";
  // Each row holds the least X and Y, then the greatest. The 200 grid rows of 400 m end at
  // 5080000, and 125 columns of 400 m put the border between the sheets at 450000.
  const double frames[2][4] = {{5000000, 400000, 5080000, 450000}, {5000000, 450000, 5080000, 500000}};
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 4; ++k) l.sheets[size_t(s)].frame[k] = frames[s][k];
  std::vector<std::vector<kst::test::SheetObjectLayout>> sheets(2);
  for (int n = 0; n < kLines; ++n) {
    kst::test::SheetObjectLayout o;
    o.points = Line(n);
    o.key = uint32_t(n + 1);
    // Columns 0 to 124 go west and the rest east, matching the frames above, so each sheet gets
    // 25,000 lines and no line crosses the border.
    sheets[size_t(n % 250 < 125 ? 0 : 1)].push_back(std::move(o));
  }
  kst::test::WriteSheetMap(SourceFolder(), "lines.map", l, sheets);
  std::vector<uint8_t> rsc = kst::test::SmallClassifier().Build();
  std::ofstream(SourceFolder() + "/map.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(rsc.data()), std::streamsize(rsc.size()));
}

// The same lines as features of a GeoPackage layer in EPSG 32637 (x east).
void WriteGpkg() {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("GPKG");
  if (!driver) std::abort();
  GDALDatasetH ds = GDALCreate(driver, GpkgPath().c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (!ds) std::abort();
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 32637);
  const char* options[] = {"SPATIAL_INDEX=NO", nullptr};
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "lines", srs, wkbLineString, const_cast<char**>(options));
  OSRDestroySpatialReference(srs);
  OGRFieldDefnH key = OGR_Fld_Create("key", OFTInteger);
  OGR_L_CreateField(layer, key, TRUE);
  OGR_Fld_Destroy(key);
  // One transaction around all the inserts spares SQLite a commit for each feature.
  GDALDatasetStartTransaction(ds, FALSE);
  for (int n = 0; n < kLines; ++n) {
    const std::vector<int32_t> points = Line(n);
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldInteger(f, 0, n + 1);
    OGRGeometryH g = OGR_G_CreateGeometry(wkbLineString);
    // Line gives north before east while the layer wants x east first, so the pair is swapped.
    for (size_t k = 0; k + 1 < points.size(); k += 2) OGR_G_AddPoint_2D(g, points[k + 1], points[k]);
    // The feature takes over the geometry here, so destroying the feature frees both.
    OGR_F_SetGeometryDirectly(f, g);
    if (OGR_L_CreateFeature(layer, f) != OGRERR_NONE) std::abort();
    OGR_F_Destroy(f);
  }
  GDALDatasetCommitTransaction(ds);
  GDALClose(ds);
}

// Each benchmark calls this before its loop; the first call generates both sources and later ones
// return at once, whatever benchmarks are selected.
void Prepare() {
  static bool ready = false;
  if (ready) return;
  kst::SetMessageEnable(0);
  WriteSourceMap();
  WriteGpkg();
  ready = true;
}

// Starts from the open map's own registration, so apart from the cleared name only the axis
// differs. The angle is in radians: 40 degrees is about 0.698.
MAPREGISTEREX TargetRegister(HMAP doc) {
  MAPREGISTEREX reg{};
  LISTREGISTER sheet{};
  mapGetSiteInfoPro(doc, doc, &reg, &sheet, nullptr, 1);
  reg.AxisMeridian = 40 * kDeg;
  std::memset(reg.Name, 0, sizeof reg.Name);
  return reg;
}

void BM_TransformToNewMap(benchmark::State& state) {
  Prepare();
  // The source stays open over all rounds, so opening it is not part of the time.
  HMAP doc = mapOpenDataUn(U(SourceFolder() + "/lines.map").c_str(), 0);
  if (!doc) {
    state.SkipWithError("the generated map does not open");
    return;
  }
  const std::string out = Folder() + "/out";
  for (auto _ : state) {
    state.PauseTiming();
    // Each round starts without the previous round's output; removing it and building the register
    // are off the clock.
    fs::remove_all(out);
    MAPREGISTEREX reg = TargetRegister(doc);
    state.ResumeTiming();
    if (mapTransformationMap(doc, doc, U(out + "/lines.map").c_str(), &reg, nullptr, nullptr) != 1)
      state.SkipWithError("the transformation failed");
  }
  mapCloseData(doc);
  fs::remove_all(out);
  state.SetItemsProcessed(kPoints * state.iterations());
}
BENCHMARK(BM_TransformToNewMap)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TransformInPlace(benchmark::State& state) {
  Prepare();
  const std::string work = Folder() + "/inplace";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(work);
    // The transformation rewrites its input, so each round needs a fresh copy. Without it the
    // second round would start from a map already on the 40 degree axis.
    fs::copy(SourceFolder(), work);
    HMAP doc = mapOpenDataUn(U(work + "/lines.map").c_str(), 0);
    if (!doc) {
      state.SkipWithError("the copied map does not open");
      break;
    }
    MAPREGISTEREX reg = TargetRegister(doc);
    state.ResumeTiming();
    // No target map and no path are given, unlike in BM_TransformToNewMap: the document itself is
    // rewritten.
    if (mapTransformationMap(doc, 0, nullptr, &reg, nullptr, nullptr) != 1) state.SkipWithError("the transformation failed");
    state.PauseTiming();
    mapCloseData(doc);
    state.ResumeTiming();
  }
  fs::remove_all(work);
  state.SetItemsProcessed(kPoints * state.iterations());
}
BENCHMARK(BM_TransformInPlace)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Ogr2Ogr(benchmark::State& state) {
  Prepare();
  const std::string out = Folder() + "/ogr2ogr.gpkg";
  // The paths are quoted for the shell and the output is silenced, so the exit status is the only
  // sign of failure. The time includes starting the process.
  const std::string command = "ogr2ogr -overwrite -f GPKG -t_srs '" + std::string(kTarget) + "' '" + out + "' '" +
                              GpkgPath() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(out.c_str());
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("ogr2ogr failed");
  }
  std::remove(out.c_str());
  state.SetItemsProcessed(kPoints * state.iterations());
}
BENCHMARK(BM_Ogr2Ogr)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A main of its own instead of BENCHMARK_MAIN, because the library's services must be installed
  // before the benchmarks run and the folder removed after them.
  kst::InstallLibraryServices();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(Folder());
  return 0;
}
