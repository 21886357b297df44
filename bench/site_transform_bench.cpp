// A user map of 200,000 points (10,000 lines of 20 points) in UTM zone 38
// rewritten, as it opens, into the UTM zone 37 system of the document's
// map (its files written included), beside PROJ's proj_trans_generic
// carrying the same points from zone 38 into zone 37. Points per second are
// the items of each run.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdint>
#include <cstring>
#include <cstdlib>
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
constexpr int kLines = 10000, kPointsPerLine = 20;
// Widened before multiplying, so the product is formed in 64 bits.
constexpr int64_t kPoints = int64_t(kLines) * kPointsPerLine;
constexpr double kDeg = 3.14159265358979323846 / 180.0;

std::u16string U(const std::string& text) { return kst::Utf8ToUtf16(text); }
// The pointer is valid only while the string lives. In W(U(...)) the string is a temporary that
// lasts until the end of the full expression, so the result can be passed to a call but not kept.
const WCHAR* W(const std::u16string& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

const std::string& Folder() {
  static const std::string folder = kst::bench::MakeBenchFolder("kst_site_transform_");
  return folder;
}
std::string SourceFolder() { return Folder() + "/source"; }

// Point k of line n: X north, Y east, metres, spread over 40 x 40 km.
void LinePoint(int n, int k, double& x, double& y) {
  // Lines fill a 100 x 100 grid of 400 m cells, and the remainders keep each line inside its own
  // cell. For n = 250, k = 15: x = 5000000 + 2 * 400 + 155 + 0.25 = 5000955.25 and y = 400000 + 50
  // * 400 + 395 + 0.5 = 420395.5.
  x = 5000000 + (n / 100) * 400 + (k * 37 % 400) + 0.25;
  y = 400000 + (n % 100) * 400 + (k * 53 % 400) + 0.5;
}

void WriteSource() {
  fs::create_directories(SourceFolder());
  const std::vector<uint8_t> rsc = kst::test::SmallClassifier().Build();
  // The temporary stream is closed at the end of the statement, so the classifier is complete on
  // disk before the maps that name it are made.
  std::ofstream(SourceFolder() + "/map.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(rsc.data()), std::streamsize(rsc.size()));
  // The document's map: a passport of one sheet in UTM zone 37.
  const double frame[4] = {5000000, 400000, 5040000, 440000};
  kst::test::PassportLayout l;
  l.mapName = l.wideMapName = "Valley";
  l.rscName = l.wideRscName = "map.rsc";
  l.scale = 100000;
  // 39 degrees is the central meridian of zone 37: 37 * 6 - 183.
  kst::test::SetUtm(l, 39);
  kst::test::PassportSheetLayout sheet = kst::test::SheetFilesLayout("valley");
  for (int k = 0; k < 4; ++k) sheet.frame[k] = frame[k];
  l.sheets = {sheet};
  kst::test::WriteSheetMap(SourceFolder(), "valley.map", l, {{}});
  // The user map in zone 38.
  SITEPARMEXUN parm{};
  parm.Length = sizeof parm;
  // Five characters and the terminator, two bytes each, make the 12 bytes.
  std::memcpy(parm.Name, u"Lines", 12);
  parm.MapType = 11;
  parm.Scale = 10000;
  // The meridian is given in radians; 45 degrees belongs to zone 38, as 38 * 6 - 183 = 45.
  parm.AxisMeridian = 45 * kDeg;
  HMAP h = mapCreateSiteUn(W(U(SourceFolder() + "/lines.sit")), W(U(SourceFolder() + "/map.rsc")), &parm);
  if (!h) std::abort();
  HOBJ obj = mapCreateObject(h, 1, 0x7FFC7FFC, 0);
  for (int n = 0; n < kLines; ++n) {
    // One object handle serves all the lines, so it is cleared and registered again before the
    // points of each are appended.
    mapClearObject(obj, 1, 0x7FFC7FFC);
    mapRegisterObject(obj, 62131000, 0);
    for (int k = 0; k < kPointsPerLine; ++k) {
      double x, y;
      LinePoint(n, k, x, y);
      mapAppendPointPlane(obj, x, y, 0);
    }
    // The reported rate assumes all kPoints points are in the map, so a line that cannot be stored
    // ends the program.
    if (!mapCommitObject(obj)) std::abort();
  }
  mapFreeObject(obj);
  mapCloseData(h);
}

void Prepare() {
  // The library may call a benchmark function more than once, while the source maps need writing
  // only once per process.
  static bool done = false;
  if (done) return;
  done = true;
  kst::SetMessageEnable(0);
  // Installed before WriteSource, which already creates and fills maps through the library.
  kst::InstallLibraryServices();
  WriteSource();
}

void BM_OpenUserMapTransformed(benchmark::State& state) {
  Prepare();
  const std::string work = Folder() + "/work";
  for (auto _ : state) {
    state.PauseTiming();
    // The rewrite changes the files it opens, so every pass starts from a fresh copy. The old
    // folder has to go first, because fs::copy without options fails on files that already exist.
    fs::remove_all(work);
    fs::copy(SourceFolder(), work);
    HMAP doc = mapOpenDataUn(W(U(work + "/valley.map")), 0);
    if (!doc) {
      state.SkipWithError("the document's map does not open");
      break;
    }
    state.ResumeTiming();
    // This is the only timed call; copying, opening the document's map and closing it happen while
    // the clock is paused.
    if (!mapOpenSiteForMapExUn(doc, W(U(work + "/lines.sit")), 0, 1)) state.SkipWithError("the rewrite failed");
    state.PauseTiming();
    mapCloseData(doc);
    state.ResumeTiming();
  }
  fs::remove_all(work);
  state.SetItemsProcessed(kPoints * state.iterations());
}
// Wall time includes waiting for the files, which CPU time would leave out.
BENCHMARK(BM_OpenUserMapTransformed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ProjTransGeneric(benchmark::State& state) {
  PJ_CONTEXT* ctx = proj_context_create();
  // Both systems share one datum, so only the projection changes. Coordinates go in and come out
  // as east, north.
  PJ* pj = proj_create_crs_to_crs(ctx, "+proj=utm +zone=38 +datum=WGS84 +type=crs",
                                  "+proj=utm +zone=37 +datum=WGS84 +type=crs", nullptr);
  if (!pj) {
    state.SkipWithError("PROJ cannot make the transformation");
    proj_context_destroy(ctx);
    return;
  }
  std::vector<double> east(static_cast<size_t>(kPoints)), north(static_cast<size_t>(kPoints));
  for (auto _ : state) {
    state.PauseTiming();
    for (int n = 0; n < kLines; ++n)
      for (int k = 0; k < kPointsPerLine; ++k) {
        const size_t i = size_t(n) * kPointsPerLine + size_t(k);
        // LinePoint gives north first, so the arrays are passed in that order. They are refilled
        // in each pass because the transformation overwrites them with zone 37 values.
        LinePoint(n, k, north[i], east[i]);
      }
    state.ResumeTiming();
    // The strides of one double describe two separate arrays; the null pointers with zero counts
    // stand for absent height and time.
    proj_trans_generic(pj, PJ_FWD, east.data(), sizeof(double), size_t(kPoints), north.data(), sizeof(double),
                       size_t(kPoints), nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(east.data());
  }
  proj_destroy(pj);
  proj_context_destroy(ctx);
  state.SetItemsProcessed(kPoints * state.iterations());
}
BENCHMARK(BM_ProjTransGeneric)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
