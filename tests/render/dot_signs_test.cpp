// Shifted and double lines, the dotted line signs on the screen and on
// devices: the worked cases of the offset builder and loop cutting, pixel
// shifts, bands beside the line, the device pattern fitting seen through a
// recording script table, and records that are short, inconsistent or hold
// extreme values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_gdi.h"
#include "platform/kst_raster.h"
#include "raster_fixture.h"
#include "render/kst_dot_device.h"
#include "render/kst_dot_signs.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_shift_line.h"
#include "render/kst_sign_tables.h"

inline bool operator==(const DRAWPOINT& a, const DRAWPOINT& b) { return a.X == b.X && a.Y == b.Y; }

namespace kst::test {
namespace {

using Points = std::vector<DRAWPOINT>;

Points Shifted(Points in, int32_t shift) {
  Points out(in.size() * 2 + 2);
  int n = ShiftLineByValue(out.data(), in.data(), static_cast<int32_t>(in.size()), shift);
  out.resize(static_cast<size_t>(n));
  return out;
}

TEST(ShiftLine, OffsetsAndLoopCutting) {
  struct Case {
    const char* what;
    Points in;
    int32_t shift;
    Points out;
  } cases[] = {
      {"right of a line going right", {{0, 0}, {100, 0}}, 10, {{0, 10}, {100, 10}}},
      {"left of it", {{0, 0}, {100, 0}}, -10, {{0, -10}, {100, -10}}},
      {"a single point", {{5, 5}}, 3, {{5, 8}}},
      {"a right angle before loop cutting", {{0, 0}, {100, 0}, {100, 100}}, 10, {{0, 10}, {100, 10}, {89, 0}, {89, 99}}},
  };
  for (auto& c : cases) EXPECT_EQ(Shifted(c.in, c.shift), c.out) << c.what;
  Points bend = Shifted({{0, 0}, {100, 0}, {100, 100}}, 10);
  bend.resize(static_cast<size_t>(DeleteNooseInLine(bend.data(), static_cast<int32_t>(bend.size()))));
  EXPECT_EQ(bend, (Points{{0, 10}, {89, 10}, {89, 99}}));
  DRAWPOINT none;
  EXPECT_EQ(ShiftLineByValue(&none, nullptr, 3, 1), 0);
  EXPECT_EQ(ShiftLineByValue(&none, bend.data(), 0, 1), 0);
}

TEST(ShiftLine, CrossingsFarOffThePicture) {
  // Products of coordinates beyond 46,341 overflow 32 bits; the side test
  // must still see that these segments cross at (1000000, 1000000).
  const DRAWPOINT a[2] = {{0, 0}, {2000000, 2000000}}, b[2] = {{0, 2000000}, {2000000, 0}};
  DRAWPOINT cross{};
  EXPECT_EQ(SeekLineCross(a, b, &cross), 1);
  EXPECT_EQ(cross, (DRAWPOINT{1000000, 1000000}));
  const DRAWPOINT c[2] = {{3000000, 0}, {3000000, 10}};
  EXPECT_EQ(SeekLineCross(a, c, &cross), 0);
  const DRAWPOINT parallel[2] = {{0, 5}, {2000000, 2000005}};
  EXPECT_EQ(SeekLineCross(a, parallel, &cross), 0);
}

TEST(ShiftLine, ClosedSquareStaysClosed) {
  Canvas canvas(64, 64);
  DRAWPOINT square[5] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
  DRAWPOINT* out = nullptr;
  int32_t n = BuildShiftLine(&canvas.metric, &out, square, 5, 5);  // inwards: right of a clockwise ring on screen
  ASSERT_GT(n, 3);
  EXPECT_NE(out, square);
  EXPECT_EQ(out[0], out[n - 1]);
  EXPECT_EQ(out[0], (DRAWPOINT{15, 15}));
  // Shift 0 and no context.
  EXPECT_EQ(BuildShiftLine(&canvas.metric, &out, square, 5, 0), 5);
  EXPECT_EQ(out, square);
  EXPECT_EQ(BuildShiftLine(nullptr, &out, square, 5, 3), 0);
  // A part already in the work area is not shifted again.
  DRAWPOINT* again = nullptr;
  DRAWPOINT* first = nullptr;
  int32_t m = BuildShiftLine(&canvas.metric, &first, square, 5, 5);
  EXPECT_EQ(BuildShiftLine(&canvas.metric, &again, first, m, 5), m);
  EXPECT_EQ(again, first);
}

TEST(ShiftLine, PixelShiftsOfDrawingAndHitTest) {
  struct Case {
    int32_t shift;
    float scale;
    int32_t drawn, tested;
  } cases[] = {{30000, 1.0f, 80, 16}, {-30000, 1.0f, -80, -16}, {2500, 2.0f, 20, 20}, {-20000, 1.0f, -80, -80},
               {20001, 0.5f, 40, 8},  {0, 1.0f, 0, 0},            {1000, 1e30f, 1000000, 1000000}};
  for (auto c : cases) {
    EXPECT_EQ(ShiftLinePixels(c.shift, c.scale, false), c.drawn) << c.shift;
    EXPECT_EQ(ShiftLinePixels(c.shift, c.scale, true), c.tested) << c.shift;
  }
  EXPECT_EQ(ShiftDotMicrometres(25000), 4000);
  EXPECT_EQ(ShiftDotMicrometres(-20000), -20000);
}

// A shift record with an embedded element.
std::vector<char> ShiftRecord(int32_t shift, uint16_t number, std::vector<uint32_t> params, int lengthDelta = 0,
                              int elementDelta = 0) {
  std::vector<char> r(12 + params.size() * 4);
  uint32_t length = static_cast<uint32_t>(r.size() + lengthDelta);
  uint16_t element = static_cast<uint16_t>(4 + params.size() * 4 + elementDelta);
  std::memcpy(r.data(), &length, 4);
  std::memcpy(r.data() + 4, &shift, 4);
  std::memcpy(r.data() + 8, &element, 2);
  std::memcpy(r.data() + 10, &number, 2);
  std::memcpy(r.data() + 12, params.data(), params.size() * 4);
  return r;
}

TEST(ShiftLine, ScreenDrawingAndBadRecords) {
  struct Case {
    const char* what;
    std::vector<char> record;
    bool draws;
    int row;  // where a drawn line lies
  } cases[] = {
      {"30000 is drawn 80 pixels to the right", ShiftRecord(30000, 128, {0x0000FF, 0}), true, 100},
      {"shift 0 draws on the line", ShiftRecord(0, 128, {0x0000FF, 0}), true, 20},
      {"element past the record", ShiftRecord(2500, 128, {0x0000FF, 0}, 0, 4), false, 0},
      {"record length past the bytes", ShiftRecord(2500, 128, {0x0000FF, 0}, 8), false, 0},
      {"element number above 255", ShiftRecord(2500, 300, {0x0000FF, 0}), false, 0},
      {"element shorter than its function", ShiftRecord(2500, 128, {0x0000FF}), false, 0},
  };
  for (auto& c : cases) {
    Canvas canvas(128, 128);
    Shape line{{{10, 20}, {100, 20}}};
    CallSign(MainFunc, 159, &canvas.metric, line.Data(), c.record.data(), c.record.size(), 1.0f);
    PixelSet ink = canvas.Where(0x00FF0000);  // 0x0000FF as a screen pixel
    EXPECT_EQ(!ink.empty(), c.draws) << c.what;
    if (c.draws) {
      EXPECT_EQ(ink.count({50, c.row}), 1u) << c.what;
    }
  }
}

TEST(DoubleLine, BlackBandWithAWhiteMiddle) {
  Canvas canvas(64, 64);
  canvas.Clear(0x00808080);
  Shape line{{{5, 30}, {60, 30}}};
  const IMGDOUBLELINE record{{0x000000, 1000}, {0xFFFFFF, 500}};
  CallSign(MainFunc, 131, &canvas.metric, line.Data(), reinterpret_cast<const char*>(&record), sizeof(record), 1.0f);
  std::vector<uint32_t> column;
  for (int y = 26; y <= 33; ++y) column.push_back(canvas.At(30, y) & 0xFFFFFF);
  // Four rows 28..31 black, the two middle ones 29, 30 white over them.
  EXPECT_EQ(column, (std::vector<uint32_t>{0x808080, 0x808080, 0, 0xFFFFFF, 0xFFFFFF, 0, 0x808080, 0x808080}));
}

// Rows of ink on column x.
std::vector<int> InkRows(Canvas& canvas, int x, uint32_t ink) {
  std::vector<int> rows;
  for (int y = 0; y < canvas.height; ++y)
    if ((canvas.At(x, y) & 0xFFFFFF) == ink) rows.push_back(y);
  return rows;
}

TEST(DotSigns, BandsBesideTheLineAndScales) {
  // 134 and 145 at scale 3 with Thick 1000: 12 and 6 pixels of band; the
  // right band starts its own width from the axis (shift +T), the left one
  // (shift -T) lies against it.
  const IMGLINEDOT record{{0xFFFFFF, 0}, {0x0000FF, 1000, 250000, 0}};
  const char* parm = reinterpret_cast<const char*>(&record);
  struct Case {
    int number;
    std::vector<int> rows;
  } cases[] = {{134, {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63}}, {145, {34, 35, 36, 37, 38, 39}}};
  for (auto& c : cases) {
    Canvas canvas(128, 128);
    Shape line{{{10, 40}, {120, 40}}};
    CallSign(MainFunc, c.number, &canvas.metric, line.Data(), parm, sizeof(record), 3.0f);
    EXPECT_EQ(InkRows(canvas, 60, 0xFF0000), c.rows) << c.number;
  }
  // 129: at scale 0.5 the dash keeps its natural length, the thickness halves.
  const IMGDOT dot{0x0000FF, 1000, 2500, 1250};
  Canvas half(128, 64), whole(128, 64);
  Shape line{{{0, 30}, {127, 30}}};
  CallSign(MainFunc, 129, &half.metric, line.Data(), reinterpret_cast<const char*>(&dot), sizeof(dot), 0.5f);
  CallSign(MainFunc, 129, &whole.metric, line.Data(), reinterpret_cast<const char*>(&dot), sizeof(dot), 1.0f);
  EXPECT_EQ(InkRows(half, 0, 0xFF0000), (std::vector<int>{29, 30}));
  EXPECT_EQ(InkRows(whole, 0, 0xFF0000), (std::vector<int>{28, 29, 30, 31}));
  for (int x = 0; x < 20; ++x) EXPECT_EQ(half.At(x, 30), whole.At(x, 30)) << x;  // dash 10, gap 5
}

TEST(DotSigns, ShortRecordsAndExtremeValues) {
  const uint32_t big[8] = {0x0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x0000FF, 0xFFFFFFFF, 0};
  const char* parm = reinterpret_cast<const char*>(big);
  struct Case {
    int number;
    size_t length;
  } shortOnes[] = {{129, 15}, {130, 23}, {131, 15}, {132, 31}, {133, 31}, {134, 23}, {145, 23}, {148, 19}, {159, 11},
                   {169, 27}};
  for (auto c : shortOnes) {
    Canvas canvas(32, 32);
    Shape line{{{1, 10}, {30, 10}}};
    CallSign(MainFunc, c.number, &canvas.metric, line.Data(), parm, c.length, 1.0f);
    EXPECT_EQ(canvas.Where(0).size(), 32u * 32u) << c.number;
  }
  // Lengths near 0xFFFFFFFF and coordinates of +-6.3 million: bounded work,
  // nothing outside the picture (the sanitizer watches the writes).
  for (int number : {129, 130, 132, 133, 134, 145, 148, 169}) {
    for (float scale : {1.0f, 1000.0f}) {
      Canvas canvas(32, 32);
      Shape line{{{-6300000, -6300000}, {6300000, 6300000}, {6300000, -6300000}}};
      CallSign(MainFunc, number, &canvas.metric, line.Data(), parm, sizeof(big), scale);
      SUCCEED();
    }
  }
  // Parts with negative counts end the drawing.
  Canvas canvas(32, 32);
  Shape line{{{1, 10}, {30, 10}}};
  line.counts[0] = -5;
  const IMGDOT dot{0x0000FF, 250, 250, 250};
  CallSign(MainFunc, 129, &canvas.metric, line.Data(), reinterpret_cast<const char*>(&dot), sizeof(dot), 1.0f);
  EXPECT_EQ(canvas.Where(0).size(), 32u * 32u);
}

// ---- Devices ---------------------------------------------------------------

struct Recorder {
  static std::vector<std::vector<DRAWPOINT>> lines;
  static std::vector<std::vector<int32_t>> dashes;
  static int32_t Polyline(const POINT* p, int32_t n, void*) {
    std::vector<DRAWPOINT> v;
    for (int i = 0; i < n; ++i) {
      DRAWPOINT d;
      std::memcpy(&d, p + i, sizeof(d));
      v.push_back(d);
    }
    lines.push_back(v);
    return 1;
  }
  // Polygons are kept as their first part.
  static int32_t Polygon(const POINT* p, const int32_t* counts, int32_t parts, void*) {
    return parts > 0 ? Polyline(p, counts[0], nullptr) : 1;
  }
  static int32_t Dash(COLORREF, int32_t, int32_t w, int32_t d, int32_t b, void*) {
    dashes.push_back({w, d, b});
    return 1;
  }
  static int32_t Pen(COLORREF, int32_t, int32_t, void*) { return 1; }
};
std::vector<std::vector<DRAWPOINT>> Recorder::lines;
std::vector<std::vector<int32_t>> Recorder::dashes;

struct RecordingDevice {
  TPaintMetric m;
  HDC dc = CreatePrinterDC(200, 200, 96);
  RecordingDevice() {
    m.SetHDCMap(dc, 0, 0);
    SCRIPTTABLEPRO t{};
    t.Polyline = Recorder::Polyline;
    t.Pen = Recorder::Pen;
    t.Dash = Recorder::Dash;
    t.Polygon = Recorder::Polygon;
    m.SetScriptTable(&t, 1, nullptr);
    Recorder::lines.clear();
    Recorder::dashes.clear();
  }
  ~RecordingDevice() {
    m.ClearScriptTable();
    m.RestoreHDCMap();
    DeleteDC(dc);
  }
};

TEST(DotDevice, PatternFittedToEachPart) {
  double dash = 0, gap = 0;
  ASSERT_TRUE(FitDashPattern(95, false, 10, 10, &dash, &gap));
  EXPECT_DOUBLE_EQ(dash, 9.5);
  EXPECT_DOUBLE_EQ(gap, 9.5);
  ASSERT_TRUE(FitDashPattern(5, false, 10, 10, &dash, &gap));
  EXPECT_DOUBLE_EQ(dash, 6.0);  // shorter than half a period: one piece
  EXPECT_DOUBLE_EQ(gap, 0.0);
  EXPECT_FALSE(FitDashPattern(95, false, 0, 0, &dash, &gap));

  RecordingDevice dev;
  Shape line{{{0, 10}, {95, 10}}};
  const DOTTHICKPARM parm{10, 10, 1, 0};
  DeviceDotOneImage(&dev.m, line.Data(), &parm);
  // Half a dash at each end, four whole dashes between.
  std::vector<std::pair<int, int>> pieces;
  for (auto& l : Recorder::lines) pieces.push_back({l.front().X, l.back().X});
  EXPECT_EQ(pieces, (std::vector<std::pair<int, int>>{{0, 5}, {14, 24}, {33, 43}, {52, 62}, {71, 81}, {90, 95}}));
}

TEST(DotDevice, ClosedRingMeetsAtItsFirstPoint) {
  RecordingDevice dev;
  Shape ring{{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}};  // 40 pixels, one period of 40 would fit
  const DOTTHICKPARM parm{20, 20, 1, 0};
  DeviceDotOneImage(&dev.m, ring.Data(), &parm);
  ASSERT_GE(Recorder::lines.size(), 3u);  // two periods: 2 whole dashes split by vertices, 2 halves
  EXPECT_EQ(Recorder::lines.front().front(), (DRAWPOINT{10, 10}));
  EXPECT_EQ(Recorder::lines.back().back(), (DRAWPOINT{10, 10}));
}

TEST(DotDevice, PenDashesAndTheirFallback) {
  {
    RecordingDevice dev;
    Shape line{{{0, 10}, {150, 10}}};
    const IMGDOT dot{0, 6, 9, 5};  // 3 x 6 >= 2 x 9: the dashed pen
    DeviceNewDashPS(&dev.m, line.Data(), &dot, 6.0);
    EXPECT_EQ(Recorder::dashes, (std::vector<std::vector<int32_t>>{{6, 9, 5}}));
  }
  {
    // A dash across three vertices is one polyline with its joins.
    RecordingDevice dev;
    Shape zigzag{{{0, 0}, {4, 0}, {4, 4}, {8, 4}, {8, 8}, {60, 8}}};
    const IMGDOT dot{0, 1, 30, 20};
    DeviceNewDashPS(&dev.m, zigzag.Data(), &dot, 1.0);
    ASSERT_FALSE(Recorder::lines.empty());
    EXPECT_TRUE(Recorder::dashes.empty());
    const auto& first = Recorder::lines.front();
    EXPECT_EQ(first.front(), (DRAWPOINT{0, 0}));
    EXPECT_GE(first.size(), 5u);
  }
}

// A pen-drawn dash that runs to the end of a part goes on into the next
// part when that starts at the same point, and is drawn as one polyline
// through the joint; a part that starts elsewhere begins its own dash.
TEST(DotDevice, PenDashGoesOnIntoTheNextPartFromTheSamePoint) {
  const IMGDOT dot{0, 1, 20, 10};
  auto through = [](const std::vector<DRAWPOINT>& l, DRAWPOINT p) {
    for (size_t i = 1; i + 1 < l.size(); ++i)
      if (l[i].X == p.X && l[i].Y == p.Y) return true;
    return false;
  };
  {
    RecordingDevice dev;
    Shape joined{{{0, 10}, {50, 10}}, {{50, 10}, {50, 60}}};
    DeviceNewDashPS(&dev.m, joined.Data(), &dot, 1.0);
    // Per part: half a dash, a dash, half a dash; the two halves at the
    // joint are one dash.
    ASSERT_EQ(Recorder::lines.size(), 5u);
    EXPECT_TRUE(through(Recorder::lines[2], DRAWPOINT{50, 10}));
    EXPECT_EQ(Recorder::lines.front().front(), (DRAWPOINT{0, 10}));
    EXPECT_EQ(Recorder::lines.back().back(), (DRAWPOINT{50, 60}));
  }
  {
    RecordingDevice dev;
    Shape apart{{{0, 10}, {50, 10}}, {{60, 10}, {60, 60}}};
    DeviceNewDashPS(&dev.m, apart.Data(), &dot, 1.0);
    EXPECT_EQ(Recorder::lines.size(), 6u);
  }
  {
    // The dash carried into a part too short to draw is drawn by itself.
    RecordingDevice dev;
    Shape stub{{{0, 10}, {50, 10}}, {{50, 10}}};
    DeviceNewDashPS(&dev.m, stub.Data(), &dot, 1.0);
    ASSERT_EQ(Recorder::lines.size(), 3u);
    EXPECT_EQ(Recorder::lines.back().back(), (DRAWPOINT{50, 10}));
  }
}

TEST(DotDevice, NoColourLeavesTheModeAndTranslucentRestoresCopyPen) {
  TPaintMetric m;
  HDC dc = CreatePrinterDC(64, 64, 96);
  m.SetHDCMap(dc, 0, 0);
  Shape line{{{0, 10}, {60, 10}}};
  const IMGDOT none{0xFFFFFFFF, 250, 1000, 1000};
  xwSetROPMode(dc, kR2XorPen);
  pmetDot(&m, line.Data(), &none, 1.0f);
  EXPECT_EQ(xwGetROPMode(dc), kR2XorPen);
  m.SetTransparent(60);
  pmetDot(&m, line.Data(), &none, 1.0f);
  EXPECT_EQ(xwGetROPMode(dc), kR2CopyPen);
  m.RestoreHDCMap();
  DeleteDC(dc);
}

TEST(DotDevice, PrinterAt600DpiWritesACheckedPng) {
  KST_NEED(HasProgram("pngcheck"), "pngcheck");
  ScratchDir dir("dotdevice");
  TPaintMetric m;
  const int w = 600, h = 400;
  HDC dc = CreatePrinterDC(w, h, 600);
  m.SetHDCMap(dc, 0, 0);
  COLORREF white = 0xFFFFFF;
  m.SetPaletteMap(1, &white, 100);
  Shape line{{{20, 50}, {580, 50}, {580, 350}, {20, 350}, {20, 50}}};
  const IMGDOT thin{0x0000FF, 100, 2000, 1000}, thick{0xFF0000, 600, 3000, 1500};
  const IMGLINEDOT both{{0x00FF00, 200}, {0x000000, 200, 1500, 500}};
  for (const SignTable* t : {&FillFunc, &FillFuncPS, &GlassFunc}) {
    CallSign(*t, 129, &m, line.Data(), reinterpret_cast<const char*>(&thin), sizeof(thin), 1.0f);
    CallSign(*t, 129, &m, line.Data(), reinterpret_cast<const char*>(&thick), sizeof(thick), 1.0f);
    CallSign(*t, 130, &m, line.Data(), reinterpret_cast<const char*>(&both), sizeof(both), 1.0f);
  }
  SurfaceInfo s{};
  ASSERT_TRUE(GetSurface(dc, &s));
  int ink = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ink += (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(ink, 1000);
  const std::string png = dir.file("printer.png");
  ASSERT_TRUE(SavePng(png, s.top, s.width, s.height, s.step, false));
  EXPECT_NE(CommandOutput("pngcheck " + png + " 2>&1").find("OK"), std::string::npos);
  m.RestoreHDCMap();
  DeleteDC(dc);
}

// Dashes are walked element by element only within reach of the page: the
// part of a pattern that shows is pixel for pixel the one drawn on a page
// large enough to hold the whole line, and a line from near -2^31 to near
// 2^31 passes over the rest in one step.
TEST(DotDevice, DashesClipToThePageAndKeepTheirPhase) {
  struct Drawer {
    const char* name;
    void (*draw)(TPaintMetric* m, const POLYDATAEX* d);
  };
  const Drawer drawers[] = {
      {"one-pixel dashes",
       [](TPaintMetric* m, const POLYDATAEX* d) {
         const DOTTHICKPARM parm{7, 11, 1, 0x0000FF};
         DeviceDotOneImage(m, d, &parm);
       }},
      {"band dashes",
       [](TPaintMetric* m, const POLYDATAEX* d) {
         const DOTTHICKPARM parm{6, 13, 5, 0x00A000};
         DeviceDotThickImage(m, d, 5.0, &parm);
       }},
      {"pen dashes",
       [](TPaintMetric* m, const POLYDATAEX* d) {
         const IMGDOT dot{0xA00000, 3, 17, 9};
         DeviceNewDashPS(m, d, &dot, 3.0);
       }},
  };
  auto draw = [](const Drawer& drawer, int width, Shape& shape) {
    TPaintMetric m;
    HDC dc = CreatePrinterDC(width, 120, 96);
    m.SetHDCMap(dc, 0, 0);
    COLORREF white = 0xFFFFFF;
    m.SetPaletteMap(1, &white, 100);
    drawer.draw(&m, shape.Data());
    std::vector<COLORREF> page;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) page.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    m.RestoreHDCMap();
    DeleteDC(dc);
    return page;
  };
  for (const Drawer& drawer : drawers) {
    // In from far right of the small page, a bend on it, out at its bottom
    // and back; the large page holds all of it.
    Shape line{{{1490, 20}, {90, 60}, {40, 300}, {-2, 7}}};
    const std::vector<COLORREF> whole = draw(drawer, 1500, line), clipped = draw(drawer, 160, line);
    int ink = 0;
    for (COLORREF c : whole) ink += c != 0xFFFFFF;
    EXPECT_GT(ink, 60) << drawer.name;
    EXPECT_TRUE(whole == clipped) << drawer.name;
  }
  // Near the ends of the coordinate range, through the page and back.
  for (const Drawer& drawer : drawers) {
    RecordingDevice dev;
    Shape far{{{-2147483000, 100}, {2147483000, 140}, {60, 20}}};
    drawer.draw(&dev.m, far.Data());
    size_t pieces = Recorder::lines.size(), onPage = 0;
    for (const auto& l : Recorder::lines)
      for (const DRAWPOINT& q : l) onPage += q.X >= 0 && q.X < 200 && q.Y >= 0 && q.Y < 200;
    EXPECT_LT(pieces, 200u) << drawer.name;
    EXPECT_GT(onPage, 4u) << drawer.name;
  }
}

}  // namespace
}  // namespace kst::test
