// The nearest point on the sides of a metric: feet on sides, ends of
// sides, ties between sides and between subobjects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"

namespace kst {
namespace {

void Contour(TDataEdit& e, int n, const std::vector<DOUBLEPOINT>& points) {
  if (n > 0) e.CreateSubject();
  for (const DOUBLEPOINT& p : points) e.AppendPointSubject(n, p.X, p.Y);
}

TEST(DataNear, FeetOnSidesAndTheirEnds) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  // A line along X, then Y, then back along X.
  Contour(e, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 20}});
  struct Case {
    double x, y;
    int side;
    DOUBLEPOINT foot;
  } cases[] = {
      {5, -3, 1, {5, 0}},     // foot inside side 1
      {12, 5, 2, {10, 5}},    // foot inside side 2
      {10, 10, 3, {10, 10}},  // exactly on the end of side 2: its end point's number
      {-4, -4, 1, {0, 0}},    // foot beyond the start: side 1's start point
      {1, 25, 5, {0, 20}},    // beyond the last point: the last point itself
      {0, 20, 5, {0, 20}},
  };
  for (const Case& c : cases) {
    DOUBLEPOINT out{-1, -1};
    EXPECT_EQ(e.SeekNearVirtualPoint(c.x, c.y, 0, &out), c.side) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(out.X, c.foot.X) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(out.Y, c.foot.Y) << c.x << "," << c.y;
  }
  // Two sides equally near: the earlier one.
  DOUBLEPOINT out;
  EXPECT_EQ(e.SeekNearVirtualPoint(5, 5, 0, &out), 1);
  // A range of points, and ranges that cannot be positioned.
  EXPECT_EQ(e.SeekNearVirtualPoint(5, -3, 0, 3, 5, &out), 3);
  EXPECT_DOUBLE_EQ(out.Y, 10);
  EXPECT_EQ(e.SeekNearVirtualPoint(5, -3, 0, -1, 5, &out), 0);
  EXPECT_EQ(e.SeekNearVirtualPoint(5, -3, 0, 9, 12, &out), 0);
  EXPECT_EQ(e.SeekNearVirtualPoint(5, -3, 4, &out), 0);
  EXPECT_EQ(e.SeekNearVirtualPoint(5, -3, 0, nullptr), 0);
}

// Sides of every direction, nearly along an axis included, and of lengths
// from 3 to 40 metres, in metres near the origin and at plane coordinates of
// millions of metres, and in radians (a metre is 1.6e-7 rad there): the
// foot of a point set off the side lies where the point was set off, in
// either direction of the side and in the three-point search.
TEST(DataNear, FeetOfSidesInEveryDirectionAndUnit) {
  const struct {
    DOUBLEPOINT origin;
    double unit;  // stored units per metre
    const char* what;
  } spaces[] = {
      {{0, 0}, 1, "metres"},
      {{5740000, 2551000}, 1, "metres far out"},
      {{0.9, 0.65}, 1 / 6378137.0, "radians"},
  };
  std::vector<double> angles;
  for (int k = 0; k < 24; ++k) angles.push_back(k * M_PI / 12);
  for (double tilt : {1e-9, 1e-7, 1e-4}) angles.insert(angles.end(), {tilt, M_PI - tilt, M_PI / 2 + tilt, -M_PI / 2 - tilt});
  for (const auto& space : spaces)
    for (double angle : angles)
      for (double length : {3.0, 40.0})
        for (double t : {0.002, 0.3, 0.998}) {
          SCOPED_TRACE(testing::Message() << space.what << " angle " << angle << " length " << length << " t " << t);
          const double u = space.unit, dx = std::cos(angle) * length * u, dy = std::sin(angle) * length * u;
          const DOUBLEPOINT p{space.origin.X + 0.25 * u, space.origin.Y - 0.5 * u};
          const DOUBLEPOINT q{p.X + dx, p.Y + dy};
          // Two metres off the side, across it.
          const DOUBLEPOINT foot{p.X + t * dx, p.Y + t * dy};
          const double x = foot.X - dy / length * 2, y = foot.Y + dx / length * 2;
          const double tolerance = 1e-7 * u;  // a tenth of a micrometre
          for (bool reversed : {false, true}) {
            TDataEdit e;
            e.Create(kIdDouble2, 0);
            Contour(e, 0, reversed ? std::vector<DOUBLEPOINT>{q, p} : std::vector<DOUBLEPOINT>{p, q});
            DOUBLEPOINT out{};
            EXPECT_EQ(e.SeekNearVirtualPoint(x, y, 0, &out), 1) << "reversed " << reversed;
            EXPECT_NEAR(out.X, foot.X, tolerance) << "reversed " << reversed;
            EXPECT_NEAR(out.Y, foot.Y, tolerance) << "reversed " << reversed;
          }
          // The second side goes on beyond q: its foot falls outside it.
          const DOUBLEPOINT three[3] = {p, q, {q.X + dx * 10, q.Y + dy * 10}};
          DOUBLEPOINT out{};
          EXPECT_EQ(TDataEdit().SeekVirtualPointOnSegment(x, y, three, &out), 1);
          EXPECT_NEAR(out.X, foot.X, tolerance);
          EXPECT_NEAR(out.Y, foot.Y, tolerance);
        }
}

