// Datum steps between a transformer's datum and WGS 84: the seven
// parameters through geocentric coordinates, Molodensky, and the route
// through SGS 1985 of the Krassowsky-based systems; the differential
// seven-parameter step of the fixed transformations; the datum change
// between two transformers and the rules prepared for it.
#include <cmath>

#include "geodesy/kst_datum.h"
#include "kstmap/datum.h"

namespace kst {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kRho = 206264.806247;            // arc seconds per radian
constexpr double kSecond = 4.84813681109536e-06;  // radians per arc second
constexpr double kWgsA = 6378137;
constexpr double kWgsE2 = 0.0066943799901413165;
constexpr double kWgsF = 0.0033528106647474805;
constexpr double kSgsA = 6378136;
constexpr double kSgsE2 = 0.0066943661998891315;

int XyzToBl(double X, double Y, double Z, double a, double f, double e2, double ep2, double& B, double& L,
            double& H) {
  // Points on the polar axis have no longitude; every other X, the 90th
  // meridians included, is sound.
  if (!(X * X + Y * Y >= 0.000001)) return 0;
  double p = std::sqrt(X * X + Y * Y);
  double theta = std::atan(Z / (p * (1 - f)));
  double st = std::sin(theta), ct = std::cos(theta);
  double b = std::atan((Z + ep2 * (1 - f) * a * st * st * st) / (p - e2 * a * ct * ct * ct));
  double w = 1 - e2 * std::sin(b) * std::sin(b);
  if (w < 0.000001) return 0;
  B = b;
  L = std::atan2(Y, X);
  H = p / std::cos(b) - a / std::sqrt(w);
  return 1;
}

int BlToXyz(double B, double L, double H, double a, double e2, double& X, double& Y, double& Z) {
  double w = 1 - e2 * std::sin(B) * std::sin(B);
  if (w < 0.000001) return 0;
  double N = a / std::sqrt(w);
  X = (N + H) * std::cos(B) * std::cos(L);
  Y = (N + H) * std::cos(B) * std::sin(L);
  Z = ((1 - e2) * N + H) * std::sin(B);
  return 1;
}
}  // namespace

int DifferentialSevenStep(double& B, double& L, double& H, double a1, double e1sq, double a2, double e2sq,
                          const SevenParameters& p) {
  bool shifted = L < 0;
  double lon = shifted ? L + kTwoPi : L;
  bool noHeight = H < -111000;
  double h = noHeight ? 0 : H;
  double am = (a1 + a2) / 2, em = (e1sq + e2sq) / 2, da = a2 - a1, de = e2sq - e1sq;
  double sB = std::sin(B), cB = std::cos(B), sL = std::sin(lon), cL = std::cos(lon);
  double w = 1 - em * sB * sB;
  if (!(w > 0)) return 0;
  double N = am / std::sqrt(w);
  if (N == 0) return 0;
  double Mr = am * (1 - em) / (w * std::sqrt(w));
  double dB = kRho *
                  ((N * N / (am * am) + 1) * N * de * sB * cB / 2 + N * da * em * sB * cB / am - p.DX * sB * cL -
                   p.DY * sB * sL + p.DZ * cB) /
                  (Mr + h) -
              kRho * p.M * em * sB * cB - (1 + em * std::cos(2 * B)) * (p.RX * sL - p.RY * cL);
  double dL = std::fabs(cB) > 0.0001 ? std::tan(B) * (1 - em) * (p.RX * cL + p.RY * sL) +
                                           kRho * (p.DY * cL - p.DX * sL) / ((N + h) * cB) - p.RZ
                                     : -p.RZ;
  double dH = (am * am / N + h) * p.M + de * N * sB * sB / 2 - da * am / N + (p.DX * cL + p.DY * sL) * cB +
              p.DZ * sB - em * N * sB * cB * (p.RX * sL - p.RY * cL) / kRho;
  B += dB * kSecond;
  lon += dL * kSecond;
  L = shifted ? lon - kTwoPi : lon;
  if (!noHeight) H = h + dH;
  return 1;
}

void GetDefaultDatumParam(int ellipsoidNumber, int coordinateSystem, DATUMPARAM* datum) {
  if (!datum) return;
  *datum = DATUMPARAM{};
  switch (ellipsoidNumber) {
    case 1:
      *datum = coordinateSystem == 9 ? kDatumSk95Sgs : kDatumSk42Sgs;
      break;
    case 10:
      *datum = kDatumPz90;
      break;
    case 46:
      *datum = {0.01, -0.12, -0.03, 0.001738, -0.003559, 0.004263, 0.0000000074, 7, 0};
      break;
    case 47:
      *datum = {0.013, -0.106, -0.022, 0.0023, -0.00354, 0.00421, 0.000000008, 7, 0};
      break;
    default:
      break;
  }
}

