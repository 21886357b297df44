// Plane geometry of the tms family and TMeasure.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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

}  // namespace
