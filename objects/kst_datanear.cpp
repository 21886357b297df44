// The nearest point on the sides of a metric: the perpendicular foot of a
// point on each side, compared by squared plane distance, in stored units
// (TDataEdit) or in document plane metres (TObjectInfo).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "objects/kst_dataedit.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_pointframe.h"

namespace kst {
namespace {

constexpr double kFar = 1.7e300;

double Squared(double x, double y, const DOUBLEPOINT& c) {
  double dx = c.X - x, dy = c.Y - y;
  return dx * dx + dy * dy;
}

// The foot of (a, b) on the side from p to q; p itself when the foot falls
// outside the side. The foot is placed by its fraction along the side, so
// that it holds in any units and at any length and direction of the side
// (radians of a geodetic map included).
DOUBLEPOINT Foot(double a, double b, const DOUBLEPOINT& p, const DOUBLEPOINT& q) {
  const double dx = q.X - p.X, dy = q.Y - p.Y, length = dx * dx + dy * dy;
  if (!(length > 0)) return p;
  const double t = ((a - p.X) * dx + (b - p.Y) * dy) / length;
  if (t < 0 || t > 1) return p;
  if (t == 1) return q;
  // Within the side's frame also after rounding: the search by runs relies
  // on that.
  return {std::clamp(p.X + t * dx, std::min(p.X, q.X), std::max(p.X, q.X)),
          std::clamp(p.Y + t * dy, std::min(p.Y, q.Y), std::max(p.Y, q.Y))};
}

// The point of the segment from p to q nearest to c: the foot, or the
// nearer end when the foot falls outside.
DOUBLEPOINT OnSection(const DOUBLEPOINT& c, const DOUBLEPOINT& p, const DOUBLEPOINT& q) {
  DOUBLEPOINT f = Foot(c.X, c.Y, p, q);
  return Squared(c.X, c.Y, q) < Squared(c.X, c.Y, f) ? q : f;
}

// Sides are measured in runs of kRun; a run's frame holds the foot of
// every side in it (a foot never leaves its side's frame), so a run whose
// frame lies farther from the point than a foot already found holds no
// nearer one. Walks of fewer sides than kRunsFrom measure every side.
constexpr int kRun = 32;
constexpr int kRunsFrom = 4 * kRun;

// The squared distance from (x, y) to the frame: no more than Squared()
// gives for any point within it, as each rounded step is monotone.
double FrameSquared(double x, double y, double x1, double y1, double x2, double y2) {
  const double bx = x < x1 ? x1 - x : x > x2 ? x - x2 : 0.0;
  const double by = y < y1 ? y1 - y : y > y2 ? y - y2 : 0.0;
  return bx * bx + by * by;
}

// The walk of SeekNearVirtualPoint over m sides from the point at `base`
// (points 0 .. m, psize bytes apart), and the last point itself when
// `withLast`: the same winner (the first of the nearest feet) and the same
// early end on a foot at the point, with the runs that cannot hold the
// winner left unmeasured. `steps` gives how far the cursor moves.
template <class Read>
int NearestOnRuns(double x, double y, const char* base, int psize, int m, bool withLast, int first, bool doubles,
                  const Read& read, DOUBLEPOINT* out, int& steps) {
  thread_local std::vector<double> bounds;
  const int runs = (m + kRun - 1) / kRun;
  bounds.resize(size_t(runs));
  // Each run's frame over its points j0 .. j1; a run with a point that is
  // not finite is always measured (its feet may fall anywhere).
  int nearest = -1;
  for (int r = 0; r < runs; ++r) {
    const int j0 = r * kRun, j1 = std::min(m, j0 + kRun);
    double low[2], high[2];
    const char* at = base + size_t(j0) * size_t(psize);
    bool finite;
    if (doubles) {
      finite = DoublesFrame(at, psize, j1 - j0 + 1, low, high);
    } else {
      double x1 = kFar, y1 = kFar, x2 = -kFar, y2 = -kFar, spread = 0;
      for (int j = j0; j <= j1; ++j, at += psize) {
        const DOUBLEPOINT v = read(at);
        x1 = v.X < x1 ? v.X : x1;
        y1 = v.Y < y1 ? v.Y : y1;
        x2 = v.X > x2 ? v.X : x2;
        y2 = v.Y > y2 ? v.Y : y2;
        spread += (v.X - v.X) + (v.Y - v.Y);
      }
      low[0] = x1, low[1] = y1, high[0] = x2, high[1] = y2;
      finite = spread == 0;
    }
    const double b = finite ? FrameSquared(x, y, low[0], low[1], high[0], high[1]) : -1.0;
    bounds[size_t(r)] = b;
    if (b >= 0 && (nearest < 0 || b < bounds[size_t(nearest)])) nearest = r;
  }
  auto side = [&](int j, DOUBLEPOINT& c, DOUBLEPOINT& q) {
    const DOUBLEPOINT p = read(base + size_t(j) * size_t(psize));
    if (j < m) {
      q = read(base + size_t(j + 1) * size_t(psize));
      c = Foot(x, y, p, q);
    } else {
      q = c = p;
    }
  };
  auto sides = [&](int r) { return r == runs - 1 ? (withLast ? m + 1 : m) : (r + 1) * kRun; };
  // The nearest foot of the nearest run: the winner is no farther.
  double reach = kFar;
  if (nearest >= 0)
    for (int j = nearest * kRun, e = sides(nearest); j < e; ++j) {
      DOUBLEPOINT c, q;
      side(j, c, q);
      const double d = Squared(x, y, c);
      if (d < reach) reach = d;
    }
  double best = kFar;
  int result = 0;
  for (int r = 0; r < runs; ++r) {
    const double b = bounds[size_t(r)];
    if (b > reach || b >= best) continue;
    for (int j = r * kRun, e = sides(r); j < e; ++j) {
      DOUBLEPOINT c, q;
      side(j, c, q);
      const double d = Squared(x, y, c);
      if (d < best) {
        *out = c;
        result = first + j;
        best = d;
        if (d == 0) {
          steps = j < m ? j + 1 : m;
          return j < m && c.X == q.X && c.Y == q.Y ? result + 1 : result;
        }
      }
    }
  }
  steps = m;
  return result;
}

}  // namespace

int TDataEdit::SeekNearPoint(double x, double y) {
  double best = 1.7e100;
  int point = 0, subject = 0;
  for (int n = 0; n <= SubjectCount(); ++n) {
    if (!FirstPointSubject(n)) continue;
    const int count = PointCount();
    for (int k = 1; k <= count; ++k) {
      if (k > 1 && !NextPoint()) break;
      const double dx = XDouble() - x, dy = YDouble() - y, d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        point = k;
        subject = n;
      }
    }
  }
  FirstPointSubject(subject);
  return point;
}

