// Datum conversions by name and the zone functions of the C interface.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/kst_datum.h"
#include "kstmap.h"
#include "proj_reference.h"

namespace {
constexpr double kDeg = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;

// Plane coordinates (X north, Y east) of a PROJ projection.
void Project(const std::string& definition, double B, double L, double& X, double& Y) {
  kst::test::Proj proj(definition);
  // A fatal assertion needs a function returning void, so the coordinates are handed back through
  // X and Y.
  ASSERT_TRUE(proj.valid());
  proj.Forward(B, L, X, Y);
}
}  // namespace

TEST(DatumByName, ChainsOfFixedModes) {
  using Fn3 = int (*)(HMAP, double*, double*, double*);
  using Ex = void (*)(double*, double*, double*);
  // A null function pointer marks a form that is not tested in that row. The expected result is
  // built from the fixed modes, applied one after the other.
  struct Case {
    Fn3 f3;
    Ex ex;
    int first, second;  // modes; 0 for none
  } cases[] = {
      {mapGeo42ToGeoWGS843D, mapGeo42ToGeoWGS84Ex, 1, 2},
      {mapGeoWGS84ToGeo423D, nullptr, 5, 4},
      {mapGeo42ToGeoEP903D, mapGeo42ToGeoEP90Ex, 1, 0},
      {mapGeoEP90ToGeo423D, mapGeoEP90ToGeo42Ex, 4, 0},
      {nullptr, mapGeoEP90ToGeoWGS843D, 2, 0},
      {nullptr, mapGeo95ToGeoEP90Ex, 7, 0},
      {nullptr, mapGeoEP90ToGeo95Ex, 8, 0},
  };
  for (const Case& c : cases) {
    // Shows the chain as digits: 12 is mode 1 followed by mode 2, and 10 is mode 1 alone.
    SCOPED_TRACE(c.first * 10 + c.second);
    double B = 55 * kDeg, L = 37 * kDeg, H = 150;
    kst::ttrBL2BL7(B, L, H, &B, &L, &H, c.first);
    if (c.second) kst::ttrBL2BL7(B, L, H, &B, &L, &H, c.second);
    if (c.f3) {
      double b = 55 * kDeg, l = 37 * kDeg, h = 150;
      EXPECT_EQ(c.f3(0, &b, &l, &h), 1);
      // Exact equality is meant: the named function must give the same numbers as its chain of
      // modes, with no extra rounding.
      EXPECT_EQ(b, B);
      EXPECT_EQ(l, L);
      EXPECT_EQ(h, H);
      EXPECT_EQ(c.f3(0, nullptr, &l, &h), 0);
      // A null height is read as 0.
      b = 55 * kDeg, l = 37 * kDeg;
      EXPECT_EQ(c.f3(0, &b, &l, nullptr), 1);
      // The expected latitude was computed at 150 m and this one at height 0, so they agree
      // closely but not exactly.
      EXPECT_NEAR(b, B, 1e-9);
    }
    if (c.ex) {
      double b = 55 * kDeg, l = 37 * kDeg, h = 150;
      c.ex(&b, &l, &h);
      EXPECT_EQ(b, B);
      EXPECT_EQ(h, H);
      // This form returns nothing, so the check is only that a null latitude is survived.
      c.ex(nullptr, &l, &h);
    }
  }
  // The 2D forms agree with the 3D ones at height 0.
  double b = 0.9, l = 0.6, b3 = 0.9, l3 = 0.6, h = 0;
  EXPECT_EQ(mapGeo42ToGeoWGS84(0, &b, &l), 1);
  mapGeo42ToGeoWGS843D(0, &b3, &l3, &h);
  EXPECT_EQ(b, b3);
  EXPECT_EQ(mapGeoWGS84ToGeo42(0, &b, &l), 1);
  EXPECT_NEAR(b, 0.9, 1e-8);
  EXPECT_EQ(mapGeo42ToGeoEP90(0, &b, nullptr), 0);
  EXPECT_EQ(mapGeoEP90ToGeo42(0, &b, &l), 1);
  double nb = 0.5, nl = 0.8, nh = 0;
  EXPECT_EQ(mapGeoNahrwanToGeoWGS843D(&nb, &nl, &nh), 1);
  EXPECT_GT(std::fabs(nb - 0.5), 1e-6);
  EXPECT_EQ(mapGeoWGS84ToGeo42Ex(&nb, &nl, nullptr), 1);
  // Out of range: limited, untransformed.
  double far = 4, lon = 0.5;
  // Here the answer is 1 although the latitude was only cut to the pole; ttrBL2BL7 itself reports
  // 0 for such a point. The result of the named form therefore does not tell whether a
  // transformation took place.
  EXPECT_EQ(mapGeo42ToGeoEP90(0, &far, &lon), 1);
  EXPECT_DOUBLE_EQ(far, kPi / 2);
  EXPECT_EQ(lon, 0.5);
}

