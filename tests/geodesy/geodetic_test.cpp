// Geodetic problems: the inverse problem over the sampled great circle, the
// direct problem against GeographicLib's geodesic, the great-circle and
// rhumb-line series, and the document seam of the exported functions.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "geodesy/kst_geodetic.h"
#include "geodesy/kst_geodoc.h"
#include "geodesy/kst_translate.h"
#include "kstmap/geodesy.h"

namespace {

using kst::TTranslate;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
constexpr double kRad = 180 / kPi;

TEST(InverseProblem, DemonstrationCall) {
  double azimuth = -1;
  double distance = mapInversePositionComputation(0, 0.9075712110370514, -1.0471975511965979, 0.8726646259971648,
                                                  0.5235987755982989, &azimuth);
  EXPECT_NEAR(distance, 5897082.52, 0.01);
  EXPECT_NEAR(azimuth, 0.9390053, 5e-8);
  EXPECT_NEAR(azimuth * kRad, 53.8010422496917, 1e-10);
  // The spherical great circle is a few metres longer than the geodesic.
  double s12, a1, a2;
  GeographicLib::Geodesic::WGS84().Inverse(52, -60, 50, 30, s12, a1, a2);
  EXPECT_GT(distance - s12, 0);
  EXPECT_LT(distance - s12, 10);
  // Without an azimuth pointer the distance is the same.
  EXPECT_EQ(mapInversePositionComputation(0, 0.9075712110370514, -1.0471975511965979, 0.8726646259971648,
                                          0.5235987755982989, nullptr),
            distance);
}

// A pair of points (degrees) whose inverse problem is judged by the
// ellipsoidal geodesic: the sampled spherical path within the relative
// tolerance, the azimuth (unless the start is a pole) within half a degree.
struct InverseCase {
  const char* name;
  double b1, l1, b2, l2, tolerance;
};

void ExpectAgreesWithGeodesic(const InverseCase& c) {
  double azimuth = -99;
  double d = mapInversePositionComputation(0, c.b1 * kDeg, c.l1 * kDeg, c.b2 * kDeg, c.l2 * kDeg, &azimuth);
  double s12, a1, a2;
  GeographicLib::Geodesic::WGS84().Inverse(c.b1, c.l1, c.b2, c.l2, s12, a1, a2);
  EXPECT_NEAR(d / s12, 1, c.tolerance) << c.name << ": " << d << " against " << s12;
  if (std::fabs(c.b1) != 90) {
    double az = std::remainder(azimuth * kRad - a1, 360.0);
    EXPECT_LT(std::fabs(az), 0.5) << c.name << ": azimuth " << azimuth * kRad << " against " << a1;
  }
}

TEST(InverseProblem, SpecialGeometries) {
  // Distances against the ellipsoidal geodesic; the sampled spherical path
  // stays within the stated relative tolerance.
  const InverseCase cases[] = {
      {"meridian", 10, 30, 20, 30, 1e-6},
      {"meridian across the equator", -35, -70, 25, -70, 1e-6},
      {"across the antimeridian", 10, 170, 12, -170, 1e-5},
      {"across the antimeridian westwards", 12, -170, 10, 170, 1e-5},
      {"symmetric latitudes", -20, 10, 20, 50, 1e-4},
      {"short chord", 55, 37, 55.3, 37.2, 1e-6},
      {"along the equator", 0, 0, 0, 40, 3e-6},  // chords of 0.4 degrees on the equator
      {"steep great circle", 60, 0, -50, 10, 1e-4},
  };
  for (const auto& c : cases) ExpectAgreesWithGeodesic(c);
}

TEST(InverseProblem, MirroredLatitudesPolesAndAntipodes) {
  // Against the ellipsoidal geodesic of geod's library: latitudes of opposite
  // sign, paths over a pole or past it, a pole as an end and antipodal points.
  const InverseCase cases[] = {
      {"mirrored, northwards", -20, 0, 20, 10, 1e-4},
      {"mirrored, wider", -30, 10, 30, 40, 1e-4},
      {"mirrored, southwards", 20, 0, -20, 10, 1e-4},
      {"mirrored, westwards", 35, 50, -35, 20, 1e-4},
      {"mirrored across the antimeridian", -40, 175, 40, -170, 1e-4},
      {"mirrored, steep", 60, -100, -60, -95, 1e-4},
      {"over the north pole", 60, 0, 70, 180, 1e-5},
      {"over the south pole", -50, 30, -80, -150, 1e-5},
      {"past the pole", 10, 0, 20, 179.9, 1e-4},
      {"flat but near the pole", -1, 0, 1, 179, 1e-3},
      {"to the pole", 50, 20, 90, 0, 3e-5},
      {"from the pole", -90, 0, -40, 60, 3e-5},
  };
  for (const auto& c : cases) ExpectAgreesWithGeodesic(c);
  // Antipodal points are joined over a pole: half a meridian, due north or
  // due south.
  const double half = [] {
    double s12, a1, a2;
    GeographicLib::Geodesic::WGS84().Inverse(0, 0, 0, 180, s12, a1, a2);
    return s12;
  }();
  struct Antipode { double b1, l1; } antipodes[] = {{0, 0}, {10, 20}, {-35, -120}, {0, 179}};
  for (auto p : antipodes) {
    double azimuth = -99, l2 = p.l1 > 0 ? p.l1 - 180 : p.l1 + 180;
    double d = mapInversePositionComputation(0, p.b1 * kDeg, p.l1 * kDeg, -p.b1 * kDeg, l2 * kDeg, &azimuth);
    EXPECT_NEAR(d / half, 1, 1e-5) << p.b1 << " " << p.l1 << ": " << d;
    EXPECT_LT(std::fabs(std::remainder(azimuth * kRad, 180.0)), 1e-6) << p.b1 << " " << p.l1;
  }
}

TEST(InverseProblem, ZeroDistanceAndBadNumbers) {
  double azimuth = -99;
  EXPECT_EQ(mapInversePositionComputation(0, 0.5, 0.5, 0.5, 0.5, &azimuth), 0);
  EXPECT_EQ(azimuth, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf}) {
    azimuth = -99;
    EXPECT_EQ(mapInversePositionComputation(0, bad, 0.5, 0.5, 0.6, &azimuth), 0);
    EXPECT_EQ(mapInversePositionComputation(0, 0.5, 0.5, 0.5, bad, &azimuth), 0);
    EXPECT_EQ(azimuth, -99);
  }
  // Latitudes beyond the poles and longitudes of many turns end in a number.
  for (double b : {2.0, -3.0, 100.0}) {
    double d = mapInversePositionComputation(0, b, 0.1, 0.5, 1e6, &azimuth);
    EXPECT_FALSE(std::isinf(d));
  }
}

