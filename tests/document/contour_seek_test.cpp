// The outline around the objects of a document's total search, through the
// exported function: the areas of a written map outlined together or apart
// by the step, and the failures that leave the handle's metric as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "doc_fixture.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "kstmap.h"
#include "objects/kst_objmap.h"

namespace kst {
namespace {

using test::SheetObjectLayout;

SheetObjectLayout Area(std::vector<int32_t> points) {
  SheetObjectLayout o;
  o.local = 1, o.code = 1, o.points = std::move(points);
  return o;
}

// Two squares of side 100 stored units, 20 apart, and a line far below.
class ContourSeek : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();
    std::vector<SheetObjectLayout> objects = {
        Area({0, 0, 0, 100, 100, 100, 100, 0, 0, 0}),
        Area({120, 0, 120, 100, 220, 100, 220, 0, 120, 0}),
    };
    doc_ = mapOpenDataUn(U(MetreMap("contour.map", {"one"}, {objects})).c_str(), 0);
    ASSERT_NE(doc_, 0);
    info_ = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    ASSERT_NE(info_, 0);
    ASSERT_TRUE(mapAppendPointPlane(info_, -5, -5, 0));
    // Plane metres of the stored units: the squares' corners.
    HOBJ read = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, read, 1, 1));
    for (int k = 1; k <= mapPointCount(read, 0); ++k) first_.push_back({mapXPlane(read, k, 0), mapYPlane(read, k, 0)});
    ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, read, 1, 2));
    for (int k = 1; k <= mapPointCount(read, 0); ++k) second_.push_back({mapXPlane(read, k, 0), mapYPlane(read, k, 0)});
    mapFreeObject(read);
    gap_ = std::fabs(second_[0].X - first_[2].X);
    ASSERT_GT(gap_, 0);
  }
  void TearDown() override {
    if (info_) mapFreeObject(info_);
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  std::vector<DOUBLEPOINT> Outline() {
    std::vector<DOUBLEPOINT> out;
    for (int k = 1; k <= mapPointCount(info_, 0); ++k) out.push_back({mapXPlane(info_, k, 0), mapYPlane(info_, k, 0)});
    return out;
  }
  static bool Has(const std::vector<DOUBLEPOINT>& points, const DOUBLEPOINT& p) {
    for (const DOUBLEPOINT& q : points)
      if (std::fabs(p.X - q.X) < 1e-6 && std::fabs(p.Y - q.Y) < 1e-6) return true;
    return false;
  }
  HMAP doc_ = 0;
  HOBJ info_ = 0;
  std::vector<DOUBLEPOINT> first_, second_;
  double gap_ = 0;
};

TEST_F(ContourSeek, TheStepDecidesWhetherTheSquaresAreOutlinedTogether) {
  // Wider than the gap: one outline through the outer corners of both.
  ASSERT_EQ(mapContourTotalSeekObjects(doc_, info_, gap_ * 1.5), 1);
  std::vector<DOUBLEPOINT> both = Outline();
  EXPECT_EQ(mapPolyCount(info_), 1);
  EXPECT_EQ(both.front().X, both.back().X);
  EXPECT_EQ(both.front().Y, both.back().Y);
  for (int k : {0, 1}) EXPECT_TRUE(Has(both, first_[size_t(k)])) << k;
  for (int k : {2, 3}) EXPECT_TRUE(Has(both, second_[size_t(k)])) << k;
  // Narrower: only the square that holds the point of largest X.
  ASSERT_EQ(mapContourTotalSeekObjects(doc_, info_, gap_ * 0.5), 1);
  std::vector<DOUBLEPOINT> one = Outline();
  EXPECT_EQ(one.size(), 5u);
  for (const DOUBLEPOINT& p : second_) EXPECT_TRUE(Has(one, p));
}

TEST_F(ContourSeek, FailuresKeepTheMetric) {
  EXPECT_EQ(mapContourTotalSeekObjects(0, info_, 10), 0);
  EXPECT_EQ(mapContourTotalSeekObjects(doc_, 0, 10), 0);
  EXPECT_EQ(mapContourTotalSeekObjects(doc_, info_, 0.0005), 0);
  // No total search: nothing found.
  Doc(doc_)->SetTotalSeekMapRule(-2);
  EXPECT_EQ(mapContourTotalSeekObjects(doc_, info_, 10), 0);
  ASSERT_EQ(mapPointCount(info_, 0), 1);
  EXPECT_EQ(mapXPlane(info_, 1, 0), -5);
}

}  // namespace
}  // namespace kst
