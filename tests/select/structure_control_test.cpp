// Structure control of a map: damaged metrics repaired and written back,
// unrepairable ones and damaged semantics logged, a zero head counting
// more objects than its file holds corrected, and the progress a window
// sees.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap/document.h"
#include "kstmap/mapcopy.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "select/kst_mapcntrl.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_structure_seam.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

std::vector<std::pair<UINT, int>> gMessages;
LRESULT gAnswer = 0;
int gCancelAt = -1;
LRESULT OnMessage(HWND, UINT message, WPARAM wparam, LPARAM) {
  gMessages.push_back({message, static_cast<int>(wparam)});
  if (gCancelAt >= 0 && static_cast<int>(wparam) >= gCancelAt) return 0x590;
  return gAnswer;
}
int gBoxes = 0;
int gBoxAnswer = kIdYes;
int Box(intptr_t, HWND, const WCHAR*, const WCHAR*, int) {
  ++gBoxes;
  return gBoxAnswer;
}

test::SheetObjectLayout Line(int a) {
  test::SheetObjectLayout o;
  o.points = {a, 1, a + 1, 2, a + 2, 4};
  return o;
}

class StructureControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    gMessages.clear();
    gCancelAt = -1;
    gBoxes = 0;
  }
  void TearDown() override {
    map_.CloseData();
    SetMessageEnable(oldMessages_);
    SetMessageBoxCall(nullptr, 0);
  }
  std::u16string Write(const std::string& name, const std::vector<std::vector<test::SheetObjectLayout>>& sheets) {
    const std::string folder = dir_.file(name);
    fs::create_directories(folder);
    test::PassportLayout l;
    l.mapName = "Control";
    l.rscName = "map.rsc";
    l.scale = 10000;
    for (size_t s = 0; s < sheets.size(); ++s) l.sheets.push_back(test::SheetFilesLayout("s" + std::to_string(s + 1)));
    const std::string passport = test::WriteSheetMap(folder, "town.sit", l, sheets);
    test::WriteBytes(folder + "/map.rsc", test::SmallClassifier().Build());
    return Utf8ToUtf16(passport);
  }
  // Patches the metric record of object n of sheet 1 on disk.
  void PatchMetric(const std::u16string& name, int n, size_t at, uint32_t value, int bytes) {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    ASSERT_EQ(map.OpenList(1), 1);
    const HEADRECORD* h = reinterpret_cast<const HEADRECORD*>(map.GetHead(n, 1));
    ASSERT_NE(h, nullptr);
    const std::string file = Utf16ToUtf8(map.GetStorage()->SheetFileNames(1)[1]);
    const size_t position = h->Metric;
    map.CloseData();
    auto bytesOf = test::ReadBytes(file);
    std::memcpy(bytesOf.data() + position + at, &value, static_cast<size_t>(bytes));
    test::WriteBytes(file, bytesOf);
  }
  // The map's log, read once the open map closes.
  std::u16string LogName() {
    std::u16string log = std::u16string(map_.GetStorage()->GetLogPath());
    if (!log.empty() && !IsPathSeparator(log.back())) log += u'/';
    return log + std::u16string(NameOf(map_.GetStorage()->GetFileName())) + u".LOG";
  }
  std::string CloseAndReadLog() {
    const std::u16string log = LogName();
    map_.CloseData();
    return FileExists(log) ? test::ReadText(Utf16ToUtf8(log)) : "";
  }
  test::ScratchDir dir_{"select_structure_control"};
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(StructureControlTest, RepairsMetricsAndLogsWhatCannotBeRepaired) {
  std::vector<test::SheetObjectLayout> objects = {Line(0), Line(10), Line(20), Line(30)};
  objects[3].semantics = test::SemanticsRecord(16);
  objects[3].semantics[0] = 0x34;  // not a semantics record
  const std::u16string name = Write("a", {objects});
  PatchMetric(name, 2, 14, 99, 2);  // more points counted than the record holds
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  SetMessageEnable(1);
  SetMessageBoxCall(Box, 0);
  EXPECT_EQ(RunStructureControl(&map_, 1, 0), 0);
  EXPECT_EQ(gBoxes, 1) << "errors found are reported once";
  SetMessageEnable(0);
  const std::string log = CloseAndReadLog();
  EXPECT_NE(log.find("The metrics of object has been corrected, ID = 0/2"), std::string::npos) << log;
  EXPECT_NE(log.find("Object semantic struct error : ID = 0/4"), std::string::npos) << log;
  EXPECT_EQ(log.find("ID = 0/1"), std::string::npos);
  // The repaired object was written back: a second run finds nothing.
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  TMapCntrl control;
  control.Init(0, &map_, 1, nullptr);
  EXPECT_EQ(control.StructMap(1, 100.0), 1) << "semantics errors do not count";
}

