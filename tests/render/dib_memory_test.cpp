// Picture memory, screen settings, quality flags and thread switch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kstmap/screen.h"
#include "render/kst_dib_memory.h"
#include "foundation/kst_font_table.h"

namespace kst {
namespace {

// Screen settings are process-wide: each test puts them back.
class ScreenSettings : public testing::Test {
 protected:
  // The fixed values agree with each other: 1024 x 768 has a diagonal of 1280 pixels, and 1280 /
  // 512 x 1000 x 1.2 (scale 120 as a percentage) is 3000 pixels a metre. The tests' expected
  // precisions rest on this, so changing one value here means recalculating the others.
  void SetUp() override {
    w_ = ScreenWidth, h_ = ScreenHeight, mw_ = MaxScreenWidth, mh_ = MaxScreenHeight;
    size_ = ScreenSize, scale_ = ScreenScale, hor_ = HorPixelInMeter, ver_ = VerPixelInMeter;
    flags_[0] = ScreenPrecisionSet, flags_[1] = ScreenImageSizeSet, flags_[2] = MaxScreenImageSizeSet;
    ScreenWidth = 1024, ScreenHeight = 768, ScreenSize = 512, ScreenScale = 120;
    HorPixelInMeter = VerPixelInMeter = 3000;
  }
  // Sizes, precisions and the three "set" flags return to their saved values. The quality and
  // thread flags are not saved in SetUp; they go to 1 whatever they were before.
  void TearDown() override {
    ScreenWidth = w_, ScreenHeight = h_, MaxScreenWidth = mw_, MaxScreenHeight = mh_;
    ScreenSize = size_, ScreenScale = scale_, HorPixelInMeter = hor_, VerPixelInMeter = ver_;
    ScreenPrecisionSet = flags_[0], ScreenImageSizeSet = flags_[1], MaxScreenImageSizeSet = flags_[2];
    PaintQualityFlag = TextQualityFlag = 1;
    InsideThreadFlag = 1;
  }
  int32_t w_, h_, mw_, mh_, flags_[3];
  double size_, scale_, hor_, ver_;
};

TEST_F(ScreenSettings, PrecisionFollowsSizeDiagonalAndScale) {
  // An argument of 0 changes nothing and only reports the precision.
  EXPECT_EQ(mapSetScreenPrecision(0), 3000);
  EXPECT_NEAR(mapGetHorizontalScreenPrecision(), 3000.0, 1e-9);
  EXPECT_EQ(mapSetScreenSize(0), 512);  // keeps the diagonal and returns it
  EXPECT_EQ(mapGetScreenSize(), 512);
  mapSetScreenSize(10000);
  EXPECT_EQ(mapGetScreenSize(), 4000);
  // The size was cut to 4000, so this is 384 pixels a metre.
  EXPECT_NEAR(mapGetVerticalScreenPrecision(), 1280.0 / 4000 * 1000 * 1.2, 1e-9);
  mapSetScreenSize(512);
  // The setter returns the scale it replaces, while the 20 asked for is raised to the lower limit
  // of 50.
  EXPECT_EQ(mapSetScreenScale(20), 120);
  EXPECT_EQ(mapGetScreenScale(), 50);
  EXPECT_EQ(mapSetScreenScale(0), 50);
  // Back at size 512 with scale 50: 1280 / 512 x 1000 x 0.5.
  EXPECT_NEAR(mapGetHorizontalScreenPrecision(), 1250.0, 1e-9);
}

TEST_F(ScreenSettings, ExplicitPrecisionsAreLimited) {
  // The return value is the precision before the call; the 20 itself is stored as 39, the lower
  // limit.
  EXPECT_EQ(mapSetScreenPrecision(20), 3000);
  EXPECT_EQ(mapGetHorizontalScreenPrecision(), 39.0);
  EXPECT_EQ(mapGetVerticalScreenPrecision(), 39.0);
  EXPECT_EQ(ScreenPrecisionSet, 1);
  // The upper limit is 100000. For the vertical 0 the test fixes no exact value, only that the
  // result lies within the limits.
  mapSetScreenPrecisionEx(200000.0, 0);
  EXPECT_EQ(mapGetHorizontalScreenPrecision(), 100000.0);
  EXPECT_GE(mapGetVerticalScreenPrecision(), 39.0);
  EXPECT_LE(mapGetVerticalScreenPrecision(), 100000.0);
  // At 100000 pixels a metre, 0.01 m is 1000 pixels. The conversion must also survive what an int
  // cannot hold: NaN gives 0 and a huge length stops at the largest int32.
  EXPECT_EQ(mapScreenMeter2Pixel(0.01), 1000);
  EXPECT_DOUBLE_EQ(mapScreenPixel2Meter(500), 0.005);
  EXPECT_EQ(mapScreenMeter2Pixel(NAN), 0);
  EXPECT_EQ(mapScreenMeter2Pixel(1e300), 2147483647);
}

TEST_F(ScreenSettings, ImageSizeIsLimitedAndKeepsThePrecision) {
  // Each side is limited separately to 128..8192, and the maximum height has to grow with the
  // height.
  EXPECT_EQ(mapSetScreenImageSize(100, 100000), 1);
  EXPECT_EQ(mapGetScreenWidth(), 128);
  EXPECT_EQ(mapGetScreenHeight(), 8192);
  EXPECT_GE(mapGetMaxScreenHeight(), 8192);
  // The new diagonal is about 8193 pixels, so keeping 3000 needs a size of about 3277, still under
  // the limit of 4000.
  EXPECT_NEAR(mapSetScreenPrecision(0), 3000, 1);  // the diagonal moved, the precision stayed
  mapSetMaxScreenImageSize(0, 1);
  EXPECT_EQ(mapGetMaxScreenHeight(), 128);
  EXPECT_EQ(MaxScreenImageSizeSet, 1);
}

TEST_F(ScreenSettings, QualityFlagsAndThreads) {
  EXPECT_EQ(mapSetPaintQuality(0), 1);
  EXPECT_EQ(mapGetTextQuality(), 0);  // text spreading goes off with it
  // Any nonzero quality is stored as 1; the 0 returned is what mapSetPaintQuality(0) left behind.
  EXPECT_EQ(mapSetTextQuality(5), 0);
  EXPECT_EQ(mapGetTextQuality(), 1);
  EXPECT_EQ(mapUseInsideThread(0), 1);
  // With inside threads switched off, one processor is reported whatever the machine has.
  EXPECT_EQ(GetProcessorNumber(), 1);
  mapUseInsideThread(1);
  EXPECT_GE(GetProcessorNumber(), 1);
  EXPECT_EQ(mapInitGDIPlus(), 1);
}

TEST_F(ScreenSettings, DibRowsAreRoundedAndMasksLaidOut) {
  TDibMemory dib;
  ASSERT_EQ(dib.CreateDib32(1000, 50, 4), 1);
  // Widths are rounded up to a multiple of 32, so 1000 becomes 1024; the height stays as given.
  EXPECT_EQ(dib.Width(), 1024);
  EXPECT_EQ(dib.Heigth(), 50);
  EXPECT_EQ(dib.RowBytes(), 4096);
  EXPECT_EQ(dib.Info()->biSizeImage, 4u * 50 * 1024);
  EXPECT_EQ(dib.Info()->biClrUsed, 256u);
  // Rows are stored bottom-up: the picture's top row is the last one in memory, 49 rows of 4096
  // bytes after the start.
  EXPECT_EQ(dib.TopRow(), dib.Bits() + 4096 * 49);
  // A mask holds one bit per pixel, 1024 / 8 = 128 bytes a row, and the second mask follows
  // directly after the first.
  EXPECT_EQ(dib.MaskRowBytes(), 128);
  EXPECT_EQ(dib.MaskRows(), 50);
  EXPECT_EQ(dib.SecondMaskTop() - dib.FirstMaskTop(), 128 * 50);
  EXPECT_TRUE(dib.IsActive());
  ASSERT_EQ(dib.AllocBuffShadow(), 1);
  ASSERT_NE(dib.Shadow(), nullptr);
  // A small DIB still gets masks of 16 bytes by 32 rows.
  ASSERT_EQ(dib.CreateDib32(10, 3, 4), 1);
  EXPECT_EQ(dib.MaskRowBytes(), 16);
  EXPECT_EQ(dib.MaskRows(), 32);
  // A refused size also drops the picture the object held before.
  EXPECT_EQ(dib.CreateDib32(0, 10, 4), 0);
  EXPECT_FALSE(dib.IsActive());
  // About 19.6 thousand million bytes, more than the 32-bit biSizeImage can express.
  EXPECT_EQ(dib.CreateDib32(70000, 70000, 4), 0);
}

// One, three or four bytes per pixel make 8, 24 or 32 bits; rows of the
// rounded width hold that many bytes per pixel, all of them writable.
TEST_F(ScreenSettings, DibsTakeOneThreeOrFourBytesPerPixel) {
  for (int bytes : {1, 3, 4}) {
    SCOPED_TRACE(bytes);
    TDibMemory dib;
    ASSERT_EQ(dib.CreateDib32(129, 20, bytes), 1);
    EXPECT_EQ(dib.Width(), 160);
    EXPECT_EQ(dib.Info()->biBitCount, 8 * bytes);
    EXPECT_EQ(dib.RowBytes(), 160 * bytes);
    EXPECT_EQ(dib.Info()->biSizeImage, uint32_t(bytes) * 20 * 160);
    EXPECT_EQ(dib.TopRow(), dib.Bits() + 160 * bytes * 19);
    EXPECT_TRUE(dib.IsActive());
    std::memset(dib.Bits(), 0xA5, size_t(160) * bytes * 20);
    // The last byte of the top row is also the last byte of the pixel memory, so this reads the
    // far end of what was filled.
    EXPECT_EQ(dib.TopRow()[160 * bytes - 1], 0xA5);
  }
}

// The screen query of the first DIB memory finds a 32-bit screen; another
// one keeps 24 until it makes the global DIB, which queries the screen too.
TEST_F(ScreenSettings, TheFirstDibMemoryFindsAThirtyTwoBitScreen) {
  // The test depends on being the first: with another DIB memory alive, `first` would not make the
  // screen query.
  ASSERT_EQ(LiveDibCount(), 0) << "no DIB memory lives between the tests";
  TDibMemory first;
  EXPECT_EQ(first.ScreenBits(), 32);
  TDibMemory second;
  EXPECT_EQ(second.ScreenBits(), 24);
  ASSERT_NE(second.CreateDibDC(), 0);
  EXPECT_EQ(second.ScreenBits(), 32);
}

TEST_F(ScreenSettings, ClearDibRectSwapsToPictureOrderFromTheTopRow) {
  TDibMemory dib;
  ASSERT_EQ(dib.CreateDib32(64, 8, 4), 1);
  int32_t size[2] = {3, 2};
  dib.ClearDibRect(size, 0x00112233);  // COLORREF: red 0x33, green 0x22, blue 0x11
  const uint8_t* top = dib.TopRow();
  EXPECT_EQ(top[0], 0x11);  // blue first
  EXPECT_EQ(top[1], 0x22);
  EXPECT_EQ(top[2], 0x33);
  // Going down one picture row means subtracting a row width, because the rows are bottom-up.
  const uint8_t* second = top - dib.RowWidth();
  EXPECT_EQ(second[8], 0x11);
  // Byte 12 starts the fourth pixel, just past the width of 3. The zeros here and below also need
  // CreateDib32 to hand out cleared memory.
  EXPECT_EQ(second[12], 0x00);  // beyond the width
  const uint8_t* third = second - dib.RowWidth();
  EXPECT_EQ(third[0], 0x00);  // beyond the height
  int32_t huge[2] = {100000, 100000};
  dib.ClearDibRect(huge, 0xFFFFFF);  // cut to the picture
  // Bits() starts at the bottom row, so a filled byte here shows that the cut rectangle still
  // reached the last row.
  EXPECT_EQ(dib.Bits()[0], 0xFF);
}

TEST_F(ScreenSettings, CopiesShareNothingAndCountTowardsTheLiveDibs) {
  int before = LiveDibCount();
  {
    TDibMemory a;
    ASSERT_EQ(a.CreateDib32(32, 32, 4), 1);
    TDibMemory b(a);
    // Copy construction does not take over the picture, yet the copy counts as a live DIB at once.
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(LiveDibCount(), before + 2);
    EXPECT_TRUE(GdiPlusStarted());
    b = a;
    EXPECT_NE(b.TopRow(), a.TopRow());
    ASSERT_NE(b.CreateDibDC(), 0);
    EXPECT_NE(b.DrawDC(), a.DrawDC());
  }
  // The inner scope has destroyed both objects, which must take them off the count again.
  EXPECT_EQ(LiveDibCount(), before);
}

TEST_F(ScreenSettings, GlobalDibFollowsTheScreenAndReallocatesWhenNarrow) {
  TDibMemory dib;
  ASSERT_NE(dib.CreateDibDC(), 0);
  EXPECT_GE(dib.Width(), MaxScreenWidth);
  ASSERT_EQ(dib.CreateDib32(200, 100, 4), 1);
  // The screen is now wider than the 200 pixel picture, so ReAlloc has to enlarge it to rows of at
  // least 2400 bytes.
  ScreenWidth = 600;
  EXPECT_EQ(dib.ReAlloc(), 1);
  EXPECT_GE(dib.RowWidth(), 600 * 4);
  ASSERT_NE(dib.CreateDibDCRMF(), 0);
  EXPECT_NE(dib.RasterTopRow(), nullptr);
}

}  // namespace
}  // namespace kst
