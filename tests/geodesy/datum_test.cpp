// Datum steps, prepared rules and the fixed datum transformations. PROJ
// judges the seven-parameter step (a Helmert transformation in the
// coordinate-frame convention between geocentric coordinates) and the
// Molodensky step (its own molodensky operation).
#include <proj.h>

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/kst_datum.h"
#include "kstmap/datum.h"
#include "proj_reference.h"
#include "register_builder.h"

using kst::TTranslate;
using kst::TTranslateRule;
using kst::test::Register;

namespace {
constexpr double kDeg = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;
// One radius serves for turning radians into metres on all the ellipsoids here: the differences
// measured are small, so its error of a few parts in a hundred thousand does not matter to the
// tolerances.
constexpr double kEarth = 6378137;

using kst::test::Proj;

// Largest difference in metres (north, east, up) between two points.
double Metres(double B1, double L1, double H1, double B2, double L2, double H2) {
  // An angle of 1e-9 radians counts as about 6 mm here. East is shortened by the cosine of the
  // first point's latitude. Whole turns are not removed, so both longitudes must come from the
  // same branch: 179.9 and -180.1 degrees would count as far apart.
  double n = (B1 - B2) * kEarth, e = (L1 - L2) * kEarth * std::cos(B1), u = H1 - H2;
  return std::fmax(std::fabs(n), std::fmax(std::fabs(e), std::fabs(u)));
}

// Ellipsoid 1 is compared with PROJ's krass below and ellipsoid 9 stands for WGS 84. The other two
// register arguments are the same in each call, so transformers built here differ only in
// ellipsoid and datum.
TTranslate Geographic(int ellipsoid, DATUMPARAM datum) {
  MAPREGISTEREX reg = Register(16, 33, ellipsoid);
  TTranslate t;
  t.SetProjection(&reg, &datum);
  return t;
}

// Shifts are in metres and rotations in arc seconds, as PROJ takes them, but the scale is a plain
// fraction: -0.00000022 here is +s=-0.22 in PROJ, which counts in millionths. The 7 is the kind,
// read back through GetDatumCount, and selects the seven-parameter step.
const DATUMPARAM kSk42{23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.00000022, 7, 0};
}  // namespace

TEST(DatumSteps, SevenParametersAgreeWithHelmertInTheCoordinateFrameConvention) {
  TTranslate sk42 = Geographic(1, kSk42);
  // The reference goes from geodetic to geocentric on Krassowsky, applies the Helmert step, then
  // returns to geodetic on WGS 84. The convention must be named: the position-vector one has the
  // opposite rotation signs, and -0.79 seconds is about 24 m at the equator.
  Proj helmert(
      "+proj=pipeline +step +proj=cart +ellps=krass "
      "+step +proj=helmert +x=23.57 +y=-140.95 +z=-79.8 +rx=0 +ry=-0.35 +rz=-0.79 +s=-0.22 "
      "+convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84");
  ASSERT_TRUE(helmert.valid());
  // Through geocentric coordinates the step is PROJ's to a tenth of a
  // millimetre at every latitude.
  for (double lat = -80; lat <= 80; lat += 10) {
    double tolerance = 0.0001;
    // The grid stops at 170 degrees on either side, so a datum shift of some hundred metres cannot
    // carry a point across the 180 degree meridian, where Metres would see a whole turn.
    for (double lon = -170; lon <= 170; lon += 20) {
      for (double h : {0.0, 2000.0}) {
        double B = lat * kDeg, L = lon * kDeg, H = h;
        // Both conversions work in place, so PROJ needs its own copy of the starting point.
        double Bp = B, Lp = L, Hp = H;
        ASSERT_EQ(sk42.GeoToGeoWGS84(B, L, H), 1);
        helmert.Trans(Bp, Lp, Hp);
        EXPECT_LT(Metres(B, L, H, Bp, Lp, Hp), tolerance) << lat << " " << lon;
        // And back from WGS 84.
        Bp = B, Lp = L, Hp = H;
        // Both sides restart from the library's forward result, so an error of the forward step
        // does not add to the one measured for the reverse.
        ASSERT_EQ(sk42.GeoWGS84ToGeo(B, L, H), 1);
        helmert.Trans(Bp, Lp, Hp, PJ_INV);
        EXPECT_LT(Metres(B, L, H, Bp, Lp, Hp), tolerance) << lat << " " << lon;
      }
    }
  }
}

