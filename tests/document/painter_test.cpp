// The painter of a document: the whole document painted into a DIB-backed
// device context (background, objects in draw order with their signs), the
// band road against the DIB road, a plane frame fitted into a caller's
// image, the stop callback, the paint notice, printing at another scale,
// the layer order of the raster and matrix painters, and bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/oracle.h"
#include "common/paint_picture.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "platform/kst_window.h"
#include "render/kst_layer_paint.h"
#include "render/kst_render_seams.h"
#include "select/kst_mapselect.h"

namespace kst::test {
namespace {

constexpr COLORREF kWhite = 0xFFFFFF, kBack = 0xCECECE;

// A document over a written map of the small paint classifier, its view a
// metre a pixel over plane 0..height (X, north) x 0..width (Y, east).
class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
  }
  void TearDown() override {
    doc_.reset();
    SetTickSource(nullptr);
    SetMessageEnable(messages_);
  }

  static std::vector<SheetObjectLayout> Objects() {
    return {PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
            PaintObject(0, kPaintRedLine, {50, 5, 50, 95}), PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})};
  }

  void Open(const std::vector<SheetObjectLayout>& objects, int width = 100, int height = 100) {
    const std::string name = WritePaintMap(dir_.path(), objects, width, height);
    doc_ = std::make_unique<TKestrum>();
    int32_t error = 0;
    ASSERT_EQ(doc_->OpenData(Utf8ToUtf16(name).c_str(), 0, &error, nullptr, 0), 1) << error;
    View(width, height);
  }
  // The view of the fixture (also after the document recomputed its region).
  void View(int width, int height) { ReadyMetrePixelView(doc_->GetPaintControl(), width, height); }
  TPaintControl& Pc() { return doc_->GetPaintControl(); }
  // Picture pixel of plane point (X, Y) in a picture `height` rows high.
  static COLORREF Plane(const Canvas& c, int x, int y) { return c.At(y, c.height - x); }

  ScratchDir dir_{"painter"};
  int messages_ = 0;
  std::unique_ptr<TKestrum> doc_;
};

TEST_F(Painter, TheDocumentFillsTheBackgroundAndDrawsItsObjectsInOrder) {
  Open(Objects());
  Canvas c(100, 100);
  RECT rect{0, 0, 100, 100};
  EXPECT_EQ(doc_->Paint(c.dc, 0, rect), 1);
  EXPECT_EQ(Plane(c, 3, 3), kBack) << "the document's back colour";
  EXPECT_EQ(Plane(c, 30, 30), kPaintGreen);
  EXPECT_EQ(Plane(c, 50, 20), kPaintRed);
  EXPECT_EQ(Plane(c, 20, 50), kPaintBlue);
  EXPECT_EQ(Plane(c, 50, 50), kPaintBlue) << "the last object on top";
  SaveCanvas(c.dc, "painter_document.png");

  // The viewport origin is moved to the rectangle for the painting only.
  Canvas wide(200, 150);
  SetViewportOrgEx(wide.dc, 10, 20, nullptr);
  RECT shifted{30, 15, 130, 115};
  doc_->SetBackColor(0x123456);
  EXPECT_EQ(doc_->Paint(wide.dc, 0, shifted), 1);
  POINT origin{};
  GetViewportOrgEx(wide.dc, &origin);
  EXPECT_EQ(origin.x, 10);
  EXPECT_EQ(origin.y, 20);
  // Device (45, 40) is picture (35, 20), plane (80, 35); device (115, 40)
  // lies right of the region.
  EXPECT_EQ(wide.At(45, 40), kPaintGreen) << "the picture starts at origin + corner";
  EXPECT_EQ(wide.At(115, 40), COLORREF(0x123456));
  EXPECT_EQ(wide.At(5, 5), COLORREF(0)) << "nothing before it";

  // Erase mode -2 keeps what the window shows under the map.
  Canvas keep(100, 100);
  RECT all{0, 0, 100, 100};
  keep.Fill(0x0000AA);
  EXPECT_EQ(doc_->TMapPaint::Paint(keep.dc, -2, all, Pc()), 1);
  EXPECT_EQ(Plane(keep, 3, 3), COLORREF(0x0000AA));
  EXPECT_EQ(Plane(keep, 30, 30), kPaintGreen);
}

