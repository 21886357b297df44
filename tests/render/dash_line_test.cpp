// Dash lines on the screen and on devices: the record's element list and
// pixel values, the fitting of closed and open parts, thin pieces and
// bands, marks placed along the line, the device units and colours, the
// compound-sign mix, and records or coordinates that are corrupt. cairo's
// aliased dashed stroke judges the pieces on random polylines, on the
// screen and on a 300 dpi raster printer.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/kst_font_table.h"
#include "platform/kst_gdi.h"
#include "raster_fixture.h"
#include "render/kst_compound.h"
#include "render/kst_dash_line.h"
#include "render/kst_paint_seams.h"
#include "render/kst_sign_tables.h"
#include "vector_sign_builder.h"

#ifdef KST_TEST_CAIRO
#include <cairo.h>
#endif

namespace kst::test {
namespace {

struct Element {
  int32_t function;
  int32_t step;  // micrometres
  std::vector<char> params;
  int32_t lengthDelta = 0;
};

std::vector<char> LineParams(uint32_t colour, uint32_t thick) {
  std::vector<char> p(8);
  std::memcpy(p.data(), &colour, 4);
  std::memcpy(p.data() + 4, &thick, 4);
  return p;
}

// A dash record of the elements; Count is the element count unless given.
constexpr int32_t kAll = INT32_MAX;
std::vector<char> Dash(const std::vector<Element>& elements, int32_t last = 0, int32_t margin = 0,
                       int32_t count = kAll, int32_t lengthDelta = 0) {
  std::vector<char> r(sizeof(IMGDASH));
  for (const Element& e : elements) {
    const size_t at = r.size();
    r.resize(at + 12 + e.params.size());
    const int32_t length = static_cast<int32_t>(12 + e.params.size()) + e.lengthDelta;
    std::memcpy(r.data() + at, &length, 4);
    std::memcpy(r.data() + at + 4, &e.function, 4);
    std::memcpy(r.data() + at + 8, &e.step, 4);
    if (!e.params.empty()) std::memcpy(r.data() + at + 12, e.params.data(), e.params.size());
  }
  if (r.size() < kDashMinimumRecord) r.resize(kDashMinimumRecord);
  IMGDASH head{static_cast<int32_t>(r.size()) + lengthDelta,
               count != kAll ? count : static_cast<int32_t>(elements.size()), last, margin, 0};
  std::memcpy(r.data(), &head, sizeof(head));
  return r;
}

// Micrometres of n screen pixels at 3000 pixels per metre (rounded up so
// the truncated product gives n).
int32_t Px(int n) { return (n * 1000 + 2) / 3; }

Element Line(int px, uint32_t thick = 0, uint32_t colour = 0x0000FF) { return {128, Px(px), LineParams(colour, thick)}; }
Element Blank(int px) { return {127, Px(px), {}}; }

const IMGDASH* Rec(const std::vector<char>& r) { return reinterpret_cast<const IMGDASH*>(r.data()); }

TEST(DashLine, ElementListAndPixelValues) {
  Canvas c(32, 32);
  DashSequence q;
  // Too short, negative count, no element, zero sums.
  EXPECT_FALSE(ReadDashSequence(&c.metric, Rec(std::vector<char>(35, 0)), 1.0f, false, &q));
  std::vector<char> shortRecord = Dash({Line(60), Blank(40)});
  int32_t small = 35;
  std::memcpy(shortRecord.data(), &small, 4);
  EXPECT_FALSE(ReadDashSequence(&c.metric, Rec(shortRecord), 1.0f, false, &q));
  EXPECT_FALSE(ReadDashSequence(&c.metric, Rec(Dash({Line(60)}, 0, 0, -2)), 1.0f, false, &q));
  EXPECT_FALSE(ReadDashSequence(&c.metric, Rec(Dash({{128, 0, LineParams(0, 0)}, {127, -5, {}}})), 1.0f, false, &q));

  struct Case {
    const char* what;
    std::vector<char> record;
    int count;
  };
  std::vector<Element> many(33, Blank(2));
  many[0] = Line(5);
  std::vector<Case> cases = {
      {"33 elements use 32", Dash(many), 32},
      {"element length 0 ends the list", Dash({Line(6), {127, Px(4), {}, -12}, Line(6)}), 1},
      {"negative element length ends the list", Dash({Line(6), {127, Px(4), {}, -40}, Line(6)}), 1},
      {"element beyond the record ends the list", Dash({Line(6), Blank(4), {128, Px(4), LineParams(0, 0), 400}}), 2},
      {"a line without its colour and width ends the list", Dash({Line(6), {128, Px(4), {1, 2, 3, 4}}}), 1},
      {"a vector mark without its sign ends the list", Dash({Line(6), {149, Px(4), std::vector<char>(20)}}), 1},
      {"Count beyond the elements", Dash({Line(6), Blank(4)}, 0, 0, 1000), 2},
  };
  for (auto& cs : cases) {
    ASSERT_TRUE(ReadDashSequence(&c.metric, Rec(cs.record), 1.0f, false, &q)) << cs.what;
    EXPECT_EQ(q.count, cs.count) << cs.what;
  }
  // 140 is a blank of its length; pixel lengths and band widths.
  ASSERT_TRUE(ReadDashSequence(&c.metric, Rec(Dash({Line(60, 1000), {140, Px(40), {}}, Line(10, 500)})), 1.0f,
                               false, &q));
  EXPECT_EQ(q.e[1].kind, DashKind::Blank);
  EXPECT_DOUBLE_EQ(q.e[0].s, 60);
  EXPECT_DOUBLE_EQ(q.e[1].s, 40);
  EXPECT_DOUBLE_EQ(q.e[0].width, 3);  // 1000 micrometres: a band of 3
  EXPECT_DOUBLE_EQ(q.e[2].width, 1);  // 500: thin
  EXPECT_DOUBLE_EQ(q.C, 110);
  ASSERT_TRUE(ReadDashSequence(&c.metric, Rec(Dash({Line(60, 1000), Blank(40)})), 0.5f, false, &q));
  EXPECT_DOUBLE_EQ(q.e[0].width, 1);  // below scale 1 every line is thin
  EXPECT_DOUBLE_EQ(q.e[0].s, 30);
  ASSERT_TRUE(ReadDashSequence(&c.metric, Rec(Dash({Line(60), Blank(40)})), 0.01f, false, &q));
  EXPECT_DOUBLE_EQ(q.e[0].s, 12);  // the scale is raised to 0.2
  ASSERT_TRUE(ReadDashSequence(&c.metric, Rec(Dash({{128, 1, LineParams(0, 0)}, Blank(40)})), 1.0f, false, &q));
  EXPECT_DOUBLE_EQ(q.e[0].s, 1);  // a positive step below a pixel is one pixel
}

DashSequence Sequence(std::vector<std::pair<DashKind, double>> lengths, int last = 0, bool lastNegative = false) {
  DashSequence q;
  for (auto [kind, s] : lengths) {
    q.e[q.count].kind = kind;
    q.e[q.count].s = s;
    ++q.count;
  }
  q.last = last;
  q.lastNegative = lastNegative;
  for (int i = 0; i <= q.count - 1; ++i) {
    const bool mark = q.e[i].kind == DashKind::Vector || q.e[i].kind == DashKind::TrueType;
    (mark ? q.V : q.C) += q.e[i].s;
    if (i <= last) (mark ? q.Vl : q.Cl) += q.e[i].s;
  }
  return q;
}

TEST(DashLine, FittingOfClosedAndOpenParts) {
  using K = DashKind;
  const DashSequence lb = Sequence({{K::Line, 60}, {K::Blank, 40}});
  struct Case {
    const char* what;
    DashSequence q;
    double length;
    bool closed;
    int64_t n;
    int used;
    std::vector<double> d;
  } cases[] = {
      {"ring of 1000: ten unstretched", lb, 1000, true, 10, 2, {60, 40}},
      {"ring of 1049: ten stretched by 1.049", lb, 1049, true, 10, 2, {60 * 1.049, 40 * 1.049}},
      {"open, Last 0: ends on a line", lb, 1060, false, 11, 2, {60, 40}},
      {"open 1000, Last 0: n = round(9.4 + 1)", lb, 1000, false, 10, 2, {60 * 1000 / 960.0, 40 * 1000 / 960.0}},
      {"marks keep their length", Sequence({{K::Line, 30}, {K::Vector, 20}, {K::Blank, 50}}), 1100, true, 11, 3,
       {30 * 880 / 880.0, 20, 50}},
      {"marks keep theirs while lines stretch", Sequence({{K::Line, 30}, {K::Vector, 20}, {K::Blank, 50}}), 1150,
       true, 12, 3, {30 * 910 / 960.0, 20, 50 * 910 / 960.0}},
      {"six elements at 0.7 of a repetition use four",
       Sequence({{K::Line, 10}, {K::Blank, 10}, {K::Line, 10}, {K::Blank, 10}, {K::Line, 10}, {K::Blank, 10}}), 42,
       true, 1, 4, {5.25, 5.25, 5.25, 5.25}},
      {"a single element covers the part", Sequence({{K::Line, 100}}), 30, false, 1, 1, {31}},
      {"negative Last keeps the lengths", Sequence({{K::Line, 60}, {K::Blank, 40}}, 0, true), 30, false, 1, 2,
       {60, 40}},
  };
  for (auto& cs : cases) {
    const DashFitting f = FitDashPart(cs.q, cs.length, cs.closed);
    ASSERT_FALSE(f.skip) << cs.what;
    EXPECT_EQ(f.n, cs.n) << cs.what;
    ASSERT_EQ(f.used, cs.used) << cs.what;
    for (int i = 0; i < f.used; ++i) EXPECT_NEAR(f.d[i], cs.d[i], 1e-9) << cs.what << " element " << i;
  }
  // Line and mark totals both below a pixel: the part is skipped.
  const DashSequence tiny = Sequence({{K::Line, 0.45}, {K::Vector, 0.45}});
  EXPECT_TRUE(FitDashPart(tiny, 1.9, true).skip);
  EXPECT_EQ(FitDashPart(lb, 1000, false).end, 0);
  EXPECT_EQ(FitDashPart(lb, 1000, true).end, 1);
}

// Pixels of the drawn picture that are not the background.
PixelSet Ink(Canvas& c) {
  PixelSet s;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.At(x, y) != 0) s.insert({x, y});
  return s;
}

TEST(DashLine, PiecesBandsAndTheTable) {
  Canvas c(200, 40);
  Shape line{{{0, 20}, {199, 20}}};
  // 199 pixels, Last 0, line 20 / blank 20: n = round(179 / 40 + 1) = 5,
  // stretched by 199 / 180.
  std::vector<char> thin = Dash({Line(20), Blank(20)});
  ASSERT_EQ(CallSign(MainFunc, 158, &c.metric, line.Data(), thin.data(), thin.size(), 1.0f), 1);
  PixelSet ink = Ink(c);
  for (auto [x, y] : ink) EXPECT_EQ(y, 20);
  EXPECT_TRUE(ink.count({0, 20}));
  EXPECT_TRUE(ink.count({199, 20}));  // ends on a line
  EXPECT_FALSE(ink.count({33, 20}));   // inside the first blank (22.1 .. 44.2)
  EXPECT_NEAR(static_cast<double>(ink.size()), 5 * 22.1 + 5, 6);
  // The same record with wide lines: bands three rows high.
  c.Clear(0);
  std::vector<char> wide = Dash({Line(20, 1000), Blank(20)});
  DashLine(&c.metric, line.Data(), Rec(wide), 1.0f);
  ink = Ink(c);
  EXPECT_TRUE(ink.count({10, 19}) && ink.count({10, 20}) && ink.count({10, 21}));
  EXPECT_FALSE(ink.count({10, 17}) || ink.count({10, 23}));
  EXPECT_FALSE(ink.count({33, 20}));
  // A record longer than the caller's bytes is refused by the table.
  EXPECT_EQ(CallSign(MainFunc, 158, &c.metric, line.Data(), thin.data(), thin.size() - 1, 1.0f), 0);
}

TEST(DashLine, BandsJoinAcrossVertices) {
  Canvas c(80, 80);
  Shape bend{{{10, 10}, {60, 10}, {60, 70}}};
  std::vector<char> solid = Dash({Line(500, 2000)});  // one element of 7 pixels covering the part
  DashLine(&c.metric, bend.Data(), Rec(solid), 1.0f);
  PixelSet ink = Ink(c);
  // The outer corner of the bend is filled by the joining wedge.
  EXPECT_TRUE(ink.count({61, 8}) || ink.count({62, 9}));
  EXPECT_TRUE(ink.count({35, 10}) && ink.count({60, 40}));
}

TEST(DashLine, VectorMarksAlongTheLine) {
  Canvas c(200, 60);
  vectortest::SignBuilder b = vectortest::SignBuilder::Default();
  b.head.PosV = 0, b.head.PosH = 0;
  b.subjects[0].parms = {0x00FF00, 0};
  b.subjects[0].points = {{0, 0}, {0, -3000}};  // a tick of 9 pixels across the line, to its left
  std::vector<char> sign = b.Build();
  Shape line{{{0, 40}, {199, 40}}};
  std::vector<char> r = Dash({{149, Px(1), sign}, Blank(49)});
  DashLine(&c.metric, line.Data(), Rec(r), 1.0f);
  PixelSet ink = Ink(c);
  // Ticks stand up from the line at the starts of the repetitions.
  int ticks = 0;
  for (int x = 0; x < 200; ++x) ticks += ink.count({x, 35}) ? 1 : 0;
  EXPECT_GE(ticks, 3);
  EXPECT_LE(ticks, 6);
  EXPECT_TRUE(ink.count({0, 35}));
}

TEST(DashLine, MixRecolours) {
  Canvas c(100, 20);
  Shape line{{{0, 10}, {99, 10}}};
  std::vector<char> r = Dash({Line(20), Blank(20)});
  const VECTORMIX mix{0x00FF00, 0, 0, 100, -1, 100};
  ASSERT_EQ(ScreenDrawElementMixed(158, &c.metric, line.Data(), r.data(), r.size(), 1.0f, &mix), 1);
  PixelSet own = Ink(c);
  ASSERT_FALSE(own.empty());
  const uint32_t mixed = c.At(0, 10);
  c.Clear(0);
  DashLine(&c.metric, line.Data(), Rec(r), 1.0f);
  EXPECT_NE(c.At(0, 10), mixed);
}

TEST(DashLine, CorruptCoordinatesAndRecordsEndQuickly) {
  Canvas c(64, 64);
  // One-pixel elements on a line across two billion pixels: only the part
  // inside the picture is walked.
  std::vector<char> r = Dash({{128, 1, LineParams(0x0000FF, 0)}, {127, 1, {}}});
  Shape far{{{-2000000000, 30}, {2000000000, 30}, {2000000000, 2000000000}, {-2000000000, -2000000000}}};
  const auto start = std::chrono::steady_clock::now();
  DashLine(&c.metric, far.Data(), Rec(r), 1.0f);
  {
    TPaintMetric m;
    HDC dc = CreatePrinterDC(64, 64, 600);
    m.SetHDCMap(dc, 0, 0);
    pmetDashLine(&m, far.Data(), Rec(r), 1.0f);
    m.RestoreHDCMap();
    DeleteDC(dc);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  PixelSet ink = Ink(c);
  EXPECT_TRUE(ink.count({0, 30}) || ink.count({1, 30}));
  EXPECT_TRUE(ink.count({62, 30}) || ink.count({63, 30}));
  // Huge steps, margins and counts; negative steps.
  for (int32_t v : {0, -1, -2147483647 - 1, 2147483647}) {
    std::vector<char> bad = Dash({{128, v, LineParams(0, 2147483647u)}, {149, v, std::vector<char>(4)}, {127, v, {}}},
                                 v, v, v);
    Shape l{{{0, 0}, {63, 63}, {0, 63}, {0, 0}}};
    DashLine(&c.metric, l.Data(), Rec(bad), 1.0f);
    DashLine(&c.metric, l.Data(), Rec(bad), 1e30f);
  }
}

TEST(DashDevice, UnitsWidthsAndColours) {
  TPaintMetric m;
  HDC dc = CreatePrinterDC(400, 100, 600);
  m.SetHDCMap(dc, 0, 0);
  DashSequence q;
  // 2540 micrometres at 600 dpi are 60 device pixels; widths by the same
  // rounded conversion: 80 and 85 micrometres (1.9 and 2.0) are 2, 60 is 1.
  ASSERT_TRUE(ReadDashSequence(&m, Rec(Dash({{128, 2540, LineParams(0, 80)}, {127, 2540, {}},
                                             {128, 2540, LineParams(0, 85)}})),
                               1.0f, true, &q));
  EXPECT_DOUBLE_EQ(q.e[0].s, 60);
  EXPECT_DOUBLE_EQ(q.e[0].width, 2);
  ASSERT_TRUE(ReadDashSequence(&m, Rec(Dash({{128, 2540, LineParams(0, 60)}, {127, 2540, {}}})), 1.0f, true, &q));
  EXPECT_DOUBLE_EQ(q.e[0].width, 1);

  // Thin pieces are one device pixel; bands of two pixels are polygons.
  COLORREF white = 0xFFFFFF;
  m.SetPaletteMap(1, &white, 100);
  Shape line{{{0, 20}, {399, 20}}};
  pmetDashLine(&m, line.Data(), Rec(Dash({{128, 2540, LineParams(0xFF0000, 60)}, {127, 2540, {}}})), 1.0f);
  auto inked = [&](int x, int y) { return (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF; };
  EXPECT_TRUE(inked(30, 20));
  EXPECT_FALSE(inked(30, 19) || inked(30, 21));
  EXPECT_FALSE(inked(90, 20));
  Shape line2{{{0, 60}, {399, 60}}};
  pmetDashLine(&m, line2.Data(), Rec(Dash({{128, 2540, LineParams(0xFF0000, 200)}, {127, 2540, {}}})), 1.0f);
  EXPECT_TRUE(inked(30, 59) || inked(30, 61));
  EXPECT_TRUE(inked(30, 60));

  // Semantic 31002, read once per call, colours every piece unconverted.
  PaintSignAccess saved = PaintSigns();
  PaintSignAccess access = saved;
  static int reads;
  reads = 0;
  access.semanticColour = [](const POLYDATAEX*, int code, uint32_t* colour) {
    if (code != 31002) return 0;
    ++reads;
    *colour = 0x00FF00;
    return 1;
  };
  InstallPaintSignAccess(access);
  int semantics = 1;
  Shape line3{{{0, 80}, {399, 80}}};
  POLYDATAEX* d = line3.Data();
  d->Semantic = &semantics;
  pmetDashLine(&m, d, Rec(Dash({{128, 2540, LineParams(0xFF0000, 60)}, {127, 2540, {}}})), 1.0f);
  InstallPaintSignAccess(saved);
  EXPECT_EQ(reads, 1);
  const COLORREF green = GetPixel(dc, 30, 80) & 0xFFFFFF;
  const COLORREF red = GetPixel(dc, 30, 20) & 0xFFFFFF;
  EXPECT_NE(green, red);
  EXPECT_NE(green, 0xFFFFFFu);
  // Translucent maps draw through the sign primitives.
  m.SetTransparent(50);
  Shape line4{{{0, 90}, {399, 90}}};
  pmetDashLine(&m, line4.Data(), Rec(Dash({{128, 2540, LineParams(0x0000FF, 200)}, {127, 2540, {}}})), 1.0f);
  EXPECT_TRUE(inked(30, 90));
  m.RestoreHDCMap();
  DeleteDC(dc);
}

#ifdef KST_TEST_CAIRO
// The pieces the walk should draw, as cairo's aliased stroke of width 1
// with the fitted dash array and butt caps through the pixel centres.
PixelSet CairoDashes(const std::vector<DRAWPOINT>& pts, double on, double off, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  const double dashes[2] = {on, off};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_move_to(cr, pts[0].X + 0.5, pts[0].Y + 0.5);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].X + 0.5, pts[i].Y + 0.5);
  cairo_stroke(cr);
  cairo_surface_flush(s);
  PixelSet out;
  const unsigned char* px = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[y * stride + x]) out.insert({x, y});
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return out;
}

