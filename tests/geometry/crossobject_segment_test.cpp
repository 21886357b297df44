// The segment primitives of the overlay engine: crossing kinds and points,
// distances to a line, feet of perpendiculars and frame tests.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/kst_ovlsegment.h"

namespace kst {
namespace {

// Checks the segment primitives against values worked out by hand, with no state kept between
// calls. The crossing call returns a kind and writes up to two points, so the test compares the
// kind first and then only the points that kind provides. Distances and feet are tried on simple
// lines, and distances also at the size of map coordinates.
TEST(OvlSegments, CrossingKinds) {
  struct Case {
    const char* name;
    DOUBLEPOINT a0, a1, b0, b1;
    // A wide tolerance does not join separate frames: at 0.01 the gap from 1 to 1.000002 still
    // gives kind 0.
    double tolerance;
    int degenerate;
    int kind;
    DOUBLEPOINT p1, p2;
  } cases[] = {
      {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1e-6, 0, 1, {1, 1}, {0, 0}},
      {"end to start", {0, 0}, {1, 1}, {1, 1}, {2, 0}, 1e-6, 0, 0x81, {1, 1}, {0, 0}},
      {"same segment", {0, 0}, {3, 1}, {0, 0}, {3, 1}, 1e-6, 0, 0x32, {0, 0}, {3, 1}},
      {"reversed", {0, 0}, {3, 1}, {3, 1}, {0, 0}, 1e-6, 0, 0xC2, {0, 0}, {3, 1}},
      {"collinear overlap", {0, 0}, {4, 2}, {2, 1}, {6, 3}, 1e-6, 0, 2, {2, 1}, {4, 2}},
      {"parallel apart", {0, 0}, {4, 2}, {0, 1}, {4, 3}, 1e-6, 0, 0, {0, 0}, {0, 0}},
      {"frames 2e-6 apart", {0, 0}, {1, 1}, {1.000002, 0}, {2, 1}, 0.01, 0, 0, {0, 0}, {0, 0}},
      {"horizontal and vertical", {0, 1}, {4, 1}, {2, 0}, {2, 5}, 1e-6, 0, 1, {2, 1}, {0, 0}},
      {"point on segment", {1, 1}, {1, 1}, {0, 0}, {2, 2}, 1e-6, 1, 5, {1, 1}, {0, 0}},
      {"point off segment", {1, 2}, {1, 2}, {0, 0}, {2, 2}, 1e-6, 1, 4, {0, 0}, {0, 0}},
      {"two equal points", {1, 1}, {1, 1}, {1, 1}, {1, 1}, 1e-6, 1, 0xFD, {1, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    DOUBLEPOINT p1{}, p2{};
    EXPECT_EQ(OvlGetCrossPoint(&c.a0, &c.a1, &c.b0, &c.b1, &p1, &p2, c.tolerance, c.degenerate), c.kind) << c.name;
    // The low two bits of the kind count the points: 0x81 gives one, 0xC2 two and 4 none.
    if (c.kind & 3) {
      EXPECT_NEAR(p1.X, c.p1.X, 1e-9) << c.name;
      EXPECT_NEAR(p1.Y, c.p1.Y, 1e-9) << c.name;
    }
    if ((c.kind & 3) == 2) {
      EXPECT_NEAR(p2.X, c.p2.X, 1e-9) << c.name;
      EXPECT_NEAR(p2.Y, c.p2.Y, 1e-9) << c.name;
    }
  }
  DOUBLEPOINT p{};
  EXPECT_EQ(OvlGetCrossPoint(nullptr, &p, &p, &p, &p, &p, 1, 0), 0);
}

TEST(OvlSegments, DistancesAndFeet) {
  const DOUBLEPOINT a{0, 0}, b{0, 5}, p{3, 100};
  // The line is endless: p is at height 100, far past the end at 5, and its distance is still 3.
  EXPECT_DOUBLE_EQ(OvlDistance(&p, &a, &b), 3);
  EXPECT_DOUBLE_EQ(OvlDistance2(&p, &a, &b), 9);
  const DOUBLEPOINT c{0, 0}, d{4, 4}, q{4, 0};
  EXPECT_NEAR(OvlDistance(&q, &c, &d), std::sqrt(8.0), 1e-12);
  EXPECT_NEAR(OvlDistance2(&q, &c, &d), 8, 1e-12);
  // Where projected maps lie: a point 0.959 mm from the line of two others.
  const DOUBLEPOINT far{6126533.6871, 7501990.5714}, l1{6126530.745375, 7501991.69235},
      l2{6126536.474775, 7501989.51115};
  // Products of the raw coordinates reach 4.6e13, where doubles step by about 0.008. Over a base
  // 6.1 long that error is near the distance itself, so differences must be taken before
  // multiplying.
  EXPECT_NEAR(OvlDistance(&far, &l1, &l2), 0.00095918956, 1e-10);
  EXPECT_NEAR(OvlDistance2(&far, &l1, &l2), 9.2004461e-7, 1e-13);
  DOUBLEPOINT out{};
  const DOUBLEPOINT h0{0, 0}, h1{4, 0}, r{2, 2};
  ASSERT_EQ(OvlSeekNearPointOnLine(&r, &h0, &h1, &out), 1);
  EXPECT_DOUBLE_EQ(out.X, 2);
  EXPECT_DOUBLE_EQ(out.Y, 0);
  ASSERT_EQ(OvlSeekNearPointOnLine(&q, &c, &d, &out), 1);
  EXPECT_NEAR(out.X, 2, 1e-12);
  EXPECT_NEAR(out.Y, 2, 1e-12);
  EXPECT_EQ(OvlSeekNearPointOnLine(&q, &c, nullptr, &out), 0);
}

TEST(OvlSegments, FrameTest) {
  const DFRAME f{0, 0, 10, 10};
  struct Case {
    DOUBLEPOINT a, b;
    // Only meeting the border counts: a segment wholly inside gives 0, one lying along the side
    // gives 1.
    int hit;
  } cases[] = {{{-5, 5}, {5, 5}, 1}, {{2, 2}, {8, 8}, 0}, {{20, 20}, {30, 30}, 0}, {{10, -5}, {10, 15}, 1}};
  for (const Case& c : cases) EXPECT_EQ(OvlCrossTestFrame(&c.a, &c.b, &f, 1e-6), c.hit);
}

}  // namespace
}  // namespace kst
