// Perspective azimuthal projections: the oblique stereographic projection
// through the conformal latitude, the double stereographic projection through
// a conformal sphere, the polar stereographic projection with fixed constants
// and the gnomonic projection.
#include <cmath>

#include "geodesy/kst_proj_util.h"
#include "geodesy/kst_translate.h"

namespace kst {

using namespace proj;

namespace {
// Projects latitude and longitude onto planes touching or cutting the globe around a centre point,
// and back again. The two oblique stereographic kinds first carry the ellipsoid onto a sphere by a
// conformal latitude, project from there, and in the inverse recover the geodetic latitude by
// iteration. The polar kind works from a fixed scale and the gnomonic kind treats the globe as a
// sphere of radius a_, so their inverses are closed formulas. The initialisers fill overlapping
// slots of constants_, so the one that matches the conversion must have run last.
enum { kStHalfE, kStSinChi0, kStCosChi0, kStWOverCos };
enum { kDsHalfE, kDsN, kDsC, kDsSinChi0, kDsChi0, kDsCosChi0, kDsTwoRk0, kDsG, kDsH };
enum { kPolarK };
enum { kGnSin0, kGnCos0, kGnLimit, kGnLimit2 };

// Brings a longitude into -pi to pi: 190 degrees becomes -170. Infinite or NaN input is passed
// through as it is.
double ToHalfTurn(double L) { return std::isfinite(L) ? std::remainder(L, kTwoPi) : L; }
}  // namespace

// ---- Stereographic ----

namespace {
// Latitude on the sphere that keeps angles true; with e = 0 it returns phi. The initialiser and
// the forward both use it, so the origin maps exactly onto the stored chi0.
double ConformalLatitude(double e, double phi) {
  double s = std::sin(phi);
  return 2 * std::atan(std::tan(kQuarterPi + phi / 2) * std::pow((1 - e * s) / (1 + e * s), e / 2)) - kHalfPi;
}
}  // namespace

void TTranslate::InitStereographic() {
  double* c = constants_;
  double chi0 = ConformalLatitude(e_, mainPointParallel_);
  c[kStHalfE] = e_ / 2;
  c[kStSinChi0] = std::sin(chi0);
  c[kStCosChi0] = std::cos(chi0);
  // W = 2 a k0 m(phi0) over cos(chi0), through tau = tan(pi/4 + phi0/2) and
  // T = tan(pi/4 + chi0/2): both cosines vanish at a polar origin, their
  // quotient does not.
  double s0 = std::sin(mainPointParallel_), tau = std::tan(kQuarterPi + mainPointParallel_ / 2);
  double ratio = std::pow((1 + e_ * s0) / (1 - e_ * s0), e_ / 2);  // tau / T
  double T = tau / ratio;
  // From cos = 2t/(1 + t^2) for both latitudes, cos(phi0)/cos(chi0) is (tau/T)(1 + T^2)/(1 +
  // tau^2). On a sphere this is 1 and the constant is 2 a_ times the scale.
  c[kStWOverCos] = 2 * a_ * scaleFactor_ * ratio * (1 + T * T) / ((1 + tau * tau) * std::sqrt(1 - e2_ * s0 * s0));
}

void TTranslate::BL2XY_Stereographic(double B, double L, double& X, double& Y) {
  const double* c = constants_;
  double dl = L - axisMeridian_;
  double chi = ConformalLatitude(e_, B);
  double s0 = c[kStSinChi0], c0 = c[kStCosChi0];
  // The denominator is 1 plus the cosine of the angular distance from the origin, so it reaches
  // zero at the antipode, which has no image.
  double A = c[kStWOverCos] / (1 + s0 * std::sin(chi) + c0 * std::cos(chi) * std::cos(dl));
  X = A * (c0 * std::sin(chi) - s0 * std::cos(chi) * std::cos(dl)) + falseNorthing_;
  Y = A * std::cos(chi) * std::sin(dl) + falseEasting_;
}

void TTranslate::XY2BL_Stereographic(double X, double Y, double& B, double& L) {
  const double* c = constants_;
  double x = X - falseNorthing_, y = Y - falseEasting_;
  double rho = std::sqrt(x * x + y * y);
  // Within 0.001 plane units of the origin the direction is meaningless and the divisions by rho
  // below would break down.
  if (rho < 0.001) {
    B = mainPointParallel_;
    L = axisMeridian_;
    return;
  }
  double s0 = c[kStSinChi0], c0 = c[kStCosChi0];
  // The plane radius is this constant times tan(ce/2), so a radius equal to the constant means 90
  // degrees from the origin.
  double ce = 2 * std::atan2(rho, c[kStWOverCos]), sce = std::sin(ce), cce = std::cos(ce);
  double chi = std::asin(cce * s0 + x * sce * c0 / rho);
  L = ToHalfTurn(axisMeridian_ + std::atan2(y * sce, rho * c0 * cce - x * s0 * sce));
  double t = std::tan(kQuarterPi + chi / 2), halfE = c[kStHalfE];
  double b = chi;
  // Fixed-point iteration from the conformal latitude. For e2 near 0.0067 a pass shrinks the error
  // to less than a hundredth, so it settles long before 40 passes.
  for (int i = 0; i < 40; ++i) {
    double sb = std::sin(b);
    double next = 2 * std::atan(t * std::pow((1 + e_ * sb) / (1 - e_ * sb), halfE)) - kHalfPi;
    bool done = std::fabs(next - b) < 1e-9;
    b = next;
    if (done) break;
  }
  B = b;
}

// ---- Double stereographic ----

void TTranslate::InitDoubleStereographic() {
  double* c = constants_;
  double phi0 = mainPointParallel_, s0 = std::sin(phi0), cos0 = std::cos(phi0);
  // Exponent that fits the sphere to the ellipsoid at the origin; it is 1 when e2_ is 0.
  double n = std::sqrt(1 + e2_ * cos0 * cos0 * cos0 * cos0 / (1 - e2_));
  double w1 = std::pow((1 + s0) / (1 - s0) * std::pow((1 - e_ * s0) / (1 + e_ * s0), e_), n);
  double s1 = (w1 - 1) / (w1 + 1);
  // This choice makes cc * w1 equal (n + s0)/(n - s0), so sinChi0 reduces to s0/n. The origin must
  // not be a pole, where w1 or its inverse has no finite value.
  double cc = (n + s0) * (1 - s1) / ((1 + s1) * (n - s0));
  double sinChi0 = (cc * w1 - 1) / (cc * w1 + 1);
  double chi0 = std::asin(sinChi0);
  // Geometric mean of the meridian and prime vertical radii at the origin, the radius of the
  // conformal sphere.
  double R = std::sqrt(1 - e2_) * a_ / (1 - e2_ * s0 * s0);
  double twoRk0 = 2 * R * scaleFactor_;
  c[kDsHalfE] = e_ / 2;
  c[kDsN] = n;
  c[kDsC] = cc;
  c[kDsSinChi0] = sinChi0;
  c[kDsChi0] = chi0;
  c[kDsCosChi0] = std::cos(chi0);
  c[kDsTwoRk0] = twoRk0;
  c[kDsG] = twoRk0 * std::tan(kQuarterPi - chi0 / 2);
  c[kDsH] = 2 * twoRk0 * std::tan(chi0) + c[kDsG];
}

void TTranslate::BL2XY_DoubleStereographic(double B, double L, double& X, double& Y) {
  const double* c = constants_;
  double s = std::sin(B);
  double w = c[kDsC] * std::pow(std::pow((1 - e_ * s) / (1 + e_ * s), e_) * (1 + s) / (1 - s), c[kDsN]);
  double sinChi = (w - 1) / (w + 1), cosChi = std::cos(std::asin(sinChi));
  double lam = c[kDsN] * (L - axisMeridian_);
  double s0 = c[kDsSinChi0], c0 = c[kDsCosChi0];
  double bd = 1 + s0 * sinChi + c0 * cosChi * std::cos(lam);
  Y = c[kDsTwoRk0] * cosChi * std::sin(lam) / bd + falseEasting_;
  X = c[kDsTwoRk0] * (sinChi * c0 - cosChi * s0 * std::cos(lam)) / bd + falseNorthing_;
}

void TTranslate::XY2BL_DoubleStereographic(double X, double Y, double& B, double& L) {
  const double* c = constants_;
  double x = X - falseNorthing_, y = Y - falseEasting_;
  // The angles i and j, taken from the two auxiliary lengths, give the longitude on the sphere as
  // j + 2i. At the false origin both are 0, and chi and L fall back to the origin's values.
  double i = std::atan(y / (c[kDsH] + x));
  double j = std::atan(y / (c[kDsG] - x)) - i;
  double chi = c[kDsChi0] + 2 * std::atan((x - y * std::tan(j / 2)) / c[kDsTwoRk0]);
  L = ToHalfTurn((j + 2 * i) / c[kDsN] + axisMeridian_);
  double sinChi = std::sin(chi);
  // Removes the factor cc and the exponent n to get the isometric latitude on the ellipsoid, the
  // target of the iteration below.
  double psi = 0.5 * std::log((1 + sinChi) / (c[kDsC] * (1 - sinChi))) / c[kDsN];
  double b = 2 * std::atan(std::exp(psi)) - kHalfPi;
  for (int k = 0; k < 40; ++k) {
    double sb = std::sin(b);
    double psiI = std::log(std::pow((1 - e_ * sb) / (1 + e_ * sb), c[kDsHalfE]) * std::tan(b / 2 + kQuarterPi));
    // Newton step: the error in isometric latitude times the derivative of latitude with respect
    // to it, (1 - e2 sin^2 b) cos b / (1 - e2).
    double step = (1 - e2_ * sb * sb) * std::cos(b) * (psiI - psi) / (1 - e2_);
    b -= step;
    if (std::fabs(step) < 1e-9) break;
  }
  B = b;
}

// ---- Polar stereographic ----

namespace {
// Krassowsky constants of the polar scale, whatever the ellipsoid.
constexpr double kKrassA = 6378245.0, kKrassE2 = 0.006693422, kKrassAE = 6335552.71459561;
}  // namespace

void TTranslate::InitAzimuthalOrthomorphicPolar() {
  double phi = std::fabs(firstMainParallel_);
  double w = std::sqrt(1 - kKrassE2 * std::sin(phi) * std::sin(phi));
  double R1 = std::sqrt((kKrassA / w) * (kKrassAE / (w * w * w)));
  // Makes the scale true on the given parallel. At 60 degrees K is 1.866 R1, and times tan 15
  // degrees that gives 0.5 R1, the radius of that parallel on the sphere.
  constants_[kPolarK] = R1 * (1 + std::cos(kHalfPi - phi));
}

void TTranslate::BL2XY_AzimuthalOrthomorphicPolar(double B, double L, double& X, double& Y) {
  // A pole has no longitude, and at the far pole the tangent would have no finite value, so both
  // go to the false origin.
  if (B >= kHalfPi || B <= -kHalfPi) {
    X = falseNorthing_;
    Y = falseEasting_;
    return;
  }
  double t, d;
  // The sign of the parallel chooses the pole, with 0 counted as south. The inverse must use the
  // same test.
  if (firstMainParallel_ > 0) {
    t = std::tan((kHalfPi - B) / 2);
    d = L - axisMeridian_;
  } else {
    // The south aspect turns the plane about the pole from the axis
    // meridian, so that the inverse brings the longitude back for any axis.
    t = std::tan((B + kHalfPi) / 2);
    d = kPi - (L - axisMeridian_);
  }
  double rho = constants_[kPolarK] * t;
  X = falseNorthing_ - rho * std::cos(d);
  Y = falseEasting_ + rho * std::sin(d);
}

void TTranslate::XY2BL_AzimuthalOrthomorphicPolar(double X, double Y, double& B, double& L) {
  double x = X - falseNorthing_, y = Y - falseEasting_;
  double theta;
  // Solves x = -rho cos(theta), y = rho sin(theta) by quadrant. For x = 1, y = -1 the angle is 180
  // + 45 = 225 degrees, which is then reduced to -135.
  if (x == 0)
    theta = y >= 0 ? kHalfPi : -kHalfPi;
  else if (x > 0)
    theta = kPi - std::atan(y / x);
  else
    theta = std::atan(y / -x);
  if (theta > kPi) theta -= kTwoPi;
  // The radius from both offsets: -x/cos(theta) loses every digit when the
  // point lies near the line through the pole across the axis meridian.
  double rho = std::sqrt(x * x + y * y);
  double K = constants_[kPolarK];
  if (firstMainParallel_ > 0) {
    L = theta + axisMeridian_;
    B = kHalfPi - 2 * std::atan(rho / K);
  } else {
    L = kPi - theta + axisMeridian_;
    B = 2 * std::atan(rho / K) - kHalfPi;
  }
}

// ---- Gnomonic ----

void TTranslate::InitGnomonic() {
  double* c = constants_;
  c[kGnSin0] = std::sin(mainPointParallel_);
  c[kGnCos0] = std::cos(mainPointParallel_);
  // The limit is 60 degrees in radians, and the next slot holds its square so that the forward can
  // compare without a root.
  c[kGnLimit] = 1.0471975511965976;
  c[kGnLimit2] = 1.0966227112321507;
}

void TTranslate::BL2XY_Gnomonic(double B, double L, double& X, double& Y) {
  const double* c = constants_;
  double phi0 = mainPointParallel_;
  double d = L - axisMeridian_;
  if (d < -kPi) d += kTwoPi;
  if (d > kPi) d -= kTwoPi;
  if (std::fabs(d) > kHalfPi) B = phi0 > 0 ? kPi - B : -kPi - B;
  double dphi = B - phi0, r2 = d * d + dphi * dphi;
  // Pulls far points in along the straight line to the origin in latitude and longitude: 80
  // degrees east on the origin's parallel is scaled by 0.75 to 60. The true angular distance is
  // then at most 60 degrees, which keeps cosc at 0.5 or more and the divisions finite.
  if (r2 > c[kGnLimit2]) {
    double f = c[kGnLimit] / std::sqrt(r2);
    B = phi0 + dphi * f;
    d *= f;
  }
  double s0 = c[kGnSin0], c0 = c[kGnCos0];
  double cosc = s0 * std::sin(B) + c0 * std::cos(B) * std::cos(d);
  Y = a_ * std::cos(B) * std::sin(d) / cosc + falseEasting_;
  X = a_ * (c0 * std::sin(B) - s0 * std::cos(B) * std::cos(d)) / cosc + falseNorthing_;
}

void TTranslate::XY2BL_Gnomonic(double X, double Y, double& B, double& L) {
  const double* c = constants_;
  double x = X - falseNorthing_, y = Y - falseEasting_;
  // At the origin itself the direction is undefined and the division by rho would be 0/0.
  if (x * x + y * y == 0) {
    L = axisMeridian_;
    B = mainPointParallel_;
    return;
  }
  double s0 = c[kGnSin0], c0 = c[kGnCos0];
  double rho = std::sqrt(x * x + y * y);
  // Inverts rho = a_ tan(arc), so a radius of a_ means 45 degrees, and the result stays below 90
  // however far out the point lies.
  double arc = std::atan(rho / a_), sinc = std::sin(arc), cosc = std::cos(arc);
  // The direction from the origin over the whole turn (a polar origin sees
  // every longitude).
  L = axisMeridian_ + std::atan2(y * sinc, c0 * rho * cosc - s0 * x * sinc);
  B = std::asin(Clamp1(cosc * s0 + x * sinc * c0 / rho));
}

}  // namespace kst
