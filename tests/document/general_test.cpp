// Adjusted filtering and smoothing through the exported functions on a
// written map of two squares and a triangle sharing borders: the shared
// stretches stay common point for point (GEOS shared paths judge the
// borders before and after), the unshared sides are thinned or rounded as
// alone, and a stop or a bad argument leaves the map as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "doc_fixture.h"
#include "geos_paths.h"
#include "kstmap.h"
#include "kstplatform.h"
#include "objects/kst_objmap.h"

namespace kst {
namespace {

using test::SheetObjectLayout;
using Points = std::vector<DOUBLEPOINT>;

SheetObjectLayout Area(std::vector<int32_t> points) {
  SheetObjectLayout o;
  o.local = 1, o.code = 1, o.points = std::move(points);
  return o;
}

// Stored units, X north, Y east. Square A below square B's left, triangle T
// on top of both; every shared border carries three inner points.
const std::vector<int32_t> kA = {0, 0, 0, 50, 0, 100, 25, 100, 50, 100, 75, 100, 100, 100,
                                 100, 75, 100, 50, 100, 25, 100, 0, 50, 0, 0, 0};
const std::vector<int32_t> kB = {0, 100, 0, 150, 0, 200, 50, 200, 100, 200, 100, 175, 100, 150,
                                 100, 125, 100, 100, 75, 100, 50, 100, 25, 100, 0, 100};
const std::vector<int32_t> kT = {100, 0, 100, 25, 100, 50, 100, 75, 100, 100, 100, 125,
                                 100, 150, 100, 175, 100, 200, 150, 100, 100, 0};

HWND stopWindow = HWND(0x5151);
int stopAt = -1;  // the percentage whose message is answered with a stop
std::vector<intptr_t> messages;

LRESULT StopProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (message != 0x590) return 0;
  messages.push_back(intptr_t(wparam));
  return intptr_t(wparam) == stopAt ? 0x590 : 0;
}

class AdjustedNeighbours : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();
    // The sheet's frame object, which the place commit cuts by, far around.
    SheetObjectLayout frame = Area({-500, -500, -500, 700, 700, 700, 700, -500, -500, -500});
    frame.code = 15;
    doc_ = mapOpenDataUn(U(MetreMap("general.map", {"one"}, {{Area(kA), Area(kB), Area(kT), frame}})).c_str(), 0);
    ASSERT_NE(doc_, 0);
    info_ = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    ASSERT_NE(info_, 0);
    for (int i = 1; i <= 3; ++i) before_.push_back(Read(i));
    ASSERT_EQ(before_[0].size(), 13u);
    kstRegisterWindow(stopWindow, StopProc);
    messages.clear();
    stopAt = -1;
  }
  void TearDown() override {
    mapSetHandleForMessage(0);
    kstUnregisterWindow(stopWindow);
    if (info_) mapFreeObject(info_);
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  // Object i of the list as stored (plane metres).
  Points Read(int i) {
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    Points out;
    if (mapReadObjectByNumber(doc_, 0, h, 1, i))
      for (int k = 1; k <= mapPointCount(h, 0); ++k) out.push_back({mapXPlane(h, k, 0), mapYPlane(h, k, 0)});
    mapFreeObject(h);
    return out;
  }
  // The original points of object i kept at the given places.
  Points Kept(int i, const std::vector<int>& places) {
    Points out;
    for (int k : places) out.push_back(before_[size_t(i - 1)][size_t(k)]);
    return out;
  }
  static void ExpectSame(const Points& got, const Points& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].X, expected[k].X, 1e-6) << what << " " << k;
      EXPECT_NEAR(got[k].Y, expected[k].Y, 1e-6) << what << " " << k;
    }
  }
  // One stored unit in plane metres.
  double Unit() const { return std::fabs(before_[0][1].Y - before_[0][0].Y) / 50; }
  HMAP doc_ = 0;
  HOBJ info_ = 0;
  std::vector<Points> before_;
};

#ifdef KST_HAVE_GEOS
// The summed length of the stretches two contours share (GEOS shared paths).
double SharedLength(const Points& a, const Points& b) {
  Geos geos;
  // The GEOS helper takes integer pairs: the contours are read in plane
  // metres, so they are handed over scaled to micrometres.
  auto ints = [](const Points& p) {
    std::vector<int32_t> xy;
    for (const DOUBLEPOINT& q : p) {
      xy.push_back(int32_t(std::lround(q.X * 1000)));
      xy.push_back(int32_t(std::lround(q.Y * 1000)));
    }
    return xy;
  };
  double total = 0;
  for (const auto& [s, e] : geos.SharedPaths(geos.Line(ints(a)), geos.Line(ints(b))))
    total += std::hypot(e.X - s.X, e.Y - s.Y) / 1000;
  return total;
}
#endif

