// The document's height questions over its height, layer and point
// matrices: which source answers first and which most precisely (point
// matrix before height matrix, the finer element, values outside a
// matrix's range refused), heights along a segment, height grids with
// their decimals against the elements read one by one, the presence test,
// the k-th matrix at a point and the colour bands of the relief palette
// and of a quality matrix with and without its diapason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_heightsource.h"
#include "document/kst_kestrum.h"
#include "kstmap.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtr.h"

namespace kst::test {
namespace {

constexpr double kNone = -111111.0;

// A square matrix of count x count elements of size metres with its
// south-west corner at (x0, y0); element (row, column), row 0 along the
// north edge, holds base + row + column / 10 metres, Minimum and Maximum
// set to base .. base + range (decimetres stored).
struct Grid {
  double size = 10;
  int count = 8;
  double x0 = 5000, y0 = 7000;
  double base = 100;
  double range = 20;
  bool quality = false;
};

double ValueOf(const Grid& g, int row, int column) { return g.base + row + column / 10.0; }

class HeightQueryTest : public DocumentTest {
 protected:
  std::u16string Matrix(const std::string& name, const Grid& g) {
    const std::u16string path = U(dir_.file(name));
    BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = g.x0;
    b.LocationY = g.y0;
    b.WidthMeters = b.HeightMeters = g.count * g.size;
    b.MeterInElement = g.size;
    b.ElementBytes = 4;
    b.HeightUnit = 1;  // decimetres
    b.Scale = 50000;
    TMtr m;
    const COLORREF colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    if (g.quality)
      EXPECT_EQ(m.CreateMtqFileEx(path.c_str(), &b, nullptr, colours, 4), 1);
    else
      EXPECT_EQ(m.Create(path.c_str(), &b, nullptr), 1);
    for (int r = 0; r < g.count; ++r)
      for (int c = 0; c < g.count; ++c) m.PutPointHight(ValueOf(g, r, c), r, c);
    m.Minimum(g.base * 10);
    m.Maximum((g.base + g.range) * 10);
    m.Close();
    return path;
  }
  std::u16string Points(const std::string& file, const std::vector<XYZC>& points) {
    const std::u16string name = U(dir_.file(file));
    BUILDMTL b{};
    b.Length = 160;
    b.X1 = 5000;
    b.Y1 = 7000;
    b.X2 = 5040;
    b.Y2 = 7040;
    b.ElementInPlane = 4;
    b.LayerCount = 1;
    b.LayerSizeBytes = 4;
    b.Scale = 10000;
    b.BlockSide = 16;
    std::vector<int> capacities(10 * 10, 16);
    TMtd mtd;
    EXPECT_EQ(mtd.CreateByBlockPointCount(name.c_str(), &b, capacities.data(), nullptr), 1);
    for (const XYZC& p : points) EXPECT_EQ(mtd.PutPlaneMtdDot(&p), 1);
    mtd.ModelDensity(1);
    return name;
  }
  TKestrum* Open(const std::u16string& first) {
    handle_ = mapOpenDataUn(first.c_str(), 0);
    EXPECT_NE(handle_, 0);
    return handle_ ? Doc(handle_) : nullptr;
  }
  void TearDown() override {
    if (handle_) mapCloseData(handle_);
    DocumentTest::TearDown();
  }
  HMAP handle_ = 0;
};

TEST_F(HeightQueryTest, SourcePriorityAtAPoint) {
  // coarse: 10 m elements over 5000..5080; fine: 5 m over 5000..5040 with
  // a range too small for its upper rows; both from the south-west corner.
  const Grid coarse{10, 8, 5000, 7000, 100, 20};
  const Grid fine{5, 8, 5000, 7000, 200, 3};
  TKestrum* doc = Open(Matrix("coarse.mtw", coarse));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->OpenMtr(Matrix("fine.mtw", fine).c_str(), 0, 0), 2);
  struct Case {
    double x, y;
    double first, precise;
    const char* what;
  };
  const Case cases[] = {
      // Inside both: the first is the coarse one (chain order), the most
      // precise the 5 m one (row 7 of fine: 200 + 7 is above its range of
      // 200..203, so row 2 is used here).
      {5027, 7012, ValueOf(coarse, 5, 1), ValueOf(fine, 2, 2), "both, fine inside its range"},
      // Row 7 of fine (207) lies outside fine's Maximum: coarse answers.
      {5002, 7012, ValueOf(coarse, 7, 1), ValueOf(coarse, 7, 1), "fine value outside its range"},
      // Only the coarse matrix covers the point.
      {5061, 7071, ValueOf(coarse, 1, 7), ValueOf(coarse, 1, 7), "coarse only"},
      // The north edge of the coarse frame is inside.
      {5080, 7079, ValueOf(coarse, 0, 7), ValueOf(coarse, 0, 7), "north edge"},
      // The whole boundary is inside: the east and south edges give the
      // last column and row, the corners their elements.
      {5080, 7080, ValueOf(coarse, 0, 7), ValueOf(coarse, 0, 7), "north-east corner"},
      {5061, 7080, ValueOf(coarse, 1, 7), ValueOf(coarse, 1, 7), "east edge"},
      {5000, 7080, ValueOf(coarse, 7, 7), ValueOf(coarse, 7, 7), "south-east corner"},
      {5000, 7061, ValueOf(coarse, 7, 6), ValueOf(coarse, 7, 6), "south edge, coarse only"},
      {5080.001, 7080, kNone, kNone, "north of the north-east corner"},
      {5061, 7080.001, kNone, kNone, "east of the east edge"},
      {5100, 7100, kNone, kNone, "no source"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(doc->GetHeightValue(c.x, c.y), c.first, 1e-9) << c.what;
    EXPECT_NEAR(doc->GetPrecisionHeightValue(c.x, c.y, nullptr), c.precise, 1e-9) << c.what;
    // The queries behind the terrain analyses' seam answer the same.
    EXPECT_NEAR(PrecisionHeightValue(*doc, c.x, c.y, nullptr), c.precise, 1e-9) << c.what;
  }
  // By number: the element holding the point, no range check.
  EXPECT_NEAR(doc->GetHeightValue(2, 5002, 7012, nullptr), ValueOf(fine, 7, 2), 1e-9);
  EXPECT_EQ(doc->GetHeightValue(3, 5002, 7012, nullptr), kNone);
  EXPECT_EQ(doc->GetHeightValue(0, 5002, 7012, nullptr), kNone);
  EXPECT_EQ(doc->GetHeightValue(std::nan(""), 7012), kNone);
}

TEST_F(HeightQueryTest, PointMatrixFirstAndFinerElement) {
  const Grid coarse{10, 8, 5000, 7000, 100, 20};
  TKestrum* doc = Open(Matrix("coarse.mtw", coarse));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->OpenMtd(Points("dots.mtd", {{5020, 7020, 55, 0}, {5021, 7021, 57, 0}}).c_str(), 0), 1);
  // The point matrix answers first where it covers the point.
  const double dots = doc->GetMtdElementHeight(5020, 7020);
  ASSERT_NE(dots, kNone);
  EXPECT_DOUBLE_EQ(doc->GetHeightValue(5020, 7020), dots);
  // Its 4 m elements are finer than the matrix's 10 m.
  EXPECT_DOUBLE_EQ(doc->GetPrecisionHeightValue(5020, 7020, nullptr), dots);
  // Outside the point matrix's frame the height matrix answers.
  EXPECT_NEAR(doc->GetHeightValue(5061, 7071), ValueOf(coarse, 1, 7), 1e-9);
  EXPECT_NEAR(doc->GetPrecisionHeightValue(5061, 7071, nullptr), ValueOf(coarse, 1, 7), 1e-9);
}

TEST_F(HeightQueryTest, HeightsAlongASegment) {
  const Grid g{10, 8, 5000, 7000, 100, 20};
  TKestrum* doc = Open(Matrix("a.mtw", g));
  ASSERT_NE(doc, nullptr);
  const DOUBLEPOINT a{5075, 7005}, b{5005, 7075};
  double out[8] = {};
  ASSERT_EQ(doc->GetHeightArray(out, 2, &a, &b), 1);
  EXPECT_NEAR(out[0], ValueOf(g, 0, 0), 1e-9);
  EXPECT_NEAR(out[1], ValueOf(g, 7, 7), 1e-9);
  ASSERT_EQ(doc->GetHeightArray(out, 8, &a, &b), 1);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(out[k], ValueOf(g, k, k), 1e-9) << k;
  EXPECT_EQ(doc->GetHeightArray(out, 1, &a, &b), 0);
  EXPECT_EQ(doc->GetHeightArray(nullptr, 4, &a, &b), 0);
  EXPECT_EQ(doc->GetHeightArray(out, 4, nullptr, &b), 0);
  EXPECT_EQ(doc->GetHeightArray(out, 4, &a, nullptr), 0);
  EXPECT_EQ(HeightArrayOfDocument(*doc, out, 2, a, b), 1);
  EXPECT_NEAR(out[1], ValueOf(g, 7, 7), 1e-9);
}

TEST_F(HeightQueryTest, GridsWithDecimalsAndMissingCells) {
  const Grid g{10, 8, 5000, 7000, 100, 20};
  TKestrum* doc = Open(Matrix("a.mtw", g));
  ASSERT_NE(doc, nullptr);
  // 8 x 8 cells over the element centres' frame: each cell the element
  // read at its point.
  const DFRAME frame{5005, 7005, 5085, 7085};
  for (int decimals : {0, 2, 3, 5}) {
    std::vector<int32_t> cells(64, 7);
    int low = 0, high = 0;
    const int p = std::min(decimals, 3);
    const int result = doc->GetPrecisionHeightFrame(cells.data(), 8, 8, decimals, DFRAME{5005, 7005, 5075, 7075},
                                                    low, high, nullptr);
    EXPECT_EQ(result, 1) << decimals;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        const double x = 5075 - r * 70.0 / 8, y = 7005 + c * 70.0 / 8;
        const double h = doc->GetPrecisionHeightValue(x, y, nullptr);
        const int32_t want = int32_t(std::lround(h * std::pow(10.0, p)));
        EXPECT_EQ(cells[r * 8 + c], want) << decimals << " " << r << " " << c;
        lo = std::min(lo, want);
        hi = std::max(hi, want);
      }
    EXPECT_EQ(low, lo);
    EXPECT_EQ(high, hi);
  }
  // Partly outside: the cells beyond the matrix stay empty and count.
  std::vector<int32_t> cells(16, 0);
  int low = 0, high = 0;
  EXPECT_EQ(doc->GetPrecisionHeightFrame(cells.data(), 4, 4, 0, frame, low, high, nullptr), -4);
  EXPECT_EQ(cells[0], -111111);  // north-west cell at X 5085
  EXPECT_EQ(cells[15], int32_t(std::lround(doc->GetPrecisionHeightValue(5025, 7065, nullptr))));
  // No source at all.
  std::fill(cells.begin(), cells.end(), 0);
  EXPECT_EQ(doc->GetPrecisionHeightFrame(cells.data(), 4, 4, 1, DFRAME{9000, 9000, 9100, 9100}, low, high, nullptr),
            -16);
  for (int32_t c : cells) EXPECT_EQ(c, -111111);
  EXPECT_EQ(low, 2000000000);
  EXPECT_EQ(high, -2000000000);
  EXPECT_EQ(doc->GetPrecisionHeightFrame(nullptr, 4, 4, 0, frame, low, high, nullptr), 0);
  EXPECT_EQ(doc->GetPrecisionHeightFrame(cells.data(), 0, 4, 0, frame, low, high, nullptr), 0);
  EXPECT_EQ(doc->GetPrecisionHeightFrame(cells.data(), 4, -1, 0, frame, low, high, nullptr), 0);
}