TEST(DatumSteps, MolodenskyAgreesWithProj) {
  // Kind 3 selects the Molodensky step, which uses the three shifts and the differences between
  // the two ellipsoids.
  DATUMPARAM molodensky{23.57, -140.95, -79.8, 0, 0, 0, 0, 3, 0};
  TTranslate sk42 = Geographic(1, molodensky);
  char definition[256];
  // PROJ wants the differences as target minus source: da is 6378137 - 6378245 = -108 m, and df is
  // the WGS 84 flattening minus the Krassowsky one. The flattening difference is about 4.8e-7, so
  // it is written with 17 significant digits to keep its full precision.
  std::snprintf(definition, sizeof definition,
                "+proj=molodensky +ellps=krass +dx=23.57 +dy=-140.95 +dz=-79.8 +da=%.3f +df=%.17g", 6378137.0 - 6378245,
                0.0033528106647474805 - 0.003352329869259135);
  Proj proj(definition);
  ASSERT_TRUE(proj.valid());
  double worst = 0, worstBack = 0;
  for (double lat = -80; lat <= 80; lat += 10) {
    for (double lon = -170; lon <= 170; lon += 20) {
      double B = lat * kDeg, L = lon * kDeg, H = 150;
      double Bp = B, Lp = L, Hp = H;
      ASSERT_EQ(sk42.GeoToGeoWGS84(B, L, H), 1);
      proj.Trans(Bp, Lp, Hp);
      // The largest deviation over the whole grid is collected and checked once at the end,
      // separately for each direction because their bounds differ by a factor of ten.
      worst = std::fmax(worst, Metres(B, L, H, Bp, Lp, Hp));
      Bp = B, Lp = L, Hp = H;
      ASSERT_EQ(sk42.GeoWGS84ToGeo(B, L, H), 1);
      proj.Trans(Bp, Lp, Hp, PJ_INV);
      worstBack = std::fmax(worstBack, Metres(B, L, H, Bp, Lp, Hp));
    }
  }
  // Forward the formulas are PROJ's own; the inverse uses the WGS 84 radii
  // where PROJ iterates.
  EXPECT_LT(worst, 0.0005);
  EXPECT_LT(worstBack, 0.005);
}

TEST(DatumSteps, SgsRouteMatchesTwoHelmertSteps) {
  // Kind 14: SK-42 to SGS 1985 with the datum's parameters, then the fixed
  // shift to WGS 84.
  DATUMPARAM sk42;
  kst::GetDefaultDatumParam(1, 1, &sk42);
  TTranslate t = Geographic(1, sk42);
  // The inverse and forward cart steps on the 6378136 m ellipsoid cancel each other. They keep the
  // route in the same two stages as kind 14; the second Helmert step has shifts only, so it needs
  // no rotation convention.
  Proj route(
      "+proj=pipeline +step +proj=cart +ellps=krass "
      "+step +proj=helmert +x=23.93 +y=-141.03 +z=-79.98 +rx=0 +ry=-0.35 +rz=-0.79 +s=-0.22 "
      "+convention=coordinate_frame +step +inv +proj=cart +a=6378136 +rf=298.257839303 "
      "+step +proj=cart +a=6378136 +rf=298.257839303 +step +proj=helmert +x=-0.36 +y=0.08 +z=0.18 "
      "+step +inv +proj=cart +ellps=WGS84");
  ASSERT_TRUE(route.valid());
  for (double lat : {-50.0, 0.0, 43.0, 55.0, 68.0}) {
    for (double lon : {-120.0, 20.0, 37.0, 140.0}) {
      double B = lat * kDeg, L = lon * kDeg, H = 100, Bp = B, Lp = L, Hp = H;
      ASSERT_EQ(t.GeoToGeoWGS84(B, L, H), 1);
      route.Trans(Bp, Lp, Hp);
      EXPECT_LT(Metres(B, L, H, Bp, Lp, Hp), 0.0001) << lat << " " << lon;
    }
  }
}

