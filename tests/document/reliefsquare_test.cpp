// The area of the terrain surface under an area object: flat and sloping
// planes (whose triangulated surface is exact), objects cut into the
// element grid, a concave contour, a hole, and the answers without heights
// or with a vertex outside them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "relief_fixture.h"

namespace kst {
namespace {

using test::kNoHeight;
using test::ReliefTest;

using Ring = std::vector<DOUBLEPOINT>;

class SquareOverRelief : public ReliefTest {
 protected:
  void SetUp() override {
    ReliefTest::SetUp();
    // Sides measured in the document's plane.
    mapSetCalculationConventional(handle_, 1);
  }
  // An area object of the main map: the contour and its holes (closed by
  // repeating the first point).
  double Area(const std::vector<Ring>& rings, double precision = 0) {
    HOBJ obj = mapCreateSiteObject(handle_, 0, 0x7FFC7FFC, 0);
    EXPECT_NE(obj, 0);
    mapRegisterObject(obj, 71111110, 0);
    for (size_t n = 0; n < rings.size(); ++n) {
      if (n > 0) {
        EXPECT_EQ(mapCreateSubject(obj), int(n));
      }
      for (const DOUBLEPOINT& p : rings[n]) mapAppendPointPlane(obj, p.X, p.Y, int(n));
      mapAppendPointPlane(obj, rings[n][0].X, rings[n][0].Y, int(n));
    }
    const double area = mapSquareWithHeightEx(handle_, obj, precision);
    plain_ = mapSquare(obj);
    mapFreeObject(obj);
    return area;
  }
  static Ring Box(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}}; }
  double plain_ = 0;
};

TEST_F(SquareOverRelief, PlanesOverTheElementGrid) {
  // Surface area of a plane h = a x + b y: the plane area times
  // sqrt(1 + a^2 + b^2), however the contour is cut and triangulated.
  const Ring square = Box(0, 0, 10, 10);
  const Ring offset = Box(3, 4, 15, 11);  // 12 x 7 from (3, 4): 4 x 3 cells of 5 m
  const Ring ell{{0, 0}, {0, 30}, {10, 30}, {10, 10}, {30, 10}, {30, 0}};  // concave, 500 m2
  struct Case {
    Ring ring;
    double a, b, element, precision, plane;
    const char* what;
  } cases[] = {
      {square, 0, 0, 10, 0, 100, "flat"},
      {square, 0, 1, 10, 0, 100, "heights 0, 0, 10, 10 on opposite sides"},
      {offset, 0.5, 0.25, 5, 0, 84, "cut into 5 m cells"},
      {offset, 0.5, 0.25, 5, 2, 84, "cells of the step given"},
      {ell, 0.5, 0, 1000, 0, 500, "concave, one cell"},
      {ell, 0.2, -0.3, 4, 0, 500, "concave, cut into cells"},
  };
  for (const Case& c : cases) {
    Matrix(DFRAME{-100, -100, 100, 100}, c.element);
    Relief([&c](double x, double y) { return 50 + c.a * x + c.b * y; });
    EXPECT_NEAR(Area({c.ring}, c.precision), c.plane * std::sqrt(1 + c.a * c.a + c.b * c.b), 1e-6) << c.what;
  }
  EXPECT_NEAR(10 * std::sqrt(200.0), 141.4213562, 1e-6);
}

TEST_F(SquareOverRelief, HolesMissingHeightsAndNoHeights) {
  // Without height data: the plain area.
  const Ring outer = Box(0, 0, 40, 40), hole = Box(10, 10, 20, 20);
  EXPECT_NEAR(Area({outer}), 1600, 1e-6);
  EXPECT_NEAR(Area({outer}), plain_, 1e-6);
  // A hole is taken off.
  Matrix(DFRAME{-100, -100, 100, 100}, 5);
  Relief([](double x, double) { return 0.75 * x; });
  EXPECT_NEAR(Area({outer, hole}), 1500 * 1.25, 1e-6);
  // A vertex without height: the plain area.
  Relief([](double x, double) { return x > 35 ? kNoHeight : 10.0; });
  EXPECT_NEAR(Area({outer, hole}), plain_, 1e-9);
  // A matrix beside the object gives no heights over it.
  Matrix(DFRAME{500, 500, 600, 600}, 5);
  Relief([](double x, double) { return 0.75 * x; });
  EXPECT_NEAR(Area({outer}), 1600, 1e-6);
  // A point object has no area.
  HOBJ point = mapCreateSiteObject(handle_, 0, 0x7FFC7FFC, 0);
  mapRegisterObject(point, 31410000, 0);
  mapAppendPointPlane(point, 1, 1, 0);
  EXPECT_EQ(mapSquareWithHeightEx(handle_, point, 0), 0.0);
  mapFreeObject(point);
}

