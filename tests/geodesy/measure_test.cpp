// Plane geometry of the tms family and TMeasure.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "geodesy/kst_measure.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(PlaneMeasure, InitialRecord) {
  TMeasure m;
  EXPECT_EQ(m.A, 0);
  EXPECT_EQ(m.B, 0);
  EXPECT_EQ(m.C, 0);
  EXPECT_EQ(m.side, 1);
  TMEASUREDATA d{1, 2, 3, -1};
  tmsInit(&d);
  EXPECT_EQ(d.A + d.B + d.C, 0);
  EXPECT_EQ(d.side, 1);
  tmsInit(nullptr);
}

TEST(PlaneMeasure, DistanceOfTwoPoints) {
  struct Case { DOUBLEPOINT a, b; double expected; } cases[] = {
      {{0, 0}, {3, 4}, 5},
      {{0, 0}, {0.00005, 0}, 0},  // square below 1e-8
      {{0, 0}, {0.0002, 0}, 0.0002},
      {{-1, -1}, {-1, -1}, 0},
      {{1e6, 2e6}, {1e6 + 300, 2e6 - 400}, 500},
  };
  TMeasure m;
  for (const auto& c : cases) {
    EXPECT_NEAR(tmsDistancePoint(&c.a, &c.b), c.expected, 1e-12);
    EXPECT_NEAR(m.Distance(&c.a, &c.b), c.expected, 1e-12);
  }
  DOUBLEPOINT p{1, 1};
  EXPECT_EQ(tmsDistancePoint(&p, nullptr), 0);
  EXPECT_EQ(m.Distance(nullptr, &p), 0);
}

TEST(PlaneMeasure, DistanceFromLineWithSide) {
  struct Case { DOUBLEPOINT p, l1, l2; double distance; int side; } cases[] = {
      {{3, 5}, {0, 0}, {10, 10}, std::sqrt(2.0), -1},   // right of the line
      {{5, 3}, {0, 0}, {10, 10}, std::sqrt(2.0), 1},    // left of it
      {{10, 10}, {0, 0}, {10, 10}, 0, 1},               // on L2
      {{0, 0}, {0, 0}, {10, 10}, 0, 1},                 // on L1
      {{7, 0}, {2, -5}, {2, 5}, 5, -1},                 // line along Y, X beyond it
      {{-3, 0}, {2, -5}, {2, 5}, 5, 1},
      {{0, 9}, {-5, 4}, {5, 4}, 5, -1},                 // line along X
      {{0, 1}, {-5, 4}, {5, 4}, 3, 1},
      // A slanted line off the origin: Y = X + 1.
      {{0, 0}, {0, 1}, {1, 2}, std::sqrt(0.5), 1},
      {{2, 0}, {0, 1}, {1, 2}, 3 / std::sqrt(2.0), 1},
      {{0, 3}, {0, 1}, {1, 2}, std::sqrt(2.0), -1},
      {{1001, 1002}, {1000, 1001}, {1002, 1003}, 0, 1}, // on the line, between the ends
  };
  for (const auto& c : cases) {
    TMeasure m;
    m.side = 0;
    EXPECT_NEAR(m.Distance(&c.p, &c.l1, &c.l2), c.distance, 1e-9)
        << c.p.X << "," << c.p.Y << " from " << c.l1.X << "," << c.l1.Y;
    EXPECT_EQ(m.side, c.side) << c.p.X << "," << c.p.Y;
  }
  TMEASUREDATA d;
  DOUBLEPOINT p{1, 1};
  EXPECT_EQ(tmsDistance(&d, nullptr, &p, &p), 0);
  EXPECT_EQ(d.side, 1);
  EXPECT_EQ(tmsDistance(nullptr, &p, &p, &p), 0);
}

TEST(PlaneMeasure, DirectionAngle) {
  struct Case { DOUBLEPOINT to; double angle; } cases[] = {
      {{1, 0}, 0},          {{0, 1}, kPi / 2}, {{-1, 0}, kPi},
      {{0, -1}, 3 * kPi / 2}, {{0, 0}, 0},     {{1, 1}, kPi / 4},
      {{-1, -1}, 5 * kPi / 4}, {{1, -1}, 7 * kPi / 4},
  };
  DOUBLEPOINT origin{0, 0};
  for (const auto& c : cases)
    EXPECT_NEAR(tmsDirectionAngle(&origin, &c.to), c.angle, 1e-12) << c.to.X << "," << c.to.Y;
  EXPECT_EQ(tmsDirectionAngle(nullptr, &origin), 0);
}

