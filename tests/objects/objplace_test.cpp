// Placing objects on the sheets of their map by position, deleting a group
// leader, and the draw-order state.
#include <gtest/gtest.h>

#include "objects/fake_map.h"

namespace kst::test {
namespace {

// Three sheets stacked along Y: [0,100), [100,200), [200,300), each with a
// rectangular frame object.
class Placement : public FakeMapTest {
 protected:
  // Each frame is the first object added to its sheet and so takes number 1 there. The first
  // object a test adds to a sheet is number 2, and an untouched sheet counts one object, not none.
  // Neighbouring frames share a border: sheets 1 and 2 meet at y = 100.
  Placement() {
    map_.sheets.resize(3);
    for (int s = 1; s <= 3; ++s) {
      double y = (s - 1) * 100.0;
      auto frame = MetricRecord({{{0, y}, {100, y}, {100, y + 100}, {0, y + 100}, {0, y}}});
      map_.sheets[size_t(s - 1)].frameObject = map_.Add(s, HeadFor(kLocalSquare, 15, frame), frame);
      map_.sheets[size_t(s - 1)].frame = {0, y, 100, y + 100};
    }
  }
  int AddLine(int sheet, std::vector<DOUBLEPOINT> points) {
    auto m = MetricRecord({points});
    return map_.Add(sheet, HeadFor(kLocalLine, kObjLine, m), m);
  }
  // Reads the point through a fresh handle, so it shows what the map has stored and not the edits
  // still waiting in a test's own handle. Points count from 1, so the point count is also the last
  // point's number.
  DOUBLEPOINT Last(int sheet, int number) {
    TObjectInfo o;
    o.Object(map_.map(), sheet, number);
    int c = o.Metric().SubjectPointCount(0);
    o.Metric().GoPointSubject(c, 0);
    return {o.Metric().XDouble(), o.Metric().YDouble()};
  }
  size_t Count(int sheet) { return map_.sheets[size_t(sheet - 1)].objects.size(); }
  // Reads line n of sheet 1 and gives its two points new places.
  void Reshape(TObjectInfo& info, int n, DOUBLEPOINT a, DOUBLEPOINT b) {
    // ASSERT_TRUE can stand only in a function that returns void, which is why the handle is
    // filled through a reference.
    ASSERT_TRUE(info.Object(map_.map(), 1, n));
    // These edits change the handle alone; the stored object keeps its points until a commit
    // succeeds.
    info.UpdatePointPlane(a.X, a.Y, 1, 0);
    info.UpdatePointPlane(b.X, b.Y, 2, 0);
  }
};

TEST_F(Placement, ALineAcrossTwoSheetsGivesTwoPartsAndTheStartPartKeepsItsKey) {
  int n = AddLine(1, {{50, 50}, {50, 60}});
  uint32_t key = map_.At(1, n).head.Key;
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, n));
  // The line now runs from y = 50 to y = 150 and meets the border at y = 100, so the first part
  // ends at 100 and the second ends at 150.
  ASSERT_TRUE(info.UpdatePointPlane(50, 150, 2, 0));
  EXPECT_EQ(info.CommitWithPlace(1, 0), 2);
  EXPECT_EQ(map_.At(1, n).head.Key, key);
  EXPECT_NEAR(Last(1, n).Y, 100, 1e-9);
  // Two objects are the frame and the new part, which makes the part number 2 on that sheet.
  ASSERT_EQ(Count(2), 2u);
  EXPECT_NE(map_.At(2, 2).head.Key, key);
  EXPECT_NEAR(Last(2, 2).Y, 150, 1e-9);
  // The part on the starting sheet is written over the stored object, so nothing has to be
  // deleted.
  EXPECT_TRUE(map_.deleted.empty());
}

TEST_F(Placement, WholeObjectsGoInPlaceOrMoveToTheirSheet) {
  int n = AddLine(1, {{50, 50}, {50, 60}});
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, n));
  int done = 0;
  // The unmoved line fits its own sheet: it is rewritten under the same number, and the sheet
  // still holds two objects, the frame and the line.
  EXPECT_EQ(info.CommitNewObject(0, done), n);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Count(1), 2u);

  // Both points go to sheet 2, at y = 150 and 160, so the line changes sheet whole and is not cut.
  info.UpdatePointPlane(50, 150, 1, 0);
  info.UpdatePointPlane(50, 160, 2, 0);
  EXPECT_GT(info.CommitNewObject(0, done), 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(info.ListNumber(), 2);
  ASSERT_EQ(map_.deleted.size(), 1u);
  // An entry of the deleted list is a sheet and an object number: the old place on sheet 1 is
  // given up once the line stands on sheet 2.
  EXPECT_EQ(map_.deleted[0], std::make_pair(1, n));
}

