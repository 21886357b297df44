// The object handle's commit into a vector map written by the test writer:
// a new object is appended, a changed one rewritten, and both read back
// the same after the map is opened again; the journal makes the change
// undoable.
#include <gtest/gtest.h>

#include <cstring>

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/fake_map.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

class CommitHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    UseObjectSemantics();
    PassportLayout l;
    l.mapName = "Commit";
    l.rscName = "handle.rsc";
    l.scale = 10000;
    l.sheets = {SheetFilesLayout("c1")};
    std::vector<SheetObjectLayout> objects(2);
    objects[0].code = kObjLine;
    objects[0].points = {100, 200, 300, 400};
    objects[1].code = kObjLine;
    objects[1].points = {7, 7, 8, 8};
    name_ = Utf8ToUtf16(WriteSheetMap(dir_.path(), "commit.sit", l, {objects}));
    WriteBytes(dir_.path() + "/handle.rsc", HandleClassifier().Build());
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
  }
  void TearDown() override {
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  void Reopen() {
    map_.CloseData();
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
  }
  std::vector<double> Points(TObjectInfo& info) {
    std::vector<double> p;
    for (int k = 1; k <= info.Metric().SubjectPointCount(0); ++k) {
      info.Metric().GoPointSubject(k, 0);
      p.push_back(info.Metric().XDouble());
      p.push_back(info.Metric().YDouble());
    }
    return p;
  }
  ScratchDir dir_{"objects_commit"};
  std::u16string name_;
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(CommitHandle, NewAndChangedObjectsReadBackAfterReopening) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 2));
  const uint32_t key2 = info.ObjectKey();
  ASSERT_EQ(info.CommitAsNew(), 3);
  EXPECT_EQ(info.ObjectNumber(), 3);
  EXPECT_NE(info.ObjectKey(), key2);
  ASSERT_GT(info.AppendSemanticLong(20, 77), 0);
  ASSERT_EQ(info.Commit(1), 3);
  Reopen();
  TObjectInfo back;
  ASSERT_TRUE(back.Object(&map_, 1, 3));
  EXPECT_EQ(Points(back), (std::vector<double>{7, 7, 8, 8}));
  EXPECT_EQ(back.Code(), kObjLine);
  EXPECT_EQ(back.SemanticCodeDoubleValue(20, 1), 77);
  // The header frame holds the metric with the map's pixel margin (5 mm
  // of the map, at least one unit).
  EXPECT_EQ(back.Head()->X1, 6);
  EXPECT_EQ(back.Head()->Y2, 9);
  // The sheet's drawing groups were empty: the line starts the chain.
  FVZER* zero = map_.GetZeroHead(1);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->Count, 3);
  EXPECT_EQ(zero->First, 3);
  EXPECT_EQ(zero->LastB, 3);
  // Deleted through the handle: the head is marked, its records stay.
  ASSERT_EQ(back.Delete(), 3);
  Reopen();
  const char* head = map_.GetHead(3, 1);
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(AsHead(const_cast<char*>(head))->State & kHeadDeleted);
}

TEST_F(CommitHandle, AJournalledChangeIsUndoneThroughTheMap) {
  map_.WorkMode(1);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 1));
  ASSERT_GT(info.AppendSemanticLong(20, 5), 0);
  ASSERT_EQ(info.Commit(1), 1);
  EXPECT_GT(map_.GetBackObjectCount(1), 0);
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  TObjectInfo back;
  ASSERT_TRUE(back.Object(&map_, 1, 1));
  EXPECT_EQ(back.SemanticAmount(), 0);
  EXPECT_EQ(Points(back), (std::vector<double>{100, 200, 300, 400}));
  // The handle reads the earlier state back from the copy the redo made.
  ASSERT_EQ(map_.RedoLastAction(0), 1);
  ASSERT_TRUE(back.Object(&map_, 1, 1));
  EXPECT_EQ(back.SemanticCodeDoubleValue(20, 1), 5);
  EXPECT_NE(back.ReadObjectCopyByNumber(1), 0);
  EXPECT_EQ(back.SemanticAmount(), 0);
}

// The editor holds descriptions up to 256 KiB; the sheet files hold less
// than 32753 bytes, so a larger one is refused at the commit.
TEST_F(CommitHandle, ADrawingTooLargeForTheSheetFilesIsRefused) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 1));
  std::vector<unsigned char> big = GraphicsRecord(40000);  // count 0, opaque tail
  ASSERT_EQ(info.Draw().Load(TObjectDraw(reinterpret_cast<IMGDRAW*>(big.data()), uint32_t(big.size()))), 40000);
  info.Draw().IsDirty(1);
  const int before = map_.GetZeroHead(1)->Count;
  EXPECT_EQ(info.CommitAsNew(), 0);
  EXPECT_EQ(info.Error(), kObjErrNoData);
  EXPECT_EQ(map_.GetZeroHead(1)->Count, before);
}

}  // namespace
}  // namespace kst::test
