// Areas filled with marks: the screen tile anchored at the frame corner
// (judged against ImageMagick's tiling of the same pattern), the outline,
// the device tiler's arrangements, whole-only cells, translucent layers,
// and the caller's points left as given on every path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_gdi.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_glass.h"
#include "render/kst_hatch.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"
#include "render/kst_square_mark.h"
#include "mark_canvas.h"

namespace kst {
namespace {

using marktest::Canvas;
// Picture memory is filled with this colour before drawing, so a pixel that still holds it counts
// as untouched. A test's mark and fill colours must differ from it.
constexpr uint32_t kBack = 0x00102030;

// Owns the ring points and counts that data points into, so a Poly must outlive each call that
// gets its data. A copy would still point into the vectors of the Poly it was copied from.
struct Poly {
  std::vector<DRAWPOINT> pts;
  std::vector<int32_t> counts;
  POLYDATAEX data{};
  explicit Poly(std::vector<std::vector<DRAWPOINT>> rings) {
    for (auto& r : rings) {
      // Closes the ring by repeating its first point: four corners are stored as five points with
      // a count of 5. An empty ring has no front, so each ring needs at least one point.
      r.push_back(r.front());
      counts.push_back(static_cast<int32_t>(r.size()));
      pts.insert(pts.end(), r.begin(), r.end());
    }
    // The pointers are taken after the loop, because growing the vectors may move their memory and
    // leave earlier pointers dangling.
    data.Points = pts.data();
    data.PolyCounts = counts.data();
    data.Count = static_cast<int32_t>(counts.size());
    // The frame starts as the first point and widens over all the rings, holes included. Its X1,
    // Y1 corner is where the screen tests expect the tile to begin.
    FRAME f{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (auto& p : pts) f = FRAME{std::min(f.X1, p.X), std::min(f.Y1, p.Y), std::max(f.X2, p.X), std::max(f.Y2, p.Y)};
    data.Border = f;
  }
};

// An irregular pattern: every row differs and no column repeats.
void Pattern(uint8_t bits[128]) {
  // The start value is fixed, so each run gets the same bits. The arithmetic wraps at 32 bits, and
  // the top byte is used because the low bits of such a generator repeat after short periods.
  uint32_t v = 0x9E3779B9u;
  for (int i = 0; i < 128; ++i) {
    v = v * 1103515245u + 12345u;
    bits[i] = static_cast<uint8_t>(v >> 24);
  }
}
// A row takes 4 bytes and the highest bit of a byte is its leftmost column. Row 2, column 10 is
// byte 2 * 4 + 1 = 9 under mask 0x80 >> 2 = 0x20.
bool Bit(const uint8_t bits[128], int row, int col) { return bits[row * 4 + col / 8] & (0x80 >> (col % 8)); }
// The % of C++ keeps the sign of the dividend, so the period is added and reduced again: -3 with
// period 32 gives -3, then 29. The result lies in 0 to p - 1 for a positive p.
int64_t Mod(int64_t a, int64_t p) { return ((a % p) + p) % p; }

IMGSQUAREMARK Square(uint32_t background) {
  IMGSQUAREMARK s{};
  s.Color = background;
  s.Arrangement = 0xFFFF;
  s.Mark.Color = 0x0000FF;
  s.Mark.Size = 8000;
  Pattern(s.Mark.Bits);
  return s;
}

// The corners differ by one pixel in x, by one pixel in y, and by a frame that starts above the
// picture, so a tile anchored to the picture instead of the frame would fail. With the corner at
// 10,12 the pixel 45,50 takes column 35 mod 32 = 3 and row 38 mod 32 = 6.
TEST(ScreenSquareMark, PatternMovesWithTheFrameCorner) {
  IMGSQUAREMARK s = Square(0x00FF00);
  for (DRAWPOINT at : {DRAWPOINT{10, 12}, DRAWPOINT{11, 12}, DRAWPOINT{10, 13}, DRAWPOINT{37, -45}}) {
    SCOPED_TRACE(testing::Message() << at.X << "," << at.Y);
    Canvas c(140, 100);
    c.Clear(kBack);
    Poly poly({{{at.X, at.Y}, {at.X + 90, at.Y}, {at.X + 90, at.Y + 130}, {at.X, at.Y + 130}}});
    ASSERT_EQ(MetSquareMark(&c.metric, &poly.data, &s, 1.0f), 1);
    // Records hold stored colours while the picture holds converted ones, so both expected values
    // go through the metric first.
    const uint32_t mark = c.metric.GetScreenColor(s.Mark.Color), fill = c.metric.GetScreenColor(s.Color);
    // The outline rows and columns are left out, and the rows are cut to the 100 of the picture.
    // For the corner at 37,-45 the loop runs from y 0, which is pattern row 45 mod 32 = 13, to y
    // 83.
    for (int y = std::max(at.Y + 1, 0); y < std::min(at.Y + 129, 100); ++y)
      for (int x = at.X + 1; x < at.X + 89; ++x)
        ASSERT_EQ(c.At(x, y), Bit(s.Mark.Bits, Mod(y - at.Y, 32), Mod(x - at.X, 32)) ? mark : fill) << x << "," << y;
  }
}

// ImageMagick tiles the PBM of the pattern over the picture; our fill of
// a frame at the origin must equal it inside the area.
TEST(ScreenSquareMark, EqualsImageMagickTileInside) {
  KST_NEED(std::system("command -v convert >/dev/null 2>&1") == 0, "imagemagick (convert)");
  // With colour -1 the clear bits leave the background alone, so any changed pixel must come from
  // a set bit.
  IMGSQUAREMARK s = Square(0xFFFFFFFFu);
  const test::ScratchDir scratch("tile");
  const std::string& base = scratch.path();
  {
    // The stream lives in its own block: leaving it flushes and closes the file before convert
    // reads it.
    std::ofstream pbm(base + "/p.pbm");
    pbm << "P1\n32 32\n";
    for (int r = 0; r < 32; ++r) {
      // In a PBM a 1 is black, so a set pattern bit comes back from convert as grey value 0.
      for (int k = 0; k < 32; ++k) pbm << (Bit(s.Mark.Bits, r, k) ? "1 " : "0 ");
      pbm << "\n";
    }
  }
  const int w = 100, h = 70;
  std::ostringstream cmd;
  // Without compression the PGM is written as text, which lets the stream operators below read its
  // header and pixels as plain numbers.
  cmd << "convert -size " << w << "x" << h << " tile:" << base << "/p.pbm -compress none pgm:" << base
      << "/t.pgm >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0);
  std::ifstream pgm(base + "/t.pgm");
  std::string magic;
  int pw, ph, maxv;
  pgm >> magic >> pw >> ph >> maxv;
  ASSERT_EQ(pw, w);
  ASSERT_EQ(ph, h);
  std::vector<int> tile(static_cast<size_t>(w) * h);
  for (int& v : tile) pgm >> v;
  Canvas c(w, h);
  c.Clear(kBack);
  // A triangle and a hole, frame corner at the origin.
  Poly poly({{{0, 0}, {99, 5}, {30, 69}}, {{30, 20}, {50, 20}, {40, 35}}});
  // The comparison rests on this corner being 0,0, where the tiled picture starts its first tile
  // as well.
  poly.data.Border = FRAME{0, 0, 99, 69};
  ASSERT_EQ(MetSquareMark(&c.metric, &poly.data, &s, 1.0f), 1);
  const uint32_t mark = c.metric.GetScreenColor(s.Mark.Color);
  int inked = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t px = c.At(x, y);
      if (px == kBack) continue;  // outside the area or a clear pattern bit
      ++inked;
      ASSERT_EQ(px, mark);
      ASSERT_EQ(tile[static_cast<size_t>(y) * w + x], 0) << "black in the tile " << x << "," << y;
    }
  // The loop judges painted pixels and skips the rest, so a picture with nothing drawn would pass
  // it. This count demands real ink.
  EXPECT_GT(inked, 500);
}

TEST(ScreenSquareMark, BackgroundOutlineAndTransparency) {
  Poly poly({{{5, 5}, {60, 5}, {60, 50}, {5, 50}}});
  // Colour -1: the set bits only, no outline.
  IMGSQUAREMARK ice = Square(0xFFFFFFFFu);
  Canvas a(70, 60);
  a.Clear(kBack);
  MetSquareMark(&a.metric, &poly.data, &ice, 1.0f);
  const uint32_t mark = a.metric.GetScreenColor(ice.Mark.Color);
  // The top edge of the area may show mark bits or background but no third colour, which an
  // outline would bring.
  for (int x = 5; x <= 60; ++x) EXPECT_TRUE(a.At(x, 5) == kBack || a.At(x, 5) == mark);
  EXPECT_EQ(a.At(3, 3), kBack);
  // With a background: an outline in its colour.
  IMGSQUAREMARK solid = Square(0x00FF00);
  Canvas b(70, 60);
  b.Clear(kBack);
  MetSquareMark(&b.metric, &poly.data, &solid, 1.0f);
  const uint32_t green = b.metric.GetScreenColor(0x00FF00);
  for (int x = 6; x < 60; ++x) EXPECT_EQ(b.At(x, 50), green) << x;
  // A translucent map: the pattern stays opaque, the outline is glass.
  Canvas t(70, 60);
  t.Clear(kBack);
  t.metric.SetTransparent(50);
  MetSquareMark(&t.metric, &poly.data, &solid, 1.0f);
  // The window stays at least five pixels inside the area, away from the outline. Each pixel there
  // must be one of the two full colours, so any mixing with the background fails.
  for (int y = 10; y < 45; ++y)
    for (int x = 10; x < 55; ++x) ASSERT_TRUE(t.At(x, y) == green || t.At(x, y) == mark) << x << "," << y;
  // The same edge row that was plain green without transparency must now be neither green nor
  // background, hence a mixture. The mask leaves the top byte out of the comparison.
  EXPECT_NE(t.At(30, 50) & 0xFFFFFF, green & 0xFFFFFF);
  EXPECT_NE(t.At(30, 50), kBack);
}

// A 144 record: arrangement head, then the multi-mark.
std::vector<char> MultiRecord(int32_t length, std::vector<std::pair<uint32_t, std::vector<uint8_t>>> layers,
                              uint16_t arrangement = 0xFFFF, uint8_t wholeOnly = 0) {
  // The layout is 4 bytes of head, 20 of multi-mark, then 132 for each layer (a colour and 128
  // bytes of bits), so the first layer starts at byte 24.
  std::vector<char> r(4 + sizeof(IMGMULTIMARK) + layers.size() * sizeof(IMGMARKLAYER));
  IMGMULTISQUAREMARK head{arrangement, wholeOnly, 0};
  std::memcpy(r.data(), &head, 4);
  // A negative length is stored as given; any other value is replaced by the true one. That length
  // leaves out the 4-byte head: one layer states 20 + 132 = 152 in a record of 156 bytes.
  IMGMULTIMARK m{length < 0 ? length : static_cast<int32_t>(20 + 132 * layers.size()), static_cast<int32_t>(layers.size()),
                 8000, 0, 0};
  std::memcpy(r.data() + 4, &m, sizeof(m));
  for (size_t i = 0; i < layers.size(); ++i) {
    IMGMARKLAYER l{layers[i].first, {}};
    // Copies a fixed 128 bytes, so each layer's vector must hold at least that many.
    std::memcpy(l.Bits, layers[i].second.data(), 128);
    std::memcpy(r.data() + 24 + i * sizeof(IMGMARKLAYER), &l, sizeof(l));
  }
  return r;
}

// A printer page with its paint metric, for the device drawing functions.
struct Page {
  TPaintMetric m;
  HDC dc;
  int w, h;
  Page(int width, int height, int dpi) : dc(CreatePrinterDC(width, height, dpi)), w(width), h(height) {
    m.SetHDCMap(dc, 0, 0);
    COLORREF white = 0xFFFFFF;
    m.SetPaletteMap(1, &white, 100);
  }
  ~Page() {
    // The metric gives up the context before it is deleted; the metric itself is destroyed only
    // after this body has run.
    m.RestoreHDCMap();
    DeleteDC(dc);
  }
  // Counts the pixels that are not white; column x1 and row y1 are not part of the rectangle.
  int Ink(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += GetPixel(dc, x, y) != 0xFFFFFF;
    return n;
  }
};

TEST(MultiSquareMark, LengthMinusOneDrawsNothing) {
  std::vector<uint8_t> full(128, 0xFF);
  std::vector<char> rec = MultiRecord(-1, {{0xFF, full}});
  Poly poly({{{0, 0}, {60, 0}, {60, 60}, {0, 60}}});
  Canvas c(64, 64);
  c.Clear(kBack);
  EXPECT_EQ(MetMultiSquareMark(&c.metric, &poly.data, rec.data(), 1.0f), 0);
  EXPECT_EQ(c.Count(kBack), 64u * 64u);
  Page page(64, 64, 254);
  EXPECT_EQ(pmetMultiSquareMark(&page.m, &poly.data, rec.data(), 1.0f), 0);
  EXPECT_EQ(page.Ink(0, 0, 64, 64), 0);
  // And through the tables, as stored.
  EXPECT_EQ(CallSign(MainFunc, 144, &c.metric, &poly.data, rec.data(), rec.size(), 1.0f), 0);
  // A stated length beyond the record, or a negative count: nothing.
  std::vector<char> beyond = MultiRecord(0, {{0xFF, full}});
  const int32_t stated = 4000;
  // Byte 4 is the stated length, directly after the head; the layer count changed further down is
  // at byte 8.
  std::memcpy(beyond.data() + 4, &stated, 4);
  EXPECT_EQ(CallSign(MainFunc, 144, &c.metric, &poly.data, beyond.data(), beyond.size(), 1.0f), 0);
  EXPECT_EQ(CallSign(FillFunc, 144, &page.m, &poly.data, beyond.data(), beyond.size(), 1.0f), 0);
  std::vector<char> negative = MultiRecord(0, {{0xFF, full}});
  const int32_t count = -1;
  std::memcpy(negative.data() + 8, &count, 4);
  CallSign(MainFunc, 144, &c.metric, &poly.data, negative.data(), negative.size(), 1.0f);
  CallSign(FillFunc, 144, &page.m, &poly.data, negative.data(), negative.size(), 1.0f);
  // Neither picture has been cleared since the first call, so these two checks cover every refused
  // record above.
  EXPECT_EQ(c.Count(kBack), 64u * 64u);
  EXPECT_EQ(page.Ink(0, 0, 64, 64), 0);
  // The layers on the screen, each in its colour over set bits only.
  std::vector<uint8_t> left(128, 0), right(128, 0);
  // Byte 0 of a row is columns 0 to 7 and byte 3 is columns 24 to 31. With the frame corner at 0,0
  // the probes at x 3 and 29 hit one layer each, and x 15 hits neither.
  for (int r = 0; r < 32; ++r) left[r * 4] = 0xFF, right[r * 4 + 3] = 0xFF;
  std::vector<char> two = MultiRecord(0, {{0x0000FF, left}, {0xFF0000, right}});
  EXPECT_EQ(CallSign(MainFunc, 144, &c.metric, &poly.data, two.data(), two.size(), 1.0f), 1);
  EXPECT_EQ(c.At(3, 10), c.metric.GetScreenColor(0x0000FF));
  EXPECT_EQ(c.At(29, 10), c.metric.GetScreenColor(0xFF0000));
  EXPECT_EQ(c.At(15, 10), kBack);
}

// Cells are 32 pixels wide and high with all bits set, so whether a cell has ink depends on the
// arrangement and the whole-only flag, not on the pattern.
IMGSQUAREMARK DeviceSquare(uint16_t arrangement, uint8_t wholeOnly) {
  IMGSQUAREMARK s{};
  s.Color = 0xFFFFFFFFu;
  s.Arrangement = arrangement;
  s.WholeOnly = wholeOnly;
  s.ThickStroke = 1;
  s.Mark.Color = 0;
  s.Mark.Size = 32;
  s.Mark.PosV = s.Mark.PosH = 32;
  std::memset(s.Mark.Bits, 0xFF, 128);
  return s;
}

TEST(DeviceSquareMark, CheckerboardAlternatesByRows) {
  Page page(400, 400, 96);
  Poly poly({{{0, 0}, {320, 0}, {320, 320}, {0, 320}}});
  IMGSQUAREMARK s = DeviceSquare(0x5A5A, 0);
  DeviceSquareMark(&page.m, &poly.data, &s, nullptr);
  for (int j = 2; j < 8; ++j)
    for (int i = 2; i < 8; ++i) {
      // The probe keeps 4 pixels off each side of the cell, so ink spilling over from a neighbour
      // does not count. Cell 3,2 is read at x 100 to 123 and y 68 to 91, and must be inked since 3
      // + 2 is odd.
      const bool inked = page.Ink(i * 32 + 4, j * 32 + 4, i * 32 + 28, j * 32 + 28) > 0;
      EXPECT_EQ(inked, ((i + j) & 1) != 0) << i << "," << j;
    }
  Page every(400, 400, 96);
  IMGSQUAREMARK all = DeviceSquare(0xFFFF, 0);
  DeviceSquareMark(&every.m, &poly.data, &all, nullptr);
  for (int j = 2; j < 8; ++j)
    for (int i = 2; i < 8; ++i) EXPECT_GT(every.Ink(i * 32 + 4, j * 32 + 4, i * 32 + 28, j * 32 + 28), 0);
}

TEST(DeviceSquareMark, WholeOnlyLeavesCutCellsEmpty) {
  Poly poly({{{0, 0}, {330, 0}, {330, 330}, {0, 330}}});
  for (uint8_t whole : {uint8_t(1), uint8_t(0)}) {
    Page page(400, 400, 96);
    IMGSQUAREMARK s = DeviceSquare(0xFFFF, whole);
    DeviceSquareMark(&page.m, &poly.data, &s, nullptr);
    // Cell column 10 (320..351) is cut by the right edge at 330.
    const int cut = page.Ink(321, 100, 352, 200);
    if (whole) EXPECT_EQ(cut, 0);
    else EXPECT_GT(cut, 0);
    EXPECT_EQ(page.Ink(333, 0, 400, 400), 0) << "beyond the area";
  }
}

TEST(DeviceSquareMark, TranslucentLayersEachMixWithLightGrey) {
  Page page(200, 200, 254);
  page.m.SetTransparent(50);
  std::vector<uint8_t> left(128, 0), right(128, 0);
  for (int r = 0; r < 32; ++r) left[r * 4] = 0xFF, right[r * 4 + 3] = 0xFF;
  std::vector<char> rec = MultiRecord(0, {{0x0000FF, left}, {0xFF0000, right}});
  Poly poly({{{0, 0}, {190, 0}, {190, 190}, {0, 190}}});
  ASSERT_EQ(pmetMultiSquareMark(&page.m, &poly.data, rec.data(), 1.0f), 1);
  // Computes the expected colour by mixing the layer's print colour at 50 into light grey, in
  // place, with the same PrepareColor helper.
  auto mixed = [&](uint32_t c) {
    uint32_t grey = 0xCFCFCF;
    IMGPOLYGONGLASS g{page.m.GetPrintColor(c), 0, 0, 50};
    PrepareColor(&grey, &g, 0);
    return grey & 0xFFFFFF;
  };
  const uint32_t red = mixed(0x0000FF), blue = mixed(0xFF0000);
  int seenRed = 0, seenBlue = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint32_t px = GetPixel(page.dc, x, y);
      if (px == 0xFFFFFF) continue;
      seenRed += px == red, seenBlue += px == blue;
      // Exactly two colours may appear besides white: a layer mixed with the paper or with the
      // other layer would give a third.
      ASSERT_TRUE(px == red || px == blue) << std::hex << px << " at " << std::dec << x << "," << y;
    }
  EXPECT_GT(seenRed, 0);
  EXPECT_GT(seenBlue, 0);
  EXPECT_EQ(xwGetROPMode(page.dc), 13) << "copy pen restored";
}

TEST(DeviceSquareMark, CallersPointsStayAsGiven) {
  struct Case {
    std::vector<DRAWPOINT> ring;
    int pageW, pageH;
  } cases[] = {{{{5, 7}, {300, 11}, {250, 290}, {9, 200}}, 400, 400},           // normal
               {{{5000, 5000}, {5100, 5000}, {5100, 5100}, {5000, 5100}}, 200, 200},  // empty window
               {{{-6300000, -6300000}, {6300000, -6300000}, {6300000, 6300000}, {-6300000, 6300000}}, 100, 100},
               {{{3, 3}, {4, 3}, {4, 4}}, 50, 50}};
  for (const Case& k : cases) {
    Poly poly({k.ring});
    // A copy of the points, since the drawing functions get a pointer to the originals and could
    // change them in place.
    const std::vector<DRAWPOINT> before = poly.pts;
    const FRAME frame = poly.data.Border;
    Page page(k.pageW, k.pageH, 96);
    // The same polygon goes through all three arrangements and then the cross fill, so a change
    // made by any of these calls would still show in the comparison below.
    for (uint16_t a : {uint16_t(0xFFFF), uint16_t(0x5A5A), uint16_t(0x1234)}) {
      IMGSQUAREMARK s = DeviceSquare(a, 0);
      DeviceSquareMark(&page.m, &poly.data, &s, nullptr);
    }
    IMGSQUARECROSS cross{0, 1, 500, 500};
    pmetSquareCross(&page.m, &poly.data, &cross, 1.0f);
    for (size_t i = 0; i < before.size(); ++i) {
      ASSERT_EQ(poly.pts[i].X, before[i].X);
      ASSERT_EQ(poly.pts[i].Y, before[i].Y);
    }
    EXPECT_EQ(poly.data.Border.X1, frame.X1);
    EXPECT_EQ(poly.data.Border.Y2, frame.Y2);
  }
}

TEST(DeviceSquareCross, StripePatternThroughTheTiler) {
  // Thick 2000 and gap 2500 at 254 dpi: t 8, g 10, halved to 4 / 5, the
  // 4/4 pattern: rows of 4 on, 4 off.
  Page page(200, 200, 96);
  page.m.SetTechnology(1);  // a raster display: marks of 32 pixels
  Poly poly({{{0, 0}, {190, 0}, {190, 190}, {0, 190}}});
  IMGSQUARECROSS cross{0, 1, 2000, 2500};
  ASSERT_EQ(pmetSquareCross(&page.m, &poly.data, &cross, 1.0f), 1);
  std::vector<int> rows;
  // Each row is reduced to inked or not over a strip 50 pixels wide and one high, well inside the
  // area.
  for (int y = 64; y < 96; ++y) rows.push_back(page.Ink(70, y, 120, y + 1) > 0);
  int changes = 0;
  for (size_t i = 1; i < rows.size(); ++i) changes += rows[i] != rows[i - 1];
  // Stripes of 4 on and 4 off make 8 runs in 32 rows, so 7 changes when the window starts on a
  // stripe edge and 8 otherwise. The limit of 6 leaves a little room.
  EXPECT_GE(changes, 6);
  // The diagonal kinds fill nothing on devices.
  Page empty(200, 200, 96);
  IMGSQUARECROSS diagonal{0, 4, 500, 500};
  pmetSquareCross(&empty.m, &poly.data, &diagonal, 1.0f);
  EXPECT_EQ(empty.Ink(0, 0, 200, 200), 0);
}

}  // namespace
}  // namespace kst
