// Windows of raster pixels read under one lock against single pixel reads,
// and the bicubic colour over them against the colour computed from single
// pixel reads, on random windows and points of rasters of every pixel width
// (block seams, short edge blocks, a block never written, transparent
// pixels).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "raster/kst_rst.h"
#include "raster/kst_rst_interp.h"
#include "raster/rmf_fixture.h"

using kst::TRst;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

// Neither size is a multiple of a block: with blocks of 512, the last column of blocks is 88 wide
// and the last row 18 high, so block (1, 1) exists even then.
constexpr int kWidth = 600, kHeight = 530;

// A raster of random pixels whose bytes are 0x00 or 0x11 (so transparent
// pixels are frequent), block (1, 1) never written; 16 bits and wider with
// the transparent colour on.
bool MakeRaster(TRst& r, const std::string& name, int bits, std::mt19937& random) {
  std::vector<COLORREF> palette(256);
  for (COLORREF& p : palette) p = COLORREF(random() & 0xFFFFFF);
  if (!r.Create(Wide(name).c_str(), kWidth, kHeight, bits, bits <= 8 ? palette.data() : nullptr, 1000, 10)) return false;
  // 0x880000 is 0x0011 in 5-5-5; 0x110011 itself at 24 and 32 bits.
  if (bits >= 16) r.SetRstTransparentColor(bits == 16 ? 0x880000 : 0x110011);
  for (int br = 0; br < r.BlockStringCount(); ++br)
    for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
      // Left unwritten on purpose, so that reads also meet a block with no data.
      if (br == 1 && bc == 1) continue;
      std::vector<char> block(size_t(r.CurrentBlockSize(br, bc)));
      // One coin toss per byte makes the transparent value common: three given bytes in a row come
      // up once in eight pixels at 24 bits.
      for (char& b : block) b = char(random() & 1 ? 0x11 : 0x00);
      // Palette rasters get full random bytes instead, so that their indices spread over the whole
      // palette.
      if (bits <= 8)
        for (char& b : block) b = char(random());
      if (r.WriteBlock(br, bc, block.data(), int(block.size())) <= 0) return false;
    }
  return true;
}

// The bicubic colour as computed from single pixel reads.
int ReferenceBicubic(TRst& r, uint32_t& colour, int32_t* index, double x, double y) {
  const double e = r.MeterInElement(), x1 = r.LocationX(), y1 = r.LocationY();
  const double top = x1 + r.Height() * e, right = y1 + r.Width() * e, h = 0.5 * e;
  // The bounds are strict, and the negated form also turns away NaN coordinates.
  if (!(x1 < x && x < top && y1 < y && y < right)) return 0;
  // Rows count down from the top while x grows upwards. Both values are measured from the centre
  // of the first element: x = top - 2.75 * e gives pr = 2.25, so R is 2 and the fraction 0.25.
  // Between -0.5 and 0 the cast truncates to row 0.
  const double pr = (top - h - x) / e, pc = (y - (y1 + h)) / e;
  const int R = int(pr), C = int(pc), bits = r.ElementSize();
  auto paint = [&](int v) -> uint32_t {
    if (bits <= 8) return r.Palette()[uint32_t(v) & 0xFF];
    if (bits == 16) {
      const uint32_t u = uint32_t(v);
      // Each five-bit channel moves to the top of its own byte and the low three bits stay zero:
      // 0x7FFF becomes 0xF8F8F8.
      return ((u << 9) & 0xF80000u) | ((u << 6) & 0xF800u) | ((u & 0x1Fu) << 3);
    }
    return uint32_t(v);
  };
  // Past these margins pr and pc lie above 1 and below the size minus 3, so rows R - 1 to R + 2
  // and the matching columns are inside the image. Nearer the edge the single pixel at (R, C) is
  // used.
  if (x <= x1 + 2 * e + h || y <= y1 + h + e || x >= top - h - e || y >= right - (2 * e + h)) {
    int v = 0;
    if (!r.GetRswPoint(v, R, C)) return 0;
    if (bits <= 8 && index) *index = v;
    colour = paint(v);
    return 1;
  }
  // Catmull-Rom weights for the four neighbours. They add up to 1; t = 0.5 gives -0.0625, 0.5625,
  // 0.5625, -0.0625.
  auto weights = [](double t, double w[4]) {
    const double t2 = t * t, t3 = t2 * t;
    w[0] = t2 - 0.5 * (t + t3);
    w[1] = (1.5 * t - 2.5) * t2 + 1;
    w[2] = 0.5 * (4 * t2 + t - 3 * t3);
    w[3] = 0.5 * (t3 - t2);
  };
  double wr[4], wc[4], sum[3] = {0, 0, 0};
  weights(pr - R, wr);
  weights(pc - C, wc);
  for (int i = 0; i < 4; ++i) {
    double row[3] = {0, 0, 0};
    for (int j = 0; j < 4; ++j) {
      int v = 0;
      // One unreadable neighbour fails the whole point, with colour and index left as they were.
      if (!r.GetRswPoint(v, R - 1 + i, C - 1 + j)) return 0;
      const uint32_t c = paint(v);
      for (int ch = 0; ch < 3; ++ch) row[ch] += wc[j] * double((c >> (8 * ch)) & 0xFF);
    }
    for (int ch = 0; ch < 3; ++ch) sum[ch] += wr[i] * row[ch];
  }
  int channels[3];
  for (int ch = 0; ch < 3; ++ch) {
    const double value = sum[ch] + 0.5;
    // Negative weights can push a sum below 0 or above 255, so it is clamped after rounding by the
    // added 0.5.
    channels[ch] = value <= 0 ? 0 : value >= 255 ? 255 : int(value);
  }
  colour = uint32_t(channels[2]) << 16 | uint32_t(channels[1]) << 8 | uint32_t(channels[0]);
  if (bits <= 8 && index) {
    int64_t best = 1000000000;
    for (int k = 0; k < (1 << bits); ++k) {
      const uint32_t p = r.Palette()[k];
      const int64_t d0 = channels[0] - int(p & 0xFF), d1 = channels[1] - int((p >> 8) & 0xFF),
                    d2 = channels[2] - int((p >> 16) & 0xFF);
      const int64_t d = d0 * d0 + d2 * d2 + d1 * d1;
      // The strict comparison keeps the lowest index among equally near palette entries.
      if (d < best) {
        best = d;
        *index = k;
      }
    }
  }
  return 1;
}

