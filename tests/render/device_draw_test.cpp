// Drawing wrappers, user drawing, and the device drawers of lines, areas
// and curves.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "platform/kst_gdiplus.h"
#include "platform/kst_raster.h"
#include "render/kst_device_draw.h"
#include "render/kst_paint_metric.h"
#include "render/kst_paint_seams.h"
#include "guarded_page.h"

namespace kst {
namespace {

// A paint context drawing on a white printer page or a metafile.
struct Device {
  TPaintMetric m;
  HDC dc;
  Device(int w, int h, int dpi) : dc(CreatePrinterDC(w, h, dpi)) { Init(); }
  // The Device takes over the context given here: its destructor deletes it, so a caller that
  // still needs the context afterwards, such as the metafile test, must use TPaintMetric directly.
  explicit Device(HDC context) : dc(context) { Init(); }
  // A palette at full intensity: RGB fill colours are not lightened.
  void Init() {
    m.SetHDCMap(dc, 0, 0);
    COLORREF white = 0xFFFFFF;
    m.SetPaletteMap(1, &white, 100);
  }
  // The mapping is undone while the context still exists, and only then is the context deleted.
  // The IsDC check skips the deletion when the handle no longer names a context.
  ~Device() {
    m.RestoreHDCMap();
    if (IsDC(dc)) DeleteDC(dc);
  }
  COLORREF At(int x, int y) { return GetPixel(dc, x, y); }
  // Counts the pixels that are not pure white over the whole page, so 0 means that nothing visible
  // was drawn. It reads pixel by pixel and suits small pages.
  int Ink() {
    int n = 0;
    int w = GetDeviceCaps(dc, kHorzRes), h = GetDeviceCaps(dc, kVertRes);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += GetPixel(dc, x, y) != 0xFFFFFF;
    return n;
  }
};

// A polygon record over its own points.
struct Poly {
  std::vector<DRAWPOINT> pts;
  std::vector<int32_t> counts;
  POLYDATAEX data{};
  // The record points into this object's own vectors, so the Poly must outlive every call that
  // reads data, and a copied Poly would still point into the original. The counts should add up to
  // the number of points, as in {4} for a square of four corners.
  Poly(std::vector<DRAWPOINT> p, std::vector<int32_t> c) : pts(std::move(p)), counts(std::move(c)) {
    data.Points = pts.data();
    data.PolyCounts = counts.data();
    data.Count = static_cast<int32_t>(counts.size());
  }
};

// Recorders of the thick-line seam and of script callbacks.
std::vector<double> thickWidths;
// Stands in for the thick-line drawer and draws nothing, so a test learns from the length of
// thickWidths whether that drawer was chosen, and from its entries which device width it was
// given.
void ThickLine(TPaintMetric&, const POLYDATAEX*, COLORREF, double width) { thickWidths.push_back(width); }

// Each callback appends one line to the shared log and returns 1. The log lives across tests, so a
// test clears it before the calls whose entries it compares.
struct Script {
  static std::vector<std::string> log;
  static int32_t Pen(COLORREF c, int32_t t, int32_t w, void*) {
    log.push_back("pen " + std::to_string(c) + " " + std::to_string(t) + " " + std::to_string(w));
    return 1;
  }
  static int32_t Polyline(const POINT*, int32_t n, void*) {
    log.push_back("polyline " + std::to_string(n));
    return 1;
  }
  static int32_t Brush(COLORREF c, int32_t t, int32_t, int32_t, void*) {
    log.push_back("brush " + std::to_string(c) + " " + std::to_string(t));
    return 1;
  }
  static int32_t Polygon(const POINT*, const int32_t*, int32_t parts, void*) {
    log.push_back("polygon " + std::to_string(parts));
    return 1;
  }
  // Only the position and the alignment value are logged. The alignment shows whether the wrapper
  // had already shifted the text (0) or passed the request on (6).
  static int32_t Text(int32_t x, int32_t y, const WCHAR*, const LOGFONTW*, int32_t, int32_t h, COLORREF, int32_t, void*) {
    log.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(h));
    return 1;
  }
  // Colours are logged as signed numbers, so the "no colour" value 0xFFFFFFFF reads as -1. Pen and
  // Brush above log theirs unsigned.
  static int32_t PenBrush(COLORREF b, int32_t t, COLORREF p, int32_t w, void*) {
    log.push_back("penbrush " + std::to_string(static_cast<int32_t>(b)) + " " + std::to_string(t) + " " +
                  std::to_string(static_cast<int32_t>(p)) + " " + std::to_string(w));
    return 1;
  }
  static int32_t Arc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, double, void*) {
    log.push_back("arc");
    return 1;
  }
  static SCRIPTTABLEPRO Table() {
    // Value initialisation leaves the entries not assigned below null.
    SCRIPTTABLEPRO t{};
    t.Pen = Pen;
    t.Polyline = Polyline;
    t.Brush = Brush;
    t.Polygon = Polygon;
    t.Text = Text;
    t.PenBrush = PenBrush;
    t.Arc = Arc;
    return t;
  }
};
std::vector<std::string> Script::log;

