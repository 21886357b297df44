// Union of lines and areas, judged by GEOS: star polygons with holes against
// GEOSUnion_r, lines against GEOSLineMerge_r of their union, areas inside
// others with and without holes, touching and separated areas, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "geometry/geos_compare.h"
#include "geometry/kst_objectunion.h"

#if KST_HAVE_GEOS

namespace kst::test {
namespace {

using geos::Context;
using geos::Geom;
using geos::Ring;

// One value serves as the precision handed to LoadObjects and as the tolerance against GEOS. The
// gaps tested below, 0.05 and 0.5, are far wider, so they count as real gaps unless an adjust
// distance is given.
constexpr double kTol = 0.001;

// The first corner is repeated as the fifth point, which closes the ring. Mode 1 needs this: the
// same kind of ring without its last point is the "line for an area" case that must be refused.
Ring Box(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

// Copies the whole record, so comparing two copies shows a change anywhere in it, not just in the
// coordinates. A metric without a record gives an empty vector.
std::vector<char> Bytes(TDataEdit& m) {
  if (!m.Metric()) return {};
  const char* p = reinterpret_cast<const char*>(m.Metric());
  return std::vector<char>(p, p + m.Length());
}

// The union of two metrics as rings (empty when none), with the error code.
std::vector<Ring> Unite(TDataEdit& a, TDataEdit& b, int mode, double adjust = 0, int* error = nullptr) {
  TObjectUnion u;
  std::vector<Ring> out;
  // A refused load and a load without a result both leave the list empty, so callers that must
  // tell them apart look at the error code.
  if (u.LoadObjects(a, b, mode, adjust, kTol))
    if (TDataEdit* r = u.GetObjectW()) {
      // The rings are copied out before the second call, so nothing here relies on r outliving it.
      out = geos::FromMetric(*r);
      EXPECT_EQ(u.GetObjectW(), nullptr) << "a second result";
    }
  // Read after GetObjectW, so the code covers both the loading and the assembling.
  if (error) *error = u.ErrorCode;
  return out;
}

// Holds the one GEOS context that the geometries of a test are made in. Those geometries are
// locals of the test body and so are gone before the fixture destroys the context.
class UnionAgainstGeos : public ::testing::Test {
 protected:
  // Takes the first ring of the result as the shell and the rest as its holes, so it suits only
  // pairs whose union is a single polygon. Callers must leave out pairs that lie apart. A failed
  // ASSERT leaves only this helper, and the caller goes on with its next pair.
  void CheckAreas(const GEOSGeometry* ga, const GEOSGeometry* gb, const std::string& label) {
    TDataEdit a, b;
    geos::ToMetric(geos::PolygonRings(c_, ga), a);
    geos::ToMetric(geos::PolygonRings(c_, gb), b);
    const std::vector<char> beforeA = Bytes(a), beforeB = Bytes(b);
    const std::vector<Ring> rings = Unite(a, b, 1);
    ASSERT_FALSE(rings.empty()) << label;
    Geom ours = geos::Polygon(c_, rings[0], std::vector<Ring>(rings.begin() + 1, rings.end()));
    geos::ExpectValid(c_, ours.get(), label);
    Geom ref = geos::Own(c_, GEOSUnion_r(c_.get(), ga, gb));
    geos::ExpectSame(c_, ours.get(), ref.get(), kTol, label);
    EXPECT_EQ(Bytes(a), beforeA) << label << ": first input changed";
    EXPECT_EQ(Bytes(b), beforeB) << label << ": second input changed";
  }
  Context c_;
};

TEST_F(UnionAgainstGeos, RandomStarPolygonsWithHoles) {
  for (int n : {4, 8, 16, 64, 256, 1024}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      // The factor is larger than any n used, so each pair of seed and n starts its own random
      // sequence. The second star continues the sequence of the first and therefore differs from
      // it.
      std::mt19937 rng(seed * 104729u + unsigned(n));
      Geom a = geos::StarWithHoles(c_, rng, n, 0, 0, 1000, 2);
      Geom b = geos::StarWithHoles(c_, rng, n, 350, -200, 900, 2);
      if (!a || !b) continue;
      Geom common = geos::Own(c_, GEOSIntersection_r(c_.get(), a.get(), b.get()));
      // Without a common area the union may be two polygons, or two that meet at a point, and
      // CheckAreas would fail on the empty result.
      if (geos::Area(c_, common.get()) <= 0) continue;
      const std::string label = "n " + std::to_string(n) + " seed " + std::to_string(seed);
      CheckAreas(a.get(), b.get(), label);
      CheckAreas(b.get(), a.get(), label + " swapped");
    }
  }
}

// One area inside another: holes of the outer one that the inner does not
// meet stay, holes of the inner one vanish under the outer.
TEST_F(UnionAgainstGeos, ContainedAreasWithHoles) {
  const struct {
    const char* name;
    // The first ring is the shell and the others are holes, so each list needs at least one ring.
    // With the hole 30..50 partly under the inner box 20..40, the shared 10 x 10 corner is filled:
    // 300 of the hole's 400 stay open and the union's area is 9700.
    std::vector<Ring> outer, inner;
  } cases[] = {
      {"neither has holes", {Box(0, 0, 100, 100)}, {Box(20, 20, 40, 40)}},
      {"outer hole apart from the inner", {Box(0, 0, 100, 100), Box(60, 60, 80, 80)}, {Box(20, 20, 40, 40)}},
      {"outer hole under the inner", {Box(0, 0, 100, 100), Box(25, 25, 35, 35)}, {Box(20, 20, 40, 40)}},
      {"outer hole partly under the inner", {Box(0, 0, 100, 100), Box(30, 30, 50, 50)}, {Box(20, 20, 40, 40)}},
      {"inner with a hole", {Box(0, 0, 100, 100)}, {Box(20, 20, 60, 60), Box(30, 30, 40, 40)}},
      {"inner touching the outer from inside", {Box(0, 0, 100, 100)}, {Box(0, 20, 40, 40)}},
  };
  for (const auto& t : cases) {
    Geom outer = geos::Polygon(c_, t.outer[0], std::vector<Ring>(t.outer.begin() + 1, t.outer.end()));
    Geom inner = geos::Polygon(c_, t.inner[0], std::vector<Ring>(t.inner.begin() + 1, t.inner.end()));
    CheckAreas(outer.get(), inner.get(), t.name);
    CheckAreas(inner.get(), outer.get(), std::string(t.name) + " swapped");
  }
}

TEST_F(UnionAgainstGeos, AreasSharingASide) {
  // The boxes have no area in common, only the side Y = 10, yet the union is one polygon of 100 +
  // 150 = 250. The narrower box below shares just X 3..6 of that side and gives 100 + 45 = 145.
  Geom a = geos::Polygon(c_, Box(0, 0, 10, 10)), b = geos::Polygon(c_, Box(0, 10, 10, 25));
  CheckAreas(a.get(), b.get(), "shared side");
  Geom c = geos::Polygon(c_, Box(3, 10, 6, 25));
  CheckAreas(a.get(), c.get(), "part of a side");
}

TEST(UnionAreas, TouchingAtAPointOrApart) {
  TDataEdit a, corner, far, ring, island;
  geos::ToMetric({Box(0, 0, 10, 10)}, a);
  geos::ToMetric({Box(10, 10, 20, 20)}, corner);
  geos::ToMetric({Box(30, 30, 40, 40)}, far);
  geos::ToMetric({Box(0, 0, 100, 100), Box(20, 20, 80, 80)}, ring);
  geos::ToMetric({Box(40, 40, 60, 60)}, island);
  // Starts at a value that none of the checks expects, so a code that was not written would show.
  int error = -1;
  EXPECT_TRUE(Unite(a, corner, 1, 0, &error).empty());
  EXPECT_EQ(error, 0) << "a touch is no error";
  EXPECT_TRUE(Unite(a, far, 1, 0, &error).empty());
  EXPECT_EQ(error, 0) << "outside the first's frame: no search";
  // The island lies within the frame of the ring but 20 from every side of the hole. The adjust
  // distance of 5 used further down cannot bridge that.
  EXPECT_TRUE(Unite(ring, island, 1, 0, &error).empty());
  EXPECT_EQ(error, kCrossErrApart) << "an island in a hole";
  // Still apart after the adjustment and the swapped reload: no endless
  // retry, the code stays.
  EXPECT_TRUE(Unite(ring, island, 1, 5.0, &error).empty());
  EXPECT_EQ(error, kCrossErrApart);
  EXPECT_TRUE(Unite(island, ring, 1, 5.0, &error).empty());
  EXPECT_EQ(error, kCrossErrApart);
}

// A gap narrower than the adjust distance: the points are snapped across it
// and the areas unite.
TEST(UnionAreas, GapClosedByAdjusting) {
  Context c;
  TDataEdit a, b;
  geos::ToMetric({Box(0, 0, 10, 10)}, a);
  // The gap runs from Y = 10 to 10.05: wider than the precision of 0.001, narrower than the adjust
  // distance of 0.1.
  geos::ToMetric({Box(0, 10.05, 10, 20)}, b);
  int error = -1;
  EXPECT_TRUE(Unite(a, b, 1, 0, &error).empty()) << "no adjusting at the precision";
  const std::vector<Ring> rings = Unite(a, b, 1, 0.1, &error);
  ASSERT_EQ(rings.size(), 1u);
  Geom g = geos::Polygon(c, rings[0]);
  geos::ExpectValid(c, g.get(), "adjusted");
  // The areas are 100 and 99.5, and the closed gap can add up to 0.5. The margin of 1.0 leaves
  // open to which side the points are snapped.
  EXPECT_NEAR(geos::Area(c, g.get()), 200.0, 1.0);
}

TEST(UnionLines, AgainstLineMerge) {
  Context c;
  const struct {
    const char* name;
    Ring a, b;
  } cases[] = {
      {"last to first", {{0, 0}, {5, 1}, {10, 0}}, {{10, 0}, {15, 3}, {20, 0}}},
      {"last to last", {{0, 0}, {5, 1}, {10, 0}}, {{20, 0}, {15, 3}, {10, 0}}},
      {"first to first", {{10, 0}, {5, 1}, {0, 0}}, {{10, 0}, {15, 3}, {20, 0}}},
      {"first to last", {{10, 0}, {5, 1}, {0, 0}}, {{20, 0}, {15, 3}, {10, 0}}},
  };
  for (const auto& t : cases) {
    TDataEdit a, b;
    geos::ToMetric({t.a}, a, false);
    geos::ToMetric({t.b}, b, false);
    const std::vector<Ring> rings = Unite(a, b, 0);
    ASSERT_EQ(rings.size(), 1u) << t.name;
    Geom ours = geos::Line(c, rings[0]);
    Geom la = geos::Line(c, t.a), lb = geos::Line(c, t.b);
    Geom u = geos::Own(c, GEOSUnion_r(c.get(), la.get(), lb.get()));
    Geom merged = geos::Own(c, GEOSLineMerge_r(c.get(), u.get()));
    // Makes sure the reference itself is one line before ours is measured against it.
    ASSERT_EQ(geos::Pieces(c, merged.get()), 1) << t.name;
    // The exact comparison goes vertex by vertex and fails on a line running the other way. The
    // second one compares the point sets, so either direction of the joined line is accepted.
    EXPECT_EQ(GEOSEqualsExact_r(c.get(), ours.get(), merged.get(), kTol) ||
                  GEOSEquals_r(c.get(), ours.get(), merged.get()),
              1)
        << t.name << "\nours " << geos::Wkt(c, ours.get()) << "\nGEOS " << geos::Wkt(c, merged.get());
  }
}

TEST(UnionLines, EndsWithinTheAdjustDistance) {
  TDataEdit a, b;
  geos::ToMetric({{{0, 0}, {10, 0}}}, a, false);
  geos::ToMetric({{{20, 0}, {10.5, 0}}}, b, false);
  EXPECT_TRUE(Unite(a, b, 0).empty()) << "ends 0.5 apart at the precision";
  // The last points, X = 10 and X = 10.5, are now within the distance and are replaced by their
  // midpoint, 10.25.
  const std::vector<Ring> rings = Unite(a, b, 0, 1.0);
  ASSERT_EQ(rings.size(), 1u);
  // Code 4: the first without its last point, the midpoint, the second
  // reversed without its last point.
  const Ring expected{{0, 0}, {10.25, 0}, {20, 0}};
  ASSERT_EQ(rings[0].size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(rings[0][i].X, expected[i].X);
    EXPECT_DOUBLE_EQ(rings[0][i].Y, expected[i].Y);
  }
  // Lines sharing more than their ends are not joined.
  TDataEdit c, d;
  // The second line is the first one backwards, so both pairs of ends coincide, and the inner
  // points do too.
  geos::ToMetric({{{0, 0}, {5, 0}, {6, 0}, {10, 0}}}, c, false);
  geos::ToMetric({{{10, 0}, {6, 0}, {5, 0}, {0, 0}}}, d, false);
  EXPECT_TRUE(Unite(c, d, 0).empty());
}

TEST(UnionLines, PartsChainedAcrossBothLines) {
  TDataEdit a, b;
  geos::ToMetric({{{0, 0}, {10, 0}}, {{100, 0}, {110, 0}}}, a, false);
  geos::ToMetric({{{10, 0}, {20, 0}}, {{110, 0}, {120, 0}}}, b, false);
  // Each part of the first line meets one part of the second, giving chains from 0 to 20 and from
  // 100 to 120. Each joint is kept once, hence three points per chain and a total length of 40.
  // The order of the chains is left open.
  const std::vector<Ring> rings = Unite(a, b, 0);
  ASSERT_EQ(rings.size(), 2u);
  double length = 0;
  for (const Ring& r : rings) {
    EXPECT_EQ(r.size(), 3u);
    for (size_t i = 0; i + 1 < r.size(); ++i) length += std::hypot(r[i + 1].X - r[i].X, r[i + 1].Y - r[i].Y);
  }
  EXPECT_NEAR(length, 40.0, 1e-9);
}

TEST(UnionBadInput, CodesAndUnchangedMetrics) {
  const struct {
    const char* name;
    std::vector<Ring> first;
    int mode;
  } cases[] = {
      {"line for an area", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, 1},
      {"area for a line", {Box(0, 0, 10, 10)}, 0},
      {"one point", {{{1, 1}}}, 1},
      {"NaN", {{{0, 0}, {0, std::nan("")}, {10, 10}, {0, 0}}}, 1},
      {"mode 2", {Box(0, 0, 10, 10)}, 2},
  };
  for (const auto& t : cases) {
    TDataEdit a, b;
    geos::ToMetric(t.first, a, false);
    geos::ToMetric({Box(2, -5, 8, 15)}, b);
    // Bytes are compared because NaN is unequal to itself: a comparison of coordinates would
    // report a change in the NaN case even where nothing was touched.
    const std::vector<char> beforeA = Bytes(a), beforeB = Bytes(b);
    TObjectUnion u;
    EXPECT_EQ(u.LoadObjects(a, b, t.mode, 0, kTol), 0) << t.name;
    EXPECT_EQ(u.GetObjectW(), nullptr) << t.name;
    EXPECT_EQ(Bytes(a), beforeA) << t.name;
    EXPECT_EQ(Bytes(b), beforeB) << t.name;
  }
  // This metric never had a record created, unlike the cases above, which all hold at least one
  // point.
  TDataEdit empty, b;
  geos::ToMetric({Box(2, -5, 8, 15)}, b);
  TObjectUnion u;
  EXPECT_EQ(u.LoadObjects(empty, b, 1, 0, kTol), 0);
  EXPECT_EQ(u.GetObjectW(), nullptr);
}

}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
