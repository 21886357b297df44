// The exported height-matrix functions over a document: opening and
// creating matrices as documents, descriptions in both forms, view and
// scale settings, the document's height palette and ranges, header values,
// and the answers for null, unlisted and absent arguments; heights of an
// opened matrix against gdallocationinfo reading the same grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_kestrum.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "common/test_paths.h"

namespace kst::test {
namespace {

constexpr int kCount = 40;
constexpr double kSize = 2.5, kX0 = 5000, kY0 = 7000;

// Centimetres of element (row, column), row 0 along the north edge.
int Relief(int r, int c) { return int(std::lround(3000 + 700 * std::sin(r * 0.21) + 450 * std::cos(c * 0.17))); }

BUILDMTW Record() {
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = kX0;
  b.LocationY = kY0;
  b.WidthMeters = b.HeightMeters = kCount * kSize;
  b.MeterInElement = kSize;
  b.ElementBytes = 4;
  b.HeightUnit = 2;  // centimetres
  b.MtrType = 1;
  b.UserLabel = 77;
  b.Scale = 25000;
  return b;
}

class MtrApiTest : public DocumentTest {
 protected:
  // A matrix file filled with the relief.
  std::u16string Filled(const std::string& name) {
    const std::u16string path = U(dir_.file(name));
    BUILDMTW b = Record();
    HMAP doc = mapCreateMtwUn(path.c_str(), &b, nullptr);
    EXPECT_NE(doc, 0);
    TMtr* m = Doc(doc)->GetMtrChain(1)->GetMtr();
    for (int r = 0; r < kCount; ++r)
      for (int c = 0; c < kCount; ++c) m->PutPointHight(Relief(r, c) / 100.0, r, c);
    m->Minimum(1000);
    m->Maximum(5000);
    mapCloseData(doc);
    return path;
  }
};

TEST_F(MtrApiTest, OpenDescribeAndSettings) {
  const std::u16string path = Filled("relief.mtw");
  const HMAP h = mapOpenMtrUn(path.c_str(), 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(mapGetMtrCount(h), 1);

  MTRDESCRIBEUN un;
  ASSERT_EQ(mapGetMtrDescribeUn(h, 1, &un), 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(un.Name)), path);
  EXPECT_DOUBLE_EQ(un.MinimumHeight, 10);
  EXPECT_DOUBLE_EQ(un.MaximumHeight, 50);
  EXPECT_DOUBLE_EQ(un.ElementInPlane, kSize);
  EXPECT_DOUBLE_EQ(un.FrameMeters.X1, kX0);
  EXPECT_DOUBLE_EQ(un.FrameMeters.Y2, kY0 + kCount * kSize);
  EXPECT_EQ(un.ReliefType, 1);
  EXPECT_EQ(un.UserLabel, 77);
  EXPECT_NE(un.View, 0);
  MTRDESCRIBE d;
  ASSERT_EQ(mapGetMtrDescribe(h, 1, &d), 1);
  EXPECT_EQ(std::string(d.Name), Utf16ToUtf8(path));
  EXPECT_EQ(mapGetMtrDescribe(h, 2, &d), 0);
  EXPECT_EQ(mapGetMtrDescribe(h, 1, nullptr), 0);
  EXPECT_EQ(mapGetMtrDescribeUn(h, 0, &un), 0);

  // Names: the wide form cut to size/2 - 1 characters.
  WCHAR name[8];
  ASSERT_EQ(mapGetMtrNameUn(h, 1, name, sizeof name), 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), path.substr(0, 7));  // 16 bytes
  EXPECT_EQ(mapGetMtrNameUn(h, 1, name, 1), 0);
  ASSERT_EQ(mapGetMtrNameUn(h, 5, name, sizeof name), 1);  // absent: empty
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(std::string(mapGetMtrName(h, 1)), Utf16ToUtf8(path));
  EXPECT_EQ(std::string(mapGetMtrName(h, 9)), "");
  EXPECT_EQ(mapGetMtrName(0, 1), nullptr);
  EXPECT_EQ(mapGetMtrNumberByNameUn(h, path.c_str()), 1);
  EXPECT_EQ(mapGetMtrNumberByName(h, Utf16ToUtf8(path).c_str()), 1);
  EXPECT_EQ(mapGetMtrNumberByNameUn(h, u"other.mtw"), 0);

