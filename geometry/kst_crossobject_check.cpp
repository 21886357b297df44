// The overlay engine's topology check: crossings, overlays, adjacencies,
// repeated and near points and spikes within and between the contours of a
// set, and subobjects that lie outside the outer contour or inside one
// another. Findings fill the error list (20 records kept, all counted).
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <thread>
#include <vector>

#include "foundation/kst_processors.h"
#include "geometry/kst_crossobject.h"
#include "geometry/kst_ovlsegment.h"

namespace kst {
namespace {

struct PartRun {
  int contour;  // contour of the set
  int first;    // index of the contour's first point in the set
  int start;    // first segment (by the local index of its first point)
  int count;    // segments
  DFRAME frame;
};

bool FramesMeet(const DFRAME& a, const DFRAME& b) {
  return a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
}

DOUBLEPOINT Pt(const POINTDESC& p) { return {p.X, p.Y}; }

// cos(3 degrees): the limit of a spike's inner angle.
constexpr double kCos3 = 0.99862953475457387;

// Parts from which the pairs are first searched by workers, and the parts
// each takes at a time.
constexpr size_t kWorkersFrom = 2048;
constexpr size_t kWorkerBlock = 64;
constexpr int kMaxWorkers = 8;

struct Span {
  double lo, hi;
  int s;
};

// What one thread's search of pairs keeps: its scratch lists, and for a
// search that only looks (`dry`), whether a pair gave anything to record
// or a fault.
struct PairSearch {
  bool dry = false;
  bool found = false;
  std::vector<int> near1, near2;
  std::vector<Span> spans;
};

}  // namespace

int TCrossObject::CheckSelfCrossing(OBJECTDESC* set) {
  if (ErrorCode) return 0;
  if (!set) return SetError(240, 0);
  set->Checked = 1;
  if (CheckOff || NoCheck) return 1;
  if (!PartFrames) return SetError(241, set->Number);
  if (!PartSizes) return SetError(242, set->Number);
  if (!set->Points) return SetError(243, set->Number);
  if (!set->Counts) return SetError(244, set->Number);
  ErrorCount = 0;

  // The parts as runs of segments.
  std::vector<PartRun> runs;
  runs.reserve(size_t(PartCount));
  {
    int at = 0, first = 0;
    for (int c = 0; c < set->ContourCount; ++c) {
      const int n = set->Counts[c];
      int covered = 0;
      while (covered < n) {
        if (at >= PartCount) return SetError(246, set->Number);
        const int size = PartSizes[at];
        const int pts = size & 0xFFFF;
        if (pts <= 0) return SetError(247, set->Number);
        PartRun r{};
        r.contour = c;
        r.first = first;
        if (size & 0x10000) {
          r.start = 0;
          r.count = pts - 1;
          covered = pts;
        } else {
          r.start = covered - 1;
          r.count = pts;
          covered += pts;
        }
        r.frame = PartFrames[at];
        if (r.count > 0) runs.push_back(r);
        ++at;
      }
      first += n;
    }
  }
  const double a = FullCheck ? Precision : 0;
  const double c = CrossPrecision;
  const POINTDESC* P = set->Points;

  auto duplicate = [&](PairSearch& cx, const DOUBLEPOINT& q, int s1, int s2, bool pairTest) {
    if (cx.dry) return cx.found = true, false;
    const int stored = std::min<int>(ErrorCount, kMaxErrors);
    for (int i = 0; i < stored; ++i) {
      const ERRORDESC& e = Errors[i];
      if (std::fabs(e.X - q.X) < 1e-6 && std::fabs(e.Y - q.Y) < 1e-6) return true;
      if (pairTest && ((e.Subject1 == s1 && e.Subject2 == s2) || (e.Subject1 == s2 && e.Subject2 == s1))) return true;
    }
    return false;
  };
  auto record = [&](PairSearch& cx, int code, const DOUBLEPOINT& q, int c1, int c2, int p1, int p2) {
    if (cx.dry) {
      cx.found = true;
      return;
    }
    ERRORDESC e{};
    e.X = q.X;
    e.Y = q.Y;
    e.Code = code;
    e.Object = set->Number;
    e.Subject1 = c1;
    e.Subject2 = c2;
    e.Point1 = p1;
    e.Point2 = p2;
    AddRecord(e);
  };
  auto pointTaken = [&](PairSearch& cx, int p1) {
    if (cx.dry) return cx.found = true, false;
    const int stored = std::min<int>(ErrorCount, kMaxErrors);
    for (int i = 0; i < stored; ++i)
      if (Errors[i].Point1 == p1 || Errors[i].Point2 == p1) return true;
    return false;
  };

  // A fault of the search: reported, or only noted by a search that looks.
  auto fault = [&](PairSearch& cx, int code) {
    if (cx.dry) cx.found = true;
    else SetError(code, set->Number);
    return -1;
  };

  // 0 continue, 1 stop the pair of parts (an overlay of two contours), -1
  // internal error (or, for a search that looks, anything found).
  auto pairOfSegments = [&](PairSearch& cx, const PartRun& r1, int s1, const PartRun& r2, int s2) -> int {
    const bool same = r1.contour == r2.contour;
    const int nPoints = set->Counts[r1.contour];
    const POINTDESC* q1 = P + r1.first;
    const POINTDESC* q2 = P + r2.first;
    const POINTDESC &A0 = q1[s1], &A1 = q1[s1 + 1], &B0 = q2[s2], &B1 = q2[s2 + 1];
    const DOUBLEPOINT a0 = Pt(A0), a1 = Pt(A1), b0 = Pt(B0), b1 = Pt(B1);
    DOUBLEPOINT p1{}, p2{};
    const int n = s2 - s1;
    const bool closed = (q1[0].Flags & kCrossClosed) != 0;
    const int segments = nPoints - 1;
    const bool closing = same && closed && s1 == 0 && s2 == segments - 1 && segments > 2;
    if (same && (n == 1 || closing)) {
      // Neighbours that share their point exactly, are not short and do
      // not run back along each other meet at that point alone.
      int meet = 0;
      const double ux = a1.X - a0.X, uy = a1.Y - a0.Y, vx = b1.X - b0.X, vy = b1.Y - b0.Y;
      const bool joined = closing ? (a0.X == b1.X && a0.Y == b1.Y) : (a1.X == b0.X && a1.Y == b0.Y);
      const bool longEnough = std::max(std::fabs(ux), std::fabs(uy)) >= 2 * c &&
                              std::max(std::fabs(vx), std::fabs(vy)) >= 2 * c;
      const double cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
      if (joined && longEnough && (dot > 0 || std::fabs(cross) > 1e-6 * std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy))))
        meet = 1;
      else
        meet = OvlGetCrossPoint(&a0, &a1, &b0, &b1, &p1, &p2, c, 0) & kOvlMeetMask;
      if (meet == 2) {
        record(cx, 41, {(a0.X + a1.X) / 2, (a0.Y + a1.Y) / 2}, r1.contour, r2.contour, s1 + 1, s2 + 1);
        return cx.found ? -1 : 0;
      }
      if (meet != 1) return fault(cx, 248);
      if (!FullCheck) return 0;
      // The two first points: neighbours, or the first and the one before
      // the last; the second of them is the repeat.
      const POINTDESC& f1 = closing ? q1[0] : A0;
      POINTDESC& f2 = const_cast<POINTDESC&>(closing ? q1[nPoints - 2] : B0);
      const int n1 = closing ? 1 : s1 + 1, n2 = closing ? nPoints - 1 : s2 + 1;
      const DOUBLEPOINT shared = closing ? Pt(q1[nPoints - 1]) : b0;
      const int sharedNumber = closing ? nPoints : s2 + 1;
      if (f1.X == f2.X && f1.Y == f2.Y) {
        if (cx.dry) return cx.found = true, -1;
        record(cx, 48, shared, r1.contour, r2.contour, n1, n2);
        f2.Marks |= 0x01;
        return 0;
      }
      if (std::fabs(f1.X - f2.X) < Precision && std::fabs(f1.Y - f2.Y) < Precision) {
        if (cx.dry) return cx.found = true, -1;
        record(cx, 49, shared, r1.contour, r2.contour, n1, n2);
        f2.Marks |= 0x01;
      }
      const double dxa = a1.X - a0.X, dya = a1.Y - a0.Y, dxb = b1.X - b0.X, dyb = b1.Y - b0.Y;
      if (std::fabs(dxa) >= 1e-6 && std::fabs(dya) >= 1e-6 && std::fabs(dxb) >= 1e-6 && std::fabs(dyb) >= 1e-6) {
        // The directions A0-A1 and B0-B1 differ by more than 177 degrees:
        // the contour turns back on itself.
        // (A turn of less than 90 degrees needs no lengths.)
        const double dot = dxa * dxb + dya * dyb;
        if (dot < 0 && dot < -kCos3 * std::sqrt((dxa * dxa + dya * dya) * (dxb * dxb + dyb * dyb)))
          record(cx, 47, shared, r1.contour, r2.contour, sharedNumber, sharedNumber);
      }
      return cx.found ? -1 : 0;
    }
    // Other pairs: only segments whose frames lie within the margin.
    if (std::min(a0.X, a1.X) - std::max(b0.X, b1.X) > a || std::min(b0.X, b1.X) - std::max(a0.X, a1.X) > a ||
        std::min(a0.Y, a1.Y) - std::max(b0.Y, b1.Y) > a || std::min(b0.Y, b1.Y) - std::max(a0.Y, a1.Y) > a)
      return 0;
    const int kind = OvlGetCrossPoint(&a0, &a1, &b0, &b1, &p1, &p2, c, 0);
    const int meet = kind & kOvlMeetMask;
    if (meet == 3) return fault(cx, 249);
    if (meet == 2) {
      const DOUBLEPOINT mid{(a0.X + a1.X) / 2, (a0.Y + a1.Y) / 2};
      if (!duplicate(cx, mid, r1.contour, r2.contour, !same))
        record(cx, same ? 41 : 42, mid, r1.contour, r2.contour, s1 + 1, s2 + 1);
      return cx.found ? -1 : same ? 0 : 1;
    }
    if (meet == 1) {
      DOUBLEPOINT at = p1;
      const int ends = kind & 0xF0;
      if (ends & kOvlA0B0) at = a0;
      else if (ends & kOvlA1B1) at = a1;
      else if (ends & kOvlA0B1) at = a0;
      else if (ends & kOvlA1B0) at = a1;
      if (duplicate(cx, at, r1.contour, r2.contour, !same)) return 0;
      if (cx.found) return -1;
      if (ends) {
        if (!same) {
          record(cx, 44, at, r1.contour, r2.contour, s1 + 1, s2 + 1);
        } else {
          const bool twoApart = n == 2 || (closed && segments - n == 2);
          if (!twoApart) record(cx, 43, at, r1.contour, r2.contour, s1 + 1, s2 + 1);
        }
      } else {
        record(cx, same ? 15 : 16, at, r1.contour, r2.contour, s1 + 1, s2 + 1);
      }
      return 0;
    }
    if (!FullCheck) return 0;
    if (!(std::fabs(A0.X - B0.X) < Precision && std::fabs(A0.Y - B0.Y) < Precision)) return 0;
    if (!same) {
      record(cx, 46, a0, r1.contour, r2.contour, s1 + 1, s2 + 1);
      return cx.found ? -1 : 0;
    }
    int code = 0, p1n = s1 + 1;
    DOUBLEPOINT at = b0;
    if (n > 4) {
      code = 45;
    } else if (n >= 2) {
      const double d2 = (A0.X - B0.X) * (A0.X - B0.X) + (A0.Y - B0.Y) * (A0.Y - B0.Y);
      bool joined = false;
      if (d2 > 1e-6) {
        double sum = 0;
        for (int k = s1; k < s1 + n; ++k) {
          const double l2 = (q1[k + 1].X - q1[k].X) * (q1[k + 1].X - q1[k].X) +
                            (q1[k + 1].Y - q1[k].Y) * (q1[k + 1].Y - q1[k].Y);
          if (l2 >= 1e-6) sum += std::sqrt(l2);
        }
        joined = sum <= 4 * std::sqrt(d2);
      }
      if (joined) return 0;
      if (n == 2) {
        code = 47;
        at = a1;
        p1n = s1 + 2;
      } else {
        code = 45;
      }
    }
    if (code && !pointTaken(cx, p1n)) record(cx, code, at, r1.contour, r2.contour, p1n, code == 47 ? p1n : s2 + 1);
    return cx.found ? -1 : 0;
  };

  // Pairs of parts whose frames meet, found by a sweep along X.
  std::vector<int> order(runs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::sort(order.begin(), order.end(), [&](int x, int y) {
    return runs[size_t(x)].frame.X1 < runs[size_t(y)].frame.X1 || (runs[size_t(x)].frame.X1 == runs[size_t(y)].frame.X1 && x < y);
  });
  const bool area = set->Local == 1;
  // Segments of a part whose frames reach another part's frame.
  auto reaching = [&](const PartRun& r, const DFRAME& f, std::vector<int>& out) {
    out.clear();
    const POINTDESC* q = P + r.first;
    for (int s = r.start; s < r.start + r.count; ++s) {
      const POINTDESC &u = q[s], &v = q[s + 1];
      if (std::min(u.X, v.X) - f.X2 > a || f.X1 - std::max(u.X, v.X) > a || std::min(u.Y, v.Y) - f.Y2 > a ||
          f.Y1 - std::max(u.Y, v.Y) > a)
        continue;
      out.push_back(s);
    }
  };
  auto pairOfParts = [&](PairSearch& cx, int i, int j) -> int {
    std::vector<Span>& spans = cx.spans;
    std::vector<int>&near1 = cx.near1, &near2 = cx.near2;
    const PartRun &ri = runs[size_t(i)], &rj = runs[size_t(j)];
    const bool same = ri.contour == rj.contour;
    if (!same && !area) return 0;
    if (i == j) {
      // Within one part: a sweep along X over its segments.
      const POINTDESC* q = P + ri.first;
      spans.clear();
      for (int s = ri.start; s < ri.start + ri.count; ++s)
        spans.push_back({std::min(q[s].X, q[s + 1].X), std::max(q[s].X, q[s + 1].X), s});
      // A run along a smooth contour is mostly in order along X already.
      auto before = [](const Span& x, const Span& y) { return x.lo < y.lo || (x.lo == y.lo && x.s < y.s); };
      if (!std::is_sorted(spans.begin(), spans.end(), before)) {
        std::reverse(spans.begin(), spans.end());
        if (!std::is_sorted(spans.begin(), spans.end(), before)) std::sort(spans.begin(), spans.end(), before);
      }
      for (size_t u = 0; u < spans.size(); ++u) {
        const double reach = spans[u].hi + a;
        for (size_t v = u + 1; v < spans.size() && spans[v].lo <= reach; ++v) {
          const int x = std::min(spans[u].s, spans[v].s), y = std::max(spans[u].s, spans[v].s);
          const int r = pairOfSegments(cx, ri, x, ri, y);
          if (r < 0) return -1;
          if (r > 0) return 0;
        }
      }
      return 0;
    }
    reaching(ri, rj.frame, near1);
    reaching(rj, ri.frame, near2);
    for (int s1 : near1) {
      for (int s2 : near2) {
        int x = s1, y = s2;
        const PartRun *px = &ri, *py = &rj;
        if (same) {
          if (i == j && s2 <= s1) continue;
          if (s2 == s1) continue;
          if (s2 < s1) std::swap(x, y), std::swap(px, py);
        }
        const int r = pairOfSegments(cx, *px, x, *py, y);
        if (r < 0) return -1;
        if (r > 0) return 0;
      }
    }
    return 0;
  };
  // The pairs of parts from the oi-th in X order: -1 on a fault (or, for
  // a search that looks, anything found).
  auto fromPart = [&](PairSearch& cx, size_t oi) -> int {
    const int i = order[oi];
    if (pairOfParts(cx, i, i) < 0) return -1;
    for (size_t oj = oi + 1; oj < order.size(); ++oj) {
      const int j = order[oj];
      if (runs[size_t(j)].frame.X1 > runs[size_t(i)].frame.X2) break;
      if (!FramesMeet(runs[size_t(i)].frame, runs[size_t(j)].frame)) continue;
      // Keep the order of the contours: the earlier part first.
      const int x = std::min(i, j), y = std::max(i, j);
      if (pairOfParts(cx, x, y) < 0) return -1;
    }
    return 0;
  };
  // Many parts: workers first look over every pair, changing nothing, for
  // the first part in X order whose pairs give anything. The pairs before
  // it give nothing whatever was recorded before them, so the search
  // proper starts there (at the end when nothing was found).
  size_t start = 0;
  const int workers = order.size() >= kWorkersFrom ? std::min(kMaxWorkers, GetProcessorNumber()) : 1;
  if (workers > 1) {
    std::atomic<size_t> next{0};
    std::atomic<size_t> first{SIZE_MAX};
    auto look = [&] {
      auto stop = [&](size_t oi) {
        size_t seen = first.load();
        while (oi < seen && !first.compare_exchange_weak(seen, oi)) {
        }
      };
      size_t oi = 0;
      try {
        PairSearch cx;
        cx.dry = true;
        for (;;) {
          const size_t block = next.fetch_add(kWorkerBlock);
          if (block >= order.size() || block > first.load()) return;
          const size_t end = std::min(order.size(), block + kWorkerBlock);
          for (oi = block; oi < end; ++oi)
            if (fromPart(cx, oi) < 0) return stop(oi);
        }
      } catch (...) {
        // Out of memory for the scratch lists: the search proper goes
        // from this part.
        stop(oi);
      }
    };
    std::vector<std::thread> threads;
    try {
      for (int w = 1; w < workers; ++w) threads.emplace_back(look);
    } catch (...) {
      // No more threads: those started and this one look.
    }
    look();
    for (std::thread& t : threads) t.join();
    start = std::min(first.load(), order.size());
  }
  PairSearch search;
  for (size_t oi = start; oi < order.size(); ++oi)
    if (fromPart(search, oi) < 0) return 0;
  if (ErrorCount == 0) return 1;
  const DOUBLEPOINT at{Errors[0].X, Errors[0].Y};
  SetError(Errors[0].Code, Errors[0].Object, &at);
  return 0;
}

