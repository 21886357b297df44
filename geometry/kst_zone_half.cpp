// One-sided zones: the first side's offset edges cut by the second side's,
// and one piece that stands for the whole line.
#include "geometry/kst_zone_half.h"

#include "geometry/kst_zone_pointin.h"
#include "objects/kst_objinfo.h"

namespace kst {

int THalfZone::Run(double r, TObjectInfo* object, int subject, int round, double chord, double factor, int side) {
  if (side != 1 && side != 2) return 0;
  side_ = side;
  if (!InitObject(object, subject) || !SaveOriginalPoints() || !Init(r, round, chord, factor, side == 1 ? 1 : 0))
    return 0;
  if (NodeCount() == 1) return ZoneByPoint(nodes_[0].X, nodes_[0].Y);
  if (closed_) {
    if (!SetRingEdges() || !SetEdgeAndNodeTiles() || !SetSegments(firstSideEdges_) || !SetSegmentTiles() ||
        !DeleteBadSegments() || !SetLastSegments())
      return 0;
    return SaveRingContour();
  }
  if (!SetEdges() || !SetEdgeAndNodeTiles() || !SetSegments(firstSideEdges_)) return 0;
  AddSegment(saved_.front().X, saved_.front().Y, saved_.back().X, saved_.back().Y);
  basePiece_ = SegmentCount() - 1;
  if (!SetSegmentTiles() || !DeleteBadSegments() || !SetLastSegments()) return 0;
  return SaveContour();
}

int THalfZone::SaveOriginalPoints() {
  const int count = object_->PointCount(subject_);
  if (count <= 0) return 0;
  saved_.resize(size_t(count));
  for (int k = 0; k < count; ++k)
    if (!ReadObjectPoint(k + 1, saved_[size_t(k)])) return 0;
  return 1;
}

int THalfZone::SetEdges() {
  const int n = NodeCount();
  if (n < 2) return 0;
  const int last = n - 1;
  // The line's own end points anchor the end edges, so the base piece
  // meets them exactly even where the repeat rule dropped a point.
  const DOUBLEPOINT first = side_ == 1 ? saved_.front() : saved_.back();
  const DOUBLEPOINT end = side_ == 1 ? saved_.back() : saved_.front();
  ZONEEDGE e;
  SetOffsetEdge(nodes_[0], nodes_[1], e, 0);
  AddNewEdge(first.X, first.Y, e.X1, e.Y1, 0);
  JoinEdgesForward(e);
  AddEdge(e);
  AddNewEdge(e.X2, e.Y2, end.X, end.Y, n - 2);
  firstSideEdges_ = EdgeCount();
  // The second side only cuts the first one's edges.
  SetOffsetEdge(nodes_[size_t(last)], nodes_[size_t(last) - 1], e, n - 2);
  JoinEdgesBackward(e);
  return 1;
}

void THalfZone::AddPoint(std::vector<DOUBLEPOINT>* out, double x, double y, int piece) {
  if (piece != basePiece_) {
    TBaseZone::AddPoint(out, x, y, piece);
    return;
  }
  const SEGMENT& s = segments_[size_t(piece)];
  if (out) {
    if (x == s.X2 && y == s.Y2)
      out->insert(out->end(), saved_.begin() + 1, saved_.end());
    else
      for (size_t k = saved_.size() - 1; k-- > 0;) out->push_back(saved_[k]);
  }
  segments_[size_t(piece)].Used = 1;
}

void THalfZone::AddLastSegmentPoint(std::vector<DOUBLEPOINT>* out, double, double, int piece, bool atStart,
                                    double& nx, double& ny) {
  const SEGMENT& s = segments_[size_t(piece)];
  const double nearX = atStart ? s.X1 : s.X2, nearY = atStart ? s.Y1 : s.Y2;
  const double farX = atStart ? s.X2 : s.X1, farY = atStart ? s.Y2 : s.Y1;
  if (out) out->push_back({nearX, nearY});
  AddPoint(out, farX, farY, piece);
  nx = farX;
  ny = farY;
}

int THalfZone::SaveContour() {
  if (segments_.empty()) return 0;
  const int start = GetMaxXSegment();
  if (start < 0 || !ClearMetric()) return 0;
  std::vector<DOUBLEPOINT> points;
  AddSubject(start, &points);
  if (!WriteNewSubject(points, true)) return 0;
  for (int next = FirstUnusedSegment(); next >= 0; next = FirstUnusedSegment()) {
    points.clear();
    AddSubject(next, &points);
    if (!WriteNewSubject(points, false)) return 0;
  }
  return ThinResult();
}

int THalfZone::SetRingEdges() {
  const int n = NodeCount();
  if (n < 4) return 0;
  const int last = n - 1;
  ZONEEDGE e;
  // The ring on the chosen side, closed at node 0.
  SetOffsetEdge(nodes_[0], nodes_[1], e, 0);
  JoinEdgesForward(e);
  ConnectEdges(e, &edges_[0], 0);
  firstSideEdges_ = EdgeCount();
  // The ring on the other side only cuts the first one's edges.
  const int b = EdgeCount();
  SetOffsetEdge(nodes_[size_t(last)], nodes_[size_t(last) - 1], e, n - 2);
  JoinEdgesBackward(e);
  if (b < EdgeCount()) return ConnectEdges(e, &edges_[size_t(b)], last);
  return AddEdge(e);
}

int THalfZone::SaveRingContour() {
  if (segments_.empty()) return 0;
  const int start = GetMaxXSegment();
  if (start < 0) return 0;
  // The offset ring's contours, then the contour itself with all its
  // points: the band between them is the zone. When the zone lies inside
  // the contour, the contour is the outer boundary and the rings are holes.
  std::vector<std::vector<DOUBLEPOINT>> rings;
  for (int next = start; next >= 0; next = FirstUnusedSegment()) {
    rings.emplace_back();
    TBaseZone::AddSubject(next, &rings.back());
  }
  TPointInObject contour;
  if (!contour.Init(int(saved_.size()), saved_.data())) return 0;
  const DOUBLEPOINT& probe = rings.front().front();
  const bool inside = contour.IsPointInPolygon(probe.X, probe.Y);
  if (!ClearMetric()) return 0;
  bool first = true;
  if (inside) {
    if (!WriteNewSubject(saved_, true)) return 0;
    first = false;
  }
  for (const auto& ring : rings) {
    if (!WriteNewSubject(ring, first)) return 0;
    first = false;
  }
  if (!inside && !WriteNewSubject(saved_, false)) return 0;
  return ThinResult();
}

}  // namespace kst
