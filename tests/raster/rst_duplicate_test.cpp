// Reduced copies of a raster: the 4 x 4 rules per bit depth, the level
// sizes and placement of cut blocks, the choice of the level to draw, the
// worker split and its result, rebuilding over an old chain, and the
// level-1 pixels of an 8-bit raster against GDAL's mode overview.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_file.h"
#include "raster/kst_rst.h"
#include "raster/rmf_fixture.h"

using kst::BLOCKPOSITION;
using kst::TRst;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

// Writes every block of an 8-bit raster from a function of (row, column).
template <class F>
void Fill8(TRst& r, F value) {
  for (int br = 0; br < r.BlockStringCount(); ++br) {
    for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
      const int w = r.CurrentBlockWidth(bc), h = r.CurrentBlockHeight(br);
      std::vector<char> b(size_t(w) * h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b[size_t(y) * w + x] = char(value(br * r.BlockHeight() + y, bc * r.BlockWidth() + x));
      ASSERT_GT(r.TRmf::WriteBlock(br, bc, b.data(), int(b.size())), 0);
    }
  }
}

// Every element of an 8-bit image, row by row.
std::vector<uint8_t> Pixels8(kst::TRmf& r) {
  std::vector<uint8_t> out(size_t(r.Width()) * r.Height(), 0);
  for (int br = 0; br < r.BlockStringCount(); ++br) {
    for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
      const char* b = r.GetBlockAddress(br, bc);
      if (!b) continue;
      const int w = r.CurrentBlockWidth(bc), h = r.CurrentBlockHeight(br);
      for (int y = 0; y < h; ++y)
        std::memcpy(&out[size_t(br * r.BlockHeight() + y) * r.Width() + size_t(bc) * r.BlockWidth()],
                    b + size_t(y) * w, size_t(w));
    }
  }
  return out;
}

int Cell8(const std::vector<uint8_t>& cell) {
  TRst r;
  r.GetHeader()->ElementSize = 8;
  std::vector<uint8_t> block(cell);
  BLOCKPOSITION s{reinterpret_cast<char*>(block.data()), 4, 4, 4, 8};
  int v = -1;
  EXPECT_EQ(r.GetRect4x4Color(0, 0, s, v), 1);
  return v;
}

}  // namespace

TEST(RstDuplicateRules, MostFrequentValueWithFirstFoundTies) {
  struct Case {
    std::vector<uint8_t> cell;
    int expected;
  };
  const std::vector<Case> cases = {
      {{5, 5, 5, 5, 5, 5, 5, 5, 7, 7, 7, 7, 7, 7, 7, 7}, 5},
      {{5, 5, 5, 5, 5, 5, 7, 7, 7, 7, 7, 7, 9, 9, 9, 9}, 5},
      // Ties go to the value seen first, not to the one that reached the
      // count first.
      {{7, 5, 5, 7, 1, 2, 3, 4, 1, 2, 3, 4, 6, 6, 8, 8}, 7},
      // The first value seen 8 times wins at once.
      {{5, 5, 5, 5, 5, 5, 5, 7, 7, 7, 7, 7, 7, 7, 7, 5}, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(Cell8(c.cell), c.expected);
}

TEST(RstDuplicateRules, WideElementsAverageAndSkipNoData) {
  TRst r;
  // 16 bits: the three 5-bit fields averaged with rounding.
  std::vector<uint16_t> e16(16, 0);
  for (int i = 0; i < 16; ++i) e16[size_t(i)] = uint16_t((i < 8 ? 1 : 2) | (3 << 5) | ((i & 1) << 10));
  BLOCKPOSITION s16{reinterpret_cast<char*>(e16.data()), 4, 4, 8, 16};
  int v = 0;
  ASSERT_EQ(r.GetRect4x4Color(0, 0, s16, v), 1);
  // (8 x 1 + 8 x 2 + 8) / 16 = 2; (3 x 16 + 8) / 16 = 3; (8 + 8) / 16 = 1.
  EXPECT_EQ(v, (1 << 10) + (3 << 5) + 2);
  // 24 bits: every element no-data gives no value.
  std::vector<uint8_t> e24(48, 0);
  for (int i = 0; i < 16; ++i) e24[size_t(3 * i + 2)] = 1;
  BLOCKPOSITION s24{reinterpret_cast<char*>(e24.data()), 4, 4, 12, 24};
  EXPECT_EQ(r.GetRect4x4Color(0, 0, s24, v), -1);
  // Outside the block.
  EXPECT_EQ(r.GetRect4x4Color(4, 0, s24, v), 0);
}

TEST(RstDuplicateRules, NoDataCellTakesTheNeighbourWindow) {
  ScratchDir dir("rst_dup_neighbour");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("n.rsw")).c_str(), 8, 8, 24, nullptr, 1, 1), 1);
  // An 8 x 8 source, all no-data but element (row 4, column 0).
  std::vector<uint8_t> src(8 * 8 * 3, 0);
  for (int i = 0; i < 64; ++i) src[size_t(3 * i + 2)] = 1;
  src[size_t(4 * 24 + 0)] = 10;
  src[size_t(4 * 24 + 1)] = 20;
  src[size_t(4 * 24 + 2)] = 30;
  BLOCKPOSITION s{reinterpret_cast<char*>(src.data()), 8, 8, 24, 24};
  std::vector<uint8_t> out(2 * 2 * 3, 0xEE);
  BLOCKPOSITION t{reinterpret_cast<char*>(out.data()), 2, 2, 6, 24};
  ASSERT_EQ(r.PutDuplicateBlockFrame(0, 0, t, s), 1);
  // Cell (0, 0) takes the window one row down; cell (0, 1) finds nothing
  // (its left neighbour window, columns 3..6, holds no value) and stays
  // no-data; cell (1, 0) holds the element itself.
  const std::vector<uint8_t> expected = {10, 20, 30, 0, 0, 1, 10, 20, 30, 0, 0, 1};
  EXPECT_EQ(out, expected);
}

