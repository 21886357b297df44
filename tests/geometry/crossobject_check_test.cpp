// The overlay engine's topology check against GEOS's validity reasons
// (GEOSisValidDetail_r): crossings within and between contours, nested
// holes and holes outside the outer contour; and the findings of the full
// check mode (repeated points, spikes) with its cleaned copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/kst_processors.h"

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

// A ring of many points (its parts searched by workers first, its frames
// and its turn split among them) gives the
// findings, their order and the marked points of the search on one thread:
// a valid ring either way round, one with a repeated point, a near point,
// a spike, a crossing and a hole across it, far apart along the contour,
// and one with a point that is not a number.
TEST(CrossObjectCheck, ManyPartsGiveTheFindingsOfOneThread) {
  const int n = 600000;
  Pts ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, r = 10000 + 0.001 * std::sin(k * 0.7);
    ring.push_back({r * std::cos(a), r * std::sin(a)});
  }
  Pts faulty = ring;
  faulty[150000] = faulty[149999];                                      // repeated (dropped)
  faulty[120001] = {faulty[120000].X + 0.004, faulty[120000].Y};        // near
  faulty[90000] = {faulty[89999].X * 1.05, faulty[89999].Y * 1.05};     // spike out and back
  faulty[90001] = faulty[89999];
  std::swap(faulty[30000], faulty[30001]);                              // a small crossing
  const Pts hole = Reversed(Square(9990, -5, 20));
  Pts unbounded = ring;
  unbounded[400000].Y = std::nan("");
  struct Case {
    const char* name;
    Rings rings;
  } cases[] = {{"valid", {Closed(ring)}},
               {"faulty", {Closed(faulty), hole}},
               {"clockwise", {Closed(Reversed(ring))}},
               {"not finite", {Closed(unbounded)}}};
  for (const Case& c : cases) {
    TDataEdit m = Metric(c.rings);
    struct Run {
      int result, code, count;
      std::vector<int> codes;
      std::vector<double> at;
      std::vector<POINTDESC> points;
    } runs[2];
    for (int threads : {0, 1}) {
      const int flag = UseInsideThread(threads);
      const int before = SetProcessorNumber(threads ? 8 : 0);
      TCrossObject e(0, 7, 0.01);
      e.AllocateBuffer(n + 100);
      Run& r = runs[threads];
      r.result = e.SetTemplet(&m, -1, 0);
      r.code = e.GetErrorCode();
      r.count = e.ErrorCount;
      for (int k = 1; k <= std::min(e.ErrorCount, 20); ++k) {
        r.codes.push_back(e.GetErrorCodeN(k));
        r.at.push_back(e.GetErrorPointXN(k));
        r.at.push_back(e.GetErrorPointYN(k));
      }
      r.points.assign(e.Templet.Points, e.Templet.Points + e.Templet.PointCount);
      SetProcessorNumber(before);
      UseInsideThread(flag);
    }
    EXPECT_EQ(runs[1].result, runs[0].result) << c.name;
    EXPECT_EQ(runs[1].code, runs[0].code) << c.name;
    EXPECT_EQ(runs[1].count, runs[0].count) << c.name;
    EXPECT_EQ(runs[1].codes, runs[0].codes) << c.name;
    EXPECT_EQ(runs[1].at, runs[0].at) << c.name;
    ASSERT_EQ(runs[1].points.size(), runs[0].points.size()) << c.name;
    size_t differ = 0;
    for (size_t k = 0; k < runs[0].points.size(); ++k) {
      const POINTDESC &a = runs[0].points[k], &b = runs[1].points[k];
      differ += a.X != b.X || a.Y != b.Y || a.Flags != b.Flags || a.Marks != b.Marks;
    }
    EXPECT_EQ(differ, 0u) << c.name;
    if (std::string(c.name) == "not finite") {
      EXPECT_EQ(runs[0].result, 0);
      EXPECT_EQ(runs[0].code, 108);
    } else if (std::string(c.name) != "faulty") {
      EXPECT_EQ(runs[0].result, 1);
      EXPECT_EQ(runs[0].count, 0);
    } else {
      // Every planted fault is among the findings.
      for (int code : {49, 47, 15, 16})
        EXPECT_NE(std::find(runs[0].codes.begin(), runs[0].codes.end(), code), runs[0].codes.end())
            << "code " << code << " first " << runs[0].code;
    }
  }
}

}  // namespace
}  // namespace kst::test
