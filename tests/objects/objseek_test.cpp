// The vector map's point search on a map written by the test writer: the
// square around the point, point objects only, deleted objects left out,
// the semantic code and text, the seek selection, further sheets, and the
// search around the points of another object.
#include <gtest/gtest.h>

#include <string>

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/fake_map.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_map_seek.h"

namespace kst::test {
namespace {

constexpr int kNameCode = 9;

std::vector<unsigned char> NameSemantics(const char16_t* text) {
  TSemBlock name;
  name.Code(kNameCode);
  name.Value(text);
  std::vector<char> record = SemanticRecord({name});
  return {record.begin(), record.end()};
}

class PointSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    UseObjectSemantics();
    ASSERT_EQ(map_.OpenData(Write().c_str()), 1);
  }
  void TearDown() override {
    InstallMapSelectAccess({});
    SetMessageEnable(oldMessages_);
  }

  // Two sheets in plane metres. Sheet 1: 1 a line through (100, 100); 2 a
  // point at (100, 100) marked deleted; 3 a point at (103, 98) named
  // "Well"; 4 a point at (100, 100) named "Tower"; 5 a point at (500, 500).
  // Sheet 2: 1 a point at (900, 900).
  std::u16string Write() {
    PassportLayout l;
    l.mapName = "Points";
    l.rscName = "handle.rsc";
    l.scale = 10000;
    l.precision = 2;
    SetTransverseMercator(l, 33);
    l.sheets = {SheetFilesLayout("p1"), SheetFilesLayout("p2")};
    std::vector<SheetObjectLayout> first(5), second(1);
    first[0].local = kLocalLine;
    first[0].code = kObjLine;
    first[0].points = {100, 100, 200, 200};
    for (int i : {1, 2, 3, 4}) {
      first[size_t(i)].local = kLocalPoint;
      first[size_t(i)].code = kObjPoint;
    }
    first[1].points = {100, 100};
    first[2].points = {103, 98};
    first[2].semantics = NameSemantics(u"Well");
    first[3].points = {100, 100};
    first[3].semantics = NameSemantics(u"Tower");
    first[4].points = {500, 500};
    second[0].local = kLocalPoint;
    second[0].code = kObjPoint;
    second[0].points = {900, 900};
    auto name = WriteSheetMap(dir_.path(), "points.sit", l, {first, second});
    // Object 2 of sheet 1 is marked deleted (state word at 34 of its head).
    std::string head = dir_.path() + "/p1.hdr";
    auto bytes = ReadBytes(head);
    bytes[48 * 2 + 34] |= 1;
    WriteBytes(head, bytes);
    WriteBytes(dir_.path() + "/handle.rsc", HandleClassifier().Build());
    return Utf8ToUtf16(name);
  }

  // The sheet and number found, or (0, 0).
  std::pair<int, int> Seek(double x, double y, double distance, int code = 0, const char16_t* text = nullptr,
                           int useSelect = 0) {
    TObjectInfo found;
    DOUBLEPOINT p{x, y};
    if (!map_.SeekPointObjectByDistance(&found, &p, distance, code, text, useSelect)) return {0, 0};
    return {found.ListNumber(), found.ObjectNumber()};
  }

  ScratchDir dir_{"objects_seek"};
  int oldMessages_ = 0;
  TMap map_;
};

