// World projections on the mean-radius sphere (Aitoff, Mollweide,
// Kavrajsky, Urmaev) and the cylindrical equal-area and equidistant ones.
#include <cmath>

#include "geodesy/kst_proj_util.h"
#include "geodesy/kst_translate.h"

namespace kst {

using namespace proj;

namespace {
enum { kMwX, kMwY };                       // sqrt(2) R; 2 sqrt(2) R / pi
enum { kKvKR, kKvK23R, kKvRoot3 };   // k R; 2/3 k R; sqrt(3)/2 (k the fourth root of 3)
enum { kUrX, kUrC, kUrY };                 // 1.42469 R; 0.138175; 0.877383 R
enum { kCeaK };
enum { kEqcK };
}  // namespace

// ---- Aitoff ----

void TTranslate::BL2XY_Aitoff(double B, double L, double& X, double& Y) {
  double dl = L - axisMeridian_;
  double t = 2 * meanRadius_ * std::sin((kHalfPi - B) / 2);
  X = t * std::cos(dl) + falseNorthing_;
  Y = 2 * t * std::sin(dl) + falseEasting_;
}

void TTranslate::XY2BL_Aitoff(double X, double Y, double& B, double& L) {
  double x = X - falseNorthing_, y = Y - falseEasting_;
  // The angle and the radius over the whole turn, so that the far side of
  // the world (more than a quarter turn from the axis meridian) comes back.
  double theta = std::atan2(y / 2, x);
  double t = std::sqrt(x * x + y * y / 4);
  L = theta + axisMeridian_;
  B = kHalfPi - 2 * std::asin(t / (2 * meanRadius_));
}

// ---- Mollweide ----

void TTranslate::InitMollweide() {
  constants_[kMwX] = std::sqrt(2.0) * meanRadius_;
  constants_[kMwY] = 2 * std::sqrt(2.0) * meanRadius_ / kPi;
}

void TTranslate::BL2XY_Mollweide(double B, double L, double& X, double& Y) {
  double theta;
  if (B >= kHalfPi || B <= -kHalfPi) {
    // At the poles the iteration only creeps towards +-pi.
    theta = B > 0 ? kHalfPi : -kHalfPi;
  } else {
    double u = B, k = kPi * std::sin(B);
    for (int i = 0; i < 100; ++i) {
      double step = (k - u - std::sin(u)) / (std::cos(u) + 1);
      u += step;
      if (!(std::fabs(step) > 1e-9)) break;
    }
    theta = u / 2;
  }
  X = constants_[kMwX] * std::sin(theta) + falseNorthing_;
  Y = constants_[kMwY] * (L - axisMeridian_) * std::cos(theta) + falseEasting_;
}

void TTranslate::XY2BL_Mollweide(double X, double Y, double& B, double& L) {
  double theta = std::asin((X - falseNorthing_) / constants_[kMwX]);
  double ct = std::cos(theta);
  // The poles are points: any longitude, the axis meridian's is given.
  L = std::fabs(ct) < 1e-12 ? axisMeridian_ : (Y - falseEasting_) / (constants_[kMwY] * ct) + axisMeridian_;
  B = std::asin((2 * theta + std::sin(2 * theta)) / kPi);
}

// ---- Kavrajsky ----

void TTranslate::InitKavrajsky() {
  double k = 1.3160740129524924;
  constants_[kKvKR] = k * meanRadius_;
  constants_[kKvK23R] = 2.0 / 3.0 * k * meanRadius_;
  constants_[kKvRoot3] = 0.8660254037844386;
}

void TTranslate::BL2XY_Kavrajsky(double B, double L, double& X, double& Y) {
  double psi = std::asin(Clamp1(constants_[kKvRoot3] * std::sin(B)));
  X = constants_[kKvKR] * psi + falseNorthing_;
  Y = constants_[kKvK23R] * (L - axisMeridian_) * std::cos(psi) + falseEasting_;
}

void TTranslate::XY2BL_Kavrajsky(double X, double Y, double& B, double& L) {
  double psi = (X - falseNorthing_) / constants_[kKvKR];
  B = std::asin(Clamp1(std::sin(psi) / constants_[kKvRoot3]));
  L = (Y - falseEasting_) / (std::cos(psi) * constants_[kKvK23R]) + axisMeridian_;
}

// ---- Urmaev ----

void TTranslate::InitUrmaevSinusoidal() {
  constants_[kUrX] = 1.42469 * meanRadius_;
  constants_[kUrC] = 0.138175;
  constants_[kUrY] = 0.877383 * meanRadius_;
}

void TTranslate::BL2XY_UrmaevSinusoidal(double B, double L, double& X, double& Y) {
  double psi = std::asin(Clamp1(0.8 * std::sin(B)));
  X = constants_[kUrX] * (psi + constants_[kUrC] * psi * psi * psi) + falseNorthing_;
  Y = constants_[kUrY] * std::cos(psi) * (L - axisMeridian_) + falseEasting_;
}

void TTranslate::XY2BL_UrmaevSinusoidal(double X, double Y, double& B, double& L) {
  double x = X - falseNorthing_;
  double lo = -kHalfPi, hi = kHalfPi, psi = 0;
  for (int i = 0; i < 89 && hi - lo >= 1e-9; ++i) {
    if (x - constants_[kUrX] * (psi + constants_[kUrC] * psi * psi * psi) < 0)
      hi = psi;
    else
      lo = psi;
    psi = (lo + hi) / 2;
  }
  psi = (lo + hi) / 2;
  B = std::asin(Clamp1(1.25 * std::sin(psi)));
  L = (Y - falseEasting_) / (constants_[kUrY] * std::cos(psi)) + axisMeridian_;
}

// ---- Lambert cylindrical equal-area ----

void TTranslate::InitLambertCylindricalEqualArea() {
  if (firstMainParallel_ < 0) firstMainParallel_ = -firstMainParallel_;
  constants_[kCeaK] = std::fmax(0.01, std::cos(firstMainParallel_));
}

void TTranslate::BL2XY_LambertCylindricalEqualArea(double B, double L, double& X, double& Y) {
  double k = constants_[kCeaK];
  X = meanRadius_ * std::sin(B) / k + falseNorthing_;
  Y = (L - axisMeridian_) * meanRadius_ * k + falseEasting_;
}

void TTranslate::XY2BL_LambertCylindricalEqualArea(double X, double Y, double& B, double& L) {
  double k = constants_[kCeaK];
  L = (Y - falseEasting_) / meanRadius_ / k + axisMeridian_;
  B = std::asin(Clamp1((X - falseNorthing_) * k / meanRadius_));
}

// ---- Equidistant cylindrical ----

void TTranslate::InitCylindricalEqualSpaced() {
  double k = a_ * ParallelCurvatureRadius(firstMainParallel_);
  constants_[kEqcK] = k == 0 ? 1 : k;
}

void TTranslate::BL2XY_CylindricalEqualSpaced(double B, double L, double& X, double& Y) {
  X = ArcLength(B) + falseNorthing_;
  Y = (L - axisMeridian_) * constants_[kEqcK] + falseEasting_;
}

void TTranslate::XY2BL_CylindricalEqualSpaced(double X, double Y, double& B, double& L) {
  L = (Y - falseEasting_) / constants_[kEqcK] + axisMeridian_;
  // Halving down to bounds of 1e-9 rad (about 31 steps); 40 is the bound.
  B = BisectSignedLatitude([this](double b) { return ArcLength(b); }, X - falseNorthing_, 40);
}

}  // namespace kst
