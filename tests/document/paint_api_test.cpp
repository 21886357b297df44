// Painting a document and single objects through the C interface into a
// DIB-backed device context: the picture, the rectangle's corner as the
// viewport origin and its restoration, the frame fitted into a size with
// the view scale given back, a paint context of the document's own,
// printing, and null or foreign handles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/object_semantics.h"
#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "objects/kst_objmap.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "render/kst_render_seams.h"

namespace kst::test {
namespace {

constexpr COLORREF kBack = 0xCECECE;

class PaintApi : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
    const std::vector<SheetObjectLayout> objects = {
        PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
        PaintObject(0, kPaintRedLine, {50, 5, 50, 95}), PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})};
    doc_ = mapOpenDataUn(Utf8ToUtf16(WritePaintMap(dir_.path(), objects, 100, 100)).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ReadyMetrePixelView(Doc(doc_)->GetPaintControl(), 100, 100);
    dc_ = CreateDibDC(100, 100, nullptr);
    ASSERT_NE(dc_, 0);
  }
  void TearDown() override {
    if (dc_) DeleteDC(dc_);
    if (doc_) mapCloseData(doc_);
    SetMessageEnable(messages_);
  }
  // The pixel of plane point (X, Y).
  COLORREF Plane(int x, int y) const { return GetPixel(dc_, y, 100 - x); }
  void Clear(COLORREF colour) {
    RECT all{0, 0, 100, 100};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }

  ScratchDir dir_{"paint_api"};
  int messages_ = 0;
  HMAP doc_ = 0;
  HDC dc_ = 0;
};

TEST_F(PaintApi, TheDocumentPaintsIntoADeviceContext) {
  RECT rect{0, 0, 100, 100};
  ASSERT_EQ(mapPaint95(doc_, dc_, 0, &rect), 1);
  EXPECT_EQ(Plane(3, 3), kBack);
  EXPECT_EQ(Plane(30, 30), kPaintGreen);
  EXPECT_EQ(Plane(50, 20), kPaintRed);
  EXPECT_EQ(Plane(50, 50), kPaintBlue);

  // Erase -2 paints over what is there; the back colour is the document's.
  Clear(0x0000AA);
  EXPECT_EQ(mapSetBackColor(doc_, 0x00AA00), 0x00AA00u);
  ASSERT_EQ(mapPaint95Ex(doc_, dc_, -2, &rect, 1), 1);
  EXPECT_EQ(Plane(3, 3), COLORREF(0x0000AA));
  EXPECT_EQ(Plane(30, 30), kPaintGreen);
  ASSERT_EQ(mapPaint95(doc_, dc_, 0, &rect), 1);
  EXPECT_EQ(Plane(3, 3), COLORREF(0x00AA00));

  // mapPaint draws the rectangle at the viewport origin plus its corner
  // and gives the origin back.
  Clear(0);
  SetViewportOrgEx(dc_, 5, 0, nullptr);
  RECT part{0, 0, 40, 100};
  mapPaint(doc_, dc_, 0, &part);
  POINT origin{};
  ASSERT_TRUE(GetViewportOrgEx(dc_, &origin));
  EXPECT_EQ(origin.x, 5);
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(dc_, 2, 50), COLORREF(0)) << "left of the origin";
  EXPECT_EQ(GetPixel(dc_, 30, 70), kPaintGreen);
}