TEST(RmfPixelWindow, MatchesSinglePixelReads) {
  ScratchDir dir("rmf_window");
  std::mt19937 random(20261228);
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TRst r;
    ASSERT_TRUE(MakeRaster(r, dir.file("w" + std::to_string(bits) + ".rsw"), bits, random));
    int failed = 0;
    for (int n = 0; n < 4000; ++n) {
      const int rows = 1 + int(random() % 5), columns = 1 + int(random() % 5);
      // Starts run from -3 to 532 for rows and to 602 for columns, so windows also hang over each
      // side.
      const int row = int(random() % (kHeight + 6)) - 3, column = int(random() % (kWidth + 6)) - 3;
      // -7 marks cells not yet read. Comparing the whole vectors then also catches a window read
      // that writes past the pixel where single reads stopped.
      std::vector<int> single(size_t(rows * columns), -7), window(single.size(), -7);
      int expected = 1;
      for (int i = 0; i < rows && expected; ++i)
        for (int j = 0; j < columns && expected; ++j)
          expected = r.GetRswPoint(single[size_t(i * columns + j)], row + i, column + j);
      // Saved now, because the window read on the same object can change the error.
      const int singleError = r.Error();
      const int got = r.GetRswWindow(window.data(), row, column, rows, columns);
      ASSERT_EQ(got, expected) << row << "," << column << " " << rows << "x" << columns;
      ASSERT_EQ(r.Error(), singleError);
      // Every value up to the pixel that stopped the read.
      ASSERT_EQ(window, single) << row << "," << column << " " << rows << "x" << columns;
      failed += got == 0;
    }
    // Both outcomes have to occur, or the comparison would have tested only one path.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, 4000);
  }
}

TEST(RmfPixelWindow, BicubicColourMatchesSinglePixelReads) {
  ScratchDir dir("rmf_window_bicubic");
  std::mt19937 random(77);
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TRst r;
    ASSERT_TRUE(MakeRaster(r, dir.file("b" + std::to_string(bits) + ".rsw"), bits, random));
    const double e = r.MeterInElement(), x1 = r.LocationX(), y1 = r.LocationY();
    std::uniform_real_distribution<double> across(-2, kHeight + 2), along(-2, kWidth + 2);
    int interpolated = 0;
    for (int n = 0; n < 4000; ++n) {
      // Element centres and block seams are visited often.
      double fr = across(random), fc = along(random);
      if (n % 4 == 1) fr = std::floor(fr);
      // fc falls between 254 and 255, so pc is 253.5 to 254.5; from 254 on, the columns 253 to 256
      // cross the seam at 256.
      if (n % 8 == 3) fc = 256 + (fc - std::floor(fc)) - 2.0;
      const double x = x1 + (kHeight - fr) * e, y = y1 + fc * e;
      // Both sides start from the same marker values, so a failed call must leave them alone, and
      // above 8 bits the index must stay -3.
      uint32_t want = 0x5A5A5A, got = 0x5A5A5A;
      int32_t wantIndex = -3, gotIndex = -3;
      const int expected = ReferenceBicubic(r, want, &wantIndex, x, y);
      ASSERT_EQ(kst::RmfBicubicColor(r, got, &gotIndex, x, y), expected) << fr << "," << fc;
      ASSERT_EQ(got, want) << fr << "," << fc;
      ASSERT_EQ(gotIndex, wantIndex) << fr << "," << fc;
      interpolated += expected;
    }
    EXPECT_GT(interpolated, 20);
  }
}

}  // namespace
