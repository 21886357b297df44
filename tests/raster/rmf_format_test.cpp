// The container file's bytes: files laid out by the test writer open with
// every section, TRmf writes the same bytes for the same content in each
// offset scheme, and the format's worked examples hold.
#include <gtest/gtest.h>

#include "common/test_paths.h"
#include "platform/kst_file.h"
#include "raster/kst_rmf.h"
#include "raster/rmf_fixture.h"

using kst::TRmf;
using kst::test::ScratchDir;
using rmftest::Image;
using rmftest::Part;
using rmftest::Scheme;
using rmftest::Wide;

namespace {

struct SchemeCase {
  const char* name;
  Scheme scheme;
};
// The name serves both as trace label and as file name stem, so it must stay unique.
const SchemeCase kSchemes[] = {{"plain", Scheme::kPlain}, {"big", Scheme::kBig}, {"factor", Scheme::kFactor}};

// A 600 x 700 8-bit raster of 3 x 3 blocks with a border around the whole
// image, its block flags, a mask and two limits.
Image RichImage(Scheme scheme) {
  Image im;
  im.scheme = scheme;
  im.height = 600;
  im.width = 700;
  im.mapType = -1;
  im.scale = 10000;
  im.precision = 5000;
  im.meterX = im.meterY = 2;
  // A grey ramp whose last entry is 255 * 0x010101 = 0xFFFFFF, the value the open test looks for.
  for (int i = 0; i < 256; ++i) im.palette.push_back(uint32_t(i * 0x010101));
  // Offset and length differ for each block, so a misread table row shows: block 8 must come back
  // as 1008 and 72.
  for (int i = 0; i < 9; ++i) im.blocks.push_back({uint32_t(1000 + i), uint32_t(64 + i)});
  // Listed row by row: the border touches the eight outer blocks (2) and leaves only the centre
  // one, index 4, wholly inside (1).
  im.flags = {2, 2, 2, 2, 1, 2, 2, 2, 2};
  im.border = {{{0, 0}, {700, 0}, {700, 600}, {0, 600}, {0, 0}}};
  im.mask = {{{10, 10}, {50, 10}, {50, 50}, {10, 10}}};
  im.limits = {1, 2.5, 7};
  im.appended = {Part::kAddition, Part::kFlags, Part::kBorder, Part::kGivenBorder, Part::kMask, Part::kLimits};
  return im;
}

TEST(RmfFormat, WriterFilesOpenWithEverySection) {
  ScratchDir dir("rmf_format_open");
  for (const SchemeCase& c : kSchemes) {
    SCOPED_TRACE(c.name);
    Image im = RichImage(c.scheme);
    std::string path = dir.file(std::string(c.name) + ".rsw");
    ASSERT_TRUE(rmftest::WriteBytes(path, rmftest::Layout(im)));
    TRmf rmf;
    ASSERT_EQ(rmftest::OpenAndRead(rmf, path, kst::kLabelRsw), 1);
    EXPECT_EQ(rmf.Height(), 600);
    EXPECT_EQ(rmf.Width(), 700);
    EXPECT_EQ(rmf.BlockCount(), 9);
    // Two full blocks of 256 take 512 elements, which leaves 188 columns and 88 rows for the
    // third.
    EXPECT_EQ(rmf.CurrentBlockWidth(2), 700 - 512);
    EXPECT_EQ(rmf.CurrentBlockHeight(2), 600 - 512);
    EXPECT_EQ(rmf.IsBig(), c.scheme == Scheme::kBig ? 1 : 0);
    EXPECT_EQ(rmf.Palette()[255], 0xFFFFFFu);
    EXPECT_EQ(rmf.BlockOffset(8), 1008u);
    EXPECT_EQ(rmf.BlockLength(8), 72u);
    EXPECT_EQ(rmf.BlockVisible(4), 1);
    EXPECT_EQ(rmf.BlockVisible(0), 2);
    EXPECT_EQ(rmf.GetBorder()->TotalPointCount(), 5);
    EXPECT_EQ(rmf.GetMask()->TotalPointCount(), 4);
    EXPECT_DOUBLE_EQ(rmf.TopDiapason(2), 7);
    EXPECT_DOUBLE_EQ(rmf.MeterInElementX(), 2);
    // X runs along the height: 600 rows of 2 metres give 1200, where the width would give 1400.
    EXPECT_DOUBLE_EQ(rmf.X2(), 1200);
    EXPECT_EQ(rmf.GetShowByBorder(), 1);
  }
}

// Index of the first byte where two files differ, or -1.
long FirstDifference(const std::string& a, const std::string& b) {
  // When one string is a prefix of the other, the result is the shorter length, so a truncated or
  // overlong file still counts as different.
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return long(i);
  return a.size() == b.size() ? -1 : long(n);
}

// Flags of a border around the whole image: 2 for the edge blocks, 1 inside.
std::vector<int8_t> FrameFlags(int rows, int columns) {
  // Row by row, as the block table is ordered. 3 x 3 gives the flags of RichImage; with one or two
  // rows or columns each block is at the edge and gets 2.
  std::vector<int8_t> flags;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      flags.push_back(r == 0 || c == 0 || r == rows - 1 || c == columns - 1 ? 2 : 1);
  return flags;
}

// TRmf, given the same content, writes the writer's bytes: at creation
// (palette, block table, addition, header) and after a border is set
// (block flags, border and given border appended, addition rewritten in
// place, header last). The big form is chosen by size, so its case is an
// image of more than 3 GiB.
TEST(RmfFormat, TRmfWritesTheWritersBytes) {
  ScratchDir dir("rmf_format_bytes");
  for (const SchemeCase& c : kSchemes) {
    SCOPED_TRACE(c.name);
    Image im = RichImage(c.scheme);
    // 50000 x 50000 elements of 3 bytes are 7.5e9 bytes, well past the size that selects the big
    // form.
    if (c.scheme == Scheme::kBig) {
      im.bits = 24;
      im.height = im.width = 50000;
      im.blockHeight = im.blockWidth = 128;
    }
    const int rows = (im.height + im.blockHeight - 1) / im.blockHeight;
    const int columns = (im.width + im.blockWidth - 1) / im.blockWidth;
    // No block is written through TRmf here, so the expected image must lose its sample blocks,
    // and at creation the addition is the only appended section.
    im.blocks.clear();
    im.appended = {Part::kAddition};
    std::string path = dir.file(std::string(c.name) + ".rsw");
    kst::RMFHEADER header = rmftest::HeaderOf(im);
    kst::RMFADDITION addition = rmftest::AdditionOf(im);
    {
      TRmf rmf(Wide(path).c_str(), &header, &addition, reinterpret_cast<const COLORREF*>(im.palette.data()));
      ASSERT_TRUE(rmf.IsActive()) << rmf.Error();
      // The file has to be closed before its bytes are read back for the comparison.
      rmf.Close();
    }
    EXPECT_EQ(FirstDifference(rmftest::ReadBytes(path), rmftest::Layout(im)), -1);

    TRmf rmf;
    ASSERT_EQ(rmftest::OpenAndRead(rmf, path, kst::kLabelRsw), 1);
    kst::TDataEdit border;
    border.Create(0x7FFE7FFE, 0);
    // Points are (column, row) and the last repeats the first to close the contour. The same list
    // feeds both TRmf and the writer, so the two sides cannot drift apart.
    im.border = {{{0, 0}, {im.width, 0}, {im.width, im.height}, {0, im.height}, {0, 0}}};
    for (auto [x, y] : im.border[0]) border.AppendPointSubject(0, x, y);
    ASSERT_EQ(rmf.SetBorder(&border), 1);
    // The save is expected to return -1, and the comparison below depends on what it wrote.
    EXPECT_EQ(rmf.Save(0), -1);
    rmf.Close();
    im.flags = FrameFlags(rows, columns);
    // The order matters to a byte comparison: flags, border and given border follow the addition,
    // which keeps its place from creation.
    im.appended = {Part::kAddition, Part::kFlags, Part::kBorder, Part::kGivenBorder};
    EXPECT_EQ(FirstDifference(rmftest::ReadBytes(path), rmftest::Layout(im)), -1);
  }
}

TEST(RmfFormat, BigImagesTakeTheBigForm) {
  ScratchDir dir("rmf_format_big");
  TRmf rmf;
  ASSERT_EQ(rmf.Create(Wide(dir.file("big.rsw")).c_str(), 50000, 50000, 24, 1, 0, 1, nullptr), 1) << rmf.Error();
  EXPECT_EQ(rmf.Version(), 0x201u);
  // Offsets of the big form count 256-byte units: the palette starts at byte 512 and the block
  // table at byte 1536, 1024 bytes of palette later.
  EXPECT_EQ(rmf.PaletteOffset(), 2u);
  EXPECT_EQ(rmf.BlockDescOffset(), 6u);
  // 50000 / 128 is 390.6, so each direction needs 391 blocks.
  EXPECT_EQ(rmf.BlockCount(), 391 * 391);
  rmf.Close();
  std::string bytes = rmftest::ReadBytes(dir.file("big.rsw"));
  // The table alone takes 8 bytes a block after byte 1536, even with no block written.
  ASSERT_GE(bytes.size(), 1536u + 8u * 391 * 391);
  EXPECT_EQ(rmftest::Get32(bytes, 4), 0x201u);
  EXPECT_EQ(rmftest::Get32(bytes, 8), (bytes.size() + 255) / 256);  // Length in units
}

TEST(RmfFormat, BlockGridOfAnImageNarrowerThanTwoBlocks) {
  ScratchDir dir("rmf_format_grid");
  TRmf rmf;
  ASSERT_EQ(rmf.Create(Wide(dir.file("grid.mtw")).c_str(), 300, 100, 16, 1, 0, 1, nullptr), 1);
  EXPECT_EQ(rmf.BlockStringCount(), 1);
  EXPECT_EQ(rmf.BlockColumnCount(), 2);
  // The block height shrinks to the 100 rows of the image, while the 300 columns split into 256
  // and 44.
  EXPECT_EQ(rmf.BlockHeight(), 100);
  EXPECT_EQ(rmf.CurrentBlockHeight(0), 100);
  EXPECT_EQ(rmf.CurrentBlockWidth(0), 256);
  EXPECT_EQ(rmf.CurrentBlockWidth(1), 44);
  EXPECT_EQ(rmf.CurrentBlockSize(0, 1), 44 * 100 * 2);
  EXPECT_EQ(rmf.Version(), 0x200u);
  // In this form the offsets are plain bytes: 320 plus the 1024 bytes of palette gives 1344.
  EXPECT_EQ(rmf.PaletteOffset(), 320u);
  EXPECT_EQ(rmf.BlockDescOffset(), 1344u);
}

TEST(RmfFormat, WidthsAndSizesOfCreatedFiles) {
  ScratchDir dir("rmf_format_widths");
  // Widths grow until a row fills whole bytes: 13 one-bit elements become 16, 13 four-bit elements
  // become 14. The height of 1000 exceeds each block height, so only the block width can be
  // clipped, as in 512 to 16.
  struct Case {
    int width, bits, storedWidth, blockRows, blockColumns;
  } cases[] = {{13, 1, 16, 512, 512}, {13, 4, 14, 256, 256}, {1000, 24, 1000, 128, 128}, {1000, 64, 1000, 128, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    TRmf rmf;
    ASSERT_EQ(rmf.Create(Wide(dir.file("w.rsw")).c_str(), c.width, 1000, c.bits, 1, 0, 1, nullptr), 1);
    EXPECT_EQ(rmf.Width(), c.storedWidth);
    EXPECT_EQ(rmf.BlockHeight(), c.blockRows);
    EXPECT_EQ(rmf.BlockWidth(), std::min(c.blockColumns, c.storedWidth));
  }
  TRmf rmf;
  // Error() is checked once, after the last refused depth, and no refusal may leave a file behind.
  for (int bits : {0, 2, 12, 48}) EXPECT_EQ(rmf.Create(Wide(dir.file("x.rsw")).c_str(), 10, 10, bits, 1, 0, 1, nullptr), 0);
  EXPECT_EQ(rmf.Error(), 60005);
  EXPECT_FALSE(kst::FileExists(Wide(dir.file("x.rsw"))));
  // 20 bytes of elements at the stored width 16, one 8-byte table entry and the 1344 bytes before
  // the table; a zero width gives 0 instead of a bare header size.
  EXPECT_DOUBLE_EQ(rmf.CalculationFileLength(13, 10, 1), 16 * 10 / 8 + 8 + 1344);
  EXPECT_DOUBLE_EQ(rmf.CalculationFileLength(0, 10, 8), 0);
}

TEST(RmfFormat, OffsetsOfTheFactorScheme) {
  ScratchDir dir("rmf_format_offsets");
  Image im;
  im.scheme = Scheme::kFactor;
  std::string path = dir.file("f.rsw");
  ASSERT_TRUE(rmftest::WriteBytes(path, rmftest::Layout(im)));
  TRmf rmf;
  ASSERT_EQ(rmf.Open(Wide(path).c_str()), 1);
  struct Case {
    uint64_t value;
    // Expected result of GetOffset: 1 for the RMF file, -1 for the additional file, 0 for an
    // invalid value. The position is in bytes, so unit 6 becomes 6 * 256 = 1536, while units from
    // 0x1000000 up count from the start of the additional file.
    int where;
    uint64_t position;
  } cases[] = {
      {6, 1, 1536},                          // in the RMF file
      {0xFFF05F, 1, 0xFFF05F00},             // the last unit of the RMF file
      {0xFFF060, -1, 8},                     // past it: byte 8 of the additional file
      {0x1000000, -1, 0},
      {0x1000001, -1, 256},                  // byte 256 of the additional file
      {0x1FFFFFE, -1, (0x1FFFFFEull - 0x1000000) * 256},
      {0x1FFFFFF, 0, 0},                     // invalid
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // GetOffset replaces its argument with the byte position, so it works on a copy and the case
    // keeps its input.
    uint64_t v = c.value;
    EXPECT_EQ(rmf.GetOffset(v), c.where);
    if (c.where) {
      EXPECT_EQ(v, c.position);
    }
  }
  // Rounds up to whole 256-byte units: byte 257 no longer fits in the first.
  EXPECT_EQ(rmf.OffsetToHead(257), 2u);
}

TEST(RmfFormat, ScaleFromElementSizes) {
  ScratchDir dir("rmf_format_geo");
  struct Case {
    // Scale divided by precision gives the element size back: 1000000 / 10000 = 100 and 100000 /
    // 200000 = 0.5.
    double meters, scale, precision;
  } cases[] = {{100, 1000000, 10000}, {0.5, 100000, 200000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meters);
    TRmf rmf;
    DOUBLEPOINT origin{6000000, 500000};
    ASSERT_EQ(rmf.CreateGeo(Wide(dir.file("g.rsw")).c_str(), 10, 10, 8, nullptr, 0, 0, c.meters, c.meters, &origin), 1);
    EXPECT_DOUBLE_EQ(rmf.Scale(), c.scale);
    EXPECT_DOUBLE_EQ(rmf.Precision(), c.precision);
    EXPECT_DOUBLE_EQ(rmf.MeterInElement(), c.meters);
    EXPECT_DOUBLE_EQ(rmf.LocationX(), 6000000);
    EXPECT_DOUBLE_EQ(rmf.Y2(), 500000 + 10 * c.meters);
  }
}

}  // namespace