TEST_F(PaintApi, AFrameFitsTheSizeAndTheScaleComesBack) {
  const int scale = mapGetShowScale(doc_);
  DFRAME frame{0, 0, 50, 50};  // the south-west quarter into 100 x 100
  EXPECT_EQ(mapPaintByFrame(doc_, dc_, 0, &frame, 0, 100), 0);
  EXPECT_EQ(mapPaintByFrame(doc_, dc_, 0, nullptr, 100, 100), 0);
  Clear(0);
  ASSERT_EQ(mapPaintByFrameEx(doc_, dc_, 0, &frame, 100, 100, 0), 1);
  EXPECT_EQ(mapGetShowScale(doc_), scale);
  EXPECT_EQ(Plane(2, 2), kBack);
  EXPECT_EQ(Plane(60, 60), kPaintGreen) << "plane (30, 30) at twice the size";
  EXPECT_EQ(Plane(98, 40), kPaintRed) << "the red line along X = 50 at the top edge";

  // A paint context of the document's own; none is refused.
  HPAINT paint = mapCreatePaintControl(doc_);
  ReadyMetrePixelView(*reinterpret_cast<TPaintControl*>(paint), 100, 100);
  Clear(0);
  EXPECT_EQ(mapPaintByFramePro(doc_, dc_, 0, &frame, 100, 100, 0, 0, paint), 1);
  EXPECT_EQ(Plane(60, 60), kPaintGreen);
  EXPECT_EQ(mapPaintByFramePro(doc_, dc_, 0, &frame, 100, 100, 0, 0, 0), 0);
  mapFreePaintControl(paint);
  EXPECT_EQ(mapPaintByFramePro(doc_, dc_, 0, &frame, 100, 100, 0, 0, paint), 0) << "freed";
}

TEST_F(PaintApi, OneObjectOverThePicture) {
  HOBJ info = mapCreateObject(doc_, 1, 0, 0);
  ASSERT_NE(info, 0);
  ASSERT_NE(mapReadObjectByNumber(doc_, 0, info, 1, 2), 0);  // the red line
  Clear(0xFFFFFF);
  RECT rect{0, 0, 100, 100};
  EXPECT_EQ(mapPaintObject95(doc_, dc_, &rect, info), 1);
  EXPECT_EQ(Plane(50, 20), kPaintRed);
  EXPECT_EQ(Plane(30, 30), kBack) << "the background, then only the line";
  EXPECT_EQ(Plane(20, 50), kBack);
  Clear(0xFFFFFF);
  EXPECT_EQ(mapPaintObject(doc_, dc_, &rect, info), 1);
  EXPECT_EQ(Plane(50, 20), kPaintRed);
  EXPECT_EQ(mapPaintObjectEx(doc_, dc_, &rect, info, 1, 1), 1);
  EXPECT_EQ(mapPaintObject95Ex(doc_, dc_, &rect, info, 1), 1);
  EXPECT_EQ(Doc(doc_)->GetPaintControl().GetOutTextWithAlpha(), 0);

  EXPECT_EQ(mapPaintObject(doc_, 0, &rect, info), 0);
  EXPECT_EQ(mapPaintObject(doc_, dc_, &rect, 0), 0);
  int foreign = 0;
  EXPECT_EQ(mapPaintObject95(doc_, dc_, &rect, reinterpret_cast<HOBJ>(&foreign)), 0);
  mapFreeObject(info);
}

