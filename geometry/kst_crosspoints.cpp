// The crossing points of two objects as a list of CROSSPOINT records.
#include "geometry/kst_crosspoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geometry/kst_union_rings.h"

namespace kst {

TPointCrossObject::TPointCrossObject() : Engine(std::make_unique<TPointCross>()) {}

// Points grows through realloc in Pair, so it must be released with free, not delete.
TPointCrossObject::~TPointCrossObject() { std::free(Points); }

// Each load starts here, so a load that fails early leaves an empty list and not the previous
// result.
void TPointCrossObject::Reset() {
  std::free(Points);
  Points = nullptr;
  PointCount = 0;
  Engine = std::make_unique<TPointCross>();
}

int TPointCrossObject::LoadObjects(TObjectInfo* first, TObjectInfo* second, double precision) {
  Reset();
  if (!first || !second || !first->Metric().Metric() || !second->Metric().Metric()) return 0;
  if (!first->PutDataPlane(FirstPlane) || !second->PutDataPlane(SecondPlane)) return 0;
  // Both objects are compared with one tolerance, the coarser of the two.
  const double p = std::max(unionrings::ObjectPrecision(first, precision), unionrings::ObjectPrecision(second, precision));
  // The bound is inclusive: contour 0 is the object itself and the subobjects follow up to
  // SubjectCount.
  for (int i = 0; i <= FirstPlane.SubjectCount(); ++i)
    for (int j = 0; j <= SecondPlane.SubjectCount(); ++j)
      if (!Pair(first, second, i, j, p)) break;
  DropRepeats();
  return PointCount;
}

int TPointCrossObject::LoadObjects(TObjectInfo* first, TObjectInfo* second, int firstSubject, int secondSubject,
                                   double precision) {
  Reset();
  if (!first || !second || !first->Map() || !second->Map() || !first->Metric().Metric() ||
      !second->Metric().Metric())
    return 0;
  if (!first->PutDataPlane(FirstPlane) || !second->PutDataPlane(SecondPlane)) return 0;
  const double p = std::max(unionrings::ObjectPrecision(first, precision), unionrings::ObjectPrecision(second, precision));
  Pair(first, second, firstSubject, secondSubject, p);
  DropRepeats();
  return PointCount;
}

// The two object pointers are only copied into the records and are not tested here. A negative
// firstSubject asks for all pairs of contours, whatever secondSubject holds.
int TPointCrossObject::LoadMetrics(TDataEdit& first, TDataEdit& second, TObjectInfo* firstObject,
                                   TObjectInfo* secondObject, int firstSubject, int secondSubject, double precision) {
  Reset();
  if (!first.Metric() || !second.Metric() || !FirstPlane.Load(first) || !SecondPlane.Load(second)) return 0;
  const double p = std::max(precision, kCrossMinPrecision);
  if (firstSubject < 0) {
    for (int i = 0; i <= FirstPlane.SubjectCount(); ++i)
      for (int j = 0; j <= SecondPlane.SubjectCount(); ++j)
        if (!Pair(firstObject, secondObject, i, j, p)) break;
  } else {
    Pair(firstObject, secondObject, firstSubject, secondSubject, p);
  }
  DropRepeats();
  return PointCount;
}

// The crossings of contour i of the first with contour j of the second,
// appended to Points: 0 when the array cannot grow (the filling stops).
int TPointCrossObject::Pair(TObjectInfo* first, TObjectInfo* second, int i, int j, double precision) {
  TPointCross& e = *Engine;
  e.InitPointCross();
  // The engine takes the second object's contour number before the first's. A pair that fails to
  // load or has no crossings counts as done, so the caller goes on to the next.
  if (!e.LoadObjects(FirstPlane, SecondPlane, 0, j, i, precision) || e.CrossCount <= 0) return 1;
  auto* grown = static_cast<CROSSPOINT*>(std::realloc(Points, (size_t(PointCount) + size_t(e.CrossCount)) * sizeof(CROSSPOINT)));
  // When realloc fails the old block is still valid, and Points keeps it with the crossings found
  // so far.
  if (!grown) return 0;
  Points = grown;
  for (int k = 0; k < e.CrossCount; ++k) {
    // The record is written straight into the next free slot and counted only on success. The
    // first crossing without a partner ends this pair.
    if (!SetPoint(first, second, k, &Points[PointCount])) break;
    ++PointCount;
  }
  return 1;
}

// A working point number in the stored numbering of the subobject. In a
// reversed contour a segment's first point is the stored point before the
// one that coincides with the working point; a vertex is that point.
int TPointCrossObject::Translate(const POINTCROSS& r, int reversed, TDataEdit& plane, int subject) {
  // A negative Mark means the crossing falls on a vertex and holds its number; otherwise Number is
  // the first point of the crossed segment.
  const int number = r.Mark < 0 ? -r.Mark : r.Number;
  if (!reversed) return number;
  TDataEdit& working = &plane == &FirstPlane ? Engine->FirstMetric : Engine->SecondMetric;
  double x = 0, y = 0;
  if (!working.PointXY(number, 0, x, y)) return number;
  const std::vector<DOUBLEPOINT> stored = pcContourPoints(plane, subject);
  // Searching from the end finds the closing point of a closed contour before point 1. With 5
  // stored points, a working point at that place gives n = 5: vertex 5, or segment 4. A forward
  // search would give segment 0.
  for (size_t n = stored.size(); n >= 1; --n)
    if (std::fabs(stored[n - 1].X - x) < 1e-6 && std::fabs(stored[n - 1].Y - y) < 1e-6)
      return r.Mark < 0 ? int(n) : int(n) - 1;
  return number;
}

int TPointCrossObject::SetPoint(TObjectInfo* first, TObjectInfo* second, int k, CROSSPOINT* target) {
  TPointCross& e = *Engine;
  if (!target || k < 0 || k >= e.CrossCount) return 0;
  const POINTCROSS& r = e.SecondCross[k];
  const POINTCROSS* partner = nullptr;
  for (int m = 0; m < e.CrossCount && !partner; ++m) {
    const POINTCROSS& f = e.FirstCross[m];
    // The same crossing stands in both lists, perhaps in another order. Place alone is not enough,
    // since several crossings can share a point, so the segment numbers must agree too.
    if (std::fabs(f.X - r.X) < 1e-6 && std::fabs(f.Y - r.Y) < 1e-6 && f.OtherNumber == r.Number &&
        f.OtherNextNumber == r.NextNumber)
      partner = &f;
  }
  if (!partner) return 0;
  CROSSPOINT out{};
  out.X = r.X;
  out.Y = r.Y;
  out.SecondObject = second;
  out.SecondSubject = e.SecondSubject;
  out.SecondPoint = Translate(r, e.SecondReversed, SecondPlane, e.SecondSubject);
  out.FirstObject = first;
  out.FirstSubject = e.FirstSubject;
  out.FirstPoint = Translate(*partner, e.FirstReversed, FirstPlane, e.FirstSubject);
  // A missing height counts as 0, and 0 counts as unknown: 10 and 20 give 15, while 0 and 20 give
  // 20.
  const double h1 = partner->H == kCrossNoHeight ? 0 : partner->H, h2 = r.H == kCrossNoHeight ? 0 : r.H;
  out.H = h1 != 0 && h2 != 0 ? (h1 + h2) / 2 : h1 != 0 ? h1 : h2;
  *target = out;
  return 1;
}

// Removes only neighbours with exactly equal coordinates, treating the list as a circle. A A B A
// becomes A B, but in A B A C both A remain.
void TPointCrossObject::DropRepeats() {
  for (int i = 0; i < PointCount && PointCount > 1;) {
    const int j = i + 1 < PointCount ? i + 1 : 0;
    if (j != i && Points[i].X == Points[j].X && Points[i].Y == Points[j].Y) {
      // i stays where it is, so the point that moved up is compared with the same one and longer
      // repeats go as well.
      if (j > i) std::memmove(&Points[j], &Points[j + 1], size_t(PointCount - j - 1) * sizeof(CROSSPOINT));
      --PointCount;
      // The last point equalled the first and was cut off by the smaller count; the new last point
      // is now compared with the first.
      if (j == 0) i = PointCount - 1;
    } else {
      ++i;
    }
  }
  // Pair may have allocated the array without any crossing being accepted, so an empty list gives
  // it back.
  if (PointCount == 0) {
    std::free(Points);
    Points = nullptr;
  }
}

// Numbers run from 1 to PointCount; outside that range the target is left untouched.
int TPointCrossObject::GetPoint(int n, CROSSPOINT* target) const {
  if (n < 1 || n > PointCount || !target || !Points) return 0;
  *target = Points[n - 1];
  return 1;
}

}  // namespace kst
