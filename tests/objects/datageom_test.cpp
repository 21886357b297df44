// Metric geometry: moving, rotating, scaling, cuts against contours, points
// at a distance and arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "objects/kst_dataedit.h"

namespace kst {
namespace {

TDataEdit Line(const std::vector<DOUBLEPOINT>& pts, uint32_t kind = kIdDouble2) {
  TDataEdit e;
  e.Create(int(kind), 0);
  for (auto& p : pts) e.AppendPoint(p.X, p.Y);
  return e;
}

TEST(DataGeom, MoveRotateScale) {
  TDataEdit e = Line({{1, 0}, {0, 1}});
  DOUBLEPOINT c{0, 0};
  ASSERT_EQ(e.RotateObject(&c, M_PI / 2), 1);
  EXPECT_NEAR(e.XNDouble(1), 0, 1e-12);
  EXPECT_NEAR(e.YNDouble(1), -1, 1e-12);
  EXPECT_NEAR(e.XNDouble(2), 1, 1e-12);
  EXPECT_NEAR(e.YNDouble(2), 0, 1e-12);
  EXPECT_EQ(e.RotateObject(&c, 5e-7), 0);
  EXPECT_EQ(e.RotateObject(nullptr, 1), 0);
  TDataEdit f = Line({{1, 0}});
  TDataEdit g = Line({{1, 0}});
  f.RotateObject(&c, 4);
  g.RotateObject(&c, 4 - 2 * M_PI);
  EXPECT_DOUBLE_EQ(f.XNDouble(1), g.XNDouble(1));
  EXPECT_DOUBLE_EQ(f.YNDouble(1), g.YNDouble(1));
  // Scale and shift; a factor near 0 leaves its axis.
  TDataEdit s = Line({{3, 3}});
  DOUBLEPOINT k{0, 2}, centre{1, 1}, d{10, 20};
  ASSERT_EQ(s.ScopeAndRelocateObject(&k, &centre, &d), 1);
  EXPECT_EQ(s.XNDouble(1), 13.0);
  EXPECT_EQ(s.YNDouble(1), 25.0);
  ASSERT_EQ(s.RelocateObject(DOUBLEPOINT{-13, -25}), 1);
  EXPECT_EQ(s.XNDouble(1), 0.0);
  EXPECT_EQ(s.RelocateSubject(1, DOUBLEPOINT{1, 1}), 0);
  // Integer kinds store the moved points with their own rounding.
  TDataEdit i = Line({{1, 1}}, kIdShort2);
  DOUBLEPOINT two{2, 2};
  ASSERT_EQ(i.ScopeObject(&two, &c), 1);
  EXPECT_EQ(i.X(), 2);
}

TEST(DataGeom, PointAtDistance) {
  TDataEdit e = Line({{0, 0}, {0, 10}, {0, 20}});
  struct {
    int k;
    double d;
    double x, y;
    int result;
  } cases[] = {{1, 15, 0, 15, 2}, {1, 10, 0, 10, -2}, {3, -5, 0, 15, 2}, {3, -10, 0, 10, 2}, {2, 0, 0, 10, 2}};
  for (auto& c : cases) {
    DOUBLEPOINT out{};
    EXPECT_EQ(deSeekVirtualPointByDistance(&e, c.k, c.d, &out, 0), c.result) << c.k << " " << c.d;
    EXPECT_NEAR(out.X, c.x, 1e-9);
    EXPECT_NEAR(out.Y, c.y, 1e-9);
  }
  DOUBLEPOINT out;
  EXPECT_EQ(e.SeekVirtualPointByDistance(1, 25, &out, 0), 0);
  EXPECT_EQ(e.SeekVirtualPointByDistance(4, 1, &out, 0), 0);
  EXPECT_EQ(e.SeekVirtualPointByDistance(1, 1, nullptr, 0), 0);
}

TEST(DataGeom, Arcs) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  DOUBLEPOINT c{0, 0}, p1{10, 10}, p3{-10, 10};
  ASSERT_EQ(deBuildCircular(&e, &p1, &c, &p3, 10), 1);
  ASSERT_EQ(e.PointCount(), 26);
  EXPECT_NEAR(e.XNDouble(1), 7.0710678, 1e-6);
  EXPECT_NEAR(e.YNDouble(1), 7.0710678, 1e-6);
  EXPECT_NEAR(e.XNDouble(26), -7.0710678, 1e-6);
  EXPECT_NEAR(e.YNDouble(26), 7.0710678, 1e-6);
  // A direction point straight east of the centre starts the arc there.
  TDataEdit f;
  f.Create(kIdDouble2, 0);
  DOUBLEPOINT east{0, 10};
  ASSERT_EQ(f.BuildCircular(&east, &c, &p3, 10), 1);
  EXPECT_NEAR(f.XNDouble(1), 0, 1e-12);
  EXPECT_NEAR(f.YNDouble(1), 10, 1e-12);
  EXPECT_EQ(f.BuildCircular(&c, &c, &p3, 10), 0);
  EXPECT_EQ(f.BuildCircular(&east, &c, &p3, 0), 0);
}

// Where projected maps lie the crossing of a cut and a slanted side is
// found to the micrometre (exact values computed in rational arithmetic
// from these doubles).
TEST(DataGeom, CutAgainstContourWhereMapsLie) {
  TDataEdit e = Line({{6100000, 7500000}, {6100010.1, 7500001.3}, {6100009.3, 7500011.7}, {6100000, 7500000}});
  const DOUBLEPOINT a{6100000.2731, 7500005.1377}, b{6100015.7519, 7500004.3813};
  const DOUBLEPOINT want{6100009.8407570105, 7500004.670158862};
  NUMBERPOINT first{}, second{};
  ASSERT_EQ(e.CrossCutData(&a, &b, 1, 4, &first, &second, 0, 0.001), 1);
  EXPECT_EQ(first.Number, 2);
  EXPECT_NEAR(first.X, want.X, 1e-6);
  EXPECT_NEAR(first.Y, want.Y, 1e-6);
  NUMBERPOINT side[2], cut[2];
  ASSERT_EQ(deCrossCutDataEx(&e, &a, &b, 1, 4, side, cut, 0, 0.001), 1);
  EXPECT_EQ(side[0].Number, 2);
  EXPECT_NEAR(side[0].X, want.X, 1e-6);
  EXPECT_NEAR(side[0].Y, want.Y, 1e-6);
}

TEST(DataGeom, CutAgainstContour) {
  TDataEdit e = Line({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  NUMBERPOINT first{}, second{};
  // Crossing the side from (10, 0) to (10, 10) strictly inside.
  DOUBLEPOINT a{5, 5}, b{15, 5};
  EXPECT_EQ(e.CrossCutData(&a, &b, 1, 5, &first, &second, 0, 0.001), 1);
  EXPECT_NEAR(first.X, 10, 1e-9);
  EXPECT_NEAR(first.Y, 5, 1e-9);
  EXPECT_EQ(first.Number, 2);
  EXPECT_EQ(second.Number, 0);
  // The cut's first end on a side.
  DOUBLEPOINT on{5, 0}, out{5, -5};
  EXPECT_EQ(e.CrossCutData(&on, &out, 1, 5, &first, &second, 0, 0.001), -1);
  EXPECT_EQ(first.Number, 1);
  EXPECT_EQ(e.CrossCutData(&on, &out, 1, 5, &first, &second, 3, 0.001), 0);
  // From a given point, with pairs of results.
  NUMBERPOINT side[2], cut[2];
  EXPECT_EQ(deCrossCutDataEx(&e, &a, &b, 1, 5, side, cut, 0, 0.001), 1);
  EXPECT_EQ(side[0].Number, 2);
  EXPECT_NEAR(side[0].Y, 5, 1e-9);
  EXPECT_EQ(deCrossCutDataEx(&e, &a, &b, 3, 5, side, cut, 0, 0.001), 0);
  DOUBLEPOINT corner{10, 10}, beyond{20, 20};
  EXPECT_EQ(deCrossCutDataEx(&e, &corner, &beyond, 1, 5, side, cut, 0, 0.001), -1);
  EXPECT_EQ(side[0].Number, 3);
  EXPECT_EQ(side[0].Kind, -2);
  EXPECT_EQ(cut[1].Number, 3);
}

}  // namespace
}  // namespace kst