TEST_F(AdjustedNeighbours, FilterDeletesSharedPointsFromBothSidesOnly) {
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, info_, 1, 1));
  ASSERT_EQ(mapGeneralFilter(doc_, info_, Unit()), 1);
  // A keeps its corners; the straight unshared sides lose their middles.
  ExpectSame(Read(1), Kept(1, {0, 2, 6, 10, 12}), "A");
  // B and T lose exactly the three inner points of the stretch shared with A.
  ExpectSame(Read(2), Kept(2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}), "B");
  ExpectSame(Read(3), Kept(3, {0, 4, 5, 6, 7, 8, 9, 10}), "T");
#ifdef KST_HAVE_GEOS
  for (int a : {1, 2})
    for (int b = a + 1; b <= 3; ++b)
      EXPECT_NEAR(SharedLength(Read(a), Read(b)), SharedLength(before_[size_t(a - 1)], before_[size_t(b - 1)]),
                  1e-6) << a << " " << b;
#endif
}

TEST_F(AdjustedNeighbours, FilterInMapKeepsEveryBorderCommon) {
  ASSERT_EQ(mapGeneralFilterInMap(doc_, doc_, 1, Unit(), stopWindow), 1);
  ExpectSame(Read(1), Kept(1, {0, 2, 6, 10, 12}), "A");
  ExpectSame(Read(2), Kept(2, {0, 2, 4, 8, 12}), "B");
  // T's point between A and B ends a stretch shared with each: it stays.
  ExpectSame(Read(3), Kept(3, {0, 4, 8, 9, 10}), "T");
#ifdef KST_HAVE_GEOS
  for (int a : {1, 2})
    for (int b = a + 1; b <= 3; ++b)
      EXPECT_NEAR(SharedLength(Read(a), Read(b)), SharedLength(before_[size_t(a - 1)], before_[size_t(b - 1)]),
                  1e-6) << a << " " << b;
#endif
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), -2);
  EXPECT_EQ(messages[messages.size() - 2], 100);
}

TEST_F(AdjustedNeighbours, StoppedOrRefusedFilterLeavesTheMap) {
  // The stop comes after the neighbours' points were deleted in memory.
  mapSetHandleForMessage(stopWindow);
  stopAt = 100;
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, info_, 1, 1));
  EXPECT_EQ(mapGeneralFilter(doc_, info_, Unit()), 0);
  EXPECT_EQ(mapPointCount(info_, 0), 13);
  for (int i = 1; i <= 3; ++i) ExpectSame(Read(i), before_[size_t(i - 1)], "after a stop");
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages.front(), -1);
  EXPECT_EQ(messages.back(), -2);
  // A stop of the list run after its first object: that object keeps its
  // changes, the rest is untouched.
  mapSetHandleForMessage(0);
  messages.clear();
  stopAt = 25;  // after the first of four objects (the frame is the fourth)
  EXPECT_EQ(mapGeneralFilterInMap(doc_, doc_, 1, Unit(), stopWindow), 0);
  EXPECT_EQ(Read(1).size(), 5u);
  EXPECT_EQ(Read(2).size(), 10u);
  stopAt = -1;
  // Bad arguments.
  EXPECT_EQ(mapGeneralFilter(doc_, info_, 0), 0);
  EXPECT_EQ(mapGeneralFilter(doc_, info_, -1), 0);
  EXPECT_EQ(mapGeneralFilter(doc_, info_, std::nan("")), 0);
  EXPECT_EQ(mapGeneralFilter(0, info_, 1), 0);
  EXPECT_EQ(mapGeneralFilter(doc_, 0, 1), 0);
  EXPECT_EQ(mapGeneralFilterInMap(doc_, 0, 1, 1, 0), 0);
  EXPECT_EQ(mapGeneralFilterInMap(doc_, doc_, 0, 1, 0), 0);
  EXPECT_EQ(mapGeneralFilterInMap(doc_, doc_, 1, 0, 0), 0);
  EXPECT_EQ(mapGeneralFilterInMap(0, doc_, 1, 1, 0), 0);
}

