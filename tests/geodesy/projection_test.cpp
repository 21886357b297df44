// Transverse Mercator and Gauss-Krüger against GeographicLib's exact
// transverse Mercator, UTM against PROJ, and the zone presets.
#include <gtest/gtest.h>
#include <proj.h>

#include <GeographicLib/TransverseMercatorExact.hpp>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "geodesy/kst_translate.h"
#include "kstmap/datum.h"
#include "kstmap/epsg.h"
#include "proj_reference.h"
#include "register_builder.h"

namespace {

using kst::TTranslate;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

using kst::test::Register;

// Largest forward error (metres) and largest round-trip error (metres)
// against the exact projection, over latitudes -80..80 at a distance dl
// (degrees) from the axis.
struct Errors { double forward = 0, inverse = 0; };

Errors Measure(TTranslate& t, const GeographicLib::TransverseMercatorExact& exact, double lon0Deg, double k0,
               double falseEasting, double falseNorthing, double dl) {
  Errors e;
  for (double lat = -80; lat <= 80; lat += 5) {
    for (double sign : {-1.0, 1.0}) {
      double lon = lon0Deg + sign * dl, x, y;
      exact.Forward(lon0Deg, lat, lon, x, y);
      double X, Y;
      t.BL2XY(lat * kDeg, lon * kDeg, X, Y);
      double dx = X - (y + falseNorthing), dy = Y - (x + falseEasting);
      e.forward = std::max(e.forward, std::hypot(dx, dy));
      double B, L;
      t.XY2BL(X, Y, B, L);
      double err = std::hypot((B - lat * kDeg) * 6378137, (L - lon * kDeg) * 6378137 * std::cos(lat * kDeg));
      e.inverse = std::max(e.inverse, err);
    }
  }
  (void)k0;
  return e;
}

// Error bounds of the series by distance from the axis, measured on both
// ellipsoids. Within 3 degrees the meridian-arc series (to e^6) bounds the
// error at 0.96 mm at high latitudes; further out the longitude series grows.
struct Band { double dl, forward, inverse; };
constexpr Band kTransverseMercatorBands[] = {
    {0.5, 0.001, 0.001}, {1, 0.001, 0.001}, {2, 0.001, 0.001}, {3, 0.001, 0.001},
    {4, 0.001, 0.003},   {6, 0.012, 0.05},   {9, 0.2, 0.9},
};

TEST(TransverseMercator, AgreesWithTheExactProjection) {
  struct System { int ellipsoid; double a, f; } systems[] = {{9, 6378137, 1 / 298.257223563},
                                                             {1, 6378245, 1 / 298.3}};
  for (auto s : systems) {
    for (double k0 : {1.0, 0.9996}) {
      TTranslate t;
      MAPREGISTEREX reg = Register(15, 17, s.ellipsoid);
      reg.AxisMeridian = 33 * kDeg;
      reg.FalseEasting = 500000;
      reg.ScaleFactor = k0;
      ASSERT_EQ(t.SetProjection(&reg), 1);
      GeographicLib::TransverseMercatorExact exact(s.a, s.f, k0);
      for (auto band : kTransverseMercatorBands) {
        Errors e = Measure(t, exact, 33, k0, 500000, 0, band.dl);
        EXPECT_LT(e.forward, band.forward) << "ellipsoid " << s.ellipsoid << " k0 " << k0 << " dl " << band.dl;
        EXPECT_LT(e.inverse, band.inverse) << "ellipsoid " << s.ellipsoid << " k0 " << k0 << " dl " << band.dl;
        if (k0 == 1)
          std::printf("TM ellipsoid %d, %.1f deg from the axis: forward %.6f m, round trip %.6f m\n", s.ellipsoid,
                      band.dl, e.forward, e.inverse);
      }
    }
  }
}

// Krüger's series against PROJ's tmerc (its exact form) on a table of
// latitudes -80..84 and offsets 0..10 degrees either side of the axis:
// forward within a millimetre of PROJ, and PROJ's plane point taken back to
// the geodetic point within a millimetre on the ground.
TEST(TransverseMercator, ExactSeriesAgreesWithProjTenDegreesOut) {
  struct Case { int mapType, ellipsoid; double k0, axisDeg, lat0Deg, falseNorthing; const char* definition; } cases[] = {
      {15, 9, 1, 33, 0, 0, "+proj=tmerc +lon_0=33 +k=1 +x_0=500000 +ellps=WGS84"},
      {15, 9, 0.9996, -69, 0, 10000000, "+proj=tmerc +lon_0=-69 +k=0.9996 +x_0=500000 +y_0=10000000 +ellps=WGS84"},
      {15, 1, 1, 39, 30, 0, "+proj=tmerc +lat_0=30 +lon_0=39 +k=1 +x_0=500000 +ellps=krass"},
      {11, 9, 0.9996, 39, 0, 0, "+proj=utm +zone=37 +ellps=WGS84"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.definition);
    kst::test::Proj proj(c.definition);
    ASSERT_TRUE(proj.valid());
    TTranslate t;
    t.SetExactTransverseMercator(true);
    MAPREGISTEREX reg = Register(c.mapType, 17, c.ellipsoid);
    reg.AxisMeridian = c.axisDeg * kDeg;
    reg.MainPointParallel = c.lat0Deg * kDeg;
    reg.FalseEasting = 500000;
    reg.FalseNorthing = c.falseNorthing;
    reg.ScaleFactor = c.k0;
    ASSERT_EQ(t.SetProjection(&reg), 1);
    ASSERT_TRUE(t.ExactTransverseMercator());
    double forward = 0, inverse = 0;
    for (double lat = -80; lat <= 84; lat += 4)
      for (double dl = -10; dl <= 10; dl += 0.5) {
        double B = lat * kDeg, L = (c.axisDeg + dl) * kDeg, X, Y, Xp, Yp;
        t.BL2XY(B, L, X, Y);
        ASSERT_TRUE(proj.Forward(B, L, Xp, Yp)) << lat << " " << dl;
        forward = std::max(forward, std::hypot(X - Xp, Y - Yp));
        EXPECT_LT(std::hypot(X - Xp, Y - Yp), 0.001) << lat << " " << dl;
        double b, l;
        t.XY2BL(Xp, Yp, b, l);
        double ground = std::hypot((b - B) * 6378137, (l - L) * 6378137 * std::cos(B));
        inverse = std::max(inverse, ground);
        EXPECT_LT(ground, 0.001) << lat << " " << dl;
      }
    std::printf("exact TM %s: forward %.3g m, inverse %.3g m\n", c.definition, forward, inverse);
  }
}

// The exact form keeps the rules of the zone formulas around it: the pole
// clamp, the zone prefix and the turn of the axes.
TEST(TransverseMercator, ExactSeriesKeepsPoleZoneAndTurn) {
  TTranslate t;
  t.SetExactTransverseMercator(true);
  MAPREGISTEREX reg = Register(15, 17, 9);
  reg.FalseEasting = 500000;
  reg.ScaleFactor = 0.9996;
  ASSERT_EQ(t.SetProjection(&reg), 1);
  double X, Y;
  t.BL2XY(0, 0, X, Y);
  EXPECT_NEAR(X, 0, 1e-9);
  EXPECT_NEAR(Y, 500000, 1e-9);
  t.BL2XY(kPi / 2, 0, X, Y);
  EXPECT_NEAR(Y, 500000, 1e-6);
  double B, L;
  t.XY2BL(X, Y, B, L);
  EXPECT_NEAR(B, kPi / 2 - 0.00001, 1e-9);
  // Far beyond the pole the inverse stops short of it as the zone form does.
  t.XY2BL(3e7, 500000, B, L);
  EXPECT_LE(B, kPi / 2 - 0.00001);

  reg.TurnAngle = 0.3;
  reg.AxisMeridian = 27 * kDeg;
  ASSERT_EQ(t.SetProjection(&reg), 1);
  TTranslate plain = t;
  plain.SetExactTransverseMercator(false);
  for (double lat : {-45.0, 10.0, 70.0}) {
    double Xe, Ye, Xs, Ys;
    t.BL2XY(lat * kDeg, 28 * kDeg, Xe, Ye);
    plain.BL2XY(lat * kDeg, 28 * kDeg, Xs, Ys);
    // One degree from the axis both forms agree to a millimetre.
    EXPECT_NEAR(Xe, Xs, 0.001) << lat;
    EXPECT_NEAR(Ye, Ys, 0.001) << lat;
    t.XY2BL(Xe, Ye, B, L);
    EXPECT_NEAR(B, lat * kDeg, 1e-10);
    EXPECT_NEAR(L, 28 * kDeg, 1e-10);
  }
}

TEST(GaussKruger, AgreesWithTheExactProjectionOnKrassowsky) {
  TTranslate t;
  MAPREGISTEREX reg = Register(1, 1, 1);
  reg.AxisMeridian = 39 * kDeg;
  ASSERT_EQ(t.SetProjection(&reg), 1);
  ASSERT_EQ(t.GetNumberZone(), 7);
  GeographicLib::TransverseMercatorExact exact(6378245, 1 / 298.3, 1);
  // The Krassowsky series in metres are finer: 0.05 mm forward, 0.3 mm
  // round trip out to 6 degrees.
  constexpr Band kBands[] = {{0.5, 0.0001, 0.0003}, {1, 0.0001, 0.0003}, {2, 0.0001, 0.0003},
                             {3, 0.0001, 0.0003},   {4, 0.0001, 0.0003}, {6, 0.0002, 0.0003}};
  for (auto band : kBands) {
    Errors e = Measure(t, exact, 39, 1, 7500000, 0, band.dl);
    EXPECT_LT(e.forward, band.forward) << band.dl;
    EXPECT_LT(e.inverse, band.inverse) << band.dl;
    std::printf("GK %.1f deg from the axis: forward %.6f m, round trip %.6f m\n", band.dl, e.forward, e.inverse);
  }
}

using kst::test::Proj;

TEST(Utm, AgreesWithProj) {
  struct Case { int mapType, ellipsoid; const char* definition; double axisDeg, falseNorthing; } cases[] = {
      {11, 9, "+proj=utm +zone=37 +ellps=WGS84", 39, 0},
      {11, 9, "+proj=utm +zone=19 +south +ellps=WGS84", -69, 10000000},
      {10, 5, "+proj=utm +zone=15 +ellps=clrk66", -93, 0},
  };
  for (auto c : cases) {
    Proj proj(c.definition);
    ASSERT_TRUE(proj.valid()) << c.definition;
    TTranslate t;
    MAPREGISTEREX reg = Register(c.mapType, 17, c.ellipsoid);
    reg.AxisMeridian = c.axisDeg * kDeg;
    reg.FalseEasting = 500000;
    reg.FalseNorthing = c.falseNorthing;
    ASSERT_EQ(t.SetProjection(&reg), 1);
    EXPECT_EQ(t.GetNumberZone(), 0);
    double worst = 0;
    for (double lat = -80; lat <= 84; lat += 4) {
      if ((c.falseNorthing != 0) != (lat < 0)) continue;
      for (double dl = -3; dl <= 3; dl += 1) {
        double X, Y, Xp, Yp;
        t.BL2XY(lat * kDeg, (c.axisDeg + dl) * kDeg, X, Y);
        ASSERT_TRUE(proj.Forward(lat * kDeg, (c.axisDeg + dl) * kDeg, Xp, Yp));
        worst = std::max(worst, std::hypot(X - Xp, Y - Yp));
      }
    }
    EXPECT_LT(worst, 0.001) << c.definition;
  }
}

TEST(Utm, PresetsRecomputeTheConstantsOfTheirEllipsoid) {
  // A UTM system on WGS 84 switched to NAD 27 converts like a fresh Clarke
  // 1866 system, never with the constants of the ellipsoid it had before.
  TTranslate t;
  MAPREGISTEREX reg = Register(11, 17, 9);
  reg.AxisMeridian = -93 * kDeg;
  reg.FalseEasting = 500000;
  ASSERT_EQ(t.SetProjection(&reg), 1);
  t.InitUTMforNAD27();
  EXPECT_EQ(t.GetEllipsoid(), 5);
  Proj clarke("+proj=utm +zone=15 +ellps=clrk66");
  double X, Y, Xp, Yp;
  t.BL2XY(45 * kDeg, -91 * kDeg, X, Y);
  clarke.Forward(45 * kDeg, -91 * kDeg, Xp, Yp);
  EXPECT_NEAR(X, Xp, 0.001);
  EXPECT_NEAR(Y, Yp, 0.001);
  t.InitUTMforWGS84();
  Proj wgs("+proj=utm +zone=15 +ellps=WGS84");
  t.BL2XY(45 * kDeg, -91 * kDeg, X, Y);
  wgs.Forward(45 * kDeg, -91 * kDeg, Xp, Yp);
  EXPECT_NEAR(X, Xp, 0.001);
  EXPECT_NEAR(Y, Yp, 0.001);
}

TEST(Utm, Vn2000ThreeDegreeZonesKeepTheirScaleFactor) {
  TTranslate t;
  MAPREGISTEREX reg = Register(23, 17, 9);
  reg.AxisMeridian = 105 * kDeg;
  reg.FalseEasting = 500000;
  reg.ScaleFactor = 0.9999;
  ASSERT_EQ(t.SetProjection(&reg), 1);
  EXPECT_EQ(t.GetScaleFactor(), 0.9999);
  EXPECT_EQ(t.GetDatumCount(), 7);  // the VN-2000 datum comes with the map type
  Proj proj("+proj=tmerc +lon_0=105 +k=0.9999 +x_0=500000 +ellps=WGS84");
  double X, Y, Xp, Yp;
  t.BL2XY(21 * kDeg, 106.5 * kDeg, X, Y);
  proj.Forward(21 * kDeg, 106.5 * kDeg, Xp, Yp);
  EXPECT_NEAR(X, Xp, 0.001);
  EXPECT_NEAR(Y, Yp, 0.001);
  // UTM itself stays at 0.9996.
  MAPREGISTEREX utm = Register(22, 17, 9);
  utm.ScaleFactor = 0.9999;
  t.SetProjection(&utm);
  EXPECT_EQ(t.GetScaleFactor(), 0.9996);
}

TEST(TransverseMercator, PolesAndLongitudeBranches) {
  TTranslate t;
  MAPREGISTEREX reg = Register(11, 17, 9);
  reg.FalseEasting = 500000;
  ASSERT_EQ(t.SetProjection(&reg), 1);
  double X, Y;
  t.BL2XY(0, 0, X, Y);
  EXPECT_NEAR(X, 0, 1e-9);
  EXPECT_NEAR(Y, 500000, 1e-9);
  t.BL2XY(kPi / 2, 0, X, Y);
  EXPECT_NEAR(Y, 500000, 1e-9);
  double Xn, Yn;
  t.BL2XY(kPi / 2 - 0.00001, 0.3, Xn, Yn);
  t.BL2XY(kPi / 2, 0.3, X, Y);
  EXPECT_EQ(X, Xn);
  EXPECT_EQ(Y, Yn);

  // lambda0 = -0.9: a longitude above 300 degrees is taken one turn lower.
  MAPREGISTEREX west = reg;
  west.MapType = 15;
  west.ScaleFactor = 0.9996;
  west.AxisMeridian = -0.9;
  t.SetProjection(&west);
  double Xa, Ya, Xb, Yb;
  t.BL2XY(0.5, 5.3, Xa, Ya);
  t.BL2XY(0.5, 5.3 - 2 * kPi, Xb, Yb);
  EXPECT_EQ(Xa, Xb);
  EXPECT_EQ(Ya, Yb);
  // So is one of 5.2 rad, whose difference from the axis exceeds half a turn.
  t.BL2XY(0.5, 5.2, Xa, Ya);
  t.BL2XY(0.5, 5.2 - 2 * kPi, Xb, Yb);
  EXPECT_EQ(Xa, Xb);
  EXPECT_EQ(Ya, Yb);

  // Far beyond the pole: Gauss-Krüger gives the pole, transverse Mercator
  // stops just short of it.
  double B, L;
  t.XY2BL(30000000, 500000, B, L);
  EXPECT_EQ(B, kPi / 2 - 0.00001);
  TTranslate gk;
  MAPREGISTEREX pulkovo = Register(1, 1, 1);
  gk.SetProjection(&pulkovo);
  gk.XY2BL(30000000, 1500000, B, L);
  EXPECT_EQ(B, kPi / 2);
}

TEST(TransverseMercator, AxisNearTheAntimeridian) {
  // User UTM systems whose axis lies near the 180th meridian, with points on
  // both sides of it, against PROJ; the series and the exact form alike.
  struct Case { double axis, lat, lon; } cases[] = {
      {-177, 10, 179.9}, {-179, 45, 178}, {-177, -30, -179.5}, {177, 60, -179.9},
      {179, -45, -178},  {-179.5, 0, 179.5}, {3, 20, 359}, {-3, 20, 358},
  };
  for (bool exact : {false, true}) {
    for (auto c : cases) {
      MAPREGISTEREX reg = Register(11, 17, 9);
      reg.AxisMeridian = c.axis * kDeg;
      reg.FalseEasting = 500000;
      HANDLE system = mapCreateUserSystemParameters(&reg, nullptr, nullptr);
      ASSERT_NE(system, 0);
      Proj proj("+proj=tmerc +lon_0=" + std::to_string(c.axis) + " +k=0.9996 +x_0=500000 +ellps=WGS84");
      double Xp, Yp;
      ASSERT_TRUE(proj.Forward(c.lat * kDeg, c.lon * kDeg, Xp, Yp));
      double X, Y;
      if (exact) {
        TTranslate t;
        ASSERT_EQ(t.SetProjection(&reg), 1);
        t.SetExactTransverseMercator(true);
        t.BL2XY(c.lat * kDeg, c.lon * kDeg, X, Y);
      } else {
        X = c.lat * kDeg;
        Y = c.lon * kDeg;
        ASSERT_EQ(mapUserGeoToPlane(system, &X, &Y), 1);
      }
      EXPECT_NEAR(X, Xp, 0.001) << c.axis << " " << c.lon << (exact ? " exact" : "");
      EXPECT_NEAR(Y, Yp, 0.001) << c.axis << " " << c.lon << (exact ? " exact" : "");
      mapDeleteUserSystemParameters(system);
    }
  }
}

TEST(Zones, UtmAndGaussKrugerZonesAcrossTheAntimeridian) {
  // A point near the 180th meridian from the zone on one side into the zone
  // on the other, against PROJ.
  struct Case { const char* from; const char* to; int zoneFrom, zoneTo; double lat, lon; bool gk; } cases[] = {
      {"+proj=utm +zone=60 +ellps=WGS84", "+proj=utm +zone=1 +ellps=WGS84", 60, 1, 45, 179.9, false},
      {"+proj=utm +zone=1 +ellps=WGS84", "+proj=utm +zone=60 +ellps=WGS84", 1, 60, 45, -179.9, false},
      {"+proj=utm +zone=60 +ellps=WGS84", "+proj=utm +zone=1 +ellps=WGS84", 60, 1, -20, 177.5, false},
      {"+proj=utm +zone=1 +ellps=WGS84", "+proj=utm +zone=60 +ellps=WGS84", 1, 60, 70, -179.5, false},
      {"+proj=tmerc +lon_0=177 +x_0=30500000 +ellps=krass", "+proj=tmerc +lon_0=183 +x_0=31500000 +ellps=krass", 30,
       31, 50, 179.9, true},
      {"+proj=tmerc +lon_0=183 +x_0=31500000 +ellps=krass", "+proj=tmerc +lon_0=177 +x_0=30500000 +ellps=krass", 31,
       30, 50, -179.9, true},
  };
  for (auto c : cases) {
    Proj from(c.from), to(c.to);
    double X, Y, Xt, Yt;
    ASSERT_TRUE(from.Forward(c.lat * kDeg, c.lon * kDeg, X, Y));
    ASSERT_TRUE(to.Forward(c.lat * kDeg, c.lon * kDeg, Xt, Yt));
    int result = c.gk ? mapPlaneToPlaneByZone(c.zoneFrom, c.zoneTo, &X, &Y)
                      : mapPlaneUTMToPlaneUTMByZone(c.zoneFrom, c.zoneTo, &X, &Y);
    ASSERT_EQ(result, 1);
    // The Gauss-Kruger series of the zones hold to a few centimetres.
    double tolerance = c.gk ? 0.05 : 0.001;
    EXPECT_NEAR(X, Xt, tolerance) << c.zoneFrom << " to " << c.zoneTo << " at " << c.lon;
    EXPECT_NEAR(Y, Yt, tolerance) << c.zoneFrom << " to " << c.zoneTo << " at " << c.lon;
  }
}

TEST(TransverseMercator, TurnedAxesRoundTrip) {
  for (int kind : {1, 17}) {
    TTranslate t;
    MAPREGISTEREX reg = Register(kind == 1 ? 215 : 218, kind, kind == 1 ? 1 : 9);
    reg.AxisMeridian = 44 * kDeg;
    reg.TurnAngle = 0.01;
    ASSERT_EQ(t.SetProjection(&reg), 1);
    double X, Y, B, L;
    t.BL2XY(48 * kDeg, 45 * kDeg, X, Y);
    t.XY2BL(X, Y, B, L);
    EXPECT_NEAR(B, 48 * kDeg, 1e-10) << kind;
    EXPECT_NEAR(L, 45 * kDeg, 1e-10) << kind;
  }
}

TEST(LocalSystems, DistrictsOfTheSk63Systems) {
  // A point on a district's axis has Y equal to the district's easting shift
  // (false easting 0, zone 0) and X equal to the meridian arc less the
  // district's northing constant.
  auto project = [](int letter, double B, double& X, double& Y, double& axis) {
    TTranslate t;
    MAPREGISTEREX reg = Register(18, 1, 1);
    reg.ZoneIdent = letter;
    reg.ZoneNumber = 0;
    t.SetProjection(&reg);
    axis = t.GetAxisMeridian();
    t.BL2XY(B, axis, X, Y);
  };
  TTranslate arc;
  arc.SetTopoTranslate(0, 1, nullptr);
  double Xarc, Yarc;
  arc.BL2XY(55 * kDeg, 0, Xarc, Yarc);
  struct Case { int letter; double northing, easting, axisDeg; } cases[] = {
      {'A', 12900.566, 300000, 41 + 32 / 60.0}, {'a', 12900.566, 300000, 41 + 32 / 60.0},
      {'L', 16586.442, 500000, 81 + 31 / 60.0}, {'M', 12900.566, 300000, 79 + 28 / 60.0},
      {'N', 16586.442, 250000, 20 + 58 / 60.0}, {'O', 14743.504, 200000, 29 + 3 / 60.0},
      {'V', 9214.69, 300000, 49 + 2 / 60.0},    {'X', 9214.69, 300000, 23 + 30 / 60.0},
      {'@', 12900.566, 250000, 32 + 29 / 60.0},  // outside the letters: district "P"
  };
  for (auto c : cases) {
    double X, Y, axis;
    project(c.letter, 55 * kDeg, X, Y, axis);
    EXPECT_NEAR(axis, c.axisDeg * kDeg, 1e-12) << char(c.letter);
    EXPECT_NEAR(Y, c.easting, 1e-6) << char(c.letter);
    EXPECT_NEAR(X, Xarc - c.northing, 1e-6) << char(c.letter);
  }
}

}  // namespace
