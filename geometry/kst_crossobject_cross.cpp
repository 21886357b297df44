// The overlay engine's crossing pass: the object is snapped to the
// template, every meeting of a template segment with an object segment
// becomes a vertex of both, coinciding vertices are linked, and each
// segment is classified inside, outside or on the other set, which decides
// the location of the object.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "geometry/kst_crossobject.h"
#include "geometry/kst_ovlsegment.h"

namespace kst {

double ContourArea2(const POINTDESC* p, size_t n) {
  // Relative to the first point the closing side adds nothing.
  double a = 0;
  for (size_t k = 1; k + 1 < n; ++k)
    a += (p[k].X - p[0].X) * (p[k + 1].Y - p[0].Y) - (p[k + 1].X - p[0].X) * (p[k].Y - p[0].Y);
  return a;
}

namespace {

struct Key {
  double x, y;
  bool operator==(const Key& o) const { return x == o.x && y == o.y; }
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t a, b;
    double x = k.x == 0 ? 0.0 : k.x, y = k.y == 0 ? 0.0 : k.y;  // -0 and 0 are one key
    std::memcpy(&a, &x, 8);
    std::memcpy(&b, &y, 8);
    return size_t(a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C159E3779B9ull + (a << 6) + (a >> 2)));
  }
};

struct Seg {
  double x1, x2, y1, y2;
  int start;  // index of the start point in its set
};

DOUBLEPOINT Pt(const POINTDESC& p) { return {p.X, p.Y}; }

bool Near(const DOUBLEPOINT& a, const POINTDESC& b, double t) {
  return std::fabs(a.X - b.X) < t && std::fabs(a.Y - b.Y) < t;
}

bool Same(const DOUBLEPOINT& a, const POINTDESC& b) { return a.X == b.X && a.Y == b.Y; }

// Segments of a set (their end point a candidate), with their frames.
std::vector<Seg> Segments(const OBJECTDESC& s, double pad) {
  std::vector<Seg> out;
  int first = 0;
  for (int c = 0; c < s.ContourCount; ++c) {
    const int n = s.Counts[c];
    for (int k = first; k + 1 < first + n; ++k) {
      const POINTDESC &a = s.Points[k], &b = s.Points[k + 1];
      if (!(a.Flags & kCrossCandidate) && !(b.Flags & kCrossCandidate)) continue;
      out.push_back({std::min(a.X, b.X) - pad, std::max(a.X, b.X) + pad, std::min(a.Y, b.Y) - pad,
                     std::max(a.Y, b.Y) + pad, k});
    }
    first += n;
  }
  std::sort(out.begin(), out.end(), [](const Seg& a, const Seg& b) { return a.x1 < b.x1; });
  return out;
}

// Index of the other end of a closed contour for its first or last point, or -1.
int Twin(const OBJECTDESC& s, int index) {
  int first = 0;
  for (int c = 0; c < s.ContourCount; ++c) {
    const int n = s.Counts[c];
    if (index < first + n) {
      if (!(s.Points[first].Flags & kCrossClosed)) return -1;
      if (index == first) return first + n - 1;
      if (index == first + n - 1) return first;
      return -1;
    }
    first += n;
  }
  return -1;
}

constexpr double kTwoPi = 6.283185307179586;

double Ccw(double from, double to) {
  double d = std::fmod(to - from, kTwoPi);
  return d < 0 ? d + kTwoPi : d;
}

}  // namespace

int TCrossObject::CrossCutLineAndFrame(OBJECTDESC* set, const DFRAME* frame, double t) {
  if (ErrorCode) return 0;
  if (!set) return SetError(320, 0);
  if (!frame) return SetError(321, set->Number);
  if (!set->Points) return SetError(322, set->Number);
  if (set->PointCount < 2) return SetError(326, set->Number);
  for (int k = 0; k + 1 < set->PointCount; ++k) {
    POINTDESC &a = set->Points[k], &b = set->Points[k + 1];
    if (std::max(a.X, b.X) >= frame->X1 - t && std::min(a.X, b.X) <= frame->X2 + t &&
        std::max(a.Y, b.Y) >= frame->Y1 - t && std::min(a.Y, b.Y) <= frame->Y2 + t) {
      a.Flags |= kCrossCandidate;
      b.Flags |= kCrossCandidate;
    }
  }
  return 1;
}