TEST_F(Painter, BandsGivePixelsIdenticalToTheDib) {
  // Wide enough that 24-bit bands split the picture (576 rows each).
  const int W = 1900, H = 600;
  Open({PaintObject(1, kPaintArea, {580, 400, 300, 1900, 20, 1500, 20, 30, 580, 400}),
        PaintObject(0, kPaintRedLine, {10, 10, 590, 1990}), PaintObject(0, kPaintBlueLine, {550, 5, 560, 1995})},
       W, H);
  EXPECT_EQ(TMapPaint::BandHeight(W, H, 1), 576);
  EXPECT_EQ(TMapPaint::BandHeight(5000, 900, 0), 864);
  EXPECT_EQ(TMapPaint::BandHeight(5000, 900, 1), 224);
  doc_->SetBackColor(kWhite);
  RECT rect{0, 0, W, H};
  Canvas dib(W, H);
  ASSERT_EQ(doc_->TMapPaint::Paint(dib.dc, 0, rect, Pc()), 1);
  SaveCanvas(dib.dc, "painter_dib_road.png");
  for (int bits24 : {1, 0}) {
    HDC printer = CreatePrinterDC(W, H, 96);
    ASSERT_TRUE(printer);
    View(W, H);
    EXPECT_EQ(doc_->ShowDataDibToDevice(printer, 0, rect, 0, bits24, Pc()), 1);
    int differ = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) differ += GetPixel(printer, x, y) != dib.At(x, y);
    EXPECT_EQ(differ, 0) << "24-bit " << bits24;
    if (bits24) SaveCanvas(printer, "painter_band_road.png");
    DeleteDC(printer);
  }
  EXPECT_GE(Pc().Dib().Height(), H) << "the DIB is given back after the bands";

  // A print record asking for screen resolution takes the band road too.
  HDC printer = CreatePrinterDC(W, H, 300);
  PRINTPARM print{};
  print.Length = sizeof(PRINTPARM);
  print.Mode = 5;
  View(W, H);
  EXPECT_EQ(doc_->PaintDevice(printer, 0, rect, nullptr, 0, &print, Pc()), 1);
  int differ = 0;
  for (int y = 0; y < H; y += 3)
    for (int x = 0; x < W; x += 3) differ += GetPixel(printer, x, y) != dib.At(x, y);
  EXPECT_EQ(differ, 0);
  DeleteDC(printer);
}

// The default visual type (6) draws the device signs antialiased, the
// screen type 1 its own signs; both must put an object in the same place:
// the area covers the same pixels with the same colour and the line is
// centred on the same row. Only the line's width follows each type's rule:
// 1.5 mm is 1500 / 250 = 6 screen steps, and int(1500 x 0.003 + 0.5) = 5
// device pixels at 3000 pixels a metre, drawn without blended edges.
TEST_F(Painter, ScreenAndDeviceTypesPutObjectsInTheSamePlace) {
  Open(Objects());
  RECT rect{0, 0, 100, 100};
  Canvas screen(100, 100), device(100, 100);
  Pc().SetVisualType(1);
  ASSERT_EQ(doc_->TMapPaint::Paint(screen.dc, 0, rect, Pc()), 1);
  Pc().SetVisualType(6);
  ASSERT_EQ(doc_->TMapPaint::Paint(device.dc, 0, rect, Pc()), 1);
  Pc().SetVisualType(1);
  auto area = [](const Canvas& c, int x, int y) { return Plane(c, x, y) == kPaintGreen; };
  for (int x = 0; x < 100; ++x) {
    if (x >= 45 && x <= 55) continue;  // the red line crosses column 20 here
    EXPECT_EQ(area(screen, x, 20), area(device, x, 20)) << "X " << x;
    EXPECT_EQ(area(device, x, 20), x >= 10 && x <= 90) << "X " << x;
  }
  for (int y = 0; y < 100; ++y) {
    if (y >= 45 && y <= 55) continue;  // the blue line
    EXPECT_EQ(area(screen, 30, y), area(device, 30, y)) << "Y " << y;
  }
  EXPECT_EQ(Plane(screen, 50, 20), kPaintRed);
  EXPECT_EQ(Plane(device, 50, 20), kPaintRed);
  int red = 0;
  for (int x = 40; x <= 60; ++x) {
    const COLORREF c = Plane(device, x, 20);
    EXPECT_TRUE(c == kPaintRed || c == kPaintGreen) << "X " << x << " blended: " << std::hex << c;
    red += c == kPaintRed;
  }
  EXPECT_EQ(red, 5);
  for (int x = 48; x <= 52; ++x) EXPECT_EQ(Plane(device, x, 20), kPaintRed) << "X " << x;
}