// Every pixel of a lies within one pixel of some pixel of b.
int Strays(const PixelSet& a, const PixelSet& b) {
  int n = 0;
  for (auto [x, y] : a) {
    bool near = false;
    for (int dy = -1; dy <= 1 && !near; ++dy)
      for (int dx = -1; dx <= 1 && !near; ++dx) near = b.count({x + dx, y + dy}) > 0;
    n += near ? 0 : 1;
  }
  return n;
}

// Random open polylines of axis-parallel and slanted segments.
std::vector<std::vector<DRAWPOINT>> RandomPolylines(int count, int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> xs(10, w - 10), ys(10, h - 10);
  std::vector<std::vector<DRAWPOINT>> out;
  for (int i = 0; i < count; ++i) {
    std::vector<DRAWPOINT> p{{xs(rng), ys(rng)}};
    for (int k = 0; k < 4; ++k) p.push_back({xs(rng), ys(rng)});
    out.push_back(p);
  }
  return out;
}

// The fitted lengths of line 40 / blank 20 (Last 0) on a polyline, from
// the fitting rule of an open part.
std::pair<double, double> Fitted(const std::vector<DRAWPOINT>& p, double line, double blank) {
  double length = 0;
  for (size_t i = 1; i < p.size(); ++i) length += std::hypot(p[i].X - p[i - 1].X, p[i].Y - p[i - 1].Y);
  const double T = line + blank;
  const double n = std::max(1.0, std::floor((length - line) / T + 1 + 0.5));
  const double K = (n - 1) * T + line;
  return {line * length / K, blank * length / K};
}

