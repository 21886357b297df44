// Point matrices: files made by TMtd and reopened point for point, the
// block pool (never more than its slots, evicted changed blocks read back
// unchanged, the stamp wrap), the placement and encoding rules, and files
// laid out byte by byte, sound and damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "matrix/kst_mtd.h"
#include "matrix/mtl_writer.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// The mode goes to Open as its second argument. Most tests reopen read-only, while the damaged
// files are opened for writing so that a stray write would show in their bytes.
constexpr uint32_t kReadWrite = 0xC0000000u;
constexpr uint32_t kReadOnly = 0x80000000u;

// rows x columns elements of 10 m from (1000, 2000); element blocks of
// side elements, so point blocks of side / 8 elements.
BUILDMTL Build(int rows, int columns, int side = 64, int format = 0) {
  // The braces zero every field, so whatever is not set below reaches the matrix as 0.
  BUILDMTL b{};
  b.Length = 160;
  b.X1 = 1000;
  b.Y1 = 2000;
  // X runs north with the rows and Y east with the columns, so 64 rows end at X = 1640 and 48
  // columns at Y = 2480.
  b.X2 = 1000 + rows * 10.0;
  b.Y2 = 2000 + columns * 10.0;
  b.ElementInPlane = 10;
  b.LayerCount = 1;
  b.HeightSizeBytes = 0;
  b.LayerSizeBytes = 4;
  b.Scale = 10000;
  b.BlockSide = side;
  // Three codes, 0 to 2: asking for code 3 is already out of range.
  b.CodeCount = 3;
  b.PointFormat = format;
  return b;
}

// GoogleTest builds a new fixture object for each test. Name turns a file name in the scratch
// directory into the UTF-16 path that TMtd takes; MtdFileTest below builds on the same helper.
class MtdTest : public ::testing::Test {
 protected:
  std::u16string Name(const std::string& file) { return Utf8ToUtf16(dir_.file(file)); }
  test::ScratchDir dir_{"mtd"};
};