int TCrossObject::AdjustObjectToTemplet(OBJECTDESC* adjusted, OBJECTDESC* reference, double t) {
  if (ErrorCode) return 0;
  if (!adjusted || !reference) return SetError(300, 0);
  if (t < 1e-6) return SetError(301, adjusted->Number);
  if (!adjusted->Points) return SetError(302, adjusted->Number);
  if (!reference->Points) return SetError(303, reference->Number);
  if (adjusted->ContourCount < 1) return SetError(304, adjusted->Number);
  if (reference->ContourCount < 1) return SetError(305, reference->Number);
  if (!adjusted->Counts) return SetError(306, adjusted->Number);
  if (!reference->Counts) return SetError(307, reference->Number);
  // Object points near a template vertex take the vertex's coordinates
  // (the nearest one); the template keeps its shape.
  if (reference != &Templet) return 1;
  std::vector<int> order;
  order.reserve(size_t(reference->PointCount));
  for (int k = 0; k < reference->PointCount; ++k) order.push_back(k);
  const POINTDESC* R = reference->Points;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return R[a].X < R[b].X; });
  for (int q = 0; q < adjusted->PointCount; ++q) {
    POINTDESC& Q = adjusted->Points[q];
    if (!(Q.Flags & kCrossCandidate) || (Q.Marks & 0x02)) continue;
    auto it = std::lower_bound(order.begin(), order.end(), Q.X - t, [&](int a, double x) { return R[a].X < x; });
    int best = -1;
    double bestD = 0;
    for (; it != order.end() && R[*it].X <= Q.X + t; ++it) {
      const POINTDESC& T = R[*it];
      if (std::fabs(T.Y - Q.Y) >= t || std::fabs(T.X - Q.X) >= t) continue;
      const double d = (T.X - Q.X) * (T.X - Q.X) + (T.Y - Q.Y) * (T.Y - Q.Y);
      if (best < 0 || d < bestD) best = *it, bestD = d;
    }
    if (best < 0 || (R[best].X == Q.X && R[best].Y == Q.Y)) continue;
    Q.X = R[best].X;
    Q.Y = R[best].Y;
    Q.Marks |= 0x02;
    const int twin = Twin(*adjusted, q);
    if (twin >= 0) {
      adjusted->Points[twin].X = Q.X;
      adjusted->Points[twin].Y = Q.Y;
      adjusted->Points[twin].Marks |= 0x02;
    }
    adjusted->Changed = 1;
  }
  return 1;
}

int TCrossObject::GetLocationObject(double precision) {
  if (ErrorCode) return 0;
  if (Object.Local > 1) {
    if (!Object.Points || Object.PointCount < 1) return SetError(134, 2);
    if (Object.ContourCount < 1 || Object.Counts[0] < 1) return SetError(136, 2);
    const DOUBLEPOINT p = Pt(Object.Points[0]);
    const int r = CheckPointInsideObject(&p, &Templet);
    if (ErrorCode) return 0;
    return Location = r == 2 ? 2 : 1;
  }
  if (Method == 1 && !ChangeDirect(&Object)) return 0;
  AdjustPrecision = std::max(1e-6, precision);
  const DFRAME tf{Templet.X1, Templet.Y1, Templet.X2, Templet.Y2};
  const DFRAME of{Object.X1, Object.Y1, Object.X2, Object.Y2};
  if (!CrossCutLineAndFrame(&Templet, &of, AdjustPrecision) || !CrossCutLineAndFrame(&Object, &tf, AdjustPrecision))
    return 0;
  if (!AdjustObjectToTemplet(&Object, &Templet, AdjustPrecision)) return 0;
  if (!AdjustObjectToTemplet(&Templet, &Object, AdjustPrecision)) return 0;
  return FindCrossPoints();
}