TEST(DataNear, AllSubobjectsPreferTheHigherOnTies) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Contour(e, 0, {{0, 0}, {0, 10}});
  Contour(e, 1, {{4, 0}, {4, 10}});
  Contour(e, 2, {{100, 0}, {100, 10}});
  DOUBLEPOINT out;
  EXPECT_EQ(e.SeekNearVirtualPoint(2, 5, &out), 1);
  EXPECT_EQ(e.SubjectNumber(), 1);  // the cursor on the winner
  EXPECT_DOUBLE_EQ(out.X, 4);
  EXPECT_EQ(e.SeekNearVirtualPoint(-1, 5, &out), 1);
  EXPECT_DOUBLE_EQ(out.X, 0);
  EXPECT_EQ(e.SubjectNumber(), 0);
  TDataEdit empty;
  EXPECT_EQ(empty.SeekNearVirtualPoint(0, 0, &out), 0);
  EXPECT_DOUBLE_EQ(out.X, 0);
}

TEST(DataNear, NearestVertexCases) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Contour(e, 0, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}, {70, 0}, {80, 0}, {90, 0}});
  Contour(e, 1, {{5, 5}, {15, 5}});
  struct Case {
    double x, y;
    int n, first, last;  // n below -1: every subobject; first 0: the subobject form
    int point, subject;  // subject: where the cursor is left by the all-subobjects form
  } cases[] = {
      {5, 0, 0, 0, 0, 1, 0},       // equal distances to points 1 and 2: the earlier
      {20, 0, 0, 0, 0, 3, 0},      // exact hit on vertex 3
      {5, 0, -2, 0, 0, 1, 0},      // all subobjects, tie between subobjects: the earlier
      {14, 4, -2, 0, 0, 2, 1},     // nearer to subobject 1
      {14, 0, 0, 4, 6, 4, 0},      // range 4..6: point 4 at 30
      {99, 0, 0, 4, 6, 6, 0},
      {14, 0, 0, -1, 6, 0, 0},     // negative first
      {14, 0, 5, 0, 0, 0, 0},      // no such subobject
  };
  for (const Case& c : cases) {
    int got = c.n < -1 ? e.SeekNearPoint(c.x, c.y) : c.first ? e.SeekNearPoint(c.x, c.y, c.n, c.first, c.last)
                       : c.first == 0 && c.last == 0 ? e.SeekNearPoint(c.x, c.y, c.n)
                                                     : e.SeekNearPoint(c.x, c.y, c.n, c.first, c.last);
    EXPECT_EQ(got, c.point) << c.x << "," << c.y << " n " << c.n;
    if (c.n < -1) {
      EXPECT_EQ(e.SubjectNumber(), c.subject) << c.x << "," << c.y;
    }
  }
}

TEST(DataNear, ThreePointSearch) {
  TDataEdit e;
  const DOUBLEPOINT three[3] = {{0, 0}, {10, 0}, {10, 10}};
  struct Case {
    double x, y;
    int result;
    DOUBLEPOINT foot;
  } cases[] = {
      {5, -2, 1, {5, 0}},
      {12, 5, 2, {10, 5}},
      {11, 13, 3, {10, 10}},
      {10, 0, 1, {10, 0}},  // equal on both sides: the earlier
  };
  for (const Case& c : cases) {
    DOUBLEPOINT out{-1, -1};
    EXPECT_EQ(e.SeekVirtualPointOnSegment(c.x, c.y, three, &out), c.result) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(out.X, c.foot.X);
    EXPECT_DOUBLE_EQ(out.Y, c.foot.Y);
  }
  DOUBLEPOINT out{};
  EXPECT_EQ(e.SeekVirtualPointOnSegment(1, 1, nullptr, &out), 0);
}