// Puts 900 random points, closes the matrix by leaving the inner scope, and reads it back block by
// block through a second object, so that what is compared has passed through the file and not just
// the block pool.
TEST_F(MtdTest, PointsCodesAndCountsSurviveClosingAndReopening) {
  const std::u16string name = Name("points.mtd");
  BUILDMTL build = Build(64, 48, 64);  // point blocks of 80 m: 8 x 6
  // One capacity for each of the 48 blocks. With 40 places each there is room for 1920 points,
  // about twice what is put.
  std::vector<int> capacities(48, 40);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(1000, 1640), y(2000, 2480), z(-250, 900);
  std::vector<XYZC> put;
  {
    TMtd mtd;
    ASSERT_EQ(mtd.CreateByBlockPointCount(name.c_str(), &build, capacities.data(), nullptr), 1) << mtd.Error();
    EXPECT_EQ(mtd.BlockMtdStringCount(), 8);
    EXPECT_EQ(mtd.BlockMtdColumnCount(), 6);
    EXPECT_EQ(mtd.MaxBlockPointCount(), 40);
    EXPECT_EQ(mtd.CodeCount(), 3);
    // Counts accepted points, not attempts. A point refused by a full block is not recorded, and
    // the next attempt takes the same code again, so the 900 points carry each of the three codes
    // exactly 300 times.
    while (put.size() < 900) {
      // Whole millimetres, so the stored points compare exactly.
      XYZC p{std::round(x(random) * 1000) / 1000, std::round(y(random) * 1000) / 1000,
             std::round(z(random) * 1000) / 1000, uint32_t(put.size() % 3)};
      if (mtd.PutPlaneMtdDot(&p) == 1) put.push_back(p);
    }
    ASSERT_NE(mtd.CodeName(1, "ground"), nullptr);
    EXPECT_EQ(mtd.CodeColor(2, 0x00A0B0C0u), 0x00A0B0C0u);
    // The count is handed over here as a value, the 300 points of code 0, and the reopened matrix
    // must return the same number.
    EXPECT_EQ(mtd.CodePointCount(0, 300), 300);
    mtd.ModelDensity(0.0029);
    // Code 3 is one past the last: the call returns 0 and leaves 60005 in Error.
    EXPECT_EQ(mtd.CodeColor(3), 0u);
    EXPECT_EQ(mtd.Error(), 60005);
  }
  TMtd mtd;
  ASSERT_EQ(mtd.Open(name.c_str(), kReadOnly), 1) << mtd.Error();
  EXPECT_EQ(mtd.PointCount(), 900);
  EXPECT_EQ(mtd.CodeCount(), 3);
  EXPECT_STREQ(mtd.CodeName(1), "ground");
  EXPECT_EQ(mtd.CodeColor(2), 0x00A0B0C0u);
  EXPECT_EQ(mtd.CodePointCount(0), 300);
  EXPECT_DOUBLE_EQ(mtd.ModelDensity(), 0.0029);
  // The matrix hands the points out by block, not in the order they were put, so both sides are
  // compared as sorted collections. A multiset keeps repeated points, which a set would merge.
  std::multiset<std::tuple<double, double, double, uint32_t>> want, got;
  for (const XYZC& p : put) want.insert({p.X, p.Y, p.Z, p.Code});
  int total = 0;
  // Rows count from the northern edge southwards, columns from the western edge eastwards. A point
  // at X = 1005 gives (1640 - 1005) / 80 = 7.9, which is row 7, the southernmost.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 6; ++c) {
      const int n = mtd.MtdBlockPointCount(r, c);
      total += n;
      for (int i = 0; i < n; ++i) {
        XYZC p{};
        ASSERT_EQ(mtd.GetMtdDot(r, c, i, &p), 1);
        // Each point lies in the block of its place.
        EXPECT_EQ(int((1640 - p.X) / 80), r);
        EXPECT_EQ(int((p.Y - 2000) / 80), c);
        // Rounding to millimetres again yields the same double as the rounding before the put, so
        // a last-bit difference from decoding cannot upset the exact comparison.
        got.insert({std::round(p.X * 1000) / 1000, std::round(p.Y * 1000) / 1000, std::round(p.Z * 1000) / 1000,
                    p.Code});
      }
    }
  EXPECT_EQ(total, 900);
  EXPECT_EQ(got, want);
}

// Heights are kept as signed whole millimetres, so -12.5 m has to come back from a stored -12500.
TEST_F(MtdTest, HeightsBelowTheBaseKeepTheirSign) {
  const std::u16string name = Name("below.mtd");
  // With only 16 elements to a side the block shrinks from 64 to 16 elements. An eighth of that is
  // 2 elements or 20 m, which gives eight point blocks each way.
  BUILDMTL build = Build(16, 16, 64);  // 20-metre point blocks: 8 x 8
  std::vector<int> capacities(64, 4);
  {
    TMtd mtd;
    ASSERT_EQ(mtd.CreateByBlockPointCount(name.c_str(), &build, capacities.data(), nullptr), 1);
    const XYZC p{1010, 2010, -12.5, 1};
    ASSERT_EQ(mtd.PutPlaneMtdDot(&p), 1);
  }
  TMtd mtd;
  ASSERT_EQ(mtd.Open(name.c_str(), kReadOnly), 1);
  XYZC p{};
  // X = 1010 gives (1160 - 1010) / 20 = 7.5 and Y = 2010 gives 10 / 20 = 0.5, hence block (7, 0).
  ASSERT_EQ(mtd.GetMtdDot(7, 0, 0, &p), 1);
  EXPECT_NEAR(p.Z, -12.5, 1e-9);
}

