// Thick lines as joined quadrilaterals: the corners of each polygon, the
// widths along widening lines, the wedges at bends and at the start of a
// closed outline, and what the screen drawing covers.
#include <gtest/gtest.h>

#include <vector>

#include "raster_fixture.h"
#include "render/kst_line_walker.h"
#include "platform/kst_gdi.h"
#include "render/kst_device_draw.h"
#include "render/kst_sign_tables.h"
#include "render/kst_thick_line.h"

namespace kst::test {
namespace {

std::vector<std::vector<DRAWPOINT>> Quads(Shape& shape, Widening mode, double a, double b, int w = 200, int h = 200) {
  std::vector<std::vector<DRAWPOINT>> out;
  BuildQuadrilaterals(shape.Data(), mode, a, b, w, h, [&](const POLYDATAEX& q) {
    out.emplace_back(q.Points, q.Points + 6);
    EXPECT_EQ(q.Count, 1);
    EXPECT_EQ(q.PolyCounts[0], 6);
  });
  return out;
}
bool Equal(const DRAWPOINT& a, const DRAWPOINT& b) { return a.X == b.X && a.Y == b.Y; }

TEST(ThickLine, QuadrilateralCorners) {
  Shape line{{{10, 20}, {50, 20}}};
  auto q = Quads(line, Widening::Constant, 8, 8);
  ASSERT_EQ(q.size(), 1u);
  std::vector<DRAWPOINT> want = {{10, 24}, {10, 24}, {10, 16}, {50, 16}, {50, 24}, {10, 24}};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Equal(q[0][i], want[i])) << i << ": " << q[0][i].X << "," << q[0][i].Y;
}

// The width at each end of the segments of a horizontal line: the
// distance between corners A and B, and between D and C.
std::vector<int> Widths(const std::vector<std::vector<DRAWPOINT>>& quads) {
  std::vector<int> w;
  for (const auto& q : quads) {
    if (w.empty()) w.push_back(q[0].Y - q[2].Y);
    w.push_back(q[4].Y - q[3].Y);
  }
  return w;
}

TEST(ThickLine, WideningWidths) {
  Shape open{{{10, 100}, {40, 100}, {50, 100}}};
  EXPECT_EQ(Widths(Quads(open, Widening::Grow, 2, 10)), (std::vector<int>{2, 8, 10}));
  Shape closed{{{10, 100}, {40, 100}, {40, 120}, {10, 100}}};
  for (const auto& q : Quads(closed, Widening::Grow, 2, 10)) {
    EXPECT_EQ(std::abs(q[0].X - q[2].X) + std::abs(q[0].Y - q[2].Y) <= 3, true);
  }
  Shape four{{{10, 100}, {20, 100}, {30, 100}, {40, 100}, {50, 100}}};
  EXPECT_EQ(Widths(Quads(four, Widening::Middle, 2, 10)), (std::vector<int>{2, 6, 10, 6, 2}));
}

TEST(ThickLine, DegenerateParts) {
  Shape same{{{5, 5}, {5, 5}, {5, 5}}, {{7, 7}}};
  EXPECT_TRUE(Quads(same, Widening::Constant, 8, 8).empty());
  // A segment far above the picture is dropped and the next one starts
  // without a wedge.
  Shape above{{{10, -50}, {60, -50}, {60, 50}, {100, 50}}};
  auto q = Quads(above, Widening::Constant, 8, 8, 200, 200);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_TRUE(Equal(q[0][1], q[0][0]));  // no wedge after the dropped segment
  EXPECT_FALSE(Equal(q[1][1], q[1][0]));  // the bend's wedge
}

// Drawn on the screen: a band of width 10 covers its rows, and the outer
// corner of each bend (left and right turns) and the first corner of a
// closed outline are filled.
TEST(ThickLine, ScreenBandsAndCorners) {
  Canvas canvas(200, 200);
  constexpr uint32_t kInk = 0x00ABCDEF;
  THICKLINEPARM parm{10, kInk};
  Shape line{{{20, 40}, {120, 40}}};
  LineThickImage(&canvas.metric, line.Data(), &parm);
  for (int y = 35; y <= 45; ++y) EXPECT_EQ(canvas.At(70, y), kInk) << y;
  EXPECT_EQ(canvas.At(70, 34), 0u);
  EXPECT_EQ(canvas.At(70, 46), 0u);

  canvas.Clear(0);
  Shape turns{{{20, 100}, {100, 100}, {100, 160}}, {{120, 20}, {180, 20}, {180, 80}, {120, 80}, {120, 20}}};
  LineThickImage(&canvas.metric, turns.Data(), &parm);
  // The wedges bevel the outer corners: filled next to the corner point,
  // clear at the far tip of the corner.
  EXPECT_EQ(canvas.At(101, 97), kInk);   // outer corner of the bend
  EXPECT_EQ(canvas.At(104, 96), 0u);
  EXPECT_EQ(canvas.At(119, 17), kInk);   // first corner of the closed square
  EXPECT_EQ(canvas.At(181, 17), kInk);
  EXPECT_EQ(canvas.At(181, 83), kInk);
  EXPECT_EQ(canvas.At(119, 83), kInk);
  EXPECT_EQ(canvas.At(150, 50), 0u);     // the inside of the square stays

  canvas.Clear(0);
  Shape left{{{20, 100}, {100, 100}, {100, 40}}};
  LineThickImage(&canvas.metric, left.Data(), &parm);
  EXPECT_EQ(canvas.At(101, 103), kInk);  // the outer corner of a left turn
  EXPECT_EQ(canvas.At(104, 104), 0u);
}

TEST(ThickLine, HugeWidthsAndCoordinatesStayInside) {
  Canvas canvas(64, 64);
  THICKLINEPARM parm{1000000, 0x00FF00FF};
  Shape line{{{-2000000000, 30}, {2000000000, 31}}};
  LineThickImage(&canvas.metric, line.Data(), &parm);
  EXPECT_EQ(canvas.Where(0x00FF00FF).size(), 64u * 64u);
}

// On a device the quadrilaterals are polygons with a pen and brush in the
// line's colour; device lines wider than 1.5 pixels come here.
TEST(ThickLine, DeviceLinesAreFilledPolygons) {
  InstallSignDrawing();  // other tests may have reset the device seam
  HDC dc = CreatePrinterDC(200, 120, 254);  // 10 device pixels per millimetre
  TPaintMetric m;
  m.SetHDCMap(dc, 0, 0);
  COLORREF white = 0xFFFFFF;
  m.SetPaletteMap(1, &white, 100);
  Shape line{{{20, 50}, {150, 50}}};
  IMGLINE sign{0x0000FF, 10};
  DeviceThickLine(&m, line.Data(), &sign, 10.0);
  int rows = 0;
  for (int y = 0; y < 120; ++y) rows += GetPixel(dc, 80, y) == 0x0000FF;
  EXPECT_GE(rows, 10);
  EXPECT_LE(rows, 11);
  EXPECT_EQ(GetPixel(dc, 80, 40), 0xFFFFFFu);
  // A 128 sign of one millimetre through the device table: ten pixels.
  Shape other{{{20, 90}, {150, 90}}};
  const uint32_t record[2] = {0x00FF00, 1000};
  FillFunc[128](&m, other.Data(), reinterpret_cast<const char*>(record), 1.0f);
  rows = 0;
  for (int y = 60; y < 120; ++y) rows += GetPixel(dc, 80, y) == 0x00FF00;
  EXPECT_GE(rows, 10);
  EXPECT_LE(rows, 11);
  m.RestoreHDCMap();
  DeleteDC(dc);
}

TEST(ThickLine, PolylineLength) {
  std::vector<DRAWPOINT> p = {{0, 0}, {3, 0}, {3, 4}, {0, 0}};
  EXPECT_DOUBLE_EQ(PolylineLength(p.data(), 4), 12.0);
  EXPECT_DOUBLE_EQ(PolylineLength(p.data(), 1), 0.0);
}

}  // namespace
}  // namespace kst::test
