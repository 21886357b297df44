// Constants and small helpers shared by the projection formulas.
#ifndef KST_GEODESY_PROJ_UTIL_H
#define KST_GEODESY_PROJ_UTIL_H

#include <cmath>

namespace kst::proj {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
constexpr double kQuarterPi = kPi / 4;
constexpr double kTwoPi = 2 * kPi;
// Parallels at or above pi/2 - 0.001 are taken as 89 degrees.
constexpr double kNearPole = 1.5697963267948967;
constexpr double k89Degrees = 1.5533430342749535;

// Slots of the meridian-arc and footpoint series shared by the Bonne and
// Guam kinds (c0..c6, e1, k2..k8, the arc M0 of the origin), then Bonne's A.
enum MeridianSeriesSlot { kC0, kC2, kC4, kC6, kE1, kK2, kK4, kK6, kK8, kM0, kBonneA };

inline double Clamp1(double v) { return v > 1 ? 1 : (v < -1 ? -1 : v); }
inline double Sign(double v) { return v < 0 ? -1 : 1; }

// A parallel within 0.001 rad of the north pole becomes 89 degrees.
inline void LimitParallel(double& phi) {
  if (phi >= kNearPole) phi = k89Degrees;
}

// Latitude in [0, pi/2] where the increasing function f reaches target, by
// halving from pi/4 until the bounds are closer than 1e-9 or maxSteps ran
// out; the middle of the last bounds. A target beyond f(pi/2) gives pi/2.
template <class F>
double BisectLatitude(F f, double target, int maxSteps) {
  double lo = 0, hi = kHalfPi, b = kQuarterPi;
  for (int i = 0; i < maxSteps && hi - lo >= 1e-9; ++i) {
    if (target - f(b) < 0)
      hi = b;
    else
      lo = b;
    b = (lo + hi) / 2;
  }
  return (lo + hi) / 2;
}

// The same for an odd function over the whole [-pi/2, pi/2]: the northern
// search on |target|, with the sign of the target.
template <class F>
double BisectSignedLatitude(F f, double target, int maxSteps) {
  return Sign(target) * BisectLatitude(f, std::fabs(target), maxSteps);
}

// Latitude of the Lambert conformal cone from its isometric term t on an
// ellipsoid of eccentricity e: the fixed-point iteration from a quarter turn,
// firstFactor being the conformal factor there. rounds receives the number
// of rounds taken (at most 40).
double ConformalConeLatitude(double t, double e, double firstFactor, int& rounds);

}  // namespace kst::proj

#endif