TEST_F(PaintApi, CallerGeometriesWithCallerSigns) {
  // A line of the caller's colour and thickness, in picture pixels.
  IMGLINE line{0x00FFFF, 1000};
  PAINTPARM parm{128, 13, reinterpret_cast<char*>(&line)};
  DOUBLEPOINT points[2] = {{20, 60}, {80, 60}};
  int32_t counts[1] = {2};
  PLACEDATA place{points, counts, 1, 0, nullptr};
  RECT rect{0, 0, 100, 100};
  Clear(0xFFFFFF);
  ASSERT_EQ(mapPaintUserObject95(doc_, dc_, &rect, &parm, &place, 2), 1);
  EXPECT_EQ(GetPixel(dc_, 50, 60), COLORREF(0x00FFFF));
  EXPECT_EQ(GetPixel(dc_, 50, 40), COLORREF(0xFFFFFF));

  // Relative to the rectangle's corner: without moving the origin the line
  // lands 10 pixels up; mapPaintUserObject puts it back.
  RECT shifted{0, 10, 100, 110};
  Clear(0xFFFFFF);
  ASSERT_EQ(mapPaintUserObject95(doc_, dc_, &shifted, &parm, &place, 2), 1);
  EXPECT_EQ(GetPixel(dc_, 50, 50), COLORREF(0x00FFFF));
  Clear(0xFFFFFF);
  ASSERT_EQ(mapPaintUserObject(doc_, dc_, &shifted, &parm, &place, 2), 1);
  EXPECT_EQ(GetPixel(dc_, 50, 60), COLORREF(0x00FFFF));
  POINT origin{};
  GetViewportOrgEx(dc_, &origin);
  EXPECT_EQ(origin.y, 0);
  // An offset in picture pixels.
  Clear(0xFFFFFF);
  DOUBLEPOINT offset{0, 15.7};
  ASSERT_EQ(mapPaintOffsetUserObject95(doc_, dc_, &rect, &parm, &place, &offset, 2), 1);
  EXPECT_EQ(GetPixel(dc_, 50, 75), COLORREF(0x00FFFF));

  // Function 255: the area kind's classifier sign over plane points.
  int32_t own[2] = {-1, kPaintArea};
  PAINTPARM sign{255, 13, reinterpret_cast<char*>(own)};
  DOUBLEPOINT square[5] = {{20, 20}, {20, 40}, {40, 40}, {40, 20}, {20, 20}};
  int32_t five[1] = {5};
  PLACEDATA area{square, five, 1, 0, nullptr};
  Clear(0xFFFFFF);
  ASSERT_EQ(mapPaintUserObject95(doc_, dc_, &rect, &sign, &area, 3), 1);
  EXPECT_EQ(Plane(30, 30), kPaintGreen);
  EXPECT_EQ(Plane(60, 60), COLORREF(0xFFFFFF));

  // Refusals.
  EXPECT_EQ(mapPaintUserObject95(doc_, dc_, &rect, nullptr, &place, 2), 0);
  EXPECT_EQ(mapPaintUserObject95(doc_, dc_, &rect, &parm, nullptr, 2), 0);
  PAINTPARM empty{128, 13, nullptr};
  EXPECT_EQ(mapPaintUserObject95(doc_, dc_, &rect, &empty, &place, 2), 0);
  PAINTPARM unknown{300, 13, reinterpret_cast<char*>(&line)};
  EXPECT_EQ(mapPaintUserObject95(doc_, dc_, &rect, &unknown, &place, 2), 0);
  EXPECT_EQ(mapPaintOffsetUserObject95(doc_, dc_, &rect, &parm, &place, nullptr, 2), 1) << "a null offset is (0, 0)";
  EXPECT_EQ(mapPaintUserObject(0, dc_, &rect, &parm, &place, 2), 0);
}