TEST_F(AdjustedNeighbours, SmoothingCarriesTheCurveToTheNeighbours) {
  // A is rounded; its stretches shared with B and T are rebuilt from the
  // same smoothed points, in each neighbour's own direction.
  // The same envelope built alone, without thinning first.
  HOBJ plain = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, plain, 1, 1));
  ASSERT_EQ(mapBendSplineSubject(plain, 0, 30, 4, -2.0), 1);
  Points alone;
  for (int k = 1; k <= mapPointCount(plain, 0); ++k) alone.push_back({mapXPlane(plain, k, 0), mapYPlane(plain, k, 0)});
  mapFreeObject(plain);
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, info_, 1, 1));
  ASSERT_EQ(mapGeneralBendSpline(doc_, info_, 30, 4, Unit() / 10, 0), 1);
  Points a = Read(1);
  ASSERT_GT(a.size(), 13u);
  ExpectSame(a, alone, "A as smoothed alone");
  // Every base point of A is still on the curve.
  for (const DOUBLEPOINT& p : before_[0]) {
    bool found = false;
    for (const DOUBLEPOINT& q : a) found = found || (std::fabs(p.X - q.X) < 1e-6 && std::fabs(p.Y - q.Y) < 1e-6);
    EXPECT_TRUE(found) << p.X << " " << p.Y;
  }
  auto index = [](const Points& pts, const DOUBLEPOINT& p) {
    for (size_t k = 0; k < pts.size(); ++k)
      if (std::fabs(pts[k].X - p.X) < 1e-6 && std::fabs(pts[k].Y - p.Y) < 1e-6) return int(k);
    return -1;
  };
  // The stretch of A from its point 2 (0,100) to 6 (100,100) runs in B
  // backwards from B's point 12 (0,100) to 8 (100,100).
  for (int neighbour : {2, 3}) {
    Points n = Read(neighbour);
    const DOUBLEPOINT from = neighbour == 2 ? before_[0][2] : before_[0][6];
    const DOUBLEPOINT to = neighbour == 2 ? before_[0][6] : before_[0][10];
    int a0 = index(a, from), a1 = index(a, to);
    ASSERT_GE(a0, 0);
    ASSERT_GT(a1, a0);
    int n1 = index(n, to);
    ASSERT_GE(n1, 0) << neighbour;
    ASSERT_LT(size_t(n1 + (a1 - a0)), n.size() + 1) << neighbour;
    for (int k = 0; k <= a1 - a0; ++k) {
      EXPECT_NEAR(n[size_t(n1 + k)].X, a[size_t(a1 - k)].X, 1e-6) << neighbour << " " << k;
      EXPECT_NEAR(n[size_t(n1 + k)].Y, a[size_t(a1 - k)].Y, 1e-6) << neighbour << " " << k;
    }
#ifdef KST_HAVE_GEOS
    EXPECT_GT(SharedLength(a, n), 0) << neighbour;
#endif
  }
}

TEST_F(AdjustedNeighbours, SmoothingFailuresLeaveTheMap) {
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, info_, 1, 1));
  // Negative arguments.
  EXPECT_EQ(mapGeneralBendSpline(doc_, info_, -1, 4, 1, 0), 0);
  EXPECT_EQ(mapGeneralBendSpline(doc_, info_, 30, -1, 1, 0), 0);
  EXPECT_EQ(mapGeneralBendSpline(doc_, info_, 30, 4, -1, 0), 0);
  EXPECT_EQ(mapGeneralBendSpline(doc_, info_, 30, 4, 1, -1), 0);
  EXPECT_EQ(mapGeneralBendSpline(0, info_, 30, 4, 1, 0), 0);
  EXPECT_EQ(mapGeneralBendSpline(doc_, 0, 30, 4, 1, 0), 0);
  // A stop at the last stage, after the neighbours were rebuilt in memory.
  mapSetHandleForMessage(stopWindow);
  stopAt = 100;
  EXPECT_EQ(mapGeneralBendSpline(doc_, info_, 30, 4, Unit() / 10, 0), 0);
  EXPECT_EQ(mapPointCount(info_, 0), 13);
  for (int i = 1; i <= 3; ++i) ExpectSame(Read(i), before_[size_t(i - 1)], "after a stop");
  mapSetHandleForMessage(0);
  // A closed contour of three points.
  HOBJ thin = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, thin, 1, 3));
  for (int k = mapPointCount(thin, 0) - 1; k >= 3; --k) mapDeletePointPlane(thin, k, 0);
  ASSERT_EQ(mapPointCount(thin, 0), 3);
  EXPECT_EQ(mapGeneralBendSpline(doc_, thin, 30, 4, 1, 0), 0);
  mapFreeObject(thin);
  for (int i = 1; i <= 3; ++i) ExpectSame(Read(i), before_[size_t(i - 1)], "after the failures");
}