TEST_F(PointSearch, FindsTheFirstPointObjectInTheSquare) {
  const struct {
    double x, y, distance;
    int code;
    const char16_t* text;
    std::pair<int, int> expected;
  } cases[] = {
      {100, 100, 0, 0, nullptr, {1, 4}},     // exactly at the point: the line and the deleted point pass by
      {101, 99, 2, 0, nullptr, {1, 3}},      // (103, 98) lies inside the square before object 4
      {101, 99, 0.5, 0, nullptr, {0, 0}},    // nothing that close
      {101, 99, 2, kNameCode, u"tower", {1, 4}},  // the name, without regard to case
      {101, 99, 2, kNameCode, u"Towe", {0, 0}},   // the whole value must match
      {101, 99, 2, kNameCode, nullptr, {1, 3}},   // the code alone
      {101, 99, 2, kNameCode + 1, nullptr, {0, 0}},
      {900, 900, 1, 0, nullptr, {2, 1}},     // the second sheet
      {500, 500, 1e-9, 0, nullptr, {1, 5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Seek(c.x, c.y, c.distance, c.code, c.text), c.expected) << c.x << " " << c.y << " " << c.distance;
  }
}

TEST_F(PointSearch, TheSeekSelectionLimitsSheetsAndObjectsOnlyWhenAskedFor) {
  MapSelectAccess select;
  select.seekSheet = [](TMap*, int sheet) { return sheet == 1 ? 0 : 1; };
  InstallMapSelectAccess(select);
  EXPECT_EQ(Seek(900, 900, 1, 0, nullptr, 1), std::make_pair(2, 1));
  EXPECT_EQ(Seek(100, 100, 5, 0, nullptr, 1), std::make_pair(0, 0));
  EXPECT_EQ(Seek(100, 100, 5, 0, nullptr, 0), std::make_pair(1, 3));

  select.seekSheet = nullptr;
  select.seekObject = [](TMap*, const char*, int number, int) { return number == 3 ? 0 : 1; };
  InstallMapSelectAccess(select);
  EXPECT_EQ(Seek(101, 99, 5, 0, nullptr, 1), std::make_pair(1, 4));
}

TEST_F(PointSearch, SearchesAroundEveryPointOfAnotherObject) {
  TObjectInfo line, found;
  ASSERT_TRUE(line.Object(&map_, 1, 1));  // (100, 100) and (200, 200)
  ASSERT_EQ(map_.SeekPointObjectByDistanceAndName(&line, &found, 1, 0, nullptr, 0), 1);
  EXPECT_EQ(found.ObjectNumber(), 4);
  // Nothing named "Well" near either point.
  EXPECT_EQ(map_.SeekPointObjectByDistanceAndName(&line, &found, 1, kNameCode, u"Well", 0), 0);
}

// A map of sheets in discrete units (half a metre each, a zero point and
// sheet origins): the search square meets the object where its plane
// point is.
TEST_F(PointSearch, DiscreteUnitsOfAMapOfSheets) {
  PassportLayout l;
  l.mapName = "Units";
  l.rscName = "handle.rsc";
  l.scale = 10000;
  l.deviceCapability = 20000;
  l.zeroX = 6000000;
  l.zeroY = 400000;
  SetTransverseMercator(l, 33);
  auto sheet = SheetFilesLayout("u1");
  const double corners[8] = {6001000, 401000, 6002000, 401000, 6002000, 402000, 6001000, 402000};
  std::copy(corners, corners + 8, sheet.corners);
  l.sheets = {sheet};
  std::vector<SheetObjectLayout> objects(2);
  for (auto& o : objects) {
    o.local = kLocalPoint;
    o.code = kObjPoint;
  }
  objects[0].points = {1000, 2000};
  objects[1].points = {1010, 2040};
  auto name = WriteSheetMap(dir_.path(), "units.sit", l, {objects});
  TMap map;
  ASSERT_EQ(map.OpenData(Utf8ToUtf16(name).c_str()), 1);
  ASSERT_EQ(map.GetMetInDis(), 0.5);
  TObjectInfo second;
  ASSERT_TRUE(second.Object(&map, 1, 2));
  DOUBLEPOINT plane{};
  ASSERT_TRUE(second.GetObjectPlanePoint(plane, 1, 0));
  TObjectInfo found;
  ASSERT_EQ(map.SeekPointObjectByDistance(&found, &plane, 0.25, 0, nullptr, 0), 1);
  EXPECT_EQ(found.ObjectNumber(), 2);
  // Object 1 lies 5 m and 20 m off object 2: from this point it is 4 m and
  // 6 m away, object 2 1 m and 14 m.
  DOUBLEPOINT near{plane.X - 1, plane.Y - 14};
  ASSERT_EQ(map.SeekPointObjectByDistance(&found, &near, 4, 0, nullptr, 0), 0);
  ASSERT_EQ(map.SeekPointObjectByDistance(&found, &near, 7, 0, nullptr, 0), 1);
  EXPECT_EQ(found.ObjectNumber(), 1);
}

TEST_F(PointSearch, RefusesMissingArguments) {
  TObjectInfo found;
  DOUBLEPOINT p{100, 100};
  EXPECT_EQ(map_.SeekPointObjectByDistance(nullptr, &p, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(map_.SeekPointObjectByDistance(&found, nullptr, 1, 0, nullptr, 0), 0);
  TMap closed;
  EXPECT_EQ(closed.SeekPointObjectByDistance(&found, &p, 1, 0, nullptr, 0), 0);
}

}  // namespace
}  // namespace kst::test
