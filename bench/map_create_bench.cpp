// Creating maps and sheets through the document: 1,000 maps of one sheet
// (each created with mapCreateMapPro and closed), and sheets appended to
// one map with mapCreateList in series of 250, 500 and 1,000. When the
// appends are linear the sheets per second stay flat over the series; the
// same series with the passport saved after every sheet is shown beside
// them (the passport grows with the sheets, so those saves make a series
// quadratic). No outside library creates these maps, so there is no
// reference timing.
//
// The maps are written in $KST_BENCH_DATA (default: the temporary folder).
// Each series writes into a folder of its own, and the folders go when the
// program ends: on a file system without a journal the kernel passes over
// recently deleted inodes for every file it creates, so a series made right
// after the previous one's files were deleted would pay for that deletion
// per file, and the later (larger) series more than the earlier ones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "common/rsc_writer.h"
#include "document/kst_doclist.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

namespace fs = std::filesystem;

// The program's folder, removed with what it holds when the program ends.
const std::string& Root() {
  static const std::string root = [] {
    const char* d = std::getenv("KST_BENCH_DATA");
    const std::string f = std::string(d && *d ? d : "/tmp") + "/kst_map_create_bench";
    fs::remove_all(f);
    fs::create_directories(f);
    kst::bench::RemoveAtExit(f);
    return f;
  }();
  return root;
}

std::u16string Wide(const std::string& s) { return kst::Utf8ToUtf16(s); }

// A new empty folder with the classifier in it.
std::string Prepare() {
  static int made = 0;
  kst::SetMessageEnable(0);
  const std::string folder = Root() + "/" + std::to_string(++made);
  fs::create_directories(folder);
  const std::vector<unsigned char> rsc = kst::test::SmallClassifier().Build();
  std::ofstream(folder + "/map.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(rsc.data()), static_cast<std::streamsize>(rsc.size()));
  return folder;
}

// A plane register of one 1 km sheet at 1:10000; sheet n lies n km north.
PLANECREATEPARM Plane() {
  PLANECREATEPARM plane{};
  std::strcpy(plane.MapName, "Bench");
  plane.Scale = 10000;
  std::strcpy(plane.List.Nomenclature, "B-1");
  std::strcpy(plane.List.FileName, "b1");
  plane.List.X2 = plane.List.X3 = 1000;
  plane.List.Y3 = plane.List.Y4 = 1000;
  return plane;
}

LISTREGISTER Sheet(int n) {
  LISTREGISTER sheet{};
  sheet.Length = sizeof sheet;
  std::snprintf(sheet.Nomenclature, sizeof sheet.Nomenclature, "B-%d", n);
  std::snprintf(sheet.FileName, sizeof sheet.FileName, "b%d", n);
  sheet.X1 = sheet.X4 = 1000.0 * (n - 1);
  sheet.X2 = sheet.X3 = 1000.0 * n;
  sheet.Y3 = sheet.Y4 = 1000;
  return sheet;
}

void CreateMaps(benchmark::State& state) {
  const std::string folder = Prepare();
  const std::u16string rsc = Wide(folder + "/map.rsc");
  MAPREGISTEREX reg{};
  reg.Length = sizeof reg;
  reg.Scale = 10000;
  mapRegisterFromMapType(5, &reg);
  reg.RealPlace = 0;
  const LISTREGISTER sheet = Sheet(1);
  int n = 0;
  for (auto _ : state) {
    const std::u16string name = Wide(folder + "/m" + std::to_string(++n) + ".map");
    HMAP h = mapCreateMapPro(name.c_str(), rsc.c_str(), &reg, &sheet, nullptr, nullptr, nullptr, 0);
    if (!h) {
      state.SkipWithError("a map was not created");
      break;
    }
    mapCloseData(h);
  }
  state.counters["maps/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

// Appends state.range(0) sheets to a new plane map; with saveEach the
// passport is saved after every sheet.
void AppendSheets(benchmark::State& state, bool saveEach) {
  const int count = static_cast<int>(state.range(0));
  int64_t sheets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = Prepare();
    const PLANECREATEPARM plane = Plane();
    HMAP h = mapCreatePlaneUn(Wide(folder + "/sheets.map").c_str(), Wide(folder + "/map.rsc").c_str(), &plane);
    kst::TKestrum* doc = kst::Doc(h);
    if (!doc) {
      state.SkipWithError("the map was not created");
      break;
    }
    state.ResumeTiming();
    for (int n = 2; n <= count + 1; ++n) {
      const LISTREGISTER sheet = Sheet(n);
      const int made = saveEach ? doc->mainMap.Map().CreateList(&sheet, nullptr, 1) : mapCreateList(h, &sheet);
      if (made != n) {
        state.SkipWithError("a sheet was not appended");
        break;
      }
      ++sheets;
    }
    state.PauseTiming();
    mapCloseData(h);
    state.ResumeTiming();
  }
  state.counters["sheets/s"] = benchmark::Counter(double(sheets), benchmark::Counter::kIsRate);
}

void AppendSheetsThroughTheDocument(benchmark::State& state) { AppendSheets(state, false); }
void AppendSheetsSavingEveryPassport(benchmark::State& state) { AppendSheets(state, true); }

BENCHMARK(CreateMaps)->Iterations(1000)->Unit(benchmark::kMillisecond);
// Three runs of each series: the table takes the fastest, so that another
// program's burst of file work on the machine does not decide a row.
BENCHMARK(AppendSheetsThroughTheDocument)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AppendSheetsSavingEveryPassport)->Arg(250)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
