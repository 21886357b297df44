// The raster block painters into 32-bit pictures, pixel by pixel against
// colours computed here from the element layouts and the mixing rule, and
// the stripe split of the display. Each picture is also written as PNG
// under the build folder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "foundation/kst_colors.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "raster/kst_rst.h"
#include "raster/kst_rst_show.h"

namespace kst {
namespace {

// A picture of w x h pixels, its top row first in the vector; the painters
// see it bottom-up (the top row at the highest address).
struct Picture {
  int w, h;
  std::vector<uint32_t> rows;  // row 0 at the top
  std::vector<uint32_t> memory;
  DIBCONTEXT dib;
  Picture(int width, int height, uint32_t fill) : w(width), h(height), memory(size_t(width) * height, fill) {
    dib.Top = reinterpret_cast<uint8_t*>(memory.data() + size_t(h - 1) * w);
    dib.Stride = w * 4;
    dib.Rows = h;
    dib.Bytes = 4;
    dib.Width = w;
  }
  uint32_t At(int row, int column) const { return memory[size_t(h - 1 - row) * w + size_t(column)]; }
  void Save(const std::string& name) const {
    test::ScratchDir dir("rst_paint_png");
    SavePng(dir.file(name + ".png"), reinterpret_cast<const uint8_t*>(memory.data() + size_t(h - 1) * w), w, h,
            -ptrdiff_t(w) * 4, false);
  }
};

struct Case {
  RMFSHOWVIEW view;
  RMFSHOWSTATE state;
  TBaseColors colours;
  TRst raster;
  std::vector<uint8_t> block;
  // A block of w x h elements of `bits`, drawn at one pixel per element
  // (eX = eY = 1) into the top-left of the picture.
  Case(int bits, int w, int h, double eY = 1.0) {
    view.eX = 1, view.eY = eY, view.S = 1, view.T = 1 / eY;
    view.Bits = bits;
    view.BlockWidth = w, view.BlockHeight = h, view.BlockRows = 1, view.BlockColumns = 1;
    view.CutWidth = w, view.CutHeight = h;
    std::memset(view.ColorView, 1, 256);
    for (int i = 0; i < 256; ++i) view.DibPalette[i] = Entry(i);
    view.Colors = &colours;
    RstFillCurve(view);
    state.View = &view;
    state.Raster = &raster;
    state.W = w, state.H = h;
    block.assign(size_t((int64_t(w) * h * bits + 7) / 8), 0);
  }
  // The DIB palette entry of index i (blue, green, red, reserved).
  static uint32_t Entry(int i) { return uint32_t(i) | uint32_t(255 - i) << 8 | uint32_t((i * 3) & 0xFF) << 16; }
  void Paint(Picture& p, int rows, int columns) {
    view.Xmin = 0, view.Xmax = p.h, view.Ymin = 0, view.Ymax = p.w;
    state.Target = &p.dib;
    state.xs = p.h, state.xe = p.h - rows, state.ys = 0, state.ye = columns;
    state.r0 = 0, state.c0 = 0;
    if (view.Bits == 8)
      ShowBlockRstDib256(state, reinterpret_cast<const char*>(block.data()));
    else
      ShowBlockRstDib(state, reinterpret_cast<const char*>(block.data()));
  }
};

// The mixing rule with brightness and contrast 0.
uint32_t Mixed(uint32_t pixel, uint32_t colour, int percent) {
  uint32_t out = pixel & 0xFF000000u;
  for (int k = 0; k < 3; ++k) {
    const int b = int((pixel >> (8 * k)) & 0xFF), c = int((colour >> (8 * k)) & 0xFF);
    out |= uint32_t((b * (100 - percent) + percent * c) / 100) << (8 * k);
  }
  return out;
}

TEST(RstBlockPaint, EightBitPaletteVisibilityAndIntensity) {
  constexpr uint32_t kBack = 0x00406080;
  for (int intensity : {100, 80, 0}) {
    Case c(8, 16, 8);
    for (size_t k = 0; k < c.block.size(); ++k) c.block[k] = uint8_t(k * 7);
    c.view.ColorView[14] = 0;  // index 14 hidden
    c.view.Intensity = intensity;
    Picture p(20, 10, kBack);
    c.Paint(p, 8, 16);
    p.Save("dib256_" + std::to_string(intensity));
    for (int r = 0; r < 10; ++r)
      for (int col = 0; col < 20; ++col) {
        uint32_t want = kBack;
        if (r < 8 && col < 16) {
          const int e = c.block[size_t(r * 16 + col)];
          if (e != 14) want = intensity == 80 ? Mixed(kBack, Case::Entry(e) & 0xFFFFFF, 80) : Case::Entry(e) & 0xFFFFFF;
        }
        ASSERT_EQ(p.At(r, col), want) << "intensity " << intensity << " row " << r << " column " << col;
      }
  }
}

TEST(RstBlockPaint, HalfAnElementPerPixelDoublesColumns) {
  for (int bits : {8, 24}) {
    Case c(bits, 8, 4, 0.5);
    for (size_t k = 0; k < c.block.size(); ++k) c.block[k] = uint8_t(k * 13 + 1);
    Picture p(16, 4, 0);
    c.Paint(p, 4, 16);
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 16; ++col) {
        const int e = r * 8 + col / 2;
        uint32_t want;
        if (bits == 8) {
          want = Case::Entry(c.block[size_t(e)]) & 0xFFFFFF;
        } else {
          const uint8_t* b = &c.block[size_t(e) * 3];
          want = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
        }
        ASSERT_EQ(p.At(r, col), want) << bits << " bits, row " << r << " column " << col;
      }
  }
}

TEST(RstBlockPaint, OneBitDrawsTheBitsEqualToNegative) {
  for (int negative : {0, 1}) {
    Case c(1, 16, 2);
    c.block = {0xA5, 0x0F, 0xFF, 0x00};
    c.view.Negative = negative;
    Picture p(16, 2, 0x00123456);
    c.Paint(p, 2, 16);
    p.Save("bit1_negative" + std::to_string(negative));
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 16; ++col) {
        const int k = r * 16 + col;
        const int bit = (c.block[size_t(k / 8)] >> (7 - k % 8)) & 1;
        ASSERT_EQ(p.At(r, col), bit == negative ? Case::Entry(0) : 0x00123456u) << negative << " " << r << " " << col;
      }
  }
}

