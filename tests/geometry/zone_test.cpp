// Buffer zones and inside zones against GEOS (the judge): the area and the
// Hausdorff distance of each result beside GEOSBufferWithParams at the same
// arc resolution; the shapes the builder's own rules give (caps, mitres,
// single points, thinning above 1000 points); the indexes that serve above
// 500 nodes give the same metric as the plain scans; bad input fails with
// the metric as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "common/edit_map.h"
#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "geometry/geos_oracle.h"
#include "geometry/kst_zone.h"
#include "kstmap.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmetric.h"
#include "zone_fixture.h"

namespace kst::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

Ring Closed(Ring r) {
  r.push_back(r.front());
  return r;
}

Ring RandomWalk(int count, double step, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> turn(-0.6, 0.6);
  Ring out;
  double x = 0, y = 0, a = 0;
  for (int i = 0; i < count; ++i) {
    out.push_back({x, y});
    a += turn(gen);
    x += step * std::sin(a);
    y += step * std::cos(a);
  }
  return out;
}

struct ZoneCase {
  const char* name;
  Ring points;
  double r;
  int mode;  // 0 outer of a closed contour, 1 inside, 2 band / line zone
  // The arcs' chord; 0 for 16 edges a quarter circle. A chord above r*sqrt(2)
  // makes every cap and join one straight edge: flat ends and bevels.
  double chord = 0;
  // Where the points lie: the builder runs at points + base, its result
  // is judged back at the points.
  DOUBLEPOINT base{0, 0};
};