TEST_F(HeightQueryTest, PresenceAndMatrixAtPoint) {
  TKestrum* doc = Open(Matrix("a.mtw", {10, 8, 5000, 7000, 100, 20}));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->OpenMtr(Matrix("b.mtw", {5, 8, 5020, 7020, 100, 20}).c_str(), 0, 0), 2);
  ASSERT_EQ(doc->OpenMtr(Matrix("c.mtw", {20, 8, 4990, 6990, 100, 200}).c_str(), 0, 0), 3);
  EXPECT_EQ(doc->GetMtrNumberInPoint(5030, 7030, 1), 1);
  EXPECT_EQ(doc->GetMtrNumberInPoint(5030, 7030, 2), 2);
  EXPECT_EQ(doc->GetMtrNumberInPoint(5030, 7030, 3), 3);
  EXPECT_EQ(doc->GetMtrNumberInPoint(5030, 7030, 4), 0);
  EXPECT_EQ(doc->GetMtrNumberInPoint(5090, 7090, 1), 3);
  EXPECT_EQ(doc->GetMtrNumberInPoint(5030, 7030, 0), 0);
  const DFRAME inside{5010, 7010, 5011, 7011}, apart{9000, 9000, 9100, 9100}, touching{5150, 7150, 5200, 7200};
  EXPECT_EQ(doc->HeightValuePresence(&inside), 1);
  EXPECT_EQ(doc->HeightValuePresence(&touching), 1);  // c reaches 5150
  EXPECT_EQ(doc->HeightValuePresence(&apart), 0);
  EXPECT_EQ(doc->HeightValuePresence(nullptr), 1);  // no map: any matrix
}