TEST(DrawWrappers, PolylinesSquaresPensAndFills) {
  Device d(40, 40, 96);
  POINT one[1] = {{5, 5}};
  xwPolyLine(d.dc, one, 1);
  EXPECT_EQ(d.At(5, 5), 0u);
  EXPECT_EQ(d.Ink(), 1);
  // A count of 0 must add nothing, and neither must the three-point square below: the ink count
  // after both is still the single pixel of the first call.
  xwPolyLine(d.dc, one, 0);
  POINT tri[3] = {{10, 10}, {30, 10}, {20, 30}};
  xwDrawSquare(d.dc, tri, 3);
  EXPECT_EQ(d.Ink(), 1);
  XDrawHandle pen = xwSelectPen(d.dc, 0, 0);
  POINT quad[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  XDrawHandle brush = xwSelectBrush(d.dc, 0x0000FF);
  xwDrawSquare(d.dc, quad, 4);
  EXPECT_EQ(d.At(10, 10), 0x0000FFu);  // a null pen draws no outline
  EXPECT_EQ(d.At(29, 29), 0x0000FFu);  // pixel centres inside the polygon
  EXPECT_EQ(d.At(30, 30), 0xFFFFFFu);
  xwUnSelectBrush(d.dc, brush);
  xwUnSelectPen(d.dc, pen);
  EXPECT_EQ(pen.created, 0);
  // With strips of 16368 pixels, 40000 = 2 * 16368 + 7264 needs a third, partly used strip, while
  // 16368 fits exactly into one.
  EXPECT_EQ(FillStripCount(40000), 3);
  EXPECT_EQ(FillStripCount(16368), 1);
  Device wide(40000, 2, 96);
  RECT r{0, 0, 40000, 1};
  xwFillRectByColor(&wide.m, &r, 0);
  // Columns 16367 and 16368 lie on the two sides of the first strip boundary, so a gap there would
  // show. Column 39999 is the last one, and row 1 stays white because the rectangle's bottom edge
  // is exclusive.
  EXPECT_EQ(wide.At(16367, 0), 0u);
  EXPECT_EQ(wide.At(16368, 0), 0u);
  EXPECT_EQ(wide.At(39999, 0), 0u);
  EXPECT_EQ(wide.At(100, 1), 0xFFFFFFu);
}

// A pen of width w lies centred on the pixels its line names: across a
// horizontal or vertical line, odd widths reach (w - 1) / 2 pixels to each
// side, and even widths one pixel more above or to the left (pixel centres
// on the band's upper or left edge are inside); across a diagonal the band
// reaches as far to each side, as far as its half width stretched by the
// slope. Width 1 is the one-pixel line.
TEST(DrawWrappers, ThickLinesLieCentredOnTheirLine) {
  struct Case {
    const char* name;
    POINT from, to;
    bool across;     // the probe is column `at` (rows counted), else row `at`
    int at, centre;  // the line's pixel on the probe
    // The stretch is the line's length divided by its extent along the axis at right angles to the
    // probe. The steep line runs 20 across and 40 down: sqrt(2000) / 40 = 1.118, which is sqrt(5)
    // / 2.
    double stretch;  // the band's reach on the probe per unit of half width (0: straight)
  } cases[] = {
      {"horizontal", {10, 24}, {50, 24}, true, 30, 24, 0},
      {"vertical", {24, 10}, {24, 50}, false, 30, 24, 0},
      {"diagonal", {10, 10}, {60, 60}, true, 35, 35, std::sqrt(2.0)},
      {"anti-diagonal", {10, 60}, {60, 10}, true, 35, 35, std::sqrt(2.0)},
      {"steep", {20, 10}, {40, 50}, false, 30, 30, std::sqrt(5.0) / 2},
  };
  for (const Case& c : cases) {
    for (int w = 1; w <= 6; ++w) {
      SCOPED_TRACE(testing::Message() << c.name << ", width " << w);
      // Every width gets a fresh page, otherwise the wider bands of earlier rounds would hide a
      // band that is too narrow.
      Device d(80, 80, 96);
      XDrawHandle pen = xwSelectPen(d.dc, w, 0xFF);
      xwDrawLine(d.dc, c.from.x, c.from.y, c.to.x, c.to.y);
      xwUnSelectPen(d.dc, pen);
      // Integer division gives the uneven split of even widths: width 4 at centre 24 covers 22 to
      // 25, two pixels before and one after, while width 3 covers 23 to 25.
      int first = c.centre - w / 2, last = c.centre + (w - 1) / 2;
      if (c.stretch > 0) {
        // Width 3 on a diagonal gives 1.5 * 1.414 = 2.12, so two pixels to each side, 33 to 37.
        // Width 1 gives 0.707 and keeps only the centre pixel.
        const int reach = static_cast<int>(std::floor(w / 2.0 * c.stretch));
        first = c.centre - reach, last = c.centre + reach;
      }
      // The widest band reaches 4 pixels from its centre (3 * 1.414 = 4.24), so a probe of 10 to
      // each side also checks the white beyond both edges.
      for (int k = c.centre - 10; k <= c.centre + 10; ++k) {
        const COLORREF pixel = c.across ? d.At(c.at, k) : d.At(k, c.at);
        EXPECT_EQ(pixel, k >= first && k <= last ? 0xFFu : 0xFFFFFFu) << k;
      }
    }
  }
}

TEST(DrawWrappers, CopyDibToImageConvertsDepths) {
  TDibMemory dib;
  ASSERT_EQ(dib.CreateDib32(32, 4, 4), 1);
  int32_t size[2] = {32, 4};
  dib.ClearDibRect(size, 0xFFFFFF);
  std::vector<uint16_t> img(8 * 2, 0);
  XIMAGEDESC desc{reinterpret_cast<char*>(img.data()), 8, 2, 16, 2, 16, 0};
  // The request of 100 by 100 is larger than the 8 by 2 image and still succeeds. The first and
  // the last pixel are checked to show that the whole image was filled within its bounds.
  EXPECT_EQ(xwCopyDibToImage(&dib, &desc, 0, 0, 100, 100), 1);
  // White becomes 0xFFDF and not 0xFFFF: bit 5, the lowest green bit of a 5-6-5 pixel, stays
  // clear.
  EXPECT_EQ(img[0], 0xFFDF);
  EXPECT_EQ(img[15], 0xFFDF);
  desc.Depth = 15;
  EXPECT_EQ(xwCopyDibToImage(&dib, &desc, 1, 1, 1, 1), 1);
  // Index 9 is column 1 of row 1 in rows of 8 pixels. At depth 15 the three colours take five bits
  // each and the top bit stays 0.
  EXPECT_EQ(img[9], 0x7FFF);
  desc.Depth = 4;
  EXPECT_EQ(xwCopyDibToImage(&dib, &desc, 0, 0, 1, 1), 0);
  desc.Depth = 16;
  // Row 5 lies below the two rows of the image, so the call reports 0 instead of writing past the
  // buffer.
  EXPECT_EQ(xwCopyDibToImage(&dib, &desc, 0, 5, 1, 1), 0);
  EXPECT_EQ(xwCopyDibToImage(&dib, nullptr, 0, 0, 1, 1), 0);
  desc.RowSize = 2;  // too small for the width asked
  EXPECT_EQ(xwCopyDibToImage(&dib, &desc, 0, 0, 8, 1), 0);
}

TEST(DrawWrappers, ScriptTextIsMovedBackToTheLeft) {
  Device d(200, 50, 96);
  SCRIPTTABLEPRO t = Script::Table();
  LOGFONTW lf{};
  lf.lfHeight = -20;
  d.m.SetScriptTable(&t, 1, nullptr);
  Script::log.clear();
  // Measures the text with the same font record as the call under test, since the expected
  // position depends on its width. The old font goes back before the deletion because a selected
  // font must not be deleted.
  HFONT f = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(d.dc, f);
  SIZE sz{};
  GetTextExtentPoint32W(d.dc, u"Kestrum", 7, &sz);
  SelectObject(d.dc, old);
  DeleteObject(f);
  pmetDrawTextUn(&d.m, 100, 20, u"Kestrum", 7, 0, &lf, 6, 0, nullptr, 0);
  ASSERT_EQ(Script::log.size(), 1u);
  // Alignment 6 is centring, so the host gets the left edge with alignment 0. The fraction is cut
  // after the subtraction: a width of 75 would give 62.5 and so 62.
  EXPECT_EQ(Script::log[0], "text " + std::to_string(static_cast<int>(100 - sz.cx * 0.5)) + " 20 0");
  d.m.SetScriptTable(&t, 0, nullptr);  // mode 1: the host aligns
  Script::log.clear();
  pmetDrawTextUn(&d.m, 100, 20, u"Kestrum", 7, 0, &lf, 6, 0, nullptr, 0);
  EXPECT_EQ(Script::log[0], "text 100 20 6");
  // With a script table set, the text goes to the host alone and the page stays blank in both
  // cases.
  EXPECT_EQ(d.Ink(), 0);
}

TEST(DrawWrappers, TextIsDrawnSpreadAndOutlined) {
  Device d(300, 60, 96);
  LOGFONTW lf{};
  lf.lfHeight = -24;
  xwDrawTextUn(&d.m, 10, 40, u"AB", 2, 200, &lf, 0, 0x0000FF, 0, nullptr);
  int far = 0;
  // The text starts at 10 and is spread over 200, so it ends near 210. Two letters of height 24
  // set at their natural width would not come near column 150.
  for (int x = 150; x < 220; ++x)
    for (int y = 0; y < 60; ++y) far += d.At(x, y) != 0xFFFFFF;
  EXPECT_GT(far, 10);  // the second letter moved out to the width asked
  Device o(300, 60, 96);
  IMGTEXT parm{};
  parm.ShadeColor = 0x00FF00;
  xwDrawTextUn(&o.m, 10, 40, u"AB", 2, 0, &lf, 0, 0x0000FF, 3, &parm);
  int green = 0;
  // Only exact matches of the shade colour count, so pixels of the text colour do not.
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < 60; ++y) green += o.At(x, y) == 0x00FF00;
  EXPECT_GT(green, 20);
}

