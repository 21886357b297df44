// Transverse Mercator and Gauss-Krüger projections and the presets of the
// zone systems, with the districts of the SK-63 local systems.
#include <algorithm>
#include <cmath>

#include "geodesy/kst_translate.h"

namespace kst {

namespace {
// Converts latitude and longitude in radians to plane northing X and easting Y in metres and back.
// The Transverse Mercator pair uses either the Krüger series or a shorter power series, chosen by
// exactTransverseMercator_; the GK pair uses fixed polynomials with their ellipsoid built in.
// Presets fill the shifts, scale and zone scheme, and InitTransverseMercator derives the series
// constants from the ellipsoid and origin parallel, so it has to run again after either changes.
// Forward and inverse share the shifts, the zone prefix and the turn, and must undo each other
// step by step.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kNearPole = 1.5707863267948965;  // pi/2 - 0.00001

// Slots of constants_: kA0 to kA6 weight the meridian arc, kM0 is the arc at the origin parallel,
// and kJ1 to kJ4 turn a rectifying latitude into the footpoint latitude of the inverse.
enum { kA0, kA2, kA4, kA6, kM0, kE1, kJ1, kJ2, kJ3, kJ4 };

// SK-63 districts "A" to "Z" at 1..26; entries 0 and 27 are zero. The
// northing constants of the districts are multiples of 1842.938 m.
constexpr double FalseX[28] = {
    0,         12900.566, 16586.442, 11057.628, 14743.504, 14743.504, 11057.628, 16586.442,
    14743.504, 12900.566, 16586.442, 11057.628, 16586.442, 12900.566, 16586.442, 14743.504,
    12900.566, 11057.628, 14743.504, 12900.566, 11057.628, 14743.504, 9214.69,   11057.628,
    9214.69,   12900.566, 12900.566, 0};
// Easting shifts in metres, added as they stand, whereas the northing entries are negated by
// InitMCK63ByZone.
constexpr double FalseY[28] = {0,      300000, 300000, 250000, 250000, 300000, 250000, 300000, 300000, 250000,
                               400000, 300000, 500000, 300000, 250000, 200000, 250000, 400000, 300000, 400000,
                               300000, 300000, 300000, 500000, 300000, 250000, 300000, 0};
// Whole degrees of the zone 1 axis, completed by the minutes in MinMsk: district 1 has 41 degrees
// 32 minutes, or 41.5333 degrees. The tables share one index and must stay aligned.
constexpr int GradMsk[28] = {0,  41, 75, 24, 38, 77, 97, 121, 47, 71, 158, 64, 81, 79,
                             20, 29, 32, 32, 43, 108, 37, 53, 49, 60, 23, 62, 59, 0};
constexpr int MinMsk[28] = {0,  32, 13, 57, 33, 47, 2, 43, 46, 44, 28, 43, 31, 28,
                            58, 3,  29, 2,  3,  27, 59, 31, 2, 3,  30, 1, 47, 0};
// Zone width in degrees, 3 or 6 for the districts 1 to 26.
constexpr int WidthMsk[28] = {0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 6, 3, 3, 3, 3, 3, 3, 6, 3, 6, 3, 3, 3, 6, 3, 3, 3, 0};

// Longitude against the axis meridian of the zone projections: whole turns
// bring the difference from the axis into (-pi, pi], on either side of the
// 180th meridian and for an axis of either sign. A longitude already within
// half a turn of the axis is returned as it is.
double AlignLongitude(double L, double axis) {
  double d = L - axis;
  // An infinite or NaN difference is passed through, since no number of turns could bring it into
  // range.
  if (!std::isfinite(d) || (d <= kPi && d > -kPi)) return L;
  // With the axis at 177 and L at -179 degrees, d is -356, the ceiling of -536/360 is -1, and L
  // becomes 181, which is 4 degrees east of the axis. Using ceil keeps a difference of exactly pi
  // and moves -pi to pi.
  return L - std::ceil((d - kPi) / kTwoPi) * kTwoPi;
}
// tan of the conformal latitude from tan of the geodetic latitude.
double ConformalTangent(double tau, double e) {
  // Working with tangents keeps precision near the poles, where the latitude itself hardly
  // changes. With e = 0 sigma is 0 and tau comes back unchanged.
  double sigma = std::sinh(e * std::atanh(e * tau / std::hypot(1.0, tau)));
  return tau * std::hypot(1.0, sigma) - sigma * std::hypot(1.0, tau);
}

// tan of the geodetic latitude from tan of the conformal latitude by Newton's
// steps, which meet the double's precision in two or three.
double GeodeticTangent(double taup, double e) {
  double e2m = 1 - e * e;
  // The starting value is exact for small latitudes to first order. The tolerance grows with taup,
  // because near the poles the tangent is huge and an absolute limit could not be met.
  double tau = taup / e2m, tolerance = 1.5e-9 * std::max(1.0, std::fabs(taup));
  for (int i = 0; i < 8; ++i) {
    double taupa = ConformalTangent(tau, e);
    // The residual divided by the derivative of ConformalTangent at tau.
    double step = (taup - taupa) * (1 + e2m * tau * tau) / (e2m * std::hypot(1.0, tau) * std::hypot(1.0, taupa));
    tau += step;
    // The step is applied before the test, so the error left is far below the tolerance, as
    // Newton's steps converge quadratically. The negated comparison also ends the loop on NaN.
    if (!(std::fabs(step) >= tolerance)) break;
  }
  return tau;
}

// The Gauss-Schreiber plane (xi north, eta east, in units of the rectifying
// radius) of the latitude B and the longitude difference l.
void KrugerForward(const double* alpha, double e, double B, double l, double& xi, double& eta) {
  // The ellipsoid is first mapped to a sphere through the conformal latitude; the spherical
  // Transverse Mercator then gives xip and etap.
  double taup = ConformalTangent(std::tan(B), e);
  double xip = std::atan2(taup, std::cos(l));
  double etap = std::asinh(std::sin(l) / std::hypot(taup, std::cos(l)));
  xi = xip;
  eta = etap;
  // The sums correct the spherical result for the ellipsoid. They must read xip and etap, not the
  // running xi and eta, or later terms would use half-corrected arguments.
  for (int j = 1; j <= 6; ++j) {
    xi += alpha[j - 1] * std::sin(2 * j * xip) * std::cosh(2 * j * etap);
    eta += alpha[j - 1] * std::cos(2 * j * xip) * std::sinh(2 * j * etap);
  }
}
}  // namespace

// Needs a_, e2_ and mainPointParallel_ set beforehand. It prepares both the power series and the
// Krüger series, so exactTransverseMercator_ can be switched without a new call.
void TTranslate::InitTransverseMercator() {
  double e4 = e2_ * e2_, e6 = e4 * e2_;
  double* c = constants_;
  c[kA0] = 1 - e2_ / 4 - 3 * e4 / 64 - 5 * e6 / 256;
  c[kA2] = 3 * e2_ / 8 + 3 * e4 / 32 + 45 * e6 / 1024;
  c[kA4] = 15 * e4 / 256 + 45 * e6 / 1024;
  c[kA6] = 35 * e6 / 3072;
  double p0 = mainPointParallel_;
  // Arc length from the equator to the origin parallel, subtracted in the forward direction and
  // added back in the inverse; an origin on the equator gives 0.
  c[kM0] = p0 != 0 ? a_ * (c[kA0] * p0 - c[kA2] * std::sin(2 * p0) + c[kA4] * std::sin(4 * p0) -
                           c[kA6] * std::sin(6 * p0))
                   : 0;
  ep2_ = e2_ / (1 - e2_);
  double root = 1 - e2_ > 0 ? std::sqrt(1 - e2_) : 0;
  // For e2_ = 0.00669438 the root is 0.99664719 and e1 is about 0.00167922, small enough for a
  // series in its powers to converge quickly.
  double e1 = (1 - root) / (1 + root);
  c[kE1] = e1;
  double e12 = e1 * e1, e13 = e12 * e1, e14 = e13 * e1;
  c[kJ1] = 3 * e1 / 2 - 27 * e13 / 32;
  c[kJ2] = 21 * e12 / 16 - 55 * e14 / 32;
  c[kJ3] = 151 * e13 / 96;
  c[kJ4] = 1097 * e14 / 512;
  InitKrugerSeries();
}

// Fills the sixth-order coefficients: krugerAlpha_ serves the forward direction and krugerBeta_
// the inverse. On a sphere n is 0, all of them vanish and krugerRadius_ equals a_.
void TTranslate::InitKrugerSeries() {
  // The third flattening n equals e1 above.
  double root = 1 - e2_ > 0 ? std::sqrt(1 - e2_) : 0;
  double n = (1 - root) / (1 + root);
  double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
  krugerRadius_ = a_ / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
  double* al = krugerAlpha_;
  al[0] = n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800;
  al[1] = 13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360;
  al[2] = 61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440;
  al[3] = 49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600;
  al[4] = 34729 * n5 / 80640 - 3418889 * n6 / 1995840;
  al[5] = 212378941 * n6 / 319334400;
  double* be = krugerBeta_;
  be[0] = n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800;
  be[1] = n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720;
  be[2] = 17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720;
  be[3] = 4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600;
  be[4] = 4583 * n5 / 161280 - 108847 * n6 / 3991680;
  be[5] = 20648693 * n6 / 638668800;
  double xi = 0, eta = 0;
  // Uses krugerAlpha_ and krugerRadius_, so it has to stay after their assignment. The longitude
  // difference is 0, as the origin lies on the axis.
  if (mainPointParallel_ != 0) KrugerForward(krugerAlpha_, std::sqrt(std::max(e2_, 0.0)), mainPointParallel_, 0, xi, eta);
  krugerOrigin_ = krugerRadius_ * xi;
}

void TTranslate::BL2XY_TransverseMercator(double B, double L, double& X, double& Y) {
  const double* c = constants_;
  // A latitude at or beyond a pole is pulled just short of it, which keeps the tangent finite.
  if (B >= kPi / 2)
    B = kNearPole;
  else if (B <= -kPi / 2)
    B = -kNearPole;
  L = AlignLongitude(L, axisMeridian_);
  if (exactTransverseMercator_) {
    double xi = 0, eta = 0;
    KrugerForward(krugerAlpha_, std::sqrt(std::max(e2_, 0.0)), B, L - axisMeridian_, xi, eta);
    // krugerOrigin_ is in metres before scaling, so it is subtracted inside the bracket and the
    // scale applies to the difference.
    FinishTransverseMercator(scaleFactor_ * (krugerRadius_ * xi - krugerOrigin_), scaleFactor_ * krugerRadius_ * eta,
                             X, Y);
    return;
  }
  double sinB = std::sin(B), cosB = std::cos(B), tanB = sinB / cosB;
  // T, C and A are the usual series variables: squared tangent, ellipsoidal term and longitude
  // difference shortened by cos B. The series is in powers of A, so its accuracy falls away from
  // the axis.
  double T = tanB * tanB, C = ep2_ * cosB * cosB, A = (L - axisMeridian_) * cosB;
  double radicand = 1 - e2_ * sinB * sinB;
  double N = radicand > 0 ? a_ / std::sqrt(radicand) : a_;
  // sin 2B, sin 4B and sin 6B by the multiple-angle identities.
  double s2 = 2 * sinB * cosB, c2 = cosB * cosB - sinB * sinB;
  double s4 = 2 * s2 * c2, c4 = c2 * c2 - s2 * s2, s6 = s4 * c2 + c4 * s2;
  double M = a_ * (c[kA0] * B - c[kA2] * s2 + c[kA4] * s4 - c[kA6] * s6);
  double A2 = A * A, A3 = A2 * A, A4 = A2 * A2, A5 = A4 * A, A6 = A4 * A2;
  double y = scaleFactor_ * N *
             (A + (1 - T + C) * A3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * ep2_) * A5 / 120);
  double x = scaleFactor_ * (M - c[kM0] + N * tanB *
                                              (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24 +
                                               (61 - 58 * T + T * T + 600 * C - 330 * ep2_) * A6 / 720));
  FinishTransverseMercator(x, y, X, Y);
}

