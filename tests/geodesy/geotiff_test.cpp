/*
 * Builds GeoTIFF parameter records in memory and checks the coordinate system and the affine
 * raster placement derived from them. Small helpers fill a zeroed record key by key, and Reading
 * holds the output records that the calls write. Some tests ask for the projection alone, others
 * for the location alone with a hand-made register and unit, and GetGeoTifCoordSys joins the two.
 * Tie points, scales and matrices name east before north, while the resulting coefficients hold
 * north in X and east in Y, so expected values appear swapped. The last test feeds pseudo-random
 * records and checks the form of the outputs, not their values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "geodesy/kst_epsgcode.h"
#include "geodesy/register_builder.h"
#include "geodesy/system_records.h"
#include "kstmap.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

// The key's type picks the overload, so an integer literal given to a double key is converted:
// Set(p.ProjCenterLatGeoKey, 10) stores 10.0.
void Set(GEOTIFFSHORTKEY& key, int value) {
  key.Value = static_cast<WORD>(value);
  key.IsSet = 1;
}
void Set(GEOTIFFDOUBLEKEY& key, double value) {
  key.Value = value;
  key.IsSet = 1;
}

// Value initialisation leaves all keys unset and the tie point count at 0, which TiePoint relies
// on to find its place.
GEOTIFFPARAM Keys() {
  GEOTIFFPARAM p{};
  p.Length = GEOTIFFPARAM_LENGTH;
  return p;
}

// Appends one point of six values at the current end, so the third point starts at index 12. Slots
// 2 and 5, the heights, keep their zeros. The caller keeps the total within the array.
void TiePoint(GEOTIFFPARAM& p, double i, double j, double x, double y) {
  double* tie = p.ModelTiepoint + p.ModelTiepointCount;
  tie[0] = i;
  tie[1] = j;
  tie[3] = x;
  tie[4] = y;
  p.ModelTiepointCount += 6;
}

// Both scales are given as positive sizes; the southward direction of the rows shows up later as a
// negative B1.
void PixelScale(GEOTIFFPARAM& p, double sx, double sy) {
  p.ModelPixelScale[0] = sx;
  p.ModelPixelScale[1] = sy;
  p.ModelPixelScaleIsSet = 1;
}

// The outputs of one reading.
struct Reading : kst::test::SystemRecords {
  AFFINCOEF location{};
  int Projection(GEOTIFFPARAM& p) { return GetGeoTifProjection(&p, &reg, &ellipsoid, &datum, &rect, &geod, &unit); }
  int CoordSys(GEOTIFFPARAM& p) {
    return GetGeoTifCoordSys(&p, &reg, &ellipsoid, &datum, &rect, &geod, &unit, &location);
  }
};

void ExpectLocation(const AFFINCOEF& c, double x0, double a1, double b1, double y0, double a2, double b2) {
  EXPECT_NEAR(c.X0, x0, 1e-6);
  EXPECT_NEAR(c.A1, a1, 1e-9);
  EXPECT_NEAR(c.B1, b1, 1e-9);
  EXPECT_NEAR(c.Y0, y0, 1e-6);
  EXPECT_NEAR(c.A2, a2, 1e-9);
  EXPECT_NEAR(c.B2, b2, 1e-9);
}

TEST(GeoTiffKeys, PulkovoZoneCodeAlone) {
  GEOTIFFPARAM p = Keys();
  // The zone is the code less 28400, here 1, and its axis lies at 6 * 1 - 3 = 3 degrees.
  // Ellipsoid, datum and unit have to follow from the code too, as no other key is set.
  Set(p.ProjectedCSTypeGeoKey, 28401);
  Reading r;
  ASSERT_EQ(r.Projection(p), 1);
  EXPECT_EQ(r.reg.MapType, 1);
  EXPECT_EQ(r.reg.ZoneNumber, 1);
  EXPECT_EQ(r.reg.EllipsoideKind, 1);
  EXPECT_NEAR(r.reg.AxisMeridian, 3 * kDeg, 1e-15);
  EXPECT_EQ(r.unit.Code, 9001);
  EXPECT_EQ(r.unit.Factor, 1);
  EXPECT_EQ(r.geod.Code, 4284);
  EXPECT_STREQ(r.geod.Name, "Pulkovo 1942");
  EXPECT_TRUE(kst::IsDatumSK42(&r.datum));
  EXPECT_TRUE(kst::IsEllipsoidKrassowsky(&r.ellipsoid));
}

TEST(GeoTiffKeys, GeographicCodeAlone) {
  GEOTIFFPARAM p = Keys();
  Set(p.GeographicTypeGeoKey, 4326);
  Reading r;
  ASSERT_EQ(r.Projection(p), 1);
  EXPECT_EQ(r.reg.MaterialProjection, 33);
  EXPECT_EQ(r.reg.MapType, 16);
  EXPECT_EQ(r.reg.EllipsoideKind, 9);
  EXPECT_EQ(r.reg.EPSGCode, 4326);
  // The unit is angular here: its factor turns degrees into radians, not a length into metres.
  EXPECT_EQ(r.unit.Kind, 1);
  EXPECT_NEAR(r.unit.Factor, 0.0174532925199433, 1e-16);
}

TEST(GeoTiffKeys, TransverseMercatorFromKeysInDegrees) {
  // Centre latitude stands in for the missing natural origin latitude; the
  // WGS 84 ellipsoid comes from its axes; no geodetic code is known.
  GEOTIFFPARAM p = Keys();
  // This is the EPSG number of the method, whereas the Lambert test below uses the GeoTIFF
  // numbering; both have to be understood.
  Set(p.ProjCoordTransGeoKey, 9807);
  Set(p.ProjCenterLatGeoKey, 10);
  Set(p.ProjNatOriginLongGeoKey, 39);
  Set(p.ProjScaleAtNatOriginGeoKey, 0.9996);
  Set(p.ProjFalseEastingGeoKey, 500000);
  Set(p.GeogSemiMajorAxisGeoKey, 6378137);
  Set(p.GeogInvFlatteningGeoKey, 298.257223563);
  Reading r;
  ASSERT_EQ(r.Projection(p), 1);
  EXPECT_EQ(r.reg.MaterialProjection, 17);
  EXPECT_NEAR(r.reg.MainPointParallel, 10 * kDeg, 1e-15);
  EXPECT_NEAR(r.reg.AxisMeridian, 39 * kDeg, 1e-15);
  EXPECT_EQ(r.reg.ScaleFactor, 0.9996);
  EXPECT_EQ(r.reg.FalseEasting, 500000);
  // Off the equator it stays a general transverse Mercator.
  EXPECT_EQ(r.reg.MapType, 15);
  EXPECT_EQ(r.reg.EllipsoideKind, 9);
  // The 0 in the name matches the geographic code, which this record leaves unset. The ellipsoid
  // is still named, as its axes are enough to recognise it.
  EXPECT_STREQ(r.geod.Name, "not found geokey 0");
  EXPECT_STREQ(r.geod.EllipsoidName, "WGS 84");
  EXPECT_STREQ(r.rect.Name, "unknown");
  EXPECT_EQ(r.unit.Code, 9001);
}

TEST(GeoTiffKeys, LambertConicWithShiftFromKeys) {
  GEOTIFFPARAM p = Keys();
  Set(p.ProjCoordTransGeoKey, 8);
  Set(p.ProjFalseOriginLongGeoKey, 45);
  Set(p.ProjFalseOriginLatGeoKey, 40);
  Set(p.ProjStdParallel1GeoKey, 44);
  Set(p.ProjStdParallel2GeoKey, 68);
  Set(p.ProjFalseNorthingGeoKey, -100);
  Set(p.GeogEllipsoidGeoKey, 7024);
  Set(p.GeogSemiMajorAxisGeoKey, 6378245);
  // With no inverse flattening set, the shape follows from the two axes: 6378245 / (6378245 -
  // 6356863.019) is about 298.3, the Krassowsky value.
  Set(p.GeogSemiMinorAxisGeoKey, 6356863.019);
  const double shift[7] = {23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22};
  std::memcpy(p.TOWGS84, shift, sizeof shift);
  p.TOWGS84Count = 7;
  Reading r;
  ASSERT_EQ(r.Projection(p), 1);
  EXPECT_EQ(r.reg.MaterialProjection, 22);
  EXPECT_EQ(r.reg.MapType, 2);
  EXPECT_NEAR(r.reg.AxisMeridian, 45 * kDeg, 1e-15);
  EXPECT_NEAR(r.reg.MainPointParallel, 40 * kDeg, 1e-15);
  EXPECT_NEAR(r.reg.FirstMainParallel, 44 * kDeg, 1e-15);
  EXPECT_NEAR(r.reg.SecondMainParallel, 68 * kDeg, 1e-15);
  EXPECT_EQ(r.reg.FalseNorthing, -100);
  EXPECT_EQ(r.reg.EllipsoideKind, 1);
  EXPECT_TRUE(kst::IsEllipsoidKrassowsky(&r.ellipsoid));
  EXPECT_TRUE(kst::IsDatumSK42(&r.datum));
  EXPECT_EQ(r.datum.Count, 7);
}

TEST(GeoTiffKeys, UnreadableSystemIsUndefinedButKeepsItsLocation) {
  GEOTIFFPARAM p = Keys();
  Set(p.ProjCoordTransGeoKey, 9999);
  Set(p.ProjLinearUnitSizeGeoKey, 0.3048);
  PixelScale(p, 2, 2);
  TiePoint(p, 0, 0, 1000, 2000);
  Reading r;
  // Projection alone refuses the unknown method. CoordSys, given the same record, replaces the
  // system by an undefined one and succeeds because the location can still be worked out.
  EXPECT_EQ(r.Projection(p), 0);
  EXPECT_EQ(r.reg.MaterialProjection, 0);
  EXPECT_EQ(r.CoordSys(p), 1);
  EXPECT_EQ(r.reg.MaterialProjection, -1);
  EXPECT_EQ(r.reg.MapType, 5);
  EXPECT_EQ(r.reg.EllipsoideKind, -1);
  EXPECT_STREQ(r.rect.Name, "Undefined");
  EXPECT_STREQ(r.geod.TransformationName, "Undefined");
  EXPECT_STREQ(r.unit.Name, "unknown");
  // Feet of the unknown unit turned into metres.
  ExpectLocation(r.location, 2000 * 0.3048, 0, -2 * 0.3048, 1000 * 0.3048, 2 * 0.3048, 0);

  GEOTIFFPARAM bare = Keys();
  Set(bare.GeographicTypeGeoKey, 4326);
  EXPECT_EQ(r.CoordSys(bare), 0);  // no location at all
  // Code 4326 is readable by itself, as GeographicCodeAlone shows, yet without a location the
  // records end up describing the undefined system in metres. They are overwritten even though the
  // call returns 0.
  EXPECT_EQ(r.reg.MapType, 5);
  EXPECT_EQ(r.unit.Code, 9001);
}

TEST(GeoTiffLocation, TiePointsScalesAndMatrices) {
  MAPREGISTEREX lambert = kst::test::Register(2, 22);
  MAPREGISTEREX gk = kst::test::Register(1, 1, 1);
  gk.FalseEasting = 500000;
  gk.ZoneNumber = 7;
  EPSGUNIT metre{9001, 0, 1, "meter"};

  GEOTIFFPARAM p = Keys();
  PixelScale(p, 10, 10);
  TiePoint(p, 0, 0, 500000, 6000000);
  AFFINCOEF c{};
  ASSERT_EQ(GetGeoTifLocation(&p, &lambert, &metre, nullptr, &c), 1);
  ExpectLocation(c, 6000000, 0, -10, 500000, 10, 0);

  // Column 1 now lies at 500000, so column 0 is one element of 10 m further west, at 499990.
  p.ModelTiepoint[0] = 1;  // the same model point at pixel (1, 0)
  ASSERT_EQ(GetGeoTifLocation(&p, &lambert, &metre, nullptr, &c), 1);
  ExpectLocation(c, 6000000, 0, -10, 499990, 10, 0);

  Set(p.GTRasterTypeGeoKey, 2);  // pixel is point: half a pixel towards the corner
  ASSERT_EQ(GetGeoTifLocation(&p, &lambert, &metre, nullptr, &c), 1);
  ExpectLocation(c, 5999995, 0, -10, 499995, 10, 0);

  // A Gauss-Krüger zone gets its zone prefix, once.
  GEOTIFFPARAM z = Keys();
  PixelScale(z, 1, 1);
  // The easting lacks the zone number, which comes from the register: 7 * 1000000 + 512345 =
  // 7512345. Slot 3 of the tie point, changed below, is this easting.
  TiePoint(z, 0, 0, 512345, 6000000);
  ASSERT_EQ(GetGeoTifLocation(&z, &gk, &metre, nullptr, &c), 1);
  EXPECT_EQ(c.Y0, 7512345);
  z.ModelTiepoint[3] = 7512345;
  ASSERT_EQ(GetGeoTifLocation(&z, &gk, &metre, nullptr, &c), 1);
  EXPECT_EQ(c.Y0, 7512345);
  z.ModelTiepoint[3] = 4512345;  // another zone's prefix is replaced
  ASSERT_EQ(GetGeoTifLocation(&z, &gk, &metre, nullptr, &c), 1);
  EXPECT_EQ(c.Y0, 7512345);

  // The transformation matrix wins over tie points.
  GEOTIFFPARAM m = p;
  // Stored row by row: the first row gives east = 2 I + 0.5 J + 300, the second north = 0.25 I - 3
  // J + 4000. The second row therefore fills X0, A1 and B1.
  const double matrix[16] = {2, 0.5, 0, 300, 0.25, -3, 0, 4000, 0, 0, 0, 0, 0, 0, 0, 1};
  std::memcpy(m.ModelTransformation, matrix, sizeof matrix);
  m.ModelTransformationIsSet = 1;
  // p was switched to raster type 2 above; clearing the key keeps the half-element shift out of
  // the expected offsets.
  m.GTRasterTypeGeoKey = GEOTIFFSHORTKEY{};
  ASSERT_EQ(GetGeoTifLocation(&m, &lambert, &metre, nullptr, &c), 1);
  ExpectLocation(c, 4000, 0.25, -3, 300, 2, 0.5);

  // One tie point without a pixel scale gives nothing.
  GEOTIFFPARAM alone = Keys();
  TiePoint(alone, 0, 0, 1, 1);
  EXPECT_EQ(GetGeoTifLocation(&alone, &lambert, &metre, nullptr, &c), 0);
  EXPECT_EQ(GetGeoTifLocation(nullptr, &lambert, &metre, nullptr, &c), 0);
}

TEST(GeoTiffLocation, SeveralTiePointsFitAnAffineTransformation) {
  MAPREGISTEREX lambert = kst::test::Register(2, 22);
  EPSGUNIT metre{9001, 0, 1, "meter"};
  // Y = 300 + 2 I + 0.5 J (east), X = 4000 + 0.25 I - 3 J (north).
  auto fill = [](GEOTIFFPARAM& p, int points) {
    for (int n = 0; n < points; ++n) {
      // Thirteen points to a row, with n % 3 staggering them. The first three, (0, 0), (7, 1) and
      // (14, 2), lie on one line; the fourth, (21, 0), leaves it and makes the four-point fit
      // solvable.
      const double i = n % 13 * 7.0, j = n / 13 * 5.0 + (n % 3);
      TiePoint(p, i, j, 300 + 2 * i + 0.5 * j, 4000 + 0.25 * i - 3 * j);
    }
  };
  GEOTIFFPARAM p = Keys();
  fill(p, 4);
  AFFINCOEF c{};
  ASSERT_EQ(GetGeoTifLocation(&p, &lambert, &metre, nullptr, &c), 1);
  ExpectLocation(c, 4000, 0.25, -3, 300, 2, 0.5);

  // A count beyond the array is taken as the array's own 1024 values.
  GEOTIFFPARAM full = Keys();
  // 1024 / 6 gives 170 whole points and leaves four values over. Those four zeros form no complete
  // point and must not disturb the fit.
  fill(full, GEOTIFF_MAX_TIEPOINT_VALUES / 6);
  full.ModelTiepointCount = 60000;
  ASSERT_EQ(GetGeoTifLocation(&full, &lambert, &metre, nullptr, &c), 1);
  ExpectLocation(c, 4000, 0.25, -3, 300, 2, 0.5);

  // Points on one line fix no transformation.
  GEOTIFFPARAM line = Keys();
  for (int n = 0; n < 5; ++n) TiePoint(line, n, n, n, n);
  EXPECT_EQ(GetGeoTifLocation(&line, &lambert, &metre, nullptr, &c), 0);
}

TEST(GeoTiffLocation, GeographicDegreesBecomeRadiansOnTheEllipsoid) {
  MAPREGISTEREX latlon = kst::test::Register(16, 33);
  EPSGUNIT degree{9102, 1, 0.0174532925199433, "degree"};
  ELLIPSOIDPARAM wgs{6378137, 0.0033528106647474805};
  GEOTIFFPARAM p = Keys();
  PixelScale(p, 0.5, 0.25);
  TiePoint(p, 0, 0, 30, 60);
  AFFINCOEF c{};
  ASSERT_EQ(GetGeoTifLocation(&p, &latlon, &degree, &wgs, &c), 1);
  // Degrees become radians and then metres on the semi-major axis, about 111319.49 per degree, so
  // the tie point at 60 north gives roughly 6679169. The flattening plays no part in the expected
  // numbers.
  const double k = 0.0174532925199433 * 6378137;
  ExpectLocation(c, 60 * k, 0, -0.25 * k, 30 * k, 0.5 * k, 0);
  p.ModelTiepoint[3] = 400;  // beyond a full turn
  EXPECT_EQ(GetGeoTifLocation(&p, &latlon, &degree, &wgs, &c), 0);
}

TEST(GeoTiffKeys, NullRecords) {
  GEOTIFFPARAM p = Keys();
  MAPREGISTEREX reg{};
  AFFINCOEF c{};
  // The source record and the register are required, and for CoordSys the location as well. The
  // other outputs may be null, as the successful SetUndefinedProjection call shows.
  EXPECT_EQ(GetGeoTifProjection(nullptr, &reg, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GetGeoTifProjection(&p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GetGeoTifCoordSys(&p, &reg, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(SetUndefinedProjection(&p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(SetUndefinedProjection(&p, &reg, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(reg.MapType, 5);
  EXPECT_EQ(GetGeoTifCoordSys(&p, &reg, nullptr, nullptr, nullptr, nullptr, nullptr, &c), 0);
  EXPECT_EQ(WKTStrToGEOTIFFPARAM(nullptr, &p), 0);
  char text[8];
  EXPECT_EQ(mapSetWKTString(nullptr, nullptr, nullptr, text, sizeof text), 0);
}

}  // namespace

namespace {

// Records of random bytes, with the key flags and counts in any state, are
// read without a fault: a system, an undefined one, or a refusal.
TEST(GeoTiffKeys, RandomRecordsAreReadSafely) {
  // The fixed seed makes a failing round repeatable, and unsigned overflow wraps by definition.
  // The shift drops the lowest bits, which repeat after short periods in this kind of generator;
  // the lowest one would merely alternate and spoil the next() % 2 choices.
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  const int enabled = mapMessageEnable(0);  // missing tables are reported
  const int codes[] = {0, 1, 7, 8, 9807, 9802, 9820, 9827, 9810, 28407, 32637, 3857, 4326, 4284, 9001, 9122};
  for (int round = 0; round < 3000; ++round) {
    GEOTIFFPARAM p;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&p);
    for (size_t i = 0; i < sizeof p; ++i) bytes[i] = static_cast<unsigned char>(next());
    p.Length = GEOTIFFPARAM_LENGTH;
    // Plausible codes in the code keys so the table rules are reached too.
    for (GEOTIFFSHORTKEY* key : {&p.ProjectedCSTypeGeoKey, &p.GeographicTypeGeoKey, &p.ProjCoordTransGeoKey,
                                 &p.ProjLinearUnitsGeoKey, &p.GeogAngularUnitsGeoKey})
      if (next() % 2) key->Value = static_cast<WORD>(codes[next() % (sizeof codes / sizeof *codes)]);
    // A random flag is nearly always non-zero, and a matrix wins over tie points, so without
    // clearing it in about half the rounds the tie point paths would hardly run.
    if (next() % 2) p.ModelTransformationIsSet = 0;
    // The outputs start out uninitialised. The checks below also run when the result is 0, so a
    // refusal has to leave a filled register length and terminated names as well.
    MAPREGISTEREX reg;
    ELLIPSOIDPARAM ellipsoid;
    DATUMPARAM datum;
    EPSGRECTSYS rect;
    EPSGGEODSYS geod;
    EPSGUNIT unit;
    AFFINCOEF location;
    const int result = GetGeoTifCoordSys(&p, &reg, &ellipsoid, &datum, &rect, &geod, &unit, &location);
    ASSERT_TRUE(result == 0 || result == 1);
    ASSERT_EQ(reg.Length, 208);
    // Every name ends inside its field.
    ASSERT_LT(strnlen(geod.EllipsoidName, sizeof geod.EllipsoidName), sizeof geod.EllipsoidName);
    ASSERT_LT(strnlen(geod.Name, sizeof geod.Name), sizeof geod.Name);
    ASSERT_LT(strnlen(geod.TransformationName, sizeof geod.TransformationName), sizeof geod.TransformationName);
    ASSERT_LT(strnlen(rect.Name, sizeof rect.Name), sizeof rect.Name);
    ASSERT_LT(strnlen(unit.Name, sizeof unit.Name), sizeof unit.Name);
    // Feeds the derived records onwards to the code lookup; its answer is ignored, since returning
    // at all is what counts here.
    kst::GetVelCSEPSGCode(&reg, &ellipsoid, &datum);
  }
  mapMessageEnable(enabled);
}

}  // namespace