TEST(RstDuplicate, Cut8BitBlocksFillTheLastRowsAndColumns) {
  ScratchDir dir("rst_dup_300");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("300.rsw")).c_str(), 300, 300, 8, nullptr, 1, 1), 1);
  ASSERT_EQ(r.BlockColumnCount(), 2);
  ASSERT_EQ(r.CutBlockWidth(), 44u);
  // Uniform 4 x 4 cells: the level pixel (y, x) is the cell's value.
  const auto cell = [](int y, int x) { return (y * 7 + x * 3 + 1) & 0xFF; };
  Fill8(r, [&](int row, int column) { return cell(row / 4, column / 4); });
  ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
  TRst* level = r.Child();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Width(), 75);
  EXPECT_EQ(level->Height(), 75);
  EXPECT_EQ(level->BlockColumnCount(), 1);
  EXPECT_EQ(level->BlockStringCount(), 1);
  EXPECT_EQ(level->BlockWidth(), 75);
  const std::vector<uint8_t> pixels = Pixels8(*level);
  int wrong = 0;
  for (int y = 0; y < 75; ++y)
    for (int x = 0; x < 75; ++x) wrong += pixels[size_t(y) * 75 + x] != cell(y, x);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(r.GetDuplicatesCount(), 1);
}

TEST(RstDuplicate, FourBitLevelPacksEvenElementsLow) {
  ScratchDir dir("rst_dup_4bit");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("4.rsw")).c_str(), 8, 4, 4, nullptr, 1, 1), 1);
  const int bytes = r.CurrentBlockWidth(0) / 2;
  std::vector<char> b(size_t(bytes) * r.CurrentBlockHeight(0), 0);
  // Columns 0..3 hold index 1, columns 4..7 index 2.
  for (int y = 0; y < 4; ++y) {
    b[size_t(y) * bytes + 0] = 0x11;
    b[size_t(y) * bytes + 1] = 0x11;
    b[size_t(y) * bytes + 2] = 0x22;
    b[size_t(y) * bytes + 3] = 0x22;
  }
  ASSERT_GT(r.WriteBlock(0, 0, b.data(), int(b.size())), 0);
  ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
  TRst* level = r.Child();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->Width(), 2);
  const char* out = level->GetBlockAddress(0, 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(uint8_t(out[0]), 0x21);
}

