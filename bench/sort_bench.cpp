// Sorting a map into drawing order: a generated one-sheet map of 100,000
// lines, areas and points over 200 layers (viewed in the reverse of their
// numbers), sorted in place and by rebuilding. The map is written afresh
// before every run, outside the timing. No outside library sorts this
// format, so there is no reference timing.
//
// The maps are written in $KST_BENCH_DATA (default: the temporary folder).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "foundation/kst_findfile.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace {

constexpr int kObjects = 100000;
constexpr int kLayers = 200;

std::string Folder() {
  const char* d = std::getenv("KST_BENCH_DATA");
  std::string f = d && *d ? d : "/tmp";
  return f + "/kst_sort_bench";
}

// The map, written afresh: object i is of localization i % 3 (line, area,
// point) on layer (i * 7) % 200, in record order.
std::u16string WriteMap() {
  const std::string folder = Folder();
  TFindData find;
  find.DeleteFolder(kst::Utf8ToUtf16(folder).c_str(), 1);
  kst::CreateFolders(kst::Utf8ToUtf16(folder));
  std::vector<kst::test::SheetObjectLayout> objects(kObjects);
  const uint16_t codes[3] = {17, 18, 16};
  for (int i = 0; i < kObjects; ++i) {
    kst::test::SheetObjectLayout& o = objects[size_t(i)];
    const int local = i % 3;
    o.local = uint16_t(local | (((i * 7) % kLayers) << 8));
    o.code = codes[local];
    const int32_t x = 100000 + (i * 37) % 90000, y = 200000 + (i * 53) % 90000;
    o.points = {x, y, x + 40, y + 10, x + 80, y};
    if (local == 1) o.points.insert(o.points.end(), {x, y});
  }
  kst::test::PassportLayout l;
  l.mapName = "Sort";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.sheets = {kst::test::SheetFilesLayout("srt1")};
  const std::string name = kst::test::WriteSheetMap(folder, "sort.sit", l, {objects});
  kst::test::RscFileLayout rsc = kst::test::SmallClassifier();
  rsc.layers.clear();
  for (int layer = 0; layer < kLayers; ++layer)
    rsc.layers.push_back({"L" + std::to_string(layer), "L" + std::to_string(layer), uint8_t(layer),
                          uint8_t(kLayers - 1 - layer), {}, "", {}});
  const std::vector<unsigned char> bytes = rsc.Build();
  std::ofstream(folder + "/map.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return kst::Utf8ToUtf16(name);
}

void BM_Sort(benchmark::State& state) {
  kst::SetMessageEnable(0);
  kst::InstallVectorMapServices();
  const bool rebuild = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::u16string name = WriteMap();
    kst::TMap map;
    if (!map.OpenData(name.c_str())) {
      state.SkipWithError("the generated map does not open");
      return;
    }
    state.ResumeTiming();
    const int done = rebuild ? map.MapSortingEx(0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0)
                             : map.MapSorting(0, 0, nullptr, nullptr);
    state.PauseTiming();
    if (!done || map.GetObjectCount(1) != kObjects) {
      state.SkipWithError("sorting failed");
      return;
    }
    map.CloseData();
    state.ResumeTiming();
  }
  state.counters["objects/s"] =
      benchmark::Counter(double(kObjects) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->ArgName("rebuild")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