TEST(RstBlockPaint, FourBitEvenElementInTheLowNibble) {
  Case c(4, 4, 1);
  c.block = {0x21, 0x43};
  Picture p(4, 1, 0);
  c.Paint(p, 1, 4);
  EXPECT_EQ(p.At(0, 0), Case::Entry(1));
  EXPECT_EQ(p.At(0, 1), Case::Entry(2));
  EXPECT_EQ(p.At(0, 2), Case::Entry(3));
  EXPECT_EQ(p.At(0, 3), Case::Entry(4));
}

TEST(RstBlockPaint, TransparentColourLeavesThePixel) {
  constexpr uint32_t kBack = 0x00ABCDEF;
  // 24 bits: the colour 0x00BBGGRR of the stored blue, green, red.
  {
    Case c(24, 3, 1);
    c.block = {0x10, 0x20, 0x30, 0x01, 0x02, 0x03, 0x10, 0x20, 0x31};
    c.view.TransparentOn = 1;
    c.view.Transparent = 0x00102030;  // blue 0x10, green 0x20, red 0x30
    Picture p(3, 1, kBack);
    c.Paint(p, 1, 3);
    EXPECT_EQ(p.At(0, 0), kBack);
    EXPECT_EQ(p.At(0, 1), 0x00030201u);
    EXPECT_EQ(p.At(0, 2), 0x00312010u);
  }
  // 16 bits: the transparent colour is kept 5-5-5 and compared in that form.
  {
    Case c(16, 2, 1);
    const uint16_t transparent = (3 << 10) | (9 << 5) | 17;  // red 3, green 9, blue 17
    const uint16_t other = (4 << 10) | (9 << 5) | 17;
    std::memcpy(c.block.data(), &transparent, 2);
    std::memcpy(c.block.data() + 2, &other, 2);
    c.view.TransparentOn = 1;
    c.view.Transparent = transparent;
    Picture p(2, 1, kBack);
    c.Paint(p, 1, 2);
    EXPECT_EQ(p.At(0, 0), kBack) << "the transparent 5-5-5 element is skipped";
    EXPECT_EQ(p.At(0, 1), uint32_t(17 << 3) | uint32_t(9 << 3) << 8 | uint32_t(4 << 3) << 16);
  }
}

TEST(RstBlockPaint, WideColoursNegativeAndMixed) {
  constexpr uint32_t kBack = 0x00808080;
  Case c(32, 2, 1);
  c.block = {0x10, 0x20, 0x30, 0x99, 0xF0, 0xE0, 0xD0, 0x00};
  c.view.Negative = 1;
  Picture direct(2, 1, kBack);
  c.Paint(direct, 1, 2);
  EXPECT_EQ(direct.At(0, 0), 0x00CFDFEFu) << "inverted blue, green, red";
  EXPECT_EQ(direct.At(0, 1), 0x002F1F0Fu);
  c.view.Intensity = 50;
  Picture mixed(2, 1, kBack);
  c.Paint(mixed, 1, 2);
  EXPECT_EQ(mixed.At(0, 0), Mixed(kBack, 0x00CFDFEF, 50));
}