TEST(DatumByName, PlaneConversions) {
  // WGS 84 to the SK-42 Gauss-Krüger plane in the zone of the longitude.
  double b = 55 * kDeg, l = 37.5 * kDeg;
  ASSERT_EQ(mapGeoWGS84ToPlane42(0, &b, &l), 1);
  double B42 = 55 * kDeg, L42 = 37.5 * kDeg, H = 0;
  // Modes 5 and 4 lead from WGS 84 to SK-42, leaving only the projection to be compared with PROJ.
  kst::ttrBL2BL7(B42, L42, H, &B42, &L42, &H, 5);
  kst::ttrBL2BL7(B42, L42, H, &B42, &L42, &H, 4);
  double X, Y;
  // Longitude 37.5 falls in zone 37.5 / 6 + 1 = 7, whose axis is 7 * 6 - 3 = 39 degrees and whose
  // false easting is 7500000, the zone number followed by 500 km.
  Project("+proj=tmerc +ellps=krass +lon_0=39 +k=1 +x_0=7500000", B42, L42, X, Y);
  EXPECT_NEAR(b, X, 0.01);
  EXPECT_NEAR(l, Y, 0.01);
  // Slightly above a quarter turn (1.5708). The plane conversion refuses it and keeps the value,
  // where the geodetic conversions cut it to the pole.
  double high = 1.58, lon = 0.5;
  EXPECT_EQ(mapGeoWGS84ToPlane42(0, &high, &lon), 0);
  EXPECT_EQ(high, 1.58);
  lon = -4;
  EXPECT_EQ(mapGeoWGS84ToPlane42(0, &b, &lon), 0);
  EXPECT_EQ(mapGeoWGS84ToPlane42(0, nullptr, &lon), 0);

  // SK-42 to the Nahrwan UTM plane; the height is only read.
  double bx = 30 * kDeg, ly = 48 * kDeg, h = 20, ux, uy;
  ASSERT_EQ(kst::ttrBL422XYNAHRWAN(bx, ly, h, &ux, &uy), 1);
  EXPECT_EQ(mapGeo42ToPlaneUTM3D(0, &bx, &ly, &h), 1);
  EXPECT_EQ(bx, ux);
  EXPECT_EQ(ly, uy);
  EXPECT_EQ(h, 20);
  double ex = 30 * kDeg, ey = 48 * kDeg;
  mapGeo42ToPlaneUTMEx(&ex, &ey, 20);
  EXPECT_EQ(ex, ux);
}

TEST(Zones, AxisMeridiansAndZoneNumbers) {
  // The axis is zone * 6 - 3 degrees, counted eastwards from Greenwich without a change of sign,
  // so zone 60 gives 357 and not -3. Numbers outside 1 to 60 give 0.
  EXPECT_NEAR(mapGetAxisMeridianByZone(7), 39 * kDeg, 1e-15);
  EXPECT_NEAR(mapGetAxisMeridianByZone(60), 357 * kDeg, 1e-15);
  EXPECT_EQ(mapGetAxisMeridianByZone(0), 0);
  EXPECT_EQ(mapGetAxisMeridianByZone(61), 0);
  // Longitudes are first brought into one turn: -3 becomes 357 and so zone 60, 757.5 becomes 37.5
  // and so zone 7, and -357 becomes 3 and so zone 1.
  for (auto [deg, zone] : {std::pair{-3.0, 60}, {0.0, 1}, {359.9, 60}, {37.5, 7}, {720 + 37.5, 7}, {-357.0, 1}})
    EXPECT_EQ(mapGetZoneByMeridian(deg * kDeg), zone) << deg;
  EXPECT_EQ(mapGetZoneByMeridian(std::nan("")), 1);
}