TEST_F(Painter, DeviceSignsReachAWindowAndAMetafile) {
  Open(Objects());
  RECT rect{0, 0, 100, 100};
  // A host's window: its pixels in the host's own buffer, top row first.
  std::vector<uint32_t> window(100 * 100, 0x0000AA);
  HDC dc = CreateSurfaceDC(window.data(), 100, 100, 400, false);
  ASSERT_TRUE(dc);
  Pc().SetVisualType(6);
  EXPECT_EQ(doc_->TMapPaint::Paint(dc, 0, rect, Pc()), 1);
  auto pixel = [&](int x, int y) { return window[size_t(100 - x) * 100 + y] & 0xFFFFFF; };
  EXPECT_EQ(pixel(3, 3), 0xFFFFFFu) << "the print background";
  EXPECT_EQ(pixel(30, 30), 0x00FF00u) << "green, as the window stores it";
  EXPECT_EQ(pixel(50, 50), 0x0000FFu) << "the blue line on top";
  EXPECT_EQ(Pc().GetVisualType(), 6);
  DeleteDC(dc);

  // An enhanced metafile paints in bands through the DIB at screen
  // resolution and is a complete file afterwards.
  Pc().SetVisualType(1);
  const std::string file = dir_.file("painted.emf");
  HDC emf = CreateMetafileDC(file, 100, 100, 96);
  ASSERT_TRUE(emf);
  EXPECT_EQ(doc_->PaintDevice(emf, 1, rect, nullptr, 0, nullptr, Pc()), 1);
  EXPECT_EQ(GetPixel(emf, 30, 70), kPaintGreen);
  ASSERT_TRUE(CloseMetafileDC(emf));
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(std::string(bytes.data() + 40, 4), " EMF");
}

// A raster of the same polygon from gdal_rasterize (1 inside); false when
// the tool is missing.
bool Rasterize(const std::string& wkt, int w, int h, std::vector<uint8_t>* out) {
  if (!HasProgram("gdal_rasterize")) return false;
  const std::string dir = testing::TempDir();
  const std::string csv = dir + "/painter_area.csv", raw = dir + "/painter_area.raw";
  std::ofstream(csv) << "id,WKT\n1,\"" << wkt << "\"\n";
  const std::string cmd = "gdal_rasterize -q -burn 1 -ot Byte -of EHdr -ts " + std::to_string(w) + " " +
                          std::to_string(h) + " -te 0 0 " + std::to_string(w) + " " + std::to_string(h) + " " + csv +
                          " " + raw + " > /dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return false;
  std::ifstream in(raw, std::ios::binary);
  out->assign(static_cast<size_t>(w) * h, 0);
  in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(out->size()));
  return in.gcount() == static_cast<std::streamsize>(out->size());
}

TEST_F(Painter, AnAreaInteriorAgreesWithGdalRasterize) {
  // Plane points (X north, Y east).
  const std::vector<int32_t> points = {10, 10, 20, 85, 70, 95, 90, 40, 55, 25, 10, 10};
  Open({PaintObject(1, kPaintArea, points)});
  std::string wkt = "POLYGON((";
  for (size_t i = 0; i < points.size(); i += 2)
    wkt += (i ? "," : "") + std::to_string(points[i + 1]) + " " + std::to_string(points[i]);
  wkt += "))";
  std::vector<uint8_t> ref;
  KST_NEED(HasProgram("gdal_rasterize"), "gdal-bin (gdal_rasterize)");
  ASSERT_TRUE(Rasterize(wkt, 100, 100, &ref));
  Canvas c(100, 100);
  RECT rect{0, 0, 100, 100};
  ASSERT_EQ(doc_->Paint(c.dc, 0, rect), 1);
  // Pixels whose centre lies within a pixel and a half of an edge belong to
  // the boundary, where the two rasterisers' pixel rules differ.
  auto nearEdge = [&](double px, double py) {
    for (size_t i = 0; i + 3 < points.size(); i += 2) {
      const double ax = points[i + 1], ay = 100 - points[i], bx = points[i + 3], by = 100 - points[i + 2];
      const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
      const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / len, 0.0, 1.0);
      if (std::hypot(px - ax - t * dx, py - ay - t * dy) <= 1.5) return true;
    }
    return false;
  };
  int differ = 0, boundary = 0, inside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool painted = c.At(x, y) == kPaintGreen, burnt = ref[size_t(y) * 100 + x] != 0;
      inside += burnt;
      if (painted != burnt) ++(nearEdge(x + 0.5, y + 0.5) ? boundary : differ);
    }
  EXPECT_GT(inside, 2000);
  EXPECT_EQ(differ, 0);
  double perimeter = 0;
  for (size_t i = 0; i + 3 < points.size(); i += 2)
    perimeter += std::hypot(points[i + 2] - points[i], points[i + 3] - points[i + 1]);
  EXPECT_LT(boundary, perimeter) << "less than a pixel along the outline";
}

