// The exported point-matrix functions: a matrix created, filled with
// points, saved, reopened and described; heights at the points; point
// blocks by format; the code table, names, scale, range and register
// refusals; a creation with all block counts zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "kstmap/document.h"
#include "kstmap/mtd.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtlchain.h"

namespace kst::test {
namespace {

class MtdApiTest : public DocumentTest {
 protected:
  // 200 x 200 m from (1000, 2000) in 4 m elements, element blocks of 16
  // (point blocks of 2 elements: 25 x 25 of them).
  static BUILDMTL Parm(int format) {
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
    b.CodeCount = 3;
    b.PointFormat = format;
    return b;
  }
};

TEST_F(MtdApiTest, FilledSavedReopenedAndDescribed) {
  const std::string name = dir_.file("points.mtd");
  BUILDMTL parm = Parm(0);
  const std::vector<int> capacities(25 * 25, 64);
  HMAP doc = mapCreateMtdByBlockPointCount(name.c_str(), &parm, capacities.data(), nullptr);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapGetMtdCount(doc), 1);
  EXPECT_EQ(mapActiveMtd(doc, 1), 1);
  EXPECT_EQ(mapActiveMtd(doc, 2), 0);
  EXPECT_EQ(mapGetMtdPointBlockRow(doc, 1), 25);
  EXPECT_EQ(mapGetMtdPointBlockColumn(doc, 1), 25);
  EXPECT_EQ(mapGetMtdElementRow(doc, 1), 50);
  EXPECT_EQ(mapGetMtdBlockSide(doc, 1), 16);
  EXPECT_NE(mapIsMtdEdit(doc, 1), 0);

  // Smooth generated terrain, one point per 2 x 2 m on average.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> along(0.0, 200.0);
  std::vector<XYZC> points;
  for (int i = 0; i < 4000; ++i) {
    const double x = 1000 + along(random), y = 2000 + along(random);
    points.push_back({x, y, 100 + 10 * std::sin((x - 1000) / 40) + 5 * std::cos((y - 2000) / 30), uint32_t(i % 3)});
  }
  for (const XYZC& p : points) ASSERT_EQ(mapPutMtdDot(doc, 1, &p), 1);
  const XYZC outside{999, 2100, 5, 0};
  EXPECT_EQ(mapPutMtdDot(doc, 1, &outside), 0);
  const XYZC notANumber{NAN, 2100, 5, 0};
  EXPECT_EQ(mapPutMtdDot(doc, 1, &notANumber), 0);
  EXPECT_EQ(mapGetMtdPointCount(doc, 1), 4000);
  EXPECT_EQ(mapSetMtdDensity(doc, 1, 0.1), 1);
  EXPECT_NE(mapSaveMtd(doc, 1), 0);
  mapCloseData(doc);

  doc = mapOpenMtd(name.c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapGetMtdPointCount(doc, 1), 4000);
  EXPECT_DOUBLE_EQ(mapGetMtdDensity(doc, 1), 0.1);
  int sum = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 25; ++c) sum += mapGetMtdBlockPointCount(doc, 1, r, c);
  EXPECT_EQ(sum, 4000);
  // At a stored point the query answers with its height.
  for (size_t i = 0; i < points.size(); i += 97)
    EXPECT_NEAR(mapGetMtdHeight(doc, points[i].X, points[i].Y), points[i].Z, 0.005) << i;  // heights kept in millimetres or coarser units
  // Between points, within the range of the surface around.
  const double between = mapGetMtdHeight(doc, 1100.3, 2100.7);
  EXPECT_GT(between, 84.0);
  EXPECT_LT(between, 116.0);

  MTLDESCRIBE narrow{};
  MTLDESCRIBEUN wide{};
  ASSERT_EQ(mapGetMtdDescribe(doc, 1, &narrow), 1);
  ASSERT_EQ(mapGetMtdDescribeUn(doc, 1, &wide), 1);
  EXPECT_EQ(Utf16ToAnsi(wide.Name), std::string(narrow.Name));
  EXPECT_EQ(wide.X2, narrow.X2);
  EXPECT_EQ(wide.ElementInPlane, 4.0);
  DFRAME frame{};
  ASSERT_EQ(mapGetMtdFrame(doc, 1, &frame), 1);
  EXPECT_EQ(frame.X1, narrow.X1);
  EXPECT_EQ(mapGetMtdNumberByName(doc, name.c_str()), 1);
  std::string upper = name;
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(mapGetMtdNumberByName(doc, upper.c_str()), 1);
  EXPECT_EQ(mapGetMtdNumberByName(doc, "other.mtd"), 0);
  EXPECT_GT(mapGetMtdFileLength(doc, 1), 0.0);
  EXPECT_EQ(mapGetMtdPointFormat(doc, 1), 0);
  EXPECT_EQ(mapGetMtdPointFormat(doc, 2), -1);
  EXPECT_NE(mapGetMtdPointBlockAddress(doc, 1, 0, 0), nullptr);
  EXPECT_EQ(mapGetMtdPointBlockLasAddress(doc, 1, 0, 0), nullptr);
  EXPECT_EQ(mapGetMtdHeight(0, 1100, 2100), -111111.0);
  EXPECT_EQ(mapGetMtdDensity(doc, 2), -111111.0);
  mapCloseData(doc);
}

