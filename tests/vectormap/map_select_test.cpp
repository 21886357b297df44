// The map's real selection through the selection seam: rebuilt once per map
// state, and reset instead of built for maps of many sheets.
#include <gtest/gtest.h>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_map_seek.h"

namespace kst {
namespace {

struct SelectLog {
  int built = 0, reset = 0, released = 0;
};
// Global because the installed callbacks capture nothing and so cannot reach the fixture; SetUp
// clears it, or counts would carry over between tests.
SelectLog gLog;

class RealSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    gLog = {};
    MapSelectAccess a;
    a.realRestricted = [](TMap*) { return 1; };
    a.realSelectAll = [](TMap*) { ++gLog.reset; };
    a.realSelectByMap = [](TMap*, int) { ++gLog.built; };
    a.release = [](TMap*) { ++gLog.released; };
    InstallMapSelectAccess(a);
  }
  void TearDown() override {
    InstallMapSelectAccess({});
    SetMessageEnable(oldMessages_);
  }

  // Writes a map with the given number of sheets, named s1, s2 and so on, each with an empty
  // object list. The count is part of the file name: 148 sheets give m148.sit.
  std::u16string Write(int sheets) {
    test::PassportLayout l;
    l.mapName = "Many";
    l.rscName = "many.rsc";
    std::vector<std::vector<test::SheetObjectLayout>> objects(static_cast<size_t>(sheets));
    for (int i = 1; i <= sheets; ++i) l.sheets.push_back(test::SheetFilesLayout("s" + std::to_string(i)));
    auto name = test::WriteSheetMap(dir_.path(), "m" + std::to_string(sheets) + ".sit", l, objects);
    test::WriteBytes(dir_.path() + "/many.rsc", test::SmallClassifier().Build());
    return Utf8ToUtf16(name);
  }

  test::ScratchDir dir_{"vectormap_realselect"};
  int oldMessages_ = 0;
};

TEST_F(RealSelect, BuiltOncePerMapState) {
  {
    TMap map;
    ASSERT_EQ(map.OpenData(Write(148).c_str()), 1);
    // The result tells whether a build took place: 1 on the first call, 0 on the second because
    // the map state is unchanged.
    EXPECT_EQ(map.AdjustRealSelect(0), 1);
    EXPECT_EQ(map.AdjustRealSelect(0), 0);
    EXPECT_EQ(gLog.built, 1);
    // Moving the state on by one makes the built selection out of date, so the next call builds
    // again and the counter goes from 1 to 2.
    map.SaveMode(map.MapState() + 1);
    EXPECT_EQ(map.AdjustRealSelect(0), 1);
    EXPECT_EQ(gLog.built, 2);
    EXPECT_EQ(gLog.reset, 0);
  }
  // Checked outside the inner block because the release happens when the map is destroyed there.
  EXPECT_EQ(gLog.released, 1);  // the map released its contexts
}

TEST_F(RealSelect, ManySheetsResetTheSelectionUnlessForced) {
  TMap map;
  // One sheet more than the 148 that are still built without forcing.
  ASSERT_EQ(map.OpenData(Write(149).c_str()), 1);
  EXPECT_EQ(map.AdjustRealSelect(0), 0);
  EXPECT_EQ(gLog.built, 0);
  EXPECT_EQ(gLog.reset, 1);
  // A non-zero argument forces the build despite the sheet count.
  EXPECT_EQ(map.AdjustRealSelect(1), 1);
  EXPECT_EQ(gLog.built, 1);
}

TEST_F(RealSelect, AdjustDataBringsTheSelectionUpToDate) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write(2).c_str()), 1);
  // The 0 speaks of outside changes only; the selection is still built as a side effect, once, and
  // the second call finds it current.
  EXPECT_EQ(map.AdjustData(), 0);  // nothing changed elsewhere
  EXPECT_EQ(gLog.built, 1);
  EXPECT_EQ(map.AdjustData(), 0);
  EXPECT_EQ(gLog.built, 1);
}

}  // namespace
}  // namespace kst