uint32_t fastTicks = 0;
uint32_t FastTicks() { return fastTicks += 1000; }

TEST_F(Painter, TheStopCallbackStopsPainting) {
  Open(Objects());
  Canvas c(100, 100);
  RECT rect{0, 0, 100, 100};
  static int calls;
  calls = 0;
  Pc().SetBreakCallAndParm([](void*) -> int32_t { return ++calls >= 1; }, nullptr);
  Pc().SetPaintStep(5);
  SetTickSource(FastTicks);
  EXPECT_EQ(doc_->TMapPaint::Paint(c.dc, 0, rect, Pc()), -1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Plane(c, 30, 30), kPaintGreen) << "the first object was drawn and shown";
  EXPECT_NE(Plane(c, 20, 50), kPaintBlue) << "the last one was not";
  EXPECT_EQ(Pc().GetPaintStep(), 5);
  EXPECT_EQ(Pc().GetLockCount(), 0);

  // Without a device context the step is 0 during the painting and then
  // given back; 1 and negative steps come back as 330.
  Pc().SetBreakCallAndParm(nullptr, nullptr);
  for (int step : {0, 1, -4, 40}) {
    Pc().SetPaintStep(step);
    EXPECT_EQ(doc_->TMapPaint::Paint(0, 0, rect, Pc()), 1);
    EXPECT_EQ(Pc().GetPaintStep(), step == 1 || step < 0 ? 330 : step);
  }
}

std::vector<std::pair<UINT, LPARAM>> notices;
WPARAM noticeDoc = 0;
LRESULT NoticeWindow(HWND, UINT message, WPARAM w, LPARAM l) {
  notices.emplace_back(message, l);
  noticeDoc = w;
  return 0;
}

TEST_F(Painter, Paint95PostsItsNoticeAndResetsTheAlphaSwitch) {
  Open(Objects());
  const HWND window = 0x5150;
  RegisterWindow(window, NoticeWindow);
  notices.clear();
  Canvas c(100, 100);
  RECT rect{0, 0, 100, 100};
  doc_->eventWindow = window;
  for (int mask : {0, 2, 1, 3}) {
    doc_->eventMask = mask;
    Pc().SetOutTextWithAlpha(255);
    notices.clear();
    EXPECT_EQ(doc_->Paint95(c.dc, 0, rect, 1), 1);
    EXPECT_EQ(Pc().GetOutTextWithAlpha(), 0);
    if (mask & 1) {
      ASSERT_EQ(notices.size(), 1u) << mask;
      EXPECT_EQ(notices[0].first, 0x591u);
      EXPECT_EQ(notices[0].second, 1);
      EXPECT_EQ(noticeDoc, WPARAM(reinterpret_cast<uintptr_t>(doc_.get())));
    } else {
      EXPECT_TRUE(notices.empty()) << mask;
    }
  }
  // Plain painting posts nothing.
  notices.clear();
  doc_->Paint(c.dc, 0, rect);
  EXPECT_TRUE(notices.empty());
  RegisterWindow(window, nullptr);
}

