// The map's sheet frames and corners, file names, the "Real" conversions,
// the semantic dependence of signs, and what every forwarder of a closed
// map answers.
#include <gtest/gtest.h>

#include <cmath>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap/mapstorage.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_map_seek.h"
#include "vectormap/kst_site.h"

namespace kst {
namespace {

// Each test starts from a freshly written map of one sheet holding one object, with its classifier
// beside it. The fixture only prepares the files: every test that needs the map opens name_
// through its own TMap, so changes made in one test do not reach the next.
class MapForwarders : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    test::PassportLayout l;
    l.mapName = "Forward";
    l.rscName = "f.rsc";
    auto sheet = test::SheetFilesLayout("f1");
    // Four unequal values, so that an accessor picking the wrong frame element is not hidden by
    // equal numbers.
    sheet.frame[0] = 10, sheet.frame[1] = 20, sheet.frame[2] = 30, sheet.frame[3] = 40;
    l.sheets = {sheet};
    std::vector<test::SheetObjectLayout> objects(1);
    objects[0].points = {1, 2, 3, 4};
    // The object lists run parallel to l.sheets: one inner list for the one sheet.
    name_ = Utf8ToUtf16(test::WriteSheetMap(dir_.path(), "f.sit", l, {objects}));
    // The file must carry the name given in l.rscName, since that is the classifier name written
    // into the map's passport.
    test::WriteBytes(dir_.path() + "/f.rsc", test::SmallClassifier().Build());
  }
  void TearDown() override { SetMessageEnable(oldMessages_); }

  test::ScratchDir dir_{"vectormap_forwarders"};
  std::u16string name_;
  int oldMessages_ = 0;
};

TEST_F(MapForwarders, SheetRecordFieldsAndFileNames) {
  TMap map;
  ASSERT_EQ(map.OpenData(name_.c_str()), 1);
  ASSERT_NE(map.ListFrame(1), nullptr);
  EXPECT_EQ(map.ListFrame(1), map.GetListFrame(1));
  // Comparing addresses shows that the frame is handed out in place, inside the sheet's
  // descriptor, and not as a copy.
  EXPECT_EQ(reinterpret_cast<double*>(map.ListFrame(1)), map.GetListDesc(1)->FrameUnits);
  EXPECT_EQ(map.ListFrame(2), nullptr);
  // The descriptor is changed directly in memory, so the corner accessors must read the live
  // record. B1 answers for the south-west latitude and L4 for the south-east longitude; 0.5 and
  // 0.25 are exact in binary, which makes plain equality sound.
  map.GetListDesc(1)->Register.B1 = 0.5;
  map.GetListDesc(1)->Register.L4 = 0.25;
  EXPECT_EQ(map.BSouthWestCoordinate(1), 0.5);
  EXPECT_EQ(map.BSW(1), 0.5);
  EXPECT_EQ(map.LSE(1), 0.25);
  EXPECT_EQ(map.LSouthEastCoordinate(1), 0.25);
  // The map has one sheet, so number 2 is out of range and yields 0.
  EXPECT_EQ(map.BNE(2), 0.0);
  // The view position is the sheet's; beyond the sheets the map's own.
  EXPECT_EQ(map.ViewPosition(1), reinterpret_cast<DOUBLEPOINT*>(&map.GetListDesc(1)->OriginX));
  // Sheet 5 does not exist and 0 names no single sheet; both must give the same non-null pointer.
  DOUBLEPOINT* own = map.ViewPosition(5);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own, map.ViewPosition(0));

  char16_t name[512];
  const struct {
    int kind;
    const char16_t* ending;
  } kinds[] = {{1, u"f1.hdr"}, {2, u"f1.dat"}, {3, u"f1.sem"}, {4, u"f1.gra"}};
  for (const auto& k : kinds) {
    // The size goes in as bytes, not characters: 1024 for these 512 two-byte units. The assertion
    // is fatal because the next line reads the buffer.
    ASSERT_NE(map.GetFilesName(1, k.kind, name, sizeof name), 0) << k.kind;
    EXPECT_TRUE(std::u16string(name).ends_with(k.ending)) << Utf16ToUtf8(name);
  }
  // Kinds run from 1 to 4, so the neighbours on both sides, 5 and 0, are refused.
  EXPECT_EQ(map.GetFilesName(1, 5, name, sizeof name), 0);
  EXPECT_EQ(map.GetFilesName(1, 0, name, sizeof name), 0);
}