// A star of five points drawn in one stroke, left open: its arms cross
// five times around a pentagon.
Ring OpenStar(double radius) {
  Ring out;
  for (int k = 0; k < 5; ++k) {
    const double a = k * 4 * kPi / 5;
    out.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return out;
}

// Eight random points in a 400 m square: a line crossing itself often.
Ring Scribble(unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> at(0, 400);
  Ring out;
  for (int i = 0; i < 8; ++i) {
    const double x = at(gen);
    out.push_back({x, at(gen)});
  }
  return out;
}

// Lines whose turning points lie beyond their neighbours, on the line
// through them.
Ring TurningBack() { return {{0, 0}, {100, 0}, {50, 0}}; }
Ring Hook() { return {{0, 0}, {100, 0}, {100, 50}, {100, 20}}; }
Ring Needle() { return {{0, 0}, {60, 0}, {60, 40}, {60, 0}, {120, 0}}; }
// The same along slanted directions (turned by the angle of (3, 4), which
// keeps the points whole), and a needle whose spike alone is slanted: the
// pieces beside the reversed segment lie at r from it only up to rounding.
Ring Slanted(const Ring& points) {
  Ring out;
  for (const DOUBLEPOINT& p : points) out.push_back({(3 * p.X - 4 * p.Y) / 5, (4 * p.X + 3 * p.Y) / 5});
  return out;
}
Ring SlantedSpike() { return {{0, 0}, {60, 0}, {90, 40}, {60, 0}, {120, 0}}; }

// Where projected maps lie.
constexpr DOUBLEPOINT kFar{6100000, 7500000};

// The builders' arc step for a chord, and whether a half circle then gets
// fewer than two arc edges: every cap and join is one straight edge,
// GEOS's own flat ends and bevels.
double ArcStep(double r, double chord) { return chord >= r ? kPi : std::acos(1 - chord * chord / (2 * r * r)); }
bool Straight(double step) { return kPi / step < 2; }

std::vector<ZoneCase> Cases() {
  const Ring square = Closed({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
  const Ring lshape = Closed({{0, 0}, {0, 100}, {40, 100}, {40, 40}, {100, 40}, {100, 0}});
  return {
      {"two points", {{0, 0}, {30, 40}}, 5, 2},
      {"sharp zigzag", {{0, 0}, {50, 5}, {0, 10}, {50, 15}, {0, 20}}, 2, 2},
      {"collinear points", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 30}}, 3, 2},
      {"right angles", {{0, 0}, {0, 50}, {50, 50}, {50, 100}}, 10, 2},
      {"tiny radius", {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, 0.01, 2},
      {"huge radius", {{0, 0}, {10, 3}, {20, -2}}, 10000, 2},
      {"inner corner deeper than r", {{0, 0}, {100, 0}, {100, 8}, {0, 8}}, 10, 2},
      {"line nearly closing", {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {3, 0}}, 4, 2},
      {"square band", square, 10, 2},
      {"square outer", square, 10, 0},
      {"square inside", square, 10, 1},
      {"L ring band", lshape, 5, 2},
      {"L ring outer", lshape, 5, 0},
      {"L ring inside", lshape, 5, 1},
      {"random walk 300", RandomWalk(300, 1.0, 7), 2.5, 2},
      {"random walk 2000", RandomWalk(2000, 1.0, 9), 4, 2},
      // Self-crossing lines whose caps and joins are single straight edges:
      // the chord of 10 m is a map millimetre at 1:10,000.
      {"crossing diagonals, r 0.3", {{0, 0}, {500, 500}, {500, 0}, {0, 500}}, 0.3, 2, 10},
      {"crossing diagonals, r 0.5", {{0, 0}, {500, 500}, {500, 0}, {0, 500}}, 0.5, 2, 10},
      {"crossing diagonals, r 1", {{0, 0}, {500, 500}, {500, 0}, {0, 500}}, 1, 2, 10},
      {"crossing diagonals, chord equal to r", {{0, 0}, {500, 500}, {500, 0}, {0, 500}}, 10, 2, 10},
      {"crossing diagonals, chord below 2r", {{0, 0}, {500, 500}, {500, 0}, {0, 500}}, 7, 2, 10},
      {"shallow crossing, r 1", {{0, 0}, {300, 10}, {300, 0}, {0, 10}}, 1, 2, 10},
      {"shallow crossing, r 5", {{0, 0}, {300, 10}, {300, 0}, {0, 10}}, 5, 2, 10},
      {"open star", OpenStar(200), 1, 2, 10},
      {"knot", {{0, 0}, {100, 0}, {100, 100}, {50, 100}, {50, -50}}, 0.8, 2, 10},
      {"scribble 2", Scribble(2), 0.3, 2, 10},
      {"scribble 4", Scribble(4), 7, 2, 10},
      {"scribble 6", Scribble(6), 1, 2, 10},
      {"scribble 12", Scribble(12), 1, 2, 10},
      {"crossing diagonals, small arcs", {{0, 0}, {500, 500}, {500, 0}, {0, 500}}, 0.5, 2},
      // Lines that turn straight back at a point, near the origin and where
      // projected maps lie: both sides of the line lie on top of each other
      // there.
      {"turning back, r 5", TurningBack(), 5, 2},
      {"turning back, r 20", TurningBack(), 20, 2},
      {"hook, r 5", Hook(), 5, 2},
      {"hook, r 20", Hook(), 20, 2},
      {"needle, r 5", Needle(), 5, 2},
      {"needle, r 20", Needle(), 20, 2},
      {"turning back far, r 5", TurningBack(), 5, 2, 0, kFar},
      {"turning back far, r 20", TurningBack(), 20, 2, 0, kFar},
      {"hook far, r 5", Hook(), 5, 2, 0, kFar},
      {"hook far, r 20", Hook(), 20, 2, 0, kFar},
      {"needle far, r 5", Needle(), 5, 2, 0, kFar},
      {"needle far, r 20", Needle(), 20, 2, 0, kFar},
      {"slanted turning back, r 5", Slanted(TurningBack()), 5, 2},
      {"slanted turning back, r 20", Slanted(TurningBack()), 20, 2},
      {"slanted hook, r 5", Slanted(Hook()), 5, 2},
      {"slanted hook, r 20", Slanted(Hook()), 20, 2},
      {"slanted needle, r 5", Slanted(Needle()), 5, 2},
      {"slanted needle, r 20", Slanted(Needle()), 20, 2},
      {"slanted spike, r 5", SlantedSpike(), 5, 2},
      {"slanted spike, r 20", SlantedSpike(), 20, 2},
      {"slanted turning back far, r 5", Slanted(TurningBack()), 5, 2, 0, kFar},
      {"slanted turning back far, r 20", Slanted(TurningBack()), 20, 2, 0, kFar},
      {"slanted hook far, r 5", Slanted(Hook()), 5, 2, 0, kFar},
      {"slanted hook far, r 20", Slanted(Hook()), 20, 2, 0, kFar},
      {"slanted needle far, r 5", Slanted(Needle()), 5, 2, 0, kFar},
      {"slanted needle far, r 20", Slanted(Needle()), 20, 2, 0, kFar},
      {"slanted spike far, r 5", SlantedSpike(), 5, 2, 0, kFar},
      {"slanted spike far, r 20", SlantedSpike(), 20, 2, 0, kFar},
      {"random walk 300 far", RandomWalk(300, 1.0, 7), 2.5, 2, 0, kFar},
      {"scribble 6 far", Scribble(6), 1, 2, 10, kFar},
      {"scribble 12 far", Scribble(12), 1, 2, 10, kFar},
  };
}

TEST(ZoneAgainstGeos, ResultsMatchGeosBuffers) {
  KST_NEED(GeosOracle::Available(), "libgeos-dev (GEOS)");
  for (const ZoneCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TObjectInfo info;
    Ring placed = c.points;
    for (DOUBLEPOINT& p : placed) p = {c.base.X + p.X, c.base.Y + p.Y};
    Fill(info, placed);
    // 16 arc edges a quarter circle, fewer where that chord would fall
    // below the least precision of 0.001.
    int q = 16;
    while (ChordFor(c.r, q) < 0.001) --q;
    const double chord = c.chord > 0 ? c.chord : ChordFor(c.r, q);
    const double step = ArcStep(c.r, chord);
    const bool straight = Straight(step);
    int ok = 0;
    if (c.mode == 2) ok = ZoneObjectEx(c.r, info, 0, 1, chord, 3, 3);
    else ok = InsideZoneObject(c.mode == 1 ? -c.r : c.r, info, 0, 1, chord, 3);
    ASSERT_EQ(ok, 1);
    GeosOracle geos;
    GeosOracle::Geom want;
    if (straight) want = geos.Buffer(geos.Line(c.points), c.r, q, false, false, 3.0, true);
    else if (c.mode == 2) want = geos.Buffer(geos.Line(c.points), c.r, q);
    else if (c.mode == 0) want = geos.Buffer(geos.Polygon({c.points}), c.r, q);
    else want = geos.Buffer(geos.Polygon({c.points}), -c.r, q);
    std::vector<Ring> rings = Contours(info);
    ASSERT_FALSE(rings.empty());
    for (Ring& ring : rings)
      for (DOUBLEPOINT& p : ring) p = {p.X - c.base.X, p.Y - c.base.Y};
    GeosOracle::Geom got = geos.Polygon(rings);
    if (c.mode == 1 && rings.size() > 1) {
      // Pieces of an inside zone are separate polygons.
      double area = 0;
      for (const Ring& r : rings) area += geos.Area(geos.Polygon({r}));
      EXPECT_NEAR(area / geos.Area(want), 1.0, 1e-3);
      continue;
    }
    // An arc of sweep s gets trunc(s/Step) edges (at most 128), so one edge
    // spans less than two steps: its chord lies within r*(1 - cos(Step))
    // of the circle.
    double bound = straight ? 0.001 : c.r * (1 - std::cos(step)) + 0.001;
    double areaTolerance = 1e-3;
    if (c.points.size() > 1000) {
      // Above 1000 points both the line and the result are thinned with
      // r/50; GEOS then buffers the thinned line.
      TObjectInfo thinned;
      Fill(thinned, c.points);
      ASSERT_NE(thinned.LinearFilter(c.r / 50), 0);
      want = geos.Buffer(geos.Line(Contours(thinned)[0]), c.r, q);
      bound += 2 * c.r / 50;
      areaTolerance = 1e-2;
    }
    EXPECT_NEAR(geos.Area(got) / geos.Area(want), 1.0, areaTolerance);
    EXPECT_LE(geos.Hausdorff(got, want, 0.05), bound);
    if (c.mode == 2) {
      EXPECT_EQ(int(rings.size()) - 1, geos.NumInteriorRings(want));
    }
  }
}

// Every point of every contour, exactly.
std::vector<Ring> RunZone(const Ring& points, double r, int round, double chord, int mode, int index,
                          int* tiled = nullptr) {
  TObjectInfo info;
  Fill(info, points);
  TZone zone;
  zone.SetIndexKind(index);
  EXPECT_EQ(zone.Run(r, &info, 0, round, chord, 3, mode), 1);
  if (tiled) *tiled = zone.Tiled();
  return Contours(info);
}

TEST(Zone, ShapesOfTheBuilderOwnRules) {
  // A two-point line with arcs: a stadium; without: a rectangle through
  // the end points' perpendiculars.
  TObjectInfo info;
  Fill(info, {{0, 0}, {0, 100}});
  ASSERT_EQ(ZoneObjectEx(10, info, 0, 0, 1, 3, 3), 1);
  std::vector<Ring> rect = Contours(info);
  ASSERT_EQ(rect.size(), 1u);
  ASSERT_EQ(rect[0].size(), 5u);
  for (const DOUBLEPOINT& p : rect[0]) {
    EXPECT_EQ(std::fabs(p.X), 10.0);
    EXPECT_TRUE(p.Y == -0.0 || p.Y == 100.0 || p.Y == 0.0);
  }
  // A single point (or points within 0.001): a circle of round(2*pi/Step)
  // points plus the closing one, or a square.
  for (int round : {0, 1}) {
    Fill(info, {{5, 5}, {5.0005, 5.0005}, {5.0009, 5}});
    ASSERT_EQ(ZoneObjectEx(2, info, 0, round, ChordFor(2, 4), 3, 3), 1);
    std::vector<Ring> c = Contours(info);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].size(), round ? 17u : 5u);
    EXPECT_EQ(c[0].front().X, c[0].back().X);
    if (round) {
      EXPECT_DOUBLE_EQ(c[0][0].X, 5);
      EXPECT_DOUBLE_EQ(c[0][0].Y, 7);  // east of the centre first
    }
  }
  // A chord at least r: Step is pi, the circle has 2 points.
  Fill(info, {{0, 0}});
  ASSERT_EQ(ZoneObjectEx(1, info, 0, 1, 1, 3, 3), 1);
  EXPECT_EQ(info.PointCount(0), 3);
  // A, B, A is the line A, B.
  Fill(info, {{0, 0}, {0, 50}, {0, 0}});
  ASSERT_EQ(ZoneObjectEx(5, info, 0, 0, 1, 3, 3), 1);
  EXPECT_EQ(info.PointCount(0), 5);
}

