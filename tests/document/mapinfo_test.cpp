// Map information through a document, on sheet maps written by the map
// writer: names, folder, counts, registers, sheets by point and name,
// frames, limits and nomenclatures, with the bad-input results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "doc_fixture.h"
#include "geodesy/kst_register.h"
#include "document/kst_doclist.h"
#include "kstmap.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"

namespace kst {
namespace {

using test::PassportLayout;

// An object handle listed as the library lists those it hands out, freed
// at the end of its scope.
struct ListedObject {
  HOBJ handle = ListObjectHandle(std::make_unique<TObjectInfo>());
  ~ListedObject() { FreeObjectHandle(handle); }
  // The reference points into the listed object itself, so it must not be used after the
  // destructor has freed the handle.
  TObjectInfo& operator*() { return *ObjectOf(handle); }
};
using test::SheetObjectLayout;

// Multiplying by this turns degrees into radians, the unit the library's angles use here; dividing
// turns them back into degrees.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Two overlapping sheets of a UTM zone 37 map: sheet 1 holds three objects
// (the second marked deleted), sheet 2 one and its frame object.
class MapInfo : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();  // the static library runs no initialiser of its own
    PassportLayout l;
    l.mapName = l.wideMapName = "Valley of the long river";
    l.rscName = l.wideRscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    // The second argument is the axis meridian in degrees: zone 37 gives 37 * 6 - 183 = 39. The
    // register test reads it back in radians.
    test::SetUtm(l, 39);
    l.sheets = {test::SheetFilesLayout("north"), test::SheetFilesLayout("south")};
    l.sheets[0].nomenclature = l.sheets[0].wideNomenclature = "N-37-1";
    l.sheets[0].name = "North part";
    l.sheets[1].nomenclature = l.sheets[1].wideNomenclature = "N-37-2";
    l.sheets[1].name = "South part";
    // Each row is X1, Y1, X2, Y2, with X running north and Y east. The sheets share the square
    // 5005000..5010000 by 405000..410000, so (5007000, 407000) lies in both and (5001000, 401000)
    // in sheet 1 alone.
    const double frames[2][4] = {{5000000, 400000, 5010000, 410000}, {5005000, 405000, 5015000, 415000}};
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < 4; ++k) l.sheets[s].frame[k] = frames[s][k];
    std::vector<SheetObjectLayout> first(3), second(2);
    // Points are listed as x, y pairs in metres, so each of these objects has two points. The
    // reprojection test at the end relies on this first pair, (5000100, 400100).
    first[0].points = {5000100, 400100, 5000200, 400200};
    first[1].points = {5000300, 400300, 5000400, 400400};
    first[2].points = {5000500, 400500, 5000600, 400600};
    second[0].points = {5006000, 406000, 5006100, 406100};
    // Sheet 2's frame object (internal code 15), inside its record's frame.
    second[1].code = 15;
    // The outline closes on its first point and runs 100 m inside the record's frame. That gap
    // lets a test tell whether a frame came from the object or from the sheet's record.
    second[1].points = {5005100, 405100, 5014900, 405100, 5014900, 414900, 5005100, 414900, 5005100, 405100};
    // The classifier goes into the map's folder under the name the passport gives, before the map
    // is opened. The layer and rsc name tests depend on it.
    test::WriteBytes(dir_.file("map.rsc"), test::SmallClassifier().Build());
    path_ = test::WriteSheetMap(dir_.path(), "valley.map", l, {first, second});
    // The deletion is a byte edit of the file on disk, so it has to come after the map is written
    // and before it is opened.
    MarkDeleted("north.hdr", 2);
    doc_ = mapOpenDataUn(U(path_).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an ASSERT in SetUp has failed, so doc_ may still be 0
    // here. The map is closed before the base fixture tears down.
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  // Sets the deleted bit in the state word of object n's head.
  void MarkDeleted(const std::string& file, int n) {
    std::vector<unsigned char> head = test::ReadBytes(dir_.file(file));
    // Heads are 48 bytes apart and n counts from 1, so 48 bytes stand before the head of object 1.
    // For n = 2 the byte changed is 48 * 2 + 34 = 130. The OR keeps the other bits of the state
    // word.
    head[48 * size_t(n) + 34] |= 1;
    test::WriteBytes(dir_.file(file), head);
  }
  std::string path_;
  HMAP doc_ = 0;
};

TEST_F(MapInfo, NamesPathTypeAndCountsAreThePassports) {
  EXPECT_STREQ(mapGetMapName(doc_), "Valley of the long river");
  char name[16];
  // Sixteen bytes hold 15 characters and the terminator. A cut name still counts as success, so
  // the result 1 does not tell the caller that text was lost.
  EXPECT_EQ(mapGetMapNameEx(doc_, name, sizeof name), 1);
  EXPECT_STREQ(name, "Valley of the l");  // cut and terminated
  WCHAR wide[8];
  // The size is in bytes even for wide text: 16 bytes make 8 characters, 7 of text and the
  // terminator. This form answers with a character count, unlike the narrow one above, which
  // answers 1.
  EXPECT_EQ(mapGetMapNameUn(doc_, wide, sizeof wide), 8);
  EXPECT_EQ(std::u16string(wide), u"Valley ");  // character 7 of 8 set to 0

  std::string folder = dir_.path() + "/";
  // The folder comes back with its closing slash, so a caller can append a file name directly.
  EXPECT_STREQ(mapGetMapPath(doc_), folder.c_str());
  WCHAR path[1024];
  EXPECT_EQ(mapGetMapPathUn(doc_, path, sizeof path), 1);
  EXPECT_EQ(std::u16string(path), U(folder));
  // Four characters are 8 bytes, so 8 / 2 - 1 = 3 characters of the folder fit. The cut path still
  // answers 1.
  WCHAR shortPath[4];
  EXPECT_EQ(mapGetMapPathUn(doc_, shortPath, sizeof shortPath), 1);
  EXPECT_EQ(std::u16string(shortPath), U(folder.substr(0, 3)));  // size / 2 - 1 characters

  EXPECT_EQ(mapGetMapType(doc_), 11);
  EXPECT_EQ(mapGetListCount(doc_), 2);
  EXPECT_EQ(mapGetObjectCount(doc_, 1), 3);      // the deleted object counts
  EXPECT_EQ(mapGetRealObjectCount(doc_, 1), 2);  // it does not
  EXPECT_EQ(mapGetObjectCount(doc_, 2), 2);
  EXPECT_EQ(mapGetRealObjectCount(doc_, 2), 2);
  EXPECT_EQ(mapGetMapScale(doc_), 10000);

  // The list name is the sheet's nomenclature, while the sheet name is its descriptive title. The
  // two calls read different fields of the same sheet.
  EXPECT_STREQ(mapGetListName(doc_, 2), "N-37-2");
  EXPECT_STREQ(mapGetSheetName(doc_, 1), "North part");
  char sheet[64];
  // The result is the length of the text without the terminator: "South part" has 10 characters.
  EXPECT_EQ(mapGetSheetNameEx(doc_, 2, sheet, sizeof sheet), 10);
  EXPECT_STREQ(sheet, "South part");
  WCHAR list[64];
  EXPECT_GT(mapGetListNameUn(doc_, 1, list, sizeof list), 0);
  EXPECT_EQ(std::u16string(list), u"N-37-1");
  // The search by name ignores letter case and trailing spaces. Sheet numbers count from 1, which
  // leaves 0 free to mean that no sheet has the name.
  EXPECT_EQ(mapGetListNumberByName(doc_, "n-37-2  "), 2);
  EXPECT_EQ(mapGetListNumberByNameUn(doc_, u"N-37-1"), 1);
  EXPECT_EQ(mapGetListNumberByName(doc_, "N-38"), 0);
}

TEST_F(MapInfo, LayersComeFromTheClassifier) {
  // Layers are numbered from 0, unlike sheets: of the three, 0 is "System" and 1 is "Roads".
  EXPECT_EQ(mapGetLayerCount(doc_), 3);
  EXPECT_STREQ(mapGetLayerName(doc_, 1), "Roads");
  char name[4];
  EXPECT_EQ(mapGetLayerNameEx(doc_, 2, name, sizeof name), 1);
  EXPECT_STREQ(name, "Hyd");
  WCHAR wide[32];
  EXPECT_GT(mapGetLayerNameUn(doc_, 0, wide, sizeof wide), 0);
  EXPECT_EQ(std::u16string(wide), u"System");
}

TEST_F(MapInfo, BadInputGivesTheFailureResults) {
  // Closing a second document on the same file gives a handle that is not zero but no longer names
  // a document. Both it and 0 must be refused, while doc_ stays open.
  HMAP closed = mapOpenDataUn(U(path_).c_str(), 0);
  mapCloseData(closed);
  for (HMAP bad : {HMAP(0), closed}) {
    // The buffers start with text in them so that a call that clears its output on failure can be
    // told from one that leaves it alone.
    char text[8] = "x";
    WCHAR wide[8] = u"x";
    DFRAME frame{};
    MAPREGISTEREX reg{};
    EXPECT_STREQ(mapGetMapName(bad), "");
    EXPECT_EQ(mapGetMapNameEx(bad, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(mapGetMapNameUn(bad, wide, sizeof wide), 0);
    EXPECT_STREQ(mapGetMapPath(bad), "");
    EXPECT_EQ(mapGetMapPathUn(bad, wide, sizeof wide), 0);
    EXPECT_EQ(mapGetMapType(bad), 0);
    EXPECT_EQ(mapGetMapScale(bad), 0);
    EXPECT_EQ(mapGetMapX1(bad), 0.0);
    EXPECT_EQ(mapGetMapY2(bad), 0.0);
    EXPECT_EQ(mapGetListCount(bad), 0);
    EXPECT_EQ(mapGetObjectCount(bad, 1), 0);
    EXPECT_EQ(mapGetRealObjectCount(bad, 1), 0);
    EXPECT_EQ(mapGetMapInfoEx(bad, 1, &reg, nullptr), 0);
    EXPECT_EQ(mapGetLayerCount(bad), 0);
    EXPECT_STREQ(mapGetLayerName(bad, 0), "");
    // The nomenclature call reports a bad document with a null pointer, where the map, path and
    // layer names above give an empty string. A caller must test for null before using it.
    EXPECT_EQ(mapGetListName(bad, 1), nullptr);
    EXPECT_EQ(mapGetListNameUn(bad, 1, wide, sizeof wide), 0);
    EXPECT_EQ(mapWhatListNumber(bad, 5001000, 401000, 1, 3), 0);
    // These calls answer 0 when the sheet is found, so failure has to be -1 here and not the 0
    // used by the calls around them.
    EXPECT_EQ(mapWhatListLayoutIsUn(bad, u"N-37-1"), -1);
    EXPECT_EQ(mapWhatListLayoutIs(bad, "N-37-1"), -1);
    EXPECT_EQ(mapGetListFrame(bad, 1, &frame), 0);
    EXPECT_EQ(mapSetActiveListCountLimit(bad, 5), 0);
    EXPECT_EQ(mapSetMemoryLimit(bad, 300000), 0);
  }
  // Sheet numbers out of range and buffers too small.
  char text[8] = "x";
  DFRAME frame{};
  MAPREGISTEREX reg{};
  // The map has sheets 1 and 2, so these are a negative number, the number just below the range
  // and the one just above it.
  for (int sheet : {-1, 0, 3}) {
    EXPECT_EQ(mapGetObjectCount(doc_, sheet), 0) << sheet;
    EXPECT_EQ(mapGetRealObjectCount(doc_, sheet), 0) << sheet;
    EXPECT_EQ(mapGetListFrame(doc_, sheet, &frame), 0) << sheet;
    EXPECT_EQ(mapGetMapInfoEx(doc_, sheet, &reg, nullptr), 0) << sheet;
    EXPECT_STREQ(mapGetSheetName(doc_, sheet), "") << sheet;
  }
  // The two ends of the range differ: sheet 0 gives a null pointer, while a number past the last
  // sheet gives an empty string.
  EXPECT_EQ(mapGetListName(doc_, 0), nullptr);
  EXPECT_STREQ(mapGetListName(doc_, 3), "");
  EXPECT_EQ(mapGetListNameEx(doc_, 0, text, sizeof text), 0);
  EXPECT_EQ(mapGetMapNameEx(doc_, text, 0), 0);
  // A size of 1 byte cannot hold even a wide terminator, so the calls must fail without writing.
  // The 'x' shows that the buffer was left as it was.
  WCHAR one[1] = {u'x'};
  EXPECT_EQ(mapGetMapNameUn(doc_, one, 1), 0);
  EXPECT_EQ(mapGetMapPathUn(doc_, one, 1), 0);
  EXPECT_EQ(one[0], u'x');
  EXPECT_EQ(mapGetListFrame(doc_, 1, nullptr), 0);
  EXPECT_EQ(mapGetMapInfo(doc_, 1, nullptr, nullptr), 0);
  // The two forms differ on a null name: the narrow one answers 0, the same value as for a sheet
  // that was found, and the wide one answers -1.
  EXPECT_EQ(mapWhatListLayoutIs(doc_, nullptr), 0);
  EXPECT_EQ(mapWhatListLayoutIsUn(doc_, nullptr), -1);
}

TEST_F(MapInfo, RegistersOfOpenAndClosedMapFiles) {
  MAPREGISTEREX reg{};
  LISTREGISTER list{};
  // The full form answers with the sheet's object count, deleted objects included: 3 for sheet 1
  // and, in the calls by file name below, 2 for sheet 2.
  EXPECT_EQ(mapGetMapInfoEx(doc_, 1, &reg, &list), 3);
  EXPECT_EQ(reg.Length, 208);
  EXPECT_EQ(reg.MapType, 11);
  EXPECT_STREQ(reg.Name, "Valley of the long river");
  EXPECT_EQ(list.Length, 544);
  EXPECT_STREQ(list.Nomenclature, "N-37-1");

  MAPREGISTER shortReg{};
  // With the short register the call on an open document answers a plain 1, whatever the number of
  // objects. Length tells the two forms apart: 128 bytes here against 208 for the full one.
  EXPECT_EQ(mapGetMapInfo(doc_, 2, &shortReg, &list), 1);
  EXPECT_EQ(shortReg.Length, 128);
  EXPECT_NEAR(shortReg.AxisMeridian, 39 * kDeg, 1e-12);
  EXPECT_STREQ(list.Nomenclature, "N-37-2");

  LISTREGISTER byName{};
  EXPECT_EQ(mapGetMapInfoByNameExUn(U(path_).c_str(), 2, &reg, &byName), 2);
  EXPECT_STREQ(byName.Nomenclature, "N-37-2");
  EXPECT_EQ(byName.Length, 544);
  EXPECT_EQ(mapGetMapInfoByNameEx(path_.c_str(), 0, &reg, nullptr), 3);  // sheet 0 means 1
  EXPECT_EQ(mapGetMapInfoByName(path_.c_str(), 1, &shortReg, nullptr), 3);
  EXPECT_EQ(shortReg.Length, 128);
  EXPECT_EQ(mapGetMapInfoByNameUn(U(path_).c_str(), 2, &shortReg), 2);
  std::string missing = dir_.file("missing.map");
  EXPECT_EQ(mapGetMapInfoByNameEx(missing.c_str(), 1, &reg, nullptr), 0);
  EXPECT_EQ(mapGetMapInfoByNameEx(nullptr, 1, &reg, nullptr), 0);
  // With neither register to fill the call fails, although the file itself can be read.
  EXPECT_EQ(mapGetMapInfoByNameExUn(U(path_).c_str(), 1, nullptr, nullptr), 0);

  WCHAR rsc[260];
  EXPECT_EQ(mapGetRscByNameUn(U(path_).c_str(), rsc, sizeof rsc), 1);
  EXPECT_TRUE(std::u16string(rsc).ends_with(u"map.rsc"));
  char rscAnsi[260];
  EXPECT_GT(mapGetRscByName(path_.c_str(), rscAnsi, sizeof rscAnsi), 0);
  EXPECT_TRUE(std::string(rscAnsi).ends_with("map.rsc"));
  EXPECT_EQ(mapGetRscByNameUn(U(path_).c_str(), rsc, 1), 0);
  EXPECT_EQ(mapGetRscByName(missing.c_str(), rscAnsi, sizeof rscAnsi), 0);
}

TEST_F(MapInfo, AnEmptySheetAnswersToo) {
  test::PassportLayout l;
  l.mapName = l.wideMapName = "Empty";
  l.rscName = l.wideRscName = "map.rsc";
  l.scale = 10000;
  l.sheets = {test::SheetFilesLayout("empty")};
  // The single sheet gets an empty object list. The classifier that SetUp wrote to this folder
  // serves this map too.
  std::string path = test::WriteSheetMap(dir_.path(), "empty.map", l, {{}});
  HMAP doc = mapOpenDataUn(U(path).c_str(), 0);
  ASSERT_NE(doc, 0);
  MAPREGISTEREX reg{};
  MAPREGISTER shortReg{};
  // An object count of 0 would look like failure, so an empty sheet is reported as -1. A caller
  // should therefore compare with 0 and not test for a positive result. The short form keeps its
  // plain 1.
  EXPECT_EQ(mapGetMapInfoEx(doc, 1, &reg, nullptr), -1);
  EXPECT_EQ(mapGetMapInfo(doc, 1, &shortReg, nullptr), 1);
  EXPECT_EQ(mapGetMapInfoByNameEx(path.c_str(), 1, &reg, nullptr), -1);
  mapCloseData(doc);
}

TEST_F(MapInfo, SheetsByPointAndByName) {
  // Only sheet 1 holds the first point; both hold the second, in sheet order.
  struct Case {
    double x, y;
    // n picks the n-th sheet holding the point, in sheet order, and 0 acts as 1. At (5007000,
    // 407000), n = 2 gives sheet 2 and n = 3 finds none. Kinds 1 and 3 take plane coordinates
    // here, and kind 5 finds nothing. A point exactly on X1 = 5000000 is not inside sheet 1.
    int n, kind, sheet;
  } cases[] = {
      {5001000, 401000, 1, 3, 1}, {5007000, 407000, 0, 3, 1}, {5007000, 407000, 2, 3, 2},
      {5007000, 407000, 3, 3, 0}, {5012000, 412000, 1, 3, 2}, {5000000, 401000, 1, 3, 0},  // on the edge
      {5007000, 407000, 2, 1, 2}, {5007000, 407000, 1, 5, 0},                             // kinds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapWhatListNumber(doc_, c.x, c.y, c.n, c.kind), c.sheet) << c.x << " " << c.n << " " << c.kind;
    const char* name = mapWhatListName(doc_, c.x, c.y, c.n, c.kind);
    if (c.sheet) {
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name, c.sheet == 1 ? "N-37-1" : "N-37-2");
    } else {
      EXPECT_EQ(name, nullptr);
    }
  }
  char name[16];
  EXPECT_EQ(mapWhatListNameEx(doc_, 5007000, 407000, 2, 3, name, sizeof name), 1);
  EXPECT_STREQ(name, "N-37-2");
  WCHAR wide[16];
  // The wide form counts the terminator: "N-37-2" has 6 characters, which makes 7. The narrow form
  // above answers 1 for the same kind of success.
  EXPECT_EQ(mapWhatListNameUn(doc_, 5012000, 412000, 1, 3, wide, sizeof wide), 7);
  EXPECT_EQ(mapWhatListNameUn(doc_, 0, 0, 1, 3, wide, sizeof wide), 0);

  // The point in geodetic coordinates of the document finds the same sheet.
  double b = 5001000, l = 401000;
  // The conversion works in place: b and l go in as plane coordinates and come out as geodetic
  // ones, which the next call announces with kind 4.
  ASSERT_EQ(mapPlaneToGeo(doc_, &b, &l), 1);
  EXPECT_EQ(mapWhatListNumber(doc_, b, l, 1, 4), 1);

  // Here 0 means found. Case and trailing spaces are ignored as in the search by number, but the
  // whole name must match: "N-37" is merely the start of both names and gives -1, as blanks do.
  EXPECT_EQ(mapWhatListLayoutIs(doc_, "n-37-2  "), 0);
  EXPECT_EQ(mapWhatListLayoutIsUn(doc_, u"N-37-1"), 0);
  EXPECT_EQ(mapWhatListLayoutIsUn(doc_, u"N-37"), -1);
  EXPECT_EQ(mapWhatListLayoutIsUn(doc_, u"   "), -1);
}

TEST_F(MapInfo, FramesAndExtentAreThePassports) {
  // Sheet 1 without frame object: its record's frame, left as it was.
  DFRAME frame{};
  // The second pass would give other numbers if the first call had altered the stored frame.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(mapGetListFrame(doc_, 1, &frame), 1);
    EXPECT_EQ(frame.X1, 5000000);
    EXPECT_EQ(frame.Y1, 400000);
    EXPECT_EQ(frame.X2, 5010000);
    EXPECT_EQ(frame.Y2, 410000);
  }
  // Sheet 2: the frame of its frame object.
  ASSERT_EQ(mapGetListFrame(doc_, 2, &frame), 1);
  // The record's frame starts at 5005000, so 5005100 proves that the frame object takes precedence
  // over it.
  EXPECT_DOUBLE_EQ(frame.X1, 5005100);
  EXPECT_DOUBLE_EQ(frame.Y1, 405100);
  EXPECT_DOUBLE_EQ(frame.X2, 5014900);
  EXPECT_DOUBLE_EQ(frame.Y2, 414900);
  ListedObject infoHandle;
  TObjectInfo& info = *infoHandle;
  EXPECT_EQ(mapGetListFrameObject(doc_, 2, infoHandle.handle), 1);
  EXPECT_EQ(info.ObjectNumber(), 2);
  ListedObject createdHandle;
  TObjectInfo& created = *createdHandle;
  // A sheet that already has a frame object gets that one loaded. Its number is still 2 and the
  // count below does not grow.
  EXPECT_EQ(mapCreateListFrameObject(doc_, 2, createdHandle.handle), 1);
  EXPECT_EQ(created.ObjectNumber(), 2);
  EXPECT_EQ(mapGetObjectCount(doc_, 2), 2);
  // The passport's extent of the map (the writer leaves it empty), and of a
  // map whose passport has one.
  EXPECT_EQ(mapGetMapX1(doc_), 0.0);
  EXPECT_EQ(mapGetMapY2(doc_), 0.0);
  HMAP framed = mapOpenDataUn(U(Map("framed.map")).c_str(), 0);
  ASSERT_NE(framed, 0);
  EXPECT_EQ(mapGetMapX1(framed), 5000000);
  EXPECT_EQ(mapGetMapY1(framed), 400000);
  EXPECT_EQ(mapGetMapX2(framed), 5010000);
  EXPECT_EQ(mapGetMapY2(framed), 410000);
  mapCloseData(framed);
}

TEST_F(MapInfo, AFrameObjectIsReadWithoutChangingTheMap) {
  // Sheet 1 has no frame object: reading builds one into the handle only.
  ListedObject infoHandle;
  TObjectInfo& info = *infoHandle;
  ASSERT_EQ(mapGetListFrameObject(doc_, 1, infoHandle.handle), 1);
  // Number 0 marks an object that is not stored in the sheet, and the count below is unchanged.
  EXPECT_EQ(info.ObjectNumber(), 0);
  EXPECT_GT(info.Metric().PointCount(), 3);
  EXPECT_EQ(mapGetObjectCount(doc_, 1), 3);
  // Creating writes it to the map (its coordinates are sheet units); then
  // reading loads the stored one and the sheet's frame is its frame.
  ListedObject createdHandle;
  TObjectInfo& created = *createdHandle;
  EXPECT_NE(mapCreateListFrameObject(doc_, 1, createdHandle.handle), 0);
  // The new object is appended after the three existing ones. The deleted object keeps its number,
  // so this one is 4 and not 3.
  EXPECT_EQ(created.ObjectNumber(), 4);
  EXPECT_EQ(mapGetObjectCount(doc_, 1), 4);
  ASSERT_EQ(mapGetListFrameObject(doc_, 1, infoHandle.handle), 1);
  EXPECT_EQ(info.ObjectNumber(), 4);
  DFRAME object{}, frame{};
  ASSERT_EQ(info.ObjectFramePlane(&object), 1);
  ASSERT_EQ(mapGetListFrame(doc_, 1, &frame), 1);
  EXPECT_DOUBLE_EQ(frame.X1, object.X1);
  EXPECT_DOUBLE_EQ(frame.Y2, object.Y2);
  EXPECT_EQ(mapCreateListFrameObject(doc_, 1, createdHandle.handle), 1);  // there is one now
  EXPECT_EQ(mapGetObjectCount(doc_, 1), 4);

  EXPECT_EQ(mapGetListFrameObject(doc_, 1, 0), 0);
  // The address is that of a real object, yet it is refused, because a handle is valid by being in
  // the library's list and not by what it points at.
  TObjectInfo stray;  // never handed out by the library
  EXPECT_EQ(mapGetListFrameObject(doc_, 1, reinterpret_cast<HOBJ>(&stray)), 0);
  EXPECT_EQ(mapCreateListFrameObject(doc_, 1, reinterpret_cast<HOBJ>(&stray)), 0);
  EXPECT_EQ(mapGetListFrameObject(doc_, 0, infoHandle.handle), 0);
  EXPECT_EQ(mapCreateListFrameObject(0, 1, infoHandle.handle), 0);
}

TEST_F(MapInfo, StorageLimits) {
  struct Case {
    // Limits are clamped to 2..64: 1 and -5 become 2, 100 becomes 64 and 10 stays. Zero is not
    // clamped and answers -1.
    int limit, result;
  } cases[] = {{1, 2}, {100, 64}, {0, -1}, {10, 10}, {-5, 2}};
  for (const Case& c : cases) EXPECT_EQ(mapSetActiveListCountLimit(doc_, c.limit), c.result) << c.limit;
  // A request that is too small is raised to a floor, and the result is the limit in force, not
  // the one asked for.
  EXPECT_GE(mapSetMemoryLimit(doc_, 1000), 204800);
}

// ---- nomenclatures ----

TEST(MapInfoNomenclature, ChecksFileNamesAndAxisMeridians) {
  // The name must fit the scale: a letter and a zone alone name a 1:1,000,000 sheet, so the same
  // text fails for 1:100,000. The three-digit number in "n-37-001" makes it a 1:100,000 sheet.
  EXPECT_EQ(mapCheckNomenclature("N-37", 0, 1, 1000000), 1);
  EXPECT_EQ(mapCheckNomenclature("N-37", 0, 1, 100000), 0);
  EXPECT_EQ(mapCheckNomenclatureUn(u"n-37-001", 1, 100000), 1);
  EXPECT_EQ(mapCheckNomenclatureUn(nullptr, 1, 100000), 0);
  EXPECT_EQ(mapCheckNomenclature(nullptr, 0, 1, 100000), 0);

  char file[64];
  ASSERT_EQ(mapSetFileNameFromNomenclature(file, sizeof file, "N-37-001"), 1);
  WCHAR wide[64];
  EXPECT_GT(mapSetFileNameFromNomenclatureUn(wide, sizeof wide, u"N-37-001"), 0);
  EXPECT_EQ(std::u16string(wide), Utf8ToUtf16(file));
  EXPECT_EQ(mapSetFileNameFromNomenclatureUn(wide, sizeof wide, nullptr), 0);
  EXPECT_EQ(mapSetFileNameFromNomenclature(nullptr, 64, "N-37"), 0);

  // Only the zone number matters: 37 * 6 - 183 = 39 degrees and 38 * 6 - 183 = 45 degrees.
  EXPECT_NEAR(mapGetAxisMeridianFromNomenclature("N-37"), 39 * kDeg, 1e-12);
  EXPECT_NEAR(mapGetAxisMeridianFromNomenclature("M-38-012"), 45 * kDeg, 1e-12);
  EXPECT_EQ(mapGetAxisMeridianFromNomenclature(nullptr), 0.0);
}

// cs2cs from geodetic degrees on an ellipsoid to a transverse Mercator
// plane; false when it cannot run.
bool Cs2csForward(const std::string& system, double latDeg, double lonDeg, double& x, double& y) {
  char command[512];
  // Longitude is printed first because cs2cs reads longlat input as east, then north. The doubled
  // percent sign leaves a plain %.6f for cs2cs in the finished command.
  std::snprintf(command, sizeof command,
                "echo '%.12f %.12f' | cs2cs -f %%.6f +proj=longlat +ellps=krass +no_defs +to %s 2>/dev/null",
                lonDeg, latDeg, system.c_str());
  // The deleter is pclose, so the child process is closed on every return path. It is not called
  // when popen returned null.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
  if (!pipe) return false;
  double east = 0, north = 0;
  // A cs2cs that is missing or fails prints no pair of numbers. The function then returns false
  // and leaves x and y untouched.
  if (std::fscanf(pipe.get(), "%lf %lf", &east, &north) != 2) return false;
  // cs2cs prints the easting first, while the library's X is the northing, so the two are swapped
  // here.
  x = north, y = east;
  return true;
}

TEST(MapInfoNomenclature, TopographicSheetCornersAgreeWithCs2cs) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  // A Gauss-Krüger register without document: the axis meridian comes from
  // the nomenclature.
  TMapRegister gaussKruger(1);
  MAPREGISTER reg{};
  // The short register is the leading part of the full one, so copying its size in bytes fills
  // every field. The copied Length still describes the full form and must be set to 128
  // afterwards.
  std::memcpy(&reg, static_cast<MAPREGISTEREX*>(&gaussKruger), sizeof reg);
  reg.Length = 128;
  reg.Scale = 100000;
  // Zero asks for the meridian of the nomenclature: zone 37 puts 39 degrees into the register, as
  // checked after the call.
  reg.AxisMeridian = 0;
  LISTREGISTER sheet{};
  std::strcpy(sheet.Nomenclature, "N-37-001");
  ASSERT_EQ(mapCalcTopographicSheet(0, &reg, &sheet), 1);
  EXPECT_NEAR(reg.AxisMeridian, 39 * kDeg, 1e-12);
  // Gauss-Krueger eastings carry the zone in front: zone 7, counted from Greenwich, gives 7 *
  // 1000000 + 500000 = 7500000. Unlike UTM, the scale on the axis is 1.
  const std::string system = "+proj=tmerc +ellps=krass +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 +no_defs";
  const double b[4] = {sheet.B1, sheet.B2, sheet.B3, sheet.B4};
  const double l[4] = {sheet.L1, sheet.L2, sheet.L3, sheet.L4};
  const double x[4] = {sheet.X1, sheet.X2, sheet.X3, sheet.X4};
  const double y[4] = {sheet.Y1, sheet.Y2, sheet.Y3, sheet.Y4};
  // N-37-001: 55°20'..56° N, 36°..36°30' E.
  EXPECT_NEAR(b[0], (55 + 40.0 / 60) * kDeg, 1e-9);
  EXPECT_NEAR(l[0], 36 * kDeg, 1e-9);
  for (int k = 0; k < 4; ++k) {
    double ex = 0, ey = 0;
    ASSERT_TRUE(Cs2csForward(system, b[k] / kDeg, l[k] / kDeg, ex, ey));
    EXPECT_NEAR(x[k], ex, 0.01) << k;
    EXPECT_NEAR(y[k], ey, 0.01) << k;
  }
  EXPECT_NE(sheet.GridConvergence, 0.0);
}

