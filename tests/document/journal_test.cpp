// The transaction log of a document's map through the exported interface:
// the writer's identifier comes from the computer's name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/action_records.h"
#include "doc_fixture.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::SheetObjectLayout;

SheetObjectLayout Line(std::vector<int32_t> points, uint32_t key) {
  SheetObjectLayout o;
  o.local = 0, o.code = 2, o.points = std::move(points), o.key = key;
  return o;
}

class Journal : public test::DocumentTest {
 protected:
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  // A map of one sheet with two lines (keys 7 and 8).
  std::string Lines() {
    return MetreMap("lines.map", {"one"},
                    {{Line({0, 0, 0, 100}, 7), Line({200, 0, 200, 100}, 8)}});
  }
  void Open(const std::string& name) {
    if (doc_) mapCloseData(doc_);
    doc_ = mapOpenDataUn(U(name).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ASSERT_EQ(mapLogIsWrite(doc_, 0), 1);
  }
  // Whether object `number` of sheet 1 is marked deleted.
  bool Deleted(int number) {
    HOBJ obj = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
    const int state = mapReadObjectByNumberEx(doc_, 0, obj, 1, number);
    mapFreeObject(obj);
    EXPECT_NE(state, 0) << number;
    return state == 1;
  }
  static ACTIONRECORD Unknown() {
    ACTIONRECORD r{};
    r.Key = 999;  // no object has it
    r.Object = 1;
    r.Back = 0;
    r.Operation = 4;
    r.Parts = 1;
    r.List = 1;
    return r;
  }
  HMAP doc_ = 0;
};

TEST_F(Journal, TheWriterIsKnownByTheComputersName) {
  const int ident = test::HostIdent();
  const std::string name = Lines();
  Open(name);  // the log is created
  EXPECT_EQ(mapLogGetMyIdent(doc_, 0), ident);
  ACTIONHEAD head{};
  ASSERT_GT(mapLogReadAction(doc_, 0, 1, &head), 0);
  EXPECT_EQ(head.Type, 60000);
  EXPECT_EQ(head.Task, ident);
  ACTIONRECORD r = Unknown();
  ASSERT_EQ(mapLogPutRecord(doc_, 0, &r), 1);
  ASSERT_GT(mapLogReadAction(doc_, 0, mapLogCount(doc_, 0), &head), 0);
  EXPECT_EQ(head.Type, 0);
  EXPECT_EQ(head.Task, ident);
  // Opened again: the same identifier, in the head of this opening too.
  Open(name);
  EXPECT_EQ(mapLogGetMyIdent(doc_, 0), ident);
  ASSERT_GT(mapLogReadAction(doc_, 0, mapLogCount(doc_, 0), &head), 0);
  EXPECT_EQ(head.Type, 60000);
  EXPECT_EQ(head.Task, ident);
}

}  // namespace
}  // namespace kst
