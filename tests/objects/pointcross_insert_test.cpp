// The object handle's insertion of crossing points, run by the crossing
// engine that the library installs: the points go into the handle's own
// subobject in order, an existing vertex gets nothing, and the engine's own
// form fills both objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/kst_geometry_install.h"
#include "geometry/kst_pointcross.h"
#include "objects/fake_map.h"
#include "objects/kst_objinfo.h"

namespace kst::test {
namespace {

using Ring = std::vector<DOUBLEPOINT>;

class PointCrossInsert : public FakeMapTest {
 protected:
  // The geometry's insertion, whatever another test installed before.
  PointCrossInsert() { InstallGeometryServices(); }
  void Fill(TObjectInfo& o, const std::vector<Ring>& rings) {
    for (size_t i = 0; i < rings.size(); ++i) {
      if (i > 0) o.CreateSubject();
      for (const DOUBLEPOINT& p : rings[i]) o.AppendPointPlane(p.X, p.Y, int(i));
    }
  }
  Ring Points(TObjectInfo& o, int n) {
    Ring out;
    for (int k = 1; k <= o.Metric().SubjectPointCount(n); ++k) {
      DOUBLEPOINT p{};
      o.GetPlanePoint(p, k, n);
      out.push_back(p);
    }
    return out;
  }
  static Ring Box(double x1, double y1, double x2, double y2) {
    return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
  }
};

TEST_F(PointCrossInsert, CrossingSquaresGetTheirCrossings) {
  TObjectInfo a(map_.map(), 1, int(kIdDouble2), 0), b(map_.map(), 1, int(kIdDouble2), 0);
  Fill(a, {Box(0, 0, 10, 10)});
  Fill(b, {Box(5, 2, 15, 8)});
  // The handle's operation fills the handle only.
  EXPECT_EQ(a.InsertPointCross(&b), 2);
  // Both crossings lie on the side from (10, 10) to (10, 0), in its order.
  const Ring got = Points(a, 0);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[3].X, 10);
  EXPECT_EQ(got[3].Y, 8);
  EXPECT_EQ(got[4].X, 10);
  EXPECT_EQ(got[4].Y, 2);
  EXPECT_EQ(Points(b, 0).size(), 5u) << "the other object is not changed";
  EXPECT_EQ(a.InsertPointCross(&b), 0) << "crossings at vertices insert nothing";

  // The engine's own form fills both objects and answers the larger count.
  TObjectInfo c(map_.map(), 1, int(kIdDouble2), 0), d(map_.map(), 1, int(kIdDouble2), 0);
  Fill(c, {Box(0, 0, 10, 10)});
  Fill(d, {Box(5, 2, 15, 8)});
  TPointCross engine;
  EXPECT_EQ(engine.InsertPointCross(&c, &d, 0, 0, 0), 2);
  EXPECT_EQ(Points(c, 0).size(), 7u);
  EXPECT_EQ(Points(d, 0).size(), 7u);
}

// A subobject keeps its place among the subobjects, and a hole that runs
// against the main contour gets its points in its own order.
TEST_F(PointCrossInsert, SubobjectsKeepTheirPlaceAndOrder) {
  TObjectInfo a(map_.map(), 1, int(kIdDouble2), 0), line(map_.map(), 1, int(kIdDouble2), 0);
  Ring hole = Box(2, 2, 8, 8);
  std::reverse(hole.begin(), hole.end());
  Fill(a, {Box(0, 0, 10, 10), hole, Box(20, 20, 21, 21)});
  Fill(line, {{{5, -5}, {5, 15}}});
  EXPECT_EQ(a.InsertPointCross(&line), 4) << "two into the main contour, two into the hole";
  ASSERT_EQ(a.Metric().SubjectCount(), 2);
  const Ring h = Points(a, 1);
  ASSERT_EQ(h.size(), 7u);
  // Every inserted point lies on the side between its neighbours.
  for (size_t i = 1; i + 1 < h.size(); ++i) {
    if (h[i].X != 5) continue;
    const DOUBLEPOINT &p = h[i - 1], &q = h[i + 1];
    EXPECT_EQ(p.Y, q.Y) << i;
    EXPECT_EQ(h[i].Y, p.Y) << i;
  }
  EXPECT_EQ(Points(a, 2).size(), 5u) << "the last subobject untouched";
}

}  // namespace
}  // namespace kst::test