TEST_F(Placement, AnObjectOutsideEverySheetIsRefused) {
  int n = AddLine(1, {{50, 50}, {50, 60}});
  TObjectInfo info;
  // The sheets end at x = 100 and y = 300, so neither new point touches one of them.
  Reshape(info, n, {500, 500}, {600, 600});
  int done = 0;
  EXPECT_EQ(info.CommitNewObject(0, done), -2);
  EXPECT_EQ(info.Error(), kObjErrNoSheet);
  EXPECT_EQ(done, 0);
  // The refusal comes without a write: the stored line still ends at y = 60.
  EXPECT_EQ(Last(1, n).Y, 60);
}

TEST_F(Placement, AnObjectOutsideItsMapMovesIntoAnOverlappingMapOfTheDocument) {
  FakeMap site;
  site.rsc = map_.rsc;
  auto frame = MetricRecord({{{400, 400}, {700, 400}, {700, 700}, {400, 700}, {400, 400}}});
  site.sheets[0].frameObject = site.Add(1, HeadFor(kLocalSquare, 15, frame), frame);
  // This frame spans 400 to 700 both ways and holds the whole line from (500, 500) to (600, 600),
  // which lies outside the sheets of the first map.
  site.sheets[0].frame = {400, 400, 700, 700};
  int document = 0;
  // The address of a local variable serves as the shared parent; what matters is that both maps
  // carry the same pointer.
  map_.parent = site.parent = &document;
  map_.document = site.document = {&map_, &site};

  int n = AddLine(1, {{50, 50}, {50, 60}});
  TObjectInfo info;
  Reshape(info, n, {500, 500}, {600, 600});
  EXPECT_GT(info.CommitWithPlace(1, 0), 0);
  // The handle follows the object and now belongs to the other map.
  EXPECT_EQ(info.Map(), site.map());
  ASSERT_EQ(site.sheets[0].objects.size(), 2u);
  EXPECT_EQ(Last(1, n).Y, 60);
  // The object moved: it leaves its own map.
  ASSERT_EQ(map_.deleted.size(), 1u);
  EXPECT_EQ(map_.deleted[0], std::make_pair(1, n));
}

TEST_F(Placement, AFailedCutTakesItsPartsBackAndKeepsTheStoredObject) {
  ObjectCutAccess failing = CurrentObjectCutAccess();
  // Only the error query is replaced, so the cut still yields a part for sheet 2 before the commit
  // fails.
  failing.errorCode = [](void*) { return 1; };
  ObjectCutAccess previous = InstallObjectCutAccess(failing);
  int n = AddLine(1, {{50, 50}, {50, 60}});
  TObjectInfo info;
  // The line now lies in sheets 2 and 3, from y = 150 to 250, and no longer touches sheet 1, where
  // the stored object is.
  Reshape(info, n, {50, 150}, {50, 250});
  int done = 0;
  EXPECT_EQ(info.CommitNewObject(0, done), 0);
  // The cut functions are shared by later tests, so they are put back before the first assertion
  // that could leave this test early.
  InstallObjectCutAccess(previous);
  EXPECT_EQ(info.Error(), kObjErrCut);
  // The part written into sheet 2 is taken back; the stored object stands.
  ASSERT_EQ(map_.deleted.size(), 1u);
  EXPECT_EQ(map_.deleted[0].first, 2);
  EXPECT_FALSE(map_.At(1, n).head.State & kStateCancel);
  EXPECT_EQ(Last(1, n).Y, 60);
}

TEST_F(Placement, AreaPartsAndSlivers) {
  // The border at y = 100 divides this area into a part 10 high on sheet 1 and a part 30 high on
  // sheet 2.
  auto area = MetricRecord({{{10, 90}, {10, 130}, {40, 130}, {40, 90}, {10, 90}}});
  int n = map_.Add(1, HeadFor(kLocalSquare, 21, area), area);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, n));
  int done = 0;
  EXPECT_EQ(info.CommitNewObject(0, done), 2);
  EXPECT_EQ(Count(2), 2u);
  // The part beyond the border is a sliver whose two opposite sides are
  // shorter than the smallest part size: it is not written.
  auto sliver = MetricRecord({{{10, 90}, {10, 100.0005}, {40, 100.0005}, {40, 90}, {10, 90}}});
  int s = map_.Add(1, HeadFor(kLocalSquare, 21, sliver), sliver);
  ASSERT_TRUE(info.Object(map_.map(), 1, s));
  // The result counts the parts written: it is 1 here, although the object's own number is at
  // least 3. The piece on sheet 2 would be 30 wide and 0.0005 high.
  EXPECT_EQ(info.CommitNewObject(0, done), 1);
  EXPECT_EQ(Count(2), 2u);
}

