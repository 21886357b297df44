// Element access of container files: packing per width, plane points and
// their edges, heights with the empty code and rounding, lines without
// diagonal steps, frames of elements, the changed elements of a window
// written block by block, and triangle interpolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "common/test_paths.h"
#include "raster/kst_rmf.h"
#include "raster/rmf_fixture.h"

using kst::TRmf;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

void Make(TRmf& rmf, const std::string& path, int width, int height, int bits, uint32_t label) {
  ASSERT_EQ(rmf.Create(Wide(path).c_str(), width, height, bits, 1, 0, 1, nullptr), 1);
  rmf.Label(label);
}

}  // namespace

TEST(RmfElements, PackingPerWidth) {
  ScratchDir dir("rmf_elements");
  struct Case {
    int bits;
    uint32_t label;
    int value, expect;
  } cases[] = {
      {8, kst::kLabelMtw, 200, 200},              // unsigned, not -56
      {16, kst::kLabelMtw, -300, -300},
      {32, kst::kLabelMtw, -123456789, -123456789},
      {24, kst::kLabelRsw, 0x00123456, 0x00123456},
      {32, kst::kLabelRsw, 0x00ABCDEF, 0x00ABCDEF},
      {8, kst::kLabelRsw, 201, 201},
      {4, kst::kLabelRsw, 0xB, 0xB},
      {1, kst::kLabelRsw, 1, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    TRmf rmf;
    Make(rmf, dir.file("p" + std::to_string(n++) + ".rmf"), 40, 30, c.bits, c.label);
    ASSERT_EQ(rmf.PutPoint(c.value, 3, 5), 1);
    int v = -1;
    ASSERT_EQ(rmf.GetPoint(v, 3, 5), 1);
    EXPECT_EQ(v, c.expect);
    // The neighbours keep the fill.
    ASSERT_EQ(rmf.GetPoint(v, 3, 4), 1);
    EXPECT_NE(v, c.expect);
  }
  // A 24-bit colour is stored blue, green, red.
  TRmf rgb;
  Make(rgb, dir.file("rgb.rsw"), 10, 10, 24, kst::kLabelRsw);
  ASSERT_EQ(rgb.PutPoint(0x00123456, 0, 1), 1);
  const char* block = rgb.GetBlockAddress(0, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ((unsigned char)block[3], 0x12);
  EXPECT_EQ((unsigned char)block[4], 0x34);
  EXPECT_EQ((unsigned char)block[5], 0x56);
  // Written back and read again from the file.
  rgb.SaveBuffer();
  rgb.ClearBuffer();
  int v = 0;
  ASSERT_EQ(rgb.GetPoint(v, 0, 1), 1);
  EXPECT_EQ(v, 0x00123456);
  EXPECT_EQ(rgb.GetPoint(v, 10, 0), 0);
  EXPECT_EQ(rgb.Error(), 60005);
}

TEST(RmfElements, PlanePointsAndHeights) {
  ScratchDir dir("rmf_heights");
  TRmf rmf;
  Make(rmf, dir.file("h.mtw"), 20, 10, 16, kst::kLabelMtw);
  rmf.LocationX(1000);
  rmf.LocationY(5000);
  rmf.MeterInElementX(2.0);
  rmf.MeterInElementY(2.0);
  ASSERT_EQ(rmf.Measure(2), 1);  // centimetres
  rmf.Minimum(0);
  rmf.Maximum(0);
  // The southern edge writes the last row and reads it back: the frame
  // holds its whole boundary; just outside it nothing is read.
  ASSERT_EQ(rmf.PutPlanePoint(77, 1000.0, 5001.0), 1);
  int v;
  ASSERT_EQ(rmf.GetPoint(v, 9, 0), 1);
  EXPECT_EQ(v, 77);
  v = 0;
  EXPECT_EQ(rmf.GetPlanePoint(v, 1000.0, 5001.0), 1);
  EXPECT_EQ(v, 77);
  ASSERT_EQ(rmf.PutPoint(55, 9, rmf.Width() - 1), 1);
  EXPECT_EQ(rmf.GetPlanePoint(v, 1000.0, rmf.Y2()), 1) << "the south-east corner";
  EXPECT_EQ(v, 55);
  EXPECT_EQ(rmf.GetPlanePoint(v, 999.999, 5001.0), 0);
  EXPECT_EQ(rmf.Error(), 60005);
  EXPECT_EQ(rmf.GetPlanePoint(v, 1001.0, rmf.Y2() + 0.001), 0);
  EXPECT_EQ(rmf.PutPlanePoint(1, 999.0, 5001.0), 0);
  // Heights round half away from zero into centimetres.
  ASSERT_EQ(rmf.PutPlanePointHeight(12.346, 1019.0, 5001.0), 1);
  ASSERT_EQ(rmf.GetPlanePoint(v, 1019.0, 5001.0), 1);
  EXPECT_EQ(v, 1235);
  ASSERT_EQ(rmf.PutPlanePointHeight(-12.346, 1019.0, 5003.0), 1);
  ASSERT_EQ(rmf.GetPlanePoint(v, 1019.0, 5003.0), 1);
  EXPECT_EQ(v, -1235);
  EXPECT_EQ(rmf.Minimum(), -1235);
  EXPECT_EQ(rmf.Maximum(), 1235);
  // No height: the empty code of the width, limits untouched.
  ASSERT_EQ(rmf.PutPlanePointHeight(-111111, 1019.0, 5005.0), 1);
  ASSERT_EQ(rmf.GetPlanePoint(v, 1019.0, 5005.0), 1);
  EXPECT_EQ(v, -32767);
  EXPECT_EQ(rmf.Minimum(), -1235);
}

TEST(RmfElements, LinesStepWithoutDiagonals) {
  ScratchDir dir("rmf_lines");
  TRmf rmf;
  Make(rmf, dir.file("l.rsw"), 10, 10, 8, kst::kLabelRsw);
  ASSERT_EQ(rmf.PutLine(9, 0, 0, 2, 4), 1);
  std::vector<std::pair<int, int>> set;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      int v;
      ASSERT_EQ(rmf.GetPoint(v, r, c), 1);
      if (v == 9) set.push_back({r, c});
    }
  ASSERT_EQ(set.size(), 7u);
  // Each element touches another by a side: walking the set in order of
  // columns, then rows, every step is one row or one column.
  std::set<std::pair<int, int>> cells(set.begin(), set.end());
  EXPECT_TRUE(cells.count({0, 0}) && cells.count({2, 4}));
  for (const auto& cell : set) {
    int sides = 0;
    for (auto d : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      sides += int(cells.count({cell.first + d.first, cell.second + d.second}));
    EXPECT_GE(sides, 1);
    EXPECT_LE(sides, 2);
  }
  // A line leaving the image stops at its first outside element.
  EXPECT_EQ(rmf.PutLine(9, 8, 8, 8, 12), 0);
}

TEST(RmfElements, FramesOfElements) {
  ScratchDir dir("rmf_frames");
  TRmf nibbles;
  Make(nibbles, dir.file("f.rsw"), 20, 4, 4, kst::kLabelRsw);
  const unsigned char data[4] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(nibbles.PutFrame(reinterpret_cast<const char*>(data), 3, 0, 4, 1, 1, 0), 0);
  EXPECT_EQ(nibbles.Error(), 60040);
  ASSERT_EQ(nibbles.PutFrame(reinterpret_cast<const char*>(data), 4, 1, 8, 1, 1, 0), 1);
  int v;
  ASSERT_EQ(nibbles.GetPoint(v, 1, 4), 1);
  EXPECT_EQ(v, 1);  // the high nibble of the caller's byte is the left element
  ASSERT_EQ(nibbles.GetPoint(v, 1, 5), 1);
  EXPECT_EQ(v, 2);
  ASSERT_EQ(nibbles.GetPoint(v, 1, 11), 1);
  EXPECT_EQ(v, 8);
  // Bottom-up rows of a 16-bit matrix.
  TRmf m;
  Make(m, dir.file("f.mtw"), 5, 5, 16, kst::kLabelMtw);
  const int16_t rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  ASSERT_EQ(m.PutFrame(reinterpret_cast<const char*>(rows[1]), 1, 1, 3, 2, -1, 6), 1);
  ASSERT_EQ(m.GetPoint(v, 1, 1), 1);
  EXPECT_EQ(v, 4);
  ASSERT_EQ(m.GetPoint(v, 2, 3), 1);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(m.PutFrame(reinterpret_cast<const char*>(rows), 9, 9, 3, 2, 1, 0), 0);
  EXPECT_EQ(m.Error(), 60040);
}

namespace {

std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t Hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  return v ^ (v >> 16);
}

}  // namespace

// The changed elements of a window written at once give the file that
// writing them element by element (PutPoint, block after block) gives,
// byte for byte: new 4-bit rasters and reopened ones whose blocks the pool
// already holds, with and without compression, a window that starts on an
// odd column and inside blocks, and a block without any change that stays
// unwritten. Blocks changed on several threads give the same elements.
TEST(RmfElements, ChangedElementsOfAWindowWriteTheFileElementWritesWrite) {
  ScratchDir dir("rmf_changed");
  // 3 x 4 blocks of 256 touched, 11 of them changed: not a multiple of the
  // pool's 4 slots, so the blocks the save writes are not the last ones in
  // the order they were written.
  const int width = 900, height = 600;
  const int row0 = 37, column0 = 101, rows = 520, columns = 700;
  for (int compression : {0, 1}) {
    SCOPED_TRACE(compression);
    const std::string names[3] = {dir.file("e" + std::to_string(compression) + ".rsw"),
                                  dir.file("w" + std::to_string(compression) + ".rsw"),
                                  dir.file("t" + std::to_string(compression) + ".rsw")};
    // Jobs claimed by three threads.
    const TRmf::BlockRunner threads = [](size_t count, const std::function<void(size_t)>& job) {
      std::atomic<size_t> next{0};
      auto work = [&] {
        for (size_t i; (i = next++) < count;) job(i);
      };
      std::thread a(work), b(work);
      work();
      a.join();
      b.join();
    };
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      // The same window values for both files: about a third of them
      // changed, none in the block of rows and columns 256..511.
      std::vector<uint8_t> original(size_t(rows) * columns), values;
      for (size_t k = 0; k < original.size(); ++k) original[k] = uint8_t(Hash(uint32_t(k * 3 + pass)) % 16);
      values = original;
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
          const int r = row0 + i, c = column0 + j;
          if (r >= 256 && r < 512 && c >= 256 && c < 512) continue;
          const uint32_t h = Hash(uint32_t(i * 7919 + j * 31 + pass * 1000003));
          if (h % 3 == 0) values[size_t(i) * columns + j] = uint8_t(h >> 8 & 15);
        }
      for (int way = 0; way < 3; ++way) {
        TRmf rmf;
        if (pass == 0) {
          Make(rmf, names[way], width, height, 4, kst::kLabelRsw);
          rmf.CompressNumber(compression);
        } else {
          ASSERT_EQ(rmftest::OpenAndRead(rmf, names[way], kst::kLabelRsw, 0xC0000000u), 1);
          int read = 0;
          // Some of the window's present values, read (so the pool holds
          // blocks); the block never written has none.
          for (int i = 0; i < rows; i += 3)
            for (int j = 0; j < columns; j += 5) {
              int v = -1;
              if (rmf.GetPoint(v, row0 + i, column0 + j)) {
                original[size_t(i) * columns + j] = uint8_t(v);
                ++read;
              }
            }
          EXPECT_GT(read, rows * columns / 20);
        }
        if (way == 0) {
          for (int top = row0 / 256 * 256; top < row0 + rows; top += 256)
            for (int left = column0 / 256 * 256; left < column0 + columns; left += 256)
              for (int r = std::max(top, row0); r < std::min(row0 + rows, top + 256); ++r)
                for (int c = std::max(left, column0); c < std::min(column0 + columns, left + 256); ++c) {
                  const size_t k = size_t(r - row0) * columns + size_t(c - column0);
                  if (values[k] != original[k]) {
                    ASSERT_EQ(rmf.PutPoint(values[k], r, c), 1);
                  }
                }
        } else if (way == 1) {
          ASSERT_EQ(rmf.PutChangedElements(values.data(), original.data(), row0, column0, rows, columns,
                                           size_t(columns)),
                    1);
        } else {
          ASSERT_EQ(rmf.PutChangedElements(values.data(), original.data(), row0, column0, rows, columns,
                                           size_t(columns), threads),
                    1);
        }
        ASSERT_NE(rmf.Save(1), 0);
        rmf.Close();
      }
      const std::vector<char> elementWise = FileBytes(names[0]), blockWise = FileBytes(names[1]);
      ASSERT_GT(elementWise.size(), 1000u);
      ASSERT_TRUE(elementWise == blockWise) << elementWise.size() << " and " << blockWise.size() << " bytes";
      TRmf one, other;
      ASSERT_EQ(rmftest::OpenAndRead(one, names[0], kst::kLabelRsw, 0x80000000u), 1);
      ASSERT_EQ(rmftest::OpenAndRead(other, names[2], kst::kLabelRsw, 0x80000000u), 1);
      for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
          int a = -1, b = -1;
          ASSERT_EQ(one.GetPoint(a, r, c), other.GetPoint(b, r, c)) << r << ", " << c;
          ASSERT_EQ(a, b) << r << ", " << c;
        }
    }
    // The untouched block was never written, its neighbours were.
    TRmf rmf;
    ASSERT_EQ(rmftest::OpenAndRead(rmf, names[1], kst::kLabelRsw, 0x80000000u), 1);
    int v = -1;
    EXPECT_EQ(rmf.GetPoint(v, 300, 300), 0);
    EXPECT_EQ(rmf.GetPoint(v, 300, 200), 1);
    EXPECT_EQ(rmf.GetPoint(v, 200, 300), 1);
  }
  // Bad arguments and a file opened for reading.
  TRmf rmf;
  Make(rmf, dir.file("bad.rsw"), 20, 20, 4, kst::kLabelRsw);
  const uint8_t one[4] = {1, 2, 3, 4}, zero[4] = {};
  EXPECT_EQ(rmf.PutChangedElements(nullptr, zero, 0, 0, 2, 2, 2), 0);
  EXPECT_EQ(rmf.Error(), 60040);
  EXPECT_EQ(rmf.PutChangedElements(one, zero, 0, 0, 2, 2, 1), 0);
  EXPECT_EQ(rmf.Error(), 60040);
  EXPECT_EQ(rmf.PutChangedElements(one, zero, 19, 19, 2, 2, 2), 0);
  EXPECT_EQ(rmf.Error(), 60005);
  ASSERT_EQ(rmf.PutChangedElements(one, zero, 18, 18, 2, 2, 2), 1);
  int v = -1;
  ASSERT_EQ(rmf.GetPoint(v, 19, 19), 1);
  EXPECT_EQ(v, 4);
  ASSERT_NE(rmf.Save(1), 0);
  rmf.Close();
  ASSERT_EQ(rmftest::OpenAndRead(rmf, dir.file("bad.rsw"), kst::kLabelRsw, 0x80000000u), 1);
  EXPECT_EQ(rmf.PutChangedElements(one, zero, 0, 0, 2, 2, 2), 0);
  EXPECT_EQ(rmf.Error(), 60004);
}

