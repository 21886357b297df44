// The remainder of an object outside another, judged by GEOSDifference_r:
// star polygons with holes, an area strictly inside or apart from the
// other, holes of a piece split in two, lines outside an area, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry/geos_compare.h"
#include "geometry/kst_objectconsent.h"

#if KST_HAVE_GEOS

namespace kst::test {
namespace {

using geos::Context;
using geos::Geom;
using geos::Ring;
using Parts = std::vector<std::vector<Ring>>;

// Also sets the scale of the sliver case below, whose strip of 0.0005 is half of it.
constexpr double kTol = 0.001;

Ring Box(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

// Returns what is left of b once a is taken away, one entry for each piece. An empty result can
// mean either that nothing remains or that the load failed, so callers who need to tell them apart
// pass error.
Parts Remainder(TDataEdit& b, TDataEdit& a, int mode = 1, int* error = nullptr) {
  TObjectConsent c;
  Parts out;
  // Each piece is turned into rings before the next one is requested, and the walk ends at the
  // first null.
  if (c.LoadObjects(b, a, mode, 0, kTol))
    while (TDataEdit* r = c.GetNextObject()) out.push_back(geos::FromMetric(*r));
  if (error) *error = c.ErrorCode;
  return out;
}

// Holds one GEOS context for the whole test, and the geometries given to Check must be made with
// it.
class RemainderAgainstGeos : public ::testing::Test {
 protected:
  // The parts of b outside a against GEOSDifference_r(b, a).
  void Check(const GEOSGeometry* gb, const GEOSGeometry* ga, const std::string& label) {
    TDataEdit a, b;
    geos::ToMetric(geos::PolygonRings(c_, ga), a);
    geos::ToMetric(geos::PolygonRings(c_, gb), b);
    const Parts parts = Remainder(b, a);
    // A closed ring needs at least four points, its first one repeated, to enclose anything. A
    // failed assertion here leaves only Check, so the calling test goes on with its next case.
    for (const auto& part : parts)
      for (const Ring& r : part) ASSERT_GE(r.size(), 4u) << label << ": a ring of " << r.size() << " points";
    Geom ours = geos::MultiPolygon(c_, parts);
    ASSERT_TRUE(ours) << label;
    geos::ExpectValid(c_, ours.get(), label);
    Geom ref = geos::Own(c_, GEOSDifference_r(c_.get(), gb, ga));
    ASSERT_TRUE(ref);
    // The filtered reference is a temporary that lives until the end of this statement, long
    // enough for the comparison to use its pointer.
    geos::ExpectSame(c_, ours.get(), geos::OnlyType(c_, ref.get(), GEOS_POLYGON).get(), kTol, label);
  }
  Context c_;
};

TEST_F(RemainderAgainstGeos, RandomStarPolygonsWithHoles) {
  for (int n : {4, 8, 16, 64, 256, 1024}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      // The seed mixes in n, so every size and seed pair gets its own sequence, and the label is
      // enough to repeat a failing pair.
      std::mt19937 rng(seed * 15485863u + unsigned(n));
      Geom a = geos::StarWithHoles(c_, rng, n, 0, 0, 1000, 2);
      Geom b = geos::StarWithHoles(c_, rng, n, 350, -200, 900, 2);
      // The generator can come back without a polygon; such a pair is skipped rather than counted
      // as a failure.
      if (!a || !b) continue;
      const std::string label = "n " + std::to_string(n) + " seed " + std::to_string(seed);
      Check(b.get(), a.get(), label);
      Check(a.get(), b.get(), label + " swapped");
    }
  }
}

// The placements where a remainder once came out empty or lost holes.
TEST_F(RemainderAgainstGeos, InsideApartAndHolesOfEveryPiece) {
  // In the split case A covers x from 40 to 60, which leaves B the parts 0 to 40 and 60 to 100,
  // each keeping its own hole: two pieces. With A inside a hole of B nothing is cut, so one piece
  // remains.
  const struct {
    const char* name;
    std::vector<Ring> b, a;
    int pieces;
  } cases[] = {
      {"A strictly inside B: B with a hole", {Box(0, 0, 100, 100)}, {Box(20, 20, 40, 40)}, 1},
      {"A apart from B: B whole", {Box(0, 0, 100, 100), Box(10, 10, 20, 20)}, {Box(200, 0, 300, 100)}, 1},
      {"B inside A: nothing", {Box(20, 20, 40, 40)}, {Box(0, 0, 100, 100)}, 0},
      {"A splits B; a hole in each piece",
       {Box(0, 0, 100, 100), Box(10, 10, 20, 20), Box(70, 70, 80, 80)},
       {Box(40, -10, 60, 110)},
       2},
      {"A inside a hole of B", {Box(0, 0, 100, 100), Box(20, 20, 60, 60)}, {Box(30, 30, 40, 40)}, 1},
  };
  for (const auto& t : cases) {
    Geom gb = geos::Polygon(c_, t.b[0], std::vector<Ring>(t.b.begin() + 1, t.b.end()));
    Geom ga = geos::Polygon(c_, t.a[0], std::vector<Ring>(t.a.begin() + 1, t.a.end()));
    Check(gb.get(), ga.get(), t.name);
    TDataEdit a, b;
    geos::ToMetric(t.a, a);
    geos::ToMetric(t.b, b);
    // Check compares the combined shape with GEOS; the number of pieces is a separate expectation,
    // so the remainder is computed again to count them.
    EXPECT_EQ(int(Remainder(b, a).size()), t.pieces) << t.name;
  }
}

TEST(RemainderLines, PiecesOutsideTheAreaInTheLineDirection) {
  TDataEdit line, area;
  // The last argument leaves the line open instead of closing it into a ring.
  geos::ToMetric({{{-10, 5}, {30, 5}}}, line, false);
  geos::ToMetric({Box(0, 0, 10, 10), Box(2, 2, 4, 8)}, area);
  const Parts parts = Remainder(line, area, 0);
  // Before the area, inside its hole, after it.
  ASSERT_EQ(parts.size(), 3u);
  // The line runs along y = 5, where the area spans x from 0 to 10 and its hole from 2 to 4. The
  // pieces are thus -10 to 0, 2 to 4 and 10 to 30, and both their order and their direction must
  // follow the line.
  const double from[3] = {-10, 2, 10}, to[3] = {0, 4, 30};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(parts[i].size(), 1u);
    EXPECT_NEAR(parts[i][0].front().X, from[i], 1e-9);
    EXPECT_NEAR(parts[i][0].back().X, to[i], 1e-9);
  }
}

TEST(RemainderBadInput, Codes) {
  TDataEdit open, box, empty;
  // The last point differs from the first and closing is turned off, so this metric stays an open
  // ring.
  geos::ToMetric({{{0, 0}, {0, 10}, {10, 10}}}, open, false);
  geos::ToMetric({Box(0, 0, 10, 10)}, box);
  int error = -1;
  // With mode 1 the first object must be closed; with mode 0 it may be a line, but the area it is
  // cut by must still be closed.
  EXPECT_TRUE(Remainder(open, box, 1, &error).empty());
  EXPECT_EQ(error, kCrossErrNotClosed);
  EXPECT_TRUE(Remainder(box, open, 0, &error).empty()) << "a line against an open area";
  EXPECT_EQ(error, kCrossErrNotClosed);
  TObjectConsent c;
  EXPECT_EQ(c.LoadObjects(empty, box, 1, 0, kTol), 0);
  EXPECT_EQ(c.LoadObjects(box, box, 2, 0, kTol), 0);
  // After refused loads there is nothing to walk, so the first request already gives null.
  EXPECT_EQ(c.GetNextObject(), nullptr);
  // The piece test fails where the load fails.
  EXPECT_EQ(c.TestPiece(empty, box, 1, 0, kTol), -1);
  EXPECT_EQ(c.TestPiece(box, empty, 0, 0, kTol), -1);
  EXPECT_EQ(c.TestPiece(box, box, 2, 0, kTol), -1);
  // A negative subobject number is refused even though both objects are good.
  EXPECT_EQ(c.TestPiece(box, box, 1, -1, kTol), -1);
}

// A star of n points round (cx, cy), closed.
Ring Star(std::mt19937& rng, int n, double cx, double cy, double r1, double r2) {
  std::uniform_real_distribution<double> u(0.1, 0.9), d(r1, r2);
  Ring r;
  for (int k = 0; k < n; ++k) {
    // Each point stays within 0.1 to 0.9 of its own sector, so the angles always rise. With five
    // points the sector is 72 degrees and neighbours are 14.4 to 129.6 degrees apart; staying
    // below 180 keeps the ring from crossing itself.
    const double a = 6.283185307179586 * (k + u(rng)) / n, l = d(rng);
    r.push_back({cx + l * std::cos(a), cy + l * std::sin(a)});
  }
  r.push_back(r.front());
  return r;
}

// Whether a piece comes, told without building the pieces, against a full
// load and walk: areas in every placement (shared sides, equal, touching,
// in a hole, against one subobject), lines, random stars, failing loads.
TEST(RemainderPieceTest, AgreesWithTheLoadedPieces) {
  // The table holds no expected results: the full load supplies them, so a new case needs only its
  // input.
  struct Case {
    std::string name;
    std::vector<Ring> b, a;
    int mode = 1, subject = 0;
    bool closeB = true, closeA = true;
  };
  std::vector<Case> cases = {
      {"inside with a hole", {Box(0, 0, 100, 100)}, {Box(20, 20, 40, 40)}},
      {"apart", {Box(0, 0, 100, 100), Box(10, 10, 20, 20)}, {Box(200, 0, 300, 100)}},
      {"covered", {Box(20, 20, 40, 40)}, {Box(0, 0, 100, 100)}},
      {"equal", {Box(0, 0, 10, 10)}, {Box(0, 0, 10, 10)}},
      {"equal, other way round", {Box(0, 0, 10, 10)}, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
      {"sharing a side", {Box(0, 0, 10, 10)}, {Box(10, 0, 20, 10)}},
      {"covered, sharing a side", {Box(0, 0, 10, 10)}, {Box(0, -5, 15, 10)}},
      {"touching at a corner", {Box(0, 0, 10, 10)}, {Box(10, 10, 20, 20)}},
      {"a sliver within the tolerance", {Box(0, 0, 10, 10.0005)}, {Box(0, 0, 10, 10)}},
      {"split in two", {Box(0, 0, 100, 100), Box(10, 10, 20, 20)}, {Box(40, -10, 60, 110)}},
      {"in a hole", {Box(30, 30, 40, 40)}, {Box(0, 0, 100, 100), Box(20, 20, 60, 60)}},
      {"against the hole alone", {Box(30, 30, 40, 40)}, {Box(0, 0, 100, 100), Box(20, 20, 60, 60)}, 1, 1},
      {"a line crossing", {{{-10, 5}, {30, 5}}}, {Box(0, 0, 10, 10), Box(2, 2, 4, 8)}, 0, 0, false},
      {"a line inside", {{{1, 1}, {9, 9}}}, {Box(0, 0, 10, 10)}, 0, 0, false},
      {"a line along a side", {{{0, 0}, {0, 10}}}, {Box(0, 0, 10, 10)}, 0, 0, false},
      {"a line of two parts, one outside", {{{1, 1}, {9, 9}}, {{20, 0}, {30, 0}}}, {Box(0, 0, 10, 10)}, 0, 0, false},
      {"its second part alone", {{{1, 1}, {9, 9}}, {{20, 0}, {30, 0}}}, {Box(0, 0, 10, 10)}, 0, 2, false},
      {"an open area", {{{0, 0}, {0, 10}, {10, 10}}}, {Box(0, 0, 10, 10)}, 1, 0, false},
      {"a line against an open area", {Box(0, 0, 10, 10)}, {{{0, 0}, {0, 10}, {10, 10}}}, 0, 0, true, false},
      {"a subobject beyond the count", {Box(0, 0, 10, 10)}, {Box(5, 5, 20, 20)}, 1, 3},
  };
  // A fixed seed gives the same stars on each run of a build, so the number in a case's name
  // identifies its pair.
  std::mt19937 rng(20261230);
  std::uniform_real_distribution<double> at(0, 60);
  for (int i = 0; i < 200; ++i)
    cases.push_back({"stars " + std::to_string(i), {Star(rng, 5 + i % 20, at(rng), at(rng), 10, 30)},
                     {Star(rng, 5 + i % 13, at(rng), at(rng), 5, 25)}});
  for (const Case& t : cases) {
    TDataEdit a, b;
    geos::ToMetric(t.b, b, t.closeB);
    geos::ToMetric(t.a, a, t.closeA);
    // Two separate objects are used so that nothing kept by the load can influence the test of the
    // piece.
    TObjectConsent loaded, tested;
    // Stays -1 if the load fails, otherwise becomes 0 or 1 for whether a first piece exists. The
    // covered case gives 0; the one split in two gives 1, since the pieces are not counted.
    int expected = -1;
    if (loaded.LoadObjects(b, a, t.mode, t.subject, kTol)) expected = loaded.GetNextObject() != nullptr;
    EXPECT_EQ(tested.TestPiece(b, a, t.mode, t.subject, kTol), expected) << t.name;
    EXPECT_EQ(tested.ErrorCode, loaded.ErrorCode) << t.name;
    EXPECT_EQ(tested.GetNextObject(), nullptr) << t.name << ": no pieces are left behind";
  }
}

}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