TEST(PlaneMeasure, AngleBetweenLines) {
  struct Case { DOUBLEPOINT a1, a2, b1, b2; double angle; } cases[] = {
      // Axis lines: a thousandth replaces the zero component.
      {{0, 0}, {10, 0}, {0, 0}, {0, 10}, kPi / 2 - 2 * std::atan(0.001)},
      {{0, 0}, {10, 10}, {0, 0}, {10, -10}, kPi / 2},
      {{0, 0}, {10, 10}, {5, 0}, {15, 10}, 0},
      {{0, 0}, {10, 10}, {10, 10}, {0, 0}, 0},
      {{0, 0}, {1, 1}, {0, 0}, {1, -3}, kPi - (kPi / 4 + std::atan(3.0))},
      {{0, 0}, {0.0005, 0.0005}, {0, 0}, {1, 0}, -1},  // degenerate first line
      {{0, 0}, {1, 0}, {2, 2}, {2, 2}, -1},
  };
  TMeasure m;
  for (const auto& c : cases)
    EXPECT_NEAR(m.AngleBetweenLines(&c.a1, &c.a2, &c.b1, &c.b2), c.angle, 1e-12);
  DOUBLEPOINT p{1, 1};
  EXPECT_EQ(tmsAngleBetweenLines(&p, &p, &p, nullptr), -1);
}

TEST(PlaneMeasure, BisectorAngle) {
  // Ray angles run from X towards -Y; the bisector of the larger angle.
  struct Case { DOUBLEPOINT p1, v, p2; double angle; } cases[] = {
      // Rays along +X (0) and -Y (pi/2): the larger angle's bisector is 5pi/4.
      {{10, 0}, {0, 0}, {0, -10}, 5 * kPi / 4},
      // Rays along +X (0) and +Y (3pi/2): mean 3pi/4 already bisects the larger angle.
      {{10, 0}, {0, 0}, {0, 10}, 3 * kPi / 4},
      // A straight angle: either half is the larger; the mean pi/2 stays.
      {{10, 0}, {0, 0}, {-10, 0}, kPi / 2},
      {{10, 0}, {0, 0}, {0.0001, 0.0001}, 0},  // degenerate ray
  };
  TMeasure m;
  for (const auto& c : cases)
    EXPECT_NEAR(m.BisectorAngle(&c.p1, &c.v, &c.p2), c.angle, 1e-12)
        << c.p2.X << "," << c.p2.Y;
  DOUBLEPOINT p{1, 1};
  EXPECT_EQ(tmsBisectorAngle(nullptr, &p, &p), 0);
}

TEST(PlaneMeasure, CircleCenter) {
  struct Case { DOUBLEPOINT a, b, c; double radius; DOUBLEPOINT centre; } cases[] = {
      {{0, 0}, {0, 10}, {10, 10}, std::sqrt(50.0), {5, 5}},   // right angle at P2
      {{0, 10}, {0, 0}, {10, 0}, std::sqrt(50.0), {5, 5}},    // right angle at P2
      {{0, 0}, {10, 10}, {0, 10}, std::sqrt(50.0), {5, 5}},   // right angle at P3
      {{10, 0}, {0, 0}, {0, 10}, std::sqrt(50.0), {5, 5}},
      {{5, 0}, {0, 5}, {-5, 0}, 5, {0, 0}},                   // slanted chords
      {{5, 0}, {0, 5}, {0, -5}, 5, {0, 0}},
      {{5, 0}, {-5, 0}, {0, 5}, 5, {0, 0}},                   // first chord along X
      {{0, 5}, {0, -5}, {3, 4}, 5, {0, 0}},                   // first chord along Y
      {{1, 1}, {1, 1}, {5, 4}, 2.5, {3, 2.5}},                // P1 = P2
      {{1, 1}, {5, 4}, {5, 4}, 2.5, {3, 2.5}},                // P2 = P3
      {{1, 1}, {5, 4}, {1.0005, 1}, 2.5, {3, 2.5}},           // P3 = P1
      {{2, 3}, {2, 3}, {2.0001, 3}, 0, {2, 3}},               // all three coincide
  };
  for (const auto& c : cases) {
    DOUBLEPOINT centre{-99, -99};
    EXPECT_NEAR(tmsCircleCenter(&c.a, &c.b, &c.c, &centre), c.radius, 1e-9)
        << c.a.X << "," << c.a.Y << " " << c.b.X << "," << c.b.Y << " " << c.c.X << "," << c.c.Y;
    EXPECT_NEAR(centre.X, c.centre.X, 1e-9);
    EXPECT_NEAR(centre.Y, c.centre.Y, 1e-9);
  }
}