// Cycles through 200 blocks with 64 slots, so a block is long gone from the pool when its next
// turn comes. A changed block that was not written out on eviction, or was read back into the
// wrong place, would lose points or show foreign ones.
TEST_F(MtdTest, ThePoolHoldsAtMostItsSlotsAndEvictedBlocksComeBackUnchanged) {
  const std::u16string name = Name("pool.mtd");
  BUILDMTL build = Build(160, 160, 16);  // point blocks of 2 elements: 80 x 80
  std::vector<int> capacities(6400, 5);
  TMtd mtd;
  ASSERT_EQ(mtd.CreateByBlockPointCount(name.c_str(), &build, capacities.data(), nullptr), 1) << mtd.Error();
  ASSERT_EQ(mtd.BufferMtdCount(), 64);
  // 200 blocks, each given three points in three passes, so every block is
  // evicted changed and read back between the passes.
  for (int pass = 0; pass < 3; ++pass) {
    // Puts the counter near the top of its range before the last pass, so that the pass itself
    // carries it over the wrap while changed blocks sit in the pool. Without a wrap it would stay
    // far above the 1000 checked below.
    if (pass == 2) mtd.StampCounterMtd(0x7FFFFFF0 - 50);
    for (int b = 0; b < 200; ++b) {
      // Spreads the blocks over 80 rows and the columns 1, 31 and 61, so that no two of the 200
      // numbers share a block.
      const int r = b % 80, c = b / 80 * 30 + 1;
      // Height and code name the block and the pass, so a mixed-up block is noticed. For b = 81 in
      // pass 2 the block is (1, 31), X is 2565 and Z is 181.2.
      const XYZC p{1000 + (79 - r) * 20 + 3.0 + pass, 2000 + c * 20 + 5.0, 100.0 + b + pass / 10.0, uint32_t(b)};
      ASSERT_EQ(mtd.PutPlaneMtdDot(&p), 1) << b;
      // No block may sit in two slots at once: the two copies would take different changes and one
      // would overwrite the other. A negative number marks a slot without a block.
      std::set<int> held;
      for (int s = 0; s < mtd.BufferMtdCount(); ++s)
        if (mtd.SlotBlockMtd(s) >= 0) {
          EXPECT_TRUE(held.insert(mtd.SlotBlockMtd(s)).second);
        }
      ASSERT_LE(held.size(), 64u);
    }
  }
  // The counter wrapped: stamps start again from 1.
  EXPECT_LT(mtd.StampCounterMtd(), 1000);
  // Reads through the same open matrix, so these blocks too come partly from the file. Points keep
  // the order they were put in, so the index within a block equals the pass.
  for (int b = 0; b < 200; ++b) {
    const int r = b % 80, c = b / 80 * 30 + 1;
    ASSERT_EQ(mtd.MtdBlockPointCount(r, c), 3);
    for (int pass = 0; pass < 3; ++pass) {
      XYZC p{};
      ASSERT_EQ(mtd.GetMtdDot(r, c, pass, &p), 1);
      EXPECT_NEAR(p.X, 1000 + (79 - r) * 20 + 3.0 + pass, 1e-9);
      EXPECT_NEAR(p.Z, 100.0 + b + pass / 10.0, 1e-9);
      // The codes run up to 199 although the record declares three: a point keeps the code it was
      // given.
      EXPECT_EQ(p.Code, uint32_t(b));
    }
  }
}

