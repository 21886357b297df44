// Height and quality matrix files: creation from the record and its rules,
// the header, units and empty values after reopening, single height writes
// with their rounding and clamps, the scan in its 16 directions, the shared
// list's matrices, and bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "kstmap/rmflist.h"
#include "matrix/kst_mtr.h"
#include "matrix/mtr_fixture.h"
#include "platform/kst_file.h"
#include "raster/kst_rmflist.h"
#include "raster/kst_rst.h"

using kst::BUILDMTW;
using kst::TMtr;
using kst::test::ScratchDir;
using mtrtest::Record;
using mtrtest::Wide;

namespace {

// A file of zero bytes counts as absent.
bool Exists(const std::string& path) { return !kst::test::ReadBytes(path).empty(); }

TEST(MtrCreate, HeaderUnitsAndEmptyValuesComeBackAfterReopening) {
  ScratchDir dir("mtr_create");
  struct Case {
    // Pairing each element size with a different unit covers both in four runs: units 0 to 3 are
    // metres, decimetres, centimetres and millimetres, so one metre is stored as 1, 10, 100 or
    // 1000. The empty value follows the element size and not the unit.
    int bytes, unit;
    double empty, toUnit;
  } cases[] = {{1, 0, 0.0, 1}, {2, 1, -32767.0, 10}, {4, 2, -32767000.0, 100}, {8, 3, -32767000.0, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string path = dir.file("m" + std::to_string(c.bytes) + ".mtw");
    BUILDMTW b = Record(300, 200, 2.5, c.bytes, c.unit, 6100000.5, 7300000.25);
    b.MtrType = 2;
    b.UserLabel = 0x1234;
    MTRPROJECTIONDATA p{};
    p.Length = 128;
    p.MapType = 1;
    p.ProjectionType = 1;
    p.AxisMeridian = 0.5;
    p.FirstMainParallel = 0.25;
    p.EllipsoideKind = 1;
    p.HeightSystem = 25;
    p.CoordinateSystem = 1;
    p.ZoneNumber = 7;
    p.FalseEasting = 7500000;
    p.FalseNorthing = 10;
    p.ScaleFactor = 1;
    p.TurnAngle = 0.125;
    {
      TMtr m;
      ASSERT_EQ(m.Create(Wide(path).c_str(), &b, &p), 1) << m.Error();
      m.Close();
    }
    TMtr m;
    ASSERT_EQ(m.Open(Wide(path).c_str()), 1) << m.Error();
    EXPECT_EQ(m.Label(), kst::kLabelMtw);
    EXPECT_EQ(m.Width(), 300);
    EXPECT_EQ(m.Height(), 200);
    EXPECT_EQ(m.ElementSize(), 8 * c.bytes);
    EXPECT_EQ(kst::mtrElementSizeBytes(&m), c.bytes);
    EXPECT_EQ(int(m.GetMeasure()), c.unit);
    EXPECT_DOUBLE_EQ(m.HeightMeterToUnit(1), c.toUnit);
    EXPECT_DOUBLE_EQ(m.HeightUnitToMeter(c.toUnit), 1);
    EXPECT_DOUBLE_EQ(m.PseudoCode(), c.empty);
    // A new matrix has its range inverted, minimum far above maximum, so the first height compared
    // with it lowers one and raises the other.
    EXPECT_DOUBLE_EQ(m.Minimum(), 1e200);
    EXPECT_DOUBLE_EQ(m.Maximum(), -1e200);
    EXPECT_EQ(m.MtrType(), 2);
    EXPECT_EQ(m.UserLabel(), 0x1234u);
    EXPECT_DOUBLE_EQ(m.LocationX(), 6100000.5);
    EXPECT_DOUBLE_EQ(m.LocationY(), 7300000.25);
    EXPECT_DOUBLE_EQ(m.MeterInElement(), 2.5);
    EXPECT_DOUBLE_EQ(m.MeterInElementY(), 2.5);
    EXPECT_EQ(m.MapType(), 1);
    EXPECT_EQ(m.ProjectionType(), 1);
    EXPECT_DOUBLE_EQ(m.AxisMeridian(), 0.5);
    EXPECT_DOUBLE_EQ(m.FirstMainParallel(), 0.25);
    EXPECT_EQ(m.HeightSystem(), 25);
    EXPECT_EQ(m.ZoneNumber(), 7);
    EXPECT_DOUBLE_EQ(m.FalseEasting(), 7500000);
    EXPECT_DOUBLE_EQ(m.FalseNorthing(), 10);
    EXPECT_DOUBLE_EQ(m.TurnAngle(), 0.125);
    EXPECT_EQ(m.GetHeader()->LocationGiven, 1);
    EXPECT_EQ(m.PaletteLength(), 0u);
  }
}

TEST(MtrCreate, ExtremeHeightsAreTheStoredValuesInMetres) {
  ScratchDir dir("mtr_extremes");
  BUILDMTW b = Record(4, 4, 1, 4, 2);  // centimetres
  TMtr m;
  ASSERT_EQ(m.Create(Wide(dir.file("extremes.mtw")).c_str(), &b, nullptr), 1) << m.Error();
  ASSERT_EQ(m.PutPointHight(12.34, 0, 0), 1);
  ASSERT_EQ(m.PutPointHight(-5.5, 3, 3), 1);
  // Writing heights does not widen the range, so the test sets it, and the setters take stored
  // units: -5.5 m is -550 cm and 12.34 m is 1234 cm. The getters divide by 100 again to give
  // metres.
  m.Minimum(-550);
  m.Maximum(1234);
  EXPECT_DOUBLE_EQ(m.MinimumHeight(), -5.5);
  EXPECT_DOUBLE_EQ(m.MinHeightMeter(), -5.5);
  EXPECT_DOUBLE_EQ(m.MaximumHeight(), 12.34);
  EXPECT_DOUBLE_EQ(m.MaxHeightMeter(), 12.34);
  EXPECT_DOUBLE_EQ(kst::mtrMinimumHeight(&m), m.MinimumHeight());
  EXPECT_DOUBLE_EQ(kst::mtrMaxHeightMeter(&m), m.MaxHeightMeter());
  m.Close();
}

TEST(MtrCreate, RecordRulesAreRefusedWithoutAFile) {
  ScratchDir dir("mtr_rules");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    // A plain function pointer only takes lambdas that capture nothing, so NaN and infinity come
    // in as arguments instead of being captured.
    void (*change)(BUILDMTW&, double, double);
  } cases[] = {
      {"length 135", [](BUILDMTW& b, double, double) { b.RecordLength = 135; }},
      {"3 bytes", [](BUILDMTW& b, double, double) { b.ElementBytes = 3; }},
      {"unit 4", [](BUILDMTW& b, double, double) { b.HeightUnit = 4; }},
      {"unit -1", [](BUILDMTW& b, double, double) { b.HeightUnit = uint32_t(-1); }},
      {"type 3", [](BUILDMTW& b, double, double) { b.MtrType = 3; }},
      {"field 68", [](BUILDMTW& b, double, double) { b.Check68 = 3; }},
      {"field 76", [](BUILDMTW& b, double, double) { b.Check76 = 4; }},
      {"field 80", [](BUILDMTW& b, double, double) { b.Check80 = 2; }},
      {"field 96", [](BUILDMTW& b, double, double) { b.Check96 = uint32_t(-2); }},
      {"field 100", [](BUILDMTW& b, double, double) { b.Check100 = 2; }},
      {"field 104", [](BUILDMTW& b, double, double) { b.Check104 = 2; }},
      {"zero width", [](BUILDMTW& b, double, double) { b.WidthMeters = 0; }},
      {"negative height", [](BUILDMTW& b, double, double) { b.HeightMeters = -10; }},
      {"NaN element", [](BUILDMTW& b, double n, double) { b.MeterInElement = n; }},
      {"infinite width", [](BUILDMTW& b, double, double i) { b.WidthMeters = i; }},
      {"huge column count", [](BUILDMTW& b, double, double) { b.WidthMeters = 1e300; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a valid record and breaks one field, so a refusal can only come from
    // that field. The path is the same throughout, which means that a file left behind by one case
    // would also fail the next.
    BUILDMTW b = Record(10, 10, 1, 4, 0);
    c.change(b, nan, inf);
    const std::string path = dir.file("bad.mtw");
    TMtr m;
    EXPECT_EQ(m.Create(Wide(path).c_str(), &b, nullptr), 0);
    EXPECT_EQ(m.Error(), 60040);
    EXPECT_FALSE(Exists(path));
  }
  TMtr m;
  BUILDMTW b = Record(10, 10, 1, 4, 0);
  EXPECT_EQ(m.Create(nullptr, &b, nullptr), 0);
  EXPECT_EQ(m.Error(), 60040);
  EXPECT_EQ(m.Create(Wide(dir.file("x.mtw")).c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(m.Error(), 60040);
  // Projection data of the wrong length: the new file is removed.
  MTRPROJECTIONDATA p{};
  p.Length = 127;
  EXPECT_EQ(m.Create(Wide(dir.file("p.mtw")).c_str(), &b, &p), 0);
  EXPECT_EQ(m.Error(), 60040);
  EXPECT_FALSE(Exists(dir.file("p.mtw")));
}

TEST(MtrCreate, SizesRoundAndScaleIsRaised) {
  ScratchDir dir("mtr_sizes");
  struct Case {
    double width, height, size, sizeX;
    // Sides are divided by the element size and rounded to the nearest count: 1000.5 gives 1001
    // columns, and 7.4 / 2 = 3.7 gives 4 rows. The separate X size acts on rows, since X runs
    // along the height: 10 / 0.002 is 5000 rows while the columns stay 10. A value of 0.001 is
    // treated like 0, and the common size is used.
    int columns, rows;
  } cases[] = {{1000.4, 10, 1, 0, 1000, 10},   {1000.5, 10, 1, 0, 1001, 10}, {10, 10, 1, 0.001, 10, 10},
               {10, 10, 1, 0.002, 10, 5000}, {10, 7.4, 2, 0, 5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    BUILDMTW b = Record(1, 1, c.size, 2, 0);
    b.WidthMeters = c.width;
    b.HeightMeters = c.height;
    b.MeterInElementX = c.sizeX;
    b.Scale = -5;
    TMtr m;
    ASSERT_EQ(m.Create(Wide(dir.file("s.mtw")).c_str(), &b, nullptr), 1) << m.Error();
    EXPECT_EQ(m.Width(), c.columns);
    EXPECT_EQ(m.Height(), c.rows);
    // The raised scale is written back into the caller's record, so a record used again carries
    // the corrected value.
    EXPECT_EQ(b.Scale, 1);
    m.Close();
  }
}

TEST(MtrCreate, QualityMatrixKeepsAtMost256Colours) {
  ScratchDir dir("mtr_mtq");
  std::vector<COLORREF> colours(300);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = COLORREF(0x010203u * uint32_t(i));
  struct Case {
    int count, kept;
  } cases[] = {{300, 256}, {5, 5}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const std::string path = dir.file("q" + std::to_string(c.count) + ".mtq");
    BUILDMTW b = Record(20, 20, 1, 1, 0);
    b.SkipSpaceCheck = 1;
    {
      TMtr m;
      ASSERT_EQ(m.CreateMtqFileEx(Wide(path).c_str(), &b, nullptr, colours.data(), c.count), 1) << m.Error();
      // The request to skip the space check holds for one creation: the call clears it in the
      // caller's record, and it must be set again for the next file.
      EXPECT_EQ(b.SkipSpaceCheck, 0u);
      m.Close();
    }
    TMtr m;
    ASSERT_EQ(m.Open(Wide(path).c_str()), 1) << m.Error();
    EXPECT_EQ(m.Label(), kst::kLabelMtq);
    EXPECT_EQ(int(m.PaletteLength()), 4 * c.kept);
    EXPECT_EQ(m.Addition()->QualityPaletteCount, c.kept);
    for (int i = 0; i < c.kept; ++i) ASSERT_EQ(m.Palette()[i], colours[size_t(i)]) << i;
  }
  TMtr m;
  BUILDMTW b = Record(20, 20, 1, 1, 0);
  // Three colours are promised but no array is given, which is refused; a count of 0 in the cases
  // above is accepted.
  EXPECT_EQ(m.CreateMtqFileEx(Wide(dir.file("n.mtq")).c_str(), &b, nullptr, nullptr, 3), 0);
  EXPECT_EQ(m.Error(), 60040);
}

TEST(MtrCreate, ANewMatrixOnAnOpenObjectLeavesTheOldFileWhole) {
  ScratchDir dir("mtr_recreate");
  BUILDMTW first = Record(30, 20, 1, 2, 1);
  TMtr m;
  ASSERT_EQ(m.Create(Wide(dir.file("a.mtw")).c_str(), &first, nullptr), 1);
  ASSERT_EQ(m.PutPointHight(7.5, 3, 4), 1);
  BUILDMTW second = Record(500, 400, 2, 4, 0);
  // The second matrix differs in size, element width and unit, so anything kept over from the
  // first would show. Create has to finish the first file before switching, since the height 7.5
  // was written without a Close and is expected in it afterwards.
  ASSERT_EQ(m.Create(Wide(dir.file("b.mtw")).c_str(), &second, nullptr), 1);
  m.Close();
  TMtr a;
  ASSERT_EQ(a.Open(Wide(dir.file("a.mtw")).c_str()), 1);
  EXPECT_EQ(a.Width(), 30);
  EXPECT_EQ(a.Height(), 20);
  double h = 0;
  EXPECT_EQ(a.GetPoint(h, 3, 4, nullptr), 1);
  EXPECT_DOUBLE_EQ(h, 7.5);
  // A refused record on an open object changes nothing either.
  BUILDMTW bad = Record(10, 10, 1, 3, 0);
  // Three bytes per element is not a valid size. The record has to be checked before the open
  // matrix is given up, or the read that follows would fail.
  EXPECT_EQ(a.Create(Wide(dir.file("c.mtw")).c_str(), &bad, nullptr), 0);
  EXPECT_EQ(a.GetPoint(h, 3, 4, nullptr), 1);
  EXPECT_DOUBLE_EQ(h, 7.5);
}

// ---- Single heights ----------------------------------------------------------------------

TEST(MtrPutPointHight, RoundsHalfAwayFromZeroAndClampsToTheElement) {
  ScratchDir dir("mtr_put");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    int bytes, unit;
    // A height is multiplied into stored units, moved half a unit away from zero and truncated:
    // -0.05 m is -0.5 dm, then -1.0, stored as -1. Out of range results take the nearest limit of
    // the element, and for four bytes that limit is 2147483392 on either side of zero, short of
    // the full int range. Eight-byte elements are neither rounded nor clamped, so infinity is
    // refused there although four bytes accept it; NaN is refused.
    double metres;
    int result;
    double stored;
  } cases[] = {
      {4, 1, 0.35, 1, 4},                  // decimetres: 3.5 + 0.5
      {4, 1, -0.04, 1, 0},                 // -0.4 - 0.5 = -0.9, toward zero
      {4, 1, -0.05, 1, -1},
      {4, 3, 3000000, 1, 2147483392},      // +0x7FFFFF00
      {4, 3, -3000000, 1, -2147483392},
      {4, 0, inf, 1, 2147483392},
      {2, 2, 400, 1, 32767},               // 40000 cm does not wrap
      {2, 2, -400, 1, -32768},
      {2, 0, 123.4, 1, 123},
      {1, 0, 200, 1, 200},                 // bytes are unsigned
      {1, 0, 300, 1, 255},
      {1, 0, -5, 1, 0},
      {8, 2, 1.23456, 1, 123.456},
      {4, 0, nan, 0, -32767000},
      {8, 0, inf, 0, -32767000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.metres));
    BUILDMTW b = Record(4, 4, 1, c.bytes, c.unit);
    TMtr m;
    ASSERT_EQ(m.Create(Wide(dir.file("p.mtw")).c_str(), &b, nullptr), 1);
    EXPECT_EQ(m.PutPointHight(c.metres, 1, 2), c.result);
    if (!c.result) {
      EXPECT_EQ(m.Error(), 60040);
    }
    // Closing and opening again makes the value below come from the file and not from a block
    // still held in memory.
    m.Close();
    ASSERT_EQ(m.Open(Wide(dir.file("p.mtw")).c_str()), 1);
    double v = 0;
    const int got = m.TRmf::GetPoint(v, 1, 2, nullptr);
    if (c.result) {
      ASSERT_EQ(got, 1);
      EXPECT_NEAR(v, c.stored, 1e-9);
    } else {
      // After a refused write the element must have no height. Either the read fails, because no
      // block was ever stored, or it returns the empty code.
      EXPECT_TRUE(!got || v <= m.PseudoCode()) << v;
    }
    // The range is the caller's to widen.
    EXPECT_DOUBLE_EQ(m.Minimum(), 1e200);
    m.Close();
  }
  TMtr m;
  BUILDMTW b = Record(4, 4, 1, 4, 0);
  ASSERT_EQ(m.Create(Wide(dir.file("o.mtw")).c_str(), &b, nullptr), 1);
  // Valid indices are 0 to 3. Row 1 << 30 is large enough for a 32-bit product of row and row size
  // to wrap back to a small offset, so it has to be refused by comparison with the height.
  EXPECT_EQ(m.PutPointHight(1, -1, 0), 0);
  EXPECT_EQ(m.PutPointHight(1, 0, 4), 0);
  EXPECT_EQ(m.PutPointHight(1, 1 << 30, 0), 0);
}

TEST(MtrHeights, OneByteValuesAbove127AreHeights) {
  ScratchDir dir("mtr_byte");
  BUILDMTW b = Record(8, 8, 1, 1, 0);
  TMtr m;
  ASSERT_EQ(m.Create(Wide(dir.file("b.mtw")).c_str(), &b, nullptr), 1);
  ASSERT_EQ(m.PutPointHight(250, 3, 3), 1);
  double h = 0;
  EXPECT_EQ(m.GetPoint(h, 3, 3, nullptr), 1);
  EXPECT_DOUBLE_EQ(h, 250);
  // X grows upward while rows count from the top. The centre of row 3 of 8 therefore lies 8 - 3.5
  // = 4.5 m above the lower edge, and the centre of column 3 lies 3.5 m from the left one. Read as
  // a signed byte, 250 would be -6.
  EXPECT_EQ(m.GetInterpValue(1, b.LocationX + 8 - 3.5, b.LocationY + 3.5, h, nullptr), 1);
  EXPECT_DOUBLE_EQ(h, 250);
}

// ---- Scan ----------------------------------------------------------------------------

class MtrScan : public ::testing::Test {
 protected:
  void SetUp() override {
    BUILDMTW b = Record(300, 300, 1, 4, 0);
    ASSERT_EQ(m_.Create(Wide(dir_.file("scan.mtw")).c_str(), &b, nullptr), 1);
  }
  ScratchDir dir_{"mtr_scan"};
  TMtr m_;
};

TEST_F(MtrScan, EachDirectionFindsTheValueOnItsPath) {
  // Seven steps from (32, 32): the minor steps fall on steps 3 and 5.
  struct Case {
    // Directions turn counterclockwise from 0, toward higher columns: 4 goes up to lower rows, 8
    // to lower columns, 12 down. Even numbers are straight or diagonal. Odd ones move one element
    // per step along the main axis and have moved two across it after seven steps, so direction 1
    // ends at (30, 39) and direction 3 at (25, 34).
    int direction, row, column;
  } cases[] = {{0, 32, 39},  {1, 30, 39},  {2, 25, 39},  {3, 25, 34},  {4, 25, 32},  {5, 25, 30},
               {6, 25, 25},  {7, 30, 25},  {8, 32, 25},  {9, 34, 25},  {10, 39, 25}, {11, 39, 30},
               {12, 39, 32}, {13, 39, 34}, {14, 39, 39}, {15, 34, 39}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    ASSERT_EQ(m_.PutPointHight(77, c.row, c.column), 1);
    int r = 0, col = 0;
    int32_t v = 0;
    EXPECT_EQ(kst::mtrScanPoint(&m_, 32, 32, c.direction, &r, &col, &v), 1);
    EXPECT_EQ(r, c.row);
    EXPECT_EQ(col, c.column);
    EXPECT_EQ(v, 77);
    // The element is emptied again, in stored units, so that the value of one direction cannot be
    // found by a later one.
    m_.TRmf::PutPoint(-32767000, c.row, c.column);
  }
}

TEST_F(MtrScan, WalksTheSlopeAndLeavesOnTheMovingSide) {
  // Direction 1 from (10, 0) visits (10,0), (10,1), (10,2), (9,3), (9,4), (8,5).
  ASSERT_EQ(m_.PutPointHight(5, 8, 5), 1);
  int r, c;
  int32_t v;
  EXPECT_EQ(m_.ScanPoint(10, 0, 1, r, c, v), 1);
  EXPECT_EQ(r, 8);
  EXPECT_EQ(c, 5);
  // A value beside the path is not seen.
  ASSERT_EQ(m_.PutPointHight(6, 1, 3), 1);
  // Direction 4 from (2, 5) checks rows 2, 1 and 0 of column 5 and then leaves the matrix. On a
  // miss the outputs hold the first position outside, here row -1, and the empty code, so a caller
  // can see which side the scan left by.
  EXPECT_EQ(m_.ScanPoint(2, 5, 4, r, c, v), 0);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(v, -32767000);
  // The start element itself.
  EXPECT_EQ(m_.ScanPoint(8, 5, 9, r, c, v), 1);
  EXPECT_EQ(r, 8);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(v, 5);
}

TEST_F(MtrScan, BadArgumentsAndUnusableBlocks) {
  int r, c;
  int32_t v;
  // The error code is cleared first to tell the refusals apart: a bad direction returns 0 and sets
  // no error, a start outside the matrix sets 60005 and a closed matrix 60006.
  m_.Error(0);
  EXPECT_EQ(m_.ScanPoint(3, 3, 16, r, c, v), 0);
  EXPECT_EQ(m_.Error(), 0);
  EXPECT_EQ(m_.ScanPoint(3, 3, -1, r, c, v), 0);
  EXPECT_EQ(m_.Error(), 0);
  struct Start {
    int row, column;
  } outside[] = {{-1, 0}, {0, -1}, {300, 0}, {0, 300}, {1 << 30, 0}, {INT32_MIN, INT32_MIN}};
  for (const Start& s : outside) {
    m_.Error(0);
    EXPECT_EQ(kst::mtrScanPoint(&m_, s.row, s.column, 0, &r, &c, &v), 0);
    EXPECT_EQ(m_.Error(), 60005);
  }
  EXPECT_EQ(kst::mtrScanPoint(&m_, 0, 0, 0, nullptr, &c, &v), 0);
  // A block whose flag is 0 is stepped over; the start block's flag is set.
  ASSERT_EQ(m_.PutPointHight(9, 10, 260), 1);
  ASSERT_EQ(m_.PutPointHight(8, 10, 290), 1);
  m_.Close();
  ASSERT_EQ(m_.Open(Wide(dir_.file("scan.mtw")).c_str()), 1);
  ASSERT_NE(m_.BlockFlags(), nullptr);
  m_.BlockVisible(1, 0);
  m_.BlockVisible(0, 0);
  EXPECT_EQ(m_.ScanPoint(10, 250, 0, r, c, v), 0);
  EXPECT_EQ(m_.BlockVisible(0), 1);
  EXPECT_EQ(c, 300);
  m_.BlockVisible(1, 1);
  EXPECT_EQ(m_.ScanPoint(10, 250, 0, r, c, v), 1);
  EXPECT_EQ(c, 260);
  // A closed matrix.
  m_.Close();
  m_.Error(0);
  EXPECT_EQ(m_.ScanPoint(0, 0, 0, r, c, v), 0);
  EXPECT_EQ(m_.Error(), 60006);
}

// ---- Opening ------------------------------------------------------------------------------

TEST(MtrOpen, ForeignTruncatedAndCorruptedFilesFailCleanly) {
  ScratchDir dir("mtr_open");
  const std::string raster = dir.file("r.rsw");
  {
    kst::TRst r;
    ASSERT_EQ(r.Create(Wide(raster).c_str(), 64, 64, 8, nullptr, 1, 1), 1);
    r.Close();
  }
  TMtr m;
  EXPECT_EQ(m.Open(Wide(raster).c_str()), 0);
  EXPECT_EQ(m.Error(), 60005);
  EXPECT_EQ(m.IsActive(), 0);
  EXPECT_EQ(m.Open(Wide(dir.file("missing.mtw")).c_str()), 0);
  EXPECT_EQ(m.Open(nullptr), 0);

  const std::string good = dir.file("g.mtw");
  {
    BUILDMTW b = Record(600, 500, 1, 2, 1);
    TMtr w;
    ASSERT_EQ(w.Create(Wide(good).c_str(), &b, nullptr), 1);
    // Heights lie on the diagonal at every seventh element. In decimetres i * 0.1 m is stored as
    // i, so element (14, 14) reads 1.4 at the end of the test.
    for (int i = 0; i < 500; i += 7) w.PutPointHight(i * 0.1, i, i);
    w.Close();
  }
  const std::vector<unsigned char> bytes = kst::test::ReadBytes(good);
  ASSERT_GT(bytes.size(), 400u);
  const std::string bad = dir.file("b.mtw");
  // Truncations.
  for (size_t n : {size_t(0), size_t(3), size_t(100), size_t(319), size_t(320), size_t(330), bytes.size() / 2}) {
    // The header takes 320 bytes, so 319 cuts its last byte and 320 leaves a header without
    // anything behind it. Whether such a file opens is left free; if it does, reading blocks that
    // are not there must not crash.
    kst::test::WriteBytes(bad, std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(n)));
    TMtr t;
    const int opened = t.Open(Wide(bad).c_str());
    if (opened) {
      double h;
      for (int i = 0; i < 500; i += 50) t.GetPoint(h, i, i, nullptr);
    }
  }
  // Corrupted header words and sizes.
  std::vector<unsigned char> mutated = bytes;
  for (int k = 0; k < 400; ++k) {
    mutated = bytes;
    // 7919 leaves 239 when divided by 320, and 239 shares no factor with 320, so the first 320
    // rounds visit each header byte once and the last 80 return to some of them with another mask.
    // Every third round also sets a second byte, 61 further on and wrapped within the header, to
    // 0xFF.
    const size_t at = size_t((k * 7919) % 320);
    mutated[at] = uint8_t(mutated[at] ^ (0x5A + k));
    if (k % 3 == 0) mutated[(at + 61) % 320] = 0xFF;
    kst::test::WriteBytes(bad, mutated);
    TMtr t;
    if (t.Open(Wide(bad).c_str(), 0x80000000u)) {
      double h;
      t.GetPoint(h, 7, 7, nullptr);
      t.GetInterpValue(4, t.LocationX() + 10, t.LocationY() + 10, h, nullptr);
      int r, c;
      int32_t v;
      t.ScanPoint(0, 0, 14, r, c, v);
    }
  }
  // The good file is still whole and reads.
  TMtr g;
  ASSERT_EQ(g.Open(Wide(good).c_str()), 1);
  double h = 0;
  EXPECT_EQ(g.GetPoint(h, 14, 14, nullptr), 1);
  EXPECT_NEAR(h, 1.4, 1e-12);
}

TEST(MtrOpen, TheSharedListOpensMatrices) {
  ScratchDir dir("mtr_list");
  const std::string path = dir.file("l.mtw");
  {
    BUILDMTW b = Record(20, 20, 1, 4, 0);
    TMtr w;
    ASSERT_EQ(w.Create(Wide(path).c_str(), &b, nullptr), 1);
    w.PutPointHight(12, 5, 5);
    w.Close();
  }
  kst::TRmfList& list = kst::TRmfList::Instance();
  const int n = list.Open(Wide(path).c_str(), 0, kst::kRmfItemMatrix);
  ASSERT_GT(n, 0);
  ASSERT_NE(list.GetMtr(n), nullptr);
  EXPECT_EQ(list.GetRst(n), nullptr);
  double h = 0;
  EXPECT_EQ(list.GetMtr(n)->GetPoint(h, 5, 5, nullptr), 1);
  EXPECT_DOUBLE_EQ(h, 12);
  // The same name as a raster gets the matrix's entry.
  EXPECT_EQ(list.Open(Wide(path).c_str(), 0, 0), n);
  // Two opens of one name share an entry, so it takes two closes before the matrix is gone.
  EXPECT_EQ(list.ReferenceCount(n), 2);
  list.Close(n);
  list.Close(n);
  EXPECT_EQ(list.GetMtr(n), nullptr);
  // A raster file asked for as a matrix leaves no entry.
  const std::string raster = dir.file("r.rsw");
  {
    kst::TRst r;
    ASSERT_EQ(r.Create(Wide(raster).c_str(), 16, 16, 8, nullptr, 1, 1), 1);
    r.Close();
  }
  EXPECT_EQ(list.Open(Wide(raster).c_str(), 0, 2), 0);
  EXPECT_EQ(list.ItemByName(Wide(raster).c_str()), 0);
  // The geoid functions open a matrix read only.
  const int32_t geoid = mapOpenEgm2008Un(Wide(path).c_str());
  // The handle is the list number plus 0xF000F0. Taking that away again gives the entry, which
  // shows that the geoid functions keep their matrices in the shared list.
  ASSERT_GT(geoid, 0xF000F0);
  ASSERT_NE(list.GetMtr(geoid - 0xF000F0), nullptr);
  EXPECT_EQ(list.GetMtr(geoid - 0xF000F0)->IsRmfEdit(), 0);
  // The 7 marks the output: both refused reads below must leave it as it is, and the comparison
  // after the second covers the first as well.
  double g = 7;
  EXPECT_EQ(mapReadEgm2008(geoid, 1, 1.6, 0, &g), 0);
  // No height (here: a method that does not exist) leaves the caller's.
  EXPECT_EQ(mapReadEgm2008(geoid, 9, 0.5, 0.5, &g), 0);
  EXPECT_EQ(g, 7);
  EXPECT_EQ(mapReadEgm2008(geoid, 1, 0.5, 0, nullptr), 0);
  mapCloseEgm2008(geoid);
  EXPECT_EQ(list.GetMtr(geoid - 0xF000F0), nullptr);
  EXPECT_EQ(mapOpenEgm2008Un(Wide(dir.file("none.mtw")).c_str()), 0);
}

}  // namespace
