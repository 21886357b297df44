// The point-by-point zone builder over metric editors: the shapes its
// rules give (circles and squares around points, caps of two-point lines,
// one or three outer points by the turn), every written point at least the
// radius from the source, the one-sided zone and the parallel copy by hand,
// and the zone of a line against GEOS buffer(r) (the judge).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/oracle.h"
#include "geometry/geos_oracle.h"
#include "geometry/kst_buildzone.h"
#include "objects/kst_objdesc.h"

namespace kst::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

TDataEdit Edit(const Ring& points, int kind = int(kIdDouble2)) {
  TDataEdit e;
  e.Create(kind, 0);
  for (const DOUBLEPOINT& p : points) e.AppendPoint(p.X, p.Y);
  return e;
}

Ring Points(TDataEdit& e, int n = 0) {
  Ring out;
  for (int k = 1; k <= e.SubjectPointCount(n); ++k) {
    DOUBLEPOINT p{};
    e.PointXY(k, n, p.X, p.Y);
    out.push_back(p);
  }
  return out;
}

double SegmentDistance(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  double dx = b.X - a.X, dy = b.Y - a.Y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? std::fmax(0.0, std::fmin(1.0, ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / l2)) : 0;
  return std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy);
}

double LineDistance(const DOUBLEPOINT& p, const Ring& line) {
  if (line.size() == 1) return std::hypot(p.X - line[0].X, p.Y - line[0].Y);
  double best = HUGE_VAL;
  for (size_t i = 1; i < line.size(); ++i) best = std::fmin(best, SegmentDistance(p, line[i - 1], line[i]));
  return best;
}

bool SameXY(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return a.X == b.X && a.Y == b.Y; }

TEST(BuildZonePoint, CircleSidesFollowTheRadius) {
  struct Case {
    double r;
    int points;
  } cases[] = {{0.1, 9}, {10, 81}, {100, 181}, {0.24, 9}, {0.25, 9}, {0.374, 9}, {0.375, 4}};
  for (const Case& c : cases) {
    TDataEdit source = Edit({{5, 7}});
    TBuildZone zone;
    ASSERT_EQ(zone.Build(c.r, &source, 0, 0, 0, 0), 1) << c.r;
    Ring out = Points(zone.Result);
    ASSERT_EQ(int(out.size()), c.points) << c.r;
    EXPECT_TRUE(SameXY(out.front(), out.back())) << c.r;
    for (const DOUBLEPOINT& p : out) EXPECT_NEAR(std::hypot(p.X - 5, p.Y - 7), c.r, 1e-9 * c.r);
  }
}

