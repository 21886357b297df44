// Plane geometry of the tms family (X north, Y east, angles from X towards Y).
#include "geodesy/kst_measure.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;

// Tolerance of the point, angle and circle functions that take none.
constexpr double kNear = 0.001;

// Cross product (S2 - S1) x (P - S1): positive when P lies right of S1 -> S2.
double Cross(const DOUBLEPOINT& p, const DOUBLEPOINT& s1, const DOUBLEPOINT& s2) {
  return (s2.X - s1.X) * (p.Y - s1.Y) - (p.X - s1.X) * (s2.Y - s1.Y);
}

bool Near(const DOUBLEPOINT& a, const DOUBLEPOINT& b, double tolerance) {
  return std::fabs(a.X - b.X) < tolerance && std::fabs(a.Y - b.Y) < tolerance;
}

bool InsideBox(const DOUBLEPOINT& s1, const DOUBLEPOINT& s2, const DOUBLEPOINT& p, double t) {
  double xmin = std::fmin(s1.X, s2.X) - t, xmax = std::fmax(s1.X, s2.X) + t;
  double ymin = std::fmin(s1.Y, s2.Y) - t, ymax = std::fmax(s1.Y, s2.Y) + t;
  return p.X > xmin && p.X < xmax && p.Y > ymin && p.Y < ymax;
}

DOUBLEPOINT Middle(const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Perpendicular bisector of a chord: X = value, Y = value, or
// Y = mid.Y + slope * (X - mid.X).
struct Bisector {
  enum Kind { kConstX, kConstY, kSloped } kind;
  DOUBLEPOINT mid;
  double slope;
};

Bisector ChordBisector(const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  DOUBLEPOINT mid = Middle(a, b);
  double dx = b.X - a.X, dy = b.Y - a.Y;
  if (std::fabs(dy) < kNear) return {Bisector::kConstX, mid, 0};  // chord along X
  if (std::fabs(dx) < kNear) return {Bisector::kConstY, mid, 0};  // chord along Y
  return {Bisector::kSloped, mid, -dx / dy};
}

// Crossing of two bisectors; false when they are parallel.
bool CrossBisectors(const Bisector& a, const Bisector& b, DOUBLEPOINT* out) {
  if (a.kind == b.kind && a.kind != Bisector::kSloped) return false;
  if (a.kind == Bisector::kConstX && b.kind == Bisector::kConstY) {
    *out = {a.mid.X, b.mid.Y};
  } else if (a.kind == Bisector::kConstY && b.kind == Bisector::kConstX) {
    *out = {b.mid.X, a.mid.Y};
  } else if (a.kind == Bisector::kSloped && b.kind == Bisector::kSloped) {
    if (std::fabs(a.slope - b.slope) < kNear) return false;
    // Solved for the offset from A's midpoint, so that no slope multiplies a
    // whole plane coordinate.
    double u = (b.mid.Y - a.mid.Y - b.slope * (b.mid.X - a.mid.X)) / (a.slope - b.slope);
    *out = {a.mid.X + u, a.mid.Y + a.slope * u};
  } else {
    const Bisector& fixed = a.kind == Bisector::kSloped ? b : a;
    const Bisector& sloped = a.kind == Bisector::kSloped ? a : b;
    if (fixed.kind == Bisector::kConstX) {
      double x = fixed.mid.X;
      *out = {x, sloped.mid.Y + sloped.slope * (x - sloped.mid.X)};
    } else {
      double y = fixed.mid.Y;
      *out = {sloped.mid.X + (y - sloped.mid.Y) / sloped.slope, y};
    }
  }
  return true;
}

// Legs at V run along X and along Y (a right angle with axis-parallel legs).
bool AxisRightAngle(const DOUBLEPOINT& v, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  auto alongX = [&](const DOUBLEPOINT& p) { return std::fabs(p.Y - v.Y) < kNear; };
  auto alongY = [&](const DOUBLEPOINT& p) { return std::fabs(p.X - v.X) < kNear; };
  return (alongX(a) && alongY(b)) || (alongY(a) && alongX(b));
}

// Ray angle of V -> P from X towards -Y in [0, 2*pi); false for a ray
// shorter than the tolerance in both coordinates.
bool RayAngle(const DOUBLEPOINT& v, const DOUBLEPOINT& p, double* angle) {
  double dx = p.X - v.X, dy = p.Y - v.Y;
  double a;
  if (std::fabs(dx) < kNear) {
    if (std::fabs(dy) < kNear) return false;
    a = dy > 0 ? -kHalfPi : kHalfPi;
  } else {
    a = std::atan2(-dy, dx);
  }
  if (a < 0) a += kTwoPi;
  *angle = a;
  return true;
}

// Slope angle of a line; false when it is shorter than the tolerance in both
// coordinates. A near-zero component becomes a thousandth of the other.
bool LineSlope(const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, double* slope) {
  double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
  if (std::fabs(dy) < kNear) {
    if (std::fabs(dx) < kNear) return false;
    dy = dx / 1000;
  } else if (std::fabs(dx) < kNear) {
    dx = dy / 1000;
  }
  *slope = std::atan(dy / dx);
  return true;
}

}  // namespace