TEST(Zone, MitreSpikesStopAtTheFactor) {
  // A turn of 160 degrees: with factor 3 the corner is cut to a spike
  // 3*r from the node; with factor 10 the full mitre stays.
  const double a = 20 * kPi / 180;
  const Ring v = {{0, 0}, {100, 0}, {100 - 100 * std::cos(a), 100 * std::sin(a)}};
  for (double factor : {3.0, 10.0}) {
    TObjectInfo info;
    Fill(info, v);
    ASSERT_EQ(ZoneObjectEx(2, info, 0, 0, 1, factor, 3), 1);
    double far = 0;
    // The outer corner's points only (beyond the node), not the caps at
    // the line's ends nor the notch between the arms.
    for (const Ring& c : Contours(info))
      for (const DOUBLEPOINT& p : c)
        if (p.X > 100 && std::hypot(p.X - 100, p.Y) < 50) far = std::max(far, std::hypot(p.X - 100, p.Y));
    if (factor == 3.0) {
      EXPECT_NEAR(far, 6.0, 1e-9);
    } else {
      EXPECT_NEAR(far, 2 / std::sin(a / 2), 1e-6);
    }
  }
}

TEST(Zone, IndexesGiveTheMetricOfThePlainScans) {
  // 500 nodes scan plainly, 501 go through the grids (or the 100 tiles);
  // every way gives the same contours, point for point.
  for (int count : {500, 501, 1200}) {
    SCOPED_TRACE(count);
    for (int mode : {0, 2}) {
      // An open zigzag, or a closed band of two zigzags (its last point
      // repeating the first).
      Ring points;
      if (mode == 2) {
        for (int i = 0; i < count; ++i) points.push_back({double(i), i % 2 ? 3.0 : 0.0});
      } else {
        const int half = count / 2;
        for (int i = 0; i < half; ++i) points.push_back({double(i), i % 2 ? 3.0 : 0.0});
        for (int i = count - 1 - half; i >= 1; --i) points.push_back({double(i), i % 2 ? 23.0 : 20.0});
        points.push_back(points.front());
      }
      ASSERT_EQ(points.size(), size_t(count));
      int tiled = 0;
      const std::vector<Ring> plain = RunZone(points, 2.5, 1, 0.5, mode, TBaseZone::kIndexPlain, &tiled);
      EXPECT_EQ(tiled, count > 500 ? 1 : 0);
      for (int index : {TBaseZone::kIndexGrid, TBaseZone::kIndexTiles}) {
        SCOPED_TRACE(index);
        const std::vector<Ring> indexed = RunZone(points, 2.5, 1, 0.5, mode, index);
        ASSERT_EQ(indexed.size(), plain.size());
        for (size_t n = 0; n < plain.size(); ++n) {
          ASSERT_EQ(indexed[n].size(), plain[n].size());
          for (size_t k = 0; k < plain[n].size(); ++k) {
            EXPECT_EQ(indexed[n][k].X, plain[n][k].X);
            EXPECT_EQ(indexed[n][k].Y, plain[n][k].Y);
          }
        }
      }
    }
  }
  // A wandering line through the grids and the tiles alike.
  Ring walk;
  for (int i = 0; i < 900; ++i) walk.push_back({i * 0.7 + 3 * std::sin(i * 0.3), 4 * std::cos(i * 0.11)});
  const std::vector<Ring> grid = RunZone(walk, 1.5, 1, 0.2, 2, TBaseZone::kIndexGrid);
  const std::vector<Ring> tiles = RunZone(walk, 1.5, 1, 0.2, 2, TBaseZone::kIndexTiles);
  ASSERT_EQ(grid.size(), tiles.size());
  for (size_t n = 0; n < grid.size(); ++n) {
    ASSERT_EQ(grid[n].size(), tiles[n].size());
    for (size_t k = 0; k < grid[n].size(); ++k) {
      EXPECT_EQ(grid[n][k].X, tiles[n][k].X);
      EXPECT_EQ(grid[n][k].Y, tiles[n][k].Y);
    }
  }
}

