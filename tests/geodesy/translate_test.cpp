// The coordinate transformer: set-up from registers, zones, local plane
// transformations, comparison, datum change and the kinds without formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geodesy/kst_translate.h"
#include "register_builder.h"

namespace {

using kst::TTranslate;
constexpr double kPi = std::numbers::pi;
// The transformer takes and returns angles in radians, so expected values in degrees are
// multiplied by this factor.
constexpr double kDeg = kPi / 180;

using kst::test::Register;

TEST(Translate, DefaultIsLatitudeLongitudeScaledByTheSemiMajorAxis) {
  TTranslate t;
  EXPECT_EQ(t.GetProjection(), 33);
  EXPECT_EQ(t.GetMapType(), 16);
  EXPECT_EQ(t.GetEllipsoid(), 9);
  double X, Y;
  t.BL2XY(0.5, 1.0, X, Y);
  // Exact equality is fair here: 0.5 * 6378137 = 3189068.5 fits a double without rounding, and
  // dividing by the axis gives 0.5 back.
  EXPECT_EQ(X, 0.5 * 6378137);
  EXPECT_EQ(Y, 1.0 * 6378137);
  double B, L;
  t.XY2BL(X, Y, B, L);
  EXPECT_EQ(B, 0.5);
  EXPECT_EQ(L, 1.0);
  EXPECT_EQ(t.Error(), 0);
}

TEST(Translate, SetProjectionRefusesAndForces) {
  TTranslate t;
  // A null register, kind 0 and a negative kind are each refused with 0.
  EXPECT_EQ(t.SetProjection(nullptr), 0);
  MAPREGISTEREX undefined = Register(2, 0);
  EXPECT_EQ(t.SetProjection(&undefined), 0);
  undefined.MaterialProjection = -1;
  EXPECT_EQ(t.SetProjection(&undefined), 0);

  // User-defined Gauss-Krüger becomes transverse Mercator with 0.9996.
  MAPREGISTEREX user = Register(2, 1);
  ASSERT_EQ(t.SetProjection(&user), 1);
  EXPECT_EQ(t.GetProjection(), 17);
  EXPECT_EQ(t.GetScaleFactor(), 0.9996);
  EXPECT_EQ(t.GetNumberZone(), 0);

  // SetProjection takes a non-const register and writes into it: the caller's own record ends up
  // with the false easting 8000000.
  MAPREGISTEREX conic = Register(2, 2);
  ASSERT_EQ(t.SetProjection(&conic), 1);
  EXPECT_EQ(conic.FalseEasting, 8000000);

  // Pulkovo 42: the axis follows the zone, the false easting is written back.
  MAPREGISTEREX pulkovo = Register(1, 1, 1);
  pulkovo.AxisMeridian = 0.6806784082777885;  // 39 degrees
  ASSERT_EQ(t.SetProjection(&pulkovo), 1);
  EXPECT_EQ(t.GetNumberZone(), 7);
  EXPECT_DOUBLE_EQ(t.GetAxisMeridian(), 39 * kDeg);
  EXPECT_EQ(pulkovo.FalseEasting, 500000);
  // 40 degrees lies in zone 7, which spans 36 to 42 degrees, so the axis snaps to the zone's
  // middle: 7 * 6 - 3 = 39.
  pulkovo.AxisMeridian = 40 * kDeg;
  ASSERT_EQ(t.SetProjection(&pulkovo), 1);
  EXPECT_EQ(t.GetNumberZone(), 7);
  EXPECT_DOUBLE_EQ(t.GetAxisMeridian(), 39 * kDeg);
  // Zone 7 of Gauss-Krüger carries the prefix 7000000 in Y.
  double X, Y;
  // At latitude 55, three degrees of longitude are about 192 km, so Y runs from roughly 7308000 to
  // 7692000. The bounds catch a lost prefix or a missing 500000 without depending on the exact
  // formula.
  for (double dl : {-3.0, 0.0, 3.0}) {
    t.BL2XY(55 * kDeg, (39 + dl) * kDeg, X, Y);
    EXPECT_GT(Y, 7200000);
    EXPECT_LT(Y, 7800000);
  }
}

TEST(Translate, ZoneNumbersWrapAndClamp) {
  TTranslate t;
  MAPREGISTEREX pulkovo = Register(1, 1, 1);
  ASSERT_EQ(t.SetProjection(&pulkovo), 1);
  // The edges of the longitude range: -1 degree wraps to 359 and zone 60, while 6.3, just over a
  // full turn, stays in zone 60 instead of starting again at 1. Adding one turn to -7.0 still
  // leaves it negative, and zone 1 is expected. NaN gives zone 1 and 1e300 gives zone 60.
  struct Case { double L; int zone; double axisDeg; } cases[] = {
      {6.3, 60, 357}, {-7.0, 1, 3}, {0.0, 1, 3}, {359 * kDeg, 60, 357}, {-1 * kDeg, 60, 357},
      {std::numeric_limits<double>::quiet_NaN(), 1, 3}, {1e300, 60, 357}};
  for (auto c : cases) {
    t.SetNumberZone(c.L);
    EXPECT_EQ(t.GetNumberZone(), c.zone) << c.L;
    EXPECT_NEAR(t.GetAxisMeridian(), c.axisDeg * kDeg, 1e-12) << c.L;
    // CalcZoneNumber has to agree with the zone SetNumberZone stored for the same longitude, odd
    // input included.
    EXPECT_EQ(t.CalcZoneNumber(c.L), c.zone) << c.L;
  }
  EXPECT_EQ(t.SetNumberZone(-4), 1);
  EXPECT_NEAR(t.CalcAxisMeridianByNumberZone(10), 57 * kDeg, 1e-12);
  // 58 degrees falls in zone 10 (54 to 60 degrees), whose axis is 10 * 6 - 3 = 57.
  EXPECT_NEAR(t.CalcAxisMeridianByL(58 * kDeg), 57 * kDeg, 1e-12);
  EXPECT_EQ(t.CalcZoneByL(359 * kDeg), 60);
}

TEST(Translate, TopographicSystemKeepsItsAxisExactly) {
  TTranslate t;
  ASSERT_EQ(t.SetTopoTranslate(0.3), 1);
  EXPECT_EQ(t.GetProjection(), 17);
  EXPECT_EQ(t.GetMapType(), 15);
  EXPECT_EQ(t.GetScaleFactor(), 1);
  EXPECT_EQ(t.GetAxisMeridian(), 0.3);
  t.SetNumberZone(1.2345);
  // Unlike the Pulkovo system above, the axis is not moved to the middle of a zone.
  EXPECT_EQ(t.GetAxisMeridian(), 1.2345);
  // Zones are counted from 180 degrees west here: (70.7 + 180) / 6 = 41.8, hence the 42nd.
  EXPECT_EQ(t.GetNumberZone(), 42);  // the 6-degree zone of 70.7 degrees east
  double X, Y;
  t.BL2XY(0.4, 1.2345, X, Y);
  // The point lies on the axis, so Y is just the zone prefix plus the false easting: 42500000.
  EXPECT_NEAR(Y, 42 * 1000000.0 + 500000, 1e-6);
}

TEST(Translate, KindsWithoutFormulasRecordError60100) {
  // 10..14 and kinds beyond the table have no formulas.
  for (int kind : {10, 11, 12, 13, 14, 41, 99}) {
    TTranslate t;
    MAPREGISTEREX reg = Register(2, kind);
    t.SetProjection(&reg);
    // Set-up leaves the code at 0 even for these kinds; it is the conversion that records it.
    EXPECT_EQ(t.Error(), 0);
    // The outputs start at 7 so that the zeros below prove they were written.
    double X = 7, Y = 7;
    t.BL2XY(0.5, 0.5, X, Y);
    EXPECT_EQ(X, 0);
    EXPECT_EQ(Y, 0);
    EXPECT_EQ(t.Error(), kst::kErrorUnknownProjection) << kind;
    double B = 7, L = 7;
    // Clearing the code first shows that XY2BL records it by itself and does not just inherit it
    // from BL2XY.
    t.Error(0);
    t.XY2BL(100, 100, B, L);
    EXPECT_EQ(B, 0);
    EXPECT_EQ(L, 0);
    EXPECT_EQ(t.Error(), kst::kErrorUnknownProjection) << kind;
    // A new set-up clears the code.
    MAPREGISTEREX utm = Register(11, 17);
    t.SetProjection(&utm);
    EXPECT_EQ(t.Error(), 0);
  }
}

TEST(Translate, LocalTransformationsRoundTrip) {
  TTranslate t;
  MAPREGISTEREX utm = Register(11, 17);
  utm.FalseEasting = 500000;
  utm.AxisMeridian = 27 * kDeg;
  ASSERT_EQ(t.SetProjection(&utm), 1);
  double X0, Y0, B0, L0;
  t.BL2XY(50 * kDeg, 28 * kDeg, X0, Y0);
  // B0 and L0 carry the projection's own inverse error, so the later round trips measure only what
  // the local transformation adds.
  t.XY2BL(X0, Y0, B0, L0);

  OFFSETSCALEROTATE osr{0.3, 1.0002, 1000, -2000};
  ASSERT_EQ(t.SetRotateScaleOffset(&osr), 1);
  double X, Y;
  t.BL2XY(50 * kDeg, 28 * kDeg, X, Y);
  // The rotation and scale apply to the projected plane point, and the offsets are added after
  // them.
  double c = std::cos(0.3) * 1.0002, s = std::sin(0.3) * 1.0002;
  EXPECT_NEAR(X, c * X0 - s * Y0 + 1000, 1e-6);
  EXPECT_NEAR(Y, s * X0 + c * Y0 - 2000, 1e-6);
  double B, L;
  t.XY2BL(X, Y, B, L);
  EXPECT_NEAR(B, B0, 1e-13);
  EXPECT_NEAR(L, L0, 1e-13);
  LOCALTRANSFORM local{};
  // The return value names the active transformation: 1 for rotation, scale and offset, 2 for
  // affine, 0 for none.
  EXPECT_EQ(t.GetLocalTransformationParm(&local), 1);
  EXPECT_EQ(local.Value[0], 0.3);
  EXPECT_EQ(local.Value[1], 1.0002);
  EXPECT_EQ(local.Value[4], 0);

  AFFINCOEF affine{10, 1.1, 0.2, 20, -0.1, 0.9};
  // The affine transformation replaces the previous one instead of adding to it: the expected
  // values start from the plain X0 and Y0.
  ASSERT_EQ(t.SetAffineTransformation(&affine), 1);
  t.BL2XY(50 * kDeg, 28 * kDeg, X, Y);
  EXPECT_NEAR(X, 10 + 1.1 * X0 + 0.2 * Y0, 1e-6);
  EXPECT_NEAR(Y, 20 - 0.1 * X0 + 0.9 * Y0, 1e-6);
  t.XY2BL(X, Y, B, L);
  EXPECT_NEAR(B, B0, 1e-13);
  EXPECT_NEAR(L, L0, 1e-13);
  EXPECT_EQ(t.GetLocalTransformationParm(&local), 2);
  EXPECT_EQ(local.Value[5], 0.9);

  // A null pointer removes the local transformation and returns 0, after which X is exactly the
  // plain projected value again.
  EXPECT_EQ(t.SetAffineTransformation(nullptr), 0);
  EXPECT_EQ(t.GetLocalTransformationParm(&local), 0);
  EXPECT_EQ(t.GetLocalTransformationParm(nullptr), 0);
  t.BL2XY(50 * kDeg, 28 * kDeg, X, Y);
  EXPECT_EQ(X, X0);
}

TEST(Translate, CompareProjection) {
  TTranslate a, b;
  MAPREGISTEREX ra = Register(11, 17), rb = Register(11, 17, 11);
  ra.FalseEasting = rb.FalseEasting = 500000;
  rb.AxisMeridian = 2 * kPi;
  a.SetProjection(&ra);
  b.SetProjection(&rb);
  EXPECT_EQ(a.CompareProjection(b), 0);  // axes 0 and 2 pi; WGS 84 against GRS 1980
  rb.FalseNorthing = 10000000;
  b.SetProjection(&rb);
  EXPECT_EQ(a.CompareProjection(b), 1);
  MAPREGISTEREX gk = Register(1, 1, 1);
  b.SetProjection(&gk);
  EXPECT_EQ(a.CompareProjection(b), 1);
  TTranslate undefined;
  MAPREGISTEREX none = Register(0, 17);
  undefined.SetProjection(&none);  // becomes map type 12
  MAPREGISTEREX five = Register(5, 17);
  // This set-up replaces the previous one, so the comparison sees only the map type 5 system.
  undefined.SetProjection(&five);
  EXPECT_EQ(a.CompareProjection(undefined), 0);
}

TEST(Translate, GetProjectionFillsTheRecords) {
  TTranslate t;
  MAPREGISTEREX reg = Register(11, 17);
  reg.FalseEasting = 500000;
  reg.AxisMeridian = 0.5;
  DATUMPARAM datum{1, 2, 3, 0, 0, 0, 0, 3, 0};
  t.SetProjection(&reg, &datum);
  MAPREGISTEREX out{};
  // Scale is preset because GetProjection must leave it as the caller had it while filling the
  // other fields.
  out.Scale = 50000;
  DATUMPARAM d{};
  ELLIPSOIDPARAM e{};
  ASSERT_EQ(t.GetProjection(&out, &d, &e), 1);
  EXPECT_EQ(out.Length, 208);
  EXPECT_EQ(out.Scale, 50000);
  EXPECT_EQ(out.MapType, 11);
  EXPECT_EQ(out.AxisMeridian, 0.5);
  EXPECT_EQ(out.ScaleFactor, 0.9996);
  EXPECT_EQ(d.Count, 3);
  EXPECT_EQ(d.DZ, 3);
  EXPECT_EQ(e.SemiMajorAxis, 6378137);

  // With this map type 13 register GetProjection returns 0; the preset Scale and the zero Length
  // would reveal a partly written record.
  MAPREGISTEREX local = Register(13, 1, 1);
  t.SetProjection(&local);
  MAPREGISTEREX untouched{};
  untouched.Scale = 7;
  EXPECT_EQ(t.GetProjection(&untouched, nullptr, nullptr), 0);
  EXPECT_EQ(untouched.Scale, 7);
  EXPECT_EQ(untouched.Length, 0);
}

TEST(Translate, DatumChangeGoesThroughWgs84) {
  MAPREGISTEREX geo = Register(16, 33);
  DATUMPARAM shift{23.57, -140.95, -79.8, 0, 0.35, 0.79, -0.00000022, 7, 0};
  TTranslate source, target, wgs;
  source.SetProjection(&geo, &shift);
  target.SetProjection(&geo);
  EXPECT_EQ(source.GetDatumCount(), 7);
  double B = 55 * kDeg, L = 37 * kDeg, H = 100;
  double Bw = B, Lw = L, Hw = H;
  ASSERT_EQ(source.GeoToGeoWGS84(Bw, Lw, Hw), 1);
  // 1e-7 radians is about 0.6 m on the ground, enough to show that the shift was applied.
  EXPECT_GT(std::fabs(Bw - B), 1e-7);
  double Bt = B, Lt = L, Ht = H;
  EXPECT_EQ(source.BL2BL(Bt, Lt, Ht, target), 1);
  // The target has no datum of its own, so BL2BL reduces to the source's step to WGS 84 and must
  // match it bit for bit.
  EXPECT_EQ(Bt, Bw);
  EXPECT_EQ(Lt, Lw);
  EXPECT_EQ(Ht, Hw);

  // Two systems without datum change nothing, whatever their ellipsoids.
  MAPREGISTEREX krass = Register(16, 33, 1);
  TTranslate k0, w0;
  k0.SetProjection(&krass);
  w0.SetProjection(&geo);
  double b = B, l = L;
  EXPECT_EQ(k0.BL2BL(b, l, w0), 1);
  EXPECT_EQ(b, B);
  EXPECT_EQ(l, L);

  // And back: the differential steps close within a centimetre.
  target.BL2BL(Bt, Lt, Ht, source);
  // 2e-9 radians is about 1.3 cm on the Earth's radius.
  EXPECT_NEAR(Bt, B, 2e-9);
  EXPECT_NEAR(Lt, L, 2e-9);
  EXPECT_NEAR(Ht, H, 0.01);
}

TEST(Translate, TranslationOnlyDatumIsExactAndAgreesWithTheDifferentialStep) {
  MAPREGISTEREX geo = Register(16, 33, 1);
  DATUMPARAM exact{23.57, -140.95, -79.8, 0, 0, 0, 0, 7, 0};
  DATUMPARAM differential = exact;
  // A non-zero rotation selects the differential step. One millionth of an arc second moves a
  // point by only about 0.03 mm, far below the 5 mm tolerance, so any larger gap comes from the
  // method.
  differential.RZ = 0.000001;
  TTranslate a, b;
  a.SetProjection(&geo, &exact);
  b.SetProjection(&geo, &differential);
  double B1 = 55 * kDeg, L1 = 37 * kDeg, H1 = 100, B2 = B1, L2 = L1, H2 = H1;
  a.GeoToGeoWGS84(B1, L1, H1);
  b.GeoToGeoWGS84(B2, L2, H2);
  EXPECT_NEAR((B1 - B2) * 6378137, 0, 0.005);
  EXPECT_NEAR((L1 - L2) * 6378137 * std::cos(B1), 0, 0.005);
  EXPECT_NEAR(H1 - H2, 0, 0.005);
  // Longitudes keep their branch through the geocentric shift.
  // The three-dimensional round trip is exact; the two-dimensional one drops
  // the height of the intermediate point (a few millimetres).
  for (double lon : {-0.1, 4.0, -3.0, 6.2}) {
    // 4.0 and 6.2 lie beyond pi, where an arctangent would return the longitude a full turn lower,
    // such as -2.28 for 4.0.
    double B = 0.5, L = lon, H = 100;
    a.GeoToGeoWGS84(B, L, H);
    EXPECT_NEAR(L, lon, 1e-4);
    a.GeoWGS84ToGeo(B, L, H);
    EXPECT_NEAR(L, lon, 1e-12);
    EXPECT_NEAR(B, 0.5, 1e-12);
    EXPECT_NEAR(H, 100, 1e-6);
    // The overloads without height lose it between the two steps, hence the looser tolerance of
    // 1e-9, about 6 mm.
    a.GeoToGeoWGS84(B, L);
    a.GeoWGS84ToGeo(B, L);
    EXPECT_NEAR(L, lon, 1e-9);
  }
}

TEST(Translate, CompareDatumSeesEveryParameter) {
  TTranslate t;
  MAPREGISTEREX geo = Register(16, 33, 1);
  DATUMPARAM seven{23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.00000022, 7, 0};
  t.SetProjection(&geo, &seven);
  EXPECT_EQ(t.CompareDatum(seven), 0);
  DATUMPARAM scale = seven;
  scale.M = -0.00000012;  // 0.6 m on the Earth's radius
  EXPECT_EQ(t.CompareDatum(scale), 1);
  DATUMPARAM rotation = seven;
  // 0.01 arc seconds is about 0.3 m on the Earth's radius and already counts as a different datum.
  rotation.RX = 0.01;
  EXPECT_EQ(t.CompareDatum(rotation), 1);
  // The same datum as the route through SGS 1985.
  DATUMPARAM sgs{seven.DX + 0.36, seven.DY - 0.08, seven.DZ - 0.18, 0, -0.35, -0.79, -0.00000022, 14, 0};
  EXPECT_EQ(t.CompareDatum(sgs), 0);
  sgs.RY = 0;
  EXPECT_EQ(t.CompareDatum(sgs), 1);
  // RY is restored first, so that only the 5 m in DZ can cause the next difference.
  sgs.RY = -0.35;
  sgs.DZ += 5;
  EXPECT_EQ(t.CompareDatum(sgs), 1);
  DATUMPARAM none{};
  TTranslate plain;
  // An all-zero datum equals having no datum at all.
  EXPECT_EQ(plain.CompareDatum(none), 0);
  EXPECT_EQ(t.CompareDatum(none), 1);
}

TEST(Translate, BadNumbersNeverCrash) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  TTranslate gk, tm;
  MAPREGISTEREX pulkovo = Register(1, 1, 1);
  gk.SetProjection(&pulkovo);
  tm.SetTopoTranslate(0.5);
  // The same value serves as latitude, longitude and plane coordinate; 4.0 and -4.0 are finite but
  // outside the range of both angles. The coordinates themselves are not checked, only that the
  // zone stays within 1 to 60.
  for (double v : {nan, inf, -inf, 4.0, -4.0, 1e300}) {
    double X, Y, B, L;
    gk.BL2XY(v, v, X, Y);
    gk.XY2BL(v, v, B, L);
    tm.BL2XY(v, v, X, Y);
    tm.XY2BL(v, v, B, L);
    gk.SetNumberZone(v);
    EXPECT_GE(gk.GetNumberZone(), 1);
    EXPECT_LE(gk.GetNumberZone(), 60);
  }
  // Latitudes beyond the poles are taken at the pole.
  double X1, Y1, X2, Y2;
  tm.BL2XY(2.0, 0.5, X1, Y1);
  tm.BL2XY(kPi / 2, 0.5, X2, Y2);
  // Both calls must reach the formulas with the same latitude, so the results are compared
  // exactly.
  EXPECT_EQ(X1, X2);
  EXPECT_EQ(Y1, Y2);
}

}  // namespace
