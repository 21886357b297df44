// Relief shading tables against their formulas, the shadow buffer cleared
// and applied to a DIB, the hatch patterns of every kind and step, and area
// masks judged by gdal_rasterize, with masks too large for the plane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "raster_fixture.h"
#include "render/kst_paint_control.h"

namespace kst::test {
namespace {

TEST(PaintShadow, TablesFollowTheirFormulasAtEachIntensity) {
  TPaintControl pc;
  for (int intensity : {0, 50, 100}) {
    pc.SetMtrShadowIntensity(intensity);
    for (int i = 0; i < 600; ++i)
      ASSERT_EQ(pc.GetSlopeTable()[i], int(std::atan((i - 300) * 0.0078125) * 128.0)) << i;
    for (int i = 0; i < 256; ++i) {
      const int light =
          int(((std::sin((i - 128) * 0.0078125 + 0.7853981633974483) - 0.8) * (intensity / 101.0) + 1.0) * 256.0);
      ASSERT_EQ(pc.GetLightTable()[i], light) << intensity << " " << i;
      for (int j = 0; j < 256; ++j) {
        int v = std::min((j * light) >> 8, 255);
        if (v == 128) v = 127;
        ASSERT_EQ(pc.GetShadeTable()[i][j], v) << intensity << " " << i << " " << j;
      }
    }
  }
  // At intensity 0 the shade table is the identity but for 128.
  pc.SetMtrShadowIntensity(0);
  EXPECT_EQ(pc.GetShadeTable()[17][200], 200);
  EXPECT_EQ(pc.GetShadeTable()[17][128], 127);
  // A value out of range is stored as 50 and the tables follow it.
  EXPECT_EQ(pc.SetMtrShadowIntensity(-3), 50);
  EXPECT_NE(pc.GetShadeTable()[255][200], 200);
}

TEST(PaintShadow, ShadowBufferAppliedToThePicture) {
  TPaintControl pc;
  TPaintControl empty;
  EXPECT_EQ(empty.ShowShadow(), 0);  // no picture
  ASSERT_TRUE(pc.Dib().CreateDib32(8, 4, 4));
  pc.GetDrawSize()[0] = 8;
  pc.GetDrawSize()[1] = 4;
  pc.SetMtrShadowIntensity(100);
  pc.SetOutTextWithAlpha(1);
  TDibMemory& dib = pc.Dib();
  auto pixel = [&](int x, int y) { return dib.TopRow() + 4 * x - ptrdiff_t(y) * dib.RowBytes(); };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = pixel(x, y);
      p[0] = 40, p[1] = 120, p[2] = 220, p[3] = 7;
    }
  pc.ClearShadowRect();
  ASSERT_NE(dib.Shadow(), nullptr);
  const int rowPixels = dib.RowWidth() / 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(dib.Shadow()[y * rowPixels + x], 128);
  dib.Shadow()[1 * rowPixels + 3] = 200;
  ASSERT_EQ(pc.ShowShadow(), 1);
  const auto& shade = pc.GetShadeTable();
  // The shaded pixel through its row, its fourth byte the alpha value.
  EXPECT_EQ(pixel(3, 1)[0], shade[200][40]);
  EXPECT_EQ(pixel(3, 1)[1], shade[200][120]);
  EXPECT_EQ(pixel(3, 1)[2], shade[200][220]);
  EXPECT_EQ(pixel(3, 1)[3], 255);
  // The others through row 128, their fourth byte untouched.
  EXPECT_EQ(pixel(0, 0)[2], shade[128][220]);
  EXPECT_EQ(pixel(7, 3)[3], 7);
}

TEST(PaintShadow, HatchPatternsOfEveryKindAndStep) {
  struct Case {
    int kind, step;
    std::vector<uint8_t> bytes;
    int period;
  } cases[] = {
      {1, 2, {0x03}, 2}, {1, 3, {0x07}, 3}, {1, 4, {0x0F}, 4}, {1, 5, {0x1F}, 5},
      {2, 2, {1, 1}, 2}, {2, 3, {1, 1, 1}, 3}, {2, 4, {1, 1, 1, 1}, 4}, {2, 5, {1, 1, 1, 1, 1}, 5},
      {3, 2, {0x03, 0x01}, 2}, {3, 3, {0x07, 0x01, 0x01}, 3}, {3, 4, {0x0F, 0x01, 0x05, 0x01}, 4},
      {3, 5, {0x1F, 0x01, 0x01, 0x01, 0x01}, 5},
      {4, 2, {0x00, 0x1E, 0x1E, 0x1E, 0x1E}, 5}, {4, 3, {0x00, 0x0E, 0x0A, 0x0E}, 4}, {4, 4, {0x00, 0x06, 0x06}, 3},
      {4, 5, {0x00, 0x02}, 2},
      {5, 2, {0x01, 0x04, 0x02}, 3}, {5, 3, {0x01, 0x08, 0x04, 0x02}, 4}, {5, 4, {0x01, 0x10, 0x08, 0x04, 0x02}, 5},
      {5, 5, {0x01, 0x20, 0x10, 0x08, 0x04, 0x02}, 6},
      {6, 2, {0x01, 0x02, 0x04}, 3}, {6, 3, {0x01, 0x02, 0x04, 0x08}, 4}, {6, 4, {0x01, 0x02, 0x04, 0x08, 0x10}, 5},
      {6, 5, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20}, 6},
      {8, 2, {0x3E, 0x1D, 0x2B, 0x37, 0x2B, 0x1D}, 6}, {8, 3, {0x1E, 0x0D, 0x13, 0x13, 0x0D}, 5},
      {8, 4, {0x0E, 0x05, 0x0B, 0x05}, 4}, {8, 5, {0x06, 0x01, 0x01}, 3},
      {7, 2, {0x01, 0x06, 0x06}, 3}, {0, 3, {0x01, 0x0A, 0x04, 0x0A}, 4}, {9, 4, {0x01, 0x12, 0x0C, 0x0C, 0x12}, 5},
      {-1, 5, {0x01, 0x22, 0x14, 0x08, 0x14, 0x22}, 6},
      {1, 9, {0x1F}, 5},  // above 5 as 5
      {8, 40, {0x06, 0x01, 0x01}, 3},
  };
  TPaintControl pc;
  for (const Case& c : cases) {
    uint8_t buffer[8];
    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(pc.BuildShadeMask(c.kind, c.step, buffer), c.period) << c.kind << "/" << c.step;
    std::vector<uint8_t> want = c.bytes;
    want.resize(8, 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), want) << c.kind << "/" << c.step;
  }
  uint8_t untouched[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(pc.BuildShadeMask(3, 1, untouched), 0);
  EXPECT_EQ(untouched[0], 9);
  EXPECT_EQ(pc.BuildShadeMask(3, 4, nullptr), 0);
}