int TCrossObject::CheckLocationSubjects(OBJECTDESC* set) {
  if (CheckOff || NoCheck) return 1;
  if (ErrorCode && !FullCheck) return 0;
  if (!set) return SetError(260, 0);
  if (set->Local != 1) return 1;
  if (!PartSizes) return SetError(362, set->Number);
  if (!set->Points) return SetError(263, set->Number);
  if (!set->Counts) return SetError(264, set->Number);
  if (set->ContourCount < 1) return SetError(265, set->Number);
  if (set->ContourCount == 1) return 1;
  // The first part and the first point of every contour.
  std::vector<int> partStart, firstPoint;
  int first = 0;
  for (int c = 0; c < set->ContourCount; ++c) {
    firstPoint.push_back(first);
    first += set->Counts[c];
  }
  for (int p = 0; p < PartCount; ++p)
    if (PartSizes[p] & 0x10000) partStart.push_back(p);
  if (int(partStart.size()) != set->ContourCount) return SetError(268, set->Number);
  const int errorCode = ErrorCode;
  for (int i = 0; i < set->ContourCount; ++i) {
    if (set->Counts[i] < 2) return SetError(266, set->Number);
    const POINTDESC& f = set->Points[firstPoint[size_t(i)]];
    if (f.Flags & kCrossLinked) continue;
    const DOUBLEPOINT P{f.X, f.Y};
    for (int k = 0; k < set->ContourCount; ++k) {
      if (k == i || set->Counts[k] < 4) continue;
      int part = partStart[size_t(k)];
      const int r = CheckPointInsideSubject(&P, set, k, firstPoint[size_t(k)], &part);
      if (ErrorCode != errorCode) return 0;
      int code = 0;
      if (r == 1) code = i == 0 ? 50 : k > 0 ? 51 : 0;
      else if (r == 2) code = k == 0 ? 52 : 0;
      if (!code) continue;
      bool known = false;
      for (int e = 0; e < std::min<int>(ErrorCount, kMaxErrors) && !known; ++e)
        known = (Errors[e].Subject1 == i && Errors[e].Subject2 == k) ||
                (Errors[e].Subject1 == k && Errors[e].Subject2 == i);
      if (known) continue;
      ERRORDESC e{};
      e.X = P.X;
      e.Y = P.Y;
      e.Code = code;
      e.Object = set->Number;
      e.Subject1 = i;
      e.Subject2 = k;
      e.Point1 = e.Point2 = 1;
      AddRecord(e);
    }
  }
  if (ErrorCount == 0) return 1;
  const DOUBLEPOINT at{Errors[0].X, Errors[0].Y};
  SetError(Errors[0].Code, Errors[0].Object, &at);
  return 0;
}

}  // namespace kst
