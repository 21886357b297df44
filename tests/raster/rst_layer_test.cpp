// Raster layers: creation defaults, the setters' element-size arithmetic,
// the transparent colour, RGB planes of an 8-bit window, the colour at a
// plane point, and refusing a file of another kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "common/test_paths.h"
#include "kstmap/rst.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"
#include "raster/kst_rst.h"
#include "raster/rmf_fixture.h"
#include "raster/rmf_writer.h"

using kst::TRst;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

// The cast hands the raster's own address to the rst functions as a handle, so no ownership moves
// and the TRst must outlive each call made with it.
HRMF H(TRst& r) { return reinterpret_cast<HRMF>(&r); }

}  // namespace

TEST(RstLayer, CreationDefaults) {
  ScratchDir dir("rst_create");
  TRst bits1;
  ASSERT_EQ(bits1.Create(Wide(dir.file("one.rsw")).c_str(), 20, 10, 1, nullptr, 1000, 10), 1);
  EXPECT_EQ(bits1.PseudoCode(), 1.0);
  EXPECT_EQ(bits1.Label(), kst::kLabelRsw);
  TRst zero;
  // Scale 0 and precision -3 are unusable, and the header ends up with 1 for both instead of the
  // creation failing.
  ASSERT_EQ(zero.Create(Wide(dir.file("zero.rsw")).c_str(), 20, 10, 8, nullptr, 0, -3), 1);
  EXPECT_EQ(zero.GetHeader()->Scale, 1.0);
  EXPECT_EQ(zero.GetHeader()->Precision, 1.0);
  // The result is the scale in force after the call, not the 0.5 asked for, and the header still
  // holds 1.
  EXPECT_EQ(rstScale(H(zero), 0.5), 1.0);
  EXPECT_EQ(zero.GetHeader()->Scale, 1.0);
}

TEST(RstLayer, ElementSizeSetters) {
  ScratchDir dir("rst_setters");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("s.rsw")).c_str(), 20, 10, 8, nullptr, 1000, 10), 1);
  // The element size comes from scale / precision: 1000 / 10 = 100 metres.
  ASSERT_DOUBLE_EQ(r.MeterInElementX(), 100.0);
  // Too small an element is refused and nothing moves.
  EXPECT_EQ(rstMeterInElementX(H(r), 0.0000005), 0.0);
  EXPECT_DOUBLE_EQ(r.MeterInElementX(), 100.0);
  // Scale keeps the proportion of X to Y.
  ASSERT_DOUBLE_EQ(rstMeterInElementY(H(r), 200.0), 200.0);
  // X to Y stands at 100 : 200 here. The new scale gives X = 2000 / 10 = 200, and Y follows in the
  // same ratio to 400.
  EXPECT_DOUBLE_EQ(rstScale(H(r), 2000), 2000.0);
  EXPECT_DOUBLE_EQ(r.MeterInElementX(), 200.0);
  EXPECT_DOUBLE_EQ(r.MeterInElementY(), 400.0);
  // Element size X sets the scale from the precision.
  EXPECT_DOUBLE_EQ(rstMeterInElementX(H(r), 50.0), 50.0);
  // The precision stays 10, so the scale becomes 50 x 10 = 500.
  EXPECT_DOUBLE_EQ(r.GetHeader()->Scale, 500.0);
  // Given element sizes that disagree with scale / precision are ignored.
  EXPECT_EQ(rstSetParameters(H(r), 1000, 10, 7, 9), 1);
  // 1000 / 10 is 100, which 7 and 9 do not match, so both sizes fall back to 100.
  EXPECT_DOUBLE_EQ(r.MeterInElementX(), 100.0);
  EXPECT_DOUBLE_EQ(r.MeterInElementY(), 100.0);
  // X = 100 agrees with scale / precision, so the differing Y of 120 is kept: elements need not be
  // square.
  EXPECT_EQ(rstSetParameters(H(r), 1000, 10, 100, 120), 1);
  EXPECT_DOUBLE_EQ(r.MeterInElementY(), 120.0);
  EXPECT_EQ(rstSetParameters(H(r), -1, 10, 100, 120), 0);
  EXPECT_EQ(rstNegative(H(r), 0x101), 1);
}

