// The colour settings of a TIFF companion without an image: the vegetation
// index kinds against the worked values of their formulas, the refusals of
// SetVegIndex and the colour-band slots, the cells of painting through
// another coordinate system (negative plane coordinates included) and the
// exported paint cell radius.
#include <gtest/gtest.h>

#include <cstring>

#include "kstmap.h"
#include "raster/kst_ttif.h"
#include "raster/kst_ttif_paintcell.h"

namespace kst {
namespace {

VEGINDEX Index(int kind, int colours, int a, int b, double l = 0) {
  VEGINDEX v;
  std::memset(&v, 0, sizeof v);
  v.kind = kind;
  v.colorCount = colours;
  for (int i = 0; i < 256; ++i) v.colors[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  v.bandA = a;
  v.bandB = b;
  v.parameterL = l;
  return v;
}

// A companion of `bands` bands of `bits` bits with no image attached.
struct Bare {
  TTif tif;
  Bare(int bands, int bits) {
    tif.bands = bands;
    tif.bits = bits;
  }
};

TEST(TifVegIndex, KindsGiveTheWorkedIndices) {
  struct Case {
    int kind, bits, a, b;
    double l;
    int index;  // -1: not painted
  } cases[] = {
      {1, 8, 50, 150, 0, 191},       // v = 0.5: trunc(1.5 x 127.5 + 0.5)
      {1, 8, 0, 0, 0, -1},           // A + B = 0
      {1, 8, 150, 50, 0, 64},        // v = -0.5
      {2, 8, 100, 50, 0, 64},        // q = 0.5: trunc(0.5 x 127 + 0.5)
      {2, 8, 50, 200, 0, 129},       // q = 4: trunc(2) + 127
      {2, 8, 0, 9, 0, -1},           // A = 0
      {2, 16, 100 << 8, 50 << 8, 0, 64},
      {2, 16, 255, 9000, 0, -1},     // A >> 8 is 0
      {3, 8, 50, 150, 0, 191},       // trunc(0.75 x 255 + 0.5)
      {3, 8, 0, 0, 0, -1},
      {4, 8, 100, 200, 0, 178},      // trunc(355 x 255 / 510 + 0.5)
      {4, 16, 25600, 51200, 0, 178}, // compares 100 and 200
      {4, 8, 0, 0, 0, 128},          // never refused
      {5, 8, 50, 150, 0.5, 223},     // v = 100 x 1.5 / 200.5
      {5, 8, 0, 0, 0, -1},           // d = 0
      {6, 8, 50, 150, 0, 212},       // L' from the square root
  };
  for (const Case& c : cases) {
    Bare bare(3, c.bits);
    const VEGINDEX v = Index(c.kind, 256, 0, 1, c.l);
    ASSERT_EQ(bare.tif.SetVegIndex(&v), 1) << c.kind;
    EXPECT_EQ(bare.tif.VegColorIndex(c.a, c.b), c.index) << "kind " << c.kind << " A " << c.a << " B " << c.b;
  }
}

TEST(TifVegIndex, FewColoursScaleTheRamp) {
  Bare bare(2, 8);
  const VEGINDEX v = Index(1, 11, 1, 0);
  ASSERT_EQ(bare.tif.SetVegIndex(&v), 1);
  EXPECT_EQ(bare.tif.VegColorIndex(50, 150), 8);  // v = 0.5: trunc(1.5 x 5 + 0.5)
  EXPECT_EQ(bare.tif.VegColorIndex(7, 0), 0);     // v = -1
  EXPECT_EQ(bare.tif.VegColorIndex(0, 7), 10);    // v = 1
  // Kind 2 keeps its scale of 0..254 whatever the ramp; indices past the
  // ramp show its last colour.
  const VEGINDEX two = Index(2, 11, 0, 1);
  ASSERT_EQ(bare.tif.SetVegIndex(&two), 1);
  EXPECT_EQ(bare.tif.VegColorIndex(50, 200), 129);
  EXPECT_EQ(std::memcmp(&bare.tif.vegPalette[129], &two.colors[10], sizeof(RGBQUAD)), 0);
}

TEST(TifVegIndex, RefusalsChangeNothing) {
  Bare one(1, 8);
  VEGINDEX v = Index(1, 256, 0, 1);
  EXPECT_EQ(one.tif.SetVegIndex(&v), 0);

  Bare four(4, 8);
  EXPECT_EQ(four.tif.SetVegIndex(nullptr), 0);
  const VEGINDEX refused[] = {
      Index(0, 256, 0, 1), Index(7, 256, 0, 1), Index(1, 1, 0, 1),   Index(1, 257, 0, 1), Index(1, 256, 3, 3),
      Index(1, 256, -1, 1), Index(1, 256, 0, 4), Index(5, 256, 0, 1, 1.5), Index(5, 256, 0, 1, -0.1),
  };
  for (const VEGINDEX& r : refused) {
    EXPECT_EQ(four.tif.SetVegIndex(&r), 0) << r.kind << " " << r.colorCount << " " << r.bandA << " " << r.bandB;
    VEGINDEX out;
    EXPECT_EQ(four.tif.GetVegIndex(&out), 0);
  }
  const VEGINDEX kind1 = Index(1, 256, 3, 2, 1.5);  // L is checked for kind 5 only
  EXPECT_EQ(four.tif.SetVegIndex(&kind1), 1);
}

TEST(TifVegIndex, GetGivesBackWhatWasSetAndBandsSwitchItOff) {
  Bare bare(4, 8);
  const VEGINDEX v = Index(5, 40, 2, 3, 0.25);
  ASSERT_EQ(bare.tif.SetVegIndex(&v), 1);
  VEGINDEX out;
  std::memset(&out, 0x5A, sizeof out);
  ASSERT_EQ(bare.tif.GetVegIndex(&out), 1);
  EXPECT_EQ(out.kind, 5);
  EXPECT_EQ(out.colorCount, 40);
  EXPECT_EQ(out.bandA, 2);
  EXPECT_EQ(out.bandB, 3);
  EXPECT_EQ(out.parameterL, 0.25);
  EXPECT_EQ(std::memcmp(out.colors, v.colors, 40 * sizeof(RGBQUAD)), 0);
  const VEGINDEX zero{};
  EXPECT_EQ(std::memcmp(&out.colors[40], &zero.colors[40], 216 * sizeof(RGBQUAD)), 0);
  EXPECT_EQ(std::memcmp(out.reserved, zero.reserved, sizeof out.reserved), 0);
  EXPECT_EQ(bare.tif.GetVegIndex(nullptr), 0);

  // Colour bands: -1 .. bands - 1; any accepted one ends the index.
  EXPECT_FALSE(bare.tif.SetRedBand(4));
  EXPECT_FALSE(bare.tif.SetBlueBand(-2));
  EXPECT_EQ(bare.tif.GetVegIndex(&out), 1);
  EXPECT_TRUE(bare.tif.SetGreenBand(3));
  EXPECT_EQ(bare.tif.GetVegIndex(&out), 0);
  EXPECT_TRUE(bare.tif.SetRedBand(-1));
  EXPECT_EQ(bare.tif.GetRedBand(), -1);
  EXPECT_EQ(bare.tif.GetGreenBand(), 3);
  EXPECT_EQ(bare.tif.GetBlueBand(), 2);
}

// The paint cell radius, restored after each test.
class TifPaintCells : public ::testing::Test {
 protected:
  void TearDown() override { mapSetRstPaintCellRadius_Tiff(3); }
};

TEST_F(TifPaintCells, RadiusAndItsDerivedValues) {
  EXPECT_EQ(mapGetRstPaintCellRadius_Tiff(), 3);
  PAINTCELL c = GetPaintCell();
  EXPECT_EQ(c.side, 7);
  EXPECT_EQ(c.negative, -3);
  EXPECT_EQ(c.twice, 6);
  EXPECT_DOUBLE_EQ(c.coef, 0.5 / 7);
  EXPECT_EQ(mapSetRstPaintCellRadius_Tiff(-1), 0);
  EXPECT_EQ(mapGetRstPaintCellRadius_Tiff(), 3);
  EXPECT_EQ(mapSetRstPaintCellRadius_Tiff(0), 1);
  EXPECT_EQ(mapGetRstPaintCellRadius_Tiff(), 0);
  c = GetPaintCell();
  EXPECT_EQ(c.side, 1);
  EXPECT_DOUBLE_EQ(c.coef, 0.5);
}

TEST_F(TifPaintCells, CellBoundsWithinAnArea) {
  TTif tif;
  // Screen x = Y, screen y = -X: one metre per pixel, origin at (0, 0).
  tif.screenX0 = 0, tif.screenY0 = 0, tif.metersPerPixel = 1, tif.pixelsPerMeter = 1;
  const double P = 7;
  struct Case {
    double x, y;  // a plane point of the cell
    int left, top, right, bottom;
    int fc, fr, lc, lr;
  } cases[] = {
      // Cell (row 0, column 1): rows -3..3 around screen y = -3.5 -> -4
      // (floor), columns from 7; the area takes all of it.
      {3, 10, -100, -100, 100, 100, 0, -3, 6, 3},
      // The same cell cut by an area starting at column 9 and row -2.
      {3, 10, 9, -2, 100, 100, 2, 2, 6, 3},
      // ... and ending at column 8 and row -5.
      {3, 10, -100, -100, 8, -5, 0, -3, 1, -1},
      // -P <= X < 0 lies in cell row -1: centre row y = 3 (rows 0..6).
      {-3, 0.5, -100, -100, 100, 100, 0, -3, 6, 3},
      {-7, 0.5, -100, -100, 100, 100, 0, -3, 6, 3},
      {-0.01, 0.5, 0, 0, 100, 100, 0, -3, 6, 3},
      // X just below -P: cell row -2, centre row 10.
      {-7.5, 0.5, 0, 0, 100, 100, 0, -3, 6, 3},
      // Negative Y: -P <= Y < 0 is cell column -1, first column -7.
      {3, -3, -100, -100, 100, 100, 0, -3, 6, 3},
      {3, -3, -5, -100, 100, 100, 2, -3, 6, 3},
  };
  for (const Case& c : cases) {
    int fc = 0, fr = 0, lc = 0, lr = 0;
    const int row = int(c.x / P), column = int(c.y / P);  // truncated, as the painters pass them
    EXPECT_EQ(tif.GetFrameForTile(c.x, c.y, row, column, P, c.left, c.top, c.right, c.bottom, &fc, &fr, &lc, &lr), 3);
    EXPECT_EQ(fc, c.fc) << c.x << "," << c.y;
    EXPECT_EQ(fr, c.fr) << c.x << "," << c.y;
    EXPECT_EQ(lc, c.lc) << c.x << "," << c.y;
    EXPECT_EQ(lr, c.lr) << c.x << "," << c.y;
  }
  // Which rows: a cell of row -1 covers screen rows 0..6, of row -2 rows
  // 7..13, of row 0 rows -7..-1.
  int fc, fr, lc, lr;
  tif.GetFrameForTile(-3, 0.5, 0, 0, P, 0, 0, 100, 6, &fc, &fr, &lc, &lr);
  EXPECT_EQ(lr, 3);  // centre 3 + 3 = row 6, the area's last
  tif.GetFrameForTile(-7.5, 0.5, -1, 0, P, 0, 0, 100, 7, &fc, &fr, &lc, &lr);
  EXPECT_EQ(lr, -3);  // centre 10 - 3 = row 7
  tif.GetFrameForTile(3, 0.5, 0, 0, P, 0, -7, 100, 100, &fc, &fr, &lc, &lr);
  EXPECT_EQ(fr, -3);  // centre -4 - 3 = row -7
}

}  // namespace
}  // namespace kst