// A point matrix keeps the height range in millimetres, the base height
// of its points: the range answers in metres, from its lowest to its
// highest point.
TEST_F(MtdApiTest, HeightRangeInMetresAsItsPointsLie) {
  const std::string name = dir_.file("range.mtd");
  BUILDMTL parm = Parm(0);
  const std::vector<int> capacities(25 * 25, 64);
  HMAP doc = mapCreateMtdByBlockPointCount(name.c_str(), &parm, capacities.data(), nullptr);
  ASSERT_NE(doc, 0);
  MTLCHAIN* item = Doc(doc)->GetMtdChain(1);
  ASSERT_NE(item, nullptr);
  TMtd* mtd = MtlChainGetMtd(*item);
  ASSERT_NE(mtd, nullptr);
  // As a writer that knows its points sets them: 100 to 160 m.
  mtd->Minimum(100000);
  mtd->Maximum(160000);
  std::vector<XYZC> points;
  for (int i = 0; i <= 60; ++i)
    points.push_back({1003.5 + 3.1 * i, 2190.0 - 2.9 * i, 100.0 + i * 37 % 61, uint32_t(i % 3)});
  for (const XYZC& p : points) ASSERT_EQ(mapPutMtdDot(doc, 1, &p), 1);
  EXPECT_NE(mapSaveMtd(doc, 1), 0);
  mapCloseData(doc);

  doc = mapOpenMtd(name.c_str(), 0);
  ASSERT_NE(doc, 0);
  // The heights of the points as stored.
  TMtd* stored = MtlChainGetMtd(*Doc(doc)->GetMtdChain(1));
  ASSERT_NE(stored, nullptr);
  double lowest = 1e9, highest = -1e9;
  int count = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 25; ++c)
      for (int i = 0; i < stored->MtdBlockPointCount(r, c); ++i) {
        XYZC p{};
        ASSERT_EQ(stored->GetMtdDot(r, c, i, &p), 1);
        lowest = std::min(lowest, p.Z);
        highest = std::max(highest, p.Z);
        ++count;
      }
  ASSERT_EQ(count, int(points.size()));
  EXPECT_NEAR(lowest, 100, 0.005);
  EXPECT_NEAR(highest, 160, 0.005);
  double low = 0, high = 0;
  ASSERT_EQ(mapGetMtdHeightValue(doc, 1, &low, &high), 1);
  EXPECT_NEAR(low, lowest, 0.005);
  EXPECT_NEAR(high, highest, 0.005);
  EXPECT_EQ(mapGetMtdHeightValue(doc, 2, &low, &high), 0);
  mapCloseData(doc);
}

