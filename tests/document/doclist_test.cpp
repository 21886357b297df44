// The process-wide list of open documents: places, the n-th document and
// the once-only maximum count. The maximum stays set for the rest of the
// process, so this file is run on its own and sets it last.
#include <gtest/gtest.h>

#include <thread>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "kstmap.h"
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