TEST(PlaneMeasure, CircleCenterWithoutCircle) {
  struct Case { DOUBLEPOINT a, b, c; } cases[] = {
      {{0, 0}, {5, 0}, {10, 0}},    // on one line along X
      {{0, 0}, {0, 5}, {0, 10}},    // along Y
      {{0, 0}, {5, 5}, {10, 10}},   // slanted: parallel bisectors
      {{0, 0}, {5, 10}, {7, 14}},
  };
  for (const auto& c : cases) {
    DOUBLEPOINT centre{-99, -99};
    EXPECT_EQ(tmsCircleCenter(&c.a, &c.b, &c.c, &centre), -1);
    EXPECT_EQ(centre.X, -99);
    EXPECT_EQ(centre.Y, -99);
  }
  // Nearly collinear points still give a circle, far away and large.
  DOUBLEPOINT a{0, 0}, b{500, 500.5}, c{1000, 1000}, centre;
  TMeasure m;
  double r = m.CircleCenter(&a, &b, &c, &centre);
  EXPECT_GT(r, 100000);
  EXPECT_NEAR(tmsDistancePoint(&centre, &b), r, 1e-6 * r);
  EXPECT_NEAR(tmsDistancePoint(&centre, &c), r, 1e-6 * r);
  EXPECT_EQ(tmsCircleCenter(&a, &b, &c, nullptr), 0);
  EXPECT_EQ(tmsCircleCenter(&a, nullptr, &c, &centre), 0);
}

TEST(PlaneMeasure, LineEquationAndCrossing) {
  TMeasure m;
  DOUBLEPOINT p1{1, 2}, p2{4, 8};
  m.CalcFactor(&p1, &p2);
  EXPECT_EQ(m.A, 6);
  EXPECT_EQ(m.B, -3);
  EXPECT_EQ(m.C, 0);
  EXPECT_EQ(m.InsidePointLine(&p1), 0);
  EXPECT_EQ(m.InsidePointLine(&p2), 0);
  DOUBLEPOINT right{2, 10}, left{3, 1};
  EXPECT_LT(m.InsidePointLine(&right) * m.InsidePointLine(&left), 0);

  DOUBLEPOINT q1{0, 10}, q2{10, 0}, cross{0, 0};
  ASSERT_EQ(m.CrossCutLine(&q1, &q2, &cross), 1);
  EXPECT_NEAR(cross.X, 10.0 / 3, 1e-12);  // Y = 2X and X + Y = 10
  EXPECT_NEAR(cross.Y, 20.0 / 3, 1e-12);
  DOUBLEPOINT r1{0, 5}, r2{1, 7};  // parallel
  EXPECT_EQ(m.CrossCutLine(&r1, &r2, &cross), 0);
  EXPECT_EQ(tmsCrossCutLine(&m, &q1, &q2, nullptr), 0);
  EXPECT_EQ(tmsInsidePointLine(nullptr, &p1), 0);
}