TEST_F(SquareOverRelief, MeasuredOnTheEllipsoidNearThePlane) {
  // Outside the conventional switch the sides are measured in a local
  // system centred on the object: a flat object keeps its plane area to
  // the map's scale error.
  mapSetCalculationConventional(handle_, 0);
  Matrix(DFRAME{-1000, -1000, 1000, 1000}, 10);
  Relief([](double, double) { return 0.0; });
  const double area = Area({Box(100, 100, 300, 250)});
  EXPECT_NEAR(area, 30000, 30000 * 2e-3);
}

// The surface area over a polygon made of whole cells of the mesh, from
// two three-dimensional triangles a cell: exact for surfaces that are
// planar within each cell.
double MeshArea(const std::vector<DFRAME>& boxes, double mesh, const std::function<double(double, double)>& h) {
  auto triangle = [&h](double ax, double ay, double bx, double by, double cx, double cy) {
    const double az = h(ax, ay), bz = h(bx, by), cz = h(cx, cy);
    const double ux = bx - ax, uy = by - ay, uz = bz - az, vx = cx - ax, vy = cy - ay, vz = cz - az;
    return 0.5 * std::sqrt(std::pow(uy * vz - uz * vy, 2) + std::pow(uz * vx - ux * vz, 2) +
                           std::pow(ux * vy - uy * vx, 2));
  };
  double total = 0;
  for (const DFRAME& b : boxes)
    for (double x = b.X1; x < b.X2 - 1e-9; x += mesh)
      for (double y = b.Y1; y < b.Y2 - 1e-9; y += mesh)
        total += triangle(x, y, x + mesh, y, x + mesh, y + mesh) + triangle(x, y, x + mesh, y + mesh, x, y + mesh);
  return total;
}

TEST_F(SquareOverRelief, GridCellsCoverTheWholeObject) {
  // The grid starts at the cell holding the frame's low corner and ends at
  // the one holding its high corner, also for negative coordinates and for
  // steps that are no whole number of metres. A ridge along a cell line
  // makes the surface other than one plane.
  auto ridge = [](double x, double y) { return 20 + 0.5 * std::fabs(x + 5) + 0.25 * y; };
  struct Case {
    std::vector<DFRAME> boxes;  // the object: one box, or an ell of two
    Ring ring;
    double element, precision;
    const char* what;
  } cases[] = {
      {{{-12, -7, 3, 4}}, Box(-12, -7, 3, 4), 5, 0, "negative coordinates, 5 m cells"},
      {{{-12, -7, 3, 4}}, Box(-12, -7, 3, 4), 5, 2.5, "cells of 2.5 m"},
      {{{0, 0, 7, 7}}, Box(0, 0, 7, 7), 5, 2.5, "7 m in cells of 2.5 m"},
      {{{0, 0, 1.5, 1.5}}, Box(0, 0, 1.5, 1.5), 5, 0.5, "cells of half a metre"},
      {{{-30, -20, -20, 10}, {-20, -20, 10, -10}},
       {{-30, -20}, {-30, 10}, {-20, 10}, {-20, -10}, {10, -10}, {10, -20}}, 5, 0, "concave, negative"},
  };
  for (const Case& c : cases) {
    Matrix(DFRAME{-100, -100, 100, 100}, c.element);
    Relief(ridge);
    EXPECT_NEAR(Area({c.ring}, c.precision), MeshArea(c.boxes, 0.5, ridge), 1e-6) << c.what;
  }
}

TEST_F(SquareOverRelief, DegenerateContoursEndWithTheirArea) {
  // Repeated points, points on a straight side, a spike out and back and a
  // self-crossing contour: each call ends (a thread with a time limit
  // guards against a triangulation that repeats its passes for ever), and
  // the points that add no area change nothing.
  auto slope = [](double x, double y) { return 5 + 0.4 * x - 0.3 * y; };
  const double factor = std::sqrt(1 + 0.16 + 0.09);
  struct Case {
    Ring ring;
    double plane;  // negative: only a finite result is asked
    const char* what;
  } cases[] = {
      {{{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}, 100, "a repeated point"},
      {{{0, 0}, {0, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, 0}}, 100, "repeated first and last points"},
      {{{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}, {10, 0}}, 100, "points on straight sides"},
      {{{0, 0}, {0, 10}, {10, 10}, {10, 5}, {15, 5}, {10, 5}, {10, 0}}, 100, "a spike out and back"},
      {{{0, 0}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1, "a side walked twice"},
      {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, -1, "a bow tie"},
      {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 0, "one point"},
      {{{0, 0}, {0, 10}, {0, 20}}, 0, "a straight line"},
  };
  for (double element : {1000.0, 5.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Matrix(DFRAME{-100, -100, 100, 100}, element);
      Relief(slope);
      std::packaged_task<double()> task([&] { return Area({c.ring}); });
      std::future<double> result = task.get_future();
      std::thread worker(std::move(task));
      if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "the surface area of \"%s\" does not end\n", c.what);
        std::abort();  // the worker still uses the fixture
      }
      worker.join();
      const double area = result.get();
      EXPECT_TRUE(std::isfinite(area)) << element;
      if (c.plane >= 0) {
        EXPECT_NEAR(area, c.plane * factor, 1e-6) << element;
      }
    }
  }
}

}  // namespace
}  // namespace kst
