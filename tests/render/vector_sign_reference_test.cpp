// Vector signs against outside references: area subjects of turned and
// mirrored signs against shapely's affine transform of the same points
// rasterised by gdal_rasterize; line subjects against cairo's aliased
// stroke; the printed sign's turned ellipse against cairo's filled
// ellipse; and the classifier's measure of a sign against the box
// ImageMagick trims from its picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef KST_TEST_CAIRO
#include <cairo.h>
#endif

#include "classifier/kst_rsc_sign_size.h"
#include "common/oracle.h"
#include "foundation/kst_font_table.h"
#include "platform/kst_gdi.h"
#include "raster_fixture.h"
#include "render/kst_sign_tables.h"
#include "render/kst_vector_sign.h"
#include "vector_sign_builder.h"

namespace kst {
namespace {

using test::Canvas;
using test::Shape;
using vectortest::SignBuilder;

// White has the same bytes in COLORREF and in picture order, so one constant serves both for
// clearing and for reading back. Red does not, which is why it has a separate pixel constant.
constexpr uint32_t kBack = 0x00FFFFFF;
constexpr uint32_t kAreaColour = 0x0000FF;  // red: picture 0xFF0000
constexpr uint32_t kLineColour = 0x00FF00;  // green
constexpr uint32_t kAreaPixel = 0xFF0000, kLinePixel = 0x00FF00;

// The ring repeats its first point to close itself. It is lopsided on purpose of the check: a
// wrong turn or a missed mirror cannot map it onto itself. At 0.003 pixels a micrometre its
// farthest corner (12000, 3000) lies about 37 pixels from the origin, so at any angle it fits a
// 120 pixel canvas around (60, 60).
const std::vector<std::pair<int32_t, int32_t>> kArea = {{0, -2000}, {9000, -6000}, {12000, 3000},
                                                        {3000, 4000}, {0, -2000}};
const std::vector<std::pair<int32_t, int32_t>> kLine = {{-3000, 7000}, {6000, 9000}, {14000, -1000}};

// Owns one scratch directory for the length of a test. Do not copy a Tmp, since each copy would
// remove the same directory.
struct Tmp {
  std::string dir;
  Tmp() {
    char d[] = "/tmp/kst_vector_XXXXXX";
    // mkdtemp writes the chosen name into its argument, so d has to be a writable array. On
    // failure it returns null and dir stays empty, which also keeps the destructor from running
    // rm.
    dir = mkdtemp(d) ? d : "";
  }
  ~Tmp() {
    if (!dir.empty()) std::system(("rm -rf " + dir).c_str());
  }
};

// True only when the shell reports exit status 0; a command that is not installed gives a nonzero
// status, and the test's need is then unmet.
bool Have(const char* command) { return std::system(command) == 0; }

// Orientations: the direction of the object's line and whether the sign
// mirrors (a line from right to left with Mirror set).
struct Orientation {
  const char* name;
  double degrees;
  uint8_t mirror;
};
// Angles grow clockwise on the picture because Y runs down. Both 135 and 160 degrees run from
// right to left, but only the latter sets mirror, so the table covers a sign left turned over as
// well as one flipped back.
const Orientation kOrientations[] = {{"0", 0, 0}, {"30", 30, 0}, {"135", 135, 0}, {"mirrored", 160, 1}};

// Draws the area once per orientation, writes the picture as text, and lets a generated Python
// script rasterise the same polygon independently and count the pixels that disagree.
TEST(VectorSignReference, AreasMatchShapelyAndGdalRasterize) {
  KST_NEED(Have("gdal_rasterize --version > /dev/null 2>&1"), "gdal-bin (gdal_rasterize)");
  KST_NEED(test::HavePython3Module("shapely"), "python3-shapely");
  constexpr int N = 120;
  for (const Orientation& o : kOrientations) {
    SignBuilder b = SignBuilder::Default();
    b.head.Mirror = o.mirror;
    // Default() already holds a line subject; it has to go, or its ink would mix with the subject
    // under test.
    b.subjects.clear();
    b.Add(1, 135, {kAreaColour}, kArea);
    const auto sign = b.Build();
    Canvas c(N, N);
    c.Clear(kBack);
    const double a = o.degrees * M_PI / 180;
    const DRAWPOINT first{60, 60};
    // The end point only gives the direction and may lie off the canvas: at 30 degrees it is (147,
    // 110).
    const DRAWPOINT second{60 + static_cast<int32_t>(std::lround(100 * std::cos(a))),
                           60 + static_cast<int32_t>(std::lround(100 * std::sin(a)))};
    Shape s{{first, second}};
    ASSERT_EQ(CallSign(MainFunc, 149, &c.metric, s.Data(), sign.data(), sign.size(), 1.0f), 1);
    // The Part's transform: u = px * H, v = -py * V * M; X = X0 + u cos + v sin,
    // Y = Y0 + u sin - v cos, with H = V = 0.003 at scale 1.0 and M = -1
    // when mirrored; as shapely steps: scale (H, V * M), rotate by the
    // line's angle, translate to the first point.
    const double dx = second.X - first.X, dy = second.Y - first.Y, len = std::hypot(dx, dy);
    // Taken from the rounded end points, not from o.degrees, because the sign sees only whole
    // pixels: (87, 50) is 29.89 degrees, not 30.
    const double angle = std::atan2(dy / len, dx / len);
    // The flip needs both the flag and a line running right to left, so the 135 degree case keeps
    // 1 and the 160 degree case, whose second point is at X = -34, gets -1.
    const int mirrorSign = o.mirror && first.X > second.X ? -1 : 1;
    Tmp tmp;
    ASSERT_FALSE(tmp.dir.empty());
    {
      // Both streams live in this block so that they are flushed and closed before the script is
      // run; otherwise Python could read cut-off files.
      std::ofstream mask(tmp.dir + "/ours.txt");
      for (int y = 0; y < N; ++y) {
        // One character a pixel and one row a line, so the script's split() yields rows that it
        // can index as ours[y][x].
        for (int x = 0; x < N; ++x) mask << (c.At(x, y) == kAreaPixel ? '1' : '0');
        mask << '\n';
      }
      std::ofstream py(tmp.dir + "/judge.py");
      py << "import json, subprocess, sys\n"
            "from shapely.geometry import Polygon, Point, mapping\n"
            "from shapely import affinity\n";
      py << "pts = [";
      for (auto [x, y] : kArea) py << "(" << x << "," << y << "),";
      py << "]\n";
      // The scale with its mirror comes before the rotation, because the flip is across the sign's
      // own line. For gdal, whose Y runs up, the shape is moved by half a pixel and negated: at 0
      // degrees (12000, 3000) becomes (96, 69), then (96.5, -69.5), the centre of row 69, column
      // 96. Pixels within 1.0 of the outline are skipped, as rasterisers differ there. EHdr keeps
      // its header in a separate file, so area.bil can be indexed as plain bytes.
      py << "g = Polygon(pts)\n"
            "g = affinity.scale(g, xfact=0.003, yfact=0.003 * " << mirrorSign << ", origin=(0, 0))\n"
            "g = affinity.rotate(g, " << angle << ", origin=(0, 0), use_radians=True)\n"
            "g = affinity.translate(g, " << first.X << ", " << first.Y << ")\n"
            "flip = affinity.scale(affinity.translate(g, 0.5, 0.5), xfact=1, yfact=-1, origin=(0, 0))\n"
            "d = sys.argv[1]\n"
            "json.dump({'type': 'FeatureCollection', 'features': [{'type': 'Feature', 'properties': {},"
            " 'geometry': mapping(flip)}]}, open(d + '/area.geojson', 'w'))\n"
            "N = " << N << "\n"
            "subprocess.check_call(['gdal_rasterize', '-q', '-burn', '1', '-ot', 'Byte', '-of', 'EHdr', '-te', '0',"
            " str(-N), str(N), '0', '-ts', str(N), str(N), d + '/area.geojson', d + '/area.bil'])\n"
            "ref = open(d + '/area.bil', 'rb').read()\n"
            "ours = open(d + '/ours.txt').read().split()\n"
            "bad = compared = 0\n"
            "for y in range(N):\n"
            "  for x in range(N):\n"
            "    if g.exterior.distance(Point(x, y)) <= 1.0: continue\n"
            "    compared += 1\n"
            "    if (ref[y * N + x] != 0) != (ours[y][x] == '1'): bad += 1\n"
            "print(bad, compared)\n";
    }
    const std::string out = tmp.dir + "/result.txt";
    ASSERT_EQ(std::system(("/usr/bin/python3 " + tmp.dir + "/judge.py " + tmp.dir + " > " + out).c_str()), 0)
        << o.name;
    std::ifstream r(out);
    // If the result is empty the reads leave these values alone, and -1 and 0 then fail the checks
    // below.
    int bad = -1, compared = 0;
    r >> bad >> compared;
    EXPECT_EQ(bad, 0) << o.name;
    // These two bounds keep agreement from being hollow: over half of the 14400 pixels must have
    // been judged, and the area, about 675 pixels by its points, must really be there.
    EXPECT_GT(compared, N * N / 2) << o.name;
    EXPECT_GT(c.Where(kAreaPixel).size(), 300u) << o.name;
  }
}

#ifdef KST_TEST_CAIRO
// The same transform computed here for cairo: every inked pixel of the line
// subject lies within one pixel of cairo's aliased stroke and the other way
// round.
TEST(VectorSignReference, LinesMatchCairoStroke) {
  constexpr int N = 120;
  for (const Orientation& o : kOrientations) {
    SignBuilder b = SignBuilder::Default();
    b.head.Mirror = o.mirror;
    b.subjects.clear();
    // Thickness 0 draws a line one pixel wide, matching the cairo width of 1.0 below.
    b.Add(1, 128, {kLineColour, 0}, kLine);
    const auto sign = b.Build();
    Canvas c(N, N);
    c.Clear(kBack);
    const double a = o.degrees * M_PI / 180;
    const DRAWPOINT first{60, 60};
    const DRAWPOINT second{60 + static_cast<int32_t>(std::lround(100 * std::cos(a))),
                           60 + static_cast<int32_t>(std::lround(100 * std::sin(a)))};
    Shape s{{first, second}};
    CallSign(MainFunc, 149, &c.metric, s.Data(), sign.data(), sign.size(), 1.0f);
    const double dx = second.X - first.X, dy = second.Y - first.Y, len = std::hypot(dx, dy);
    const double co = dx / len, si = dy / len;
    const int m = o.mirror && first.X > second.X ? -1 : 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, N, N);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    bool start = true;
    for (auto [px, py] : kLine) {
      // Points count Y downwards while v counts upwards, hence the minus. At 0 degrees (-3000,
      // 7000) gives u = -9 and v = -21, so the pixel is (51, 81). The 0.5 added below puts cairo's
      // path through pixel centres.
      const double u = px * 0.003, v = -py * 0.003 * m;
      const double x = first.X + u * co + v * si, y = first.Y + u * si - v * co;
      if (start) cairo_move_to(cr, x + 0.5, y + 0.5);
      else cairo_line_to(cr, x + 0.5, y + 0.5);
      start = false;
    }
    cairo_stroke(cr);
    // Cairo may hold drawing back, so the surface must be flushed before its bytes are read
    // directly. Rows are stepped by the stride, which can be wider than N.
    cairo_surface_flush(surface);
    const unsigned char* px = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Looks at the pixel and its eight neighbours, leaving out those off the canvas. It is asked
    // in both directions: one way alone would accept a line with gaps, the other way alone would
    // accept stray ink.
    auto near = [&](int x, int y, auto&& inked) {
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
          if (x + i >= 0 && y + j >= 0 && x + i < N && y + j < N && inked(x + i, y + j)) return true;
      return false;
    };
    auto cairoInk = [&](int x, int y) { return px[y * stride + x] != 0; };
    auto ourInk = [&](int x, int y) { return c.At(x, y) == kLinePixel; };
    int ours = 0;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        if (ourInk(x, y)) {
          ++ours;
          EXPECT_TRUE(near(x, y, cairoInk)) << o.name << " " << x << "," << y;
        }
        if (cairoInk(x, y)) {
          EXPECT_TRUE(near(x, y, ourInk)) << o.name << " cairo " << x << "," << y;
        }
      }
    // At 0 degrees the two segments advance 27 and 30 pixels along their longer axes, about 57 in
    // all, so 40 allows for turning but not for a lost segment.
    EXPECT_GT(ours, 40) << o.name;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
}

// At 300 dpi a sign turned by 30 degrees prints its ellipse turned by 30
// degrees: compared with cairo's filled ellipse under the same transform.
TEST(VectorSignReference, PrintedEllipseTurnsWithTheSign) {
  constexpr int N = 300;
  HDC dc = CreatePrinterDC(N, N, 300);
  ASSERT_TRUE(dc);
  TPaintMetric m;
  m.SetHDCMap(dc, 0, 0);
  m.SetVisualType(3);
  m.SetDevicePathFlag(0);
  COLORREF white = 0xFFFFFF;
  m.SetPaletteMap(1, &white, 100);
  SignBuilder b = SignBuilder::Default();
  b.head.PosV = b.head.PosH = 0;
  b.subjects.clear();
  b.Add(64, 135, {kAreaColour}, {{0, 0}, {8000, 3500}});  // radii 8 and 3.5 mm
  const auto sign = b.Build();
  const double a = 30 * M_PI / 180;
  const DRAWPOINT first{150, 150};
  const DRAWPOINT second{150 + static_cast<int32_t>(std::lround(120 * std::cos(a))),
                         150 + static_cast<int32_t>(std::lround(120 * std::sin(a)))};
  Shape s{{first, second}};
  ASSERT_EQ(CallSign(FillFunc, 149, &m, s.Data(), sign.data(), sign.size(), 1.0f), 1);
  const double f = m.GetDeviceFactorX();
  const double angle = std::atan2(second.Y - first.Y, second.X - first.X);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, N, N);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Cairo applies the last transform to the path first: the unit circle is scaled, then turned,
  // then moved. Scaling after the turn would skew the ellipse instead of turning it.
  cairo_translate(cr, first.X, first.Y);
  cairo_rotate(cr, angle);
  // The device draws into a box of whole pixels: the radii rounded.
  cairo_scale(cr, std::trunc(8000 * f + 0.5), std::trunc(3500 * f + 0.5));
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_surface_flush(surface);
  const unsigned char* px = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  double se = 0;
  int inked = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const bool ours = GetPixel(dc, x, y) != 0xFFFFFF, ref = px[y * stride + x] != 0;
      inked += ours;
      // Pixels count as fully equal or fully different, so the PSNR depends only on how many
      // differ: 30 dB allows 90 of the 90000. The 99 below stands for a perfect match, where the
      // division would be by zero.
      if (ours != ref) se += 255.0 * 255.0;
    }
  const double mse = se / (N * N);
  const double psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
  EXPECT_GE(psnr, 30.0);
  EXPECT_GT(inked, 2000);
  // Unturned, the same ellipse misses the turned one by far more.
  double unturned = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const double ex = (x - first.X) / (8000 * f), ey = (y - first.Y) / (3500 * f);
      const bool flat = ex * ex + ey * ey <= 1;
      if (flat != (px[y * stride + x] != 0)) unturned += 255.0 * 255.0;
    }
  // Shows that the measure can tell a turned ellipse from a level one: below 25 dB means at least
  // 285 differing pixels, over three times what the sign itself is allowed.
  EXPECT_LT(10 * std::log10(255.0 * 255.0 / (unturned / (N * N))), 25.0);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  m.RestoreHDCMap();
  DeleteDC(dc);
}
#endif

