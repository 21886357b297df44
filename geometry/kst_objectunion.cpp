// Union of two lines or two areas: loading, the retry ladder (plain union,
// one adjustment, the swapped reload), the joining of line ends and the
// snapping of points onto the other contour.
#include "geometry/kst_objectunion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "geometry/kst_pointcross_search.h"
#include "geometry/kst_union_rings.h"

namespace kst {

namespace {

using overlay::Ring;

double Dist(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

bool Closed(const Ring& r) { return r.size() > 1 && r.front().X == r.back().X && r.front().Y == r.back().Y; }

// The number of point pairs of a and b that coincide within tol (both
// coordinates), stopping once more than `enough` are found.
int CommonPoints(const Ring& a, const Ring& b, double tol, int enough) {
  std::unordered_map<long long, std::vector<size_t>> cells;
  auto key = [tol](double x, double y) {
    return (static_cast<long long>(std::floor(x / tol)) * 73856093LL) ^ static_cast<long long>(std::floor(y / tol));
  };
  auto cellOf = [tol](double v) { return static_cast<long long>(std::floor(v / tol)); };
  for (size_t i = 0; i < b.size(); ++i) cells[key(b[i].X, b[i].Y)].push_back(i);
  int count = 0;
  for (const DOUBLEPOINT& p : a) {
    const long long cx = cellOf(p.X), cy = cellOf(p.Y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        auto it = cells.find(((cx + dx) * 73856093LL) ^ (cy + dy));
        if (it == cells.end()) continue;
        for (size_t j : it->second)
          if (std::fabs(b[j].X - p.X) < tol && std::fabs(b[j].Y - p.Y) < tol && ++count > enough) return count;
      }
  }
  return count;
}

// Two lines joined at the ends named by the code (see IsObjectLineLimit),
// through the midpoint of the two joined ends.
Ring JoinLines(const Ring& a, const Ring& b, int code) {
  Ring out;
  const size_t c1 = a.size(), c2 = b.size();
  auto mid = [](const DOUBLEPOINT& p, const DOUBLEPOINT& q) { return DOUBLEPOINT{(p.X + q.X) / 2, (p.Y + q.Y) / 2}; };
  switch (code) {
    case 1:
      for (size_t k = c2; k >= 2; --k) out.push_back(b[k - 1]);
      out.push_back(mid(a[0], b[0]));
      for (size_t k = 1; k < c1; ++k) out.push_back(a[k]);
      break;
    case 2:
      for (size_t k = 0; k + 1 < c2; ++k) out.push_back(b[k]);
      out.push_back(mid(a[0], b[c2 - 1]));
      for (size_t k = 1; k < c1; ++k) out.push_back(a[k]);
      break;
    case 3:
      for (size_t k = 0; k + 1 < c1; ++k) out.push_back(a[k]);
      out.push_back(mid(a[c1 - 1], b[0]));
      for (size_t k = 1; k < c2; ++k) out.push_back(b[k]);
      break;
    case 4:
      for (size_t k = 0; k + 1 < c1; ++k) out.push_back(a[k]);
      out.push_back(mid(a[c1 - 1], b[c2 - 1]));
      for (size_t k = c2 - 1; k >= 1; --k) out.push_back(b[k - 1]);
      break;
    default:
      break;
  }
  return out;
}

int JoinCode(const Ring& a, const Ring& b, double limit) {
  if (a.empty() || b.empty()) return 0;
  const double d[4] = {Dist(a.front(), b.front()), Dist(a.front(), b.back()), Dist(a.back(), b.front()),
                       Dist(a.back(), b.back())};
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (d[k] < d[best]) best = k;
  return d[best] > limit ? 0 : best + 1;
}

// A shell that passes through one point twice: two areas meeting at a point.
// The points (all but the closing one) go into an open-addressing table
// keyed by their coordinates, with -0 taken as 0 as the comparison does.
bool TouchesItself(const Ring& r) {
  const size_t n = r.empty() ? 0 : r.size() - 1;
  if (n < 2) return false;
  size_t size = 16;
  while (size < 2 * n) size <<= 1;
  thread_local std::vector<uint32_t> table;  // point index + 1, 0 free
  table.assign(size, 0);
  auto bits = [](double v) {
    uint64_t b;
    v += 0.0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  bool twice = false;
  for (size_t i = 0; i < n && !twice; ++i) {
    const DOUBLEPOINT& p = r[i];
    if (p.X != p.X || p.Y != p.Y) continue;  // never equal to any point
    uint64_t h = bits(p.X) * 0x9E3779B97F4A7C15ULL ^ (bits(p.Y) + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 29;
    for (size_t at = size_t(h) & (size - 1);; at = (at + 1) & (size - 1)) {
      const uint32_t e = table[at];
      if (!e) {
        table[at] = uint32_t(i + 1);
        break;
      }
      if (r[e - 1].X == p.X && r[e - 1].Y == p.Y) {
        twice = true;
        break;
      }
    }
  }
  if (table.capacity() > (size_t(1) << 20)) std::vector<uint32_t>().swap(table);
  return twice;
}

// Replaces the main contour of a metric by the points, keeping its
// subobjects: 1, or 0.
int ReplaceMain(TDataEdit& m, const Ring& pts) {
  TDataEdit n;
  if (!n.Create(int(m.Kind()), m.IsTextMetric())) return 0;
  for (const DOUBLEPOINT& p : pts)
    if (!n.AppendPointSubject(0, p.X, p.Y)) return 0;
  for (int s = 1; s <= m.SubjectCount(); ++s)
    if (!n.AppendSubject(&m, s)) return 0;
  return m.Load(n) ? 1 : 0;
}

}  // namespace

TObjectUnion::TObjectUnion() = default;
TObjectUnion::~TObjectUnion() = default;

int TObjectUnion::LoadObjects(TDataEdit& first, TDataEdit& second, int mode, double adjustDistance,
                              double precision) {
  united_.clear();
  found_ = given_ = 0;
  const uint64_t bytes = uint64_t(first.Metric() ? first.Length() : 0) + (second.Metric() ? second.Length() : 0);
  const int64_t contours =
      int64_t(first.Metric() ? first.SubjectCount() + 1 : 0) + (second.Metric() ? second.SubjectCount() + 1 : 0);
  if (bytes > kCrossRecordLimit || contours > kCrossContourLimit) {
    ErrorCode = kCrossErrTooLarge;
    return 0;
  }
  LineJoin = 0;
  FirstInput = &first;
  SecondInput = &second;
  if (!first.Metric() || !second.Metric()) return 0;
  if (Precision <= 0 && !SetKindPrecision(second, precision)) return 0;
  AdjustDistance = adjustDistance > 0 ? adjustDistance : Precision;
  if (mode != 0 && mode != 1) return 0;
  if (!unionrings::Finite(first) || !unionrings::Finite(second)) return 0;
  DFRAME frame{};
  if (!first.SubjectFrame(frame, 0)) return 0;
  frame.X1 -= AdjustDistance, frame.Y1 -= AdjustDistance, frame.X2 += AdjustDistance, frame.Y2 += AdjustDistance;
  if (InsideDimensions(second, first, frame, 0) == 0) return 0;
  Mode = mode;
  CrossCount = 0;
  const int need = mode == 1 ? 4 : 2;
  if (first.SubjectPointCount(0) < need || second.SubjectPointCount(0) < need) return 0;
  if (mode == 1 && (!first.IsClosedSubject(0) || !second.IsClosedSubject(0))) return 0;
  if (mode == 0 && (first.IsClosedSubject(0) || second.IsClosedSubject(0))) return 0;
  swapped_ = 0;
  for (;;) {
    TDataEdit& a = swapped_ ? second : first;
    TDataEdit& b = swapped_ ? first : second;
    if (!FirstMetric.Load(a) || !SecondMetric.Load(b)) return 0;
    ErrorCode = 0;
    SameDirection = FirstMetric.GetDirection(0) == SecondMetric.GetDirection(0) ? 1 : 0;
    AdjustStage = 0;
    BeakCheck = 1;
    if (LoadData()) return 1;
    // The swapped reload is tried once, only where adjusting is allowed.
    if (swapped_ || ErrorCode == kCrossErrTooLarge || AdjustDistance <= Precision) return 0;
    swapped_ = 1;
  }
}

int TObjectUnion::LoadData() {
  FirstMetric.DeleteEqualPoint(Precision, 1);
  SecondMetric.DeleteEqualPoint(Precision, 1);
  for (;;) {
    FirstSubjectCount = FirstMetric.SubjectCount();
    SecondSubjectCount = SecondMetric.SubjectCount();
    ErrorCode = 0;
    if (Mode == 1 ? AreaUnion() : LineUnion()) return found_ = 1;
    if (ErrorCode == kCrossErrTooLarge || AdjustStage != 0 || AdjustDistance <= Precision) return 0;
    if (!Adjust()) return 0;
  }
}

int TObjectUnion::Adjust() {
  const int r = AdjustPoint(FirstMetric, SecondMetric) && AdjustPoint(SecondMetric, FirstMetric);
  AdjustStage = 1;
  BeakCheck = 1;
  return r;
}

int TObjectUnion::AreaUnion() {
  const std::vector<Ring> a = unionrings::Contours(FirstMetric, true), b = unionrings::Contours(SecondMetric, true);
  united_ = overlay::Overlay(a, b, overlay::kUnion, Precision, IndexedSearch != 0);
  if (united_.size() == 1 && !TouchesItself(united_[0].shell)) {
    // The outline never covers less than either input's main contour.
    const double area = std::fabs(overlay::SignedArea(united_[0].shell));
    const double larger = std::max(std::fabs(overlay::SignedArea(a[0])), std::fabs(overlay::SignedArea(b[0])));
    if (area >= larger * (1 - 1e-9) - Precision) return 1;
  }
  united_.clear();
  // Apart (no meeting of the main contours) is an error; meeting only at
  // points is no union without a code.
  std::vector<crossing::Hit> hits;
  crossing::FindHits(a[0], true, b[0], true, Precision, IndexedSearch != 0, hits);
  if (hits.empty()) ErrorCode = kCrossErrApart;
  return 0;
}

int TObjectUnion::IsObjectLineLimit(TDataEdit& m1, TDataEdit& m2) {
  return JoinCode(pcContourPoints(m1, 0), pcContourPoints(m2, 0), AdjustDistance);
}

int TObjectUnion::LineUnion() {
  united_.clear();
  if (FirstSubjectCount == 0 && SecondSubjectCount == 0) {
    const Ring a = pcContourPoints(FirstMetric, 0), b = pcContourPoints(SecondMetric, 0);
    LineJoin = JoinCode(a, b, AdjustDistance);
    // Lines that share more than their ends are not joined end to end.
    if (!LineJoin || CommonPoints(a, b, Precision, 2) > 2) return 0;
    united_.push_back(overlay::Polygon{JoinLines(a, b, LineJoin), {}});
    return 1;
  }
  // Lines of several parts: the parts of both are chained wherever two ends
  // meet, until no further join is found; a join must link a part of the
  // first with one of the second (or a chain holding one).
  struct Chain {
    Ring points;
    int owners;  // 1 holds a part of the first, 2 of the second
  };
  std::vector<Chain> chains;
  for (int n = 0; n <= FirstSubjectCount; ++n) chains.push_back(Chain{pcContourPoints(FirstMetric, n), 1});
  for (int n = 0; n <= SecondSubjectCount; ++n) chains.push_back(Chain{pcContourPoints(SecondMetric, n), 2});
  bool joined = false;
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < chains.size() && !again; ++i)
      for (size_t j = i + 1; j < chains.size() && !again; ++j) {
        if ((chains[i].owners | chains[j].owners) != 3 && !joined) continue;
        const Ring& a = chains[i].points;
        const Ring& b = chains[j].points;
        if (a.size() < 2 || b.size() < 2 || Closed(a) || Closed(b)) continue;
        const int code = JoinCode(a, b, AdjustDistance);
        if (!code || CommonPoints(a, b, Precision, 2) > 2) continue;
        chains[i].points = JoinLines(a, b, code);
        chains[i].owners |= chains[j].owners;
        chains.erase(chains.begin() + long(j));
        joined = again = true;
      }
  }
  if (!joined) return 0;
  overlay::Polygon all{chains[0].points, {}};
  for (size_t i = 1; i < chains.size(); ++i)
    if (chains[i].points.size() >= 2) all.holes.push_back(std::move(chains[i].points));
  united_.push_back(std::move(all));
  LineJoin = 1;
  return 1;
}

int TObjectUnion::AdjustPoint(TDataEdit& moved, TDataEdit& target) {
  Ring pm = pcContourPoints(moved, 0), pt = pcContourPoints(target, 0);
  if (pm.empty() || pt.size() < 2) return 0;
  const double one = 1e-3;  // squared distance below 1e-6: one point
  // Snaps the points of p onto the sides of q; feet are inserted into q.
  auto snap = [&](Ring& p, Ring& q) {
    const bool closedP = Closed(p);
    std::vector<std::pair<size_t, DOUBLEPOINT>> feet;
    std::vector<double> at;
    const size_t last = closedP ? p.size() - 1 : p.size();
    for (size_t i = 0; i < last; ++i) {
      double best = 1e300, bestT = 0;
      size_t side = 0;
      for (size_t j = 0; j + 1 < q.size(); ++j) {
        double t = 0;
        const double d = crossing::SegmentDistance(p[i], q[j], q[j + 1], &t);
        if (d < best) best = d, side = j, bestT = t;
      }
      if (best > AdjustDistance || best < one) continue;
      const DOUBLEPOINT& q1 = q[side];
      const DOUBLEPOINT& q2 = q[side + 1];
      DOUBLEPOINT to{};
      const double d1 = Dist(p[i], q1), d2 = Dist(p[i], q2);
      if (d1 < Precision || d2 < Precision) continue;
      if (d1 < AdjustDistance) {
        to = q1;
      } else if (d2 < AdjustDistance) {
        to = q2;
      } else {
        to = DOUBLEPOINT{q1.X + (q2.X - q1.X) * bestT, q1.Y + (q2.Y - q1.Y) * bestT};
        feet.emplace_back(side, to);
        at.push_back(bestT);
      }
      p[i] = to;
      if (closedP && i == 0) p.back() = to;
    }
    // Feet go in after their side's first vertex, from the last side down.
    std::vector<size_t> order(feet.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
      return feet[x].first != feet[y].first ? feet[x].first > feet[y].first : at[x] > at[y];
    });
    for (size_t k : order) q.insert(q.begin() + long(feet[k].first) + 1, feet[k].second);
  };
  snap(pm, pt);
  snap(pt, pm);
  if (!ReplaceMain(moved, pm) || !ReplaceMain(target, pt)) return 0;
  moved.DeleteEqualPoint(Precision, 1);
  target.DeleteEqualPoint(Precision, 1);
  return 1;
}

TDataEdit* TObjectUnion::GetObjectW() {
  if (ErrorCode || !found_ || given_ || united_.empty()) return nullptr;
  given_ = 1;
  if (!unionrings::WritePolygon(ResultMetric, MetricKind, united_[0])) return nullptr;
  if (ResultMetric.Length() >= kUnionResultLimit) {
    ErrorCode = kCrossErrResultSize;
    return nullptr;
  }
  // The overlay leaves no spikes; a beak removal here would cut off sharp
  // vertices that belong to the union. Self-crossing loops are split off.
  ResultMetric.DeleteEqualPoint(Precision, 1);
  if (Mode == 1) pcDeleteLoop(this, &ResultMetric);
  ResultMetric.FirstPointSubject(0);
  return &ResultMetric;
}

}  // namespace kst
