// Heights and thicknesses at plane points from the document's layer and
// point matrices: the first or the finest matrix that answers, one matrix
// by number, heights along a segment, and the sector query over the points
// of every point matrix.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/kst_mapcontrol.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtlchain.h"

namespace kst {

namespace {

// Returned in place of a height when no matrix answers, so callers must compare with it before
// using a result.
constexpr double kEmptyHeight = -111111.0;
constexpr double kEmptyPower = TMtl::kEmptyPowerMeters;

// All four edges count as inside, so a point on the common edge of two neighbouring matrices
// belongs to both, and the search decides between them.
bool Holds(const MTLCHAIN& item, double x, double y) {
  const DFRAME& f = item.FrameMeters;
  return x >= f.X1 && x <= f.X2 && y >= f.Y1 && y <= f.Y2;
}

// The first matrix of the chain whose read succeeds, in chain order.
template <class Read>
double FirstValue(MTLCHAIN* item, int count, double x, double y, double none, Read read) {
  // A matrix that does not cover the point, is inactive or fails the read is passed over, and the
  // next one is tried.
  for (int i = 1; item && i <= count; ++i, item = item->Next) {
    if (!Holds(*item, x, y)) continue;
    TMtl* mtl = MtlChainMatrix(*item);
    // A covering item without an open matrix ends the search with no value, even if later matrices
    // could answer.
    if (!mtl) return none;
    if (!mtl->IsActive()) continue;
    double value = 0;
    if (read(*mtl, value)) return value;
  }
  return none;
}

// The matrix with the finest elements whose read succeeds.
template <class Read>
double FinestValue(MTLCHAIN* item, int count, double x, double y, double none, Read read) {
  // Both element sizes must be strictly below the best so far, so of two equally fine matrices the
  // earlier one wins. After a 25 by 10 matrix answers, best is 10, and a 20 by 5 matrix is then
  // skipped because 20 is not below 10.
  double best = 10000000.0, result = none;
  for (int i = 1; item && i <= count; ++i, item = item->Next) {
    if (!Holds(*item, x, y) || !(item->ElementX < best) || !(item->ElementY < best)) continue;
    TMtl* mtl = MtlChainMatrix(*item);
    // Unlike in FirstValue, the value found so far is kept and returned.
    if (!mtl) break;
    if (!mtl->IsActive()) continue;
    double value = 0;
    // The bar is lowered only by a successful read, so a finer matrix with no value at the point
    // does not displace the coarser answer.
    if (read(*mtl, value)) {
      result = value;
      best = std::min(item->ElementX, item->ElementY);
    }
  }
  return result;
}

}  // namespace

double TMapControl::GetElementHeight(double x, double y) {
  return FirstValue(mtlChain, mtlCount, x, y, kEmptyHeight,
                    [&](TMtl& m, double& v) { return m.GetPlaneHeight(v, x, y) != 0; });
}

double TMapControl::GetElementPower(double x, double y, int layer) {
  return FirstValue(mtlChain, mtlCount, x, y, kEmptyPower,
                    [&](TMtl& m, double& v) { return m.GetPlanePower(v, x, y, layer) != 0; });
}

double TMapControl::GetPrecisionElementHeight(double x, double y) {
  return FinestValue(mtlChain, mtlCount, x, y, kEmptyHeight,
                     [&](TMtl& m, double& v) { return m.GetPlaneHeight(v, x, y) != 0 && v >= -32760000.0; });
}

double TMapControl::GetPrecisionElementPower(double x, double y, int layer) {
  return FinestValue(mtlChain, mtlCount, x, y, kEmptyPower,
                     [&](TMtl& m, double& v) { return m.GetPlanePower(v, x, y, layer) != 0; });
}

namespace {
// A matrix asked for by number must cover the point, but IsActive is not consulted, unlike in the
// searches over the chain.
TMtl* MatrixAt(MTLCHAIN* item, double x, double y) { return item && Holds(*item, x, y) ? MtlChainMatrix(*item) : nullptr; }
}  // namespace

double TMapControl::GetElementHeight(int n, double x, double y) {
  TMtl* mtl = MatrixAt(GetMtlChain(n), x, y);
  double v = 0;
  return mtl && mtl->GetPlaneHeight(v, x, y) ? v : kEmptyHeight;
}

double TMapControl::GetElementPower(int n, double x, double y, int layer) {
  TMtl* mtl = MatrixAt(GetMtlChain(n), x, y);
  double v = 0;
  return mtl && mtl->GetPlanePower(v, x, y, layer) ? v : kEmptyPower;
}

double TMapControl::GetElementPowerTriangle(int n, double x, double y, int layer) {
  TMtl* mtl = MatrixAt(GetMtlChain(n), x, y);
  double v = 0;
  return mtl && mtl->GetPlanePowerTriangle(v, x, y, layer) ? v : kEmptyPower;
}

int TMapControl::GetElementPowersTriangle(int n, double x, double y, double* out, int count) {
  TMtl* mtl = MatrixAt(GetMtlChain(n), x, y);
  return mtl ? mtl->GetPlanePowersTriangle(x, y, out, count) : 0;
}

int TMapControl::PutElementHeight(int n, double x, double y, double height) {
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  // The point is not tested against the item's frame before writing, and the matrix's own result
  // is passed on.
  return mtl ? mtl->PutPlaneHeight(x, y, height) : 0;
}

int TMapControl::PutElementPower(int n, double x, double y, double thickness, int layer) {
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  return mtl ? mtl->PutPlanePower(x, y, thickness, layer) : 0;
}

double TMapControl::GetMtdElementHeight(double x, double y) {
  return FirstValue(mtdChain, mtdCount, x, y, kEmptyHeight, [&](TMtl& m, double& v) {
    // The cast depends on this chain holding point matrices only, which OpenMtd ensures by opening
    // its items with kind 1.
    return static_cast<TMtd&>(m).GetPlaneMtdHeight(v, x, y) != 0;
  });
}

double TMapControl::GetMtdElementHeight(int n, double x, double y) {
  MTLCHAIN* item = GetMtdChain(n);
  TMtd* mtd = item && Holds(*item, x, y) ? MtlChainGetMtd(*item) : nullptr;
  double v = 0;
  return mtd && mtd->GetPlaneMtdHeight(v, x, y) ? v : kEmptyHeight;
}

int TMapControl::PutMtdElementHeight(int n, double x, double y, double height) {
  MTLCHAIN* item = GetMtdChain(n);
  TMtd* mtd = item ? MtlChainGetMtd(*item) : nullptr;
  return mtd ? mtd->PutPlaneHeight(x, y, height) : 0;
}

int TMapControl::PutMtdElementCode(int n, double x, double y, int code) {
  MTLCHAIN* item = GetMtdChain(n);
  TMtd* mtd = item ? MtlChainGetMtd(*item) : nullptr;
  return mtd ? mtd->PutPlaneElementCode(x, y, code) : 0;
}

int TMapControl::GetMtdElementCode(int n, double x, double y) {
  MTLCHAIN* item = GetMtdChain(n);
  TMtd* mtd = item ? MtlChainGetMtd(*item) : nullptr;
  return mtd ? mtd->GetPlaneElementCode(x, y) : 0;
}

// Fills count heights evenly spaced from first to last, both ends included. With 5 points over 100
// metres the step is 100 / 4 = 25, and a count of 1 is refused because it would divide by zero.
// Points without a height receive kEmptyHeight and the result is still 1.
int TMapControl::GetHeightArrayFromMtl(double* out, int count, const DOUBLEPOINT* first, const DOUBLEPOINT* last) {
  if (!out || !first || !last || count <= 1) return 0;
  const double dx = (last->X - first->X) / (count - 1), dy = (last->Y - first->Y) / (count - 1);
  double x = first->X, y = first->Y;
  out[0] = GetPrecisionElementHeight(x, y);
  for (int i = 1; i < count - 1; ++i) {
    x += dx;
    y += dy;
    out[i] = GetPrecisionElementHeight(x, y);
  }
  // The last height is read at the given end point, not at the summed position, which may have
  // drifted by rounding.
  out[count - 1] = GetPrecisionElementHeight(last->X, last->Y);
  return 1;
}

// Keeps the nearest point in each of eight directions around the position, drops outlying heights,
// and averages the rest by inverse distance. Each point matrix in the chain contributes to the
// same eight sectors.
double TMapControl::GetMtdHeight(double x, double y, const CALC_ABSOLUTE_HEIGHT& parameters) {
  if (!mtdChain || mtdCount <= 0 || !std::isfinite(x) || !std::isfinite(y)) return kEmptyHeight;
  const int outliers = parameters.Outliers;
  double r0 = parameters.Radius;
  // Without a positive radius, one is derived from the sparsest active matrix so that it suits
  // them all. A density of 0.02 gives sqrt(32 / 0.02) = 40, a circle of about 100 points at that
  // density.
  if (!(r0 > 0)) {
    double density = 0;
    MTLCHAIN* item = mtdChain;
    for (int i = 1; item && i <= mtdCount; ++i, item = item->Next) {
      TMtd* mtd = MtlChainGetMtd(*item);
      if (!mtd) break;
      if (!mtd->IsActive() || (mtd->PointFormat() != 0 && mtd->PointFormat() != 1)) continue;
      if (mtd->ModelDensity() > 0 && (density == 0 || mtd->ModelDensity() < density)) density = mtd->ModelDensity();
    }
    if (!(density > 0) || !(1.0 / density > 1e-6)) return kEmptyHeight;
    r0 = std::sqrt(32.0 / density);
  }
  // A wider circle is tried only when the smaller one gave no height: a radius of 40 is followed
  // by 160 and then 640.
  for (const double r : {r0, 4 * r0, 16 * r0}) {
    double height[8], distance[8];
    // Each sector starts at distance r, so only a point strictly nearer than the radius can fill
    // it.
    for (int s = 0; s < 8; ++s) height[s] = kEmptyHeight, distance[s] = r;
    MTLCHAIN* item = mtdChain;
    for (int i = 1; item && i <= mtdCount; ++i, item = item->Next) {
      TMtd* mtd = MtlChainGetMtd(*item);
      if (!mtd) break;
      const DFRAME& f = item->FrameMeters;
      // Matrices whose frame lies clear of the square around the circle are skipped before any
      // block is read.
      if (x + r < f.X1 || x - r > f.X2 || y + r < f.Y1 || y - r > f.Y2) continue;
      const int format = mtd->PointFormat();
      if (!mtd->IsActive() || (format != 0 && format != 1)) continue;
      const int size = MtdRecordSize(format);
      const double side = mtd->BlockMtdSide() * mtd->MeterInElement();
      if (!(side > 0)) continue;
      const double north = mtd->LocationX() + mtd->Height() * mtd->MeterInElement();
      const auto clampIndex = [](double v, int high) {
        // The limits are applied while the value is still a double, since converting one outside
        // the int range would be undefined.
        return v < 0 ? 0 : v > high ? high : int(v);
      };
      const int rows = mtd->BlockMtdStringCount(), columns = mtd->BlockMtdColumnCount();
      if (rows <= 0 || columns <= 0) continue;
      // Block rows are counted from the top edge, so the larger X gives the smaller row. With
      // north 6000, side 500, x 4000 and r 600, the rows run from (6000 - 4600) / 500 = 2 to (6000
      // - 3400) / 500 = 5.
      const int r1 = clampIndex((north - (x + r)) / side, rows - 1), r2 = clampIndex((north - (x - r)) / side, rows - 1);
      const int c1 = clampIndex((y - r - mtd->LocationY()) / side, columns - 1);
      const int c2 = clampIndex((y + r - mtd->LocationY()) / side, columns - 1);
      for (int row = r1; row <= r2; ++row)
        for (int column = c1; column <= c2; ++column) {
          const int n = mtd->MtdBlockPointCount(row, column);
          if (n <= 0) continue;
          // The block read must hold every record its count names.
          if (int64_t(n) * size > mtd->CurrentBlockMtdSize(row, column)) continue;
          const char* block = mtd->GetBlockMtdAddress(row, column);
          if (!block) return kEmptyHeight;
          for (int k = 0; k < n; ++k) {
            MTDPOINT p;
            // Records are stepped by their format's size but only the MTDPOINT at their start is
            // read. The copy avoids relying on the block's alignment.
            std::memcpy(&p, block + size_t(k) * size_t(size), sizeof p);
            // Coordinates are thousandths counted from the matrix corner, taken as unsigned so
            // that offsets beyond the signed range stay positive.
            const double px = mtd->LocationX() + uint32_t(p.X) / 1000.0;
            const double py = mtd->LocationY() + uint32_t(p.Y) / 1000.0;
            // A point at r or farther changes nothing (r0 <= r and every
            // sector starts at r): passed over before the exact distance.
            const double dx = px - x, dy = py - y;
            if (dx * dx + dy * dy > r * r * (1 + 1e-9)) continue;
            const double pz = p.Z / 1000.0 + mtd->Minimum() / 1000.0;
            const double d = std::hypot(dx, dy);
            // With no outlier filter asked for, a point within a hundredth of the first radius
            // answers at once. With the filter on, such a point has to pass it like the others.
            if (outliers == 0 && d <= r0 / 100) return pz;
            // The angle is measured from the Y axis towards X in steps of 45 degrees. An offset of
            // X 10, Y 5 is 63 degrees, sector 1, and X -10, Y 5 is -63, turned to 297, sector 6.
            // The cap at 7 catches a tiny negative angle that rounds to a full circle.
            double angle = px == x && py == y ? M_PI / 2 : std::atan2(px - x, py - y);
            if (angle < 0) angle += 2 * M_PI;
            const int s = std::min(int(angle / (M_PI / 4)), 7);
            if (d < distance[s]) distance[s] = d, height[s] = pz;
          }
        }
    }
    // The outlier filter over the sectors with a height.
    int k = 0;
    double low = 1e300, high = -1e300;
    for (int s = 0; s < 8; ++s)
      if (height[s] != kEmptyHeight) ++k, low = std::min(low, height[s]), high = std::max(high, height[s]);
    // The filter needs more than twice as many filled sectors as allowed outliers, so at most one
    // side of the middle can be small enough to drop. With one outlier allowed, heights 100, 101,
    // 102 and 180 have their middle at 140, and the single high value is dropped.
    if (k > 0 && outliers > 0 && 2 * outliers < k) {
      const double m = (low + high) / 2;
      int lowCount = 0;
      for (int s = 0; s < 8; ++s)
        if (height[s] != kEmptyHeight && height[s] < m) ++lowCount;
      const int highCount = k - lowCount;
      // When both sides hold more values than the allowed outliers, the split is taken as real
      // relief and all heights stay.
      if (!(lowCount > outliers && highCount > outliers)) {
        const bool dropLow = lowCount >= 1 && lowCount <= outliers;
        const bool dropHigh = !dropLow && highCount >= 1 && highCount <= outliers;
        for (int s = 0; s < 8; ++s) {
          if (height[s] == kEmptyHeight) continue;
          if ((dropLow && height[s] < m) || (dropHigh && height[s] >= m)) height[s] = kEmptyHeight;
        }
      }
    }
    int left = 0;
    double only = kEmptyHeight, sum = 0, weight = 0;
    for (int s = 0; s < 8; ++s) {
      if (height[s] == kEmptyHeight) continue;
      ++left;
      only = height[s];
      // Nearer points weigh more: height 10 at distance 2 and 16 at distance 4 give (5 + 4) / (0.5
      // + 0.25) = 12.
      if (distance[s] > 0) sum += height[s] / distance[s], weight += 1 / distance[s];
    }
    if (left == 1) return only;
    if (left > 1 && weight != 0) return sum / weight;
  }
  return kEmptyHeight;
}

}  // namespace kst
