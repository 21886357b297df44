// The spline builder: corner smoothing and rounding envelope of contours as
// quadratic Bezier pieces, and their drivers on metric editors and object
// handles.
#include "geometry/kst_spline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "geometry/kst_smoothspline.h"
#include "objects/kst_objborder.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

// Turns contours into chains of three-point Bezier pieces, either cutting corners (Sglad) or
// bending a curve through the source points (Ogib). A driver calls Start to set the parameters and
// an empty result_, then LoadSource copies a contour into source_, and Sglad or Ogib fills Control
// and Heights for each piece and has Bezier append the points to result_. RunObject wraps this for
// object handles and writes the result back. Directions are angles from the Y axis, so lines have
// the form X = k·Y + b with k the tangent of the angle.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 1e-6;
constexpr double kFloorDouble = 1e-6;
constexpr double kFloorOther = 0.001;
constexpr double kTurn = 0.17452777777777778;
constexpr double kNudge = 0.043631944444444445;
// Precision value that turns off thinning of the source in the Ogib drivers. It is compared
// exactly, so -1.0 still thins.
constexpr double kNoThinning = -2.0;
// Placeholder for points without heights; Append does not write it to a 2D result.
constexpr double kUnsetHeight = -100.0;
// Bytes of result, divided by the point size to give a limit in points: with 16-byte points,
// 2097152.
constexpr int64_t kBudget = 0x2000000;

// At plus or minus 90 degrees the tangent has no finite value, so the callers move such an angle
// aside before using it as a slope.
bool NearVertical(double a) { return std::fabs(std::fabs(a) - kPi / 2) <= kTolerance; }

double Bisector(double in, double out) {
  double a = (in + out) * 0.5;
  if (NearVertical(a)) a += -kNudge;
  return a;
}

// The crossing of X = k1·Y + b1 and X = k2·Y + b2; false when parallel.
bool Cross(double k1, double b1, double k2, double b2, double& x, double& y) {
  // Equal slopes would divide by zero below. Otherwise k1 = 1, b1 = 0, k2 = -1, b2 = 4 give y = 4
  // / 2 = 2 and x = 2.
  if (std::fabs(k1 - k2) < kTolerance) return false;
  y = (b2 - b1) / (k1 - k2);
  x = k1 * y + b1;
  return std::isfinite(x) && std::isfinite(y);
}

}  // namespace

// ---- steps ------------------------------------------------------------------

double TSpline::Ugol(double x1, double y1, double x2, double y2) {
  // The result lies above -pi and up to pi. From (0,0) to (1,-1) the arctangent is -pi/4, and the
  // negative dy adds pi to give 3pi/4. Coinciding points count as dy = 0 and give pi/2, so Ogib
  // drops repeated points first.
  const double dx = x2 - x1, dy = y2 - y1;
  if (std::fabs(dy) < kTolerance) return dx >= 0 ? kPi / 2 : -kPi / 2;
  double a = std::atan(dx / dy);
  if (dy < 0) a += dx >= 0 ? kPi : -kPi;
  return a;
}

// Returns 2 when the turn from a1 to a2 goes toward larger angles by the shorter way, otherwise 1.
// Both are expected in the range Ugol returns. For a1 = 3 and a2 = -3 the second test compares 3
// with pi - 3, about 0.14, and gives 2, since the turn crosses pi.
int TSpline::LeftRight(double a1, double a2) {
  if (a1 >= 0 && a2 >= 0) return a2 > a1 ? 2 : 1;
  if (a1 >= 0 && a2 < 0) return std::fabs(a2) > kPi - a1 ? 2 : 1;
  if (a1 < 0 && a2 <= 0) return a2 >= a1 ? 2 : 1;
  return a2 <= a1 + kPi ? 2 : 1;
}

// Turns the angle by kTurn, about 10 degrees, upward for side 1 and downward otherwise. The step
// away from the vertical is smaller than the turn and goes against it, so the result stays on the
// requested side.
double TSpline::Dovorot(double angle, int side) {
  if (side == 1) {
    double a = angle + kTurn;
    if (NearVertical(a)) a += -kNudge;
    if (a >= kPi) a -= 2 * kPi;
    return a;
  }
  double a = angle - kTurn;
  if (NearVertical(a)) a += kNudge;
  return a;
}