TEST_F(StructureControlTest, AZeroHeadCountingTooManyObjectsIsCut) {
  const std::u16string name = Write("a", {{Line(0), Line(10), Line(20)}});
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    const std::string head = Utf16ToUtf8(map.GetStorage()->SheetFileNames(1)[0]);
    map.CloseData();
    auto bytes = test::ReadBytes(head);
    ASSERT_EQ(bytes.size(), 4u * 48u);
    const int32_t count = 1000;
    std::memcpy(bytes.data() + 4, &count, 4);
    test::WriteBytes(head, bytes);
  }
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  EXPECT_EQ(RunStructureControl(&map_, 1, 0), 0);
  EXPECT_NE(CloseAndReadLog().find("Object count error"), std::string::npos);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  ASSERT_EQ(map_.OpenList(1), 1);
  EXPECT_EQ(map_.GetObjectCount(1), 3);
  const std::string head = Utf16ToUtf8(map_.GetStorage()->SheetFileNames(1)[0]);
  map_.CloseData();
  int32_t stored = 0;
  std::memcpy(&stored, test::ReadBytes(head).data() + 4, 4);
  EXPECT_EQ(stored, 3) << "the head file's count is repaired";
}

// Damaged zero heads, head records and head files: the control ends, and
// the map opens afterwards.
TEST_F(StructureControlTest, DamagedHeadsAndCountsNeverLoop) {
  struct Case {
    const char* what;
    int32_t count;     // zero head count written, or 0 to keep it
    bool garbage;      // the object heads are overwritten with noise
    size_t cut;        // bytes cut from the end of the head file
  } cases[] = {
      {"negative count", -5, false, 0},
      {"huge count", INT32_MAX, false, 0},
      {"noise in the heads", 0, true, 0},
      {"head file cut inside a record", 0, false, 20},
      {"noise and a huge count", INT32_MAX, true, 7},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string name = Write("d" + std::to_string(++n), {{Line(0), Line(10), Line(20), Line(30)}});
    {
      TMap map;
      ASSERT_EQ(map.OpenData(name.c_str()), 1);
      const std::string head = Utf16ToUtf8(map.GetStorage()->SheetFileNames(1)[0]);
      map.CloseData();
      auto bytes = test::ReadBytes(head);
      if (c.count) std::memcpy(bytes.data() + 4, &c.count, 4);
      if (c.garbage) {
        const auto noise = test::RandomBytes(bytes.size() - 48, 7);
        std::copy(noise.begin(), noise.end(), bytes.begin() + 48);
      }
      bytes.resize(bytes.size() - c.cut);
      test::WriteBytes(head, bytes);
    }
    ASSERT_EQ(map_.OpenData(name.c_str()), 1);
    EXPECT_EQ(RunStructureControl(&map_, 1, 0), 0);
    map_.CloseData();
    TMap again;
    EXPECT_EQ(again.OpenData(name.c_str()), 1);
  }
}

