// Repairs of contours around the crossing search: beak vertices (spikes
// where a contour runs out and straight back), the order of crossings on one
// segment, equal consecutive points, the beak tables and the lengthening of
// a line's ends.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/kst_objectcut_overlay.h"
#include "geometry/kst_pointcross.h"
#include "geometry/kst_pointcross_search.h"

namespace kst {

namespace {

double LineDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
  if (len == 0) return std::hypot(px - ax, py - ay);
  return std::fabs((px - ax) * ey - (py - ay) * ex) / len;
}

double Direction(double x, double y, double xv, double yv) {
  if (y == yv) return xv > x ? -M_PI / 2 : M_PI / 2;
  return std::atan2(x - xv, y - yv);
}

}  // namespace

double pcGetAngle(TPointCross* e, double x1, double y1, double x2, double y2, double xv, double yv) {
  const double t = 2 * (e ? std::max(e->Precision, kCrossMinPrecision) : kCrossMinPrecision);
  auto same = [t](double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) <= t && std::fabs(ay - by) <= t;
  };
  if (same(x1, y1, x2, y2) || same(x1, y1, xv, yv) || same(x2, y2, xv, yv)) return 0;
  // Directions a right angle or more apart are never within one degree.
  const double dot = (x1 - xv) * (x2 - xv) + (y1 - yv) * (y2 - yv);
  if (dot <= 0) return M_PI;
  // Nor are those whose sine exceeds the tangent of 1.1 degrees times their
  // cosine: the directions' difference below is never less than the angle
  // between them, and the rounding of the products stays far below the
  // margin.
  if (std::fabs((x1 - xv) * (y2 - yv) - (y1 - yv) * (x2 - xv)) > 0.0192 * dot) return M_PI;
  const double a1 = Direction(x1, y1, xv, yv), a2 = Direction(x2, y2, xv, yv);
  if (std::fabs(a2 - a1) < 0.017453292519943295) {
    const double d1 = std::hypot(x1 - xv, y1 - yv), d2 = std::hypot(x2 - xv, y2 - yv);
    const double d = d1 < d2 ? LineDistance(x1, y1, xv, yv, x2, y2) : LineDistance(x2, y2, xv, yv, x1, y1);
    if (d <= t) return 0;
  }
  return M_PI;
}

int TPointCross::DeleteBeak(TDataEdit& metric) { return pcDeleteBeak(this, &metric); }

int pcDeleteBeak(TPointCross* e, TDataEdit* m) {
  if (!m || !m->Metric()) return 0;
  bool lastClosed = true;
  // Reused from one call to the next (the removal never nests).
  thread_local std::vector<DOUBLEPOINT> p;
  // A large contour's buffer is not held on to.
  struct Trim {
    ~Trim() {
      if (p.capacity() > (size_t(1) << 16)) std::vector<DOUBLEPOINT>().swap(p);
    }
  } trim;
  for (int j = 0; j <= m->SubjectCount(); ++j) {
    const bool closed = m->IsClosedSubject(j) != 0;
    lastClosed = closed;
    // The contour is read once; each removal is made in the metric and in
    // the copy alike, and a point rewritten in the metric is read back as
    // stored.
    const int count = m->SubjectPointCount(j);
    pcContourPointsInto(*m, j, p);
    if (int(p.size()) != count) {
      if (count >= 3) return 0;
      continue;
    }
    for (bool removed = true; removed;) {
      removed = false;
      int n = int(p.size());
      for (int k = 1; k < n && n >= 3;) {
        const DOUBLEPOINT p1 = p[size_t(k) - 1], v = p[size_t(k)];
        DOUBLEPOINT p2;
        if (k + 1 == n) {
          if (!closed) return 1;
          if (n < 5) break;
          p2 = p[1];
        } else {
          p2 = p[size_t(k) + 1];
        }
        if (pcGetAngle(e, p1.X, p1.Y, p2.X, p2.Y, v.X, v.Y) == 0 && m->GoPointSubject(k + 1, j) && m->DeletePoint()) {
          p.erase(p.begin() + k);
          if (k + 1 == n && m->GoPointSubject(1, j)) {
            // The removed vertex closed the contour: point 1 moves onto P1.
            m->XDouble(p1.X);
            m->YDouble(p1.Y);
            if (!m->PointXY(1, j, p[0].X, p[0].Y)) return 0;
          }
          --n;
          removed = true;
          k = k == 1 ? 1 : k - 1;
          continue;
        }
        ++k;
      }
      if (n < (closed ? 4 : 2)) break;
    }
  }
  for (int j = m->SubjectCount(); j >= 1; --j)
    if (m->SubjectPointCount(j) < (lastClosed ? 4 : 2)) m->DeleteSubject(j);
  return 1;
}