// Unsigned arithmetic wraps from 13 upward, as 13! exceeds 32 bits. Bezier needs no more than 2!.
// Values of n below 2 give 1.
uint32_t TSpline::Fact(int n) {
  uint32_t f = 1;
  for (int i = 2; i <= n; ++i) f *= uint32_t(i);
  return f;
}

// Takes y before x. Heights come from the plane through the three control points; when these lie
// on one line in plan no single plane exists, and the result is 0.0.
double TSpline::HeigtPointSpline(double y, double x) const {
  // The plane through (P0, H0), (P1, H1), (P2, H2): normal = u × v.
  const double ux = Control[1].X - Control[0].X, uy = Control[1].Y - Control[0].Y, uh = Heights[1] - Heights[0];
  const double vx = Control[2].X - Control[0].X, vy = Control[2].Y - Control[0].Y, vh = Heights[2] - Heights[0];
  const double nx = uy * vh - uh * vy, ny = uh * vx - ux * vh, nh = ux * vy - uy * vx;
  if (std::fabs(nh) < 1e-12) return 0.0;
  return Heights[0] - (nx * (x - Control[0].X) + ny * (y - Control[0].Y)) / nh;
}

// The share is where a corner piece begins on the incoming segment; it ends at 1 - share on the
// outgoing one. 30 percent gives 0.7. 60 gives 0.4 and 0 gives 1.0, both outside the range and
// replaced by 0.5, the segment middles.
double TSpline::SmoothShareOf(int percent) {
  double s = 1.0 - percent / 100.0;
  if (s < 0.5 || s >= 1.0) s = 0.5;
  return s;
}

// Depends on the kind of source_, so source_ has to be created first; without a metric the old
// precision stays. Negative values and NaN end up at the floor.
void TSpline::SetPrecision(double value) {
  if (!source_.Metric() || !IsMetricSignature(source_.Kind())) return;
  const uint32_t kind = source_.Kind();
  const double floor = kind == kIdDouble3 || kind == kIdDouble2 ? kFloorDouble : kFloorOther;
  precision_ = std::isfinite(value) ? std::max(floor, value) : floor;
}

int TSpline::SetParm(int bend, int smooth, int points) {
  bendShare_ = std::max(0.05, bend / 100.0);
  smoothShare_ = SmoothShareOf(smooth);
  spanPoints_ = std::max(3, points);
  return spanPoints_;
}

// Stops at the first point that cannot be read and returns those before it.
std::vector<TSpline::Point> TSpline::SourcePoints() {
  std::vector<Point> v;
  const int count = source_.Metric() ? source_.SubjectPointCount(0) : 0;
  v.reserve(size_t(std::max(count, 0)));
  const bool heights = dimension_ == 3;
  for (int k = 1; k <= count; ++k) {
    if (!source_.GoPointSubject(k, 0)) break;
    v.push_back({source_.XDouble(), source_.YDouble(), heights ? source_.HDouble() : kUnsetHeight});
  }
  return v;
}

int TSpline::Append(int n, double x, double y, double h) {
  // A value that is not finite fails the whole build here, so degenerate geometry never reaches
  // the result.
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  // Pieces that follow one another share their joining point once.
  if (result_.LastPointSubject(n) && result_.PointNumber() > 0 && result_.XDouble() == x &&
      result_.YDouble() == y)
    return 1;
  if (dimension_ == 3) return result_.AppendPointSubject(n, x, y, h);
  return result_.AppendPointSubject(n, x, y);
}

void TSpline::RemoveLast(int n) {
  const int count = result_.SubjectPointCount(n);
  if (count > 0) result_.SetSubjectPointCount(n, count - 1);
}