TEST(PlaneMeasure, InsidePointCutIsStrict) {
  DOUBLEPOINT s1{0, 0}, s2{10, 5};
  struct Case { DOUBLEPOINT p; double t; int inside; } cases[] = {
      {{5, 2}, 0, 1},   {{0, 0}, 0, 0},  {{0, 0}, 0.01, 1}, {{10.5, 5}, 1, 1},
      {{11, 2}, 1, 0},  {{5, -1}, 0.5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(tmsInsidePointCut(&s1, &s2, &c.p, c.t), c.inside);
  EXPECT_EQ(tmsInsidePointCut(&s1, nullptr, &s1, 1), 0);
}

TEST(PlaneMeasure, SegmentCrossings) {
  struct Case {
    DOUBLEPOINT p1, p2, q1, q2;
    int count;
    DOUBLEPOINT o1, o2;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}, {}},              // proper crossing
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, 2, {5, 0}, {10, 0}},           // overlap, Q first
      {{0, 0}, {10, 0}, {-5, 0}, {15, 0}, 2, {0, 0}, {10, 0}},          // Q covers P
      {{0, 0}, {10, 0}, {2, 0}, {8, 0}, 2, {2, 0}, {8, 0}},             // P covers Q
      {{0, 0}, {10, 0}, {10, 0}, {10, 10}, 1, {10, 0}, {}},             // touch at one end
      {{0, 0}, {10, 0}, {5, 0}, {5, 10}, 1, {5, 0}, {}},                // T junction
      {{0, 0}, {10, 0}, {10, 0}, {20, 0}, 1, {10, 0}, {}},              // collinear, touching
      {{0, 0}, {10, 0}, {-10, 0}, {0, 0}, 1, {0, 0}, {}},
      {{0, 0}, {10, 0}, {4, 0}, {4, 0}, 1, {4, 0}, {}},                 // Q is one point
      {{0, 0}, {10, 0}, {11, 0}, {20, 0}, 0, {}, {}},                   // collinear, apart
      {{0, 0}, {10, 10}, {0, 1}, {10, 11}, 0, {}, {}},                  // parallel
      {{0, 0}, {4, 4}, {0, 10}, {10, 0}, 0, {}, {}},                    // lines cross off P
  };
  for (const auto& c : cases) {
    TMeasure m;
    DOUBLEPOINT o1{-1, -1}, o2{-1, -1};
    int n = m.CrossCutData(&c.p1, &c.p2, &c.q1, &c.q2, &o1, &o2, 0.001);
    EXPECT_EQ(n, c.count) << c.q1.X << "," << c.q1.Y << " " << c.q2.X << "," << c.q2.Y;
    if (n >= 1) {
      EXPECT_NEAR(o1.X, c.o1.X, 1e-9);
      EXPECT_NEAR(o1.Y, c.o1.Y, 1e-9);
    }
    if (n == 2) {
      EXPECT_NEAR(o2.X, c.o2.X, 1e-9);
      EXPECT_NEAR(o2.Y, c.o2.Y, 1e-9);
    }
    // The line of P1P2 is left in the record.
    EXPECT_EQ(m.A, c.p2.Y - c.p1.Y);
    EXPECT_EQ(m.B, c.p1.X - c.p2.X);
  }
  TMeasure m;
  DOUBLEPOINT p{0, 0}, o;
  EXPECT_EQ(m.CrossCutData(&p, &p, &p, &p, &o, nullptr, 1), 0);
}

TEST(PlaneMeasure, PointPositionNearCut) {
  // The segment runs north from (0, 0) to (10, 0); east (+Y) is its right.
  DOUBLEPOINT s1{0, 0}, s2{10, 0};
  struct Case { DOUBLEPOINT p; double t; int code; } cases[] = {
      {{0, 0.0005}, 0.001, TMS_FIRST},  {{10, 0}, 0.001, TMS_SECOND},
      {{-3, 0}, 0.001, TMS_BEFORE},     {{13, 0}, 0.001, TMS_BEYOND},
      {{5, 0}, 0.001, TMS_ON},          {{5, 1}, 0.001, TMS_RIGHT},
      {{5, -1}, 0.001, TMS_LEFT},       {{5, 0.00005}, 0.001, TMS_ON},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tmsPointPositionNearCut(&c.p, &s1, &s2, c.t), c.code) << c.p.X << "," << c.p.Y;
  // The tolerance bounds the cross product, not a distance.
  DOUBLEPOINT a{0, 0}, b{1000, 0}, p{500, 0.01};
  EXPECT_EQ(tmsPointPositionNearCut(&p, &a, &b, 1), TMS_RIGHT);
  // A slanted segment: before its first end.
  DOUBLEPOINT c1{0, 0}, c2{10, 10}, before{-2, -2};
  EXPECT_EQ(tmsPointPositionNearCut(&before, &c1, &c2, 0.001), TMS_BEFORE);
  // Degenerate segment or null point.
  DOUBLEPOINT d2{0.0005, 0.0005};
  EXPECT_EQ(tmsPointPositionNearCut(&p, &s1, &d2, 0.001), TMS_DEGENERATE);
  EXPECT_EQ(tmsPointPositionNearCut(nullptr, &s1, &s2, 0.001), TMS_DEGENERATE);
}