int pcSetPointBeak(TPointCross* e, POINTBEAK* table, TDataEdit* m) {
  if (!table) return 0;
  std::memset(table, 0, sizeof(POINTBEAK) * kBeakTableSize);
  if (!m || !m->FirstPointSubject(0)) return 0;
  const std::vector<DOUBLEPOINT> p = pcContourPoints(*m, 0);
  const int n = int(p.size());
  int found = 0;
  auto listed = [&](int v) { return pcFindPointBeak(table, v, 0) != 0; };
  // Forward pass: each vertex between its live neighbours.
  for (int i = 1; i < n - 1 && found < kBeakTableSize; ++i) {
    if (listed(i)) continue;
    int j = i + 1;
    while (j < n && listed(j)) ++j;
    int q = j + 1;
    while (q <= n && listed(q)) ++q;
    if (j >= n || q > n) break;
    const DOUBLEPOINT &P = p[size_t(i) - 1], &V = p[size_t(j) - 1], &Q = p[size_t(q) - 1];
    if (pcGetAngle(e, P.X, P.Y, Q.X, Q.Y, V.X, V.Y) == 0) {
      table[found++].Number = j;
      i = std::max(0, i - 2);
    }
  }
  // A closed contour: the vertices next to the closing point, first those
  // from point 1 on against the last live vertex, then those from point
  // n - 1 down against the first live vertex after point 1.
  if (n >= 4 && std::fabs(p.front().X - p.back().X) < 1e-9 && std::fabs(p.front().Y - p.back().Y) < 1e-9) {
    auto at = [&](int k) -> const DOUBLEPOINT& { return p[size_t(k) - 1]; };
    auto beak = [&](int pi, int qi, int vi) {
      return pcGetAngle(e, at(pi).X, at(pi).Y, at(qi).X, at(qi).Y, at(vi).X, at(vi).Y) == 0;
    };
    int P = n - 1;
    while (P >= 3 && listed(P)) --P;
    if (P >= 3) {
      for (int i = 1; i < n - 1 && found < kBeakTableSize; ++i) {
        int j = i;
        while (j < n - 1 && listed(j)) ++j;
        if (j >= n - 1) break;
        int q = j + 1;
        while (q < n && listed(q)) ++q;
        if (q >= n || q == P || !beak(P, q, j)) break;
        table[found++].Number = j;
        i = j;
      }
    }
    P = 2;
    while (P < n - 1 && listed(P)) ++P;
    if (P < n - 1) {
      for (int s = n - 1; s >= 3 && found < kBeakTableSize; --s) {
        int v = s;
        while (v > 2 && listed(v)) --v;
        if (v <= 2 || v == P) break;
        int q = v - 1;
        while (q > 2 && listed(q)) --q;
        if (q <= 2) break;
        if (!beak(P, q, v)) break;
        table[found++].Number = v;
        s = v;
      }
    }
  }
  std::sort(table, table + found, [](const POINTBEAK& a, const POINTBEAK& b) { return a.Number < b.Number; });
  return found;
}

int TPointCross::ChangePointCrossBeak(POINTCROSS* list, int count, int closed) {
  return pcChangePointCrossBeak(this, list, count, closed);
}

int pcChangePointCrossBeak(TPointCross* e, POINTCROSS* list, int count, int) {
  if (!e || !list || count < 2) return 0;
  // The path through the crossings of one segment turns back twice where
  // two of them stand in the wrong order: they are swapped back.
  for (int i = 1; i + 1 < count; ++i) {
    POINTCROSS &a = list[i - 1], &b = list[i], &c = list[i + 1];
    if (a.Number != b.Number || b.Number != c.Number || a.NextNumber != b.NextNumber ||
        b.NextNumber != c.NextNumber)
      continue;
    const double ex = c.X - a.X, ey = c.Y - a.Y;
    const double tb = (b.X - a.X) * ex + (b.Y - a.Y) * ey;
    if (tb < 0 && a.Mark >= 0) std::swap(a, b);
  }
  return 1;
}

int TPointCross::DeleteLoop(TDataEdit* metric) { return pcDeleteLoop(this, metric); }

