// Measures of the object handle: the zero rule of section lengths, lengths
// on the ellipsoid along the geodesic, sides that add up to the length, the
// measures across the 180 degree meridian, the frame test with a tolerance
// and the nearest points of two objects.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <utility>
#include <vector>
#include "objects/fake_map.h"
#include "objects/kst_objinfo.h"
#ifdef KST_HAVE_GEOS
#include <geos_c.h>
#endif

namespace kst::test {
namespace {

class ObjectMeasure : public FakeMapTest {
 protected:
  TObjectInfo Line(std::initializer_list<DOUBLEPOINT> points) {
    TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
    for (const DOUBLEPOINT& p : points) o.AppendPointPlane(p.X, p.Y, 0);
    return o;
  }
  // The map stores geodetic coordinates in radians.
  void StoreGeodetic() {
    map_.facts.IsGeo = 1;
    map_.facts.IsRealGeo = 1;
    map_.facts.IsRealMetric = 1;
  }
};

double Geodesic(double b1, double l1, double b2, double l2) {
  double s = 0;
  GeographicLib::Geodesic::WGS84().Inverse(b1 * 180 / M_PI, l1 * 180 / M_PI, b2 * 180 / M_PI, l2 * 180 / M_PI, s);
  return s;
}

TEST_F(ObjectMeasure, SectionLengthsKeepTheZeroRule) {
  TObjectInfo o;
  EXPECT_EQ(o.SectionLength(DOUBLEPOINT{1, 1}, DOUBLEPOINT{1.0009, 1}), 0.0);
  EXPECT_NEAR(o.SectionLength(DOUBLEPOINT{1, 1}, DOUBLEPOINT{1.0011, 1}), 0.0011, 1e-12);
  EXPECT_EQ(o.SectionLengthGeo(DOUBLEPOINT{0.5, 0.5}, DOUBLEPOINT{0.5, 0.5}, 1), 0.0);
}

TEST_F(ObjectMeasure, GeodeticSectionsAgainstTheGeodesic) {
  TObjectInfo o;
  struct Case {
    double b1, l1, b2, l2, relative;
  } cases[] = {
      {0.9, 0.2, 0.9, 0.2 + 10000 / (6378137.0 * std::cos(0.9)), 1e-6},  // 10 km east
      {0.9, 0.2, 0.9 + 10000 / 6378137.0, 0.2, 1e-6},                   // 10 km north
      {-0.4, -1.0, -0.4005, -0.9995, 1e-6},
      {0.3, 1.0, 0.3, 1.0 + 100000 / (6378137.0 * std::cos(0.3)), 1e-4},  // 100 km east
      {0.5, 3.1, 0.5, -3.1, 1e-3},                                      // across the 180 degree meridian
  };
  for (const Case& c : cases) {
    const double want = Geodesic(c.b1, c.l1, c.b2, c.l2);
    EXPECT_NEAR(o.SectionLengthGeo(DOUBLEPOINT{c.b1, c.l1}, DOUBLEPOINT{c.b2, c.l2}, 1), want, want * c.relative)
        << c.l1 << " " << c.l2;
  }
}

TEST_F(ObjectMeasure, FrameTestWidensTheOtherFrame) {
  TObjectInfo a = Line({{0, 0}, {10, 10}}), b = Line({{15, 0}, {20, 10}});
  EXPECT_EQ(a.IsCrossObjectFrame(&b, 4.9), 0);
  EXPECT_EQ(a.IsCrossObjectFrame(&b, 5.0), 1);
  EXPECT_EQ(a.IsCrossObjectFrame(nullptr, 5.0), 0);
  EXPECT_EQ(a.ObjectLocal(), 0);
  EXPECT_EQ(TObjectInfo().ObjectLocal(), 0);
}

TEST_F(ObjectMeasure, NearestPointsOfTwoObjects) {
  TObjectInfo a = Line({{0, 0}, {10, 0}}), b = Line({{5, 3}, {5, 8}});
  DOUBLEPOINT here{}, there{};
  EXPECT_DOUBLE_EQ(a.DistanceObject(b, here, there), 3.0);
  EXPECT_DOUBLE_EQ(there.X, 5);
  EXPECT_DOUBLE_EQ(there.Y, 3);
  EXPECT_DOUBLE_EQ(here.X, 5);
  EXPECT_DOUBLE_EQ(here.Y, 0);
  double dist = 0;
  DOUBLEPOINT point{};
  EXPECT_EQ(a.DistanceObject(nullptr, -1, &dist, &point, 0), 0);
  EXPECT_EQ(a.DistanceObject(&b, 5, &dist, &point, 0), 0) << "no such subobject";
  TObjectInfo empty(map_.map(), 1, int(kIdDouble2), 0);
  EXPECT_EQ(a.DistanceObject(empty, here, there), 1e8);
  EXPECT_EQ(empty.DistanceObject(a, here, there), 1e8);
}

TEST_F(ObjectMeasure, NearestVertexInDocumentPlane) {
  map_.facts.Unit = 2;  // stored units of 2 metres
  TObjectInfo a = Line({{0, 0}, {10, 0}, {20, 0}});
  EXPECT_EQ(a.SeekNearPoint(11, 1, -1), 2);
  EXPECT_EQ(a.SeekNearPoint(19, 1, 0), 3);
  EXPECT_EQ(a.SeekNearPoint(19, 1, 4), 0);
  EXPECT_EQ(TObjectInfo().SeekNearPoint(0, 0, -1), 0);
}

// Both roads of the walk, the side walk of a map with a geodetic system
// (without a document the sides are measured in the plane) and the metric
// editor's of a map without one, give the same answers: the number of the
// vertex reached or of the side's lower point, and 0 with the end point
// when the walk reaches or runs past either end. Near the origin and where
// maps lie (X 6,100 km, Y 7,500 km).
TEST_F(ObjectMeasure, PointsAtADistanceAlongAContour) {
  const double side = std::sqrt(1000.0);  // side 1 of the six-point line, 31.6228 m
  for (const bool walk : {true, false})
    for (const DOUBLEPOINT o : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{6100000, 7500000}}) {
      SCOPED_TRACE(testing::Message() << (walk ? "side walk" : "editor") << " at " << o.X << ", " << o.Y);
      map_.facts.IsRealMetric = 1;
      map_.facts.IsGeo = walk ? 1 : 0;
      map_.translate.SetTopoTranslate(0.6);
      auto at = [&](double x, double y) { return DOUBLEPOINT{o.X + x, o.Y + y}; };
      TObjectInfo a = Line({at(0, 0), at(10, 0), at(10, 10), at(0, 10), at(0, 20)});
      TObjectInfo six = Line({at(0, 0), at(10, 30), at(20, 30), at(20, 40), at(30, 40), at(30, 50)});
      TObjectInfo two = Line({at(0, 0), at(0, 7)}), one = Line({at(3, 4)});
      struct Case {
        TObjectInfo* info;
        int k;
        double dist;
        int result;
        DOUBLEPOINT at;
      } cases[] = {
          {&a, 1, 10.0, 2, at(10, 0)},       // exactly side 1: point 2
          {&six, 1, side, 2, at(10, 30)},    // the same on a side of 31.6228 m
          {&six, 2, 20.0, 4, at(20, 40)},    // two sides on to vertex 4
          {&a, 1, 4.0, 1, at(4, 0)},
          {&a, 0, 25.0, 3, at(5, 10)},       // start point 0 counts as 1
          {&a, 3, 0.0, 3, at(10, 10)},       // no distance: the start point
          {&a, 5, -3.0, 4, at(0, 17)},       // backwards on side 4, 3 from point 5 toward point 4
          {&a, 5, -10.0, 4, at(0, 10)},      // backwards exactly to vertex 4
          {&a, 1, 40.0, 0, at(0, 20)},       // exactly to the last point
          {&a, 1, 99.0, 0, at(0, 20)},       // past the end: the last point
          {&six, 1, side + 45.0, 0, at(30, 50)},
          {&a, 5, 5.0, 0, at(0, 20)},        // forwards from the last point
          {&a, 3, -20.0, 0, at(0, 0)},       // backwards exactly to point 1
          {&a, 3, -99.0, 0, at(0, 0)},       // past the start: point 1
          {&a, 1, -1.0, 0, at(0, 0)},        // backwards from point 1
          {&two, 1, 7.0, 0, at(0, 7)},       // exactly the one side of a two-point line
          {&one, 1, 5.0, 0, at(3, 4)},       // a one-point object: its point
          {&one, 1, -5.0, 0, at(3, 4)},
      };
      for (const Case& c : cases) {
        DOUBLEPOINT out{-1, -1};
        EXPECT_EQ(c.info->SeekVirtualPointByDistance(c.k, c.dist, &out, 0), c.result) << c.k << " " << c.dist;
        EXPECT_NEAR(out.X, c.at.X, 1e-6) << c.k << " " << c.dist;
        EXPECT_NEAR(out.Y, c.at.Y, 1e-6) << c.k << " " << c.dist;
      }
      DOUBLEPOINT out{};
      EXPECT_EQ(a.SeekVirtualPointByDistance(1, std::nan(""), &out, 0), 0);
      EXPECT_EQ(a.SeekVirtualPointByDistance(1, 1.0, nullptr, 0), 0);
      EXPECT_EQ(a.SeekVirtualPointByDistance(1, 1.0, &out, 3), 0);  // no such subobject
    }
}

TEST_F(ObjectMeasure, LengthAlongTheContourToTheNearestPoint) {
  TObjectInfo a = Line({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_DOUBLE_EQ(a.LengthToPoint(DOUBLEPOINT{12, 5}), 15.0);
  EXPECT_DOUBLE_EQ(a.LengthToPoint(DOUBLEPOINT{-3, -3}), 0.0);
  EXPECT_EQ(TObjectInfo().LengthToPoint(DOUBLEPOINT{1, 1}), 0.0);
}

TEST_F(ObjectMeasure, PointAtAPlaneDistanceInStoredUnits) {
  map_.facts.Unit = 2;
  TObjectInfo a = Line({{0, 0}, {10, 0}, {10, 10}});
  DOUBLEPOINT out{};
  EXPECT_EQ(a.SeekVirtualPointByDistanceInMap(1, 14.0, &out, 0), 2);
  EXPECT_NEAR(out.X, 10, 1e-9);
  EXPECT_NEAR(out.Y, 4, 1e-9);
}

TEST_F(ObjectMeasure, AreasOfAUnitMapWithoutGeodeticSystemAreInStoredUnits) {
  map_.facts.Unit = 2;
  TObjectInfo a(map_.map(), 1, int(kIdDouble2), 0);
  a.Desc().Local(kLocalSquare);
  for (DOUBLEPOINT p : {DOUBLEPOINT{0, 0}, {0, 20}, {20, 20}, {20, 0}, {0, 0}}) a.AppendPointPlane(p.X, p.Y, 0);
  EXPECT_EQ(a.CheckGeoSubject(0), 0);
  EXPECT_DOUBLE_EQ(a.SquareReal(-1), 100.0);
  EXPECT_DOUBLE_EQ(a.SquareReal(0), 100.0);
  EXPECT_DOUBLE_EQ(a.SquareRealByZone(-1), 100.0);
  // Without a document the conventional area is the plane one in metres.
  EXPECT_DOUBLE_EQ(a.ConventionalSquare(-1), 400.0);
  EXPECT_EQ(TObjectInfo().SquareReal(-1), 0.0);
}

// Lengths of geodetic lines against GeographicLib's geodesic on WGS 84,
// from 1 m to 16,000 km, near the poles and near the antipode: within
// 0.1 mm over any distance. (A side measured in the plane of a local
// transverse Mercator system is 0.2 mm off at 10 km, 0.6 m at 100 km and
// 600 m at 1,000 km, so the length takes the geodesic itself.)
TEST_F(ObjectMeasure, LengthsOfGeodeticLinesAgainstTheGeodesic) {
  StoreGeodetic();
  constexpr double kDeg = M_PI / 180;
  struct Case {
    double b1, l1, b2, l2;  // degrees
    const char* what;
  } cases[] = {
      {50, 30, 50 + 1 / 111200.0, 30, "1 m north"},
      {50, 30, 50, 30 + 1000 / 71700.0, "1 km east"},
      {-33, 151, -33.07, 151.05, "10 km"},
      {10, 20, 10.5, 20.7, "100 km"},
      {45, 0, 52, 10, "1,000 km"},
      {0, 0, 60, 60, "8,000 km"},
      {40, -74, -33, 151, "16,000 km"},
      {89.99, 0, 89.99, 180, "across the north pole"},
      {-89.5, 10, -89.6, 100, "near the south pole"},
      {10, 0, -10, 179.5, "near the antipode"},
      {0, 0, 0.5, 179.7, "nearly antipodal on the equator"},
      {0, 0, 0, 179.99, "antipodal on the equator"},
      {30, 170, 31, -170, "across the 180 degree meridian"},
      {-90, 0, 90, 0, "pole to pole"},
      {0, 0, 0, 180, "exactly antipodal on the equator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double want = 0;
    GeographicLib::Geodesic::WGS84().Inverse(c.b1, c.l1, c.b2, c.l2, want);
    TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
    o.AppendPointGeo(c.b1 * kDeg, c.l1 * kDeg, 0);
    o.AppendPointGeo(c.b2 * kDeg, c.l2 * kDeg, 0);
    EXPECT_NEAR(o.LengthReal(-1, 1), want, 1e-4);
  }
  // Pairs around the antipode of the first point, where the iteration on
  // the auxiliary sphere does not settle.
  double worst = 0;
  for (int i = 0; i < 400; ++i) {
    const double b1 = -80 + (i * 37 % 160), l1 = (i * 53 % 360) - 180;
    const double b2 = -b1 + ((i * 7 % 21) - 10) * 0.05, l2 = l1 + 180 + ((i * 11 % 31) - 15) * 0.05;
    double want = 0;
    GeographicLib::Geodesic::WGS84().Inverse(b1, l1, b2, l2, want);
    TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
    o.AppendPointGeo(b1 * kDeg, l1 * kDeg, 0);
    o.AppendPointGeo(b2 * kDeg, std::remainder(l2, 360.0) * kDeg, 0);
    worst = std::max(worst, std::fabs(o.LengthReal(-1, 1) - want));
  }
  EXPECT_LT(worst, 1e-4);
}

// Sides of geodetic objects follow the same geodesic as their length, on
// the ellipsoid of the map's system (WGS 84 and Krassowsky): each side
// agrees with GeographicLib's geodesic, read in stored form and in
// geodetic coordinates, and the sides add up to the object's length.
// (Measured in local transverse Mercator planes, the sides of the first
// shape were 5.8 m and those of the continent 24 km off its length.)
TEST_F(ObjectMeasure, SidesOfGeodeticObjectsAddUpToTheirLength) {
  StoreGeodetic();
  constexpr double kDeg = M_PI / 180;
  struct Shape {
    const char* what;
    std::vector<DOUBLEPOINT> points;  // degrees
  } shapes[] = {
      {"1 by 2 degrees at 50 degrees north", {{50, 30}, {51, 30}, {51, 32}, {50, 32}, {50, 30}}},
      {"a continent of 30 degrees", {{35, -10}, {65, -10}, {65, 20}, {35, 20}, {35, -10}}},
      {"a line across the 180 degree meridian", {{-20, 170}, {-10, -175}, {5, -160}, {5.0000001, -160}}},
  };
  struct System {
    const char* what;
    int ellipsoid;
    double a, f;
  } systems[] = {{"WGS 84", 9, 6378137, 1 / 298.257223563}, {"Krassowsky", 1, 6378245, 1 / 298.3}};
  for (const System& sys : systems) {
    SCOPED_TRACE(sys.what);
    ASSERT_EQ(map_.translate.SetLatLonTranslate(sys.ellipsoid, nullptr), 1);
    const GeographicLib::Geodesic geodesic(sys.a, sys.f);
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(shape.what);
      TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
      for (const DOUBLEPOINT& p : shape.points) o.AppendPointGeo(p.X * kDeg, p.Y * kDeg, 0);
      double sides = 0;
      for (size_t k = 1; k < shape.points.size(); ++k) {
        const DOUBLEPOINT &p = shape.points[k - 1], &q = shape.points[k];
        double want = 0;
        geodesic.Inverse(p.X, p.Y, q.X, q.Y, want);
        if (want < 0.001) want = 0;  // lengths under a millimetre count as 0
        const double side = o.SideLength(int(k), 0, 1);
        EXPECT_NEAR(side, want, 1e-4) << "side " << k;
        EXPECT_NEAR(o.SideLength(int(k), 0, 0), want, 1e-4) << "side " << k;
        sides += side;
      }
      const double length = o.LengthReal(0, 1);
      EXPECT_NEAR(sides, length, length * 1e-9);
      EXPECT_NEAR(o.LengthReal(-1, 1), length, length * 1e-9);
    }
  }
  // A section between two geodetic points with the ellipsoid flag set is
  // measured on WGS 84.
  double want = 0;
  GeographicLib::Geodesic::WGS84().Inverse(45, 0, 52, 10, want);
  EXPECT_NEAR(TObjectInfo().SectionLengthGeo(DOUBLEPOINT{45 * kDeg, 0}, DOUBLEPOINT{52 * kDeg, 10 * kDeg}, 1), want, 1e-4);
}

// The nearest points of two objects are the first nearest of a plain walk
// over every point against the other's sides (points far from the other's
// frame are passed over without a search), on a map storing metres, on
// one storing scaled units and on a geodetic one.
TEST_F(ObjectMeasure, NearestPointsAreThoseOfTheWalkOverEveryPoint) {
  struct Case {
    int realMetric, realGeo;
    double unit, zeroX, zeroY;
    const char* what;
  } cases[] = {
      {1, 0, 1, 0, 0, "metres"},
      {0, 0, 0.5, 1000, -300, "scaled units"},
      {0, 0, 2.5, 0, 0, "coarse units"},
      {1, 1, 1, 0, 0, "geodetic"},
  };
  uint32_t seed = 5;
  auto random = [&seed](double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * ((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map_.facts.IsRealMetric = c.realMetric;
    map_.facts.IsRealGeo = map_.facts.IsGeo = c.realGeo;
    map_.facts.Unit = c.unit;
    map_.facts.ZeroX = c.zeroX;
    map_.facts.ZeroY = c.zeroY;
    for (int round = 0; round < 26; ++round) {
      TObjectInfo a(map_.map(), 1, int(kIdDouble2), 0), b(map_.map(), 1, int(kIdDouble2), 0);
      if (round < 20) {
        const int na = 1 + round % 7, nb = 2 + round * 3;
        for (int k = 0; k < na; ++k) a.AppendPointPlane(random(0, 500), random(0, 500), 0);
        for (int k = 0; k < nb; ++k) b.AppendPointPlane(random(100, 400) + k, random(100, 400), 0);
      } else {
        // Long winding lines, searched by runs of points; the last rounds
        // meet at a shared point.
        const int na = 130 + 97 * (round - 20), nb = 200 + 150 * (round - 20);
        for (int k = 0; k < na; ++k)
          a.AppendPointPlane(250 + 200 * std::sin(k * 0.07) + random(-3, 3), 2.0 * k + random(-3, 3), 0);
        for (int k = 0; k < nb; ++k)
          b.AppendPointPlane(300 + 150 * std::cos(k * 0.05) + random(-3, 3), 1.5 * k + random(-3, 3), 0);
        if (round >= 24) {
          DOUBLEPOINT shared{};
          ASSERT_TRUE(a.GetPlanePoint(shared, na / 2, 0));
          b.AppendPointPlane(shared.X, shared.Y, 0);
        }
      }
      for (auto [one, two] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        double want = 1.7e100;
        DOUBLEPOINT wantPoint{};
        int wantNumber = 0;
        for (int k = 1; k <= one->PointCount(0); ++k) {
          DOUBLEPOINT p{}, q{};
          ASSERT_TRUE(one->GetPlanePoint(p, k, 0));
          if (!two->SeekNearVirtualPoint(p.X, p.Y, &q, 0)) continue;
          const double d = (q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y);
          if (d < want) want = d, wantPoint = q, wantNumber = k;
        }
        double dist = 0;
        DOUBLEPOINT point{};
        ASSERT_EQ(one->DistanceObject(two, -1, &dist, &point, 0), wantNumber);
        DOUBLEPOINT p{};
        ASSERT_TRUE(one->GetPlanePoint(p, wantNumber, 0));
        EXPECT_EQ(dist, std::hypot(p.X - wantPoint.X, p.Y - wantPoint.Y));
        EXPECT_EQ(point.X, wantPoint.X);
        EXPECT_EQ(point.Y, wantPoint.Y);
      }
    }
  }
}

#ifdef KST_HAVE_GEOS
TEST_F(ObjectMeasure, NearestPointsMatchGeos) {
  std::vector<DOUBLEPOINT> p, q;
  for (int i = 0; i < 20; ++i) {
    p.push_back({i * 7.0, (i % 2) * 5.0 + std::sin(i) });
    q.push_back({i * 6.5 + 3, 20.0 + (i % 3) * 4.0 - std::cos(i * 1.3) * 6});
  }
  TObjectInfo a(map_.map(), 1, int(kIdDouble2), 0), b(map_.map(), 1, int(kIdDouble2), 0);
  for (auto& v : p) a.AppendPointPlane(v.X, v.Y, 0);
  for (auto& v : q) b.AppendPointPlane(v.X, v.Y, 0);
  GEOSContextHandle_t h = GEOS_init_r();
  auto line = [h](const std::vector<DOUBLEPOINT>& v) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(v.size()), 2);
    for (unsigned i = 0; i < v.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, v[i].X, v[i].Y);
    return GEOSGeom_createLineString_r(h, s);
  };
  GEOSGeometry *ga = line(p), *gb = line(q);
  GEOSCoordSequence* nearest = GEOSNearestPoints_r(h, ga, gb);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GEOSCoordSeq_getXY_r(h, nearest, 0, &x1, &y1);
  GEOSCoordSeq_getXY_r(h, nearest, 1, &x2, &y2);
  DOUBLEPOINT here{}, there{};
  EXPECT_NEAR(a.DistanceObject(b, here, there), std::hypot(x2 - x1, y2 - y1), 1e-9);
  EXPECT_NEAR(here.X, x1, 1e-9);
  EXPECT_NEAR(here.Y, y1, 1e-9);
  EXPECT_NEAR(there.X, x2, 1e-9);
  EXPECT_NEAR(there.Y, y2, 1e-9);
  // The point at a distance along a plane line is GEOS's interpolation.
  for (double d : {0.0, 3.5, 40.0, 77.7, 120.0}) {
    GEOSGeometry* at = GEOSInterpolate_r(h, ga, d);
    double gx = 0, gy = 0;
    GEOSGeomGetX_r(h, at, &gx);
    GEOSGeomGetY_r(h, at, &gy);
    DOUBLEPOINT out{};
    a.SeekVirtualPointByDistance(1, d, &out, 0);
    EXPECT_NEAR(out.X, gx, 1e-9) << d;
    EXPECT_NEAR(out.Y, gy, 1e-9) << d;
    GEOSGeom_destroy_r(h, at);
  }
  GEOSCoordSeq_destroy_r(h, nearest);
  GEOSGeom_destroy_r(h, ga);
  GEOSGeom_destroy_r(h, gb);
  GEOS_finish_r(h);
}
#endif

}  // namespace
}  // namespace kst::test