// A map its previous user left without closing is controlled when it is
// opened next, and its repaired metric is written back.
TEST_F(StructureControlTest, AMapLeftOpenIsControlledAtTheNextOpen) {
  const std::u16string name = Write("crash", {{Line(0), Line(10)}});
  PatchMetric(name, 2, 14, 99, 2);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* map = new TMap();  // never closed: the process ends
    _exit(map->OpenData(name.c_str()) ? 3 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 3);
  SetLanguageCode(1);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  const std::string log = CloseAndReadLog();
  EXPECT_NE(log.find("Structure control - Previous open map fault"), std::string::npos) << log;
  EXPECT_NE(log.find("The metrics of object has been corrected, ID = 0/2"), std::string::npos) << log;
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  TMapCntrl control;
  control.Init(0, &map_, 1, nullptr);
  EXPECT_EQ(control.StructMap(1, 100.0), 1);
}

TEST_F(StructureControlTest, ProgressRunsOverBothSheetsAndCanBeCancelled) {
  std::vector<test::SheetObjectLayout> sheet;
  for (int i = 0; i < 10; ++i) sheet.push_back(Line(i));
  const std::u16string two = Write("two", {sheet, sheet});
  const HWND window = 0x7715;
  RegisterWindow(window, OnMessage);
  ASSERT_EQ(map_.OpenData(two.c_str()), 1);
  EXPECT_EQ(RunStructureControl(&map_, 1, window), 0);
  ASSERT_GE(gMessages.size(), 4u);
  EXPECT_EQ(gMessages.front(), std::make_pair(0x590u, -1));
  EXPECT_EQ(gMessages.back(), std::make_pair(0x590u, -2));
  std::vector<int> percents;
  for (size_t i = 1; i + 1 < gMessages.size(); ++i) percents.push_back(gMessages[i].second);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100);
  EXPECT_NE(std::find(percents.begin(), percents.end(), 50), percents.end());
  // An answer of 0x590 stops the run in the first sheet.
  gMessages.clear();
  gCancelAt = 20;
  TMapCntrl control;
  control.Init(window, &map_, 1, nullptr);
  EXPECT_EQ(control.StructMap(1, 50.0), -1);
  EXPECT_FALSE(control.IsContinue());
  gCancelAt = -1;
  map_.CloseData();
  // One small sheet: no stage text and no progress.
  gMessages.clear();
  std::vector<test::SheetObjectLayout> small(50, Line(1));
  const std::u16string one = Write("one", {small});
  ASSERT_EQ(map_.OpenData(one.c_str()), 1);
  EXPECT_EQ(RunStructureControl(&map_, 1, window), 0);
  EXPECT_TRUE(gMessages.empty());
  RegisterWindow(window, nullptr);
}

TEST_F(StructureControlTest, TheControlAtOpenObeysItsSwitchAndTheUser) {
  const std::u16string name = Write("a", {{Line(0)}});
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  EXPECT_EQ(mapSetStructureControlFlag(0), 1);
  EXPECT_EQ(map_.StructureControl(), -1);
  EXPECT_EQ(mapSetStructureControlFlag(1), 0);
  EXPECT_EQ(map_.StructureControl(), 0);
  map_.CloseData();
  // A large map asks first; No leaves it uncontrolled.
  std::vector<std::vector<test::SheetObjectLayout>> sheets(21, std::vector<test::SheetObjectLayout>{Line(0)});
  const std::u16string large = Write("large", sheets);
  ASSERT_EQ(map_.OpenData(large.c_str()), 1);
  SetMessageEnable(1);
  SetMessageBoxCall(Box, 0);
  gBoxAnswer = kIdNo;
  EXPECT_EQ(map_.StructureControl(), -1);
  EXPECT_EQ(gBoxes, 1);
  gBoxAnswer = kIdYes;
  EXPECT_EQ(map_.StructureControl(), 0);
  SetMessageEnable(0);
  // Without a map nothing is done.
  EXPECT_EQ(RunStructureControl(nullptr, 1, 0), 0);
  EXPECT_EQ(mapSiteStructureControl(0, 0, 1, 0), 0);
}

}  // namespace
}  // namespace kst