namespace {

// The first crossing of segment i with a later segment m that does not
// touch it (points numbered from 0), and the crossing point; false when the
// contour has none.
bool FirstLoop(const std::vector<DOUBLEPOINT>& p, double tol, size_t* i, size_t* m, DOUBLEPOINT* x) {
  const size_t n = p.size();
  const bool closed = n > 3 && p.front().X == p.back().X && p.front().Y == p.back().Y;
  // Whether segments a and b cross away from their ends (b >= a + 2).
  auto loop = [&](size_t a, size_t b) {
    if (closed && a == 0 && b + 2 == n) return false;  // the closing neighbour of the first segment
    const DOUBLEPOINT &p1 = p[a], &p2 = p[a + 1], &q1 = p[b], &q2 = p[b + 1];
    const double ax = p2.X - p1.X, ay = p2.Y - p1.Y, bx = q2.X - q1.X, by = q2.Y - q1.Y;
    const double den = ax * by - ay * bx;
    if (std::fabs(den) < 1e-18) return false;
    const double t = ((q1.X - p1.X) * by - (q1.Y - p1.Y) * bx) / den;
    const double u = ((q1.X - p1.X) * ay - (q1.Y - p1.Y) * ax) / den;
    if (t > 1 || u < 0 || u > 1 || t < 0) return false;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Crossings within the tolerance of a segment end are touches, not loops.
    if (t * la <= tol || (1 - t) * la <= tol || u * lb <= tol || (1 - u) * lb <= tol) return false;
    *x = DOUBLEPOINT{p1.X + t * ax, p1.Y + t * ay};
    return true;
  };
  if (n < 64) {
    for (size_t a = 0; a + 1 < n; ++a)
      for (size_t b = a + 2; b + 1 < n; ++b)
        if (loop(a, b)) return *i = a, *m = b, true;
    return false;
  }
  // Long contours: the pairs come from a tree of the segments' frames,
  // which gives every pair whose frames meet by a, then b: the first that
  // loops is the one the scan above would find first.
  // Kept between checks (one per thread, the check never nests).
  thread_local crossing::ChainTree tree;
  if (tree.Build(p)) {
    bool found = false;
    tree.ForPairs([&](int32_t s1, int32_t s2) {
      const size_t a = size_t(s1) - 1, b = size_t(s2) - 1;
      if (!loop(a, b)) return false;
      *i = a, *m = b;
      return found = true;
    });
    tree.Release();
    return found;
  }
  // A coordinate that is not finite: the pairs come from a grid of the
  // segments, which lists every pair that can cross.
  thread_local crossing::SegmentGrid grid;
  grid.Build(p, tol);
  size_t bestA = n, bestB = n;
  DOUBLEPOINT bestX{};
  grid.ForPairs([&](int32_t s1, int32_t s2) {
    const size_t a = size_t(s1) - 1, b = size_t(s2) - 1;
    if (b < a + 2 || b + 1 >= n || a > bestA || (a == bestA && b >= bestB)) return;
    // Segments whose frames are apart cannot cross.
    const DOUBLEPOINT &p1 = p[a], &p2 = p[a + 1], &q1 = p[b], &q2 = p[b + 1];
    if (std::max(p1.X, p2.X) < std::min(q1.X, q2.X) || std::max(q1.X, q2.X) < std::min(p1.X, p2.X) ||
        std::max(p1.Y, p2.Y) < std::min(q1.Y, q2.Y) || std::max(q1.Y, q2.Y) < std::min(p1.Y, p2.Y))
      return;
    if (loop(a, b)) bestA = a, bestB = b, bestX = *x;
  });
  grid.Release();
  if (bestA == n) return false;
  *i = bestA, *m = bestB, *x = bestX;
  return true;
}

int ReplaceContour(TDataEdit* m, int j, const std::vector<DOUBLEPOINT>& pts) {
  const int old = m->SubjectPointCount(j);
  for (int k = old; k >= 1; --k)
    if (!m->GoPointSubject(k, j) || !m->DeletePoint()) return 0;
  for (const DOUBLEPOINT& q : pts)
    if (!m->AppendPointSubject(j, q.X, q.Y)) return 0;
  return 1;
}

}  // namespace

int pcDeleteLoop(TPointCross* e, TDataEdit* m) {
  if (!e || !m || !m->Metric()) return 0;
  const double tol = std::max(e->Precision, kCrossMinPrecision);
  const int contours = m->SubjectCount();
  bool changed = false;
  for (int j = 0; j <= contours; ++j) {
    for (int guard = 0; guard < 100000; ++guard) {
      std::vector<DOUBLEPOINT> p = pcContourPoints(*m, j);
      size_t i, k;
      DOUBLEPOINT x;
      if (!FirstLoop(p, tol, &i, &k, &x)) break;
      // The loop runs from the crossing over points i+1 .. k back to it.
      std::vector<DOUBLEPOINT> loop{x};
      loop.insert(loop.end(), p.begin() + long(i) + 1, p.begin() + long(k) + 1);
      loop.push_back(x);
      std::vector<DOUBLEPOINT> rest(p.begin(), p.begin() + long(i) + 1);
      rest.push_back(x);
      rest.insert(rest.end(), p.begin() + long(k) + 1, p.end());
      const int s = m->CreateSubject();
      if (!s) return 0;
      auto area = [](const std::vector<DOUBLEPOINT>& r) { return std::fabs(overlay::SignedArea(r)); };
      const bool swap = area(loop) > area(rest);
      if (!ReplaceContour(m, j, swap ? loop : rest) || !ReplaceContour(m, s, swap ? rest : loop)) return 0;
      changed = true;
    }
  }
  if (changed) pcDeleteBeak(e, m);
  return 1;
}