TEST(Zones, GaussKrugerZones) {
  // Plane to SK-42 against PROJ's transverse Mercator on Krassowsky.
  double X, Y;
  Project("+proj=tmerc +ellps=krass +lon_0=39 +k=1 +x_0=7500000", 55 * kDeg, 40 * kDeg, X, Y);
  // Zone 0 means that the zone is read from the millions of the easting, here 7, so both calls
  // must give the same point.
  for (int zone : {7, 0}) {
    double x = X, y = Y;
    ASSERT_EQ(mapPlaneToGeo42ByZone(zone, &x, &y), 1);
    EXPECT_NEAR(x, 55 * kDeg, 1e-9);
    EXPECT_NEAR(y, 40 * kDeg, 1e-9);
  }
  // A zone prefix above 60 is read as zone 60.
  double x = 6e6, y = 75e6, x60 = x, y60 = y;
  ASSERT_EQ(mapPlane42ToGeo42ByZone(0, &x, &y), 1);
  ASSERT_EQ(mapPlane42ToGeo42ByZone(60, &x60, &y60), 1);
  EXPECT_EQ(x, x60);
  EXPECT_EQ(y, y60);
  EXPECT_EQ(mapPlaneToGeo42ByZone(7, nullptr, &y), 0);

  // Own zone: the zone of the longitude.
  double b = 55 * kDeg, l = 40 * kDeg;
  ASSERT_EQ(mapGeo42ToPlaneByOwnZone(&b, &l), 1);
  EXPECT_NEAR(b, X, 0.01);
  EXPECT_NEAR(l, Y, 0.01);

  // Zone to zone, and the refusals.
  double px = X, py = Y;
  ASSERT_EQ(mapPlaneToPlaneByZone(7, 8, &px, &py), 1);
  double X8, Y8;
  Project("+proj=tmerc +ellps=krass +lon_0=45 +k=1 +x_0=8500000", 55 * kDeg, 40 * kDeg, X8, Y8);
  EXPECT_NEAR(px, X8, 0.01);
  EXPECT_NEAR(py, Y8, 0.01);
  // Equal zones leave nothing to do, and the answer is 1 even for null pointers. For different
  // zones a null coordinate is refused.
  EXPECT_EQ(mapPlaneToPlaneByZone(8, 8, nullptr, nullptr), 1);
  EXPECT_EQ(mapPlaneToPlaneByZone(8, 8, &px, &py), 1);
  EXPECT_NEAR(px, X8, 0.01);
  // Zone 0 is refused here; it does not stand for the prefix of the easting as in
  // mapPlaneToGeo42ByZone.
  EXPECT_EQ(mapPlaneToPlaneByZone(0, 8, &px, &py), 0);
  EXPECT_EQ(mapPlaneToPlaneByZone(7, 61, &px, &py), 0);
  EXPECT_EQ(mapPlaneToPlaneByZone(7, 8, &px, nullptr), 0);
}

TEST(Zones, UtmZones) {
  double X, Y;
  // UTM zones count from 180 west, so zone 37 has its axis at 37 * 6 - 183 = 39 degrees, the same
  // as Gauss-Krüger zone 7. The easting passed on has no zone prefix.
  Project("+proj=utm +zone=37 +ellps=WGS84", 55 * kDeg, 40 * kDeg, X, Y);
  double x = X, y = Y;
  ASSERT_EQ(mapPlaneUTMToGeoWGS84ByZone(37, &x, &y), 1);
  EXPECT_NEAR(x, 55 * kDeg, 1e-9);
  EXPECT_NEAR(y, 40 * kDeg, 1e-9);
  double X1, Y1;
  Project("+proj=utm +zone=1 +ellps=WGS84", -20 * kDeg, -178 * kDeg, X1, Y1);
  x = X1, y = Y1;
  ASSERT_EQ(mapPlaneUTMToGeoWGS84ByZone(1, &x, &y), 1);
  EXPECT_NEAR(x, -20 * kDeg, 1e-9);
  // Zone 1 borders on the 180 degree meridian, so -178 and 182 are both accepted: the remainder
  // drops whole turns from the difference.
  EXPECT_NEAR(std::remainder(y + 178 * kDeg, 2 * kPi), 0, 1e-9);

  double X38, Y38;
  Project("+proj=utm +zone=38 +ellps=WGS84", 55 * kDeg, 40 * kDeg, X38, Y38);
  x = X, y = Y;
  // The point at 40 degrees lies outside zone 38, which begins at 42, and is still projected about
  // that zone's axis at 45.
  ASSERT_EQ(mapPlaneUTMToPlaneUTMByZone(37, 38, &x, &y), 1);
  EXPECT_NEAR(x, X38, 0.01);
  EXPECT_NEAR(y, Y38, 0.01);
  EXPECT_EQ(mapPlaneUTMToPlaneUTMByZone(37, 38, nullptr, &y), 0);
  EXPECT_EQ(mapPlaneUTMToGeoWGS84ByZone(37, &x, nullptr), 0);
}
