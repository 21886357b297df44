// The aliased drawing layer: pixel-exact lines, fills, raster operations,
// clipping, curves; files it writes; bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_file.h"
#include "platform/kst_gdi.h"
#include "platform/kst_raster.h"

namespace kst {
namespace {

// A memory context over a fresh white W x H DIB section.
struct Canvas {
  HDC dc = 0;
  HBITMAP bmp = 0;
  uint32_t* bits = nullptr;
  int w, h;
  Canvas(int width, int height, uint32_t fill = 0x00FFFFFF) : w(width), h(height) {
    BITMAPINFO bi{};
    // A positive height makes the DIB bottom-up, so the first row in memory is the bottom one; At
    // relies on that. With 32 bits a pixel the rows need no padding and the picture is one array
    // of w * h values.
    bi.bmiHeader = {40, width, height, 1, 32, 0, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bmp = CreateDIBSection(0, &bi, &p);
    bits = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(0);
    // The bitmap that was selected before is not kept, so nothing puts it back; the destructor
    // gets rid of the context instead.
    SelectObject(dc, bmp);
    for (int i = 0; i < w * h; ++i) bits[i] = fill;
  }
  ~Canvas() {
    // The context goes first: an object still selected in a context is refused by DeleteObject, so
    // the other order would leave the bitmap alive. The memory behind bits belongs to the bitmap
    // and must not be used after this.
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  // Pixel at column x of row y counted from the top (the DIB is bottom-up).
  uint32_t At(int x, int y) const { return bits[(h - 1 - y) * w + x] & 0xFFFFFF; }
  // At masks the top byte away, so v has to be a 24-bit value; a v with bits above 0xFFFFFF would
  // count nothing.
  int Count(uint32_t v) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == v;
    return n;
  }
};

// Selects an object for one scope and owns it: the destructor first puts the old object back,
// since a selected one cannot be deleted, then deletes its own. Declare it after its Canvas, so
// that it is destroyed while the context still exists. Two of them on one context nest, the later
// one undone first.
struct Selected {
  HDC dc;
  HGDIOBJ obj, old;
  Selected(HDC d, HGDIOBJ o) : dc(d), obj(o), old(SelectObject(d, o)) {}
  ~Selected() {
    SelectObject(dc, old);
    DeleteObject(obj);
  }
};

// Draws from the centre of a 64 x 64 picture with the new context's own pen, which the checks take
// to be black. The ends cover the eight octants, the four axis directions and two diagonals.
TEST(GdiLines, CosmeticLinesInEveryOctantLeaveOutTheLastPixel) {
  const int ends[][2] = {{20, 7}, {7, 20}, {-7, 20}, {-20, 7}, {-20, -7}, {-7, -20}, {7, -20}, {20, -7},
                         {15, 0}, {0, 15}, {-15, 0}, {0, -15}, {9, 9}, {-9, -9}};
  for (auto& e : ends) {
    Canvas c(64, 64);
    POINT pts[2] = {{32, 32}, {32 + e[0], 32 + e[1]}};
    ASSERT_TRUE(Polyline(c.dc, pts, 2));
    SCOPED_TRACE(testing::Message() << e[0] << "," << e[1]);
    EXPECT_EQ(c.At(32, 32), 0u);
    EXPECT_EQ(c.At(32 + e[0], 32 + e[1]), 0xFFFFFFu);
    // The start is lit and the end is not, so the number of pixels is the longer of the two
    // distances: 20 for (20, 7), 15 for (0, 15), 9 for (9, 9).
    EXPECT_EQ(c.Count(0), std::max(std::abs(e[0]), std::abs(e[1])));
    // Every step moves one pixel along the major axis: the lit pixels form a
    // connected 8-path, one per major coordinate.
    bool xMajor = std::abs(e[0]) >= std::abs(e[1]);
    // For (20, 7) this visits columns 32 to 51 and looks through all 64 rows of each; for (7, 20)
    // rows and columns change places. Exactly diagonal lines count as x-major.
    for (int i = 0; i < std::max(std::abs(e[0]), std::abs(e[1])); ++i) {
      int lit = 0;
      for (int k = 0; k < 64; ++k) {
        int x = xMajor ? 32 + (e[0] > 0 ? i : -i) : k, y = xMajor ? k : 32 + (e[1] > 0 ? i : -i);
        lit += c.At(x, y) == 0;
      }
      EXPECT_EQ(lit, 1) << "step " << i;
    }
  }
}

TEST(GdiLines, PolylineJoinsDrawEachVertexOnceAndADotForOnePoint) {
  Canvas c(32, 32);
  // A white pen in XOR mode turns the white background black, and a second pass over a pixel turns
  // it white again, so double drawing shows in the count. Three segments of ten pixels each, their
  // ends left out, make 30.
  SetROP2(c.dc, kR2XorPen);
  HPEN pen = CreatePen(kPsSolid, 1, 0xFFFFFF);
  Selected s(c.dc, pen);
  POINT pts[4] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  Polyline(c.dc, pts, 4);
  // XOR twice would clear a pixel: none is black-then-white again, so each
  // vertex shared by two segments was drawn once.
  EXPECT_EQ(c.Count(0), 30);
  EXPECT_EQ(c.At(12, 2), 0u);
  EXPECT_EQ(c.At(2, 12), 0xFFFFFFu);  // last point left out
  Canvas d(8, 8);
  // Both points are the same. Leaving out the last pixel would leave nothing of such a line, yet
  // one pixel is expected.
  POINT dot[2] = {{3, 4}, {3, 4}};
  Polyline(d.dc, dot, 2);
  EXPECT_EQ(d.Count(0), 1);
  EXPECT_EQ(d.At(3, 4), 0u);
}

TEST(GdiLines, FarEndpointsAreClippedExactly) {
  Canvas c(100, 100);
  // The same line, once short and once extended far beyond the picture.
  POINT near[2] = {{0, 0}, {90, 45}};
  Polyline(c.dc, near, 2);
  Canvas d(100, 100);
  // Both lines have slope 1/2 and pass through (0, 0). The distance in x here is 4,000,000,000,
  // more than a signed 32-bit integer holds, and the clipped line must still take the same
  // rounding steps as the short one.
  POINT far[2] = {{-2000000000, -1000000000}, {2000000000, 1000000000}};
  Polyline(d.dc, far, 2);
  // The comparison stops before column 90: the short line leaves out its end at (90, 45), while
  // the long one runs on to the picture's edge.
  for (int x = 0; x < 90; ++x)
    for (int y = 0; y < 100; ++y) ASSERT_EQ(c.At(x, y), d.At(x, y)) << x << "," << y;
}

TEST(GdiFill, SharedEdgesAreFilledOnceInBothModes) {
  for (int mode : {kAlternate, kWinding}) {
    Canvas c(40, 40, 0);
    SetPolyFillMode(c.dc, mode);
    // On a black background a white XOR fill shows both kinds of error: a pixel filled twice goes
    // back to black and one never filled stays black. Only if the four triangles meet without gap
    // or overlap does the count reach 900. The null pen matters, because outlines would flip
    // pixels too.
    SetROP2(c.dc, kR2XorPen);
    Selected pen(c.dc, GetStockObject(kNullPen));
    Selected brush(c.dc, CreateSolidBrush(0xFFFFFF));
    // A square split along its diagonal and again across: four triangles.
    POINT a[3] = {{5, 5}, {35, 5}, {20, 20}}, b[3] = {{35, 5}, {35, 35}, {20, 20}};
    POINT e[3] = {{35, 35}, {5, 35}, {20, 20}}, f[3] = {{5, 35}, {5, 5}, {20, 20}};
    Polygon(c.dc, a, 3);
    Polygon(c.dc, b, 3);
    Polygon(c.dc, e, 3);
    Polygon(c.dc, f, 3);
    EXPECT_EQ(c.Count(0xFFFFFF), 30 * 30) << "mode " << mode;
    EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
    // The square runs from 5 to 35, and its right and bottom edges are left out: 34 is the last
    // filled column and row, 35 stays black.
    EXPECT_EQ(c.At(34, 34), 0xFFFFFFu);
    EXPECT_EQ(c.At(35, 20), 0u);
  }
}

TEST(GdiFill, AlternateLeavesTheStarCentreWindingFillsIt) {
  // The points follow the star's strokes, so the outline crosses itself and goes round the centre
  // twice. Two is even, which alternate mode leaves empty, and not zero, which winding mode fills.
  // The tip at (50, 20) is enclosed once and is filled in both modes.
  POINT star[5] = {{50, 5}, {78, 90}, {5, 35}, {95, 35}, {22, 90}};
  for (int mode : {kAlternate, kWinding}) {
    Canvas c(100, 100);
    SetPolyFillMode(c.dc, mode);
    Selected pen(c.dc, GetStockObject(kNullPen));
    Selected brush(c.dc, CreateSolidBrush(0));
    Polygon(c.dc, star, 5);
    EXPECT_EQ(c.At(50, 50), mode == kWinding ? 0u : 0xFFFFFFu);
    EXPECT_EQ(c.At(50, 20), 0u);
  }
}

// Reads a raw byte raster written by gdal_rasterize.
bool Rasterize(const std::string& wkt, int w, int h, std::vector<uint8_t>* out) {
  // Writes the polygon as a one-row CSV with a WKT column, runs the tool on it and loads the
  // raster into out, one byte a pixel, row 0 at the top. Returns false if the command fails or the
  // raster holds fewer than w * h bytes. The file names are fixed, so a later call overwrites the
  // files of an earlier one.
  std::string dir = testing::TempDir();
  std::string csv = dir + "/poly.csv", raw = dir + "/poly.raw";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the command below reads it.
  std::ofstream(csv) << "id,WKT\n1,\"" << wkt << "\"\n";
  // The extent given by -te equals the size given by -ts, which makes one map unit one pixel. The
  // EHdr format keeps its header in a separate file, so the raster file is pixel bytes alone.
  std::string cmd = "gdal_rasterize -q -burn 1 -ot Byte -of EHdr -ts " + std::to_string(w) + " " + std::to_string(h) +
                    " -te 0 0 " + std::to_string(w) + " " + std::to_string(h) + " " + csv + " " + raw + " > /dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return false;
  std::ifstream in(raw, std::ios::binary);
  out->assign(static_cast<size_t>(w) * h, 0);
  in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(out->size()));
  return in.gcount() == static_cast<std::streamsize>(out->size());
}

TEST(GdiFill, InteriorAgreesWithGdalRasterize) {
  const int W = 120, H = 100;
  std::vector<POINT> poly = {{10, 7}, {63, 3}, {111, 40}, {85, 95}, {47, 61}, {20, 88}, {4, 50}};
  std::string wkt = "POLYGON((";
  // The loop runs one step past the last point and wraps to the first, because a WKT ring has to
  // end where it began.
  for (size_t i = 0; i <= poly.size(); ++i) {
    const POINT& p = poly[i % poly.size()];
    // Map coordinates grow upwards and picture rows downwards, so y is mirrored: the point (10, 7)
    // is written as "10 93".
    wkt += (i ? "," : "") + std::to_string(p.x) + " " + std::to_string(H - p.y);
  }
  wkt += "))";
  std::vector<uint8_t> ref;
  KST_NEED(test::HasProgram("gdal_rasterize"), "gdal-bin (gdal_rasterize)");
  ASSERT_TRUE(Rasterize(wkt, W, H, &ref));
  Canvas c(W, H);
  Selected pen(c.dc, GetStockObject(kNullPen));
  Selected brush(c.dc, CreateSolidBrush(0));
  Polygon(c.dc, poly.data(), static_cast<int>(poly.size()));
  // Pixels whose centres lie exactly on an edge are boundary pixels: there
  // the platform leaves right edges out and GDAL takes them in.
  auto onEdge = [&](int x, int y) {
    for (size_t i = 0; i < poly.size(); ++i) {
      const POINT& a = poly[i];
      const POINT& b = poly[(i + 1) % poly.size()];
      // Twice the coordinates keeps pixel centres whole: the centre of column 10 is 10.5, here 21.
      // The test for lying on an edge is then exact, with no rounding.
      int64_t cx = 2 * x + 1, cy = 2 * y + 1;
      // A zero cross product puts the centre on the infinite line through a and b; the four
      // comparisons keep it between the two ends.
      if ((cx - 2 * a.x) * (b.y - a.y) - (cy - 2 * a.y) * (b.x - a.x) == 0 && cx >= 2 * std::min(a.x, b.x) &&
          cx <= 2 * std::max(a.x, b.x) && cy >= 2 * std::min(a.y, b.y) && cy <= 2 * std::max(a.y, b.y))
        return true;
    }
    return false;
  };
  int differ = 0, boundary = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if ((c.At(x, y) == 0) != (ref[static_cast<size_t>(y) * W + x] != 0)) (onEdge(x, y) ? boundary : differ)++;
  // Off the edges no pixel may differ. On them the two rules disagree by design, so the count
  // there is only kept below a limit.
  EXPECT_EQ(differ, 0);
  EXPECT_LT(boundary, 40);
}

TEST(GdiRop, EachOfTheSixteenCodesOnKnownPixels) {
  const uint32_t d = 0x00CC33F0, p = 0x00AA55FF;  // destination pixel and pen pixel (BGRX)
  // Entry rop - 1 belongs to code rop. The terms work on all 32 bits, so the fourth byte takes
  // part as well: code 7 gives d ^ p = 0x0066660F, while code 4, ~p, has 0xFF on top.
  const uint32_t expect[16] = {0,          ~(d | p),   d & ~p, ~p,          p & ~d, ~d,    d ^ p, ~(d & p),
                               d & p,      ~(d ^ p),   d,      d | ~p,      p,      p | ~d, d | p, 0xFFFFFFFF};
  for (int rop = 1; rop <= 16; ++rop) {
    Canvas c(4, 4, d);
    SetROP2(c.dc, rop);
    HPEN pen = CreatePen(kPsSolid, 1, 0x00FF55AA);  // COLORREF of the pen pixel 0xAA55FF
    Selected s(c.dc, pen);
    POINT pts[2] = {{0, 1}, {3, 1}};
    Polyline(c.dc, pts, 2);
    // Reads the memory directly, since At would mask the fourth byte away. Row 1 from the top of
    // four is row 2 in the bottom-up memory.
    EXPECT_EQ(c.bits[(4 - 1 - 1) * 4], expect[rop - 1]) << "rop " << rop;
    EXPECT_EQ(c.bits[(4 - 1 - 1) * 4 + 3], d) << "rop " << rop;  // last pixel untouched
  }
}

TEST(GdiClip, ViewportOriginAndClipRectangle) {
  Canvas c(50, 50);
  SetViewportOrgEx(c.dc, 10, 5, nullptr);
  // The rectangle is in logical coordinates, so the origin has to be moved first; with these two
  // calls swapped the clip would start at device (0, 0).
  IntersectClipRect(c.dc, 0, 0, 20, 20);  // device 10..29, 5..24
  Selected pen(c.dc, GetStockObject(kNullPen));
  Selected brush(c.dc, CreateSolidBrush(0));
  // Far larger than the clip on every side, so the 400 black pixels are bounded by the clip alone.
  Rectangle(c.dc, -100, -100, 100, 100);
  EXPECT_EQ(c.Count(0), 20 * 20);
  EXPECT_EQ(c.At(10, 5), 0u);
  EXPECT_EQ(c.At(29, 24), 0u);
  EXPECT_EQ(c.At(30, 24), 0xFFFFFFu);
  EXPECT_EQ(c.At(9, 5), 0xFFFFFFu);
  // Null removes the clip. The second read below is at device (0, 0), outside the rectangle that
  // was set.
  SelectClipRect(c.dc, nullptr);
  EXPECT_EQ(GetPixel(c.dc, 0, 0), 0u);  // logical (0, 0) is device (10, 5)
  EXPECT_EQ(GetPixel(c.dc, -10, -5), 0xFFFFFFu);
}

TEST(GdiCurves, EllipseFillsItsBoxWithoutRightAndBottomEdges) {
  Canvas c(60, 40);
  Selected brush(c.dc, CreateSolidBrush(0x0000FF));
  Ellipse(c.dc, 10, 10, 50, 30);
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      if (c.At(x, y) != 0xFFFFFF) {
        // Every pixel that is not white counts, outline as well as fill, so these are the extents
        // of the whole figure. For the box 10 to 50 by 10 to 30 they end at 49 and 29.
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_EQ(minX, 10);
  EXPECT_EQ(maxX, 49);
  EXPECT_EQ(minY, 10);
  EXPECT_EQ(maxY, 29);
  EXPECT_EQ(c.At(30, 20), 0xFF0000u);  // red interior (BGRX)
  EXPECT_EQ(c.At(10, 10), 0xFFFFFFu);  // corners stay outside
}

TEST(GdiCurves, ArcsAndPiesRunCounterClockwiseFromStartToEnd) {
  // From the right radial to the top radial: the upper-right quarter only.
  Canvas c(60, 60);
  // The last two pairs only give directions from the centre (30, 30): (60, 30) points right and
  // (30, 0) points up. Counterclockwise from right to up is the short way round.
  Arc(c.dc, 10, 10, 50, 50, 60, 30, 30, 0);
  int ur = 0, others = 0;
  // The quarter is taken one pixel wider towards the left and the bottom, as the arc's ends lie on
  // the radials themselves.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (c.At(x, y) == 0) (x >= 29 && y <= 30 ? ur : others)++;
  EXPECT_GT(ur, 20);
  EXPECT_EQ(others, 0);
  // The pie from the top radial to the right radial covers three quarters.
  Canvas p(60, 60);
  Selected pen(p.dc, GetStockObject(kNullPen));
  Selected brush(p.dc, CreateSolidBrush(0));
  // The same two directions exchanged: from the top the pie runs left, down and round to the
  // right. One point is looked at in each quarter, and only the upper right one stays white.
  Pie(p.dc, 10, 10, 50, 50, 30, 0, 60, 30);
  EXPECT_EQ(p.At(40, 20), 0xFFFFFFu);  // upper right stays empty
  EXPECT_EQ(p.At(20, 20), 0u);
  EXPECT_EQ(p.At(20, 40), 0u);
  EXPECT_EQ(p.At(40, 40), 0u);
}

TEST(GdiPens, GeometricPenWidthCapsAndUserDashes) {
  Canvas c(80, 40);
  LOGBRUSH lb{kBsSolid, 0, 0};
  {
    // The braces end this pen's scope before the next is made, so it is deselected and deleted
    // there. Six units centred on y = 10 cover rows 7 to 12, and the checks below look one row and
    // one column beyond.
    Selected pen(c.dc, ExtCreatePen(kPsGeometric | kPsSolid | kPsEndcapFlat, 6, &lb, 0, nullptr));
    POINT pts[2] = {{10, 10}, {70, 10}};
    Polyline(c.dc, pts, 2);
  }
  // Six rows thick, exactly the segment's length with flat caps.
  for (int x = 10; x < 70; ++x) EXPECT_EQ(c.At(x, 7), 0u) << x;
  EXPECT_EQ(c.At(10, 12), 0u);
  EXPECT_EQ(c.At(9, 10), 0xFFFFFFu);
  EXPECT_EQ(c.At(70, 10), 0xFFFFFFu);
  EXPECT_EQ(c.At(40, 6), 0xFFFFFFu);
  EXPECT_EQ(c.At(40, 13), 0xFFFFFFu);
  // Ten on, five off, counted from the line's start at x = 0: x = 5 lies in the first dash (0 to
  // 9), 12 in the gap (10 to 14) and 17 in the second dash (15 to 24).
  uint32_t dashes[2] = {10, 5};
  {
    Selected pen(c.dc, ExtCreatePen(kPsGeometric | kPsUserStyle | kPsEndcapFlat, 2, &lb, 2, dashes));
    POINT pts[2] = {{0, 30}, {60, 30}};
    Polyline(c.dc, pts, 2);
  }
  EXPECT_EQ(c.At(5, 30), 0u);
  EXPECT_EQ(c.At(12, 30), 0xFFFFFFu);
  EXPECT_EQ(c.At(17, 30), 0u);
}

TEST(GdiBlit, BitBltAndSetDibitsToDeviceCopyRowsInOrder) {
  Canvas src(4, 3), dst(6, 6);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(src.dc, x, y, static_cast<COLORREF>(y * 16 + x));
  // Source pixels hold y * 16 + x, so a copied pixel tells where it came from. Source (3, 2) holds
  // 35 and lands on (1 + 3, 2 + 2) = (4, 4), the second place checked.
  BitBlt(dst.dc, 1, 2, 4, 3, src.dc, 0, 0, kSrcCopy);
  EXPECT_EQ(GetPixel(dst.dc, 1, 2), 0u);
  EXPECT_EQ(GetPixel(dst.dc, 4, 4), 35u);
  // A bottom-up DIB of two rows: the first row in memory is the bottom one.
  uint32_t bits[2 * 2] = {0x000001, 0x000002, 0x000003, 0x000004};
  BITMAPINFO bi{};
  bi.bmiHeader = {40, 2, 2, 1, 32, 0, 0, 0, 0, 0, 0};
  // The result is the number of rows copied. At (0, 0) the value 3 is expected, the first pixel of
  // the second memory row; rows copied upside down would give 1.
  EXPECT_EQ(SetDIBitsToDevice(dst.dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, &bi), 2);
  EXPECT_EQ(dst.At(0, 0), 3u);
  EXPECT_EQ(dst.At(1, 1), 2u);
}

TEST(GdiBadInput, AbsurdCoordinatesSizesAndHandlesAreRefused) {
  BITMAPINFO bi{};
  bi.bmiHeader = {40, 0, 10, 1, 32, 0, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(0, &bi, &bits), 0);
  // Each side fits an int, but 2^20 x 2^20 pixels of four bytes are 2^42 bytes, too many for a
  // 32-bit size. The refused call must leave bits null.
  bi.bmiHeader.biWidth = 1 << 20;
  bi.bmiHeader.biHeight = 1 << 20;
  EXPECT_EQ(CreateDIBSection(0, &bi, &bits), 0);
  EXPECT_EQ(bits, nullptr);
  // The handle names no context and the points are null, so the call has to fail without reading
  // them.
  EXPECT_FALSE(Polyline(0x1234, nullptr, 2));
  EXPECT_EQ(SelectObject(0x5678, 0x9abc), 0);
  EXPECT_FALSE(DeleteObject(0x4444));
  Canvas c(50, 50);
  POINT one[1] = {{3, 3}};
  EXPECT_FALSE(Polygon(c.dc, one, 1));
  EXPECT_FALSE(Polygon(c.dc, one, 0));
  // The sides are 4,294,967,294 long, beyond 32 bits, and lie far outside the picture. The polygon
  // is valid all the same and must cover all 50 x 50 pixels.
  POINT huge[4] = {{-2147483647, -2147483647}, {2147483647, -2147483647}, {2147483647, 2147483647}, {-2147483647, 2147483647}};
  Selected brush(c.dc, CreateSolidBrush(0));
  EXPECT_TRUE(Polygon(c.dc, huge, 4));
  EXPECT_EQ(c.Count(0), 2500);
  // World transforms need the advanced graphics mode, so without this call the refusal below could
  // have another cause than the NaN.
  SetGraphicsMode(c.dc, kGmAdvanced);
  float nan = std::numeric_limits<float>::quiet_NaN();
  XFORM bad{nan, 0, 0, 1, 0, 0};
  EXPECT_FALSE(SetWorldTransform(c.dc, &bad));
  // Finite, so it is accepted, although transformed points come to about 1e30 and fit no integer
  // type. The drawing calls after it only have to succeed; no pixels are checked.
  XFORM big{1e30f, 0, 0, 1e30f, 0, 0};
  EXPECT_TRUE(SetWorldTransform(c.dc, &big));
  POINT pts[3] = {{1, 1}, {2, 9}, {7, 4}};
  EXPECT_TRUE(Polyline(c.dc, pts, 3));
  EXPECT_TRUE(Ellipse(c.dc, 1, 1, 9, 9));
}

TEST(GdiTransform, WorldTransformTurnsFigures) {
  Canvas c(60, 60);
  SetGraphicsMode(c.dc, kGmAdvanced);
  // A quarter turn about (30, 30): x' = 60 - y, y' = x.
  XFORM turn{0, 1, -1, 0, 60, 0};
  ASSERT_TRUE(SetWorldTransform(c.dc, &turn));
  Selected pen(c.dc, GetStockObject(kNullPen));
  Selected brush(c.dc, CreateSolidBrush(0));
  Rectangle(c.dc, 10, 10, 30, 20);
  // Without a pen the area is logical x 10..28, y 10..18: device x 41..49, y 10..28.
  EXPECT_EQ(c.At(45, 15), 0u);
  // This point lies inside the rectangle as given, before the turn, so white here shows that the
  // figure really moved.
  EXPECT_EQ(c.At(15, 15), 0xFFFFFFu);
  EXPECT_EQ(c.Count(0), 19 * 9);
}

TEST(GdiText, TextIsDrawnMeasuredAndTurned) {
  Canvas c(200, 200);
  LOGFONTW lf{};
  // A negative height asks for the character height without internal leading, so the measured cell
  // height is expected to be 20 or more.
  lf.lfHeight = -20;
  lf.lfWeight = 400;
  const char16_t face[] = u"DejaVu Sans";
  // The terminator is not copied; the zeroed structure already supplies it.
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  HFONT font = CreateFontIndirectW(&lf);
  ASSERT_NE(font, 0);
  Selected s(c.dc, font);
  SetBkMode(c.dc, kTransparent);
  SIZE sz{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"Test", 4, &sz));
  // A width of zero is taken as a sign that the font is not installed, and the text checks below
  // make no sense without it.
  KST_NEED(sz.cx != 0, "fonts-dejavu-core (DejaVu Sans)");
  EXPECT_GT(sz.cx, 20);
  EXPECT_GE(sz.cy, 20);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, sz.cy);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  ASSERT_TRUE(TextOutW(c.dc, 10, 10, u"Test", 4));
  int ink = 0, outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (c.At(x, y) != 0xFFFFFF) (x >= 9 && x <= 10 + sz.cx + 1 && y >= 9 && y <= 10 + sz.cy ? ink : outside)++;
  EXPECT_GT(ink, 50);
  EXPECT_EQ(outside, 0);
  // Advances of 30 pixels spread the same text wider.
  Canvas d(200, 200);
  Selected s2(d.dc, CreateFontIndirectW(&lf));
  // The letters start at x = 10, 40, 70 and 100, so the fourth one must leave ink in columns 100
  // to 102, the ones looked at below.
  int adv[4] = {30, 30, 30, 30};
  ExtTextOutW(d.dc, 10, 10, 0, nullptr, u"Test", 4, adv);
  bool farInk = false;
  for (int y = 0; y < 60; ++y) farInk |= d.At(100, y) != 0xFFFFFF || d.At(101, y) != 0xFFFFFF || d.At(102, y) != 0xFFFFFF;
  EXPECT_TRUE(farInk);
  // Turned a quarter (escapement 900): the text runs upwards from its point.
  lf.lfEscapement = 900;
  Canvas e(200, 200);
  Selected s3(e.dc, CreateFontIndirectW(&lf));
  // With baseline alignment the given point lies on the baseline, and the turned text leaves it
  // upwards. Row 151 gives a little room below the start at y = 150.
  SetTextAlign(e.dc, kTaBaseline);
  TextOutW(e.dc, 100, 150, u"Test", 4);
  int above = 0, below = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (e.At(x, y) != 0xFFFFFF) (y <= 151 ? above : below)++;
  EXPECT_GT(above, 50);
  EXPECT_EQ(below, 0);
}

TEST(GdiFiles, PngPassesPngcheckAndReadsBack) {
  Canvas c(30, 20);
  Selected brush(c.dc, CreateSolidBrush(0x00FF0000));  // blue
  Rectangle(c.dc, 5, 5, 25, 15);
  std::string path = testing::TempDir() + "/gdi_test.png";
  SurfaceInfo s;
  ASSERT_TRUE(GetSurface(c.dc, &s));
  ASSERT_TRUE(SavePng(path, s.top, s.width, s.height, s.step, false));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(DecodePng(data.data(), data.size(), &px, &w, &h));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
  // Column 10 of row 10 lies inside the rectangle, which covers columns 5 to 24 and rows 5 to 14.
  EXPECT_EQ(px[10 * 30 + 10] & 0xFFFFFF, 0x0000FFu);  // BGRA: blue byte first
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFFFFFFu);
  // Cut files must be refused wherever they end: empty, inside the 8-byte signature, just after
  // the 33 bytes of signature and header chunk, halfway, and with a single byte missing.
  for (size_t cut : {size_t{0}, size_t{7}, size_t{40}, data.size() / 2, data.size() - 1})
    EXPECT_FALSE(DecodePng(data.data(), cut, &px, &w, &h)) << cut;
  KST_NEED(test::HasProgram("pngcheck"), "pngcheck");
  EXPECT_EQ(std::system(("pngcheck -q " + path + " > /dev/null").c_str()), 0);
}

