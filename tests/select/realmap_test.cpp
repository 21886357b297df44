// Search contexts over a vector map written by the test writer and opened
// through the vector map: conditions that read stored semantics and
// metrics, measures in metres by the map's units, the freeze and the build
// of the conditions from the map's objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "objects/fake_map.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "select/kst_map_contexts.h"
#include "select/kst_mapselect.h"
#include "select/kst_msl.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_map_seek.h"

namespace kst::test {
namespace {

std::vector<unsigned char> Bytes(const std::vector<char>& v) { return {v.begin(), v.end()}; }

class RealMap : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    UseObjectSemantics();
    PassportLayout l;
    l.mapName = "Select";
    l.rscName = "handle.rsc";
    l.scale = 10000;
    l.deviceCapability = 20000;  // half a metre per unit
    SetTransverseMercator(l, 39);
    l.sheets = {SheetFilesLayout("s1"), SheetFilesLayout("s2")};
    std::vector<SheetObjectLayout> first(3), second(1);
    first[0].local = kLocalLine | (1 << 8);
    first[0].code = kObjLine;
    first[0].points = {0, 0, 0, 200};  // 200 units: 100 m
    first[0].semantics = Bytes(SemanticRecord({TSemBlock(20, TSemBase(int32_t(12)))}));
    first[1].local = kLocalLine | (2 << 8);
    first[1].code = kObjLine;
    first[1].points = {0, 0, 0, 400};
    first[1].semantics = Bytes(SemanticRecord({TSemBlock(20, TSemBase(int32_t(30)))}));
    first[2].local = kLocalPoint | (3 << 8);
    first[2].code = kObjPoint;
    first[2].points = {5, 5};
    second[0].local = kLocalLine | (4 << 8);
    second[0].code = kObjLine;
    second[0].points = {1, 1, 2, 2};
    auto name = WriteSheetMap(dir_.path(), "select.sit", l, {first, second});
    WriteBytes(dir_.path() + "/handle.rsc", HandleClassifier().Build());
    ASSERT_EQ(map_.OpenData(Utf8ToUtf16(name).c_str()), 1);
  }
  void TearDown() override { SetMessageEnable(oldMessages_); }

  const FVSPR& Head(int number, int sheet = 1) {
    return *reinterpret_cast<const FVSPR*>(map_.GetHead(number, sheet));
  }

  ScratchDir dir_{"select_map"};
  int oldMessages_ = 0;
  TMap map_;
};

TEST_F(RealMap, SemanticAndMeasureConditionsReadTheStoredRecords) {
  TMapSelect s(&map_);
  ASSERT_EQ(s.SemanticAppend(kCondMore, 20, "20"), 1);
  EXPECT_EQ(s.CheckObject(Head(1), 1, 1), 0);
  EXPECT_EQ(s.CheckObject(Head(2), 2, 1), 1);
  EXPECT_EQ(s.CheckObject(Head(3), 3, 1), 0);  // no semantics
  s.SemanticClear();
  // 150 m is 300 map units: only the second line is longer.
  HSELECT h = HSELECT(reinterpret_cast<intptr_t>(&s));
  ASSERT_EQ(mapSelectMeasureAppend(h, 1, 4, 150.0, 0, 0.0), 1);
  EXPECT_EQ(s.MeasureValue(1, 1), 300.0);
  EXPECT_EQ(s.CheckObject(Head(1), 1, 1), 0);
  EXPECT_EQ(s.CheckObject(Head(2), 2, 1), 1);
  EXPECT_EQ(s.CheckObject(Head(3), 3, 1), 0);  // a point has no length
  s.InversionFlag(1);
  EXPECT_EQ(s.CheckObject(Head(1), 1, 1), 1);
  // The handle form reads the same records from the handle.
  s.InversionFlag(0);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 2));
  EXPECT_EQ(s.CheckObject(info), 1);
  ASSERT_TRUE(info.Object(&map_, 1, 1));
  EXPECT_EQ(s.CheckObject(info), 0);
}

TEST_F(RealMap, FreezeAndTheConditionsOfWhatTheMapHolds) {
  TMapSelect s(&map_);
  EXPECT_EQ(s.CountedMapState(), map_.MapState());
  ASSERT_EQ(s.FreezeMapStaff(), 1);
  EXPECT_EQ(s.FrozenCount(1), 3);
  EXPECT_EQ(s.FrozenCount(2), 1);
  EXPECT_EQ(s.CheckObject(Head(3), 4, 1), 0);
  EXPECT_EQ(s.CheckObject(Head(3), 3, 1), 1);
  ASSERT_EQ(s.SetSelectByMap(nullptr, 0), 1);
  for (int layer : {1, 2, 3, 4}) EXPECT_EQ(s.SegmentCheck(layer), 1) << layer;
  EXPECT_EQ(s.SegmentCheck(5), 0);
  EXPECT_EQ(s.LocalCheck(kLocalSquare), 0);
  EXPECT_EQ(s.ObjectCheck(kObjPoint), 1);
  // Rebinding to another map over the same storage keeps the conditions.
  TMap same;
  ASSERT_EQ(same.LinkStorage(&map_), 1);
  s.SetMap(&same);
  EXPECT_EQ(s.SegmentSelect(), 1);
  EXPECT_EQ(s.SegmentCheck(5), 0);
  s.SetMap(&map_);
  same.CloseData();
}

TEST_F(RealMap, EveryMapListsTheContextsCreatedOverIt) {
  auto* list = static_cast<TSelectList*>(map_.GetSelectList());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetMap(), &map_);
  TMapSelect* s = list->CreateSelect();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetMap(), &map_);
  EXPECT_EQ(s->CheckObject(Head(1), 1, 1), 1);
  EXPECT_EQ(list->Remove(s), 1);
  delete s;
  TMap other;
  EXPECT_NE(other.GetSelectList(), map_.GetSelectList());
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

TEST_F(RealMap, SeekAndRealSelectionsOfTheMap) {
  // The document's seek selection decides the map's own searches.
  const char* head = map_.GetHead(2, 1);
  EXPECT_EQ(mapseek::SeekObject(&map_, head, 2, 1), 1);
  TMapSelect seek(&map_);
  seek.SegmentClear(2);
  seek.SegmentSelect(1);
  seek.ListClear(2);
  seek.ListSelect(1);
  SetMapSeekSelect(&map_, &seek);
  EXPECT_EQ(GetMapSeekSelect(&map_), &seek);
  EXPECT_EQ(mapseek::SeekObject(&map_, head, 2, 1), 0);
  EXPECT_EQ(mapseek::SeekObject(&map_, map_.GetHead(1, 1), 1, 1), 1);
  EXPECT_EQ(mapseek::SeekSheet(&map_, 2), 0);
  EXPECT_EQ(mapseek::SeekSheet(&map_, 1), 1);
  SetMapSeekSelect(&map_, nullptr);
  EXPECT_EQ(mapseek::SeekObject(&map_, head, 2, 1), 1);
  // The real selection is made on first use and rebuilt from the map.
  TMapSelect* real = map_.GetRealSelect();
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(map_.GetRealSelect(), real);
  EXPECT_EQ(real->IsSelectActive(), 0);
  EXPECT_EQ(map_.AdjustRealSelect(1), 1);
  EXPECT_EQ(real->IsSelectActive(), 1);
  EXPECT_EQ(real->SegmentCheck(4) && !real->SegmentCheck(5), true);
  EXPECT_EQ(map_.AdjustRealSelect(1), 0);  // the map state has not changed
}

}  // namespace
}  // namespace kst::test