TEST_F(Painter, AFrameFillsTheImageAndTheViewScaleIsGivenBack) {
  Open(Objects());
  double h = 0.5, v = 0.5;
  doc_->SetViewScale(h, v, Pc());
  const double before = Pc().GetDrawScale();
  std::vector<uint32_t> pixels(100 * 100, 0);
  XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), 100, 100, 32, 4, 400, 0};
  DFRAME frame{50, 50, 0, 0};  // inverted: normalised
  EXPECT_EQ(doc_->PaintByFrame(0, 0, frame, 100, 100, 0, nullptr, &image, nullptr), 1);
  EXPECT_DOUBLE_EQ(Pc().GetDrawScale(), before);
  // Two pixels a metre: plane (30, 30) is image row 40, column 60.
  EXPECT_EQ(pixels[40 * 100 + 60] & 0xFFFFFF, 0x00FF00u) << "green, as the DIB stores it";
  EXPECT_EQ(pixels[2 * 100 + 2] & 0xFFFFFF, kBack) << "beyond the area";

  // A 16-bit image is converted; a 24-bit one of 3 bytes a pixel is refused.
  std::vector<uint16_t> small(100 * 100, 0);
  XIMAGEDESC image16{reinterpret_cast<char*>(small.data()), 100, 100, 16, 2, 200, 0};
  EXPECT_EQ(doc_->PaintByFrame(0, 0, frame, 100, 100, 0, nullptr, &image16, nullptr), 1);
  EXPECT_EQ(small[40 * 100 + 60], uint16_t(0x3F << 5)) << "green in 5-6-5";
  std::vector<uint8_t> rgb(100 * 100 * 3, 7);
  XIMAGEDESC image24{reinterpret_cast<char*>(rgb.data()), 100, 100, 24, 3, 300, 0};
  EXPECT_EQ(doc_->CopyDibFrameToImage(&image24, 100, 100, Pc()), 0);
  EXPECT_EQ(rgb[0], 7);

  // Zero sizes and an empty frame paint nothing; the scale stays.
  DFRAME flat{10, 10, 10, 60};
  EXPECT_EQ(doc_->PaintByFrame(0, 0, frame, 0, 100, 0, nullptr, &image, nullptr), 0);
  EXPECT_EQ(doc_->PaintByFrame(0, 0, frame, 100, -3, 0, nullptr, &image, nullptr), 0);
  EXPECT_EQ(doc_->PaintByFrame(0, 0, flat, 100, 100, 0, nullptr, &image, nullptr), 0);
  EXPECT_DOUBLE_EQ(Pc().GetDrawScale(), before);
  EXPECT_EQ(doc_->CopyImageToDibFrame(nullptr, 10, 10, Pc()), 0);

  // A caller's bottom-up 32-bit rows: the picture's top row goes last in
  // memory; rows beyond the destination's height stay untouched.
  doc_->SetRegion();
  View(100, 100);
  std::vector<uint32_t> rows(100 * 100, 7);
  RECT rect{0, 0, 100, 100};
  EXPECT_EQ(doc_->PaintDibToDib32(reinterpret_cast<char*>(rows.data() + 99 * 100), 400, 60, rect, Pc()), 1);
  EXPECT_EQ(rows[(99 - 40) * 100 + 30] & 0xFFFFFF, 0x00FF00u) << "plane (60, 30)";
  EXPECT_EQ(rows[10 * 100 + 30], 7u) << "below the 60 rows asked for";
  RECT empty{0, 0, 0, 100};
  EXPECT_EQ(doc_->PaintDibToDib32(reinterpret_cast<char*>(rows.data()), 400, 100, empty, Pc()), 0);
}

TEST_F(Painter, PrintingAtAnotherScaleDoublesTheDrawFactorForTheCall) {
  Open(Objects());
  doc_->SetRegion();
  ASSERT_GT(doc_->SetShowScale(50000), 0);
  ASSERT_EQ(doc_->GetShowScale(), 50000);
  const double draw = Pc().GetDrawScale();
  static double during;
  during = 0;
  doc_->SetBeforePaintCallAndParm(
      [](void* parm, HDC, RECT*) -> int32_t {
        during = static_cast<TPaintControl*>(parm)->GetDrawScale();
        return 1;
      },
      &Pc());
  HDC printer = CreatePrinterDC(400, 400, 96);
  PRINTPARM print{};
  print.Length = sizeof(PRINTPARM);
  print.Scale = 25000;
  print.TypeBase = 3;
  print.ColorModel = 0;
  Pc().SetColorModel(2);
  Pc().SetPaintStep(40);
  RECT rect{0, 0, 400, 400};
  doc_->Print(printer, rect, &print);
  EXPECT_NEAR(during, 2 * draw, 1e-9 * draw);
  EXPECT_EQ(doc_->GetShowScale(), 50000);
  EXPECT_NEAR(Pc().GetDrawScale(), draw, 1e-9 * draw);
  EXPECT_EQ(doc_->GetVisualType(), 1);
  EXPECT_EQ(doc_->GetColorModel(), 2);
  EXPECT_EQ(Pc().GetPaintStep(), 40);

  // A print scale of 0 counts as 1; a null device context changes nothing.
  print.Scale = 0;
  doc_->Print(printer, rect, &print);
  EXPECT_EQ(doc_->GetShowScale(), 50000);
  during = 0;
  doc_->Print(0, rect, &print);
  doc_->Print(printer, rect, nullptr);
  EXPECT_EQ(during, 0);
  DeleteDC(printer);
}