// Appends both ends and spanPoints_ points between them. With 3 of these, t is 0.25, 0.5 and 0.75,
// which makes five points in all. Only three control points are accepted. Mode 0 takes heights
// from the control plane, other modes from the two ends.
int TSpline::Bezier(int count, int n, int heightMode) {
  if (count != 3 || !result_.Metric()) return 0;
  const int degree = count - 1;
  if (!Append(n, Control[0].X, Control[0].Y, Heights[0])) return 0;
  for (int k = 1; k <= spanPoints_; ++k) {
    const double t = double(k) / (spanPoints_ + 1);
    double x = 0, y = 0;
    for (int j = 0; j <= degree; ++j) {
      const double c = double(Fact(degree)) / (double(Fact(j)) * double(Fact(degree - j)));
      // Bernstein weights, which add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
      const double w = c * std::pow(t, j) * std::pow(1 - t, degree - j);
      x += w * Control[j].X;
      y += w * Control[j].Y;
    }
    double h = kUnsetHeight;
    if (dimension_ == 3) {
      if (heightMode == 0) {
        h = HeigtPointSpline(y, x);
      } else {
        const double d0 = std::hypot(x - Control[0].X, y - Control[0].Y);
        const double d2 = std::hypot(x - Control[2].X, y - Control[2].Y);
        if (d0 <= 0) {
          h = Heights[0];
        } else if (d2 <= 0) {
          h = Heights[2];
        } else {
          // Weights each end by the inverse of its distance, and the zero distances are handled
          // above to avoid a division by zero. Heights 10 and 20 at distances 1 and 3 give 12.5.
          h = (Heights[0] / d0 + Heights[2] / d2) / (1 / d0 + 1 / d2);
        }
      }
    }
    if (!Append(n, x, y, h)) return 0;
  }
  return Append(n, Control[2].X, Control[2].Y, Heights[2]);
}

// Replaces each corner by a piece that uses the vertex as its middle control point, so inner
// vertices pull the curve without lying on it. Open contours keep their end points. Up to two
// points are copied as they are.
int TSpline::Sglad(int n) {
  if (!result_.Metric() || n < 0 || n > result_.SubjectCount()) return 0;
  const std::vector<Point> v = SourcePoints();
  const size_t m = v.size();
  if (m <= 2) {
    for (const Point& p : v)
      if (!Append(n, p.x, p.y, p.h)) return 0;
    return int(m);
  }
  const double s = smoothShare_;
  const bool half = s == 0.5;
  const bool closed = v.front().x == v.back().x && v.front().y == v.back().y;
  Heights[0] = Heights[1] = Heights[2] = kUnsetHeight;
  auto lerp = [](const Point& a, const Point& b, double f) {
    return Point{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.h + (b.h - a.h) * f};
  };
  auto corner = [&](const Point& a, const Point& b, const Point& c) {
    const Point p0 = lerp(a, b, s), p2 = lerp(b, c, 1 - s);
    Control[0] = {p0.x, p0.y};
    Control[1] = {b.x, b.y};
    Control[2] = {p2.x, p2.y};
    Heights[0] = p0.h;
    Heights[1] = b.h;
    Heights[2] = p2.h;
    return Bezier(3, n, 0);
  };
  if (!closed) {
    if (!Append(n, v[0].x, v[0].y, v[0].h)) return 0;
  } else if (!half) {
    // The closing corner at the end stops at this same place on the first segment, so starting
    // here makes the ring meet. With a share of 0.5 the first corner already begins there.
    const Point p = lerp(v[0], v[1], 1 - s);
    if (!Append(n, p.x, p.y, p.h)) return 0;
  }
  for (size_t i = 1; i + 1 < m; ++i) {
    if (!corner(v[i - 1], v[i], v[i + 1])) return 0;
    // With s = 0.5 the next corner begins where this one ends.
    if (half && (closed || i + 2 < m)) RemoveLast(n);
  }
  if (!closed) {
    if (!Append(n, v[m - 1].x, v[m - 1].y, v[m - 1].h)) return 0;
  } else if (!corner(v[m - 2], v[m - 1], v[1])) {
    return 0;
  }
  // Runs after all corners are in place, since thinning earlier could remove points that
  // RemoveLast and Append still refer to.
  result_.Filtration(precision_);
  return result_.SubjectPointCount(0);
}

void TSpline::FindGran(int a, double* start, double* end) { FindGranOn(SourcePoints(), a, start, end); }