TEST(RstLayer, TransparentColour) {
  ScratchDir dir("rst_transparent");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("t.rsw")).c_str(), 8, 8, 24, nullptr, 1, 1), 1);
  // 0xFFFFFFFF stands for no transparent colour, the state of a new raster.
  EXPECT_EQ(r.GetRstTransparentColor(), 0xFFFFFFFFu);
  EXPECT_EQ(r.SetRstTransparentColor(0x123456), 0x123456u);
  EXPECT_EQ(r.GetRstTransparentColor(), 0x123456u);
  // Switching the colour off returns the colour that was set until now; the getter reports
  // 0xFFFFFFFF from then on.
  EXPECT_EQ(r.SetRstTransparentColor(0xFFFFFFFF), 0x123456u);
  EXPECT_EQ(r.GetRstTransparentColor(), 0xFFFFFFFFu);
}

TEST(RstLayer, FrameRgbPlanes) {
  ScratchDir dir("rst_rgb");
  std::vector<COLORREF> palette(256);
  // Red is i, green 255 - i and blue i / 2, so swapped planes show up: index 100 gives 100, 155
  // and 50.
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = COLORREF(i | ((255 - i) << 8) | ((i / 2) << 16));
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("rgb.rsw")).c_str(), 300, 20, 8, palette.data(), 1, 1), 1);
  // Two blocks across: element (row, column) = column mod 256.
  for (int c = 0; c < 2; ++c) {
    // The second block is cut to 300 - 256 = 44 columns, so the buffer is sized from the current
    // block's width.
    const int w = r.CurrentBlockWidth(c), h = r.CurrentBlockHeight(0);
    std::vector<char> b(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b[size_t(y) * w + x] = char((c * 256 + x) & 0xFF);
    ASSERT_GT(r.WriteBlock(0, c, b.data(), int(b.size())), 0);
  }
  // A window half outside on the right and above.
  const int w = 20, h = 6;
  // The planes start at 9, so a zero outside the raster proves that the call cleared it.
  std::vector<char> red(w * h, 9), green(w * h, 9), blue(w * h, 9);
  // The window spans columns 290..309 and rows -2..3, of which columns 290..299 and rows 0..3 lie
  // in the raster. A partial overlap is enough for success.
  ASSERT_EQ(rstGetFrameRGB(H(r), red.data(), green.data(), blue.data(), 290, -2, w, h), 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int column = 290 + x, row = -2 + y;
      const size_t at = size_t(y) * w + x;
      if (row < 0 || column >= 300) {
        EXPECT_EQ(red[at] | green[at] | blue[at], 0) << x << "," << y;
        continue;
      }
      const COLORREF p = palette[size_t(column & 0xFF)];
      EXPECT_EQ(uint8_t(red[at]), p & 0xFF);
      EXPECT_EQ(uint8_t(green[at]), (p >> 8) & 0xFF);
      EXPECT_EQ(uint8_t(blue[at]), (p >> 16) & 0xFF);
    }
  }
  // Entirely left of the raster, or a null plane.
  EXPECT_EQ(rstGetFrameRGB(H(r), red.data(), green.data(), blue.data(), -40, 0, w, h), 0);
  EXPECT_EQ(r.Error(), 60040);
  EXPECT_EQ(rstGetFrameRGB(H(r), red.data(), nullptr, blue.data(), 0, 0, w, h), 0);
  EXPECT_EQ(r.Error(), 60040);
  TRst rgb;
  ASSERT_EQ(rgb.Create(Wide(dir.file("c24.rsw")).c_str(), 8, 8, 24, nullptr, 1, 1), 1);
  EXPECT_EQ(rgb.GetFrameRGB(red.data(), green.data(), blue.data(), 0, 0, 4, 4), 0);
  EXPECT_EQ(rgb.Error(), 60040);
  TRst none;
  // A raster that was never created fails with its own code, 60006, rather than the 60040 of
  // unsuitable arguments or element size.
  EXPECT_EQ(none.GetFrameRGB(red.data(), green.data(), blue.data(), 0, 0, 4, 4), 0);
  EXPECT_EQ(none.Error(), 60006);
}