TEST(Zone, ResultIsThinnedAboveAThousandPoints) {
  // 1000 collinear points keep the arcs of the caps; 1001 thin the result
  // with r/50, which the arcs' points (closer than that to their chords)
  // do not survive.
  auto caps = [](int count) {
    Ring line;
    for (int i = 0; i < count; ++i) line.push_back({0, i * 0.1});
    TObjectInfo info;
    Fill(info, line);
    EXPECT_EQ(ZoneObjectEx(5, info, 0, 1, ChordFor(5, 16), 3, 3), 1);
    return info.PointCount(0);
  };
  EXPECT_GT(caps(1000), 60);
  EXPECT_LT(caps(1001), 30);
}

TEST(Zone, BadInputFailsWithTheMetricAsItWas) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char* name;
    Ring points;
    double r;
    int subject, mode;
  } cases[] = {
      {"empty", {}, 5, 0, 2},
      {"NaN point", {{0, 0}, {nan, 1}, {5, 5}}, 5, 0, 2},
      {"infinite point", {{0, 0}, {inf, 1}}, 5, 0, 2},
      {"zero radius", {{0, 0}, {10, 10}}, 0, 0, 2},
      {"negative radius", {{0, 0}, {10, 10}}, -3, 0, 2},
      {"NaN radius", {{0, 0}, {10, 10}}, nan, 0, 2},
      {"radius that overflows", {{0, 0}, {10, 10}, {20, 0}}, 1e300, 0, 2},
      {"subobject out of range", {{0, 0}, {10, 10}}, 5, 1, 2},
      {"negative subobject", {{0, 0}, {10, 10}}, 5, -1, 2},
      // The inside of an open line does not exist: no empty object on success.
      {"inside of an open line", {{0, 0}, {10, 10}, {20, 0}}, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TObjectInfo info;
    Fill(info, c.points);
    // Repeated points, which the thinning would drop.
    if (!c.points.empty()) info.AppendPointPlane(c.points.back().X, c.points.back().Y, 0);
    const std::vector<Ring> before = Contours(info);
    EXPECT_EQ(ObjectZones().zone(c.r, &info, c.subject, 1, 0.5, 3, c.mode), 0);
    const std::vector<Ring> after = Contours(info);
    ASSERT_EQ(after.size(), before.size());
    for (size_t n = 0; n < before.size(); ++n) {
      ASSERT_EQ(after[n].size(), before[n].size());
      for (size_t k = 0; k < before[n].size(); ++k) {
        EXPECT_TRUE(after[n][k].X == before[n][k].X || (std::isnan(after[n][k].X) && std::isnan(before[n][k].X)));
        EXPECT_TRUE(after[n][k].Y == before[n][k].Y || (std::isnan(after[n][k].Y) && std::isnan(before[n][k].Y)));
      }
    }
  }
  // A null handle.
  EXPECT_EQ(ObjectZones().zone(5, nullptr, 0, 1, 0.5, 3, 2), 0);
}