// Routes thick lines to the recorder for the length of each test. The seam is global, so TearDown
// puts the defaults back; otherwise later tests would record thick lines instead of drawing them.
class DeviceLines : public testing::Test {
 protected:
  void SetUp() override {
    PaintSignAccess a;
    a.deviceThickLine = ThickLine;
    InstallPaintSignAccess(a);
    thickWidths.clear();
  }
  void TearDown() override { InstallPaintSignAccess(PaintSignAccess()); }
};

TEST_F(DeviceLines, WidthsChooseTheDrawer) {
  Device d(100, 40, 600);
  Poly p({{10, 20}, {90, 20}}, {2});
  IMGLINE thick{0, 250};
  pmetLine(&d.m, &p.data, &thick, 1.0f);
  ASSERT_EQ(thickWidths.size(), 1u);
  EXPECT_EQ(thickWidths[0], 6.0);
  // The same line at a fifth of the width no longer reaches the thick drawer: the recorder still
  // holds one entry.
  IMGLINE thin{0, 50};
  pmetLine(&d.m, &p.data, &thin, 1.0f);
  EXPECT_EQ(thickWidths.size(), 1u);
  EXPECT_EQ(d.At(50, 20), 0u);  // one device pixel through the PostScript-style drawer
  IMGLINE exact{0, 1};
  DeviceLine(&d.m, &p.data, &exact, 1.5, 100);
  EXPECT_EQ(thickWidths.size(), 1u);
  // The colour 0xFFFFFFFF means no line at all. It is tried on a page of its own, then with a
  // script table, where not even a pen may be sent.
  IMGLINE none{0xFFFFFFFF, 1};
  Device n(100, 40, 600);
  DeviceLine(&n.m, &p.data, &none, 1, 100);
  EXPECT_EQ(n.Ink(), 0);
  SCRIPTTABLEPRO t = Script::Table();
  n.m.SetScriptTable(&t, 0, nullptr);
  Script::log.clear();
  DeviceLine(&n.m, &p.data, &none, 1, 100);
  EXPECT_TRUE(Script::log.empty());
  DeviceLine(&n.m, &p.data, &exact, 1, 100);
  // The pen has to come before the polyline that uses it. Its entry holds the colour 0, the
  // transparency 100 (opaque) and the width 1.
  EXPECT_EQ(Script::log, (std::vector<std::string>{"pen 0 100 1", "polyline 2"}));
}