TEST(RmfElements, TriangleInterpolation) {
  ScratchDir dir("rmf_triangle");
  TRmf rmf;
  Make(rmf, dir.file("t.mtw"), 4, 4, 32, kst::kLabelMtw);
  rmf.Minimum(0);
  rmf.PseudoCode(-1e9);
  const int empty = -2000000;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) ASSERT_EQ(rmf.PutPoint(empty, r, c), 1);
  ASSERT_EQ(rmf.PutPoint(100, 1, 1), 1);
  double h;
  // All neighbours empty: the centre value.
  ASSERT_EQ(rmf.GetHeightTriangle(h, 1.2, 1.3), 1);
  EXPECT_DOUBLE_EQ(h, 100);
  // Centre empty: fails.
  EXPECT_EQ(rmf.GetHeightTriangle(h, 2.5, 2.5), 0);
  // A plane 10 x row + 20 x column: the triangle gives it back exactly.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) ASSERT_EQ(rmf.PutPoint(1000 + 10 * r + 20 * c, r, c), 1);
  for (auto p : {std::pair{1.2, 1.3}, {1.7, 1.1}, {2.9, 2.6}, {1.5, 2.25}}) {
    ASSERT_EQ(rmf.GetHeightTriangle(h, p.first, p.second), 1);
    EXPECT_NEAR(h, 1000 + 10 * (p.first - 0.5) + 20 * (p.second - 0.5), 1e-9) << p.first << "," << p.second;
  }
}

