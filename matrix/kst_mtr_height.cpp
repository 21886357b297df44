// Heights from a height or quality matrix, in metres: one element, and a
// plane point by the element holding it, the triangle of neighbouring
// elements, bilinear interpolation of the four surrounding element centres
// and cubic convolution (Catmull-Rom) over the sixteen around them.
//
// Element centre coordinates of a plane point (x, y): r = (north - ex / 2 -
// x) / ex and c = (y - west - ey / 2) / ey, where ex and ey are the element
// sizes along X and Y; i, j are r, c truncated and s, t their fractions.
// Near the edges, where the neighbours a method needs are missing, methods
// 3 and 4 give the height of element (i, j).
//
// An element at or below the empty value gives no height in every method:
// the element holding the point (method 1) and the four of a bilinear blend
// are checked like the others, so an empty code never enters a result.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "matrix/kst_mtr.h"

namespace kst {

namespace {

// The frame and the element sizes of a matrix.
struct Grid {
  double south, north, west, east, ex, ey;
};

Grid GridOf(TRmf& m) {
  double ex = m.Addition()->MeterInElementX, ey = m.Addition()->MeterInElementY;
  if (ex < 1e-6 || ey < 1e-6) ex = ey = m.MeterInElement();
  const double south = m.LocationX(), west = m.LocationY();
  return Grid{south, south + m.Height() * ex, west, west + m.Width() * ey, ex, ey};
}

bool StrictlyInside(const Grid& g, double x, double y) {
  return x > g.south && x < g.north && y > g.west && y < g.east && g.ex > 0 && g.ey > 0;
}

// Catmull-Rom weights of the taps -1, 0, 1, 2 at fraction u.
void CubicWeights(double u, double w[4]) {
  const double u2 = u * u, u3 = u2 * u;
  w[0] = -0.5 * u3 + u2 - 0.5 * u;
  w[1] = 1.5 * u3 - 2.5 * u2 + 1;
  w[2] = -1.5 * u3 + 2 * u2 + 0.5 * u;
  w[3] = 0.5 * u3 - 0.5 * u2;
}

}  // namespace

int TMtr::GetPoint(double& height, int row, int column, TPaintControl* paint) {
  height = kNoHeight;
  double v;
  if (!TRmf::GetPoint(v, row, column, paint)) return 0;
  if (!(v > PseudoCode())) return 0;
  height = HeightUnitToMeter(v);
  return 1;
}

int TMtr::GetInterpValue(int method, double x, double y, double& height, TPaintControl* paint) {
  height = kNoHeight;
  double v;
  switch (method) {
    case 1:
      if (!TRmf::GetPlanePoint(v, x, y, paint) || !(v > PseudoCode())) return 0;
      height = HeightUnitToMeter(v);
      return 1;
    case 2:
      if (!TRmf::GetPlanePointTriangle(v, x, y, paint)) return 0;
      height = HeightUnitToMeter(v);
      return 1;
    case 3:
      if (!GetBilinearValue(x, y, v, paint)) return 0;
      height = v;
      return 1;
    case 4:
      if (!GetBicubicValue(x, y, v, paint)) return 0;
      height = v;
      return 1;
    default: return 0;
  }
}

int TMtr::TriangleHeights::Read(TMtr& matrix, const double* xs, int rowCount, const double* ys, int columnCount,
                                TPaintControl* paint, const BandRunner& run) {
  matrix_ = &matrix;
  return grid_.Read(matrix, xs, rowCount, ys, columnCount, paint, run);
}

void TMtr::TriangleHeights::Rows(int first, int count, double* heights, uint8_t* found, int fromColumn,
                                 int toColumn) const {
  if (!matrix_ || !heights || !found || first < 0 || count < 1 || first >= RowCount()) return;
  count = std::min(count, RowCount() - first);
  grid_.Interpolate(first, count, heights, found, fromColumn, toColumn);
  const size_t columns = size_t(ColumnCount());
  const size_t from = size_t(std::clamp(fromColumn, 0, int(columns)));
  const size_t to = toColumn < 0 ? columns : std::max(from, size_t(std::min(toColumn, int(columns))));
  for (size_t i = 0; i < size_t(count); ++i)
    for (size_t k = i * columns + from; k < i * columns + to; ++k)
      heights[k] = found[k] ? matrix_->HeightUnitToMeter(heights[k]) : kNoHeight;
}

int TMtr::GetTriangleHeights(const double* xs, int rowCount, const double* ys, int columnCount, double* heights,
                             TPaintControl* paint, const BandRunner& run) {
  if (!heights || rowCount < 1 || columnCount < 1) return 0;
  // The elements are read once; the interpolation of each band of rows
  // reads only them, so the bands may run at the same time.
  TriangleHeights grid;
  if (!grid.Read(*this, xs, rowCount, ys, columnCount, paint)) return 0;
  constexpr int kBandRows = 64;
  const int bands = (rowCount + kBandRows - 1) / kBandRows;
  const std::function<void(size_t)> band = [&](size_t b) {
    const int first = int(b) * kBandRows, count = std::min(kBandRows, rowCount - first);
    std::vector<uint8_t> found(size_t(count) * size_t(columnCount));
    grid.Rows(first, count, heights + size_t(first) * size_t(columnCount), found.data());
  };
  if (run)
    run(size_t(bands), band);
  else
    for (int b = 0; b < bands; ++b) band(size_t(b));
  return 1;
}

int TMtr::GetBilinearValue(double x, double y, double& value, TPaintControl* paint) {
  const Grid g = GridOf(*this);
  if (!StrictlyInside(g, x, y)) return 0;
  const double r = (g.north - g.ex / 2 - x) / g.ex, c = (y - (g.west + g.ey / 2)) / g.ey;
  const int i = int(r), j = int(c);
  if (x <= g.south + g.ex / 2 + g.ex || y <= g.west + g.ey / 2 || x >= g.north - g.ex / 2 ||
      y >= g.east - g.ey / 2 - g.ey)
    return GetPoint(value, i, j, paint);
  const double s = r - i, t = c - j;
  double h[4];
  const int rows[4] = {i, i, i + 1, i + 1}, columns[4] = {j, j + 1, j, j + 1};
  for (int k = 0; k < 4; ++k) {
    if (!TRmf::GetPoint(h[k], rows[k], columns[k], paint) || !(h[k] > PseudoCode())) return 0;
  }
  const double blend = (1 - s) * (h[0] * (1 - t) + h[1] * t) + s * (h[2] * (1 - t) + h[3] * t);
  value = HeightUnitToMeter(blend);
  return 1;
}

int TMtr::GetBicubicValue(double x, double y, double& value, TPaintControl* paint) {
  const Grid g = GridOf(*this);
  if (!StrictlyInside(g, x, y)) return 0;
  const double r = (g.north - g.ex / 2 - x) / g.ex, c = (y - (g.west + g.ey / 2)) / g.ey;
  const int i = int(r), j = int(c);
  // Two element rows to the south and two columns to the east of the
  // point, one to the north and one to the west.
  if (x <= g.south + 2 * g.ex + g.ex / 2 || y <= g.west + g.ey / 2 + g.ey || x >= g.north - g.ex / 2 - g.ex ||
      y >= g.east - 2 * g.ey - g.ey / 2)
    return GetPoint(value, i, j, paint);
  double ws[4], wt[4];
  CubicWeights(r - i, ws);
  CubicWeights(c - j, wt);
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    double row = 0;
    for (int m = 0; m < 4; ++m) {
      double h;
      if (!GetPoint(h, i - 1 + k, j - 1 + m, paint)) return 0;
      row += wt[m] * h;
    }
    sum += ws[k] * row;
  }
  value = sum;
  return 1;
}

}  // namespace kst