// Bit (x, y) of a mask of 32-bit words whose rows are `rowBytes` apart.
bool MaskBit(const uint8_t* row0, ptrdiff_t step, int x, int y) {
  uint32_t word;
  std::memcpy(&word, row0 + y * step + 4 * (x / 32), 4);
  return (word >> (31 - x % 32)) & 1;
}

double SegmentDistance(double px, double py, const DRAWPOINT& a, const DRAWPOINT& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, l = dx * dx + dy * dy;
  double t = l > 0 ? ((px - a.X) * dx + (py - a.Y) * dy) / l : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.X + t * dx), py - (a.Y + t * dy));
}

TEST(PaintShadow, AreaMaskAgreesWithGdalRasterize) {
  KST_NEED(HasProgram("gdal_rasterize"), "gdal-bin (gdal_rasterize)");
  constexpr int kW = 64, kH = 48;
  const std::vector<DRAWPOINT> contour = {{5, 4}, {58, 10}, {40, 44}, {20, 30}, {8, 40}, {5, 4}};
  Shape shape{contour};
  std::vector<uint8_t> mask(kW / 8 * kH, 0);
  TPaintControl pc;
  ASSERT_EQ(pc.BuildMask(mask.data(), *shape.Data(), kW, kH), mask.data());
  EXPECT_EQ(shape.data.Border.X2, kW);

  // The same polygon burnt by GDAL into a raw byte raster (x = column,
  // y = minus the row, so row 0 is on top).
  ScratchDir dir{"paint_shadow_mask"};
  {
    std::ofstream json(dir.file("area.geojson"));
    json << "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{},"
            "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[";
    for (size_t i = 0; i < contour.size(); ++i) json << (i ? "," : "") << "[" << contour[i].X << "," << -contour[i].Y << "]";
    json << "]]}}]}";
  }
  std::ostringstream command;
  command << "gdal_rasterize -q -burn 1 -ot Byte -of ENVI -init 0 -te 0 " << -kH << " " << kW << " 0 -ts " << kW << " "
          << kH << " '" << dir.file("area.geojson") << "' '" << dir.file("area.raw") << "' 2>/dev/null";
  ASSERT_EQ(std::system(command.str().c_str()), 0);
  std::vector<unsigned char> burnt = ReadBytes(dir.file("area.raw"));
  ASSERT_EQ(burnt.size(), size_t(kW * kH));
  int compared = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double d = 1e9;
      for (size_t i = 0; i + 1 < contour.size(); ++i)
        d = std::min(d, SegmentDistance(x + 0.5, y + 0.5, contour[i], contour[i + 1]));
      // The outline, three pixels across the line's minor axis, reaches up
      // to 2.5 pixels from the edge by the pixel centres.
      if (d <= 2.5) continue;
      ++compared;
      EXPECT_EQ(MaskBit(mask.data(), kW / 8, x, y), burnt[size_t(y) * kW + x] == 1) << x << ", " << y;
    }
  EXPECT_GT(compared, 1000);
}