// Computes the tangent slopes at both ends of span a, counted from 1. For spans after the first,
// the start slope is the previous end slope read from *end, so calls have to go through the spans
// in order with the same variables. Bad arguments leave both values unchanged.
void TSpline::FindGranOn(const std::vector<Point>& v, int a, double* start, double* end) {
  const int m = int(v.size());
  if (m <= 2 || a < 1 || a >= m || !start || !end) return;
  const bool closed = v.front().x == v.back().x && v.front().y == v.back().y;
  auto dir = [&](int i, int j) {
    return Ugol(v[size_t(i - 1)].x, v[size_t(i - 1)].y, v[size_t(j - 1)].x, v[size_t(j - 1)].y);
  };
  const double A = dir(a, a + 1);
  if (a == 1) {
    // A closed contour halves the angle between its last and first segments. An open one has no
    // segment before, so the direction is turned away from the coming bend, which makes the first
    // span curve the same way as that bend.
    const double s = closed ? Bisector(dir(m - 1, m), A)
                            : LeftRight(A, dir(2, 3)) == 2 ? Dovorot(A, 2) : Dovorot(A, 1);
    *start = std::tan(s);
  } else {
    *start = *end;
  }
  if (a + 1 == m) {
    // The end slope of the closing span is left to the caller; Ogib puts in the start slope of the
    // first span.
    if (closed) return;
    // The mirror of the start case, looking back from the last point. Reversing a direction does
    // not change its tangent, so the slope still fits the forward curve.
    const double t = dir(a + 1, a), t2 = dir(a, a - 1);
    *end = std::tan(LeftRight(t, t2) == 2 ? Dovorot(t, 2) : Dovorot(t, 1));
    return;
  }
  *end = std::tan(Bisector(A, dir(a + 1, a + 2)));
}