TEST_F(HeightQueryTest, ColourBands) {
  TKestrum* doc = Open(Matrix("a.mtw", {10, 8, 5000, 7000, 100, 32}));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->OpenMtq(Matrix("q.mtq", {10, 8, 5000, 7000, 0, 40, true}).c_str(), 0), 1);
  // The relief palette of 32 colours over 100..132 m: 1 m bands.
  MTRCOLORDESCEX d{};
  ASSERT_EQ(doc->GetMtrColorDesc(1, 3, &d), 1);
  EXPECT_DOUBLE_EQ(d.Value, 103);
  EXPECT_DOUBLE_EQ(d.ValueTo, 104);
  EXPECT_EQ(d.Color, doc->GetPaintControl().GetMtrPalette().Colors().GetColor(3));
  EXPECT_EQ(doc->GetMtrColorDesc(1, 32, &d), 0);
  EXPECT_EQ(doc->GetMtrColorDesc(1, -1, &d), 0);
  EXPECT_EQ(doc->GetMtrColorDesc(2, 0, &d), 0);
  EXPECT_EQ(doc->GetMtrColorDesc(1, 0, nullptr), 0);
  // Quality matrix: 4 colours over 0..40 without diapason.
  ASSERT_EQ(doc->GetMtqColorDesc(1, 1, &d), 1);
  EXPECT_DOUBLE_EQ(d.Value, 10);
  EXPECT_DOUBLE_EQ(d.ValueTo, 20);
  EXPECT_EQ(d.Color, 0x00FF00u);
  ASSERT_EQ(doc->GetMtqColorDesc(1, 200, &d), 1);  // beyond the colours: colour 0
  EXPECT_EQ(d.Color, 0u);
  EXPECT_EQ(doc->GetMtqColorDesc(1, 256, &d), 0);
  // With a diapason 10, 25, 30: index 1 describes 10..25.
  TMtr* q = doc->GetMtqChain(1)->GetMtr();
  ASSERT_NE(q, nullptr);
  const double limits[3] = {10, 25, 30};
  q->SetTopDiapason(limits, 3);
  ASSERT_EQ(doc->GetMtqColorDesc(1, 1, &d), 1);
  EXPECT_DOUBLE_EQ(d.Value, 10);
  EXPECT_DOUBLE_EQ(d.ValueTo, 25);
  ASSERT_EQ(doc->GetMtqColorDesc(1, 0, &d), 1);
  EXPECT_DOUBLE_EQ(d.Value, 0);
  EXPECT_DOUBLE_EQ(d.ValueTo, 10);
  // Setting colours: relief palette with a matrix present, quality palette.
  EXPECT_EQ(doc->SetMtrColor(1, 0x123456, 5), 0x123456u);
  EXPECT_EQ(doc->GetPaintControl().GetMtrPalette().Colors().GetBaseColor(5), 0x123456u);
  EXPECT_EQ(doc->SetMtrColor(2, 0x123456, 5), 0u);
  EXPECT_EQ(doc->SetMtrColor(1, 0x123456, 32), 0u);
  EXPECT_EQ(doc->SetMtqColor(1, 0x654321, 2), 0x654321u);
  EXPECT_EQ(doc->GetMtqChain(1)->Colors.GetBaseColor(2), 0x654321u);
  EXPECT_EQ(doc->SetMtqColor(1, 0x654321, 4), 0u);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// A layer matrix over 5000..5080 x 7000..7080 with elements of size metres
