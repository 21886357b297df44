// Screen images of two layers: handles and limits, the map painted into
// the layers, copies onto a window with an offset, scrolling, resizing,
// objects and lines drawn on the objects layer and cleared away, BMP
// images (written by ImageMagick) centred on a point, and markers drawn
// inverted into a window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/oracle.h"
#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "kstmap/objects.h"
#include "foundation/kst_messages.h"
#include "kstmap/document.h"
#include "kstmap/screenimage.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"

namespace kst::test {
namespace {

// Paints a small map into screen images and reads single pixels back to check layers, copies,
// limits and refusals. The fixture opens a 100 x 100 metre map of a green square crossed by a red
// and a blue line, shown at one pixel a metre, so expected positions can be worked out by hand.
// Stored and Put reach the raw pixels of the map layer, the objects layer or a Canvas that serves
// as a window. A test closes the images it made, and the slot numbers expected by the first test
// rely on that.
constexpr COLORREF kBack = 0xCECECE;

// The pixel (0x00RRGGBB as stored) of a device context.
uint32_t Stored(HDC dc, int x, int y) {
  // A pixel takes four bytes, and step is the distance in bytes between rows. No surface or a
  // point outside gives 0xFFFFFFFF, which no masked pixel can equal, so a test can also use it to
  // show that a row does not exist.
  SurfaceInfo s{};
  if (!GetSurface(dc, &s) || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xFFFFFFFFu;
  uint32_t p;
  std::memcpy(&p, s.top + s.step * y + 4 * x, 4);
  // Stored order has blue in the low byte, COLORREF has red there: a canvas filled with 0x123456
  // reads back as 0x563412.
  return p & 0xFFFFFF;
}
void Put(HDC dc, int x, int y, uint32_t p) {
  SurfaceInfo s{};
  ASSERT_TRUE(GetSurface(dc, &s));
  // Unlike Stored, this checks no limits, so the caller must stay inside the surface.
  std::memcpy(s.top + s.step * y + 4 * x, &p, 4);
}

// Objects are later read by their place in the list below: 1 the area, 2 the red line, 3 the blue
// one. Plane X runs north and is given first, so the picture row is 100 - X and the column is Y;
// the red line at X 50 lies along row 50.
class ScreenImages : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
    const std::vector<SheetObjectLayout> objects = {
        PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
        PaintObject(0, kPaintRedLine, {50, 5, 50, 95}), PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})};
    doc_ = mapOpenDataUn(Utf8ToUtf16(WritePaintMap(dir_.path(), objects, 100, 100)).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ReadyMetrePixelView(Doc(doc_)->GetPaintControl(), 100, 100);
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp has failed, so the document may be 0 here.
    if (doc_) mapCloseData(doc_);
    SetMessageEnable(messages_);
  }
  ScratchDir dir_{"screenimage"};
  int messages_ = 0;
  HMAP doc_ = 0;
};

TEST_F(ScreenImages, HandlesSlotsAndLimits) {
  // A handle is 0x78900 plus the slot, and the lowest free slot is taken. The exact numbers hold
  // because no other image is open when the test starts.
  const HIMAGE a = mapCreateImageEx(10, 10), b = mapCreateImageEx(10, 10);
  EXPECT_EQ(a, 0x78900);
  EXPECT_EQ(b, 0x78901);
  mapCloseImage(a);
  const HIMAGE c = mapCreateImageEx(10, 10);
  EXPECT_EQ(c, 0x78900) << "the first free slot again";
  std::vector<HIMAGE> all{b, c};
  while (all.size() < 256) {
    const HIMAGE h = mapCreateImageEx(4, 4);
    ASSERT_NE(h, 0) << all.size();
    all.push_back(h);
  }
  EXPECT_EQ(mapCreateImageEx(4, 4), 0) << "256 open";
  for (HIMAGE h : all) mapCloseImage(h);
  EXPECT_EQ(mapGetImageDC(b), 0) << "closed";
  mapCloseImage(b);  // nothing for a closed slot

  // 16000 x 8000 is still accepted, one more on either side is not, and neither are zero and
  // negative sides.
  struct Size {
    int w, h;
    bool ok;
  } sizes[] = {{16000, 8000, true}, {16001, 10, false}, {10, 8001, false}, {0, 10, false}, {10, -1, false}};
  for (const Size& s : sizes) {
    const HIMAGE h = mapCreateImageEx(s.w, s.h);
    EXPECT_EQ(h != 0, s.ok) << s.w << "x" << s.h;
    mapCloseImage(h);
  }
  EXPECT_EQ(mapCreateImage(0), 0);
  EXPECT_EQ(mapGetImageDC(0), 0);
  EXPECT_EQ(mapGetImageObjectDC(0), 0);
  EXPECT_EQ(mapScrollImage(0x78955, 1, 1), 0) << "a slot whose image is gone";
}