TEST_F(PaintApi, MapObjectsWithCallerSigns) {
  HOBJ info = mapCreateObject(doc_, 1, 0, 0);
  ASSERT_NE(mapReadObjectByNumber(doc_, 0, info, 1, 1), 0);  // the green area
  RECT rect{0, 0, 100, 100};
  Clear(0xFFFFFF);
  // No description: the classifier sign in its own colours, nothing else.
  ASSERT_EQ(mapPaintMapObject95(doc_, dc_, &rect, nullptr, info), 1);
  EXPECT_EQ(Plane(30, 30), kPaintGreen);
  EXPECT_EQ(Plane(3, 3), COLORREF(0xFFFFFF));
  // Function 255 with a colour: the sign in that colour (on a device
  // context an area's selection colour draws its contour).
  int32_t red[2] = {0x0000FF, 0};
  PAINTPARM recolour{255, 13, reinterpret_cast<char*>(red)};
  ASSERT_EQ(mapPaintMapObject95Ex(doc_, dc_, &rect, &recolour, info, 1), 1);
  int redEdge = 0;
  for (int x = 8; x <= 12; ++x) redEdge += Plane(x, 50) == COLORREF(0x0000FF);
  EXPECT_GT(redEdge, 0) << "the south edge at X = 10";
  EXPECT_EQ(Doc(doc_)->GetPaintControl().GetOutTextWithAlpha(), 0);
  // A picture offset moves it down by 20 rows.
  Clear(0xFFFFFF);
  DOUBLEPOINT down{0, 20};
  ASSERT_EQ(mapPaintOffsetMapObject95(doc_, dc_, &rect, nullptr, info, &down, 2), 1);
  EXPECT_EQ(GetPixel(dc_, 50, 95), kPaintGreen);
  EXPECT_EQ(GetPixel(dc_, 50, 15), COLORREF(0xFFFFFF));

  // Within 64 pixels of the rectangle it is drawn, beyond that skipped.
  RECT near{140, 0, 240, 100};  // the area ends at column 90
  EXPECT_EQ(mapPaintMapObject95(doc_, dc_, &near, nullptr, info), 1);
  RECT far{160, 0, 260, 100};
  EXPECT_EQ(mapPaintMapObject95(doc_, dc_, &far, nullptr, info), 0);

  EXPECT_EQ(mapPaintMapObject95(doc_, dc_, &rect, nullptr, 0), 0);
  EXPECT_EQ(mapPaintOffsetMapObject95(doc_, dc_, &rect, nullptr, 0, &down, 2), 0);
  mapFreeObject(info);
}

TEST_F(PaintApi, WindowsShowTheDocumentAtAPoint) {
  const HWND window = 0x5150;
  DOUBLEPOINT corner{0, 0};
  mapView(doc_, window, 0, &corner, 2);  // no device context yet: nothing
  EXPECT_EQ(mapViewObject(doc_, window, &corner, 0, 2), 0);
  ASSERT_EQ(kstSetWindowDC(window, dc_), 1);
  Clear(0);
  mapView(doc_, window, 0, &corner, 2);
  EXPECT_EQ(Plane(30, 30), kPaintGreen);
  EXPECT_EQ(Plane(3, 3), kBack);

  // The picture point (20.4, 10.6) at the window's corner.
  Clear(0);
  DOUBLEPOINT at{20.4, 10.6};
  mapView(doc_, window, 0, &at, 2);
  EXPECT_EQ(GetPixel(dc_, 30 - 20, 70 - 11), kPaintGreen);
  EXPECT_EQ(GetPixel(dc_, 90 - 20, 50 - 11), kPaintRed) << "the red line along X = 50";
  // A plane point: the north-west corner of the area at the top left.
  Clear(0);
  DOUBLEPOINT plane{90, 10};
  mapView(doc_, window, 0, &plane, 3);
  EXPECT_EQ(GetPixel(dc_, 2, 2), kPaintGreen);

  // One object, a map object and a caller's geometry.
  HOBJ info = mapCreateObject(doc_, 1, 0, 0);
  ASSERT_NE(mapReadObjectByNumber(doc_, 0, info, 1, 2), 0);  // the red line
  Clear(0xFFFFFF);
  EXPECT_EQ(mapViewMapObject(doc_, window, &corner, nullptr, info, 2), 1);
  EXPECT_EQ(Plane(50, 20), kPaintRed);
  EXPECT_EQ(Plane(30, 30), COLORREF(0xFFFFFF));
  EXPECT_EQ(mapViewObject(doc_, window, &corner, info, 2), 1);
  EXPECT_EQ(mapViewObject(doc_, window, &corner, 0, 2), 0);
  EXPECT_EQ(mapViewMapObject(doc_, window, nullptr, nullptr, info, 2), 0);
  IMGLINE line{0x00FFFF, 1000};
  PAINTPARM parm{128, 13, reinterpret_cast<char*>(&line)};
  DOUBLEPOINT points[2] = {{20, 60}, {80, 60}};
  int32_t counts[1] = {2};
  PLACEDATA place{points, counts, 1, 0, nullptr};
  Clear(0xFFFFFF);
  EXPECT_EQ(mapViewUserObject(doc_, window, &corner, &parm, &place, 2), 1);
  EXPECT_EQ(GetPixel(dc_, 50, 60), COLORREF(0x00FFFF));
  DOUBLEPOINT down{0, 10};
  Clear(0xFFFFFF);
  EXPECT_EQ(mapViewOffsetUserObject(doc_, window, &corner, &parm, &place, &down, 2), 1);
  EXPECT_EQ(GetPixel(dc_, 50, 70), COLORREF(0x00FFFF));
  EXPECT_EQ(mapViewOffsetMapObject(doc_, window, &corner, nullptr, info, &down, 2), 1);
  mapFreeObject(info);

  ASSERT_EQ(kstSetWindowDC(window, 0), 1);
  EXPECT_EQ(mapViewUserObject(doc_, window, &corner, &parm, &place, 2), 0);
  EXPECT_EQ(kstSetWindowDC(0, dc_), 0);
}

