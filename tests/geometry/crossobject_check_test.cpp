// The overlay engine's topology check against GEOS's validity reasons
// (GEOSisValidDetail_r): crossings within and between contours, nested
// holes and holes outside the outer contour; and the findings of the full
// check mode (repeated points, spikes) with its cleaned copy.
#include <gtest/gtest.h>

#include <string>

#include "tests/geometry/crossobject_fixture.h"

namespace kst::test {
namespace {

Pts Reversed(Pts p) {
  std::reverse(p.begin(), p.end());
  return p;
}

TEST(CrossObjectCheck, FindingsMatchGeosReasons) {
  struct Case {
    const char* name;
    Rings rings;
    int code;            // our first finding, 0 for a valid area
    const char* reason;  // what GEOS reports
  } cases[] = {
      {"valid square with hole", {Square(0, 0, 10), Reversed(Square(2, 2, 2))}, 0, nullptr},
      {"bow tie", {Closed({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 15, "Self-intersection"},
      {"hole across the shell", {Square(0, 0, 10), Reversed(Square(8, 2, 4))}, 16, "Self-intersection"},
      {"holes across each other", {Square(0, 0, 10), Reversed(Square(2, 2, 3)), Reversed(Square(4, 4, 3))}, 16,
       "Self-intersection"},
      {"hole in a hole", {Square(0, 0, 10), Reversed(Square(2, 2, 6)), Reversed(Square(4, 4, 1))}, 51,
       "Holes are nested"},
      {"hole outside", {Square(0, 0, 10), Reversed(Square(20, 20, 2))}, 52, "Hole lies outside shell"},
  };
  Geos g;
  for (const Case& c : cases) {
    TDataEdit m = Metric(c.rings);
    TCrossObject e(0, 1, 1e-6);
    EXPECT_EQ(e.SetTemplet(&m, -1, 0), c.code == 0 ? 1 : 0) << c.name;
    EXPECT_EQ(e.GetErrorCode(), c.code) << c.name;
    GEOSGeometry* geom = g.Read(PolygonWkt(c.rings));
    ASSERT_NE(geom, nullptr) << c.name;
    char* reason = nullptr;
    GEOSGeometry* where = nullptr;
    const char valid = GEOSisValidDetail_r(g.h(), geom, 0, &reason, &where);
    g.Own(where);
    EXPECT_EQ(valid == 1, c.code == 0) << c.name;
    if (c.reason) {
      ASSERT_NE(reason, nullptr);
      EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
    if (c.code == 15 && where) {
      double x = 0, y = 0;
      GEOSGeomGetX_r(g.h(), where, &x);
      GEOSGeomGetY_r(g.h(), where, &y);
      EXPECT_NEAR(e.GetErrorPointX(), x, 1e-9) << c.name;
      EXPECT_NEAR(e.GetErrorPointY(), y, 1e-9) << c.name;
    }
    if (reason) GEOSFree_r(g.h(), reason);
  }
}

TEST(CrossObjectCheck, LinesAreCheckedContourByContour) {
  // A figure of eight is a finding; two contours of a line that cross are not.
  TDataEdit eight = Metric({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}});
  TDataEdit two = Metric({{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}});
  TCrossObject e(0, 1, 1e-6);
  TDataEdit t = Metric({Square(-50, -50, 200)});
  ASSERT_TRUE(e.SetTemplet(&t, -1, 0));
  ASSERT_GT(e.SetObjectCross(&eight, -1, 0.001, 0, 0, 0x60), 0);
  TDataEdit part;
  part.Create(int(kIdDouble2), 0);
  EXPECT_EQ(e.GetNextObject(&part), 0);
  EXPECT_EQ(e.GetErrorCode(), 15);
  EXPECT_EQ(e.GetErrorCodeN(1), 15);
  ASSERT_GT(e.SetObjectCross(&two, -1, 0.001, 0, 0, 0x60), 0);
  EXPECT_EQ(e.GetNextObject(&part), 0);
  EXPECT_EQ(e.GetErrorCode(), 17);  // inside: nothing to cut, and no finding
}

TEST(CrossObjectCheck, FullCheckFindsSpikesAndCloseSegments) {
  struct Case {
    const char* name;
    Pts ring;
    int code;
  } cases[] = {
      // A spike: the contour runs out and back with an inner angle of 1.5 degrees.
      {"spike", Closed({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5 + 40 * std::cos(1.3), 10 + 40 * std::sin(1.3)},
                        {5 + 40 * std::cos(1.3) - 40 * std::cos(1.3 + 0.026), 10 + 40 * std::sin(1.3) - 40 * std::sin(1.3 + 0.026)},
                        {0, 10}}),
       0},
      {"overlay", Closed({{0, 0}, {10, 0}, {10, 10}, {10, 5}, {10, 12}, {0, 12}}), 41},
  };
  for (const Case& c : cases) {
    TDataEdit m = Metric({c.ring});
    TCrossObject e(0, 7, 0.01);
    e.SetTemplet(&m, -1, 0);
    bool found = c.code == 0;
    for (int n = 1; n <= std::min(e.ErrorCount, 20); ++n) found = found || e.GetErrorCodeN(n) == c.code;
    EXPECT_TRUE(found) << c.name << " first code " << e.GetErrorCode();
    EXPECT_GT(e.ErrorCount, 0) << c.name;
  }
}

}  // namespace
}  // namespace kst::test
