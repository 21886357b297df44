// Adjusted filtering of a whole list (mapGeneralFilterInMap) on one-sheet
// maps of 1,000, 4,000 and 16,000 far-apart squares of 40 points each: the
// time per object stays flat when neighbours apart are passed over by
// their stored heads. The map is written afresh before every run, outside
// the timing. No outside library filters this format against neighbours,
// so there is no reference timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace {

// Squares of side 100 stored units with 9 inner points a side, 1000 units
// apart on a grid of 200 a row.
std::string WriteMap(const std::string& folder, int count) {
  std::vector<kst::test::SheetObjectLayout> objects(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    kst::test::SheetObjectLayout& o = objects[size_t(i)];
    o.local = 1;
    o.code = 1;
    const int32_t x = 100000 + (i / 200) * 1000, y = 100000 + (i % 200) * 1000;
    const int32_t corners[5][2] = {{x, y}, {x, y + 100}, {x + 100, y + 100}, {x + 100, y}, {x, y}};
    for (int side = 0; side < 4; ++side)
      for (int k = 0; k < 10; ++k) {
        const int32_t* a = corners[side];
        const int32_t* b = corners[side + 1];
        // Inner points wobble by one unit so that filtering removes them.
        o.points.push_back(a[0] + (b[0] - a[0]) * k / 10 + (k % 2));
        o.points.push_back(a[1] + (b[1] - a[1]) * k / 10 + (k % 2));
      }
    o.points.push_back(x);
    o.points.push_back(y);
  }
  // The sheet's frame object, which the place commit cuts by, around them.
  kst::test::SheetObjectLayout frame;
  frame.local = 1;
  frame.code = 15;
  frame.points = {0, 0, 0, 400000, 400000, 400000, 400000, 0, 0, 0};
  objects.push_back(frame);
  kst::test::PassportLayout l;
  l.mapName = l.wideMapName = "Filter";
  l.rscName = l.wideRscName = "map.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  l.sheets = {kst::test::SheetFilesLayout("flt1")};
  const double sheet[4] = {0, 0, 400000, 400000};
  for (int k = 0; k < 4; ++k) l.sheets.back().frame[k] = l.mapFrame[k] = sheet[k];
  const std::string name = kst::test::WriteSheetMap(folder, "filter.sit", l, {objects});
  const std::vector<unsigned char> bytes = kst::test::SmallClassifier().Build();
  std::ofstream(folder + "/map.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return name;
}

void BM_GeneralFilterInMap(benchmark::State& state) {
  kst::SetMessageEnable(0);
  static const std::string folder = [] {
    const std::string f = kst::bench::MakeBenchFolder("kst_filter_bench");
    kst::bench::RemoveAtExit(f);
    return f;
  }();
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const std::string name = WriteMap(folder, count);
    HMAP doc = mapOpenDataUn(kst::Utf8ToUtf16(name).c_str(), 0);
    if (!doc) {
      state.SkipWithError("the generated map does not open");
      break;
    }
    state.ResumeTiming();
    const int done = mapGeneralFilterInMap(doc, doc, 1, 2.0, 0);
    state.PauseTiming();
    // The wobbling inner points are gone from the last square.
    HOBJ last = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
    const int points = mapReadObjectByNumber(doc, 0, last, 1, count) ? mapPointCount(last, 0) : 0;
    mapFreeObject(last);
    mapCloseData(doc);
    if (points <= 0 || points >= 41) {
      state.SkipWithError("the squares were not thinned");
      break;
    }
    state.ResumeTiming();
    if (done != 1) {
      state.SkipWithError("the filter failed");
      break;
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_GeneralFilterInMap)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
