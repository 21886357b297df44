/*
 * Fits an affine map to tie points and hands it out as an opaque heap handle. Creation sums the
 * normal equations over the pairs, solves them for X and for Y with the same matrix, and stores
 * six coefficients. The caller can then copy these out repeatedly and must free the handle once.
 */
#include "platform/kst_transform.h"

#include <cmath>
#include <new>

namespace kst {
namespace {

struct Affine {
  double values[6];
};

// Solves the 3 x 3 system m x = r by Cramer's rule; false when singular.
bool Solve3(const double m[3][3], const double r[3], double x[3]) {
  auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  double scale = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) scale = std::fmax(scale, std::fabs(m[i][j]));
  // The determinant is a sum of triple products, so its limit grows with the cube of the largest
  // entry: for 100 it is 1e-6. The isfinite test also stops NaN entries, which fmax skips.
  if (!std::isfinite(d) || scale == 0 || std::fabs(d) <= 1e-12 * scale * scale * scale) return false;
  for (int k = 0; k < 3; ++k) {
    double c[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) c[i][j] = j == k ? r[i] : m[i][j];
    x[k] = det(c) / d;
  }
  return true;
}

}  // namespace

void* CreateTransform(int count, const DOUBLEPOINT* source, const DOUBLEPOINT* target, int kind) {
  if (count < 3 || !source || !target || kind != kTransformAffine) return nullptr;
  // Normal equations of the fit in the columns 1, I, J, centred on the
  // first source point so large pixel numbers keep their precision.
  const double i0 = source[0].X, j0 = source[0].Y;
  double m[3][3] = {}, rx[3] = {}, ry[3] = {};
  for (int n = 0; n < count; ++n) {
    const double row[3] = {1, source[n].X - i0, source[n].Y - j0};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m[i][j] += row[i] * row[j];
      rx[i] += row[i] * target[n].X;
      ry[i] += row[i] * target[n].Y;
    }
  }
  double cx[3], cy[3];
  if (!Solve3(m, rx, cx) || !Solve3(m, ry, cy)) return nullptr;
  // The fit used offsets from i0 and j0, so the constants are moved back to pixel origin: 5000
  // with slopes 2 and 3, i0 100 and j0 200 becomes 5000 - 200 - 600 = 4200.
  Affine* affine = new (std::nothrow) Affine{{cx[0] - cx[1] * i0 - cx[2] * j0, cx[1], cx[2],
                                              cy[0] - cy[1] * i0 - cy[2] * j0, cy[1], cy[2]}};
  return affine;
}

int GetTransformParam(void* transform, double* values) {
  if (!transform || !values) return 0;
  const Affine* affine = static_cast<const Affine*>(transform);
  for (int i = 0; i < 6; ++i) values[i] = affine->values[i];
  return 1;
}

void FreeTransform(void* transform) { delete static_cast<Affine*>(transform); }

}  // namespace kst