TEST(PaintShadow, MasksTheFirstPlaneCannotHoldAreRefused) {
  TPaintControl pc;
  Shape shape{{{1, 1}, {30, 1}, {30, 30}, {1, 1}}};
  EXPECT_EQ(pc.BuildMask(*shape.Data(), 32, 32), nullptr);  // no plane yet
  ASSERT_TRUE(pc.Dib().CreateDib32(64, 40, 4));
  TDibMemory& dib = pc.Dib();
  ASSERT_NE(dib.FirstMaskTop(), nullptr);
  // Fits: drawn into the plane from its top row downward.
  uint8_t* top = pc.BuildMask(*shape.Data(), 64, 40);
  ASSERT_EQ(top, dib.FirstMaskTop());
  EXPECT_TRUE(MaskBit(top, -8, 20, 10));
  EXPECT_FALSE(MaskBit(top, -8, 5, 20));
  // Taller than the plane's rows, or rows longer than the plane's: refused,
  // the second plane untouched (the sanitizer sees writes past the area).
  std::vector<uint8_t> second(dib.SecondMaskTop() - dib.MaskRowBytes() * (dib.MaskRows() - 1),
                              dib.SecondMaskTop() + dib.MaskRowBytes());
  EXPECT_EQ(pc.BuildMask(*shape.Data(), 64, dib.MaskRows() + 1), nullptr);
  EXPECT_EQ(pc.BuildMask(*shape.Data(), 8 * dib.MaskRowBytes() + 8, 8), nullptr);
  EXPECT_EQ(pc.BuildMask(*shape.Data(), -8, 8), nullptr);
  EXPECT_EQ(std::vector<uint8_t>(dib.SecondMaskTop() - dib.MaskRowBytes() * (dib.MaskRows() - 1),
                                 dib.SecondMaskTop() + dib.MaskRowBytes()),
            second);
  // A width whose last pixels pass the row's bytes writes only the row.
  std::vector<uint8_t> buffer(3 * 4 + 16, 0x00);
  Shape wide{{{0, 0}, {30, 0}, {30, 3}, {0, 3}, {0, 0}}};
  ASSERT_NE(pc.BuildMask(buffer.data(), *wide.Data(), 30, 4), nullptr);
  for (size_t i = 12; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0) << i;
  EXPECT_EQ(pc.BuildMask(nullptr, *wide.Data(), 30, 4), nullptr);
}

TEST(PaintShadow, RealShowScale) {
  TPaintControl fresh;
  if (fresh.GetHorizontalDrawScale() < 0.00001) {
    EXPECT_EQ(fresh.GetRealShowScale(), 1.0);
  }
  TPaintControl pc;
  pc.SetBaseScale(25000);
  DFRAME region{0, 0, 1000, 1000};
  double px = 1000, py = 1000;
  pc.SetPixel(px, py);
  pc.InitRegion(&region, 1000);
  ASSERT_GT(pc.GetHorizontalDrawScale(), 0.00001);
  EXPECT_DOUBLE_EQ(pc.GetRealShowScale(), 25000 / pc.GetHorizontalDrawScale());
}

}  // namespace
}  // namespace kst::test
