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
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/rsc_writer.h"
#include "document/kst_doclist.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

namespace fs = std::filesystem;

std::string Folder() {
  const char* d = std::getenv("KST_BENCH_DATA");
  std::string f = d && *d ? d : "/tmp";
  return f + "/kst_map_create_bench";
}

std::u16string Wide(const std::string& s) { return kst::Utf8ToUtf16(s); }

// An empty folder with the classifier in it.
void Prepare() {
  kst::SetMessageEnable(0);
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  const std::vector<unsigned char> rsc = kst::test::SmallClassifier().Build();
  std::ofstream(Folder() + "/map.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(rsc.data()), static_cast<std::streamsize>(rsc.size()));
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
  Prepare();
  const std::u16string rsc = Wide(Folder() + "/map.rsc");
  MAPREGISTEREX reg{};
  reg.Length = sizeof reg;
  reg.Scale = 10000;
  mapRegisterFromMapType(5, &reg);
  reg.RealPlace = 0;
  const LISTREGISTER sheet = Sheet(1);
  int n = 0;
  for (auto _ : state) {
    const std::u16string name = Wide(Folder() + "/m" + std::to_string(++n) + ".map");
    HMAP h = mapCreateMapPro(name.c_str(), rsc.c_str(), &reg, &sheet, nullptr, nullptr, nullptr, 0);
    if (!h) {
      state.SkipWithError("a map was not created");
      break;
    }
    mapCloseData(h);
  }
  state.counters["maps/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
  fs::remove_all(Folder());
}

// Appends state.range(0) sheets to a new plane map; with saveEach the
// passport is saved after every sheet.
void AppendSheets(benchmark::State& state, bool saveEach) {
  const int count = static_cast<int>(state.range(0));
  int64_t sheets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Prepare();
    const PLANECREATEPARM plane = Plane();
    HMAP h = mapCreatePlaneUn(Wide(Folder() + "/sheets.map").c_str(), Wide(Folder() + "/map.rsc").c_str(), &plane);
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
    fs::remove_all(Folder());
    state.ResumeTiming();
  }
  state.counters["sheets/s"] = benchmark::Counter(double(sheets), benchmark::Counter::kIsRate);
}

void AppendSheetsThroughTheDocument(benchmark::State& state) { AppendSheets(state, false); }
void AppendSheetsSavingEveryPassport(benchmark::State& state) { AppendSheets(state, true); }

BENCHMARK(CreateMaps)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendSheetsThroughTheDocument)->Arg(250)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendSheetsSavingEveryPassport)->Arg(250)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