// Draws each span between distinct neighbours with one or two pieces that leave and arrive along
// the tangents from FindGranOn. Neighbouring spans share a slope at their common point, so the
// curve passes through the source points without corners.
int TSpline::Ogib(int n) {
  if (!result_.Metric() || n < 0 || n > result_.SubjectCount()) return 0;
  // Repeated consecutive points are skipped: the spans run between
  // distinct points.
  std::vector<Point> raw = SourcePoints();
  std::vector<Point> v;
  v.reserve(raw.size());
  for (const Point& p : raw)
    if (v.empty() || p.x != v.back().x || p.y != v.back().y) v.push_back(p);
  const int m = int(v.size());
  if (m < 3) return 0;
  const bool closed = v.front().x == v.back().x && v.front().y == v.back().y;
  // With three points, the first and last being equal, the contour goes out and straight back, and
  // there is no ring to round.
  if (closed && m < 4) return 0;
  auto P = [&](int i) -> const Point& { return v[size_t(i - 1)]; };
  auto dir = [&](int i, int j) { return Ugol(P(i).x, P(i).y, P(j).x, P(j).y); };
  // The turn at point j (2: positive sense).
  auto turn = [&](int j) {
    if (j == 1 || j == m) return closed ? LeftRight(dir(m - 1, m), dir(1, 2)) : 0;
    return LeftRight(dir(j - 1, j), dir(j, j + 1));
  };
  // Kept across the loop because each span takes its start slope from the k2 of the span before.
  double k1 = 0, k2 = 0, firstStart = 0;
  for (int a = 1; a < m; ++a) {
    const int b = a + 1;
    const Point& pa = P(a);
    const Point& pb = P(b);
    FindGranOn(v, a, &k1, &k2);
    if (a == 1) firstStart = k1;
    // Gives the seam one slope on both sides, like the other points.
    if (closed && b == m) k2 = firstStart;
    bool inflection;
    if (!closed && (a == 1 || b == m)) {
      inflection = false;
    } else {
      // Different turns at the two ends mean the curve changes its bend within the span. The end
      // spans of an open contour have a turn at one end only and are treated as a single bend.
      inflection = turn(a) != turn(b);
    }
    const double ha = pa.h, hb = pb.h, hm = (ha + hb) / 2;
    const double b1 = pa.x - k1 * pa.y, b2 = pb.x - k2 * pb.y;
    auto piece = [&](double x0, double y0, double h0, double x1, double y1, double x2, double y2, double h2) {
      Control[0] = {x0, y0};
      Control[1] = {x1, y1};
      Control[2] = {x2, y2};
      Heights[0] = h0;
      Heights[1] = (h0 + h2) / 2;
      Heights[2] = h2;
      return Bezier(3, n, 1);
    };
    const double mx = (pa.x + pb.x) / 2, my = (pa.y + pb.y) / 2;
    if (!inflection) {
      double xq, yq;
      // Parallel tangents have no crossing, so the middle of the chord serves as control point and
      // the piece becomes straight.
      if (!Cross(k1, b1, k2, b2, xq, yq)) {
        xq = mx;
        yq = my;
      }
      // The allowed bend is a share of the chord length: a chord of 20 with share 0.1 gives 2.
      const double L = std::hypot(pb.x - pa.x, pb.y - pa.y) * bendShare_;
      double d, mc = 0, chosen = 0;
      if (pa.y != pb.y) {
        mc = (pa.x - pb.x) / (pa.y - pb.y);
        const double c = pa.x - mc * pa.y;
        // Moving a line sideways by L shifts its intercept by L times this root. With mc = 0.75
        // and L = 2 the factor is 1.25 and the shift 2.5.
        const double w = L * std::sqrt(mc * mc + 1);
        chosen = c + w;
        double ymeet = pa.y;
        if (std::fabs(k1 - mc) >= kTolerance) ymeet = (chosen - b1) / (k1 - mc);
        // The parallel line has to lie on the side where the tangents meet. If it does not cut the
        // start tangent between the start point and that meeting, the other side is taken.
        if (!(ymeet >= std::min(pa.y, yq) && ymeet <= std::max(pa.y, yq))) chosen = c - w;
        d = ((xq - mc * yq) - chosen) / std::sqrt(mc * mc + 1);
      } else {
        d = yq - pa.y;
      }
      // When the tangents meet close enough, their crossing can be the control point of a single
      // piece. Farther out it would pull the curve too far from the chord, so the bend is split in
      // two.
      bool one = L > 0.5 * std::fabs(d);
      double sx = 0, sy = 0, ex = 0, ey = 0;
      if (!one) {
        if (std::fabs(pa.y - pb.y) <= kTolerance) {
          // For a level chord the parallel line is simply Y shifted by L toward the tangent
          // crossing, and X follows from each tangent.
          const double off = pa.y <= yq ? L : -L;
          sy = pa.y + off;
          sx = k1 * sy + b1;
          ey = pb.y + off;
          ex = k2 * ey + b2;
        } else if (!Cross(k1, b1, mc, chosen, sx, sy) || !Cross(k2, b2, mc, chosen, ex, ey)) {
          one = true;
        }
      }
      if (one) {
        if (!piece(pa.x, pa.y, ha, xq, yq, pb.x, pb.y, hb)) return 0;
      } else {
        // Both control points lie on the parallel line and the pieces meet halfway between them,
        // so the join has no corner and the curve stays within L of the chord there.
        const double hx = (sx + ex) / 2, hy = (sy + ey) / 2;
        if (!piece(pa.x, pa.y, ha, sx, sy, hx, hy, hm) || !piece(hx, hy, hm, ex, ey, pb.x, pb.y, hb)) return 0;
      }
    } else {
      // Two pieces bending opposite ways meet at the chord's middle. Both control points are taken
      // from one line through that middle, turned by kTurn from the chord, so the pieces share a
      // tangent where they join.
      const double back = Ugol(mx, my, pa.x, pa.y);
      const double am = turn(b) == 1 ? Dovorot(back, 1) : Dovorot(back, 2);
      const double km = std::tan(am), bm = mx - km * my;
      double x1, y1, x2, y2;
      // Without a crossing the control point falls back to the middle of the half chord, which
      // makes that half straight.
      if (!Cross(k1, b1, km, bm, x1, y1)) {
        x1 = (pa.x + mx) / 2;
        y1 = (pa.y + my) / 2;
      }
      if (!Cross(km, bm, k2, b2, x2, y2)) {
        x2 = (mx + pb.x) / 2;
        y2 = (my + pb.y) / 2;
      }
      if (!piece(pa.x, pa.y, ha, x1, y1, mx, my, hm) || !piece(mx, my, hm, x2, y2, pb.x, pb.y, hb)) return 0;
    }
  }
  return result_.SubjectPointCount(n);
}

// ---- drivers on a metric editor ------------------------------------------------

