// Point editing through the handle, the moved-point register that carries
// moved shared vertices into the neighbours, and the new-objects list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/oracle.h"
#include "objects/fake_map.h"

namespace kst::test {
namespace {

class PointEditing : public FakeMapTest {
 protected:
  PointEditing() { info_.CreateObject(map_.map(), 1, int(kIdDouble2), 0); }
  // Reads the handle's own metric in stored units, without turning them back into plane
  // coordinates. Points count from 1, and subobject 0 is the main contour.
  DOUBLEPOINT Stored(int k, int n = 0) {
    info_.Metric().GoPointSubject(k, n);
    return {info_.Metric().XDouble(), info_.Metric().YDouble()};
  }
  TObjectInfo info_;
};

TEST_F(PointEditing, MetreMapsRoundToTheirPrecision) {
  map_.facts.IsRealMetric = 1;
  struct Case {
    int type;
    // Type 2 keeps two decimals and type 3 keeps three, while type 0 leaves the value as given.
    // Rounding goes to the nearest value for negatives too: -20.126 becomes -20.13, not -20.12.
    double x, y;
  } cases[] = {{2, 1000.12, -20.13}, {3, 1000.123, -20.126}, {0, 1000.12345, -20.126}};
  for (const Case& c : cases) {
    map_.precisionType = c.type;
    TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
    ASSERT_EQ(o.AppendPointPlane(1000.12345, -20.126, 0), 1);
    o.Metric().GoPointSubject(1, 0);
    EXPECT_NEAR(o.Metric().XDouble(), c.x, 1e-9) << c.type;
    EXPECT_NEAR(o.Metric().YDouble(), c.y, 1e-9) << c.type;
  }
}

TEST_F(PointEditing, GeodeticInputIsClampedOnAppendOnly) {
  map_.facts.IsGeo = 1;
  map_.facts.IsRealGeo = 1;
  map_.facts.IsRealMetric = 1;
  // Latitude is in radians, and 2.0 lies beyond the pole, so the append stores pi / 2.
  ASSERT_EQ(info_.AppendPointGeo(2.0, 0.5, 0), 1);
  EXPECT_DOUBLE_EQ(Stored(1).X, 1.5707963267948966);
  // The insert puts the same latitude after point 1 and keeps it at 2.0, so a caller that inserts
  // must check the range itself.
  ASSERT_TRUE(info_.InsertPointGeo(2.0, 0.5, 1, 0));
  EXPECT_DOUBLE_EQ(Stored(2).X, 2.0);
  TObjectInfo plain(map_.map(), 1, int(kIdDouble2), 0);
  // The flag is cleared after the handle was made, and the append is still refused.
  map_.facts.IsGeo = 0;
  EXPECT_EQ(plain.AppendPointGeo(0.5, 0.5, 0), 0);
}

TEST_F(PointEditing, InsertingBeforeAndAfterTheFirstPoint) {
  info_.AppendPointPlane(1, 1, 0);
  info_.AppendPointPlane(2, 2, 0);
  // The place is the number of the point to insert after, and 0 puts the new point in front. X
  // goes from 1, 2 to 9, 1, 2, and the next insert, after point 1, gives 9, 7, 1, 2.
  ASSERT_TRUE(info_.InsertPointPlane(9, 9, 0, 0));
  EXPECT_EQ(Stored(1).X, 9);
  EXPECT_EQ(Stored(2).X, 1);
  ASSERT_TRUE(info_.InsertPointPlane(7, 7, 1, 0));
  EXPECT_EQ(Stored(2).X, 7);
  EXPECT_EQ(info_.Metric().SubjectPointCount(0), 4);
}

TEST_F(PointEditing, FirstPointOfAClosedContour) {
  DOUBLEPOINT p[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 1}};
  for (const DOUBLEPOINT& q : p) info_.AppendPointPlane(q.X, q.Y, 0);
  // The closing point is a repeat of the first and does not take part in the turn: 1, 2, 3, 4
  // becomes 3, 4, 1, 2, and the new first point is then repeated at the end. The count stays at
  // five.
  ASSERT_EQ(info_.SetFirstPoint(3, 0), 1);
  double expected[] = {3, 4, 1, 2, 3};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(Stored(k).X, expected[k - 1]) << k;
  info_.UpdatePointPlane(8, 8, 5, 0);  // opens the contour
  // With the last point at 8 and the first at 3 the contour is open, so the call returns 0 and
  // leaves the order alone.
  EXPECT_EQ(info_.SetFirstPoint(2, 0), 0);
  EXPECT_EQ(Stored(1).X, 3);
}

TEST_F(PointEditing, WholeMetricCopiesBetweenForms) {
  // Storing subtracts the origin and divides by the unit: (110 - 100) / 2 = 5. Reading out
  // reverses it, so the stored 10 of the second point comes out as 10 * 2 + 100 = 120.
  map_.facts.Unit = 2;
  map_.facts.ZeroX = 100;
  info_.AppendPointPlane(110, 10, 0);  // stored (5, 5)
  info_.AppendPointPlane(120, 20, 0);
  EXPECT_EQ(Stored(1).X, 5);
  TDataEdit out;
  ASSERT_TRUE(info_.PutDataPlane(out));
  out.GoPointSubject(2, 0);
  EXPECT_DOUBLE_EQ(out.XDouble(), 120);
  TObjectInfo back(map_.map(), 1, int(kIdDouble2), 0);
  ASSERT_TRUE(back.GetDataPlane(out));
  back.Metric().GoPointSubject(2, 0);
  EXPECT_DOUBLE_EQ(back.Metric().XDouble(), 10);
  // A multipolygon flag without a descriptor does not survive the copy.
  out.Metric()->Flags |= kMetricMulti;
  ASSERT_TRUE(back.GetDataPlane(out));
  EXPECT_FALSE(back.Metric().Flags() & kMetricMulti);
}

TEST_F(PointEditing, RepeatedPointsToleranceInStoredUnits) {
  map_.facts.IsGeo = 1;
  map_.facts.IsRealGeo = 1;
  map_.facts.IsRealMetric = 1;
  info_.AppendPointObjectGeo(0.5, 0.5, 0);
  info_.AppendPointObjectGeo(0.5 + 1e-11, 0.5, 0);
  info_.AppendPointObjectGeo(0.5 + 1e-9, 0.5, 0);
  // The coordinates are radians. Were 0.00005 compared with them directly, both gaps would fall
  // under it and one point would remain. The gap of 1e-11 is merged, while 1e-9, about 6 mm on the
  // ground, is kept.
  info_.DeleteEqualPoint(0.00005, 0);
  EXPECT_EQ(info_.Metric().SubjectPointCount(0), 2);
}

TEST_F(PointEditing, GeodeticFormsAgreeWithCs2cs) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  struct Case {
    double axis;  // degrees
    double x, y;  // north, east
  } cases[] = {{39, 6200000.0, 420000.0}, {21, 6650000.0, 740000.0}, {-75, -3000000.0, 300000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    // A map of its own for each case keeps the axis of one case from reaching the next.
    FakeMap map;
    map.rsc = map_.rsc;
    map.facts.IsGeo = 1;
    map.facts.IsRealMetric = 1;
    map.translate.SetTopoTranslate(c.axis * M_PI / 180);
    TObjectInfo o(map.map(), 1, int(kIdDouble2), 0);
    ASSERT_EQ(o.AppendPointPlane(c.x, c.y, 0), 1);
    double lat = 0, lon = 0;
    ASSERT_TRUE(Cs2cs(TmercSystem(c.axis), c.x, c.y, &lat, &lon));
    DOUBLEPOINT p{};
    ASSERT_TRUE(o.GetGeoPointWGS84(p, 1, 0));
    const double deg = 180.0 / M_PI;
    // Within a few centimetres on the ground.
    EXPECT_NEAR(p.X * deg, lat, 5e-7);
    EXPECT_NEAR(p.Y * deg, lon, 5e-7);
    TObjectInfo back(map.map(), 1, int(kIdDouble2), 0);
    // The way back starts from the cs2cs result and not from the handle's own, so matching errors
    // in the two directions cannot cancel out.
    ASSERT_EQ(back.AppendPointGeoWGS84(lat / deg, lon / deg, 0), 1);
    back.Metric().GoPointSubject(1, 0);
    EXPECT_NEAR(back.Metric().XDouble(), c.x, 0.05);
    EXPECT_NEAR(back.Metric().YDouble(), c.y, 0.05);
  }
}

// ---- Moved shared vertices ---------------------------------------------

class MovedPoints : public FakeMapTest {
 protected:
  MovedPoints() {
    // Two areas sharing the side (0,10)-(10,10); the right one starts and
    // ends at the shared vertex (10,10).
    auto left = MetricRecord({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}});
    auto right = MetricRecord({{{10, 10}, {0, 10}, {0, 20}, {10, 20}, {10, 10}}});
    map_.Add(1, HeadFor(kLocalSquare, 21, left), left);
    map_.Add(1, HeadFor(kLocalSquare, 21, right), right);
  }
  // Reads through a fresh handle, so a neighbour is seen as the map stores it.
  DOUBLEPOINT Point(int number, int k) {
    TObjectInfo o;
    o.Object(map_.map(), 1, number);
    o.Metric().GoPointSubject(k, 0);
    return {o.Metric().XDouble(), o.Metric().YDouble()};
  }
  // Moves point k of the main contour in the map, recording the move.
  bool Move(TObjectInfo& info, double x, double y, int k) { return info.UpdatePointPlaneInMap(x, y, k, 0, 0.001, 1); }
};

