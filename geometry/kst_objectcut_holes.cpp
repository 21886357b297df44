// Holes of the first object taken into a result part: the subobjects that
// lie inside or cross the part's shell are appended, and those that overlap
// are united into one.
#include <algorithm>
#include <cmath>

#include "geometry/kst_objectcut_overlay.h"
#include "geometry/kst_pointcross.h"

namespace kst {

namespace {

// The union of two overlapping simple rings, through the frame around both:
// the frame minus the first minus the second leaves one hole, their union.
// Empty when they do not overlap or the union is not one ring.
overlay::Ring UnionOfRings(const overlay::Ring& a, const overlay::Ring& b, double tol) {
  if (overlay::Overlay({a}, {b}, overlay::kIntersection, tol).empty()) return {};
  double x1 = a[0].X, y1 = a[0].Y, x2 = x1, y2 = y1;
  for (const auto* r : {&a, &b})
    for (const DOUBLEPOINT& p : *r) {
      x1 = std::min(x1, p.X), x2 = std::max(x2, p.X);
      y1 = std::min(y1, p.Y), y2 = std::max(y2, p.Y);
    }
  const double m = std::max({x2 - x1, y2 - y1, 1.0});
  const overlay::Ring frame{{x1 - m, y1 - m}, {x1 - m, y2 + m}, {x2 + m, y2 + m}, {x2 + m, y1 - m}, {x1 - m, y1 - m}};
  std::vector<overlay::Polygon> first = overlay::Overlay({frame}, {a}, overlay::kDifference, tol);
  if (first.size() != 1) return {};
  std::vector<overlay::Ring> rings{first[0].shell};
  rings.insert(rings.end(), first[0].holes.begin(), first[0].holes.end());
  std::vector<overlay::Polygon> rest = overlay::Overlay(rings, {b}, overlay::kDifference, tol);
  for (const overlay::Polygon& p : rest) {
    const bool outer = std::any_of(p.shell.begin(), p.shell.end(),
                                   [&](const DOUBLEPOINT& q) { return q.X == x1 - m && q.Y == y1 - m; });
    if (outer) return p.holes.size() == 1 ? p.holes[0] : overlay::Ring{};
  }
  return {};
}

}  // namespace

int coAddInsideSubObject(TPointCross* e, TDataEdit* source, TDataEdit* result) {
  if (!e || !source || !result) return 0;
  DFRAME frame{};
  if (!result->SubjectFrame(frame, 0)) return 0;
  if (source->SubjectCount() == 0) return 1;
  bool added = false;
  for (int i = 1; i <= source->SubjectCount(); ++i) {
    const int r = pcInsideDimensions(source, result, &frame, i);
    if ((r == 1 || r == 2) && result->AppendSubject(source, i)) {
      const int k = result->SubjectCount();
      if (k >= 1 && k <= kCrossContourLimit) e->SubjectBits.set(size_t(k) - 1);
      added = true;
    }
  }
  if (added) {
    e->InsideCount = result->SubjectCount();
    return coUnionAllSubject(e, result);
  }
  return 1;
}

int coUnionAllSubject(TPointCross* e, TDataEdit* result) {
  if (!e || !result || !result->Metric()) return 0;
  const double tol = std::max(e->Precision, kCrossMinPrecision);
  int n = std::min(e->InsideCount, result->SubjectCount());
  for (bool merged = true; merged;) {
    merged = false;
    for (int i = 0; i < n; ++i) {
      if (!e->SubjectBits.test(size_t(i))) continue;
      for (int j = 0; j < n && e->SubjectBits.test(size_t(i)); ++j) {
        if (j == i || !e->SubjectBits.test(size_t(j))) continue;
        const overlay::Ring a = pcContourPoints(*result, i + 1), b = pcContourPoints(*result, j + 1);
        if (a.empty() || b.empty()) return 0;
        const overlay::Ring u = UnionOfRings(a, b, tol);
        if (u.empty() || n >= kCrossContourLimit) continue;
        const int s = result->CreateSubject();
        if (!s) return 0;
        for (const DOUBLEPOINT& p : u)
          if (!result->AppendPointSubject(s, p.X, p.Y)) return 0;
        e->SubjectBits.set(size_t(s) - 1);
        e->SubjectBits.reset(size_t(i));
        e->SubjectBits.reset(size_t(j));
        n = s;
        merged = true;
      }
    }
  }
  for (int k = result->SubjectCount(); k >= 1; --k)
    if (k > kCrossContourLimit || !e->SubjectBits.test(size_t(k) - 1)) result->DeleteSubject(k);
  e->InsideCount = result->SubjectCount();
  e->SubjectBits.reset();
  for (int k = 0; k < e->InsideCount; ++k) e->SubjectBits.set(size_t(k));
  return 1;
}

}  // namespace kst