TEST(PlaneMeasure, PointPositionAndSideNearLine) {
  DOUBLEPOINT s1{0, 0}, s2{10, 0};
  struct Case { DOUBLEPOINT p; int position, side, realSide; } cases[] = {
      {{0, 0}, TMS_FIRST, TMS_LEFT, TMS_LEFT},
      {{10, 0.0001}, TMS_SECOND, TMS_RIGHT, TMS_RIGHT},
      {{-3, 0}, TMS_LEFT, TMS_LEFT, TMS_LEFT},  // on the line, off the ends
      {{13, 2}, TMS_RIGHT, TMS_RIGHT, TMS_RIGHT},
      {{5, -2}, TMS_LEFT, TMS_LEFT, TMS_LEFT},
  };
  TMeasure m;
  for (const auto& c : cases) {
    EXPECT_EQ(m.PointPositionNearLine(&c.p, &s1, &s2), c.position) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(m.PointSideNearLine(&c.p, &s1, &s2), c.side);
    EXPECT_EQ(tmsPointRealSideNearLine(&c.p, &s1, &s2), c.realSide);
  }
  // Reversed direction: the answers swap sides; exactly on the line the
  // computation from the end with the smaller X gives 6.
  DOUBLEPOINT east{5, 3}, on{5, 0};
  EXPECT_EQ(tmsPointSideNearLine(&east, &s2, &s1), TMS_LEFT);
  EXPECT_EQ(tmsPointRealSideNearLine(&east, &s2, &s1), TMS_LEFT);
  EXPECT_EQ(tmsPointSideNearLine(&on, &s2, &s1), TMS_LEFT);
  EXPECT_EQ(tmsPointRealSideNearLine(&on, &s2, &s1), TMS_RIGHT);
  DOUBLEPOINT tiny{0.0005, 0};
  EXPECT_EQ(tmsPointPositionNearLine(&east, &s1, &tiny), TMS_DEGENERATE);
  EXPECT_EQ(tmsPointSideNearLine(nullptr, &s1, &s2), TMS_DEGENERATE);
  EXPECT_EQ(tmsPointRealSideNearLine(&east, nullptr, &s2), TMS_DEGENERATE);
}

TEST(PlaneMeasure, PointOnCutByRatio) {
  DOUBLEPOINT s1{0, 0}, s2{10, 20}, out{-1, -1};
  TMeasure m;
  EXPECT_EQ(m.PointPositionOnCut(&out, &s1, &s2, 1, 3), 1);
  EXPECT_NEAR(out.X, 2.5, 1e-12);
  EXPECT_NEAR(out.Y, 5, 1e-12);
  EXPECT_EQ(m.PointPositionOnCut(&out, &s1, &s2, 0, 2), 1);
  EXPECT_EQ(out.X, 0);
  EXPECT_EQ(m.PointPositionOnCut(&out, &s2, &s1, 0.0004, 0.0005), 0);
  EXPECT_EQ(out.X, 10);  // S1 written
  EXPECT_EQ(out.Y, 20);
  EXPECT_EQ(tmsPointPositionOnCut(nullptr, &s1, &s2, 1, 1), 0);
}