void TTranslate::SetDatum(const DATUMPARAM& datum) {
  int kind = datum.Count;
  if (kind != 0 && kind != 3 && kind != 7 && kind != 14) return;
  int reserve = datum_.Reserve;
  datum_ = datum;
  datum_.Reserve = reserve;
  translationOnly_ = 0;
  ApplyDatumRules();
}

void TTranslate::SetDatum(double DX, double DY, double DZ) {
  datum_ = DATUMPARAM{DX, DY, DZ, 0, 0, 0, 0, 3, 0};
  translationOnly_ = 0;
  if (DX == 0 && DY == 0 && DZ == 0) datum_.Count = 0;
  ApplyDatumRules();
}

void TTranslate::ApplyDatumRules() {
  if (datum_.Count == 7 && datum_.RX == 0 && datum_.RY == 0 && datum_.RZ == 0 && datum_.M == 0) {
    translationOnly_ = 1;
    if (datum_.DX == 0 && datum_.DY == 0 && datum_.DZ == 0) datum_.Count = 0;
  }
  if (datum_.Count == 3) {
    molodenskyDA_ = kWgsA - a_;
    molodenskyDF_ = kWgsF - f_;
  }
}

int TTranslate::CompareDatum(const DATUMPARAM& other) const {
  // Shifts (metres) and rotations (arc seconds) agree within 0.000001; the
  // scale difference, a few 1e-7 in practice, within 1e-12 (6 micrometres
  // on the Earth's radius).
  auto same = [](double d) { return d >= -0.000001 && d <= 0.000001; };
  auto sameScale = [](double d) { return d >= -1e-12 && d <= 1e-12; };
  const DATUMPARAM& d = datum_;
  if (d.Count == other.Count) {
    if (d.Count < 3) return 0;
    return same(d.DX - other.DX) && same(d.DY - other.DY) && same(d.DZ - other.DZ) && same(d.RX - other.RX) &&
                   same(d.RY - other.RY) && same(d.RZ - other.RZ) && sameScale(d.M - other.M)
               ? 0
               : 1;
  }
  // A seven-parameter datum equals the route through SGS 1985 when it adds
  // the fixed second stage (-0.36, +0.08, +0.18) to the first one.
  const DATUMPARAM* seven = nullptr;
  const DATUMPARAM* sgs = nullptr;
  if (d.Count == 7 && other.Count == 14) {
    seven = &d;
    sgs = &other;
  } else if (d.Count == 14 && other.Count == 7) {
    seven = &other;
    sgs = &d;
  } else {
    return 1;
  }
  return same(seven->DX - sgs->DX + 0.36) && same(seven->DY - sgs->DY - 0.08) &&
                 same(seven->DZ - sgs->DZ - 0.18) && same(seven->RX - sgs->RX) && same(seven->RY - sgs->RY) &&
                 same(seven->RZ - sgs->RZ) && sameScale(seven->M - sgs->M)
             ? 0
             : 1;
}

int TTranslate::BL2XYZ(double B, double L, double H, double& X, double& Y, double& Z) const {
  return BlToXyz(B, L, H, a_, e2_, X, Y, Z);
}

int TTranslate::XYZ2BL(double X, double Y, double Z, double& B, double& L, double& H) const {
  return XyzToBl(X, Y, Z, a_, f_, e2_, ep2_, B, L, H);
}

int TTranslate::BL2XYZWGS84(double B, double L, double H, double& X, double& Y, double& Z) {
  return BlToXyz(B, L, H, kWgsA, kWgsE2, X, Y, Z);
}

int TTranslate::XYZ2BLWGS84(double X, double Y, double Z, double& B, double& L, double& H) {
  return XyzToBl(X, Y, Z, kWgsA, kWgsF, kWgsE2, kWgsE2 / (1 - kWgsE2), B, L, H);
}