TEST(RstLayer, PlanePointColourOfWideElements) {
  ScratchDir dir("rst_point");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("p.rsw")).c_str(), 8, 8, 24, nullptr, 1, 1), 1);
  std::vector<char> b(size_t(r.CurrentBlockWidth(0)) * r.CurrentBlockHeight(0) * 3, char(0x40));
  ASSERT_GT(r.WriteBlock(0, 0, b.data(), int(b.size())), 0);
  int value = -1;
  // Elements are 1 metre and plane X grows upwards, so half a metre in from X2 and Y1 is the
  // centre of row 0, column 0.
  ASSERT_EQ(r.GetPlanePointColor(value, r.X2() - 0.5, r.Y1() + 0.5), 1);
  // The call succeeds for a 24-bit element but gives 0, although every stored byte is 0x40.
  EXPECT_EQ(value, 0);
  EXPECT_EQ(r.GetSizeEx(-100), 0);
}

TEST(RstLayer, OpenRefusesAHeightMatrixAndKeepsARaster) {
  ScratchDir dir("rst_open");
  rmftest::Image image;
  image.label = kst::kLabelMtw;
  image.bits = 16;
  ASSERT_TRUE(rmftest::WriteBytes(dir.file("h.mtw"), rmftest::Layout(image)));
  TRst r;
  EXPECT_EQ(r.Open(Wide(dir.file("h.mtw")).c_str()), 0);
  EXPECT_EQ(r.Error(), 60005);
  // A refused open leaves the object inactive, and the same object then opens the raster below.
  EXPECT_EQ(r.IsActive(), 0);
  image.label = kst::kLabelRsw;
  image.bits = 8;
  ASSERT_TRUE(rmftest::WriteBytes(dir.file("r.rsw"), rmftest::Layout(image)));
  EXPECT_EQ(r.Open(Wide(dir.file("r.rsw")).c_str()), 1);
  EXPECT_EQ(r.Width(), 100);
  r.Close();
  EXPECT_EQ(r.IsActive(), 0);
}

TEST(RstLayer, BorderAsPlaneObject) {
  ScratchDir dir("rst_border");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("b.rsw")).c_str(), 100, 50, 8, nullptr, 1, 1), 1);
  // The two element sizes differ so that a mix-up of the axes would change the expected
  // coordinates.
  ASSERT_EQ(r.MeterInElementX(2.0), 2.0);
  ASSERT_EQ(r.MeterInElementY(3.0), 3.0);
  kst::TObjectInfo object;
  object.Metric().Create(int(kst::kIdDouble2), 0);
  // The first two members, 1000 and 2000, are the offsets added to the object's X and Y.
  const DFRAME frame{1000, 2000, 0, 0};
  EXPECT_EQ(r.GetRstBorderObject(frame, &object), 0);  // no border yet
  kst::TDataEdit border;
  border.Create(int(kst::kIdDouble2), 0);
  // Points are (column, row) pairs, and the first is repeated at the end to close the contour,
  // which makes five.
  for (auto p : {std::pair{10.0, 5.0}, {20.0, 5.0}, {20.0, 15.0}, {10.0, 15.0}, {10.0, 5.0}})
    border.AppendPoint(p.first, p.second);
  ASSERT_EQ(r.SetBorder(&border, 0), 1);
  ASSERT_EQ(r.GetRstBorderObject(frame, &object), 1);
  ASSERT_EQ(object.Metric().SubjectPointCount(0), 5);
  double x, y;
  ASSERT_TRUE(object.Metric().PointXY(1, 0, x, y));
  // Rows count from the top while X grows upwards, hence 50 - row: point 1 gives 45 x 2 + 1000 =
  // 1090, and its column gives Y = 10 x 3 + 2000 = 2030.
  EXPECT_DOUBLE_EQ(x, (50 - 5) * 2.0 + 1000);
  EXPECT_DOUBLE_EQ(y, 10 * 3.0 + 2000);
  ASSERT_TRUE(object.Metric().PointXY(3, 0, x, y));
  EXPECT_DOUBLE_EQ(x, (50 - 15) * 2.0 + 1000);
  EXPECT_DOUBLE_EQ(y, 20 * 3.0 + 2000);
  EXPECT_EQ(rstDeleteBorder(H(r)), 1);
  EXPECT_EQ(r.GetRstBorder(), nullptr);
}