// The walk over every side, point by point through the cursor: the foot
// of each side (its first point when the foot falls outside the side),
// the last point itself, the first of the nearest winning, and the end at
// a foot on the point. Gives the side and leaves the cursor's point number.
struct Walked {
  int side = 0;
  DOUBLEPOINT foot{-7, -7};
  int cursor = 0;
};
Walked WalkEverySide(TDataEdit& e, double x, double y, int n, int first, int last) {
  Walked w;
  if (!e.GoPointSubject(first, n)) return w;
  auto foot = [&](const DOUBLEPOINT& p, const DOUBLEPOINT& q) {
    const double dx = q.X - p.X, dy = q.Y - p.Y, length = dx * dx + dy * dy;
    const double t = length > 0 ? ((x - p.X) * dx + (y - p.Y) * dy) / length : -1;
    if (t < 0 || t > 1) return p;
    if (t == 1) return q;
    return DOUBLEPOINT{std::clamp(p.X + t * dx, std::min(p.X, q.X), std::max(p.X, q.X)),
                       std::clamp(p.Y + t * dy, std::min(p.Y, q.Y), std::max(p.Y, q.Y))};
  };
  double best = 1.7e300;
  DOUBLEPOINT p{e.XDouble(), e.YDouble()};
  for (int i = first; i <= last; ++i) {
    DOUBLEPOINT c = p, q = p;
    if (i != last) {
      if (!e.NextPoint()) break;
      q = {e.XDouble(), e.YDouble()};
      c = foot(p, q);
    }
    const double d = (c.X - x) * (c.X - x) + (c.Y - y) * (c.Y - y);
    if (d < best) {
      best = d, w.side = i, w.foot = c;
      if (d == 0) {
        if (i != last && c.X == q.X && c.Y == q.Y) ++w.side;
        break;
      }
    }
    p = q;
  }
  w.cursor = e.PointNumber();
  return w;
}

// Long walks measure runs of sides only where a nearer foot can be: the
// same side, foot and cursor as the walk over every side, on stored forms
// of doubles and of floats, with ties (a line that runs back over itself),
// points met exactly, ranges of points and a point that is not a number.
TEST(DataNear, LongWalksGiveTheWalkOverEverySide) {
  for (uint32_t kind : {uint32_t(kIdDouble2), uint32_t(kIdFloat2), uint32_t(kIdDouble3)}) {
    TDataEdit e;
    e.Create(int(kind), 0);
    std::vector<DOUBLEPOINT> line;
    for (int k = 0; k < 3000; ++k) {
      const double t = k / 2999.0;
      line.push_back({500 + 400 * std::sin(t * 31), 1000 * t + 3 * std::cos(k * 1.7)});
    }
    // Back over the first 400 points, exactly: every foot there has a twin.
    for (int k = 399; k >= 0; --k) line.push_back(line[size_t(k)]);
    for (int k = 0; k < 40; ++k) line.push_back(line.back());  // repeats
    Contour(e, 0, line);
    std::vector<DOUBLEPOINT> broken = line;
    broken[1700].X = std::numeric_limits<double>::quiet_NaN();
    Contour(e, 1, broken);
    const int count = int(line.size());
    uint32_t seed = 5;
    auto random = [&](double lo, double hi) {
      seed = seed * 1103515245u + 12345u;
      return lo + (hi - lo) * ((seed >> 8) & 0xFFFF) / 65535.0;
    };
    int cases = 0;
    for (int q = 0; q < 300; ++q) {
      double x = random(-100, 1100), y = random(-100, 1100);
      if (q % 10 == 0) {  // exactly on a stored point
        e.GoPointSubject(1 + int(random(0, count - 1)), 0);
        x = e.XDouble(), y = e.YDouble();
      }
      const int n = q % 3 == 2 ? 1 : 0;
      int first = 1, last = count;
      if (q % 4 == 1) first = 1 + int(random(0, 1000)), last = first + 200 + int(random(0, 1500));
      if (q % 7 == 3) last = count + 50;  // beyond the subobject: the walk stops at its end
      DOUBLEPOINT out{-7, -7};
      const int side = e.SeekNearVirtualPoint(x, y, n, first, last, &out);
      const int cursor = e.PointNumber();
      const Walked w = WalkEverySide(e, x, y, n, first, last);
      ASSERT_EQ(side, w.side) << "kind " << kind << " case " << q;
      EXPECT_EQ(out.X, w.foot.X) << "kind " << kind << " case " << q;
      EXPECT_EQ(out.Y, w.foot.Y) << "kind " << kind << " case " << q;
      EXPECT_EQ(cursor, w.cursor) << "kind " << kind << " case " << q;
      ++cases;
    }
    EXPECT_EQ(cases, 300);
  }
}

}  // namespace
}  // namespace kst