TEST(GdiFiles, MetafileHoldsItsRecordsAndAnOutsideReaderMatchesTheDib) {
  std::string path = testing::TempDir() + "/gdi_test.emf";
  HDC mf = CreateMetafileDC(path, 120, 80, 96);
  ASSERT_NE(mf, 0);
  EXPECT_EQ(GetDeviceCaps(mf, kTechnology), kDtMetafile);
  Canvas c(120, 80);
  // The same calls go to the metafile and to the bitmap, so that the outside reader's picture can
  // be compared with ours.
  for (HDC dc : {mf, c.dc}) {
    HBRUSH b = CreateSolidBrush(0x0000FF);
    HGDIOBJ old = SelectObject(dc, b);
    POINT tri[3] = {{10, 10}, {100, 20}, {40, 70}};
    Polygon(dc, tri, 3);
    Ellipse(dc, 60, 40, 110, 75);
    SelectObject(dc, old);
    DeleteObject(b);
  }
  ASSERT_TRUE(CloseMetafileDC(mf));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(data.size(), 108u);
  // Reads a little-endian value. The top byte is made unsigned before its shift, since as an int
  // it could reach the sign bit.
  auto u32 = [&](size_t at) { return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t(data[at + 3]) << 24; };
  EXPECT_EQ(u32(0), 1u);
  EXPECT_EQ(u32(40), 0x464D4520u);
  EXPECT_EQ(u32(48), data.size());
  // Walk the records: sizes add up and the last is the end record.
  size_t at = 0, last = 0;
  uint32_t records = 0;
  // Each record starts with its type and its size, four bytes each. A size below 8 cannot be
  // right, and a size of 0 would keep this loop from ever ending, so it stops the test.
  while (at < data.size()) {
    ASSERT_GE(u32(at + 4), 8u);
    last = at;
    at += u32(at + 4);
    ++records;
  }
  EXPECT_EQ(at, data.size());
  EXPECT_EQ(u32(last), 14u);
  EXPECT_EQ(records, u32(52));
  // The checks on the file itself are already done here and do not depend on the outside program.
  KST_NEED(test::HasProgram("soffice"), "libreoffice-draw-nogui (soffice, the EMF reader)");
  std::string dir = testing::TempDir();
  // A profile of its own, so that no other office process stands in the way.
  std::string cmd = "cd " + dir + " && timeout 120 soffice -env:UserInstallation=file://" + dir +
                    "/office-profile --headless --convert-to png gdi_test.emf > /dev/null 2>&1";
  // The timeout in the command ends a converter that hangs after 120 seconds, and the test then
  // fails here instead of waiting.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream pin(dir + "/gdi_test.png", std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(pin)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(DecodePng(png.data(), png.size(), &px, &w, &h));
  // The reader lays the picture on a page: compare the drawn extents, the
  // reader's scaled onto ours.
  auto box = [](auto lit, int w, int h, int* x0, int* y0, int* x1, int* y1) {
    *x0 = w, *y0 = h, *x1 = -1, *y1 = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (lit(x, y)) *x0 = std::min(*x0, x), *y0 = std::min(*y0, y), *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
  };
  auto refLit = [&](int x, int y) { return (px[static_cast<size_t>(y) * w + x] & 0xFFFFFF) != 0xFFFFFF; };
  auto ourLit = [&](int x, int y) { return c.At(x, y) != 0xFFFFFF; };
  int rx0, ry0, rx1, ry1, ox0, oy0, ox1, oy1;
  box(refLit, w, h, &rx0, &ry0, &rx1, &ry1);
  box(ourLit, 120, 80, &ox0, &oy0, &ox1, &oy1);
  // A box with nothing lit keeps its right side at -1, so this catches an empty picture before the
  // sizes are compared.
  ASSERT_GE(rx1, rx0);
  ASSERT_GE(ox1, ox0);
  EXPECT_NEAR(rx1 - rx0, ox1 - ox0, 3);  // the same size at the same resolution
  EXPECT_NEAR(ry1 - ry0, oy1 - oy0, 3);
  int differ = 0, area = 0;
  for (int y = oy0; y <= oy1; ++y)
    for (int x = ox0; x <= ox1; ++x) {
      // Maps the column by its share of the box width: the left edge falls on rx0 and the right
      // edge on rx1. The divisor is at least 1, so a box one pixel wide does not divide by zero.
      int sx = rx0 + (x - ox0) * (rx1 - rx0) / std::max(1, ox1 - ox0);
      int sy = ry0 + (y - oy0) * (ry1 - ry0) / std::max(1, oy1 - oy0);
      differ += refLit(sx, sy) != ourLit(x, y);
      ++area;
    }
  // Up to five percent of the box may differ, which leaves room for the scaling and for another
  // program's edge rules.
  EXPECT_LT(differ, area / 20);
}