TEST_F(MtdTest, PlacementCapacityAndEncoding) {
  EXPECT_EQ(MtdRecordSize(0), 16);
  EXPECT_EQ(MtdRecordSize(1), 24);
  // Formats 0 and 1 have a record size; for another format the size is 0.
  EXPECT_EQ(MtdRecordSize(2), 0);
  int rows = 0, columns = 0;
  // A point block is an eighth of the element block: 256 / 8 = 32 elements. Then 1000 / 32 = 31.25
  // and 600 / 32 = 18.75 are rounded up to 32 rows and 19 columns.
  ASSERT_TRUE(MtdBlockGrid(1000, 600, 256, rows, columns));
  EXPECT_EQ(rows, 32);
  EXPECT_EQ(columns, 19);
  // 4 / 8 is 0 in whole numbers, so there is no point block to build a grid from.
  EXPECT_FALSE(MtdBlockGrid(1000, 600, 4, rows, columns));

  // An element block of 4 rows gives no point block: nothing is created.
  BUILDMTL small = Build(16, 16, 4);
  TMtd refused;
  EXPECT_EQ(refused.Create(Name("small.mtd").c_str(), &small, 10, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("small.mtd")));

  // After Create every capacity is 0.
  BUILDMTL build = Build(16, 16, 64);  // 20-metre point blocks: 8 x 8
  TMtd plain;
  ASSERT_EQ(plain.Create(Name("plain.mtd").c_str(), &build, 10, nullptr), 1);
  const XYZC inside{1050, 2050, 5, 0};
  EXPECT_EQ(plain.PutPlaneMtdDot(&inside), 0);
  // A full block refuses the point with result 0 but sets no error, unlike a point outside the
  // frame, which gives 60005. Callers need Error to tell the two apart.
  EXPECT_EQ(plain.Error(), 0);
  plain.Close();

  std::vector<int> capacities(64, 3);
  TMtd mtd;
  ASSERT_EQ(mtd.CreateByBlockPointCount(Name("cap.mtd").c_str(), &build, capacities.data(), nullptr), 1);
  // Fills the three places of block (5, 2); the fourth put must fail quietly.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mtd.PutPlaneMtdDot(&inside), 1);
  EXPECT_EQ(mtd.PutPlaneMtdDot(&inside), 0);
  EXPECT_EQ(mtd.Error(), 0);
  // The frame includes its edges. At X = 1000 the division gives (1160 - 1000) / 20 = 8, one past
  // the last row, and the point goes into row 7; the eastern edge works the same way. Row and
  // column matter only for accepted points.
  struct Case {
    double x, y;
    int result, error, row, column;
  } cases[] = {
      {1000, 2100, 1, 0, 7, 5},           // southern edge: the last row
      {1160, 2160, 1, 0, 0, 7},           // north-east corner
      {1100, 2160, 1, 0, 3, 7},           // eastern edge: the last column
      {999.999, 2050, 0, 60005, 0, 0},    // 1 mm south
      {1050, 2160.001, 0, 60005, 0, 0},   // 1 mm east
      {NAN, 2050, 0, 60005, 0, 0},
  };
  for (const Case& c : cases) {
    // Clears what an earlier case left behind, since an accepted put is expected to show error 0.
    mtd.Error(0);
    const int before = c.result ? mtd.MtdBlockPointCount(c.row, c.column) : 0;
    const XYZC p{c.x, c.y, 1, 0};
    EXPECT_EQ(mtd.PutPlaneMtdDot(&p), c.result) << c.x << " " << c.y;
    EXPECT_EQ(mtd.Error(), c.error);
    if (c.result) {
      EXPECT_EQ(mtd.MtdBlockPointCount(c.row, c.column), before + 1);
    }
  }
  // Half a millimetre up: X = LocationX + 12.3456 is stored as 12346.
  const XYZC rounded{1012.3456, 2001, 2, 9};
  ASSERT_EQ(mtd.PutPlaneMtdDot(&rounded), 1);
  const char* block = mtd.GetBlockMtdAddress(7, 0);
  ASSERT_NE(block, nullptr);
  MTDPOINT stored;
  // Records of 16 bytes follow each other in the order of the puts, so the newest is at count - 1.
  // Copying it out avoids relying on the alignment of the buffer.
  std::memcpy(&stored, block + 16 * (mtd.MtdBlockPointCount(7, 0) - 1), 16);
  EXPECT_EQ(stored.X, 12346);
  EXPECT_EQ(stored.Y, 1000);
  EXPECT_EQ(stored.Z, 2000);
  // A height that does not fit 32 bits of millimetres is refused.
  const XYZC huge{1012, 2001, 3e6, 0};
  // 3e6 m are 3,000,000,000 mm, above the largest signed 32-bit value of 2,147,483,647.
  EXPECT_EQ(mtd.PutPlaneMtdDot(&huge), 0);
  EXPECT_EQ(mtd.Error(), 60040);
  // The laser form does not go into a plain matrix.
  XYZCLAS las{};
  las.X = 1010;
  las.Y = 2010;
  const int count = mtd.MtdBlockPointCount(7, 0);
  EXPECT_EQ(mtd.PutPlaneMtdDotLas(&las), 0);
  EXPECT_EQ(mtd.MtdBlockPointCount(7, 0), count);
  // Rows run from 0 to 7, so row 8 has no address.
  EXPECT_EQ(mtd.GetBlockMtdAddress(8, 0), nullptr);
  EXPECT_EQ(mtd.Error(), 60040);
}

