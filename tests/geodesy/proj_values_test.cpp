// Values and limits of the projection kinds: the replaced parameters, the
// thresholds, the points the formulas single out, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geodesy/kst_translate.h"
#include "kstmap/datum.h"
#include "kstmap/epsg.h"
#include "projection_system.h"

namespace {

using kst::TTranslate;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

using kst::test::Make;
using kst::test::System;

// Reads the register back out of the transformer, so a test sees the parameters as SetProjection
// left them rather than as Make passed them in. Angles come back in radians.
MAPREGISTEREX Parameters(TTranslate& t) {
  MAPREGISTEREX reg{};
  t.GetProjection(&reg, nullptr, nullptr);
  return reg;
}

// X is the northing and Y the easting: a system with easting 500 and northing 700 puts its origin
// at X = 700, Y = 500.
struct Plane {
  double X, Y;
};
// Takes degrees, while BL2XY itself takes radians. The longitude is passed on unreduced, so a test
// can hand in 191 or -169 and see how the transformer treats the extra turn.
Plane Forward(TTranslate& t, double latDeg, double lonDeg) {
  Plane p{};
  t.BL2XY(latDeg * kDeg, lonDeg * kDeg, p.X, p.Y);
  return p;
}

constexpr double kWgsA = 6378137, kWgsF = 1 / 298.257223563;
// Mean of the two semi-axes, a(1 - f/2) = (a + b)/2, about 6367444.66 m; the expected values of
// the world projections are built on it.
constexpr double kWgsR = kWgsA * (1 - kWgsF / 2);

// ---- Conic projections and the shared formulas ----

TEST(ConicProjections, ParallelsNearThePoleBecome89Degrees) {
  // The first parallel is given as 90 degrees and must read back as 89 degrees in radians; the
  // second, 60, must come through untouched.
  for (int kind : {22, 20, 21, 29}) {
    TTranslate t = Make({kind, 9, 90, 60});
    EXPECT_DOUBLE_EQ(Parameters(t).FirstMainParallel, 1.5533430342749535) << kind;
    EXPECT_DOUBLE_EQ(Parameters(t).SecondMainParallel, 60 * kDeg) << kind;
  }
}

TEST(ConicProjections, LambertTangentConeUpTo001RadBetweenTheParallels) {
  double phi1 = 50 * kDeg;
  auto forward = [&](double phi2) {
    // The register is filled directly because the offsets from phi1 are in radians, while Make
    // expects degrees.
    MAPREGISTEREX reg = kst::test::Register(0, 22, 9);
    reg.FirstMainParallel = phi1;
    reg.SecondMainParallel = phi2;
    reg.MainPointParallel = phi1;
    TTranslate t;
    t.SetProjection(&reg);
    return Forward(t, 60, 20);
  };
  // The secant formula divides by a difference that vanishes as the parallels meet. At 0.0099 rad
  // apart the second parallel has no effect, hence the exact equality below; at 0.0101 it moves
  // the easting by more than a metre.
  Plane tangent = forward(phi1), within = forward(phi1 + 0.0099), beyond = forward(phi1 + 0.0101);
  EXPECT_EQ(within.X, tangent.X);
  EXPECT_EQ(within.Y, tangent.Y);
  EXPECT_GT(std::fabs(beyond.Y - tangent.Y), 1.0);
}

TEST(ConicProjections, LambertOriginAtThePoleKeepsTheRadiusOfTheCone) {
  // Sphere, tangent at 60 degrees: rho0 = aF = a cos 60 / (sin 60 tan(15)^sin 60).
  TTranslate t = Make({22, 45, 60, 60, 0, 90, 0, 1000});
  double n = std::sin(60 * kDeg);
  double aF = kWgsA * std::cos(60 * kDeg) / (n * std::pow(std::tan(15 * kDeg), n));
  // At the pole the radius on the cone is 0, so X is the false northing plus rho0, that is 1000 +
  // aF. The longitude 0 is arbitrary, since the pole is the apex of the cone.
  Plane pole = Forward(t, 90, 0);
  EXPECT_NEAR(pole.X - 1000, aF, 1e-6);
  EXPECT_NEAR(pole.Y, 0, 1e-6);
}

TEST(ConicProjections, LambertBringsTheLongitudeNearTheAxisOnce) {
  TTranslate t = Make({22, 9, 33, 45, 10, 40});
  // 191 and -169 degrees are the same meridian a full turn apart, so both must give one plane
  // point.
  Plane east = Forward(t, 50, 10 + 181), west = Forward(t, 50, 10 - 179);
  EXPECT_NEAR(east.X, west.X, 1e-6);
  EXPECT_NEAR(east.Y, west.Y, 1e-6);
  // The equidistant and equal-area cones keep 181 degrees as given.
  TTranslate eqd = Make({20, 9, 33, 45, 10, 40});
  // On a cone the plane angle is the longitude difference times a constant below 1, so an
  // unreduced turn of 360 degrees does not close and the eastings differ.
  EXPECT_GT(std::fabs(Forward(eqd, 50, 191).Y - Forward(eqd, 50, -169).Y), 1000);
}

// Area element and scale of the ellipsoid against the plane of the
// equal-area cone: the plane area of a small cell equals the ellipsoid's,
// and the standard parallels keep their length.
TEST(ConicProjections, EqualAreaConeKeepsAreasAndItsStandardParallels) {
  // A northern and a southern pair of parallels, then a single parallel given twice, where a cone
  // constant taken from a difference of the two would be 0/0.
  for (System s : {System{21, 9, 29.5, 45.5, -96, 23}, System{21, 1, -20, -40, 25, -30}, System{21, 9, 50, 50, 0, 50}}) {
    TTranslate t = Make(s);
    double e2 = 2 * kWgsF - kWgsF * kWgsF, a = kWgsA;
    // The reference area needs the axes of the case's own ellipsoid; number 1 is Krassowsky, with
    // f = 1/298.3.
    if (s.ellipsoid == 1) {
      double f = 0.003352329869259135;
      e2 = 2 * f - f * f;
      a = 6378245;
    }
    for (double lat : {-60.0, -30.0, 0.0, 30.0, 60.0}) {
      double d = 1e-4, B = lat * kDeg, L = (s.lam0 + 40) * kDeg;
      double X0, Y0, X1, Y1, X2, Y2;
      t.BL2XY(B, L, X0, Y0);
      t.BL2XY(B + d, L, X1, Y1);
      t.BL2XY(B, L + d, X2, Y2);
      // The cross product of the cell's two edges is its plane area however the meridians are
      // turned at 40 degrees from the axis; the absolute value drops the sign that depends on the
      // order of the axes.
      double plane = std::fabs((X1 - X0) * (Y2 - Y0) - (Y1 - Y0) * (X2 - X0));
      double w = 1 - e2 * std::sin(B) * std::sin(B);
      // Product of the meridian radius a(1 - e2)/w^1.5 and the parallel radius a cos B/w^0.5,
      // times the two angular steps.
      double ellipsoid = a * a * (1 - e2) * std::cos(B) / (w * w) * d * d;
      EXPECT_NEAR(plane / ellipsoid, 1, 1e-3) << s.phi1 << " " << lat;
    }
    // A step of 1e-6 rad, some metres of longitude, is short enough for the chord to stand for the
    // arc. The scale along the parallel is 1 on the standard parallels only, so no other latitude
    // is tried.
    for (double phi : {s.phi1, s.phi2}) {
      double B = phi * kDeg, d = 1e-6;
      double X0, Y0, X1, Y1;
      t.BL2XY(B, s.lam0 * kDeg, X0, Y0);
      t.BL2XY(B, s.lam0 * kDeg + d, X1, Y1);
      double parallel = a * std::cos(B) / std::sqrt(1 - e2 * std::sin(B) * std::sin(B)) * d;
      EXPECT_NEAR(std::hypot(X1 - X0, Y1 - Y0) / parallel, 1, 1e-6) << phi;
    }
  }
}

TEST(ConicProjections, EquidistantConeOnParallelsAboutTheEquatorIsACylinder) {
  TTranslate t = Make({20, 9, 30, -30, 30, 10, 500, 700});
  // Parallel radius N cos B at 30 degrees, where sin^2 B = 0.25: about 5528 km, so one degree of
  // longitude is about 96486 m of easting at any latitude of the cylinder.
  double r = kWgsA * std::cos(30 * kDeg) / std::sqrt(1 - (2 * kWgsF - kWgsF * kWgsF) * 0.25);
  Plane origin = Forward(t, 10, 30), east = Forward(t, 10, 31), north = Forward(t, 50, 30);
  EXPECT_NEAR(origin.X, 700, 1e-6);
  EXPECT_NEAR(origin.Y, 500, 1e-6);
  EXPECT_NEAR(east.Y - origin.Y, r * kDeg, 1e-6);
  EXPECT_NEAR(east.X, origin.X, 1e-6);
  // Distances along the meridian are true, so the step from 10 to 50 degrees equals the difference
  // of the two meridian arcs.
  EXPECT_NEAR(north.X - origin.X, t.ArcLength(50 * kDeg) - t.ArcLength(10 * kDeg), 1e-6);
}

TEST(ConicProjections, EqualAreaConeOnTheEquatorUsesASmallConeConstant) {
  // With both parallels on the equator the cone constant would be sin 0 = 0, and the radius of the
  // cone is a division by it. The round trip holds only with a nonzero constant in its place.
  TTranslate t = Make({21, 9, 0, 0});
  Plane p = Forward(t, 30, 10);
  ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
  double B, L;
  t.XY2BL(p.X, p.Y, B, L);
  EXPECT_NEAR(B, 30 * kDeg, 1e-9);
  EXPECT_NEAR(L, 10 * kDeg, 1e-9);
}

TEST(ConicProjections, BonneApexAndOriginNearThePole) {
  TTranslate t = Make({40, 9, 0, 0, 10, 45, 500000, 100});
  // Distance from the origin to the apex of the Bonne cone, N cot phi0, about 6388838 m at 45
  // degrees. A plane point there has radius 0 and no direction, and the inverse must answer with
  // the origin's latitude and the axis meridian exactly.
  double A = kWgsA / std::sqrt(1 - (2 * kWgsF - kWgsF * kWgsF) * 0.5) * std::cos(45 * kDeg) / std::sin(45 * kDeg);
  double B, L;
  t.XY2BL(100 + A, 500000, B, L);
  EXPECT_EQ(B, 45 * kDeg);
  EXPECT_EQ(L, 10 * kDeg);
  // The cotangent of the origin's latitude tends to 0 near a pole and the cone degenerates; 0.05
  // degrees short of it, the latitude is replaced by 0 on both sides.
  for (double phi0 : {89.95, -89.95}) {
    TTranslate polar = Make({40, 9, 0, 0, 10, phi0});
    EXPECT_EQ(Parameters(polar).MainPointParallel, 0) << phi0;
  }
}

TEST(SharedFormulas, AreaFunctionsAndTheParallelRadius) {
  TTranslate wgs;
  EXPECT_EQ(wgs.TrapeziumAreaOne(0), 0);
  for (double B : {-1.2, 0.3, 0.9})
    EXPECT_DOUBLE_EQ(wgs.TrapeziumArea(B), kWgsA * wgs.TrapeziumAreaOne(B));
  // A flattening of 1 makes e^2 sin^2 B reach 1 at the pole.
  ELLIPSOIDPARAM degenerate{6378137, 1};
  TTranslate t = Make({33, 1000}, &degenerate);
  // The two expected ones differ in meaning. Here 1 - e^2 sin^2 B is 0 and 1 replaces a division
  // by zero; at the equator it is the ordinary cos 0 / sqrt(1), the radius in units of the
  // semi-major axis.
  EXPECT_EQ(t.ParallelCurvatureRadius(kPi / 2), 1);
  EXPECT_DOUBLE_EQ(t.ParallelCurvatureRadius(0), 1);
  // q on a sphere is its limit 2 sin B.
  TTranslate sphere = Make({33, 45});
  // The closed form of q contains a division by the eccentricity, so a sphere has to be given the
  // limit instead.
  EXPECT_DOUBLE_EQ(sphere.LambertObliqueAzimuthal_Q(0.5), 2 * std::sin(0.5));
  EXPECT_NEAR(wgs.LambertObliqueAzimuthal_Q(0.5), 2 * std::sin(0.5), 0.01);
}

// ---- Azimuthal equidistant and equal-area projections ----

TEST(AzimuthalProjections, OriginWithinAMicroradianOfThePoleIsThePole) {
  for (int kind : {37, 38, 4}) {
    // 0.00001 degrees is about 1.7e-7 rad, inside the microradian. The stored origin must then be
    // exactly plus or minus pi/2, which the exact comparison checks.
    TTranslate north = Make({kind, 9, 0, 0, 0, 89.99999});
    EXPECT_EQ(Parameters(north).MainPointParallel, kPi / 2) << kind;
    TTranslate south = Make({kind, 9, 0, 0, 0, -89.99999});
    EXPECT_EQ(Parameters(south).MainPointParallel, -kPi / 2) << kind;
  }
}

TEST(AzimuthalProjections, EquatorialAspectLimitsTheRadiusTo90Degrees) {
  for (int kind : {37, 38, 4}) {
    TTranslate t = Make({kind, 9});
    // Both points lie on the equator due east of the origin at (0, 0), 120 and 90 degrees away;
    // the radius stops growing at 90, so they coincide.
    Plane far = Forward(t, 0, 120), edge = Forward(t, 0, 90);
    EXPECT_NEAR(far.X, edge.X, 1e-6) << kind;
    EXPECT_NEAR(far.Y, edge.Y, 1e-6) << kind;
  }
}

TEST(AzimuthalProjections, ModifiedEquidistantInverseKeepsTheSides) {
  TTranslate t = Make({37, 9, 0, 0, 138.5, 9.5, 40000, 60000});
  double B, L;
  // The northing comes first, so lowering the first argument goes south and lowering the second
  // goes west. The inverse has to pick the right side of the origin in each case.
  t.XY2BL(60000 - 50000, 40000, B, L);  // due south
  EXPECT_LT(B, 9.5 * kDeg);
  EXPECT_NEAR(L, 138.5 * kDeg, 1e-12);
  t.XY2BL(60000, 40000 - 50000, B, L);  // due west
  EXPECT_LT(L, 138.5 * kDeg);
  // A point due east lies below the origin's latitude, and the inverse
  // brings it back to the same plane point.
  for (double dy : {50000.0, -80000.0}) {
    t.XY2BL(60000, 40000 + dy, B, L);
    EXPECT_LT(B, 9.5 * kDeg);
    double X, Y;
    t.BL2XY(B, L, X, Y);
    EXPECT_NEAR(X, 60000, 0.001) << dy;
    EXPECT_NEAR(Y, 40000 + dy, 0.001) << dy;
  }
}

TEST(AzimuthalProjections, GuamSouthPoleOriginMapsThePoleToTheFalseOrigin) {
  for (int ellipsoid : {9, 45}) {
    TTranslate t = Make({38, ellipsoid, 0, 0, 0, -90, 500, 700});
    // The pole is a single point, so the longitude 33 must not matter.
    Plane pole = Forward(t, -90, 33);
    EXPECT_NEAR(pole.X, 700, 1e-6) << ellipsoid;
    EXPECT_NEAR(pole.Y, 500, 1e-6) << ellipsoid;
  }
}

TEST(AzimuthalProjections, GuamSphereInvertsAPoint10KmFromTheOrigin) {
  TTranslate t = Make({38, 45, 0, 0, 144.75, 13.47, 50000, 50000});
  double B, L, X, Y;
  // Offsets of 6000 and 8000 m make a distance of 10 km. Starting from the plane lets the round
  // trip be judged directly in metres.
  t.XY2BL(50000 + 6000, 50000 + 8000, B, L);
  t.BL2XY(B, L, X, Y);
  EXPECT_NEAR(X, 56000, 1e-6);
  EXPECT_NEAR(Y, 58000, 1e-6);
}

TEST(AzimuthalProjections, PostelPoleAndAxis) {
  TTranslate t = Make({6, 9, 70, 0, 40, 0, 300, 200});
  Plane pole = Forward(t, 90, 0);
  EXPECT_NEAR(pole.X, 200, 1e-6);
  EXPECT_NEAR(pole.Y, 300, 1e-6);
  double B, L;
  t.XY2BL(200 + 100000, 300, B, L);
  // 100 km is about 0.0157 rad on the ground, so a latitude less than 0.01 below the pole would
  // mean the offset was lost. The point has Y equal to the false easting, which leaves only the X
  // offset to carry the distance.
  EXPECT_LT(B, kPi / 2 - 0.01);
  // The axis meridian points from the pole towards decreasing Y.
  Plane axis = Forward(t, 60, 40);
  EXPECT_NEAR(axis.X, 200, 1e-6);
  EXPECT_LT(axis.Y, 300);
}

TEST(AzimuthalProjections, LambertInverseNearTheOriginReturnsTheOrigin) {
  // The offsets sit just inside the limits: 2 * 0.007^2 = 9.8e-5 against 1e-4, and 2 * 0.002^2 =
  // 8e-6 against 1e-5. So near the origin the direction comes from a division by a vanishing
  // radius, and the origin's own coordinates are returned instead.
  struct Case {
    System s;
    double dx, dy;
  } cases[] = {
      {{4, 45, 0, 0, 20, 40, 1000, 2000}, 0.007, 0.007},   // sphere: x^2 + y^2 <= 1e-4
      {{7, 9, 0, 0, 20, 90, 1000, 2000}, 0.007, -0.007},   // polar
      {{4, 9, 0, 0, 20, 40, 1000, 2000}, 0.002, 0.002},    // oblique: rho^2 <= 1e-5
  };
  for (auto c : cases) {
    TTranslate t = Make(c.s);
    double B, L;
    t.XY2BL(2000 + c.dx, 1000 + c.dy, B, L);
    EXPECT_EQ(B, c.s.phi0 * kDeg) << c.s.kind;
    EXPECT_EQ(L, 20 * kDeg) << c.s.kind;
  }
}

TEST(AzimuthalProjections, SphericalLambertAntipodeIsTheFalseOrigin) {
  TTranslate t = Make({4, 45, 0, 0, 100, 0, 1000, 2000});
  // (0, -80) is exactly opposite (0, 100). There 1 + cos c is 0, the scale is infinite and the
  // direction undefined; the point is put at the false origin instead.
  Plane p = Forward(t, 0, -80);
  EXPECT_NEAR(p.X, 2000, 1e-6);
  EXPECT_NEAR(p.Y, 1000, 1e-6);
}

TEST(AzimuthalProjections, PolarLambertInverseDueEastOfThePole) {
  TTranslate t = Make({7, 9, 0, 0, 10, 90});
  // At a quarter turn the northing offset from the pole is 0 up to rounding, so the inverse must
  // find the longitude without relying on a quotient by that offset.
  Plane p = Forward(t, 50, 100);  // a quarter turn from the axis meridian
  double B, L;
  t.XY2BL(p.X, p.Y, B, L);
  EXPECT_NEAR(B, 50 * kDeg, 1e-9);
  EXPECT_NEAR(L, 100 * kDeg, 1e-9);
}

// ---- Stereographic and gnomonic projections ----

TEST(StereographicProjections, InverseWithinAMillimetreReturnsTheOrigin) {
  TTranslate t = Make({5, 9, 0, 0, 20, 50, 1000, 2000, 0.9999});
  double B, L;
  // The point is 0.0006 * sqrt(2), about 0.00085 m, from the false origin.
  t.XY2BL(2000.0006, 1000.0006, B, L);
  EXPECT_EQ(B, 50 * kDeg);
  EXPECT_EQ(L, 20 * kDeg);
}

TEST(StereographicProjections, LongitudesComeBackWithinAHalfTurn) {
  for (int kind : {5, 39}) {
    TTranslate t = Make({kind, 9, 0, 0, 179, 50});
    // The axis is at 179, so 181 is only 2 degrees east of it although across the antimeridian;
    // the inverse must name it -179.
    Plane p = Forward(t, 52, 181);
    double B, L;
    t.XY2BL(p.X, p.Y, B, L);
    EXPECT_NEAR(L, -179 * kDeg, 1e-9) << kind;
    EXPECT_NEAR(B, 52 * kDeg, 1e-9) << kind;
  }
}

TEST(StereographicProjections, DoubleStereographicOrigin) {
  TTranslate t = Make({39, 7, 0, 0, 5.38763888888889, 52.15616055555555, 155000, 463000, 0.9999079});
  // The origin is at distance 0, so it lands on the false origin whatever the scale factor; its
  // inverse has no direction to work from and must still give the origin.
  Plane origin = Forward(t, 52.15616055555555, 5.38763888888889);
  EXPECT_NEAR(origin.X, 463000, 1e-6);
  EXPECT_NEAR(origin.Y, 155000, 1e-6);
  double B, L;
  t.XY2BL(463000, 155000, B, L);
  EXPECT_NEAR(B, 52.15616055555555 * kDeg, 1e-9);
  EXPECT_NEAR(L, 5.38763888888889 * kDeg, 1e-9);
}

TEST(StereographicProjections, PolarPlaneIsTheSameOnEveryEllipsoid) {
  // Reference for the loop below. The comparison is exact, so the ellipsoid of the register must
  // not enter the forward formulas of kind 23 at all.
  TTranslate krassowsky = Make({23, 1, 71, 0, -45, 0, 2000000, 2000000});
  for (int ellipsoid : {9, 45, 5}) {
    TTranslate t = Make({23, ellipsoid, 71, 0, -45, 0, 2000000, 2000000});
    for (double lat : {30.0, 60.0, 85.0}) {
      Plane a = Forward(t, lat, 10), b = Forward(krassowsky, lat, 10);
      EXPECT_EQ(a.X, b.X) << ellipsoid;
      EXPECT_EQ(a.Y, b.Y) << ellipsoid;
    }
  }
}

TEST(StereographicProjections, PolarPointsAcrossThePoleComeBack) {
  // Due east and west of the pole (X = FN) and, in the south aspect, the
  // axis meridian of any longitude maps onto the line Y = FE.
  TTranslate north = Make({23, 9, 71, 0, -45, 0, 2000000, 2000000});
  for (double dl : {90.0, -90.0}) {
    Plane p = Forward(north, 60, -45 + dl);
    double B, L;
    north.XY2BL(p.X, p.Y, B, L);
    EXPECT_NEAR(B, 60 * kDeg, 1e-9) << dl;
    // Longitudes are compared modulo a full turn, so -135 and 225 degrees count as equal.
    EXPECT_NEAR(std::remainder(L - (-45 + dl) * kDeg, 2 * kPi), 0, 1e-9) << dl;
  }
  TTranslate south = Make({23, 9, -71, 0, 100, 0, 2000000, 2000000});
  Plane axis = Forward(south, -70, 100);
  EXPECT_NEAR(axis.Y, 2000000, 1e-6);
  // In the south aspect X grows away from the pole along the axis meridian.
  EXPECT_GT(axis.X, 2000000);
  double B, L;
  south.XY2BL(axis.X, axis.Y, B, L);
  EXPECT_NEAR(B, -70 * kDeg, 1e-9);
  EXPECT_NEAR(std::remainder(L - 100 * kDeg, 2 * kPi), 0, 1e-9);
}

TEST(StereographicProjections, GnomonicLimitsTheDistanceTo60Degrees) {
  TTranslate t = Make({15, 9, 0, 0, 20, 10});
  // 80 degrees due north of the origin is drawn 60 degrees due north.
  Plane far = Forward(t, 90, 20), edge = Forward(t, 70, 20);
  EXPECT_NEAR(far.X, edge.X, 1e-6);
  EXPECT_NEAR(far.Y, edge.Y, 1e-6);
  EXPECT_NEAR(edge.X, kWgsA * std::tan(60 * kDeg), 1e-3);
  // -180 and 180 are the same meridian, well over 60 degrees from the origin, so the reduced
  // longitude and the limit are tested together.
  Plane a = Forward(t, 15, 20 - 200), b = Forward(t, 15, 20 + 160);
  EXPECT_NEAR(a.X, b.X, 1e-6);
  EXPECT_NEAR(a.Y, b.Y, 1e-6);
}

// ---- World and cylindrical projections ----

TEST(WorldProjections, ValuesAtThePolesAndTheAxis) {
  double k = 1.3160740129524924;
  // A NaN in X means that only Y is checked. In the Aitoff rows X is larger at the equator than at
  // the north pole. The last row would have cos 90 = 0 squeeze the eastings to nothing; 0.01 takes
  // its place, giving about 1111 m for one degree.
  struct Case {
    const char* name;
    System s;
    double lat, lon, X, Y;
  } cases[] = {
      {"Aitoff pole", {26, 9, 0, 0, 20, 0, 300, 400}, 90, 70, 400, 300},
      {"Aitoff equator", {26, 9, 0, 0, 20, 0, 300, 400}, 0, 20, 400 + std::sqrt(2.0) * kWgsR, 300},
      {"Mollweide south pole", {19, 9, 0, 0, 20, 0, 300, 400}, -90, 50, 400 - std::sqrt(2.0) * kWgsR, 300},
      {"Kavrajsky pole", {18, 9, 0, 0, 20, 0, 300, 400}, 90, 20, 400 + k * kWgsR * kPi / 3, 300},
      {"Urmaev axis", {9, 9, 0, 0, 20, 0, 300, 400}, 40, 20, std::nan(""), 300},
      {"cylindrical equal-area at 90 degrees", {28, 9, 90, 0, 20}, 0, 21, 0, kDeg * kWgsR * 0.01},
  };
  for (auto c : cases) {
    TTranslate t = Make(c.s);
    Plane p = Forward(t, c.lat, c.lon);
    if (!std::isnan(c.X)) {
      EXPECT_NEAR(p.X, c.X, 1e-6) << c.name;
    }
    EXPECT_NEAR(p.Y, c.Y, 1e-6) << c.name;
  }
}

TEST(WorldProjections, MollweideConvergesSouthAsNorthAndInvertsThePoles) {
  TTranslate t = Make({19, 9, 0, 0, 20});
  // The auxiliary angle is found by iteration, whose derivative vanishes towards the pole; 89.9999
  // and 90 are there to show that it still ends, and alike in both hemispheres.
  for (double lat : {10.0, 45.0, 89.9999, 90.0}) {
    Plane n = Forward(t, lat, 50), s = Forward(t, -lat, 50);
    EXPECT_DOUBLE_EQ(n.X, -s.X) << lat;
    EXPECT_DOUBLE_EQ(n.Y, s.Y) << lat;
  }
  Plane pole = Forward(t, 90, 50);
  double B, L;
  t.XY2BL(pole.X, pole.Y, B, L);
  EXPECT_NEAR(B, kPi / 2, 1e-9);
  // Every meridian meets at the pole, so the longitude 50 cannot be recovered and the axis
  // meridian is returned.
  EXPECT_EQ(L, 20 * kDeg);
}

TEST(WorldProjections, CylindricalEqualAreaTakesTheParallelByItsSize) {
  TTranslate south = Make({28, 9, -30}), north = Make({28, 9, 30});
  EXPECT_DOUBLE_EQ(Parameters(south).FirstMainParallel, 30 * kDeg);
  Plane a = Forward(south, 40, 50), b = Forward(north, 40, 50);
  EXPECT_EQ(a.X, b.X);
  EXPECT_EQ(a.Y, b.Y);
}

// ---- Mercator family and the fixed planes ----

TEST(CylindricalProjections, WorldMercatorScaleOutsideItsRangeIsOne) {
  // The last value is a scale factor of 3. It is replaced by 1, so one degree on the equator is a
  // * pi/180, about 111319 m, and not three times that.
  TTranslate t = Make({35, 9, 0, 0, 0, 0, 0, 0, 3});
  EXPECT_EQ(t.GetScaleFactor(), 1);
  EXPECT_NEAR(Forward(t, 0, 1).Y, kWgsA * kDeg, 1e-6);
}

TEST(CylindricalProjections, MercatorOnAStandardParallelFarNorth) {
  TTranslate t = Make({8, 1, 40, 0, 30, 0, 0, 500});
  double r0 = 6378245 * std::cos(40 * kDeg);
  double B, L;
  // Some 693 radii from the equator, where the latitude is indistinguishable from the pole; the
  // inverse stops 0.000001 rad short of it. r0 leaves out the flattening, since only the size of
  // the offset matters here.
  t.XY2BL(500 + 301 * r0 / 0.43429448, 0, B, L);
  EXPECT_EQ(B, kPi / 2 - 0.000001);
  t.XY2BL(500 - 301 * r0 / 0.43429448, 0, B, L);
  EXPECT_EQ(B, -(kPi / 2 - 0.000001));
}

TEST(CylindricalProjections, FixedPlanesBringTheLongitudeIntoRange) {
  TTranslate scheme = Make({16, 9}), globe = Make({3, 9});
  struct Case {
    TTranslate* t;
    double L, same;
  } cases[] = {{&scheme, 5, 5 - 2 * kPi}, {&globe, 7, 7 - 2 * kPi}};
  for (auto c : cases) {
    double X1, Y1, X2, Y2;
    c.t->BL2XY(0.3, c.L, X1, Y1);
    c.t->BL2XY(0.3, c.same, X2, Y2);
    EXPECT_DOUBLE_EQ(X1, X2);
    EXPECT_NEAR(Y1, Y2, 1e-6);
  }
  double X, Y;
  globe.BL2XY(0.3, 4, X, Y);
  // The globe keeps 4 rad as given although it is beyond pi, so its range is not the usual half
  // turn either side of zero: Y = 39489395.2.
  EXPECT_DOUBLE_EQ(Y, 5528348.8 * 4 + 17376000);
}

TEST(CylindricalProjections, PolyconicSheetsUpToThePole) {
  TTranslate t = Make({29, 1, 90, 84, 30});
  EXPECT_DOUBLE_EQ(Parameters(t).FirstMainParallel, 1.5533430342749535);
  // A point on either bounding parallel is a finite point of the sheet.
  TTranslate sheet = Make({29, 1, 48, 52, 30});
  for (double lat : {48.0, 52.0}) {
    Plane p = Forward(sheet, lat, 32);
    ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << lat;
    double B, L;
    sheet.XY2BL(p.X, p.Y, B, L);
    EXPECT_NEAR(B, lat * kDeg, 1e-8) << lat;
    EXPECT_NEAR(L, 32 * kDeg, 1e-8) << lat;
  }
}

TEST(CylindricalProjections, ConicalOrthomorphicIsTheConformalConeOfTheParallels) {
  // The methods without a projection kind give the Lambert conformal cone of
  // the same parallels, in either hemisphere, and come back on the axis.
  for (System s : {System{22, 9, 33, 45, -96, 23, 500000, 200000}, System{22, 1, -30, -60, 20, -45}}) {
    TTranslate lambert = Make(s), t = Make(s);
    // Must run before the two ConicalOrthomorphic methods are used. It is applied to a second
    // transformer, so the Lambert reference keeps its own constants.
    t.InitConicalOrthomorphic();
    for (double lat = s.phi0 - 20; lat <= s.phi0 + 20; lat += 10) {
      for (double dl : {-30.0, 0.0, 30.0}) {
        double X, Y, B, L;
        t.BL2XY_ConicalOrthomorphic(lat * kDeg, (s.lam0 + dl) * kDeg, &X, &Y);
        Plane p = Forward(lambert, lat, s.lam0 + dl);
        EXPECT_NEAR(X, p.X, 1e-3) << lat << " " << dl;
        EXPECT_NEAR(Y, p.Y, 1e-3) << lat << " " << dl;
        t.XY2BL_ConicalOrthomorphic(X, Y, &B, &L);
        EXPECT_NEAR(B, lat * kDeg, 1e-8) << lat << " " << dl;
        EXPECT_NEAR(L, (s.lam0 + dl) * kDeg, 1e-8) << lat << " " << dl;
      }
    }
  }
}

// ---- Bad input ----

TEST(ProjectionKinds, PointsOutsideAProjectionAreRefused) {
  // A plane point for which a projection has no geodetic point (beyond the
  // Mollweide or Aitoff ellipse, a latitude far beyond the pole of the
  // polyconic sheet) answers 0 and stays as it was; points inside answer 1
  // with the transformer's own values.
  struct Case { System system; double x, y; bool inside; } cases[] = {
      {System{19, 9}, 1e7, 0, false},          {System{19, 9}, -1e8, 5e6, false},
      {System{19, 9}, 3e6, 2e6, true},         {System{26, 9}, 0, 4.1e7, false},
      {System{26, 9}, 1e8, 1e8, false},        {System{26, 9}, 3e6, 2e6, true},
      {System{29, 1, 52, 56, 30}, 1e8, 0, false}, {System{29, 1, 52, 56, 30}, 1e7, 0, false},
      {System{29, 1, 52, 56, 30}, 2e5, 1e5, true},
  };
  for (auto c : cases) {
    MAPREGISTEREX reg = kst::test::Register(0, c.system.kind, c.system.ellipsoid);
    reg.FirstMainParallel = c.system.phi1 * kDeg;
    reg.SecondMainParallel = c.system.phi2 * kDeg;
    reg.AxisMeridian = c.system.lam0 * kDeg;
    HANDLE system = mapCreateUserSystemParameters(&reg, nullptr, nullptr);
    ASSERT_NE(system, 0);
    TTranslate t = Make(c.system);
    double B, L;
    // Called for outside points as well, but the result then serves only the failure message; for
    // inside points it is the expected answer.
    t.XY2BL(c.x, c.y, B, L);
    double x = c.x, y = c.y;
    EXPECT_EQ(mapUserPlaneToGeo(system, &x, &y), c.inside ? 1 : 0) << c.system.kind << ": " << B << " " << L;
    EXPECT_EQ(x, c.inside ? B : c.x) << c.system.kind;
    EXPECT_EQ(y, c.inside ? L : c.y) << c.system.kind;
    // The call converts in place, so the plane point has to be restored before the next
    // conversion.
    x = c.x, y = c.y;
    EXPECT_EQ(mapUserPlaneToGeoWGS84(system, &x, &y), c.inside ? 1 : 0) << c.system.kind;
    // For inside points only the return value is checked, because the WGS 84 result may differ
    // from B by a datum shift.
    if (!c.inside) {
      EXPECT_EQ(x, c.x) << c.system.kind;
    }
    mapDeleteUserSystemParameters(system);
  }

  // Geodetic input without a plane point, and the zone conversions.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  MAPREGISTEREX utm = kst::test::Register(11, 17, 9);
  utm.AxisMeridian = 39 * kDeg;
  utm.FalseEasting = 500000;
  HANDLE system = mapCreateUserSystemParameters(&utm, nullptr, nullptr);
  double b = kNaN, l = 0.7;
  EXPECT_EQ(mapUserGeoToPlane(system, &b, &l), 0);
  // NaN never compares equal to itself, so the other coordinate shows that the refused call wrote
  // nothing.
  EXPECT_EQ(l, 0.7);
  b = 0.9, l = 0.7;
  EXPECT_EQ(mapUserGeoToPlane(system, &b, &l), 1);
  // b and l now hold the northing and easting from the call above and go straight back.
  EXPECT_EQ(mapUserPlaneToGeo(system, &b, &l), 1);
  EXPECT_NEAR(b, 0.9, 1e-9);
  mapDeleteUserSystemParameters(system);
  double x = kNaN, y = 500000;
  EXPECT_EQ(mapPlaneUTMToGeoWGS84ByZone(37, &x, &y), 0);
  EXPECT_EQ(y, 500000);
  EXPECT_EQ(mapPlaneUTMToPlaneUTMByZone(37, 38, &x, &y), 0);
  EXPECT_EQ(mapPlaneToPlaneByZone(7, 8, &x, &y), 0);
  EXPECT_EQ(y, 500000);
  x = 5e6, y = 7500000;
  EXPECT_EQ(mapPlaneToPlaneByZone(7, 8, &x, &y), 1);
  // The leading 7 of 7500000 is the zone and the rest the easting on its axis, 39 degrees. Seen
  // from zone 8, 6 degrees further east, the point lies far west of the axis, at roughly 8.03
  // million; the wide tolerance checks little more than the new zone prefix.
  EXPECT_NEAR(y, 8e6, 5e5);
}

TEST(ProjectionKinds, BadInputGivesNumbersOrNaNsAndReturns) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double values[] = {kNaN, kInf, -kInf, 1e300, -1e300, 10, -10, 0};
  for (int kind = 1; kind <= 40; ++kind) {
    // 10..14 have no formulas; 32 is refused without its zone shifts.
    if ((kind >= 10 && kind <= 14) || kind == 32) continue;
    // An ordinary system, one on the sphere with everything at zero, and one with the parallels
    // and the origin at the poles, where the formulas have their special cases.
    for (System s : {System{kind, 9, 40, 60, 30, 45, 1000, 2000}, System{kind, 45, 0, 0, 0, 0},
                     System{kind, 9, -90, 90, 0, 90}}) {
      TTranslate t = Make(s);
      for (double a : values) {
        for (double b : values) {
          double X, Y, B, L;
          t.BL2XY(a, b, X, Y);
          // The factor brings the small values to plane size, 10 becoming 1e8 m, while 1e300 stays
          // finite at 1e307. The next call takes the same values unscaled, within 10 m of zero.
          t.XY2BL(a * 1e7, b * 1e7, B, L);
          t.XY2BL(a, b, B, L);
        }
      }
      // The coordinates are not looked at: the test is that each call returns, with no iteration
      // caught on a NaN, and that no error is left after the 64 pairs.
      EXPECT_EQ(t.Error(), 0) << kind;
    }
  }
}

}  // namespace