TEST_F(ScreenImages, TheMapReachesBothLayersAndTheWindowWithAnOffset) {
  const HIMAGE image = mapCreateImageEx(100, 100);
  ASSERT_NE(image, 0);
  ASSERT_NE(mapGetImageObjectDC(image), 0);
  RECT rect{0, 0, 100, 100};
  // The negative part is not used but set to 0 in the caller's POINT, while the 4 rows down stay.
  // Both are checked after the call.
  POINT offset{-3, 4};
  ASSERT_EQ(mapDrawImageMap(image, doc_, &rect, &offset), 1);
  EXPECT_EQ(offset.x, 0);
  EXPECT_EQ(offset.y, 4);
  const HDC map = mapGetImageDC(image), objects = mapGetImageObjectDC(image);
  // Plane (30, 30) is picture (30, 70), drawn 4 rows lower.
  EXPECT_EQ(Stored(map, 30, 74), 0x00FF00u);
  EXPECT_EQ(Stored(objects, 30, 74), 0x00FF00u);
  EXPECT_EQ(Stored(map, 3, 7), kBack);

  // The window's copy with offset (10, -5): 90 x 45 pixels from (0, 5) to
  // (10, 0), the area written back.
  Canvas window(100, 100);
  window.Fill(0x123456);
  // A made-up number works as a window handle once it is registered with a procedure. The canvas's
  // device context is then used as the window's.
  const HWND hwnd = 0x5C00;
  RegisterWindow(hwnd, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  SetWindowDeviceContext(hwnd, window.dc);
  // Marks the objects layer alone at (0, 5). The shift of (10, -5) must bring the mark to (10, 0),
  // which shows both the layer copied and the place it lands.
  Put(objects, 0, 5, 0x00ABCDEF);
  RECT area{0, 0, 100, 50};
  POINT shift{10, -5};
  ASSERT_EQ(mapViewImageExOffset(image, hwnd, &area, &shift), 1);
  EXPECT_EQ(area.left, 10);
  EXPECT_EQ(area.top, 0);
  // right and bottom come back as a width and a height, 100 - 10 = 90 and 50 - 5 = 45. The copy's
  // right edge itself is at 100.
  EXPECT_EQ(area.right, 90);
  EXPECT_EQ(area.bottom, 45);
  EXPECT_EQ(Stored(window.dc, 10, 0), 0xABCDEFu);
  EXPECT_EQ(Stored(window.dc, 9, 0), 0x563412u) << "left of the copy";
  EXPECT_EQ(Stored(window.dc, 50, 45), 0x563412u) << "below the copy";
  RECT whole{0, 0, 100, 100};
  EXPECT_EQ(mapViewImageEx(image, hwnd, &whole), 1);
  EXPECT_EQ(Stored(window.dc, 30, 74), 0x00FF00u);
  EXPECT_EQ(mapViewImage(image, 0, nullptr), 0);
  // The canvas's context is detached before the canvas goes out of scope. The handle is
  // unregistered last, so the call in between still meets a known window.
  SetWindowDeviceContext(hwnd, 0);
  EXPECT_EQ(mapViewImageEx(image, hwnd, &whole), 0) << "a window without device context";
  RegisterWindow(hwnd, nullptr);

  // The objects layer shifted from the map layer, white where uncovered.
  POINT move{5, 0};
  ASSERT_EQ(mapViewImageOffset(image, &move), 1);
  EXPECT_EQ(Stored(objects, 35, 74), 0x00FF00u);
  EXPECT_EQ(Stored(objects, 2, 50), 0xFFFFFFu);
  mapCloseImage(image);
}

TEST_F(ScreenImages, ScrollingMovesThePixelsAndKeepsTheUncoveredStrips) {
  const HIMAGE image = mapCreateImageEx(40, 30);
  const HDC map = mapGetImageDC(image), objects = mapGetImageObjectDC(image);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // The value tells where a pixel came from: (13, 18) holds 18 * 256 + 13 = 4621. The 0x100000
      // added in the objects layer tells the two layers apart.
      Put(map, x, y, uint32_t(y * 256 + x));
      Put(objects, x, y, uint32_t(0x100000 + y * 256 + x));
    }
  // Columns 37 to 39 and rows 0 and 1 have no source, since x + 3 would pass 39 or y - 2 would
  // fall below 0.
  ASSERT_EQ(mapScrollImage(image, 3, -2), 1);
  // Pixel (x, y) now holds what was at (x + 3, y - 2).
  EXPECT_EQ(Stored(map, 0, 2), uint32_t(0 * 256 + 3));
  EXPECT_EQ(Stored(map, 10, 20), uint32_t(18 * 256 + 13));
  EXPECT_EQ(Stored(objects, 10, 20), uint32_t(0x100000 + 18 * 256 + 13));
  EXPECT_EQ(Stored(map, 39, 29), uint32_t(29 * 256 + 39)) << "the uncovered strip keeps its pixels";
  EXPECT_EQ(Stored(map, 5, 0), uint32_t(0 * 256 + 5));
  ASSERT_EQ(mapScrollImageEx(image, -3, 2, 1), 1);
  EXPECT_EQ(Stored(map, 13, 18), uint32_t(18 * 256 + 13)) << "back";
  EXPECT_EQ(Stored(objects, 10, 20), uint32_t(0x100000 + 18 * 256 + 13)) << "the objects layer stayed";
  // The limits are the image's own sides, 40 across and 30 down, and the side itself is included.
  EXPECT_EQ(mapScrollImage(image, 40, 0), 1) << "a shift of the width is accepted";
  EXPECT_EQ(mapScrollImage(image, 41, 0), 0);
  EXPECT_EQ(mapScrollImage(image, 0, -31), 0);
  mapCloseImage(image);
}