TEST_F(MtdApiTest, LasBlocksCodesNamesScaleAndRefusals) {
  const std::string name = dir_.file("las.mtd");
  BUILDMTL parm = Parm(1);
  const std::vector<int> capacities(25 * 25, 16);
  const HMAP doc = mapCreateMtdByBlockPointCountUn(U(name).c_str(), &parm, capacities.data(), nullptr);
  ASSERT_NE(doc, 0);
  XYZCLAS p{};
  p.X = 1100;
  p.Y = 2100;
  p.Z = 50;
  p.Classification = 2;
  ASSERT_EQ(mapPutMtdDotLas(doc, 1, &p), 1);
  EXPECT_EQ(mapGetMtdPointFormat(doc, 1), 1);
  const int row = mapGetMtdPointBlockRow(doc, 1) / 2, column = mapGetMtdPointBlockColumn(doc, 1) / 2;
  EXPECT_EQ(mapGetMtdPointBlockAddress(doc, 1, row, column), nullptr);
  EXPECT_NE(mapGetMtdPointBlockLasAddress(doc, 1, row, column), nullptr);

  // Code table: index 0..2; a 40-byte name keeps 32 bytes, no terminator.
  TMtd* mtd = MtlChainGetMtd(*Doc(doc)->GetMtdChain(1));
  const char* forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  const char* stored = mapSetMtdCodeName(doc, 1, 2, forty);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::memcmp(stored, forty, 32), 0);
  EXPECT_EQ(std::string(mtd->CodeName(2), 32), std::string(forty, 32));
  mtd->Error(0);
  EXPECT_EQ(mapSetMtdCodeName(doc, 1, 0, nullptr), nullptr);
  EXPECT_EQ(mtd->Error(), 60040);
  for (const int index : {-1, 3}) {
    mtd->Error(0);
    EXPECT_EQ(mapSetMtdCodeColor(doc, 1, index, 0xFF), 0u) << index;
    EXPECT_EQ(mtd->Error(), 60005) << index;
  }
  EXPECT_EQ(mapSetMtdCodeColor(doc, 1, 1, 0xABCDEF), 0xABCDEFu);
  EXPECT_EQ(mapSetMtdCodePointCount(doc, 1, 1, 12), 12);
  EXPECT_EQ(mapSetMtdCodeFlag(doc, 1, 0, 3), 3);
  EXPECT_EQ(mapSetMtdLayerColor(doc, 1, 1, 0x10), 0x10u);
  mtd->Error(0);
  EXPECT_EQ(mapSetMtdLayerColor(doc, 1, 2, 0x10), 0u);
  EXPECT_EQ(mtd->Error(), 60005);

  // Names: an absent number gives 1 and an empty string; 1 byte gives 0.
  WCHAR buffer[8] = {u'x'};
  EXPECT_EQ(mapGetMtdNameUn(doc, 5, buffer, sizeof buffer), 1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(mapGetMtdNameUn(doc, 1, buffer, 1), 0);
  ASSERT_NE(mapGetMtdName(doc, 1), nullptr);
  EXPECT_EQ(std::string(mapGetMtdName(doc, 1)), name);

  // Scale below 1 is kept as 1 in the file; the scale range is checked.
  EXPECT_EQ(mapSetMtdScale(doc, 1, 0.5), 1);
  EXPECT_EQ(mapGetMtdScale(doc, 1), 1);
  EXPECT_EQ(mapSetMtdRangeScaleVisible(doc, 1, 5000, 1000), 0);
  EXPECT_EQ(mapSetMtdRangeScaleVisible(doc, 1, 0, 1000), 0);
  EXPECT_EQ(mapSetMtdRangeScaleVisible(doc, 1, 1000, 5000), 1);
  int bottom = 0, top = 0;
  ASSERT_EQ(mapGetMtdRangeScaleVisible(doc, 1, &bottom, &top), 1);
  EXPECT_EQ(bottom, 1000);
  EXPECT_EQ(top, 5000);
  EXPECT_EQ(mapSetMtdViewOrder(doc, 1, 7), 1);
  EXPECT_EQ(mapGetMtdViewOrder(doc, 1), 1);
  EXPECT_EQ(mapGetMtdViewOrder(doc, 4), 0);
  EXPECT_EQ(mapCheckShowMtdByBorder(doc, 4), -1);

  // The full register setters need a length of 208 and both records.
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  reg.Length = 200;
  EXPECT_EQ(mapSetMtdProjectionDataEx(doc, 1, &reg, &datum, &ellipsoid), 0);
  reg.Length = 208;
  EXPECT_EQ(mapSetMtdProjectionDataEx(doc, 1, &reg, nullptr, &ellipsoid), 0);
  EXPECT_EQ(mapSetMtdProjectionDataEx(doc, 1, &reg, &datum, &ellipsoid), 1);
  EXPECT_EQ(mapSetMtdProjectionData(doc, 1, &reg), 1);
  long kind = 5;
  EXPECT_EQ(mapGetMtdProjectionDataPro(doc, 1, &reg, &datum, &ellipsoid, &kind, nullptr),
            mapGetMtdProjectionData(doc, 1, &reg));
  mapCloseMtd(doc, 0);
  EXPECT_EQ(mapGetMtdCount(doc), 0);
  mapCloseData(doc);
}

TEST_F(MtdApiTest, AllZeroBlockCountsLeaveNoDocument) {
  const std::string name = dir_.file("zero.mtd");
  BUILDMTL parm = Parm(0);
  // One maximum for every block: created, blocks hold no storage yet.
  const HMAP plain = mapCreateMtd(dir_.file("plain.mtd").c_str(), &parm, 16, nullptr);
  ASSERT_NE(plain, 0);
  EXPECT_EQ(mapGetMtdPointCount(plain, 1), 0);
  EXPECT_EQ(mapGetMtdBlockPointCount(plain, 1, 0, 0), 0);
  mapCloseData(plain);
  BUILDMTL small = Parm(0);
  small.BlockSide = 4;  // point blocks would be below one element
  EXPECT_EQ(mapCreateMtd(dir_.file("small.mtd").c_str(), &small, 16, nullptr), 0);
  const std::vector<int> counts(25 * 25, 0);
  const int before = DocumentList().Count();
  EXPECT_EQ(mapCreateMtdByBlockPointCount(name.c_str(), &parm, counts.data(), nullptr), 0);
  EXPECT_EQ(DocumentList().Count(), before);
  EXPECT_EQ(mapCreateMtdByBlockPointCount(name.c_str(), &parm, nullptr, nullptr), 0);
  std::vector<int> some(25 * 25, 0);
  some[30] = 5;
  const HMAP doc = mapCreateMtdByBlockPointCount(name.c_str(), &parm, some.data(), nullptr);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(DocumentList().Count(), before + 1);
  mapCloseData(doc);
}

}  // namespace
}  // namespace kst::test