TEST(VectorSignReference, PrintedTinyCircleAndPies) {
  constexpr int N = 200;
  HDC dc = CreatePrinterDC(N, N, 300);
  ASSERT_TRUE(dc);
  TPaintMetric m;
  m.SetHDCMap(dc, 0, 0);
  m.SetVisualType(3);
  m.SetDevicePathFlag(0);
  SignBuilder dot = SignBuilder::Default();
  dot.head.PosV = dot.head.PosH = 0;
  dot.subjects.clear();
  dot.Add(6, 128, {kAreaColour, 0}, {{0, 0}, {1, 1}});  // radius 1 micrometre
  const auto tiny = dot.Build();
  Shape at{{{50, 50}}};
  CallSign(FillFunc, 149, &m, at.Data(), tiny.data(), tiny.size(), 1.0f);
  int inked = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) inked += GetPixel(dc, x, y) != 0xFFFFFF;
  // At 300 dpi a micrometre is about 0.012 pixels, so the radius rounds to nothing; the circle
  // must still leave exactly one pixel, at the object's point.
  EXPECT_EQ(inked, 1);
  EXPECT_NE(GetPixel(dc, 50, 50), 0xFFFFFFu);
  // A quarter sector (image 135) fills its inside, the arc (128) leaves it.
  auto inside = [&](int image) {
    // Each call prints on a page of its own, so the ink of the two images is counted apart.
    HDC page = CreatePrinterDC(N, N, 300);
    TPaintMetric p;
    p.SetHDCMap(page, 0, 0);
    p.SetVisualType(3);
    p.SetDevicePathFlag(0);
    SignBuilder b = SignBuilder::Default();
    b.head.PosV = b.head.PosH = 0;
    b.subjects.clear();
    b.Add(66, static_cast<uint8_t>(image), {kAreaColour, 200}, {{0, 0}, {6000, 6000}, {6000, 0}, {0, -6000}});
    const auto sign = b.Build();
    Shape place{{{100, 100}}};
    CallSign(FillFunc, 149, &p, place.Data(), sign.data(), sign.size(), 1.0f);
    int n = 0;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) n += GetPixel(page, x, y) != 0xFFFFFF;
    // The offset (20, -20) is about 28 pixels from the centre, while the 6 mm radius is about 71,
    // so this pixel is clear of the arc and only a filled sector reaches it.
    const bool middle = GetPixel(page, 120, 80) != 0xFFFFFF;  // inside the upper right quarter
    p.RestoreHDCMap();
    DeleteDC(page);
    return std::pair{middle, n};
  };
  auto [pieMiddle, pieInk] = inside(135);
  auto [arcMiddle, arcInk] = inside(128);
  EXPECT_TRUE(pieMiddle);
  EXPECT_FALSE(arcMiddle);
  // The filled quarter covers roughly 3900 pixels and the arc is only about 111 long. The lower
  // bound on arcInk stops a missing arc from passing.
  EXPECT_GT(pieInk, 3 * arcInk);
  EXPECT_GT(arcInk, 50);
  m.RestoreHDCMap();
  DeleteDC(dc);
}