namespace {
// The seven parameters as a geocentric transformation towards WGS 84 in the
// coordinate-frame convention, the one the differential step's signs follow
// (a positive RZ turns the axes east, so longitudes decrease by RZ):
// X' = T + (1 + M) R X with R = [[1, rz, -ry], [-rz, 1, rx], [ry, -rx, 1]].
// Its inverse takes the transpose of R, as the rotations are a few arc
// seconds (the neglected square is below 0.1 mm).
struct Helmert {
  double tx, ty, tz, rx, ry, rz, scale;
  Helmert(const DATUMPARAM& d, double sx, double sy, double sz)
      : tx(d.DX + sx), ty(d.DY + sy), tz(d.DZ + sz), rx(d.RX * kSecond), ry(d.RY * kSecond), rz(d.RZ * kSecond),
        scale(1 + d.M) {}
  void Forward(double& X, double& Y, double& Z) const {
    const double x = X, y = Y, z = Z;
    X = tx + scale * (x + rz * y - ry * z);
    Y = ty + scale * (-rz * x + y + rx * z);
    Z = tz + scale * (ry * x - rx * y + z);
  }
  void Inverse(double& X, double& Y, double& Z) const {
    const double x = (X - tx) / scale, y = (Y - ty) / scale, z = (Z - tz) / scale;
    X = x - rz * y + ry * z;
    Y = rz * x + y - rx * z;
    Z = -ry * x + rx * y + z;
  }
};

// A point through geocentric coordinates between an ellipsoid (a, f, e2,
// ep2) and WGS 84 (toWgs) or back, by the datum's parameters with the
// further shift (sx, sy, sz). A height below -111000 is computed as 0 and
// left as given.
int HelmertStep(double& B, double& L, double& h, bool toWgs, const DATUMPARAM& datum, double sx, double sy,
                double sz, double a, double f, double e2, double ep2) {
  double X, Y, Z, b, l, hr, hh = h < -111000 ? 0 : h;
  if (!(toWgs ? BlToXyz(B, L, hh, a, e2, X, Y, Z) : BlToXyz(B, L, hh, kWgsA, kWgsE2, X, Y, Z))) return 0;
  const Helmert helmert(datum, sx, sy, sz);
  if (toWgs)
    helmert.Forward(X, Y, Z);
  else
    helmert.Inverse(X, Y, Z);
  if (!(toWgs ? XyzToBl(X, Y, Z, kWgsA, kWgsF, kWgsE2, kWgsE2 / (1 - kWgsE2), b, l, hr)
              : XyzToBl(X, Y, Z, a, f, e2, ep2, b, l, hr)))
    return 0;
  B = b;
  // The geocentric longitude lies in (-pi, pi]: keep the caller's branch.
  L = l + kTwoPi * std::nearbyint((L - l) / kTwoPi);
  if (h >= -111000) h = hr;
  return 1;
}
}  // namespace

int TTranslate::ShiftGeocentric(double& B, double& L, double& h, bool toWgs) const {
  return HelmertStep(B, L, h, toWgs, datum_, 0, 0, 0, a_, f_, e2_, ep2_);
}

// Kind 7: the datum's transformation between geocentric coordinates on
// this ellipsoid and on WGS 84. It is exact, where the differential step of
// the fixed transformations is of first order (a few millimetres off).
int TTranslate::SevenTo(double& B, double& L, double& h) { return ShiftGeocentric(B, L, h, true); }
int TTranslate::SevenFrom(double& B, double& L, double& h) { return ShiftGeocentric(B, L, h, false); }

// Kind 3: the standard Molodensky formulas; a height below -111000 is
// computed as 0 and left as given.
int TTranslate::MolodenskyTo(double& B, double& L, double& h) {
  const DATUMPARAM& p = datum_;
  double sB = std::sin(B), cB = std::cos(B), sL = std::sin(L), cL = std::cos(L);
  double w = 1 - e2_ * sB * sB;
  if (!(w >= 0.000001)) return 0;
  double N = a_ / std::sqrt(w), Mr = a_ * (1 - e2_) / (w * std::sqrt(w));
  double hh = h < -111000 ? 0 : h;
  double dB = (-p.DX * sB * cL - p.DY * sB * sL + p.DZ * cB + molodenskyDA_ * N * e2_ * sB * cB / a_ +
               molodenskyDF_ * (Mr / (1 - f_) + N * (1 - f_)) * sB * cB) /
              (Mr + hh);
  double dL = std::fabs(cB) > 0.01 ? (p.DY * cL - p.DX * sL) / ((N + hh) * cB) : 0;
  double dH = p.DX * cB * cL + p.DY * cB * sL + p.DZ * sB - molodenskyDA_ * a_ / N +
              molodenskyDF_ * (1 - f_) * N * sB * sB;
  B += dB;
  L += dL;
  if (h >= -111000) h += dH;
  return 1;
}

