// The transaction log of a document's map through the exported interface:
// the writer's identifier comes from the computer's name, and an undo that
// can apply no record leaves no undo action behind.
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

// An action whose only record names no object is not undone: the call
// answers 0 at every try, writes no undo action, and leaves nothing to redo.
TEST_F(Journal, AnUndoThatAppliesNothingWritesNoAction) {
  Open(Lines());
  ACTIONRECORD r = Unknown();
  ASSERT_EQ(mapLogPutRecord(doc_, 0, &r), 1);
  const int count = mapLogCount(doc_, 0);
  ACTIONHEAD head{};
  ASSERT_EQ(mapReadLastAction(doc_, 0, &head), count);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(mapLogAbolitionLastAction(doc_, 0), 0) << attempt;
    EXPECT_EQ(mapLogCount(doc_, 0), count) << attempt;
    EXPECT_EQ(mapReadLastAction(doc_, 0, &head), count) << "left unmarked, " << attempt;
  }
  int undone = -1;
  EXPECT_EQ(mapReadLastUndoActionEx(doc_, 0, &head, &undone, 0), 0);
  EXPECT_EQ(mapLogRedoLastAction(doc_, 0, 0), 0);
  EXPECT_EQ(mapLogCount(doc_, 0), count);
  EXPECT_FALSE(Deleted(1));
  EXPECT_FALSE(Deleted(2));
}

// A delete and a record that names no object in one action: the undo
// restores the object, passes the other record over, marks the action and
// writes an undo action of the one record, which the redo replays.
TEST_F(Journal, AMixedActionIsUndoneAndRedoneForTheRecordThatApplies) {
  Open(Lines());
  const int action = mapLogCreateAction(doc_, 0, 4001);
  ASSERT_GT(action, 0);
  HOBJ obj = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
  ASSERT_NE(mapReadObjectByNumber(doc_, 0, obj, 1, 2), 0);
  ASSERT_NE(mapDeleteObject(obj), 0);
  mapFreeObject(obj);
  ACTIONRECORD r = Unknown();
  ASSERT_EQ(mapLogPutRecord(doc_, 0, &r), 1);
  int number = 0;
  ASSERT_EQ(mapLogCommitActionEx(doc_, 0, &number), 2);
  ASSERT_EQ(number, action);
  ASSERT_TRUE(Deleted(2));

  ASSERT_EQ(mapLogAbolitionLastAction(doc_, 0), 1);
  EXPECT_FALSE(Deleted(2));
  EXPECT_FALSE(Deleted(1));
  ACTIONHEAD head{};
  EXPECT_EQ(mapReadLastAction(doc_, 0, &head), 0) << "the action is marked undone";
  int undone = 0;
  const int undo = mapReadLastUndoActionEx(doc_, 0, &head, &undone, 0);
  ASSERT_EQ(undo, mapLogCount(doc_, 0));
  EXPECT_EQ(head.Type, 60005);
  EXPECT_EQ(head.Count, 1);
  EXPECT_EQ(undone, action);

  ASSERT_EQ(mapLogRedoLastAction(doc_, 0, 0), 1);
  EXPECT_TRUE(Deleted(2));
  EXPECT_FALSE(Deleted(1));
  ASSERT_GT(mapLogReadAction(doc_, 0, mapLogCount(doc_, 0), &head), 0);
  EXPECT_EQ(head.Type, 60007);
  EXPECT_EQ(mapReadLastUndoActionEx(doc_, 0, &head, &undone, 0), 0) << "the undo was redone";
  EXPECT_EQ(mapLogRedoLastAction(doc_, 0, 0), 0);
}

}  // namespace
}  // namespace kst
