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

}  // namespace
}  // namespace kst