TEST_F(ScreenImages, ResizingKeepsTheCommonPartAndAFailureKeepsTheImage) {
  const HIMAGE image = mapCreateImageEx(20, 10);
  Put(mapGetImageDC(image), 3, 4, 0x00010203);
  ASSERT_NE(mapGetImageObjectDC(image), 0);
  // 0 as the second argument keeps the common part of the picture, 1 drops it. The device context
  // is asked for again after each change, so the test does not rely on an earlier one.
  EXPECT_EQ(mapChangeImageSizeEx(image, 0, 20, 10), 1) << "the same size";
  EXPECT_EQ(mapChangeImageSizeEx(image, 0, 16001, 10), 0) << "a size that cannot be made";
  EXPECT_EQ(Stored(mapGetImageDC(image), 3, 4), 0x010203u) << "the old image stays";
  ASSERT_EQ(mapChangeImageSizeEx(image, 0, 30, 5), 1);
  EXPECT_EQ(Stored(mapGetImageDC(image), 3, 4), 0x010203u) << "the common part";
  EXPECT_EQ(Stored(mapGetImageDC(image), 29, 4), 0u);
  EXPECT_EQ(Stored(mapGetImageDC(image), 3, 5), 0xFFFFFFFFu) << "five rows now";
  EXPECT_NE(mapGetImageObjectDC(image), 0);
  ASSERT_EQ(mapChangeImageSizeEx(image, 1, 8, 8), 1);
  EXPECT_EQ(Stored(mapGetImageDC(image), 3, 4), 0u) << "dropped";
  EXPECT_EQ(mapChangeImageSize(image), 0) << "no remembered window";
  mapCloseImage(image);
}

