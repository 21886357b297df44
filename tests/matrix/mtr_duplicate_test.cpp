// Reduced copies of height and quality matrices: the truncating 4 x 4
// means per element size, the worker split, the levels against GDAL's
// average resampling (gdal_translate -r average at 25 %, each level from
// the truncated one above, as the copies are built), the count read from
// the reopened file, workers on and off, missing blocks, level requests,
// the border carried into every copy, single-block refresh and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "matrix/kst_mtr.h"
#include "matrix/mtr_fixture.h"
#include "objects/kst_dataedit.h"

using kst::BLOCKPOSITION;
using kst::TDataEdit;
using kst::BUILDMTW;
using kst::TMtr;
using kst::test::ScratchDir;
using mtrtest::Record;
using mtrtest::Wide;

namespace {

// Every element of a level in stored units (PseudoCode where a block or
// element has no value).
std::vector<double> Elements(TMtr& m) {
  std::vector<double> out(size_t(m.Width()) * m.Height(), m.PseudoCode());
  for (int r = 0; r < m.Height(); ++r) {
    for (int c = 0; c < m.Width(); ++c) {
      double v;
      // The TRmf read gives the stored value, where TMtr::GetPoint gives metres. The levels are
      // compared as stored, because the truncation happens in those units.
      if (m.TRmf::GetPoint(v, r, c, nullptr)) out[size_t(r) * m.Width() + c] = v;
    }
  }
  return out;
}

// Worked sums: 1 + 2 + 2 + 2 is 7 and 7 / 4 gives 1, while -11 / 2 gives -5, so negative means
// move toward zero and not down. The pair near the 32-bit limit adds up to 4294966647, which no
// int holds; half of it is 2147483323.5 and 2147483323 is expected. The two bytes give 450 / 2 =
// 225, which fails if they are read as signed.
TEST(MtrMeans, TruncatingMeansOfTheValuesAboveEmpty) {
  TMtr m;
  struct Case {
    int bits;
    double empty;
    std::vector<double> values;  // up to 16, the rest empty
    double mean;
  } cases[] = {
      {16, -32767, {1, 2, 2, 2}, 1},
      {16, -32767, {-5, -6}, -5},
      {64, -32767000, {10.5, 10.9}, 10.0},
      {64, -32767000, {-10.5, -10.9}, -10.0},
      {32, -32767000, {}, -32767000},
      {32, -32767000, {2147483000, 2147483647}, 2147483323},
      {8, 0, {200, 250}, 225},  // unsigned bytes
      {8, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    m.GetHeader()->ElementSize = c.bits;
    m.GetHeader()->PseudoCode = c.empty;
    // Room for 16 x 16 elements of the widest type, 8 bytes; narrower cases use the front of it.
    // Bytes past the 4 x 4 square stay zero, which in the signed cases is a value above empty, so
    // reading beyond the square would pull the mean toward zero.
    std::vector<char> block(size_t(16) * 16 * 8, 0);
    const BLOCKPOSITION s{block.data(), 16, 16, 16 * c.bits / 8, c.bits};
    for (int k = 0; k < 16; ++k) {
      const double v = k < int(c.values.size()) ? c.values[size_t(k)] : c.empty;
      char* e = block.data() + size_t(k / 4) * size_t(s.BytesPerRow) + size_t(k % 4) * size_t(c.bits / 8);
      if (c.bits == 8) *reinterpret_cast<uint8_t*>(e) = uint8_t(v);
      if (c.bits == 16) {
        const int16_t x = int16_t(v);
        std::memcpy(e, &x, 2);
      }
      if (c.bits == 32) {
        const int32_t x = int32_t(v);
        std::memcpy(e, &x, 4);
      }
      if (c.bits == 64) std::memcpy(e, &v, 8);
    }
    if (c.bits == 64) {
      double v = 0;
      ASSERT_EQ(m.GetRect4x4Double(0, 0, s, v), 1);
      EXPECT_DOUBLE_EQ(v, c.mean);
    } else {
      int v = 0;
      const int got = c.bits == 8 ? m.GetRect4x4Byte(0, 0, s, v)
                      : c.bits == 16 ? m.GetRect4x4Short(0, 0, s, v)
                                     : m.GetRect4x4Int(0, 0, s, v);
      ASSERT_EQ(got, 1);
      EXPECT_EQ(v, int(c.mean));
    }
  }
  // A start outside the block; a square cut by the block's edge.
  m.GetHeader()->ElementSize = 16;
  m.GetHeader()->PseudoCode = -32767;
  std::vector<int16_t> small = {4, 8, 6, 10, 20, 30};  // 3 x 2 elements
  // With 3 columns and 2 rows, column 3 and row 2 are the first positions outside and give 0. From
  // (0, 1) the square keeps 8, 6, 20 and 30, and the divisor is those four elements, not sixteen:
  // 64 / 4 = 16.
  const BLOCKPOSITION s{reinterpret_cast<char*>(small.data()), 3, 2, 6, 16};
  int v = 0;
  EXPECT_EQ(m.GetRect4x4Short(0, 3, s, v), 0);
  EXPECT_EQ(m.GetRect4x4Short(2, 0, s, v), 0);
  ASSERT_EQ(m.GetRect4x4Short(0, 1, s, v), 1);
  EXPECT_EQ(v, (8 + 6 + 20 + 30) / 4);
}

// Ranges are a first row and an end row, the end excluded. Three rows or fewer give no range and
// four give a single range of two; the larger cases give four equal ranges. Rows behind the last
// range belong to none of them: of 12 rows the ranges take 0 to 7 and leave 8 to 11.
TEST(MtrDuplicates, WorkerSplitOfBlockRows) {
  struct Case {
    int rows;
    std::vector<std::pair<int, int>> ranges;
  } cases[] = {{1, {}},
               {3, {}},
               {4, {{0, 2}}},
               {5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
               {9, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
               {12, {{0, 2}, {2, 4}, {4, 6}, {6, 8}}}};
  for (const Case& c : cases) {
    int ranges[4][2];
    const int n = TMtr::DuplicateRowSplit(c.rows, ranges);
    ASSERT_EQ(n, int(c.ranges.size())) << c.rows;
    for (int i = 0; i < n; ++i) EXPECT_EQ(std::make_pair(ranges[i][0], ranges[i][1]), c.ranges[size_t(i)]);
  }
  // The worker count is a static setting shared by the whole process. With 0 even 12 rows give no
  // range, and putting 4 back below keeps later tests in the same run from building copies without
  // workers.
  TMtr::SetDuplicateWorkers(0);
  int ranges[4][2];
  EXPECT_EQ(TMtr::DuplicateRowSplit(12, ranges), 0);
  TMtr::SetDuplicateWorkers(4);
}

TEST(MtrDuplicates, SizesOfTheFirstCopy) {
  ScratchDir dir("mtr_dup_sizes");
  struct Case {
    int columns, rows, copyColumns, copyRows;
  } cases[] = {{3, 3, 1, 1}, {1000, 1000, 250, 250}, {7, 300, 1, 75}};
  for (const Case& c : cases) {
    BUILDMTW b = Record(c.columns, c.rows, 2, 2, 0);
    TMtr m;
    ASSERT_EQ(m.Create(Wide(dir.file("s.mtw")).c_str(), &b, nullptr), 1);
    mtrtest::Fill(m, [](int r, int col) { return double(r + col); });
    // Nothing has built copies yet; asking a writable matrix for level 1 builds them. A result
    // equal to &m would mean that the level could not be had and the matrix itself was returned.
    TMtr* one = m.GetMtrClass(1, nullptr);
    ASSERT_NE(one, &m);
    EXPECT_EQ(one->Width(), c.copyColumns);
    EXPECT_EQ(one->Height(), c.copyRows);
    EXPECT_DOUBLE_EQ(one->MeterInElementX(), 8);
    EXPECT_DOUBLE_EQ(one->MeterInElementY(), 8);
    EXPECT_DOUBLE_EQ(one->LocationX(), m.LocationX());
    EXPECT_EQ(one->Version(), 0x200u);
    // The first element is the mean of the first 4 x 4 (or fewer) elements.
    double v = 0;
    ASSERT_EQ(one->TRmf::GetPoint(v, 0, 0, nullptr), 1);
    // The values are row plus column. A full 4 x 4 square averages 1.5 + 1.5 = 3; the 3 x 3 matrix
    // has only nine elements in its square, averaging 1 + 1 = 2.
    EXPECT_DOUBLE_EQ(v, c.columns < 4 ? 2 : 3);
    m.Close();
  }
}

TEST(MtrDuplicates, QualityCopiesKeepKindAndColours) {
  ScratchDir dir("mtr_dup_mtq");
  const std::string path = dir.file("q.mtq");
  std::vector<COLORREF> colours(16);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = COLORREF(0x0A0B0Cu + 0x010101u * uint32_t(i));
  {
    BUILDMTW b = Record(600, 600, 1, 1, 0);
    TMtr m;
    ASSERT_EQ(m.CreateMtqFileEx(Wide(path).c_str(), &b, nullptr, colours.data(), 16), 1);
    mtrtest::Fill(m, [](int r, int c) { return double(1 + (r / 40 + c / 40) % 16); });
    ASSERT_EQ(m.UpdateDuplicates(nullptr), 1);
    m.Close();
  }
  TMtr m;
  ASSERT_EQ(m.Open(Wide(path).c_str()), 1);
  ASSERT_EQ(m.GetDuplicatesCount(), 3);
  for (int level = 1; level <= 3; ++level) {
    TMtr* copy = m.GetMtrClass(level, nullptr);
    // GetMtrClass answers with the matrix itself when it has no such level, and the base would
    // pass the label and palette checks below, so the level number is checked first.
    ASSERT_EQ(copy->Level(), level);
    EXPECT_EQ(copy->Label(), kst::kLabelMtq);
    EXPECT_EQ(copy->Addition()->QualityPaletteCount, 16);
    ASSERT_EQ(copy->PaletteLength(), 64u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(copy->Palette()[i], colours[size_t(i)]) << level << " " << i;
  }
}

// ---- Against GDAL ------------------------------------------------------------------------

// Writes a level's values as an ASCII grid in stored units.
void WriteUnits(const std::string& path, TMtr& m, const std::vector<double>& values, int columns, int rows) {
  std::ofstream out(path);
  out.precision(17);
  out << "ncols " << columns << "\nnrows " << rows << "\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value "
      << m.PseudoCode() << "\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) out << values[size_t(r) * columns + c] << ' ';
    out << '\n';
  }
}

// GDAL's average at 25 % of a level, truncated toward zero.
std::vector<double> GdalQuarter(const ScratchDir& dir, TMtr& m, const std::vector<double>& values, int columns,
                                int rows) {
  // The text grid becomes a Float64 TIFF, that is averaged to a quarter of each side, and the
  // result is listed as x y z text, row by row like Elements. Float64 matters because the averaged
  // file inherits the type, and an integer type would round the mean before it is truncated here.
  WriteUnits(dir.file("in.asc"), m, values, columns, rows);
  const std::string cmd = "gdal_translate -q -ot Float64 -co TILED=YES " + dir.file("in.asc") + " " +
                          dir.file("in.tif") + " && gdal_translate -q -r average -outsize 25% 25% " +
                          dir.file("in.tif") + " " + dir.file("out.tif") + " && gdal_translate -q -of XYZ " +
                          dir.file("out.tif") + " " + dir.file("out.xyz");
  if (std::system(cmd.c_str()) != 0) return {};
  std::vector<double> out;
  std::ifstream in(dir.file("out.xyz"));
  double x, y, z;
  while (in >> x >> y >> z) out.push_back(z <= m.PseudoCode() ? m.PseudoCode() : std::trunc(z));
  return out;
}

TEST(MtrDuplicates, LevelsEqualGdalAverageTruncated) {
  KST_NEED(kst::test::HasProgram("gdal_translate"), "gdal-bin (gdal_translate)");
  ScratchDir dir("mtr_dup_gdal");
  struct Case {
    // Each side is a multiple of 64, so three quarterings leave no remainder (1024, 256, 64, 16)
    // and GDAL's 25 % squares coincide with the 4 x 4 squares of the copies.
    int bytes, columns, rows;
  } cases[] = {{4, 1024, 2048}, {2, 2048, 1024}, {1, 1024, 1024}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    BUILDMTW b = Record(k.columns, k.rows, 5, k.bytes, 2);
    const std::string path = dir.file("d" + std::to_string(k.bytes) + ".mtw");
    const auto value = [&](int r, int c) -> double {
      // -1e9 lies below each empty value in use. The field of rows 101 to 179 and columns 301 to
      // 519 still holds whole squares without a value at level 2, where a square spans 16 base
      // elements; the scattered empties give squares averaged over fewer than 16 values.
      if (r > 100 && r < 180 && c > 300 && c < 520) return -1e9;  // an empty field
      if ((r * 7 + c * 13) % 97 == 0) return -1e9;              // scattered empties
      const double v = 137 * std::sin(r * 0.011) + 101 * std::cos(c * 0.017) + ((r * c) % 23);
      return k.bytes == 1 ? std::fmod(std::fabs(v) * 3 + 1, 255) + 1 : std::trunc(v * 37);
    };
    {
      TMtr m;
      ASSERT_EQ(m.Create(Wide(path).c_str(), &b, nullptr), 1);
      mtrtest::Fill(m, value);
      ASSERT_EQ(m.UpdateDuplicates(nullptr), 1);
      m.Close();
    }
    TMtr m;
    ASSERT_EQ(m.Open(Wide(path).c_str()), 1);
    EXPECT_EQ(m.GetDuplicatesCount(), 3);
    std::vector<double> above = Elements(m);
    int columns = m.Width(), rows = m.Height();
    for (int level = 1; level <= 3; ++level) {
      SCOPED_TRACE(level);
      // The reference is worked out from the level above as it was stored. A square whose mean was
      // 1.75 is held as 1 there and enters the next average as 1, so averaging the base down to
      // level 2 in one go could give other numbers.
      const std::vector<double> expected = GdalQuarter(dir, m, above, columns, rows);
      TMtr* copy = m.GetMtrClass(level, nullptr);
      ASSERT_NE(copy, &m);
      ASSERT_EQ(copy->Width(), columns / 4);
      ASSERT_EQ(copy->Height(), rows / 4);
      const std::vector<double> ours = Elements(*copy);
      ASSERT_EQ(ours.size(), expected.size());
      int differ = 0;
      for (size_t i = 0; i < ours.size(); ++i) differ += ours[i] != expected[i];
      EXPECT_EQ(differ, 0);
      above = ours;
      columns /= 4;
      rows /= 4;
    }
  }
}

TEST(MtrDuplicates, CopiesAreTheSameWithWorkersOnAndOff) {
  ScratchDir dir("mtr_dup_workers");
  std::vector<std::vector<double>> levels[2];
  for (int run = 0; run < 2; ++run) {
    TMtr::SetDuplicateWorkers(run == 0 ? 0 : 4);
    // 5120 rows make 20 block rows of 256, and 5 in the first copy. Both are more than the three
    // rows that DuplicateRowSplit leaves undivided, so the second run has enough rows for its
    // workers.
    BUILDMTW b = Record(512, 5120, 1, 4, 0);
    const std::string path = dir.file("w" + std::to_string(run) + ".mtw");
    TMtr m;
    ASSERT_EQ(m.Create(Wide(path).c_str(), &b, nullptr), 1);
    mtrtest::Fill(m, [](int r, int c) { return double((r * 31 + c * 17) % 1009) - 300; });
    ASSERT_EQ(m.GetMtrClass(3, nullptr)->Level(), 3);
    EXPECT_EQ(m.GetProcessingState(), 12);
    for (int level = 1; level <= 3; ++level) levels[run].push_back(Elements(*m.GetMtrClass(level, nullptr)));
    m.Close();
  }
  TMtr::SetDuplicateWorkers(4);
  ASSERT_EQ(levels[0].size(), 3u);
  for (int level = 0; level < 3; ++level) EXPECT_EQ(levels[0][size_t(level)], levels[1][size_t(level)]) << level;
}

TEST(MtrDuplicates, AMissingSourceBlockLeavesAnEmptyQuarter) {
  ScratchDir dir("mtr_dup_missing");
  BUILDMTW b = Record(1024, 1024, 1, 2, 0);
  TMtr m;
  ASSERT_EQ(m.Create(Wide(dir.file("m.mtw")).c_str(), &b, nullptr), 1);
  // Every block but (1, 2) is written.
  for (int br = 0; br < 4; ++br) {
    for (int bc = 0; bc < 4; ++bc) {
      if (br == 1 && bc == 2) continue;
      std::vector<int16_t> block(256 * 256, int16_t(10 * br + bc));
      ASSERT_GT(m.TRmf::WriteBlock(br, bc, reinterpret_cast<char*>(block.data()), int(block.size() * 2)), 0);
    }
  }
  TMtr* one = m.GetMtrClass(1, nullptr);
  ASSERT_NE(one, &m);
  double v;
  // A source block of 256 x 256 becomes 64 x 64 elements, so block (1, 2) fills rows 64 to 127 and
  // columns 128 to 191 of the copy. The read succeeds and returns the empty code, since the copy's
  // own block exists. Element (74, 202) comes from block (1, 3), 10 * 1 + 3 = 13.
  ASSERT_EQ(one->TRmf::GetPoint(v, 64 + 10, 128 + 10, nullptr), 1);
  EXPECT_DOUBLE_EQ(v, -32767);
  ASSERT_EQ(one->TRmf::GetPoint(v, 64 + 10, 192 + 10, nullptr), 1);
  EXPECT_DOUBLE_EQ(v, 13);
  ASSERT_EQ(one->TRmf::GetPoint(v, 255, 0, nullptr), 1);
  EXPECT_DOUBLE_EQ(v, 30);
}

// ---- Levels and refresh -------------------------------------------------------------------

std::vector<std::pair<double, double>> Points(TDataEdit* edit) {
  std::vector<std::pair<double, double>> out;
  const int n = edit->SubjectPointCount(0);
  for (int k = 1; k <= n; ++k) {
    double x, y;
    if (!edit->PointXY(k, 0, x, y)) break;
    out.emplace_back(x, y);
  }
  return out;
}

TEST(MtrLevels, TheBorderIsDividedIntoEveryStoredCopy) {
  ScratchDir dir("mtr_border");
  const std::string path = dir.file("b.mtw");
  {
    BUILDMTW b = Record(1024, 1024, 1, 4, 0);
    TMtr m;
    ASSERT_EQ(m.Create(Wide(path).c_str(), &b, nullptr), 1);
    mtrtest::Fill(m, [](int r, int c) { return double(r - c); });
    ASSERT_EQ(m.UpdateDuplicate(2, nullptr), 1);  // levels 1 and 2
    m.Close();
  }
  TMtr m;
  ASSERT_EQ(m.Open(Wide(path).c_str()), 1);
  ASSERT_EQ(m.GetDuplicatesCount(), 2);
  kst::TDataEdit border;
  border.Create(int(kst::kIdLong2), 0);
  // The ring repeats its first point, hence five points. Level 2 divides the coordinates by 16, so
  // (320, 160) becomes (20, 10) and (960, 800) becomes (60, 50). The copies are already stored by
  // now, so the border has to reach them as well as the base.
  for (auto p : {std::pair{320, 160}, {960, 160}, {960, 800}, {320, 800}, {320, 160}}) border.AppendPoint(p.first, p.second);
  ASSERT_EQ(m.SetBorder(&border), 1);
  ASSERT_EQ(m.PutShowByBorder(1), 1);
  m.Close();
  ASSERT_EQ(m.Open(Wide(path).c_str()), 1);
  TMtr* two = m.GetMtrClass(2, nullptr);
  ASSERT_EQ(two->Level(), 2);
  const auto points = Points(two->GetBorder());
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[0], std::make_pair(20.0, 10.0));
  EXPECT_EQ(points[2], std::make_pair(60.0, 50.0));
  EXPECT_EQ(two->GetShowByBorder(), 1);
  EXPECT_DOUBLE_EQ(two->MeterInElementX(), 16);
  EXPECT_EQ(m.GetMtrClass(1, nullptr)->GetShowByBorder(), 1);
}

TEST(MtrLevels, RequestsAndRefusalsOfAReadOnlyMatrix) {
  ScratchDir dir("mtr_ro");
  const std::string path = dir.file("r.mtw");
  {
    BUILDMTW b = Record(512, 512, 1, 2, 0);
    TMtr m;
    ASSERT_EQ(m.Create(Wide(path).c_str(), &b, nullptr), 1);
    mtrtest::Fill(m, [](int r, int c) { return double(r + c); });
    m.Close();
  }
  const std::vector<unsigned char> before = kst::test::ReadBytes(path);
  TMtr m;
  ASSERT_EQ(m.Open(Wide(path).c_str(), 0x80000000u), 1);
  EXPECT_EQ(m.UpdateDuplicates(nullptr), 0);
  // Where no copy can be had, a level request returns the matrix itself and not null, for a
  // plausible level as for 7 and -1. The pointer can be used directly, but only Level() tells
  // which matrix it is.
  EXPECT_EQ(m.GetMtrClass(2, nullptr), &m);
  EXPECT_EQ(m.GetMtrClass(7, nullptr), &m);
  EXPECT_EQ(m.GetMtrClass(-1, nullptr), &m);
  EXPECT_EQ(m.GetDuplicatesCount(), 0);
  m.Close();
  EXPECT_EQ(kst::test::ReadBytes(path), before);
}

TEST(MtrLevels, OneChangedBlockIsRefreshedInTheFirstCopy) {
  ScratchDir dir("mtr_block");
  // This makes 3 x 12 blocks of 256, and a first copy of 192 x 768 with 3 block rows. Source block
  // (9, 2) starts at row 2304 and column 512, so its image in the copy starts at row 576 = 2 * 256
  // + 64 and column 128.
  BUILDMTW b = Record(768, 3072, 1, 2, 0);
  TMtr m;
  ASSERT_EQ(m.Create(Wide(dir.file("k.mtw")).c_str(), &b, nullptr), 1);
  mtrtest::Fill(m, [](int, int) { return 5.0; });
  TMtr* one = m.GetMtrClass(1, nullptr);
  ASSERT_EQ(one->BlockStringCount(), 3);
  double v;
  ASSERT_EQ(one->TRmf::GetPoint(v, 2 * 256 + 64 + 3, 128 + 3, nullptr), 1);
  EXPECT_DOUBLE_EQ(v, 5);
  std::vector<int16_t> block(256 * 256, 9);
  ASSERT_GT(m.TRmf::WriteBlock(9, 2, reinterpret_cast<char*>(block.data()), int(block.size() * 2)), 0);
  // Four source blocks share one copy block in each direction. In C++ -1 / 4 is 0, which looks
  // like a valid block number, whereas -4 / 4 is -1; 48 / 4 is 12, beyond the copy's 3 block rows.
  EXPECT_EQ(m.UpdateDuplicateAsBlock(-4, 2, nullptr), 0);
  EXPECT_EQ(m.UpdateDuplicateAsBlock(9, -4, nullptr), 0);
  EXPECT_EQ(m.UpdateDuplicateAsBlock(48, 2, nullptr), 0);
  ASSERT_GT(m.UpdateDuplicateAsBlock(9, 2, nullptr), 0);
  one = m.GetMtrClass(1, nullptr);
  ASSERT_EQ(one->TRmf::GetPoint(v, 2 * 256 + 64 + 3, 128 + 3, nullptr), 1);
  EXPECT_DOUBLE_EQ(v, 9);
  // Row 515 of the copy comes from source row 2060, in block row 8, which was not rewritten: the
  // refresh must leave the rest of the same copy block alone.
  ASSERT_EQ(one->TRmf::GetPoint(v, 2 * 256 + 3, 128 + 3, nullptr), 1);
  EXPECT_DOUBLE_EQ(v, 5);
}

TEST(MtrLevels, CorruptedChainsAreNotFollowed) {
  ScratchDir dir("mtr_chain");
  const std::string path = dir.file("c.mtw");
  {
    BUILDMTW b = Record(1024, 1024, 1, 4, 0);
    TMtr m;
    ASSERT_EQ(m.Create(Wide(path).c_str(), &b, nullptr), 1);
    mtrtest::Fill(m, [](int r, int c) { return double(r * c % 1000); });
    ASSERT_EQ(m.UpdateDuplicates(nullptr), 1);
    m.Close();
  }
  const std::vector<unsigned char> bytes = kst::test::ReadBytes(path);
  uint32_t first = 0;
  // The word at byte 12 holds the offset of the first copy. The copy has a header of the same
  // form, so its own link is at first + 12 and its row count at first + 56.
  std::memcpy(&first, bytes.data() + 12, 4);
  ASSERT_GT(first, 320u);
  struct Case {
    const char* what;
    size_t at;
    uint32_t word;
  } cases[] = {{"offset past the end", 12, 0x7FFFFFF0u},
               {"offset turning back", 12, 100},
               {"foreign type word", first, 0x00575352u},
               {"copy of zero rows", first + 56, 0},
               {"copy's own chain into itself", first + 12, first}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bad = bytes;
    std::memcpy(bad.data() + c.at, &c.word, 4);
    kst::test::WriteBytes(dir.file("bad.mtw"), bad);
    TMtr m;
    // The base does not depend on the chain, so it opens in each case. One copy may still be
    // counted, because a link that leads back to its own copy damages only what follows; it must
    // not be followed round in a circle.
    ASSERT_EQ(m.Open(Wide(dir.file("bad.mtw")).c_str(), 0x80000000u), 1);
    EXPECT_LE(m.GetDuplicatesCount(), 1);
    TMtr* level = m.GetMtrClass(3, nullptr);
    ASSERT_NE(level, nullptr);
    double h;
    level->GetInterpValue(3, level->LocationX() + 100, level->LocationY() + 100, h, nullptr);
    m.Close();
  }
}

}  // namespace