// and one height written at the given point.
std::u16string LayerMatrix(const ScratchDir& dir, const std::string& file, double size, double x, double y,
                           double height) {
  const std::u16string name = Utf8ToUtf16(dir.file(file));
  BUILDMTL b{};
  b.Length = 160;
  b.X1 = 5000;
  b.Y1 = 7000;
  b.X2 = 5080;
  b.Y2 = 7080;
  b.ElementInPlane = size;
  b.LayerCount = 1;
  b.HeightSizeBytes = 4;
  b.LayerSizeBytes = 2;
  b.LayerMeasure = 2;
  b.Scale = 10000;
  b.BlockSide = 16;
  TMtl mtl;
  EXPECT_EQ(mtl.Create(name.c_str(), &b, nullptr), 1);
  EXPECT_EQ(mtl.PutPlaneHeight(x, y, height), 1);
  return name;
}

TEST_F(HeightQueryTest, AbsoluteHeightKindByKind) {
  const Grid coarse{10, 8, 5000, 7000, 100, 20};
  const Grid fine{5, 8, 5000, 7000, 200, 20};
  TKestrum* doc = Open(Matrix("coarse.mtw", coarse));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->OpenMtr(Matrix("fine.mtw", fine).c_str(), 0, 0), 2);
  const HMAP h = handle_;
  const double x = 5027, y = 7012;
  // Fine is empty at one point.
  ASSERT_EQ(doc->GetMtrChain(2)->GetMtr()->PutPlanePointHeight(-111111.0, 5032, 7032), 1);
  ASSERT_EQ(doc->OpenMtl(LayerMatrix(dir_, "l20.mtl", 20, 5032, 7032, 55).c_str(), 0), 1);
  ASSERT_EQ(doc->OpenMtl(LayerMatrix(dir_, "l2.mtl", 2, 5032, 7032, 66).c_str(), 0), 2);

  ::CALC_ABSOLUTE_HEIGHT parm{};
  struct Case {
    uint8_t modes[4];
    double x, y;
    double want;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, x, y, ValueOf(fine, 2, 2), "finer matrix opened second wins"},
      // At an element centre the triangle gives the element itself.
      {{1, 0, 0, 0}, 5027.5, 7012.5, ValueOf(fine, 2, 2), "triangle of the finer matrix"},
      {{0, 255, 255, 255}, 5032, 7032, ValueOf(coarse, 4, 3), "fine empty: the coarse one"},
      {{255, 255, 255, 255}, x, y, kNone, "every kind skipped"},
      // Mode 2 reads nothing but lowers the threshold to 5 m: the 20 m layer
      // matrix is not asked, the 2 m one is.
      {{2, 0, 255, 255}, 5032, 7032, 66, "threshold of the unread matrices"},
      {{255, 0, 255, 255}, 5032, 7032, 66, "layer matrices alone: the finest"},
      {{0, 0, 0, 0}, 5080, 7079, ValueOf(coarse, 0, 7), "north edge inside"},
      {{0, 0, 0, 0}, 9000, 9000, kNone, "no source"},
  };
  for (const Case& c : cases) {
    std::memcpy(parm.Modes, c.modes, 4);
    const double got = mapGetAbsoluteHeight(h, c.x, c.y, &parm, 0);
    if (c.want == kNone)
      EXPECT_EQ(got, kNone) << c.what;
    else
      EXPECT_NEAR(got, c.want, 1e-9) << c.what;
  }
  EXPECT_NEAR(mapGetAbsoluteHeight(h, x, y, nullptr, 0), ValueOf(fine, 2, 2), 1e-9);
  EXPECT_EQ(mapGetAbsoluteHeight(0, x, y, nullptr, 0), kNone);
  EXPECT_EQ(mapGetAbsoluteHeight(h, std::nan(""), y, nullptr, 0), kNone);
}

