// Widths and edges of device lines drawn antialiased on a display picture
// (visual type 6): the width in device pixels is the sign's thickness times
// the sign scale, truncated, times the device's pixels per micrometre,
// rounded; the pen is centred on the points, whose integer coordinates are
// pixel centres, so an odd width along a row or column covers whole pixels
// and an even one leaves half a pixel at either edge.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/kst_font_table.h"
#include "platform/kst_gdi.h"
#include "platform/kst_gdiplus.h"
#include "render/kst_device_draw.h"
#include "render/kst_dib_memory.h"
#include "render/kst_paint_metric.h"

namespace kst {
namespace {

constexpr int kSize = 60;

// A white display picture with antialiased drawing at 3000 pixels a metre.
struct Display {
  HDC dc = CreateDibDC(kSize, kSize, nullptr);
  TPaintMetric m;
  GraphicsHolder holder;
  double savedH = HorPixelInMeter, savedV = VerPixelInMeter;
  Display() {
    HorPixelInMeter = VerPixelInMeter = 3000;
    m.SetHDCMap(dc, -1, -1);
    COLORREF white = 0xFFFFFF;
    m.SetPaletteMap(1, &white, 100);
    RECT all{0, 0, kSize, kSize};
    m.FillRectByColor(&all, 0xFFFFFF);
    holder.graphics = gdiplus::Graphics::FromHdc(dc);
    m.SetGraphics(&holder);
    m.SetVisualType(6);
  }
  ~Display() {
    m.SetGraphics(nullptr);
    m.RestoreHDCMap();
    DeleteDC(dc);
    HorPixelInMeter = savedH;
    VerPixelInMeter = savedV;
  }
  // Black ink of a pixel, 0 (white) to 1 (black).
  double Ink(int x, int y) const { return (255 - (GetPixel(dc, x, y) & 0xFF)) / 255.0; }
};

void Line(Display& d, DRAWPOINT a, DRAWPOINT b, uint32_t thick, float scale) {
  std::vector<DRAWPOINT> pts{a, b};
  std::vector<int32_t> counts{2};
  POLYDATAEX data{};
  data.Points = pts.data();
  data.PolyCounts = counts.data();
  data.Count = 1;
  IMGLINE line{0, thick};
  pmetLinePS(&d.m, &data, &line, scale);
}

TEST(DeviceLineWidth, WidthFollowsTheDeviceRuleAndEdgesFollowThePixelCentres) {
  struct Case {
    uint32_t thick;
    float scale;
    int width;  // int(int(thick x scale) x 0.003 + 0.5)
  };
  const Case cases[] = {{250, 1, 1}, {500, 1, 2}, {750, 1, 2}, {1000, 1, 3}, {1500, 1, 5},
                        {1000, 2, 6}, {1000, 0.5f, 2}, {1666, 1, 5}, {2500, 1.3f, 10}};
  for (const Case& c : cases) {
    for (bool vertical : {false, true}) {
      Display d;
      ASSERT_EQ(d.m.GetTechnology(), kDtRasDisplay);
      ASSERT_DOUBLE_EQ(d.m.GetDeviceFactorX(), 0.003);
      const int at = 30;
      if (vertical) Line(d, {at, 5}, {at, 55}, c.thick, c.scale);
      else Line(d, {5, at}, {55, at}, c.thick, c.scale);
      auto ink = [&](int across) { return vertical ? d.Ink(across, 30) : d.Ink(30, across); };
      double total = 0;
      int whole = 0, partial = 0;
      for (int i = 0; i < kSize; ++i) {
        const double v = ink(i);
        total += v;
        whole += v > 0.99;
        partial += v > 0.01 && v <= 0.99;
      }
      SCOPED_TRACE(testing::Message() << c.thick << " um at scale " << c.scale << (vertical ? " vertical" : " horizontal"));
      EXPECT_NEAR(total, c.width, 0.02);
      if (c.width % 2) {
        EXPECT_EQ(whole, c.width);
        EXPECT_EQ(partial, 0);
        for (int i = at - c.width / 2; i <= at + c.width / 2; ++i) EXPECT_GT(ink(i), 0.99) << i;
      } else {
        EXPECT_EQ(whole, c.width - 1);
        EXPECT_EQ(partial, 2);
        EXPECT_NEAR(ink(at - c.width / 2), 0.5, 0.01);
        EXPECT_NEAR(ink(at + c.width / 2), 0.5, 0.01);
      }
      // Flat caps: the line ends on its end points' pixel centres.
      auto along = [&](int i) { return vertical ? d.Ink(at, i) : d.Ink(i, at); };
      EXPECT_NEAR(along(5), 0.5, 0.01);
      EXPECT_NEAR(along(4), 0, 0.01);
      EXPECT_GT(along(6), 0.99);
    }
  }
}

// A diagonal line keeps its width: the ink across the picture is the
// width times the length.
TEST(DeviceLineWidth, DiagonalInkIsWidthTimesLength) {
  Display d;
  Line(d, {10, 10}, {50, 40}, 1000, 1);  // 3 pixels wide, 50 pixels long
  double total = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) total += d.Ink(x, y);
  EXPECT_NEAR(total, 3 * 50, 1.0);
}

}  // namespace
}  // namespace kst