// Several attributes are given wider than their fields. Each must be cut to its own bits before
// packing: an uncut classification of 0x1FF would spill into the scan angle above it.
TEST_F(MtdTest, LaserPointsKeepTheirAttributeBits) {
  const std::u16string name = Name("laser.mtd");
  BUILDMTL build = Build(16, 16, 64, 1);
  std::vector<int> capacities(64, 2);
  XYZCLAS p{};
  p.X = 1020;
  p.Y = 2030;
  p.Z = 7.25;
  p.Code = 2;
  p.ReturnNumber = 9;       // 3 bits: 1
  p.NumberOfReturns = 5;
  p.ScanDirection = 3;      // 1 bit: 1
  p.EdgeOfFlightLine = 0;
  p.Classification = 0x1FF; // 8 bits: 0xFF
  p.ScanAngle = 0x80;
  p.UserData = 0x42;
  p.Value1 = 0x12345;       // 16 bits: 0x2345
  p.Value2 = 7;
  {
    TMtd mtd;
    ASSERT_EQ(mtd.CreateByBlockPointCount(name.c_str(), &build, capacities.data(), nullptr), 1);
    EXPECT_EQ(mtd.PointFormat(), 1);
    const XYZC plain{1020, 2030, 1, 0};
    // The refusal works both ways: a laser matrix does not take the plain form either.
    EXPECT_EQ(mtd.PutPlaneMtdDot(&plain), 0);
    ASSERT_EQ(mtd.PutPlaneMtdDotLas(&p), 1);
    // The current slot holds the new block, changed.
    EXPECT_EQ(mtd.BitsMtd(), mtd.GetBlockMtdAddress(7, 1));
    EXPECT_EQ(mtd.IsDirtyMtd(), 1);
  }
  TMtd mtd;
  ASSERT_EQ(mtd.Open(name.c_str(), kReadOnly), 1);
  // X = 1020 lies exactly on the line between two rows: (1160 - 1020) / 20 = 7, so it belongs to
  // the southern one.
  const char* block = mtd.GetBlockMtdAddress(7, 1);
  ASSERT_NE(block, nullptr);
  MTDPOINTLAS stored;
  std::memcpy(&stored, block, 24);
  // From the lowest bit: return number 3 bits, number of returns 3, scan direction 1, edge flag 1,
  // then a byte each for classification, scan angle and user data. Together this is 0x4280FF69.
  EXPECT_EQ(stored.Attributes, 1u | 5u << 3 | 1u << 6 | 0xFFu << 8 | 0x80u << 16 | 0x42u << 24);
  EXPECT_EQ(stored.Value1, 0x2345);
  XYZCLAS back{};
  ASSERT_EQ(mtd.GetMtdDotLas(7, 1, 0, &back), 1);
  EXPECT_NEAR(back.Z, 7.25, 1e-9);
  EXPECT_EQ(back.ReturnNumber, 1);
  EXPECT_EQ(back.Classification, 0xFF);
  EXPECT_EQ(back.Value2, 7);
}