TEST(MapInfoNomenclature, TopographicSheetMapTypes) {
  MAPREGISTER reg{};
  reg.Length = 128;
  reg.MapType = 15;
  reg.Scale = 100000;
  LISTREGISTER sheet{};
  std::strcpy(sheet.Nomenclature, "N-37-001");
  // The short register is refused for map type 15, while the full one is accepted below.
  EXPECT_EQ(mapCalcTopographicSheet(0, &reg, &sheet), 0);
  EXPECT_EQ(mapCalcTopographicSheet(0, nullptr, &sheet), 0);
  EXPECT_EQ(mapCalcTopographicSheet(0, &reg, nullptr), 0);

  // The full register accepts map type 15 (a transverse Mercator system
  // with its own axis meridian).
  MAPREGISTEREX full{};
  full.Length = 208;
  full.MapType = 15;
  full.Scale = 100000;
  full.EllipsoideKind = 1;
  full.MaterialProjection = 1;
  // For type 15 the caller supplies the meridian, and the call leaves it in place.
  full.AxisMeridian = 39 * kDeg;
  full.ScaleFactor = 1;
  full.FalseEasting = 500000;
  EXPECT_EQ(mapCalcTopographicSheetEx(0, &full, &sheet), 1);
  EXPECT_NEAR(full.AxisMeridian, 39 * kDeg, 1e-12);  // kept for type 15
  EXPECT_GT(sheet.X2, sheet.X1);
}