TEST(DatumSteps, KindsThatCannotActChangeNothing) {
  // Kind 14 off the Krassowsky ellipsoid, in every form.
  DATUMPARAM sk42;
  kst::GetDefaultDatumParam(1, 1, &sk42);
  // The transformer stores kind 14 on ellipsoid 9 as given; it is the conversions that refuse it.
  // They return 0 and leave latitude, longitude and height exactly as passed, hence the exact
  // comparisons below.
  TTranslate wgs = Geographic(9, sk42);
  ASSERT_EQ(wgs.GetDatumCount(), 14);
  double B = 0.9, L = 0.6, H = 10;
  EXPECT_EQ(wgs.GeoToGeoWGS84(B, L), 0);
  EXPECT_EQ(wgs.GeoWGS84ToGeo(B, L, H), 0);
  EXPECT_EQ(wgs.TransformationsSGS85ToWGS842D(B, L), 0);
  EXPECT_EQ(B, 0.9);
  EXPECT_EQ(L, 0.6);
  EXPECT_EQ(H, 10);
  // An unknown kind is refused by SetDatum: the datum stays as it was.
  DATUMPARAM odd{1, 2, 3, 0, 0, 0, 0, 5, 0};
  TTranslate t = Geographic(1, kSk42);
  // SetDatum gives no answer that is looked at here, so the refusal is seen from the old values:
  // kind 7 and the shift 23.57 remain, not 5 and 1.
  t.SetDatum(odd);
  EXPECT_EQ(t.GetDatumCount(), 7);
  EXPECT_EQ(t.GetDatumDX(), 23.57);
}

TEST(DatumSteps, HeightsAndLongitudeSignsAreKept) {
  DATUMPARAM molodensky{23.57, -140.95, -79.8, 0, 0, 0, 0, 3, 0};
  DATUMPARAM sgs;
  kst::GetDefaultDatumParam(1, 9, &sgs);
  DATUMPARAM shiftOnly{23.57, -140.95, -79.8, 0, 0, 0, 0, 7, 0};
  // The list takes in kinds 7, 3 and 14, and kind 7 once more without rotations and scale, so that
  // the sentinel and the signs are checked on each of these paths.
  for (const DATUMPARAM& datum : {kSk42, molodensky, sgs, shiftOnly}) {
    TTranslate t = Geographic(1, datum);
    SCOPED_TRACE(datum.Count);
    // The 2D forms keep the sentinel; a 3D call with H = 0 changes H.
    double B = 0.8, L = -0.1, H = kst::kNoHeight;
    ASSERT_EQ(t.GeoToGeoWGS84(B, L, H), 1);
    EXPECT_EQ(H, kst::kNoHeight);
    // The shift moves the point by around 1e-5 radians, so a bound of 1e-4 lets it pass, while a
    // lost sign or an added turn would miss by 0.2 or by 6.28.
    EXPECT_NEAR(L, -0.1, 1e-4);
    ASSERT_EQ(t.GeoWGS84ToGeo(B, L, H), 1);
    EXPECT_NEAR(L, -0.1, 1e-8);
    EXPECT_NEAR(B, 0.8, 1e-8);
    // Zero is a real height and must not be taken for the missing one. The ellipsoids and shifts
    // differ enough to move it by more than a metre.
    double h = 0;
    B = 0.8, L = -0.1;
    ASSERT_EQ(t.GeoToGeoWGS84(B, L, h), 1);
    EXPECT_GT(std::fabs(h), 1);
    // A round trip with heights closes within millimetres.
    ASSERT_EQ(t.GeoWGS84ToGeo(B, L, h), 1);
    EXPECT_LT(Metres(B, L, h, 0.8, -0.1, 0), 0.005);
  }
}

TEST(DatumSteps, MolodenskyAgreesWithTheExactShift) {
  DATUMPARAM molodensky{23.57, -140.95, -79.8, 0, 0, 0, 0, 3, 0};
  DATUMPARAM exact{23.57, -140.95, -79.8, 0, 0, 0, 0, 7, 0};
  // With rotations and scale at zero, kinds 3 and 7 describe the same shift. What remains between
  // them is the error of the Molodensky approximation, held to 5 mm at this point.
  TTranslate a = Geographic(1, molodensky), b = Geographic(1, exact);
  double B1 = 55 * kDeg, L1 = 37 * kDeg, H1 = 100, B2 = B1, L2 = L1, H2 = H1;
  a.GeoToGeoWGS84(B1, L1, H1);
  b.GeoToGeoWGS84(B2, L2, H2);
  EXPECT_LT(Metres(B1, L1, H1, B2, L2, H2), 0.005);
}

