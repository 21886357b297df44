// The sample walk of an area over sheets held in memory: split among worker
// threads the sample is byte for byte the one of the calling thread alone,
// small sheets stay on the calling thread, shares no worker takes are
// walked all the same, the inversion samples the complement and is given
// back, and the progress window sees the messages in order and may stop the
// walk, which leaves no sample.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_processors.h"
#include "kstplatform.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_area.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

std::vector<int32_t> Words(const TSample& s) {
  const int32_t* p = s.GetSampleMemory();
  return p ? std::vector<int32_t>(p, p + s.GetSampleMemoryLength() / 4) : std::vector<int32_t>();
}

struct Message {
  UINT message;
  WPARAM wparam;
  bool text;
};
std::vector<Message> gMessages;
int gStopAt = -1;  // a percentage reply of 0x590 from this message on
constexpr HWND kWindow = HWND(0x6601);

LRESULT Host(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  gMessages.push_back(Message{message, wparam, lparam != 0});
  if (message == 0x590 && wparam > 1 && gStopAt >= 0 && int(gMessages.size()) > gStopAt) return 0x590;
  return 0;
}

class AreaWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    gMessages.clear();
    gStopAt = -1;
    kstRegisterWindow(kWindow, Host);
  }
  void TearDown() override {
    kstUnregisterWindow(kWindow);
    SetProcessorNumber(0);
    SetAreaWorkerLimit(-1);
    UseInsideThread(1);
    SetMessageEnable(oldMessages_);
  }
  // A map of one sheet of `count` short random lines in [0, 10000).
  void Open(TMap& map, const std::string& name, int count) {
    std::mt19937 random(count);
    std::uniform_int_distribution<int> place(0, 9999), step(-30, 30);
    std::vector<SheetObjectLayout> objects(static_cast<size_t>(count));
    for (auto& o : objects) {
      const int x = place(random), y = place(random);
      o.points = {x, y, x + step(random), y + step(random), x + step(random), y + step(random)};
      o.code = uint16_t(1 + (x & 1));
    }
    PassportLayout l;
    l.mapName = name;
    l.rscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    l.sheets = {SheetFilesLayout(name)};
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    auto path = WriteSheetMap(dir_.path(), name + ".sit", l, {objects});
    ASSERT_EQ(map.OpenData(Utf8ToUtf16(path).c_str()), 1);
    ASSERT_NE(map.GetHead(1, 1), nullptr);
    ASSERT_EQ(map.IsDataHotReady(1), 1);
  }
  // An irregular area of many vertices around the middle of the sheet.
  void Area(TMap& map, TObjectInfo& area, int vertices = 200) {
    ASSERT_TRUE(area.CreateObject(&map, 1, kIdDouble2, 0));
    for (int k = 0; k <= vertices; ++k) {
      const double a = 2 * M_PI * (k % vertices) / vertices;
      const double r = 2500.37 + 900.0 * std::sin(5 * a);
      ASSERT_TRUE(area.Metric().AppendPoint(5000.13 + r * std::cos(a), 5000.29 + r * std::sin(a)));
    }
  }
  std::vector<int32_t> Sample(TMap& map, TObjectInfo& area, int mode, int processors, int inversion = 0) {
    SetProcessorNumber(processors);
    TMapSelect s(&map);
    s.InversionFlag(inversion);
    EXPECT_EQ(AreaSet(s, 10, area, 1, mode, 1, nullptr, 0), 1);
    EXPECT_EQ(s.InversionFlag(), inversion);
    return Words(s);
  }
  ScratchDir dir_{"select_area_walk"};
  int oldMessages_ = 0;
};

TEST_F(AreaWalk, EightWorkersSampleByteForByteWhatOneThreadSamples) {
  TMap map;
  Open(map, "hot", 100000);
  TObjectInfo area;
  Area(map, area);
  for (int mode : {kAreaNear, kAreaTouch, kAreaInside, kAreaOutside}) {
    const auto one = Sample(map, area, mode, 1);
    EXPECT_EQ(LastAreaWorkerCount(), 0);
    const auto eight = Sample(map, area, mode, 8);
    EXPECT_EQ(LastAreaWorkerCount(), 8);
    EXPECT_GT(one.size(), 1000u) << mode;
    EXPECT_EQ(one, eight) << mode;
  }
  // Without the thread switch nothing is split.
  UseInsideThread(0);
  Sample(map, area, kAreaTouch, 8);
  EXPECT_EQ(LastAreaWorkerCount(), 0);
}