TEST(Zone, CrossingsOfOneEdgeOutgrowTheEdgeCount) {
  // One long edge laid over by collinear short edges, each adding its two
  // ends as crossings: more points than there are edges, all kept.
  struct Probe : TBaseZone {
    int Cut() {
      NODE far{};
      far.X = 1000;
      far.Y = 1000;
      far.Norm = 1;
      far.FirstJoin = far.LastJoin = -1;
      nodes_.assign(2, far);
      nodes_[1].Y = 1001;
      r_ = 1;
      r2_ = 1;
      r2x2_ = 2;
      AddNewEdge(0, 0, 0, 100, 0);
      for (int i = 0; i < 10; ++i) AddNewEdge(0, 10.0 * i + 2, 0, 10.0 * i + 4, 0);
      SetEdgeAndNodeTiles();
      return SetSegments(1);
    }
  } probe;
  ASSERT_EQ(probe.Cut(), 1);
  // 20 crossings cut the long edge into 21 pieces.
  EXPECT_EQ(probe.SegmentCount(), 21);
}

TEST(Zone, InsideZoneWiderThanTheAreaIsEmpty) {
  // No point of the area lies farther than r from its boundary: the inside
  // zone is empty, which is an answer (1 and no points), not a failure. Just
  // below the widest inscribed circle the same area keeps an inside zone.
  const int oldMessages = SetMessageEnable(0);
  ScratchDir dir("geometry_zone_inside_empty");
  const std::u16string name = WriteEditMap(dir.path(), "zone.sit", "z1", {}, 1);
  HMAP map = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(map, 0);
  const Ring square = Closed({{0, 0}, {0, 300}, {300, 300}, {300, 0}});
  // Inscribed radii: the triangle's about 90.5, the L's (arms 200 wide)
  // 200*sqrt(2)/(1 + sqrt(2)), about 117.2, touching the inner corner;
  // without arcs the inner corner's mitre leaves the L nothing beyond 100.
  const Ring triangle = Closed({{0, 0}, {0, 200}, {1000, 100}});
  const Ring lshape = Closed({{0, 0}, {0, 600}, {200, 600}, {200, 200}, {600, 200}, {600, 0}});
  struct Case {
    const char* name;
    Ring points;
    double empty, kept;  // distances beyond and within the inscribed radius
    bool ex;             // mapInsideZoneObjectEx, else mapInsideZoneObject
  } cases[] = {
      {"small square, Ex", Closed({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), -10, -4, true},
      {"square, Ex", square, -200, -140, true},
      {"square", square, -200, -140, false},
      {"sharp triangle", triangle, -120, -85, true},
      {"L shape", lshape, -120, -90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const double r : {c.empty, c.kept}) {
      SCOPED_TRACE(r);
      HOBJ obj = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
      ASSERT_NE(obj, 0);
      for (const DOUBLEPOINT& p : c.points) ASSERT_NE(mapAppendPointPlane(obj, p.X, p.Y, 0), 0);
      const int ok = c.ex ? mapInsideZoneObjectEx(r, obj, 0, 1, 10, 3) : mapInsideZoneObject(r, obj, 0);
      EXPECT_EQ(ok, 1);
      int points = 0;
      for (int n = 0; n < mapPolyCount(obj); ++n) points += mapPointCount(obj, n);
      if (r == c.empty) EXPECT_EQ(points, 0);
      else EXPECT_GT(points, 3);
      mapFreeObject(obj);
    }
  }
  mapCloseData(map);
  SetMessageEnable(oldMessages);
}

// Through the host's functions, near the origin and where projected maps
// lie: mapZoneObject of a line that turns straight back gives the buffer of
// the whole line. GEOS is the judge of its area, with the arcs that the
// map's millimetre (the chord of mapZoneObject) gives: at r 5 on this map
// straight ends and bevels, at r 20 a quarter circle in the edges of one
// arc step.
TEST(Zone, HostZoneOfALineThatTurnsBack) {
  KST_NEED(GeosOracle::Available(), "libgeos-dev (GEOS)");
  const int oldMessages = SetMessageEnable(0);
  ScratchDir dir("geometry_zone_turning");
  std::vector<SheetObjectLayout> objects(1);
  objects[0].points = {1000, 2000, 1000, 2600};
  const std::u16string name = WriteEditMap(dir.path(), "turning.sit", "t1", objects, 1);
  HMAP map = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(map, 0);
  const double chord = mapGetMapScale(map) * 0.001;
  ASSERT_GT(chord, 0);
  GeosOracle geos;
  for (const Ring& line : {TurningBack(), Hook(), Needle()}) {
    for (const DOUBLEPOINT base : {DOUBLEPOINT{0, 0}, kFar}) {
      SCOPED_TRACE(testing::Message() << line.size() << " points at " << base.X);
      HOBJ obj = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
      ASSERT_NE(obj, 0);
      for (const DOUBLEPOINT& p : line) ASSERT_NE(mapAppendPointPlane(obj, base.X + p.X, base.Y + p.Y, 0), 0);
      for (double r : {5.0, 20.0}) {
        HOBJ zone = mapCreateCopyObject(map, obj);
        ASSERT_NE(zone, 0);
        ASSERT_EQ(mapZoneObject(r, zone, 0, 1), 1);
        Ring ring;
        for (int k = 1; k <= mapPointCount(zone, 0); ++k) {
          DOUBLEPOINT p{};
          ASSERT_EQ(mapGetPlanePoint(zone, &p, k, 0), 1);
          ring.push_back({p.X - base.X, p.Y - base.Y});
        }
        const double step = ArcStep(r, chord);
        const double want = geos.Area(Straight(step) ? geos.Buffer(geos.Line(line), r, 1, false, false, 3.0, true)
                                                     : geos.Buffer(geos.Line(line), r, int(kPi / 2 / step)));
        EXPECT_NEAR(geos.Area(geos.Polygon({ring})) / want, 1.0, 1e-3) << "r " << r;
        mapFreeObject(zone);
      }
      mapFreeObject(obj);
    }
  }
  mapCloseData(map);
  SetMessageEnable(oldMessages);
}

TEST(Zone, CommittedZoneReadsBackFromTheReopenedMap) {
  const int oldMessages = SetMessageEnable(0);
  ScratchDir dir("geometry_zone_commit");
  std::vector<SheetObjectLayout> objects(1);
  objects[0].points = {1000, 2000, 1000, 2600, 1400, 2600};
  const std::u16string name = WriteEditMap(dir.path(), "zone.sit", "z1", objects, 1);
  HMAP map = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(map, 0);
  HOBJ obj = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(map, map, obj, 1, 1), obj);
  ASSERT_EQ(mapZoneObject(20, obj, 0, 1), 1);
  std::vector<Ring> zone;
  for (int n = 0; n < mapPolyCount(obj); ++n) {
    Ring ring;
    for (int k = 1; k <= mapPointCount(obj, n); ++k) {
      DOUBLEPOINT p{};
      ASSERT_EQ(mapGetPlanePoint(obj, &p, k, n), 1);
      ring.push_back(p);
    }
    zone.push_back(ring);
  }
  ASSERT_GT(zone[0].size(), 8u);
  ASSERT_NE(mapCommitObject(obj), 0);
  mapFreeObject(obj);
  mapCloseData(map);
  map = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(map, 0);
  obj = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(map, map, obj, 1, 1), obj);
  ASSERT_EQ(mapPolyCount(obj), int(zone.size()));
  for (int n = 0; n < int(zone.size()); ++n) {
    ASSERT_EQ(mapPointCount(obj, n), int(zone[size_t(n)].size()));
    for (int k = 1; k <= mapPointCount(obj, n); ++k) {
      DOUBLEPOINT p{};
      ASSERT_EQ(mapGetPlanePoint(obj, &p, k, n), 1);
      EXPECT_NEAR(p.X, zone[size_t(n)][size_t(k - 1)].X, 1e-6);
      EXPECT_NEAR(p.Y, zone[size_t(n)][size_t(k - 1)].Y, 1e-6);
    }
  }
  mapFreeObject(obj);
  mapCloseData(map);
  SetMessageEnable(oldMessages);
}

