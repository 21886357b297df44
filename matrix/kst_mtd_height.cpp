// Heights from a point matrix: the nearest point of each of eight sectors
// around the query point within a radius from the point density, combined
// by an inverse-distance mean, with the radius doubled when nothing lies
// in reach.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "matrix/kst_mtd.h"
#include "raster/kst_rmf_format.h"

namespace kst {

namespace {
constexpr double kNoPointHeight = -111111.0;
constexpr int kSectors = 8;
constexpr double kSectorAngle = M_PI / 4;
constexpr double kExact = 0.005;
}  // namespace

double TMtd::SetCircleRadius() {
  initialRadius_ = -1.0;
  const double density = ModelDensity();
  if (!(density > 0) || !(1.0 / density > 1e-6)) return -1.0;
  const double r = std::sqrt(32.0 / density);
  if (!(r > 0)) return -1.0;
  initialRadius_ = radius_ = r;
  return r;
}

int TMtd::InitiationForMethod1() {
  if (blocks_.empty() || BlockMtdCount() <= 0 || SetNonZeroBlockMtdCount() == 0) return 0;
  if (SetCircleRadius() <= 0) return 0;
  north_ = LocationX() + Height() * MeterInElement();
  west_ = LocationY();
  south_ = LocationX();
  east_ = LocationY() + Width() * MeterInElement();
  exact_ = 0;
  for (int s = 0; s < kSectors; ++s) {
    sectorDistance_[s] = radius_;
    sectorHeight_[s] = kNoPointHeight;
  }
  return 1;
}

void TMtd::ClearCalculateVariablesMethod1() {
  result_ = kNoPointHeight;
  exact_ = 0;
  for (int s = 0; s < kSectors; ++s) {
    sectorDistance_[s] = radius_;
    sectorHeight_[s] = kNoPointHeight;
  }
}

void TMtd::BlockProcessingMethod1(int row, int column, int count) {
  const char* block = GetBlockMtdAddress(row, column);
  if (!block) return;
  const MTLLAYERHEADER* h = LayerHeader();
  int size = 16;
  if (!h)
    Error(kMtlErrorMemory);
  else if (h->PointFormat == 0 || h->PointFormat == 1)
    size = MtdRecordSize(h->PointFormat);
  else
    return;
  // The block read holds its capacity's records; a count past them is
  // not walked.
  if (int64_t(count) * size > CurrentBlockMtdSize(row, column)) return;
  const double baseX = LocationX(), baseY = LocationY(), baseZ = Minimum() / 1000.0;
  const double reach2 = radius_ * radius_;
  // A coarse window in stored millimetres (a little wider than the reach)
  // passes every point that the exact test below may take.
  const double reach = std::max(radius_, kExact) * 1000.0 + 2.0;
  const double lowX = (queryX_ - baseX) * 1000.0 - reach, highX = (queryX_ - baseX) * 1000.0 + reach;
  const double lowY = (queryY_ - baseY) * 1000.0 - reach, highY = (queryY_ - baseY) * 1000.0 + reach;
  for (int i = 0; i < count; ++i) {
    MTDPOINT p;
    std::memcpy(&p, block + size_t(i) * size_t(size), sizeof p);
    const double mx = uint32_t(p.X), my = uint32_t(p.Y);
    if (mx < lowX || mx > highX || my < lowY || my > highY) continue;
    // x and y are offsets from the south-west corner (never negative); z
    // is signed: points below the base height keep their sign.
    const double x = uint32_t(p.X) / 1000.0 + baseX;
    const double dx = x - queryX_;
    if (dx * dx >= reach2 && dx * dx > kExact * kExact) continue;
    const double y = uint32_t(p.Y) / 1000.0 + baseY;
    const double dy = y - queryY_;
    const double d2 = dx * dx + dy * dy;
    if (d2 >= reach2 && d2 > kExact * kExact) continue;
    const double d = std::sqrt(d2);
    const double z = p.Z / 1000.0 + baseZ;
    if (d <= kExact) {
      result_ = z;
      exact_ = 1;
      return;
    }
    int s;
    if (x == queryX_) {
      s = y >= queryY_ ? 0 : 4;
    } else if (y == queryY_) {
      s = x >= queryX_ ? 2 : 6;
    } else if (std::fabs(std::fabs(dx) - std::fabs(dy)) > 1e-9 * (std::fabs(dx) + std::fabs(dy))) {
      // Away from the diagonals the sector follows from the signs and the
      // larger component, as the angle would give it.
      const bool steep = std::fabs(dx) > std::fabs(dy);
      if (dx > 0)
        s = dy > 0 ? (steep ? 1 : 0) : (steep ? 2 : 3);
      else
        s = dy < 0 ? (steep ? 5 : 4) : (steep ? 6 : 7);
    } else {
      double angle = std::atan2(dx, dy);
      if (angle < 0) angle += 2 * M_PI;
      s = int(angle / kSectorAngle);
      if (s >= kSectors) s = kSectors - 1;
    }
    if (d < sectorDistance_[s]) {
      sectorDistance_[s] = d;
      sectorHeight_[s] = z;
    }
  }
}

double TMtd::CalculateMethod1() {
  if (exact_) return result_;
  double height[kSectors], distance[kSectors];
  int groups = 0;
  bool taken[kSectors] = {};
  for (int s = 0; s < kSectors; ++s) {
    if (taken[s] || sectorHeight_[s] == kNoPointHeight) continue;
    double d = sectorDistance_[s];
    // Equal heights count once, at their nearest distance.
    for (int t = s + 1; t < kSectors; ++t)
      if (!taken[t] && sectorHeight_[t] == sectorHeight_[s]) {
        taken[t] = true;
        if (sectorDistance_[t] < d) d = sectorDistance_[t];
      }
    height[groups] = sectorHeight_[s];
    distance[groups] = d;
    ++groups;
  }
  if (groups == 0) return kNoPointHeight;
  if (groups == 1) return height[0];
  double sum = 0, weight = 0;
  for (int g = 0; g < groups; ++g)
    if (distance[g] > 0) {
      sum += height[g] / distance[g];
      weight += 1.0 / distance[g];
    }
  return weight == 0 ? kNoPointHeight : sum / weight;
}

double TMtd::CalculateMtdHeightMethod1(double x, double y) {
  queryX_ = x;
  queryY_ = y;
  ClearCalculateVariablesMethod1();
  if (!(x >= south_ && x <= north_ && y >= west_ && y <= east_)) return kNoPointHeight;
  const double r = radius_;
  const double d = BlockMtdSideMeter();
  if (!(d > 0) || !(r > 0)) return kNoPointHeight;
  // The whole square around the point must lie on the block grid; the
  // truncation lets it reach less than one block side past the north and
  // west edges.
  const double limit = 2147483647.0;
  const double fr = (north_ - (x + r)) / d, lr = (north_ - (x - r)) / d;
  const double fc = (y - r - west_) / d, lc = (y + r - west_) / d;
  if (!(fr > -limit && lr < limit && fc > -limit && lc < limit)) return kNoPointHeight;
  const int firstRow = int(fr), lastRow = int(lr), firstColumn = int(fc), lastColumn = int(lc);
  if (firstRow < 0 || firstColumn < 0 || lastRow >= BlockMtdStringCount() || lastColumn >= BlockMtdColumnCount())
    return kNoPointHeight;
  const int max = MaxBlockPointCount();
  const int columns = BlockMtdColumnCount();
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const int n = blocks_[size_t(row) * size_t(columns) + size_t(column)].MtdBlockPointCount;
      if (n <= 0 || n > max) continue;
      BlockProcessingMethod1(row, column, n);
      if (exact_) return result_;
    }
  result_ = CalculateMethod1();
  return result_;
}

int TMtd::GetPlaneMtdHeight(double& height, double x, double y) {
  if (!IsActive()) return Error(kRmfErrorOpen), 0;
  if (PointCount() == 0) return Error(kMtlErrorFormat), 0;
  height = kNoPointHeight;
  // Without a prepared search (no points, no density) there is no height.
  if (!(initialRadius_ > 0) || blocks_.size() < size_t(BlockMtdCount())) return 0;
  const double longer = std::max(Width() * MeterInElement(), Height() * MeterInElement());
  radius_ = initialRadius_;
  height = CalculateMtdHeightMethod1(x, y);
  int result = height != kNoPointHeight ? 1 : 0;
  for (int i = 0; i < 100 && !result; ++i) {
    radius_ *= 2;
    if (radius_ >= longer) break;
    height = CalculateMtdHeightMethod1(x, y);
    result = height != kNoPointHeight ? 1 : 0;
  }
  radius_ = initialRadius_;
  if (!result) height = kNoPointHeight;
  return result;
}

}  // namespace kst