TEST(DirectProblem, AgreesWithTheGeodesic) {
  // The short-line series is sub-millimetre below 30 km. The iterative
  // mid-latitude series grows with the fourth power of the distance and with
  // tan B: centimetres at 250 km up to 55 degrees, up to a metre at 75.
  struct Case { double distance, mid, high, azimuth; } cases[] = {
      {100, 0.001, 0.001, 1e-8},     {1000, 0.001, 0.001, 1e-8},    {10000, 0.001, 0.001, 1e-7},
      {29999, 0.001, 0.001, 1e-6},   {30000, 0.001, 0.001, 1e-6},   {100000, 0.005, 0.012, 1e-5},
      {250000, 0.035, 1.1, 3e-5}};
  struct Latitude { double degrees; bool high; } latitudes[] = {
      {-70, true}, {-30, false}, {0, false}, {20, false}, {55, false}, {75, true}};
  const double azimuths[] = {0, 30, 90, 135, 200, 300};
  const auto& geodesic = GeographicLib::Geodesic::WGS84();
  for (auto c : cases) {
    for (auto lat : latitudes) {
      for (double az : azimuths) {
        double B2, L2, A2;
        ASSERT_EQ(mapDirectPositionComputation(0, lat.degrees * kDeg, 0.4, az * kDeg, c.distance, &B2, &L2, &A2), 1);
        double lat2, lon2, azi2;
        geodesic.Direct(lat.degrees, 0.4 * kRad, az, c.distance, lat2, lon2, azi2);
        double s12, a1, a2;
        geodesic.Inverse(lat2, lon2, B2 * kRad, L2 * kRad, s12, a1, a2);
        EXPECT_LT(s12, lat.high ? c.high : c.mid) << c.distance << " m at " << lat.degrees << ", " << az;
        EXPECT_LT(std::fabs(std::remainder(A2 * kRad - (azi2 + 180), 360.0)), c.azimuth)
            << c.distance << " m at " << lat.degrees << ", " << az;
      }
    }
  }
}

TEST(DirectProblem, ShortLineFormBelowThirtyKilometres) {
  TTranslate t;
  t.SetTopoTranslate(0.4);
  double B, L, A, Bs, Ls, As;
  for (double s : {29999.999, 30000.0, 30000.001}) {
    t.DirectGeodetic(0.9, 0.4, 0.7, s, B, L, &A);
    if (s < 30000)
      t.DirectGeodetic50(0.9, 0.4, 0.7, s, Bs, Ls, &As);
    else
      t.DirectGeodetic250(0.9, 0.4, 0.7, s, Bs, Ls, &As);
    EXPECT_EQ(B, Bs) << s;
    EXPECT_EQ(L, Ls) << s;
    EXPECT_EQ(A, As) << s;
  }
}