TEST(BuildZonePoint, SquareGivesFourCornersAndTheClosingPoint) {
  TDataEdit source = Edit({{0, 0}});
  TBuildZone zone;
  ASSERT_EQ(zone.Build(2, &source, 0, 0, 0, 1), 1);
  const Ring expected = {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
  Ring out = Points(zone.Result);
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(SameXY(out[i], expected[i])) << i;
}

TEST(BuildZoneLine, TwoPointCapsAreTipsOrFlat) {
  const Ring line = {{0, 0}, {0, 10}};
  for (int flat : {0, 1}) {
    TDataEdit source = Edit(line);
    TBuildZone zone;
    ASSERT_EQ(zone.Build(1, &source, 0, 0, flat, 0), 1);
    Ring out = Points(zone.Result);
    ASSERT_GE(out.size(), 5u);
    EXPECT_TRUE(SameXY(out.front(), out.back()));
    int tips = 0;
    double minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (const DOUBLEPOINT& p : out) {
      EXPECT_GE(LineDistance(p, line), 1 - 1e-9);
      EXPECT_LE(LineDistance(p, line), 1 + 1e-9);
      if (std::fabs(p.X) < 1e-9) ++tips;
      minY = std::fmin(minY, p.Y);
      maxY = std::fmax(maxY, p.Y);
    }
    if (flat) {
      EXPECT_EQ(tips, 0);
      EXPECT_NEAR(minY, 0, 1e-9);
      EXPECT_NEAR(maxY, 10, 1e-9);
    } else {
      EXPECT_EQ(tips, 2);
      EXPECT_NEAR(minY, -1, 1e-9);
      EXPECT_NEAR(maxY, 11, 1e-9);
    }
  }
}

TEST(BuildZoneLine, TurnClassAndOuterPoints) {
  struct Case {
    double turnDegrees;
    int kind;
  } cases[] = {{10, 3}, {25, 3}, {35, 4}, {90, 4}, {150, 4}};
  for (const Case& c : cases) {
    TBuildZone zone;
    zone.Radius = 1;
    double a = c.turnDegrees * kPi / 180;
    zone.P1 = {-10, -3};
    zone.P2 = {0, 0};
    zone.P3 = {10 * std::cos(a) - 3 * std::sin(a), 10 * std::sin(a) + 3 * std::cos(a)};
    // P1 -> P2 runs along (10, 3); P2 -> P3 is that direction turned by a.
    EXPECT_EQ(zone.InAngle(0), c.kind) << c.turnDegrees;
    EXPECT_NEAR(std::hypot(zone.T.X, zone.T.Y), 1, 1e-9) << c.turnDegrees;
    EXPECT_NEAR(std::hypot(zone.A1.X, zone.A1.Y), 1, 1e-9);
    EXPECT_NEAR(std::hypot(zone.B2.X, zone.B2.Y), 1, 1e-9);
    // The miter point lies at the radius from both lines, on the inner side.
    EXPECT_NEAR(std::fabs((zone.M.X - zone.P1.X) * 3 - (zone.M.Y - zone.P1.Y) * 10) / std::hypot(10, 3), 1, 1e-9);
  }
  TBuildZone zone;
  zone.Radius = 1;
  zone.P1 = {0, 0};
  zone.P2 = {0, 5};
  zone.P3 = {0, 9};
  EXPECT_EQ(zone.InAngle(0), 0);
}

TEST(BuildZoneLine, WrittenPointsKeepTheRadiusFromTheSource) {
  // A zigzag whose offset points come too close to the other segments; the
  // end caps, written unchecked, lie far from it.
  const Ring line = {{-10, 0}, {0, 0}, {3, 1}, {0, 2}, {3, 3}, {0, 4}, {8, 12}, {8, 30}};
  for (int flat : {0, 1}) {
    TDataEdit source = Edit(line);
    TBuildZone zone;
    ASSERT_EQ(zone.Build(1.5, &source, 0, 0, flat, 0), 1);
    Ring out = Points(zone.Result);
    ASSERT_GT(out.size(), 6u);
    EXPECT_TRUE(SameXY(out.front(), out.back()));
    for (const DOUBLEPOINT& p : out) EXPECT_GE(LineDistance(p, line), 1.5 - 0.001 - 1e-9);
  }
}

TEST(BuildZoneLine, ClosedContourGetsItsOuterRing) {
  const Ring square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  TDataEdit source = Edit(square);
  TBuildZone zone;
  ASSERT_EQ(zone.Build(1, &source, 0, 0, 0, 0), 1);
  Ring out = Points(zone.Result);
  // Three outer points at each right-angled corner, closed.
  ASSERT_EQ(out.size(), 13u);
  for (const DOUBLEPOINT& p : out) {
    EXPECT_NEAR(LineDistance(p, square), 1, 1e-9);
    EXPECT_TRUE(p.X < 0 || p.X > 10 || p.Y < 0 || p.Y > 10);
  }
  // An L-shaped contour: the concave corner gets its miter point outside.
  const Ring l = {{0, 0}, {0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}, {0, 0}};
  TDataEdit lsource = Edit(l);
  ASSERT_EQ(zone.Build(1, &lsource, 0, 0, 0, 0), 1);
  bool miter = false;
  for (const DOUBLEPOINT& p : Points(zone.Result)) {
    EXPECT_NEAR(LineDistance(p, l), 1, 1e-9);
    if (std::fabs(p.X - 5) < 1e-9 && std::fabs(p.Y - 5) < 1e-9) miter = true;
  }
  EXPECT_TRUE(miter);
}

TEST(BuildZoneHalf, OffsetsOnTheRightThenTheSourceBack) {
  // East along Y, then south: a right turn, which takes the miter point.
  const Ring line = {{0, 0}, {0, 10}, {-10, 10}};
  TDataEdit source = Edit(line);
  TBuildZone zone;
  ASSERT_EQ(zone.BuildHalf(1, &source, 0, 0), 1);
  Ring out = Points(zone.Result);
  const Ring expected = {{-1, 0}, {-1, 9}, {-10, 9}, {-10, 10}, {0, 10}, {0, 0}, {-1, 0}};
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_NEAR(out[i].X, expected[i].X, 1e-9) << i;
    EXPECT_NEAR(out[i].Y, expected[i].Y, 1e-9) << i;
  }
  // East, then north: a left turn, the outer points go round the corner.
  const Ring left = {{0, 0}, {0, 10}, {10, 10}};
  TDataEdit lsource = Edit(left);
  ASSERT_EQ(zone.BuildHalf(1, &lsource, 0, 0), 1);
  Ring lout = Points(zone.Result);
  ASSERT_EQ(lout.size(), 9u);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(LineDistance(lout[i], left), 1, 1e-9) << i;
  EXPECT_NEAR(lout[4].X, 10, 1e-9);
  EXPECT_NEAR(lout[4].Y, 11, 1e-9);
  // Two points: source, offsets, source, closed.
  TDataEdit two = Edit({{0, 0}, {5, 0}});
  ASSERT_EQ(zone.BuildHalf(2, &two, 0, 0), 1);
  const Ring twoExpected = {{0, 0}, {0, 2}, {5, 2}, {5, 0}, {0, 0}};
  Ring tout = Points(zone.Result);
  ASSERT_EQ(tout.size(), twoExpected.size());
  for (size_t i = 0; i < tout.size(); ++i) {
    EXPECT_NEAR(tout[i].X, twoExpected[i].X, 1e-9) << i;
    EXPECT_NEAR(tout[i].Y, twoExpected[i].Y, 1e-9) << i;
  }
}

