// The object interface's operations over whole metrics that hand work to
// the zone and spline builders: which builder and mode each zone entry asks
// for, and how a subobject is laid out for the smoothing spline and written
// back (closed contours kept closed with their first point).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmetric.h"

namespace kst::test {
namespace {

struct Call {
  int builder = 0;  // 1 zone, 2 half zone, 3 offset line
  double distance = 0, precision = 0, shape = 0;
  int subject = 0, option = 0, mode = 0;
};
Call gLast;
std::vector<double> gValues;
int gPerPoint = 0;
// What the fake spline does to each X: add gShift, plus gDrift times the
// value's place (which opens a closed contour).
double gShift = 0, gDrift = 0;

ObjectZoneAccess Fakes() {
  ObjectZoneAccess a;
  a.zone = [](double d, TObjectInfo*, int n, int option, double precision, double shape, int mode) {
    gLast = Call{1, d, precision, shape, n, option, mode};
    return 1;
  };
  a.halfZone = [](double d, TObjectInfo*, int n, int option, double precision, double shape, int side) {
    gLast = Call{2, d, precision, shape, n, option, side};
    return 1;
  };
  a.offsetLine = [](double d, TObjectInfo*, int n, int option, double precision, double shape) {
    gLast = Call{3, d, precision, shape, n, option, 0};
    return 1;
  };
  a.smoothingSpline = [](double* values, int count, double, int per) {
    gValues.assign(values, values + size_t(count) * size_t(per));
    gPerPoint = per;
    for (int i = 0; i < count; ++i) values[size_t(i) * size_t(per)] += gShift + gDrift * i;
    return 7;
  };
  return a;
}

class ObjectMetric : public ::testing::Test {
 protected:
  ObjectMetric() {
    InstallObjectZoneAccess(Fakes());
    info_.CreateObject(nullptr, 1, int(kIdDouble2), 0);
    gLast = Call{};
    gShift = gDrift = 0;
  }
  ~ObjectMetric() override { InstallObjectZoneAccess(ObjectZoneAccess()); }
  void Points(std::initializer_list<DOUBLEPOINT> points) {
    for (const DOUBLEPOINT& p : points) info_.AppendPointPlane(p.X, p.Y, 0);
  }
  TObjectInfo info_;
};

TEST_F(ObjectMetric, ZoneEntriesChooseTheirBuilderAndMode) {
  Points({{0, 0}, {0, 10}, {10, 10}});
  struct Case {
    int (*run)(TObjectInfo&);
    Call want;
  } cases[] = {
      // An inner zone of 10 metres for a negative distance.
      {[](TObjectInfo& i) { return InsideZoneObject(-10, i, 0, 0, 1, 3); }, {1, 10, 1, 3, 0, 0, 1}},
      {[](TObjectInfo& i) { return InsideZoneObject(10, i, 0, 1, 2, 4); }, {1, 10, 2, 4, 0, 1, 0}},
      {[](TObjectInfo& i) { return ZoneObjectEx(5, i, 0, 0, 1, 3, 3); }, {1, 5, 1, 3, 0, 0, 2}},
      {[](TObjectInfo& i) { return ZoneObjectEx(5, i, 0, 0, 1, 3, 2); }, {2, 5, 1, 3, 0, 0, 2}},
      {[](TObjectInfo& i) { return ZoneLineObject(i, 5, 2); }, {1, 5, 2, 3, 0, 1, 2}},
      // Offset lines take negative distances as they are.
      {[](TObjectInfo& i) { return OffsetLine(-5, i, 0, 0, 1, 2); }, {3, -5, 1, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    gLast = Call{};
    EXPECT_EQ(c.run(info_), 1);
    EXPECT_EQ(gLast.builder, c.want.builder);
    EXPECT_EQ(gLast.distance, c.want.distance);
    EXPECT_EQ(gLast.precision, c.want.precision);
    EXPECT_EQ(gLast.shape, c.want.shape);
    EXPECT_EQ(gLast.option, c.want.option);
    EXPECT_EQ(gLast.mode, c.want.mode);
  }
  // Refused before any builder is asked.
  gLast = Call{};
  EXPECT_EQ(InsideZoneObject(-0.0009, info_, 0, 0, 1, 3), 0);
  EXPECT_EQ(ZoneObjectEx(5, info_, -1, 0, 1, 3, 3), 0);
  EXPECT_EQ(ZoneObjectEx(5, info_, 0, 2, 1, 3, 3), 0);
  EXPECT_EQ(ZoneObjectEx(5, info_, 0, 0, 1, 3, 0), 0);
  EXPECT_EQ(OffsetLine(0, info_, 0, 0, 1, 3), 0);
  EXPECT_EQ(OffsetLine(NAN, info_, 0, 0, 1, 3), 0);
  EXPECT_EQ(ZoneLineObject(info_, 5, 0.0009), 0);
  // Without a map there is no map millimetre for the simple forms.
  EXPECT_EQ(ZoneObject(5, info_, 0, 0), 0);
  EXPECT_EQ(gLast.builder, 0);
}

TEST_F(ObjectMetric, OpenSubobjectIsSmoothedAsItLies) {
  Points({{0, 0}, {1, 5}, {2, 0}, {3, 5}, {4, 0}});
  gShift = 0.5;
  EXPECT_EQ(SmoothingSplineSubject(info_, 0, 1.0), 7);
  EXPECT_EQ(gPerPoint, 2);
  ASSERT_EQ(gValues.size(), 10u);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(gValues[size_t(k - 1) * 2], k - 1.0);
    EXPECT_EQ(info_.XPlane(k, 0), k - 0.5) << k;
  }
}

TEST_F(ObjectMetric, ClosedContourWrapsAroundAndStaysClosed) {
  Points({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
  // Five points wrap five on each side: points 1..4, then 1..5, then 2..5.
  gShift = 1;
  EXPECT_EQ(SmoothingSplineSubject(info_, 0, 1.0), 7);
  const double x[] = {0, 0, 10, 10, 0};
  const int order[] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 2, 3, 4, 5};
  ASSERT_EQ(gValues.size(), 26u);
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(gValues[i * 2], x[order[i] - 1]) << i;
  EXPECT_EQ(info_.XPlane(1, 0), 1);
  EXPECT_EQ(info_.Metric().GetExclusiveSubject(0), 1);
  // A spline that moves the two ends apart: the last point goes back onto
  // the first.
  gShift = 0;
  gDrift = 0.25;
  EXPECT_EQ(SmoothingSplineSubject(info_, 0, 1.0), 7);
  EXPECT_EQ(info_.XPlane(1, 0), 1 + 0.25 * 4);
  EXPECT_EQ(info_.XPlane(5, 0), info_.XPlane(1, 0));
  EXPECT_EQ(info_.Metric().GetExclusiveSubject(0), 1);
}

TEST_F(ObjectMetric, HeightsTakePartOnlyWhenTheyVary) {
  TObjectInfo h3;
  h3.CreateObject(nullptr, 1, int(kIdDouble3), 0);
  for (int k = 0; k < 4; ++k) h3.AppendPointPlane3D(k, k, 5, 0);
  EXPECT_EQ(SmoothingSplineSubject(h3, 0, 1.0), 7);
  EXPECT_EQ(gPerPoint, 2);
  h3.HPlane(6.0, 4, 0);
  EXPECT_EQ(SmoothingSplineSubject(h3, 0, 1.0), 7);
  EXPECT_EQ(gPerPoint, 3);
  EXPECT_EQ(gValues[11], 6.0);
}

TEST_F(ObjectMetric, WithoutTheBuildersNothingChanges) {
  InstallObjectZoneAccess(ObjectZoneAccess());
  Points({{0, 0}, {1, 5}, {2, 0}, {3, 5}});
  EXPECT_EQ(SmoothingSplineSubject(info_, 0, 1.0), 0);
  EXPECT_EQ(InsideZoneObject(-10, info_, 0, 0, 1, 3), 0);
  EXPECT_EQ(SplineObject(info_, -1, 50, 5, -1, 0), 0);
  double values[8] = {};
  EXPECT_EQ(SmoothingSplineValues(values, 4, 1, 2), 0);
  EXPECT_EQ(info_.XPlane(2, 0), 1);
}

}  // namespace
}  // namespace kst::test
