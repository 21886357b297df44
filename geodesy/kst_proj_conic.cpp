// Ellipsoid formulas shared by the projections, the conic projections
// (Lambert conformal, equidistant and equal-area) and Bonne.
#include <cmath>

#include "geodesy/kst_proj_util.h"
#include "geodesy/kst_translate.h"

namespace kst {

using namespace proj;

namespace {
// Slots of the projection constants.
// Lambert conformal conic; the last three serve the inverse: 1 / n, the
// eccentricity the first step was made for and the factor of that step.
enum { kConeN, kConeAF, kConeRho0, kConeInvN, kConeFirstE, kConeFirstFactor };
enum { kEqdN = 0, kEqdG = 1, kEqdRho0 = 2 };   // conical equidistant
enum { kAeaN = 0, kAeaC = 1, kAeaRho0 = 2 };   // conical equal-area (rho0 in units of a)
}  // namespace

// ---- Shared formulas ----

double TTranslate::IsometricLatitude(double B) const {
  double s = std::sin(B);
  return std::tan(kQuarterPi - B / 2) / std::pow((1 - e_ * s) / (1 + e_ * s), e_ / 2);
}

double TTranslate::ParallelCurvatureRadius(double B) const {
  double s = std::sin(B);
  double w = 1 - e2_ * s * s;
  if (!(w > 0)) return 1;
  return std::cos(B) / std::sqrt(w);
}

double TTranslate::ArcLength(double B) const {
  return (1 - e2_) * a_ * ((1 + 0.75 * e2_) * B - 0.75 * e2_ * std::sin(B) * std::cos(B));
}

double TTranslate::TrapeziumAreaOne(double B) const {
  double s = std::sin(B);
  double q = e_ == 0 ? s : s / (1 - e2_ * s * s) + std::log((1 + e_ * s) / (1 - e_ * s)) / (2 * e_);
  return 0.5 * B * B * q;
}

double TTranslate::TrapeziumArea(double B) const { return a_ * TrapeziumAreaOne(B); }

double TTranslate::LambertObliqueAzimuthal_Q(double B) const {
  double s = std::sin(B);
  if (e_ == 0) return 2 * s;
  return (1 - e2_) * (s / (1 - e2_ * s * s) - std::log((1 - e_ * s) / (1 + e_ * s)) / (2 * e_));
}

// ---- Lambert conformal conic ----

namespace {
// ((1 - e sin B) / (1 + e sin B))^(e/2), the step of the latitude iteration.
inline double ConformalFactor(double sinB, double e) {
  return std::pow((1 - e * sinB) / (1 + e * sinB), e / 2);
}
}  // namespace

namespace proj {

// The iteration is b' = pi/2 - 2 atan(t F(sin b)), from b = pi/4, until two
// latitudes differ by less than 1e-9, at most 40 rounds. It is carried on
// u = t F instead of the angle: with b = pi/2 - 2 atan u, sin b is
// (1 - u^2) / (1 + u^2), so that F needs no sine,
//   (1 - e sin b) / (1 + e sin b) = ((1 - e) + (1 + e) u^2) / ((1 + e) + (1 - e) u^2),
// and two latitudes differ by 2 atan((u0 - u1) / (1 + u0 u1)), less than
// 1e-9 exactly when |u0 - u1| < 5e-10 (1 + u0 u1) (tan 5e-10 is 5e-10 in
// double). One atan at the end gives the latitude. A term too large to
// square (the apex of a southern cone, infinity, NaN) takes the angles.
double ConformalConeLatitude(double t, double e, double firstFactor, int& rounds) {
  // tan(pi/8): the start pi/4 is pi/2 - 2 atan of it.
  constexpr double kStartU = 0.41421356237309503;
  double u = t * firstFactor;
  rounds = 1;
  if (u < 1e150) {
    const double half = e / 2, lo = 1 - e, hi = 1 + e;
    bool done = std::fabs(u - kStartU) < 5e-10 * (1 + u * kStartU);
    for (; !done && rounds < 40; ++rounds) {
      const double u2 = u * u;
      const double next = t * std::exp(half * std::log((lo + hi * u2) / (hi + lo * u2)));
      done = std::fabs(next - u) < 5e-10 * (1 + next * u);
      u = next;
    }
    return kHalfPi - 2 * std::atan(u);
  }
  double b = kHalfPi - 2 * std::atan(u);
  bool done = std::fabs(b - kQuarterPi) < 1e-9;
  for (; !done && rounds < 40; ++rounds) {
    const double next = kHalfPi - 2 * std::atan(t * ConformalFactor(std::sin(b), e));
    done = std::fabs(next - b) < 1e-9;
    b = next;
  }
  return b;
}

}  // namespace proj

void TTranslate::InitLambertConformalConic() {
  LimitParallel(firstMainParallel_);
  LimitParallel(secondMainParallel_);
  double phi1 = firstMainParallel_, phi2 = secondMainParallel_;
  double m1 = ParallelCurvatureRadius(phi1), t1 = IsometricLatitude(phi1);
  double n;
  if (std::fabs(phi1 - phi2) > 0.01) {
    double m2 = ParallelCurvatureRadius(phi2), t2 = IsometricLatitude(phi2);
    double den = std::log(t1) - std::log(t2);
    if (den == 0) den = 1;
    n = (std::log(m1) - std::log(m2)) / den;
  } else {
    n = std::sin(phi1);
    if (n == 0) n = 1;
  }
  double den = n * std::pow(t1, n);
  if (den == 0) den = 1;
  double aF = a_ * m1 / den;
  double t0 = IsometricLatitude(mainPointParallel_);
  if (t0 < 1e-10) t0 = 1;
  constants_[kConeN] = n;
  constants_[kConeAF] = aF;
  constants_[kConeRho0] = aF * std::pow(t0, n);
  constants_[kConeInvN] = 1 / n;
  constants_[kConeFirstE] = e_;
  constants_[kConeFirstFactor] = ConformalFactor(std::sin(kQuarterPi), e_);
}

void TTranslate::BL2XY_LambertConformalConic(double B, double L, double& X, double& Y) {
  double n = constants_[kConeN];
  if (L > axisMeridian_ && L - axisMeridian_ > kPi)
    L -= kTwoPi;
  else if (axisMeridian_ - L > kPi)
    L += kTwoPi;
  double theta = n * (L - axisMeridian_);
  double rho = constants_[kConeAF] * std::pow(IsometricLatitude(B), n);
  X = constants_[kConeRho0] - rho * std::cos(theta) + falseNorthing_;
  Y = rho * std::sin(theta) + falseEasting_;
}

void TTranslate::XY2BL_LambertConformalConic(double X, double Y, double& B, double& L) {
  const double n = constants_[kConeN], s = Sign(n);
  const double x = X - falseNorthing_, y = Y - falseEasting_;
  const double dx = constants_[kConeRho0] - x;
  const double e = e_;
  const double rho = s * std::sqrt(dx * dx + y * y);
  const double t = std::pow(rho / constants_[kConeAF], constants_[kConeInvN]);
  // The iteration starts at a quarter turn, whose factor depends on the
  // ellipsoid alone: it was made at set-up for this eccentricity.
  const bool made = constants_[kConeFirstFactor] > 0 && constants_[kConeFirstE] == e;
  const double first = made ? constants_[kConeFirstFactor] : ConformalFactor(std::sin(kQuarterPi), e);
  int rounds = 0;
  B = ConformalConeLatitude(t, e, first, rounds);
  // The angle from the cone's apex over the whole turn (the quotient alone
  // loses the points more than a quarter turn from the axis meridian). It is
  // taken last, off the latitude's chain of dependent steps.
  L = std::atan2(s * y, s * dx) / n + axisMeridian_;
}

// ---- Conical equidistant ----

void TTranslate::InitConicalEquidistant() {
  LimitParallel(firstMainParallel_);
  LimitParallel(secondMainParallel_);
  double phi1 = firstMainParallel_, phi2 = secondMainParallel_;
  double r1 = a_ * ParallelCurvatureRadius(phi1), M1 = ArcLength(phi1);
  double n, G;
  if (phi1 == phi2) {
    n = std::sin(phi1);
    G = r1 / n + M1;
  } else {
    double r2 = a_ * ParallelCurvatureRadius(phi2), M2 = ArcLength(phi2);
    n = (r1 - r2) / (M2 - M1);
    G = (r1 * M2 - r2 * M1) / (r1 - r2);
  }
  if (n == 0) {
    // Parallels placed symmetrically about the equator open the cone into
    // the cylinder of their radius: G holds that radius, rho0 the origin's arc.
    constants_[kEqdN] = 0;
    constants_[kEqdG] = r1;
    constants_[kEqdRho0] = ArcLength(mainPointParallel_);
    return;
  }
  constants_[kEqdN] = n;
  constants_[kEqdG] = G;
  constants_[kEqdRho0] = G - ArcLength(mainPointParallel_);
}

void TTranslate::BL2XY_ConicalEquidistant(double B, double L, double& X, double& Y) {
  if (constants_[kEqdN] == 0) {
    X = ArcLength(B) - constants_[kEqdRho0] + falseNorthing_;
    Y = constants_[kEqdG] * (L - axisMeridian_) + falseEasting_;
    return;
  }
  double theta = constants_[kEqdN] * (L - axisMeridian_);
  double rho = constants_[kEqdG] - ArcLength(B);
  X = constants_[kEqdRho0] - rho * std::cos(theta) + falseNorthing_;
  Y = rho * std::sin(theta) + falseEasting_;
}

void TTranslate::XY2BL_ConicalEquidistant(double X, double Y, double& B, double& L) {
  double n = constants_[kEqdN], s = Sign(n);
  auto arc = [this](double b) { return ArcLength(b); };
  if (n == 0) {
    L = (Y - falseEasting_) / constants_[kEqdG] + axisMeridian_;
    B = BisectSignedLatitude(arc, X - falseNorthing_ + constants_[kEqdRho0], 30);
    return;
  }
  double d = constants_[kEqdRho0] - (X - falseNorthing_), y = Y - falseEasting_;
  double theta = std::atan2(s * y, s * d);
  double rho = s * std::sqrt(d * d + y * y);
  L = theta / n + axisMeridian_;
  // The arc is odd in B: southern points are found through their mirror.
  B = BisectSignedLatitude(arc, constants_[kEqdG] - rho, 30);
}

// ---- Conical equal-area ----

namespace {
// Half the authalic function, q(B)/2: sin B on a sphere.
double HalfAuthalic(const TTranslate& t, double B) { return t.LambertObliqueAzimuthal_Q(B) / 2; }
}  // namespace

void TTranslate::InitConicalEqualArea() {
  LimitParallel(firstMainParallel_);
  LimitParallel(secondMainParallel_);
  double phi1 = firstMainParallel_, phi2 = secondMainParallel_;
  double m1 = ParallelCurvatureRadius(phi1), m2 = ParallelCurvatureRadius(phi2);
  double q1 = HalfAuthalic(*this, phi1), q2 = HalfAuthalic(*this, phi2);
  double n = phi1 == phi2 ? std::sin(phi1) : 0.5 * (m1 * m1 - m2 * m2) / (q2 - q1);
  if (n == 0) n = 0.001;
  double C = m1 * m1 / (2 * n) + q1;
  constants_[kAeaN] = n;
  constants_[kAeaC] = C;
  constants_[kAeaRho0] = Sign(n) * std::sqrt(2 * (C - HalfAuthalic(*this, mainPointParallel_)) / n);
}

void TTranslate::BL2XY_ConicalEqualArea(double B, double L, double& X, double& Y) {
  double n = constants_[kAeaN];
  double theta = n * (L - axisMeridian_);
  double rho = Sign(n) * a_ * std::sqrt(2 * (constants_[kAeaC] - HalfAuthalic(*this, B)) / n);
  X = a_ * constants_[kAeaRho0] - rho * std::cos(theta) + falseNorthing_;
  Y = rho * std::sin(theta) + falseEasting_;
}

void TTranslate::XY2BL_ConicalEqualArea(double X, double Y, double& B, double& L) {
  double n = constants_[kAeaN], s = Sign(n);
  double d = a_ * constants_[kAeaRho0] - (X - falseNorthing_), y = Y - falseEasting_;
  double theta = std::atan2(s * y, s * d);
  L = theta / n + axisMeridian_;
  double r2 = (d * d + y * y) / (a_ * a_);
  double target = constants_[kAeaC] - 0.5 * n * r2;
  B = BisectSignedLatitude([this](double b) { return HalfAuthalic(*this, b); }, target, 30);
}

// ---- Bonne ----

void TTranslate::InitMeridianSeries() {
  double* c = constants_;
  if (e_ == 0) {
    c[kC0] = 1;
    c[kC2] = c[kC4] = c[kC6] = c[kE1] = c[kK2] = c[kK4] = c[kK6] = c[kK8] = 0;
  } else {
    double e4 = e2_ * e2_, e6 = e4 * e2_;
    c[kC0] = 1 - e2_ / 4 - 3 * e4 / 64 - 5 * e6 / 256;
    c[kC2] = 3 * e2_ / 8 + 3 * e4 / 32 + 45 * e6 / 1024;
    c[kC4] = 15 * e4 / 256 + 45 * e6 / 1024;
    c[kC6] = 35 * e6 / 3072;
    double r = std::sqrt(1 - e2_);
    double e1 = (1 - r) / (1 + r);
    c[kE1] = e1;
    c[kK2] = 3 * e1 / 2 - 27 * e1 * e1 * e1 / 32;
    c[kK4] = 21 * e1 * e1 / 16 - 55 * e1 * e1 * e1 * e1 / 32;
    c[kK6] = 151 * e1 * e1 * e1 / 96;
    c[kK8] = 1097 * e1 * e1 * e1 * e1 / 512;
  }
  c[kM0] = SeriesArc(mainPointParallel_);
}

double TTranslate::SeriesArc(double B) const {
  const double* c = constants_;
  return a_ * (c[kC0] * B - c[kC2] * std::sin(2 * B) + c[kC4] * std::sin(4 * B) - c[kC6] * std::sin(6 * B));
}

double TTranslate::SeriesFootpoint(double mu) const {
  const double* c = constants_;
  return mu + c[kK2] * std::sin(2 * mu) + c[kK4] * std::sin(4 * mu) + c[kK6] * std::sin(6 * mu) +
         c[kK8] * std::sin(8 * mu);
}

void TTranslate::InitBonne() {
  if (mainPointParallel_ >= kNearPole || mainPointParallel_ <= -kNearPole) mainPointParallel_ = 0;
  InitMeridianSeries();
  double phi0 = mainPointParallel_;
  // An origin on the equator makes the cone a cylinder: the sinusoidal
  // projection, marked by A = 0.
  constants_[kBonneA] = phi0 == 0 ? 0 : a_ * ParallelCurvatureRadius(phi0) / std::sin(phi0);
}

void TTranslate::BL2XY_Bonne(double B, double L, double& X, double& Y) {
  double A = constants_[kBonneA], dl = L - axisMeridian_;
  double arc = SeriesArc(B);
  if (A == 0) {
    X = arc - constants_[kM0] + falseNorthing_;
    Y = a_ * ParallelCurvatureRadius(B) * dl + falseEasting_;
    return;
  }
  double rho = A + constants_[kM0] - arc;
  double E = rho == 0 ? 0 : a_ * ParallelCurvatureRadius(B) * dl / rho;
  Y = rho * std::sin(E) + falseEasting_;
  X = A - rho * std::cos(E) + falseNorthing_;
}

void TTranslate::XY2BL_Bonne(double X, double Y, double& B, double& L) {
  double A = constants_[kBonneA], c0 = constants_[kC0];
  double y = Y - falseEasting_;
  if (A == 0) {
    B = SeriesFootpoint((X - falseNorthing_ + constants_[kM0]) / (a_ * c0));
    double r = a_ * ParallelCurvatureRadius(B);
    L = std::fabs(B) < kNearPole ? axisMeridian_ + y / r : axisMeridian_;
    return;
  }
  double x = A - (X - falseNorthing_);
  if (x * x + y * y == 0) {
    B = mainPointParallel_;
    L = axisMeridian_;
    return;
  }
  double s = mainPointParallel_ < 0 ? -1 : 1;
  double rho = s * std::sqrt(x * x + y * y);
  B = SeriesFootpoint((A + constants_[kM0] - rho) / (a_ * c0));
  // The angle at the apex over the whole turn, so that points near the
  // poles far from the axis meridian come back.
  if (B > -kNearPole && B < kNearPole)
    L = axisMeridian_ + rho * std::atan2(s * y, s * x) / (a_ * ParallelCurvatureRadius(B));
  else
    L = axisMeridian_;
}

}  // namespace kst
