/*
 * Checks how a map register, an ellipsoid and a datum are turned into an EPSG code, and how a
 * register is refined from them. The constants and Zone build the inputs, mostly rows of case
 * tables, and the functions under test are called directly on these records. The recognisers
 * decide whether a datum, ellipsoid or axis is a known one. Finding a code only reads the
 * register, while refinement and setting the ellipsoid kind write to the records passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "geodesy/kst_epsgcode.h"
#include "geodesy/register_builder.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;
const ELLIPSOIDPARAM kKrassowsky{6378245, 0.003352329869259135};
const ELLIPSOIDPARAM kWgs84{6378137, 0.0033528106647474805};
// Shares the semi-major axis of WGS 84, so only the zero flattening tells the two apart.
const ELLIPSOIDPARAM kSphere{6378137, 0};
const ELLIPSOIDPARAM kClarke{6378206.4, 0.0033900753039276207};
// Zero shifts count as WGS 84 under kind 7 and under kind 0, but not under kind 3, which
// kZeroKind3 is there to show.
const DATUMPARAM kWgsDatum{0, 0, 0, 0, 0, 0, 0, 7, 0};
const DATUMPARAM kNoDatum{};
const DATUMPARAM kSk42{23.57, -140.95, -79.8, 0, -0.35, -0.79, -2.2e-7, 7, 0};
// The same rotations and scale as kSk42, with shifts changed by 0.36, -0.08 and -0.18 and kind 14
// instead of 7. The SK-95 pair differs by the same amounts.
const DATUMPARAM kSk42Sgs{23.93, -141.03, -79.98, 0, -0.35, -0.79, -2.2e-7, 14, 0};
const DATUMPARAM kSk95{24.47, -130.89, -81.56, 0, 0, -0.13, -2.2e-7, 7, 0};
const DATUMPARAM kSk95Sgs{24.83, -130.97, -81.74, 0, 0, -0.13, -2.2e-7, 14, 0};
const DATUMPARAM kZeroKind3{0, 0, 0, 0, 0, 0, 0, 3, 0};

// Takes the axis in degrees and stores radians. Projection kind 1 gets map type 1, any other kind
// gets 15.
MAPREGISTEREX Zone(int kind, double axisDeg, double scale, double falseEasting, double falseNorthing = 0) {
  MAPREGISTEREX reg = kst::test::Register(kind == 1 ? 1 : 15, kind);
  reg.AxisMeridian = axisDeg * kDeg;
  reg.ScaleFactor = scale;
  reg.FalseEasting = falseEasting;
  reg.FalseNorthing = falseNorthing;
  return reg;
}

TEST(EpsgCodeRecognisers, DatumsAndEllipsoids) {
  EXPECT_TRUE(kst::IsDatumWGS84(&kWgsDatum));
  EXPECT_TRUE(kst::IsDatumWGS84(&kNoDatum));
  EXPECT_FALSE(kst::IsDatumWGS84(&kZeroKind3));
  EXPECT_TRUE(kst::IsDatumSK42(&kSk42) && kst::IsDatumSK42(&kSk42Sgs));
  EXPECT_TRUE(kst::IsDatumSK95(&kSk95) && kst::IsDatumSK95(&kSk95Sgs));
  DATUMPARAM mixed = kSk42;
  mixed.Count = 14;  // kind-7 values under kind 14 are no SK-42
  EXPECT_FALSE(kst::IsDatumSK42(&mixed));
  EXPECT_TRUE(kst::IsEllipsoidKrassowsky(&kKrassowsky));
  EXPECT_FALSE(kst::IsEllipsoidKrassowsky(&kWgs84));
  EXPECT_TRUE(kst::IsEllipsoidWGS84(&kWgs84));
  EXPECT_FALSE(kst::IsEllipsoidWGS84(&kSphere));
  // Null records are answered with false.
  EXPECT_FALSE(kst::IsDatumWGS84(nullptr) || kst::IsEllipsoidWGS84(nullptr));
}

TEST(EpsgCodeRecognisers, WholeDegreeMeridians) {
  // Zones are counted eastwards from Greenwich in steps of 6 degrees, negative values first
  // gaining 360: -39 becomes 321 and falls in zone 54, whose axis is 6 * 54 - 3 = 321. At 40
  // degrees the zone is still 7 but the axis flag is 0. Fractions of a degree, values beyond a
  // full turn, NaN and infinity give 0 for both.
  struct Case {
    double L;
    int zone, axis;
  } cases[] = {
      {39 * kDeg, 7, 1},        {40 * kDeg, 7, 0},      {39.000001 * kDeg, 0, 0}, {3 * kDeg, 1, 1},
      {357 * kDeg, 60, 1},      {-3 * kDeg, 60, 1},     {-39 * kDeg, 54, 1},      {-181 * kDeg, 0, 0},
      {361 * kDeg, 0, 0},       {std::nan(""), 0, 0},   {std::numeric_limits<double>::infinity(), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.L / kDeg);
    EXPECT_EQ(kst::GetZoneNumFromGreenwich(c.L), c.zone);
    EXPECT_EQ(kst::CheckTransverseMercatorAxisMeridian(c.L), c.axis);
  }
}

TEST(EpsgCodeOfRegister, ZonesGeographicAndWorldSystems) {
  MAPREGISTEREX latlon = kst::test::Register(16, 33);
  MAPREGISTEREX miller = kst::test::Register(17, 34);
  MAPREGISTEREX mercator = kst::test::Register(19, 35);
  MAPREGISTEREX mercator2 = kst::test::Register(20, 36);
  // Code 0 means not recognised. GK codes add the zone to 28400 or 20000, with or without the zone
  // prefix in the false easting. UTM counts zones from 180 degrees west, so -3 degrees is zone 30;
  // a false northing of 0 gives 32630 and 10000000 gives 32730. A right axis is not enough: zone 1
  // on SK-42 and zone 3 on SK-95 give 0.
  struct Case {
    const char* name;
    MAPREGISTEREX reg;
    const ELLIPSOIDPARAM* ellipsoid;
    const DATUMPARAM* datum;
    int code;
  } cases[] = {
      {"GK zone 7 with prefix", Zone(1, 39, 1, 7500000), &kKrassowsky, &kSk42, 28407},
      {"GK zone 7", Zone(1, 39, 1, 500000), &kKrassowsky, &kSk42Sgs, 28407},
      {"GK false easting 0", Zone(1, 39, 1, 0), &kKrassowsky, &kSk42, 0},
      {"GK on another ellipsoid", Zone(1, 39, 1, 500000), &kWgs84, &kSk42, 0},
      {"GK zone 1 on SK-42", Zone(1, 3, 1, 1500000), &kKrassowsky, &kSk42, 0},
      {"GK zone 3 on SK-95", Zone(1, 15, 1, 500000), &kKrassowsky, &kSk95, 0},
      {"GK zone 4 on SK-95", Zone(1, 21, 1, 4500000), &kKrassowsky, &kSk95, 20004},
      {"GK off the zone axis", Zone(17, 40, 1, 500000), &kKrassowsky, &kSk42, 0},
      {"UTM zone 30 north", Zone(17, -3, 0.9996, 500000), &kWgs84, &kWgsDatum, 32630},
      {"UTM zone 30 south", Zone(17, -3, 0.9996, 500000, 10000000), &kWgs84, &kWgsDatum, 32730},
      {"UTM false northing 5e6", Zone(17, -3, 0.9996, 500000, 5000000), &kWgs84, &kWgsDatum, 0},
      {"UTM zone 37", Zone(17, 39, 0.9996, 500000), &kWgs84, &kNoDatum, 32637},
      {"UTM on a kind-3 datum", Zone(17, 39, 0.9996, 500000), &kWgs84, &kZeroKind3, 0},
      {"TM of another scale", Zone(17, 39, 0.9999, 500000), &kWgs84, &kWgsDatum, 0},
      {"WGS 84 geographic", latlon, &kWgs84, &kWgsDatum, 4326},
      {"Pulkovo 1942", latlon, &kKrassowsky, &kSk42Sgs, 4284},
      {"Pulkovo 1995", latlon, &kKrassowsky, &kSk95, 4200},
      {"Krassowsky without datum", latlon, &kKrassowsky, &kNoDatum, 0},
      {"Miller", miller, &kClarke, &kWgsDatum, 54003},
      {"Pseudo-Mercator", mercator, &kSphere, &kWgsDatum, 3857},
      {"World Mercator", mercator, &kWgs84, &kWgsDatum, 3395},
      {"Mercator on Clarke", mercator, &kClarke, &kWgsDatum, 0},
      {"Mercator off WGS 84", mercator, &kSphere, &kSk42, 0},
      {"Mercator two parallels", mercator2, &kWgs84, &kWgsDatum, 3395},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kst::GetVelCSEPSGCode(&c.reg, c.ellipsoid, c.datum), c.code);
  }
  MAPREGISTEREX lambert = kst::test::Register(2, 22);
  EXPECT_EQ(kst::GetVelCSEPSGCode(&lambert, &kWgs84, &kWgsDatum), 0);
  EXPECT_EQ(kst::GetVelCSEPSGCode(nullptr, &kWgs84, &kWgsDatum), 0);
}

TEST(EpsgCodeRefinement, TransverseMercatorBecomesItsZone) {
  // The prefix 7 in the false easting moves to ZoneNumber, leaving 500000, and projection 17
  // becomes 1.
  MAPREGISTEREX gk = Zone(17, 39, 1, 7500000);
  kst::PreciseTransverseMercatorMapRegister(&gk, &kKrassowsky, &kSk42Sgs);
  EXPECT_EQ(gk.MaterialProjection, 1);
  EXPECT_EQ(gk.MapType, 1);
  EXPECT_EQ(gk.CoordinateSystem, 1);
  EXPECT_EQ(gk.EllipsoideKind, 1);
  EXPECT_EQ(gk.ZoneNumber, 7);
  EXPECT_EQ(gk.FalseEasting, 500000);

  // The same axis and scale on SK-95 lead to another map type and coordinate system, so the datum
  // decides between the two.
  MAPREGISTEREX gk95 = Zone(17, 39, 1, 500000);
  kst::PreciseTransverseMercatorMapRegister(&gk95, &kKrassowsky, &kSk95);
  EXPECT_EQ(gk95.MapType, 14);
  EXPECT_EQ(gk95.CoordinateSystem, 9);

  // At scale 0.9996 the projection stays 17, and the false northing of the southern half is kept.
  MAPREGISTEREX utm = Zone(17, -3, 0.9996, 500000, 10000000);
  kst::PreciseTransverseMercatorMapRegister(&utm, &kWgs84, &kWgsDatum);
  EXPECT_EQ(utm.MaterialProjection, 17);
  EXPECT_EQ(utm.MapType, 11);
  EXPECT_EQ(utm.CoordinateSystem, 2);
  EXPECT_EQ(utm.EllipsoideKind, 9);
  EXPECT_EQ(utm.ZoneNumber, 30);
  EXPECT_DOUBLE_EQ(utm.AxisMeridian, -3 * kDeg);
  EXPECT_EQ(utm.FalseNorthing, 10000000);
}

TEST(EpsgCodeRefinement, OtherRegistersAreLeft) {
  MAPREGISTEREX offAxis = Zone(17, 40, 1, 7500000);
  MAPREGISTEREX offEquator = Zone(17, 39, 0.9996, 500000);
  offEquator.MainPointParallel = 10 * kDeg;
  struct Case {
    const char* name;
    MAPREGISTEREX reg;
    const ELLIPSOIDPARAM* ellipsoid;
    const DATUMPARAM* datum;
  } cases[] = {
      {"scale 0.9999", Zone(17, 39, 0.9999, 500000), &kWgs84, &kWgsDatum},
      // A zone's number would give it the zone's axis, 1 degree away.
      {"axis off the zone axis", offAxis, &kKrassowsky, &kSk42},
      // A UTM zone starts on the equator; this one 10 degrees north of it.
      {"origin off the equator", offEquator, &kWgs84, &kWgsDatum},
      {"GK without a Pulkovo datum", Zone(17, 39, 1, 500000), &kKrassowsky, &kWgsDatum},
      {"GK false northing", Zone(17, 39, 1, 500000, 100), &kKrassowsky, &kSk42},
      {"UTM false easting", Zone(17, 39, 0.9996, 400000), &kWgs84, &kWgsDatum},
      {"UTM on Krassowsky", Zone(17, 39, 0.9996, 500000), &kKrassowsky, &kWgsDatum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MAPREGISTEREX reg = c.reg;
    kst::PreciseTransverseMercatorMapRegister(&reg, c.ellipsoid, c.datum);
    // Comparing the whole record catches a change in any field, including a partial refinement
    // before the register was turned down.
    EXPECT_EQ(std::memcmp(&reg, &c.reg, sizeof reg), 0);
  }
}

TEST(EpsgCodeEllipsoidKind, FromTheCodeOrTheParameters) {
  MAPREGISTEREX reg = kst::test::Register(16, 33, 0);
  EPSGGEODSYS system{};
  system.EllipsoidCode = 7024;
  // Impossible values on purpose: the known code 7024 must win over them and replace them with the
  // Krassowsky parameters.
  ELLIPSOIDPARAM ellipsoid{1, 2};
  kst::SetEllipsoidKind(&reg, &system, &ellipsoid);
  EXPECT_EQ(reg.EllipsoideKind, 1);
  EXPECT_TRUE(kst::IsEllipsoidKrassowsky(&ellipsoid));
  EXPECT_STREQ(system.EllipsoidName, "Krassowsky 1940");

  // Clearing the record removes the code, so the ellipsoid has to be recognised by its parameters.
  system = EPSGGEODSYS{};
  ellipsoid = kWgs84;
  kst::SetEllipsoidKind(&reg, &system, &ellipsoid);
  EXPECT_EQ(reg.EllipsoideKind, 9);
  EXPECT_STREQ(system.EllipsoidName, "WGS 84");

  // An ellipsoid named neither way leaves all three records.
  system = EPSGGEODSYS{};
  std::strcpy(system.EllipsoidName, "kept");
  ellipsoid = kClarke;
  kst::SetEllipsoidKind(&reg, &system, &ellipsoid);
  // The 9 is left from the step before, as reg is not reset in between.
  EXPECT_EQ(reg.EllipsoideKind, 9);
  EXPECT_STREQ(system.EllipsoidName, "kept");
  EXPECT_EQ(ellipsoid.SemiMajorAxis, kClarke.SemiMajorAxis);
}

}  // namespace