  // Header values.
  EXPECT_EQ(mapGetMtrMeasure(h, 1), 2);
  EXPECT_EQ(mapGetMtrMeasure(h, 0), -1);
  EXPECT_EQ(mapGetMtrScale(h, 1), 25000);
  EXPECT_EQ(mapGetMtrAccuracy(h, 1), 2);
  EXPECT_EQ(mapGetMtrType(h, 1), 1);
  EXPECT_EQ(mapGetMtrWidthInElement(h, 1), kCount);
  EXPECT_EQ(mapGetMtrElementRow(h, 1), kCount);
  double e = 0;
  ASSERT_EQ(mapGetMtrMeterInElementX(h, 1, &e), 1);
  EXPECT_DOUBLE_EQ(e, kSize);
  EXPECT_EQ(mapGetMtrMeterInElementY(h, 1, nullptr), 0);
  DOUBLEPOINT corner{};
  ASSERT_EQ(mapGetMtrLocation(h, 1, &corner), 1);
  EXPECT_DOUBLE_EQ(corner.X, kX0);
  EXPECT_DOUBLE_EQ(corner.Y, kY0);

  // View, order and scale range.
  EXPECT_EQ(mapSetMtrView(h, 1, 3), 3);
  EXPECT_EQ(mapGetMtrTransparent(h, 1), 62);
  EXPECT_EQ(mapGetMtrView(h, 1), 3);
  EXPECT_EQ(mapSetMtrView(h, 2, 1), 0);
  EXPECT_EQ(mapGetMtrView(h, 2), -1);
  EXPECT_EQ(mapSetMtrTransparent(h, 1, 150), 100);
  EXPECT_EQ(mapGetMtrViewOrder(h, 2), 0);
  EXPECT_EQ(mapSetMtrViewOrder(h, 2, 1), -1);
  EXPECT_EQ(mapSetMtrViewOrder(h, 1, 7), 1);
  EXPECT_EQ(mapGetMtrViewOrder(h, 1), 1);
  int lower = 0, upper = 0;
  ASSERT_EQ(mapSetMtrRangeScaleVisible(h, 1, 10, 500000), 1);
  for (auto bad : {std::pair{0, 10}, std::pair{20, 10}, std::pair{5, -1}})
    EXPECT_EQ(mapSetMtrRangeScaleVisible(h, 1, bad.first, bad.second), 0);
  ASSERT_EQ(mapGetMtrRangeScaleVisible(h, 1, &lower, &upper), 1);
  EXPECT_EQ(lower, 10);
  EXPECT_EQ(upper, 500000);
  EXPECT_EQ(mapGetMtrRangeScaleVisible(h, 1, &lower, nullptr), 0);
  EXPECT_EQ(mapSetMtrShadow(h, 40), 4);
  EXPECT_EQ(mapGetMtrShadow(h), 4);
  EXPECT_EQ(mapSetMtrShadowIntensity(h, 101), 50);
  EXPECT_EQ(mapSetMtrShowVariables(nullptr), 0);
  EXPECT_EQ(mapGetMtrNumberInPoint(h, kX0 + 1, kY0 + 1, 1), 1);
  EXPECT_EQ(mapGetMtrNumberInPoint(h, kX0 - 1, kY0 + 1, 1), 0);