// The size service answers for 149 with the extents the drawn sign covers.
TEST(VectorSignReference, SizeEqualsTheTrimmedPicture) {
  KST_NEED(Have("convert -version > /dev/null 2>&1"), "imagemagick (convert)");
  SignBuilder b = SignBuilder::Default();
  b.subjects.clear();
  b.Add(1, 135, {kAreaColour}, kArea);
  const auto sign = b.Build();
  IMAGESIZE size{};
  ASSERT_EQ(SignSize(149, sign.data(), sign.size(), nullptr, 0, &size, nullptr), 1);
  constexpr int N = 120;
  Canvas c(N, N);
  c.Clear(kBack);
  Shape point{{{40, 60}}};
  CallSign(MainFunc, 149, &c.metric, point.Data(), sign.data(), sign.size(), 1.0f);
  Tmp tmp;
  const std::string ppm = tmp.dir + "/sign.ppm";
  {
    // Written in binary as a P6 picture, red byte first, and closed at the end of the block before
    // convert opens it.
    std::ofstream f(ppm, std::ios::binary);
    f << "P6\n" << N << " " << N << "\n255\n";
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        const uint32_t v = c.At(x, y);
        const char rgb[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
        f.write(rgb, 3);
      }
  }
  const std::string out = tmp.dir + "/trim.txt";
  // Trimming cuts away the border of background colour; %X and %Y then give the box's place in the
  // full picture, with a plus sign that the integer reads accept.
  ASSERT_EQ(std::system(("convert " + ppm + " -trim -format '%w %h %X %Y' info: > " + out).c_str()), 0);
  std::ifstream r(out);
  int w = 0, h = 0, ox = 0, oy = 0;
  r >> w >> h >> ox >> oy;
  const double k = HorPixelInMeter / 1000000.0;
  // Sizes are in micrometres and k makes pixels of them. By its points the area spans 12000 by
  // 10000, or 36 by 30 pixels, and starts near (40, 42). The offsets are subtracted because they
  // run from the box's corner to the object's point. The tolerance leaves room for an end pixel
  // that is inked as well.
  EXPECT_NEAR(w, size.Length * k, 1.5);
  EXPECT_NEAR(h, size.Extent * k, 1.5);
  EXPECT_NEAR(ox, 40 - size.OffsetA * k, 1.0);
  EXPECT_NEAR(oy, 60 - size.OffsetB * k, 1.0);
}

}  // namespace
}  // namespace kst