TEST(Geocentric, EveryMeridianConvertsAndThePolarAxisIsRefused) {
  TTranslate t = Geographic(1, DATUMPARAM{});
  // At 90 and -90 degrees X is practically zero, so a longitude taken from a bare Y/X would break
  // down there; 179 and -45 check that the quadrant is right.
  for (double lon : {0.0, 90.0, -90.0, 179.0, -45.0}) {
    double X, Y, Z, B, L, H;
    ASSERT_EQ(t.BL2XYZ(0.7, lon * kDeg, 250, X, Y, Z), 1);
    ASSERT_EQ(t.XYZ2BL(X, Y, Z, B, L, H), 1) << lon;
    EXPECT_NEAR(B, 0.7, 1e-11);
    EXPECT_NEAR(L, lon * kDeg, 1e-12);
    EXPECT_NEAR(H, 250, 1e-4);
    ASSERT_EQ(TTranslate::BL2XYZWGS84(-0.7, lon * kDeg, 0, X, Y, Z), 1);
    ASSERT_EQ(TTranslate::XYZ2BLWGS84(X, Y, Z, B, L, H), 1);
    EXPECT_NEAR(B, -0.7, 1e-11);
  }
  // Marker values: a refused conversion must leave the outputs alone, which the check of B after
  // both refusals shows.
  double B = 1, L = 2, H = 3;
  // With X and Y both zero the longitude is undefined, so the point is refused although its
  // latitude and height could be given.
  EXPECT_EQ(t.XYZ2BL(0, 0, 6356000, B, L, H), 0);
  EXPECT_EQ(t.XYZ2BL(std::nan(""), 0, 0, B, L, H), 0);
  EXPECT_EQ(B, 1);
}

TEST(TranslateRule, StepsFollowTheKindsOfBothSystems) {
  DATUMPARAM molodensky{23.57, -140.95, -79.8, 0, 0, 0, 0, 3, 0};
  DATUMPARAM sgs;
  kst::GetDefaultDatumParam(1, 1, &sgs);
  TTranslate seven = Geographic(1, kSk42), molo = Geographic(1, molodensky), route = Geographic(1, sgs);
  TTranslate wgs = Geographic(9, DATUMPARAM{}), wgs14 = Geographic(9, sgs);

  TTranslateRule rule;
  // Without a datum change the answer is 0, yet the rule is still filled in: Source is set and the
  // step pointers are null. A caller must therefore not read 0 as an unset rule.
  EXPECT_EQ(wgs.SetTranslateRule(rule, wgs), 0);
  EXPECT_EQ(rule.Source, &wgs);
  EXPECT_EQ(rule.ToWGS84, nullptr);
  EXPECT_EQ(rule.FromWGS842D, nullptr);

  struct Case {
    TTranslate* source;
    TTranslate* target;
    // Pointers to the member functions expected in the rule, null where that side needs no step.
    // Kind 14 on ellipsoid 9 is such a side: wgs14 as a source has no step to WGS 84.
    TTranslateRule::Step3D to;
    TTranslateRule::Step3D from;
  } cases[] = {
      {&seven, &molo, &TTranslate::TransformationsToWGS84, &TTranslate::MolodenskyTransformationsFromWGS84},
      {&molo, &route, &TTranslate::MolodenskyTransformationsToWGS84, &TTranslate::TransformationsSGS85FromWGS84},
      {&route, &wgs, &TTranslate::TransformationsSGS85ToWGS84, nullptr},
      {&wgs14, &seven, nullptr, &TTranslate::TransformationsFromWGS84},
  };
  for (const Case& c : cases) {
    // The same rule object is used for all four cases, so each call must also clear what the last
    // one set: the second case leaves a FromWGS84 step that the third must turn into null.
    ASSERT_EQ(c.source->SetTranslateRule(rule, *c.target), 1);
    EXPECT_TRUE(rule.ToWGS84 == c.to);
    EXPECT_TRUE(rule.FromWGS84 == c.from);
    EXPECT_EQ(rule.ToWGS842D == nullptr, c.to == nullptr);
    EXPECT_EQ(rule.FromWGS842D == nullptr, c.from == nullptr);
    // The rule converts as the transformer-to-transformer change does.
    double B = 0.9, L = 0.6, H = 50, Bt = B, Lt = L, Ht = H;
    int result = rule.BL2BL(B, L, H);
    // In these cases the result follows the second step. From route to wgs there is only a step to
    // WGS 84, so 0 is expected, although the coordinates must still equal those of the direct
    // change. Do not take 0 here to mean that the point was left untouched.
    EXPECT_EQ(result, c.from ? 1 : 0);
    c.source->BL2BL(Bt, Lt, Ht, *c.target);
    EXPECT_EQ(B, Bt);
    EXPECT_EQ(L, Lt);
    EXPECT_EQ(H, Ht);
  }
}