TEST(DirectProblem, NoDistanceAndMissingOutputs) {
  struct Case { double azimuth, reverse; } cases[] = {{0.5, 0.5 + kPi}, {kPi, 0}, {4.0, 4.0 - kPi}};
  for (auto c : cases) {
    double B2, L2, A2;
    ASSERT_EQ(mapDirectPositionComputation(0, 0.3, -0.2, c.azimuth, 0, &B2, &L2, &A2), 1);
    EXPECT_EQ(B2, 0.3);
    EXPECT_EQ(L2, -0.2);
    EXPECT_NEAR(A2, c.reverse, 1e-15);
  }
  double B2, L2;
  EXPECT_EQ(mapDirectPositionComputation(0, 0.3, 0.2, 1, 1000, nullptr, &L2, nullptr), 0);
  EXPECT_EQ(mapDirectPositionComputation(0, 0.3, 0.2, 1, 1000, &B2, nullptr, nullptr), 0);
  EXPECT_EQ(mapDirectPositionComputation(0, 0.3, 0.2, 1, 1000, &B2, &L2, nullptr), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(mapDirectPositionComputation(0, nan, 0.2, nan, 1e6, &B2, &L2, nullptr), 1);
}

// Normal of the plane of the great circle through two points of the sphere.
void Normal(double b1, double l1, double b2, double l2, double n[3]) {
  double p[3] = {std::cos(b1) * std::cos(l1), std::cos(b1) * std::sin(l1), std::sin(b1)};
  double q[3] = {std::cos(b2) * std::cos(l2), std::cos(b2) * std::sin(l2), std::sin(b2)};
  n[0] = p[1] * q[2] - p[2] * q[1];
  n[1] = p[2] * q[0] - p[0] * q[2];
  n[2] = p[0] * q[1] - p[1] * q[0];
  double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int i = 0; i < 3; ++i) n[i] /= len;
}

TEST(Orthodrome, SamplesLieOnTheGreatCircle) {
  struct Case { double b1, l1, b2, l2; int count; } cases[] = {
      {52, -60, 50, 30, 226}, {10, 170, 12, -170, 20}, {-20, 10, 20, 50, 30},
      {60, 0, -50, 10, 25},   {0, 0, 0, 40, 5},        {30, 40, -10, 41, 12},
  };
  for (auto c : cases) {
    std::vector<DOUBLEPOINT> points(c.count);
    DOUBLEPOINT p1{c.b1 * kDeg, c.l1 * kDeg}, p2{c.b2 * kDeg, c.l2 * kDeg};
    ASSERT_EQ(mapOrthodrome(&p1, &p2, points.data(), c.count), 1);
    EXPECT_NEAR(points[0].X, p1.X, 1e-12);
    EXPECT_NEAR(points[0].Y, p1.Y, 1e-12);
    EXPECT_NEAR(points.back().X, p2.X, 1e-5);
    EXPECT_NEAR(std::remainder(points.back().Y - p2.Y, 2 * kPi), 0, 1e-5);
    double n[3];
    Normal(p1.X, p1.Y, p2.X, p2.Y, n);
    for (const auto& p : points) {
      double v[3] = {std::cos(p.X) * std::cos(p.Y), std::cos(p.X) * std::sin(p.Y), std::sin(p.X)};
      EXPECT_NEAR(v[0] * n[0] + v[1] * n[1] + v[2] * n[2], 0, 1e-5) << c.b1 << " " << c.l1;
      EXPECT_LE(std::fabs(p.Y), kPi + 1e-12);  // western inputs give longitudes in (-pi, pi]
    }
  }
}

// Angle between two points of the unit sphere.
double Arc(double b1, double l1, double b2, double l2) {
  double p[3] = {std::cos(b1) * std::cos(l1), std::cos(b1) * std::sin(l1), std::sin(b1)};
  double q[3] = {std::cos(b2) * std::cos(l2), std::cos(b2) * std::sin(l2), std::sin(b2)};
  double c[3] = {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
  return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), p[0] * q[0] + p[1] * q[1] + p[2] * q[2]);
}

