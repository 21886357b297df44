// Layer matrix files laid out byte by byte (the container writer of the
// raster tests and a layer section from the file's tables) opened by TMtl:
// field for field, the point-matrix type, the older form and its write
// back, refusals of malformed sections, layer indexes and the description.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "matrix/kst_mtl.h"
#include "platform/kst_text.h"
#include "matrix/mtl_writer.h"
#include "raster/rmf_writer.h"

namespace kst {
namespace {

using rmftest::Put32;
using mtltest::MatrixFile;

class MtlFile : public ::testing::Test {
 protected:
  std::u16string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.file(name);
    rmftest::WriteBytes(path, bytes);
    return Utf8ToUtf16(path);
  }
  test::ScratchDir dir_{"mtl_file"};
};

TEST_F(MtlFile, AWrittenMatrixOpensFieldForField) {
  const std::u16string name = Write("layers.mtl", MatrixFile(0x004C544D, false));
  TMtl mtl;
  ASSERT_EQ(mtl.Open(name.c_str(), 0x80000000u), 1) << mtl.Error();
  EXPECT_EQ(mtl.LayerCount(), 3u);
  EXPECT_EQ(mtl.MaterialCount(), 2u);
  EXPECT_EQ(mtl.HeightSizeBytes(), 2u);
  EXPECT_EQ(mtl.LayerSizeBytes(), 1u);
  EXPECT_EQ(mtl.LayerPseudoCode(), 255u);
  EXPECT_EQ(mtl.ElementSizeBytes(), 5);
  EXPECT_EQ(mtl.BotLevelMeter(), 50.0);
  EXPECT_STREQ(mtl.MaterialFileName(), "clay.mat");
  EXPECT_DOUBLE_EQ(mtl.PowerUnitToMeter(25), 2.5);  // decimetres
  EXPECT_DOUBLE_EQ(mtl.PowerMeterToUnit(2.5), 25);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(mtl.MaterialCode(n), uint32_t(6 + n));
    EXPECT_EQ(mtl.LayerColor(n), uint32_t(0x112232 + n));
    EXPECT_EQ(mtl.MaxLayerHeight(n), uint32_t(89 + n));
    EXPECT_EQ(std::string(mtl.ShortName(n)), "Sand" + std::to_string(n));
    EXPECT_EQ(std::string(mtl.LongName(n)), "Sand layer " + std::to_string(n));
  }
  for (int n : {0, 4, -1}) {
    mtl.Error(0);
    EXPECT_EQ(mtl.LayerColor(n), 0u) << n;
    EXPECT_EQ(mtl.Error(), 60005) << n;
    EXPECT_EQ(mtl.ShortName(n), nullptr);
  }
  // The largest total thickness from the heights when none is stored.
  mtl.Minimum(80);
  mtl.Maximum(120);
  EXPECT_DOUBLE_EQ(mtl.MaxSummaryPowerMeter(), 70);

  MTLDESCRIBE describe{};
  describe.View = 5;
  ASSERT_EQ(mtl.GetMtlDescribe(&describe), 1);
  EXPECT_EQ(describe.LayerCount, 3);
  EXPECT_EQ(describe.View, 5u);
  EXPECT_EQ(describe.HeightExist, 1u);
  EXPECT_DOUBLE_EQ(describe.X2, 5000 + 20 * 10.0);
  EXPECT_DOUBLE_EQ(describe.Y2, 7000 + 10 * 10.0);
  EXPECT_STREQ(describe.MaterialFileName, "clay.mat");
  EXPECT_EQ(mtl.GetMtlDescribe(nullptr), 0);
  mtl.Close();
  EXPECT_EQ(mtl.LayerCount(), 0u);
  EXPECT_EQ(mtl.Error(), 60001);
}

TEST_F(MtlFile, PointMatricesOpenAndHeightMatricesAreRefused) {
  TMtl mtl;
  EXPECT_EQ(mtl.Open(Write("points.mtd", MatrixFile(0x0044544D, false)).c_str(), 0x80000000u), 1);
  EXPECT_EQ(mtl.LayerCount(), 3u);
  EXPECT_EQ(mtl.Open(Write("heights.mtw", MatrixFile(0x0057544D, false)).c_str(), 0x80000000u), 0);
  EXPECT_EQ(mtl.Error(), 60005);
  EXPECT_EQ(mtl.IsActive(), 0);
}