TEST(TranslateRule, SameDatumNeedsNoChangeButEveryParameterCounts) {
  TTranslate a = Geographic(1, kSk42), b = Geographic(1, kSk42);
  TTranslateRule rule;
  double shift = 7;
  EXPECT_EQ(a.SetTranslateRule(rule, b), 0);
  EXPECT_EQ(a.CheckDatumTranslate(b, shift), 0);
  // Shifts half a metre apart, other rotations or another scale are other
  // datums: the change is made.
  DATUMPARAM nearShift = kSk42, rotated = kSk42, scaled = kSk42;
  // Each copy differs from kSk42 in one parameter, so a comparison that skipped that parameter
  // would wrongly find equal datums.
  nearShift.DX += 0.5;
  rotated.RZ = 0;
  scaled.M = 0;
  for (const DATUMPARAM& other : {nearShift, rotated, scaled}) {
    TTranslate c = Geographic(1, other);
    EXPECT_EQ(a.SetTranslateRule(rule, c), 1);
    EXPECT_EQ(a.CheckDatumTranslate(c, shift), 1);
    double B = 0.9, L = 0.6, H = 0;
    a.BL2BL(B, L, H, c);
    // Each difference moves the point well beyond 5 cm: half a metre in DX, about 15 m east for
    // the missing -0.79 seconds at latitude 0.9, and about 1.4 m in height for the missing -0.22
    // millionths of scale.
    EXPECT_GT(Metres(B, L, H, 0.9, 0.6, 0), 0.05);
  }
}

TEST(TranslateRule, LongitudeShiftTowardsTheTargetsAxis) {
  MAPREGISTEREX east = Register(16, 33, 1), west = east;
  east.AxisMeridian = 3.0;
  west.AxisMeridian = -3.0;
  DATUMPARAM datum = kSk42;
  TTranslate e, w, wgs;
  e.SetProjection(&east, &datum);
  w.SetProjection(&west);
  TTranslateRule rule;
  ASSERT_EQ(w.SetTranslateRule(rule, e), 1);
  // The axes lie 6 radians apart, more than half a turn, so longitudes are moved by one whole turn
  // towards the target: -3 becomes 3.283, close to the axis at 3. The opposite direction takes the
  // turn off again.
  EXPECT_DOUBLE_EQ(rule.Shift, 2 * kPi);
  ASSERT_EQ(e.SetTranslateRule(rule, w), 1);
  EXPECT_DOUBLE_EQ(rule.Shift, -2 * kPi);
  double shift = 1;
  ASSERT_EQ(e.CheckDatumTranslate(wgs, shift), 1);
  // The starting value 1 shows that the call writes a zero shift itself when no turn is needed.
  EXPECT_EQ(shift, 0);
}

TEST(FixedTransformations, ModesAgreeWithHelmertAndRoundTrip) {
  // Each mode against PROJ's Helmert between the mode's ellipsoids.
  // The first-order step keeps to centimetres between close ellipsoids; from
  // WGS 84 to Clarke 1880 (112 m apart in the axis) to a decimetre or two.
  struct Case {
    int mode;
    double tolerance;
    // The part of the PROJ definition after the pipeline prefix, which the loop adds. Its first
    // ellipsoid is the source of the mode and its last the target.
    const char* helmert;
  } cases[] = {
      {1, 0.02, "+proj=cart +ellps=krass +step +proj=helmert +x=23.93 +y=-141.03 +z=-79.98 +ry=-0.35 +rz=-0.79 "
          "+s=-0.22 +convention=coordinate_frame +step +inv +proj=cart +a=6378136 +rf=298.2578393"},
      {2, 0.02, "+proj=cart +a=6378136 +rf=298.2578393 +step +proj=helmert +x=-0.36 +y=0.08 +z=0.18 +step +inv "
          "+proj=cart +ellps=WGS84"},
      {3, 0.25, "+proj=cart +ellps=WGS84 +step +proj=helmert +x=249 +y=156 +z=-381 +s=0.1 "
          "+convention=coordinate_frame +step +inv +proj=cart +ellps=clrk80"},
      {7, 0.02, "+proj=cart +ellps=krass +step +proj=helmert +x=24.83 +y=-130.97 +z=-81.74 +rz=-0.13 +s=-0.22 "
          "+convention=coordinate_frame +step +inv +proj=cart +a=6378136 +rf=298.2578393"},
  };
  // Indexed by mode, with entry 0 unused: 1 and 4, 2 and 5, 3 and 6, 7 and 8 undo each other, so
  // reverse[3] is 6 and reverse[6] is 3.
  const int reverse[9] = {0, 4, 5, 6, 1, 2, 3, 8, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Proj proj(std::string("+proj=pipeline +step ") + c.helmert);
    ASSERT_TRUE(proj.valid());
    for (double lat : {-45.0, 10.0, 30.0, 55.0}) {
      for (double lon : {-100.0, 45.0, 140.0}) {
        double B0 = lat * kDeg, L0 = lon * kDeg, H0 = 300, B, L, H;
        ASSERT_EQ(kst::ttrBL2BL7(B0, L0, H0, &B, &L, &H, c.mode), 1);
        double Bp = B0, Lp = L0, Hp = H0;
        proj.Trans(Bp, Lp, Hp);
        EXPECT_LT(Metres(B, L, H, Bp, Lp, Hp), c.tolerance) << lat << " " << lon;
        // The reverse mode brings the point back within the step's own
        // second-order terms (modes 3 and 6 included).
        double Bb, Lb, Hb;
        ASSERT_EQ(kst::ttrBL2BL7(B, L, H, &Bb, &Lb, &Hb, reverse[c.mode]), 1);
        // (With the same scale sign in both Nahrwan modes the height would
        // drift by 1.3 m.)
        EXPECT_LT(Metres(Bb, Lb, Hb, B0, L0, H0), c.mode == 3 ? 0.15 : 0.01) << lat << " " << lon;
      }
    }
  }
}