TEST(Zone, MapWithAProjectionWorksInALocalPlane) {
  // A map in plane metres of a transverse Mercator projection: the zone is
  // built in a local transverse Mercator on the line's own longitude and
  // written back through geodetic coordinates. In the map's plane it must
  // still be the buffer of the line (GEOS, where installed, judges the area).
  const int oldMessages = SetMessageEnable(0);
  ScratchDir dir("geometry_zone_local");
  PassportLayout l;
  l.mapName = "Zone";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.placeKind = 1;
  SetTransverseMercator(l, 39.0);
  l.sheets = {SheetFilesLayout("z1")};
  std::vector<SheetObjectLayout> objects(1);
  objects[0].points = {6002000, 500000, 6002000, 503000, 6006000, 503000};
  std::string file = WriteSheetMap(dir.path(), "zone.sit", l, {objects});
  WriteBytes(dir.path() + "/map.rsc", SmallClassifier().Build());
  const std::u16string name(file.begin(), file.end());
  HMAP map = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(map, 0);
  HOBJ obj = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(map, map, obj, 1, 1), obj);
  Ring line;
  for (int k = 1; k <= mapPointCount(obj, 0); ++k) {
    DOUBLEPOINT p{};
    ASSERT_EQ(mapGetPlanePoint(obj, &p, k, 0), 1);
    line.push_back(p);
  }
  const double r = 100, chord = ChordFor(100, 16);
  ASSERT_EQ(mapZoneObjectEx(r, obj, 0, 1, chord, 3, 3), 1);
  Ring zone;
  for (int k = 1; k <= mapPointCount(obj, 0); ++k) {
    DOUBLEPOINT p{};
    ASSERT_EQ(mapGetPlanePoint(obj, &p, k, 0), 1);
    zone.push_back(p);
  }
  ASSERT_GT(zone.size(), 20u);
  // Every point lies at about r from the line (the two planes differ by
  // far less than a metre over these few kilometres).
  for (const DOUBLEPOINT& p : zone) {
    double d = 1e300;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const DOUBLEPOINT &a = line[i], &b = line[i + 1];
      const double dx = b.X - a.X, dy = b.Y - a.Y;
      const double t = std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      d = std::min(d, std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy));
    }
    EXPECT_NEAR(d, r, 1.0);
  }
  if (GeosOracle::Available()) {
    GeosOracle geos;
    EXPECT_NEAR(geos.Area(geos.Polygon({zone})) / geos.Area(geos.Buffer(geos.Line(line), r, 16)), 1.0, 1e-3);
  }
  mapFreeObject(obj);
  mapCloseData(map);
  SetMessageEnable(oldMessages);
}

}  // namespace
}  // namespace kst::test
