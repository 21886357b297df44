// The object handle's point-count check and its error reports in the map's
// log: the object line with the key split into its halves, the subobject
// line, and the report of every short subobject.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/fake_map.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

class ObjectReport : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    UseObjectSemantics();
    PassportLayout l;
    l.mapName = "Report";
    l.rscName = "handle.rsc";
    l.scale = 10000;
    l.sheets = {SheetFilesLayout("r1")};
    std::vector<SheetObjectLayout> objects(3);
    objects[0].key = 0x00010002;
    objects[0].code = kObjLine;
    objects[0].points = {100, 200, 300, 400};
    // An area of three points (no closing point) and a sound closed triangle.
    objects[1].local = 1;
    objects[1].code = kObjLine;
    objects[1].points = {0, 0, 0, 10, 10, 10};
    objects[2].local = 1;
    objects[2].code = kObjLine;
    objects[2].points = {0, 0, 0, 10, 10, 10, 0, 0};
    name_ = Utf8ToUtf16(WriteSheetMap(dir_.path(), "report.sit", l, {objects}));
    WriteBytes(dir_.path() + "/handle.rsc", HandleClassifier().Build());
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
  }
  void TearDown() override {
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  // Everything written to the logs so far (the map closed first so that
  // the log is flushed).
  std::string Log() {
    map_.CloseData();
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
      if (entry.is_regular_file() && (entry.path().extension() == ".LOG" || entry.path().extension() == ".log"))
        text += ReadText(entry.path().string());
    return text;
  }
  ScratchDir dir_{"objects_report"};
  std::u16string name_;
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(ObjectReport, ReportNamesTheObjectByKeyHalvesAndSubobject) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 1));
  ASSERT_EQ(info.ErrorMessage("broken side", 1, 1), 1);
  EXPECT_EQ(info.ErrorMessage(static_cast<const char*>(nullptr), 1, 1), 0);
  const std::string log = Log();
  EXPECT_NE(log.find("Object : "), std::string::npos) << log;
  EXPECT_NE(log.find("-1/2"), std::string::npos) << log;
  EXPECT_NE(log.find(" subobject : 0"), std::string::npos) << log;
  EXPECT_NE(log.find("broken side"), std::string::npos) << log;
}

TEST_F(ObjectReport, ShortAreaIsReportedAndFails) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 3));
  EXPECT_EQ(info.CheckMetricStructure(), 1) << "a closed triangle passes";
  ASSERT_TRUE(info.Object(&map_, 1, 2));
  EXPECT_EQ(info.CheckMetricStructure(), 0);
  // A line of one point.
  ASSERT_TRUE(info.Object(&map_, 1, 1));
  info.Metric().GoPointSubject(2, 0);
  info.Metric().DeletePoint();
  EXPECT_EQ(info.CheckMetricStructure(), 0);
  const std::string log = Log();
  EXPECT_NE(log.find("Square object has points count less 4"), std::string::npos) << log;
  EXPECT_NE(log.find("Line object has points count less 2"), std::string::npos) << log;
}

TEST(ObjectReportWithoutMap, NothingIsWritten) {
  TObjectInfo info;
  EXPECT_EQ(info.ErrorMessage(u"text", 1, 0), 0);
  EXPECT_EQ(info.CheckMetricStructure(), 0);
}

}  // namespace
}  // namespace kst::test
