// The two-sided ring of offset edges, the end caps and the assembly of the
// zone's contours.
#include "geometry/kst_zone.h"

#include <vector>

#include "geometry/kst_zone_pointin.h"

namespace kst {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

int TZone::Run(double r, TObjectInfo* object, int subject, int round, double chord, double factor, int mode) {
  if (mode < 0 || mode > 2) return 0;
  if (!InitObject(object, subject) || !Init(r, round, chord, factor, 1)) return 0;
  if (NodeCount() == 1) return ZoneByPoint(nodes_[0].X, nodes_[0].Y);
  // An open line has no inside: nothing to write, which is a failure (a
  // caller that commits on success would store an object without points).
  if (mode == 1 && !closed_) return 0;
  if (!SetEdges() || !SetEdgeAndNodeTiles() || !SetSegments(EdgeCount()) || !SetSegmentTiles() ||
      !DeleteBadSegments() || !SetLastSegments())
    return 0;
  return SaveContour(mode);
}

int TZone::SetEdges() {
  const int n = NodeCount();
  if (n < 2) return 0;
  const int last = n - 1;
  ZONEEDGE e, f;
  SetOffsetEdge(nodes_[0], nodes_[1], e, 0);
  JoinEdgesForward(e);
  int b = 0;
  if (closed_) {
    ConnectEdges(e, &edges_[0], 0);
    b = EdgeCount();
    SetOffsetEdge(nodes_[size_t(last)], nodes_[size_t(last) - 1], e, n - 2);
  } else {
    SetOffsetEdge(nodes_[size_t(last)], nodes_[size_t(last) - 1], f, n - 2);
    ConnectLastEdges(e, f, last);
    e = f;
  }
  JoinEdgesBackward(e);
  if (closed_) {
    // The second ring closes on its own first edge.
    if (b >= EdgeCount()) {
      AddEdge(e);
      return 1;
    }
    ConnectEdges(e, &edges_[size_t(b)], last);
  } else {
    const ZONEEDGE first = edges_[0];
    ConnectLastEdges(e, first, 0);
  }
  return 1;
}

int TZone::ConnectLastEdges(ZONEEDGE& e, const ZONEEDGE& f, int i) {
  const double fx = f.X1, fy = f.Y1;
  AddEdge(e);
  // A half circle coarser than two arc edges is one straight edge through
  // the end node: it is built as the flat end, with the side's Source, so
  // the check does not ban it for lying on the line's own last segment.
  if (round_ && kPi / step_ >= 2) {
    NODE& node = nodes_[size_t(i)];
    node.FirstJoin = EdgeCount();
    AddSector(e.X2, e.Y2, fx, fy, node.X, node.Y, kPi, -i);
    node.LastJoin = EdgeCount() - 1;
    return 1;
  }
  return AddNewEdge(e.X2, e.Y2, fx, fy, e.Source);
}

int TZone::SaveContour(int mode) {
  if (segments_.empty()) return 0;
  const int start = GetMaxXSegment();
  if (start < 0) return 0;
  if (mode == 1 && closed_) return SaveInsideContour(start);
  std::vector<DOUBLEPOINT> points;
  AddSubject(start, &points);
  if (!ClearMetric() || !WriteNewSubject(points, true)) return 0;
  if (mode == 2)
    for (int next = FirstUnusedSegment(); next >= 0; next = FirstUnusedSegment()) {
      points.clear();
      AddSubject(next, &points);
      if (!WriteNewSubject(points, false)) return 0;
    }
  return ThinResult();
}

int TZone::SaveInsideContour(int start) {
  std::vector<DOUBLEPOINT> nodes;
  nodes.reserve(nodes_.size());
  for (const NODE& n : nodes_) nodes.push_back({n.X, n.Y});
  TPointInObject inside;
  if (!inside.Init(int(nodes.size()), nodes.data())) return 0;
  AddSubject(start, nullptr);
  bool first = true;
  std::vector<DOUBLEPOINT> points;
  for (int next = FirstUnusedSegment(); next >= 0; next = FirstUnusedSegment()) {
    const SEGMENT& s = segments_[size_t(next)];
    if (!inside.IsPointInPolygon(s.X1, s.Y1)) {
      AddSubject(next, nullptr);
      continue;
    }
    points.clear();
    AddSubject(next, &points);
    if (first && !ClearMetric()) return 0;
    if (!WriteNewSubject(points, first)) return 0;
    first = false;
  }
  // No piece lies inside: no point of the area lies farther than r from its
  // boundary, and the inside zone is empty.
  if (first) return ClearMetric();
  return ThinResult();
}

}  // namespace kst
