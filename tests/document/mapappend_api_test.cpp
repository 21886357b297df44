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
  std::string Sheet(const std::string& base) {
    test::PassportLayout l;
    l.mapName = base;
    l.rscName = "map.rsc";
    l.scale = 10000;
    l.sheets = {test::SheetFilesLayout(base)};
    std::vector<test::SheetObjectLayout> objects(2);
    objects[0].points = {1, 1, 2, 2};
    objects[1].points = {3, 3, 4, 5};
    test::WriteBytes(dir_.file("map.rsc"), test::SmallClassifier().Build());
    return test::WriteSheetMap(dir_.path(), base + ".sit", l, {objects});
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