TEST_F(Painter, OneObjectOrOneMapPaintsAlone) {
  Open(Objects());
  Canvas c(100, 100);
  RECT rect{0, 0, 100, 100};
  c.Fill(0x0000AA);
  // One object over what the window shows (erase 0 becomes -2); the
  // before-paint callback is not called for it.
  static int before;
  before = 0;
  doc_->SetBeforePaintCallAndParm([](void*, HDC, RECT*) -> int32_t { return ++before; }, nullptr);
  TObjectInfo line;
  ASSERT_TRUE(line.Object(&doc_->mainMap.Map(), 1, 2));
  doc_->PaintObject(c.dc, 0, rect, &line, 0, Pc());
  EXPECT_EQ(Plane(c, 50, 20), kPaintRed);
  EXPECT_EQ(Plane(c, 30, 30), COLORREF(0x0000AA)) << "the area is not painted";
  EXPECT_EQ(before, 0);
  // An object whose frame lies beside the rectangle paints nothing.
  RECT beside{200, 0, 300, 100};
  Canvas other(100, 100);
  doc_->PaintObject(other.dc, 0, beside, &line, 0, Pc());
  EXPECT_EQ(other.At(20, 50), COLORREF(0));
  doc_->PaintObject(c.dc, 0, rect, nullptr, 0, Pc());

  // The main map alone over the back colour, on the screen and for a device.
  for (int screen : {1, 0}) {
    Canvas map(100, 100);
    EXPECT_EQ(doc_->PaintSite(map.dc, 0, rect, 0, screen), 0);
    EXPECT_EQ(Plane(map, 30, 30), kPaintGreen) << screen;
    EXPECT_EQ(Plane(map, 20, 50), kPaintBlue) << screen;
    EXPECT_EQ(Pc().GetVisualType(), 1);
  }
  EXPECT_EQ(before, 0);
  Canvas none(100, 100);
  doc_->PaintSite(none.dc, 0, rect, 4, 1);
  EXPECT_EQ(Plane(none, 30, 30), kBack) << "no user map 4: the back colour alone";
}

TEST_F(Painter, TheDocumentsViewSettingsKeepTheirRules) {
  Open(Objects());
  struct Step {
    int set, stored;
  };
  int previous = doc_->GetPaintStep();
  for (const Step& k : {Step{1, 330}, Step{-5, 330}, Step{0, 0}, Step{40, 40}}) {
    EXPECT_EQ(doc_->SetPaintStep(k.set), previous);
    EXPECT_EQ(doc_->GetPaintStep(), k.stored);
    previous = k.stored;
  }
  doc_->SetRegion();
  const double draw = doc_->GetDrawScale();
  doc_->ChangeViewScale(0.0);
  EXPECT_DOUBLE_EQ(doc_->GetDrawScale(), draw) << "k below 1e-5 counts as 1";
  doc_->ChangeViewScale(2.0);
  EXPECT_DOUBLE_EQ(doc_->GetDrawScale(), 2 * draw);
  const int shown = doc_->GetShowScale();
  EXPECT_EQ(doc_->SetShowScale(25000), shown) << "the previous display scale";
  EXPECT_EQ(doc_->GetShowScale(), 25000);
  EXPECT_NEAR(doc_->GetRealShowScale(), 25000, 1);
  EXPECT_NEAR(doc_->SetRealShowScale(40000), 40000, 1);
  EXPECT_EQ(doc_->GetZeroX(), 0.0);
  EXPECT_EQ(doc_->GetMetInPix(2.0), 2 * doc_->GetMetInPix());
}

// The layers of the other subsystems, recorded as their painters are called.
std::vector<std::string> layerCalls;
template <char Kind>
int RecordLayer(void*, int, int number, int place, TPaintControl&) {
  layerCalls.push_back(std::string(1, Kind) + std::to_string(number) + ":" + std::to_string(place));
  return 1;
}