TEST_F(DeviceLines, ThinLinesFollowTheDevice) {
  Poly p({{10, 20}, {90, 20}}, {2});
  // The record asks for a width of 1000, yet the thin drawer takes its width from the device
  // resolution.
  IMGLINE l{0, 1000};
  Device p300(100, 40, 300);
  pmetLineThin(&p300.m, &p.data, &l, 1.0f);
  ASSERT_EQ(thickWidths.size(), 1u);
  EXPECT_EQ(thickWidths[0], 3.0);  // 300 / 96 = 3.125 device pixels
  HDC mem = CreateCompatibleDC(0);
  BITMAPINFO bi{};
  bi.bmiHeader = {40, 100, 40, 1, 32, 0, 0, 0, 0, 0, 0};
  HBITMAP bmp = CreateDIBSection(0, &bi, nullptr);
  SelectObject(mem, bmp);
  {
    // This Device deletes the memory context at the end of the block. That has to come before
    // DeleteObject below, since a bitmap still selected into a context cannot be deleted.
    Device screen(mem);
    pmetLineThin(&screen.m, &p.data, &l, 1.0f);
    EXPECT_EQ(thickWidths.size(), 1u);
    EXPECT_EQ(screen.At(50, 20), 0u);
  }
  DeleteObject(bmp);
}

TEST_F(DeviceLines, TransparentLinesAreMixedWithWhiteAndMaskThePicture) {
  Device d(100, 40, 96);
  d.m.SetTransparent(40);
  Poly p({{10, 20}, {90, 20}}, {2});
  IMGLINE red{0x0000FF, 1};
  pmetLine(&d.m, &p.data, &red, 1.0f);
  // At 40 percent red stays full, while green and blue keep 60 percent of white: 255 * 0.6 = 153,
  // or 0x99.
  EXPECT_EQ(d.At(50, 20), ColorOverWhite(0x0000FF, 40));
  EXPECT_EQ(d.At(50, 20), 0x009999FFu);
  // The raster operation is back at plain copying, so later drawing on the context is not
  // affected.
  EXPECT_EQ(GetROP2(d.dc), kR2CopyPen);
}

