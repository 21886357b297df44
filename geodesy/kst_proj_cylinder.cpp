// The Mercator family, Miller, the fixed planes of schemes and space
// navigation, the modified polyconic of the international map series, the
// transverse cylindrical projection on a fixed sphere and the conical
// orthomorphic projection.
#include <cmath>

#include "geodesy/kst_proj_util.h"
#include "geodesy/kst_translate.h"

namespace kst {

using namespace proj;

namespace {
// Converts latitude B and longitude L, in radians, to plane X (northing) and Y (easting) and back,
// for cylindrical, polyconic and conic projections. An initialiser reduces the ellipsoid and
// parallels to a few numbers in constants_, which the matching forward and inverse then read, so
// it has to run first and again after a parameter changes. The enums are slot numbers into that
// one array and overlap, so it holds the constants of one projection at a time. Some inverses are
// closed formulas or a series, others bisect for the latitude or longitude. The Miller, BLANK and
// GLOBE pairs use no slots.
enum { kMercC2, kMercC4, kMercC6, kMercC8, kMercK };
enum { kMapR0 };
enum { kPcS1, kPcS2, kPcR1, kPcR2, kPcD, kPcLm };
enum { kCoN, kCoK, kCoRho0, kCoQuarter };
// The forward divides by this value and the inverse multiplies by it, so both must share the same
// rounding for a point to return to its start.
constexpr double kLog10E = 0.43429448;  // rounded as the stored maps use it
// The sine of this latitude is 1 - 5e-13, which is the literal the Mercator inverse uses for the
// upper end of its bracket.
constexpr double kBelowPole = 1.5707953267948966;  // pi/2 - 0.000001
}  // namespace

// ---- World Mercator and two-parallel Mercator ----

namespace {
// Coefficients of sin 2chi to sin 8chi that turn conformal latitude chi into geodetic latitude,
// cut off after e^8. For e2 = 0.0067 the first is about 0.00336 rad; on a sphere they vanish and
// the two latitudes agree.
void MercatorSeries(double e2, double* c) {
  if (e2 == 0) {
    c[kMercC2] = c[kMercC4] = c[kMercC6] = c[kMercC8] = 0;
    return;
  }
  double e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
  c[kMercC2] = e2 / 2 + 5 * e4 / 24 + e6 / 12 + 13 * e8 / 360;
  c[kMercC4] = 7 * e4 / 48 + 29 * e6 / 240 + 811 * e8 / 11520;
  c[kMercC6] = 7 * e6 / 120 + 81 * e8 / 1120;
  c[kMercC8] = 4279 * e8 / 161280;
}
}  // namespace

void TTranslate::InitMercatorProjection() {
  MercatorSeries(e2_, constants_);
  // A scale outside 0.5 to 2 is replaced in the object itself: 0.9996 stays, an unset 0 becomes 1.
  if (scaleFactor_ < 0.5 || scaleFactor_ > 2) scaleFactor_ = 1;
  constants_[kMercK] = scaleFactor_ * a_;
}

void TTranslate::InitMercator_2SP() {
  MercatorSeries(e2_, constants_);
  // The radius at the first parallel takes the place of scale times a_; scaleFactor_ and the
  // second parallel play no part here.
  constants_[kMercK] = a_ * ParallelCurvatureRadius(firstMainParallel_);
}

void TTranslate::BL2XY_MercatorProjection(double B, double L, double& X, double& Y) {
  double s = std::sin(B), K = constants_[kMercK];
  double t = std::tan(kQuarterPi + B / 2) * std::pow((1 - e_ * s) / (1 + e_ * s), e_ / 2);
  // Near the south pole t falls to zero and its logarithm has no finite value; the floor holds X
  // at about -13.8 K from the false northing.
  if (t > -0.000001 && t < 0.000001) t = 0.000001;
  X = K * std::log(t) + falseNorthing_;
  Y = K * (L - axisMeridian_) + falseEasting_;
}

void TTranslate::XY2BL_MercatorProjection(double X, double Y, double& B, double& L) {
  const double* c = constants_;
  double K = c[kMercK];
  L = (Y - falseEasting_) / K + axisMeridian_;
  // Inverts the logarithm of the forward to get the conformal latitude; X at the false northing
  // gives atan(1), so chi and B are 0.
  double chi = kHalfPi - 2 * std::atan(std::exp(-(X - falseNorthing_) / K));
  B = chi + c[kMercC2] * std::sin(2 * chi) + c[kMercC4] * std::sin(4 * chi) + c[kMercC6] * std::sin(6 * chi) +
      c[kMercC8] * std::sin(8 * chi);
}

// The two variants differ only in the K their initialisers store in the same slot, so the formulas
// are shared.
void TTranslate::BL2XY_Mercator_2SP(double B, double L, double& X, double& Y) {
  BL2XY_MercatorProjection(B, L, X, Y);
}

void TTranslate::XY2BL_Mercator_2SP(double X, double Y, double& B, double& L) {
  XY2BL_MercatorProjection(X, Y, B, L);
}

// ---- Mercator on a standard parallel ----

void TTranslate::InitMercatorMap() { constants_[kMapR0] = a_ * std::cos(firstMainParallel_); }

void TTranslate::BL2XY_MercatorMap(double B, double L, double& X, double& Y) {
  double r0 = constants_[kMapR0];
  // With sin psi = e sin B, the power of the tangent below equals ((1 + e sin B)/(1 - e sin
  // B))^(e/2), so U is the same quantity as t in the Mercator pair above.
  double psi = std::asin(e_ * std::sin(B));
  double U = std::tan(kQuarterPi + B / 2) / std::pow(std::tan(kQuarterPi + psi / 2), e_);
  if (U > -0.000001 && U < 0.000001) U = 0.000001;
  X = (r0 / kLog10E) * std::log10(U) + falseNorthing_;
  Y = (L - axisMeridian_) * r0 + falseEasting_;
}

void TTranslate::XY2BL_MercatorMap(double X, double Y, double& B, double& L) {
  double r0 = constants_[kMapR0];
  L = (Y - falseEasting_) / r0 + axisMeridian_;
  // The curve is odd about the equator, so the search runs on the distance alone and the sign is
  // put back at the end.
  double d = std::fabs(X - falseNorthing_);
  double b;
  // Powers of ten beyond 300 come close to the double limit near 1e308, so such northings go
  // straight to the latitude just below the pole.
  if (d * kLog10E / r0 > 300) {
    b = kBelowPole;
  } else {
    double m = std::pow(10.0, d * kLog10E / r0);
    // Forward U written in terms of s = sin B, using (1 + s)/(1 - s) = tan^2(pi/4 + B/2), less the
    // target m. At s = 0 it is 1 - m, which is zero on the equator.
    auto g = [this, m](double s) {
      double p = std::pow((1 - e_ * s) / (1 + e_ * s), e_);
      return std::sqrt(p * (1 + s) / (1 - s)) - m;
    };
    double lo = 0, hi = kBelowPole;
    double o = g(0), w = g(0.9999999999995);
    if (std::fabs(o) < 1e-9) {
      b = 0;
    } else if (std::fabs(w) < 1e-9) {
      b = kBelowPole;
    } else {
      b = 0;
      // Halving a bracket of 1.57 rad down to 1e-9 takes 31 steps, so the cap of 64 is only a
      // backstop.
      for (int i = 0; i < 64 && hi - lo > 1e-9; ++i) {
        if ((o < 0) == (w < 0)) {
          b = 0;
          break;
        }
        b = (lo + hi) / 2;
        double v = g(std::sin(b));
        if (std::fabs(v) < 1e-9) break;
        if ((v < 0) == (o < 0)) {
          lo = b;
          o = v;
        } else {
          hi = b;
          w = v;
        }
      }
    }
  }
  B = X - falseNorthing_ < 0 ? -b : b;
}

// ---- Miller, latitude/longitude plane, scheme and space-navigation planes ----

void TTranslate::BL2XY_MILLER(double B, double L, double& X, double& Y) {
  double R = meanRadius_;
  // The floor keeps the logarithm finite once B is 112.5 degrees or more from the main parallel.
  // With that parallel at 0, the pole gives tan 81 degrees = 6.314 and X = 2.303 R.
  X = 1.25 * R * std::log(std::fmax(std::tan(kQuarterPi + 0.4 * (B - mainPointParallel_)), 0.000001)) +
      falseNorthing_;
  Y = (L - axisMeridian_) * R + falseEasting_;
}

void TTranslate::XY2BL_MILLER(double X, double Y, double& B, double& L) {
  double R = meanRadius_;
  L = (Y - falseEasting_) / R + axisMeridian_;
  // Undoes the forward factor by factor: 0.8 = 1/1.25, 2.5 = 1/0.4, and the constant is 2.5 times
  // pi/4.
  B = 2.5 * std::atan(std::exp(0.8 * (X - falseNorthing_) / R)) - 1.9634954084936207 + mainPointParallel_;
}

void TTranslate::BL2XY_BLANK(double B, double L, double& X, double& Y) {
  // Longitudes up to 270 degrees either way pass unchanged, so 200 stays 200 while 350 becomes
  // -10.
  if (L < -1.5 * kPi)
    L += kTwoPi;
  else if (L > 1.5 * kPi)
    L -= kTwoPi;
  // A half turn is 24000000 units in latitude and 16000000 in longitude, which puts X = 0 at 60
  // degrees south and Y = 0 at 168 degrees west.
  X = B * 24000000 / kPi + 8000000;
  Y = L * 16000000 / kPi + 14933333.333333334;
}

void TTranslate::XY2BL_BLANK(double X, double Y, double& B, double& L) {
  B = (X - 8000000) * kPi / 24000000;
  L = (Y - 14933333.333333334) * kPi / 16000000;
}

void ttrBL2XY_GLOBE(double B, double L, double* X, double* Y) {
  if (!X || !Y) return;
  // Latitudes past a pole are held there, so tan(B/2) stays within -1 to 1.
  if (B > kHalfPi) B = kHalfPi;
  if (B < -kHalfPi) B = -kHalfPi;
  // Longitudes are reduced only beyond a full turn: 560 degrees becomes 200 and then -160, yet an
  // input of 200 is left as it is.
  if (L < -kTwoPi || L > kTwoPi) {
    L = std::fmod(L, kTwoPi);
    if (L > kPi)
      L -= kTwoPi;
    else if (L < -kPi)
      L += kTwoPi;
  }
  *X = 11888664.2823464 * std::tan(B / 2) + 11888000;
  *Y = 5528348.8 * L + 17376000;
}

void ttrXY2BL_GLOBE(double X, double Y, double* B, double* L) {
  if (!B || !L) return;
  *B = 2 * std::atan((X - 11888000) / 11888664.2823464);
  *L = (Y - 17376000) / 5528348.8;
}

void TTranslate::BL2XY_GLOBE(double B, double L, double& X, double& Y) { ttrBL2XY_GLOBE(B, L, &X, &Y); }
void TTranslate::XY2BL_GLOBE(double X, double Y, double& B, double& L) { ttrXY2BL_GLOBE(X, Y, &B, &L); }

// ---- Modified polyconic of the international map series ----

namespace {
// Krassowsky meridian arc of the sheet formulas.
double SheetArc(double phi) { return 6367558.5 * phi - 16036.5 * std::sin(2 * phi) + 16.8 * std::sin(4 * phi); }
}  // namespace

void ttrInitModifiedPolyconical(TTranslate* t) {
  if (!t) return;
  LimitParallel(t->firstMainParallel_);
  LimitParallel(t->secondMainParallel_);
  double phi1 = t->firstMainParallel_, phi2 = t->secondMainParallel_;
  double* c = t->constants_;
  double s1 = std::sin(phi1), s2 = std::sin(phi2);
  c[kPcS1] = s1;
  c[kPcS2] = s2;
  // The radius of the parallel uses fixed Krassowsky constants, as the arc does, so a_ and e2_ of
  // the object have no effect on this projection.
  c[kPcR1] = 6378245 * std::cos(phi1) / std::sqrt(1 - 0.006693422 * s1 * s1);
  c[kPcR2] = 6378245 * std::cos(phi2) / std::sqrt(1 - 0.006693422 * s2 * s2);
  double cm = std::cos((phi1 + phi2) / 2);
  c[kPcD] = (SheetArc(phi2) - SheetArc(phi1)) * (1 - 0.006092 * cm * cm);
  double deg = kPi / 180;
  // Half-width in longitude of the inverse search: 3 degrees below latitude 60, 6 below 76 and 12
  // from there on.
  c[kPcLm] = phi1 < 60 * deg ? 3 * deg : (phi1 < 1.3264502315156903 ? 6 * deg : 12 * deg);
}

namespace {
// Abscissa shift and the ordinates on the two bounding parallels at the
// longitude difference l.
struct PolyconicRow {
  double h, y1, y2;
};
// Short series for the circular arcs of the parallels: a sagitta in l^2 and an ordinate with its
// l^3 term. The shift h comes from the first parallel and serves the second as well.
PolyconicRow PolyconicAt(const double* c, double l) {
  double s1 = c[kPcS1], s2 = c[kPcS2];
  return {l * l * s1 * c[kPcR1] / 2, (1 - s1 * s1 * l * l / 6) * c[kPcR1] * l,
          (1 - s2 * s2 * l * l / 6) * c[kPcR2] * l};
}
}  // namespace

// The point is placed on the segment between its two bounding parallels by
// the weight (B - phi1)/(phi2 - phi1); the same algebra as the ratio
// (B - phi1)/(phi2 - B), without its pole on the second parallel.
void ttrBL2XY_ModifiedPolyconical(TTranslate* t, double B, double L, double* X, double* Y) {
  if (!t || !X || !Y) return;
  const double* c = t->constants_;
  double phi1 = t->firstMainParallel_, phi2 = t->secondMainParallel_;
  PolyconicRow r = PolyconicAt(c, L - t->axisMeridian_);
  // The parallels must differ. The weight is 0 on the first and 1 on the second, and a latitude
  // outside them is extrapolated.
  double w = (B - phi1) / (phi2 - phi1);
  *X = r.h + c[kPcD] * w;
  *Y = (1 - w) * r.y1 + w * r.y2;
}

void ttrXY2BL_ModifiedPolyconical(TTranslate* t, double X, double Y, double* B, double* L) {
  if (!t || !B || !L) return;
  const double* c = t->constants_;
  double D = c[kPcD];
  // A point on the segment has w = (X - h)/D and Y = y1 + w (y2 - y1). Eliminating w and
  // multiplying by D leaves one equation in l, whose root is the longitude difference.
  auto F = [&](double l) {
    PolyconicRow r = PolyconicAt(c, l);
    return (Y - r.y1) * D - (r.y2 - r.y1) * (X - r.h);
  };
  double lo = -c[kPcLm], hi = c[kPcLm], flo = F(lo);
  // The widest bracket, 24 degrees, needs 26 halvings to reach 1e-8 rad. The point must lie within
  // the half-width set by the initialiser.
  for (int i = 0; i < 89 && hi - lo >= 1e-8; ++i) {
    double mid = (lo + hi) / 2, fm = F(mid);
    if ((fm < 0) == (flo < 0)) {
      lo = mid;
      flo = fm;
    } else {
      hi = mid;
    }
  }
  double l = (lo + hi) / 2;
  // The weight can be found only after l, because the shift h depends on it.
  double w = (X - PolyconicAt(c, l).h) / D;
  double phi1 = t->firstMainParallel_, phi2 = t->secondMainParallel_;
  *B = phi1 + w * (phi2 - phi1);
  *L = l + t->axisMeridian_;
}

// ---- Transverse cylindrical on a fixed sphere ----

namespace {
constexpr double kR31 = 5016316.173;
}

void ttrInitTransverseCylindrical(TTranslate* t) {
  if (!t) return;
  t->constants_[0] = kR31;
}

void ttrBL2XY_TransverseCylindrical(TTranslate* t, double B, double L, double* X, double* Y) {
  if (!t || !X || !Y) return;
  double R = t->constants_[0];
  // Angular distance from the point at latitude 0, longitude 0, which acts as the pole of this
  // Mercator. The axis meridian and false offsets are not used.
  double arc = std::acos(Clamp1(std::cos(L) * std::cos(B)));
  double alpha = std::asin(Clamp1(std::cos(B) * std::sin(L) / std::sin(arc)));
  *X = -R * alpha;
  *Y = R * std::log(std::tan(arc / 2));
}

void ttrXY2BL_TransverseCylindrical(TTranslate* t, double X, double Y, double* B, double* L) {
  if (!t || !B || !L) return;
  double R = t->constants_[0];
  double psi = std::atan(std::exp(Y / R));
  double b = std::asin(Clamp1(std::sin(2 * psi) * std::cos(X / R)));
  // On the sphere this product equals -sin L, because the forward stores X with a minus sign.
  double g = std::tan(b) * std::tan(X / R);
  double l;
  if (g > 1) {
    l = kPi;
  } else if (g < -1) {
    l = 0;
  } else {
    l = std::asin(g);
    // The sign of Y tells the near half (arc under 90 degrees, Y negative) from the far half. L =
    // 30 gives g = -0.5 and -30, then 390, reduced to 30; L = 150 gives -30 too, and adding 180
    // restores it.
    if (Y < 0)
      l = kTwoPi - l;
    else if (Y > 0)
      l += kPi;
    if (l > kTwoPi) l -= kTwoPi;
  }
  *B = b;
  *L = l;
}

// ---- Conical orthomorphic ----

namespace {
// tan(pi/4 + B/2) / tan(pi/4 + psi/2)^e with sin psi = e sin B.
double ConformalFactor(double e, double phi) {
  // The result is 1 at the equator and grows with latitude, which the bisection in the conic
  // inverse relies on.
  double psi = std::asin(e * std::sin(phi));
  return std::tan(kQuarterPi + phi / 2) / std::pow(std::tan(kQuarterPi + psi / 2), e);
}
}  // namespace

void TTranslate::InitConicalOrthomorphic() {
  hemisphere_ = 1;
  LimitParallel(firstMainParallel_);
  LimitParallel(secondMainParallel_);
  // Southern parallels are mirrored north and written back to the object: -30 and -60 become 30
  // and 60 with hemisphere_ -1. The signed values must therefore be set again before another run.
  if (firstMainParallel_ < 0 || (firstMainParallel_ == 0 && secondMainParallel_ < 0)) {
    hemisphere_ = -1;
    firstMainParallel_ = -firstMainParallel_;
    secondMainParallel_ = -secondMainParallel_;
  }
  double phi1 = firstMainParallel_, phi2 = secondMainParallel_;
  double r1 = a_ * ParallelCurvatureRadius(phi1), r2 = a_ * ParallelCurvatureRadius(phi2);
  double u1 = ConformalFactor(e_, phi1), u2 = ConformalFactor(e_, phi2);
  // Chosen so that both parallels keep their true length; the base of the logarithms cancels. The
  // parallels must differ. Parallels symmetric about the equator give 0, and 1 then avoids
  // dividing by zero below.
  double n = (std::log10(r1) - std::log10(r2)) / (std::log10(u2) - std::log10(u1));
  if (n == 0) n = 1;
  double K = r1 * std::pow(u1, n) / n;
  constants_[kCoN] = n;
  constants_[kCoK] = K;
  // The origin latitude is mirrored with the parallels, so that it lies at
  // the false origin in either hemisphere.
  constants_[kCoRho0] = K / std::pow(ConformalFactor(e_, hemisphere_ * mainPointParallel_), n);
  constants_[kCoQuarter] = kHalfPi / n;
}

void TTranslate::BL2XY_ConicalOrthomorphic(double B, double L, double* X, double* Y) {
  if (!X || !Y) return;
  const double* c = constants_;
  double n = c[kCoN], K = c[kCoK], s = hemisphere_ < 0 ? -1 : 1;
  double U = std::pow(ConformalFactor(e_, s * B), n);
  if (U < 0.000001) U = 1;
  double theta = n * (L - axisMeridian_);
  *X = s * (c[kCoRho0] - std::cos(theta) * K / U) + falseNorthing_;
  *Y = std::sin(theta) * K / U + falseEasting_;
}

void TTranslate::XY2BL_ConicalOrthomorphic(double X, double Y, double* B, double* L) {
  if (!B || !L) return;
  const double* c = constants_;
  double n = c[kCoN], K = c[kCoK], s = hemisphere_ < 0 ? -1 : 1;
  double y = Y - falseEasting_;
  // Distance from the apex along the central meridian, measured in the mirrored northern frame.
  double h = c[kCoRho0] - s * (X - falseNorthing_);
  double U;
  if (std::fabs(y) > 1e-8) {
    if (std::fabs(h) < 1e-8) h = h < 0 ? -1e-8 : 1e-8;
    double theta;
    // Beyond the apex the arctangent alone would give the wrong quadrant. With y = 1, h = -1 and n
    // = 0.5 the cone angle is 180 - 45 = 135 degrees, so theta is 270.
    if (h < 0)
      theta = 2 * (y < 0 ? -c[kCoQuarter] : c[kCoQuarter]) - std::atan(y / -h) / n;
    else
      theta = std::atan(y / h) / n;
    *L = axisMeridian_ + theta;
    // Since y is the radius times sin(n theta), this is K over the radius, and the root 1/n
    // returns the conformal factor.
    double base = K * std::sin(n * theta) / y;
    U = base > 1e-8 ? std::pow(base, 1 / n) : 0;
  } else {
    // On the central meridian the radius from the apex is h itself.
    *L = axisMeridian_;
    U = h > 1e-8 ? std::pow(K / h, 1 / n) : 0;
  }
  auto residual = [this, U](double phi) { return ConformalFactor(e_, phi) - U; };
  double lo = -kQuarterPi, hi = kHalfPi - 0.0001;
  double rlo = residual(lo), rhi = residual(hi), shift = 0;
  // With U near zero both residuals are positive and there is no sign change to bisect. Centring
  // them makes one, and the search ends about 0.0002 rad short of the pole.
  if (U < 1e-8) {
    shift = (rlo + rhi) / 2;
    rlo -= shift;
    rhi -= shift;
  }
  double phi;
  if (rlo == 0) {
    phi = lo;
  } else if (rhi == 0) {
    phi = hi;
  } else {
    phi = (lo + hi) / 2;
    // The bracket of about 135 degrees shrinks to 1e-8 rad in 28 halvings, within the cap of 40.
    for (int i = 0; i < 40 && hi - lo > 1e-8; ++i) {
      phi = (lo + hi) / 2;
      double r = residual(phi) - shift;
      if (std::fabs(r) < 1e-8) break;
      if ((r < 0) == (rlo < 0)) {
        lo = phi;
        rlo = r;
      } else {
        hi = phi;
      }
    }
  }
  *B = s * phi;
}

}  // namespace kst