namespace kst::tms {

void Init(TMEASUREDATA* data) {
  if (!data) return;
  data->A = data->B = data->C = 0;
  data->side = 1;
}

double DistancePoint(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) {
  if (!p1 || !p2) return 0;
  double dx = p2->X - p1->X, dy = p2->Y - p1->Y;
  double square = dx * dx + dy * dy;
  return square < 1e-8 ? 0 : std::sqrt(square);
}

double Distance(TMEASUREDATA* data, const DOUBLEPOINT* point, const DOUBLEPOINT* line1, const DOUBLEPOINT* line2) {
  if (!data) return 0;
  data->side = 1;
  if (!point || !line1 || !line2) return 0;
  const DOUBLEPOINT &p = *point, &a = *line1, &b = *line2;
  if (Near(p, a, 1e-6) || Near(p, b, 1e-6)) return 0;
  double v;
  if (std::fabs(a.X - b.X) < 1e-6) {
    v = a.X - p.X;
    data->side = v < 0 ? -1 : 1;
    return std::fabs(v);
  }
  if (std::fabs(a.Y - b.Y) < 1e-6) {
    v = a.Y - p.Y;
    data->side = v < 0 ? -1 : 1;
    return std::fabs(v);
  }
  // The line as Y = k*X + c through both ends, with P taken relative to L1:
  // k*XP + c - YP = k*(XP - X1) - (YP - Y1). Products of whole plane
  // coordinates would cancel to millimetres where projected maps lie.
  double k = (a.Y - b.Y) / (a.X - b.X);
  v = k * (p.X - a.X) - (p.Y - a.Y);
  data->side = v < 0 ? -1 : 1;
  return std::fabs(v) / std::sqrt(k * k + 1);
}

double DirectionAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) {
  if (!p1 || !p2) return 0;
  if (p2->Y == p1->Y) return p2->X >= p1->X ? 0 : kPi;
  if (p2->X == p1->X) return p2->Y >= p1->Y ? kHalfPi : 4.71238898038469;
  double a = std::atan2(p2->Y - p1->Y, p2->X - p1->X);
  return a < 0 ? a + kTwoPi : a;
}

double AngleBetweenLines(const DOUBLEPOINT* a1, const DOUBLEPOINT* a2, const DOUBLEPOINT* b1, const DOUBLEPOINT* b2) {
  if (!a1 || !a2 || !b1 || !b2) return -1;
  double s1, s2;
  if (!LineSlope(*a1, *a2, &s1) || !LineSlope(*b1, *b2, &s2)) return -1;
  double a = std::fabs(s1 - s2);
  return a > kHalfPi ? kPi - a : a;
}

double BisectorAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* vertex, const DOUBLEPOINT* p2) {
  if (!p1 || !vertex || !p2) return 0;
  double a1, a2;
  if (!RayAngle(*vertex, *p1, &a1) || !RayAngle(*vertex, *p2, &a2)) return 0;
  double b = (a1 + a2) / 2;
  if (std::fabs(b - a1) < kHalfPi) b = b < kPi ? b + kPi : b - kPi;
  return b;
}