TEST(Orthodrome, SamplesRunInOrderAlongTheShortArc) {
  // The samples walk from the first point to the second: the angles between
  // neighbours add up to the angle between the end points (pi for antipodes).
  struct Case { double b1, l1, b2, l2; int count; } cases[] = {
      {-30, 10, 30, 40, 12},   {-20, 0, 20, 10, 26},  {20, 0, -20, 10, 7},    {-40, 175, 40, -170, 40},
      {60, 0, 70, 180, 60},    {-50, 30, -80, -150, 9}, {10, 0, 20, 179.9, 100}, {-1, 0, 1, 179, 50},
      {89.66, -74.75, -74.75, -169.62, 30}, {50, 20, 90, 0, 10}, {10, 20, -10, -160, 91},
  };
  for (auto c : cases) {
    std::vector<DOUBLEPOINT> points(c.count);
    DOUBLEPOINT p1{c.b1 * kDeg, c.l1 * kDeg}, p2{c.b2 * kDeg, c.l2 * kDeg};
    ASSERT_EQ(mapOrthodrome(&p1, &p2, points.data(), c.count), 1);
    EXPECT_EQ(points[0].X, p1.X);
    EXPECT_EQ(points[0].Y, p1.Y);
    EXPECT_LT(Arc(points.back().X, points.back().Y, p2.X, p2.Y), 1e-9) << c.b1 << " " << c.l1;
    double walked = 0, longest = 0;
    for (int i = 1; i < c.count; ++i) {
      double step = Arc(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
      walked += step;
      longest = std::max(longest, step);
      EXPECT_LE(std::fabs(points[i].X), kPi / 2) << c.b1 << " " << c.l1 << " sample " << i;
      EXPECT_LE(std::fabs(points[i].Y), 2 * kPi) << c.b1 << " " << c.l1 << " sample " << i;
    }
    double arc = Arc(p1.X, p1.Y, p2.X, p2.Y);
    EXPECT_NEAR(walked, arc, 1e-9) << c.b1 << " " << c.l1 << " to " << c.b2 << " " << c.l2;
    EXPECT_LT(longest, 4 * arc / (c.count - 1)) << c.b1 << " " << c.l1 << " to " << c.b2 << " " << c.l2;
  }
}

TEST(Orthodrome, MeridianIsInterpolatedAndShortArraysRefused) {
  DOUBLEPOINT p1{0.1, 0.5}, p2{0.7, 0.5}, points[4];
  ASSERT_EQ(mapOrthodrome(&p1, &p2, points, 4), 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[i].X, 0.1 + i * 0.2, 1e-15);
    EXPECT_EQ(points[i].Y, 0.5);
  }
  EXPECT_EQ(mapOrthodrome(&p1, &p2, points, 1), 0);
  EXPECT_EQ(mapOrthodrome(&p1, &p2, points, 0), 0);
  EXPECT_EQ(mapOrthodrome(&p1, &p2, points, -3), 0);
  EXPECT_EQ(mapOrthodrome(nullptr, &p2, points, 4), 0);
  EXPECT_EQ(mapOrthodrome(&p1, &p2, nullptr, 4), 0);
}

TEST(Loxodrome, SamplesKeepOneCourse) {
  // The Krassowsky rhumb line of GeographicLib judges the course.
  GeographicLib::Rhumb rhumb(6378245, 1 / 298.3);
  struct Case { double b1, l1, b2, l2; } cases[] = {
      {50, 30, 55, 40}, {10, 20, 60, 25}, {-30, -50, -10, -20}, {40, 10, 40, 30}};
  for (auto c : cases) {
    DOUBLEPOINT p1{c.b1 * kDeg, c.l1 * kDeg}, p2{c.b2 * kDeg, c.l2 * kDeg}, points[9];
    ASSERT_EQ(mapLoxodrome(&p1, &p2, points, 9), 1);
    if (c.b1 == c.b2) {
      for (const auto& p : points) EXPECT_EQ(p.X, p1.X);  // a parallel stays on its latitude
    }
    double s12, course;
    rhumb.Inverse(c.b1, c.l1, c.b2, c.l2, s12, course);
    double previous = 0;
    for (const auto& p : points) {
      double s, a;
      rhumb.Inverse(c.b1, c.l1, p.X * kRad, p.Y * kRad, s, a);
      EXPECT_NEAR(a, course, 1e-4) << c.b1 << " " << c.l1;
      EXPECT_GT(s, previous);  // strictly between the end points, in order
      EXPECT_LT(s, s12);
      previous = s;
    }
  }
  DOUBLEPOINT p1{0.5, 0.5}, p2{0.6, 0.6}, points[2];
  EXPECT_EQ(mapLoxodrome(&p1, &p2, points, 0), 0);
  EXPECT_EQ(mapLoxodrome(&p1, nullptr, points, 2), 0);
}