  // Active number stored as given; readers go through the chain.
  EXPECT_EQ(mapSetActiveMtr(h, 42), 1);
  EXPECT_EQ(mapGetActiveMtr(h), 42);
  mapCloseMtr(h, 0);
  EXPECT_EQ(mapGetMtrCount(h), 0);
  EXPECT_EQ(mapGetActiveMtr(h), 0);
  mapCloseData(h);
}

TEST_F(MtrApiTest, PaletteAndRanges) {
  const HMAP h = mapOpenMtrUn(Filled("relief.mtw").c_str(), 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(mapGetMtrPaletteCount(h), 32);
  EXPECT_EQ(mapGetMtrColorStyle(h), 1);
  std::vector<COLORREF> colours(300);
  for (int i = 0; i < 300; ++i) colours[i] = COLORREF(i);
  ASSERT_EQ(mapSetMtrPalette(h, colours.data(), 300), 1);
  EXPECT_EQ(mapGetMtrPaletteCount(h), 256);
  ASSERT_EQ(mapSetMtrBright(h, 40), 1);
  EXPECT_EQ(mapGetMtrBright(h), 16);
  std::vector<COLORREF> shown(256), base(256);
  ASSERT_EQ(mapGetMtrPalette(h, shown.data(), 256), 1);
  ASSERT_EQ(mapGetMtrStandardPalette(h, base.data(), 256), 1);
  EXPECT_EQ(base[255], 255u);
  EXPECT_NE(shown[10], base[10]);
  EXPECT_EQ(mapGetMtrPalette(h, shown.data(), 0), 0);
  // A new style rebuilds the ramp of the kept count.
  ASSERT_EQ(mapSetMtrColorStyle(h, 0), 1);
  EXPECT_EQ(mapGetMtrBright(h), 0);
  ASSERT_EQ(mapGetMtrStandardPalette(h, base.data(), 256), 1);
  EXPECT_EQ(base[0], 0x404040u);

  // Bands of the 256 colours over 10..50 m.
  ASSERT_EQ(mapSetMtrColorStyle(h, 1), 1);
  MTRCOLORDESCEX ex{};
  ASSERT_EQ(mapGetMtrColorDescEx(h, 1, 1, &ex), 1);
  EXPECT_DOUBLE_EQ(ex.Value, 10 + 40.0 / 256);
  MTRCOLORDESC shortForm{};
  ASSERT_EQ(mapGetMtrColorDesc(h, 1, 1, &shortForm), 1);
  EXPECT_EQ(shortForm.Color, ex.Color);
  EXPECT_DOUBLE_EQ(shortForm.ValueTo, ex.ValueTo);
  EXPECT_EQ(mapGetMtrColorDescEx(h, 1, 256, &ex), 0);
  EXPECT_EQ(mapSetMtrColor(h, 1, 3, 0xABCDEF), 0xABCDEFu);
  EXPECT_EQ(mapSetMtrColor(h, 2, 3, 0xABCDEF), 0u);

  // The document's range, set, read and reset.
  double lo = 0, hi = 0;
  EXPECT_EQ(mapSetMtrHeightRange(h, 50, 10), 0);
  ASSERT_EQ(mapSetMtrHeightRangeEx(h, 1, 99, 5), 1);
  ASSERT_EQ(mapGetMtrHeightRange(h, &lo, &hi), 1);
  EXPECT_DOUBLE_EQ(lo, 1);
  EXPECT_DOUBLE_EQ(hi, 99);
  ASSERT_EQ(mapResetMtrHeightRange(h), 1);
  ASSERT_EQ(mapGetMtrHeightRange(h, &lo, &hi), 1);
  EXPECT_DOUBLE_EQ(lo, 10);
  EXPECT_DOUBLE_EQ(hi, 50);
  // Matrix range in metres, stored in centimetres.
  EXPECT_EQ(mapSetMtrShowRange(h, 1, 30, 25), 0);
  ASSERT_EQ(mapSetMtrShowRange(h, 1, 21.5, 44), 1);
  EXPECT_DOUBLE_EQ(Doc(h)->GetMtrChain(1)->GetMtr()->Minimum(), 2150);
  ASSERT_EQ(mapGetMtrShowRange(h, 1, &lo, &hi), 1);
  EXPECT_DOUBLE_EQ(lo, 21.5);
  EXPECT_DOUBLE_EQ(hi, 44);
  mapCloseData(h);
}

TEST_F(MtrApiTest, CreateFormsAndBadArguments) {
  // The short record: 4-byte elements whatever offset 48 holds.
  BUILDMTW b = Record();
  b.ElementBytes = 2;
  const std::string name = dir_.file("short.mtw");
  const HMAP h = mapCreateMtr(name.c_str(), &b);
  ASSERT_NE(h, 0);
  EXPECT_EQ(Doc(h)->GetMtrChain(1)->GetMtr()->ElementSize(), 32);
  EXPECT_NE(mapGetMtrEdit(h, 1), 0);
  mapCloseData(h);
  EXPECT_EQ(mapCreateMtwUn(nullptr, &b, nullptr), 0);
  EXPECT_EQ(mapCreateMtwUn(U(dir_.file("x.mtw")).c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(mapCreateMtr(name.c_str(), nullptr), 0);
  EXPECT_EQ(mapOpenMtrUn(U(dir_.file("missing.mtw")).c_str(), 0), 0);
  EXPECT_EQ(mapOpenMtr(nullptr, 0), 0);
  // A damaged file opens as nothing.
  WriteText(dir_.file("broken.mtw"), "MTW\0garbage");
  EXPECT_EQ(mapOpenMtr(dir_.file("broken.mtw").c_str(), 0), 0);
  // Unlisted and null documents.
  const HMAP foreign = HMAP(intptr_t(0x1234));
  EXPECT_EQ(mapGetMtrCount(foreign), 0);
  EXPECT_EQ(mapGetMtrPaletteCount(0), 0);
  EXPECT_EQ(mapGetMtrView(foreign, 1), -1);
  EXPECT_EQ(mapSetMtrColorStyle(0, 0), 0);
  mapCloseMtr(foreign, 0);
}

TEST_F(MtrApiTest, HeightsEqualGdallocationinfo) {
  if (!HasProgram("gdallocationinfo") || !HasProgram("gdal_translate")) GTEST_SKIP() << "GDAL tools missing";
  const HMAP h = mapOpenMtrUn(Filled("relief.mtw").c_str(), 0);
  ASSERT_NE(h, 0);
  // The same grid as an ASCII grid (GDAL x is our Y), then GeoTIFF.
  std::ostringstream grid;
  grid << "ncols " << kCount << "\nnrows " << kCount << "\nxllcorner " << kY0 << "\nyllcorner " << kX0
       << "\ncellsize " << kSize << "\n";
  for (int r = 0; r < kCount; ++r) {
    for (int c = 0; c < kCount; ++c) grid << Relief(r, c) << " ";
    grid << "\n";
  }
  WriteText(dir_.file("g.asc"), grid.str());
  const std::string tif = dir_.file("g.tif");
  ASSERT_EQ(std::system(("gdal_translate -q -ot Int32 " + dir_.file("g.asc") + " " + tif).c_str()), 0);
  std::vector<std::pair<double, double>> points;
  std::ostringstream list;
  list.precision(17);
  for (int k = 0; k < 500; ++k) {
    const double x = kX0 + 0.013 + std::fmod(k * 7.31, kCount * kSize - 0.03);
    const double y = kY0 + 0.017 + std::fmod(k * 3.97, kCount * kSize - 0.03);
    points.push_back({x, y});
    list << y << " " << x << "\n";
  }
  WriteText(dir_.file("pts.txt"), list.str());
  std::istringstream values(CommandOutput("gdallocationinfo -valonly -geoloc " + tif + " < " + dir_.file("pts.txt")));
  TKestrum* doc = Doc(h);
  for (const auto& p : points) {
    double z = 0;
    ASSERT_TRUE(values >> z);
    EXPECT_DOUBLE_EQ(std::round(doc->GetHeightValue(p.first, p.second) * 100), z);
    EXPECT_DOUBLE_EQ(std::round(doc->GetPrecisionHeightValue(p.first, p.second, nullptr) * 100), z);
  }
  mapCloseData(h);
}

}  // namespace
}  // namespace kst::test