int TTranslate::MolodenskyFrom(double& B, double& L, double& h) {
  constexpr double kBa = 0.9966471893352525;  // b/a of WGS 84
  const DATUMPARAM& p = datum_;
  double sB = std::sin(B), cB = std::cos(B), sL = std::sin(L), cL = std::cos(L);
  double w = 1 - kWgsE2 * sB * sB;
  if (!(w >= 0.000001)) return 0;
  double N = kWgsA / std::sqrt(w), Mr = 6335439.3272928195 / (w * std::sqrt(w));
  double hh = h < -111000 ? 0 : h;
  double dB = (p.DX * sB * cL + p.DY * sB * sL - p.DZ * cB - molodenskyDA_ * N * e2_ * sB * cB / kWgsA -
               molodenskyDF_ * (N * kBa + Mr / kBa) * sB * cB) /
              (Mr + hh);
  double dL = std::fabs(cB) > 0.01 ? (p.DX * sL - p.DY * cL) / ((N + hh) * cB) : 0;
  double dH = -p.DX * cB * cL - p.DY * cB * sL - p.DZ * sB + molodenskyDA_ * kWgsA / N -
              molodenskyDF_ * kBa * N * sB * sB;
  B += dB;
  L += dL;
  if (h >= -111000) h += dH;
  return 1;
}

// Kind 14: the datum's step to SGS 1985, then the fixed SGS 1985 to WGS 84
// shift; Krassowsky only. Both act on geocentric coordinates, so the second
// only adds its shift to the first one's.
int TTranslate::SgsTo(double& B, double& L, double& h) {
  if (ellipsoidNumber_ != 1) return 0;
  return HelmertStep(B, L, h, true, datum_, kDatumPz90.DX, kDatumPz90.DY, kDatumPz90.DZ, a_, f_, e2_, ep2_);
}

int TTranslate::SgsFrom(double& B, double& L, double& h) {
  if (ellipsoidNumber_ != 1) return 0;
  return HelmertStep(B, L, h, false, datum_, kDatumPz90.DX, kDatumPz90.DY, kDatumPz90.DZ, a_, f_, e2_, ep2_);
}

int TTranslate::TransformationsToWGS84(double& B, double& L, double& H) { return SevenTo(B, L, H); }
int TTranslate::TransformationsFromWGS84(double& B, double& L, double& H) { return SevenFrom(B, L, H); }
int TTranslate::TransformationsToWGS842D(double& B, double& L) {
  double h = kNoHeight;
  return SevenTo(B, L, h);
}
int TTranslate::TransformationsFromWGS842D(double& B, double& L) {
  double h = kNoHeight;
  return SevenFrom(B, L, h);
}
int TTranslate::MolodenskyTransformationsToWGS84(double& B, double& L, double& H) { return MolodenskyTo(B, L, H); }
int TTranslate::MolodenskyTransformationsFromWGS84(double& B, double& L, double& H) {
  return MolodenskyFrom(B, L, H);
}
int TTranslate::MolodenskyTransformationsToWGS842D(double& B, double& L) {
  double h = kNoHeight;
  return MolodenskyTo(B, L, h);
}
int TTranslate::MolodenskyTransformationsFromWGS842D(double& B, double& L) {
  double h = kNoHeight;
  return MolodenskyFrom(B, L, h);
}
int TTranslate::TransformationsSGS85ToWGS84(double& B, double& L, double& H) { return SgsTo(B, L, H); }
int TTranslate::TransformationsSGS85FromWGS84(double& B, double& L, double& H) { return SgsFrom(B, L, H); }
int TTranslate::TransformationsSGS85ToWGS842D(double& B, double& L) {
  double h = kNoHeight;
  return SgsTo(B, L, h);
}
int TTranslate::TransformationsSGS85FromWGS842D(double& B, double& L) {
  double h = kNoHeight;
  return SgsFrom(B, L, h);
}

// The step of the datum kind towards WGS 84 (toWgs) or from it; 1 with no
// datum, 0 for an unknown kind. Without withHeight the height is neither
// used nor changed.
int TTranslate::ChangeDatum(double& B, double& L, double& H, bool withHeight, bool toWgs) {
  double h = withHeight ? H : double(kNoHeight);
  int result;
  switch (datum_.Count) {
    case 0:
      return 1;
    case 7:
      result = toWgs ? SevenTo(B, L, h) : SevenFrom(B, L, h);
      break;
    case 3:
      result = toWgs ? MolodenskyTo(B, L, h) : MolodenskyFrom(B, L, h);
      break;
    case 14:
      result = toWgs ? SgsTo(B, L, h) : SgsFrom(B, L, h);
      break;
    default:
      return 0;
  }
  if (withHeight) H = h;
  return result;
}

