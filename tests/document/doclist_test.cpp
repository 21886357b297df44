// The process-wide list of open documents: places, the n-th document and
// the once-only maximum count. The maximum stays set for the rest of the
// process, so this file is run on its own and sets it last.
#include <gtest/gtest.h>

#include <thread>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"

namespace kst {
namespace {

using test::DocumentTest;

class DocList : public DocumentTest {
 protected:
  HMAP Open() { return mapOpenDataUn(U(map_).c_str(), 0); }
  void SetUp() override {
    DocumentTest::SetUp();
    map_ = Map();
  }
  std::string map_;
};

TEST_F(DocList, PlacesFollowTheOrderOfOpening) {
  HMAP a = Open(), b = Open(), c = Open();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(mapIsMapHandleCorrect(b), 2);
  EXPECT_EQ(GetKestrum(0), nullptr);
  EXPECT_EQ(reinterpret_cast<HMAP>(GetKestrum(1)), a);
  EXPECT_EQ(GetKestrum(4), nullptr);
  mapCloseData(a);
  EXPECT_EQ(mapIsMapHandleCorrect(b), 1);
  EXPECT_EQ(reinterpret_cast<HMAP>(GetKestrum(1)), b);
  mapCloseData(a);  // closed once only
  EXPECT_EQ(mapIsMapHandleCorrect(c), 2);
  EXPECT_EQ(mapIsMapHandleCorrect(0), 0);
  mapCloseData(b);
  mapCloseData(c);
}

TEST_F(DocList, DeletingTheMapOfADocumentClosesItFirst) {
  const std::string other = Map("other.map");
  const std::string rsc = dir_.file("map.rsc");
  HMAP a = Open(), b = Open();
  ASSERT_TRUE(a && b);
  // The map is still held by the other document: closed, but not deleted.
  EXPECT_EQ(mapDeleteMap(a), 0);
  EXPECT_EQ(mapIsMapHandleCorrect(a), 0);
  EXPECT_TRUE(FileExists(U(map_)));
  EXPECT_EQ(mapDeleteMap(a), 0);  // no longer listed
  EXPECT_EQ(mapDeleteMap(0), 0);
  EXPECT_EQ(mapDeleteMap(b), 1);
  EXPECT_EQ(mapIsMapHandleCorrect(b), 0);
  EXPECT_FALSE(FileExists(U(map_)));
  EXPECT_TRUE(FileExists(U(rsc)));  // the classifier stays
  EXPECT_TRUE(FileExists(U(other)));
  // A document without a main map is closed and deletes nothing.
  int32_t error = 0;
  auto* empty = new TKestrum();
  ASSERT_GT(DocumentList().Append(empty, &error), 0);
  HMAP e = reinterpret_cast<HMAP>(empty);
  EXPECT_EQ(mapDeleteMap(e), 0);
  EXPECT_EQ(mapIsMapHandleCorrect(e), 0);
  EXPECT_TRUE(FileExists(U(other)));
}

// A thread finds the document it found last without the list's lock; a
// close, on this thread or another, makes every thread look again, so a
// closed handle is never found.
TEST_F(DocList, FindSeesEveryCloseOfTheDocumentFoundLast) {
  HMAP a = Open(), b = Open();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(Doc(a), reinterpret_cast<TKestrum*>(a));
  EXPECT_EQ(Doc(a), reinterpret_cast<TKestrum*>(a));
  mapCloseData(a);
  EXPECT_EQ(Doc(a), nullptr);
  EXPECT_EQ(Doc(b), reinterpret_cast<TKestrum*>(b));
  std::thread([b] { mapCloseData(b); }).join();
  EXPECT_EQ(Doc(b), nullptr);
  EXPECT_EQ(Doc(0), nullptr);
}

TEST_F(DocList, ZzMaximumCountIsSetOnceAndRefusesFurtherOpens) {
  EXPECT_EQ(mapSetMaxOpenDataCount(0), 0);  // leaves the setting free
  EXPECT_EQ(mapSetMaxOpenDataCount(2), 1);
  EXPECT_EQ(mapSetMaxOpenDataCount(5), 0);
  HMAP a = Open(), b = Open();
  ASSERT_TRUE(a && b);
  int32_t error = 0;
  EXPECT_EQ(mapOpenAnyData(U(map_).c_str(), 0, &error), 0);
  EXPECT_EQ(error, 60020);
  SetAccessError(0);
  EXPECT_EQ(mapOpenMapUn(U(map_).c_str(), 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60020);
  mapCloseData(a);
  HMAP c = Open();
  EXPECT_NE(c, 0);
  mapCloseData(b);
  mapCloseData(c);
}

}  // namespace
}  // namespace kst