// The metafile replaces its target whole: a failed write, at any of the
// faults the file layer can inject, or a target in a missing folder, leaves
// the old file as it was and no temporary file beside it.
TEST(GdiFiles, FailedMetafileWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / "gdi_emf_fault";
  // Clears what an earlier run may have left; the listings below expect exactly one file.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string path = (dir / "old.emf").string();
  const std::string old = "previous contents";
  std::ofstream(path, std::ios::binary) << old;
  auto contents = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  };
  auto draw = [](HDC mf) {
    RECT r{5, 5, 30, 20};
    Rectangle(mf, r.left, r.top, r.right, r.bottom);
  };
  struct Case {
    const char* what;
    WriteFault kind;
  } cases[] = {{"failed write", WriteFault::kFail}, {"short write", WriteFault::kShort},
               {"disk full", WriteFault::kDiskFull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HDC mf = CreateMetafileDC(path, 40, 30, 96);
    ASSERT_NE(mf, 0);
    draw(mf);
    // Armed only after the drawing, with a count of 1, so that it strikes the first write made
    // while the metafile is closed.
    SetWriteFault(c.kind, 1);
    EXPECT_FALSE(CloseMetafileDC(mf));
    ClearWriteFault();
    // A failed close still ends the context, so the caller must not close or use the handle again.
    EXPECT_FALSE(IsDC(mf));
    EXPECT_EQ(contents(), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"old.emf"});
  }
  // Creating succeeds even though the folder does not exist; the error comes out when the context
  // is closed.
  HDC lost = CreateMetafileDC((dir / "missing" / "new.emf").string(), 40, 30, 96);
  ASSERT_NE(lost, 0);
  EXPECT_FALSE(CloseMetafileDC(lost));
  EXPECT_EQ(entries(), std::vector<std::string>{"old.emf"});
  // Without a fault the file is replaced and nothing else is left behind.
  HDC mf = CreateMetafileDC(path, 40, 30, 96);
  ASSERT_NE(mf, 0);
  draw(mf);
  ASSERT_TRUE(CloseMetafileDC(mf));
  std::string now = contents();
  ASSERT_GT(now.size(), 108u);
  EXPECT_EQ(now.compare(40, 4, " EMF"), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{"old.emf"});
  fs::remove_all(dir);
}