TEST_F(AreaWalk, SmallSheetsStayOnTheCallingThreadAndEveryShareIsWalked) {
  TMap small, split;
  Open(small, "small", 99);
  Open(split, "split", 100);
  TObjectInfo a, b;
  Area(small, a, 40);
  Area(split, b, 40);
  Sample(small, a, kAreaOutside, 4);
  EXPECT_EQ(LastAreaWorkerCount(), 0);
  const auto alone = Sample(split, b, kAreaOutside, 1);
  EXPECT_EQ(Sample(split, b, kAreaOutside, 4), alone);
  EXPECT_EQ(LastAreaWorkerCount(), 4);
  // Workers that cannot be started leave their shares to the calling thread.
  for (int limit : {0, 1, 3}) {
    SetAreaWorkerLimit(limit);
    EXPECT_EQ(Sample(split, b, kAreaOutside, 4), alone) << limit;
    EXPECT_EQ(LastAreaWorkerCount(), limit);
  }
}

TEST_F(AreaWalk, InversionSamplesTheComplementAndIsGivenBack) {
  TMap map;
  Open(map, "invert", 3000);
  TObjectInfo area;
  Area(map, area, 60);
  for (int processors : {1, 8}) {
    SetProcessorNumber(processors);
    TMapSelect plain(&map), inverted(&map);
    plain.ObjectSelect(1), plain.ObjectClear(), plain.ObjectSet(1);
    inverted.SetSelect(&plain);
    inverted.InversionFlag(1);
    ASSERT_EQ(AreaSet(plain, 0, area, 1, kAreaTouch, 1, nullptr, 0), 1);
    ASSERT_EQ(AreaSet(inverted, 0, area, 1, kAreaTouch, 1, nullptr, 0), 1);
    EXPECT_EQ(inverted.InversionFlag(), 1);
    int both = 0, coded = 0;
    for (int n = 1; n <= 3000; ++n) {
      const FVSPR* head = reinterpret_cast<const FVSPR*>(map.GetHead(n, 1));
      ASSERT_NE(head, nullptr);
      if (head->Code != 1) {
        EXPECT_FALSE(plain.InSample(n, 1) || inverted.InSample(n, 1)) << n;
        continue;
      }
      ++coded;
      both += plain.InSample(n, 1) + inverted.InSample(n, 1);
      EXPECT_NE(plain.InSample(n, 1), inverted.InSample(n, 1)) << n;
    }
    EXPECT_EQ(both, coded);
  }
}

TEST_F(AreaWalk, TheWindowSeesTheMessagesInOrderAndMayStop) {
  TMap map;
  Open(map, "progress", 500);
  TObjectInfo area;
  Area(map, area, 30);
  for (int processors : {1, 4}) {
    SetProcessorNumber(processors);
    gMessages.clear();
    gStopAt = -1;
    TMapSelect s(&map);
    s.SetWinHandle(kWindow);
    ASSERT_EQ(AreaSet(s, 0, area, 1, kAreaTouch, 1, nullptr, 0), 1);
    EXPECT_EQ(s.IsSample(), 1);
    ASSERT_GE(gMessages.size(), 4u);
    EXPECT_EQ(gMessages[0].message, 0x593u);
    EXPECT_EQ(gMessages[0].wparam, WPARAM(-1));
    EXPECT_TRUE(gMessages[0].text);
    EXPECT_EQ(gMessages[1].message, 0x590u);
    EXPECT_EQ(gMessages[1].wparam, 1);
    EXPECT_EQ(gMessages.back().message, 0x590u);
    EXPECT_EQ(gMessages.back().wparam, WPARAM(-2));
    WPARAM last = 0;
    for (size_t i = 2; i + 1 < gMessages.size(); ++i) {
      EXPECT_EQ(gMessages[i].message, 0x590u);
      EXPECT_GT(gMessages[i].wparam, last);
      EXPECT_LE(gMessages[i].wparam, 100);
      last = gMessages[i].wparam;
    }
    EXPECT_EQ(last, 100);
    // A window that stops at its first percentage leaves no sample.
    gMessages.clear();
    gStopAt = 0;
    TMapSelect stopped(&map);
    stopped.SetWinHandle(kWindow);
    ASSERT_EQ(AreaSet(stopped, 0, area, 1, kAreaTouch, 1, nullptr, 0), 1);
    EXPECT_EQ(stopped.IsSample(), 0);
    EXPECT_EQ(stopped.GetSampleMemory(), nullptr);
    EXPECT_EQ(gMessages.back().wparam, WPARAM(-2));
  }
}

}  // namespace
}  // namespace kst::test
