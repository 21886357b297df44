// The contour tracer: chains of edges from the found objects, then a walk
// that always takes the sharpest clockwise turn (the outline runs
// counter-clockwise with X up and Y to the right), shortened wherever a
// chain point or edge lies in the way of a step.
#include "geometry/kst_contour.h"

#include <cmath>

#include "objects/kst_objinfo.h"

namespace kst {
namespace {

// Traces one outline around a set of polylines, moving from point to point until it is back at the
// start. Run sets the limits, has the chains built and the first point picked; each round then
// lets FindNextPoint choose a target by turning angle and PreciseNextPoint shorten the step and
// append to outline_. Both work on previous_, current_ and next_, so they have to alternate, and
// between steps the last record of outline_ starts at current_. The target object is rewritten
// only once the walk has closed.
constexpr double kPi = 3.14159265358979323846;
constexpr size_t kOutlineGrowth = 4096;

}  // namespace

void TContour::AddEdge(CHAIN& chain, double x1, double y1, double x2, double y2) {
  EDGE edge{};
  SetEdge(x1, y1, x2, y2, &edge);
  chain.Edges.push_back(edge);
  chain.Count = int32_t(chain.Edges.size());
}

bool TContour::CreatePointChains(TContourObjects& objects, TObjectInfo& work) {
  chains_.clear();
  stepLimit_ = 0;
  for (bool first = true; objects.Seek(work, first); first = false) {
    const int count = work.PointCount(0);
    if (count < 2) continue;
    CHAIN chain;
    DOUBLEPOINT last{};
    if (!work.GetPlanePoint(last, 1, 0)) return false;
    for (int k = 2; k <= count; ++k) {
      DOUBLEPOINT p{};
      if (!work.GetPlanePoint(p, k, 0)) return false;
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
      if (Coincide(last.X, last.Y, p.X, p.Y)) continue;
      AddEdge(chain, last.X, last.Y, p.X, p.Y);
      last = p;
    }
    if (chain.Edges.empty()) continue;
    // A closing record without length, so that the last point also appears as some record's X1, Y1
    // and the scans can visit points and edges in one loop. A line of 3 distinct points gives
    // Count 3: two edges and this one.
    EDGE end{};
    end.X1 = end.X2 = last.X;
    end.Y1 = end.Y2 = last.Y;
    chain.Edges.push_back(end);
    chain.Count = int32_t(chain.Edges.size());
    stepLimit_ += chain.Count;
    chains_.push_back(std::move(chain));
  }
  // Every chain edge may be walked once on each side (a line is traced
  // along one side and back), so the walk may take twice the record count.
  stepLimit_ *= 2;
  return !chains_.empty();
}

void TContour::SetFirstPoint() {
  bool have = false;
  for (const CHAIN& chain : chains_)
    for (const EDGE& e : chain.Edges)
      if (!have || e.X1 > start_.X) {
        start_ = {e.X1, e.Y1};
        have = true;
      }
  current_ = start_;
  // The point of largest X is an extreme of all chains. Arriving from beyond it makes the first
  // turn start from outside; only the direction counts, not the 100.
  previous_ = {start_.X + 100, start_.Y};
  outline_.clear();
  outline_.reserve(kOutlineGrowth);
  AddPoint(start_.X, start_.Y);
}

void TContour::AddPoint(double x, double y) {
  if (outline_.size() == outline_.capacity()) outline_.reserve(outline_.size() + kOutlineGrowth);
  if (!outline_.empty()) {
    EDGE& last = outline_.back();
    // The last record was a bare point; it now becomes the edge to the new point, which is
    // appended as the next bare one.
    SetEdge(last.X1, last.Y1, x, y, &last);
  }
  EDGE point{};
  point.X1 = point.X2 = x;
  point.Y1 = point.Y2 = y;
  outline_.push_back(point);
}

double TContour::GetAngle(double dxp, double dyp, double dx, double dy) {
  const double angle = std::atan2(dyp * dx - dxp * dy, dxp * dx + dyp * dy);
  // Clockwise turns are negative: arriving along (1, 0) and leaving along (0, 1) gives -90
  // degrees. Turning straight back would score -180 and win, so it is reported as +180 and becomes
  // the last choice.
  return angle + kPi < 0.001 ? kPi : angle;
}

void TContour::CheckPoint3(double x, double y) {
  const double angle = GetAngle(arrival_.X, arrival_.Y, x - current_.X, y - current_.Y);
  // The strict comparison keeps the first of several points in the same direction;
  // PreciseNextPoint deals with one lying nearer.
  if (angle < bestAngle_) {
    bestAngle_ = angle;
    next_ = {x, y};
  }
}

void TContour::CheckPoint3WithoutIntersectContour(double x, double y) {
  // Meant for jumps across a gap. Neighbours along a chain go straight to CheckPoint3, because the
  // way back along a line runs over edges already in the outline.
  if (IsEdgeIntersectContour(current_.X, current_.Y, x, y)) return;
  if (IsPointNearContour(x, y)) return;
  CheckPoint3(x, y);
}

bool TContour::IsPointInEdge(const EDGE& e, double x, double y) {
  // Looks only at the edge's main axis and leaves both ends out, so callers pass points that
  // already lie on its line. Edges that merely share an end therefore do not intersect.
  return e.AlongX ? (x > e.MinX && x < e.MaxX) : (y > e.MinY && y < e.MaxY);
}

bool TContour::GetEdgesIntersect(const EDGE& e1, const EDGE& e2, double* x, double* y) {
  if (e1.MaxX < e2.MinX || e2.MaxX < e1.MinX || e1.MaxY < e2.MinY || e2.MaxY < e1.MinY) return false;
  double px, py;
  if (e1.AlongX && e2.AlongX) {
    const double d = e1.Slope - e2.Slope;
    if (std::fabs(d) < 0.001) return false;
    px = (e2.Offset - e1.Offset) / d;
    py = e1.Slope * px + e1.Offset;
  } else if (!e1.AlongX && !e2.AlongX) {
    const double d = e1.Slope - e2.Slope;
    if (std::fabs(d) < 0.001) return false;
    py = (e2.Offset - e1.Offset) / d;
    px = e1.Slope * py + e1.Offset;
  } else {
    const EDGE& ex = e1.AlongX ? e1 : e2;  // Y = Sx*X + Ox
    const EDGE& ey = e1.AlongX ? e2 : e1;  // X = Sy*Y + Oy
    const double d = 1 - ex.Slope * ey.Slope;
    if (std::fabs(d) < 0.001) return false;
    // Putting Y = Sx*X + Ox into X = Sy*Y + Oy and solving for X gives this quotient.
    px = (ey.Slope * ex.Offset + ey.Offset) / d;
    py = ex.Slope * px + ex.Offset;
  }
  if (!IsPointInEdge(e1, px, py) || !IsPointInEdge(e2, px, py)) return false;
  *x = px;
  *y = py;
  return true;
}

bool TContour::IsEdgeIntersectContour(double x1, double y1, double x2, double y2) const {
  if (outline_.size() < 3) return false;
  EDGE e{};
  SetEdge(x1, y1, x2, y2, &e);
  double ix, iy;
  // Stops before the edge that arrives at the current point, and before the bare record after it.
  for (size_t i = 0; i + 2 < outline_.size(); ++i)
    if (GetEdgesIntersect(e, outline_[i], &ix, &iy)) return true;
  return false;
}

bool TContour::IsPointNearContour(double x, double y) const {
  for (size_t i = 0; i + 1 < outline_.size(); ++i) {
    const EDGE& e = outline_[i];
    double fx, fy;
    GetProjectionPointToLine(&e, x, y, &fx, &fy);
    if (IsPointInEdge(e, fx, fy) && Coincide(x, y, fx, fy)) return true;
  }
  return false;
}

void TContour::FindNextPoint() {
  bestAngle_ = 1e100;
  arrival_ = {current_.X - previous_.X, current_.Y - previous_.Y};
  const double cx = current_.X, cy = current_.Y;
  for (const CHAIN& chain : chains_) {
    for (int32_t j = 0; j < chain.Count; ++j) {
      const EDGE& v = chain.Edges[size_t(j)];
      const bool hasEdge = j + 1 < chain.Count;
      if (!Coincide(v.X1, v.Y1, cx, cy)) {
        if (GetDistSqr(v.X1, v.Y1, cx, cy) <= stepSqr_) CheckPoint3WithoutIntersectContour(v.X1, v.Y1);
        if (!hasEdge || Coincide(v.X2, v.Y2, cx, cy)) continue;
        double fx, fy;
        GetProjectionPointToLine(&v, cx, cy, &fx, &fy);
        if (!IsPointInEdge(v, fx, fy)) continue;
        if (!Coincide(cx, cy, fx, fy)) {
          if (GetDistSqr(fx, fy, cx, cy) > stepSqr_) continue;
          // Snaps the foot to the chain's own coordinates, because Run recognises the start by
          // exact equality.
          if (Coincide(fx, fy, v.X1, v.Y1)) {
            fx = v.X1;
            fy = v.Y1;
          } else if (Coincide(fx, fy, v.X2, v.Y2)) {
            fx = v.X2;
            fy = v.Y2;
          }
          CheckPoint3WithoutIntersectContour(fx, fy);
        } else {
          // The current point lies on this edge: both ends compete.
          CheckPoint3(v.X1, v.Y1);
          CheckPoint3(v.X2, v.Y2);
        }
      } else {
        if (j > 0) {
          const EDGE& before = chain.Edges[size_t(j - 1)];
          if (!Coincide(before.X1, before.Y1, cx, cy)) CheckPoint3(before.X1, before.Y1);
        }
        if (hasEdge && !Coincide(v.X2, v.Y2, cx, cy)) CheckPoint3(v.X2, v.Y2);
      }
    }
  }
  // With no candidate at all the walk heads for the start; real angles never come near 1e100.
  if (bestAngle_ == 1e100) next_ = start_;
}

bool TContour::PreciseNextPoint() {
  // Each refinement appends a point closer to the current one than the
  // obstacle before it; the limit keeps a degenerate case from walking on.
  bool settled = false;
  for (int32_t round = 0; round <= stepLimit_ && !settled; ++round) {
    const double cx = current_.X, cy = current_.Y, nx = next_.X, ny = next_.Y;
    EDGE step{};
    SetEdge(cx, cy, nx, ny, &step);
    double best = GetDistSqr(cx, cy, nx, ny);
    int kind = 0;  // 1 a point in the way, 2 an edge in the way
    DOUBLEPOINT obstacle{}, foot{};
    const EDGE* edge = nullptr;
    for (const CHAIN& chain : chains_) {
      for (int32_t j = 0; j < chain.Count; ++j) {
        const EDGE& v = chain.Edges[size_t(j)];
        if (Coincide(v.X1, v.Y1, cx, cy) || Coincide(v.X1, v.Y1, nx, ny)) continue;
        double fx, fy;
        GetProjectionPointToLine(&step, v.X1, v.Y1, &fx, &fy);
        const double dc = GetDistSqr(v.X1, v.Y1, cx, cy);
        // Finds points to the right of the step and within reach of it. From (0, 0) to (10, 0)
        // with a reach of 5, the point (6, 2) gives 6 * 0 - 2 * 10 = -20 and a foot at (6, 0): the
        // foot joins the outline and (6, 2) becomes the next target.
        if (IsPointInEdge(step, fx, fy) && (v.X1 - cx) * (ny - cy) - (v.Y1 - cy) * (nx - cx) < 0 &&
            GetDistSqr(v.X1, v.Y1, fx, fy) <= stepSqr_ && dc < best && dc > 1e-6 &&
            !IsEdgeIntersectContour(v.X1, v.Y1, fx, fy) && !IsPointNearContour(v.X1, v.Y1)) {
          kind = 1;
          obstacle = {v.X1, v.Y1};
          foot = {fx, fy};
          best = dc;
        }
        if (j + 1 >= chain.Count) continue;
        if (Coincide(v.X2, v.Y2, cx, cy) || Coincide(v.X2, v.Y2, nx, ny)) continue;
        double ix, iy;
        if (GetEdgesIntersect(step, v, &ix, &iy)) {
          const double di = GetDistSqr(ix, iy, cx, cy);
          if (di < best && di > 1e-6) {
            kind = 2;
            edge = &v;
            foot = {ix, iy};
            best = di;
          }
        }
      }
    }
    if (kind == 0) {
      settled = true;
      break;
    }
    if (kind == 2) {
      const double c1 = (edge->X1 - cx) * (ny - cy) - (edge->Y1 - cy) * (nx - cx);
      const double c2 = (edge->X2 - cx) * (ny - cy) - (edge->Y2 - cy) * (nx - cx);
      // The smaller product marks the end further to the right, so the walk turns clockwise onto
      // the crossing edge.
      obstacle = c1 < c2 ? DOUBLEPOINT{edge->X1, edge->Y1} : DOUBLEPOINT{edge->X2, edge->Y2};
    }
    if (!Coincide(foot.X, foot.Y, cx, cy) && !Coincide(foot.X, foot.Y, obstacle.X, obstacle.Y)) {
      AddPoint(foot.X, foot.Y);
      previous_ = current_;
      current_ = foot;
      next_ = obstacle;
      continue;
    }
    next_ = kind == 1 ? obstacle : foot;
    settled = true;
  }
  if (!settled) return false;
  previous_ = current_;
  current_ = next_;
  AddPoint(current_.X, current_.Y);
  return true;
}

bool TContour::SaveObj(TObjectInfo& target) {
  TObjectInfo backup;
  // The copy is taken before the old points are deleted, so a failed append can put the target
  // back.
  if (!backup.Object(&target, -1)) return false;
  bool ok = target.Metric().DeleteSubject(-1) != 0;
  for (size_t i = 0; ok && i < outline_.size(); ++i)
    ok = target.AppendPointPlane(outline_[i].X1, outline_[i].Y1, 0) != 0;
  if (!ok) target.Object(&backup, -1);
  return ok;
}

int TContour::Run(TContourObjects& objects, TObjectInfo& target, double step) {
  if (!(step >= 0.001) || !std::isfinite(step)) return 0;
  stepSqr_ = step * step;
  matchSqr_ = 1e-6;
  outline_.clear();
  TObjectInfo work;
  if (!work.Object(&target, -1)) return 0;
  if (!CreatePointChains(objects, work)) return 0;
  SetFirstPoint();
  bool closed = false;
  for (int32_t i = 0; i < stepLimit_ && !closed; ++i) {
    FindNextPoint();
    if (!PreciseNextPoint()) return 0;
    // The outline then ends with a second copy of its first point. Reaching stepLimit_ without
    // this match fails the run before target is touched.
    closed = current_.X == start_.X && current_.Y == start_.Y;
  }
  if (!closed) return 0;
  return SaveObj(target) ? 1 : 0;
}

std::vector<DOUBLEPOINT> TContour::Outline() const {
  std::vector<DOUBLEPOINT> points;
  points.reserve(outline_.size());
  for (const EDGE& e : outline_) points.push_back({e.X1, e.Y1});
  return points;
}

}  // namespace kst
