// Appending a map file to a document's main map through the C interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_fixture.h"
#include "kstmap.h"
#include "objects/kst_objmap.h"

namespace kst {
namespace {

class MapAppendApi : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();
  }
  // A one-sheet map of two lines named after its file.
  std::string Sheet(const std::string& base, int scale = 10000) { return Sheets(base, 1, scale); }
  // A map of n sheets ("<base>1", "<base>2", ... for more than one) of two
  // lines each.
  std::string Sheets(const std::string& base, int n, int scale = 10000) {
    test::PassportLayout l;
    l.mapName = base;
    l.rscName = "map.rsc";
    l.scale = scale;
    std::vector<test::SheetObjectLayout> objects(2);
    objects[0].points = {1, 1, 2, 2};
    objects[1].points = {3, 3, 4, 5};
    for (int i = 1; i <= n; ++i) l.sheets.push_back(test::SheetFilesLayout(n == 1 ? base : base + std::to_string(i)));
    test::WriteBytes(dir_.file("map.rsc"), test::SmallClassifier().Build());
    return test::WriteSheetMap(dir_.path(), base + ".sit", l, std::vector(size_t(n), objects));
  }
};

TEST_F(MapAppendApi, AppendsTheSheetsOfAMapFile) {
  HMAP doc = mapOpenDataUn(U(Sheet("main")).c_str(), 0);
  ASSERT_NE(doc, 0);
  const std::string other = Sheet("other");
  EXPECT_EQ(mapAppendMapToMapUn(doc, U(other).c_str(), 0), 1);
  EXPECT_EQ(mapGetListCount(doc), 2);
  EXPECT_EQ(mapGetObjectCount(doc, 2), 2);
  const std::string third = Sheet("third");
  EXPECT_EQ(mapAppendMapToMap(doc, third.c_str(), 0), 1);
  EXPECT_EQ(mapGetListCount(doc), 3);
  mapCloseData(doc);
}

// A document opened for reading (0x80000000) keeps every file of its map:
// deleting a sheet and appending a map, whose sheets would be copied (one
// coordinate system) or converted (another scale), are refused before
// anything is touched.
TEST_F(MapAppendApi, AMapOpenForReadingKeepsEveryFile) {
  const std::string name = Sheets("main", 2);
  const std::string same = Sheet("same");
  const std::string other = Sheet("other", 25000);
  int32_t error = 0;
  HMAP doc = mapOpenAnyData(U(name).c_str(), int(0x80000000u), &error);
  ASSERT_NE(doc, 0) << error;
  const auto before = test::FolderFiles(dir_.path());
  EXPECT_EQ(mapDeleteList(doc, 1), 0);
  EXPECT_EQ(mapGetListCount(doc), 2);
  for (const std::string& appended : {same, other}) {
    EXPECT_EQ(mapAppendMapToMapUn(doc, U(appended).c_str(), 0), 0) << appended;
    EXPECT_EQ(mapGetListCount(doc), 2) << appended;
  }
  EXPECT_EQ(test::FolderFiles(dir_.path()), before);
  mapCloseData(doc);
  EXPECT_EQ(test::FolderFiles(dir_.path()), before);
  // Opened for writing, both sheets still hold their objects, and the same
  // calls go through.
  doc = mapOpenDataUn(U(name).c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapGetListCount(doc), 2);
  EXPECT_EQ(mapGetObjectCount(doc, 1), 2);
  EXPECT_EQ(mapGetObjectCount(doc, 2), 2);
  EXPECT_NE(mapDeleteList(doc, 1), 0);
  EXPECT_EQ(mapAppendMapToMapUn(doc, U(same).c_str(), 0), 1);
  EXPECT_EQ(mapGetListCount(doc), 2);
  mapCloseData(doc);
}

TEST_F(MapAppendApi, BadInputIsRefusedWithItsAccessError) {
  HMAP doc = mapOpenDataUn(U(Sheet("base")).c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapAppendMapToMapUn(0, u"x.sit", 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_EQ(mapAppendMapToMapUn(doc, nullptr, 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_EQ(mapAppendMapToMapUn(doc, U(dir_.file("missing.sit")).c_str(), 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60006);
  EXPECT_EQ(mapAppendMapToMap(doc, nullptr, 0), 0);
  EXPECT_EQ(mapGetListCount(doc), 1);
  mapCloseData(doc);
}

}  // namespace
}  // namespace kst