// Snaps object vertices onto nearby template segments, template vertices
// onto nearby object segments, and records every crossing and common
// stretch as new vertices of both sets; then inserts them.
int TCrossObject::SnapAndSplit() {
  const double t = AdjustPrecision, c = CrossPrecision;
  // Points within sqrt(10) t of a segment (squared distance up to 10 t^2)
  // are taken onto it.
  const double reach = std::sqrt(10.0) * t;
  const double pad = std::max(reach, 1e-6);
  std::vector<Seg> ts = Segments(Templet, pad), os = Segments(Object, pad);
  std::vector<std::vector<DOUBLEPOINT>> tSplit(size_t(Templet.PointCount)), oSplit(size_t(Object.PointCount));
  POINTDESC* T = Templet.Points;
  POINTDESC* O = Object.Points;

  auto moveObject = [&](int index, const DOUBLEPOINT& to) {
    O[index].X = to.X;
    O[index].Y = to.Y;
    O[index].Marks |= 0x02;
    const int twin = Twin(Object, index);
    if (twin >= 0) O[twin].X = to.X, O[twin].Y = to.Y, O[twin].Marks |= 0x02;
    Object.Changed = 1;
  };
  // Distance of p from segment a-b with the foot strictly inside it.
  auto footOn = [](const DOUBLEPOINT& p, const POINTDESC& a, const POINTDESC& b, DOUBLEPOINT& foot) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, l2 = dx * dx + dy * dy;
    if (l2 <= 0) return 1e300;
    const double u = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / l2;
    if (!(u > 0 && u < 1)) return 1e300;
    foot = {a.X + u * dx, a.Y + u * dy};
    return std::hypot(p.X - foot.X, p.Y - foot.Y);
  };

  auto pair = [&](int ai, int bi) -> int {
    POINTDESC &A0 = T[ai], &A1 = T[ai + 1];
    // Object ends near the template segment move onto it.
    for (int e : {bi, bi + 1}) {
      const DOUBLEPOINT q = Pt(O[e]);
      if ((O[e].Marks & 0x02) || Near(q, A0, t) || Near(q, A1, t)) continue;
      DOUBLEPOINT f{};
      if (footOn(q, A0, A1, f) <= reach) {
        tSplit[size_t(ai)].push_back(f);
        moveObject(e, f);
      }
    }
    // Template ends near the object segment become object vertices.
    for (int e : {ai, ai + 1}) {
      const DOUBLEPOINT q = Pt(T[e]);
      if (Near(q, O[bi], t) || Near(q, O[bi + 1], t)) continue;
      DOUBLEPOINT f{};
      if (footOn(q, O[bi], O[bi + 1], f) <= reach) oSplit[size_t(bi)].push_back(q);
    }
    const DOUBLEPOINT a0 = Pt(A0), a1 = Pt(A1), b0 = Pt(O[bi]), b1 = Pt(O[bi + 1]);
    DOUBLEPOINT p1{}, p2{};
    const int kind = OvlGetCrossPoint(&a0, &a1, &b0, &b1, &p1, &p2, c, 0);
    const int meet = kind & kOvlMeetMask;
    if (meet == 3) return SetError(448, 1);
    if (meet == 0) return 1;
    const int ends = kind & 0xF0;
    // Coinciding ends: the object end takes the template end's place.
    if (ends & kOvlA0B0) moveObject(bi, a0);
    if (ends & kOvlA1B1) moveObject(bi + 1, a1);
    if (ends & kOvlA0B1) moveObject(bi + 1, a0);
    if (ends & kOvlA1B0) moveObject(bi, a1);
    if (ends == 0x30 || ends == 0xC0) return 1;
    auto meetAt = [&](DOUBLEPOINT p) {
      if (Near(p, T[ai], c)) p = Pt(T[ai]);
      else if (Near(p, T[ai + 1], c)) p = Pt(T[ai + 1]);
      else if (Near(p, O[bi], c)) p = Pt(O[bi]);
      else if (Near(p, O[bi + 1], c)) p = Pt(O[bi + 1]);
      if (!Same(p, T[ai]) && !Same(p, T[ai + 1])) tSplit[size_t(ai)].push_back(p);
      if (Near(p, O[bi], c) && !Same(p, O[bi])) moveObject(bi, p);
      else if (Near(p, O[bi + 1], c) && !Same(p, O[bi + 1])) moveObject(bi + 1, p);
      else if (!Same(p, O[bi]) && !Same(p, O[bi + 1])) oSplit[size_t(bi)].push_back(p);
    };
    if (meet == 1) {
      if (!ends) meetAt(p1);
    } else {
      meetAt(p1);
      meetAt(p2);
    }
    return 1;
  };

  // Sort and sweep along X: each pair of segments whose frames meet is
  // tested once.
  std::vector<int> activeT, activeO;
  size_t i = 0, j = 0;
  auto overlapY = [](const Seg& a, const Seg& b) { return a.y1 <= b.y2 && b.y1 <= a.y2; };
  while (i < ts.size() || j < os.size()) {
    const bool takeT = j >= os.size() || (i < ts.size() && ts[i].x1 <= os[j].x1);
    if (takeT) {
      const Seg& a = ts[i];
      size_t w = 0;
      for (int k : activeO)
        if (os[size_t(k)].x2 >= a.x1) activeO[w++] = k;
      activeO.resize(w);
      for (int k : activeO)
        if (overlapY(a, os[size_t(k)]) && !pair(a.start, os[size_t(k)].start)) return 0;
      activeT.push_back(int(i++));
    } else {
      const Seg& b = os[j];
      size_t w = 0;
      for (int k : activeT)
        if (ts[size_t(k)].x2 >= b.x1) activeT[w++] = k;
      activeT.resize(w);
      for (int k : activeT)
        if (overlapY(ts[size_t(k)], b) && !pair(ts[size_t(k)].start, b.start)) return 0;
      activeO.push_back(int(j++));
    }
  }
  return ApplySplits(&Templet, tSplit) && ApplySplits(&Object, oSplit);
}

