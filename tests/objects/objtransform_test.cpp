// Whole-metric transforms of the object handle: rotation by a reduced
// angle, scaling with a null factor left alone, moving in stored units, and
// the great-circle line sampled along the longitude difference.
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <limits>
#include "objects/fake_map.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"

namespace kst::test {
namespace {

class ObjectTransform : public FakeMapTest {
 protected:
  ObjectTransform() { info_.CreateObject(map_.map(), 1, int(kIdDouble2), 0); }
  // Points count from 1 and subobject 0 is the main contour. The read moves the metric's own
  // cursor, so both coordinates must be taken after the same positioning call.
  DOUBLEPOINT Stored(int k, int n = 0) {
    info_.Metric().GoPointSubject(k, n);
    return {info_.Metric().XDouble(), info_.Metric().YDouble()};
  }
  TObjectInfo info_;
};

// The point starts one unit from the centre along Y, so a turn by t takes it to (100 + sin t, 200
// + cos t); a quarter turn gives (101, 200). An angle of 1e-7 counts as no turn and answers 0, as
// does NaN, and the point stays where it was.
TEST_F(ObjectTransform, RotationCases) {
  const DOUBLEPOINT c{100, 200};
  struct Case {
    double angle;
    int result;
    double x, y;  // where (cx, cy + 1) goes
  } cases[] = {
      {0.0, 0, 100, 201},
      {1e-7, 0, 100, 201},
      {M_PI / 2, 1, 101, 200},
      {4.0, 1, 100 + std::sin(4.0 - 2 * M_PI), 200 + std::cos(4.0 - 2 * M_PI)},
      {std::numeric_limits<double>::quiet_NaN(), 0, 100, 201},
  };
  for (const Case& t : cases) {
    // A turn changes the stored metric, so each case needs an object of its own.
    TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
    ASSERT_EQ(o.AppendPointPlane(100, 201, 0), 1);
    EXPECT_EQ(o.RotateObject(c, t.angle), t.result) << t.angle;
    o.Metric().GoPointSubject(1, 0);
    EXPECT_NEAR(o.Metric().XDouble(), t.x, 1e-9) << t.angle;
    EXPECT_NEAR(o.Metric().YDouble(), t.y, 1e-9) << t.angle;
  }
  EXPECT_EQ(TObjectInfo().RotateObject(c, 1.0), 0) << "no metric";
}

TEST_F(ObjectTransform, ScalingAboutTheCentre) {
  info_.AppendPointPlane(10, 10, 0);
  info_.AppendPointPlane(14, 13, 0);
  // A null factor counts as 1 and the offset moves the result.
  ASSERT_EQ(info_.ScopeAndRelocateObject(DOUBLEPOINT{0, 2}, DOUBLEPOINT{10, 10}, DOUBLEPOINT{1, -1}), 1);
  // About the centre (10, 10), X keeps its distance of 4 and gets the offset, 10 + 4 + 1 = 15; Y
  // is doubled, 10 + 3 * 2 - 1 = 15.
  EXPECT_DOUBLE_EQ(Stored(2).X, 15);
  EXPECT_DOUBLE_EQ(Stored(2).Y, 15);
  EXPECT_DOUBLE_EQ(Stored(1).X, 11);
  // The centre is where the first point now lies, so X becomes 11 + 4 * 2 = 19 and Y becomes 9 + 6
  // * 0.5 = 12.
  ASSERT_EQ(info_.ScopeObject(DOUBLEPOINT{2, 0.5}, DOUBLEPOINT{11, 9}), 1);
  EXPECT_DOUBLE_EQ(Stored(2).X, 19);
  EXPECT_DOUBLE_EQ(Stored(2).Y, 12);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(info_.ScopeObject(DOUBLEPOINT{nan, 1}, DOUBLEPOINT{0, 0}), 0);
  EXPECT_EQ(info_.ScopeObject(DOUBLEPOINT{1, 1}, DOUBLEPOINT{0, nan}), 0);
  EXPECT_DOUBLE_EQ(Stored(2).X, 19) << "bad input changes nothing";
}

TEST_F(ObjectTransform, MovingAUnitMapWorksInStoredUnits) {
  map_.facts.Unit = 2;
  info_.AppendPointPlane(10, 20, 0);  // stored (5, 10)
  // The offset is given in plane units, and this map stores half of them: (4, -6) moves the stored
  // (5, 10) by (2, -3).
  ASSERT_EQ(info_.RelocateObject(DOUBLEPOINT{4, -6}), 1);
  EXPECT_DOUBLE_EQ(Stored(1).X, 7);
  EXPECT_DOUBLE_EQ(Stored(1).Y, 7);
  map_.facts.Unit = 1;
  map_.facts.IsRealMetric = 1;
  ASSERT_EQ(info_.RelocateObject(DOUBLEPOINT{1, 1}), 1);
  EXPECT_DOUBLE_EQ(Stored(1).X, 8);
}

TEST_F(ObjectTransform, GreatCircleAcrossTheDateLine) {
  map_.facts.IsGeo = 1;
  map_.facts.IsRealGeo = 1;
  map_.facts.IsRealMetric = 1;
  info_.AppendPointGeo(0.1, 0.1, 0);
  // X is the latitude and Y the longitude, in radians. The short way from 3.0 to -3.0 spans 2 * pi
  // - 6, about 0.283, so the call rewrites b.Y to run on past pi instead of jumping back.
  DOUBLEPOINT a{0.5, 3.0}, b{0.7, -3.0};
  ASSERT_EQ(info_.BuildOrthodrome(a, b), 1);
  EXPECT_DOUBLE_EQ(b.Y, -3.0 + 2 * M_PI);
  // The 109 points replace the point appended before; they are not added to it.
  ASSERT_EQ(info_.Metric().SubjectPointCount(0), 109);
  auto unit = [](double lat, double lon) {
    return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
  };
  auto p = unit(a.X, a.Y), q = unit(b.X, b.Y);
  // The cross product of the two end vectors is normal to the plane of their great circle.
  std::array<double, 3> n{p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 1; k <= 109; ++k) {
    DOUBLEPOINT s = Stored(k);
    auto r = unit(s.X, s.Y);
    // The arcsine of the scaled dot product is the angle between the point and that plane, zero
    // for a point on the circle.
    EXPECT_LT(std::fabs(std::asin((n[0] * r[0] + n[1] * r[1] + n[2] * r[2]) / len)), 1e-9) << k;
  }
  EXPECT_NEAR(Stored(1).X, 0.5, 1e-12);
  EXPECT_NEAR(Stored(109).X, 0.7, 1e-12);
  // Close points give the two given points.
  DOUBLEPOINT c{0.2, 1.0}, d{0.21, 1.004};
  ASSERT_EQ(info_.BuildOrthodrome(c, d), 1);
  EXPECT_EQ(info_.Metric().SubjectPointCount(0), 2);
  DOUBLEPOINT e{std::numeric_limits<double>::infinity(), 1.0};
  EXPECT_EQ(info_.BuildOrthodrome(e, d), 0);
  EXPECT_EQ(info_.Metric().SubjectPointCount(0), 2);
}

TEST_F(ObjectTransform, CrossingPointsAreInsertedInOrder) {
  for (DOUBLEPOINT p : {DOUBLEPOINT{0, 0}, {10, 0}, {10, 10}}) info_.AppendPointPlane(p.X, p.Y, 0);
  TObjectInfo other(map_.map(), 1, int(kIdDouble2), 0);
  // The other line meets the first side at (5, 0) and the second at (10, 5). Its last side runs
  // back along Y = 0 over the first side, where the shared ends (10, 0) and (0, 0) are vertices
  // already.
  for (DOUBLEPOINT p : {DOUBLEPOINT{5, -5}, {5, 5}, {12, 5}, {12, 0}, {0, 0}}) other.AppendPointPlane(p.X, p.Y, 0);
  // (0, 0) is a vertex already; the side crossings come in order.
  EXPECT_EQ(info_.InsertPointCross(&other), 2);
  const DOUBLEPOINT want[] = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}};
  ASSERT_EQ(info_.Metric().SubjectPointCount(0), 5);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_DOUBLE_EQ(Stored(k).X, want[k - 1].X) << k;
    EXPECT_DOUBLE_EQ(Stored(k).Y, want[k - 1].Y) << k;
  }
  EXPECT_EQ(info_.InsertPointCross(&other), 0) << "nothing left to insert";
  EXPECT_EQ(info_.InsertPointCross(nullptr), 0);
  EXPECT_EQ(info_.Error(), 60040);
}

// The installed function is a lambda without captures, so its calls are counted at namespace
// scope.
int gCrossCalls = 0;

TEST_F(ObjectTransform, CrossingPointsGoThroughTheInstalledInsertion) {
  info_.AppendPointPlane(0, 0, 0);
  info_.Metric().CreateSubject();
  TObjectInfo other(map_.map(), 1, int(kIdDouble2), 0);
  other.AppendPointPlane(1, 1, 0);
  ObjectCrossAccess access;
  access.insertPointCross = [](TObjectInfo*, TObjectInfo*, int, int, int) { return ++gCrossCalls, 3; };
  InstallObjectCrossAccess(access);
  // The stub answers 3 for each pair of subobjects, and the handle adds the answers up.
  EXPECT_EQ(info_.InsertPointCross(&other), 6) << "two subobjects against one";
  // A default access brings back the library's own insertion; without this line later tests would
  // run the stub.
  InstallObjectCrossAccess(ObjectCrossAccess());
  EXPECT_EQ(gCrossCalls, 2);
  EXPECT_EQ(ObjectCrosses().insertPointCross, &InsertCrossPoints);
}

}  // namespace
}  // namespace kst::test