int TSpline::LoadSource(TDataEdit& metric, int subject, double precision, bool thin) {
  const uint32_t kind = metric.Kind();
  if (!metric.Metric() || !IsMetricSignature(kind) || subject < 0 || subject > metric.SubjectCount()) return 0;
  if (!source_.Create(int(kind), 0)) return 0;
  dimension_ = IsMetric3D(kind) ? 3 : 2;
  const int count = metric.SubjectPointCount(subject);
  for (int k = 1; k <= count; ++k) {
    if (!metric.GoPointSubject(k, subject)) return 0;
    const double x = metric.XDouble(), y = metric.YDouble();
    const int ok = dimension_ == 3 ? source_.AppendPoint(x, y, metric.HDouble()) : source_.AppendPoint(x, y);
    if (!ok) return 0;
  }
  SetPrecision(precision);
  if (thin && count > 2) source_.Filtration(precision_);
  return 1;
}

// percent is the corner percentage when smoothing and the bend percentage otherwise, and the other
// share gets a fixed value. At least 3 points go into each piece.
int TSpline::Start(TDataEdit& metric, int percent, int points, double precision, bool smoothing) {
  const uint32_t kind = metric.Kind();
  if (!metric.Metric() || !IsMetricSignature(kind)) return 0;
  if (smoothing) {
    bendShare_ = 0.1;
    smoothShare_ = SmoothShareOf(percent);
  } else {
    bendShare_ = std::max(0.05, percent / 100.0);
    smoothShare_ = 0.5;
  }
  spanPoints_ = std::max(3, points);
  dimension_ = IsMetric3D(kind) ? 3 : 2;
  if (!source_.Create(int(kind), 0)) return 0;
  SetPrecision(precision);
  // Room for the expected result at once (up to two pieces a span), so
  // long contours are not copied at every growth step.
  const int64_t psize = std::max<int64_t>(1, int64_t(MetricPointSize(kind)));
  // Computed in 64 bits so that large contours cannot overflow before the limits apply. 100 points
  // of 16 bytes in one contour with 5 per piece give 64 + 8 + 100 * 13 * 16 = 20872.
  const int64_t estimate =
      64 + int64_t(metric.SubjectCount() + 1) * 8 + int64_t(metric.TotalPointCount()) * (2 * spanPoints_ + 3) * psize;
  const int size = int(std::min<int64_t>(std::max<int64_t>(estimate, 4096), kEditBufferLimit));
  return result_.Allocate(int(kind), 0, size) || result_.Create(int(kind), 0);
}

int TSpline::BuildSglad(TDataEdit& metric, int percent, int points, double precision) {
  if (!Start(metric, percent, points, precision, true)) return 0;
  const int64_t budget = kBudget / std::max(1, result_.PointSize());
  for (int i = 0; i <= metric.SubjectCount(); ++i) {
    if (!LoadSource(metric, i, precision, true)) return 0;
    // Subject 0 is there from Start, so a new one is created only from the second contour on, and
    // the numbers match those of the source.
    if (i > 0 && !result_.CreateSubject()) return 0;
    const int count = Sglad(i);
    if (count <= 0) return 0;
    // Reaching the budget ends the build as a success with the remaining contours left out. The
    // one-contour drivers return 0 in that case.
    if (count >= budget) return 1;
  }
  return 1;
}

int TSpline::BuildSgladSubject(TDataEdit& metric, int subject, int percent, int points, double precision) {
  if (!Start(metric, percent, points, precision, true) || !LoadSource(metric, subject, precision, true)) return 0;
  const int64_t budget = kBudget / std::max(1, result_.PointSize());
  const int count = Sglad(0);
  return count > 0 && count < budget ? 1 : 0;
}

int TSpline::BuildOgib(TDataEdit& metric, int bend, int points, double precision) {
  if (!Start(metric, bend, points, precision, false)) return 0;
  const int64_t budget = kBudget / std::max(1, result_.PointSize());
  const bool thin = precision != kNoThinning;
  for (int i = 0; i <= metric.SubjectCount(); ++i) {
    if (!LoadSource(metric, i, precision, thin)) return 0;
    if (i > 0 && !result_.CreateSubject()) return 0;
    // Ogib returns 0 for fewer than three points, which would fail the whole object. The count is
    // taken after thinning.
    if (source_.SubjectPointCount(0) <= 2) {
      // Short contours are copied unchanged.
      for (const Point& p : SourcePoints())
        if (!Append(i, p.x, p.y, p.h)) return 0;
      continue;
    }
    const int count = Ogib(i);
    if (count <= 0) return 0;
    if (count >= budget) return 1;
  }
  return 1;
}