TEST(GdiObjects, SelectedObjectsAreNotDeletedAndContextsReleaseThem) {
  // The count is taken before the scope, because the Canvas adds a context and a bitmap of its
  // own. The equality at the end therefore covers these as well as the pen.
  int before = LiveGdiObjects();
  {
    Canvas c(8, 8);
    HPEN pen = CreatePen(kPsSolid, 1, 0);
    HGDIOBJ old = SelectObject(c.dc, pen);
    EXPECT_FALSE(DeleteObject(pen));
    SelectObject(c.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));  // stale handle
  }
  EXPECT_EQ(LiveGdiObjects(), before);
}

// Objects are found again and again while drawing; a handle deleted after
// that, or given as an object of another kind, is still refused.
TEST(GdiObjects, FoundObjectsAreRefusedOnceDeletedOrOfAnotherKind) {
  HDC dc = CreateDibDC(8, 8, nullptr);
  ASSERT_NE(dc, 0);
  HPEN pen = CreatePen(kPsSolid, 1, 0);
  // Three rounds look the same handles up repeatedly, so the refusals below are tested on objects
  // that were found before, not only on handles never used.
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(GetDeviceCaps(dc, kLogPixelsX), 0);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, i, nullptr);
    LineTo(dc, 8, i);
    SelectObject(dc, old);
  }
  EXPECT_EQ(GetDeviceCaps(static_cast<HDC>(pen), kLogPixelsX), 0) << "a pen is no context";
  EXPECT_EQ(SelectObject(dc, static_cast<HGDIOBJ>(dc)), 0) << "a context is no pen";
  ASSERT_TRUE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), 0);
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_EQ(GetDeviceCaps(dc, kLogPixelsX), 0);
}

}  // namespace
}  // namespace kst