// What the drawing callbacks of a script painting received.
struct ScriptLog {
  int width = 0, height = 0, lines = 0, polygons = 0, pens = 0, brushes = 0, percents = 0;
  int firstPercent = -1, lastPercent = -1;
  bool stopAt50 = false;
};
ScriptLog* g_old = nullptr;  // the older table has no host parameter

SCRIPTTABLEPRO LoggingTable() {
  SCRIPTTABLEPRO t{};
  t.Begin = [](int32_t w, int32_t h, void* p) -> int32_t {
    static_cast<ScriptLog*>(p)->width = w, static_cast<ScriptLog*>(p)->height = h;
    return 1;
  };
  t.Percent = [](int32_t percent, void* p) -> int32_t {
    auto* log = static_cast<ScriptLog*>(p);
    if (log->firstPercent < 0) log->firstPercent = percent;
    log->lastPercent = percent;
    ++log->percents;
    return log->stopAt50 && percent >= 50 ? 0 : 1;
  };
  t.Line = [](int32_t, int32_t, int32_t, int32_t, void* p) -> int32_t { return ++static_cast<ScriptLog*>(p)->lines; };
  t.Polyline = [](const POINT*, int32_t, void* p) -> int32_t { return ++static_cast<ScriptLog*>(p)->lines; };
  t.Polygon = [](const POINT*, const int32_t*, int32_t, void* p) -> int32_t {
    return ++static_cast<ScriptLog*>(p)->polygons;
  };
  t.Pen = [](COLORREF, int32_t, int32_t, void* p) -> int32_t { return ++static_cast<ScriptLog*>(p)->pens; };
  t.Brush = [](COLORREF, int32_t, int32_t, int32_t, void* p) -> int32_t {
    return ++static_cast<ScriptLog*>(p)->brushes;
  };
  return t;
}

