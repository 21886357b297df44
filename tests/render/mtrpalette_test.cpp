// Relief palettes: the relief and grey ramps against colours worked out by
// hand from their integer steps, and when a style change rebuilds.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "render/kst_mtrpalette.h"
#include "render/kst_paint_control.h"

namespace kst {
namespace {

using Rgb = std::tuple<int, int, int>;

Rgb Split(COLORREF c) { return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}; }

std::vector<Rgb> Shown(const TMtrPalette& p) {
  std::vector<Rgb> out;
  for (int i = 0; i < p.Count(); ++i) out.push_back(Split(p.Colors().GetColor(i)));
  return out;
}

std::vector<Rgb> Build(int count, int style) {
  TMtrPalette p;
  p.Style(style);
  p.Count(count);
  EXPECT_EQ(p.MakePalette(), count);
  return Shown(p);
}

TEST(MtrPalette, DefaultIsTheRelief32Table) {
  const std::vector<Rgb> expected = {
      {0, 64, 48},    {12, 82, 42},   {24, 100, 36},  {36, 118, 30},  {48, 136, 24},  {60, 154, 18},
      {72, 172, 12},  {84, 190, 6},   {160, 192, 0},  {172, 200, 0},  {184, 208, 0},  {196, 216, 0},
      {208, 224, 0},  {220, 232, 0},  {232, 240, 0},  {244, 248, 0},  {240, 224, 0},  {234, 210, 0},
      {228, 196, 0},  {222, 182, 0},  {216, 168, 0},  {210, 154, 0},  {204, 140, 0},  {198, 126, 0},
      {192, 112, 0},  {186, 98, 0},   {180, 84, 0},   {174, 70, 0},   {168, 56, 0},   {162, 42, 0},
      {156, 28, 0},   {150, 14, 0}};
  TMtrPalette p;
  EXPECT_EQ(p.Style(), 1);
  EXPECT_EQ(p.Count(), 32);
  EXPECT_EQ(Shown(p), expected);
  // The paint context of a document starts with the same palette.
  TPaintControl paint;
  EXPECT_EQ(Shown(paint.GetMtrPalette()), expected);
}

TEST(MtrPalette, ReliefRampsOfSmallCounts) {
  struct Case {
    int count;
    std::vector<Rgb> colours;
  };
  const Case cases[] = {
      {1, {{0, 64, 48}}},
      {2, {{0, 64, 48}, {160, 192, 0}}},
      {3, {{0, 64, 48}, {160, 192, 0}, {240, 224, 0}}},
      {4, {{0, 64, 48}, {160, 192, 0}, {240, 224, 0}, {192, 112, 0}}},
      // q = 1, a third run of 3 with steps -96/3 = -32 and -224/3 = -74.
      {5, {{0, 64, 48}, {160, 192, 0}, {240, 224, 0}, {208, 150, 0}, {176, 76, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Build(c.count, 1), c.colours) << "count " << c.count;
}

TEST(MtrPalette, ReliefRampOf256AndEveryCountStaysInRange) {
  const std::vector<Rgb> p = Build(256, 7);  // any style other than 0 is relief
  ASSERT_EQ(p.size(), 256u);
  // q = 64: steps 1, 2, 0 (-48/64 truncates to 0) and 1.
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(p[i], Rgb(i, 2 * i + 64, 48)) << i;
    EXPECT_EQ(p[64 + i], Rgb(i + 160, i + 192, 0)) << i;
  }
  // Third run of 128: steps 0 and -1.
  for (int i = 0; i < 128; ++i) EXPECT_EQ(p[128 + i], Rgb(240, 224 - i, 0)) << i;
  EXPECT_EQ(std::get<1>(p[255]), 97);
  // Every count from 1 to 260 yields exactly that many colours.
  for (int n = 1; n <= 260; ++n) {
    COLORREF ramp[260];
    ASSERT_EQ(TMtrPalette::ReliefRamp(n, ramp), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(ramp[i] >> 24, 0u);
  }
}

TEST(MtrPalette, GreyRamps) {
  EXPECT_EQ(Build(3, 0), (std::vector<Rgb>{{64, 64, 64}, {106, 106, 106}, {149, 149, 149}}));
  const std::vector<Rgb> p = Build(32, 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(p[i], Rgb(64 + 4 * i, 64 + 4 * i, 64 + 4 * i));
}

TEST(MtrPalette, CountIsClampedAndTakesEffectAtTheNextBuild) {
  TMtrPalette p;
  const COLORREF last = p.Colors().GetColor(31);
  EXPECT_EQ(p.Count(0), 1);
  EXPECT_EQ(p.Count(1000), 260);
  EXPECT_EQ(p.Count(64), 64);
  EXPECT_EQ(p.Colors().GetBaseColor(31), last);  // not rebuilt yet
  EXPECT_EQ(p.MakePalette(), 64);
  EXPECT_EQ(Split(p.Colors().GetColor(16)), Rgb(160, 192, 0));
}

TEST(MtrPalette, OnlyANewStyleRebuildsAndResetsCorrections) {
  TPaintControl paint;
  TMtrPalette& p = paint.GetMtrPalette();
  p.Colors().SetBright(5);
  p.Colors().SetContrast(-3);
  paint.SetMtrPaletteStyle(1);  // the current style: nothing changes
  EXPECT_EQ(p.Colors().GetBright(), 5);
  EXPECT_EQ(p.Colors().GetContrast(), -3);
  paint.SetMtrPaletteStyle(0);
  EXPECT_EQ(p.Style(), 0);
  EXPECT_EQ(p.Colors().GetBright(), 0);
  EXPECT_EQ(p.Colors().GetContrast(), 0);
  EXPECT_EQ(Split(p.Colors().GetColor(0)), Rgb(64, 64, 64));
  p.Colors().SetBright(4);
  EXPECT_EQ(p.RestorePalette(), 32);
  EXPECT_EQ(p.Colors().GetBright(), 0);
  EXPECT_EQ(p.Style(), 0);
}

}  // namespace
}  // namespace kst