TEST_F(Placement, DeletingALeaderReleasesItsMembersOnTheSheet) {
  auto m = MetricRecord({{{5, 5}, {6, 6}}});
  int leader = map_.Add(1, HeadFor(kLocalLine, kObjLine, m), m,
                        SemanticRecord({TSemBlock(kSemGrpLeader, TSemBase(int32_t(77)))}));
  // The member is tied to the leader by the common value 77. The second semantic, code 7, has
  // nothing to do with the group and must outlive the leader.
  int member = map_.Add(1, HeadFor(kLocalLine, kObjLine, m), m,
                        SemanticRecord({TSemBlock(kSemGrpSlave, TSemBase(int32_t(77))), TSemBlock(7, TSemBase(int32_t(1)))}));
  int stranger = map_.Add(1, HeadFor(kLocalLine, kObjLine, m), m,
                          SemanticRecord({TSemBlock(kSemGrpSlave, TSemBase(int32_t(78)))}));
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, leader));
  EXPECT_EQ(info.IsObjectSet(), int(kSemGrpLeader));
  EXPECT_EQ(info.Delete(), 1);
  TObjectInfo o;
  ASSERT_TRUE(o.Object(map_.map(), 1, member));
  EXPECT_EQ(o.SemanticAmount(), 1);
  EXPECT_EQ(o.SemanticCode(1), 7);
  ASSERT_TRUE(o.Object(map_.map(), 1, stranger));
  EXPECT_EQ(o.IsObjectSet(), int(kSemGrpSlave));
  // Deletion marks the record as cancelled and leaves it in place, so it can still be looked up by
  // number.
  EXPECT_TRUE(map_.At(1, leader).head.State & kStateCancel);

  TObjectInfo empty;
  EXPECT_EQ(empty.Delete(), 0);
}

TEST_F(Placement, DrawOrderState) {
  TObjectInfo info(map_.map(), 1, int(kIdDouble2), 0);
  EXPECT_EQ(info.ObjectUpDownState(), 1);
  // Without flags the state is 1. Bit 0x04 alone gives 3, and 0x04 together with 0x02 gives 2.
  info.Desc().Flags(0x04);
  EXPECT_EQ(info.ObjectUpDownState(), 3);
  info.Desc().Flags(0x06);
  EXPECT_EQ(info.ObjectUpDownState(), 2);
  EXPECT_EQ(info.UpdateObjectUp(), 0);  // a new object has no place yet
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

class BackCopies : public FakeMapTest {};

TEST_F(BackCopies, EarlierStatesAreReadBackIntoTheHandle) {
  auto m = MetricRecord({{{1, 1}, {2, 2}}});
  int n = map_.Add(1, HeadFor(kLocalLine, kObjLine, m), m, SemanticRecord({TSemBlock(7, TSemBase(int32_t(1)))}));
  // The copy is taken while the object has two points, and the stored metric then gets three, so
  // the point count tells which state the handle holds.
  int copy = map_.KeepBack(1, n);
  map_.At(1, n).metric = MetricRecord({{{5, 5}, {6, 6}, {7, 7}}});
  auto other = MetricRecord({{{9, 9}, {9, 8}}});
  int stranger = map_.Add(1, HeadFor(kLocalLine, kObjLine, other), other);
  int foreign = map_.KeepBack(1, stranger);

  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, n));
  // A copy that belongs to another object is refused, and the handle keeps its three points and
  // stays unmodified.
  EXPECT_EQ(info.RestoreBackObject(foreign), 0);
  EXPECT_EQ(info.Metric().SubjectPointCount(0), 3);
  EXPECT_EQ(info.IsDirty(), 0);
  EXPECT_EQ(info.RestoreBackObject(copy), copy);
  EXPECT_EQ(info.Metric().SubjectPointCount(0), 2);
  EXPECT_TRUE(info.IsDirty() & kDirtyMetric);

  // The journal: an update that kept the copy, then a deletion.
  ACTIONHEAD update{0x7FFF, 0, 1, 1, 20261226, 100};
  ACTIONHEAD removal{0x7FFF, 0, 1, 2, 20261226, 200};
  uint32_t key = map_.At(1, n).head.Key;
  map_.actions.push_back({update, {ACTIONRECORD{key, uint32_t(n), uint32_t(copy), 4, 2, 1}}});
  // The removal has 0 where the update names the copy, so the earlier points can be found only
  // through the update.
  map_.actions.push_back({removal, {ACTIONRECORD{key, uint32_t(n), 0, 2, 1, 1}}});
  ASSERT_TRUE(info.Object(map_.map(), 1, n));
  // The handle is marked cancelled by hand to stand for the deleted object; the restore must clear
  // the mark as well as bring back the two points.
  info.Desc().Cancel(1);
  EXPECT_EQ(info.RestoreBackObjectByAction(1), 2);
  EXPECT_FALSE(info.Desc().Cancel());
  EXPECT_EQ(info.Metric().SubjectPointCount(0), 2);
}

}  // namespace
}  // namespace kst::test