void TTranslate::FinishTransverseMercator(double x, double y, double& X, double& Y) const {
  // The zone number is put in front of the easting: zone 7 with a shift of 500000 and y = 12345
  // gives 7512345.
  Y = zoneNumber_ * 1000000.0 + eastingShift_ + y;
  X = x + northingShift_;
  // The turn acts on the complete coordinates, shifts and zone prefix included, unlike in the GK
  // pair, where it comes before the shifts.
  if (turnFlag_) {
    double Xt = X * turnCos_ + Y * turnSin_;
    double Yt = Y * turnCos_ - X * turnSin_;
    X = Xt;
    Y = Yt;
  }
}

void TTranslate::XY2BL_TransverseMercator(double X, double Y, double& B, double& L) {
  const double* c = constants_;
  double x = X, y = Y;
  // The turn is undone first, because the forward direction applied it last.
  if (turnFlag_) {
    x = X * turnCos_ - Y * turnSin_;
    y = Y * turnCos_ + X * turnSin_;
  }
  if (exactTransverseMercator_) {
    // Reverses the forward order: shift, scale, origin, radius.
    double xi = ((x - northingShift_) / scaleFactor_ + krugerOrigin_) / krugerRadius_;
    double eta = (y - (zoneNumber_ * 1000000.0 + eastingShift_)) / scaleFactor_ / krugerRadius_;
    double xip = xi, etap = eta;
    for (int j = 1; j <= 6; ++j) {
      // As in KrugerForward, the sine and cosine arguments are the uncorrected xi and eta.
      xip -= krugerBeta_[j - 1] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
      etap -= krugerBeta_[j - 1] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
    }
    double taup = std::sin(xip) / std::hypot(std::sinh(etap), std::cos(xip));
    double l = std::atan2(std::sinh(etap), std::cos(xip));
    // The difference is held within a quarter turn of the axis. L itself is not normalised: an
    // axis of 177 degrees and l of 4 give 181.
    if (l > kPi / 2) l = kPi / 2;
    if (l < -kPi / 2) l = -kPi / 2;
    L = axisMeridian_ + l;
    double b = std::atan(GeodeticTangent(taup, std::sqrt(std::max(e2_, 0.0))));
    if (b >= kPi / 2)
      b = kNearPole;
    else if (b <= -kPi / 2)
      b = -kNearPole;
    B = b;
    return;
  }
  // Rectifying latitude: the arc from the equator divided by the arc length per radian. The kJ
  // terms turn it into phi, the latitude on the axis with the same northing.
  double mu = ((x - northingShift_) / scaleFactor_ + c[kM0]) / (c[kA0] * a_);
  double s2 = std::sin(2 * mu), c2 = std::cos(2 * mu);
  double s4 = 2 * s2 * c2, c4 = c2 * c2 - s2 * s2, s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
  double phi = mu + c[kJ1] * s2 + c[kJ2] * s4 + c[kJ3] * s6 + c[kJ4] * s8;
  double sinP = std::sin(phi), cosP = std::cos(phi);
  double v = 1 - e2_ * sinP * sinP;
  // Keeps the square roots and divisions below defined for a degenerate ellipsoid or a NaN.
  if (!(v > 0)) v = 0.000001;
  double C1 = ep2_ * cosP * cosP;
  double phiT = phi;
  if (phiT >= kPi / 2)
    phiT = kNearPole;
  else if (phiT <= -kPi / 2)
    phiT = -kNearPole;
  double tanP = std::tan(phiT);
  double T1 = tanP * tanP;
  double N1 = a_ / std::sqrt(v);
  double R1 = a_ * (1 - e2_) / (v * std::sqrt(v));
  // Easting from the axis in units of the scaled radius of curvature N1; the latitude and
  // longitude series run in its powers.
  double D = (y - (zoneNumber_ * 1000000.0 + eastingShift_)) / (N1 * scaleFactor_);
  double D2 = D * D, D3 = D2 * D, D4 = D2 * D2, D5 = D4 * D, D6 = D4 * D2;
  // At a pole longitude has no meaning and the division by cosP would fail, so the axis meridian
  // is given.
  if (cosP == 0) {
    L = axisMeridian_;
  } else {
    double l = (D - (1 + 2 * T1 + C1) * D3 / 6 +
                (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * ep2_ + 24 * T1 * T1) * D5 / 120) /
               cosP;
    if (l > kPi / 2) l = kPi / 2;
    if (l < -kPi / 2) l = -kPi / 2;
    L = axisMeridian_ + l;
  }
  double b = phiT - (N1 * tanP / R1) *
                        (D2 / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * ep2_) * D4 / 24 +
                         (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * ep2_ - 3 * C1 * C1) * D6 / 720);
  if (b >= kPi / 2)
    b = kNearPole;
  else if (b <= -kPi / 2)
    b = -kNearPole;
  B = b;
}