int TSpline::BuildOgibSubject(TDataEdit& metric, int subject, int bend, int points, double precision) {
  if (!Start(metric, bend, points, precision, false) ||
      !LoadSource(metric, subject, precision, precision != kNoThinning))
    return 0;
  const int64_t budget = kBudget / std::max(1, result_.PointSize());
  const int count = Ogib(0);
  return count > 0 && count < budget ? 1 : 0;
}

// ---- drivers on an object handle ----------------------------------------------

int TSpline::RunObject(TObjectInfo* info, int subject, int percent, int points, double precision, bool smoothing) {
  if (!info || !info->Metric().Metric()) return 0;
  TDataEdit& stored = info->Metric();
  if (subject >= 0 && subject > stored.SubjectCount()) return 0;
  auto run = [&](TDataEdit& metric) {
    if (subject < 0)
      return smoothing ? BuildSglad(metric, percent, points, precision) : BuildOgib(metric, percent, points, precision);
    return smoothing ? BuildSgladSubject(metric, subject, percent, points, precision)
                     : BuildOgibSubject(metric, subject, percent, points, precision);
  };
  int ok = 0;
  TMap* map = info->Map();
  if (map && map->IsRealGeo()) {
    // Geodetic storage: the work is done in plane coordinates.
    TDataEdit plane;
    if (!plane.Load(stored)) return 0;
    ok = info->GeoToPlane(plane) && run(plane) && info->PlaneToGeo(result_);
    // If the plane route fails, a whole object is tried once more in its stored coordinates. A
    // single contour is not.
    if (!ok && subject < 0) ok = run(stored);
  } else {
    ok = run(stored);
  }
  if (!ok) return 0;
  if (subject < 0) {
    if (!stored.Load(result_)) return 0;
    stored.IsDirty(1);
    return 1;
  }
  // One contour: its points are replaced by Result's main contour; on a
  // failed append the contour gets its own points back.
  const int count = result_.SubjectPointCount(0);
  if (count <= 0) return 0;
  TDataEdit saved;
  if (!saved.Load(stored)) return 0;
  const bool heights = IsMetric3D(result_.Kind()) && IsMetric3D(stored.Kind());
  const int old = stored.SubjectPointCount(subject);
  // The old points have to go before the new ones are appended, as appending adds to the end of
  // the contour. From here on saved is the only copy of the old state.
  bool appended = old <= 0 || (stored.GoPointSubject(1, subject) && stored.DeletePart(1, old, subject));
  for (int k = 1; k <= count && appended; ++k) {
    appended = result_.GoPointSubject(k, 0) != nullptr;
    if (!appended) break;
    const double x = result_.XDouble(), y = result_.YDouble();
    appended = (heights ? stored.AppendPointSubject(subject, x, y, result_.HDouble())
                        : stored.AppendPointSubject(subject, x, y)) != 0;
  }
  if (!appended) {
    stored.Load(saved);
    return 0;
  }
  stored.IsDirty(1);
  return 1;
}

int TSpline::BuildSglad(TObjectInfo* info, int percent, int points, double precision) {
  return RunObject(info, -1, percent, points, precision, true);
}
int TSpline::BuildSgladSubject(TObjectInfo* info, int subject, int percent, int points, double precision) {
  // RunObject would read a negative number as the whole object, so it is refused here.
  return subject < 0 ? 0 : RunObject(info, subject, percent, points, precision, true);
}
int TSpline::BuildOgib(TObjectInfo* info, int bend, int points, double precision) {
  return RunObject(info, -1, bend, points, precision, false);
}
int TSpline::BuildOgibSubject(TObjectInfo* info, int subject, int bend, int points, double precision) {
  return subject < 0 ? 0 : RunObject(info, subject, bend, points, precision, false);
}

// ---- free twins -----------------------------------------------------------------

