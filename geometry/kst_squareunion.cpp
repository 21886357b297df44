// Union of two areas by the shortest bridges between their outlines.
#include "geometry/kst_squareunion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/kst_pointcross_search.h"
#include "geometry/kst_union_rings.h"

namespace kst {

namespace {

using overlay::Ring;

// A place on a closed ring: side `seg` (from vertex seg to seg + 1) at t.
struct Pos {
  size_t seg;
  double t;
};

struct Bridge {
  Pos p, q;  // ends on the first and on the second outline
  double length;
};

DOUBLEPOINT At(const Ring& r, const Pos& a) {
  const DOUBLEPOINT& u = r[a.seg];
  const DOUBLEPOINT& v = r[a.seg + 1];
  return DOUBLEPOINT{u.X + (v.X - u.X) * a.t, u.Y + (v.Y - u.Y) * a.t};
}

// The stretch of a closed ring from a to b walking forward.
Ring Forward(const Ring& r, Pos a, Pos b) {
  const size_t n = r.size() - 1;  // sides
  Ring out{At(r, a)};
  if (a.seg == b.seg && a.t <= b.t) {
    out.push_back(At(r, b));
    return out;
  }
  for (size_t s = (a.seg + 1) % n;; s = (s + 1) % n) {
    out.push_back(r[s]);
    if (s == b.seg) break;
  }
  out.push_back(At(r, b));
  return out;
}

double Cross(const DOUBLEPOINT& o, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// 1 when the open segments a-b and c-d cross properly.
bool Crosses(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& c, const DOUBLEPOINT& d) {
  const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  const double e = 1e-9 * (std::fabs(d1) + std::fabs(d2) + std::fabs(d3) + std::fabs(d4) + 1e-12);
  return ((d1 > e && d2 < -e) || (d1 < -e && d2 > e)) && ((d3 > e && d4 < -e) || (d3 < -e && d4 > e));
}

// A bridge that crosses neither outline.
bool Clear(const Ring& p, const Ring& q, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  for (const Ring* r : {&p, &q})
    for (size_t i = 0; i + 1 < r->size(); ++i)
      if (Crosses(a, b, (*r)[i], (*r)[i + 1])) return false;
  return true;
}

// The nearest place on ring r to point x.
Pos Nearest(const Ring& r, const DOUBLEPOINT& x, double* d) {
  Pos best{0, 0};
  *d = 1e300;
  for (size_t j = 0; j + 1 < r.size(); ++j) {
    double t = 0;
    const double e = crossing::SegmentDistance(x, r[j], r[j + 1], &t);
    if (e < *d) *d = e, best = Pos{j, t};
  }
  if (best.t >= 1.0) best = Pos{(best.seg + 1) % (r.size() - 1), 0.0};
  return best;
}

// Candidate bridges from every vertex of each outline to its nearest place
// on the other, shortest first; those crossing an outline are left out.
std::vector<Bridge> Bridges(const Ring& p, const Ring& q) {
  std::vector<Bridge> out;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    double d = 0;
    const Pos at = Nearest(q, p[i], &d);
    out.push_back(Bridge{Pos{i, 0}, at, d});
  }
  for (size_t i = 0; i + 1 < q.size(); ++i) {
    double d = 0;
    const Pos at = Nearest(p, q[i], &d);
    out.push_back(Bridge{at, Pos{i, 0}, d});
  }
  std::stable_sort(out.begin(), out.end(), [](const Bridge& a, const Bridge& b) { return a.length < b.length; });
  std::vector<Bridge> clear;
  for (const Bridge& b : out)
    if (b.length > 1e-6 && Clear(p, q, At(p, b.p), At(q, b.q))) clear.push_back(b);
  return clear;
}

double Area(const std::vector<overlay::Polygon>& parts) {
  double a = 0;
  for (const overlay::Polygon& g : parts) {
    a += std::fabs(overlay::SignedArea(g.shell));
    for (const Ring& h : g.holes) a -= std::fabs(overlay::SignedArea(h));
  }
  return a;
}

// The gap between two bridges: the ring along the first outline from the
// first bridge to the second, back along the second outline. Of the four
// ways round, the smallest that covers neither outline; empty when none.
// The halves of the gap ring as it is built: along the first outline, then
// back along the second.
struct GapHalves {
  Ring along, back;
};

Ring Gap(const Ring& p, const Ring& q, const Bridge& b1, const Bridge& b2, double tol, GapHalves* halves = nullptr) {
  if (std::hypot(At(p, b1.p).X - At(p, b2.p).X, At(p, b1.p).Y - At(p, b2.p).Y) < 1e-6 &&
      std::hypot(At(q, b1.q).X - At(q, b2.q).X, At(q, b1.q).Y - At(q, b2.q).Y) < 1e-6)
    return {};
  if (Crosses(At(p, b1.p), At(q, b1.q), At(p, b2.p), At(q, b2.q))) return {};
  Ring best;
  double bestArea = 0;
  for (int dp = 0; dp < 2; ++dp)
    for (int dq = 0; dq < 2; ++dq) {
      Ring ring = dp ? Forward(p, b1.p, b2.p) : Forward(p, b2.p, b1.p);
      if (!dp) std::reverse(ring.begin(), ring.end());
      Ring back = dq ? Forward(q, b2.q, b1.q) : Forward(q, b1.q, b2.q);
      if (!dq) std::reverse(back.begin(), back.end());
      const size_t alongSize = ring.size();
      ring.insert(ring.end(), back.begin(), back.end());
      ring.push_back(ring.front());
      const double area = std::fabs(overlay::SignedArea(ring));
      if (area <= tol * tol || (!best.empty() && area >= bestArea)) continue;
      const double slack = tol * 4 * (ring.size() + p.size() + q.size());
      if (Area(overlay::Overlay({ring}, {p}, overlay::kIntersection, tol)) > slack) continue;
      if (Area(overlay::Overlay({ring}, {q}, overlay::kIntersection, tol)) > slack) continue;
      if (halves) {
        halves->along.assign(ring.begin(), ring.begin() + long(alongSize));
        halves->back.assign(ring.begin() + long(alongSize), ring.end() - 1);
      }
      best = std::move(ring);
      bestArea = area;
    }
  return best;
}

// A place on an open line: vertex `seg` and the part t of the side behind it.
struct LinePos {
  double at;  // seg + t
  DOUBLEPOINT point;
};

LinePos NearestOnLine(const Ring& line, const DOUBLEPOINT& x, double* d) {
  LinePos best{0, line.front()};
  *d = 1e300;
  for (size_t j = 0; j + 1 < line.size(); ++j) {
    double t = 0;
    const double e = crossing::SegmentDistance(x, line[j], line[j + 1], &t);
    if (e < *d) {
      *d = e;
      const DOUBLEPOINT& u = line[j];
      const DOUBLEPOINT& v = line[j + 1];
      best = LinePos{double(j) + t, DOUBLEPOINT{u.X + (v.X - u.X) * t, u.Y + (v.Y - u.Y) * t}};
    }
  }
  return best;
}

DOUBLEPOINT PointAt(const Ring& line, double at) {
  const size_t j = std::min(size_t(at), line.size() - 1);
  if (j + 1 >= line.size()) return line.back();
  const double t = at - double(j);
  const DOUBLEPOINT& u = line[j];
  const DOUBLEPOINT& v = line[j + 1];
  return DOUBLEPOINT{u.X + (v.X - u.X) * t, u.Y + (v.Y - u.Y) * t};
}

// The stretch of an open line from place a to place b (a below b).
void AppendStretch(Ring& out, const Ring& line, double a, double b) {
  out.push_back(PointAt(line, a));
  for (size_t k = size_t(std::floor(a)) + 1; double(k) < b; ++k) out.push_back(line[k]);
  out.push_back(PointAt(line, b));
}

// The pocket of a gap where its two sides part by more than the limit: the
// ring bounded by the two sides and by two inner bridges, each from the
// last vertex within the limit (before the first vertex beyond it, and
// after the last one) to its nearest place on the other side. Empty when
// every vertex of both sides lies within the limit.
Ring Pocket(const GapHalves& gap, double limit) {
  const Ring& p = gap.along;
  Ring q(gap.back.rbegin(), gap.back.rend());  // both sides from the first bridge to the second
  if (p.size() < 2 || q.size() < 2) return {};
  std::vector<LinePos> pf(p.size()), qf(q.size());
  std::vector<bool> pfar(p.size()), qfar(q.size());
  int fp = -1, lp = -1, fq = -1, lq = -1;
  for (size_t i = 0; i < p.size(); ++i) {
    double d = 0;
    pf[i] = NearestOnLine(q, p[i], &d);
    if ((pfar[i] = d > limit)) {
      if (fp < 0) fp = int(i);
      lp = int(i);
    }
  }
  for (size_t i = 0; i < q.size(); ++i) {
    double d = 0;
    qf[i] = NearestOnLine(p, q[i], &d);
    if ((qfar[i] = d > limit)) {
      if (fq < 0) fq = int(i);
      lq = int(i);
    }
  }
  if (fp < 0 && fq < 0) return {};
  // The bridge ends are within the limit, so a first vertex beyond it has a
  // vertex before it and a last one a vertex after it. The inner bridge
  // taken at each end is the one that keeps every vertex beyond the limit
  // of the other side inside the pocket.
  double ps = 0, qs = 0, pe = 0, qe = 0;
  if (fp > 0 && (fq < 0 || pf[size_t(fp - 1)].at <= fq)) {
    ps = fp - 1, qs = pf[size_t(fp - 1)].at;
  } else if (fq > 0) {
    ps = qf[size_t(fq - 1)].at, qs = fq - 1;
  } else {
    return {};
  }
  if (lp >= 0 && size_t(lp) + 1 < p.size() && (lq < 0 || pf[size_t(lp + 1)].at >= lq)) {
    pe = lp + 1, qe = pf[size_t(lp + 1)].at;
  } else if (lq >= 0 && size_t(lq) + 1 < q.size()) {
    pe = qf[size_t(lq + 1)].at, qe = lq + 1;
  } else {
    return {};
  }
  if (!(ps < pe) || !(qs < qe)) return {};
  Ring ring;
  AppendStretch(ring, p, ps, pe);
  Ring back;
  AppendStretch(back, q, qs, qe);
  ring.insert(ring.end(), back.rbegin(), back.rend());
  ring.push_back(ring.front());
  return ring;
}

std::vector<overlay::Polygon> Joined(const std::vector<Ring>& a, const std::vector<Ring>& b, const Ring& gap,
                                     double tol) {
  std::vector<overlay::Polygon> first = overlay::Overlay(a, {gap}, overlay::kUnion, tol);
  if (first.size() != 1) return {};
  std::vector<Ring> rings{first[0].shell};
  rings.insert(rings.end(), first[0].holes.begin(), first[0].holes.end());
  std::vector<overlay::Polygon> all = overlay::Overlay(rings, b, overlay::kUnion, tol);
  return all.size() == 1 ? all : std::vector<overlay::Polygon>{};
}

Ring Outline(TDataEdit& m) {
  Ring r;
  for (const DOUBLEPOINT& x : pcContourPoints(m, 0))
    if (r.empty() || std::fabs(x.X - r.back().X) > 1e-6 || std::fabs(x.Y - r.back().Y) > 1e-6) r.push_back(x);
  return r;
}

}  // namespace

int TSquareUnion::Union(long long first, long long second, long long result, double limit, long) {
  auto* a = reinterpret_cast<TObjectInfo*>(first);
  auto* b = reinterpret_cast<TObjectInfo*>(second);
  auto* out = reinterpret_cast<TObjectInfo*>(result);
  if (!a || !b || !out || a == b || a == out || b == out) return 0;
  TDataEdit ma, mb;
  if (!a->Metric().Metric() || !b->Metric().Metric() || !a->PutDataPlane(ma) || !b->PutDataPlane(mb)) return 0;
  if (!unionrings::Finite(ma) || !unionrings::Finite(mb)) return 0;
  const Ring p = Outline(ma), q = Outline(mb);
  auto closed = [](const Ring& r) {
    return r.size() >= 4 && std::fabs(r.front().X - r.back().X) < 1e-6 && std::fabs(r.front().Y - r.back().Y) < 1e-6;
  };
  if (!closed(p) || !closed(q) || overlay::SignedArea(p) == 0 || overlay::SignedArea(q) == 0) return 0;
  const double tol = kCrossMinPrecision;
  const std::vector<Bridge> bridges = Bridges(p, q);
  if (bridges.size() < 2) return 0;
  const std::vector<Ring> ra = unionrings::Contours(ma, true), rb = unionrings::Contours(mb, true);
  std::vector<overlay::Polygon> joined;
  // Outlines side by side within the limit: the pair of bridges within it
  // that gives the largest area.
  if (limit > 0 && bridges[1].length < limit) {
    std::vector<Bridge> within;
    for (const Bridge& x : bridges)
      if (x.length < limit && within.size() < 48) within.push_back(x);
    double best = -1;
    GapHalves won;
    for (size_t i = 0; i < within.size(); ++i)
      for (size_t j = i + 1; j < within.size(); ++j) {
        GapHalves halves;
        const Ring gap = Gap(p, q, within[i], within[j], tol, &halves);
        if (gap.empty()) continue;
        const double area = std::fabs(overlay::SignedArea(gap));
        if (area <= best) continue;
        std::vector<overlay::Polygon> u = Joined(ra, rb, gap, tol);
        if (u.empty()) continue;
        best = area;
        joined = std::move(u);
        won = std::move(halves);
      }
    // Where the two sides of the gap part by more than the limit, that
    // pocket stays open as a hole of the result.
    const Ring pocket = joined.empty() ? Ring() : Pocket(won, limit);
    if (pocket.size() >= 4 && std::fabs(overlay::SignedArea(pocket)) > tol * tol) {
      std::vector<Ring> rings{joined[0].shell};
      rings.insert(rings.end(), joined[0].holes.begin(), joined[0].holes.end());
      std::vector<overlay::Polygon> open = overlay::Overlay(rings, {pocket}, overlay::kDifference, tol);
      if (open.size() == 1) joined = std::move(open);
    }
  }
  // Otherwise the two shortest bridges that make a gap.
  for (size_t j = 1; joined.empty() && j < bridges.size() && j < 400; ++j) {
    const Ring gap = Gap(p, q, bridges[0], bridges[j], tol);
    if (!gap.empty()) joined = Joined(ra, rb, gap, tol);
  }
  if (joined.empty()) return 0;
  // Every point is written before the result is replaced: a failed write
  // leaves the result object as it was.
  TDataEdit plane;
  if (!unionrings::WritePolygon(plane, int(kIdDouble2), joined[0])) return 0;
  TDataEdit backup;
  if (out->Metric().Metric() && !backup.Load(out->Metric())) return 0;
  if (!out->GetDataPlane(plane)) {
    if (backup.Metric()) out->Metric().Load(backup);
    return 0;
  }
  return 1;
}

}  // namespace kst