TEST_F(Painter, LayersOfOtherSubsystemsPaintInTheirOrderOnceInstalled) {
  Open(Objects());
  RECT rect{0, 0, 100, 100};
  Canvas c(100, 100);
  doc_->rstChain.Count = doc_->mtrChain.Count = doc_->mtqChain.Count = 1;
  doc_->tinCount = doc_->mtlCount = doc_->mtdCount = doc_->wmsCount = 1;
  layerCalls.clear();
  EXPECT_EQ(doc_->Paint(c.dc, 0, rect), 1) << "nothing installed: the map alone";
  EXPECT_TRUE(layerCalls.empty());

  InstallRasterPaintAccess({RecordLayer<'R'>});
  InstallMatrixPaintAccess({RecordLayer<'H'>, RecordLayer<'Q'>, RecordLayer<'T'>, RecordLayer<'L'>, RecordLayer<'D'>});
  InstallWebLayerPaintAccess({RecordLayer<'W'>});
  const std::vector<std::string> dib = {"H0:0", "T0:0", "L0:0", "D0:0", "W0:0", "R0:0", "Q0:0",
                                        "H0:1", "T0:1", "L0:1", "D0:1", "R0:1", "Q0:1", "W0:1"};
  EXPECT_EQ(doc_->Paint(c.dc, 0, rect), 1);
  EXPECT_EQ(layerCalls, dib);

  layerCalls.clear();
  doc_->ShowDataDibToDevice(c.dc, 0, rect, 0, 0, Pc());
  const std::vector<std::string> bands = {"H0:0", "T0:0", "L0:0", "D0:0", "W0:0", "R0:0", "Q0:0",
                                          "H0:1", "T0:1", "L0:1", "D0:1", "R0:1", "W0:1", "Q0:1"};
  EXPECT_EQ(layerCalls, bands);

  // One layer alone, whatever its view order.
  layerCalls.clear();
  doc_->PaintRst(c.dc, 0, rect, 2, 0x10);
  EXPECT_EQ(c.At(1, 1), COLORREF(kBack | 0x10)) << "the raster's fill takes the background bits";
  doc_->PaintMtr(c.dc, 0, rect, 1);
  doc_->PaintTin(c.dc, 0, rect, 0);
  doc_->PaintMtd(0, 0, rect, 3);
  EXPECT_EQ(layerCalls, (std::vector<std::string>{"R2:-1", "H1:-1", "T0:-1", "D3:-1"}));

  // On a turned view the DIB road leaves out TIN models and point
  // matrices; the band road still draws them.
  Pc().SetTurnAngle(0.5, 0);
  ASSERT_TRUE(Pc().TurnIsActive());
  layerCalls.clear();
  doc_->Paint(c.dc, 0, rect);
  EXPECT_EQ(layerCalls, (std::vector<std::string>{"H0:0", "L0:0", "W0:0", "R0:0", "Q0:0", "H0:1", "L0:1", "R0:1",
                                                  "Q0:1", "W0:1"}));
  layerCalls.clear();
  doc_->ShowDataDibToDevice(c.dc, 0, rect, 0, 0, Pc());
  EXPECT_EQ(layerCalls, bands);
  Pc().SetTurnAngle(0, 0);

  // Device types other than 6 draw no raster layers.
  layerCalls.clear();
  Pc().SetVisualType(3);
  doc_->Paint(c.dc, 0, rect);
  EXPECT_TRUE(layerCalls.empty());
  Pc().SetVisualType(1);

  InstallRasterPaintAccess({});
  InstallMatrixPaintAccess({});
  InstallWebLayerPaintAccess({});
  doc_->rstChain.Count = doc_->mtrChain.Count = doc_->mtqChain.Count = 0;
  doc_->tinCount = doc_->mtlCount = doc_->mtdCount = doc_->wmsCount = 0;
}

