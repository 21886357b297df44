// Point-in-polygon testers over prepared contours.
#include "geometry/kst_zone_pointin.h"

#include <algorithm>

#include "objects/kst_objinfo.h"

namespace kst {

// Answers whether a point lies inside one closed contour or a combination of several. Both ways of
// loading a contour end in SetSegments, which keeps the sides that change in Y, derives their
// boxes and vertex flags, and sorts them into bands. A query rejects by the frame, picks the band
// of its Y and flips a parity bit for each side the ray crosses. TPointInObject owns one tester
// per contour and merges their answers by type_. Changing the points means running SetSegments
// again, since the rest is derived from them.
bool TPointInPolygon::Init(int count, const DOUBLEPOINT* points) {
  points_.clear();
  if (count > 0 && points) points_.assign(points, points + count);
  SetSegments();
  return true;
}

bool TPointInPolygon::InitFromSubject(TObjectInfo& object, int n) {
  const int count = object.PointCount(n);
  // Points are gathered in a local vector, so a failed read leaves the former contour and its
  // bands untouched. The object numbers its points from 1, hence k + 1 below.
  std::vector<DOUBLEPOINT> points(size_t(std::max(count, 0)));
  for (int k = 0; k < count; ++k)
    if (!object.GetPlanePoint(points[size_t(k)], k + 1, n)) return false;
  points_ = std::move(points);
  SetSegments();
  return true;
}

void TPointInPolygon::SetSegments() {
  segments_.clear();
  minX_ = minY_ = 1e100;
  maxX_ = maxY_ = -1e100;
  for (size_t k = 0; k + 1 < points_.size(); ++k) {
    const DOUBLEPOINT &a = points_[k], &b = points_[k + 1];
    // Sides of constant Y are dropped: a ray along X cannot cross them properly, and the vertex
    // flags bridge the gap between their kept neighbours.
    if (a.Y != b.Y) {
      SEGMENT s{};
      s.X1 = a.X;
      s.Y1 = a.Y;
      s.X2 = b.X;
      s.Y2 = b.Y;
      segments_.push_back(s);
    }
    // Only the start of each side enters the frame; the last point is the first one again.
    minX_ = std::min(minX_, a.X);
    maxX_ = std::max(maxX_, a.X);
    minY_ = std::min(minY_, a.Y);
    maxY_ = std::max(maxY_, a.Y);
  }
  const size_t n = segments_.size();
  for (size_t i = 0; i < n; ++i) {
    SEGMENT& s = segments_[i];
    s.MinX = std::min(s.X1, s.X2);
    s.MaxX = std::max(s.X1, s.X2);
    s.MinY = std::min(s.Y1, s.Y2);
    s.MaxY = std::max(s.Y1, s.Y2);
    s.DX = s.X2 - s.X1;
    s.DY = s.Y2 - s.Y1;
    const SEGMENT& prev = segments_[i == 0 ? n - 1 : i - 1];
    // Computed from the ends because for i = 0 the previous side is the last one, whose DY is not
    // filled in yet.
    const double prevDY = prev.Y2 - prev.Y1;
    s.VertexCrossing = (s.DY > 0) == (prevDY > 0) ? 1 : 0;
  }
  bands_ = 0;
  bandStart_.clear();
  bandSides_.clear();
  if (n == 0) return;
  bands_ = int(std::min<size_t>(n, 1 << 20));
  bandY0_ = minY_;
  // The lower limit keeps the division in band() from being one by zero.
  bandHeight_ = std::max((maxY_ - minY_) / bands_, 1e-300);
  if (!(maxY_ > minY_)) bands_ = 1;
  auto band = [&](double y) { return std::clamp(int((y - bandY0_) / bandHeight_), 0, bands_ - 1); };
  // A counting sort: sizes go in one place to the right, the running sum turns them into starts,
  // and fill then tracks the next free place. A 10 by 10 square keeps 2 sides in 2 bands of height
  // 5; both sides touch both bands, so bandStart_ becomes 0, 2, 4.
  bandStart_.assign(size_t(bands_) + 1, 0);
  for (const SEGMENT& s : segments_)
    for (int b = band(s.MinY), b2 = band(s.MaxY); b <= b2; ++b) ++bandStart_[size_t(b) + 1];
  for (size_t b = 1; b < bandStart_.size(); ++b) bandStart_[b] += bandStart_[b - 1];
  bandSides_.resize(size_t(bandStart_.back()));
  std::vector<int32_t> fill(bandStart_.begin(), bandStart_.end() - 1);
  for (size_t i = 0; i < n; ++i)
    for (int b = band(segments_[i].MinY), b2 = band(segments_[i].MaxY); b <= b2; ++b)
      bandSides_[size_t(fill[size_t(b)]++)] = int32_t(i);
}

bool TPointInPolygon::IsUpVectorIntersectSegment(double x, double y, const SEGMENT& s) {
  if (s.MaxX < x || y < s.MinY || y > s.MaxY) return false;
  // A ray through a vertex is settled by the side that starts there: one crossing if the contour
  // goes on in the same Y direction, none at a peak or dip. The side ending there declines below,
  // so nothing counts twice.
  if (y == s.Y1) return x <= s.X1 && s.VertexCrossing == 1;
  if (y == s.Y2) return false;
  if (x <= s.MinX) return true;
  // The sign tells on which side of the line the point is, and it swaps for a side of falling Y.
  // For the side (0,0) to (4,4) at y = 2, x = 1 gives 4, a crossing, and x = 3 gives -4, none.
  const double f = (y - s.Y1) * s.DX - (x - s.X1) * s.DY;
  return y <= s.Y1 ? f <= 0 : f >= 0;
}

bool TPointInPolygon::IsPointInPolygon(double x, double y) const {
  if (x < minX_ || x > maxX_ || y < minY_ || y > maxY_) return false;
  if (bands_ == 0) return false;
  // Must stay the same formula as band() in SetSegments, or the query would look in a band that
  // lacks its sides.
  const int b = std::clamp(int((y - bandY0_) / bandHeight_), 0, bands_ - 1);
  bool odd = false;
  for (int32_t k = bandStart_[size_t(b)], end = bandStart_[size_t(b) + 1]; k < end; ++k)
    if (IsUpVectorIntersectSegment(x, y, segments_[size_t(bandSides_[size_t(k)])])) odd = !odd;
  return odd;
}

bool TPointInObject::NewSubjects(int n) {
  if (n < 0) return false;
  contours_.clear();
  for (int i = 0; i < n; ++i) contours_.push_back(std::make_unique<TPointInPolygon>());
  type_ = 0;
  return true;
}

bool TPointInObject::Init(int count, const DOUBLEPOINT* points) {
  if (count < 1 || !points || !NewSubjects(1)) return false;
  return contours_[0]->Init(count, points);
}

bool TPointInObject::InitFromSubject(TObjectInfo& object, int n) {
  if (n < 0 || n >= object.PolyCount() || !NewSubjects(1)) return false;
  return contours_[0]->InitFromSubject(object, n);
}

bool TPointInObject::InitFromObject(TObjectInfo& object, int type) {
  if (type < 0 || type > 5) return false;
  const int count = object.PolyCount();
  if (count < 1 || !NewSubjects(count)) return false;
  for (int n = 0; n < count; ++n)
    if (!contours_[size_t(n)]->InitFromSubject(object, n)) return false;
  // A single contour always gets type 0, as types 3 and 4 look only at the further contours and
  // would hold nothing.
  type_ = count > 1 ? type : 0;
  return true;
}

bool TPointInObject::AddSubject(int count, const DOUBLEPOINT* points) {
  if (count < 1 || !points) return false;
  auto tester = std::make_unique<TPointInPolygon>();
  tester->Init(count, points);
  // The type is not touched, so under type 0 the new contour changes no answer until
  // SetSubjectType is called.
  contours_.push_back(std::move(tester));
  return true;
}

bool TPointInObject::SetSubjectType(int type) {
  if (type < 0 || type > 5) return false;
  type_ = type;
  return true;
}

bool TPointInObject::IsPointInPolygon(double x, double y) const {
  if (contours_.empty()) return false;
  const bool first = contours_[0]->IsPointInPolygon(x, y);
  if (type_ == 0) return first;
  if (type_ == 1 && !first) return false;
  int others = 0;
  for (size_t i = 1; i < contours_.size(); ++i) {
    if (!contours_[i]->IsPointInPolygon(x, y)) continue;
    ++others;
    if (type_ == 1) return false;
    if (type_ == 2 || type_ == 3) return true;
    if (type_ == 4 && !first) return true;
  }
  // Types 3 and 4 reach this point only when no further contour decided for them, so they fall to
  // false. Type 5 counts: inside contour 0 and one other makes 2, outside; a third makes 3,
  // inside.
  switch (type_) {
    case 1: return true;
    case 2: return first;
    case 5: return ((first ? 1 : 0) + others) % 2 == 1;
    default: return false;
  }
}

int TPointInObject::GetPointCount(int contour) const {
  if (contour < 0 || contour >= GetSubjectCount()) return 0;
  return contours_[size_t(contour)]->PointCount();
}

bool TPointInObject::GetPoint(int contour, int index, double& x, double& y) const {
  if (contour < 0 || contour >= GetSubjectCount()) return false;
  const auto& points = contours_[size_t(contour)]->Points();
  if (index < 0 || size_t(index) >= points.size()) return false;
  x = points[size_t(index)].X;
  y = points[size_t(index)].Y;
  return true;
}

}  // namespace kst