void TTranslate::BL2XY_GK(double B, double L, double* X, double* Y) { ttrBL2XY_GK(this, B, L, X, Y); }
void TTranslate::XY2BL_GK(double X, double Y, double* B, double* L) { ttrXY2BL_GK(this, X, Y, B, L); }

// The ellipsoid is built into the coefficients: a_, e2_, scaleFactor_ and constants_ are not read,
// so changing them does not affect the result. X and Y may each be null.
void ttrBL2XY_GK(TTranslate* t, double B, double L, double* X, double* Y) {
  if (!t) return;
  constexpr double kTopLimit = 9.42477796076938;  // 3 pi
  // Folds a far longitude by whole turns, for example -190 degrees to 170; AlignLongitude then
  // settles it against the axis.
  if (L < -kPi || L > kTopLimit) {
    if (L < 0) L = std::fmod(L, kTwoPi);
    if (L < -kPi)
      L += kTwoPi;
    else if (L > kTwoPi)
      L -= kTwoPi;
  }
  L = AlignLongitude(L, t->axisMeridian_);
  double sinB = std::sin(B), cosB = std::cos(B);
  double s = sinB * sinB, s2 = s * s, s3 = s2 * s;
  double l = L - t->axisMeridian_, l2 = l * l;
  // Northing as a nested polynomial in l squared with coefficients in powers of sin B squared; it
  // is odd in B and even in l, while the easting below is odd in l and even in B.
  double x =
      6367558.4968 * B -
      2 * sinB * cosB *
          (16002.8900 + 66.9607 * s + 0.3515 * s2 -
           l2 * (1594561.25 + 5336.535 * s + 26.790 * s2 + 0.149 * s3 +
                 l2 * (672483.4 - 811219.9 * s + 5420.0 * s2 - 10.6 * s3 +
                       l2 * (278194 - 830174 * s + 572434 * s2 - 16010 * s3 +
                             l2 * (109500 - 574700 * s + 863700 * s2 - 398600 * s3)))));
  double y = l * cosB *
             (6378245 + 21346.1415 * s + 107.159 * s2 + 0.5977 * s3 +
              l2 * (1070204.16 - 2136826.66 * s + 17.98 * s2 - 11.99 * s3 +
                    l2 * (270806 - 1523417 * s + 1327645 * s2 - 21701 * s3 +
                          l2 * (79690 - 866190 * s + 1730360 * s2 - 945460 * s3))));
  if (t->turnFlag_) {
    double yt = y * t->turnCos_ - x * t->turnSin_;
    double xt = x * t->turnCos_ + y * t->turnSin_;
    x = xt;
    y = yt;
  }
  if (X) *X = x + t->northingShift_;
  if (Y) *Y = t->zoneNumber_ * 1000000.0 + y + t->eastingShift_;
}