TEST_F(Painter, SelectedObjectsAreMarkedOverThePicture) {
  Open(Objects());
  Canvas c(100, 100);
  RECT rect{0, 0, 100, 100};
  TMapSelect select(&doc_->mainMap.Map());
  select.ObjectClear();
  select.ObjectSet(kPaintArea);
  select.ObjectSelect(1);
  Pc().SetSelectThick(250);
  EXPECT_EQ(doc_->PaintAndSelect(c.dc, 0, rect, 0, &select, 0xFF00FF, Pc()), 0);
  EXPECT_EQ(Plane(c, 10, 30), COLORREF(0xFF00FF)) << "the area's contour";
  EXPECT_EQ(Plane(c, 30, 30), kPaintGreen);
  EXPECT_EQ(Plane(c, 50, 20), kPaintRed) << "the lines are not selected";

  // Marked twice in the inverting colour the picture comes back.
  doc_->Paint(c.dc, 0, rect);
  std::vector<COLORREF> before;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) before.push_back(c.At(x, y));
  doc_->PaintSelect95(c.dc, rect, &select, 0xFFFFFFFF);
  EXPECT_EQ(Plane(c, 10, 30), ~kPaintGreen & 0xFFFFFF) << "the area's edge inverted";
  doc_->PaintSelect95(c.dc, rect, &select, 0xFFFFFFFF);
  int differ = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) differ += c.At(x, y) != before[size_t(y) * 100 + x];
  EXPECT_EQ(differ, 0);

  // The total-seek rule: -2 and a map the document lacks mark nothing; the
  // main map marks through its own seek selection.
  doc_->totalSeekMapRule = -2;
  EXPECT_EQ(doc_->TotalPaintSelect95(c.dc, rect, 0xFF00FF), 0);
  doc_->totalSeekMapRule = 0;
  EXPECT_EQ(doc_->TotalPaintSelect95(c.dc, rect, 0xFF00FF), 1);
  doc_->totalSeekMapRule = 3;
  EXPECT_EQ(doc_->TotalPaintSelect95(c.dc, rect, 0xFF00FF), 0);
  doc_->totalSeekMapRule = -1;
  EXPECT_EQ(doc_->TotalPaintSelect95(c.dc, rect, 0xFF00FF), 1);
  doc_->PaintSelect95(c.dc, rect, nullptr, 0xFF00FF);
}

TEST_F(Painter, ThinnedHighlightingDrawsFewerObjectsOfALargeSheet) {
  std::vector<SheetObjectLayout> lines;
  for (int i = 0; i < 30000; ++i) {
    const int x = 5 + i % 90, y = 5 + (i / 90) % 90;
    lines.push_back(PaintObject(0, kPaintRedLine, {x, y, x + 2, y + 2}));
  }
  Open(lines);
  TMapSelect select(&doc_->mainMap.Map());
  Canvas c(100, 100);
  RECT rect{0, 0, 100, 100};
  // Every highlighted object polls the stop callback once.
  static int polls;
  Pc().SetBreakCallAndParm([](void*) -> int32_t { return ++polls, 0; }, nullptr);
  SetTickSource(FastTicks);
  for (int lite : {0, 1}) {
    doc_->SetLiteSelect(lite);
    polls = 0;
    doc_->PaintSelect95(c.dc, rect, &select, 0xFF00FF);
    if (lite) {
      // Every object up to the 350th, then one in 10, 25 and 50.
      EXPECT_GT(polls, 1250);
      EXPECT_LT(polls, 1400);
    } else {
      EXPECT_EQ(polls, 30000);
    }
  }
}

TEST_F(Painter, BadRectanglesAndHandlesGiveTheirResults) {
  Open(Objects());
  Canvas c(100, 100);
  RECT all{0, 0, 100, 100};
  c.Fill(0x0000AA);
  struct Case {
    RECT rect;
    int result;
  };
  // Empty, inverted and unreachable rectangles first: they leave the window.
  for (const Case& k : {Case{{50, 0, 50, 100}, 0}, Case{{60, 0, 20, 100}, 0}, Case{{0, 80, 100, 10}, 0},
                        Case{{-2147483647, -2147483647, 100, 100}, 0}, Case{{0, 0, 2147483647, 2147483647}, 1}}) {
    RECT r = k.rect;
    EXPECT_EQ(doc_->TMapPaint::Paint(c.dc, 0, r, Pc()), k.result) << k.rect.left << " " << k.rect.right;
    if (k.result == 0) {
      EXPECT_EQ(c.At(5, 5), COLORREF(0x0000AA)) << "the window is left alone";
    }
  }
  EXPECT_EQ(Pc().GetLockCount(), 0);

  // A freed and a foreign device context are no devices: painting them
  // reaches no memory and gives the lock back.
  HDC freed = CreateDibDC(10, 10, nullptr);
  DeleteDC(freed);
  for (HDC dc : {freed, HDC(0x7777)}) {
    RECT r = all;
    const int result = doc_->TMapPaint::Paint(dc, 0, r, Pc());
    EXPECT_TRUE(result == 0 || result == 1) << result;
    EXPECT_EQ(Pc().GetLockCount(), 0);
    EXPECT_EQ(Pc().GetVisualType(), 1);
  }
  // A closed document paints its background only.
  doc_->mainMap.CloseData();
  EXPECT_EQ(doc_->Paint(c.dc, 0, all), 1);
  EXPECT_EQ(Plane(c, 30, 30), kBack);
}

}  // namespace
}  // namespace kst::test
