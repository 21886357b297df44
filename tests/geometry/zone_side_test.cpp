// One-sided zones and offset lines: against GEOS's single-sided buffer and
// offset curve (the judge), the shapes their own rules give (a rectangle on
// one side, the line's own points kept, mirror images), loops cut out of
// zigzags, and bad input failing with the metric as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/oracle.h"
#include "geometry/geos_oracle.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmetric.h"
#include "zone_fixture.h"

namespace kst::test {
namespace {


bool Has(const Ring& ring, const DOUBLEPOINT& p) {
  for (const DOUBLEPOINT& q : ring)
    if (std::fabs(q.X - p.X) < 1e-9 && std::fabs(q.Y - p.Y) < 1e-9) return true;
  return false;
}

TEST(HalfZone, TwoPointLineGivesARectangleOnOneSide) {
  // North along Y = 0: the right side is east (Y > 0).
  for (int side : {1, 2}) {
    TObjectInfo info;
    Fill(info, {{0, 0}, {100, 0}});
    ASSERT_EQ(ZoneObjectEx(10, info, 0, 0, 1, 3, side), 1);
    const std::vector<Ring> c = Contours(info);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].size(), 5u);
    const double y = side == 1 ? 10 : -10;
    for (const DOUBLEPOINT& p : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{100, 0}, DOUBLEPOINT{0, y}, DOUBLEPOINT{100, y}})
      EXPECT_TRUE(Has(c[0], p)) << side << ": " << p.X << " " << p.Y;
  }
}

TEST(HalfZone, KeepsEveryPointOfTheLineInItsOrder) {
  // Collinear points that the thinning drops for the construction stay in
  // the result, in the line's own order for either side.
  const Ring line = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 40}};
  for (int side : {1, 2}) {
    TObjectInfo info;
    Fill(info, line);
    ASSERT_EQ(ZoneObjectEx(5, info, 0, 0, 1, 3, side), 1);
    Ring c = Contours(info)[0];
    ASSERT_GT(c.size(), line.size());
    c.pop_back();  // the closing point
    std::vector<int> at;
    for (const DOUBLEPOINT& p : line)
      for (size_t k = 0; k < c.size(); ++k)
        if (c[k].X == p.X && c[k].Y == p.Y) {
          at.push_back(int(k));
          break;
        }
    ASSERT_EQ(at.size(), line.size()) << side;
    // Neighbours along the contour (it is a ring), all one way.
    const int n = int(c.size());
    const int way = (at[1] - at[0] + n) % n == 1 ? 1 : -1;
    for (size_t i = 0; i + 1 < at.size(); ++i) EXPECT_EQ((at[i + 1] - at[i] + n) % n, (way + n) % n) << side;
  }
}

TEST(HalfZone, AgreesWithGeosSingleSidedBuffers) {
  KST_NEED(GeosOracle::Available(), "libgeos-dev (GEOS)");
  const int q = 16;
  struct Case {
    const char* name;
    Ring points;
    double r;
  } cases[] = {
      {"bend", {{0, 0}, {100, 0}, {100, 100}}, 10},
      {"zigzag", {{0, 0}, {40, 20}, {0, 40}, {40, 60}}, 4},
      {"gentle curve", {{0, 0}, {20, 2}, {40, 6}, {60, 12}, {80, 20}}, 3},
  };
  for (const Case& c : cases)
    for (int side : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + (side == 1 ? " right" : " left"));
      TObjectInfo info;
      Fill(info, c.points);
      const double chord = ChordFor(c.r, q);
      ASSERT_EQ(ZoneObjectEx(c.r, info, 0, 1, chord, 3, side), 1);
      GeosOracle geos;
      // GEOS puts a positive width on the left.
      GeosOracle::Geom want = geos.Buffer(geos.Line(c.points), side == 1 ? -c.r : c.r, q, true);
      GeosOracle::Geom got = geos.Polygon(Contours(info));
      const double step = std::acos(1 - chord * chord / (2 * c.r * c.r));
      EXPECT_NEAR(geos.Area(got) / geos.Area(want), 1.0, 1e-3);
      EXPECT_LE(geos.Hausdorff(got, want, 0.05), c.r * (1 - std::cos(step / 2)) + 0.001);
    }
}

TEST(HalfZone, ClosedContourGivesTheBandOnOneSide) {
  KST_NEED(GeosOracle::Available(), "libgeos-dev (GEOS)");
  // Counter-clockwise on the map (east, north, west, south): its right is
  // the outside. Side 1 gives the band outside, side 2 the band inside; the
  // contour itself is one boundary of the band, with all its points.
  const Ring shape = {{0, 0}, {0, 100}, {50, 100}, {50, 60}, {100, 60}, {100, 0}, {50, 0}, {0, 0}};
  const int q = 16;
  const double r = 8, chord = ChordFor(r, q);
  for (int side : {1, 2}) {
    SCOPED_TRACE(side);
    TObjectInfo info;
    Fill(info, shape);
    ASSERT_EQ(ZoneObjectEx(r, info, 0, 1, chord, 3, side), 1);
    const std::vector<Ring> rings = Contours(info);
    ASSERT_GE(rings.size(), 2u);
    bool whole = false;
    for (const Ring& ring : rings) whole = whole || ring.size() == shape.size();
    EXPECT_TRUE(whole);
    for (const DOUBLEPOINT& p : shape) {
      bool found = false;
      for (const Ring& ring : rings) found = found || Has(ring, p);
      EXPECT_TRUE(found) << p.X << " " << p.Y;
    }
    GeosOracle geos;
    GeosOracle::Geom polygon = geos.Polygon({shape});
    const double want = side == 1 ? geos.Area(geos.Buffer(polygon, r, q)) - geos.Area(polygon)
                                  : geos.Area(polygon) - geos.Area(geos.Buffer(polygon, -r, q));
    EXPECT_NEAR(geos.Area(geos.Polygon(rings)) / want, 1.0, 1e-3);
  }
}