void ttrXY2BL_GK(TTranslate* t, double X, double Y, double* B, double* L) {
  if (!t) return;
  if (B) *B = 0;
  if (L) *L = 0;
  // Shifts and zone prefix come off before the turn is undone, the reverse of ttrBL2XY_GK.
  double x = X - t->northingShift_;
  double y = Y - t->eastingShift_ - t->zoneNumber_ * 1000000.0;
  if (t->turnFlag_) {
    double xt = x * t->turnCos_ - y * t->turnSin_;
    double yt = y * t->turnCos_ + x * t->turnSin_;
    x = xt;
    y = yt;
  }
  double beta = x / 6367558.4968;
  double sb = std::sin(beta);
  sb *= sb;
  // Footpoint latitude, taken from the northing alone; the terms in z2 below correct it for the
  // distance from the axis.
  double B0 = beta + std::sin(2 * beta) * (0.00252588685 - 0.0000149186 * sb + 0.00000011904 * sb * sb);
  double s = std::sin(B0);
  s *= s;
  double s2 = s * s, s3 = s2 * s;
  double z0 = y / (6378245 * std::cos(B0)), z2 = z0 * z0;
  double b = B0 - z2 * std::sin(2 * B0) *
                      (0.251684631 - 0.003369263 * s + 0.000011276 * s2 -
                       z2 * (0.10500614 - 0.04559916 * s + 0.00228901 * s2 - 0.00002987 * s3 -
                             z2 * (0.042858 - 0.025318 * s + 0.014346 * s2 - 0.001264 * s3 -
                                   z2 * (0.01672 - 0.0063 * s + 0.01188 * s2 - 0.00328 * s3))));
  if (b > kPi / 2) b = kPi / 2;
  if (b < -kPi / 2) b = -kPi / 2;
  double l = z0 * (1 - 0.0033467108 * s - 0.0000056002 * s2 - 0.0000000187 * s3 -
                   z2 * (0.16778975 + 0.16273586 * s - 0.0005249 * s2 - 0.00000846 * s3 -
                         z2 * (0.0420025 + 0.1487407 * s + 0.005942 * s2 - 0.000015 * s3 -
                               z2 * (0.01225 + 0.09477 * s + 0.03282 * s2 - 0.00034 * s3 -
                                     z2 * (0.0038 + 0.0524 * s + 0.0482 * s2 + 0.0032 * s3)))));
  double lon = t->axisMeridian_ + l;
  // The longitude is clamped, not wrapped, to the range from -190 to 420 degrees.
  if (lon < -3.3161255787892263) lon = -3.3161255787892263;
  if (lon > 7.3303828583761845) lon = 7.3303828583761845;
  if (B) *B = b;
  if (L) *L = lon;
}

