// The remainder of an object outside another, over the overlay's difference
// of the two regions and its clipping of lines.
#include "geometry/kst_objectconsent.h"

#include <algorithm>
#include <cmath>

#include "geometry/kst_union_rings.h"

namespace kst {

TObjectConsent::TObjectConsent() = default;
TObjectConsent::~TObjectConsent() = default;

int TObjectConsent::LoadObjects(TObjectInfo* first, TObjectInfo* second, int mode, int subject, double precision) {
  if (!first || !second || !first->Map() || !second->Map()) return 0;
  TDataEdit a, b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  const double p = std::max(unionrings::ObjectPrecision(first, precision), unionrings::ObjectPrecision(second, precision));
  return LoadObjects(a, b, mode, subject, p);
}

// 1 when every point of the rings has finite coordinates.
static int Finite(const std::vector<overlay::Ring>& rings) {
  for (const overlay::Ring& r : rings)
    for (const DOUBLEPOINT& p : r)
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return 0;
  return 1;
}

int TObjectConsent::Prepare(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision,
                            const std::vector<overlay::Ring>* firstRings,
                            const std::vector<overlay::Ring>* secondRings) {
  pieces_.clear();
  next_ = 0;
  FirstSubjectCount = 0;
  if (!first.Metric() || !second.Metric()) return 0;
  if (mode != 0 && mode != 1) return 0;
  TDataEdit& area = mode == 1 ? first : second;
  if (!area.IsClosedSubject(0) || area.SubjectPointCount(0) < 4) {
    ErrorCode = kCrossErrNotClosed;
    return 0;
  }
  if (!(firstRings ? Finite(*firstRings) : unionrings::Finite(first)) ||
      !(secondRings ? Finite(*secondRings) : unionrings::Finite(second)))
    return 0;
  const int limit = mode == 1 ? second.SubjectCount() : first.SubjectCount();
  if (subject < 0 || subject > limit) return 0;
  ErrorCode = 0;
  Mode = mode;
  SetKindPrecision(first, precision);
  FirstSubjectCount = first.SubjectCount();
  return 1;
}

// The cutter of area mode: subobject `subject` of the second alone, or the
// whole second.
static std::vector<overlay::Ring> Cutter(TDataEdit& second, int subject) {
  if (subject > 0) return {pcContourPoints(second, subject)};
  return unionrings::Contours(second, true);
}

int TObjectConsent::TestPiece(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision) {
  // Every contour of both, read once for the checks and the overlay.
  const std::vector<overlay::Ring> a = unionrings::Contours(first, true), b = unionrings::Contours(second, true);
  if (!Prepare(first, second, mode, subject, precision, &a, &b)) return -1;
  if (mode == 1) {
    // Every polygon of the overlay becomes a piece of 4 or more points.
    if (subject > 0) return overlay::HasPolygon(a, {b[size_t(subject)]}, overlay::kDifference, Precision,
                                                IndexedSearch != 0);
    return overlay::HasPolygon(a, b, overlay::kDifference, Precision, IndexedSearch != 0);
  }
  // Any stretch of a part outside the area is a piece.
  for (int n = subject > 0 ? subject : 0; n <= (subject > 0 ? subject : FirstSubjectCount); ++n)
    for (const overlay::Ring& r : overlay::ClipLine(a[size_t(n)], b, false, Precision))
      if (r.size() >= 2) return 1;
  return 0;
}

int TObjectConsent::LoadObjects(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision) {
  if (!Prepare(first, second, mode, subject, precision)) return 0;
  if (mode == 1) {
    pieces_ = overlay::Overlay(unionrings::Contours(first, true), Cutter(second, subject), overlay::kDifference,
                               Precision, IndexedSearch != 0);
    // The larger pieces first; an earlier piece wins ties.
    std::stable_sort(pieces_.begin(), pieces_.end(), [](const overlay::Polygon& x, const overlay::Polygon& y) {
      return std::fabs(overlay::SignedArea(x.shell)) > std::fabs(overlay::SignedArea(y.shell));
    });
  } else {
    const std::vector<overlay::Ring> region = unionrings::Contours(second, true);
    std::vector<overlay::Ring> lines;
    for (int n = subject > 0 ? subject : 0; n <= (subject > 0 ? subject : FirstSubjectCount); ++n)
      for (overlay::Ring& r : overlay::ClipLine(pcContourPoints(first, n), region, false, Precision))
        if (r.size() >= 2) lines.push_back(std::move(r));
    if (!lines.empty()) {
      if (subject == 0 && FirstSubjectCount > 0) {
        // A line of several parts: all its pieces in one metric.
        overlay::Polygon all{std::move(lines.front()), {}};
        for (size_t i = 1; i < lines.size(); ++i) all.holes.push_back(std::move(lines[i]));
        pieces_.push_back(std::move(all));
      } else {
        for (overlay::Ring& r : lines) pieces_.push_back(overlay::Polygon{std::move(r), {}});
      }
    }
  }
  return 1;
}

TDataEdit* TObjectConsent::GetNextObject() {
  if (ErrorCode) return nullptr;
  while (next_ < pieces_.size()) {
    if (!unionrings::WritePolygon(ResultMetric, MetricKind, pieces_[next_++])) return nullptr;
    if (Mode == 0 || ResultMetric.SubjectPointCount(0) >= 4) {
      ResultMetric.FirstPointSubject(0);
      return &ResultMetric;
    }
  }
  return nullptr;
}

}  // namespace kst