// Files laid out byte by byte: the sound one, the format and code-table
// rules of opening, and damaged tables.
class MtdFileTest : public MtdTest {
 protected:
  // Returns the UTF-16 name of the file just written, so the call can stand directly inside Open.
  std::u16string Write(const std::string& file, const std::string& bytes) {
    rmftest::WriteBytes(dir_.file(file), bytes);
    return Name(file);
  }
  // The records are listed block by block along the first row: two points in block 0, none in 1
  // and 2, one in block 3. Coordinates are millimetres from the matrix's corner.
  static mtltest::PointLayout Layout() {
    mtltest::PointLayout p;
    p.records = {mtltest::PointRecord(150000, 20000, 12000, 1) + mtltest::PointRecord(151000, 21000, -3000, 0),
                 "", "", mtltest::PointRecord(10, 20, 30, 1)};
    return p;
  }
};

TEST_F(MtdFileTest, ALaidOutFileOpensWithItsTables) {
  const std::u16string name = Write("sound.mtd", mtltest::PointMatrixFile(Layout()));
  TMtd mtd;
  ASSERT_EQ(mtd.Open(name.c_str(), kReadOnly), 1) << mtd.Error();
  EXPECT_EQ(mtd.BlockMtdCount(), 50);
  EXPECT_EQ(mtd.NonZeroBlockMtdCount(), 2);
  EXPECT_EQ(mtd.PointCount(), 3);
  EXPECT_STREQ(mtd.CodeName(1), "code 1");
  EXPECT_EQ(mtd.CodeFlag(1), 101);
  XYZC p{};
  ASSERT_EQ(mtd.GetMtdDot(0, 0, 1, &p), 1);
  // The corner is at (5000, 7000): 151000 mm make 5151 and 21000 mm make 7021.
  EXPECT_DOUBLE_EQ(p.X, 5151.0);
  EXPECT_DOUBLE_EQ(p.Y, 7021.0);
  EXPECT_DOUBLE_EQ(p.Z, -3.0);
  ASSERT_EQ(mtd.GetMtdDot(0, 3, 0, &p), 1);
  EXPECT_DOUBLE_EQ(p.X, 5000.01);
  // Block (0, 3) holds a single point, so index 1 is refused with 60040.
  EXPECT_EQ(mtd.GetMtdDot(0, 3, 1, &p), 0);
  EXPECT_EQ(mtd.Error(), 60040);
}

TEST_F(MtdFileTest, FormatAndCodeTableRulesOfOpening) {
  {
    mtltest::PointLayout p = Layout();
    // An unknown point format does not stop the opening: it is taken as format 0.
    p.format = 7;
    p.records.clear();
    const std::u16string name = Write("format7.mtd", mtltest::PointMatrixFile(p));
    TMtd mtd;
    ASSERT_EQ(mtd.Open(name.c_str(), kReadWrite), 1) << mtd.Error();
    EXPECT_EQ(mtd.PointFormat(), 0);
    EXPECT_EQ(mtd.IsLayerDesc(), 1);
  }
  {
    mtltest::PointOffsets at;
    std::string bytes = mtltest::PointMatrixFile(Layout(), &at);
    // Without a code table the matrix does not open, and the object stays inactive.
    rmftest::Put32(bytes, at.addition + 112, 0);
    TMtd mtd;
    EXPECT_EQ(mtd.Open(Write("nocodes.mtd", bytes).c_str(), kReadOnly), 0);
    EXPECT_EQ(mtd.Error(), 60005);
    EXPECT_FALSE(mtd.IsActive());
  }
  {
    mtltest::PointLayout p = Layout();
    // A code length of 0 overrides the stated count of 5: the matrix opens with one code and a
    // description length of 128.
    p.codeLength = 0;
    p.codeCount = 5;
    TMtd mtd;
    ASSERT_EQ(mtd.Open(Write("onecode.mtd", mtltest::PointMatrixFile(p)).c_str(), kReadOnly), 1) << mtd.Error();
    EXPECT_EQ(mtd.CodeCount(), 1);
    EXPECT_EQ(mtd.CodeDescLength(), 128);
  }
}