TEST(RstBlockPaint, ShadingPatternSkipsRowsAndBits) {
  Case c(8, 8, 8);
  for (size_t k = 0; k < c.block.size(); ++k) c.block[k] = 5;
  c.state.ShadeSize = 2;
  c.state.Shade[0] = 0x01;  // rows x with (-x) mod 2 = 0: even columns
  c.state.Shade[1] = 0x00;  // the other rows skipped
  Picture p(8, 8, 0);
  c.Paint(p, 8, 8);
  for (int r = 0; r < 8; ++r)
    for (int col = 0; col < 8; ++col) {
      const int x = 8 - r;  // picture row of the pixel
      const bool drawn = ((-x) % 2 + 2) % 2 == 0 && col % 2 == 0;
      ASSERT_EQ(p.At(r, col), drawn ? Case::Entry(5) & 0xFFFFFF : 0u) << r << " " << col;
    }
}

TEST(RstBlockPaint, NothingOutsideThePicture) {
  // A window far larger than the picture and a start beyond its edges.
  Case c(8, 16, 16);
  for (size_t k = 0; k < c.block.size(); ++k) c.block[k] = 9;
  std::vector<uint32_t> guard(64 * 3, 0xDEADBEEF);
  Picture p(8, 4, 0);
  c.view.Xmin = 0, c.view.Xmax = 4, c.view.Ymin = 0, c.view.Ymax = 8;
  c.state.Target = &p.dib;
  c.state.xs = 1000000, c.state.xe = -1000000, c.state.ys = -500000, c.state.ye = 500000;
  ShowBlockRstDib256(c.state, reinterpret_cast<const char*>(c.block.data()));
  c.view.Bits = 24;
  c.block.assign(16 * 16 * 3, 7);
  ShowBlockRstDib(c.state, reinterpret_cast<const char*>(c.block.data()));
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 8; ++col) EXPECT_EQ(p.At(r, col), 0x00070707u);
}

TEST(RstStripes, ThreadCountAndRuns) {
  struct Row {
    int p, rows, columns, stripes;
  };
  for (const Row& t : {Row{8, 1, 9, 4}, Row{8, 3, 3, 3}, Row{8, 2, 2, 1}, Row{1, 10, 10, 1}, Row{8, 2, 20, 8},
                       Row{4, 9, 1, 4}, Row{16, 30, 30, 8}, Row{8, 1, 4, 1}})
    EXPECT_EQ(RstStripeCount(t.p, t.rows, t.columns), t.stripes) << t.p << " " << t.rows << "x" << t.columns;
  using Ranges = std::vector<std::pair<int, int>>;
  EXPECT_EQ(RstStripeRanges(0, 8, 4), (Ranges{{0, 1}, {2, 4}, {5, 6}, {7, 8}})) << "q = 2.25";
  EXPECT_EQ(RstStripeRanges(3, 5, 3), (Ranges{{3, 3}, {4, 4}, {5, 5}}));
  EXPECT_EQ(RstStripeRanges(0, 9, 3), (Ranges{{0, 2}, {3, 6}, {7, 9}}));
}