TEST_F(PaintApi, ScriptPaintingReachesTheHostsCallbacks) {
  const int scale = mapGetShowScale(doc_), type = mapGetViewType(doc_), step = mapGetPaintStep(doc_);
  ScriptLog log;
  SCRIPTTABLEPRO table = LoggingTable();
  ASSERT_EQ(mapPaintToScriptPro(doc_, 3000, 3000, &table, &log, 0), 1);
  EXPECT_GT(log.width, 0);
  EXPECT_GT(log.height, 0);
  EXPECT_GE(log.polygons, 1) << "the area";
  EXPECT_GE(log.lines, 2) << "the two lines";
  EXPECT_EQ(log.firstPercent, 0);
  EXPECT_EQ(log.lastPercent, 100);
  // The view is given back.
  EXPECT_EQ(mapGetShowScale(doc_), scale);
  EXPECT_EQ(mapGetViewType(doc_), type);
  EXPECT_EQ(mapGetPaintStep(doc_), step);
  EXPECT_EQ(Doc(doc_)->GetPaintControl().GetScriptMode(), 0);

  // The older table through the adapters.
  ScriptLog old;
  g_old = &old;
  SCRIPTTABLEEX ex{};
  ex.Polyline = [](const POINT*, int32_t) -> int32_t { return ++g_old->lines; };
  ex.Polygon = [](const POINT* points, const int32_t* counts, int32_t, const RECT* border) -> int32_t {
    EXPECT_LE(border->left, points[0].x);
    EXPECT_GT(border->right, border->left);
    (void)counts;
    return ++g_old->polygons;
  };
  ex.Percent = [](int32_t percent) -> int32_t {
    g_old->lastPercent = percent;
    return 1;
  };
  ASSERT_EQ(mapPaintToScript(doc_, 3000, 3000, &ex), 1);
  EXPECT_GE(old.polygons, 1);
  EXPECT_GE(old.lines, 2);
  EXPECT_EQ(old.lastPercent, 100);
  ScriptLog exLog;
  g_old = &exLog;
  ASSERT_EQ(mapPaintToScriptEx(doc_, 3000, 3000, &ex), 1);
  EXPECT_GE(exLog.polygons, 1);
  g_old = nullptr;

  EXPECT_EQ(mapPaintToScript(doc_, 3000, 3000, nullptr), 0);
  EXPECT_EQ(mapPaintToScriptPro(doc_, 3000, 3000, nullptr, &log, 0), 0);
  EXPECT_EQ(mapPaintToScriptPro(0, 3000, 3000, &table, &log, 0), 0);
}

TEST_F(PaintApi, PrintingKeepsTheDisplayScale) {
  const int scale = mapGetShowScale(doc_);
  const int type = mapGetViewType(doc_);
  HDC printer = CreatePrinterDC(100, 100, 96);
  ASSERT_NE(printer, 0);
  PRINTPARM parm{};
  parm.Length = sizeof parm;
  parm.Scale = 10000;
  parm.TypeBase = 3;
  RECT rect{0, 0, 100, 100};
  mapPrint(doc_, printer, &rect, &parm);
  int green = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) green += GetPixel(printer, x, y) == kPaintGreen;
  EXPECT_GT(green, 100) << "the area is printed";
  EXPECT_EQ(mapGetShowScale(doc_), scale);
  EXPECT_EQ(mapGetViewType(doc_), type);
  mapPrint(doc_, printer, &rect, nullptr);  // nothing without a record
  mapPrint(doc_, 0, &rect, &parm);
  DeleteDC(printer);
}

