// Cleanup of a metric: closing and opening contours, direction, a new start
// point, repeated points, thinning, loops and rounding.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "objects/kst_bytes.h"
#include "objects/kst_dataedit.h"

namespace kst {
namespace {

struct Point3 {
  double x, y, h;
  DOUBLEPOINT P() const { return DOUBLEPOINT{x, y}; }
};

}  // namespace

int TDataEdit::GetExclusiveSubject(int n) { return IsClosedSubject(n); }

int TDataEdit::ReplaceSubjectPoints(int n, const char* raw, int count) {
  if (!DescPointSubject(n) || count < 0) return 0;
  int old = CountAt(desc_);
  int64_t delta = (int64_t(count) - old) * psize_;
  if (delta > 0 && !GrowFor(delta)) return 0;
  if (!DescPointSubject(n)) return 0;
  if (count > 65535 && !Large()) SwitchCounters();
  char* first = desc_ + 4;
  uint32_t length = Length();
  uint32_t tail = uint32_t(first - Base()) + uint32_t(old) * uint32_t(psize_);
  std::memmove(first + int64_t(count) * psize_, Base() + tail, length - tail);
  if (count) std::memmove(first, raw, size_t(count) * size_t(psize_));
  PutCountAt(desc_, count);
  SetLength(uint32_t(int64_t(length) + delta));
  MarkDirty();
  number_ = count ? 1 : 0;
  point_ = first;
  return 1;
}

int TDataEdit::SetExclusiveSubject(int n, int mode) {
  if (mode < 0 || mode > 4 || !Base()) return 0;
  int c = SubjectPointCount(n);
  if (c < 2) return 0;
  bool three = IsMetric3D(Kind());
  auto read = [&](int k) {
    Point3 p{0, 0, kNoHeight};
    if (GoPointSubject(k, n)) ReadAt(point_, &p.x, &p.y, &p.h);
    return p;
  };
  auto append = [&](const Point3& p) {
    if (!AppendPointSubject(n, p.x, p.y)) return 0;
    if (three) WriteHeightAt(point_, p.h);
    return 1;
  };
  auto overwrite = [&](int k, const Point3& p) {
    if (!GoPointSubject(k, n)) return 0;
    WriteAt(point_, 0, p.x);
    WriteAt(point_, 1, p.y);
    if (three) WriteHeightAt(point_, p.h);
    MarkDirty();
    return 1;
  };
  Point3 p1 = read(1);
  if (c == 2) return append(p1);
  Point3 p2 = read(2), pl1 = read(c - 1), pl = read(c);
  auto crossing = [&] {
    DOUBLEPOINT a = p1.P(), b = p2.P(), q = pl1.P(), r = pl.P(), o1, o2;
    return measure_.CrossCutData(&a, &b, &q, &r, &o1, &o2, 0.001) == 1;
  };
  switch (mode) {
    case 0:
      if (c > 3 && crossing()) return overwrite(c, p1);
      return IsClosedSubject(n) ? 1 : append(p1);
    case 1: return overwrite(c, p1);
    case 2: return overwrite(1, pl);
    case 3: return append(p1);
    default:
      // With three points the first and last sides only meet at P2.
      if (c > 3 && crossing()) return overwrite(c, p1);
      // A copy of the last point in front of the first.
      if (!DescPointSubject(n)) return 0;
      number_ = 0;
      if (!InsertPoint(pl.x, pl.y)) return 0;
      if (three) WriteHeightAt(point_, pl.h);
      return 1;
  }
}

int TDataEdit::AbridgeObject(int mode) {
  if (!Base()) return 0;
  int ok = 1;
  for (int i = 0; i <= SubjectCount(); ++i) {
    // A subobject the walk cannot reach hides every later one too.
    if (!DescPointSubject(i)) return 0;
    if (!GetExclusiveSubject(i) && !SetExclusiveSubject(i, mode)) ok = 0;
  }
  return ok;
}

int TDataEdit::ChangeDirection(int n) {
  if (!DescPointSubject(n)) return 0;
  int c = CountAt(desc_);
  char* first = desc_ + 4;
  for (int i = 0; i < c / 2; ++i)
    std::swap_ranges(first + int64_t(i) * psize_, first + int64_t(i + 1) * psize_,
                     first + int64_t(c - 1 - i) * psize_);
  if (c > 1) MarkDirty();
  return 1;
}

int TDataEdit::ChangeDirection() {
  if (!Base()) return 0;
  for (int i = 0; i <= SubjectCount(); ++i)
    if (!ChangeDirection(i)) break;
  return GetDirection(0);
}

int TDataEdit::SetFirstPointOfLockedContour(int k, int n) {
  int c = SubjectPointCount(n);
  if (c <= 3 || k < 1 || k > c) return 0;
  if (k == 1 || k == c) return 1;
  if (!IsClosedSubject(n)) return 0;
  char* first = desc_ + 4;
  std::rotate(first, first + int64_t(k - 1) * psize_, first + int64_t(c - 1) * psize_);
  std::memcpy(first + int64_t(c - 1) * psize_, first, size_t(psize_));
  MarkDirty();
  return 1;
}

int TDataEdit::DeleteEqualPoint(double tol, int heights) {
  if (!Base()) return 0;
  bool withHeights = heights && (psize_ == 12 || psize_ == 24);
  for (int i = 0; i <= SubjectCount(); ++i) {
    bool closed = IsClosedSubject(i);
    if (!FirstPointSubject(i)) return 0;
    if (number_ == 0) continue;
    {
      // Most contours hold no repeated point: one pass over the stored
      // points tells, before the walk that deletes them. Plane doubles are
      // read in place.
      const int count = CountAt(desc_);
      const char* at = point_;
      const bool plain = Kind() == kIdDouble2 && psize_ == 16;
      auto read = [&](const char* q, double* x, double* y, double* h) {
        if (!plain) return ReadAt(q, x, y, h);
        std::memcpy(x, q, 8);
        std::memcpy(y, q + 8, 8);
        *h = kNoHeight;
      };
      double px, py, ph;
      read(at, &px, &py, &ph);
      bool repeats = false;
      for (int k = 1; k < count && !repeats; ++k) {
        at += psize_;
        double nx, ny, nh;
        read(at, &nx, &ny, &nh);
        repeats = std::fabs(nx - px) <= tol && std::fabs(ny - py) <= tol && (!withHeights || std::fabs(nh - ph) <= tol);
        px = nx, py = ny, ph = nh;
      }
      if (!repeats) continue;
      // The repeats are dropped in one pass: each point is kept unless it
      // lies within the tolerance of the last kept one, the points kept
      // close up, and the rest of the record moves back once (as the
      // point-by-point deletion below leaves it).
      char* first = point_;
      const uint32_t length = Length();
      const uint64_t end = uint64_t(first - Base()) + uint64_t(count) * uint64_t(psize_);
      if (count >= 2 && end <= length && end <= uint64_t(bufsize_)) {
        double kx, ky, kh;
        read(first, &kx, &ky, &kh);
        int kept = 1;
        for (int k = 1; k < count; ++k) {
          const char* q = first + int64_t(k) * psize_;
          double nx, ny, nh;
          read(q, &nx, &ny, &nh);
          if (std::fabs(nx - kx) <= tol && std::fabs(ny - ky) <= tol && (!withHeights || std::fabs(nh - kh) <= tol))
            continue;
          if (kept != k) std::memmove(first + int64_t(kept) * psize_, q, size_t(psize_));
          kx = nx, ky = ny, kh = nh;
          ++kept;
        }
        const uint32_t removed = uint32_t(count - kept) * uint32_t(psize_);
        char* tail = first + int64_t(count) * psize_;
        std::memmove(tail - removed, tail, size_t(length - uint32_t(end)));
        SetLength(length - removed);
        PutCountAt(desc_, kept);
        MarkDirty();
        number_ = kept;
        point_ = first + int64_t(kept - 1) * psize_;
        if (closed && !IsClosedSubject(i)) SetExclusiveSubject(i, 1);
        continue;
      }
    }
    double x, y, h;
    ReadAt(point_, &x, &y, &h);
    while (number_ < CountAt(desc_)) {
      double nx, ny, nh;
      ReadAt(point_ + psize_, &nx, &ny, &nh);
      bool same = std::fabs(nx - x) <= tol && std::fabs(ny - y) <= tol && (!withHeights || std::fabs(nh - h) <= tol);
      if (same) {
        // Delete the next point and stay on the current one.
        int keep = number_;
        NextPoint();
        if (!DeletePoint()) break;
        GoPoint(keep);
        continue;
      }
      NextPoint();
      x = nx;
      y = ny;
      h = nh;
    }
    if (closed && !IsClosedSubject(i)) SetExclusiveSubject(i, 1);
  }
  return 1;
}

namespace {

// Distance of P from the chord A-C as thinning judges it: from the chord's
// line while P lies between its ends, else from the nearer end. A point
// where the line turns back lies on the chord's line beyond an end; judged
// by the line alone it would go, and the line would lose what lies beyond.
double ChordDistance(TMeasure& measure, const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& c) {
  const double ex = c.X - a.X, ey = c.Y - a.Y;
  const double along = (p.X - a.X) * ex + (p.Y - a.Y) * ey;
  if (along <= 0) return measure.Distance(&p, &a);
  if (along >= ex * ex + ey * ey) return measure.Distance(&p, &c);
  return measure.Distance(&p, &a, &c);
}

// Thins one run of points along its chords; returns the kept indices.
std::vector<int> ThinRun(TMeasure& measure, const std::vector<DOUBLEPOINT>& p, double tol) {
  int m = int(p.size());
  std::vector<int> keep{0};
  int a = 0, b = 1, c = 2;
  auto far = [&](int from, int to) {
    // Some point strictly between `from` and `to` lies at tol or more from
    // their chord.
    for (int i = from + 1; i < to; ++i)
      if (ChordDistance(measure, p[size_t(i)], p[size_t(from)], p[size_t(to)]) >= tol) return true;
    return false;
  };
  while (c < m) {
    if (ChordDistance(measure, p[size_t(b)], p[size_t(a)], p[size_t(c)]) >= tol) {
      keep.push_back(b);
      a = b;
      b = c;
      ++c;
      continue;
    }
    int end = c, d = c + 1;
    while (d < m && !far(a, d)) {
      end = d;
      ++d;
    }
    if (d >= m) {
      // The points ran out: everything between A and the last point goes.
      b = m - 1;
      break;
    }
    keep.push_back(end);
    a = end;
    b = d;
    c = d + 1;
  }
  keep.push_back(b < m ? b : m - 1);
  if (keep.size() >= 2 && keep[keep.size() - 1] == keep[keep.size() - 2]) keep.pop_back();
  return keep;
}

}  // namespace

int TDataEdit::Filtration(double tol) {
  if (!Base() || !psize_) return -10;
  tol = std::max(tol, 0.001);
  if (text_) return DeleteEqualPoint(tol, 0);
  bool hadBlock = Flags() & kMetricMulti;
  int count = SubjectCount();
  std::vector<char> out;
  std::vector<int> counts;
  int code = 0;
  // Appends one kept contour in the record's counter form.
  auto emit = [&](const std::vector<char>& points) {
    int32_t n = int32_t(points.size() / size_t(psize_));
    char desc[4] = {};
    if (Large())
      std::memcpy(desc, &n, 4);
    else
      objbytes::Put<uint16_t>(desc + 2, uint16_t(n));
    out.insert(out.end(), desc, desc + 4);
    out.insert(out.end(), points.begin(), points.end());
    counts.push_back(n);
  };
  for (int i = 0; i <= count; ++i) {
    if (!DescPointSubject(i)) return -10;
    int c = CountAt(desc_);
    const char* first = desc_ + 4;
    std::vector<char> points(first, first + int64_t(c) * psize_);
    auto raw = [&](int k) { return points.data() + int64_t(k) * psize_; };
    std::vector<DOUBLEPOINT> p(static_cast<size_t>(c));
    for (int k = 0; k < c; ++k) ReadXY(raw(k), &p[size_t(k)].X, &p[size_t(k)].Y);
    if (c < 2) {
      if (i) continue;
      code = -1;
    } else if (c == 2) {
      if (std::fabs(p[0].X - p[1].X) < tol && std::fabs(p[0].Y - p[1].Y) < tol) {
        if (i) continue;
        code = -2;
      }
    } else {
      std::vector<int> keep = ThinRun(measure_, p, tol);
      size_t m = keep.size();
      const DOUBLEPOINT& f = p[size_t(keep[0])];
      const DOUBLEPOINT& l = p[size_t(keep[m - 1])];
      bool closed = std::fabs(f.X - l.X) < tol && std::fabs(f.Y - l.Y) < tol;
      std::vector<char> kept;
      for (int k : keep) kept.insert(kept.end(), raw(k), raw(k) + psize_);
      if (closed && m >= 4 &&
          ChordDistance(measure_, p[size_t(keep[0])], p[size_t(keep[m - 2])], p[size_t(keep[1])]) < tol) {
        // The closing vertex lies on the chord of its neighbours: the point
        // before the last becomes the start and the end.
        std::memcpy(kept.data(), kept.data() + (m - 2) * size_t(psize_), size_t(psize_));
        kept.resize((m - 1) * size_t(psize_));
        --m;
      }
      if (closed && m <= 3) {
        if (i) continue;
        code = -3;
      }
      points.swap(kept);
    }
    emit(points);
  }
  // The kept contours replace the old ones; the record only shrinks.
  std::memcpy(Base() + 12, out.data(), out.size());
  SetSubjectCount(int(counts.size()) - 1);
  SetLength(uint32_t(12 + out.size()));
  MarkDirty();
  ClearCursor();
  if (hadBlock) {
    // The marks are built anew for the contours that remain, rather than
    // leaving the flag of a block that is gone.
    SetFlags(uint16_t(Flags() & ~kMetricMulti));
    SetMultiPolygon(1, 1);
  }
  FirstPointSubject(0);
  if (code) return code;
  int total = 0;
  for (int n : counts) total += n;
  return total;
}

namespace {

double Apart(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Length along the points p[from] .. p[to].
double RunLength(const std::vector<Point3>& p, int from, int to) {
  double sum = 0;
  for (int k = from; k < to; ++k) sum += Apart(p[size_t(k)], p[size_t(k + 1)]);
  return sum;
}

}  // namespace

int TDataEdit::DeleteLoop(double tol) {
  if (!Base() || !psize_) return 0;
  bool three = IsMetric3D(Kind());
  for (int i = 0; i <= SubjectCount(); ++i) {
    if (!DescPointSubject(i)) return 0;
    int c = CountAt(desc_);
    std::vector<Point3> p(static_cast<size_t>(c));
    for (int k = 0; k < c; ++k) ReadAt(desc_ + 4 + int64_t(k) * psize_, &p[size_t(k)].x, &p[size_t(k)].y, &p[size_t(k)].h);
    bool changed = false;
    for (bool again = true; again;) {
      again = false;
      int m = int(p.size());
      for (int j = 0; j + 2 < m && !again; ++j) {
        DOUBLEPOINT s1 = p[size_t(j)].P(), s2 = p[size_t(j + 1)].P();
        for (int b = j + 2; b + 1 < m; ++b) {
          DOUBLEPOINT q1 = p[size_t(b)].P(), q2 = p[size_t(b + 1)].P();
          int c1 = measure_.PointPositionNearCut(&q1, &s1, &s2, tol);
          int c2 = measure_.PointPositionNearCut(&q2, &s1, &s2, tol);
          if (c1 == c2 && (c1 == 3 || c1 == 4 || c1 == 6 || c1 == 7)) continue;
          DOUBLEPOINT o1, o2;
          if (!measure_.CrossCutData(&s1, &s2, &q1, &q2, &o1, &o2, tol)) continue;
          const DOUBLEPOINT f = p.front().P(), l = p.back().P();
          const bool closed = std::fabs(f.X - l.X) <= tol && std::fabs(f.Y - l.Y) <= tol;
          // The first and the last side of a closed contour meet at its closing.
          if (j == 0 && b + 1 == m - 1 && closed) continue;
          const Point3 x{o1.X, o1.Y, kNoHeight};
          // The crossing X splits the contour into the loop X, Pj+1 .. Pb, X
          // and the rest. A line loses that loop; a closed contour loses the
          // shorter of the two, so that a small loop across its closing goes
          // rather than its body.
          auto innerIsLonger = [&] {
            const double inner = Apart(x, p[size_t(j + 1)]) + RunLength(p, j + 1, b) + Apart(p[size_t(b)], x);
            const double outer = Apart(x, p[size_t(b + 1)]) + RunLength(p, b + 1, m - 1) + RunLength(p, 0, j) +
                                 Apart(p[size_t(j)], x);
            return inner > outer;
          };
          if (closed && innerIsLonger()) {
            std::vector<Point3> loop{x};
            loop.insert(loop.end(), p.begin() + j + 1, p.begin() + b + 1);
            loop.push_back(x);
            p.swap(loop);
          } else {
            p.erase(p.begin() + j + 1, p.begin() + b + 1);
            p.insert(p.begin() + j + 1, x);
          }
          changed = again = true;
          break;
        }
      }
    }
    if (!changed) continue;
    std::vector<char> raw(p.size() * size_t(psize_));
    for (size_t k = 0; k < p.size(); ++k) {
      char* at = raw.data() + k * size_t(psize_);
      WriteAt(at, 0, p[k].x);
      WriteAt(at, 1, p[k].y);
      if (three) WriteHeightAt(at, p[k].h);
    }
    if (!ReplaceSubjectPoints(i, raw.data(), int(p.size()))) return 0;
  }
  FirstPointSubject(0);
  return 1;
}

int TDataEdit::RoundObject() {
  if (!Base() || !IsMetricSignature(Kind()) || !psize_) return 0;
  auto round = [](double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 2147483647.0) return v;
    double t = double(int32_t(v)), f = (v - t) * 1000000.0;
    f = f >= 0 ? std::trunc(f + 0.5) : std::trunc(f - 0.5);
    return t + f / 1000000.0;
  };
  for (int i = 0; i <= SubjectCount(); ++i) {
    if (!DescPointSubject(i)) return 0;
    int c = CountAt(desc_);
    for (int k = 0; k < c; ++k) {
      char* p = desc_ + 4 + int64_t(k) * psize_;
      double x, y;
      ReadXY(p, &x, &y);
      WriteAt(p, 0, round(x));
      WriteAt(p, 1, round(y));
    }
  }
  MarkDirty();
  FirstPointSubject(0);
  return 1;
}

}  // namespace kst