TEST(RstDuplicate, NarrowRasterAndLevelChoice) {
  ScratchDir dir("rst_dup_choice");
  {
    TRst r;
    ASSERT_EQ(r.Create(Wide(dir.file("narrow.rsw")).c_str(), 3, 40, 8, nullptr, 1, 1), 1);
    ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
    EXPECT_EQ(r.Child()->Width(), 1);
    EXPECT_EQ(r.Child()->Height(), 10);
  }
  {
    TRst r;
    ASSERT_EQ(r.Create(Wide(dir.file("plain.rsw")).c_str(), 64, 64, 8, nullptr, 1, 1), 1);
    r.Close();
    TRst ro;
    ASSERT_EQ(ro.Open(Wide(dir.file("plain.rsw")).c_str(), 0x80000000u), 1);
    EXPECT_EQ(ro.GetRstClass(3, nullptr), &ro);
    EXPECT_EQ(ro.DuplicateOffset(), 0u);
  }
  {
    // JPEG rasters with fewer than 5 block columns are always drawn whole.
    TRst r;
    ASSERT_EQ(r.Create(Wide(dir.file("jpeg.rsw")).c_str(), 4 * 256, 10 * 256, 8, nullptr, 1, 1), 1);
    r.CompressNumber(2);
    EXPECT_EQ(r.GetRstClass(1, nullptr), &r);
    EXPECT_EQ(r.DuplicateOffset(), 0u);
  }
  {
    // A writable raster builds what display asks for, level by level.
    TRst r;
    ASSERT_EQ(r.Create(Wide(dir.file("deep.rsw")).c_str(), 1024, 1024, 8, nullptr, 1, 1), 1);
    TRst* three = r.GetRstClass(3, nullptr);
    ASSERT_NE(three, &r);
    EXPECT_EQ(three->Width(), 16);
    EXPECT_EQ(r.GetDuplicatesCount(), 3);
    EXPECT_EQ(r.GetRstClass(1, nullptr), r.Child());
  }
}

TEST(RstDuplicate, WorkerRowSplit) {
  int ranges[4][2];
  ASSERT_EQ(TRst::DuplicateRowSplit(4, ranges), 1);
  EXPECT_EQ(ranges[0][0], 0);
  EXPECT_EQ(ranges[0][1], 2);
  ASSERT_EQ(TRst::DuplicateRowSplit(12, ranges), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ranges[i][0], 2 * i);
    EXPECT_EQ(ranges[i][1], 2 * i + 2);
  }
  EXPECT_EQ(TRst::DuplicateRowSplit(3, ranges), 0);
  TRst::SetDuplicateWorkers(0);
  EXPECT_EQ(TRst::DuplicateRowSplit(12, ranges), 0);
  TRst::SetDuplicateWorkers(4);
}

TEST(RstDuplicate, WorkersBuildTheSameLevelAsOneThread) {
  ScratchDir dir("rst_dup_threads");
  std::vector<uint8_t> result[2];
  for (int pass = 0; pass < 2; ++pass) {
    TRst::SetDuplicateWorkers(pass == 0 ? 0 : 4);
    TRst r;
    const std::string name = dir.file(pass == 0 ? "one.rsw" : "many.rsw");
    // 12 block rows of level 1 (4 workers of 2 rows and the caller's 4).
    ASSERT_EQ(r.Create(Wide(name).c_str(), 1024, 12 * 1024, 8, nullptr, 1, 1), 1);
    r.CompressNumber(1);
    std::mt19937 rng(7);
    Fill8(r, [&](int row, int column) { return (row / 3 + column / 5 + int(rng() % 3)) & 0xFF; });
    ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
    ASSERT_EQ(r.Child()->BlockStringCount(), 12);
    r.Close();
    TRst back;
    ASSERT_EQ(back.Open(Wide(name).c_str()), 1);
    TRst* level = back.GetRstClass(1, nullptr);
    ASSERT_NE(level, &back);
    result[pass] = Pixels8(*level);
  }
  TRst::SetDuplicateWorkers(4);
  ASSERT_EQ(result[0].size(), size_t(256) * 3072);
  EXPECT_TRUE(result[0] == result[1]);
}

TEST(RstDuplicate, RebuildOverwritesAChainAtTheEndOfTheFile) {
  ScratchDir dir("rst_dup_rebuild");
  TRst r;
  const std::string name = dir.file("re.rsw");
  ASSERT_EQ(r.Create(Wide(name).c_str(), 600, 600, 8, nullptr, 1, 1), 1);
  Fill8(r, [](int row, int column) { return (row + column) & 0xFF; });
  ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
  const uint32_t first = r.DuplicateOffset();
  const uint32_t length = r.FactorFileLength();
  ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
  EXPECT_EQ(r.DuplicateOffset(), first);
  EXPECT_EQ(r.FactorFileLength(), length);
  // Anything written after the chain: the next level goes to the end.
  const char tail[16] = {};
  ASSERT_EQ(r.WriteFile(r.FactorFileLength(), tail, 16), 16);
  const uint32_t grown = r.FactorFileLength();
  ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
  EXPECT_GE(r.DuplicateOffset(), grown);
}