TEST(Loxodrome, LatitudeSolverIsBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  (void)kst::ldResh(nan, 0.5);
  EXPECT_NEAR(kst::ldFunk(kst::ldFunk(0, 0.7), kst::ldResh(kst::ldFunk(0, 0.7), 0.1)), 0, 1e-9);
  (void)kst::ldResh(1e300, 0.5);
  (void)kst::ldResh(-5, kPi / 2);
}

TEST(PlaneDistances, WithoutDocument) {
  DOUBLEPOINT a{0, 0}, b{3, 4}, c{0, 10};
  EXPECT_EQ(mapDistance(&a, &b), 5);
  EXPECT_EQ(mapDistance(nullptr, &b), 0);
  EXPECT_EQ(mapRealDistance(0, &a, &b), 5);
  EXPECT_EQ(mapRealDistance(0, &a, nullptr), 0);
  EXPECT_EQ(mapConventionalDistance(0, &a, &b), 5);
  EXPECT_EQ(mapConventionalDistance(0, nullptr, &b), 0);
  EXPECT_NE(mapBisectorAngle(&b, &a, &c), 0);
  EXPECT_EQ(mapBisectorAngle(&b, nullptr, &c), 0);
}

// A document that answers through the seam.
class FakeDocument : public kst::GeoDocument {
 public:
  bool IsGeoSupported() override { return supported; }
  TTranslate& Translate() override { return translate; }
  double RealDistance(const DOUBLEPOINT&, const DOUBLEPOINT&) override { return 1234.5; }
  bool CalculationConventional() override { return conventional; }
  bool MeasureOrthodrome(DOUBLEPOINT p1, DOUBLEPOINT p2, double& azimuth, double& length) override {
    last1 = p1;
    last2 = p2;
    if (!buildable) return false;
    azimuth = 0.25;
    length = 777;
    return true;
  }
  bool supported = true, conventional = false, buildable = true;
  TTranslate translate;
  DOUBLEPOINT last1{}, last2{};
};

FakeDocument* g_document = nullptr;
constexpr HMAP kDocument = 0x5000;
kst::GeoDocument* Lookup(HMAP handle) { return handle == kDocument ? g_document : nullptr; }

TEST(DocumentSeam, ExportedFunctionsAskTheDocument) {
  FakeDocument doc;
  g_document = &doc;
  auto previous = kst::SetGeoDocumentLookup(&Lookup);
  DOUBLEPOINT a{0, 0}, b{3, 4};
  double azimuth = -1;
  EXPECT_EQ(mapInversePositionComputation(kDocument, 0.1, 0.2, 0.3, 0.4, &azimuth), 777);
  EXPECT_EQ(azimuth, 0.25);
  EXPECT_EQ(doc.last2.Y, 0.4);
  EXPECT_EQ(mapRealDistance(kDocument, &a, &b), 1234.5);
  EXPECT_EQ(mapConventionalDistance(kDocument, &a, &b), 1234.5);
  doc.conventional = true;
  EXPECT_EQ(mapConventionalDistance(kDocument, &a, &b), 5);

  // The document's ellipsoid solves the direct problem.
  MAPREGISTEREX reg{};
  reg.Length = sizeof reg;
  reg.MapType = 1;
  reg.MaterialProjection = 1;
  reg.EllipsoideKind = 1;
  doc.translate.SetProjection(&reg);
  double B1, L1, B2, L2;
  mapDirectPositionComputation(kDocument, 0.9, 0.6, 1.0, 200000, &B1, &L1, nullptr);
  mapDirectPositionComputation(0, 0.9, 0.6, 1.0, 200000, &B2, &L2, nullptr);
  EXPECT_GT(std::fabs(B1 - B2), 1e-8);  // Krassowsky against WGS 84

  // A line that cannot be built fails the call and leaves the azimuth.
  doc.buildable = false;
  azimuth = -1;
  EXPECT_EQ(mapInversePositionComputation(kDocument, 0.1, 0.2, 0.3, 0.4, &azimuth), 0);
  EXPECT_EQ(azimuth, -1);

  // Without geodetic support the document is measured like no document.
  doc.supported = false;
  EXPECT_EQ(mapRealDistance(kDocument, &a, &b), 5);
  EXPECT_NEAR(mapInversePositionComputation(kDocument, 0.9075712110370514, -1.0471975511965979, 0.8726646259971648,
                                            0.5235987755982989, &azimuth),
              5897082.52, 0.01);
  kst::SetGeoDocumentLookup(previous);
  g_document = nullptr;
}

}  // namespace