// ---- Presets ----

void TTranslate::InitUTM(int ellipsoidNumber) {
  // falseNorthing_ and falseEasting_ must be set before the call.
  northingShift_ = falseNorthing_;
  eastingShift_ = falseEasting_;
  scaleFactor_ = 0.9996;
  // The axis of zone 1 is given as 183, that is -177 degrees, so zone 30 falls at 183 + 29 * 6 =
  // 357, or -3. AlignLongitude copes with axes beyond 180.
  SetZoneScheme(183, 6);
  projection_ = 17;
  if (ellipsoidNumber != 0) InitEllipsoid(ellipsoidNumber);
  // The constants follow the ellipsoid, so a preset never converts with
  // those of the previous one.
  InitTransverseMercator();
}

void TTranslate::InitUTMforWGS84() { InitUTM(9); }

void TTranslate::InitUTMforNAD27() { InitUTM(5); }

void TTranslate::InitGKfor42(int ellipsoidNumber) {
  northingShift_ = 0;
  eastingShift_ = 500000;
  scaleFactor_ = 1;
  // Zone 1 has its axis at 3 degrees and zones are 6 wide, which puts zone 7 at 39 degrees.
  SetZoneScheme(3, 6);
  if (ellipsoidNumber != 0) InitEllipsoid(ellipsoidNumber);
}

