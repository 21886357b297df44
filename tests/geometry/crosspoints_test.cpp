// The crossing points of two objects as records, judged by the points of
// GEOSIntersection_r of the two boundaries: every point found once within
// the tolerance, the records of a pair of contours ordered along the second,
// point numbers at vertices and on holes, and the record access.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry/geos_compare.h"
#include "geometry/kst_crosspoints.h"
#include "geometry/kst_pointcross_search.h"

#if KST_HAVE_GEOS

namespace kst::test {
namespace {

using geos::Context;
using geos::Geom;
using geos::Ring;

constexpr double kTol = 0.001;

Ring Box(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

std::vector<DOUBLEPOINT> GeosPoints(const Context& c, const GEOSGeometry* g) {
  std::vector<DOUBLEPOINT> out;
  auto walk = [&](auto&& self, const GEOSGeometry* x) -> void {
    if (GEOSGeomTypeId_r(c.get(), x) == GEOS_POINT) {
      double px, py;
      GEOSGeomGetX_r(c.get(), x, &px);
      GEOSGeomGetY_r(c.get(), x, &py);
      out.push_back(DOUBLEPOINT{py, px});
    } else {
      for (int i = 0; i < GEOSGetNumGeometries_r(c.get(), x) && GEOSGeomTypeId_r(c.get(), x) >= GEOS_MULTIPOINT; ++i)
        self(self, GEOSGetGeometryN_r(c.get(), x, i));
    }
  };
  walk(walk, g);
  return out;
}

TEST(CrossPointList, StarBoundariesAgainstGeos) {
  Context c;
  for (int n : {8, 32, 200, 1000}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      std::mt19937 rng(seed * 31u + unsigned(n));
      Geom ga = geos::StarWithHoles(c, rng, n, 0, 0, 1000, 1);
      Geom gb = geos::StarWithHoles(c, rng, n, 300, 200, 900, 1);
      if (!ga || !gb) continue;
      const std::string label = "n " + std::to_string(n) + " seed " + std::to_string(seed);
      TDataEdit a, b;
      geos::ToMetric(geos::PolygonRings(c, ga.get()), a);
      geos::ToMetric(geos::PolygonRings(c, gb.get()), b);
      TPointCrossObject list;
      const int count = list.LoadMetrics(a, b, nullptr, nullptr, -1, 0, kTol);
      Geom ba = geos::Own(c, GEOSBoundary_r(c.get(), ga.get())), bb = geos::Own(c, GEOSBoundary_r(c.get(), gb.get()));
      Geom cross = geos::Own(c, GEOSIntersection_r(c.get(), ba.get(), bb.get()));
      const std::vector<DOUBLEPOINT> ref = GeosPoints(c, cross.get());
      ASSERT_EQ(count, int(ref.size())) << label << "\n" << geos::Wkt(c, cross.get());
      for (int k = 1; k <= count; ++k) {
        CROSSPOINT p{};
        ASSERT_EQ(list.GetPoint(k, &p), 1);
        // Crossings closer together than the tolerance come out once, at
        // their mean: within twice the tolerance of each.
        double d = 1e300;
        for (const DOUBLEPOINT& r : ref) d = std::min(d, std::hypot(r.X - p.X, r.Y - p.Y));
        EXPECT_LE(d, 2 * kTol) << label << " record " << k;
        // The point lies on the named sides of both contours.
        for (int side = 0; side < 2; ++side) {
          TDataEdit& m = side == 0 ? a : b;
          const int sub = side == 0 ? p.FirstSubject : p.SecondSubject;
          const int num = side == 0 ? p.FirstPoint : p.SecondPoint;
          const std::vector<DOUBLEPOINT> r = pcContourPoints(m, sub);
          ASSERT_GE(num, 1) << label;
          ASSERT_LT(size_t(num), r.size()) << label;
          double t = 0;
          const double off = crossing::SegmentDistance(DOUBLEPOINT{p.X, p.Y}, r[size_t(num) - 1], r[size_t(num)], &t);
          EXPECT_LE(off, kTol) << label << " record " << k << " side " << side;
        }
      }
      // Within one pair of contours the records follow the second contour
      // once round (in its working direction: a hole runs the other way), so
      // its point numbers turn back at most once.
      int rises = 0, falls = 0;
      for (int k = 2; k <= count + 1; ++k) {
        CROSSPOINT p{}, q{};
        list.GetPoint(k - 1, &p);
        if (k > count || (list.GetPoint(k, &q), p.FirstSubject != q.FirstSubject || p.SecondSubject != q.SecondSubject)) {
          EXPECT_TRUE(rises <= 1 || falls <= 1) << label << " pair ending at record " << k - 1;
          rises = falls = 0;
          continue;
        }
        rises += q.SecondPoint > p.SecondPoint;
        falls += q.SecondPoint < p.SecondPoint;
      }
    }
  }
}

TEST(CrossPointList, VerticesHolesAndAccess) {
  TDataEdit a, b;
  // The first's vertex 2 (0, 10) lies on the second's side; the second's
  // hole (subobject 1) is crossed by the first's side from (0, 10) to (10, 10).
  geos::ToMetric({Box(0, 0, 10, 10)}, a);
  geos::ToMetric({{{-5, 10}, {5, 10}, {5, 20}, {-5, 20}, {-5, 10}}, {{2, 8}, {2, 12}, {4, 12}, {4, 8}, {2, 8}}}, b);
  TPointCrossObject list;
  const int count = list.LoadMetrics(a, b, nullptr, nullptr, -1, 0, kTol);
  ASSERT_GE(count, 3);
  bool vertex = false, hole = false;
  for (int k = 1; k <= count; ++k) {
    CROSSPOINT p{};
    ASSERT_EQ(list.GetPoint(k, &p), 1);
    if (p.X == 0 && p.Y == 10 && p.FirstSubject == 0) vertex = p.FirstPoint == 2;
    if (p.SecondSubject == 1) {
      hole = true;
      EXPECT_EQ(p.Y, 10.0);
      EXPECT_TRUE(p.X == 2.0 || p.X == 4.0) << p.X;
      EXPECT_EQ(p.FirstPoint, 2) << "on the side from (0, 10)";
    }
  }
  EXPECT_TRUE(vertex);
  EXPECT_TRUE(hole);
  CROSSPOINT p{};
  EXPECT_EQ(list.GetPoint(0, &p), 0);
  EXPECT_EQ(list.GetPoint(count + 1, &p), 0);
  EXPECT_EQ(list.GetPoint(1, nullptr), 0);
  TDataEdit far;
  geos::ToMetric({Box(100, 100, 110, 110)}, far);
  EXPECT_EQ(list.LoadMetrics(a, far, nullptr, nullptr, -1, 0, kTol), 0);
  EXPECT_EQ(list.GetPoint(1, &p), 0);
  TObjectInfo* none = nullptr;
  EXPECT_EQ(list.LoadObjects(none, none, kTol), 0);
}

}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
