// Offset lines: one side of offset edges, joined, with the loops behind
// inner links cut out.
#include "geometry/kst_zone_offset.h"

#include <cmath>
#include <vector>

namespace kst {

namespace {

double Length(const TBaseZone::ZONEEDGE& e) { return std::sqrt(GetDistSquare(e.X1, e.Y1, e.X2, e.Y2)); }

}  // namespace

int TOffsetLine::Run(double distance, TObjectInfo* object, int subject, int round, double chord, double factor) {
  if (!(distance != 0) || !std::isfinite(distance)) return 0;
  // The edges are built on one side of the walk only: -5 becomes radius 5 over the reversed nodes,
  // which puts the line on the other side.
  if (!InitObject(object, subject) || !Init(std::fabs(distance), round, chord, factor, distance > 0 ? 1 : 0))
    return 0;
  if (NodeCount() == 1) return ZoneByPoint(nodes_[0].X, nodes_[0].Y);
  if (!SetEdges()) return 0;
  if (innerLinks_) {
    // Only an open line has ends to trim, and that comes first so the loop search skips what was
    // trimmed.
    if (!closed_) {
      DeleteFirstShortPart();
      DeleteLastShortPart();
    }
    DeleteLoops();
  }
  return SaveContour();
}

int TOffsetLine::SetEdges() {
  const int n = NodeCount();
  if (n < 2) return 0;
  ZONEEDGE e, f;
  SetOffsetEdge(nodes_[0], nodes_[1], e, 0);
  // E is always the edge not yet stored: JoinEdges appends it, with any join, and F, perhaps with
  // a moved start, takes its place.
  for (int i = 1; i <= n - 2; ++i) {
    SetOffsetEdge(nodes_[size_t(i)], nodes_[size_t(i) + 1], f, i);
    JoinEdges(e, &f, i);
    e = f;
  }
  // The ring closes against the stored first edge, whose start may move too.
  if (closed_ && !edges_.empty()) return JoinEdges(e, &edges_[0], 0);
  return AddEdge(e);
}

int TOffsetLine::JoinEdges(ZONEEDGE& e, ZONEEDGE* f, int i) {
  const double theta = GetAngleBetweenVectors(e.X2 - e.X1, e.Y2 - e.Y1, f->X2 - f->X1, f->Y2 - f->Y1);
  if (std::fabs(theta) < 1e-6) {
    const double mx = (e.X2 + f->X1) / 2, my = (e.Y2 + f->Y1) / 2;
    SetEdge(e, e.X1, e.Y1, mx, my, 0);
    SetEdge(*f, mx, my, f->X2, f->Y2, 0);
    return AddEdge(e);
  }
  // The angle lies in (-pi, pi], so a full reversal may come out near either end; values within
  // about 1e-6 of -pi count as outer turns like pi.
  if (theta > 0 || theta < -3.141591653589793) {
    // F may point into edges_, which can move when edges are appended, so the outer join reads a
    // copy.
    const ZONEEDGE copy = *f;
    return ConnectOutEdges(e, copy, i);
  }
  if (GetCrossType(e, *f, nullptr, nullptr) == 1) {
    const DOUBLEPOINT c = GetLinesIntersect(e, *f);
    SetEdge(e, e.X1, e.Y1, c.X, c.Y, 0);
    SetEdge(*f, c.X, c.Y, f->X2, f->Y2, 0);
    return AddEdge(e);
  }
  // F's start is read before AddEdge for the same reason: the append may move the array F points
  // into.
  const double fx = f->X1, fy = f->Y1;
  AddEdge(e);
  ZONEEDGE link;
  SetEdge(link, e.X2, e.Y2, fx, fy, e.Source);
  link.Joined = 1;
  innerLinks_ = 1;
  return AddEdge(link);
}

// Drops the start of the line up to its first link while the edges before that link are together
// no longer than it: 3 m before a 5 m link goes, 6 m stays. Each pass deletes a link or returns,
// so the loop ends.
void TOffsetLine::DeleteFirstShortPart() {
  for (;;) {
    int link = -1;
    for (int i = 0; i < EdgeCount() && link < 0; ++i)
      if (edges_[size_t(i)].Joined && !edges_[size_t(i)].Deleted) link = i;
    if (link < 0) return;
    const double limit = Length(edges_[size_t(link)]);
    double sum = 0;
    for (int j = link - 1; j >= 0; --j) {
      if (edges_[size_t(j)].Deleted) continue;
      sum += Length(edges_[size_t(j)]);
      if (sum > limit) return;
    }
    for (int j = 0; j <= link; ++j) edges_[size_t(j)].Deleted = 1;
  }
}

// The same from the other end: the last remaining link is weighed against the edges after it.
void TOffsetLine::DeleteLastShortPart() {
  for (;;) {
    int link = -1;
    for (int i = EdgeCount() - 1; i >= 0 && link < 0; --i)
      if (edges_[size_t(i)].Joined && !edges_[size_t(i)].Deleted) link = i;
    if (link < 0) return;
    const double limit = Length(edges_[size_t(link)]);
    double sum = 0;
    for (int j = link + 1; j < EdgeCount(); ++j) {
      if (edges_[size_t(j)].Deleted) continue;
      sum += Length(edges_[size_t(j)]);
      if (sum > limit) return;
    }
    for (int j = link; j < EdgeCount(); ++j) edges_[size_t(j)].Deleted = 1;
  }
}

// Looks for the edges where a loop closes: q runs on from link i, and for each q, r runs back from
// i - 1. Only the nearest r starting strictly to the right of q is tested; if the two do not meet,
// the next q is tried.
int TOffsetLine::GetLoopPoint(int i, int& later, int& earlier) const {
  const int count = EdgeCount();
  // The second modulo keeps a step below zero in range: with 8 edges, -1 gives 7.
  auto wrap = [&](int k) { return (k % count + count) % count; };
  const int qEnd = closed_ ? wrap(i - 1) : count;
  for (int step = 0, q = i; step < count; ++step, q = closed_ ? wrap(q + 1) : q + 1) {
    if (!closed_ && q >= count) return 0;
    if (closed_ && q == qEnd) return 0;
    const ZONEEDGE& eq = edges_[size_t(q)];
    if (eq.Deleted) continue;
    for (int back = 0, r = i - 1; back < count; ++back, --r) {
      if (closed_) r = wrap(r);
      else if (r < 0) break;
      if (r == q) break;
      const ZONEEDGE& er = edges_[size_t(r)];
      if (er.Deleted) continue;
      if (!(GetPointPosition(er.X1, er.Y1, eq.X1, eq.Y1, eq.X2, eq.Y2) < 0)) continue;
      const int type = GetCrossType(eq, er, nullptr, nullptr);
      if (type == 1 || (type >= 24 && type <= 31)) {
        later = q;
        earlier = r;
        return 1;
      }
      break;
    }
  }
  return 0;
}

void TOffsetLine::DeleteEdges(int later, int earlier) {
  if (earlier < later) {
    for (int k = earlier + 1; k < later; ++k) edges_[size_t(k)].Deleted = 1;
    return;
  }
  // The loop runs over the ring's array end: with 10 edges, earlier 8 and later 2, edges 9, 0 and
  // 1 go.
  for (int k = earlier + 1; k < EdgeCount(); ++k) edges_[size_t(k)].Deleted = 1;
  for (int k = 0; k < later; ++k) edges_[size_t(k)].Deleted = 1;
}

void TOffsetLine::DeleteLoops() {
  for (int i = 0; i < EdgeCount(); ++i) {
    const ZONEEDGE& link = edges_[size_t(i)];
    // A link may already have gone with the loop of an earlier one.
    if (!link.Joined || link.Deleted) continue;
    int q = -1, r = -1;
    if (!GetLoopPoint(i, q, r)) continue;
    ZONEEDGE &eq = edges_[size_t(q)], &er = edges_[size_t(r)];
    // The crossing is taken before either edge is cut, and both then share it as an end, so the
    // contour stays joined once the edges between are deleted.
    const DOUBLEPOINT c = GetLinesIntersect(eq, er);
    SetEdge(eq, c.X, c.Y, eq.X2, eq.Y2, 0);
    SetEdge(er, er.X1, er.Y1, c.X, c.Y, 0);
    DeleteEdges(q, r);
  }
}

int TOffsetLine::SaveContour() {
  if (edges_.empty()) return 0;
  std::vector<DOUBLEPOINT> points;
  for (const ZONEEDGE& e : edges_) {
    // Each kept edge adds only its end, as its start is the point before it.
    if (e.Deleted) continue;
    if (points.empty()) points.push_back({e.X1, e.Y1});
    points.push_back({e.X2, e.Y2});
  }
  if (points.empty()) return 0;
  if (!ClearMetric() || !WriteContour(points, 0)) return 0;
  return ThinResult();
}

}  // namespace kst
