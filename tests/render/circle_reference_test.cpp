// The circle sign against outside references: the screen disc against
// gdal_rasterize of the same ring polygon (pixel centres), the printed
// disc at 300 dpi against the ellipse cairo fills in the same box; and the
// test table's answers for a click on a line, in an area, in its hole and
// beside a circle sign.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifdef KST_TEST_CAIRO
#include <cairo.h>
#endif

#include "common/oracle.h"
#include "raster_fixture.h"
#include "render/kst_circle.h"
#include "render/kst_sign_tables.h"

namespace kst {
namespace {

using test::Canvas;
using test::Shape;

double SegmentDistance(double px, double py, const DRAWPOINT& a, const DRAWPOINT& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, l = dx * dx + dy * dy;
  double t = l > 0 ? ((px - a.X) * dx + (py - a.Y) * dy) / l : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.X + t * dx), py - (a.Y + t * dy));
}

TEST(CircleReference, ScreenDiscEqualsGdalRasterize) {
  KST_NEED(std::system("gdal_rasterize --version > /dev/null 2>&1") == 0, "gdal-bin (gdal_rasterize)");
  constexpr int N = 64;
  const DRAWPOINT c{32, 30};
  const IMGCIRCLE disc{0x0000FF, 0, 2500 * 2};  // radius 20
  Canvas canvas(N, N);
  canvas.metric.SetVisualType(1);
  Shape point{{{c.X, c.Y}}};
  ASSERT_EQ(MetCircle(&canvas.metric, point.Data(), &disc, 1.0f), 1);
  DRAWPOINT ring[kCirclePoints];
  int32_t count = 0;
  POLYDATAEX out{};
  out.Points = ring;
  out.PolyCounts = &count;
  ASSERT_EQ(BuildCircle(&c, 20, &out), 56);

  char dir[] = "/tmp/kst_circle_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string json = std::string(dir) + "/disc.geojson", raster = std::string(dir) + "/disc.bil";
  {
    std::ofstream f(json);
    f << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
      << R"("geometry":{"type":"Polygon","coordinates":[[)";
    for (int i = 0; i < count; ++i) f << (i ? "," : "") << "[" << ring[i].X + 0.5 << "," << -(ring[i].Y + 0.5) << "]";
    f << "]]}}]}";
  }
  const std::string cmd = "gdal_rasterize -q -burn 1 -ot Byte -of EHdr -te 0 -64 64 0 -ts 64 64 " + json + " " + raster;
  const int rc = std::system(cmd.c_str());
  std::vector<unsigned char> cells(N * N, 0);
  {
    std::ifstream f(raster, std::ios::binary);
    f.read(reinterpret_cast<char*>(cells.data()), N * N);
    EXPECT_TRUE(f.good());
  }
  std::system((std::string("rm -rf ") + dir).c_str());
  ASSERT_EQ(rc, 0);
  const uint32_t ink = canvas.At(c.X, c.Y);
  ASSERT_NE(ink, 0u);
  int compared = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      double d = 1e9;
      for (int i = 0; i + 1 < count; ++i) d = std::min(d, SegmentDistance(x, y, ring[i], ring[i + 1]));
      if (d <= 1.0) continue;
      ++compared;
      EXPECT_EQ(canvas.At(x, y) == ink, cells[y * N + x] == 1) << x << "," << y;
    }
  EXPECT_GT(compared, N * N / 2);
}

