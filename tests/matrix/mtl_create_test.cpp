// Layer matrices created by TMtl from a creation record: the header, block
// table and layer section it writes (the section compared byte for byte
// with one laid out here from the file's tables), the block grids, the
// refused records and the projection record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/test_paths.h"
#include "matrix/kst_mtl.h"
#include "platform/kst_text.h"
#include "raster/rmf_writer.h"

namespace kst {
namespace {

// A sound record of 10 m elements, each with a two-byte height and eight one-byte layers, 10 bytes
// in all. The tests below change single fields of it to reach their case.
BUILDMTL Build(int rows, int columns, int side = 64) {
  BUILDMTL b{};
  b.Length = 160;
  b.X1 = 1000;
  b.Y1 = 2000;
  b.X2 = 1000 + rows * 10.0;
  b.Y2 = 2000 + columns * 10.0;
  b.ElementInPlane = 10;
  b.LayerCount = 8;
  b.HeightSizeBytes = 2;
  b.LayerSizeBytes = 1;
  b.HeightMeasure = 1;
  b.LayerMeasure = 2;
  b.UserLabel = 0x1234;
  b.Scale = 10000;
  b.BlockSide = side;
  return b;
}

class MtlCreate : public ::testing::Test {
 protected:
  std::u16string Name(const std::string& file) { return Utf8ToUtf16(dir_.file(file)); }
  test::ScratchDir dir_{"mtl_create"};
};

// Creates a matrix, closes it by leaving the scope, and checks the raw bytes: a header of 320, a
// block table of 24 (three blocks of 8 bytes) and a layer section of 1344, one after the other.
// Then it reopens the file to see that the reader agrees.
TEST_F(MtlCreate, TheFileHoldsHeaderBlockTableAndLayerSection) {
  const std::u16string name = Name("new.mtl");
  BUILDMTL build = Build(48, 130);
  {
    TMtl mtl;
    ASSERT_EQ(mtl.Create(name.c_str(), &build, nullptr), 1) << mtl.Error();
  }
  const std::string bytes = rmftest::ReadBytes(Utf16ToUtf8(name));
  ASSERT_GE(bytes.size(), 320u + 24 + 1344);
  EXPECT_EQ(rmftest::Get32(bytes, 0), 0x004C544Du);
  EXPECT_EQ(rmftest::Get32(bytes, 16), 0x1234u);
  EXPECT_EQ(rmftest::Get32(bytes, 52), 80u);   // 8 x (2 + 8 x 1) bits
  EXPECT_EQ(rmftest::Get32(bytes, 56), 48u);   // rows
  EXPECT_EQ(rmftest::Get32(bytes, 60), 130u);  // columns
  // 130 columns in blocks of 64 need three: two full ones and a last one of 130 - 128 = 2 columns.
  EXPECT_EQ(rmftest::Get32(bytes, 64), 3u);    // block columns
  EXPECT_EQ(rmftest::Get32(bytes, 68), 1u);    // block rows
  EXPECT_EQ(rmftest::Get32(bytes, 72), 48u);   // block height: the rows
  EXPECT_EQ(rmftest::Get32(bytes, 76), 64u);
  EXPECT_EQ(rmftest::Get32(bytes, 80), 48u);
  EXPECT_EQ(rmftest::Get32(bytes, 84), 2u);    // cut block width
  EXPECT_EQ(rmftest::Get32(bytes, 104), 320u);
  EXPECT_EQ(rmftest::Get32(bytes, 108), 24u);
  EXPECT_EQ(int32_t(rmftest::Get32(bytes, 124)), -1);
  EXPECT_EQ(rmftest::Get32(bytes, 236), 344u);
  EXPECT_EQ(rmftest::Get32(bytes, 240), 1344u);
  // No block has been stored yet, so its table entries are all zero.
  EXPECT_EQ(bytes.substr(320, 24), std::string(24, '\0'));
  // The layer section from the tables.
  std::string section(1344, '\0');
  // Only the fields set here may differ from zero: the whole section is compared, so a stray byte
  // anywhere in it fails the test.
  rmftest::Put32(section, 0, 0x7FFF7FFE);
  rmftest::Put32(section, 4, 1344);
  rmftest::Put32(section, 8, 8);
  rmftest::Put32(section, 16, 2);
  rmftest::Put32(section, 20, 1);
  rmftest::Put32(section, 24, 255);
  rmftest::Put32(section, 28, 2);
  EXPECT_EQ(bytes.substr(344, 1344), section);

  TMtl reopened;
  ASSERT_EQ(reopened.Open(name.c_str(), 0x80000000u), 1) << reopened.Error();
  EXPECT_EQ(reopened.LayerCount(), 8u);
  EXPECT_EQ(reopened.ElementSizeBytes(), 10);
  EXPECT_DOUBLE_EQ(reopened.PowerUnitToMeter(250), 2.5);  // centimetres
  EXPECT_DOUBLE_EQ(reopened.PseudoCode(), -32767.0);
  EXPECT_DOUBLE_EQ(reopened.Precision(), 1000);
  EXPECT_DOUBLE_EQ(reopened.MeterInElement(), 10);
  EXPECT_DOUBLE_EQ(reopened.LocationX(), 1000);
  EXPECT_DOUBLE_EQ(reopened.LocationY(), 2000);
  // Without a projection record the map type reads -1.
  EXPECT_EQ(reopened.MapType(), -1);
}

TEST_F(MtlCreate, RefusedRecordsAndBlockGrids) {
  BUILDMTL shortRecord = Build(48, 130);
  shortRecord.Length = 96;
  TMtl mtl;
  EXPECT_EQ(mtl.Create(Name("short.mtl").c_str(), &shortRecord, nullptr), 0);
  EXPECT_EQ(mtl.Error(), 60040);
  // The refusal also writes the error code over the record's Length, so a caller must set Length
  // again before reusing the record.
  EXPECT_EQ(shortRecord.Length, 60040u);
  // The record is checked before the file is made, so nothing is left on the disk.
  EXPECT_EQ(std::fopen(dir_.file("short.mtl").c_str(), "rb"), nullptr);
  EXPECT_EQ(mtl.Create(nullptr, &shortRecord, nullptr), 0);
  EXPECT_EQ(mtl.Create(Name("null.mtl").c_str(), nullptr, nullptr), 0);

  // A side of 0 or 100 is replaced by 64. With 128 columns the last block is full, so the cut
  // width is 64 and not 0; with 10 columns the single block narrows to 10.
  struct Case {
    int columns, side, blockColumns, cut, width;
  } cases[] = {{10, 64, 1, 10, 10}, {128, 64, 2, 64, 64}, {130, 64, 3, 2, 64}, {130, 0, 3, 2, 64}, {130, 100, 3, 2, 64}};
  for (const Case& c : cases) {
    BUILDMTL build = Build(20, c.columns, c.side);
    TMtl made;
    ASSERT_EQ(made.Create(Name("grid.mtl").c_str(), &build, nullptr), 1) << c.columns;
    // The side actually used is written back into the caller's record.
    EXPECT_EQ(build.BlockSide, 64);
    EXPECT_EQ(made.BlockColumnCount(), c.blockColumns) << c.columns;
    EXPECT_EQ(int(made.CutBlockWidth()), c.cut) << c.columns;
    EXPECT_EQ(made.BlockWidth(), c.width) << c.columns;
  }
}

TEST_F(MtlCreate, AMatrixLargerThanTheDiskIsRefusedBeforeAnyFile) {
  // 2e9 x 2e9 elements of 10 bytes: far more than any disk holds.
  BUILDMTL build = Build(16, 16);
  // 4e18 elements of 10 bytes make 4e19 bytes, more than 64 bits can hold (about 1.8e19). A size
  // worked out in wrapping integers could look small enough to pass.
  build.X2 = build.X1 + 2e9 * build.ElementInPlane;
  build.Y2 = build.Y1 + 2e9 * build.ElementInPlane;
  TMtl mtl;
  EXPECT_EQ(mtl.Create(Name("huge.mtl").c_str(), &build, nullptr), 0);
  EXPECT_EQ(mtl.Error(), 60002);
  EXPECT_EQ(std::fopen(dir_.file("huge.mtl").c_str(), "rb"), nullptr);
  // The record itself was sound: it keeps its length.
  EXPECT_EQ(build.Length, 160u);
}

// The projection is applied after the matrix is written. A bad one makes Create return 0, yet the
// file stays and opens as a complete matrix, so a failed Create does not mean that no file exists.
TEST_F(MtlCreate, AProjectionRecordOfLengthZeroFailsAfterWriting) {
  BUILDMTL build = Build(16, 16);
  MTRPROJECTIONDATA projection{};
  {
    TMtl mtl;
    EXPECT_EQ(mtl.Create(Name("projected.mtl").c_str(), &build, &projection), 0);
    EXPECT_EQ(mtl.Error(), 60040);
  }
  TMtl reopened;
  EXPECT_EQ(reopened.Open(Name("projected.mtl").c_str(), 0x80000000u), 1);
  EXPECT_EQ(reopened.LayerCount(), 8u);
  // A record of length 128 is taken.
  projection.Length = 128;
  projection.MapType = 11;
  projection.ProjectionType = 17;
  projection.ZoneNumber = 37;
  {
    TMtl mtl;
    ASSERT_EQ(mtl.Create(Name("utm.mtl").c_str(), &build, &projection), 1);
  }
  // The same object opens the second file with no Close in between, and must then report the new
  // file's projection.
  ASSERT_EQ(reopened.Open(Name("utm.mtl").c_str(), 0x80000000u), 1);
  EXPECT_EQ(reopened.MapType(), 11);
  EXPECT_EQ(reopened.ZoneNumber(), 37);
}

}  // namespace
}  // namespace kst
