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

constexpr double kTol = 0.001;

Ring Box(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

Parts Remainder(TDataEdit& b, TDataEdit& a, int mode = 1, int* error = nullptr) {
  TObjectConsent c;
  Parts out;
  if (c.LoadObjects(b, a, mode, 0, kTol))
    while (TDataEdit* r = c.GetNextObject()) out.push_back(geos::FromMetric(*r));
  if (error) *error = c.ErrorCode;
  return out;
}

class RemainderAgainstGeos : public ::testing::Test {
 protected:
  // The parts of b outside a against GEOSDifference_r(b, a).
  void Check(const GEOSGeometry* gb, const GEOSGeometry* ga, const std::string& label) {
    TDataEdit a, b;
    geos::ToMetric(geos::PolygonRings(c_, ga), a);
    geos::ToMetric(geos::PolygonRings(c_, gb), b);
    const Parts parts = Remainder(b, a);
    for (const auto& part : parts)
      for (const Ring& r : part) ASSERT_GE(r.size(), 4u) << label << ": a ring of " << r.size() << " points";
    Geom ours = geos::MultiPolygon(c_, parts);
    ASSERT_TRUE(ours) << label;
    geos::ExpectValid(c_, ours.get(), label);
    Geom ref = geos::Own(c_, GEOSDifference_r(c_.get(), gb, ga));
    ASSERT_TRUE(ref);
    geos::ExpectSame(c_, ours.get(), geos::OnlyType(c_, ref.get(), GEOS_POLYGON).get(), kTol, label);
  }
  Context c_;
};

TEST_F(RemainderAgainstGeos, RandomStarPolygonsWithHoles) {
  for (int n : {4, 8, 16, 64, 256, 1024}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      std::mt19937 rng(seed * 15485863u + unsigned(n));
      Geom a = geos::StarWithHoles(c_, rng, n, 0, 0, 1000, 2);
      Geom b = geos::StarWithHoles(c_, rng, n, 350, -200, 900, 2);
      if (!a || !b) continue;
      const std::string label = "n " + std::to_string(n) + " seed " + std::to_string(seed);
      Check(b.get(), a.get(), label);
      Check(a.get(), b.get(), label + " swapped");
    }
  }
}

// The placements where a remainder once came out empty or lost holes.
TEST_F(RemainderAgainstGeos, InsideApartAndHolesOfEveryPiece) {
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
    EXPECT_EQ(int(Remainder(b, a).size()), t.pieces) << t.name;
  }
}

TEST(RemainderLines, PiecesOutsideTheAreaInTheLineDirection) {
  TDataEdit line, area;
  geos::ToMetric({{{-10, 5}, {30, 5}}}, line, false);
  geos::ToMetric({Box(0, 0, 10, 10), Box(2, 2, 4, 8)}, area);
  const Parts parts = Remainder(line, area, 0);
  // Before the area, inside its hole, after it.
  ASSERT_EQ(parts.size(), 3u);
  const double from[3] = {-10, 2, 10}, to[3] = {0, 4, 30};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(parts[i].size(), 1u);
    EXPECT_NEAR(parts[i][0].front().X, from[i], 1e-9);
    EXPECT_NEAR(parts[i][0].back().X, to[i], 1e-9);
  }
}

TEST(RemainderBadInput, Codes) {
  TDataEdit open, box, empty;
  geos::ToMetric({{{0, 0}, {0, 10}, {10, 10}}}, open, false);
  geos::ToMetric({Box(0, 0, 10, 10)}, box);
  int error = -1;
  EXPECT_TRUE(Remainder(open, box, 1, &error).empty());
  EXPECT_EQ(error, kCrossErrNotClosed);
  EXPECT_TRUE(Remainder(box, open, 0, &error).empty()) << "a line against an open area";
  EXPECT_EQ(error, kCrossErrNotClosed);
  TObjectConsent c;
  EXPECT_EQ(c.LoadObjects(empty, box, 1, 0, kTol), 0);
  EXPECT_EQ(c.LoadObjects(box, box, 2, 0, kTol), 0);
  EXPECT_EQ(c.GetNextObject(), nullptr);
}

}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