TEST(BuildZoneModification, ParallelCopyOnePointPerSourcePoint) {
  // An open line with a repeated point, offset 1 on the left (the side
  // test: the left of a run north, (0,0) -> (10,0), is -Y).
  const Ring line = {{0, 0}, {10, 0}, {10, 0}, {10, 10}};
  TDataEdit source = Edit(line);
  TBuildZone zone;
  ASSERT_EQ(zone.ModificationObject(1, &source, 0), 1);
  const Ring expected = {{0, -1}, {11, -1}, {11, -1}, {11, 10}, {10, 10}, {10, 0}, {10, 0}, {0, 0}, {0, -1}};
  Ring out = Points(zone.Result);
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_NEAR(out[i].X, expected[i].X, 1e-9) << i;
    EXPECT_NEAR(out[i].Y, expected[i].Y, 1e-9) << i;
  }
  ASSERT_EQ(zone.ModificationObject(-1, &source, 0), 1);
  Ring right = Points(zone.Result);
  EXPECT_NEAR(right[0].Y, 1, 1e-9);
  EXPECT_NEAR(right[1].X, 9, 1e-9);
  EXPECT_NEAR(right[1].Y, 1, 1e-9);
  // A closed contour: the corners are the crossings of the offset sides,
  // and a clockwise one is mirrored so the same distance grows it.
  const Ring ccw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const Ring cw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  for (const Ring& square : {ccw, cw}) {
    TDataEdit s = Edit(square);
    ASSERT_EQ(zone.ModificationObject(2, &s, 0), 1);
    Ring r = Points(zone.Result);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(SameXY(r.front(), r.back()));
    for (const DOUBLEPOINT& p : r) EXPECT_NEAR(LineDistance(p, square), 2 * std::sqrt(2.0), 1e-9);
  }
  ASSERT_EQ(zone.ModificationObject(0, &source, 0), 1);
  EXPECT_EQ(Points(zone.Result).size(), line.size());
}

