// Smoothing spline: solves the pentadiagonal band system
//   (6(1 - p)·Q·Qᵀ + p·T)·c = Q·y
// (Q the second differences, T the tridiagonal (1, 4, 1)) by an LDLᵀ
// elimination over the band, then corrects y ← y - 6(1 - p)·Qᵀ·c. Every
// coordinate shares the factorisation; the input is written only after the
// whole solution is known.
#include "geometry/kst_smoothspline.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

extern "C" int SmoothingSpline(double* values, int32_t count, double weight, int32_t dimension) {
  if (!values || dimension < 1 || dimension > 3 || !(weight >= 0.0 && weight <= 1.0)) return 0;
  if (count < 4) return 1;
  const double p = weight;
  const double lambda = 6.0 * (1.0 - p);
  if (lambda == 0.0) return 1;
  const size_t n = size_t(count);
  const size_t m = n - 2;  // order of the system
  const size_t dim = size_t(dimension);
  const double a0 = 36.0 - 32.0 * p, a1 = 25.0 * p - 24.0, a2 = lambda;

  // Band factors: M = L·D·Lᵀ with L unit lower triangular of bandwidth 2.
  std::unique_ptr<double[]> d(new (std::nothrow) double[m]);
  std::unique_ptr<double[]> l1(new (std::nothrow) double[m]);
  std::unique_ptr<double[]> l2(new (std::nothrow) double[m]);
  std::unique_ptr<double[]> c(new (std::nothrow) double[m * dim]);
  if (!d || !l1 || !l2 || !c) return 0;

  for (size_t i = 0; i < m; ++i) {
    // Row i of M: a2 at i-2, a1 at i-1, a0 at i.
    double l2i = 0.0, l1i = 0.0;
    if (i >= 2) l2i = a2 / d[i - 2];
    if (i >= 1) {
      double t = a1;
      if (i >= 2) t -= l2i * d[i - 2] * l1[i - 1];
      l1i = t / d[i - 1];
    }
    double di = a0 - l1i * l1i * (i >= 1 ? d[i - 1] : 0.0) - l2i * l2i * (i >= 2 ? d[i - 2] : 0.0);
    if (!(di != 0.0) || !std::isfinite(di)) return 0;
    d[i] = di;
    l1[i] = l1i;
    l2[i] = l2i;
  }

  // Right-hand sides (second differences), forward and back substitution,
  // each coordinate in the same pass.
  for (size_t k = 0; k < dim; ++k) {
    double* ck = c.get() + k * m;
    for (size_t i = 0; i < m; ++i) {
      const double* y = values + i * dim + k;
      double r = y[2 * dim] - 2.0 * y[dim] + y[0];
      if (i >= 1) r -= l1[i] * ck[i - 1];
      if (i >= 2) r -= l2[i] * ck[i - 2];
      ck[i] = r;
    }
    for (size_t i = 0; i < m; ++i) ck[i] /= d[i];
    for (size_t i = m; i-- > 0;) {
      double v = ck[i];
      if (i + 1 < m) v -= l1[i + 1] * ck[i + 1];
      if (i + 2 < m) v -= l2[i + 2] * ck[i + 2];
      ck[i] = v;
    }
    for (size_t i = 0; i < m; ++i)
      if (!std::isfinite(ck[i])) return 0;
  }

  // y(i) ← y(i) - 6(1 - p)·(c(i) - 2·c(i-1) + c(i-2)), c zero outside.
  for (size_t k = 0; k < dim; ++k) {
    const double* ck = c.get() + k * m;
    for (size_t i = 0; i < n; ++i) {
      double e = 0.0;
      if (i < m) e += ck[i];
      if (i >= 1 && i - 1 < m) e -= 2.0 * ck[i - 1];
      if (i >= 2 && i - 2 < m) e += ck[i - 2];
      values[i * dim + k] -= lambda * e;
    }
  }
  return 1;
}
