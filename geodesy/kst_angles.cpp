// Angle conversions (trg) and closed formulas on the Krassowsky ellipsoid (ttr).
#include "geodesy/kst_angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Converts angles between radians, decimal degrees and degree-minute-second triples, and evaluates
// closed formulas on one ellipsoid and on a sphere. Triples are normalised by CarryOver and
// ReduceDegrees, while their sign travels apart as a flag. The curvature radii and the area share
// the term KrW2. Oblique and Oblique1 clamp their sines and cosines before the inverse functions.
// No state is kept between calls.
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;

// One arc second in radians.
constexpr double kArcSecond = 4.84813681109536e-06;

// Krassowsky ellipsoid.
constexpr double kKrA = 6378245;
constexpr double kKrE2 = 0.006693422;
constexpr double kKrE = 0.081813336;
constexpr double kKrMeridianFactor = 6335552.71459561;  // a * (1 - e^2)

// Carries whole minutes out of the seconds and whole degrees out of the
// minutes, in doubles so that no count can overflow or loop for long.
void CarryOver(double& degrees, double& minutes, double& seconds) {
  // Seconds go first, since their carry can fill the minutes: 59 minutes 60 seconds becomes 60
  // minutes, then one more degree. Negative parts pass unchanged.
  if (seconds >= 60) {
    double carry = std::floor(seconds / 60);
    seconds -= carry * 60;
    minutes += carry;
  }
  if (minutes >= 60) {
    double carry = std::floor(minutes / 60);
    minutes -= carry * 60;
    degrees += carry;
  }
}

// Degrees of 361 or more are taken modulo 360, negative degrees are raised
// by whole turns; 0 to 360 stay as they are.
double ReduceDegrees(double degrees) {
  if (degrees >= 361) return std::fmod(degrees, 360);
  if (degrees < 0) {
    degrees = std::fmod(degrees, 360);
    // fmod keeps the sign of its operand: -400 gives -40, then 320.
    if (degrees < 0) degrees += 360;
  }
  return degrees;
}

double Clamp1(double v) { return std::clamp(v, -1.0, 1.0); }

// Falls from 1 at the equator to 0.993306578 at the poles, so dividing by it never meets zero.
double KrW2(double b) {
  double s = std::sin(b);
  return 1 - kKrE2 * s * s;
}

}  // namespace

