// Projection kinds of the transformer: forward then inverse over each kind's
// valid area, and agreement with PROJ where PROJ has the same formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "geodesy/kst_translate.h"
#include "proj_reference.h"
#include "projection_system.h"

namespace {

using kst::TTranslate;
using kst::test::Proj;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

// Parameters of a system in degrees and metres.
using kst::test::Make;
using kst::test::System;

// A grid of latitudes and longitude differences (degrees), optionally
// limited to a circle about the origin.
struct Area {
  double latLo, latHi, dlon, step = 5, radius = 0;
};

template <class Visit>
void ForEachPoint(const System& s, const Area& a, Visit visit) {
  for (double lat = a.latLo; lat <= a.latHi + 1e-9; lat += a.step) {
    for (double dl = -a.dlon; dl <= a.dlon + 1e-9; dl += a.step) {
      if (a.radius > 0 && std::hypot(lat - s.phi0, dl) > a.radius) continue;
      visit(lat * kDeg, (s.lam0 + dl) * kDeg);
    }
  }
}

double AngleDifference(double a, double b) { return std::fabs(std::remainder(a - b, 2 * kPi)); }

struct RoundTrip {
  const char* name;
  System system;
  Area area;
  double tolerance = 1e-9;  // radians
};

// Worst error of forward then inverse over the area, radians.
double WorstRoundTrip(const RoundTrip& c) {
  TTranslate t = Make(c.system);
  double worst = 0;
  ForEachPoint(c.system, c.area, [&](double B, double L) {
    double X, Y, B2, L2;
    t.BL2XY(B, L, X, Y);
    t.XY2BL(X, Y, B2, L2);
    double e = std::fmax(std::fabs(B2 - B), AngleDifference(L2, L));
    if (!(e <= worst)) worst = e;  // a NaN counts as the worst
  });
  EXPECT_EQ(t.Error(), 0) << c.name;
  return worst;
}

const RoundTrip kRoundTrips[] = {
    {"Lambert conformal conic", {22, 9, 33, 45, -96, 23, 500000, 200000}, {-10, 80, 150}},
    {"Lambert conformal conic, south", {22, 1, -30, -60, 20, -45, 0, 0}, {-80, 10, 150}},
    {"Lambert conformal conic, tangent", {2, 9, 50, 50, 10, 50}, {0, 85, 170}},
    {"conical equidistant", {20, 9, 40, 60, 30, 45, 100000, 50000}, {-60, 85, 150}},
    {"conical equidistant, south", {20, 1, -20, -50, 30, -30}, {-85, 40, 150}},
    {"conical equidistant, parallels about the equator", {20, 9, 30, -30, 30, 10}, {-85, 85, 179}},
    {"conical equal-area", {21, 9, 29.5, 45.5, -96, 23}, {-60, 85, 150}},
    {"conical equal-area, south", {21, 9, -20, -40, 25, -30, 1000000, 1000000}, {-85, 40, 150}},
    // The arc series (to e^6) and the footpoint series (to e1^4) of Bonne
    // invert each other to about 1 cm.
    {"Bonne", {40, 9, 0, 0, 10, 45, 500000}, {-85, 85, 175}, 2e-9},
    {"Bonne, south", {40, 1, 0, 0, 10, -30}, {-85, 85, 175}, 2e-9},
    {"Bonne on the equator (sinusoidal)", {40, 9, 0, 0, 10, 0}, {-85, 85, 175}, 2e-9},
    {"Bonne, sphere", {40, 45, 0, 0, 0, 60}, {-85, 85, 175}},
    {"modified azimuthal equidistant", {37, 9, 0, 0, 138.5, 9.5, 40000, 60000}, {7, 12, 2.5, 0.5}, 2e-9},
    {"Guam azimuthal equidistant", {38, 5, 0, 0, 144.75, 13.47, 50000, 50000}, {12.5, 14.5, 1, 0.25}, 2e-9},
    {"azimuthal equidistant, sphere", {38, 45, 0, 0, -100, 40}, {-80, 85, 170}},
    {"azimuthal equidistant, north pole", {38, 9, 0, 0, 0, 90}, {-80, 89, 180}},
    {"azimuthal equidistant, south pole", {38, 9, 0, 0, 30, -90}, {-89, 80, 180}},
    {"azimuthal equidistant, sphere, north pole", {38, 45, 0, 0, 0, 90}, {-80, 89, 180}},
    {"Postel", {6, 9, 70, 0, 40}, {-80, 89, 180}},
    {"Postel, pole kept true", {6, 1, 90, 0, 0}, {-80, 89, 180}},
    {"Lambert azimuthal equal-area", {4, 11, 0, 0, 10, 52, 4321000, 3210000}, {-60, 85, 170}},
    {"Lambert azimuthal equal-area, north pole", {7, 9, 0, 0, 0, 90}, {-60, 89, 180}},
    {"Lambert azimuthal equal-area, south pole", {24, 9, 0, 0, -40, -90}, {-89, 60, 180}},
    {"Lambert azimuthal equal-area, equatorial", {30, 9, 0, 0, 0, 0}, {-60, 60, 60}},
    {"Lambert azimuthal equal-area, sphere", {4, 45, 0, 0, 20, 40}, {-40, 85, 170, 5, 150}},
    {"Lambert azimuthal equal-area, sphere, pole", {4, 45, 0, 0, 0, 90}, {-40, 89, 180}},
    {"stereographic", {5, 7, 0, 0, 5.38763888888889, 52.15616055555555, 155000, 463000, 0.9999079},
     {-20, 85, 120}},
    {"stereographic, north pole", {5, 9, 0, 0, 0, 90, 2000000, 2000000, 0.994}, {0, 89, 180}},
    {"stereographic, south pole", {5, 9, 0, 0, 20, -90, 2000000, 2000000, 0.994}, {-89, 0, 180}},
    {"double stereographic", {39, 7, 0, 0, 5.38763888888889, 52.15616055555555, 155000, 463000, 0.9999079},
     {30, 75, 40}},
    {"polar stereographic", {23, 9, 71, 0, -45, 0, 2000000, 2000000}, {0, 89, 180}},
    {"polar stereographic, south", {23, 9, -71, 0, 100, 0, 2000000, 2000000}, {-89, 0, 180}},
    {"gnomonic", {15, 9, 0, 0, 20, 40}, {-20, 85, 60, 5, 55}},
    {"gnomonic, pole", {15, 9, 0, 0, 0, 90}, {35, 89, 180, 5, 55}},
    {"Aitoff", {26, 9, 0, 0, 20}, {-85, 89, 175}},
    {"Mollweide", {19, 9, 0, 0, -30, 0, 1000, 2000}, {-89, 89, 179}},
    {"Kavrajsky", {18, 9, 0, 0, 60}, {-89, 89, 179}},
    // The auxiliary angle is halved to 1e-9 rad; near the poles the latitude
    // moves up to three times as much.
    {"Urmaev sinusoidal", {9, 1, 0, 0, 100}, {-89, 89, 179}, 3e-9},
    {"Urmaev pseudo-cylindrical", {25, 9, 0, 0, -100}, {-89, 89, 179}, 3e-9},
    {"Lambert cylindrical equal-area", {28, 9, 30, 0, 0}, {-89, 89, 179}},
    {"equidistant cylindrical", {27, 9, 30, 0, 20, 0, 300, 400}, {-89, 89, 179}},
    {"World Mercator", {35, 9, 0, 0, 30, 0, 0, 0, 0.9996}, {-85, 85, 179}},
    {"Mercator on two parallels", {36, 1, 40, 0, 30}, {-85, 85, 179}},
    {"Mercator on a standard parallel", {8, 1, 40, 0, 30}, {-85, 85, 179}, 2e-9},
    {"Miller", {34, 9, 0, 0, 10, 10}, {-80, 80, 179}},
    {"latitude and longitude", {33, 9, 0, 0, 10, 10}, {-89, 89, 179}},
    {"scheme cylinder", {16, 9}, {-89, 89, 179}},
    {"space-navigation cylinder", {3, 9}, {-89, 89, 179}},
    // The polyconic searches the longitude to a bracket of 1e-8 rad.
    {"modified polyconic", {29, 1, 48, 52, 30}, {48, 52, 3, 0.5}, 1e-8},
    {"modified polyconic, north", {29, 1, 76, 80, 30}, {76, 80, 12, 1}, 1e-8},
};

TEST(ProjectionKinds, RoundTripOverTheirAreas) {
  for (const auto& c : kRoundTrips) {
    double worst = WorstRoundTrip(c);
    EXPECT_LE(worst, c.tolerance) << c.name;
    std::printf("%-45s round trip %.3g rad\n", c.name, worst);
  }
}

// The transverse cylindrical plane maps (B, L) and (-B, L) alike; it comes
// back on the northern half, longitudes in [0, 2pi).
TEST(ProjectionKinds, TransverseCylindricalRoundTripOnTheNorthernHalf) {
  TTranslate t = Make({31, 9});
  double worst = 0;
  for (double lat = 5; lat <= 85; lat += 5) {
    for (double lon = -175; lon <= 175; lon += 10) {
      double X, Y, B, L;
      t.BL2XY(lat * kDeg, lon * kDeg, X, Y);
      t.XY2BL(X, Y, B, L);
      worst = std::fmax(worst, std::fmax(std::fabs(B - lat * kDeg), AngleDifference(L, lon * kDeg)));
      double X2, Y2;
      t.BL2XY(-lat * kDeg, lon * kDeg, X2, Y2);
      EXPECT_DOUBLE_EQ(X2, X);
      EXPECT_DOUBLE_EQ(Y2, Y);
    }
  }
  std::printf("transverse cylindrical round trip %.3g rad\n", worst);
  EXPECT_LE(worst, 1e-9);
}

struct Reference {
  const char* name;
  System system;
  std::string definition;
  Area area;
  double tolerance = 0.001;  // metres
};

// The mean radius a(1 - f/2) of the world projections, as PROJ's +R.
std::string MeanRadius(double a, double f) {
  char text[64];
  std::snprintf(text, sizeof text, " +R=%.10f", a * (1 - f / 2));
  return text;
}

const double kWgsF = 1 / 298.257223563;

TEST(ProjectionKinds, AgreeWithProj) {
  const std::string wgsR = MeanRadius(6378137, kWgsF);
  // The polar stereographic kind is the sphere of the Krassowsky mean
  // radius of curvature at its parallel, whatever the ellipsoid.
  auto krassowskyRadius = [](double phiDeg) {
    double s = std::sin(phiDeg * kDeg), w = std::sqrt(1 - 0.006693422 * s * s);
    char text[64];
    std::snprintf(text, sizeof text, " +R=%.10f", std::sqrt(6378245.0 / w * 6335552.71459561 / (w * w * w)));
    return std::string(text);
  };
  const std::vector<Reference> cases = {
      {"lcc", {22, 9, 33, 45, -96, 23, 500000, 200000},
       "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96 +x_0=500000 +y_0=200000 +ellps=WGS84", {-10, 80, 150}},
      {"lcc south", {22, 1, -30, -60, 20, -45}, "+proj=lcc +lat_1=-30 +lat_2=-60 +lat_0=-45 +lon_0=20 +ellps=krass",
       {-80, 10, 150}},
      {"lcc tangent", {2, 9, 50, 50, 10, 50, 8000000}, "+proj=lcc +lat_1=50 +lat_0=50 +lon_0=10 +x_0=8000000 +ellps=WGS84",
       {0, 85, 170}},
      {"aea", {21, 11, 29.5, 45.5, -96, 23}, "+proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96 +ellps=GRS80",
       {-60, 85, 150}},
      {"aea south", {21, 9, -20, -40, 25, -30, 1000000, 1000000},
       "+proj=aea +lat_1=-20 +lat_2=-40 +lat_0=-30 +lon_0=25 +x_0=1000000 +y_0=1000000 +ellps=WGS84", {-85, 40, 150}},
      {"aea sphere", {21, 45, 20, 50, 0, 35}, "+proj=aea +lat_1=20 +lat_2=50 +lat_0=35 +R=6378137", {-60, 85, 150}},
      // The arc series to e^6 of Bonne against PROJ's full arc: 1.5 mm.
      {"bonne", {40, 9, 0, 0, 10, 45, 500000}, "+proj=bonne +lat_1=45 +lon_0=10 +x_0=500000 +ellps=WGS84",
       {-85, 85, 175}, 0.002},
      {"bonne south", {40, 1, 0, 0, 10, -30}, "+proj=bonne +lat_1=-30 +lon_0=10 +ellps=krass", {-85, 85, 175},
       0.002},
      {"bonne sphere", {40, 45, 0, 0, 0, 60}, "+proj=bonne +lat_1=60 +R=6378137", {-85, 85, 175}},
      {"sinusoidal", {40, 9, 0, 0, 10, 0}, "+proj=sinu +lon_0=10 +ellps=WGS84", {-85, 85, 175}},
      {"laea", {4, 11, 0, 0, 10, 52, 4321000, 3210000},
       "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80", {-60, 85, 170}},
      {"laea north pole", {7, 9, 0, 0, 0, 90}, "+proj=laea +lat_0=90 +ellps=WGS84", {-60, 89, 180}},
      {"laea south pole", {24, 9, 0, 0, -40, -90}, "+proj=laea +lat_0=-90 +lon_0=-40 +ellps=WGS84", {-89, 60, 180}},
      {"laea equatorial", {30, 9, 0, 0, 0, 0}, "+proj=laea +lat_0=0 +ellps=WGS84", {-60, 60, 60}},
      {"laea sphere", {4, 45, 0, 0, 20, 40}, "+proj=laea +lat_0=40 +lon_0=20 +R=6378137", {-40, 85, 170, 5, 150}},
      {"aeqd sphere", {38, 45, 0, 0, -100, 40}, "+proj=aeqd +lat_0=40 +lon_0=-100 +R=6378137", {-80, 85, 170}},
      {"aeqd sphere pole", {38, 45, 0, 0, 0, 90}, "+proj=aeqd +lat_0=90 +R=6378137", {-80, 89, 180}},
      {"aeqd north pole", {38, 9, 0, 0, 0, 90}, "+proj=aeqd +lat_0=90 +ellps=WGS84", {-80, 89, 180}, 0.002},
      {"aeqd south pole", {38, 9, 0, 0, 30, -90}, "+proj=aeqd +lat_0=-90 +lon_0=30 +ellps=WGS84", {-89, 80, 180},
       0.002},
      // The modified form is a series in the distance, PROJ solves the
      // geodesic: within 1 degree (110 km) of the origin they agree to 1.8 cm.
      {"aeqd modified", {37, 9, 0, 0, 138.5, 9.5, 40000, 60000},
       "+proj=aeqd +lat_0=9.5 +lon_0=138.5 +x_0=40000 +y_0=60000 +ellps=WGS84", {8.5, 10.5, 1, 0.1, 1}, 0.02},
      // The two-term meridian arc of the equidistant cone against PROJ's full
      // arc: 940 m at most from 60 S to 85 N.
      {"eqdc", {20, 9, 40, 60, 30, 45, 100000, 50000},
       "+proj=eqdc +lat_1=40 +lat_2=60 +lat_0=45 +lon_0=30 +x_0=100000 +y_0=50000 +ellps=WGS84", {-60, 85, 150},
       1000},
      // log10 e rounded to 0.43429448: 4.3e-9 of the northing.
      {"merc standard parallel", {8, 1, 40, 0, 30},
       "+proj=merc +k_0=0.766044443118978 +lon_0=30 +ellps=krass", {-85, 85, 179}, 0.1},
      {"aeqd guam", {38, 5, 0, 0, 144.74875069444445, 13.472466353611111, 50000, 50000},
       "+proj=aeqd +guam +lat_0=13.472466353611111 +lon_0=144.74875069444445 +x_0=50000 +y_0=50000 +ellps=clrk66",
       {12.5, 14.5, 1, 0.25}},
      {"stere", {5, 7, 0, 0, 5.38763888888889, 52.15616055555555, 155000, 463000, 0.9999079},
       "+proj=stere +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
       "+ellps=bessel",
       {-20, 85, 120}},
      {"stere north pole", {5, 9, 0, 0, 0, 90, 2000000, 2000000, 0.994},
       "+proj=stere +lat_0=90 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84", {0, 89, 180}},
      {"stere south pole", {5, 9, 0, 0, 20, -90, 2000000, 2000000, 0.994},
       "+proj=stere +lat_0=-90 +lon_0=20 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84", {-89, 0, 180}},
      {"sterea", {39, 7, 0, 0, 5.38763888888889, 52.15616055555555, 155000, 463000, 0.9999079},
       "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
       "+ellps=bessel",
       {30, 75, 40}},
      {"polar stere", {23, 9, 71, 0, -45, 0, 2000000, 2000000},
       "+proj=stere +lat_0=90 +lat_ts=71 +lon_0=-45 +x_0=2000000 +y_0=2000000" + krassowskyRadius(71), {0, 89, 180}},
      {"polar stere south", {23, 1, -71, 0, 100, 0, 2000000, 2000000},
       "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=100 +x_0=2000000 +y_0=2000000" + krassowskyRadius(71),
       {-89, 0, 180}},
      {"gnom", {15, 9, 0, 0, 20, 40}, "+proj=gnom +lat_0=40 +lon_0=20 +R=6378137", {-20, 85, 60, 5, 55}},
      {"merc", {35, 9, 0, 0, 30, 0, 1000, 2000, 0.9996},
       "+proj=merc +lon_0=30 +k=0.9996 +x_0=1000 +y_0=2000 +ellps=WGS84", {-85, 85, 179}},
      {"merc lat_ts", {36, 1, 40, 0, 30}, "+proj=merc +lat_ts=40 +lon_0=30 +ellps=krass", {-85, 85, 179}},
      {"mill", {34, 9, 0, 0, 10}, "+proj=mill +lon_0=10" + wgsR, {-80, 80, 179}},
      {"moll", {19, 9, 0, 0, -30, 0, 1000, 2000}, "+proj=moll +lon_0=-30 +x_0=1000 +y_0=2000" + wgsR,
       {-89, 89, 179}},
      {"cea", {28, 9, 30, 0, 0}, "+proj=cea +lat_ts=30" + wgsR, {-89, 89, 179}},
      {"wag1", {18, 9, 0, 0, 60}, "+proj=wag1 +lon_0=60" + wgsR, {-89, 89, 179}},
  };
  for (const auto& c : cases) {
    Proj proj(c.definition);
    ASSERT_TRUE(proj.valid()) << c.definition;
    TTranslate t = Make(c.system);
    double worst = 0;
    ForEachPoint(c.system, c.area, [&](double B, double L) {
      double X, Y, x, y;
      t.BL2XY(B, L, X, Y);
      ASSERT_TRUE(proj.Forward(B, L, x, y)) << c.name << " " << B / kDeg << " " << L / kDeg;
      double e = std::hypot(X - x, Y - y);
      if (!(e <= worst)) worst = e;
    });
    EXPECT_LE(worst, c.tolerance) << c.name;
    std::printf("%-18s against PROJ %.3g m\n", c.name, worst);
  }
}

// Postel's projection with the pole kept true is the north-polar azimuthal
// equidistant projection with the axis meridian along -Y: X = -E, Y = N of
// PROJ's. Its two-term meridian arc differs from PROJ's full arc by 540 m at
// most from 80 S to the pole.
TEST(ProjectionKinds, PostelIsThePolarEquidistantProjectionOnTheTwoTermArc) {
  Proj proj("+proj=aeqd +lat_0=90 +lon_0=40 +ellps=WGS84");
  ASSERT_TRUE(proj.valid());
  TTranslate t = Make({6, 9, 90, 0, 40});
  double worst = 0;
  ForEachPoint({6, 9, 90, 0, 40}, {-80, 89, 180}, [&](double B, double L) {
    double X, Y, north, east;
    t.BL2XY(B, L, X, Y);
    ASSERT_TRUE(proj.Forward(B, L, north, east));
    worst = std::fmax(worst, std::hypot(X + east, Y - north));
  });
  std::printf("Postel against PROJ's polar aeqd %.3g m\n", worst);
  EXPECT_LE(worst, 600);
}

}  // namespace