int TDataEdit::SeekNearPoint(double x, double y, int n) { return SeekNearPoint(x, y, n, 1, -1); }

int TDataEdit::SeekNearPoint(double x, double y, int n, int first, int last) {
  if (first < 0 || !FirstPointSubject(n)) return 0;
  // last below 0 stands for the subobject's last point.
  if (last < 0) last = PointCount();
  if (first >= 2 && !GoPointSubject(first, n)) return 0;
  double best = kFar;
  int point = 0;
  for (int k = first < 1 ? 1 : first; k <= last; ++k) {
    if (k > (first < 1 ? 1 : first) && !NextPoint()) break;
    const double dx = XDouble() - x, dy = YDouble() - y, d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      point = k;
      if (d == 0) return k;
    }
  }
  return point;
}

int TDataEdit::SeekVirtualPointOnSegment(double x, double y, const DOUBLEPOINT* three, DOUBLEPOINT* out) {
  if (!three || !out) return 0;
  int result = 0;
  double best = kFar;
  const DOUBLEPOINT candidates[3] = {Foot(x, y, three[0], three[1]), Foot(x, y, three[1], three[2]), three[2]};
  for (int i = 0; i < 3; ++i) {
    const double d = Squared(x, y, candidates[i]);
    if (d < best) {
      best = d;
      *out = candidates[i];
      result = i + 1;
    }
  }
  // Every candidate beyond reach (NaN or overflowing input): the first.
  if (!result) {
    *out = candidates[0];
    result = 1;
  }
  return result;
}

