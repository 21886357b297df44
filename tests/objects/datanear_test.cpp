// The nearest point on the sides of a metric: feet on sides, ends of
// sides, ties between sides and between subobjects.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kst