// The 1:10,000 sheets in the east halves of 1:100,000 sheets of rows T and
// U are named and framed through both register forms (Gauss-Krüger and
// UTM): 15 minutes wide, one 1:50,000 cell.
TEST(MapInfoNomenclature, HighLatitudeSheetsAtOneToTenThousand) {
  // Radians in one minute of arc; the cases below are given in minutes.
  constexpr double m = kDeg / 60;
  struct Case {
    const char* name;
    double south, west;  // minutes
  } cases[] = {
      {"0.T-37-001-2-1-1", 80 * 60 - 2.5, 36 * 60 + 15},
      {"0.T-37-001-4-3-3", 80 * 60 - 20, 36 * 60 + 15},
      {"0.U-37-141-2-3-1", 80 * 60 + 12.5, 40 * 60 + 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mapCheckNomenclature(c.name, 0, 1, 10000), 1);
    for (int type : {1, 11}) {
      SCOPED_TRACE(type);
      TMapRegister full(type);
      full.Scale = 10000;
      full.AxisMeridian = 0;
      LISTREGISTER sheet{};
      std::strcpy(sheet.Nomenclature, c.name);
      // Type 1 goes through the short register and type 11 through the full one, so both entry
      // points must give the same corners.
      if (type == 1) {
        MAPREGISTER reg{};
        std::memcpy(&reg, static_cast<MAPREGISTEREX*>(&full), sizeof reg);
        reg.Length = 128;
        ASSERT_EQ(mapCalcTopographicSheet(0, &reg, &sheet), 1);
      } else {
        ASSERT_EQ(mapCalcTopographicSheetEx(0, &full, &sheet), 1);
      }
      // Corners 1 and 2 are the south and north ends of the western side, and corner 3 lies on the
      // eastern side. The sheet is 2.5 minutes high and 15 wide.
      EXPECT_NEAR(sheet.B1, c.south * m, 1e-12);
      EXPECT_NEAR(sheet.B2, (c.south + 2.5) * m, 1e-12);
      EXPECT_NEAR(sheet.L1, c.west * m, 1e-12);
      EXPECT_NEAR(sheet.L3, (c.west + 15) * m, 1e-12);
      EXPECT_GT(sheet.X2, sheet.X1);
      EXPECT_GT(sheet.Y4, sheet.Y1);
    }
  }
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST_F(MapInfo, AReprojectedDocumentSeesSheetsInItsOwnPlane) {
  // The host sets a projection six degrees east of the map's meridian.
  TKestrum& doc = *Doc(doc_);
  TPaintControl& view = doc.GetPaintControl();
  MAPREGISTEREX reg = doc.mainMap.Register();
  reg.AxisMeridian = 45 * kDeg;
  ASSERT_EQ(view.SetDocProjection(&reg, nullptr, nullptr, 0, nullptr), 1);
  doc.SetRegion(view);
  // Sheet 1's centre in the host's plane.
  double x = 5005000, y = 405000;
  view.TranslatePointFromMap(x, y, doc.mainMap.GetTranslate());
  // The centre is about 95 km west of meridian 39, which is itself about 470 km west of meridian
  // 45 at this latitude. The sum exceeds the false easting of 500 km, so Y becomes negative.
  EXPECT_LT(y, 0);
  EXPECT_EQ(mapWhatListNumber(doc_, x, y, 1, 3), 1);
  // The same numbers found sheet 1 before the change. Now they are read in the document's plane,
  // where no sheet lies.
  EXPECT_EQ(mapWhatListNumber(doc_, 5005000, 405000, 1, 3), 0);
  DFRAME frame{};
  for (int pass = 0; pass < 2; ++pass) {  // the sheet's own record is not changed
    ASSERT_EQ(mapGetListFrame(doc_, 1, &frame), 1);
    EXPECT_LT(frame.X1, x);
    EXPECT_GT(frame.X2, x);
    EXPECT_LT(frame.Y1, y);
    EXPECT_GT(frame.Y2, y);
    EXPECT_LT(frame.Y2, 0);
  }
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

// Once the document shows the map in another projection, objects read
// through the map give their points and frames in the document's plane.
TEST_F(MapInfo, ObjectsOfAReprojectedMapReadInTheDocumentsPlane) {
  TKestrum& doc = *Doc(doc_);
  TMap& map = doc.mainMap.Map();
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map, 1, 1));
  DOUBLEPOINT own{};
  ASSERT_EQ(info.GetPlanePoint(own, 1, 0), 1);
  EXPECT_NEAR(own.X, 5000100, 1e-6);
  EXPECT_NEAR(own.Y, 400100, 1e-6);

  TPaintControl& view = doc.GetPaintControl();
  MAPREGISTEREX reg = doc.mainMap.Register();
  reg.AxisMeridian = 45 * kDeg;
  ASSERT_EQ(view.SetDocProjection(&reg, nullptr, nullptr, 0, nullptr), 1);
  // The object was loaded before the projection changed and is not loaded again. The map now
  // reports that a translation is needed, and the object's reads follow it.
  ASSERT_EQ(map.CheckNeedTranslate(), 1);
  double x = own.X, y = own.Y;
  view.TranslatePointFromMap(x, y, *map.GetTranslate());
  DOUBLEPOINT shown{};
  ASSERT_EQ(info.GetPlanePoint(shown, 1, 0), 1);
  EXPECT_NEAR(shown.X, x, 0.01);
  EXPECT_NEAR(shown.Y, y, 0.01);
  DFRAME frame{};
  ASSERT_EQ(info.ObjectFramePlane(&frame), 1);
  // The object's first point is an end of its two-point line, so it may lie on the edge of the
  // frame. The 0.01 m margin absorbs rounding there.
  EXPECT_LE(frame.X1, x + 0.01);
  EXPECT_GE(frame.X2, x - 0.01);
  EXPECT_LE(frame.Y1, y + 0.01);
  EXPECT_GE(frame.Y2, y - 0.01);
  EXPECT_LT(frame.Y2, 0);  // west of the document's meridian

  // Back in the map's own projection nothing is translated.
  reg.AxisMeridian = 39 * kDeg;
  ASSERT_EQ(view.SetDocProjection(&reg, nullptr, nullptr, 0, nullptr), 1);
  // The projection now equals the map's own, so the translation is dropped and the same object
  // gives its original coordinates again.
  EXPECT_EQ(map.CheckNeedTranslate(), 0);
  ASSERT_EQ(info.GetPlanePoint(shown, 1, 0), 1);
  EXPECT_NEAR(shown.X, own.X, 1e-6);
  EXPECT_NEAR(shown.Y, own.Y, 1e-6);
}

}  // namespace
}  // namespace kst