TEST_F(DeviceLines, PlotterPiecesOfAtMost256Points) {
  std::string path = testing::TempDir() + "/plotter.emf";
  HDC mf = CreateMetafileDC(path, 700, 100, 96);
  {
    // The metric is used without a Device, whose destructor would delete the context before
    // CloseMetafileDC could finish the file.
    TPaintMetric m;
    m.SetHDCMap(mf, 0, 0);
    std::vector<DRAWPOINT> pts;
    // Each point's x is its index, so the first x of a recorded piece tells at which point the
    // piece begins.
    for (int i = 0; i < 600; ++i) pts.push_back({i, i % 2 ? 10 : 20});
    Poly p(pts, {600});
    IMGLINE l{0, 1};
    DeviceLine(&m, &p.data, &l, 1, 100);
    m.RestoreHDCMap();
  }
  ASSERT_TRUE(CloseMetafileDC(mf));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reads a little-endian 32-bit value. The top byte is made unsigned before the shift so that it
  // cannot run into the sign bit of an int.
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
  std::vector<uint32_t> counts, firstX;
  // Walks the metafile records: each begins with its type and its size in bytes, and the size
  // leads to the next record.
  for (size_t at = 0; at + 8 <= b.size(); at += u32(at + 4)) {
    if (u32(at) == 4) {  // polyline: bounds, count, points
      // Eight bytes of type and size and sixteen of bounds put the count at offset 24 and the
      // first point at 28.
      counts.push_back(u32(at + 24));
      firstX.push_back(u32(at + 28));
    }
    // A record of size 0 would keep the walk at the same place for ever.
    if (u32(at + 4) == 0) break;
  }
  // Neighbouring pieces share their end point, so the line has no gaps: points 0 to 255, 255 to
  // 510 and 510 to 599, the last being 90 points.
  EXPECT_EQ(counts, (std::vector<uint32_t>{256, 256, 90}));
  EXPECT_EQ(firstX, (std::vector<uint32_t>{0, 255, 510}));  // points 256 and 511 counted from 1
}

TEST_F(DeviceLines, AntialiasedLinesDotsCapsAndAlpha) {
  Device d(100, 60, 96);
  HDC dc = d.dc;
  // Declared after the Device, the holder is destroyed before it, while the context is still
  // there. The metric is only given its address, so the holder must stay alive during the drawing.
  GraphicsHolder holder;
  holder.graphics = gdiplus::Graphics::FromHdc(dc);
  d.m.SetGraphics(&holder);
  d.m.SetDevicePathFlag(1);
  // A line whose two ends coincide still has to leave a dot. At width 8 it reaches about 4 pixels
  // from the centre, so row 27 is black and row 36 white.
  Poly dot({{30, 30}, {30, 30}}, {2});
  IMGLINE l{0, 8};
  DeviceLinePS(&d.m, &dot.data, &l, 8, 100, 0);
  EXPECT_EQ(d.At(30, 30), 0u);
  EXPECT_EQ(d.At(30, 27), 0u);
  EXPECT_EQ(d.At(30, 36), 0xFFFFFFu);
  Device h(100, 60, 96);
  GraphicsHolder hh;
  hh.graphics = gdiplus::Graphics::FromHdc(h.dc);
  h.m.SetGraphics(&hh);
  Poly line({{10, 30}, {90, 30}}, {2});
  DeviceLinePS(&h.m, &line.data, &l, 4, 50, 0);
  COLORREF c = h.At(50, 30);
  EXPECT_NEAR(static_cast<int>(c & 0xFF), 128, 2);  // alpha 127 over white
  // The line starts at 10 and is 4 wide, so a square or round cap would reach back to column 8.
  EXPECT_EQ(h.At(8, 30), 0xFFFFFFu);                // flat start cap
}