#ifdef KST_TEST_CAIRO
TEST(CircleReference, PrintedDiscCoversTheCairoEllipse) {
  constexpr int N = 200;
  HDC dc = CreatePrinterDC(N, N, 300);
  ASSERT_TRUE(dc);
  TPaintMetric m;
  m.SetHDCMap(dc, 0, 0);
  COLORREF white = 0xFFFFFF;
  m.SetPaletteMap(1, &white, 100);
  m.GetDrawSize()[0] = N;
  m.GetDrawSize()[1] = N;
  Shape point{{{100, 96}}};
  const IMGCIRCLE disc{0x0000FF, 0, 5080};  // 60 pixels at 300 dpi
  ASSERT_EQ(CallSign(FillFunc, 140, &m, point.Data(), reinterpret_cast<const char*>(&disc), sizeof disc, 1.0f), 1);
  const int r = static_cast<int>(5080 * m.GetDeviceFactorX() + 0.5);
  ASSERT_EQ(r, 60);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, N, N);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_arc(cr, 100, 96, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_surface_flush(s);
  const unsigned char* px = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int inked = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const bool device = GetPixel(dc, x, y) != 0xFFFFFF, ref = px[y * stride + x] != 0;
      inked += device;
      if (device != ref) {
        EXPECT_LE(std::fabs(std::hypot(x + 0.5 - 100, y + 0.5 - 96) - r), 1.0) << x << "," << y;
      }
    }
  EXPECT_GT(inked, 10000);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  // A device radius that rounds to 0 draws nothing; a pen width of 0
  // filled the disc above, every vertex of a line gets its own circle.
  const IMGCIRCLE tiny{0x0000FF, 0, 40};
  EXPECT_EQ(pmetCirclePS(&m, point.Data(), &tiny, 1.0f), 0);
  HDC page = CreatePrinterDC(N, N, 300);
  TPaintMetric q;
  q.SetHDCMap(page, 0, 0);
  q.SetPaletteMap(1, &white, 100);
  Shape line{{{20, 20}, {180, 20}, {180, 180}, {20, 20}}};
  const IMGCIRCLE small{0x0000FF, 0, 850};  // 10 pixels
  EXPECT_EQ(pmetCirclePS(&q, line.Data(), &small, 1.0f), 1);
  for (auto [x, y] : {std::pair{20, 20}, {180, 20}, {180, 180}}) EXPECT_NE(GetPixel(page, x, y), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(page, 100, 20), 0xFFFFFFu);
  q.RestoreHDCMap();
  DeleteDC(page);
  m.RestoreHDCMap();
  DeleteDC(dc);
}
#endif

TEST(CircleReference, TestTableAnswersForClicks) {
  TPaintMetric m;
  m.SetTestSize(6, 6);  // a search frame of 4 pixels plus 2
  const uint32_t line[2] = {0, 500};
  const uint32_t square[1] = {0xFF};
  const IMGCIRCLE circle{0, 1000, 2500};
  auto call = [&](int number, Shape& s, const void* rec, size_t len) {
    return CallSign(TestTable, number, &m, s.Data(), static_cast<const char*>(rec), len, 1.0f);
  };
  // The objects in test picture coordinates, the click at (3, 3).
  Shape road{{{-40, 3}, {0, 4}, {40, 2}}};
  Shape roadAway{{{-40, 30}, {40, 32}}};
  EXPECT_EQ(call(128, road, line, sizeof line), 1);
  EXPECT_EQ(call(128, roadAway, line, sizeof line), 0);
  Shape lake{{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}, {-50, -50}},
             {{-20, -20}, {-20, -12}, {-12, -12}, {-12, -20}, {-20, -20}}};
  EXPECT_EQ(call(135, lake, square, sizeof square), 1) << "inside the area";
  Shape island{{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}, {-50, -50}},
               {{-20, -20}, {-20, 20}, {20, 20}, {20, -20}, {-20, -20}}};
  EXPECT_EQ(call(135, island, square, sizeof square), 0) << "inside its hole";
  // A circle of radius 10 (ring 8..12) around (-7, 3): the click beside
  // the centre, on the ring.
  Shape well{{{-7, 3}}};
  EXPECT_EQ(call(141, well, &circle, sizeof circle), 1);
  Shape wellFar{{{-30, 3}}};
  EXPECT_EQ(call(141, wellFar, &circle, sizeof circle), 0);
  Shape centre{{{3, 3}}};
  EXPECT_EQ(call(141, centre, &circle, sizeof circle), 0) << "the ring, not the centre";
  // An unknown record family falls on the one-pixel line.
  EXPECT_EQ(call(139, road, line, sizeof line), 1);
}

}  // namespace
}  // namespace kst