TEST(PlaneMeasure, SlopeProjections) {
  TMeasure m;
  EXPECT_NEAR(m.Rcos(10.0, 1), 10 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(m.Rsin(10, 1), 10 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(m.Rcos(5, 0), 5, 1e-12);
  EXPECT_NEAR(m.Rsin(5.0, 0), 0, 1e-12);
  EXPECT_NEAR(tmsRcosDouble(5, 4.0 / 3), 3, 1e-12);
  EXPECT_NEAR(tmsRsinInt(-5, 4.0 / 3), -4, 1e-12);
}

TEST(PlaneMeasure, PointsAlongTheNormal) {
  struct Case { DOUBLEPOINT l1, l2, base; bool useBase; DOUBLEPOINT o1, o2; } cases[] = {
      {{0, 0}, {10, 0}, {}, false, {0, 2}, {0, -2}},           // line along X
      {{0, 0}, {0, 10}, {}, false, {2, 0}, {-2, 0}},           // line along Y
      {{0, 0}, {0, 10}, {3, 4}, true, {5, 4}, {1, 4}},
      {{0, 0}, {10, 10}, {}, false, {std::sqrt(2.0), -std::sqrt(2.0)}, {-std::sqrt(2.0), std::sqrt(2.0)}},
  };
  TMeasure m;
  for (const auto& c : cases) {
    DOUBLEPOINT o1, o2;
    ASSERT_EQ(m.SeekPointNormalLine(&c.l1, &c.l2, &o1, &o2, 2, c.useBase ? &c.base : nullptr), 1);
    EXPECT_NEAR(o1.X, c.o1.X, 1e-12);
    EXPECT_NEAR(o1.Y, c.o1.Y, 1e-12);
    EXPECT_NEAR(o2.X, c.o2.X, 1e-12);
    EXPECT_NEAR(o2.Y, c.o2.Y, 1e-12);
  }
  DOUBLEPOINT p{0, 0}, o;
  EXPECT_EQ(tmsSeekPointNormalLine(&p, nullptr, &o, &o, 1, nullptr), 0);
  EXPECT_EQ(tmsSeekPointNormalLine(&p, &p, &o, nullptr, 1, nullptr), 0);
}

TEST(PlaneMeasure, Atan2AndSqrt) {
  struct Case { double y, x, angle; } cases[] = {
      {0, 0, 0},          {5e-7, -5e-7, 0},    {1, 5e-7, kPi / 2}, {-1, 0, -kPi / 2},
      {5e-7, 1, 0},       {5e-7, -1, kPi},     {1, 1, kPi / 4},    {-1, -1, -3 * kPi / 4},
  };
  for (const auto& c : cases) EXPECT_NEAR(tmsAtan2(c.y, c.x), c.angle, 1e-12) << c.y << "," << c.x;
  EXPECT_EQ(tmsSqrt(16), 4);
  EXPECT_EQ(tmsSqrt(0), 0);
  EXPECT_EQ(tmsSqrt(-4), 0);
}

// ---- far from the origin ----------------------------------------------------
// Maps lie at plane coordinates of millions of metres. Each random case is
// built relative to a point of its own, on a grid of 2^-30 m, so that it
// lies exactly as well near the origin as at X 6,100 km, Y 7,500 km; the
// exact answers are computed relative to that point in long double.

const DOUBLEPOINT kFar{6100000, 7500000};

double Grid(double v) { return std::ldexp(std::round(std::ldexp(v, 30)), -30); }

DOUBLEPOINT At(const DOUBLEPOINT& base, double x, double y) { return {base.X + Grid(x), base.Y + Grid(y)}; }

struct Relative {
  long double x, y;
};

Relative Off(const DOUBLEPOINT& p, const DOUBLEPOINT& base) { return {p.X - base.X, p.Y - base.Y}; }

// Distance of P from the line L1L2 and the side tmsDistance gives it: the
// sign of k*(XP - X1) - (YP - Y1) with k the slope dY/dX.
void ExactDistance(Relative p, Relative a, Relative b, long double* d, int* side) {
  const long double ex = b.x - a.x, ey = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
  const long double cross = ey * px - ex * py;
  *d = std::fabs(cross) / std::sqrt(ex * ex + ey * ey);
  *side = cross / ex < 0 ? -1 : 1;
}

TEST(PlaneMeasureFar, DistanceFromLineIsExactWhereMapsLie) {
  std::mt19937 gen(128);
  std::uniform_real_distribution<double> at(-100, 100), len(2, 60), angle(0, 2 * kPi), along(0, 1),
      off(0.0001, 0.01);
  std::bernoulli_distribution left(0.5);
  int checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const double x = at(gen), y = at(gen), l = len(gen), a = angle(gen), t = along(gen);
    const double o = left(gen) ? off(gen) : -off(gen);
    const double ux = std::cos(a), uy = std::sin(a);
    const double rel[3][2] = {{x, y}, {x + l * ux, y + l * uy}, {x + t * l * ux - o * uy, y + t * l * uy + o * ux}};
    for (const DOUBLEPOINT& base : {DOUBLEPOINT{0, 0}, kFar}) {
      const DOUBLEPOINT l1 = At(base, rel[0][0], rel[0][1]), l2 = At(base, rel[1][0], rel[1][1]);
      const DOUBLEPOINT p = At(base, rel[2][0], rel[2][1]);
      long double want;
      int side;
      ExactDistance(Off(p, base), Off(l1, base), Off(l2, base), &want, &side);
      TMEASUREDATA d;
      tmsInit(&d);
      ASSERT_NEAR(tmsDistance(&d, &p, &l1, &l2), double(want), 1e-7) << "case " << i << " at " << base.X;
      ASSERT_EQ(d.side, side) << "case " << i << " at " << base.X;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 6000);
  // The case of the report: a point 0.959 mm from its neighbours' line.
  const DOUBLEPOINT p{6126533.6871, 7501990.5714}, l1{6126530.745375, 7501991.69235}, l2{6126536.474775, 7501989.51115};
  long double want;
  int side;
  ExactDistance(Off(p, l1), {0, 0}, Off(l2, l1), &want, &side);
  TMeasure m;
  EXPECT_NEAR(m.Distance(&p, &l1, &l2), double(want), 1e-7);
  EXPECT_NEAR(m.Distance(&p, &l1, &l2), 0.000959, 5e-7);
  EXPECT_EQ(m.side, side);
}

TEST(PlaneMeasureFar, CrossingsAndPositionsAreTheSameInBothPlaces) {
  std::mt19937 gen(2125);
  std::uniform_real_distribution<double> at(-100, 100), arm(1, 30), angle(0, 2 * kPi), spread(0.2, kPi - 0.2);
  for (int i = 0; i < 3000; ++i) {
    const double x = at(gen), y = at(gen), a = angle(gen), b = a + spread(gen);
    const double s1 = arm(gen), s2 = arm(gen), t1 = arm(gen), t2 = arm(gen);
    const double rel[4][2] = {{x - s1 * std::cos(a), y - s1 * std::sin(a)},
                              {x + s2 * std::cos(a), y + s2 * std::sin(a)},
                              {x - t1 * std::cos(b), y - t1 * std::sin(b)},
                              {x + t2 * std::cos(b), y + t2 * std::sin(b)}};
    std::vector<int> codes[2];
    int place = 0;
    for (const DOUBLEPOINT& base : {DOUBLEPOINT{0, 0}, kFar}) {
      DOUBLEPOINT p[4];
      Relative r[4];
      for (int k = 0; k < 4; ++k) p[k] = At(base, rel[k][0], rel[k][1]), r[k] = Off(p[k], base);
      // The crossing where the line of P1P2 has the value 0 along Q1Q2.
      auto value = [&](Relative q) {
        return (r[1].y - r[0].y) * (q.x - r[0].x) + (r[0].x - r[1].x) * (q.y - r[0].y);
      };
      const long double v1 = value(r[2]), v2 = value(r[3]), f = v1 / (v1 - v2);
      const long double wx = r[2].x + (r[3].x - r[2].x) * f, wy = r[2].y + (r[3].y - r[2].y) * f;
      TMEASUREDATA d;
      DOUBLEPOINT o1{}, o2{};
      ASSERT_EQ(tmsCrossCutData(&d, &p[0], &p[1], &p[2], &p[3], &o1, &o2, 1e-6), 1) << "case " << i;
      ASSERT_NEAR(o1.X - base.X, double(wx), 1e-6) << "case " << i << " at " << base.X;
      ASSERT_NEAR(o1.Y - base.Y, double(wy), 1e-6) << "case " << i << " at " << base.X;
      EXPECT_EQ(d.A, p[1].Y - p[0].Y);
      EXPECT_EQ(d.B, p[0].X - p[1].X);
      const DOUBLEPOINT crossing = At(base, x, y);
      for (double tol : {1e-6, 0.001, 1.0}) {
        codes[place].push_back(tmsPointPositionNearCut(&p[2], &p[0], &p[1], tol));
        codes[place].push_back(tmsPointPositionNearCut(&p[3], &p[0], &p[1], tol));
        codes[place].push_back(tmsPointPositionNearCut(&p[0], &p[2], &p[3], tol));
        codes[place].push_back(tmsPointPositionNearCut(&crossing, &p[0], &p[1], tol));
      }
      codes[place].push_back(tmsPointPositionNearLine(&p[2], &p[0], &p[1]));
      codes[place].push_back(tmsPointSideNearLine(&p[3], &p[0], &p[1]));
      codes[place].push_back(tmsPointRealSideNearLine(&p[3], &p[1], &p[0]));
      ++place;
    }
    ASSERT_EQ(codes[0], codes[1]) << "case " << i;
  }
}

TEST(PlaneMeasureFar, CrossingWithAStoredLineTakesNoSecondConstant) {
  // The line 3X - 4Y + C = 0 through (6,100,000, 7,500,000), stored exactly
  // as a host may fill the record, crossed with segments near that point.
  TMEASUREDATA line{3, -4, 11700000, 1};
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> at(-50, 50);
  for (int i = 0; i < 500; ++i) {
    const DOUBLEPOINT q1 = At(kFar, at(gen), at(gen)), q2 = At(kFar, at(gen), at(gen));
    const Relative r1 = Off(q1, kFar), r2 = Off(q2, kFar);
    const long double e1 = 3 * r1.x - 4 * r1.y, e2 = 3 * r2.x - 4 * r2.y;
    if (std::fabs(e1 - e2) < 1) continue;
    const long double f = e1 / (e1 - e2);
    DOUBLEPOINT o{};
    ASSERT_EQ(tmsCrossCutLine(&line, &q1, &q2, &o), 1);
    EXPECT_NEAR(o.X - kFar.X, double(r1.x + (r2.x - r1.x) * f), 1e-6) << "case " << i;
    EXPECT_NEAR(o.Y - kFar.Y, double(r1.y + (r2.y - r1.y) * f), 1e-6) << "case " << i;
  }
}

TEST(PlaneMeasureFar, CircleCentreIsTheSameInBothPlaces) {
  // Arcs of 30 to 80 m on circles of 500 to 5000 m: the bisectors cross at
  // a small angle, and a slope times a whole coordinate would not hold the
  // centre.
  std::mt19937 gen(15);
  std::uniform_real_distribution<double> radius(500, 5000), angle(0, 2 * kPi), arc(30, 80);
  for (int i = 0; i < 500; ++i) {
    const double r = radius(gen), a = angle(gen), da = arc(gen) / r / 2;
    double rel[3][2];
    for (int k = 0; k < 3; ++k) rel[k][0] = r * std::cos(a + k * da), rel[k][1] = r * std::sin(a + k * da);
    DOUBLEPOINT centre[2];
    double got[2];
    int place = 0;
    for (const DOUBLEPOINT& base : {DOUBLEPOINT{0, 0}, kFar}) {
      const DOUBLEPOINT p1 = At(base, rel[0][0], rel[0][1]), p2 = At(base, rel[1][0], rel[1][1]),
                        p3 = At(base, rel[2][0], rel[2][1]);
      got[place] = tmsCircleCenter(&p1, &p2, &p3, &centre[place]);
      centre[place].X -= base.X;
      centre[place].Y -= base.Y;
      ++place;
    }
    ASSERT_GT(got[0], 0) << "case " << i;
    EXPECT_NEAR(got[1], got[0], 1e-6 * r) << "case " << i;
    EXPECT_NEAR(centre[1].X, centre[0].X, 1e-6 * r) << "case " << i;
    EXPECT_NEAR(centre[1].Y, centre[0].Y, 1e-6 * r) << "case " << i;
  }
}

}  // namespace