namespace kst::angles {

// Returns the sign and fills in the magnitude: -0.5 gives 28, 38 and about 52.4, with result 1.
int RadianToGradMinSec(double radians, int* degrees, int* minutes, double* seconds) {
  if (!degrees || !minutes || !seconds) return 0;
  int negative = radians < 0 ? 1 : 0;
  double d = std::fabs(radians) * 648000 / kPi / 3600;
  // The negated test also catches NaN, which must not reach the casts to int.
  if (!(d <= 1000)) d = 0;
  double whole = std::floor(d);
  double m = (d - whole) * 60;
  double wholeMinutes = std::floor(m);
  *degrees = static_cast<int>(whole >= 361 ? std::fmod(whole, 360) : whole);
  *minutes = static_cast<int>(wholeMinutes);
  *seconds = (m - wholeMinutes) * 60;
  return negative;
}

double GradMinSecToRadian(int degrees, int minutes, double seconds, int negative) {
  double d = degrees, m = minutes, s = seconds;
  CarryOver(d, m, s);
  d = ReduceDegrees(d);
  double radians = (3600 * d + 60 * m + s) * kArcSecond;
  return negative ? -radians : radians;
}

int GradNormalize(int* degrees, int* minutes, double* seconds) {
  if (!degrees || !minutes || !seconds || !std::isfinite(*seconds)) return 0;
  double d = *degrees, m = *minutes, s = *seconds;
  CarryOver(d, m, s);
  *degrees = static_cast<int>(ReduceDegrees(d));
  *minutes = static_cast<int>(m);
  *seconds = s;
  return 1;
}

double GradToRadian(double degrees) {
  double d = std::fmod(degrees, 360);
  if (d < 0) d += 360;
  return d * (kPi / 180);
}

void PairLongitudes(double& l1, double& l2) {
  // Longitudes of -170 and 170 degrees are 340 apart, so only the negative one is raised, giving
  // 190 and 170. With -10 and 10 both move, to 350 and 370.
  if (l1 < 0) {
    if (l2 < 0 || l2 - l1 < kPi) {
      l1 += 2 * kPi;
      l2 += 2 * kPi;
    } else {
      l1 += 2 * kPi;
    }
  } else if (l2 < 0) {
    if (l1 - l2 < kPi) {
      l1 += 2 * kPi;
      l2 += 2 * kPi;
    } else {
      l2 += 2 * kPi;
    }
  }
}

double RadianToGrad(double radians) {
  double r = std::fmod(radians, kTwoPi);
  if (r < 0) r += kTwoPi;
  return r * (180 / kPi);
}

double ArcLength(double b) {
  return 6367558.5 * b - 16036.5 * std::sin(2 * b) + 16.8 * std::sin(4 * b);
}

// Area from the equator to latitude b over one radian of longitude; the difference of two calls
// times the width in longitude gives a trapezium.
double TrapeziumArea(double b) {
  double s = std::sin(b);
  return 123481418243774.0 * std::log((1 + kKrE * s) / (1 - kKrE * s)) +
         20204853600384.5 * s / KrW2(b);
}

double IsometricLatitude(double b) {
  double es = kKrE * std::sin(b);
  return std::tan(kPi / 4 + b / 2) * std::pow((1 - es) / (1 + es), 0.040906668);
}

double ParallelCurvatureRadius(double b) {
  return kKrA * std::cos(b) / std::sqrt(KrW2(b));
}

double FirstVerticalCurvatureRadius(double b) { return kKrA / std::sqrt(KrW2(b)); }

double MeridianCurvatureRadius(double b) {
  return kKrMeridianFactor / std::pow(KrW2(b), 1.5);
}

void Oblique(double b1, double l1, double b2, double l2, double* arc, double* angle) {
  double dl = std::fabs(l1 - l2);
  // Clamped: rounding can push the cosine of a zero arc just above 1.
  double c = std::acos(
      Clamp1(std::cos(b1) * std::cos(b2) * std::cos(dl) + std::sin(b2) * std::sin(b1)));
  double sc = std::sin(c);
  if (arc) *arc = c;
  // Sine rule for the angle at the first point; a zero arc has no direction and gets 0.
  if (angle) *angle = sc == 0 ? 0 : std::asin(Clamp1(std::cos(b2) * std::sin(dl) / sc));
}

void Oblique1(double b, double l, double b0, double l0, double* obliqueB, double* obliqueL) {
  double dl = l - l0;
  double sb = std::sin(b), cb = std::cos(b), sb0 = std::sin(b0), cb0 = std::cos(b0);
  if (obliqueB) *obliqueB = std::asin(Clamp1(sb0 * sb + cb0 * cb * std::cos(dl)));
  if (!obliqueL) return;
  double o = sb0 * cb - sb * cb0 * std::cos(dl);
  double h = std::sin(dl) * cb0;
  double r;
  if (std::fabs(o) >= 1e-11) {
    r = std::atan(h / o);
    if (r < 0) r += kHalfPi;
  } else {
    r = o > 0 ? kHalfPi : 0;
  }
  // For o of at least 1e-11 in size, these steps complete the direction of (-o, -h) within one
  // turn: o = 1, h = -1 runs through -45, 45 and 135 degrees.
  if (h >= 0 && o > 0)
    r += kPi;
  else if (o > 0 && h < 0)
    r += kHalfPi;
  else if (o < 0 && h > 0)
    r += 3 * kHalfPi;
  double result = r + l;
  for (int i = 0; i < 2 && result >= kTwoPi; ++i) result -= kTwoPi;
  *obliqueL = result;
}

}  // namespace kst::angles
