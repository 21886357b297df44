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

#include "common/oracle.h"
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
  KST_NEED(HasProgram("gdallocationinfo") && HasProgram("gdal_translate"), "gdal-bin (gdallocationinfo, gdal_translate)");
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

TEST_F(MtrApiTest, HeaderValuesPlacementAndProjection) {
  const std::u16string path = Filled("relief.mtw");
  HMAP h = mapOpenMtrUn(path.c_str(), 0);
  ASSERT_NE(h, 0);

  // User name: stored as at most 31 bytes, the wide copy cut to size/2 - 1.
  ASSERT_EQ(mapSetMtrUserNameUn(h, 1, u"Relief of the northern valley, surveyed"), 1);
  EXPECT_EQ(std::string(mapGetMtrUserName(h, 1)), "Relief of the northern valley, ");
  WCHAR wide[8];
  EXPECT_EQ(mapGetMtrUserNameUn(h, 1, wide, sizeof wide), 7);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"Relief ");
  EXPECT_EQ(mapGetMtrUserNameUn(h, 1, wide, 1), 0);
  ASSERT_EQ(mapSetMtrUserName(h, 1, "Valley"), 1);
  EXPECT_EQ(std::string(mapGetMtrUserName(h, 1)), "Valley");
  EXPECT_EQ(mapGetMtrUserName(h, 2), nullptr);
  EXPECT_EQ(mapSetMtrUserNameUn(h, 1, nullptr), 0);

  // Flags, size and time.
  EXPECT_EQ(mapIsMtrGeoSupported(h, 0), 0);
  EXPECT_EQ(mapGetMtrFlagLocationChanged(h, 1), 0);
  uint64_t size = 0;
  ASSERT_EQ(mapGetMtrFileSize(h, 1, &size), 1);
  std::ifstream file(Utf16ToUtf8(path), std::ios::binary | std::ios::ate);
  EXPECT_EQ(size, uint64_t(file.tellg()));
  EXPECT_EQ(mapGetMtrFileSize(h, 2, &size), 0);
  SYSTEMTIME time{};
  ASSERT_EQ(mapGetMtrSystemTime(h, 1, &time), 1);
  EXPECT_GE(time.wYear, 2024);
  EXPECT_EQ(mapGetMtrSystemTime(h, 1, nullptr), 0);

  // Processing state: the low byte, signed.
  EXPECT_EQ(mapSetMtrProcessingState(h, 1, 0x1C8), -56);
  EXPECT_EQ(mapGetMtrProcessingState(h, 1), -56);
  EXPECT_EQ(mapSetMtrProcessingState(h, 3, 4), 0);

  // A local matrix has no cache to clear; every matrix is counted.
  EXPECT_EQ(mapClearMtrCache(h, 1), 1);
  EXPECT_EQ(mapClearMtrCache(h, 0), 1);
  EXPECT_EQ(mapClearMtrCache(h, 4), 0);

  // The coordinate system: the register must be 208 bytes long; the Ex form
  // needs datum and ellipsoid and saves the file.
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  ASSERT_NE(mapGetMtrProjectionDataPro(h, 1, &reg, &datum, &ellipsoid, nullptr, nullptr), 0);
  EXPECT_EQ(reg.Length, 208);
  EXPECT_EQ(reg.Scale, 25000);
  MTRPROJECTIONDATA data{};
  EXPECT_NE(mapGetMtrProjectionData(h, 1, &data), 0);
  reg.Scale = 12345;
  MAPREGISTEREX shortReg = reg;
  shortReg.Length = 100;
  EXPECT_EQ(mapSetMtrProjectionData(h, 1, &shortReg), 0);
  EXPECT_EQ(mapSetMtrProjectionDataEx(h, 1, &reg, nullptr, &ellipsoid), 0);
  EXPECT_EQ(mapSetMtrProjectionDataEx(h, 2, &reg, &datum, &ellipsoid), 0);
  EXPECT_EQ(mapGetMtrScale(h, 1), 25000);
  // A register without projection is stored, the answer telling that it
  // gives no geodetic coordinates.
  EXPECT_EQ(mapSetMtrProjectionDataEx(h, 1, &reg, &datum, &ellipsoid), mapIsMtrGeoSupported(h, 1));
  EXPECT_EQ(mapGetMtrScale(h, 1), 12345);
  ASSERT_EQ(mapGetMtrDatumParam(h, 1, &datum), 1);
  ASSERT_EQ(mapSetMtrEllipsoidParam(h, 1, &ellipsoid), 1);
  EXPECT_EQ(mapGetMtrEllipsoidParam(h, 2, &ellipsoid), 0);

  // Moving the south-west corner: the frame follows, the flag is set.
  const DOUBLEPOINT moved{kX0 + 100, kY0 - 50};
  ASSERT_EQ(mapSetMtrLocation(h, 1, &moved), 1);
  EXPECT_EQ(mapGetMtrFlagLocationChanged(h, 1), 1);
  MTRDESCRIBE d;
  ASSERT_EQ(mapGetMtrDescribe(h, 1, &d), 1);
  EXPECT_DOUBLE_EQ(d.FrameMeters.X1, kX0 + 100);
  EXPECT_DOUBLE_EQ(d.FrameMeters.Y2, kY0 - 50 + kCount * kSize);
  EXPECT_NEAR(mapGetHeightValue(h, kX0 + 100 + kSize / 2, kY0 - 50 + kSize / 2), Relief(kCount - 1, 0) / 100.0,
              1e-9);
  double x = 0, y = 0;
  ASSERT_EQ(mapGetSouthWestMtrPlane(h, 1, &x, &y), 1);
  EXPECT_DOUBLE_EQ(x, kX0 + 100);
  EXPECT_DOUBLE_EQ(y, kY0 - 50);
  EXPECT_EQ(mapWhereSouthWestMtrPlane(h, 1, &x, nullptr), 0);
  EXPECT_EQ(mapSetMtrLocation(h, 1, nullptr), 0);
  mapCloseData(h);

  // What was stored survives closing; the register read by name leaves no
  // document behind.
  ASSERT_EQ(mapGetMtrProjectionDataByNameUn(path.c_str(), &reg), 1);
  EXPECT_EQ(reg.Scale, 12345);
  EXPECT_EQ(mapGetMtrProjectionDataByName(dir_.file("missing.mtw").c_str(), &reg), 0);
  h = mapOpenMtrUn(path.c_str(), 0x80000000);
  ASSERT_NE(h, 0);
  EXPECT_EQ(std::string(mapGetMtrUserName(h, 1)), "Valley");
  EXPECT_EQ(mapGetMtrProcessingState(h, 1), -56);
  EXPECT_EQ(mapGetMtrFlagLocationChanged(h, 1), 1);
  DOUBLEPOINT corner{};
  ASSERT_EQ(mapGetMtrLocation(h, 1, &corner), 1);
  EXPECT_DOUBLE_EQ(corner.X, kX0 + 100);
  // A read-only matrix rebuilds no reduced copies.
  EXPECT_EQ(mapUpdateMtrDuplicates(h, 1), 0);
  mapCloseData(h);

  // Null and unlisted documents.
  const HMAP foreign = HMAP(intptr_t(0x1234));
  EXPECT_EQ(mapGetMtrCompress(foreign, 1), 0);
  EXPECT_EQ(mapSetMtrLocation(foreign, 1, &moved), 0);
  EXPECT_EQ(mapGetMtrProjectionDataPro(0, 1, &reg, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(mapClearMtrCache(0, 0), 0);
}

TEST_F(MtrApiTest, DocumentQueriesAndChainOrder) {
  const std::u16string first = Filled("a.mtw"), second = Filled("b.mtw");
  const HMAP h = mapOpenMtrUn(first.c_str(), 0);
  ASSERT_NE(h, 0);
  ASSERT_EQ(Doc(h)->OpenMtr(second.c_str(), 0, 0), 2);
  // Heights along a segment: count 2 gives the two end points.
  const DOUBLEPOINT a{kX0 + 1, kY0 + 1}, b{kX0 + 60, kY0 + 30};
  double heights[3] = {0, 0, 0};
  EXPECT_EQ(cntGetHeightArray(h, heights, 1, &a, &b), 0);
  EXPECT_EQ(cntGetHeightArray(h, heights, 2, nullptr, &b), 0);
  ASSERT_EQ(cntGetHeightArray(h, heights, 2, &a, &b), 1);
  EXPECT_DOUBLE_EQ(heights[0], mapGetPrecisionHeightValue(h, a.X, a.Y));
  EXPECT_DOUBLE_EQ(heights[1], mapGetPrecisionHeightValue(h, b.X, b.Y));
  EXPECT_EQ(cntGetHeightArray(0, heights, 2, &a, &b), 0);
  // Presence over frames inside and beside the matrices.
  const DFRAME inside{kX0 + 10, kY0 + 10, kX0 + 20, kY0 + 20}, beside{0, 0, 10, 10};
  EXPECT_EQ(cntHeightValuePresence(h, &inside), 1);
  EXPECT_EQ(cntHeightValuePresence(h, &beside), 0);
  EXPECT_EQ(cntHeightValuePresence(0, &inside), 0);
  // Order: matrix 2 to place 1.
  ASSERT_EQ(cntChangeOrderMtrShow(h, 2, 1), 1);
  EXPECT_EQ(mapGetMtrNumberByNameUn(h, second.c_str()), 1);
  EXPECT_EQ(cntChangeOrderMtrShow(h, 1, 5), 0);
  EXPECT_EQ(cntChangeOrderMtrShow(0, 2, 1), 0);
  EXPECT_EQ(cntChangeOrderMtqShow(h, 1, 2), 0);  // no quality matrices
  EXPECT_EQ(cntSetMtqColor(h, 1, 0x123456, 0), 0u);
  mapCloseData(h);
}

// A relief that varies in both directions, in centimetres.
int Wavy(int r, int c) { return 2000 + 37 * r + 23 * c + (r * c) % 17 * 11; }

// The matrix of values(r, c) in centimetres as a new document, and the
// same grid as a GeoTIFF (GDAL x is our Y, pixel values at pixel centres
// as ours).
HMAP WithGeoTiff(const std::string& dir, int (*values)(int, int), std::string& tif) {
  BUILDMTW b = Record();
  const std::string path = dir + "/grid.mtw";
  HMAP h = mapCreateMtw(path.c_str(), &b, nullptr);
  if (!h) return 0;
  TMtr* m = Doc(h)->GetMtrChain(1)->GetMtr();
  std::ostringstream grid;
  grid << "ncols " << kCount << "\nnrows " << kCount << "\nxllcorner " << kY0 << "\nyllcorner " << kX0
       << "\ncellsize " << kSize << "\n";
  for (int r = 0; r < kCount; ++r) {
    for (int c = 0; c < kCount; ++c) {
      m->PutPointHight(values(r, c) / 100.0, r, c);
      grid << values(r, c) << " ";
    }
    grid << "\n";
  }
  m->Minimum(0);
  m->Maximum(1e7);
  WriteText(dir + "/grid.asc", grid.str());
  tif = dir + "/grid.tif";
  if (std::system(("gdal_translate -q -ot Float64 " + dir + "/grid.asc " + tif).c_str()) != 0) tif.clear();
  return h;
}

// gdalwarp -r bilinear of the GeoTIFF onto columns x rows cells whose
// centres lie at Y = y0 + c * step and X = x0 - r * step; the values row
// after row from the north.
std::vector<double> Warped(const std::string& dir, const std::string& tif, double x0, double y0, double step,
                           int columns, int rows) {
  std::ostringstream command;
  command.precision(17);
  const std::string out = dir + "/warped.tif", xyz = dir + "/warped.xyz";
  command << "gdalwarp -q -overwrite -r bilinear -ot Float64 -te " << y0 - step / 2 << " " << x0 - (rows - 0.5) * step
          << " " << y0 + (columns - 0.5) * step << " " << x0 + step / 2 << " -ts " << columns << " " << rows << " "
          << tif << " " << out << " && gdal_translate -q -of XYZ " << out << " " << xyz;
  if (std::system(command.str().c_str()) != 0) return {};
  std::ifstream in(xyz);
  std::vector<double> values;
  double gx, gy, z;
  while (in >> gx >> gy >> z) values.push_back(z);
  return values;
}

TEST_F(MtrApiTest, BilinearHeightsEqualGdalwarp) {
  KST_NEED(HasProgram("gdalwarp") && HasProgram("gdal_translate"), "gdal-bin (gdalwarp, gdal_translate)");
  std::string tif;
  const HMAP h = WithGeoTiff(dir_.path(), Wavy, tif);
  ASSERT_NE(h, 0);
  ASSERT_FALSE(tif.empty());
  // 30 x 30 points off the element centres, away from the outer half
  // element where the two treat the edge differently; the step below the
  // element size keeps GDAL's kernel at four pixels.
  const int count = 30;
  const double step = 2.3, x0 = kX0 + kCount * kSize - 3.3, y0 = kY0 + 2.7;
  const std::vector<double> gdal = Warped(dir_.path(), tif, x0, y0, step, count, count);
  ASSERT_EQ(gdal.size(), size_t(count * count));
  for (int r = 0; r < count; ++r)
    for (int c = 0; c < count; ++c) {
      double z = 0;
      ASSERT_EQ(mapGetHeightValueOfMtrEx(h, 1, 3, x0 - r * step, y0 + c * step, &z), 1) << r << "," << c;
      // GDAL's kernel weights are single precision: 1e-7 of the height.
      EXPECT_NEAR(z, gdal[size_t(r * count + c)] / 100.0, 1e-7 * std::fabs(z) + 1e-9) << r << "," << c;
    }
  mapCloseData(h);
}

// A plane in centimetres: the triangle heights of the grid and GDAL's
// bilinear ones both reproduce it exactly.
int Plane(int r, int c) { return 1500 + 40 * r - 25 * c; }

TEST_F(MtrApiTest, FrameGridEqualsGdalwarpOverAPlane) {
  KST_NEED(HasProgram("gdalwarp") && HasProgram("gdal_translate"), "gdal-bin (gdalwarp, gdal_translate)");
  std::string tif;
  const HMAP h = WithGeoTiff(dir_.path(), Plane, tif);
  ASSERT_NE(h, 0);
  ASSERT_FALSE(tif.empty());
  // 100 x 100 cells of 0.8 m (finer than the 2.5 m elements: heights
  // interpolated), row 0 at the north edge of the frame.
  const int count = 100;
  const double step = 0.8;
  const DFRAME frame{kX0 + 10, kY0 + 12, kX0 + 10 + count * step, kY0 + 12 + count * step};
  std::vector<int32_t> cells(count * count);
  int32_t low = 0, high = 0;
  ASSERT_EQ(mapGetPrecisionHeightFrame(h, cells.data(), count, count, 3, &frame, &low, &high, 0), 1);
  const std::vector<double> gdal = Warped(dir_.path(), tif, frame.X2, frame.Y1, step, count, count);
  ASSERT_EQ(gdal.size(), size_t(count * count));
  for (int k = 0; k < count * count; ++k) {
    // Millimetres in the grid: equal to GDAL's height to the rounding.
    EXPECT_NEAR(cells[size_t(k)] / 1000.0, gdal[size_t(k)] / 100.0, 0.0005 + 1e-6) << k;
  }
  mapCloseData(h);
}

}  // namespace
}  // namespace kst::test