// Inserts the recorded points into their segments, in order along each.
int TCrossObject::ApplySplits(OBJECTDESC* set, std::vector<std::vector<DOUBLEPOINT>>& splits) {
  int64_t added = 0;
  for (int k = 0; k < set->PointCount; ++k) {
    auto& v = splits[size_t(k)];
    if (v.empty()) continue;
    const POINTDESC &a = set->Points[k], &b = set->Points[k + 1];
    std::sort(v.begin(), v.end(), [&](const DOUBLEPOINT& p, const DOUBLEPOINT& q) {
      return std::hypot(p.X - a.X, p.Y - a.Y) < std::hypot(q.X - a.X, q.Y - a.Y);
    });
    size_t w = 0;
    for (const DOUBLEPOINT& p : v) {
      if (Same(p, a) || Same(p, b)) continue;
      if (w > 0 && v[w - 1].X == p.X && v[w - 1].Y == p.Y) continue;
      v[w++] = p;
    }
    v.resize(w);
    added += int64_t(w);
  }
  if (!added) return 1;
  if (set->PointCount + added > Capacity) return Overflow(set);
  // The result region serves as scratch: the new records are laid out there
  // and copied back.
  POINTDESC* scratch = Result.Points;
  int out = 0, read = 0;
  for (int c = 0; c < set->ContourCount; ++c) {
    const int n = set->Counts[c];
    int count = 0;
    for (int k = 0; k < n; ++k, ++read) {
      scratch[out++] = set->Points[read];
      ++count;
      if (k + 1 >= n) continue;
      const POINTDESC &a = set->Points[read], &b = set->Points[read + 1];
      for (const DOUBLEPOINT& p : splits[size_t(read)]) {
        POINTDESC q{};
        q.X = p.X;
        q.Y = p.Y;
        q.Flags = kCrossCandidate;
        if (Heights) {
          const double d0 = (a.X - q.X) * (a.X - q.X) + (a.Y - q.Y) * (a.Y - q.Y);
          const double d1 = (b.X - q.X) * (b.X - q.X) + (b.Y - q.Y) * (b.Y - q.Y);
          if (std::fabs(b.H - a.H) < 1e-6 || d0 < 1e-6) q.H = a.H;
          else if (d1 < 1e-6) q.H = b.H;
          else q.H = a.H + (b.H - a.H) * std::sqrt(d0 / (d0 + d1));
        }
        scratch[out++] = q;
        ++count;
      }
    }
    set->Counts[c] = count;
  }
  std::memcpy(set->Points, scratch, size_t(out) * sizeof(POINTDESC));
  std::memset(scratch, 0, size_t(out) * sizeof(POINTDESC));
  set->PointCount = out;
  set->Changed = 1;
  return 1;
}

