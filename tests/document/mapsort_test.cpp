// Sorting a document's map through the exported functions.
#include <gtest/gtest.h>

#include "common/edit_map.h"
#include "document/doc_fixture.h"
#include "kstmap.h"
#include "objects/kst_objmap.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

class DocumentSort : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();  // the static library runs no initialiser of its own
    // A point, a line and an area, in that order: sorted, the area comes first.
    std::vector<SheetObjectLayout> objects(3);
    const uint16_t local[3] = {2, 0, 1}, code[3] = {16, 17, 18};
    for (size_t i = 0; i < 3; ++i) {
      objects[i].local = local[i];
      objects[i].code = code[i];
      objects[i].points = {int32_t(10 * i), 0, int32_t(10 * i + 5), 5, int32_t(10 * i), 10};
    }
    name_ = WriteEditMap(dir_.path(), "doc.sit", "doc1", objects);
  }
  std::vector<uint32_t> Keys() {
    TMap map;
    EXPECT_EQ(map.OpenData(name_.c_str()), 1);
    std::vector<uint32_t> keys;
    for (int i = 1; i <= map.GetObjectCount(1); ++i)
      keys.push_back(reinterpret_cast<const HEADRECORD*>(map.GetHead(i, 1))->Key);
    return keys;
  }
  std::u16string name_;
};

TEST_F(DocumentSort, MainMapSortsInPlace) {
  EXPECT_EQ(gsMapSorting(0, 0, 0, 0), 0);
  EXPECT_EQ(MapSortingSitePro(0, 0, 0, 0, 0, 0, nullptr), 0);
  HMAP doc = mapOpenDataUn(name_.c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(MapSortingSitePro(doc, 12345, 0, 0, 0, 0, nullptr), 0) << "no such user map";
  EXPECT_EQ(gsMapSorting(doc, 0, 0, 0), 1);
  EXPECT_EQ(MapSortingSitePro(doc, 0, 0x01, 0, 0, 0, nullptr), 1);
  mapCloseData(doc);
  EXPECT_EQ(Keys(), (std::vector<uint32_t>{3, 2, 1}));
}

}  // namespace
}  // namespace kst::test