double CircleCenter(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* p3, DOUBLEPOINT* center) {
  if (!p1 || !p2 || !p3 || !center) return 0;
  const DOUBLEPOINT &a = *p1, &b = *p2, &c = *p3;
  bool ab = Near(a, b, kNear), bc = Near(b, c, kNear), ca = Near(c, a, kNear);
  DOUBLEPOINT centre;
  if (ab && bc && ca) {
    *center = a;
    return 0;
  }
  if (ab || bc) {
    centre = Middle(a, c);
  } else if (ca) {
    centre = Middle(a, b);
  } else if (AxisRightAngle(a, b, c)) {
    centre = Middle(b, c);
  } else if (AxisRightAngle(b, a, c)) {
    centre = Middle(a, c);
  } else if (AxisRightAngle(c, a, b)) {
    centre = Middle(a, b);
  } else if (!CrossBisectors(ChordBisector(a, b), ChordBisector(b, c), &centre)) {
    return -1;
  }
  *center = centre;
  double dx = a.X - centre.X, dy = a.Y - centre.Y;
  double square = dx * dx + dy * dy;
  return square < 1e-8 ? 0 : std::sqrt(square);
}

int InsidePointCut(const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, const DOUBLEPOINT* point, double tolerance) {
  if (!s1 || !s2 || !point) return 0;
  return InsideBox(*s1, *s2, *point, tolerance) ? 1 : 0;
}

void CalcFactor(TMEASUREDATA* data, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) {
  if (!data || !p1 || !p2) return;
  data->A = p2->Y - p1->Y;
  data->B = p1->X - p2->X;
  data->C = p1->Y * p2->X - p1->X * p2->Y;
}

double InsidePointLine(const TMEASUREDATA* data, const DOUBLEPOINT* point) {
  if (!data || !point) return 0;
  return data->A * point->X + data->B * point->Y + data->C;
}

double LineValue(const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, const DOUBLEPOINT& q) {
  return (p2.Y - p1.Y) * (q.X - p1.X) + (p1.X - p2.X) * (q.Y - p1.Y);
}

bool CrossLines(const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, const DOUBLEPOINT& q1, const DOUBLEPOINT& q2,
                DOUBLEPOINT* cross) {
  const double d1 = LineValue(p1, p2, q1), d2 = LineValue(p1, p2, q2);
  if (d1 == d2) return false;
  const double s = d1 / (d1 - d2);
  *cross = {q1.X + (q2.X - q1.X) * s, q1.Y + (q2.Y - q1.Y) * s};
  return true;
}

int CrossCutLine(const TMEASUREDATA* data, const DOUBLEPOINT* q1, const DOUBLEPOINT* q2, DOUBLEPOINT* cross) {
  if (!data || !q1 || !q2 || !cross) return 0;
  double a2 = q2->Y - q1->Y, b2 = q1->X - q2->X;
  double det = a2 * data->B - data->A * b2;
  if (det == 0) return 0;
  // The point of Q1Q2 where the stored line's value vanishes: the value
  // changes by -det from Q1 to Q2. This is Cramer's rule on both lines, but
  // without the second line's constant, a product of whole coordinates.
  const double s = -InsidePointLine(data, q1) / det;
  cross->X = q1->X - b2 * s;
  cross->Y = q1->Y + a2 * s;
  return 1;
}

int CrossCutData(TMEASUREDATA* data, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* q1, const DOUBLEPOINT* q2, DOUBLEPOINT* cross1, DOUBLEPOINT* cross2, double tolerance) {
  if (!data || !p1 || !p2 || !q1 || !q2 || !cross1 || !cross2) return 0;
  CalcFactor(data, p1, p2);
  // The line's values at Q1 and Q2 are formed from the points themselves,
  // relative to P1, not through the stored constant C.
  double d1 = LineValue(*p1, *p2, *q1), d2 = LineValue(*p1, *p2, *q2);
  bool onLine1 = std::fabs(d1) < tolerance, onLine2 = std::fabs(d2) < tolerance;
  bool found = false;
  // Records one crossing; true when it is a second, distinct one. A point
  // equal to the first (collinear segments that touch at one end) is not
  // counted twice.
  auto take = [&](const DOUBLEPOINT& p) {
    if (found) {
      if (std::fabs(p.X - cross1->X) <= tolerance && std::fabs(p.Y - cross1->Y) <= tolerance)
        return false;
      *cross2 = p;
      return true;
    }
    *cross1 = p;
    found = true;
    return false;
  };
  if (onLine1 && InsideBox(*p1, *p2, *q1, tolerance)) take(*q1);
  if (onLine2 && InsideBox(*p1, *p2, *q2, tolerance) && take(*q2)) return 2;
  if (onLine1 && onLine2) {
    if (InsideBox(*q1, *q2, *p1, tolerance) && take(*p1)) return 2;
    if (InsideBox(*q1, *q2, *p2, tolerance) && take(*p2)) return 2;
  }
  if (found) return 1;
  if (Sign(d1) * Sign(d2) >= 0) return 0;
  CrossLines(*p1, *p2, *q1, *q2, cross1);
  return InsideBox(*p1, *p2, *cross1, tolerance) && InsideBox(*q1, *q2, *cross1, tolerance) ? 1 : 0;
}