void TCrossObject::LinkSets() {
  std::unordered_map<Key, int, KeyHash> at;
  at.reserve(size_t(Templet.PointCount) * 2);
  for (int k = 0; k < Templet.PointCount; ++k) at.emplace(Key{Templet.Points[k].X, Templet.Points[k].Y}, k);
  int first = 0;
  for (int c = 0; c < Object.ContourCount; ++c) {
    const int n = Object.Counts[c];
    bool linked = false;
    for (int k = first; k < first + n; ++k) {
      POINTDESC& q = Object.Points[k];
      auto it = at.find(Key{q.X, q.Y});
      if (it == at.end()) continue;
      q.Link = it->second + 1;
      Templet.Points[it->second].Link = k + 1;
      const int twin = Twin(Templet, it->second);
      if (twin >= 0) Templet.Points[twin].Link = k + 1;
      linked = true;
    }
    if (linked) Object.Points[first].Flags |= kCrossLinked;
    first += n;
  }
  first = 0;
  for (int c = 0; c < Templet.ContourCount; ++c) {
    const int n = Templet.Counts[c];
    for (int k = first; k < first + n; ++k)
      if (Templet.Points[k].Link) {
        Templet.Points[first].Flags |= kCrossLinked;
        break;
      }
    first += n;
  }
}

