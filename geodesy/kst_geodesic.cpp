// The geodesic on an ellipsoid: the iterative inverse problem on the
// auxiliary sphere, and for the pairs it cannot settle (near the antipode)
// a bisection on the azimuth with the path integrated by quadrature.
#include "geodesy/kst_geodesic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geodesy/kst_translate.h"

namespace kst {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Geodesic length on an ellipsoid by the iterative inverse problem on the
// auxiliary sphere. False when the iteration does not settle (points near
// the antipode of each other).
bool GeodesicIterated(double a, double f, double b1, double l1, double b2, double l2, double& s) {
  const double b = a * (1 - f);
  const double L = l2 - l1;
  const double u1 = std::atan((1 - f) * std::tan(b1)), u2 = std::atan((1 - f) * std::tan(b2));
  const double sinU1 = std::sin(u1), cosU1 = std::cos(u1), sinU2 = std::sin(u2), cosU2 = std::cos(u2);
  double lambda = L, sinSigma = 0, cosSigma = 1, sigma = 0, cos2Alpha = 1, cos2SigmaM = 0;
  for (int i = 0; i < 200; ++i) {
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    const double t1 = cosU2 * sinLambda, t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
    sinSigma = std::sqrt(t1 * t1 + t2 * t2);
    if (sinSigma == 0) {
      s = 0;
      return true;
    }
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    sigma = std::atan2(sinSigma, cosSigma);
    const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    cos2Alpha = 1 - sinAlpha * sinAlpha;
    cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
    const double C = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
    const double previous = lambda;
    lambda = L + (1 - C) * f * sinAlpha *
                     (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    if (std::fabs(lambda - previous) < 1e-13) {
      const double u2sq = cos2Alpha * (a * a - b * b) / (b * b);
      const double A = 1 + u2sq / 16384 * (4096 + u2sq * (-768 + u2sq * (320 - 175 * u2sq)));
      const double B = u2sq / 1024 * (256 + u2sq * (-128 + u2sq * (74 - 47 * u2sq)));
      const double dSigma =
          B * sinSigma *
          (cos2SigmaM + B / 4 *
                            (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                             B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
      s = b * A * (sigma - dSigma);
      return true;
    }
  }
  return false;
}

// Nodes and weights of 24-point Gauss-Legendre quadrature on [-1, 1].
struct Quadrature {
  static constexpr int kPoints = 24;
  double x[kPoints], w[kPoints];
  Quadrature() {
    for (int i = 0; i < kPoints; ++i) {
      double z = std::cos(kPi * (i + 0.75) / (kPoints + 0.5)), dp = 1;
      for (int pass = 0; pass < 100; ++pass) {
        double p0 = 1, p1 = z;
        for (int k = 2; k <= kPoints; ++k) {
          const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        dp = kPoints * (z * p1 - p0) / (z * z - 1);
        const double step = p1 / dp;
        z -= step;
        if (std::fabs(step) < 1e-16) break;
      }
      x[i] = z;
      w[i] = 2 / ((1 - z * z) * dp * dp);
    }
  }
  template <class F>
  double Integral(double from, double to, F f) const {
    const double mid = (from + to) / 2, half = (to - from) / 2;
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) sum += w[i] * f(mid + half * x[i]);
    return sum * half;
  }
};

// Geodesic length for the points the iteration above cannot take: the
// azimuth at the first point is found by bisection so that the geodesic
// along it reaches the second point's longitude, with the distance and the
// longitude on the auxiliary sphere integrated by quadrature. The points
// are put in the order where that longitude grows with the azimuth
// (|B1| >= |B2|, B1 <= 0, 0 <= L <= pi).
double GeodesicBisected(double a, double f, double b1, double l1, double b2, double l2) {
  static const Quadrature q;
  const double e2 = f * (2 - f) / ((1 - f) * (1 - f));  // second eccentricity squared
  double L = std::remainder(l2 - l1, 2 * kPi);
  L = std::fabs(L);
  if (std::fabs(b2) > std::fabs(b1)) std::swap(b1, b2);
  if (b1 > 0) {
    b1 = -b1;
    b2 = -b2;
  }
  auto reduced = [f](double lat, double& sb, double& cb) {
    sb = (1 - f) * std::sin(lat);
    cb = std::cos(lat);
    const double r = std::hypot(sb, cb);
    sb /= r;
    cb /= r;
  };
  double sb1 = 0, cb1 = 0, sb2 = 0, cb2 = 0;
  reduced(b1, sb1, cb1);
  reduced(b2, sb2, cb2);
  struct Path {
    double sigma1, sigma12, lambda12, k2;
  };
  auto along = [&](double alpha1) {
    const double sa1 = std::sin(alpha1), ca1 = std::cos(alpha1);
    const double sa0 = sa1 * cb1, ca0 = std::hypot(ca1, sa1 * sb1);
    const double root = ca1 * ca1 * cb1 * cb1 + (cb2 - cb1) * (cb2 + cb1);
    const double cc2 = root > 0 ? std::sqrt(root) : 0.0;  // cos(alpha2) cos(B2)
    const double s1 = std::atan2(sb1, ca1 * cb1), s2 = std::atan2(sb2, cc2);
    const double w1 = std::atan2(sa0 * sb1, ca1 * cb1), w2 = std::atan2(sa0 * sb2, cc2);
    const double s12 = std::atan2(std::max(0.0, std::sin(s2 - s1)), std::cos(s2 - s1));
    const double w12 = std::atan2(std::max(0.0, std::sin(w2 - w1)), std::cos(w2 - w1));
    const double k2 = e2 * ca0 * ca0;
    const double i3 = q.Integral(s1, s1 + s12, [&](double t) {
      const double st = std::sin(t);
      return (2 - f) / (1 + (1 - f) * std::sqrt(1 + k2 * st * st));
    });
    return Path{s1, s12, w12 - f * sa0 * i3, k2};
  };
  double low = 0, high = kPi;
  for (int i = 0; i < 64 && high - low > 1e-16; ++i) {
    const double mid = (low + high) / 2;
    (along(mid).lambda12 < L ? low : high) = mid;
  }
  const Path p = along((low + high) / 2);
  return a * (1 - f) * q.Integral(p.sigma1, p.sigma1 + p.sigma12, [&](double t) {
    const double st = std::sin(t);
    return std::sqrt(1 + p.k2 * st * st);
  });
}

}  // namespace

double GeodesicLength(TTranslate* t, const DOUBLEPOINT& p, const DOUBLEPOINT& q) {
  ELLIPSOIDPARAM e{};
  if (t) t->GetEllipsoidParam(e);
  double a = e.SemiMajorAxis > 0 ? e.SemiMajorAxis : 6378137.0;
  // The transformer keeps the flattening itself in that field; an inverse
  // flattening is told by its size.
  double f = e.InverseFlattening > 1   ? 1 / e.InverseFlattening
             : e.InverseFlattening > 0 ? e.InverseFlattening
             : e.SemiMajorAxis > 0     ? 0
                                       : 1 / 298.257223563;
  double length = 0;
  if (GeodesicIterated(a, f, p.X, p.Y, q.X, q.Y, length)) return length;
  return GeodesicBisected(a, f, p.X, p.Y, q.X, q.Y);
}

}  // namespace kst
