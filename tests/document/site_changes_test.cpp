// The changed-object lists of server maps and the documents kept with them:
// the accessors over lists laid out by the test (marked, unmarked, a whole
// sheet to read again), reading the object of an entry, and a local map,
// for which there are neither changes nor documents.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::SheetObjectLayout;

SheetObjectLayout Line(std::vector<int32_t> points, uint16_t state = 0, uint32_t key = 0) {
  SheetObjectLayout o;
  o.local = 0, o.code = 2, o.points = std::move(points), o.state = state, o.key = key;
  return o;
}

// A list as the library lays it out: head and entries {number, state,
// code, key}, in a block freed with delete[] as the library frees its own.
char* List(int count, const std::vector<std::vector<int32_t>>& entries, int action = 0, int total = 0) {
  const size_t size = count < 0 ? 96 : size_t(count + 1) * 16 + 96;
  char* list = new char[size]();
  const int32_t head[4] = {int32_t(0x7F7F7F7F), count, action, total};
  std::memcpy(list, head, sizeof head);
  for (size_t i = 0; i < entries.size(); ++i) std::memcpy(list + 16 + 16 * i, entries[i].data(), 16);
  return list;
}

class SiteChanges : public test::DocumentTest {
 protected:
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  HMAP doc_ = 0;
};

TEST_F(SiteChanges, AccessorsReadMarkedListsOnly) {
  char* list = List(3, {{1, 1, 20, 101}, {2, 3, 21, 102}, {5, 8, 22, 103}}, 17, 40);
  EXPECT_EQ(mapGetChangedObjectCount(list), 3);
  EXPECT_EQ(mapGetChangedObjectAction(list), 17);
  EXPECT_EQ(mapGetChangedObjectTotalAction(list), 40);
  struct Case {
    int index, state, code, key;
  } cases[] = {{0, 0, 0, 0}, {1, 1, 20, 101}, {2, 3, 21, 102}, {3, 8, 22, 103}, {4, 0, 0, 0}, {-1, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(mapGetChangedObjectState(list, c.index), c.state);
    EXPECT_EQ(mapGetChangedObjectCode(list, c.index), c.code);
    EXPECT_EQ(mapGetChangedObjectKey(list, c.index), c.key);
  }
  mapFreeChangedObjectList(list);  // the leak check sees it freed

  // A list that asks for the whole sheet: every entry reads 0.
  char* whole = List(-1, {});
  EXPECT_EQ(mapGetChangedObjectCount(whole), -1);
  EXPECT_EQ(mapGetChangedObjectState(whole, 1), 0);
  EXPECT_EQ(mapGetChangedObjectKey(whole, 0), 0);
  mapFreeChangedObjectList(whole);

  // Null and unmarked lists give 0, and freeing them does nothing.
  std::vector<char> unmarked(64, 0);
  unmarked[4] = 2;
  for (const char* bad : {static_cast<const char*>(nullptr), static_cast<const char*>(unmarked.data())}) {
    EXPECT_EQ(mapGetChangedObjectCount(bad), 0);
    EXPECT_EQ(mapGetChangedObjectAction(bad), 0);
    EXPECT_EQ(mapGetChangedObjectTotalAction(bad), 0);
    EXPECT_EQ(mapGetChangedObjectState(bad, 1), 0);
  }
  mapFreeChangedObjectList(nullptr);
  mapFreeChangedObjectList(unmarked.data());
  EXPECT_EQ(unmarked[4], 2);
}

TEST_F(SiteChanges, LocalMapHasNeitherChangesNorDocuments) {
  doc_ = mapOpenDataUn(U(MetreMap("local.map", {"one"}, {{Line({0, 0, 0, 100}, 0, 7), Line({5, 0, 5, 100}, 1, 8)}})).c_str(), 0);
  ASSERT_NE(doc_, 0);
  EXPECT_EQ(mapGetChangedObjectListAndUpdate(doc_, doc_, 10, 0, 0), nullptr);
  EXPECT_EQ(mapGetChangedObjectListAndUpdate(0, 0, 10, 0, 0), nullptr);
  EXPECT_EQ(mapIsSiteDocumentStorage(doc_, doc_), 0);
  SYSTEMTIME time = {};
  int64_t length = 5;
  EXPECT_EQ(mapReadSiteDocumentInfoUn(doc_, doc_, u"plan.pdf", &time, &length), 0);
  EXPECT_EQ(mapReadSiteDocumentInfoUn(doc_, doc_, u"plan.pdf", nullptr, &length), 0);
  EXPECT_EQ(mapDeleteSiteDocumentUn(doc_, doc_, u"plan.pdf"), 0);
  WCHAR name[260] = {};
  EXPECT_EQ(mapReadSiteDocumentUn(doc_, doc_, u"plan.pdf", name, 260), 0);
  EXPECT_EQ(mapSaveSiteDocumentUn(0, 0, u"a", u"b", 0), 0);

  // The object of an entry is read from sheet 1: 2 for a live object, 1 for
  // one marked deleted, 0 for a bad entry or handle.
  HOBJ obj = mapCreateObject(doc_, 1, 0, 0);
  ASSERT_NE(obj, 0);
  char* list = List(3, {{1, 2, 0, 7}, {2, 8, 0, 8}, {99, 2, 0, 0}});
  EXPECT_EQ(mapGetChangedObject(list, 1, doc_, doc_, obj), 2);
  EXPECT_EQ(mapObjectKey(obj), 7);
  EXPECT_EQ(mapGetChangedObject(list, 2, doc_, doc_, obj), 1);
  EXPECT_EQ(mapGetChangedObject(list, 3, doc_, doc_, obj), 0);
  EXPECT_EQ(mapGetChangedObject(list, 4, doc_, doc_, obj), 0);
  EXPECT_EQ(mapGetChangedObject(list, 1, doc_, doc_, 0), 0);
  mapFreeChangedObjectList(list);
  mapFreeObject(obj);
}

}  // namespace
}  // namespace kst