int TTranslate::GeoToGeoWGS84(double& B, double& L) {
  double H = kNoHeight;
  return ChangeDatum(B, L, H, false, true);
}
int TTranslate::GeoToGeoWGS84(double& B, double& L, double& H) { return ChangeDatum(B, L, H, true, true); }
int TTranslate::GeoWGS84ToGeo(double& B, double& L) {
  double H = kNoHeight;
  return ChangeDatum(B, L, H, false, false);
}
int TTranslate::GeoWGS84ToGeo(double& B, double& L, double& H) { return ChangeDatum(B, L, H, true, false); }

// Two systems need a datum change unless both have none or both have the same
// ellipsoid, kind and parameters. Every parameter is compared (CompareDatum):
// shifts within a metre of each other or different rotations are different
// datums, and skipping the change would misplace points by that much. The
// longitude shift brings the point onto the target's branch when the two axis
// meridians lie more than pi apart.
int TTranslate::CheckDatumTranslate(TTranslate& target, double& shift) {
  if (datum_.Count == 0 && target.datum_.Count == 0) return 0;
  if (ellipsoidNumber_ == target.ellipsoidNumber_ && datum_.Count == target.datum_.Count &&
      !CompareDatum(target.datum_))
    return 0;
  shift = 0;
  if (target.axisMeridian_ - axisMeridian_ > kPi)
    shift = kTwoPi;
  else if (axisMeridian_ - target.axisMeridian_ > kPi)
    shift = -kTwoPi;
  return 1;
}

int TTranslate::SetTranslateRule(TTranslateRule& rule, TTranslate& target) {
  rule = TTranslateRule{};
  rule.Source = this;
  rule.Target = &target;
  double shift = 0;
  if (!CheckDatumTranslate(target, shift)) return 0;
  rule.Shift = shift;
  switch (datum_.Count) {
    case 7:
      rule.ToWGS84 = &TTranslate::TransformationsToWGS84;
      rule.ToWGS842D = &TTranslate::TransformationsToWGS842D;
      break;
    case 3:
      rule.ToWGS84 = &TTranslate::MolodenskyTransformationsToWGS84;
      rule.ToWGS842D = &TTranslate::MolodenskyTransformationsToWGS842D;
      break;
    case 14:
      if (ellipsoidNumber_ == 1) {
        rule.ToWGS84 = &TTranslate::TransformationsSGS85ToWGS84;
        rule.ToWGS842D = &TTranslate::TransformationsSGS85ToWGS842D;
      }
      break;
    default:
      break;
  }
  switch (target.datum_.Count) {
    case 7:
      rule.FromWGS84 = &TTranslate::TransformationsFromWGS84;
      rule.FromWGS842D = &TTranslate::TransformationsFromWGS842D;
      break;
    case 3:
      rule.FromWGS84 = &TTranslate::MolodenskyTransformationsFromWGS84;
      rule.FromWGS842D = &TTranslate::MolodenskyTransformationsFromWGS842D;
      break;
    case 14:
      if (target.ellipsoidNumber_ == 1) {
        rule.FromWGS84 = &TTranslate::TransformationsSGS85FromWGS84;
        rule.FromWGS842D = &TTranslate::TransformationsSGS85FromWGS842D;
      }
      break;
    default:
      break;
  }
  return 1;
}

int TTranslateRule::BL2BL(double& B, double& L, double& H) {
  if (Source && ToWGS84) (Source->*ToWGS84)(B, L, H);
  if (!Target || !FromWGS84) return 0;
  return (Target->*FromWGS84)(B, L, H);
}

int TTranslateRule::BL2BL(double& B, double& L) {
  if (Source && ToWGS842D) (Source->*ToWGS842D)(B, L);
  if (!Target || !FromWGS842D) return 0;
  return (Target->*FromWGS842D)(B, L);
}

int TTranslate::BL2BL(double& B, double& L, TTranslate& target) {
  double H = kNoHeight;
  return BL2BL(B, L, H, target);
}

int TTranslate::BL2BL(double& B, double& L, double& H, TTranslate& target) {
  double shift = 0;
  if (!CheckDatumTranslate(target, shift)) return 1;
  bool withHeight = H >= -111000;
  ChangeDatum(B, L, H, withHeight, true);
  L += shift;
  target.ChangeDatum(B, L, H, withHeight, false);
  return 1;
}

}  // namespace kst
