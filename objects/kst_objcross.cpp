// Crossing points of two objects: the points where a subobject of one
// crosses a subobject of the other are inserted into the first, through
// the overlay's insertion once it is installed, else the library's own.
#include <algorithm>
#include <cmath>
#include <vector>

#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"

namespace kst {
namespace {

ObjectCrossAccess gCrosses{&InsertCrossPoints};

std::vector<DOUBLEPOINT> PlanePoints(TObjectInfo& info, int n) {
  std::vector<DOUBLEPOINT> out;
  const int count = info.PointCount(n);
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT p{};
    if (!info.GetPlanePoint(p, k, n) || !std::isfinite(p.X) || !std::isfinite(p.Y)) return {};
    out.push_back(p);
  }
  return out;
}

}  // namespace

void InstallObjectCrossAccess(const ObjectCrossAccess& access) {
  gCrosses = access;
  if (!gCrosses.insertPointCross) gCrosses.insertPointCross = &InsertCrossPoints;
}
const ObjectCrossAccess& ObjectCrosses() { return gCrosses; }

int InsertCrossPoints(TObjectInfo* info, TObjectInfo* other, int, int otherSubject, int subject) {
  if (!info || !other || !info->Metric().Metric() || !other->Metric().Metric()) return 0;
  const std::vector<DOUBLEPOINT> q = PlanePoints(*other, otherSubject);
  std::vector<DOUBLEPOINT> p = PlanePoints(*info, subject);
  if (q.size() < 2 || p.size() < 2) return 0;
  int inserted = 0;
  // Side k of this subobject runs from p[k] to p[k + 1]; the crossings of
  // each side are inserted in order along it, behind its start point.
  int at = 1;  // number of p[k] in the metric as it grows
  for (size_t k = 0; k + 1 < p.size(); ++k, ++at) {
    const DOUBLEPOINT a = p[k], b = p[k + 1];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    if (len2 == 0) continue;
    std::vector<double> ts;
    for (size_t m = 0; m + 1 < q.size(); ++m) {
      const DOUBLEPOINT c = q[m], d = q[m + 1];
      const double ex = d.X - c.X, ey = d.Y - c.Y, den = dx * ey - dy * ex;
      if (den == 0) continue;  // parallel sides meet in no single point
      const double t = ((c.X - a.X) * ey - (c.Y - a.Y) * ex) / den;
      const double u = ((c.X - a.X) * dy - (c.Y - a.Y) * dx) / den;
      if (u < 0 || u > 1) continue;
      // Crossings on this side's vertices are there already.
      const double tol = 1e-9 / std::sqrt(len2);
      if (t <= tol || t >= 1 - tol) continue;
      ts.push_back(t);
    }
    std::sort(ts.begin(), ts.end());
    ts.erase(std::unique(ts.begin(), ts.end(), [](double x, double y) { return std::fabs(x - y) < 1e-12; }), ts.end());
    for (double t : ts) {
      if (!info->InsertPointPlane(a.X + t * dx, a.Y + t * dy, at, subject)) return inserted;
      ++at;
      ++inserted;
    }
  }
  return inserted;
}

int TObjectInfo::InsertPointCross(TObjectInfo* other) {
  if (!other) {
    error_ = kObjErrParm;
    return 0;
  }
  if ((desc_.Ident() && Local() > 1) || (other->desc_.Ident() && other->Local() > 1)) return 0;
  if (!metric_.Metric() || !other->metric_.Metric()) return 0;
  int sum = 0;
  const int mine = metric_.SubjectCount(), theirs = other->metric_.SubjectCount();
  for (int i = 0; i <= mine; ++i)
    for (int j = 0; j <= theirs; ++j) sum += ObjectCrosses().insertPointCross(this, other, 0, j, i);
  return sum;
}

}  // namespace kst