// The 8-bit level-1 pixels against gdaladdo -r mode at factor 4 on the same
// pixels written as a tiled GeoTIFF. GDAL settles ties by the value whose
// count reached the largest first; this raster's rule takes the value seen
// first. Every differing pixel must be such a tie; they are counted and
// listed.
// Block sizes are the file's own: a raster stored in blocks of another size
// than the levels' (smaller, not a quarter of theirs, not even a multiple of
// 4) gives every level element from the raster blocks under it, as standard
// blocks do; writing a block keeps level 1 in step.
TEST(RstDuplicate, BlocksOfAnySizeFillEveryLevelElement) {
  ScratchDir dir("rst_dup_blocks");
  // 16 x 16 areas of one value: level 1 holds 4 x 4 areas, level 2 one
  // element an area.
  const auto area = [](int y, int x) { return (y * 7 + x * 3 + 1) & 0xFF; };
  const struct {
    int width, height, blockHeight, blockWidth;
  } cases[] = {{300, 200, 256, 256}, {300, 200, 64, 64},  {300, 200, 48, 80},    {300, 200, 100, 100},
               {300, 200, 50, 30},   {2100, 1100, 64, 64}, {2100, 1100, 96, 96}, {2100, 1100, 256, 256}};
  for (const auto& c : cases) {
    const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                              std::to_string(c.blockHeight) + "x" + std::to_string(c.blockWidth);
    const std::string name = dir.file("b" + std::to_string(c.width) + "_" + std::to_string(c.blockHeight) + "_" +
                                      std::to_string(c.blockWidth) + ".rsw");
    rmftest::Image im;
    im.width = c.width, im.height = c.height, im.blockHeight = c.blockHeight, im.blockWidth = c.blockWidth;
    im.locationX = 5000000, im.locationY = 400000;
    im.palette.assign(256, 0);
    {
      kst::RMFHEADER header = rmftest::HeaderOf(im);
      kst::RMFADDITION addition = rmftest::AdditionOf(im);
      kst::TRmf rmf(Wide(name).c_str(), &header, &addition, reinterpret_cast<const COLORREF*>(im.palette.data()));
      ASSERT_TRUE(rmf.IsActive()) << label;
    }
    {
      TRst r;
      ASSERT_EQ(r.Open(Wide(name).c_str()), 1) << label;
      ASSERT_EQ(r.BlockHeight(), std::min(c.blockHeight, c.height)) << label;
      Fill8(r, [&](int row, int column) { return area(row / 16, column / 16); });
      ASSERT_EQ(r.UpdateDuplicates(nullptr), 1) << label;
      EXPECT_EQ(r.GetDuplicatesCount(), 3) << label;
      // Block column 4 (64 x 64: raster columns 256..299) written anew.
      if (c.blockWidth == 64 && c.width == 300) {
        const int w = r.CurrentBlockWidth(4), h = r.CurrentBlockHeight(0);
        std::vector<char> b(size_t(w) * h, char(200));
        EXPECT_GT(r.WriteBlock(0, 4, b.data(), int(b.size())), 0) << label;
      }
    }
    TRst back;
    ASSERT_EQ(back.Open(Wide(name).c_str(), 0x80000000u), 1) << label;
    for (int depth : {1, 2}) {
      TRst* level = back.GetRstClass(depth, nullptr);
      ASSERT_NE(level, &back) << label;
      const int lw = level->Width(), lh = level->Height();
      ASSERT_EQ(lw, depth == 1 ? c.width / 4 : c.width / 16) << label;
      const std::vector<uint8_t> pixels = Pixels8(*level);
      const int per = depth == 1 ? 4 : 1;  // level elements an area
      int wrong = 0, first = -1;
      for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw; ++x) {
          int expected = area(y / per, x / per);
          if (depth == 1 && c.blockWidth == 64 && c.width == 300 && y < 16 && x >= 64) expected = 200;
          if (depth == 2 && c.blockWidth == 64 && c.width == 300) continue;  // built before the write
          if (pixels[size_t(y) * lw + x] != expected && wrong++ == 0) first = y * lw + x;
        }
      EXPECT_EQ(wrong, 0) << label << ", level " << depth << ", first at row " << (first < 0 ? -1 : first / lw)
                          << " column " << (first < 0 ? -1 : first % lw);
    }
  }
}

