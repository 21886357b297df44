// Angle conversions (trg, TRadianGrad) and the Krassowsky formulas (ttr).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geodesy/kst_angles.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

TEST(Angles, RadiansToDegreesMinutesSeconds) {
  struct Case { double radians; int sign, d, m; double s; } cases[] = {
      {-kPi / 4, 1, 45, 0, 0},
      {kPi / 4, 0, 45, 0, 0},
      {(10 + 17 / 60.0 + 10.5 / 3600) * kDeg, 0, 10, 17, 10.5},
      {-(1 / 3600.0) * kDeg, 1, 0, 0, 1},
      {2 * kPi, 0, 360, 0, 0},                       // 360 stays
      {(400 + 30 / 60.0) * kDeg, 0, 40, 30, 0},      // 400 degrees reduced
      {20, 0, 0, 0, 0},                              // above 1000 degrees
      {0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int d = -1, m = -1;
    double s = -1;
    EXPECT_EQ(trgRadianToGradMinSec(c.radians, &d, &m, &s), c.sign) << c.radians;
    EXPECT_EQ(d, c.d) << c.radians;
    EXPECT_EQ(m, c.m) << c.radians;
    EXPECT_NEAR(s, c.s, 1e-6) << c.radians;
    int d2, m2;
    double s2;
    EXPECT_EQ(TRadianGrad::RadianToGrad(c.radians, &d2, &m2, &s2), c.sign);
    EXPECT_EQ(d2, d);
  }
  int d, m;
  double s;
  EXPECT_EQ(trgRadianToGradMinSec(-1, nullptr, &m, &s), 0);
  EXPECT_EQ(trgRadianToGradMinSec(-1, &d, &m, nullptr), 0);
}

TEST(Angles, DegreesMinutesSecondsToRadians) {
  struct Case { int d, m; double s; int negative; double degrees; } cases[] = {
      {10, 75, 130.5, 0, 11 + 17 / 60.0 + 10.5 / 3600},  // carried over
      {45, 0, 0, 1, -45},
      {360, 0, 0, 0, 360},
      {370, 0, 0, 0, 10},
      {-90, 0, 0, 0, 270},
      {-720, 30, 0, 0, 0.5},
      {0, 0, 3600 * 2 + 1, 0, 2 + 1 / 3600.0},
      {0, 59, 59.5, 0, 59 / 60.0 + 59.5 / 3600},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(trgGradMinSecToRadian(c.d, c.m, c.s, c.negative), c.degrees * kDeg, 1e-12)
        << c.d << " " << c.m << " " << c.s;
    EXPECT_NEAR(TRadianGrad::GradToRadian(c.d, c.m, c.s, c.negative), c.degrees * kDeg, 1e-12);
  }
  // Seconds far beyond any minute count finish at once instead of stepping
  // through the carry one minute at a time.
  EXPECT_TRUE(std::isfinite(trgGradMinSecToRadian(0, 0, 1e300, 0)));
  EXPECT_TRUE(std::isnan(trgGradMinSecToRadian(0, 0, std::numeric_limits<double>::infinity(), 0)));
}

TEST(Angles, Normalize) {
  struct Case { int d, m; double s; int d2, m2; double s2; } cases[] = {
      {360, 0, 0, 360, 0, 0},
      {361, 0, 0, 1, 0, 0},
      {10, 75, 130.5, 11, 17, 10.5},
      {359, 59, 60, 360, 0, 0},
      {-30, 0, 0, 330, 0, 0},
      {-720, 0, 0, 0, 0, 0},
      {725, 10, 5, 5, 10, 5},
      // 1e12 s = 277777777 degrees 46 minutes 40 seconds, carried at once.
      {0, 0, 1e12, 277777777 % 360, 46, 40},
  };
  for (const auto& c : cases) {
    int d = c.d, m = c.m;
    double s = c.s;
    ASSERT_EQ(trgGradNormalize(&d, &m, &s), 1);
    EXPECT_EQ(d, c.d2) << c.d << " " << c.m << " " << c.s;
    EXPECT_EQ(m, c.m2);
    EXPECT_NEAR(s, c.s2, 1e-3);
  }
  int d = 5, m = 6;
  double s = std::numeric_limits<double>::infinity();
  EXPECT_EQ(trgGradNormalize(&d, &m, &s), 0);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(m, 6);
  EXPECT_EQ(TRadianGrad::GradNormalize(&d, nullptr, &s), 0);
}

TEST(Angles, WholeTurns) {
  struct Case { double degrees, radians; } toRadian[] = {
      {-90, 3 * kPi / 2}, {0, 0}, {360, 0}, {-360, 0}, {450, kPi / 2}, {-810, 3 * kPi / 2}, {45, kPi / 4},
  };
  for (const auto& c : toRadian) {
    EXPECT_NEAR(trgGradToRadian(c.degrees), c.radians, 1e-12) << c.degrees;
    EXPECT_NEAR(TRadianGrad::GradToRadian(c.degrees), c.radians, 1e-12);
  }
  struct Back { double radians, degrees; } toGrad[] = {
      {7, (7 - 2 * kPi) * 180 / kPi}, {-kPi / 2, 270}, {kPi, 180}, {-4 * kPi - kPi / 4, 315},
  };
  for (const auto& c : toGrad) {
    EXPECT_NEAR(trgRadianToGrad(c.radians), c.degrees, 1e-9) << c.radians;
    EXPECT_NEAR(TRadianGrad::RadianToGrad(c.radians), c.degrees, 1e-9);
  }
  EXPECT_NEAR(trgRadianToGrad(7), 41.07, 0.01);
}

// Krassowsky ellipsoid, a = 6378245, e^2 = 0.006693422: the radii against
// their definitions.
TEST(Angles, KrassowskyFormulas) {
  const double a = 6378245, e2 = 0.006693422, e = std::sqrt(e2);
  for (double deg : {0.0, 15.0, 45.0, 60.0, -30.0, 89.0}) {
    double b = deg * kDeg, s = std::sin(b), w = std::sqrt(1 - e2 * s * s);
    EXPECT_NEAR(ttrFirstVerticalCurvatureRadius(b), a / w, 1e-6) << deg;
    EXPECT_NEAR(ttrParallelCurvatureRadius(b), a * std::cos(b) / w, 1e-6) << deg;
    EXPECT_NEAR(ttrMeridianCurvatureRadius(b), a * (1 - e2) / (w * w * w), 1e-3) << deg;
    double iso = std::tan(kPi / 4 + b / 2) * std::pow((1 - e * s) / (1 + e * s), e / 2);
    EXPECT_NEAR(ttrIsometricLatitude(b), iso, 1e-7 * std::fabs(iso) + 1e-12) << deg;
  }
  // Meridian arc and trapezium area against numerical integrals of the
  // curvature radii: arc = integral of M dB, area of the zone from the equator
  // over one radian of longitude = integral of M * N * cos B dB.
  auto simpson = [](auto f, double to) {
    const int n = 2000;
    double h = to / n, sum = f(0) + f(to);
    for (int i = 1; i < n; ++i) sum += f(i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
  };
  for (double deg : {10.0, 45.0, 70.0, 90.0, -35.0}) {
    double b = deg * kDeg;
    double arc = simpson([](double x) { return ttrMeridianCurvatureRadius(x); }, b);
    EXPECT_NEAR(ttrArcLength(b), arc, 2) << deg;
    double area = simpson(
        [](double x) { return ttrMeridianCurvatureRadius(x) * ttrParallelCurvatureRadius(x); }, b);
    EXPECT_NEAR(ttrTrapeziumArea(b), area, 1e-6 * std::fabs(area)) << deg;
  }
  EXPECT_EQ(ttrArcLength(0), 0);
  EXPECT_EQ(ttrTrapeziumArea(0), 0);
}

TEST(Angles, ObliqueHelpers) {
  double c = -1, alpha = -1;
  ttrOblique(0, 0, 0, kPi / 2, &c, &alpha);  // a quarter of the equator
  EXPECT_NEAR(c, kPi / 2, 1e-12);
  EXPECT_NEAR(alpha, kPi / 2, 1e-12);
  ttrOblique(0.5, 0.2, 0.5, 0.2, &c, &alpha);  // one point: arc 0, angle 0, no NaN
  EXPECT_EQ(c, 0);
  EXPECT_EQ(alpha, 0);
  ttrOblique(0, 0, kPi / 2, 1, &c, nullptr);  // equator to pole
  EXPECT_NEAR(c, kPi / 2, 1e-12);

  // About the north pole the oblique latitude is the latitude itself.
  double bo = 0, lo = 0;
  ttrOblique1(0.7, 0.3, kPi / 2, 0, &bo, &lo);
  EXPECT_NEAR(bo, 0.7, 1e-12);
  EXPECT_GE(lo, 0);
  EXPECT_LT(lo, 2 * kPi);
  // The pole itself maps to oblique latitude pi/2.
  ttrOblique1(0.4, 1.1, 0.4, 1.1, &bo, &lo);
  EXPECT_NEAR(bo, kPi / 2, 1e-7);
  EXPECT_FALSE(std::isnan(lo));
  ttrOblique1(0.4, 1.1, 0.4, 1.1, nullptr, nullptr);
}

}  // namespace