TEST(BuildZoneFailures, BadInputAnswersZero) {
  TDataEdit line = Edit({{0, 0}, {0, 10}, {5, 10}});
  TDataEdit point = Edit({{0, 0}});
  TDataEdit coincide = Edit({{0, 0}, {0, 0.0000001}});
  TDataEdit closed = Edit({{0, 0}, {0, 10}, {10, 10}, {0, 0}});
  TDataEdit empty;
  TBuildZone zone;
  EXPECT_EQ(zone.Build(0, &line, 0, 0, 0, 0), 0);
  EXPECT_EQ(zone.Build(-1, &line, 0, 0, 0, 0), 0);
  EXPECT_EQ(zone.Build(std::nan(""), &line, 0, 0, 0, 0), 0);
  EXPECT_EQ(zone.Build(1, nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(zone.Build(1, &empty, 0, 0, 0, 0), 0);
  EXPECT_EQ(zone.Build(1, &line, 3, 0, 0, 0), 0);
  EXPECT_EQ(zone.BuildHalf(1, &point, 0, 0), 0);
  EXPECT_EQ(zone.BuildHalf(1, &coincide, 0, 1e-3), 0);
  EXPECT_EQ(zone.BuildHalf(1, &closed, 0, 0), 0);
  EXPECT_EQ(zone.ModificationObject(1, &point, 0), 0);
  EXPECT_EQ(zone.ModificationObject(1, nullptr, 0), 0);
  EXPECT_EQ(zone.ModificationObject(std::nan(""), &line, 0), 0);
  // The source is never changed.
  EXPECT_EQ(Points(line).size(), 3u);
}

TEST(BuildZonePrecision, RuleByStorageKind) {
  struct Case {
    int kind;
    double given, expected;
  } cases[] = {{int(kIdDouble2), 0, 1e-6},   {int(kIdDouble2), 0.01, 0.01}, {int(kIdDouble3), 1e-8, 1e-6},
               {int(kIdFloat2), 0, 0.001},   {int(kIdFloat2), 0.5, 0.5},    {int(kIdLong2), -1, 0.001}};
  for (const Case& c : cases) {
    TDataEdit source = Edit({{0, 0}, {0, 10}}, c.kind);
    TBuildZone zone;
    ASSERT_EQ(zone.Build(1, &source, 0, c.given, 0, 0), 1);
    EXPECT_DOUBLE_EQ(zone.Precision, c.expected) << std::hex << c.kind;
  }
}

class BuildZoneGeos : public ::testing::Test {
 protected:
  void SetUp() override {
    KST_NEED(GeosOracle::Available(), "libgeos-dev (GEOS)");
  }
};

TEST_F(BuildZoneGeos, LineZoneLiesOnTheBufferOutline) {
  // Long segments and turns of 20 to 120 degrees both ways.
  const Ring line = {{0, 0}, {40, 5}, {60, 40}, {30, 70}, {35, 110}, {80, 100}, {90, 60}};
  const double r = 4;
  GeosOracle geos;
  GeosOracle::Geom path = geos.Line(line);
  GeosOracle::Geom buffer = geos.Buffer(path, r, 64);
  GeosOracle::Geom wider = geos.Buffer(path, r + 0.01, 64);
  for (int flat : {0, 1}) {
    TDataEdit source = Edit(line);
    TBuildZone zone;
    ASSERT_EQ(zone.Build(r, &source, 0, 0, flat, 0), 1);
    Ring out = Points(zone.Result);
    ASSERT_GT(out.size(), 10u);
    // Every vertex on the outline (flat ends lie on its round caps' chords
    // only at their corners), every edge inside the buffer widened by 0.01.
    std::vector<char> near = geos.NearBoundary(buffer, out, 0.01);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(near[i]) << flat << " " << i;
    Ring edges;
    for (size_t i = 1; i < out.size(); ++i)
      for (int k = 1; k < 10; ++k)
        edges.push_back({out[i - 1].X + (out[i].X - out[i - 1].X) * k / 10,
                         out[i - 1].Y + (out[i].Y - out[i - 1].Y) * k / 10});
    std::vector<char> inside = geos.Contains(wider, edges);
    for (size_t i = 0; i < edges.size(); ++i) EXPECT_TRUE(inside[i]) << flat << " " << i;
    // The ring covers the line: GEOS buffer area less the arcs cut by chords.
    GeosOracle::Geom ring = geos.Polygon({out});
    EXPECT_GT(geos.Area(ring), 0.9 * geos.Area(buffer)) << flat;
  }
}

}  // namespace
}  // namespace kst::test
