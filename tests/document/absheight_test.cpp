// Absolute heights from the objects of a document's maps: contours and
// height points written through the object interface into a map in metres
// (1:10000, so objects within 1 m of the point are hits), judged by the
// inverse-distance weighting worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "doc_fixture.h"
#include "relief_fixture.h"
#include "kstmap.h"

namespace kst {
namespace {

constexpr double kEmpty = -111111.0;
constexpr int kLine = 62131000, kPoint = 31410000;

class AbsoluteHeight : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc_ = mapOpenDataUn(U(test::ReliefMap(dir_, "relief.map", "one")).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  // A line (or, with one point, a height point) carrying the height as
  // its absolute-height semantic; kind 3D: the points' own heights.
  void Add(const std::vector<DOUBLEPOINT>& points, double height, bool semantic = true,
           const std::vector<double>& own = {}, bool relative = false, HSITE site = 0) {
    const bool point = points.size() == 1;
    HOBJ obj = mapCreateSiteObject(doc_, site, own.empty() ? 0x7FFC7FFC : 0x7FF87FF8, 0);
    ASSERT_NE(obj, 0);
    mapRegisterObject(obj, point ? kPoint : kLine, point ? 2 : 0);
    for (size_t i = 0; i < points.size(); ++i) {
      if (own.empty())
        mapAppendPointPlane(obj, points[i].X, points[i].Y, 0);
      else
        mapAppendPointPlane3D(obj, points[i].X, points[i].Y, own[i], 0);
    }
    if (relative) mapSetHeightType(obj, 1);
    if (semantic) {
      ASSERT_NE(mapAppendSemanticDouble(obj, 4, height), 0);
    }
    ASSERT_NE(mapCommitObject(obj), 0);
    mapFreeObject(obj);
  }
  double At(double x, double y, int sectors = 16) {
    XYHDOUBLE p{x, y, 12345.0};
    const double h = mapCalcAbsoluteHeightBySectors(doc_, &p, sectors);
    EXPECT_EQ(p.H, 12345.0) << "the record is only read";
    return h;
  }
  HMAP doc_ = 0;
};

// Short contours across the axis directions, each nearest in its own
// sectors: 100 m at 10 m (north) and 30 m (south), 120 m at 20 m (east).
TEST_F(AbsoluteHeight, WeightsTheSectorsByInverseDistance) {
  Add({{110, 97}, {110, 103}}, 100);
  Add({{70, 97}, {70, 103}}, 100);
  Add({{97, 120}, {103, 120}}, 120);
  XYHDOUBLE p{100, 100, 0};
  ASSERT_EQ(mapCalcAbsoluteHeight(doc_, &p), 1);
  EXPECT_NEAR(p.H, (100.0 / 10 + 120.0 / 20) / (1.0 / 10 + 1.0 / 20), 1e-6);
  EXPECT_NEAR(p.H, 106.67, 0.005);
  EXPECT_NEAR(At(100, 100), p.H, 1e-6);
}

TEST_F(AbsoluteHeight, APointOnAnObjectTakesItsHeight) {
  Add({{300, 300}}, 57.5);
  Add({{-400, -500}, {-400, 500}}, 140);
  Add({{-200, -500}, {-200, 500}}, 160);
  // Within max(1, 10000 / 10000) = 1 m of the height point, and on the
  // contour between its points.
  EXPECT_EQ(At(300.4, 300.3), 57.5);
  EXPECT_EQ(At(-400, 123.4), 140);
  EXPECT_EQ(At(-200.5, -77), 160);
  // Between the two contours: weighted by the distances to each.
  EXPECT_NEAR(At(-300, 0), 150.0, 1e-6);
}

// A 3D line rising from 100 m to 160 m and a height point of 150.25 m,
// near the origin and at plane coordinates of millions of metres. The
// line's point due north (270 m, 128 m) lies on the ray between sectors 0
// and 1, which find it apart, with heights that differ in their last
// digits: it counts once. By hand, with 4 sectors (128 at 270 m, 150.25 at
// 182.48 m): 141.2767; with 16 sectors: 133.7338.
TEST_F(AbsoluteHeight, OnePointFoundByTwoSectorsCountsOnce) {
  struct Case {
    int sectors;
    double expected;
  } cases[] = {{4, 141.2767}, {16, 133.7338}};
  const DOUBLEPOINT origins[] = {{0, 0}, {6100000, 7500000}};
  for (const DOUBLEPOINT& o : origins) {
    SCOPED_TRACE(o.X);
    mapCloseData(doc_);
    const std::string name = "far" + std::to_string(int(o.X)) + ".map";
    doc_ = mapOpenDataUn(U(test::ReliefMap(dir_, name, "far" + std::to_string(int(o.X)), o.X, o.Y)).c_str(), 0);
    ASSERT_NE(doc_, 0);
    Add({{o.X + 600, o.Y + 200}, {o.X + 600, o.Y + 800}}, 0, false, {100, 160});
    Add({{o.X + 300, o.Y + 300}}, 150.25);
    for (const Case& c : cases) EXPECT_NEAR(At(o.X + 330, o.Y + 480, c.sectors), c.expected, 1e-4) << c.sectors;
  }
}

TEST_F(AbsoluteHeight, SectorCounts) {
  Add({{110, 97}, {110, 103}}, 100);
  Add({{97, 120}, {103, 120}}, 120);
  struct Case {
    int sectors;
    bool works;
  } cases[] = {{6, false}, {260, false}, {0, false}, {-4, false}, {4, true}, {8, true}, {256, true}};
  for (const Case& c : cases) {
    const double h = At(100, 100, c.sectors);
    if (c.works)
      EXPECT_TRUE(h >= 100 && h <= 120) << c.sectors << ": " << h;
    else
      EXPECT_EQ(h, kEmpty) << c.sectors;
  }
}

TEST_F(AbsoluteHeight, ThreeDimensionalMetrics) {
  // Absolute heights along the line: interpolated where the point lies on
  // it; relative heights: the semantic height as a contour.
  Add({{0, -100}, {0, 100}}, 0, false, {50, 70});
  EXPECT_NEAR(At(0, 50), 65.0, 1e-3);
  Add({{500, -100}, {500, 100}}, 88, true, {1, 2}, true);
  EXPECT_EQ(At(500, 20), 88);
}

TEST_F(AbsoluteHeight, ObjectsOfAUserMap) {
  HSITE site = mapOpenSiteForMapExUn(doc_, U(test::ReliefMap(dir_, "user.map", "user")).c_str(), 0, 0);
  ASSERT_NE(site, 0);
  Add({{600, -50}, {600, 50}}, 75, true, {}, false, site);
  EXPECT_EQ(At(600.2, 0), 75);
  EXPECT_EQ(At(580, 0), 75);
}

TEST_F(AbsoluteHeight, Failures) {
  Add({{110, 97}, {110, 103}}, 100);
  // Outside the document's region, no height around, null arguments.
  XYHDOUBLE outside{5000, 0, 1};
  EXPECT_EQ(mapCalcAbsoluteHeight(doc_, &outside), 0);
  EXPECT_EQ(outside.H, kEmpty);
  EXPECT_EQ(At(NAN, 0), kEmpty);
  EXPECT_EQ(mapCalcAbsoluteHeight(doc_, nullptr), 0);
  XYHDOUBLE p{100, 100, 1};
  EXPECT_EQ(mapCalcAbsoluteHeight(0, &p), 0);
  EXPECT_EQ(p.H, 1.0);
  EXPECT_EQ(mapCalcAbsoluteHeightBySectors(0, &p, 16), kEmpty);
  EXPECT_EQ(mapCalcAbsoluteHeightBySectors(doc_, nullptr, 16), kEmpty);
}

TEST_F(AbsoluteHeight, NoHeightFound) {
  // A line without the height semantic carries no height.
  Add({{110, 97}, {110, 103}}, 0, false);
  XYHDOUBLE p{100, 100, 1};
  EXPECT_EQ(mapCalcAbsoluteHeight(doc_, &p), 0);
  EXPECT_EQ(p.H, kEmpty);
}

}  // namespace
}  // namespace kst
