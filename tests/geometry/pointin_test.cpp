// The point-in-polygon testers and the geom functions: the ray rule at
// vertices, the subject types over holes and several outer contours, the
// handles' guards, and GEOS prepared containment (the judge) on 100,000
// random points away from every side.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/oracle.h"
#include "geometry/geos_oracle.h"
#include "geometry/kst_zone_pointin.h"
#include "kstgeom.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"

namespace kst::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

Ring Square(double x0, double y0, double size) {
  return {{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}, {x0, y0}};
}

// A star-like ring of n points around (cx, cy) with radii between r1 and r2.
Ring Star(int n, double cx, double cy, double r1, double r2, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> rad(r1, r2);
  Ring out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n, r = rad(gen);
    out.push_back({cx + r * std::sin(a), cy + r * std::cos(a)});
  }
  out.push_back(out.front());
  return out;
}

TEST(PointInPolygon, RayThroughVerticesCountsOnceOrNotAtAll) {
  // A diamond; points level with its vertices (the ray toward +X passes
  // them).
  const Ring diamond = {{0, 0}, {5, 5}, {10, 0}, {5, -5}, {0, 0}};
  TPointInPolygon t;
  ASSERT_TRUE(t.Init(int(diamond.size()), diamond.data()));
  struct {
    double x, y;
    bool inside;
  } cases[] = {
      {5, 0, true},     // centre, ray through the vertex (10, 0) where Y turns back
      {-1, 0, false},   // outside, level with two vertices where Y turns back
      {5, 4.9, true},
      {5, 5.1, false},  // outside the frame
      {1, 0, true},
      {11, 0, false},
      {5, -4.99, true},
  };
  for (const auto& c : cases) EXPECT_EQ(t.IsPointInPolygon(c.x, c.y), c.inside) << c.x << " " << c.y;
  // A vertex where the contour goes on rising in Y counts once: a
  // triangle-like ring whose middle vertex at Y = 5 keeps Y rising.
  const Ring bent = {{0, 0}, {2, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  TPointInPolygon b;
  b.Init(int(bent.size()), bent.data());
  EXPECT_TRUE(b.IsPointInPolygon(5, 5));
  EXPECT_FALSE(b.IsPointInPolygon(1, 5));
}

TEST(PointInPolygon, SubjectTypesCombineHolesAndOuterContours) {
  const Ring outer = Square(0, 0, 100), hole = Square(40, 40, 20), other = Square(200, 0, 10);
  TPointInObject t;
  ASSERT_TRUE(t.Init(int(outer.size()), outer.data()));
  ASSERT_TRUE(t.AddSubject(int(hole.size()), hole.data()));
  ASSERT_TRUE(t.AddSubject(int(other.size()), other.data()));
  struct {
    int type;
    bool ring, inHole, inOther, outside;
  } cases[] = {
      {0, true, true, false, false}, {1, true, false, false, false}, {2, true, true, true, false},
      {3, false, true, true, false}, {4, false, false, true, false}, {5, true, false, true, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(t.SetSubjectType(c.type));
    EXPECT_EQ(t.IsPointInPolygon(10, 10), c.ring) << c.type;
    EXPECT_EQ(t.IsPointInPolygon(50, 50), c.inHole) << c.type;
    EXPECT_EQ(t.IsPointInPolygon(205, 5), c.inOther) << c.type;
    EXPECT_EQ(t.IsPointInPolygon(150, 150), c.outside) << c.type;
  }
  EXPECT_FALSE(t.SetSubjectType(6));
  EXPECT_EQ(t.SubjectType(), 5);
}

TEST(PointInPolygon, GeomFunctionsGuardTheirHandles) {
  const Ring outer = Square(0, 0, 100), hole = Square(40, 40, 20);
  EXPECT_EQ(geomCreatePointInPolygon(0, outer.data()), 0);
  EXPECT_EQ(geomCreatePointInPolygon(5, nullptr), 0);
  HPOINTIN h = geomCreatePointInPolygon(int(outer.size()), outer.data());
  ASSERT_NE(h, 0);
  EXPECT_EQ(geomAddSubjectToPointInPolygon(h, 0, hole.data()), 0);
  EXPECT_EQ(geomAddSubjectToPointInPolygon(h, int(hole.size()), hole.data()), 1);
  EXPECT_EQ(geomGetSubjectCount(h), 2);
  EXPECT_EQ(geomGetPointCount(h, 1), 5);
  EXPECT_EQ(geomGetPointCount(h, 2), 0);
  double x = 0, y = 0;
  EXPECT_EQ(geomGetPoint(h, 1, 2, &x, &y), 1);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(geomGetPoint(h, 1, 5, &x, &y), 0);
  EXPECT_EQ(geomGetPoint(h, 0, 0, nullptr, &y), 0);
  EXPECT_EQ(geomSetSubjectType(h, 6), 0);
  EXPECT_EQ(geomIsPointInsidePolygon(h, 50, 50), 1);
  EXPECT_EQ(geomSetSubjectType(h, 1), 1);
  EXPECT_EQ(geomIsPointInsidePolygon(h, 50, 50), 0);
  EXPECT_EQ(geomIsPointInsidePolygon(h, 10, 10), 1);
  geomFreePointInPolygon(h);
  // A freed handle is refused, and freeing it again does nothing.
  EXPECT_EQ(geomIsPointInsidePolygon(h, 10, 10), 0);
  EXPECT_EQ(geomGetSubjectCount(h), 0);
  EXPECT_EQ(geomSetSubjectType(h, 1), 0);
  geomFreePointInPolygon(h);
  geomFreePointInPolygon(0);
  EXPECT_EQ(geomIsPointInsidePolygon(0, 10, 10), 0);
}

TEST(PointInPolygon, FromObjectKeepsItsContoursAndType) {
  auto info = std::make_unique<TObjectInfo>();
  info->CreateObject(nullptr, 1, int(kIdDouble2), 0);
  for (const DOUBLEPOINT& p : Square(0, 0, 100)) info->AppendPointPlane(p.X, p.Y, 0);
  HOBJ obj = ListObjectHandle(std::move(info));
  TObjectInfo& o = *ObjectOf(obj);
  // One contour: the type is ignored.
  HPOINTIN one = geomCreatePointInPolygonFromObject(obj, 3);
  ASSERT_NE(one, 0);
  EXPECT_EQ(geomIsPointInsidePolygon(one, 50, 50), 1);
  geomFreePointInPolygon(one);
  int n = o.CreateSubject() ? o.PolyCount() - 1 : -1;
  ASSERT_EQ(n, 1);
  for (const DOUBLEPOINT& p : Square(40, 40, 20)) o.AppendPointPlane(p.X, p.Y, n);
  EXPECT_EQ(geomCreatePointInPolygonFromObject(obj, 6), 0);
  HPOINTIN two = geomCreatePointInPolygonFromObject(obj, 1);
  ASSERT_NE(two, 0);
  EXPECT_EQ(geomIsPointInsidePolygon(two, 50, 50), 0);
  EXPECT_EQ(geomIsPointInsidePolygon(two, 10, 10), 1);
  EXPECT_EQ(geomGetPointCount(two, 1), 5);
  for (int k = 0; k < 5; ++k) {
    double x = 0, y = 0;
    ASSERT_EQ(geomGetPoint(two, 1, k, &x, &y), 1);
    DOUBLEPOINT p{};
    o.GetPlanePoint(p, k + 1, 1);
    EXPECT_EQ(x, p.X);
    EXPECT_EQ(y, p.Y);
  }
  geomFreePointInPolygon(two);
  EXPECT_EQ(geomCreatePointInPolygonFromSubject(obj, 2), 0);
  EXPECT_EQ(geomCreatePointInPolygonFromSubject(obj, -1), 0);
  HPOINTIN sub = geomCreatePointInPolygonFromSubject(obj, 1);
  ASSERT_NE(sub, 0);
  EXPECT_EQ(geomIsPointInsidePolygon(sub, 50, 50), 1);
  geomFreePointInPolygon(sub);
  FreeObjectHandle(obj);
  EXPECT_EQ(geomCreatePointInPolygonFromSubject(obj, 0), 0);
  EXPECT_EQ(geomCreatePointInPolygonFromObject(0, 0), 0);
}

TEST(PointInPolygon, AgreesWithGeosPreparedContains) {
  KST_NEED(GeosOracle::Available(), "libgeos-dev (GEOS)");
  // Subjects: a ring with two holes (type 1), two outer contours (type 2),
  // an outer contour with a hole and a second outer contour (type 5).
  const Ring star = Star(1500, 0, 0, 600, 1000, 3);
  const Ring hole1 = Star(200, 100, 100, 100, 200, 4), hole2 = Star(300, -250, -250, 60, 120, 5);
  const Ring far = Star(400, 3000, 0, 300, 500, 6);
  struct Subject {
    const char* name;
    std::vector<Ring> rings;
    int type;
  } subjects[] = {
      {"ring with holes", {star, hole1, hole2}, 1},
      {"two outer contours", {star, far}, 2},
      {"hole and second outer", {star, hole1, far}, 5},
  };
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> ux(-1100, 3600), uy(-1100, 1100);
  for (const Subject& s : subjects) {
    SCOPED_TRACE(s.name);
    GeosOracle geos;
    // The judge's areas: holes are holes, outer contours each their own.
    GeosOracle::Geom judge;
    if (s.type == 1) judge = geos.Polygon(s.rings);
    else if (s.type == 2) judge = nullptr;
    else judge = geos.Polygon({s.rings[0], s.rings[1]});
    HPOINTIN h = geomCreatePointInPolygon(int(s.rings[0].size()), s.rings[0].data());
    for (size_t i = 1; i < s.rings.size(); ++i)
      geomAddSubjectToPointInPolygon(h, int(s.rings[i].size()), s.rings[i].data());
    geomSetSubjectType(h, s.type);
    std::vector<GeosOracle::Geom> pieces;
    if (s.type == 2) pieces = {geos.Polygon({s.rings[0]}), geos.Polygon({s.rings[1]})};
    else if (s.type == 5) pieces = {judge, geos.Polygon({s.rings[2]})};
    else pieces = {judge};
    std::vector<DOUBLEPOINT> points;
    while (points.size() < 100000) {
      std::vector<DOUBLEPOINT> batch;
      for (size_t i = points.size(); i < 100000; ++i) batch.push_back({ux(gen), uy(gen)});
      std::vector<char> near(batch.size(), 0);
      for (GeosOracle::Geom g : pieces) {
        std::vector<char> n = geos.NearBoundary(g, batch, 0.01);
        for (size_t i = 0; i < n.size(); ++i) near[i] = char(near[i] | n[i]);
      }
      for (size_t i = 0; i < batch.size(); ++i)
        if (!near[i]) points.push_back(batch[i]);
    }
    std::vector<char> want(points.size(), 0);
    for (GeosOracle::Geom g : pieces) {
      std::vector<char> in = geos.Contains(g, points);
      for (size_t i = 0; i < in.size(); ++i) want[i] = char(want[i] | in[i]);
    }
    int wrong = 0;
    for (size_t i = 0; i < points.size(); ++i)
      if (geomIsPointInsidePolygon(h, points[i].X, points[i].Y) != want[i]) ++wrong;
    EXPECT_EQ(wrong, 0);
    geomFreePointInPolygon(h);
  }
}

}  // namespace
}  // namespace kst::test