// The runs that skip the palette table or read whole words give what the
// element-by-element walk gives, for every length around their steps, with
// the elements at the very end of their buffer (nothing read past it).
// Stripes along block columns of a raster whose left edge lies a fraction
// of a pixel off a whole column: each stripe paints exactly the columns the
// single stripe paints with its blocks, none twice, with the same elements.
TEST(RstStripes, ColumnStripesMeetWhereOneStripeChangesBlocks) {
  test::ScratchDir dir("rst_stripe_columns");
  TRst raster;
  ASSERT_EQ(raster.Create(Utf8ToUtf16(dir.file("c.rsw")).c_str(), 512, 256, 8, nullptr, 1, 1), 1);
  ASSERT_EQ(raster.BlockColumnCount(), 2);
  for (int bc = 0; bc < 2; ++bc) {
    std::vector<char> b(256 * 256);
    for (size_t k = 0; k < b.size(); ++k) b[k] = char((k % 256) / 2 + bc * 128);
    ASSERT_GT(raster.TRmf::WriteBlock(0, bc, b.data(), int(b.size())), 0);
  }
  TBaseColors colours;
  RMFSHOWVIEW view;
  view.eX = view.eY = view.S = view.T = 1;
  view.Bits = 8;
  view.BlockWidth = view.BlockHeight = 256, view.BlockRows = 1, view.BlockColumns = 2;
  view.CutWidth = view.CutHeight = 256;
  std::memset(view.ColorView, 1, 256);
  for (int i = 0; i < 256; ++i) view.DibPalette[i] = uint32_t(i) << 8 | 0x01;
  view.Colors = &colours;
  RstFillCurve(view);
  constexpr uint32_t kBack = 0xFF00FF00u;
  for (double left : {0.6, 0.5, 0.3}) {
    // The raster's left edge `left` pixels right of picture column 0.
    auto paint = [&](int first, int last) {
      auto p = std::make_unique<Picture>(514, 256, kBack);
      view.Xmin = 0, view.Xmax = 256, view.Ymin = 0, view.Ymax = 514;
      std::vector<char> block(256 * 256);
      RMFSHOWSTATE s;
      s.View = &view, s.Raster = &raster, s.Target = &p->dib;
      s.Block = block.data(), s.BlockSize = int32_t(block.size());
      s.D = DFRAME{0, left, 256, 512 + left};
      s.F = FRAME{0, 0, 256, 514};
      s.FirstRow = 0, s.LastRow = 0, s.FirstColumn = first, s.LastColumn = last;
      ShowRstBlocksThread(&s);
      return p;
    };
    const auto one = paint(0, 1), a = paint(0, 0), b = paint(1, 1);
    int both = 0, differ = 0;
    for (int r = 0; r < 256; ++r)
      for (int c = 0; c < 514; ++c) {
        const uint32_t x = a->At(r, c), y = b->At(r, c);
        both += x != kBack && y != kBack;
        differ += (x != kBack ? x : y) != one->At(r, c);
      }
    EXPECT_EQ(both, 0) << "left edge at " << left;
    EXPECT_EQ(differ, 0) << "left edge at " << left;
  }
}

TEST(RstRuns, WordAndTableFreeRunsGiveTheWalksPixels) {
  uint32_t noise = 12345;
  auto next = [&noise] { return noise = noise * 1664525u + 1013904223u; };
  for (size_t n : {0, 1, 3, 4, 5, 7, 8, 15, 16, 17, 31, 32, 33, 48, 256, 257}) {
    SCOPED_TRACE(testing::Message() << n << " elements");
    std::vector<uint8_t> samples(n);
    for (uint8_t& b : samples) b = uint8_t(next() >> 24);
    for (uint32_t high : {0u, 0xFF000000u}) {
      uint32_t ramp[256];
      for (uint32_t v = 0; v < 256; ++v) ramp[v] = v * 0x010101u | high;
      uint32_t got = 1;
      ASSERT_TRUE(RstGreyRamp(ramp, &got));
      EXPECT_EQ(got, high);
      std::vector<uint32_t> a(n + 1, 0xDEADBEEF), b(n + 1, 0xDEADBEEF);
      RstGreyRun(samples.data(), high, a.data(), n);
      RstPaletteRun(samples.data(), ramp, b.data(), n);
      EXPECT_EQ(a, b);
      EXPECT_EQ(a[n], 0xDEADBEEF) << "nothing written past the run";
    }
    for (int step : {3, 4}) {
      std::vector<uint8_t> elements(n * size_t(step));
      for (uint8_t& b : elements) b = uint8_t(next() >> 24);
      for (uint32_t invert : {0u, 0xFFFFFFu})
        for (uint32_t alpha : {0u, 0xFF000000u}) {
          std::vector<uint32_t> out(n + 1, 0xDEADBEEF);
          RstColourRun(elements.data(), step, invert, alpha, out.data(), n);
          for (size_t k = 0; k < n; ++k) {
            const uint8_t* e = elements.data() + k * size_t(step);
            ASSERT_EQ(out[k], ((e[0] | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16) ^ invert) | alpha)
                << "step " << step << ", element " << k;
          }
          EXPECT_EQ(out[n], 0xDEADBEEF);
        }
    }
  }
  // A palette that is grey but for one entry, or whose fourth bytes differ,
  // is walked through its table.
  uint32_t palette[256], high = 0;
  for (uint32_t v = 0; v < 256; ++v) palette[v] = v * 0x010101u;
  palette[77] ^= 0x100;
  EXPECT_FALSE(RstGreyRamp(palette, &high));
  palette[77] ^= 0x100;
  palette[200] |= 0xFF000000u;
  EXPECT_FALSE(RstGreyRamp(palette, &high));
}

}  // namespace
}  // namespace kst