TEST_F(ScreenImages, ObjectsAndLinesAreDrawnOnTheObjectsLayerAndCleared) {
  const HIMAGE image = mapCreateImageEx(100, 100);
  RECT rect{0, 0, 100, 100};
  ASSERT_EQ(mapDrawImageMap(image, doc_, &rect, nullptr), 1);
  const HDC map = mapGetImageDC(image), objects = mapGetImageObjectDC(image);
  // A black line of 250 (a pixel) for an unknown sign number.
  DRAWPOINT line[2] = {{5, 3}, {60, 3}};
  ASSERT_EQ(mapDrawImageGraphics(image, doc_, line, 2, 300, nullptr), 1);
  EXPECT_EQ(Stored(objects, 30, 3), 0u);
  EXPECT_EQ(Stored(map, 30, 3), kBack) << "the map layer is untouched";
  // The colour is a COLORREF, so 0x0000FF is red and reads back as 0xFF0000. At 250 a pixel, 750
  // makes 3 pixels.
  IMGLINE red{0x0000FF, 750};
  DRAWPOINT other[2] = {{5, 96}, {60, 96}};
  ASSERT_EQ(mapDrawImageGraphics(image, doc_, other, 2, 128, reinterpret_cast<char*>(&red)), 1);
  EXPECT_EQ(Stored(objects, 30, 96), 0xFF0000u);
  EXPECT_EQ(mapDrawImageGraphics(image, doc_, line, 0, 128, nullptr), 0);
  EXPECT_EQ(mapDrawImageGraphics(image, 0, line, 2, 128, nullptr), 0);

  const HOBJ info = mapCreateObject(doc_, 1, 0, 0);
  ASSERT_NE(mapReadObjectByNumber(doc_, 0, info, 1, 2), 0);
  ASSERT_EQ(mapDrawImageMapObject(image, doc_, nullptr, info), 1);
  // The red line (plane X 50) drawn 20 m further north: picture row 30,
  // over the area's green on the map layer.
  DOUBLEPOINT north{20, 0};
  // The line moves from X 50 to X 70, which is row 100 - 70 = 30.
  ASSERT_EQ(mapDrawImageOffsetMapObject(image, doc_, &north, nullptr, info), 1);
  EXPECT_EQ(Stored(objects, 20, 30), 0xFF0000u);
  EXPECT_EQ(Stored(map, 20, 30), 0x00FF00u);
  RECT part{0, 0, 50, 100};
  mapClearImageObjects(image, &part);
  EXPECT_EQ(Stored(objects, 20, 30), 0x00FF00u) << "the left half shows the map again";
  EXPECT_EQ(Stored(objects, 80, 30), 0xFF0000u);
  mapClearImageObjects(image, nullptr);
  for (int x = 0; x < 100; x += 7) ASSERT_EQ(Stored(objects, x, 3), Stored(map, x, 3)) << x;
  EXPECT_EQ(Stored(objects, 80, 30), 0x00FF00u);
  EXPECT_EQ(mapDrawImageMapObject(image, doc_, nullptr, 0), 0);

  // The map repainted under the area's frame only.
  ASSERT_NE(mapReadObjectByNumber(doc_, 0, info, 1, 1), 0);
  // Two grey marks on the map layer, one at row 50 inside the area's frame of rows 10 to 90 and
  // one at row 5 above it.
  Put(map, 20, 50, 0x00777777);
  Put(map, 20, 5, 0x00777777);
  ASSERT_EQ(mapReDrawImageMapExUnderObject(image, doc_, info, 1), 1);
  EXPECT_NE(Stored(map, 20, 50), 0x777777u);
  EXPECT_EQ(Stored(map, 20, 5), 0x777777u) << "outside the object's frame";
  mapFreeObject(info);
  mapCloseImage(image);
}

// A horizontal and a vertical line have empty metric frames: the map is
// redrawn under the line's whole width (1,500 micrometres, 6 pixels) and
// nowhere else.
TEST_F(ScreenImages, TheMapIsRedrawnUnderHorizontalAndVerticalLines) {
  const HIMAGE image = mapCreateImageEx(100, 100);
  RECT rect{0, 0, 100, 100};
  ASSERT_EQ(mapDrawImageMap(image, doc_, &rect, nullptr), 1);
  const HDC map = mapGetImageDC(image);
  // The beside points are 2 pixels from the line's centre, within half of its 6-pixel width. The
  // away points are 30 pixels off.
  struct Case {
    int object;               // 2 the red line along row 50, 3 the blue one along column 50
    POINT on, beside, away;   // on the line, within its width, well off it
  } cases[] = {{2, {30, 50}, {30, 48}, {30, 20}}, {3, {50, 70}, {52, 70}, {80, 70}}};
  const HOBJ info = mapCreateObject(doc_, 1, 0, 0);
  for (const Case& c : cases) {
    ASSERT_NE(mapReadObjectByNumber(doc_, 0, info, 1, c.object), 0);
    // The painted colours are noted first and then overwritten with grey. A pixel equal to its
    // note again has been redrawn, and one that stays grey was left alone.
    const uint32_t on = Stored(map, c.on.x, c.on.y), beside = Stored(map, c.beside.x, c.beside.y);
    for (POINT p : {c.on, c.beside, c.away}) Put(map, p.x, p.y, 0x00777777);
    ASSERT_EQ(mapReDrawImageMapExUnderObject(image, doc_, info, 1), 1) << c.object;
    EXPECT_EQ(Stored(map, c.on.x, c.on.y), on) << c.object;
    EXPECT_EQ(Stored(map, c.beside.x, c.beside.y), beside) << c.object;
    EXPECT_EQ(Stored(map, c.away.x, c.away.y), 0x777777u) << c.object << ": outside the line";
  }
  EXPECT_EQ(Stored(map, 30, 50), 0xFF0000u) << "the red line itself";
  mapFreeObject(info);
  mapCloseImage(image);
}