int PointPositionNearCut(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, double tolerance) {
  if (!point || !s1 || !s2) return TMS_DEGENERATE;
  const DOUBLEPOINT &p = *point, &a = *s1, &b = *s2;
  if (Near(a, b, tolerance)) return TMS_DEGENERATE;
  if (Near(p, a, tolerance)) return TMS_FIRST;
  if (Near(p, b, tolerance)) return TMS_SECOND;
  double u = Cross(p, a, b);
  if (std::fabs(u) >= tolerance) return u > 0 ? TMS_RIGHT : TMS_LEFT;
  if (Sign(b.X - a.X) * Sign(p.X - a.X) < 0 || Sign(b.Y - a.Y) * Sign(p.Y - a.Y) < 0)
    return TMS_BEFORE;
  return InsideBox(a, b, p, tolerance) ? TMS_ON : TMS_BEYOND;
}

int PointPositionNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2) {
  if (!point || !s1 || !s2) return TMS_DEGENERATE;
  if (Near(*s1, *s2, kNear)) return TMS_DEGENERATE;
  if (Near(*point, *s1, kNear)) return TMS_FIRST;
  if (Near(*point, *s2, kNear)) return TMS_SECOND;
  return Cross(*point, *s1, *s2) > 0 ? TMS_RIGHT : TMS_LEFT;
}

int PointSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2) {
  if (!point || !s1 || !s2) return TMS_DEGENERATE;
  return Cross(*point, *s1, *s2) > 0 ? TMS_RIGHT : TMS_LEFT;
}

int PointRealSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2) {
  if (!point || !s1 || !s2) return TMS_DEGENERATE;
  if (s2->X > s1->X) return PointSideNearLine(point, s1, s2);
  return Cross(*point, *s2, *s1) > 0 ? TMS_LEFT : TMS_RIGHT;
}

int PointPositionOnCut(DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, double d1, double d2) {
  if (!point || !s1 || !s2) return 0;
  double sum = d1 + d2;
  if (!(sum >= 0.001)) {
    *point = *s1;
    return 0;
  }
  point->X = (s1->X * d2 + s2->X * d1) / sum;
  point->Y = (s1->Y * d2 + s2->Y * d1) / sum;
  return 1;
}

double RcosDouble(double r, double k) { return r * std::cos(std::atan(k)); }
double RsinDouble(double r, double k) { return r * std::sin(std::atan(k)); }
double RcosInt(int r, double k) { return RcosDouble(r, k); }
double RsinInt(int r, double k) { return RsinDouble(r, k); }

int SeekPointNormalLine(const DOUBLEPOINT* line1, const DOUBLEPOINT* line2, DOUBLEPOINT* point1, DOUBLEPOINT* point2, double distance, const DOUBLEPOINT* base) {
  if (!line1 || !line2 || !point1 || !point2) return 0;
  const DOUBLEPOINT from = base ? *base : *line1;
  double ox, oy;
  if (line1->Y == line2->Y) {
    ox = 0;
    oy = distance;
  } else if (line1->X == line2->X) {
    ox = distance;
    oy = 0;
  } else {
    double k = -1 / ((line1->Y - line2->Y) / (line1->X - line2->X));
    ox = RcosDouble(distance, k);
    oy = RsinDouble(distance, k);
  }
  *point1 = {from.X + ox, from.Y + oy};
  *point2 = {from.X - ox, from.Y - oy};
  return 1;
}

double Atan2(double y, double x) {
  if (std::fabs(x) < 1e-6) {
    if (std::fabs(y) < 1e-6) return 0;
    return y > 0 ? kHalfPi : -kHalfPi;
  }
  if (std::fabs(y) < 1e-6) return x > 0 ? 0 : kPi;
  return std::atan2(y, x);
}

double Sqrt(double value) { return value > 0 ? std::sqrt(value) : 0; }

}  // namespace kst::tms