TEST(DashLineReference, ScreenPiecesMatchCairo) {
  const int w = 240, h = 240;
  for (const auto& poly : RandomPolylines(12, w, h, 51)) {
    Canvas c(w, h);
    Shape s;
    s.Add(poly);
    DashLine(&c.metric, s.Data(), Rec(Dash({Line(40), Blank(20)})), 1.0f);
    const auto [on, off] = Fitted(poly, 40, 20);
    const PixelSet ours = Ink(c), ref = CairoDashes(poly, on, off, w, h);
    ASSERT_FALSE(ref.empty());
    // Within one pixel both ways, pieces ending within a pixel of cairo's.
    EXPECT_LE(Strays(ours, ref), 2) << "ours beyond cairo";
    EXPECT_LE(Strays(ref, ours), 2) << "cairo beyond ours";
    const double pieces = std::ceil(ref.size() / std::max(1.0, on));
    EXPECT_NEAR(static_cast<double>(ours.size()), static_cast<double>(ref.size()), 6 * pieces + 8);
  }
}

TEST(DashLineReference, PrinterPiecesMatchCairoAt300Dpi) {
  const int w = 600, h = 600;
  for (const auto& poly : RandomPolylines(6, w, h, 300)) {
    TPaintMetric m;
    HDC dc = CreatePrinterDC(w, h, 300);
    m.SetHDCMap(dc, 0, 0);
    COLORREF white = 0xFFFFFF;
    m.SetPaletteMap(1, &white, 100);
    Shape s;
    s.Add(poly);
    // 2540 micrometres are 30 device pixels at 300 dpi; 1270 are 15.
    pmetDashLine(&m, s.Data(), Rec(Dash({{128, 2540, LineParams(0x000000, 0)}, {127, 1270, {}}})), 1.0f);
    PixelSet ours;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) ours.insert({x, y});
    const auto [on, off] = Fitted(poly, 30, 15);
    const PixelSet ref = CairoDashes(poly, on, off, w, h);
    EXPECT_LE(Strays(ours, ref), 2);
    EXPECT_LE(Strays(ref, ours), 2);
    m.RestoreHDCMap();
    DeleteDC(dc);
  }
}
#endif

}  // namespace
}  // namespace kst::test