TEST_F(MtdFileTest, DamagedTablesAreRefusedAndTheFileKept) {
  mtltest::PointOffsets at;
  const std::string sound = mtltest::PointMatrixFile(Layout(), &at);
  // Each case replaces one 32-bit field of the sound file. The table of 80 bytes is too short for
  // 50 blocks, and a length of 0x7FFFFFF0 passes the signed 32-bit range once the table's offset
  // is added, so a check that wraps would accept it.
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  } cases[] = {
      {"count above capacity", at.blocks + 4, 9},
      {"negative count", at.blocks + 4, 0xFFFFFFFFu},
      {"capacity above the block limit", at.blocks + 8, 9},
      {"negative block limit", at.addition + 88, 0xFFFFFFFFu},
      {"huge block limit", at.addition + 88, 0x7FFFFFFFu},
      {"block table too short", at.addition + 84, 80},
      {"block table beyond the file", at.addition + 84, 0x7FFFFFF0u},
      {"block table offset beyond the file", at.addition + 80, 0x00F00000u},
      {"block columns", at.addition + 96, 3},
      {"block rows", at.addition + 100, 0xFFFFFFFFu},
      {"code count past the table", at.addition + 116, 200},
      {"code table beyond the file", at.addition + 112, 0x00F00000u},
      {"huge code table", at.addition + 116, 0x7FFFFFFFu},
  };
  for (const Case& c : cases) {
    // Starts from the sound bytes each time, so a refusal is due to this one field.
    std::string bytes = sound;
    rmftest::Put32(bytes, c.offset, c.value);
    const std::u16string name = Write("damaged.mtd", bytes);
    TMtd mtd;
    EXPECT_EQ(mtd.Open(name.c_str(), kReadWrite), 0) << c.what;
    EXPECT_TRUE(mtd.Error() == 60005 || mtd.Error() == 60003) << c.what << " " << mtd.Error();
    EXPECT_FALSE(mtd.IsActive());
    // Opening for writing must not touch a file it refuses.
    EXPECT_EQ(rmftest::ReadBytes(dir_.file("damaged.mtd")), bytes) << c.what;
  }
  // Cut at every length: refused or read within its buffers.
  for (size_t cut = 0; cut < sound.size(); cut += 7) {
    const std::u16string name = Write("cut.mtd", sound.substr(0, cut));
    TMtd mtd;
    // Whether a cut file opens is left open; one that does must survive a height query and point
    // reads. The step of 7 is odd, so the cuts fall at every alignment within a field.
    if (mtd.Open(name.c_str(), kReadOnly)) {
      double h = 0;
      mtd.GetPlaneMtdHeight(h, 5100, 7050);
      XYZC p{};
      for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 5; ++c) mtd.GetMtdDot(r, c, 0, &p);
    }
  }
  // Random bytes over the tables.
  std::mt19937 random(3);
  // The seed is fixed, so the same 200 damaged files come up on each run. The random offsets start
  // at the block-table fields and end within the file.
  for (int round = 0; round < 200; ++round) {
    std::string bytes = sound;
    for (int k = 0; k < 4; ++k) {
      const size_t offset = at.addition + 80 + random() % (bytes.size() - at.addition - 80);
      bytes[offset] = char(random());
    }
    TMtd mtd;
    if (mtd.Open(Write("noise.mtd", bytes).c_str(), kReadOnly)) {
      double h = 0;
      mtd.GetPlaneMtdHeight(h, 5100, 7050);
      XYZC p{};
      for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 5; ++c)
          for (int i = 0; i < mtd.MtdBlockPointCount(r, c); ++i) mtd.GetMtdDot(r, c, i, &p);
    }
  }
}

}  // namespace
}  // namespace kst
