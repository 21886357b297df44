// The point-by-point zone builder: vertex classes, miter and bisector
// points, end caps, the checked write and the three builds.
#include "geometry/kst_buildzone.h"

#include <algorithm>
#include <cmath>

#include "objects/kst_objdesc.h"

namespace kst {
namespace {

// Turns one contour into a ring at a given distance, vertex by vertex. Prepare copies the contour
// into points_ and empties Result; the walking builds then slide P1, P2, P3 along points_, InAngle
// fills the offset candidates and the write helpers put them into Result. W carries the followed
// side from vertex to vertex, and Result's current point decides where an insert lands, so the
// order of helper calls matters. ModificationObject works differently: it shifts whole segments
// and crosses their lines, with no distance check.
constexpr double kPi = 3.14159265358979323846;

double Len(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

// Positive on the left of a -> b.
double Side(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  // With a = (0, 0) and b = (1, 0), heading north, the eastern point (0, 1) gives 0 * 0 - 1 * 1 =
  // -1: right is negative.
  return (p.X - a.X) * (b.Y - a.Y) - (p.Y - a.Y) * (b.X - a.X);
}

bool SameSide(const DOUBLEPOINT& p, const DOUBLEPOINT& q, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  double s = Side(p, a, b), t = Side(q, a, b);
  return (s > 0 && t > 0) || (s < 0 && t < 0);
}

bool Near(const DOUBLEPOINT& a, const DOUBLEPOINT& b, double tol) {
  return std::fabs(a.X - b.X) <= tol && std::fabs(a.Y - b.Y) <= tol;
}

bool Finite(const DOUBLEPOINT& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The two points at distance r from `at` on the normal of a -> b: across X
// for a segment of equal X, across Y for one of equal Y.
void NormalPoints(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& at, double r, DOUBLEPOINT& p,
                  DOUBLEPOINT& q) {
  double dx = 0, dy = 0;
  if (a.X == b.X) {
    dx = r;
  } else if (a.Y == b.Y) {
    dy = r;
  } else {
    // The atan stays within a quarter turn either way, so the cosine is not negative and p gets
    // the larger X. Callers that need a particular side swap afterwards.
    double angle = std::atan(-1 / ((b.Y - a.Y) / (b.X - a.X)));
    dx = r * std::cos(angle);
    dy = r * std::sin(angle);
  }
  p = {at.X + dx, at.Y + dy};
  q = {at.X - dx, at.Y - dy};
}

// The crossing of the line through p along d with the line through q
// along e; false when they are parallel.
bool CrossLines(const DOUBLEPOINT& p, const DOUBLEPOINT& d, const DOUBLEPOINT& q, const DOUBLEPOINT& e,
                DOUBLEPOINT& out) {
  double c = d.X * e.Y - d.Y * e.X;
  double scale = std::hypot(d.X, d.Y) * std::hypot(e.X, e.Y);
  // The bound is relative to both lengths, so it limits the sine of the angle whatever the segment
  // sizes. The negated form also turns away NaN.
  if (!(std::fabs(c) > 1e-12 * scale)) return false;
  double t = ((q.X - p.X) * e.Y - (q.Y - p.Y) * e.X) / c;
  out = {p.X + t * d.X, p.Y + t * d.Y};
  return Finite(out);
}

// The direction of a -> b; along Y for a zero-length segment (the slope
// rule treats it as one of equal X).
DOUBLEPOINT Direction(const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  if (a.X == b.X && a.Y == b.Y) return {0, 1};
  return {b.X - a.X, b.Y - a.Y};
}

// The cosine of the angle a-b-c by the law of cosines.
double CosAt(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& c) {
  double m = Len(a, b), n = Len(b, c), s = Len(a, c);
  if (m == 0 || n == 0) return 1;
  return std::clamp((m * m + n * n - s * s) / (2 * m * n), -1.0, 1.0);
}

// Segment p-q against segment a-b within tol: the crossing point.
bool CrossSegments(const DOUBLEPOINT& p, const DOUBLEPOINT& q, const DOUBLEPOINT& a, const DOUBLEPOINT& b,
                   double tol, DOUBLEPOINT& out) {
  DOUBLEPOINT d{q.X - p.X, q.Y - p.Y}, e{b.X - a.X, b.Y - a.Y};
  double c = d.X * e.Y - d.Y * e.X;
  if (c == 0) return false;
  double t = ((a.X - p.X) * e.Y - (a.Y - p.Y) * e.X) / c;
  double u = ((a.X - p.X) * d.Y - (a.Y - p.Y) * d.X) / c;
  double lp = std::hypot(d.X, d.Y), la = std::hypot(e.X, e.Y);
  // t and u are fractions while tol is a length: 0.001 on a 10 m segment widens its range to
  // -0.0001 .. 1.0001.
  double tt = lp > 0 ? tol / lp : 0, ut = la > 0 ? tol / la : 0;
  if (t < -tt || t > 1 + tt || u < -ut || u > 1 + ut) return false;
  out = {p.X + t * d.X, p.Y + t * d.Y};
  return true;
}

}  // namespace

TBuildZone::TBuildZone() = default;
TBuildZone::~TBuildZone() = default;
TBuildZone::TBuildZone(const TBuildZone& other) = default;
TBuildZone& TBuildZone::operator=(const TBuildZone& other) = default;

// W has to be zero before an open walk, whose first FinalPoint picks its side by nearness to W.
void TBuildZone::ResetPoints() { W = P1 = P2 = P3 = A1 = A2 = B1 = B2 = M = T = DOUBLEPOINT{}; }

void TBuildZone::SetPrecision(double precision) {
  uint32_t kind = Source.Kind();
  bool positive = precision > 0 && std::isfinite(precision);
  if (kind == 0x7FF87FF7u) {
    Precision = 0.001;
  } else if (kind == kIdDouble3 || kind == kIdDouble2) {
    Precision = positive && precision > 1e-6 ? precision : 1e-6;
  } else {
    Precision = positive && precision > 0.001 ? precision : 0.001;
  }
}

int TBuildZone::Prepare(double r, TDataEdit* source, int n, double precision, bool thinByPrecision) {
  if (!source || !IsMetricSignature(source->Kind()) || !(r > 0) || !std::isfinite(r)) return 0;
  ResetPoints();
  points_.clear();
  Radius = r;
  if (!Source.LoadSubject(source, n)) return 0;
  SetPrecision(precision);
  // Too few points to thin leaves the contour as it is; only an unreadable
  // record fails.
  if (Source.Filtration(thinByPrecision ? Precision : 0.001) == -10) return 0;
  // A call that fails before this line leaves the previous Result standing; from here on it holds
  // only the new build.
  if (!Result.Create(int(Source.Kind()), 0)) return 0;
  int count = Source.SubjectPointCount(0);
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT p{};
    if (!Source.PointXY(k, 0, p.X, p.Y) || !Finite(p)) return 0;
    points_.push_back(p);
  }
  return points_.empty() ? 0 : 1;
}

// Projects p onto the sides, clamps each foot to the side's ends and keeps the nearest. B1 is
// overwritten with it, so InAngle's B1 is gone after a checked write, while A1, B2, M and T
// survive.
double TBuildZone::SourceDistance(const DOUBLEPOINT& p) {
  double best = HUGE_VAL;
  auto consider = [&](const DOUBLEPOINT& c) {
    double d = std::hypot(p.X - c.X, p.Y - c.Y);
    if (d < best) {
      best = d;
      B1 = c;
    }
  };
  if (points_.size() == 1) consider(points_[0]);
  for (size_t i = 1; i < points_.size(); ++i) {
    const DOUBLEPOINT& a = points_[i - 1];
    const DOUBLEPOINT& b = points_[i];
    double dx = b.X - a.X, dy = b.Y - a.Y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / l2, 0.0, 1.0) : 0;
    consider({a.X + t * dx, a.Y + t * dy});
  }
  return best;
}

int TBuildZone::Insert(const DOUBLEPOINT& p) {
  if (!Finite(p) || !Result.InsertPoint(p.X, p.Y)) return 0;
  return Result.PointCount();
}

int TBuildZone::WritePoint(const DOUBLEPOINT& p) {
  // Precision absorbs rounding: with radius 5 and 0.001 a point at 4.9995 stays and one at 4.9 is
  // dropped. A drop and a failed insert both give 0.
  if (!Finite(p) || SourceDistance(p) < Radius - Precision) return 0;
  return Insert(p);
}

// Lets an open line fill both sides in one pass. Stepping back keeps the cursor on the followed
// side, so the other side comes out reversed: from W, writing O1 here, then W2, then O2 here gives
// W, W2, O2, O1. A dropped point moved nothing, so there is no step.
int TBuildZone::WriteOther(const DOUBLEPOINT& p) {
  if (!WritePoint(p)) return 1;
  return Result.PrevPoint() ? 1 : 0;
}

void TBuildZone::Close() {
  int count = Result.SubjectPointCount(0);
  if (count < 1) return;
  DOUBLEPOINT first{}, last{};
  Result.PointXY(1, 0, first.X, first.Y);
  Result.PointXY(count, 0, last.X, last.Y);
  // A last point within Precision is overwritten, so the ring closes exactly. A single point is
  // not its own end and gets a second copy instead.
  if (count >= 2 && Near(first, last, Precision)) {
    Result.GoPointSubject(count, 0);
    Result.UpdatePoint(first.X, first.Y);
  } else {
    Result.AppendPoint(first.X, first.Y);
  }
}

// Sorts the normal points at P2 into outer (A1, B2) and inner (A2, B1) by their distance to the
// far end of the other segment. For (0, 0), (10, 0), (10, 10) and radius 1: A1 = (10, -1), B2 =
// (11, 0), M = (9, 1), T = (10.71, -0.71), or (11, -1) with flag 1, and the result is 4. A return
// of 0 leaves the previous vertex's points in place.
int TBuildZone::InAngle(int flag) {
  const double r = Radius;
  if ((P1.X == P2.X && P2.X == P3.X) || (P1.Y == P2.Y && P2.Y == P3.Y)) return 0;
  double s1 = P1.X == P2.X ? 9e10 : (P2.Y - P1.Y) / (P2.X - P1.X);
  double s2 = P2.X == P3.X ? 9e12 : (P3.Y - P2.Y) / (P3.X - P2.X);
  // Slopes carry no heading, so a line folding back on itself also counts as no turn.
  if (std::fabs(s1 - s2) < 0.001) return 0;
  NormalPoints(P1, P2, P2, r, A1, A2);
  if (Len(A1, P3) < Len(A2, P3)) std::swap(A1, A2);
  NormalPoints(P2, P3, P2, r, B1, B2);
  if (Len(B2, P1) < Len(B1, P1)) std::swap(B1, B2);
  if (!CrossLines(A2, Direction(P1, P2), B1, Direction(P2, P3), M)) M = P2;
  double cosine = CosAt(P1, P2, P3);
  DOUBLEPOINT t1{}, t2{};
  if (std::fabs(P2.X - M.X) <= Precision) {
    t1 = {P2.X, P2.Y + r};
    t2 = {P2.X, P2.Y - r};
  } else {
    double l = Len(P2, M);
    // With flag 1 the outer corner reaches out as far as M reaches in: 14.14 for radius 10 at a
    // right angle. Angles below about 31 degrees keep the plain radius, which avoids a long spike.
    double d = flag == 1 && cosine < 0.86 ? l : r;
    double ux = (M.X - P2.X) / l, uy = (M.Y - P2.Y) / l;
    t1 = {P2.X + d * ux, P2.Y + d * uy};
    t2 = {P2.X - d * ux, P2.Y - d * uy};
  }
  T = Len(t1, M) > Len(t2, M) ? t1 : t2;
  if (Len(P1, P2) == 0 || Len(P2, P3) == 0) return 4;
  return cosine < -0.86 ? 3 : 4;
}

int TBuildZone::Angle123() {
  double a = Len(P1, P2), b = Len(P2, P3);
  double m = std::min(a, b), n = std::max(a, b), c = Len(P1, P3);
  double s = (m + n + c) / 2;
  if (s == 0 || c == s) return 1;
  // alpha is half the angle at P2. M projects Radius / tan(alpha) from P2, and the second test
  // below asks whether that exceeds the shorter side m. At a right angle with m = 10, f is 14.14,
  // so radius 12 gives 14.14 < 16.97 and M is refused.
  double alpha = std::atan(std::sqrt(std::fabs((s - m) * (s - n) * (s - c) / s)) / (s - c));
  double f = 2 * m * std::sin(alpha);
  return Radius > f || f < 2 * Radius * std::sin(kPi / 2 - alpha) ? 1 : 0;
}

int TBuildZone::Parallel() { return SameSide(W, A1, P1, P2) ? 1 : 0; }

int TBuildZone::PlacePoint8() {
  double l = Len(P2, M);
  if (l < Precision) return 0;
  // Radius / l is the sine of half the angle at P2: radius 1, l = 1.414 and a shorter side of 10
  // give a reach of 10.
  double reach = std::tan(std::asin(std::min(1.0, Radius / l))) * std::min(Len(P1, P2), Len(P2, P3));
  return Radius <= reach ? 1 : 0;
}

int TBuildZone::BeginPoint() {
  if (P1.X == P2.X) {
    W = {P1.X + Radius, P1.Y};
  } else if (P1.Y == P2.Y) {
    W = {P1.X, P1.Y + Radius};
  } else {
    double a = std::atan((P1.X - P2.X) / (P2.Y - P1.Y));
    W = {P1.X + Radius * std::cos(a), P1.Y + Radius * std::sin(a)};
  }
  return WritePoint(W);
}

int TBuildZone::FinalPoint(int flat) {
  double l = Len(P1, P2);
  if (!(l > 0)) return 0;
  DOUBLEPOINT s1{}, s2{};
  NormalPoints(P1, P2, P2, Radius, s1, s2);
  // W tells which side the caller comes along: s1 lies on it and s2 across, so the cap runs round
  // the end without crossing itself. W then moves to s2 for the way back.
  if (Len(s2, W) < Len(s1, W)) std::swap(s1, s2);
  DOUBLEPOINT tip{P2.X + Radius * (P2.X - P1.X) / l, P2.Y + Radius * (P2.Y - P1.Y) / l};
  if (!Insert(s1) || (!flat && !Insert(tip)) || !Insert(s2)) return 0;
  W = s2;
  return 1;
}

int TBuildZone::BeginPointHalf(int write) {
  double l = Len(P1, P2);
  if (!(l > 0)) return 0;
  // The right of P1 -> P2 (the side test negative).
  W = {P1.X - Radius * (P2.Y - P1.Y) / l, P1.Y + Radius * (P2.X - P1.X) / l};
  return write ? WritePoint(W) : 1;
}

int TBuildZone::FinalPointHalf() {
  double l = Len(P1, P2);
  if (!(l > 0)) return 0;
  // W is set even when the checked write refuses the point, so BuildHalf can still insert it
  // unchecked.
  W = {P2.X - Radius * (P2.Y - P1.Y) / l, P2.Y + Radius * (P2.X - P1.X) / l};
  return WritePoint(W);
}

int TBuildZone::BuildPoint(int square) {
  const DOUBLEPOINT c = points_[0];
  const double r = Radius;
  if (square) {
    const DOUBLEPOINT corners[4] = {{c.X - r, c.Y - r}, {c.X - r, c.Y + r}, {c.X + r, c.Y + r}, {c.X + r, c.Y - r}};
    for (const DOUBLEPOINT& p : corners) WritePoint(p);
  } else {
    // Below three sides the ring has no area: eight sides instead.
    int k = int(std::min(std::trunc(8 * r), 180.0));
    if (k < 3) k = 8;
    for (int i = 0; i <= k; ++i)
      WritePoint({c.X + r * std::cos(i * 2 * kPi / k), c.Y + r * std::sin(i * 2 * kPi / k)});
  }
  Close();
  return Result.PointCount() > 0 ? 1 : 0;
}

int TBuildZone::BuildTwo(int flat) {
  P1 = points_[0];
  P2 = points_[1];
  BeginPoint();
  if (!FinalPoint(flat)) return 0;
  // Reversing the segment lets the same cap code serve the start. For (0, 0), (10, 0), radius 1
  // and flat 0 the ring runs (0, 1), (10, 1), (11, 0), (10, -1), (0, -1), (-1, 0) and back to (0,
  // 1).
  std::swap(P1, P2);
  if (!FinalPoint(flat)) return 0;
  DOUBLEPOINT first{};
  if (!Result.PointXY(1, 0, first.X, first.Y)) return 0;
  Result.LastPointSubject(0);
  WritePoint(first);
  return 1;
}

bool TBuildZone::MiterSideFirst() {
  DOUBLEPOINT m = M;
  int inside = Source.Inside(m.X, m.Y, 0);
  // P2 lies on the contour: the segment P2 -> M touches the two sides that
  // meet there, and every other side it crosses (a crossing through a
  // vertex, found on two sides, counts once) adds one.
  int crossings = 2;
  DOUBLEPOINT last{HUGE_VAL, HUGE_VAL};
  for (size_t i = 1; i < points_.size(); ++i) {
    const DOUBLEPOINT& a = points_[i - 1];
    const DOUBLEPOINT& b = points_[i];
    if (Near(a, P2, 0.001) || Near(b, P2, 0.001)) continue;
    DOUBLEPOINT at{};
    if (!CrossSegments(P2, m, a, b, 0.001, at)) continue;
    if (Near(at, last, 0.001)) continue;
    last = at;
    ++crossings;
  }
  bool even = crossings % 2 == 0;
  // An odd count reverses the answer of Inside: 2 with three crossings gives false, and so does
  // another value with two.
  return (inside == 2 && even) || (inside != 2 && !even);
}

int TBuildZone::BuildWalk(int flat, int square) {
  const int count = int(points_.size());
  const bool closed = count > 3 && Near(points_.front(), points_.back(), Precision);
  const int period = closed ? count - 1 : count;
  // A closed square of 5 points has period 4, and P2 runs through points 1, 2, 3 and 0, so the
  // start is turned too. An open line of 5 has 3 inner vertices; its ends get caps.
  int vertices = closed ? count - 1 : count - 2;
  bool sideFixed = !closed;
  if (!closed) {
    P1 = points_[1];
    P2 = points_[0];
    // W is still zero here, so the cap begins on the side nearer the origin and the walk leaves
    // along the other one.
    if (!FinalPoint(flat)) return 0;
  }
  P1 = points_[0];
  P2 = points_[1];
  for (int j = 1; j <= vertices; ++j) {
    P3 = points_[size_t((j + 1) % period)];
    int kind = Near(P3, P1, Precision) ? 0 : InAngle(square);
    if (kind == 0) {
      if (!sideFixed) {
        // Not counted against the walk before the side is known; a contour
        // that never turns has no side.
        if (++vertices > 2 * period) return 0;
      }
      if (!Near(P3, P1, Precision)) {
        P1 = P2;
        P2 = P3;
      }
      continue;
    }
    const bool inner = !Angle123();
    std::vector<DOUBLEPOINT> outer;
    if (kind == 3)
      outer = {T};
    else
      outer = {A1, T, B2};
    bool outerFirst;
    if (!sideFixed) {
      outerFirst = !MiterSideFirst();
      sideFixed = true;
    } else {
      outerFirst = Parallel() != 0;
    }
    if (outerFirst) {
      for (const DOUBLEPOINT& p : outer) WritePoint(p);
      // B2 lies beside the next segment on the side just written, which is what Parallel compares
      // at the next vertex. M serves the same way in the other branch.
      W = B2;
      if (!closed && inner && !WriteOther(M)) return 0;
    } else {
      if (inner) WritePoint(M);
      W = M;
      if (!closed)
        for (const DOUBLEPOINT& p : outer)
          if (!WriteOther(p)) return 0;
    }
    P1 = P2;
    P2 = P3;
  }
  if (!closed && !FinalPoint(flat)) return 0;
  DOUBLEPOINT first{};
  if (!Result.PointXY(1, 0, first.X, first.Y)) return 0;
  return Result.AppendPoint(first.X, first.Y) ? 1 : 0;
}

int TBuildZone::Build(double r, TDataEdit* source, int n, double precision, int flat, int square) {
  if (!Prepare(r, source, n, precision, false)) return 0;
  // The count is taken after thinning, so a longer contour may end up in the one-point or
  // two-point build.
  switch (points_.size()) {
    case 1: return BuildPoint(square);
    case 2: return BuildTwo(flat);
    default: return BuildWalk(flat, square);
  }
}

int TBuildZone::BuildHalf(double r, TDataEdit* source, int n, double precision) {
  if (!Prepare(r, source, n, precision, true)) return 0;
  const int count = int(points_.size());
  if (count < 2 || Near(points_[0], points_[1], Precision)) return 0;
  // A closed contour has no settled one-sided ring.
  if (count > 3 && Near(points_.front(), points_.back(), Precision)) return 0;
  P1 = points_[0];
  P2 = points_[1];
  if (count == 2) {
    // Source points go in unchecked: their distance to the source is 0, which WritePoint would
    // refuse.
    if (!Insert(P1) || !BeginPointHalf(1)) return 0;
    FinalPointHalf();
    if (!Insert(P2) || !Insert(P1)) return 0;
    return 1;
  }
  if (!BeginPointHalf(0) || !WritePoint(W)) return 0;
  bool dropEnd = false;
  for (int i = 2; i < count; ++i) {
    P3 = points_[size_t(i)];
    if (InAngle(0)) {
      // M on W's side means the line turns towards the zone, and one miter point replaces both
      // offsets; otherwise the outer points round the corner. If M has no room at the last turn,
      // the end offset is left out too.
      if (SameSide(M, W, P1, P2)) {
        if (PlacePoint8())
          WritePoint(M);
        else if (i == count - 1)
          dropEnd = true;
      } else if (SameSide(A1, W, P1, P2)) {
        WritePoint(A1);
        WritePoint(T);
        WritePoint(B2);
      }
    }
    P1 = P2;
    P2 = P3;
    if (!BeginPointHalf(0)) return 0;
  }
  if (!dropEnd && !FinalPointHalf() && !Insert(W)) return 0;
  for (int i = count - 1; i >= 0; --i)
    if (!Insert(points_[size_t(i)])) return 0;
  Close();
  return 1;
}

int TBuildZone::ModificationObject(double distance, TDataEdit* source, int n) {
  if (!source || !IsMetricSignature(source->Kind()) || !std::isfinite(distance)) return 0;
  ResetPoints();
  points_.clear();
  if (!Source.LoadSubject(source, n) || Source.SubjectPointCount(0) < 2) return 0;
  if (!Result.Create(int(Source.Kind()), 0)) return 0;
  int count = Source.SubjectPointCount(0);
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT p{};
    if (!Source.PointXY(k, 0, p.X, p.Y) || !Finite(p)) return 0;
    points_.push_back(p);
  }
  // Distance 0 gives a plain copy, without the band even for an open line.
  if (distance == 0) {
    for (const DOUBLEPOINT& p : points_)
      if (!Result.AppendPoint(p.X, p.Y)) return 0;
    return 1;
  }
  return ModificationWalk(distance);
}