TEST_F(MovedPoints, SeveralMovedVerticesAllReachTheNeighbourAndItStaysClosed) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  ASSERT_TRUE(Move(info, 0.5, 10.5, 2));
  ASSERT_TRUE(Move(info, 10.5, 10.5, 3));
  EXPECT_EQ(info.Register().Count(), 2u);
  // Moving the points changed the left area and noted the old and new places; this call carries
  // them to the neighbour and empties the register.
  ASSERT_TRUE(info.Register().UpdatePoints());
  EXPECT_EQ(info.Register().Count(), 0u);
  DOUBLEPOINT p = Point(2, 2);
  EXPECT_EQ(p.X, 0.5);
  EXPECT_EQ(p.Y, 10.5);
  // The shared vertex (10, 10) is both point 1 and point 5 of the right area. Both must move, or
  // the contour would come open.
  DOUBLEPOINT first = Point(2, 1), last = Point(2, 5);
  EXPECT_EQ(first.X, 10.5);
  EXPECT_EQ(last.X, 10.5);
  EXPECT_EQ(last.Y, 10.5);
}

TEST_F(MovedPoints, AVertexMovedTwiceGoesToItsLastPlace) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  ASSERT_TRUE(Move(info, 3, 13, 2));
  // This move starts from (3, 13), but the neighbour still has its vertex at (0, 10). The register
  // therefore keeps one entry that leads from the first place to the last; a second entry starting
  // at (3, 13) would match nothing there.
  ASSERT_TRUE(Move(info, 4, 14, 2));
  EXPECT_EQ(info.Register().Count(), 1u);
  info.Register().UpdatePoints();
  EXPECT_EQ(Point(2, 2).X, 4);
  EXPECT_EQ(Point(2, 2).Y, 14);
}