TEST(FixedTransformations, RangeModesAndNullOutputs) {
  double B = 9, L = 9, H = 9;
  // Outside the range: limited, untransformed.
  EXPECT_EQ(kst::ttrBL2BL7(4, 0.5, 10, &B, &L, &H, 1), 0);
  // Latitude 4 is cut to a quarter turn. The outputs are written even though the result is 0,
  // unlike the case of an unknown mode below, which leaves them alone.
  EXPECT_DOUBLE_EQ(B, kPi / 2);
  EXPECT_EQ(L, 0.5);
  EXPECT_EQ(H, 10);
  EXPECT_EQ(kst::ttrBL2BL7(-4, -20, 10, &B, &L, &H, 1), 0);
  EXPECT_DOUBLE_EQ(B, -kPi / 2);
  // The longitude -20 is cut at minus one turn, not reduced to an equivalent angle.
  EXPECT_DOUBLE_EQ(L, -2 * kPi);
  EXPECT_EQ(kst::ttrBL2BL7(std::nan(""), 0.5, 10, &B, &L, &H, 1), 0);
  // Another mode writes nothing and reports 0.
  B = L = H = 9;
  // The values just outside the modes 1 to 8 on both sides, and a negative one.
  for (int mode : {0, 9, -1}) {
    EXPECT_EQ(kst::ttrBL2BL7(0.5, 0.5, 0, &B, &L, &H, mode), 0);
    EXPECT_EQ(B, 9);
    EXPECT_EQ(L, 9);
    EXPECT_EQ(H, 9);
  }
  EXPECT_EQ(kst::ttrBL2BL7(0.5, 0.5, 0, nullptr, &L, &H, 1), 0);
  // A null height output is allowed; longitudes are reduced by whole turns.
  ASSERT_EQ(kst::ttrBL2BL7(0.5, 0.5 + 2 * kPi, 0, &B, &L, nullptr, 2), 1);
  EXPECT_NEAR(L, 0.5, 1e-6);
  // The transformer forms record a failure.
  TTranslate t;
  EXPECT_EQ(t.BL2BL7(0.5, 0.5, 0, &B, &L, &H, 12), 0);
  // The free function only returns 0, while the member form also keeps an error code that can be
  // asked for afterwards.
  EXPECT_EQ(t.Error(), 60040);
}