int TDataEdit::SeekNearVirtualPoint(double x, double y, int n, int first, int last, DOUBLEPOINT* out) {
  if (!out || first < 0 || !FirstPointSubject(n)) return 0;
  if (first >= 2 && !GoPointSubject(first, n)) return 0;
  // The points are read straight from the record, as NextPoint walks them
  // (never beyond the subobject's count, which stays within the record);
  // the cursor ends where such a walk would.
  const int count = CountAt(desc_);
  const StoredReader read = StoredReader::Of(Kind(), Flags());
  char* at = point_;
  int number = number_;
  if (last - first >= kRunsFrom && at && PointReadable(at)) {
    // Long walks: the sides that the walk would reach, by runs.
    const int m = std::min(last - first, std::max(0, count - number));
    int steps = 0;
    auto plain = [](const char* from) {
      DOUBLEPOINT v;
      std::memcpy(&v.X, from, 8);
      std::memcpy(&v.Y, from + 8, 8);
      return v;
    };
    const int result =
        read.doubles ? NearestOnRuns(x, y, at, psize_, m, m == last - first, first, true, plain, out, steps)
                     : NearestOnRuns(x, y, at, psize_, m, m == last - first, first, false, read, out, steps);
    point_ = at + size_t(steps) * size_t(psize_);
    number_ = number + steps;
    return result;
  }
  DOUBLEPOINT p = PointReadable(at) ? read(at) : DOUBLEPOINT{0, 0};
  double best = kFar;
  int result = 0;
  for (int i = first; i <= last; ++i) {
    DOUBLEPOINT c = p, q = p;
    if (i != last) {
      if (!at || number >= count) break;
      at += psize_;
      ++number;
      q = read(at);
      c = Foot(x, y, p, q);
    }
    double d = Squared(x, y, c);
    if (d < best) {
      *out = c;
      result = i;
      best = d;
      if (d == 0) {
        point_ = at;
        number_ = number;
        return i != last && c.X == q.X && c.Y == q.Y ? i + 1 : i;
      }
    }
    p = q;
  }
  point_ = at;
  number_ = number;
  return result;
}

int TDataEdit::SeekNearVirtualPoint(double x, double y, int n, DOUBLEPOINT* out) {
  if (!FirstPointSubject(n)) return 0;
  int count = PointCount();
  return count > 0 ? SeekNearVirtualPoint(x, y, n, 1, count, out) : 0;
}

int TDataEdit::SeekNearVirtualPoint(double x, double y, DOUBLEPOINT* out) {
  if (!out) return 0;
  double best = kFar;
  int result = 0, winner = 0;
  DOUBLEPOINT found{0, 0};
  for (int n = SubjectCount(); n >= 0; --n) {
    DOUBLEPOINT c;
    int side = SeekNearVirtualPoint(x, y, n, &c);
    if (!side) continue;
    double d = Squared(x, y, c);
    if (d < best) {
      best = d, result = side, winner = n, found = c;
      if (d == 0) break;
    }
  }
  FirstPointSubject(winner);
  *out = found;
  return result;
}

int TObjectInfo::SeekNearVirtualPoint(double x, double y, DOUBLEPOINT* out, int n) {
  if (!map_ || !metric_.Metric() || !out) return 0;
  double xs = 0, ys = 0;
  DocPlaneToStored(x, y, xs, ys, false);
  DOUBLEPOINT foot{0, 0};
  int side = n < 0 ? metric_.SeekNearVirtualPoint(xs, ys, &foot) : metric_.SeekNearVirtualPoint(xs, ys, n, &foot);
  if (!side) return 0;
  int subject = n < 0 ? metric_.SubjectNumber() : n;
  StoredToDocPlane(foot.X, foot.Y, *out);
  // Geodetic storage: radians do not keep the plane's angles, so the foot
  // found there is only near the nearest point of its side. That point is
  // taken on the side as the document draws it, from the point itself.
  DOUBLEPOINT p, q;
  if (Facts().IsRealGeo && GetPlanePoint(p, side, subject) && GetPlanePoint(q, side + 1, subject))
    *out = OnSection(DOUBLEPOINT{x, y}, p, q);
  return side;
}

int TObjectInfo::SeekNearPoint(double x, double y, int n) {
  if (!map_ || !metric_.Metric()) return 0;
  double xs = 0, ys = 0;
  DocPlaneToStored(x, y, xs, ys, false);
  return n < 0 ? metric_.SeekNearPoint(xs, ys) : metric_.SeekNearPoint(xs, ys, n);
}

}  // namespace kst