// Classifies every segment of the set against the other set: on it (the
// other set has the same segment), or inside or outside it, decided once
// per stretch between linked points, locally at the linked point when the
// other set passes it once, else by the midpoint.
int TCrossObject::MarkSet(OBJECTDESC* set, OBJECTDESC* other, std::vector<uint8_t>& classes) {
  classes.assign(size_t(set->PointCount), 0);
  const bool closedOther = other == &Templet ? (TempletClosed && Mode != 256) : true;
  // Directed segments of the other set.
  std::unordered_map<Key, std::vector<int>, KeyHash> vertices;
  struct EdgeKey {
    Key a, b;
    bool operator==(const EdgeKey& o) const { return a == o.a && b == o.b; }
  };
  struct EdgeHash {
    size_t operator()(const EdgeKey& e) const { return KeyHash()(e.a) * 31 + KeyHash()(e.b); }
  };
  std::unordered_map<EdgeKey, int, EdgeHash> edges;
  edges.reserve(size_t(other->PointCount) * 2);
  std::vector<int> contourOf(size_t(other->PointCount)), firstOf, countOf;
  std::vector<char> inLeft;
  int first = 0;
  for (int c = 0; c < other->ContourCount; ++c) {
    const int n = other->Counts[c];
    const POINTDESC* p = other->Points + first;
    const bool closed = (p[0].Flags & kCrossClosed) != 0;
    firstOf.push_back(first);
    countOf.push_back(n);
    const double a = ContourArea2(p, size_t(n));
    inLeft.push_back(c == 0 ? a > 0 : a < 0);
    for (int k = 0; k < n; ++k) {
      contourOf[size_t(first + k)] = c;
      if (k + 1 < n) edges.emplace(EdgeKey{{p[k].X, p[k].Y}, {p[k + 1].X, p[k + 1].Y}}, c);
      if (!(closed && k == n - 1)) vertices[Key{p[k].X, p[k].Y}].push_back(first + k);
    }
    first += n;
  }
  // The side of direction v->e at a vertex the other set passes once: 1
  // inside, 2 outside, 0 unknown.
  auto local = [&](const POINTDESC& v, const POINTDESC& e) -> int {
    if (!closedOther) return 0;
    auto it = vertices.find(Key{v.X, v.Y});
    if (it == vertices.end() || it->second.size() != 1) return 0;
    const int j = it->second[0];
    const int c = contourOf[size_t(j)];
    const int f = firstOf[size_t(c)], n = countOf[size_t(c)];
    const POINTDESC* p = other->Points + f;
    if (!(p[0].Flags & kCrossClosed) || n < 4) return 0;
    const int m = n - 1;  // distinct points
    const int jj = j - f;
    int prev = jj, next = jj;
    for (int s = 0; s < m; ++s) {
      prev = (prev + m - 1) % m;
      if (p[prev].X != v.X || p[prev].Y != v.Y) break;
    }
    for (int s = 0; s < m; ++s) {
      next = (next + 1) % m;
      if (p[next].X != v.X || p[next].Y != v.Y) break;
    }
    const double aN = std::atan2(p[next].Y - v.Y, p[next].X - v.X);
    const double aP = std::atan2(p[prev].Y - v.Y, p[prev].X - v.X);
    const double aD = std::atan2(e.Y - v.Y, e.X - v.X);
    const double eps = 1e-12;
    if (std::fabs(Ccw(aN, aD)) < eps || std::fabs(Ccw(aD, aN)) < eps || std::fabs(Ccw(aP, aD)) < eps ||
        std::fabs(Ccw(aD, aP)) < eps)
      return 0;
    const bool inside = inLeft[size_t(c)] ? Ccw(aN, aD) < Ccw(aN, aP) : Ccw(aP, aD) < Ccw(aP, aN);
    return inside ? 1 : 2;
  };
  auto byPoint = [&](const POINTDESC& s, const POINTDESC& e) -> int {
    if (!closedOther) return 2;
    for (double u : {0.5, 0.25, 0.75}) {
      const DOUBLEPOINT m{s.X + (e.X - s.X) * u, s.Y + (e.Y - s.Y) * u};
      const int r = CheckPointInsideObject(&m, other);
      if (ErrorCode) return -1;
      if (r) return r;
    }
    return kCrossOnSame;
  };
  first = 0;
  for (int c = 0; c < set->ContourCount; ++c) {
    const int n = set->Counts[c];
    POINTDESC* p = set->Points + first;
    int previous = 0;
    bool any[16] = {};
    bool linked = false;
    for (int k = 1; k < n; ++k) {
      const POINTDESC &s = p[k - 1], &e = p[k];
      int cls = 0;
      if (s.Link && e.Link) {
        if (edges.count(EdgeKey{{s.X, s.Y}, {e.X, e.Y}})) cls = kCrossOnSame;
        else if (edges.count(EdgeKey{{e.X, e.Y}, {s.X, s.Y}})) cls = kCrossOnOpposite;
      }
      if (!cls) {
        if (s.Link) {
          linked = true;
          cls = local(s, e);
          if (!cls) cls = byPoint(s, e);
        } else if (previous == 1 || previous == 2) {
          cls = previous;
        } else {
          cls = byPoint(s, e);
        }
        if (cls < 0) return 0;
      } else {
        linked = true;
      }
      classes[size_t(first + k)] = uint8_t(cls);
      p[k].Flags = uint8_t((p[k].Flags & kCrossCandidate) | cls);
      any[cls & 0x0F] = true;
      previous = cls;
    }
    if (p[n - 1].Link) linked = true;
    // The class of the contour on its first point.
    uint8_t contour = 0;
    if (!closedOther) any[1] = any[2] = false;
    const bool allOn = !any[1] && !any[2] && (any[kCrossOnSame] || any[kCrossOnOpposite]);
    if (allOn) contour = kCrossOnSame;
    else if (linked || (any[1] && any[2])) contour = kCrossLinked;
    else if (!closedOther) contour = 0;
    else if (any[1]) contour = kCrossInside;
    else if (any[2]) contour = kCrossOutside;
    p[0].Flags = uint8_t((p[0].Flags & ~0x07) | contour);
    first += n;
  }
  return 1;
}

int TCrossObject::LocationFromMarks() {
  int first = 0;
  const bool closed = TempletClosed && Mode != 256;
  if (!closed) {
    uint8_t all = 0x07, any = 0;
    for (int c = 0; c < Object.ContourCount; ++c) {
      all &= Object.Points[first].Flags;
      any |= Object.Points[first].Flags;
      first += Object.Counts[c];
    }
    return all == 0x07 ? 1 : any ? 3 : 2;
  }
  int B = 3;
  bool crossed = false;
  for (int c = 0; c < Object.ContourCount; ++c) {
    const uint8_t f = Object.Points[first].Flags & 0x07;
    if (f == kCrossLinked) crossed = true;
    else B &= f;
    first += Object.Counts[c];
  }
  if (crossed || B == 0) return 3;
  int location = B == 2 ? 2 : 1;
  if (Method == 1) {
    // Template segments inside the object: the template (or one of its
    // holes) lies inside the object, which is then not wholly inside it.
    bool templetInside = false;
    for (int k = 0; k < Templet.PointCount && !templetInside; ++k)
      templetInside = k < int(TempletClass.size()) && TempletClass[size_t(k)] == kCrossInside;
    if (templetInside) location = location == 2 ? 4 : 3;
  }
  return location;
}