TEST(RmfElements, PlaneFramesFillOnlyEmptyCells) {
  ScratchDir dir("rmf_plane_frame");
  TRmf rmf;
  Make(rmf, dir.file("g.mtw"), 10, 10, 16, kst::kLabelMtw);
  ASSERT_EQ(rmf.Measure(1), 1);  // decimetres
  rmf.PseudoCode(-32767);
  rmf.Minimum(-100);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) ASSERT_EQ(rmf.PutPoint(100 + r, r, c), 1);
  // Two rows of three cells over the image's western part; the third
  // column lies east of the image, and one cell is already set.
  int32_t cells[6] = {-111111, 7, -111111, -111111, -111111, -111111};
  double lo = 1e9, hi = -1e9;
  ASSERT_LT(rmf.Y2(), rmf.Y1() + 12);
  const DFRAME frame{rmf.X1(), rmf.Y1(), rmf.X2(), rmf.Y1() + 18};
  EXPECT_EQ(rmf.GetPlaneFrame(cells, 3, 2, 1, frame, lo, hi), -2);
  EXPECT_EQ(cells[1], 7);
  EXPECT_EQ(cells[2], -111111);
  // Row 0 lies on the northern edge (element row 0, 100 dm = 10.0 m): one
  // decimal gives 100.
  EXPECT_EQ(cells[0], 100);
  EXPECT_EQ(cells[3], 105);  // x half-way down: element row 5
  EXPECT_EQ(lo, 100);
  EXPECT_EQ(hi, 105);
  int32_t outside[3] = {-111111, -111111, -111111};
  const DFRAME far{rmf.X2() + 100, rmf.Y2() + 100, rmf.X2() + 200, rmf.Y2() + 200};
  EXPECT_EQ(rmf.GetPlaneFrame(outside, 3, 1, 0, far, lo, hi), -3);
  EXPECT_EQ(rmf.GetPlaneFrame(nullptr, 3, 1, 0, far, lo, hi), 0);
}