// A rectangle smaller than the picture (and than the painter's own DIB,
// which has the screen's size) leaves every pixel outside it as it was, for
// every view type and painting function.
TEST_F(PaintApi, PixelsOutsideTheRectangleStayAsTheyWere) {
  constexpr COLORREF kMarker = 0x5A3C1E;
  HOBJ info = mapCreateObject(doc_, 1, 0, 0);
  ASSERT_NE(info, 0);
  ASSERT_NE(mapReadObjectByNumber(doc_, 0, info, 1, 2), 0);
  struct Painter {
    const char* name;
    std::function<void(HMAP, HDC, RECT*)> paint;
  };
  const std::vector<Painter> painters = {
      {"mapPaint", [](HMAP d, HDC dc, RECT* r) { mapPaint(d, dc, 0, r); }},
      {"mapPaint95", [](HMAP d, HDC dc, RECT* r) { mapPaint95(d, dc, 0, r); }},
      {"mapPaint95Ex", [](HMAP d, HDC dc, RECT* r) { mapPaint95Ex(d, dc, 0, r, 1); }},
      {"mapPaint95AndSelect", [](HMAP d, HDC dc, RECT* r) { mapPaint95AndSelect(d, dc, 0, r, 0, 0xFF); }},
      {"mapPaintObject95", [info](HMAP d, HDC dc, RECT* r) { mapPaintObject95(d, dc, r, info); }},
      {"mapPaintObjectEx", [info](HMAP d, HDC dc, RECT* r) { mapPaintObjectEx(d, dc, r, info, 1, 0); }},
      {"mapPaintByFrame", [](HMAP d, HDC dc, RECT* r) {
         DFRAME frame{50, 0, 100, 100};  // the northern half into 100 x 50
         mapPaintByFrame(d, dc, 0, &frame, r->right - r->left, r->bottom - r->top);
       }}};
  // mapPaintByFrame gives the view scale back through the document's own
  // region, which takes the place of the one this fixture set by hand: the
  // view is made ready again before each painting, so that each sees the
  // map where the fixture put it.
  auto ready = [this](int type) {
    ReadyMetrePixelView(Doc(doc_)->GetPaintControl(), 100, 100);
    mapSetViewType(doc_, type);
  };
  for (int type : {1, 2, 3, 4, 5, 6}) {
    for (const Painter& p : painters) {
      SCOPED_TRACE(std::string(p.name) + ", view type " + std::to_string(type));
      ready(type);
      Clear(kMarker);
      RECT top{0, 0, 100, 50};
      p.paint(doc_, dc_, &top);
      int changed = 0, painted = 0;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
          const bool marker = GetPixel(dc_, x, y) == kMarker;
          if (y >= 50) changed += !marker;
          else painted += !marker;
        }
      EXPECT_EQ(changed, 0) << "pixels changed below the rectangle";
      EXPECT_GT(painted, 0) << "nothing painted inside it";
    }
    // mapPaint places the rectangle at its corner and writes nothing above.
    SCOPED_TRACE("mapPaint of the bottom half, view type " + std::to_string(type));
    ready(type);
    Clear(kMarker);
    RECT bottom{0, 50, 100, 100};
    mapPaint(doc_, dc_, 0, &bottom);
    int changed = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) changed += GetPixel(dc_, x, y) != kMarker;
    EXPECT_EQ(changed, 0) << "pixels changed above the rectangle";
    // The blue line along Y = 50 below the rectangle's corner: the device
    // types draw no background, so a picture of the wrong place would leave
    // the marker here.
    EXPECT_EQ(GetPixel(dc_, 50, 70), kPaintBlue);
  }
  mapFreeObject(info);
}

TEST_F(PaintApi, NullAndForeignHandlesPaintNothing) {
  RECT rect{0, 0, 100, 100};
  DFRAME frame{0, 0, 50, 50};
  int foreign = 0;
  const HMAP bad[2] = {0, reinterpret_cast<HMAP>(&foreign)};
  Clear(0x123456);
  for (HMAP doc : bad) {
    mapPaint(doc, dc_, 0, &rect);
    EXPECT_EQ(mapPaint95(doc, dc_, 0, &rect), 0);
    EXPECT_EQ(mapPaint95Ex(doc, dc_, 0, &rect, 1), 0);
    mapPaint95AndSelect(doc, dc_, 0, &rect, 0, 0xFF);
    mapPaint95AndSelectEx(doc, dc_, 0, &rect, 0, 0xFF, 1);
    mapPaintSelect95(doc, dc_, &rect, 0, 0xFF);
    EXPECT_EQ(mapPaintByFrame(doc, dc_, 0, &frame, 100, 100), 0);
    EXPECT_EQ(mapPaintByFrameSelectEx(doc, dc_, 0, &frame, 100, 100, 0, 0), 0);
    EXPECT_EQ(mapPaintObject(doc, dc_, &rect, 0), 0);
    EXPECT_EQ(mapPaintObject95Ex(doc, dc_, &rect, 0, 0), 0);
    PRINTPARM parm{};
    mapPrint(doc, dc_, &rect, &parm);
  }
  EXPECT_EQ(mapPaint95(doc_, dc_, 0, nullptr), 0);
  mapPaint(doc_, dc_, 0, nullptr);
  EXPECT_EQ(GetPixel(dc_, 50, 50), COLORREF(0x123456));
}

}  // namespace
}  // namespace kst::test