int TBuildZone::ModificationWalk(double distance) {
  double sign = distance > 0 ? 1 : -1;
  const double r = std::fabs(distance);
  if (Source.GetDirection(0) == 4) sign = -sign;
  Radius = r;
  // The distinct points, each with the number of source points it stands for.
  std::vector<DOUBLEPOINT> q;
  std::vector<int> times;
  for (const DOUBLEPOINT& p : points_) {
    // Folding repeats keeps zero lengths out of the division below. Points A, B, B, C give three
    // entries with times 1, 2, 1, and the offset of B is appended twice.
    if (!q.empty() && p.X == q.back().X && p.Y == q.back().Y) {
      ++times.back();
      continue;
    }
    q.push_back(p);
    times.push_back(1);
  }
  const size_t m = q.size();
  if (m < 2) return 0;
  const bool closed = m > 3 && q.front().X == q.back().X && q.front().Y == q.back().Y;
  // Offsets of segment i: its start a[i] and end b[i].
  std::vector<DOUBLEPOINT> a(m - 1), b(m - 1);
  for (size_t i = 0; i + 1 < m; ++i) {
    double l = Len(q[i], q[i + 1]);
    double nx = sign * r * (q[i + 1].Y - q[i].Y) / l, ny = -sign * r * (q[i + 1].X - q[i].X) / l;
    a[i] = {q[i].X + nx, q[i].Y + ny};
    b[i] = {q[i + 1].X + nx, q[i + 1].Y + ny};
  }
  auto joint = [&](size_t before, size_t after) {
    DOUBLEPOINT out{};
    DOUBLEPOINT d{b[before].X - a[before].X, b[before].Y - a[before].Y};
    DOUBLEPOINT e{b[after].X - a[after].X, b[after].Y - a[after].Y};
    // On a straight run the two lines do not cross, and the later segment's start is already the
    // shared point.
    return CrossLines(a[before], d, a[after], e, out) ? out : a[after];
  };
  std::vector<DOUBLEPOINT> out(m);
  for (size_t k = 1; k + 1 < m; ++k) out[k] = joint(k - 1, k);
  if (closed) {
    out[0] = out[m - 1] = joint(m - 2, 0);
  } else {
    out[0] = a[0];
    out[m - 1] = b[m - 2];
  }
  for (size_t k = 0; k < m; ++k)
    for (int t = 0; t < times[k]; ++t)
      if (!Result.AppendPoint(out[k].X, out[k].Y)) return 0;
  if (closed) return 1;
  // The index is tested before it is decremented, so it reaches 0 without wrapping. An open line
  // of 3 points yields 3 offsets, 3 source points and the first offset again: 7.
  for (size_t i = points_.size(); i-- > 0;)
    if (!Result.AppendPoint(points_[i].X, points_[i].Y)) return 0;
  return Result.AppendPoint(out[0].X, out[0].Y) ? 1 : 0;
}

}  // namespace kst