// A BMP written by ImageMagick, as bytes.
std::vector<unsigned char> MagickBmp(const std::string& dir, const std::string& arguments, const std::string& name) {
  // A file that was not written gives an empty vector instead of a failure, so callers check for
  // that before they read header bytes.
  const std::string file = dir + "/" + name;
  CommandOutput("convert " + arguments + " '" + file + "' 2>&1");
  return std::filesystem::exists(file) ? ReadBytes(file) : std::vector<unsigned char>{};
}

TEST_F(ScreenImages, BmpImagesAreCentredAndTheTransparentColourLeftOut) {
  KST_NEED(HasProgram("convert"), "imagemagick (convert)");
  const HIMAGE image = mapCreateImageEx(60, 60);
  const HDC objects = mapGetImageObjectDC(image);
  // 13 x 5 (rows of 13 bytes padded to 16 at 8 bits), the same picture at
  // 8 bits with a palette and at 24 bits.
  const std::string plasma = "-seed 7 -size 13x5 plasma:";
  // The same seed makes both commands draw the same picture, so the two depths can be compared
  // pixel by pixel.
  const auto eight = MagickBmp(dir_.path(), plasma + " -type Palette -compress None BMP3:", "p8.bmp");
  const auto wide = MagickBmp(dir_.path(), plasma + " -type TrueColor BMP3:", "p24.bmp");
  ASSERT_FALSE(eight.empty());
  ASSERT_FALSE(wide.empty());
  ASSERT_EQ(eight[28], 8);
  ASSERT_EQ(wide[28], 24);
  DRAWPOINT centre{30, 30};
  // With 0xFFFFFFFF no pixel is left out as transparent. Half the size is rounded down: 30 - 13 /
  // 2 = 24 and 30 - 5 / 2 = 28.
  EXPECT_EQ(mapDrawImageBitMap(image, doc_, &centre, reinterpret_cast<const char*>(wide.data()), 0xFFFFFFFF), 5)
      << "the pixel copy's result: its rows";
  // Left 24, top 28.
  std::vector<uint32_t> truth;
  for (int y = 28; y < 33; ++y)
    for (int x = 24; x < 37; ++x) truth.push_back(Stored(objects, x, y));
  const uint32_t offset = wide[10] | wide[11] << 8;
  // A BMP with a positive height stores its rows from the bottom up, and 13 * 3 = 39 bytes are
  // padded to 40, so the top row starts 160 bytes into the pixels. Each pixel is blue, green, red.
  const unsigned char* top = &wide[offset + 4 * 40];  // row 4 from the bottom, rows of 40 bytes
  EXPECT_EQ(truth[0], uint32_t(top[0] | top[1] << 8 | top[2] << 16)) << "the top-left pixel";
  EXPECT_EQ(Stored(objects, 37, 30), 0u);
  EXPECT_EQ(Stored(objects, 23, 30), 0u);
  mapClearImageObjects(image, nullptr);
  // The 8-bit image gives the same pixels; with the top-left pixel's entry
  // transparent, the pixels of that entry are left out.
  ASSERT_EQ(mapDrawImageBitMap(image, doc_, &centre, reinterpret_cast<const char*>(eight.data()), 0xFFFFFFFF), 1);
  size_t i = 0;
  for (int y = 28; y < 33; ++y)
    for (int x = 24; x < 37; ++x, ++i) ASSERT_EQ(Stored(objects, x, y), truth[i]) << x << "," << y;
  mapClearImageObjects(image, nullptr);
  // The top-left pixel's colour as its colour-table entry holds it.
  const uint32_t entry = truth[0];
  // The transparent colour is matched in the order of the colour table, 0x00RRGGBB, and not as a
  // COLORREF. The values in truth already have that order.
  ASSERT_EQ(mapDrawImageBitMap(image, doc_, &centre, reinterpret_cast<const char*>(eight.data()), entry), 1);
  EXPECT_EQ(Stored(objects, 24, 28), 0u) << "transparent";
  i = 0;
  for (int y = 28; y < 33; ++y)
    for (int x = 24; x < 37; ++x, ++i)
      ASSERT_EQ(Stored(objects, x, y), truth[i] == (entry & 0xFFFFFF) ? 0u : truth[i]) << x << "," << y;

  // Malformed images are refused.
  auto with = [&](size_t at, uint32_t v) {
    // Works on a copy, so the spoiled fields do not add up from case to case.
    auto b = eight;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  // In order the cases spoil the signature, the file size (smaller than the headers), the height,
  // the width, the file size again (four bytes short of the pixels), the width once more and the
  // compression field.
  const std::vector<unsigned char> bad[] = {with(0, 0x4D43), with(2, 20), with(22, uint32_t(-5)), with(18, 70000),
                                            with(2, uint32_t(eight.size() - 4)), with(18, 0x10000),
                                            with(30, 1) /* RLE8 */};
  for (const auto& b : bad)
    EXPECT_EQ(mapDrawImageBitMap(image, doc_, &centre, reinterpret_cast<const char*>(b.data()), 0), 0);
  DRAWPOINT away{500, 500};
  EXPECT_EQ(mapDrawImageBitMap(image, doc_, &away, reinterpret_cast<const char*>(eight.data()), 0), 0);
  EXPECT_EQ(mapDrawImageBitMap(image, 0, &centre, reinterpret_cast<const char*>(eight.data()), 0), 0);
  EXPECT_EQ(mapDrawImageBitMap(image, doc_, &centre, nullptr, 0), 0);
  mapCloseImage(image);
}

TEST_F(ScreenImages, AMarkerDrawnTwiceGivesTheWindowBack) {
  Canvas window(80, 80);
  window.Fill(0x336699);
  const HWND hwnd = 0x5C01;
  RegisterWindow(hwnd, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  SetWindowDeviceContext(hwnd, window.dc);
  // Counts the pixels that differ from the fill, since 0x336699 given as a COLORREF is stored as
  // 0x996633.
  auto count = [&]() {
    int changed = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) changed += Stored(window.dc, x, y) != 0x996633u;
    return changed;
  };
  POINT view{0, 0};
  int thin = 0, thick = 0;
  for (int t : {1, 9}) {
    mapViewMarkerEx(doc_, hwnd, &view, t, 16, 40, 40);
    const int changed = count();
    EXPECT_GT(changed, 0) << t;
    EXPECT_EQ(Stored(window.dc, 40, 40), 0x996633u) << "an open centre";
    EXPECT_NE(Stored(window.dc, 40, 26), 0x996633u) << "the upper arm";
    (t == 1 ? thin : thick) = changed;
    // Inverting the same pixels a second time restores them, so a marker is removed by drawing it
    // again with identical arguments. Another position or thickness would leave traces.
    mapViewMarkerEx(doc_, hwnd, &view, t, 16, 40, 40);
    EXPECT_EQ(count(), 0) << "drawn twice: the window is back";
  }
  EXPECT_GT(thick, thin) << "thickness 9 is clamped to 5 quarter millimetres";
  DOUBLEPOINT origin{0, 0};
  mapViewMarker(doc_, hwnd, &origin, 2, 40, 40, 2);
  EXPECT_GT(count(), 0);
  mapViewMarker(doc_, hwnd, &origin, 2, 40, 40, 2);
  EXPECT_EQ(count(), 0);
  mapViewMarkerEx(doc_, hwnd, nullptr, 1, 16, 40, 40);
  mapViewMarkerEx(0, hwnd, &view, 1, 16, 40, 40);
  EXPECT_EQ(count(), 0);
  SetWindowDeviceContext(hwnd, 0);
  RegisterWindow(hwnd, nullptr);
}

}  // namespace
}  // namespace kst::test
