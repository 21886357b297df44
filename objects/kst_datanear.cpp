// The nearest point on the sides of a metric: the perpendicular foot of a
// point on each side, compared by squared plane distance, in stored units
// (TDataEdit) or in document plane metres (TObjectInfo).
#include <cmath>
#include <cstring>

#include "objects/kst_dataedit.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"

namespace kst {
namespace {

constexpr double kFar = 1.7e300;

double Squared(double x, double y, const DOUBLEPOINT& c) {
  double dx = c.X - x, dy = c.Y - y;
  return dx * dx + dy * dy;
}

// The foot of (a, b) on the side from p to q; p itself when the foot falls
// outside the side's bounding box.
DOUBLEPOINT Foot(double a, double b, const DOUBLEPOINT& p, const DOUBLEPOINT& q) {
  DOUBLEPOINT c;
  if (std::fabs(q.Y - p.Y) < 1e-6) {
    c = {a, (p.Y + q.Y) * 0.5};
  } else {
    double m = (q.X - p.X) / (q.Y - p.Y);
    c.Y = (p.Y * m * m + (a - p.X) * m + b) / (m * m + 1);
    c.X = (c.Y - p.Y) * m + p.X;
  }
  bool outside = (c.X > p.X && c.X > q.X) || (c.X < p.X && c.X < q.X) || (c.Y > p.Y && c.Y > q.Y) ||
                 (c.Y < p.Y && c.Y < q.Y);
  return outside ? p : c;
}

// The point of the segment from p to q nearest to c: the foot, or the
// nearer end when the foot falls outside.
DOUBLEPOINT OnSection(const DOUBLEPOINT& c, const DOUBLEPOINT& p, const DOUBLEPOINT& q) {
  DOUBLEPOINT f = Foot(c.X, c.Y, p, q);
  return Squared(c.X, c.Y, q) < Squared(c.X, c.Y, f) ? q : f;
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
  const uint32_t kind = Kind();
  const uint16_t flags = Flags();
  const bool doubles = kind == kIdDouble2 || kind == kIdDouble3;
  auto read = [&](const char* at) {
    DOUBLEPOINT v;
    if (doubles) {
      std::memcpy(&v.X, at, 8);
      std::memcpy(&v.Y, at + 8, 8);
    } else {
      ReadMetricPoint(at, kind, flags, &v.X, &v.Y, nullptr);
    }
    return v;
  };
  char* at = point_;
  int number = number_;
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
  // Geodetic storage: the foot found in radians is laid onto the plane side
  // it belongs to, so that it lies on the side as the document draws it.
  DOUBLEPOINT p, q;
  if (Facts().IsRealGeo && GetPlanePoint(p, side, subject) && GetPlanePoint(q, side + 1, subject))
    *out = OnSection(*out, p, q);
  return side;
}

int TObjectInfo::SeekNearPoint(double x, double y, int n) {
  if (!map_ || !metric_.Metric()) return 0;
  double xs = 0, ys = 0;
  DocPlaneToStored(x, y, xs, ys, false);
  return n < 0 ? metric_.SeekNearPoint(xs, ys) : metric_.SeekNearPoint(xs, ys, n);
}

}  // namespace kst
