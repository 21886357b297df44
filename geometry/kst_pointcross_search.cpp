// Segment meetings of two chains and the location of points against rings.
#include "geometry/kst_pointcross_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kst::crossing {

double SegmentDistance(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& b, double* t) {
  const double ex = b.X - a.X, ey = b.Y - a.Y, px = p.X - a.X, py = p.Y - a.Y;
  const double len = ex * ex + ey * ey;
  double u = len > 0 ? (px * ex + py * ey) / len : 0;
  u = std::clamp(u, 0.0, 1.0);
  if (t) *t = u;
  const double dx = px - u * ex, dy = py - u * ey;
  return std::sqrt(dx * dx + dy * dy);
}

namespace {

double Dist(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// Number of segments of a chain of n points.
int Segments(const std::vector<DOUBLEPOINT>& c) { return c.size() < 2 ? 0 : int(c.size()) - 1; }

// Vertex v of a closed chain of n points: its last point is its first.
int Wrap(int v, int n, bool closed) { return closed && v == n ? 1 : v; }

}  // namespace

void SegmentGrid::Build(const std::vector<DOUBLEPOINT>& p, double tol) {
  const int n = Segments(p);
  items_.clear();
  long_.clear();
  nx_ = ny_ = 0;
  used_ = 0;
  segments_ = std::max(n, 0);
  if (n <= 0) {
    keys_.clear();
    head_.clear();
    return;
  }
  double x1 = p[0].X, y1 = p[0].Y, x2 = x1, y2 = y1, total = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    x1 = std::min(x1, p[i].X), x2 = std::max(x2, p[i].X);
    y1 = std::min(y1, p[i].Y), y2 = std::max(y2, p[i].Y);
    if (i) total += std::fabs(p[i].X - p[i - 1].X) + std::fabs(p[i].Y - p[i - 1].Y);
  }
  x0_ = x1 - tol;
  y0_ = y1 - tol;
  const double w = x2 - x1 + 2 * tol, h = y2 - y1 + 2 * tol;
  cell_ = std::max({2 * total / n, w / 65535, h / 65535, 1e-9});
  if (!std::isfinite(cell_)) cell_ = std::max({w, h, 1.0});
  // Builds and queries map a coordinate to its cell by one multiplication;
  // the mapping is monotone, so a frame that meets a segment's frame always
  // meets one of its cells.
  inv_ = 1 / cell_;
  nx_ = int32_t(std::clamp(w * inv_ + 1, 1.0, 65535.0));
  ny_ = int32_t(std::clamp(h * inv_ + 1, 1.0, 65535.0));
  lastX_ = double(nx_ - 1);
  lastY_ = double(ny_ - 1);
  // Each segment's cell range (x2 < x1: a segment too long to list). The
  // mapping being monotone, the cell of a segment's least X less the
  // tolerance is the lesser of its ends' cells, each found once per point
  // (ranges_ holds them first, one entry per point).
  ranges_.resize(p.size());
  for (size_t i = 0; i < p.size(); ++i)
    ranges_[i] = Range{CellX(p[i].X - tol), CellY(p[i].Y - tol), CellX(p[i].X + tol), CellY(p[i].Y + tol)};
  size_t entries = 0;
  for (int s = 0; s < n; ++s) {
    const Range &a = ranges_[size_t(s)], &b = ranges_[size_t(s) + 1];
    Range& r = ranges_[size_t(s)];
    r = Range{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
    const int64_t cells = int64_t(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
    if (cells > 64) {
      r.x1 = 1, r.x2 = 0;
      long_.push_back(s + 1);
      continue;
    }
    entries += size_t(cells);
  }
  // At most two thirds of the slots in use (a chain's consecutive segments
  // share most of their cells, so far fewer are).
  size_t size = 16;
  shift_ = 60;
  while (size < entries + entries / 2 + 1) size <<= 1, --shift_;
  keys_.assign(size, kFree);
  head_.assign(size, -1);
  next_.resize(entries);
  items_.resize(entries);
  size_t e = 0;
  // The last cell's slot: the next segment of a chain mostly starts there.
  uint64_t lastKey = kFree;
  size_t lastAt = 0;
  for (int s = 0; s < n; ++s) {
    const Range& r = ranges_[size_t(s)];
    for (int32_t y = r.y1; y <= r.y2; ++y)
      for (int32_t x = r.x1; x <= r.x2; ++x) {
        const uint64_t key = uint64_t(y) * uint64_t(nx_) + uint64_t(x);
        size_t at = lastAt;
        if (key != lastKey) {
          at = Slot(key);
          while (keys_[at] != key && keys_[at] != kFree) at = (at + 1) & (size - 1);
          if (keys_[at] == kFree) keys_[at] = key, ++used_;
          lastKey = key, lastAt = at;
        }
        items_[e] = s + 1;
        next_[e] = head_[at];
        head_[at] = int32_t(e++);
      }
  }
  // Stamps left from an earlier build are all below the epoch.
  if (stamp_.size() < size_t(n) + 2) {
    stamp_.assign(size_t(n) + 2, 0);
    epoch_ = 0;
  }
}

void SegmentGrid::Release(size_t keep) {
  const size_t bytes = (items_.capacity() + head_.capacity() + next_.capacity() + long_.capacity()) * sizeof(int32_t) +
                       keys_.capacity() * sizeof(uint64_t) +
                       stamp_.capacity() * sizeof(uint32_t) + ranges_.capacity() * sizeof(Range);
  if (bytes <= keep) return;
  *this = SegmentGrid();
}

void SegmentGrid::TakeRun(size_t slot, std::vector<int32_t>& out) {
  for (int32_t i = head_[slot]; i >= 0; i = next_[size_t(i)]) {
    const int32_t s = items_[size_t(i)];
    if (stamp_[size_t(s)] != epoch_) {
      stamp_[size_t(s)] = epoch_;
      out.push_back(s);
    }
  }
}

void SegmentGrid::Query(double x1, double y1, double x2, double y2, std::vector<int32_t>& out) {
  out.clear();
  if (!nx_ || !ny_) return;
  if (++epoch_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    epoch_ = 1;
  }
  for (int32_t s : long_)
    if (stamp_[size_t(s)] != epoch_) {
      stamp_[size_t(s)] = epoch_;
      out.push_back(s);
    }
  if (!(x2 < x0_ || y2 < y0_ || x1 > x0_ + double(nx_) * cell_ || y1 > y0_ + double(ny_) * cell_) && used_) {
    const int32_t cx1 = CellX(x1), cx2 = CellX(x2), cy1 = CellY(y1), cy2 = CellY(y2);
    const uint64_t cells = uint64_t(cx2 - cx1 + 1) * uint64_t(cy2 - cy1 + 1);
    if (cells == 1 && long_.empty()) {
      // One cell: its list holds each segment once, in descending order.
      const size_t at = Find(uint64_t(cy1) * uint64_t(nx_) + uint64_t(cx1));
      if (at < keys_.size())
        for (int32_t i = head_[at]; i >= 0; i = next_[size_t(i)]) out.push_back(items_[size_t(i)]);
      std::reverse(out.begin(), out.end());
      return;
    }
    if (cells <= used_) {
      for (int32_t y = cy1; y <= cy2; ++y)
        for (int32_t x = cx1; x <= cx2; ++x) {
          const size_t at = Find(uint64_t(y) * uint64_t(nx_) + uint64_t(x));
          if (at < keys_.size()) TakeRun(at, out);
        }
    } else {
      // A frame over more cells than are in use: the cells in use are
      // walked instead.
      for (size_t at = 0; at < keys_.size(); ++at) {
        const uint64_t key = keys_[at];
        if (key == kFree) continue;
        const int64_t y = int64_t(key / uint64_t(nx_)), x = int64_t(key % uint64_t(nx_));
        if (x >= cx1 && x <= cx2 && y >= cy1 && y <= cy2) TakeRun(at, out);
      }
    }
  }
  std::sort(out.begin(), out.end());
}

namespace {

// The meetings of segment k of a with the segments of b that `each` offers
// (each(visit) calls visit(s) in ascending order until it answers true).
template <class Each>
void SegmentHits(const std::vector<DOUBLEPOINT>& a, bool closedA, int k, const std::vector<DOUBLEPOINT>& b,
                 bool closedB, double tol, Each&& candidates, std::vector<Hit>& out) {
  const int na = int(a.size()), nb = int(b.size()), segsB = Segments(b);
  const DOUBLEPOINT &p1 = a[size_t(k) - 1], &p2 = a[size_t(k)];
  // A vertex of a on segment s of b: the meeting, or false.
  auto vertexOn = [&](const DOUBLEPOINT& p, int v, int32_t s, Hit& h) {
    const DOUBLEPOINT &q1 = b[size_t(s) - 1], &q2 = b[size_t(s)];
    if (p.X < std::min(q1.X, q2.X) - tol || p.X > std::max(q1.X, q2.X) + tol ||
        p.Y < std::min(q1.Y, q2.Y) - tol || p.Y > std::max(q1.Y, q2.Y) + tol)
      return false;
    double t;
    if (SegmentDistance(p, q1, q2, &t) > tol) return false;
    h = Hit{p.X, p.Y, v, -v, s, 1, 0.0, t};
    if (Dist(p, q1) <= tol) {
      h.markB = -s, h.tB = 0;
    } else if (Dist(p, q2) <= tol) {
      const int w = Wrap(s + 1, nb, closedB);
      h.segB = w, h.markB = -w, h.tB = 0;
    }
    return true;
  };
  // A vertex of a on the chain b: recorded once, at its first segment of b.
  auto vertexOnB = [&](const DOUBLEPOINT& p, int v) {
    candidates([&](int32_t s) {
      Hit h;
      if (!vertexOn(p, v, s, h)) return false;
      out.push_back(h);
      return true;
    });
  };
  const double bigA = std::max({std::fabs(p1.X), std::fabs(p1.Y), std::fabs(p2.X), std::fabs(p2.Y)});
  const double ax1 = std::min(p1.X, p2.X) - tol, ax2 = std::max(p1.X, p2.X) + tol;
  const double ay1 = std::min(p1.Y, p2.Y) - tol, ay2 = std::max(p1.Y, p2.Y) + tol;
  // Point 1 is looked for on b in the same walk as the meetings: its
  // meeting goes before theirs, at the first segment it lies on. A segment
  // beyond twice the tolerance (and the rounding) of the segment's frame
  // can hold neither, and is passed over at once (not with a tolerance
  // that is not a number or is negative: the tests below then decide).
  const double wide = tol >= 0 ? 2 * tol + 1e-12 * (1 + bigA) : -HUGE_VAL;
  const double cx1 = std::min(p1.X, p2.X) - wide, cx2 = std::max(p1.X, p2.X) + wide;
  const double cy1 = std::min(p1.Y, p2.Y) - wide, cy2 = std::max(p1.Y, p2.Y) + wide;
  // Point 1 of a closed chain stands for its last point too.
  bool p1Done = closedA && k == na;
  const size_t first = out.size();
  candidates([&](int32_t s) {
    const DOUBLEPOINT &q1 = b[size_t(s) - 1], &q2 = b[size_t(s)];
    const double qx1 = std::min(q1.X, q2.X), qx2 = std::max(q1.X, q2.X);
    const double qy1 = std::min(q1.Y, q2.Y), qy2 = std::max(q1.Y, q2.Y);
    // One branch for the four sides: most segments are passed over here.
    if ((qx2 < cx1) | (qx1 > cx2) | (qy2 < cy1) | (qy1 > cy2)) return false;
    if (!p1Done) {
      Hit h;
      if (vertexOn(p1, k, s, h)) {
        out.insert(out.begin() + std::ptrdiff_t(first), h);
        p1Done = true;
      }
    }
    // Frames apart: the segments cannot meet.
    if ((qx2 < ax1) | (qx1 > ax2) | (qy2 < ay1) | (qy1 > ay2)) return false;
    // A point farther than the tolerance from a segment's frame along X or
    // Y is farther than it from the segment, however the distance rounds
    // (the margin covers the rounding at the coordinates' magnitude): its
    // distance is not measured. Only comparisons with the tolerance read
    // the distances, so an unmeasured one stands in as infinite.
    const double big = std::max({bigA, std::fabs(q1.X), std::fabs(q1.Y), std::fabs(q2.X), std::fabs(q2.Y)});
    const double reach = tol + 1e-9 * tol + 1e-12 * (1 + big);
    const double fx1 = std::min(q1.X, q2.X) - reach, fx2 = std::max(q1.X, q2.X) + reach;
    const double fy1 = std::min(q1.Y, q2.Y) - reach, fy2 = std::max(q1.Y, q2.Y) + reach;
    const double rx1 = std::min(p1.X, p2.X) - reach, rx2 = std::max(p1.X, p2.X) + reach;
    const double ry1 = std::min(p1.Y, p2.Y) - reach, ry2 = std::max(p1.Y, p2.Y) + reach;
    auto offB = [&](const DOUBLEPOINT& p) { return p.X < fx1 || p.X > fx2 || p.Y < fy1 || p.Y > fy2; };
    auto offA = [&](const DOUBLEPOINT& q) { return q.X < rx1 || q.X > rx2 || q.Y < ry1 || q.Y > ry2; };
    double t1 = 0, t2 = 0;
    const double d1 = offB(p1) ? HUGE_VAL : SegmentDistance(p1, q1, q2, nullptr);
    const double d2 = offB(p2) ? HUGE_VAL : SegmentDistance(p2, q1, q2, nullptr);
    const double e1 = offA(q1) ? HUGE_VAL : SegmentDistance(q1, p1, p2, &t1);
    const double e2 = offA(q2) ? HUGE_VAL : SegmentDistance(q2, p1, p2, &t2);
    // Vertices of b inside this segment (vertex s, and the last point of an
    // open chain at its last segment).
    auto vertexOnA = [&](const DOUBLEPOINT& q, double e, double t, int w) {
      if (e > tol || Dist(q, p1) <= tol || Dist(q, p2) <= tol) return;
      out.push_back(Hit{q.X, q.Y, k, 1, w, -w, t, 0.0});
    };
    vertexOnA(q1, e1, t1, s);
    if (!closedB && s == segsB) vertexOnA(q2, e2, t2, s + 1);
    if (d1 <= tol || d2 <= tol || e1 <= tol || e2 <= tol) return false;
    // A proper crossing, in coordinates relative to p1.
    const double ax = p2.X - p1.X, ay = p2.Y - p1.Y;
    const double bx1 = q1.X - p1.X, by1 = q1.Y - p1.Y, bx2 = q2.X - p1.X, by2 = q2.Y - p1.Y;
    const double o1 = ax * by1 - ay * bx1, o2 = ax * by2 - ay * bx2;
    const double cx = bx2 - bx1, cy = by2 - by1;
    const double o3 = cx * (-by1) - cy * (-bx1), o4 = cx * (ay - by1) - cy * (ax - bx1);
    if ((o1 > 0) == (o2 > 0) || (o3 > 0) == (o4 > 0) || o1 == 0 || o2 == 0 || o3 == 0 || o4 == 0) return false;
    const double t = o3 / (o3 - o4), u = o1 / (o1 - o2);
    out.push_back(Hit{p1.X + t * ax, p1.Y + t * ay, k, 0, s, 0, t, u});
    return false;
  });
  if (!closedA && k == na - 1) vertexOnB(p2, na);
}

}  // namespace

void FindSegmentHits(const std::vector<DOUBLEPOINT>& a, bool closedA, int k, const std::vector<DOUBLEPOINT>& b,
                     bool closedB, double tol, SegmentGrid* grid, std::vector<Hit>& out) {
  const int na = int(a.size()), segsB = Segments(b);
  if (k < 1 || k >= na || segsB <= 0) return;
  if (!grid) {
    SegmentHits(a, closedA, k, b, closedB, tol, [&](auto&& visit) {
      for (int32_t s = 1; s <= segsB; ++s)
        if (visit(s)) return;
    }, out);
    return;
  }
  const DOUBLEPOINT &p1 = a[size_t(k) - 1], &p2 = a[size_t(k)];
  // Reused between calls: one search asks for every segment in turn.
  thread_local std::vector<int32_t> local;
  // The grid's segments under the segment's frame, asked once: the frame of
  // either end lies within it, and the visitors check the frames
  // themselves, so the ends take their candidates from the same list.
  grid->Query(std::min(p1.X, p2.X) - tol, std::min(p1.Y, p2.Y) - tol, std::max(p1.X, p2.X) + tol,
              std::max(p1.Y, p2.Y) + tol, local);
  FindSegmentHits(a, closedA, k, b, closedB, tol, local.data(), local.size(), out);
}

void FindSegmentHits(const std::vector<DOUBLEPOINT>& a, bool closedA, int k, const std::vector<DOUBLEPOINT>& b,
                     bool closedB, double tol, const int32_t* candidates, size_t count, std::vector<Hit>& out) {
  if (k < 1 || k >= int(a.size()) || Segments(b) <= 0) return;
  SegmentHits(a, closedA, k, b, closedB, tol, [&](auto&& visit) {
    for (size_t i = 0; i < count; ++i)
      if (visit(candidates[i])) return;
  }, out);
}

bool ChainTree::Build(const std::vector<DOUBLEPOINT>& p) {
  points_ = &p;
  segments_ = leaves_ = 0;
  magnitude_ = 0;
  boxes_.clear();
  levels_.clear();
  if (p.size() < 2 || p.size() > size_t(INT32_MAX / 2)) return false;
  const int32_t n = int32_t(p.size()) - 1;
  const int32_t leaves = (n + kRun - 1) / kRun;
  size_t total = 0;
  for (int32_t m = leaves;; m = (m + 1) / 2) {
    total += size_t(m);
    if (m == 1) break;
  }
  boxes_.resize(total);
  strict_.resize(size_t(leaves));
  // The leaves: the frames of the points of each run (a run's last point
  // is the next one's first), with the least and greatest steps along X
  // and Y, which tell the strict directions. The sums of the coordinates
  // tell a coordinate that is not finite (where huge ones overflow them
  // the chain is taken for one that cannot be indexed, which its callers
  // search by other means).
  auto lo = [](double a, double v) { return a < v ? a : v; };
  auto hi = [](double a, double v) { return a > v ? a : v; };
  double sum = p[0].X + p[0].Y;
  double big = 0;
  for (int32_t j = 0; j < leaves; ++j) {
    const size_t from = size_t(j) * kRun, to = std::min(size_t(n), from + kRun);
    double px = p[from].X, py = p[from].Y;
    Box b{px, py, px, py};
    double dx1 = HUGE_VAL, dx2 = -HUGE_VAL, dy1 = HUGE_VAL, dy2 = -HUGE_VAL, sx = 0, sy = 0;
    for (size_t i = from + 1; i <= to; ++i) {
      const double x = p[i].X, y = p[i].Y, dx = x - px, dy = y - py;
      sx += x, sy += y;
      b.x1 = lo(b.x1, x), b.x2 = hi(b.x2, x), b.y1 = lo(b.y1, y), b.y2 = hi(b.y2, y);
      dx1 = lo(dx1, dx), dx2 = hi(dx2, dx), dy1 = lo(dy1, dy), dy2 = hi(dy2, dy);
      px = x, py = y;
    }
    sum += sx + sy;
    big = hi(hi(big, std::fabs(b.x1)), hi(std::fabs(b.x2), hi(std::fabs(b.y1), std::fabs(b.y2))));
    boxes_[size_t(j)] = b;
    strict_[size_t(j)] = uint8_t((dx1 > 0 ? 1 : 0) | (dx2 < 0 ? 2 : 0) | (dy1 > 0 ? 4 : 0) | (dy2 < 0 ? 8 : 0));
  }
  if (!std::isfinite(sum)) {
    boxes_.clear();
    return false;
  }
  levels_.push_back(0);
  size_t at = 0;
  for (int32_t m = leaves; m > 1; m = (m + 1) / 2) {
    const size_t up = at + size_t(m);
    levels_.push_back(up);
    for (int32_t j = 0; j < m; j += 2) {
      const Box& a = boxes_[at + size_t(j)];
      Box b = a;
      if (j + 1 < m) {
        const Box& c = boxes_[at + size_t(j) + 1];
        b = Box{std::min(a.x1, c.x1), std::min(a.y1, c.y1), std::max(a.x2, c.x2), std::max(a.y2, c.y2)};
      }
      boxes_[up + size_t(j / 2)] = b;
    }
    at = up;
  }
  levels_.push_back(total);
  segments_ = n;
  leaves_ = leaves;
  magnitude_ = big;
  return true;
}

void ChainTree::Moved(size_t i, const DOUBLEPOINT& q) {
  if (!segments_ || i > size_t(segments_)) return;
  magnitude_ = std::max({magnitude_, std::fabs(q.X), std::fabs(q.Y)});
  auto grow = [&](size_t leaf) {
    for (size_t l = 0; l + 1 < levels_.size(); ++l, leaf /= 2) {
      Box& b = boxes_[levels_[l] + leaf];
      b.x1 = std::min(b.x1, q.X), b.x2 = std::max(b.x2, q.X);
      b.y1 = std::min(b.y1, q.Y), b.y2 = std::max(b.y2, q.Y);
    }
  };
  // Point i ends run i / kRun - 1 when it starts run i / kRun.
  if (i % kRun == 0 && i > 0) grow(i / kRun - 1);
  if (i / kRun < size_t(leaves_)) grow(i / kRun);
}

void ChainTree::Leaves(const Box& q, int32_t first, std::vector<int32_t>& out) const {
  out.clear();
  if (!leaves_) return;
  // Depth first, the left child first: the leaves come out ascending. The
  // levels and indices of the nodes to visit are kept apart (a node read
  // whole after being written in halves stalls the load).
  int32_t levels[64], indices[64];
  int top = 0;
  levels[0] = int32_t(levels_.size()) - 2, indices[0] = 0, top = 1;
  while (top) {
    --top;
    const int32_t level = levels[top], index = indices[top];
    // The node covers leaves index << level .. ((index + 1) << level) - 1.
    if (((int64_t(index) + 1) << level) <= first) continue;
    if (!Meet(q, boxes_[levels_[size_t(level)] + size_t(index)])) continue;
    if (level == 0) {
      out.push_back(index);
      continue;
    }
    const int32_t below = int32_t(levels_[size_t(level)] - levels_[size_t(level) - 1]);
    const int32_t left = index * 2;
    if (left + 1 < below) levels[top] = level - 1, indices[top++] = left + 1;
    levels[top] = level - 1, indices[top++] = left;
  }
}

bool ChainTree::LeafPairs(std::vector<std::pair<int32_t, int32_t>>& out, size_t limit) const {
  out.clear();
  return !leaves_ || SelfJoin(int32_t(levels_.size()) - 2, 0, out, limit);
}

bool ChainTree::SelfJoin(int32_t level, int32_t index, std::vector<std::pair<int32_t, int32_t>>& out,
                         size_t limit) const {
  if (level == 0) {
    // Within a run that keeps one strict direction along X or Y, segments
    // that are not neighbours lie apart.
    if (!strict_[size_t(index)]) out.emplace_back(index, index);
    return out.size() <= limit;
  }
  const int32_t left = 2 * index;
  if (!SelfJoin(level - 1, left, out, limit)) return false;
  if (left + 1 >= Count(level - 1)) return true;
  return SelfJoin(level - 1, left + 1, out, limit) && Join(level - 1, left, level - 1, left + 1, out, limit);
}

bool ChainTree::Join(int32_t la, int32_t a, int32_t lb, int32_t b, std::vector<std::pair<int32_t, int32_t>>& out,
                     size_t limit) const {
  if (!Meet(Node(la, a), Node(lb, b))) return true;
  if (la == 0 && lb == 0) {
    // Two neighbouring runs that keep one strict direction along the same
    // axis: their segments that are not neighbours lie apart.
    if (!(b == a + 1 && (strict_[size_t(a)] & strict_[size_t(b)]))) out.emplace_back(a, b);
    return out.size() <= limit;
  }
  if (la >= lb) {
    if (!Join(la - 1, 2 * a, lb, b, out, limit)) return false;
    return 2 * a + 1 >= Count(la - 1) || Join(la - 1, 2 * a + 1, lb, b, out, limit);
  }
  if (!Join(la, a, lb - 1, 2 * b, out, limit)) return false;
  return 2 * b + 1 >= Count(lb - 1) || Join(la, a, lb - 1, 2 * b + 1, out, limit);
}

void ChainTree::Release(size_t keep) {
  if (boxes_.capacity() * sizeof(Box) + levels_.capacity() * sizeof(size_t) + strict_.capacity() > keep)
    *this = ChainTree();
}

bool CandidateLists::BuildShared(const std::vector<DOUBLEPOINT>& a, const std::vector<DOUBLEPOINT>& b, double tol) {
  start.clear();
  items.clear();
  shared = false;
  // A sum that is not finite tells a coordinate that is not (or sums that
  // overflow: those chains are scanned whole).
  double sum = 0;
  for (const DOUBLEPOINT& p : a) sum += p.X + p.Y;
  if (a.empty() || !std::isfinite(sum)) return false;
  SegmentsNear(b, ChainFrame(a), tol, items);
  shared = true;
  return true;
}

bool CandidateLists::Build(const std::vector<DOUBLEPOINT>& a, const std::vector<DOUBLEPOINT>& b, double tol) {
  thread_local ChainTree ta, tb;
  start.clear();
  items.clear();
  shared = false;
  if (!ta.Build(a) || !tb.Build(b)) return false;
  start.assign(a.size() + 1, 0);
  // Counts first (start[k + 1] the count of segment k), then the offsets.
  tb.ForCandidates(ta, CandidateMargin(ta, tb, tol), [&](int32_t k, const int32_t* list, size_t count) {
    start[size_t(k) + 1] = int32_t(count);
    items.insert(items.end(), list, list + count);
    return false;
  });
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  ta.Release();
  tb.Release();
  return true;
}

void CandidateLists::Release(size_t keep) {
  if ((start.capacity() + items.capacity()) * sizeof(int32_t) > keep) *this = CandidateLists();
}

void SegmentsNear(const std::vector<DOUBLEPOINT>& b, const DFRAME& f, double tol, std::vector<int32_t>& out) {
  out.clear();
  const double big = std::max({std::fabs(f.X1), std::fabs(f.X2), std::fabs(f.Y1), std::fabs(f.Y2)});
  const double m = 2 * std::max(tol, 0.0) + 1e-12 * (1 + big);
  const double x1 = f.X1 - m, y1 = f.Y1 - m, x2 = f.X2 + m, y2 = f.Y2 + m;
  for (size_t s = 1; s < b.size(); ++s) {
    const DOUBLEPOINT &p = b[s - 1], &q = b[s];
    // Written so that a coordinate that is not a number keeps the segment.
    if (!(std::max(p.X, q.X) < x1 || std::min(p.X, q.X) > x2 || std::max(p.Y, q.Y) < y1 || std::min(p.Y, q.Y) > y2))
      out.push_back(int32_t(s));
  }
}

double CandidateMargin(const ChainTree& a, const ChainTree& b, double tol) {
  return 2 * std::max(tol, 0.0) + 1e-12 * (1 + std::max(a.Magnitude(), b.Magnitude()));
}

DFRAME ChainFrame(const std::vector<DOUBLEPOINT>& c) {
  DFRAME f{0, 0, -1, -1};
  if (c.empty()) return f;
  f = DFRAME{c[0].X, c[0].Y, c[0].X, c[0].Y};
  for (const DOUBLEPOINT& p : c) {
    f.X1 = std::min(f.X1, p.X), f.X2 = std::max(f.X2, p.X);
    f.Y1 = std::min(f.Y1, p.Y), f.Y2 = std::max(f.Y2, p.Y);
  }
  return f;
}

bool SegmentMissesFrame(const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, const DFRAME& frame, double tol) {
  // Twice the tolerance: every meeting lies within it of both frames, with
  // room for the rounding of the distances.
  const double margin = 2 * tol;
  return std::max(p1.X, p2.X) < frame.X1 - margin || std::min(p1.X, p2.X) > frame.X2 + margin ||
         std::max(p1.Y, p2.Y) < frame.Y1 - margin || std::min(p1.Y, p2.Y) > frame.Y2 + margin;
}

void FindHits(const std::vector<DOUBLEPOINT>& a, bool closedA, const std::vector<DOUBLEPOINT>& b, bool closedB,
              double tol, bool indexed, std::vector<Hit>& out) {
  // Kept between searches (one per thread, this function never nests).
  thread_local SegmentGrid grid;
  thread_local ChainTree ta, tb;
  const bool useGrid = indexed && WorthIndexing(b);
  if (useGrid && tb.Build(b) && ta.Build(a)) {
    // Only the segments of a with segments of b near them are searched.
    tb.ForCandidates(ta, CandidateMargin(ta, tb, tol), [&](int32_t k, const int32_t* list, size_t count) {
      FindSegmentHits(a, closedA, k, b, closedB, tol, list, count, out);
      return false;
    });
    ta.Release();
    tb.Release();
    return;
  }
  if (useGrid) grid.Build(b, tol);
  const DFRAME frame = ChainFrame(b);
  for (int k = 1; k < int(a.size()); ++k)
    if (!SegmentMissesFrame(a[size_t(k) - 1], a[size_t(k)], frame, tol))
      FindSegmentHits(a, closedA, k, b, closedB, tol, useGrid ? &grid : nullptr, out);
  if (useGrid) grid.Release();
}

void RegionTester::Clear(double tol) {
  segs_.clear();
  start_.clear();
  items_.clear();
  indexed_ = false;
  queries_ = 0;
  tol_ = tol;
}

void RegionTester::AddRing(const std::vector<DOUBLEPOINT>& r, double& y1, double& y2, bool& any) {
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    segs_.push_back(Seg{r[i].X, r[i].Y, r[i + 1].X, r[i + 1].Y});
    const double lo = std::min(r[i].Y, r[i + 1].Y), hi = std::max(r[i].Y, r[i + 1].Y);
    if (!any) y1 = lo, y2 = hi, any = true;
    y1 = std::min(y1, lo), y2 = std::max(y2, hi);
  }
}

void RegionTester::Rows(double y1, double y2) {
  rows_ = std::clamp(int(segs_.size() / 16), 1, 1 << 16);
  y0_ = y1 - tol_;
  step_ = std::max((y2 - y1 + 2 * tol_) / rows_, 1e-9);
}

void RegionTester::Build(const std::vector<std::vector<DOUBLEPOINT>>& rings, double tol) {
  Clear(tol);
  double y1 = 0, y2 = 0;
  bool any = false;
  size_t total = 0;
  for (const auto& r : rings) total += r.size();
  segs_.reserve(total);
  for (const auto& r : rings) AddRing(r, y1, y2, any);
  Rows(y1, y2);
}

void RegionTester::Build(const std::vector<DOUBLEPOINT>& ring, double tol) {
  Clear(tol);
  double y1 = 0, y2 = 0;
  bool any = false;
  segs_.reserve(ring.size());
  AddRing(ring, y1, y2, any);
  Rows(y1, y2);
}

void RegionTester::Release(size_t keep) {
  const size_t bytes = segs_.capacity() * sizeof(Seg) + (start_.capacity() + items_.capacity()) * sizeof(int32_t);
  if (bytes > keep) *this = RegionTester();
}

void RegionTester::Span(const Seg& s, int& r1, int& r2) const {
  r1 = std::clamp(int((std::min(s.y1, s.y2) - tol_ - y0_) / step_), 0, rows_ - 1);
  r2 = std::clamp(int((std::max(s.y1, s.y2) + tol_ - y0_) / step_), 0, rows_ - 1);
}

void RegionTester::Index() const {
  std::vector<int32_t> count(size_t(rows_) + 1, 0);
  for (const Seg& s : segs_) {
    int r1, r2;
    Span(s, r1, r2);
    for (int r = r1; r <= r2; ++r) ++count[size_t(r) + 1];
  }
  for (size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
  start_ = count;
  items_.resize(size_t(count.back()));
  for (size_t i = 0; i < segs_.size(); ++i) {
    int r1, r2;
    Span(segs_[i], r1, r2);
    for (int r = r1; r <= r2; ++r) items_[size_t(count[size_t(r)]++)] = int32_t(i);
  }
  indexed_ = true;
}

template <class Visit>
void RegionTester::ForRow(int r, bool members, Visit&& visit) const {
  // One row lists every segment in order, as the scan visits them.
  if (!indexed_ && rows_ > 1 && ++queries_ > kScanQueries) Index();
  if (indexed_) {
    for (int32_t i = start_[size_t(r)]; i < start_[size_t(r) + 1]; ++i) visit(segs_[size_t(items_[size_t(i)])], true);
    return;
  }
  // Every segment in the order of the row lists; with `members` only those
  // of row r, else each with whether it is one left to the visitor.
  for (const Seg& s : segs_) {
    if (!members) {
      visit(s, false);
      continue;
    }
    if (InRow(s, r)) visit(s, true);
  }
}

bool RegionTester::InRow(const Seg& s, int r) const {
  int r1, r2;
  Span(s, r1, r2);
  return r1 <= r && r <= r2;
}

// A segment that the ray from the point crosses always lies in the point's
// row (its span holds the point's Y); one within the tolerance is taken
// only when it is listed there, as the row lists would give it.
int RegionTester::Locate(double x, double y) const {
  if (segs_.empty() || !std::isfinite(x) || !std::isfinite(y)) return 2;
  const int r = int((y - y0_) / step_);
  if (r < 0 || r >= rows_) return 2;
  bool inside = false;
  const DOUBLEPOINT p{x, y};
  // A segment whose frame lies more than twice the tolerance away cannot be
  // within it: the distance is measured only for the others. One whose Y
  // range lies that far from the point's can neither be near nor be
  // crossed by the ray, and is passed over.
  const double margin = 2 * tol_, skip = std::max(margin, 0.0);
  // True when the point lies within the tolerance of the segment.
  auto visit = [&](const Seg& s, bool member) {
    const double lo = std::min(s.y1, s.y2), hi = std::max(s.y1, s.y2);
    if (y < lo - skip || y > hi + skip) return false;
    const bool far = y < lo - margin || y > hi + margin || x < std::min(s.x1, s.x2) - margin ||
                     x > std::max(s.x1, s.x2) + margin;
    if (!far && SegmentDistance(p, DOUBLEPOINT{s.x1, s.y1}, DOUBLEPOINT{s.x2, s.y2}, nullptr) <= tol_ &&
        (member || InRow(s, r)))
      return true;
    if ((s.y1 > y) != (s.y2 > y)) {
      const double cx = s.x1 + (y - s.y1) * (s.x2 - s.x1) / (s.y2 - s.y1);
      if (cx > x) inside = !inside;
    }
    return false;
  };
  // As ForRow visits them.
  if (!indexed_ && rows_ > 1 && ++queries_ > kScanQueries) Index();
  if (indexed_) {
    for (int32_t i = start_[size_t(r)]; i < start_[size_t(r) + 1]; ++i)
      if (visit(segs_[size_t(items_[size_t(i)])], true)) return 4;
  } else {
    for (const Seg& s : segs_)
      if (visit(s, false)) return 4;
  }
  return inside ? 1 : 2;
}

int RegionTester::LocateExact(double x, double y) const {
  if (segs_.empty() || !std::isfinite(x) || !std::isfinite(y)) return 2;
  const int r = int((y - y0_) / step_);
  if (r < 0 || r >= rows_) return 2;
  bool inside = false;
  ForRow(r, false, [&](const Seg& s, bool) {
    if ((s.y1 > y) != (s.y2 > y)) {
      const double cx = s.x1 + (y - s.y1) * (s.x2 - s.x1) / (s.y2 - s.y1);
      if (cx > x) inside = !inside;
    }
  });
  return inside ? 1 : 2;
}

bool RegionTester::NearestDirection(double x, double y, double* dx, double* dy) const {
  if (segs_.empty()) return false;
  const int r = std::clamp(int((y - y0_) / step_), 0, rows_ - 1);
  double best = -1;
  const DOUBLEPOINT p{x, y};
  ForRow(r, true, [&](const Seg& s, bool) {
    const double d = SegmentDistance(p, DOUBLEPOINT{s.x1, s.y1}, DOUBLEPOINT{s.x2, s.y2}, nullptr);
    if (best < 0 || d < best) best = d, *dx = s.x2 - s.x1, *dy = s.y2 - s.y1;
  });
  return best >= 0;
}

}  // namespace kst::crossing