TEST(FixedTransformations, NahrwanAndNad27) {
  // SK-42 to Nahrwan and back closes within millimetres.
  double B0 = 30 * kDeg, L0 = 48 * kDeg, H0 = 20, B, L, H, Bb, Lb, Hb;
  ASSERT_EQ(kst::ttrBL422BLNAHRWAN(B0, L0, H0, &B, &L, &H), 1);
  // A lower bound as well: without it, two conversions that did nothing would pass the round trip.
  EXPECT_GT(Metres(B, L, H, B0, L0, H0), 100);
  ASSERT_EQ(kst::ttrBLNAHRWAN2BL42(B, L, H, &Bb, &Lb, &Hb), 1);
  EXPECT_LT(Metres(Bb, Lb, Hb, B0, L0, H0), 0.1);

  // The UTM plane on the Clarke 1880 ellipsoid against PROJ within its
  // series' metre, zones 38 and 39.
  for (double lon : {43.5, 47.9, 48.1, 53.5}) {
    // Six-degree zones counted from 180 west: 47.9 gives 227.9 / 6 = 37.98 and so zone 38, and
    // 48.1 gives 38.02 and so zone 39. The two points lie on either side of the zone border at 48
    // degrees.
    int zone = static_cast<int>((lon + 180) / 6) + 1;
    Proj utm("+proj=utm +ellps=clrk80 +zone=" + std::to_string(zone));
    ASSERT_TRUE(utm.valid());
    for (double lat : {12.0, 25.0, 33.0}) {
      double X, Y;
      ASSERT_EQ(kst::ttrBL2XYNAHRWAN(lat * kDeg, lon * kDeg, &X, &Y), 1);
      double northing = lat * kDeg, easting = lon * kDeg, h = 0;
      utm.Trans(northing, easting, h);
      EXPECT_NEAR(X, northing, 1.0) << lat << " " << lon;
      // The library puts the zone number in front of the easting as millions, which PROJ does not:
      // 500000 in zone 38 becomes 38500000.
      EXPECT_NEAR(Y, zone * 1e6 + easting, 1.0) << lat << " " << lon;
    }
  }
  double X, Y;
  EXPECT_EQ(kst::ttrBL2XYNAHRWAN(0.5, 0.5, nullptr, &Y), 0);
  ASSERT_EQ(kst::ttrBL422XYNAHRWAN(B0, L0, H0, &X, &Y), 1);
  double Xn, Yn;
  kst::ttrBL2XYNAHRWAN(B, L, &Xn, &Yn);
  // The direct call must give exactly the same numbers as the two single steps, with B and L taken
  // from the SK-42 to Nahrwan conversion above.
  EXPECT_EQ(X, Xn);
  EXPECT_EQ(Y, Yn);

  // NAD 27 and back: the shift is tens of metres and the reverse undoes it.
  double b, l, b2, l2;
  ASSERT_EQ(kst::ttrBLUTMNAD27CLARKE662BL42(40 * kDeg, -100 * kDeg, &b, &l), 1);
  EXPECT_GT(Metres(b, l, 0, 40 * kDeg, -100 * kDeg, 0), 10);
  ASSERT_EQ(kst::ttrBL422BLUTMNAD27CLARKE66(b, l, &b2, &l2), 1);
  EXPECT_LT(Metres(b2, l2, 0, 40 * kDeg, -100 * kDeg, 0), 0.01);
}

