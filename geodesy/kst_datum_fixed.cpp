// Fixed seven-parameter transformations between the named datums, the NAD 27
// shift and the UTM plane on the Nahrwan datum.
#include <cmath>
#include <initializer_list>

#include "geodesy/kst_datum.h"

namespace kst {

namespace {
// Computes the fixed changes between the named datums. A change is a row of kModes, two ellipsoids
// and seven parameters, that ttrBL2BL7 hands to DifferentialSevenStep; longer paths go through
// Chain, which feeds the output of one mode to the next. The Nahrwan plane is a series applied to
// the geodetic result, and NAD 27 uses a trigonometric shift of its own without kModes. The
// TTranslate methods wrap these functions and pass their status through FixedResult.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Half a turn, pi radians, holds 180 x 3600 = 648000 arc seconds.
constexpr double kArcSecond = kPi / 648000;

struct Ellipsoid {
  double a, f;
  // Squared first eccentricity from the flattening; for Krassowsky 2 x 0.00335233 less its square
  // gives 0.00669342.
  double E2() const { return 2 * f - f * f; }
};
constexpr Ellipsoid kKrassowsky{6378245, 0.003352329869259135};
constexpr Ellipsoid kPz90{6378136, 0.0033528037464255886};
constexpr Ellipsoid kWgs84{6378137, 0.0033528106647474805};
constexpr Ellipsoid kClarke1880{6378249.145, 0.003407561378699334};

// The rows of kModes pair up: 4 undoes 1, 5 undoes 2, 6 undoes 3 and 8 undoes 7, with the
// ellipsoids swapped and all seven signs reversed. A change to one row needs the same change in
// its partner.
struct FixedMode {
  Ellipsoid from, to;
  SevenParameters p;
};

// Modes 1 to 8. Mode 6 is the reverse of mode 3 and so carries the opposite
// scale difference: with the same sign a Nahrwan round trip would drift by
// twice the scale (1.3 m on the Earth's radius).
constexpr FixedMode kModes[8] = {
    {kKrassowsky, kPz90, {23.93, -141.03, -79.98, 0, -0.35, -0.79, -0.00000022}},
    {kPz90, kWgs84, {-0.36, 0.08, 0.18, 0, 0, 0, 0}},
    {kWgs84, kClarke1880, {249, 156, -381, 0, 0, 0, 0.0000001}},
    {kPz90, kKrassowsky, {-23.93, 141.03, 79.98, 0, 0.35, 0.79, 0.00000022}},
    {kWgs84, kPz90, {0.36, -0.08, -0.18, 0, 0, 0, 0}},
    {kClarke1880, kWgs84, {-249, -156, 381, 0, 0, 0, -0.0000001}},
    {kKrassowsky, kPz90, {24.83, -130.97, -81.74, 0, 0, -0.13, -0.00000022}},
    {kPz90, kKrassowsky, {-24.83, 130.97, 81.74, 0, 0, 0.13, 0.00000022}},
};

// Runs modes in turn on (B, L, H); 0 as soon as one fails.
int Chain(double B, double L, double H, double* B2, double* L2, double* H2, std::initializer_list<int> modes) {
  if (!B2 || !L2) return 0;
  for (int mode : modes) {
    // Works on the local copies, so a failing mode leaves the caller's outputs untouched, unlike a
    // direct call of ttrBL2BL7, which writes limited values for a point out of range.
    if (!ttrBL2BL7(B, L, H, &B, &L, &H, mode)) return 0;
  }
  *B2 = B;
  *L2 = L;
  if (H2) *H2 = H;
  return 1;
}
}  // namespace

int ttrBL2BL7(double B, double L, double H, double* B2, double* L2, double* H2, int mode) {
  // The mode is checked before it indexes kModes. For a point out of range, B = 4 comes back as
  // pi/2 and L = 13 as 2 pi, while a NaN is passed on as it is.
  if (!B2 || !L2 || mode < 1 || mode > 8) return 0;
  // Out of range (NaN included): no transformation, the input limited.
  if (!(B >= -kPi && B <= kPi && L >= -4 * kPi && L <= 4 * kPi)) {
    *B2 = B > kPi ? kPi / 2 : (B < -kPi ? -kPi / 2 : B);
    *L2 = L > 4 * kPi ? kTwoPi : (L < -4 * kPi ? -kTwoPi : L);
    if (H2) *H2 = H;
    return 0;
  }
  const FixedMode& m = kModes[mode - 1];
  // fmod keeps the sign, so -7 becomes about -0.717 and is not moved to the positive turn.
  L = std::fmod(L, kTwoPi);
  if (!DifferentialSevenStep(B, L, H, m.from.a, m.from.E2(), m.to.a, m.to.E2(), m.p)) return 0;
  *B2 = B;
  *L2 = L;
  if (H2) *H2 = H;
  return 1;
}

int ttrBL422BLNAHRWAN(double B, double L, double H, double* B2, double* L2, double* H2) {
  return Chain(B, L, H, B2, L2, H2, {1, 2, 3});
}

int ttrBLNAHRWAN2BL42(double B, double L, double H, double* B2, double* L2, double* H2) {
  // The path only holds if each mode starts on the datum where the previous one ended: 6 reaches
  // WGS 84, 5 PZ-90 and 4 SK-42.
  return Chain(B, L, H, B2, L2, H2, {6, 5, 4});
}

int ttrBL2XYNAHRWAN(double B, double L, double* X, double* Y) {
  // An infinite or NaN longitude would reach the conversion to int below, which is undefined for
  // it.
  if (!X || !Y || !std::isfinite(B) || !std::isfinite(L)) return 0;
  L = std::fmod(L, kTwoPi);
  if (L < 0) L += kTwoPi;
  int g = static_cast<int>(L * 57.29577951308232 / 6);
  // A tiny negative L plus a full turn can round to exactly 2 pi, which would give strip 60.
  if (g > 59) g = 59;
  // Offset from the strip's central meridian. L = 0.8 is 45.84 degrees, so g = 7, the axis is at
  // 45 degrees and l is about 0.0146.
  double l = L - ((g + 1) * 6 - 3) * kPi / 180;
  double s = std::sin(B), s2 = s * s, l2 = l * l;
  *X = 0.9996 * (6367386.7 * B - std::sin(2 * B) * (16265.9 + 69.2 * s2 -
                                                     l2 * (1594560 + 5420 * s2 + l2 * (673000 - 811000 * s2))));
  // Strips count east from Greenwich, UTM zones from 180 degrees west: g = 7 gives zone 38, g = 30
  // zone 1 and g = 59 zone 30. For zone 38, Y then starts from 38500000.
  int zone = g < 30 ? g + 31 : g - 29;
  *Y = (zone * 10 + 5) * 100000.0 +
       0.9996 * l * std::cos(B) *
           (6378249.2 + 21697.2 * s2 + 110.7 * s2 * s2 + l2 * (1070320 - 2137010 * s2));
  return 1;
}

int ttrBL422XYNAHRWAN(double B, double L, double H, double* X, double* Y) {
  if (!X || !Y) return 0;
  double b, l;
  // The height influences B and L on the way, but the plane has no use for the final one, hence
  // the null.
  if (!Chain(B, L, H, &b, &l, nullptr, {1, 2, 3})) return 0;
  return ttrBL2XYNAHRWAN(b, l, X, Y);
}

namespace {
// The NAD 27 - SK-42 shift terms at a point, arc seconds.
void Nad27Terms(double B, double L, double& dB, double& dL) {
  double sB = std::sin(B), cB = std::cos(B), sL = std::sin(L), cL = std::cos(L);
  dB = 8.6 * cB - 7.8 * std::sin(2 * B) + 1.3 * sB * cL - 9.8 * sB * sL;
  // Meridians converge, so the longitude shift grows with 1 / cos B and B must stay away from the
  // poles. At B = 0, L = 0 the terms are 8.6 and 9.8 arc seconds.
  dL = (1.3 * sL + 9.8 * cL) / cB;
}
}  // namespace

int ttrBLUTMNAD27CLARKE662BL42(double B, double L, double* B2, double* L2) {
  if (!B2 || !L2) return 0;
  double dB, dL;
  Nad27Terms(B, L, dB, dL);
  *B2 = B + dB * kArcSecond;
  *L2 = L + dL * kArcSecond;
  return 1;
}

int ttrBL422BLUTMNAD27CLARKE66(double B, double L, double* B2, double* L2) {
  if (!B2 || !L2) return 0;
  double dB, dL;
  // The terms are taken at the SK-42 point, not at the NAD 27 point the forward formula used, so a
  // round trip closes only approximately.
  Nad27Terms(B, L, dB, dL);
  *B2 = B - dB * kArcSecond;
  *L2 = L - dL * kArcSecond;
  return 1;
}

int TTranslate::BL2BL7(double B, double L, double H, double* B2, double* L2, double* H2, int mode) {
  return FixedResult(ttrBL2BL7(B, L, H, B2, L2, H2, mode));
}
int TTranslate::BL422BLEC90(double B, double L, double H, double* B2, double* L2, double* H2) {
  return BL2BL7(B, L, H, B2, L2, H2, 1);
}
int TTranslate::BL952BLEC90(double B, double L, double H, double* B2, double* L2, double* H2) {
  return BL2BL7(B, L, H, B2, L2, H2, 7);
}
int TTranslate::BLEC902BL42(double B, double L, double H, double* B2, double* L2, double* H2) {
  return BL2BL7(B, L, H, B2, L2, H2, 4);
}
int TTranslate::BLEC902BL95(double B, double L, double H, double* B2, double* L2, double* H2) {
  return BL2BL7(B, L, H, B2, L2, H2, 8);
}
int TTranslate::BL422BLWGS84(double B, double L, double H, double* B2, double* L2, double* H2) {
  // Chain gives one status for the whole path, so FixedResult is called once and not for each
  // mode.
  return FixedResult(Chain(B, L, H, B2, L2, H2, {1, 2}));
}
int TTranslate::BLWGS842BL42(double B, double L, double H, double* B2, double* L2, double* H2) {
  return FixedResult(Chain(B, L, H, B2, L2, H2, {5, 4}));
}
int TTranslate::BL422BLNAHRWAN(double B, double L, double H, double* B2, double* L2, double* H2) {
  return FixedResult(ttrBL422BLNAHRWAN(B, L, H, B2, L2, H2));
}
int TTranslate::BLNAHRWAN2BL42(double B, double L, double H, double* B2, double* L2, double* H2) {
  return FixedResult(ttrBLNAHRWAN2BL42(B, L, H, B2, L2, H2));
}
int TTranslate::BL422XYNAHRWAN(double B, double L, double H, double* X, double* Y) {
  return FixedResult(ttrBL422XYNAHRWAN(B, L, H, X, Y));
}
int TTranslate::BL2XYNAHRWAN(double B, double L, double* X, double* Y) {
  return FixedResult(ttrBL2XYNAHRWAN(B, L, X, Y));
}
int TTranslate::BLUTMNAD27CLARKE662BL42(double B, double L, double* B2, double* L2) {
  return FixedResult(ttrBLUTMNAD27CLARKE662BL42(B, L, B2, L2));
}
int TTranslate::BL422BLUTMNAD27CLARKE66(double B, double L, double* B2, double* L2) {
  return FixedResult(ttrBL422BLUTMNAD27CLARKE66(B, L, B2, L2));
}

}  // namespace kst
