// Palettes and colour corrections: the curve of brightness, contrast and
// non-linear brightness over base colours that stay as set, the integer
// corrections of single colours, CMYK, ramps and the 256-colour merge.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/kst_colors.h"

namespace kst {
namespace {

COLORREF Grey(int v) { return COLORREF(v) * 0x010101u; }

TEST(BaseColors, CorrectionsChangeTheShownColoursOnly) {
  const COLORREF colours[3] = {Grey(64), Grey(128), Grey(192)};
  TBaseColors p(colours, 3);
  EXPECT_EQ(p.GetColorCount(), 3);
  EXPECT_EQ(p.GetColor(1), Grey(128));

  struct Case {
    int bright, contrast, nonlinear;
    COLORREF expected[3];
  } cases[] = {
      {16, 0, 0, {Grey(255), Grey(255), Grey(255)}},
      {-8, 0, 0, {Grey(0), Grey(0), Grey(0)}},
      {0, 8, 0, {Grey(0), Grey(128), Grey(255)}},
      // 255 * (1 - (1 - 128/255)^2) = 191.25
      {0, 0, 8, {Grey(111), Grey(191), Grey(239)}},
      {0, 0, 0, {Grey(64), Grey(128), Grey(192)}},
  };
  for (const Case& c : cases) {
    p.SetBright(c.bright);
    p.SetContrast(c.contrast);
    p.SetNonlinearBright(c.nonlinear);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(p.GetColor(i), c.expected[i]) << c.bright << " " << c.contrast << " " << c.nonlinear << " " << i;
      EXPECT_EQ(p.GetBaseColor(i), colours[i]);
    }
  }
  EXPECT_EQ(p.SetBright(40), 16);
  EXPECT_EQ(p.SetContrast(-17), -16);
  EXPECT_EQ(p.SetNonlinearBright(-100), -32);
  EXPECT_EQ(p.GetColor(3), 0u);
  EXPECT_EQ(p.GetColor(-1), 0u);
  EXPECT_EQ(p.SetColor(1, 3), 0u);
  EXPECT_EQ(p.IsChanged(), 0);
  EXPECT_EQ(p.SetColor(0x123456, 2), 0x123456u);
  EXPECT_EQ(p.IsChanged(), 1);
}

TEST(BaseColors, InitialisationAndCopies) {
  TBaseColors builtIn;
  EXPECT_EQ(builtIn.GetColorCount(), 16);
  EXPECT_EQ(builtIn.GetColor(1), 0xAA0000u);
  EXPECT_EQ(builtIn.GetColor(15), 0xFFFFFFu);
  EXPECT_EQ(builtIn.GetIntensity(), 100);

  std::vector<COLORREF> many(300, 0x010203);
  TBaseColors big(many.data(), 300);
  EXPECT_EQ(big.GetColorCount(), 260);
  TBaseColors none(many.data(), 40000);
  EXPECT_EQ(none.GetColorCount(), 0);
  // A bad count keeps what was there, corrections reset.
  builtIn.SetBright(4);
  EXPECT_EQ(builtIn.InitBaseColors(many.data(), 0), 0);
  EXPECT_EQ(builtIn.GetColorCount(), 16);
  EXPECT_EQ(builtIn.GetBright(), 0);

  TBaseColors copy;
  copy = big;
  EXPECT_EQ(copy.GetColorCount(), 260);
  EXPECT_EQ(copy.GetColor(259), 0x010203u);
  copy = copy;
  EXPECT_EQ(copy.GetColorCount(), 260);
  EXPECT_EQ(copy.SetColorCount(400), 260);
  EXPECT_EQ(copy.SetColorCount(-3), 0);
}

TEST(BaseColors, TwoIntervalRamps) {
  TBaseColors p;
  p.SetColorCount(256);
  EXPECT_EQ(p.MakeTwoIntervalPalette(0, Grey(100), Grey(200), 0, 5), 0);
  ASSERT_EQ(p.MakeTwoIntervalPalette(0, Grey(100), Grey(200), 300, 100), 1);
  EXPECT_EQ(p.GetBaseColor(0), 0u);
  EXPECT_EQ(p.GetBaseColor(50), Grey(50));
  EXPECT_EQ(p.GetBaseColor(100), Grey(100));
  EXPECT_EQ(p.GetBaseColor(255), Grey(200));
  // Split 0: one ramp from middle to last.
  ASSERT_EQ(p.MakeTwoIntervalPalette(Grey(7), Grey(0), Grey(255), 256, 0), 1);
  EXPECT_EQ(p.GetBaseColor(0), Grey(0));
  EXPECT_EQ(p.GetBaseColor(128), Grey(127));
  EXPECT_EQ(p.GetBaseColor(255), Grey(255));
}

TEST(ColourCorrections, BuildColorCmykAndMixing) {
  EXPECT_EQ(BuildColor(0x808080, 8, 0), 0xFFFFFFu);
  EXPECT_EQ(BuildColor(0x808080, -4, 0), 0x404040u);
  EXPECT_EQ(BuildColor(0x123456, 0, 0), 0x123456u);
  EXPECT_EQ(BuildColor(Grey(64), 0, 8), Grey(0));  // 64 - ((64 * 8) >> 3)

  const uint8_t white[4] = {0, 0, 0, 0}, cyan[4] = {200, 0, 0, 60};
  EXPECT_EQ(CmykToRgb(white), 0xFFFFFFu);
  EXPECT_EQ(CmykToRgb(cyan) & 0xFF, 0u);
  EXPECT_EQ(CmykToRgb(cyan) >> 8, 0xC3C3u);
  EXPECT_EQ(CmykToRgb(nullptr), 0u);

  uint8_t pixel[3] = {100, 200, 0};
  EXPECT_EQ(MixedMtrColor(pixel, 0, 0, 50, 0x0000FF), 0);  // half-way to red: 177, 100, 0
  EXPECT_EQ(pixel[0], 177);
  EXPECT_EQ(pixel[1], 100);
  uint8_t keep[3] = {100, 200, 50};
  MixedRstColor(keep, 50, 0, 30, 0xFFFFFFFF);  // no mixing; half-way to white
  EXPECT_EQ(keep[0], 177);
  EXPECT_EQ(keep[1], 227);
  EXPECT_EQ(keep[2], 152);
  MixedRstColor(nullptr, 50, 0, 30, 0);
}

TEST(MapPalette, MergesColourSets) {
  TMapPalette p;
  EXPECT_EQ(p.GetColorCount(), 1);
  EXPECT_EQ(p.GetColor(0), 0xCECECEu);
  EXPECT_EQ(p.GetPaletteOrder(1), 2);
  p.SetBackColor(0x111111);
  EXPECT_EQ(p.GetColor(0), 0x111111u);

  std::vector<COLORREF> filler(249);
  for (size_t i = 0; i < filler.size(); ++i) filler[i] = COLORREF(i + 1) << 8;
  std::vector<uint8_t> index(300);
  EXPECT_EQ(p.SetPalette(249, filler.data(), index.data()), 250);
  EXPECT_EQ(index[0], 1);
  EXPECT_EQ(p.GetColor(250), 0u);
  std::vector<COLORREF> tooMany(300);
  EXPECT_EQ(p.SetPalette(300, tooMany.data(), index.data()), 250);

  // 10 colours, 6 free entries: those farthest from the other given ones
  // are added (white, grey, black, the dark one, then the first of the
  // close pair 0x0000FF/0x0000FE on the tie, then its partner); the close
  // greens and blues map to their nearest entries.
  const COLORREF ten[10] = {0x0000FF, 0x0000FE, 0x00FF00, 0x00FE00, 0xFF0000,
                            0xFE0000, 0xFFFFFF, 0x808080, 0x000000, 0x404000};
  uint8_t at[10];
  EXPECT_EQ(p.SetPalette(10, ten, at), 256);
  for (int k : {6, 7, 8, 9, 0, 1}) {
    EXPECT_GE(at[k], 250) << k;
    EXPECT_EQ(p.GetColor(at[k]), ten[k]) << k;
  }
  EXPECT_EQ(p.GetColor(at[2]), 0x00F900u);  // the brightest green of the filler
  EXPECT_EQ(at[3], at[2]);
  EXPECT_EQ(at[4], at[9]);  // pure blue is nearest to the dark blue-green
  EXPECT_EQ(at[5], at[9]);
  EXPECT_EQ(p.ClearPalette(), 0x111111u);
  EXPECT_EQ(p.GetColorCount(), 1);
}

}  // namespace
}  // namespace kst