TEST(DefaultDatum, ByEllipsoidAndCoordinateSystem) {
  struct Case {
    int ellipsoid, system, kind;
    double dx, rz;
  } cases[] = {
      {1, 9, 14, 24.83, -0.13}, {1, 1, 14, 23.93, -0.79}, {10, 0, 7, -0.36, 0},
      {46, 0, 7, 0.01, 0.004263}, {47, 0, 7, 0.013, 0.00421}, {5, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Filled with ones and kind 99, so that a field the function fails to write shows up.
    // Ellipsoid 5 has no default shift: it must come back with kind 0 and zeros, yet still be
    // answered with its own number.
    DATUMPARAM d{1, 1, 1, 1, 1, 1, 1, 99, 0};
    EXPECT_EQ(mapGetDefaultDatumParam(c.ellipsoid, c.system, &d), c.ellipsoid);
    EXPECT_EQ(d.Count, c.kind);
    EXPECT_EQ(d.DX, c.dx);
    EXPECT_EQ(d.RZ, c.rz);
  }
  EXPECT_EQ(mapGetDefaultDatumParam(1, 9, nullptr), 0);
}

TEST(DatumFuzz, ArbitraryNumbersNeverMisbehave) {
  // Under the sanitizers: every step, rule and fixed transformation on
  // values of any kind ends without undefined behaviour and answers one of
  // its documented results.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Zero, both poles exactly, angles beyond the latitude range or beyond a turn, magnitudes that
  // overflow when squared, and the values that are not finite.
  const double values[] = {0, 1.5707963267948966, -1.5707963267948966, 3.3, -7, 20, 1e300, -1e300, nan, inf, -inf};
  DATUMPARAM sgs;
  kst::GetDefaultDatumParam(1, 1, &sgs);
  const DATUMPARAM datums[] = {kSk42, sgs, {23.57, -140.95, -79.8, 0, 0, 0, 0, 3, 0}, {1e300, nan, inf, 0, 0, 0, 0, 7, 0},
                               {nan, nan, nan, nan, nan, nan, nan, 3, 0}};
  TTranslate wgs;
  // Counts up on each innermost pass to vary the source zone: -3, -2, -1, then 0 to 99 over and
  // over. It therefore meets zones below, inside and above 1 to 60.
  int mode0 = -3;
  for (const DATUMPARAM& datum : datums) {
    TTranslate t = Geographic(1, datum);
    TTranslateRule rule;
    // The rule keeps the address of its source, so t must live as long as the rule is used; both
    // belong to the same pass of the loop.
    t.SetTranslateRule(rule, wgs);
    for (double b : values) {
      for (double l : values) {
        for (double h : {0.0, nan, 1e300, double(kst::kNoHeight)}) {
          double B = b, L = l, H = h;
          // The calls work in place on the same variables, so each one receives what the last has
          // left, including results that have overflowed or become NaN.
          t.GeoToGeoWGS84(B, L, H);
          t.GeoWGS84ToGeo(B, L, H);
          t.GeoToGeoWGS84(B, L);
          t.BL2BL(B, L, H, wgs);
          rule.BL2BL(B, L, H);
          rule.BL2BL(B, L);
          double X, Y, Z, B2, L2, H2;
          t.BL2XYZ(b, l, h, X, Y, Z);
          t.XYZ2BL(X, Y, Z, B2, L2, H2);
          // Results are the documented ones: modes 1 to 8 only, 0 or 1
          // otherwise, a refused point left as it was, zones 1 to 60.
          for (int mode = 0; mode <= 9; ++mode) {
            int r = kst::ttrBL2BL7(b, l, h, &B2, &L2, &H2, mode);
            ASSERT_TRUE(r == 0 || r == 1) << mode;
            if (mode < 1 || mode > 8) {
              ASSERT_EQ(r, 0) << mode;
            }
          }
          int r = kst::ttrBL422BLNAHRWAN(b, l, h, &B2, &L2, &H2);
          ASSERT_TRUE(r == 0 || r == 1);
          r = kst::ttrBL422XYNAHRWAN(b, l, h, &X, &Y);
          ASSERT_TRUE(r == 0 || r == 1);
          ASSERT_EQ(kst::ttrBLUTMNAD27CLARKE662BL42(b, l, &B2, &L2), 1);
          double pb = b, pl = l;
          r = mapGeoWGS84ToPlane42(0, &pb, &pl);
          ASSERT_TRUE(r == 0 || r == 1);
          if (r == 0) {
            // NaN is not equal to itself, so an unchanged NaN needs the second test.
            ASSERT_TRUE(pb == b || (std::isnan(pb) && std::isnan(b)));
            ASSERT_TRUE(pl == l || (std::isnan(pl) && std::isnan(l)));
          }
          // The zone conversions answer 0, with the point as it was, where
          // the projection gives no point.
          auto zoneResult = [](double& x, double& y, auto convert) {
            double x0 = x, y0 = y;
            int result = convert(&x, &y);
            // EXPECT is used here because the lambda returns a value, and a fatal ASSERT works
            // only in functions that return void.
            EXPECT_TRUE(result == 0 || result == 1);
            if (result == 0) {
              EXPECT_TRUE(x == x0 || (std::isnan(x) && std::isnan(x0)));
              EXPECT_TRUE(y == y0 || (std::isnan(y) && std::isnan(y0)));
            } else {
              EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
            }
            return result;
          };
          pb = b, pl = l;
          r = zoneResult(pb, pl, [](double* x, double* y) { return mapGeo42ToPlaneByOwnZone(x, y); });
          // Ordinary input must not be refused: finite latitudes up to the poles with longitudes
          // up to 20 radians have to convert. For a NaN longitude the comparison is false, so it
          // is left out.
          if (std::isfinite(b) && std::fabs(b) <= 1.5707963267948966 && std::fabs(l) <= 20) {
            ASSERT_EQ(r, 1) << b << " " << l;
          }
          // Scaled to the size of plane coordinates in metres: 3.3 becomes 3300000, and 20 becomes
          // an easting with the zone prefix 20.
          pb = b * 1e6, pl = l * 1e6;
          zoneResult(pb, pl, [](double* x, double* y) { return mapPlaneToGeo42ByZone(0, x, y); });
          const int from = mode0++ % 100;
          // Zone 61 lies just past the last one. The coordinates are whatever the conversion
          // before has left, in radians if it succeeded.
          zoneResult(pb, pl, [from](double* x, double* y) { return mapPlaneUTMToPlaneUTMByZone(from, 61, x, y); });
          const int zone = mapGetZoneByMeridian(l);
          ASSERT_TRUE(zone >= 1 && zone <= 60) << l << ": " << zone;
        }
      }
    }
  }
}