TEST_F(MapForwarders, RealObjectCountsLeaveDeletedObjectsOut) {
  TMap map;
  ASSERT_EQ(map.OpenData(name_.c_str()), 1);
  EXPECT_EQ(map.GetRealObjectCount(), 1);
  EXPECT_EQ(map.GetRealObjectCount(1), 1);
  // Deleting the only object takes the count from 1 to 0.
  ASSERT_EQ(map.DeleteObject(1, 1), 1);
  EXPECT_EQ(map.GetRealObjectCount(), 0);
  const int32_t* frame = map.GetStorage()->MapFrameUnits();
  // The expected values come from the storage's own frame, where element 0 is the largest X and
  // element 3 the smallest Y.
  EXPECT_EQ(map.MaxX(), frame[0]);
  EXPECT_EQ(map.MinY(), frame[3]);
}

TEST_F(MapForwarders, SignsDependOnSemanticsByCodeKindOrHeadBit) {
  TMap map;
  ASSERT_EQ(map.OpenData(name_.c_str()), 1);
  char head[48] = {};
  EXPECT_EQ(map.IsObjectImageWithSemantic(head, map.GetResource()), 1);  // code 0
  head[10] = 1;                                                           // a kind without semantic signs
  EXPECT_EQ(map.IsObjectImageWithSemantic(head, map.GetResource()), 0);
  // Byte 10 still holds 1, which alone gave 0 above, so the top bit of byte 34 is what turns the
  // answer to 1.
  head[34] = char(0x80);
  EXPECT_EQ(map.IsObjectImageWithSemantic(head, map.GetResource()), 1);
  EXPECT_EQ(map.IsObjectImageWithSemantic(nullptr, map.GetResource()), 0);
}

TEST_F(MapForwarders, AClosedMapAnswersZeroAndDoesNothing) {
  // OpenData is never called on this map, so each forwarder has to cope without a storage behind
  // it.
  TMap map;
  char16_t wide[64] = {u'x'};
  char buffer[16] = {};
  // A non-zero start value reveals whether a refused call still writes to its output; it must stay
  // 7.
  int32_t length = 7;
  EXPECT_EQ(map.ListFrame(1), nullptr);
  EXPECT_EQ(map.BSW(1), 0.0);
  EXPECT_EQ(map.GetFilesName(1, 1, wide, sizeof wide), 0);
  EXPECT_EQ(map.OpenStorageList(1, 0), 0);
  EXPECT_EQ(map.CloseList(1), 0);
  EXPECT_EQ(map.ReadPasp(0), 0);
  EXPECT_EQ(map.GetExcodeOffset(), 0u);
  EXPECT_EQ(map.ReadExcode(0, buffer, sizeof buffer), 0);
  EXPECT_EQ(map.SaveExcodeTable(buffer, buffer, 4), 0);
  EXPECT_EQ(map.WriteToLog(u"text", 0), 0);
  EXPECT_EQ(map.UpdateListObjects(1, 1000, 0, nullptr, 0), 0);
  EXPECT_EQ(map.GetSheetFilesLength(1, &length, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(map.SaveMapOnServer(1, u"HOST#x#ALIAS#m", 1), 0);
  {
    // The real selection comes from the selection subsystem (installed at
    // the library's start); without it there is none.
    const MapSelectAccess select = CurrentMapSelectAccess();
    // The access table is shared by the whole process, so the saved one is put back right after
    // the check. EXPECT does not leave the function on failure, which lets the restore run either
    // way.
    InstallMapSelectAccess({});
    EXPECT_EQ(map.GetRealSelect(), nullptr);
    InstallMapSelectAccess(select);
  }
  EXPECT_EQ(map.GetDocTranslate(), nullptr);
  EXPECT_EQ(map.CheckNeedTranslate(), 0);
  EXPECT_EQ(map.RscState(), 0);
  EXPECT_EQ(map.WriteObjectData(1, nullptr, nullptr), 0);
  EXPECT_EQ(map.UpdateObjectData(1, 1, nullptr, 0, 0), 0);
  EXPECT_EQ(map.CreateSemnFile(1), 0);
  EXPECT_EQ(map.ReadBackData(1, 0, buffer, sizeof buffer), 0);
  EXPECT_EQ(map.GetRealObjectCount(), 0);
  EXPECT_EQ(map.GetRealObjectCount(1), 0);
  EXPECT_EQ(map.MaxX(), 0);
  EXPECT_EQ(map.MinY(), 0);
  // These two calls return nothing to compare; the test only requires that they come back on a
  // closed map.
  map.SetNullPoint();
  map.ErrorMessage(60003, "missing.sit");  // through the library's report
  EXPECT_EQ(mapIsCommonBufferActive(), 0);
}

TEST(UserMap, UnitsArePlaneMetres) {
  TSite site;
  double x = 6200000, y = 480000;
  double b = 0, l = 0;
  site.XY2BL(x, y, b, l);
  // No fixed numbers are expected here: Dis2Geo works on x and y in place, and they must then
  // equal what XY2BL derived from the same starting point.
  EXPECT_EQ(site.Dis2Geo(x, y), site.IsGeo());
  EXPECT_EQ(x, b);
  EXPECT_EQ(y, l);
}

}  // namespace
}  // namespace kst