TEST_F(MovedPoints, OnlyTheNearerOfTwoCloseVerticesMoves) {
  // Both points lie within the 0.001 tolerance of the old vertex (0, 10), at distances of 0.0004
  // and 0.0002. Point 2 is nearer and moves; if both moved, they would fall together.
  auto pair = MetricRecord({{{0, 10.0004}, {0, 9.9998}, {5, 5}}});
  int n = map_.Add(1, HeadFor(kLocalLine, kObjLine, pair), pair);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  ASSERT_TRUE(Move(info, -1, 10, 2));
  info.Register().UpdatePoints();
  EXPECT_EQ(Point(n, 1).Y, 10.0004);
  EXPECT_EQ(Point(n, 2).X, -1);
}

TEST(PointRegister, CapacityCursorAndCopy) {
  TPointRegister r;
  // The counter doubles as the old X, so entry k holds k - 1 and entry 100 of the copy must show
  // 99.
  int stored = 0;
  while (r.PutPoint(1, stored, 0, 0, 0, 0, 0.001)) ++stored;
  EXPECT_EQ(stored, 9362);
  EXPECT_EQ(r.PutPoint(1, 0, 0, 0, 0, 0, 0), 0);
  // Fetching an entry by number also sets the cursor. A step past the last entry gives null and
  // leaves the cursor where it was.
  MOVEDPOINT* last = r.GetPoint(stored);
  ASSERT_TRUE(last);
  EXPECT_EQ(r.GetNextPoint(), nullptr);
  EXPECT_EQ(r.Current(), uint32_t(stored));
  TPointRegister copy;
  ASSERT_TRUE(copy.Load(&r));
  EXPECT_EQ(copy.Count(), r.Count());
  EXPECT_EQ(copy.GetPoint(100)->OldX, 99);
  EXPECT_EQ(r.GetPoint(0), nullptr);
  r.Clear();
  EXPECT_EQ(r.GetFirstPoint(), nullptr);
}

TEST(NewObjectsList, EntriesBySheet) {
  TNewObjectsList list;
  // The sheet comes first, then the object number. Both count from 1, so a zero in either is
  // refused and adds no entry.
  EXPECT_EQ(list.AddObject(0, 5), 0);
  EXPECT_EQ(list.AddObject(3, 0), 0);
  list.AddObject(3, 11);
  list.AddObject(1, 12);
  list.AddObject(3, 13);
  EXPECT_EQ(list.GetObjectCount(), 3);
  EXPECT_EQ(list.GetObjectCount(3), 2);
  // Here the place is counted within the sheet: object 13 is the third entry of the list but the
  // second of sheet 3.
  EXPECT_EQ(list.GetObjectW(3, 2), 13);
  EXPECT_EQ(list.GetObjectW(3, 3), 0);
  EXPECT_EQ(list.GetObjectW(0, 1), 0);
  // GetData counts over all sheets in the order of adding, so entry 2 is object 12 of sheet 1.
  EXPECT_EQ(list.GetData(2)->Number, 12);
  EXPECT_EQ(list.GetData(4), nullptr);
  EXPECT_DOUBLE_EQ(list.GetProcent(), 0.01);
  // A value this small is ignored, and the earlier 0.01 stays in force.
  list.SetProcent(0.0005);
  EXPECT_DOUBLE_EQ(list.GetProcent(), 0.01);
  list.SetProcent(0.5);
  EXPECT_DOUBLE_EQ(list.GetProcent(), 0.5);
  // Three entries are already in the list, so the count starts there and ends at the full capacity
  // of 32768. The same object may be added repeatedly.
  int added = 3;
  while (list.AddObject(1, 1)) ++added;
  EXPECT_EQ(added, 32768);
  list.Clear();
  EXPECT_EQ(list.GetObjectCount(), 0);
}

}  // namespace
}  // namespace kst::test