TEST(RstDuplicateOracle, ModeMatchesGdaladdoButForTies) {
  KST_NEED(std::system("command -v gdaladdo >/dev/null 2>&1 && command -v gdal_translate >/dev/null 2>&1") == 0,
           "gdal-bin (gdaladdo, gdal_translate)");
  ScratchDir dir("rst_dup_gdal");
  const int width = 600, height = 520;
  std::vector<uint8_t> image(size_t(width) * height);
  std::mt19937 rng(11);
  for (auto& p : image) p = uint8_t(rng() % 5);  // few values: many ties
  // PGM, converted to a tiled GeoTIFF, then one overview at factor 4.
  {
    std::ofstream pgm(dir.file("src.pgm"), std::ios::binary);
    pgm << "P5\n" << width << " " << height << "\n255\n";
    pgm.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  }
  const std::string tif = dir.file("src.tif"), ovr = dir.file("ovr.pgm");
  const std::string cmd = "gdal_translate -q -of GTiff -co TILED=YES " + dir.file("src.pgm") + " " + tif +
                          " && gdaladdo -q -r mode " + tif + " 4 && gdal_translate -q -ovr 0 -of PNM " + tif +
                          " " + ovr;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(ovr, std::ios::binary);
  std::string magic;
  int ow = 0, oh = 0, maxval = 0;
  in >> magic >> ow >> oh >> maxval;
  in.get();
  ASSERT_EQ(magic, "P5");
  ASSERT_EQ(ow, width / 4);
  ASSERT_EQ(oh, height / 4);
  std::vector<uint8_t> gdal(size_t(ow) * oh);
  in.read(reinterpret_cast<char*>(gdal.data()), std::streamsize(gdal.size()));

  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("r.rsw")).c_str(), width, height, 8, nullptr, 1, 1), 1);
  Fill8(r, [&](int row, int column) { return image[size_t(row) * width + column]; });
  ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
  const std::vector<uint8_t> ours = Pixels8(*r.Child());
  ASSERT_EQ(ours.size(), gdal.size());
  int differ = 0, notTie = 0;
  std::ostringstream list;
  for (int y = 0; y < oh; ++y) {
    for (int x = 0; x < ow; ++x) {
      const uint8_t a = ours[size_t(y) * ow + x], b = gdal[size_t(y) * ow + x];
      if (a == b) continue;
      ++differ;
      int counts[256] = {};
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) ++counts[image[size_t(4 * y + i) * width + 4 * x + j]];
      int most = 0;
      for (int v : counts) most = std::max(most, v);
      if (counts[a] != most || counts[b] != most) ++notTie;
      if (differ <= 20) list << " (" << x << "," << y << ": " << int(a) << " vs " << int(b) << ")";
    }
  }
  RecordProperty("tie_differences", differ);
  std::printf("level-1 pixels differing from gdaladdo -r mode by the tie rule: %d of %d%s\n", differ, ow * oh,
              list.str().c_str());
  EXPECT_EQ(notTie, 0);
}

// A 4-bit level rounded up to an even width has one column more than the
// raster has cells; that column ends its row only, and every row below is
// still reduced.
TEST(RstDuplicate, RoundedFourBitWidthStillReducesEveryRow) {
  ScratchDir dir("rst_dup_4bit_round");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("r4.rsw")).c_str(), 100, 8, 4, nullptr, 1, 1), 1);
  const int bytes = r.CurrentBlockWidth(0) / 2;
  std::vector<char> b(size_t(bytes) * r.CurrentBlockHeight(0), 0x33);
  ASSERT_GT(r.WriteBlock(0, 0, b.data(), int(b.size())), 0);
  ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
  TRst* level = r.Child();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->Width(), 26);
  ASSERT_EQ(level->Height(), 2);
  const char* out = level->GetBlockAddress(0, 0);
  ASSERT_NE(out, nullptr);
  for (int row = 0; row < 2; ++row) {
    for (int k = 0; k < 25; ++k) {
      const uint8_t byte = uint8_t(out[row * 13 + k / 2]);
      EXPECT_EQ(k & 1 ? byte >> 4 : byte & 0x0F, 3) << row << "," << k;
    }
    EXPECT_EQ(uint8_t(out[row * 13 + 12]) >> 4, 0) << row;
  }
}