int TCrossObject::FindCrossPoints() {
  if (ErrorCode) return 0;
  if (Location) return Location;
  if (Templet.ContourCount < 1) return SetError(442, 1);
  if (Object.ContourCount < 1) return SetError(443, 2);
  const bool closed = TempletClosed && Mode != 256;
  auto uniform = [&](uint8_t cls) {
    ObjectClass.assign(size_t(Object.PointCount), cls);
    TempletClass.assign(size_t(Templet.PointCount), uint8_t(kCrossOutside));
    int first = 0;
    for (int c = 0; c < Object.ContourCount; ++c) {
      for (int k = first + 1; k < first + Object.Counts[c]; ++k)
        Object.Points[k].Flags = uint8_t((Object.Points[k].Flags & kCrossCandidate) | cls);
      Object.Points[first].Flags = uint8_t((Object.Points[first].Flags & ~0x07) | (closed ? cls : 0));
      first += Object.Counts[c];
    }
  };
  // Frames apart.
  if (Templet.X1 > Object.X2 || Object.X1 > Templet.X2 || Templet.Y1 > Object.Y2 || Object.Y1 > Templet.Y2) {
    uniform(kCrossOutside);
    return Location = 2;
  }
  // A large object strictly inside the template's frame that no template
  // segment (nor vertex) reaches: one point decides.
  if (closed && Object.PointCount > 20 && Object.X1 > Templet.X1 && Object.X2 < Templet.X2 &&
      Object.Y1 > Templet.Y1 && Object.Y2 < Templet.Y2) {
    const DFRAME of{Object.X1, Object.Y1, Object.X2, Object.Y2};
    bool reached = false;
    int first = 0;
    for (int c = 0; c < Templet.ContourCount && !reached; ++c) {
      const int n = Templet.Counts[c];
      if (n < 2) return SetError(444, 1);
      for (int k = first; k < first + n && !reached; ++k) {
        const POINTDESC& q = Templet.Points[k];
        if (q.X >= of.X1 && q.X <= of.X2 && q.Y >= of.Y1 && q.Y <= of.Y2) reached = true;
        if (k + 1 < first + n) {
          const DOUBLEPOINT a = Pt(q), b = Pt(Templet.Points[k + 1]);
          if (OvlCrossTestFrame(&a, &b, &of, CrossPrecision)) reached = true;
        }
      }
      first += n;
    }
    if (!reached) {
      const DOUBLEPOINT p = Pt(Object.Points[0]);
      const int r = CheckPointInsideObject(&p, &Templet);
      if (ErrorCode) return 0;
      uniform(r == 2 ? kCrossOutside : kCrossInside);
      return Location = r == 2 ? 2 : 1;
    }
  }
  if (!SnapAndSplit()) return 0;
  LinkSets();
  if (closed) {
    if (!MarkSet(&Object, &Templet, ObjectClass)) return 0;
    if (Method == 1 && !MarkSet(&Templet, &Object, TempletClass)) return 0;
  } else {
    if (!MarkSet(&Object, &Templet, ObjectClass)) return 0;
  }
  Object.X1 = Object.Y1 = 1e308;
  Object.X2 = Object.Y2 = -1e308;
  for (int k = 0; k < Object.PointCount; ++k) {
    Object.X1 = std::min(Object.X1, Object.Points[k].X), Object.Y1 = std::min(Object.Y1, Object.Points[k].Y);
    Object.X2 = std::max(Object.X2, Object.Points[k].X), Object.Y2 = std::max(Object.Y2, Object.Points[k].Y);
  }
  return Location = LocationFromMarks();
}

}  // namespace kst