extern "C" {
#include "kstplatform.h"
}

namespace kst {
namespace {

TEST(GdiHost, HostsDrawIntoTheirBuffersAndDibs) {
  std::vector<uint32_t> px(16 * 8, 0x00FFFFFF);
  HDC dc = kstCreateBufferDC(px.data(), 16, 8, 16 * 4, 0);
  ASSERT_NE(dc, 0);
  POINT pts[2] = {{0, 2}, {8, 2}};
  Polyline(dc, pts, 2);
  // In the host's buffer row 2 counts from the start of the memory, top row first, unlike the DIB
  // below, whose top row comes last.
  EXPECT_EQ(px[2 * 16 + 3] & 0xFFFFFF, 0u);
  EXPECT_EQ(kstDeleteDC(dc), 1);
  EXPECT_EQ(kstDeleteDC(dc), 0);
  // A row of 16 pixels needs 64 bytes, so a stride of 8 would make the rows overlap.
  EXPECT_EQ(kstCreateBufferDC(px.data(), 16, 8, 8, 0), 0);  // stride too small
  EXPECT_EQ(kstCreateBufferDC(nullptr, 16, 8, 64, 0), 0);
  int before = LiveGdiObjects();
  void* bits = nullptr;
  HDC dib = kstCreateDibDC(10, 4, &bits);
  ASSERT_NE(dib, 0);
  ASSERT_NE(bits, nullptr);
  SetPixel(dib, 0, 0, 0x0000FF);
  EXPECT_EQ(static_cast<uint32_t*>(bits)[3 * 10] & 0xFFFFFF, 0xFF0000u);  // top row is the last in memory
  EXPECT_EQ(kstDeleteDC(dib), 1);
  EXPECT_EQ(LiveGdiObjects(), before);  // the DIB went with its context
  EXPECT_EQ(kstCreateDibDC(0, 4, &bits), 0);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST(GdiText, AbsurdAdvancesAndHeightsAreSafe) {
  Canvas c(40, 40);
  LOGFONTW lf{};
  // The lowest integer has no positive counterpart in 32 bits, so a plain negation to get the
  // character height would overflow.
  lf.lfHeight = INT32_MIN;
  HFONT f = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(c.dc, f);
  // Starting from x = 5, the first advance alone already passes the integer range, although the
  // three together come to 2,147,483,646. Centring brings the total width into the starting
  // position too.
  int adv[3] = {INT32_MAX, INT32_MIN, INT32_MAX};
  SetTextAlign(c.dc, kTaCenter);
  EXPECT_TRUE(ExtTextOutW(c.dc, 5, 5, 0, nullptr, u"abc", 3, adv));
  SelectObject(c.dc, old);
  DeleteObject(f);
  lf.lfHeight = 20;
  lf.lfEscapement = 2147483647;
  lf.lfWidth = 2147483647;
  f = CreateFontIndirectW(&lf);
  old = SelectObject(c.dc, f);
  EXPECT_TRUE(TextOutW(c.dc, -2147483647, 2147483647, u"xyz", 3));
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32W(c.dc, u"xyz", 3, &sz));
  SelectObject(c.dc, old);
  DeleteObject(f);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST(GdiBadInput, CurvesAndRectanglesAtTheIntegerLimits) {
  Canvas c(30, 30);
  // The distance hi - lo is 4,294,967,295 and does not fit an int, so widths, centres and radii
  // need a wider type. Only the return values are checked here.
  const int lo = INT32_MIN, hi = INT32_MAX;
  EXPECT_TRUE(Rectangle(c.dc, lo, lo, hi, hi));
  EXPECT_TRUE(Ellipse(c.dc, lo, lo, hi, hi));
  EXPECT_TRUE(Arc(c.dc, lo, lo, hi, hi, hi, 0, 0, lo));
  EXPECT_TRUE(Pie(c.dc, lo, lo, hi, hi, lo, lo, hi, hi));
  EXPECT_TRUE(Rectangle(c.dc, lo, lo, lo, lo));
  // Origin and coordinate now add up to 4,294,967,294 at the upper end, so the shift to device
  // coordinates goes past 32 bits as well.
  SetViewportOrgEx(c.dc, hi, hi, nullptr);
  POINT p[2] = {{hi, hi}, {lo, lo}};
  EXPECT_TRUE(Polyline(c.dc, p, 2));
  EXPECT_TRUE(LineTo(c.dc, lo, hi));
}

}  // namespace
}  // namespace kst

#include <random>

namespace kst {
namespace {

TEST(GdiFill, ConvexPiecesFillExactlyAsTheGeneralFill) {
  // A fixed seed gives the same polygons in every run, so the number in a failure message leads
  // back to the same figure.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<uint32_t> a(64 * 64), b(64 * 64);
  // Both fills get the same settings and differ only in their buffer. The painter points into the
  // vector's memory, so the vectors must not be resized while it is in use.
  auto painter = [](std::vector<uint32_t>& px) {
    Painter p;
    p.surface = {reinterpret_cast<uint8_t*>(px.data()), 64, 64, 64 * 4};
    p.pixel = 1;
    p.clipRight = 64;
    p.clipBottom = 64;
    return p;
  };
  for (int iter = 0; iter < 300; ++iter) {
    // Gives 3 to 22 corners, as the random value stays below 1. The centre lies in the picture and
    // the radius goes up to 30.5, so figures can reach over the edges and be clipped.
    int n = 3 + static_cast<int>(u(rng) * 20);
    double cx = u(rng) * 64, cy = u(rng) * 64, r = 0.5 + u(rng) * 30, a0 = u(rng) * 6;
    std::vector<PointD> pts;
    // Points taken in order round a circle always form a convex polygon, which is what FillConvex
    // needs.
    for (int k = 0; k < n; ++k) pts.push_back({cx + r * std::cos(a0 + 2 * M_PI * k / n), cy + r * std::sin(a0 + 2 * M_PI * k / n)});
    std::fill(a.begin(), a.end(), 0);
    std::fill(b.begin(), b.end(), 0);
    FillConvex(painter(a), pts.data(), n);
    FillPolygons(painter(b), pts.data(), &n, 1, kWinding);
    // The whole buffers are compared, so a single pixel more or less along an edge fails the test.
    ASSERT_EQ(a, b) << "polygon " << iter;
  }
}

}  // namespace
}  // namespace kst