void splSetPrecision(TSpline* s, const double* value) {
  // A null value becomes 0.0, which sets the floor for the source's kind.
  if (s) s->SetPrecision(value ? *value : 0.0);
}
int splSetParm(TSpline* s, const int* bend, const int* smooth, const int* points) {
  return s && bend && smooth && points ? s->SetParm(*bend, *smooth, *points) : 0;
}
int splSglad(TSpline* s, const int* n) { return s && n ? s->Sglad(*n) : 0; }
int splOgib(TSpline* s, const int* n) { return s && n ? s->Ogib(*n) : 0; }
int splBezier(TSpline* s, const int* count, const int* n, const int* mode) {
  return s && count && n && mode ? s->Bezier(*count, *n, *mode) : 0;
}
void splFindGran(TSpline* s, const int* a, double* start, double* end) {
  if (s && a) s->FindGran(*a, start, end);
}
double splUgol(const double* x1, const double* y1, const double* x2, const double* y2) {
  return x1 && y1 && x2 && y2 ? TSpline::Ugol(*x1, *y1, *x2, *y2) : 0.0;
}
int splLeftRight(const double* a1, const double* a2) { return a1 && a2 ? TSpline::LeftRight(*a1, *a2) : 0; }
double splDovorot(const double* angle, const int* side) {
  return angle && side ? TSpline::Dovorot(*angle, *side) : 0.0;
}
double splHeigtPointSpline(const TSpline* s, const double* y, const double* x) {
  return s && y && x ? s->HeigtPointSpline(*y, *x) : 0.0;
}
uint32_t splFact(const int* n) { return n ? TSpline::Fact(*n) : 1; }

// ---- entries ----------------------------------------------------------------------

int SplineObjectEntry(TObjectInfo* info, int subject, int percentage, int points, double tolerance, int bend) {
  if (!info || subject < -1) return 0;
  try {
    auto spline = std::make_unique<TSpline>();
    if (bend)
      return subject < 0 ? spline->BuildOgib(info, percentage, points, tolerance)
                         : spline->BuildOgibSubject(info, subject, percentage, points, tolerance);
    return subject < 0 ? spline->BuildSglad(info, percentage, points, tolerance)
                       : spline->BuildSgladSubject(info, subject, percentage, points, tolerance);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int SmoothingSplineEntry(double* values, int count, double weight, int perPoint) {
  return SmoothingSpline(values, count, weight, perPoint);
}

// The returned metric is held by the spline and lasts only as long as it does, or until its next
// build. The precision of -1.0 is raised to the floor, and thinning still takes place.
const LONGMETRIC* BuildDisplaySpline(TSpline& spline, TDataEdit& metric, int mode) {
  const int ok = mode == 2 ? spline.BuildSglad(metric, 30, 5, -1.0) : spline.BuildOgib(metric, 10, 4, -1.0);
  return ok ? spline.Result().Metric() : nullptr;
}

// ---- install ------------------------------------------------------------------------

namespace {

// The frame of a smoothed object bounds the curve the display draws: the
// same builder with the display's parameters, kept in work until freed.
const LONGMETRIC* BorderSpline(TMap*, int, const FVSPR*, const LONGMETRIC* metric, int mode, void** work) {
  if (!metric || !work) return nullptr;
  try {
    auto spline = std::make_unique<TSpline>();
    TDataEdit edit;
    if (!edit.Load(metric, 0)) return nullptr;
    const LONGMETRIC* result = BuildDisplaySpline(*spline, edit, mode);
    if (!result) return nullptr;
    *work = spline.release();
    return result;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void FreeBorderSpline(void* work) { delete static_cast<TSpline*>(work); }

}  // namespace

void InstallSplineServices() {
  ObjectZoneAccess zones = ObjectZones();
  zones.spline = SplineObjectEntry;
  zones.smoothingSpline = SmoothingSplineEntry;
  InstallObjectZoneAccess(zones);
  // The table handed back by this call gets the two spline entries and is installed again below,
  // which carries its other entries over.
  SignBorderAccess border = InstallSignBorderAccess(SignBorderAccess{});
  border.buildSpline = BorderSpline;
  border.freeSpline = FreeBorderSpline;
  InstallSignBorderAccess(border);
}

}  // namespace kst