TEST_F(MtlFile, MalformedSectionsAreRefused) {
  struct Case {
    size_t at;
    uint32_t value;
  } cases[] = {
      {240, 0},           // no section length
      {236, 0},           // no section
      {240, 0x7FFFFFF0},  // a length past the file
  };
  for (const Case& c : cases) {
    std::string f = MatrixFile(0x004C544D, false);
    Put32(f, c.at, c.value);
    TMtl mtl;
    EXPECT_EQ(mtl.Open(Write("bad.mtl", f).c_str(), 0x80000000u), 0) << c.at;
    EXPECT_EQ(mtl.Error(), 60005) << c.at;
  }
  // A layer count beyond the section, and an element too small for it.
  std::string f = MatrixFile(0x004C544D, false);
  const uint32_t at = rmftest::Get32(f, 236);
  Put32(f, at + 8, 9);
  TMtl mtl;
  EXPECT_EQ(mtl.Open(Write("count.mtl", f).c_str(), 0x80000000u), 0);
  EXPECT_EQ(mtl.Error(), 60005);
  f = MatrixFile(0x004C544D, false);
  Put32(f, 52, 8 * 4);  // four bytes per element for 2 + 3 x 1
  EXPECT_EQ(mtl.Open(Write("small.mtl", f).c_str(), 0x80000000u), 0);
  EXPECT_EQ(mtl.Error(), 60005);
}

TEST_F(MtlFile, OlderFormIsReadAndWrittenBackReadable) {
  const std::string tail(64, char(0xAB));
  const std::u16string name = Write("old.mtl", MatrixFile(0x004C544D, true, tail));
  const std::string before = rmftest::ReadBytes(Utf16ToUtf8(name));
  {
    TMtl mtl;
    ASSERT_EQ(mtl.Open(name.c_str(), 0), 1) << mtl.Error();
    EXPECT_EQ(mtl.Ident(), 0x7FFF7FFFu);
    EXPECT_EQ(std::string(mtl.ShortName(2)), "Sand2");
    EXPECT_EQ(std::string(mtl.LongName(2)), "Sand2");
    EXPECT_EQ(mtl.LayerColor(2, 0x445566), 0x445566u);
    EXPECT_EQ(mtl.IsLayerDesc(), 1);
  }
  // The bytes after the old section are untouched; the section moved.
  const std::string after = rmftest::ReadBytes(Utf16ToUtf8(name));
  const uint32_t oldAt = rmftest::Get32(before, 236);
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(after.substr(oldAt + 320 + 48 * 3, 64), tail);
  EXPECT_NE(rmftest::Get32(after, 236), oldAt);
  EXPECT_EQ(rmftest::Get32(after, 240), 320u + 128 * 3);
  TMtl again;
  ASSERT_EQ(again.Open(name.c_str(), 0x80000000u), 1) << again.Error();
  EXPECT_EQ(again.Ident(), 0x7FFF7FFEu);
  EXPECT_EQ(again.LayerColor(2), 0x445566u);
  EXPECT_EQ(std::string(again.LongName(3)), "Sand3");
}

TEST_F(MtlFile, SavingTheCurrentFormKeepsItsBytes) {
  const std::u16string name = Write("keep.mtl", MatrixFile(0x004C544D, false));
  const std::string before = rmftest::ReadBytes(Utf16ToUtf8(name));
  const uint32_t at = rmftest::Get32(before, 236);
  {
    TMtl mtl;
    ASSERT_EQ(mtl.Open(name.c_str(), 0), 1);
    EXPECT_NE(mtl.Save(1), 0);
    EXPECT_EQ(mtl.ShortName(1, nullptr), nullptr);
    EXPECT_EQ(mtl.Error(), 60040);
    // All 16 bytes used: the field is not terminated.
    EXPECT_EQ(std::string(mtl.ShortName(1, "Gravel-and-more-than-16"), 16), "Gravel-and-more-");
  }
  const std::string after = rmftest::ReadBytes(Utf16ToUtf8(name));
  EXPECT_EQ(rmftest::Get32(after, 236), at);
  std::string expected = before.substr(at, 320 + 128 * 3);
  std::memcpy(&expected[320 + 32], "Gravel-and-more-", 16);
  EXPECT_EQ(after.substr(at, 320 + 128 * 3), expected);
  // A read-only matrix never writes.
  TMtl reader;
  ASSERT_EQ(reader.Open(name.c_str(), 0x80000000u), 1);
  reader.LayerColor(1, 1);
  EXPECT_EQ(reader.Save(1), 0);
  reader.Close();
  EXPECT_EQ(rmftest::ReadBytes(Utf16ToUtf8(name)), after);
}

}  // namespace
}  // namespace kst