TEST(OffsetLine, StraightLineShiftsAndMirrors) {
  TObjectInfo info;
  Fill(info, {{0, 0}, {100, 0}});
  ASSERT_EQ(OffsetLine(5, info, 0, 1, 1, 3), 1);
  Ring right = Contours(info)[0];
  ASSERT_EQ(right.size(), 2u);
  EXPECT_EQ(right[0].Y, 5);
  EXPECT_EQ(right[0].X, 0);
  EXPECT_EQ(right[1].X, 100);
  Fill(info, {{0, 0}, {100, 0}});
  ASSERT_EQ(OffsetLine(-5, info, 0, 1, 1, 3), 1);
  Ring left = Contours(info)[0];
  ASSERT_EQ(left.size(), 2u);
  // The mirror, with the points in the reverse order.
  EXPECT_EQ(left[0].X, 100);
  EXPECT_EQ(left[0].Y, -5);
  EXPECT_EQ(left[1].X, 0);
}

TEST(OffsetLine, ClosedContourStaysClosed) {
  TObjectInfo info;
  Fill(info, {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}});
  ASSERT_EQ(OffsetLine(10, info, 0, 0, 1, 3), 1);
  const Ring c = Contours(info)[0];
  ASSERT_GE(c.size(), 5u);
  EXPECT_EQ(c.front().X, c.back().X);
  EXPECT_EQ(c.front().Y, c.back().Y);
}

TEST(OffsetLine, AgreesWithGeosOffsetCurves) {
  KST_NEED(GeosOracle::Available(), "libgeos-dev (GEOS)");
  const int q = 16;
  struct Case {
    const char* name;
    Ring points;
    double d;
  } cases[] = {
      {"bend right", {{0, 0}, {100, 0}, {100, 100}}, 10},
      {"bend left", {{0, 0}, {100, 0}, {100, 100}}, -10},
      {"zigzag with loops", {{0, 0}, {10, 30}, {20, 0}, {30, 30}, {40, 0}, {50, 30}, {60, 0}}, 4},
      {"zigzag other side", {{0, 0}, {10, 30}, {20, 0}, {30, 30}, {40, 0}, {50, 30}, {60, 0}}, -4},
      {"gentle curve", {{0, 0}, {20, 2}, {40, 6}, {60, 12}, {80, 20}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TObjectInfo info;
    Fill(info, c.points);
    const double r = std::fabs(c.d), chord = ChordFor(r, q);
    ASSERT_EQ(OffsetLine(c.d, info, 0, 1, chord, 3), 1);
    GeosOracle geos;
    GeosOracle::Geom want = geos.OffsetCurve(geos.Line(c.points), -c.d, q);
    GeosOracle::Geom got = geos.Line(Contours(info)[0]);
    const double step = std::acos(1 - chord * chord / (2 * r * r));
    EXPECT_LE(geos.Hausdorff(got, want, 0.05), r * (1 - std::cos(step / 2)) + 0.001);
  }
}

TEST(SideBuilders, BadInputFailsWithTheMetricAsItWas) {
  struct Case {
    const char* name;
    Ring points;
    double d;
    int subject;
  } cases[] = {
      {"empty", {}, 5, 0},
      {"NaN", {{0, 0}, {std::nan(""), 3}}, 5, 0},
      {"subobject out of range", {{0, 0}, {10, 0}}, 5, 3},
      {"zero distance", {{0, 0}, {10, 0}}, 0, 0},
  };
  for (const Case& c : cases)
    for (int builder : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (builder ? " offset" : " half"));
      TObjectInfo info;
      Fill(info, c.points);
      const int before = info.PointCount(0);
      const int r = builder ? ObjectZones().offsetLine(c.d, &info, c.subject, 1, 0.5, 3)
                            : ObjectZones().halfZone(c.d, &info, c.subject, 1, 0.5, 3, 1);
      EXPECT_EQ(r, 0);
      EXPECT_EQ(info.PointCount(0), before);
    }
  EXPECT_EQ(ObjectZones().halfZone(5, nullptr, 0, 1, 0.5, 3, 1), 0);
  EXPECT_EQ(ObjectZones().offsetLine(5, nullptr, 0, 1, 0.5, 3), 0);
  // A side other than 1 or 2.
  TObjectInfo info;
  Fill(info, {{0, 0}, {10, 0}});
  EXPECT_EQ(ObjectZones().halfZone(5, &info, 0, 1, 0.5, 3, 3), 0);
  EXPECT_EQ(info.PointCount(0), 2);
}

}  // namespace
}  // namespace kst::test