TEST_F(HeightQueryTest, GeneralHeightsAndRange) {
  const Grid g{5, 16, 5000, 7000, 100, 20};
  double lo = 0, hi = 0;
  TKestrum* doc = Open(Matrix("g.mtw", g));
  ASSERT_NE(doc, nullptr);
  const HMAP h = handle_;
  const double x = 5041.25, y = 7041.25;
  // 9 m over 5 m elements: the triangle height at the point.
  EXPECT_NEAR(mapGetGeneralHeight(h, x, y, 9), mapGetPrecisionHeightTriangle(h, x, y), 1e-9);
  // 20 m: the mean of the 5 x 5 elements around it.
  double sum = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) sum += doc->GetHeightValue(1, x - 10 + 5 * i, y - 10 + 5 * j, nullptr);
  EXPECT_NEAR(mapGetGeneralHeight(h, x, y, 20), sum / 25, 1e-9);
  EXPECT_EQ(mapGetGeneralHeight(h, x, y, 0), kNone);
  EXPECT_EQ(mapGetGeneralHeight(h, x, y, std::nan("")), kNone);
  // A square far wider than the matrix: the mean of all its elements.
  double all = 0;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) all += ValueOf(g, r, c);
  const double huge = mapGetGeneralHeight(h, 5040, 7040, 1e12 + 0.5);
  EXPECT_GT(huge, 100);
  EXPECT_LT(huge, all / 256 + 1);
  // A frame of NaN: every cell without height.
  std::vector<int32_t> cells(4, 0);
  int32_t low = 0, high = 0;
  const DFRAME bad{std::nan(""), 7000, 5050, 7050};
  EXPECT_EQ(mapGetPrecisionHeightFrame(h, cells.data(), 2, 2, 0, &bad, &low, &high, 0), -4);
  EXPECT_EQ(cells[0], -111111);
  EXPECT_EQ(mapGetPrecisionHeightFrame(h, cells.data(), 2, 2, 0, nullptr, &low, &high, 0), 0);
  EXPECT_EQ(mapGetGeneralHeightOfMtr(h, 1, x, y, 0), kNone);
  EXPECT_EQ(mapGetGeneralHeightOfMtr(h, 2, x, y, 20), kNone);
  EXPECT_NEAR(mapGetGeneralHeightOfMtr(h, 1, x, y, 8), mapGetHeightTriangleOfMtr(h, 1, x, y), 1e-9);
  ASSERT_EQ(mapGetReliefRange(h, &lo, &hi), 1);
  EXPECT_DOUBLE_EQ(lo, 100);
  EXPECT_DOUBLE_EQ(hi, 120);
  EXPECT_EQ(mapGetReliefRange(h, &lo, nullptr), 0);
  mapCloseMtr(h, 0);
  ASSERT_EQ(mapGetReliefRange(h, &lo, &hi), 1);
  EXPECT_DOUBLE_EQ(lo, 1e10);
  EXPECT_DOUBLE_EQ(hi, -1e10);
}

}  // namespace
}  // namespace kst::test
