// Scrolls per second of a 1920 x 1080 screen image of two layers, each
// scroll followed by painting the uncovered strip of a generated map into
// it (DrawMap at the strip's offset). No outside peer keeps such layers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/rsc_writer.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapscreen.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "render/kst_dib_memory.h"
#include "render/kst_render_seams.h"

namespace {

// Measures how fast the view can be moved east over a generated map in steps of 16 pixels. The map
// and its classifier are written to disk once, then opened, and the whole picture is drawn before
// timing starts. Each timed step scrolls the image and paints the columns it uncovers. Scroll and
// DrawMap share the position held in the MAPSCREEN, so the order of these calls matters.
constexpr int kWidth = 1920, kHeight = 1080, kObjects = 20000, kStep = 16;

std::string WriteMap() {
  using namespace kst::test;
  const std::string folder = (std::filesystem::temp_directory_path() / "kst_screen_bench").string();
  std::filesystem::create_directories(folder);
  RscFileLayout rsc = SmallClassifier();
  RscKindLayout area = KindLayout(80100, "AREA", "Area", 1, 1);
  area.function = 135;
  area.params = {0x00A0E0};
  RscKindLayout line = KindLayout(80200, "LINE", "Line", 0, 1);
  line.function = 128;
  line.params = {0x402000, 250};
  rsc.kinds.insert(rsc.kinds.end(), {area, line});
  const auto bytes = rsc.Build();
  std::ofstream(folder + "/bench.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::mt19937 random(5);
  // Over twice the picture's width, so that scrolling east keeps finding map.
  std::uniform_int_distribution<int> x(0, kHeight - 20), y(0, 3 * kWidth), size(4, 18);
  std::vector<SheetObjectLayout> objects;
  for (int i = 0; i < kObjects; ++i) {
    // The first coordinate of a point runs over the picture's height and the second along its
    // width. With x0 at most 1060 and s at most 18, objects end by 1078, inside the height of
    // 1080.
    const int x0 = x(random), y0 = y(random), s = size(random);
    SheetObjectLayout o;
    o.local = i % 2 == 0 ? 1 : 0;
    o.code = o.local ? 20 : 21;
    o.points = o.local ? std::vector<int32_t>{x0, y0, x0, y0 + s, x0 + s, y0 + s, x0 + s, y0, x0, y0}
                       : std::vector<int32_t>{x0, y0, x0 + s, y0 + s / 2, x0 + s / 2, y0 + s};
    objects.push_back(std::move(o));
  }
  PassportLayout l;
  l.mapName = "Bench";
  l.rscName = "bench.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  l.sheets.push_back(SheetFilesLayout("b1"));
  return WriteSheetMap(folder, "bench.sit", l, {objects});
}

void BM_ScrollAndDrawStrip(benchmark::State& state) {
  kst::SetMessageEnable(0);
  kst::InstallVectorMapServices();
  kst::InstallVectorMapViews();
  kst::test::UseObjectSemantics();
  // The benchmark library may call this function several times to settle the iteration count; the
  // static keeps the map from being written again.
  static const std::string name = WriteMap();
  kst::TKestrum doc;
  int32_t error = 0;
  if (doc.OpenData(kst::Utf8ToUtf16(name).c_str(), 0, &error, nullptr, 0) != 1) {
    state.SkipWithError("the map does not open");
    return;
  }
  kst::TPaintControl& pc = doc.GetPaintControl();
  pc.SetVisualType(1);
  kst::HorPixelInMeter = kst::VerPixelInMeter = 3000;
  DFRAME region{0, 0, double(kHeight), double(3 * kWidth)};
  pc.InitRegion(&region, 3000);
  pc.SetShowScale(10000);
  pc.SetBaseScale(10000);
  kst::SetMaxScreenImageSize(kWidth, kHeight);
  kst::TMapScreen& screens = kst::TMapScreen::Instance();
  const intptr_t handle = screens.Open(kWidth, kHeight, 0);
  kst::MAPSCREEN* s = handle ? screens.Find(handle) : nullptr;
  if (!s || !screens.OpenSecondScreen(*s)) {
    state.SkipWithError("the screen image cannot be made");
    return;
  }
  RECT all{0, 0, kWidth, kHeight};
  screens.DrawMap(*s, &doc, &all, nullptr, 0);
  for (auto _ : state) {
    // With 5760 columns of map, x = 3824 still passes (3824 + 1936 = 5760), while x = 3840 sends
    // the view back to the start. That full redraw is untimed, or a single scroll would be charged
    // for it.
    if (s->x + kWidth + kStep > 3 * kWidth) {
      state.PauseTiming();
      RECT back{0, 0, kWidth, kHeight};
      screens.DrawMap(*s, &doc, &back, nullptr, 0);
      state.ResumeTiming();
    }
    screens.Scroll(*s, kStep, 0, 0);
    // The strip is in map picture coordinates, the offset in image coordinates. Once x is 16,
    // columns 1920 to 1936 are painted at image column 1904.
    RECT strip{s->x + kWidth - kStep, s->y, s->x + kWidth, s->y + kHeight};
    POINT offset{kWidth - kStep, 0};
    // DrawMap can change the stored position, so the scrolled one is put back: the next edge test
    // and strip are computed from it.
    const int32_t x = s->x, y = s->y;
    benchmark::DoNotOptimize(screens.DrawMap(*s, &doc, &strip, &offset, 0));
    s->x = x, s->y = y;
  }
  state.counters["scrolls"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  screens.Close(handle);
}
BENCHMARK(BM_ScrollAndDrawStrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