TEST(DeviceAreas, FillsTransparencyAndOutlines) {
  Poly sq({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, {4});
  IMGSQUARE none{0xFFFFFFFF};
  Device n(60, 60, 96);
  // Without a fill colour the call returns 0, and below, with a script table set, nothing is sent
  // to the host either.
  EXPECT_EQ(pmetSquare(&n.m, &sq.data, &none, 1), 0);
  SCRIPTTABLEPRO t = Script::Table();
  n.m.SetScriptTable(&t, 0, nullptr);
  Script::log.clear();
  pmetSquare(&n.m, &sq.data, &none, 1);
  EXPECT_TRUE(Script::log.empty());
  IMGSQUARE blue{0xFF0000};
  pmetSquare(&n.m, &sq.data, &blue, 1);
  EXPECT_EQ(Script::log, (std::vector<std::string>{"brush " + std::to_string(0xFF0000) + " 100", "polygon 1"}));
  EXPECT_EQ(n.Ink(), 0);

  Device op(60, 60, 96);
  op.m.SetTransparentSquare(1);
  op.m.SetFillIntensity(150);
  op.m.SetTransparent(70);
  // The transparency of 70 does not lighten this fill, and the metric still reports 70 afterwards,
  // so drawing opaquely must not lose the caller's setting.
  pmetSquare(&op.m, &sq.data, &blue, 1);
  EXPECT_EQ(op.At(30, 30), 0xFF0000u);  // opaque
  EXPECT_EQ(op.m.GetTransparent(), 70);

  Device half(60, 60, 96);
  half.m.SetVisualType(3);
  half.m.SetTransparent(50);
  pmetSquare(&half.m, &sq.data, &blue, 1);
  EXPECT_EQ(half.At(30, 30), ColorOverWhite(0xFF0000, 50));
  EXPECT_EQ(GetROP2(half.dc), kR2CopyPen);

  // A selection colour draws a two-pixel outline (by the thick device line).
  PaintSignAccess a;
  // This test has no fixture, so it installs the recorder itself and puts the defaults back
  // straight after the drawing.
  a.deviceThickLine = ThickLine;
  InstallPaintSignAccess(a);
  thickWidths.clear();
  Device sel(60, 60, 96);
  sel.m.SetObjectColor(0x0000FF);
  pmetSquare(&sel.m, &sq.data, &blue, 1);
  InstallPaintSignAccess(PaintSignAccess());
  // The selection colour replaces the fill: the inside stays white and the only trace is the
  // recorded outline width.
  EXPECT_EQ(sel.At(30, 30), 0xFFFFFFu);
  EXPECT_EQ(thickWidths, (std::vector<double>{2.0}));
}

TEST(DeviceAreas, AntialiasedFillInVisualTypeSix) {
  Poly sq({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, {4});
  IMGSQUARE blue{0xFF0000};
  Device d(60, 60, 96);
  GraphicsHolder holder;
  holder.graphics = gdiplus::Graphics::FromHdc(d.dc);
  d.m.SetGraphics(&holder);
  d.m.SetVisualType(6);
  d.m.SetTransparent(50);
  pmetSquare(&d.m, &sq.data, &blue, 1);
  COLORREF c = d.At(30, 30);
  // A COLORREF keeps red in its lowest byte. Half-transparent blue over white leaves red near 128,
  // while the blue byte, checked next, stays at 255.
  EXPECT_NEAR(static_cast<int>(c & 0xFF), 128, 2);
  EXPECT_EQ((c >> 16) & 0xFF, 0xFFu);
  EXPECT_EQ(d.At(51, 30), 0xFFFFFFu);  // no outline at 50 percent
  Device o(60, 60, 96);
  GraphicsHolder oh;
  oh.graphics = gdiplus::Graphics::FromHdc(o.dc);
  o.m.SetGraphics(&oh);
  o.m.SetVisualType(6);
  pmetSquare(&o.m, &sq.data, &blue, 1);
  EXPECT_NE(o.At(50, 30), 0xFFFFFFu);  // opaque fills get their outline
}

TEST(DeviceCurves, VisibilityToolsAndDirections) {
  IMGDOT pen{0, 4, 6, 4};
  // Around x = -100 a radius of 50 ends at -50, off the page, so nothing is drawn. A radius of 150
  // reaches column 50 and must not be skipped just because its centre is outside.
  DOUBLEPOINT left{-100, 50};
  Device a(100, 100, 96);
  DeviceEllipsePS(&a.m, 128, 50, 50, &left, 0, 0, 0, &pen);
  EXPECT_EQ(a.Ink(), 0);
  DeviceEllipsePS(&a.m, 128, 150, 150, &left, 0, 0, 0, &pen);
  EXPECT_GT(a.Ink(), 0);

  // A dotted ellipse has gaps along its outline.
  Device dotted(100, 100, 96);
  DOUBLEPOINT c{50, 50};
  DeviceEllipsePS(&dotted.m, 129, 40, 40, &c, 0, 0, 0, &pen);
  int on = 0, off = 0;
  // Samples the circle once per degree and sorts the samples into black and not black. A solid
  // outline would leave too few in the second group.
  for (int k = 0; k < 360; ++k) {
    double a0 = k * M_PI / 180;
    (dotted.At(static_cast<int>(50 + 40 * std::cos(a0)), static_cast<int>(50 + 40 * std::sin(a0))) == 0 ? on : off)++;
  }
  EXPECT_GT(on, 50);
  EXPECT_GT(off, 50);

  // A filled pie with its one-pixel outline on GDI.
  Device pie(100, 100, 96);
  DOUBLEPOINT s{90, 50}, e{50, 10};
  DevicePiePS(&pie.m, 40, 40, &c, &s, &e, 0, 0, 0, &pen);
  // The probe is 15 right of and 15 above the centre, about 21 away and so well inside the radius
  // of 40. The next probe mirrors it into the lower left.
  EXPECT_EQ(pie.At(65, 35), 0u);   // upper-right quarter, counter-clockwise from the right to the top
  EXPECT_EQ(pie.At(35, 65), 0xFFFFFFu);

  // Through GDI+, from angle 0 to angle 90 (downwards) the arc sweeps -270:
  // over the top and the left, not through the lower right.
  Device arc(100, 100, 96);
  GraphicsHolder holder;
  holder.graphics = gdiplus::Graphics::FromHdc(arc.dc);
  arc.m.SetGraphics(&holder);
  DOUBLEPOINT s0{90, 50}, e90{50, 90};
  DeviceArcPS(&arc.m, 128, 40, 40, &c, &s0, &e90, 0, 0, 0, &pen);
  EXPECT_NE(arc.At(50, 10), 0xFFFFFFu);
  EXPECT_NE(arc.At(10, 50), 0xFFFFFFu);
  // The point (78, 78) is on the circle at 45 degrees downwards, since 40 * 0.707 = 28, so an arc
  // swept the short way would colour it.
  EXPECT_EQ(arc.At(78, 78), 0xFFFFFFu);

  // In selection drawing (R2_NOT) GDI+ is not used and the pen is solid.
  Device sel(100, 100, 96);
  GraphicsHolder sh;
  sh.graphics = gdiplus::Graphics::FromHdc(sel.dc);
  sel.m.SetGraphics(&sh);
  // R2_NOT inverts what is on the page, so a drawn outline on white shows as black. The kind 129
  // is dotted above, but here more than 300 of 360 samples must be black.
  SetROP2(sel.dc, kR2Not);
  DeviceEllipsePS(&sel.m, 129, 40, 40, &c, 0, 0, 0, &pen);
  int lit = 0;
  for (int k = 0; k < 360; ++k) {
    double a0 = k * M_PI / 180;
    lit += sel.At(static_cast<int>(std::lround(50 + 39.5 * std::cos(a0))), static_cast<int>(std::lround(50 + 39.5 * std::sin(a0)))) == 0;
  }
  EXPECT_GT(lit, 300);
}

TEST(DeviceCurves, ScriptArcsSendTheirPenAsAPen) {
  Device d(100, 100, 96);
  SCRIPTTABLEPRO t = Script::Table();
  d.m.SetScriptTable(&t, 0, nullptr);
  Script::log.clear();
  IMGDOT pen{0x0000FF, 3, 0, 0};
  DOUBLEPOINT c{50, 50}, s{90, 50}, e{50, 10};
  DeviceArcPS(&d.m, 128, 40, 40, &c, &s, &e, 0, 0, 0, &pen);
  // The arc has no fill, so its brush is -1 and the pen carries the colour 255 and the width 3.
  // The ellipse of kind 135 below is the reverse: a brush of 255 and no pen.
  EXPECT_EQ(Script::log, (std::vector<std::string>{"penbrush -1 100 255 3", "arc"}));
  Script::log.clear();
  DeviceEllipsePS(&d.m, 135, 10, 10, &c, 0, 0, 0, &pen);
  EXPECT_EQ(Script::log[0], "penbrush 255 100 -1 0");
  EXPECT_EQ(d.Ink(), 0);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST(DrawWrappers, AntialiasedTextIsStretchedAndShadowed) {
  LOGFONTW lf{};
  lf.lfHeight = -24;
  // Returns the rightmost column with ink, because later columns overwrite earlier ones, or -1 on
  // a blank page.
  auto inkColumns = [](TPaintMetric& m, HDC dc) {
    int last = -1;
    for (int x = 0; x < 300; ++x)
      for (int y = 0; y < 60; ++y)
        if (GetPixel(dc, x, y) != 0xFFFFFF) last = x;
    (void)m;
    return last;
  };
  HDC a = CreatePrinterDC(300, 60, 96), b = CreatePrinterDC(300, 60, 96);
  TPaintMetric ma, mb;
  ma.SetHDCMap(a, 0, 0);
  mb.SetHDCMap(b, 0, 0);
  GraphicsHolder ha, hb;
  ha.graphics = gdiplus::Graphics::FromHdc(a);
  hb.graphics = gdiplus::Graphics::FromHdc(b);
  ma.SetGraphics(&ha);
  mb.SetGraphics(&hb);
  ma.SetOutTextWithAlpha(1);
  mb.SetOutTextWithAlpha(1);
  xwDrawTextUn(&ma, 10, 40, u"Map", 3, 0, &lf, 0, 0, 0, nullptr);  // on the baseline at 40
  xwDrawTextUn(&mb, 10, 40, u"Map", 3, 200, &lf, 0, 0, 0, nullptr);
  int natural = inkColumns(ma, a), stretched = inkColumns(mb, b);
  // Rules out a blank page first, whose -1 would make the comparison below pass too easily.
  ASSERT_GT(natural, 10);
  EXPECT_GT(stretched, natural + 100);  // spread to the width asked for
  // The start at 10 plus the width of 200 bounds the text on the right, with 4 pixels of
  // allowance.
  EXPECT_LE(stretched, 10 + 200 + 4);
  EXPECT_EQ(ha.status, 0);
  // With a background colour and the outline flag, a shadow in the shade
  // colour lies up and to the left of the text.
  HDC s = CreatePrinterDC(300, 60, 96);
  TPaintMetric ms;
  ms.SetHDCMap(s, 0, 0);
  GraphicsHolder hs;
  hs.graphics = gdiplus::Graphics::FromHdc(s);
  ms.SetGraphics(&hs);
  ms.SetSmoothing(1);
  IMGTEXT parm{};
  parm.Outline = 1;
  parm.BkgndColor = 0x00FFFF;
  parm.ShadeColor = 0x00FF00;
  // A positive height sets the height of the whole character cell, unlike the negative one above,
  // which sets that of the characters alone.
  lf.lfHeight = 64;
  xwDrawTextUn(&ms, 20, 56, u"I", 1, 0, &lf, 0, 0x0000FF, 2, &parm);
  int green = 0;
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < 60; ++y) green += GetPixel(s, x, y) == 0x00FF00;
  EXPECT_GT(green, 5);
  for (HDC dc : {a, b, s}) DeleteDC(dc);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

// Far points, huge widths, NaN and infinite values: every drawer returns,
// nothing lands off the page, and a figure that has no place (a NaN centre
// or turn) and missing data draw nothing at all.
TEST(DeviceBadInput, AbsurdRecordsDrawNothingHarmful) {
  GuardedPage page(50, 50);
  Device d(page.dc());
  GraphicsHolder holder;
  holder.graphics = gdiplus::Graphics::FromHdc(d.dc);
  // The first two points are 4200000000 apart, more than a 32-bit integer can hold, so differences
  // of such coordinates need a wider type.
  Poly far({{-2100000000, 5}, {2100000000, 5}, {0, 2100000000}}, {3});
  IMGLINE huge{0, 0xFFFFFFFF};
  // Both rounds use the same page and Device: the first has no graphics object and draws with
  // pens, the second goes through GDI+.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass ? "antialiased" : "with pens");
    if (pass) d.m.SetGraphics(&holder);
    DeviceLinePS(&d.m, &far.data, &huge, 4e9, 100, 0);
    IMGLINE thin{0, 1};
    DeviceLinePS(&d.m, &far.data, &thin, 1, 100, 1);
    IMGSQUARE sq{0};
    d.m.SetVisualType(6);
    DeviceSquare(&d.m, &far.data, &sq, 50, 0);
    IMGDOT dot{0, 0xFFFFFFFF, 0xFFFFFFFF, 0};
    DOUBLEPOINT nan{NAN, 5}, big{1e300, -1e300}, c{25, 25};
    DeviceEllipsePS(&d.m, 129, 1e12, 5, &c, 0, 0, 0, &dot);
    // The figures up to here may leave ink. The next four have a NaN centre or a NaN or infinite
    // turn, so the page must be unchanged after them.
    const std::vector<COLORREF> placed = page.Snapshot();
    DeviceEllipsePS(&d.m, 128, 5, 5, &nan, 0, 0, 0, &dot);
    DeviceEllipsePS(&d.m, 135, 5, 5, &c, 0, 0, NAN, &dot);
    DeviceArcPS(&d.m, 128, 10, 10, &nan, &c, &c, 0, 0, 0, &dot);
    DevicePiePS(&d.m, 10, 10, &c, &c, &c, 0, 0, INFINITY, &dot);
    EXPECT_EQ(page.Snapshot(), placed);
    // The centre is valid here and only the end points or the turn are absurd. Ink on the page is
    // allowed, and only the guard pixels around it must stay untouched.
    DeviceArcPS(&d.m, 128, 10, 10, &c, &big, &nan, 0, 0, 0, &dot);
    DevicePiePS(&d.m, 10, 10, &c, &big, &big, 0, 0, 1e30, &dot);
    SCRIPTTABLEPRO t = Script::Table();
    d.m.SetScriptTable(&t, 0, nullptr);
    Script::log.clear();
    DeviceArcPS(&d.m, 129, 10, 10, &c, &big, &nan, 0, 0, 0, &dot);
    // Without this the second round would send its figures to the script callbacks instead of
    // drawing them.
    d.m.ClearScriptTable();
    EXPECT_EQ(page.ChangedGuardPixels(), 0);
  }
  // Taken after both rounds, so that an empty record, a null record and a null square can be shown
  // to change nothing on a page that already has ink.
  const std::vector<COLORREF> drawn = page.Snapshot();
  Poly empty({}, {});
  empty.data.Count = 0;
  IMGLINE l{0, 1};
  DeviceLine(&d.m, &empty.data, &l, 1, 100);
  DeviceLine(&d.m, nullptr, &l, 1, 100);
  EXPECT_EQ(pmetSquare(&d.m, nullptr, nullptr, 1), 0);
  EXPECT_EQ(page.Snapshot(), drawn);
  EXPECT_EQ(page.ChangedGuardPixels(), 0);
}

}  // namespace
}  // namespace kst