int pcDeleteEqualPointSubject(TDataEdit* m, int subject, double tol) {
  if (!m || !m->Metric()) return 0;
  if (subject < 0) return m->DeleteEqualPoint(tol, 0);
  if (!m->FirstPointSubject(subject)) return 0;
  const bool closed = m->IsClosedSubject(subject) != 0;
  double kx, ky;
  if (!m->PointXY(1, subject, kx, ky)) return 0;
  for (int k = 2; k <= m->SubjectPointCount(subject);) {
    double x, y;
    if (!m->PointXY(k, subject, x, y)) return 0;
    if (std::fabs(x - kx) <= tol && std::fabs(y - ky) <= tol) {
      if (!m->GoPointSubject(k, subject) || !m->DeletePoint()) return 0;
      continue;
    }
    kx = x, ky = y;
    ++k;
  }
  if (closed && !m->IsClosedSubject(subject)) m->SetExclusiveSubject(subject, 1);
  return 1;
}

int pcFindPointBeak(POINTBEAK* table, int number, int onlyDone) {
  if (!table) return 0;
  for (int i = 0; i < kBeakTableSize && table[i].Number != 0; ++i)
    if (table[i].Number == number && (!onlyDone || table[i].Done)) return i + 1;
  return 0;
}

void pcSetFlagProcess(POINTBEAK* table, int number) {
  if (!table) return;
  for (int i = 0; i < kBeakTableSize; ++i)
    if (table[i].Number == number) {
      table[i].Done = 1;
      return;
    }
}

int pcDeletePointBeak(POINTBEAK* table, TDataEdit* m) {
  if (!table || !m) return 0;
  int deleted = 0;
  for (int i = 0; i < kBeakTableSize && table[i].Number != 0; ++i) {
    if (!table[i].Done) continue;
    const int v = table[i].Number - deleted;
    const bool closed = m->IsClosedSubject(0) != 0;
    if (!m->GoPointSubject(v, 0) || !m->DeletePoint()) return 0;
    ++deleted;
    if (v == 1 && closed) {
      double x, y;
      const int n = m->SubjectPointCount(0);
      if (m->PointXY(1, 0, x, y) && m->GoPointSubject(n, 0)) {
        m->XDouble(x);
        m->YDouble(y);
      }
    }
  }
  return 1;
}

int TPointCross::DragPoints(TDataEdit& metric, double distance, int subject) {
  return pcDragPoints(&metric, distance, subject);
}

int pcDragPoints(TDataEdit* m, double distance, int subject) {
  if (!m || !m->Metric() || subject < 0 || subject > m->SubjectCount() || m->IsClosedSubject(subject)) return 0;
  const int n = m->SubjectPointCount(subject);
  if (n < 2) return 1;
  auto drag = [&](int end, int inner) {
    double ex, ey, ix, iy;
    if (!m->PointXY(end, subject, ex, ey) || !m->PointXY(inner, subject, ix, iy)) return;
    if (std::fabs(ex - ix) <= 0.001 && std::fabs(ey - iy) <= 0.001) return;
    const double d = std::hypot(ex - ix, ey - iy), f = (d + distance) / d;
    if (m->GoPointSubject(end, subject)) {
      m->XDouble(ix + (ex - ix) * f);
      m->YDouble(iy + (ey - iy) * f);
    }
  };
  drag(1, 2);
  drag(n, n - 1);
  return 1;
}

void TPointCross::SeekVirtualPointByDistance(double x0, double y0, double* x, double* y, double distance) {
  pcSeekVirtualPointByDistance(x0, y0, x, y, distance);
}

void pcSeekVirtualPointByDistance(double ax, double ay, double* px, double* py, double distance) {
  if (!px || !py) return;
  if (std::fabs(*px - ax) <= 0.001 && std::fabs(*py - ay) <= 0.001) return;
  const double d = std::hypot(*px - ax, *py - ay);
  *px = ax + (*px - ax) * distance / d;
  *py = ay + (*py - ay) * distance / d;
}

}  // namespace kst