TEST_F(AdjustedNeighbours, SmoothingPrecisionKeepsBasePoints) {
  // A tolerance below the distances leaves the neighbours as they are; a
  // large precision drops spline points but never A's own points.
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, info_, 1, 2));
  HOBJ keep = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, keep, 1, 2));
  ASSERT_EQ(mapGeneralBendSpline(doc_, keep, 30, 4, 0, 0), 1);
  const size_t full = Read(2).size();
  mapFreeObject(keep);
  ExpectSame(Read(1), before_[0], "A untouched");
  ExpectSame(Read(3), before_[2], "T untouched");
  ASSERT_EQ(mapGeneralBendSpline(doc_, info_, 30, 4, 0, Unit() * 5), 1);
  Points b = Read(2);
  EXPECT_LT(b.size(), full);
  EXPECT_GE(b.size(), before_[1].size());
}

// An area wrapped around two sides of a triangle (a closed contour of
// four points): the triangle cannot lose a point, so the shared points stay
// in both, while the area's own straight stretch is thinned.
class AdjustedTriangle : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();
    SheetObjectLayout frame = Area({-500, -500, -500, 700, 700, 700, 700, -500, -500, -500});
    frame.code = 15;
    const SheetObjectLayout wrap = Area({0, 0, 100, 0, 150, 50, 100, 100, 0, 100, 0, 0});
    const SheetObjectLayout triangle = Area({100, 0, 100, 100, 150, 50, 100, 0});
    doc_ = mapOpenDataUn(U(MetreMap("triangle.map", {"one"}, {{wrap, triangle, frame}})).c_str(), 0);
    ASSERT_NE(doc_, 0);
    info_ = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  }
  void TearDown() override {
    if (info_) mapFreeObject(info_);
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  int Count(int i) {
    return mapReadObjectByNumber(doc_, 0, info_, 1, i) ? mapPointCount(info_, 0) : -1;
  }
  HMAP doc_ = 0;
  HOBJ info_ = 0;
};

TEST_F(AdjustedTriangle, ATriangleNeighbourKeepsItsPoints) {
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, info_, 1, 1));
  const double unit = std::fabs(mapYPlane(info_, 2, 0) - mapYPlane(info_, 1, 0) + mapXPlane(info_, 2, 0) -
                                mapXPlane(info_, 1, 0)) / 100;
  ASSERT_GT(unit, 0);
  ASSERT_EQ(mapGeneralFilter(doc_, info_, 200 * unit), 1);
  EXPECT_EQ(Count(1), 5);  // (0,100) gone, the three shared points kept
  EXPECT_EQ(Count(2), 4);
}

// A line neighbour running along one side of square A: its stretch follows
// A's curve in the line's own direction, its free ends stay.
TEST_F(AdjustedTriangle, ALineNeighbourFollowsTheSmoothedSide) {
  mapCloseData(doc_);
  mapFreeObject(info_);
  SheetObjectLayout frame = Area({-500, -500, -500, 700, 700, 700, 700, -500, -500, -500});
  frame.code = 15;
  SheetObjectLayout line;
  line.local = 0, line.code = 1, line.points = {-50, -50, 0, 0, 0, 50, 0, 100, -50, 150};
  doc_ = mapOpenDataUn(U(MetreMap("line.map", {"one"}, {{Area(kA), line, frame}})).c_str(), 0);
  ASSERT_NE(doc_, 0);
  info_ = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  auto read = [&](int i) {
    Points out;
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    if (mapReadObjectByNumber(doc_, 0, h, 1, i))
      for (int k = 1; k <= mapPointCount(h, 0); ++k) out.push_back({mapXPlane(h, k, 0), mapYPlane(h, k, 0)});
    mapFreeObject(h);
    return out;
  };
  const Points before = read(2);
  ASSERT_EQ(before.size(), 5u);
  ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, info_, 1, 1));
  ASSERT_EQ(mapGeneralBendSpline(doc_, info_, 30, 4, std::fabs(before[2].Y - before[1].Y) / 500, 0), 1);
  const Points a = read(1), l = read(2);
  // A's points from (0,0) to (0,100) appear in the line between its ends.
  size_t from = 0, to = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    if (std::fabs(a[k].X - before[1].X) < 1e-6 && std::fabs(a[k].Y - before[1].Y) < 1e-6 && !from) from = k + 1;
    if (std::fabs(a[k].X - before[3].X) < 1e-6 && std::fabs(a[k].Y - before[3].Y) < 1e-6) to = k + 1;
  }
  ASSERT_TRUE(from && to && to > from);
  ASSERT_EQ(l.size(), 2 + (to - from + 1));
  EXPECT_NEAR(l.front().X, before.front().X, 1e-6);
  EXPECT_NEAR(l.back().Y, before.back().Y, 1e-6);
  for (size_t k = 0; k <= to - from; ++k) {
    EXPECT_NEAR(l[1 + k].X, a[from - 1 + k].X, 1e-6) << k;
    EXPECT_NEAR(l[1 + k].Y, a[from - 1 + k].Y, 1e-6) << k;
  }
}

}  // namespace
}  // namespace kst