void TTranslate::InitCK63(int ellipsoidNumber) {
  // The projection fields carry other quantities here: poleLongitude_ of 1.2900566 gives a
  // northing shift of -12900.566, and mainPointParallel_ of 3 an easting shift of 300000. The two
  // main parallels hold the zone 1 axis and the zone width in radians.
  northingShift_ = -10000 * poleLongitude_;
  eastingShift_ = 100000 * mainPointParallel_;
  scaleFactor_ = 1;
  zone1Axis_ = firstMainParallel_;
  zone1AxisDeg_ = firstMainParallel_ * 57.29577951308232;
  zoneWidth_ = secondMainParallel_;
  zoneWidthDeg_ = secondMainParallel_ * 57.29577951308232;
  if (ellipsoidNumber != 0) InitEllipsoid(ellipsoidNumber);
}

int TTranslate::InitMCK63ByZone(int ellipsoidNumber) {
  long long code = zoneIdent_;
  // Maps letter codes of either case to 1..26: 67 ('C') and 99 ('c') both give 3. Anything outside
  // that range, such as 91 to 96, falls back to district 16.
  long long index = code <= 96 ? code - 64 : code - 96;
  if (index < 1 || index > 26) index = 16;
  northingShift_ = -FalseX[index];
  eastingShift_ = FalseY[index];
  scaleFactor_ = 1;
  SetZoneScheme(MinMsk[index] / 60.0 + GradMsk[index], WidthMsk[index]);
  axisMeridian_ = zone1Axis_;
  if (ellipsoidNumber != 0) InitEllipsoid(ellipsoidNumber);
  // zoneNumber_ must already be set. District 3 starts at 24 degrees 57 minutes with a width of 3,
  // so zone 2 gets 27 degrees 57 minutes; a number of 1 or less keeps the zone 1 axis.
  if (zoneNumber_ > 1) axisMeridian_ += (zoneNumber_ - 1.0) * zoneWidth_;
  return zoneNumber_;
}

}  // namespace kst
