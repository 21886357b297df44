// Metric geometry: moving, rotating and scaling points, where a straight cut
// meets a contour, the point at a distance along a contour, and arcs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects/kst_dataedit.h"

namespace kst {

// The lambda gets references to the stored coordinates, so the shift is made in place, and the
// result is whatever ForEachSubject returns.
int TDataEdit::RelocateObject(const DOUBLEPOINT& d) {
  return ForEachSubject([&](double& x, double& y) {
    x += d.X;
    y += d.Y;
  });
}

// A result of exactly 1 from ForEachPoint counts as success; any other value becomes 0.
int TDataEdit::RelocateSubject(int n, const DOUBLEPOINT& d) {
  return ForEachPoint(n, [&](double& x, double& y) {
           x += d.X;
           y += d.Y;
         }) == 1
             ? 1
             : 0;
}

namespace {

// Turns a point about (cx, cy), with s the sine and k the cosine of the angle. The angle adds to
// the direction atan2(dx, dy), which is measured from the Y axis towards X: a quarter turn about
// the origin takes (0, 1) to (1, 0).
struct Rotation {
  double cx, cy, s, k;
  void operator()(double& x, double& y) const {
    // Both offsets are taken before x is overwritten, because the new y also depends on the old x.
    double dx = x - cx, dy = y - cy;
    x = dx * k + dy * s + cx;
    y = dy * k - dx * s + cy;
  }
};

// Returns false and leaves r unset for a null centre, an angle within 1e-6 of zero, or a NaN or
// infinite angle. Callers must test the result before using r.
bool MakeRotation(const DOUBLEPOINT* c, double a, Rotation& r) {
  if (!c || std::fabs(a) <= 1e-6 || !std::isfinite(a)) return false;
  if (a > M_PI) a -= 2 * M_PI;
  r = Rotation{c->X, c->Y, std::sin(a), std::cos(a)};
  return true;
}

// A scale factor at most 1e-6 in size leaves its axis unscaled.
double Factor(double k) { return std::fabs(k) <= 1e-6 ? 1.0 : k; }

}  // namespace

int TDataEdit::RotateObject(const DOUBLEPOINT* c, double a) {
  Rotation r;
  return MakeRotation(c, a, r) ? ForEachSubject(r) : 0;
}

int TDataEdit::RotateSubject(const DOUBLEPOINT* c, double a, int n) {
  Rotation r;
  return MakeRotation(c, a, r) && ForEachPoint(n, r) ? 1 : 0;
}

// The factors are applied as given, without Factor: a zero moves the visited points onto the
// centre's coordinate on that axis, and a negative one mirrors them about it.
int TDataEdit::ScopeObject(const DOUBLEPOINT* k, const DOUBLEPOINT* c) {
  if (!k || !c) return 0;
  return ForEachSubject([&](double& x, double& y) {
    x = (x - c->X) * k->X + c->X;
    y = (y - c->Y) * k->Y + c->Y;
  });
}

int TDataEdit::ScopeSubject(const DOUBLEPOINT* k, const DOUBLEPOINT* c, int n) {
  if (!k || !c) return 0;
  return ForEachPoint(n, [&](double& x, double& y) {
           x = (x - c->X) * k->X + c->X;
           y = (y - c->Y) * k->Y + c->Y;
         })
             ? 1
             : 0;
}

// Scales about c first and shifts afterwards, so the shift itself is not scaled. With factor 2,
// centre 10 and shift 5, x = 13 becomes 3 * 2 + 10 + 5 = 21.
int TDataEdit::ScopeAndRelocateObject(const DOUBLEPOINT* k, const DOUBLEPOINT* c, const DOUBLEPOINT* d) {
  if (!k || !c || !d) return 0;
  double kx = Factor(k->X), ky = Factor(k->Y);
  return ForEachSubject([&](double& x, double& y) {
    x = (x - c->X) * kx + c->X + d->X;
    y = (y - c->Y) * ky + c->Y + d->Y;
  });
}

int TDataEdit::ScopeAndRelocateSublect(const DOUBLEPOINT* k, const DOUBLEPOINT* c, const DOUBLEPOINT* d, int n) {
  if (!k || !c || !d) return 0;
  double kx = Factor(k->X), ky = Factor(k->Y);
  return ForEachPoint(n, [&](double& x, double& y) {
           x = (x - c->X) * kx + c->X + d->X;
           y = (y - c->Y) * ky + c->Y + d->Y;
         })
             ? 1
             : 0;
}

// Walks from point k, counted from 1, towards higher numbers for positive d and lower ones for
// negative d. Between points it returns the lower number of the side's two ends. Landing on a
// point returns that point's number, negated when walking forward. For points at Y = 0, 10 and 20,
// k = 1 with d = 15 gives Y = 15 and returns 2, while d = 10 returns -2.
int TDataEdit::SeekVirtualPointByDistance(int k, double d, DOUBLEPOINT* out, int n) {
  if (!out || k <= 0 || !std::isfinite(d)) return 0;
  if (!DescPointSubject(n)) return 0;
  int c = CountAt(desc_);
  if (c <= 0 || k > c) return 0;
  auto at = [&](int i) {
    DOUBLEPOINT p;
    // Points start 4 bytes past desc_ and lie psize_ bytes apart, so point 1 has offset 4. The
    // cast makes the product 64 bits wide.
    ReadXY(desc_ + 4 + int64_t(i - 1) * psize_, &p.X, &p.Y);
    return p;
  };
  if (d == 0) {
    *out = at(k);
    return k;
  }
  int step = d > 0 ? 1 : -1;
  double want = std::fabs(d), sum = 0;
  DOUBLEPOINT a = at(k);
  for (int i = k; i + step >= 1 && i + step <= c; i += step) {
    DOUBLEPOINT b = at(i + step);
    double side = std::hypot(b.X - a.X, b.Y - a.Y);
    // Ending within 0.001 of a point snaps to it. This test must precede the overshoot test, or a
    // tiny excess would be reported as a place inside the side.
    if (std::fabs(sum + side - want) <= 0.001) {
      *out = b;
      return step > 0 ? -(i + step) : i + step;
    }
    if (sum + side > want) {
      // The direction uses atan2(dX, dY), so the sine belongs to X and the cosine to Y. r is the
      // distance left over after the whole sides already walked.
      double r = want - sum, dir = std::atan2(b.X - a.X, b.Y - a.Y);
      out->X = a.X + r * std::sin(dir);
      out->Y = a.Y + r * std::cos(dir);
      return step > 0 ? i : i + step;
    }
    sum += side;
    a = b;
  }
  // The contour ended before the distance was used up. The walk does not wrap round to the other
  // end, and out is left untouched.
  return 0;
}

int deSeekVirtualPointByDistance(TDataEdit* edit, int k, double d, DOUBLEPOINT* out, int n) {
  return edit ? edit->SeekVirtualPointByDistance(k, d, out, n) : 0;
}

// Appends points of an arc of radius r about c, from the direction of p1 to that of p3. Those two
// points give directions only; their distance from c is not used.
int TDataEdit::BuildCircular(const DOUBLEPOINT* p1, const DOUBLEPOINT* c, const DOUBLEPOINT* p3, double r) {
  if (!p1 || !c || !p3 || r == 0 || !std::isfinite(r) || !Base()) return 0;
  // The directions from the centre as they are; a direction point on the
  // centre itself gives no direction.
  double x1 = p1->X - c->X, y1 = p1->Y - c->Y, x3 = p3->X - c->X, y3 = p3->Y - c->Y;
  if ((x1 == 0 && y1 == 0) || (x3 == 0 && y3 == 0)) return 0;
  double a1 = std::atan2(x1, y1), a2 = std::atan2(x3, y3);
  // Makes the sweep run towards smaller angles. Equal directions therefore give a full turn, not
  // an empty arc.
  if (a2 >= a1) a2 -= 2 * M_PI;
  // About 16 steps per radian: a quarter turn gives 16 * 1.5708 = 25.1, so 25 steps and 26 points.
  // A sweep under 1/16 radian truncates to zero and takes 3 steps, which also avoids dividing by
  // zero below.
  int steps = int(std::fabs(std::trunc(16 * (a2 - a1))));
  if (steps == 0) steps = 3;
  double step = (a2 - a1) / steps;
  for (int i = 0; i <= steps; ++i) {
    double a = a1 + step * i;
    if (!AppendPointSubject(0, c->X + r * std::sin(a), c->Y + r * std::cos(a))) return 0;
  }
  return 1;
}

int deBuildCircular(TDataEdit* edit, const DOUBLEPOINT* p1, const DOUBLEPOINT* c, const DOUBLEPOINT* p3, double r) {
  return edit ? edit->BuildCircular(p1, c, p3, r) : 0;
}

int TDataEdit::SeekPointNormalLine(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, DOUBLEPOINT* out1, DOUBLEPOINT* out2,
                                   double d, const DOUBLEPOINT* base) {
  if (!p1 || !p2 || !out1 || !out2) return 0;
  return measure_.SeekPointNormalLine(p1, p2, out1, out2, d, base);
}

namespace {

// The point of the polyline a-b-c nearest to q.
DOUBLEPOINT NearestOnPath(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& c, const DOUBLEPOINT& q) {
  auto onSegment = [&](const DOUBLEPOINT& s, const DOUBLEPOINT& e) {
    double ex = e.X - s.X, ey = e.Y - s.Y, len = ex * ex + ey * ey;
    // t is the projection of q on the segment as a fraction of its length, clamped to stay between
    // the ends. From (0, 0) to (10, 0), q = (3, 4) gives 30 / 100 = 0.3. A segment of zero length
    // yields its start.
    double t = len > 0 ? std::clamp(((q.X - s.X) * ex + (q.Y - s.Y) * ey) / len, 0.0, 1.0) : 0.0;
    return DOUBLEPOINT{s.X + t * ex, s.Y + t * ey};
  };
  DOUBLEPOINT u = onSegment(a, b), v = onSegment(b, c);
  double du = std::hypot(u.X - q.X, u.Y - q.Y), dv = std::hypot(v.X - q.X, v.Y - q.Y);
  return du <= dv ? u : v;
}

void Fill(NUMBERPOINT* r, const DOUBLEPOINT& p, int number, int kind, int second) {
  r->X = p.X;
  r->Y = p.Y;
  r->Number = number;
  r->Kind = kind;
  r->Second = second;
}

}  // namespace

// Stops at the first side that the cut touches or crosses. Number 0 marks an unused record. A
// plain crossing returns 1 with only first filled; no contact returns 0. The walk begins at the
// contour's first point, which is given number a, and stops when the number reaches n.
int TDataEdit::CrossCutData(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, int a, int n, NUMBERPOINT* first,
                            NUMBERPOINT* second, int sub, double tol) {
  if (!p1 || !p2 || !first || !second) return 0;
  if (!DescPointSubject(sub)) return 0;
  int c = CountAt(desc_);
  if (c <= 0 || c < n) return 0;
  first->Number = first->Second = second->Number = second->Second = 0;
  measure_.CalcFactor(p1, p2);
  auto at = [&](int i) {
    DOUBLEPOINT p;
    ReadXY(desc_ + 4 + int64_t(i) * psize_, &p.X, &p.Y);
    return p;
  };
  // Copied after CalcFactor has run for the cut, so the copy carries that state whatever later
  // calls do to measure_.
  TMeasure line = measure_;
  auto onCut = [&](const DOUBLEPOINT& p) {
    return measure_.InsidePointCut(p1, p2, &p, tol) && line.Distance(&p, p1, p2) < tol;
  };
  auto near = [&](const DOUBLEPOINT& p, const DOUBLEPOINT& q) { return measure_.Distance(&p, &q) < tol; };
  int result = 0;
  int number = a;
  DOUBLEPOINT p = at(0);
  for (int i = 1; i < c && number < n; ++i, ++number) {
    DOUBLEPOINT q = at(i);
    auto onSide = [&](const DOUBLEPOINT& t) {
      return measure_.InsidePointCut(&p, &q, &t, tol) && line.Distance(&t, &p, &q) < tol;
    };
    // A side start on the cut does not end the search yet, since the side's other end may lie on
    // it too and fill second.
    if (onCut(p)) {
      if (near(p, *p1))
        Fill(first, *p1, number, 1, number), result = -1;
      else if (near(p, *p2))
        Fill(first, *p2, number, 1, number), result = -2;
      else
        Fill(first, p, number, 1, number), result = 1;
    }
    if (onCut(q)) {
      if (near(q, *p1))
        Fill(second, *p1, number + 1, 1, number + 1), result = -1;
      else if (near(q, *p2))
        Fill(second, *p2, number + 1, 1, number + 1), result = -2;
      else
        Fill(second, NearestOnPath(*p1, *p2, p, q), number + 1, 1, number + 1), result = 1;
      return result;
    }
    // An end of the cut lying on the side is recorded under the contour point it coincides with,
    // using Kind 1. Strictly inside the side it gets the side's number with Kind and Second 0.
    // Records already filled are kept.
    if (onSide(*p1)) {
      if (near(*p1, p)) {
        if (!first->Number) Fill(first, *p1, number, 1, number), result = -1;
      } else if (near(*p1, q)) {
        if (!second->Number) Fill(second, *p1, number + 1, 1, number + 1), result = -1;
      } else if (!first->Number) {
        Fill(first, *p1, number, 0, 0), result = -1;
      }
    }
    if (onSide(*p2)) {
      if (near(*p2, p)) {
        if (!first->Number) Fill(first, *p2, number, 1, number), result = -2;
      } else if (near(*p2, q)) {
        if (second->Number) return result;
        Fill(second, *p2, number + 1, 1, number + 1), result = -2;
      } else if (!first->Number) {
        Fill(first, *p2, number, 0, 0), result = -2;
      } else {
        if (second->Number) return result;
        Fill(second, *p2, number, 0, 0), result = -1;
      }
    }
    // Contact on this side settles the result, so both records are still empty whenever the next
    // side begins.
    if (first->Number || second->Number) return result;
    // The line's values at the side's ends, formed relative to P1 rather
    // than through the record's constant.
    double sp = tms::LineValue(*p1, *p2, p), sq = tms::LineValue(*p1, *p2, q);
    // Only ends strictly on opposite sides of the line count: -2 and 3 pass, 0 and 3 do not.
    // Values smaller than tol are rejected as well.
    if (((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) && std::fabs(sp) >= tol && std::fabs(sq) >= tol) {
      DOUBLEPOINT x;
      // CrossLines works from the two lines, so the point must still be shown to lie within both
      // the cut and the side.
      if (tms::CrossLines(*p1, *p2, p, q, &x) && measure_.InsidePointCut(p1, p2, &x, tol) &&
          measure_.InsidePointCut(&p, &q, &x, tol)) {
        Fill(first, x, number, 1, 0);
        second->Number = 0;
        return 1;
      }
    }
    p = q;
  }
  return 0;
}

int deCrossCutDataEx(TDataEdit* edit, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, int a, int n,
                     NUMBERPOINT* onSide, NUMBERPOINT* onCut, int sub, double tol) {
  return edit ? edit->CrossCutDataEx(p1, p2, a, n, onSide, onCut, sub, tol) : 0;
}

// Reports contact in two pairs: onSide holds the ends of the cut that lie on a side, onCut the
// ends of a side that lie on the cut. Returns -1 for contact, 1 for a plain crossing stored in
// onSide[0], and 0 for neither. The walk runs from point a to the last point; n only sets the
// least count accepted.
int TDataEdit::CrossCutDataEx(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, int a, int n, NUMBERPOINT* onSide,
                              NUMBERPOINT* onCut, int sub, double tol) {
  if (!p1 || !p2 || !onSide || !onCut || a < 1) return 0;
  if (!DescPointSubject(sub)) return 0;
  int c = CountAt(desc_);
  if (c < n || a > c) return 0;
  for (int i = 0; i < 2; ++i) onSide[i] = onCut[i] = NUMBERPOINT{0, 0, 0, 0, 0};
  measure_.CalcFactor(p1, p2);
  TMeasure line = measure_;
  auto at = [&](int k) {
    DOUBLEPOINT p;
    ReadXY(desc_ + 4 + int64_t(k - 1) * psize_, &p.X, &p.Y);
    return p;
  };
  // Here a distance equal to the tolerance still counts.
  auto near = [&](const DOUBLEPOINT& p, const DOUBLEPOINT& q) { return measure_.Distance(&p, &q) <= tol; };
  auto onSegment = [&](const DOUBLEPOINT& t, const DOUBLEPOINT& s1, const DOUBLEPOINT& s2) {
    return measure_.InsidePointCut(&s1, &s2, &t, tol) && line.Distance(&t, &s1, &s2) <= tol;
  };
  DOUBLEPOINT p = at(a);
  for (int k = a; k < c; ++k) {
    DOUBLEPOINT q = at(k + 1);
    // Kind tells where a side's end falls on the cut: -1 at p1, -2 at p2, 1 between them. At
    // either end the cut's own coordinates are stored.
    auto cutEnd = [&](const DOUBLEPOINT& t, NUMBERPOINT* r, int number) {
      if (near(t, *p1))
        Fill(r, *p1, number, -1, 0);
      else if (near(t, *p2))
        Fill(r, *p2, number, -2, 0);
      else
        Fill(r, t, number, 1, 0);
    };
    // Kind tells where a cut's end falls on the side: -1 at its start, -2 at its end, 1 in
    // between. Number is k + 1 only at the side's end.
    auto sideEnd = [&](const DOUBLEPOINT& t, NUMBERPOINT* r) {
      if (near(t, p))
        Fill(r, t, k, -1, 0);
      else if (near(t, q))
        Fill(r, t, k + 1, -2, 0);
      else
        Fill(r, t, k, 1, 0);
    };
    // All four tests run before returning, as one contact can fill several records. If p1
    // coincides with point 4 at the end of side 3, onCut[1] gets Number 4 and Kind -1, and
    // onSide[0] gets Number 4 and Kind -2.
    if (onSegment(p, *p1, *p2)) cutEnd(p, &onCut[0], k);
    if (onSegment(q, *p1, *p2)) cutEnd(q, &onCut[1], k + 1);
    if (onSegment(*p1, p, q)) sideEnd(*p1, &onSide[0]);
    if (onSegment(*p2, p, q)) sideEnd(*p2, &onSide[1]);
    if (onCut[0].Number || onCut[1].Number || onSide[0].Number || onSide[1].Number) return -1;
    // The line's values at the side's ends, formed relative to P1 rather
    // than through the record's constant.
    double sp = tms::LineValue(*p1, *p2, p), sq = tms::LineValue(*p1, *p2, q);
    if (((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) && line.Distance(&p, p1, p2) >= tol &&
        line.Distance(&q, p1, p2) >= tol) {
      DOUBLEPOINT x;
      if (tms::CrossLines(*p1, *p2, p, q, &x) && measure_.InsidePointCut(p1, p2, &x, tol) &&
          measure_.InsidePointCut(&p, &q, &x, tol)) {
        Fill(&onSide[0], x, k, 1, 0);
        onSide[1].Number = onCut[0].Number = onCut[1].Number = 0;
        return 1;
      }
    }
    p = q;
  }
  return 0;
}

}  // namespace kst
