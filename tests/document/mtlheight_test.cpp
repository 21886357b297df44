// Heights and thicknesses of a document's layer and point matrices: the
// first and the finest matrix, empty elements passing to the next, one
// matrix by number, heights along a segment, and the sector query over
// point matrices with its radius from the density, the early answer and
// the outlier filter (the expected mean computed here from the points).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_kestrum.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtl.h"

namespace kst::test {
namespace {

class MtlHeightTest : public DocumentTest {
 protected:
  // A layer matrix over 1000..1200 x 2000..2200 with elements of size
  // metres, 2-byte heights in metres and one 2-byte thickness in cm.
  std::u16string Layers(const std::string& file, double size,
                        const std::vector<std::array<double, 3>>& heights) {
    const std::u16string name = U(dir_.file(file));
    BUILDMTL b{};
    b.Length = 160;
    b.X1 = 1000;
    b.Y1 = 2000;
    b.X2 = 1200;
    b.Y2 = 2200;
    b.ElementInPlane = size;
    b.LayerCount = 1;
    b.HeightSizeBytes = 2;
    b.LayerSizeBytes = 2;
    b.LayerMeasure = 2;
    b.Scale = 10000;
    b.BlockSide = 16;
    TMtl mtl;
    EXPECT_EQ(mtl.Create(name.c_str(), &b, nullptr), 1);
    for (const auto& h : heights) EXPECT_EQ(mtl.PutPlaneHeight(h[0], h[1], h[2]), 1);
    return name;
  }
  // A point matrix over the same frame (4 m elements, point blocks of 8 m).
  std::u16string Points(const std::string& file, const std::vector<XYZC>& points, double density) {
    const std::u16string name = U(dir_.file(file));
    BUILDMTL b{};
    b.Length = 160;
    b.X1 = 1000;
    b.Y1 = 2000;
    b.X2 = 1200;
    b.Y2 = 2200;
    b.ElementInPlane = 4;
    b.LayerCount = 1;
    b.LayerSizeBytes = 4;
    b.Scale = 10000;
    b.BlockSide = 16;
    std::vector<int> capacities(25 * 25, 16);
    TMtd mtd;
    EXPECT_EQ(mtd.CreateByBlockPointCount(name.c_str(), &b, capacities.data(), nullptr), 1);
    for (const XYZC& p : points) EXPECT_EQ(mtd.PutPlaneMtdDot(&p), 1);
    mtd.ModelDensity(density);
    return name;
  }
};

TEST_F(MtlHeightTest, FirstFinestAndNumberedLayerMatrices) {
  const std::u16string coarse = Layers("coarse.mtl", 10, {{1100, 2100, 10}, {1150, 2150, 7}});
  const std::u16string fine = Layers("fine.mtl", 5, {{1100, 2100, 20}, {1050, 2050, 3}});
  const HMAP handle = mapOpenDataUn(coarse.c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  ASSERT_EQ(doc->OpenMtl(fine.c_str(), 0), 2);
  EXPECT_DOUBLE_EQ(doc->GetElementHeight(1100, 2100), 10);
  EXPECT_DOUBLE_EQ(doc->GetPrecisionElementHeight(1100, 2100), 20);
  // An empty element passes to the next matrix.
  EXPECT_DOUBLE_EQ(doc->GetPrecisionElementHeight(1150, 2150), 7);
  EXPECT_DOUBLE_EQ(doc->GetElementHeight(1050, 2050), 3);
  EXPECT_EQ(doc->GetElementHeight(1180, 2010), -111111.0);
  EXPECT_EQ(doc->GetElementHeight(999, 2100), -111111.0);
  EXPECT_DOUBLE_EQ(doc->GetElementHeight(2, 1100, 2100), 20);
  EXPECT_EQ(doc->GetElementHeight(3, 1100, 2100), -111111.0);
  EXPECT_EQ(doc->GetElementHeight(1, 1300, 2100), -111111.0);
  // Heights along a segment: count 2 gives the two ends.
  double out[3] = {};
  const DOUBLEPOINT a{1100, 2100}, b{1150, 2150};
  ASSERT_EQ(doc->GetHeightArrayFromMtl(out, 2, &a, &b), 1);
  EXPECT_DOUBLE_EQ(out[0], 20);
  EXPECT_DOUBLE_EQ(out[1], 7);
  EXPECT_EQ(doc->GetHeightArrayFromMtl(out, 1, &a, &b), 0);
  EXPECT_EQ(doc->GetHeightArrayFromMtl(nullptr, 3, &a, &b), 0);
  // Thicknesses: centimetres stored, metres given back.
  ASSERT_EQ(doc->PutElementPower(2, 1100, 2100, 2.5, 1), 1);
  // The first matrix's thickness there is empty: the second answers.
  EXPECT_EQ(doc->GetElementPower(1, 1100, 2100, 1), -1111111.0);
  EXPECT_DOUBLE_EQ(doc->GetElementPower(1100, 2100, 1), 2.5);
  EXPECT_DOUBLE_EQ(doc->GetPrecisionElementPower(1100, 2100, 1), 2.5);
  EXPECT_DOUBLE_EQ(doc->GetElementPower(2, 1100, 2100, 1), 2.5);
  EXPECT_EQ(doc->GetElementPower(2, 1100, 2100, 2), -1111111.0);
  EXPECT_EQ(doc->PutElementHeight(3, 1100, 2100, 1), 0);
  mapCloseData(handle);
}

TEST_F(MtlHeightTest, PointMatrixQueries) {
  const double qx = 1100, qy = 2100;
  // Density 0.5: R0 = 8 m; a point 0.05 m away answers at once.
  std::vector<XYZC> points = {{qx + 0.05, qy, 42, 0}, {qx + 3, qy + 1, 60, 0}, {qx - 2, qy - 2, 70, 0}};
  const HMAP handle = mapOpenDataUn(Layers("base.mtl", 10, {}).c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  CALC_ABSOLUTE_HEIGHT none{};
  EXPECT_EQ(doc->GetMtdHeight(qx, qy, none), -111111.0);
  ASSERT_EQ(doc->OpenMtd(Points("near.mtd", points, 0.5).c_str(), 0), 1);
  EXPECT_DOUBLE_EQ(doc->GetMtdHeight(qx, qy, none), 42);
  EXPECT_DOUBLE_EQ(doc->GetMtdElementHeight(qx + 0.051, qy), 42);
  EXPECT_DOUBLE_EQ(doc->GetMtdElementHeight(1, qx + 0.051, qy), 42);
  EXPECT_EQ(doc->GetMtdElementHeight(2, qx, qy), -111111.0);
  // Eight sector points, one far too high: dropped with outlier count 1.
  const double heights[8] = {100, 101, 100, 102, 101, 100, 150, 101};
  std::vector<XYZC> sectors;
  double sum = 0, weight = 0;
  for (int s = 0; s < 8; ++s) {
    const double angle = (22.5 + 45 * s) * M_PI / 180, d = 2 + 0.25 * s;
    const XYZC p{std::round((1000 + 50 + d * std::sin(angle)) * 1000) / 1000,
                 std::round((2000 + 50 + d * std::cos(angle)) * 1000) / 1000, heights[s], 0};
    sectors.push_back(p);
    if (heights[s] != 150) {
      const double dist = std::hypot(p.X - 1050, p.Y - 2050);
      sum += heights[s] / dist;
      weight += 1 / dist;
    }
  }
  doc->CloseMtd(0);
  ASSERT_EQ(doc->OpenMtd(Points("sectors.mtd", sectors, 0.5).c_str(), 0), 1);
  CALC_ABSOLUTE_HEIGHT one{};
  one.Outliers = 1;
  EXPECT_NEAR(doc->GetMtdHeight(1050, 2050, one), sum / weight, 1e-9);
  // Without the filter the 150 m point counts.
  double all = 0, allWeight = 0;
  for (const XYZC& p : sectors) {
    const double dist = std::hypot(p.X - 1050, p.Y - 2050);
    all += p.Z / dist;
    allWeight += 1 / dist;
  }
  EXPECT_NEAR(doc->GetMtdHeight(1050, 2050, none), all / allWeight, 1e-9);
  // A given radius that reaches nothing within 16 times itself.
  CALC_ABSOLUTE_HEIGHT tiny{};
  tiny.Radius = 0.01;
  EXPECT_EQ(doc->GetMtdHeight(1150, 2150, tiny), -111111.0);
  // Codes in the element grid of the point matrix.
  EXPECT_EQ(doc->PutMtdElementCode(1, 1120, 2120, 9), 1);
  EXPECT_EQ(doc->GetMtdElementCode(1, 1120, 2120), 9);
  EXPECT_EQ(doc->GetMtdElementCode(5, 1120, 2120), 0);
  mapCloseData(handle);
}

}  // namespace
}  // namespace kst::test
