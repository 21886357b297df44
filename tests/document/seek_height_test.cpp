// The point at a distance along a line measured over the relief of a
// height matrix: on a slope the plane step is shorter than the distance
// walked, on level ground the same; without any height source the plain
// walk decides.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "relief_fixture.h"

namespace kst {
namespace {

class SeekOverRelief : public test::ReliefTest {
 protected:
  void SetUp() override {
    ReliefTest::SetUp();
    if (HasFatalFailure()) return;
    // A line up a plane rising 1 m in 10 m eastwards, then level northwards.
    line_ = mapCreateSiteObject(handle_, 0, 0x7FFC7FFC, 0);
    ASSERT_NE(line_, 0);
    mapRegisterObject(line_, 62131000, 0);
    for (const DOUBLEPOINT& p : {DOUBLEPOINT{0, -500}, DOUBLEPOINT{0, 0}, DOUBLEPOINT{400, 0}})
      mapAppendPointPlane(line_, p.X, p.Y, 0);
  }
  void TearDown() override {
    if (line_) mapFreeObject(line_);
    ReliefTest::TearDown();
  }
  HOBJ line_ = 0;
};

TEST_F(SeekOverRelief, WalksTheHeightMatrix) {
  MatrixFile("slope.mtw", -1000, -1000, 200, 200, 10, [](double, double y) { return 100 + 0.1 * y; });
  const double slope = std::sqrt(1.01), up = std::hypot(500.0, 50.0);
  // The rest below one relief step is taken in the plane: at most
  // step * (1 - 1/slope) = 0.05 m short on this slope.
  struct Case {
    int start;
    double distance;
    int result;
    double x, y, tolerance;
  } cases[] = {
      {1, 300, 1, 0, -500 + 300 / slope, 0.05},  // on the slope
      {1, up, -2, 0, 0, 1e-9},                   // exactly the second point
      {1, up + 100, 2, 100, 0, 1e-6},            // on level ground after it
      {3, -500, 1, 0, -100 / slope, 0.05},       // backward: level, then down the slope
      {3, -400, -2, 0, 0, 1e-9},
      {2, 0, -2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    DOUBLEPOINT out{-1, -1};
    EXPECT_EQ(mapSeekVirtualPointByDistanceWithHeight(handle_, line_, c.start, c.distance, &out, 0), c.result);
    EXPECT_NEAR(out.X, c.x, c.tolerance);
    EXPECT_NEAR(out.Y, c.y, c.tolerance);
  }
  // The plain walk stops 100 / slope shorter on the slope.
  DOUBLEPOINT plain{}, relief{};
  ASSERT_EQ(mapSeekVirtualPointByDistance(line_, 1, 300, &plain, 0), 1);
  ASSERT_EQ(mapSeekVirtualPointByDistanceWithHeight(handle_, line_, 1, 300, &relief, 0), 1);
  EXPECT_NEAR(plain.Y, -200, 1e-6);
  EXPECT_LT(relief.Y, plain.Y - 1);
  // Beyond either end: 0 and the point untouched.
  for (double beyond : {5000.0, -5000.0}) {
    DOUBLEPOINT out{7, 7};
    EXPECT_EQ(mapSeekVirtualPointByDistanceWithHeight(handle_, line_, beyond > 0 ? 1 : 3, beyond, &out, 0), 0);
    EXPECT_EQ(out.X, 7);
    EXPECT_EQ(out.Y, 7);
  }
  DOUBLEPOINT out{};
  EXPECT_EQ(mapSeekVirtualPointByDistanceWithHeight(handle_, line_, 9, 100, &out, 0), 0) << "no such start point";
  EXPECT_EQ(mapSeekVirtualPointByDistanceWithHeight(0, line_, 1, 100, &out, 0), 0);
  EXPECT_EQ(mapSeekVirtualPointByDistanceWithHeight(handle_, line_, 1, 100, nullptr, 0), 0);
}

TEST_F(SeekOverRelief, WithoutHeightsThePlainWalkDecides) {
  for (double distance : {300.0, 700.0, -150.0}) {
    DOUBLEPOINT plain{}, relief{};
    const int start = distance < 0 ? 3 : 1;
    const int expected = mapSeekVirtualPointByDistance(line_, start, distance, &plain, 0);
    EXPECT_EQ(mapSeekVirtualPointByDistanceWithHeight(handle_, line_, start, distance, &relief, 0), expected);
    EXPECT_EQ(relief.X, plain.X) << distance;
    EXPECT_EQ(relief.Y, plain.Y) << distance;
  }
}

}  // namespace
}  // namespace kst
