// The exported functions of kstmap/screenimage.h: screen images of two
// layers, markers and user lines.
#include <cmath>
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_docview.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapscreen.h"
#include "document/kst_userobject.h"
#include "kstmap/doccoords.h"
#include "kstmap/screenimage.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"

using kst::Doc;
using kst::MAPSCREEN;
using kst::ObjectOf;

namespace {

// Manages screen images addressed by HIMAGE handles and draws markers and user lines straight into
// a window. The single TMapScreen instance holds the images, and Slot turns a handle into its
// MAPSCREEN. An image has two device contexts: mapDC, and objectsDC, which is used after
// OpenSecondScreen has run. Object drawing therefore goes through Objects, which opens that layer
// on demand. Markers and lines use no image: they build short-lived point arrays and pass them to
// ViewUserObject.
kst::TMapScreen& Screens() { return kst::TMapScreen::Instance(); }
MAPSCREEN* Slot(HIMAGE image) { return image ? Screens().Find(image) : nullptr; }
// Gives the image only if its object layer is open or can be opened now, so a non-null answer
// means that objectsDC may be drawn on. Calling it again for the same image is expected.
MAPSCREEN* Objects(HIMAGE image) {
  MAPSCREEN* s = Slot(image);
  return s && Screens().OpenSecondScreen(*s) ? s : nullptr;
}
// Turns origin and size into corners: x 100 and width 400 give left 100 and right 500.
RECT PictureOf(const MAPSCREEN& s) { return RECT{s.x, s.y, s.x + s.width, s.y + s.height}; }

// The new image takes the size of the window's client area at this moment. If that area cannot be
// read, no image is opened.
HIMAGE CreateForWindow(HWND window) {
  RECT client{};
  if (!kst::WindowClientRect(window, client)) return 0;
  return Screens().Open(client.right - client.left, client.bottom - client.top, window);
}
// Opens the object layer if needed, then returns objectsDC without looking at the outcome of the
// opening, so the caller has to test the handle it gets.
HDC ObjectDC(HIMAGE image) {
  MAPSCREEN* s = Slot(image);
  if (!s) return 0;
  Screens().OpenSecondScreen(*s);
  return s->objectsDC;
}
// Fits the image to the window it belongs to. An image without a window answers 0, and so does one
// whose client area cannot be read.
int ResizeToWindow(MAPSCREEN& s) {
  RECT client{};
  if (!s.window || !kst::WindowClientRect(s.window, client)) return 0;
  const int w = client.right - client.left, h = client.bottom - client.top;
  // An unchanged size counts as success and skips ChangeSize. Otherwise drop is fixed at 1;
  // mapChangeImageSizeEx lets the caller choose it.
  return w == s.width && h == s.height ? 1 : Screens().ChangeSize(s, 1, w, h);
}
int Resize(MAPSCREEN& s, int drop, int width, int height) {
  return width == s.width && height == s.height ? 1 : Screens().ChangeSize(s, drop, width, height);
}
// The rectangle ties the drawing to the part of the picture that the image covers, and the target
// is the object layer. The image must therefore come from Objects.
int MapObject(MAPSCREEN& s, kst::TKestrum& doc, PAINTPARM* parm, kst::TObjectInfo* info) {
  RECT rect = PictureOf(s);
  return kst::PaintMapObject95(doc, s.objectsDC, rect, parm, info, 0);
}
int OffsetMapObject(MAPSCREEN& s, kst::TKestrum& doc, const DOUBLEPOINT* offset, PAINTPARM* parm,
                    kst::TObjectInfo* info) {
  RECT rect = PictureOf(s);
  const DOUBLEPOINT none{0, 0};
  // A null offset and an offset of (0, 0) are treated alike.
  const bool plane = offset && (offset->X != 0 || offset->Y != 0);
  // A real offset such as (10, 0) is passed with kind 3, as plane coordinates. Without one, a zero
  // point goes in with kind 2, as picture coordinates. The kinds match those in ToPicture.
  return kst::PaintOffsetMapObject(doc, s.objectsDC, rect, parm, info, plane ? offset : &none, plane ? 3 : 2);
}
int UserObject(MAPSCREEN& s, kst::TKestrum& doc, PAINTPARM* parm, PLACEDATA* place, int kind) {
  RECT rect = PictureOf(s);
  return kst::PaintUserObject(doc, s.objectsDC, rect, parm, place, kind, nullptr, nullptr, false);
}
// Unlike OffsetMapObject, this keeps the caller's kind whatever the offset is; a null offset is
// just replaced by a zero point, so the callee receives a valid pointer.
int OffsetUserObject(MAPSCREEN& s, kst::TKestrum& doc, const DOUBLEPOINT* offset, PAINTPARM* parm,
                     PLACEDATA* place, int kind) {
  RECT rect = PictureOf(s);
  const DOUBLEPOINT none{0, 0};
  return kst::PaintOffsetUserObject(doc, s.objectsDC, rect, parm, place, offset ? offset : &none, kind, nullptr);
}
int TextAnsi(MAPSCREEN& s, HMAP hMap, DRAWPOINT* points, int count, const char* text, int height, COLORREF colour,
             int eighth) {
  // Through UTF-16 and back, so that the text is in the ANSI code page.
  const std::string ansi = kst::Utf16ToAnsi(kst::AnsiToUtf16(std::string_view(text, strnlen(text, 1024))));
  // Text that converts to nothing answers 0 without drawing. The strnlen above stops after 1024
  // bytes, so longer text is cut and text without a terminator is not read past that limit.
  return ansi.empty() ? 0 : Screens().DrawText(s, Doc(hMap), points, count, ansi.c_str(), height, colour, eighth);
}
int TextWide(MAPSCREEN& s, HMAP hMap, DRAWPOINT* points, int count, const WCHAR* text, int height, COLORREF colour,
             int eighth) {
  // Counts up to 1023 UTF-16 units and stops at the terminator, so longer text is cut there. The
  // ANSI form has a limit of 1024 bytes.
  size_t n = 0;
  while (n < 1023 && text[n]) ++n;
  // DrawText takes ANSI text, so both text functions end in the same call.
  const std::string ansi = kst::Utf16ToAnsi(std::u16string_view(text, n));
  return ansi.empty() ? 0 : Screens().DrawText(s, Doc(hMap), points, count, ansi.c_str(), height, colour, eighth);
}

// The marker cross at (x, y) of size `size`, drawn inverted through the
// window from the view point.
void Marker(kst::TKestrum& doc, HWND window, const POINT& view, int thick, int size, int x, int y) {
  // Limits the thickness to 1 through 5: 0 or less becomes 1, and 9 becomes 5.
  thick = thick <= 0 ? 1 : std::min(thick, 5);
  // The line width is 250 for each step of thickness, so 3 gives 750. The structure is local, and
  // parm points to it only for the duration of this call.
  IMGLINE line{0, static_cast<uint32_t>(thick * 250)};
  PAINTPARM parm{128, int32_t(0x06000000u | 6u), reinterpret_cast<char*>(&line)};
  // Integer division sets the gap in the cross. Size 16 gives t = 5 and h = 8, so each arm runs
  // from 16 to 5 pixels from the centre and leaves the middle open.
  const int s = size, t = size / 3, h = size / 2;
  std::vector<DOUBLEPOINT> points = {{double(x), double(y - s)}, {double(x), double(y - t)},
                                     {double(x), double(y + t)}, {double(x), double(y + s)},
                                     {double(x - s), double(y)}, {double(x - t), double(y)},
                                     {double(x + t), double(y)}, {double(x + s), double(y)}};
  // The thinnest cross gets four more strokes, shifted by one pixel. They run from s to h, for
  // size 16 from 16 to 8 pixels out, so the outer half of each arm is doubled and the inner part
  // stays thin.
  if (thick == 1)
    points.insert(points.end(), {{double(x + 1), double(y - s)}, {double(x + 1), double(y - h)},
                                 {double(x + 1), double(y + h)}, {double(x + 1), double(y + s)},
                                 {double(x - s), double(y + 1)}, {double(x - h), double(y + 1)},
                                 {double(x + h), double(y + 1)}, {double(x + s), double(y + 1)}});
  // Each stroke is a contour of its own with two points: 8 points give 4 contours, and 16 give 8.
  // This keeps the strokes from being joined across the gap.
  std::vector<int32_t> counts(points.size() / 2, 2);
  // Holds bare pointers into points and counts, so neither vector may grow between here and the
  // drawing call.
  PLACEDATA place{points.data(), counts.data(), static_cast<int32_t>(counts.size()), 0, nullptr};
  const DOUBLEPOINT at{double(view.x), double(view.y)};
  // Kind 2 states that the points are already picture coordinates.
  kst::ViewUserObject(doc, window, &at, &parm, &place, 2);
}

// A point of a kind as picture coordinates; false when it cannot be.
bool ToPicture(HMAP hMap, kst::TKestrum& doc, double& x, double& y, int kind) {
  // Converts x and y in place. Kinds other than 2, 3 and 4 are taken as map coordinates by the
  // default case.
  switch (kind) {
    case 2: return true;
    case 3: mapPlaneToPicture(hMap, &x, &y); return true;
    case 4:
      // Geographic points reach the picture by way of plane coordinates. If the document has no
      // geographic support, the conversion is not tried and x and y stay as they were.
      if (!doc.IsGeoSupported() || !mapGeoToPlane(hMap, &x, &y)) return false;
      mapPlaneToPicture(hMap, &x, &y);
      return true;
    default: mapMapToPicture(hMap, &x, &y); return true;
  }
}

void MarkerOfKind(HMAP hMap, HWND window, const DOUBLEPOINT& view, int thick, double x, double y, int kind) {
  kst::TKestrum& doc = *Doc(hMap);
  // ToPicture overwrites its arguments, so the constant view point is copied first; x and y are
  // already copies.
  double vx = view.X, vy = view.Y;
  // View point and marker are given in the same kind. If either cannot be converted, nothing is
  // drawn.
  if (!ToPicture(hMap, doc, vx, vy, kind) || !ToPicture(hMap, doc, x, y, kind)) return;
  const POINT at{static_cast<int32_t>(vx), static_cast<int32_t>(vy)};
  // The marker's centre is rounded by adding 0.5, while the view point above is truncated: 10.6
  // becomes 11 for the marker and 10 for the view. The size is fixed at 16 pixels.
  Marker(doc, window, at, thick, 16, static_cast<int>(x + 0.5), static_cast<int>(y + 0.5));
}

// Draws one contour of two points. The points stay in the caller's coordinate kind, which is
// passed on with them, so no conversion is done here.
void UserLine(kst::TKestrum& doc, HWND window, const DOUBLEPOINT* view, PAINTPARM* parm, const DOUBLEPOINT& first,
              const DOUBLEPOINT& second, int kind) {
  DOUBLEPOINT points[2] = {first, second};
  // PLACEDATA wants an array of point counts; with a single contour, the address of this variable
  // serves as that array.
  int32_t count = 2;
  PLACEDATA place{points, &count, 1, 0, nullptr};
  kst::ViewUserObject(doc, window, view, parm, &place, kind);
}

}  // namespace

extern "C" {

KST_API HIMAGE mapCreateImage(HWND window) { return KST_TRY(HIMAGE(0), window, CreateForWindow(window)); }
// Opens an image with no window behind it. mapChangeImageSize needs a window, so use
// mapChangeImageSizeEx to resize such an image.
KST_API HIMAGE mapCreateImageEx(int width, int height) {
  return KST_TRY(HIMAGE(0), true, Screens().Open(width, height, 0));
}
// Tests only that the handle is not zero and leaves finding the image to Close. The image's device
// contexts should not be used after this.
KST_API void mapCloseImage(HIMAGE image) { KST_TRY_VOID(image, Screens().Close(image)); }
KST_API HDC mapGetImageDC(HIMAGE image) { return KST_TRY(HDC(0), Slot(image), Slot(image)->mapDC); }
KST_API HDC mapGetImageObjectDC(HIMAGE image) { return KST_TRY(HDC(0), Slot(image), ObjectDC(image)); }
KST_API int mapViewImage(HIMAGE image, HDC dc, RECT* area) {
  return KST_TRY(0, Slot(image) && dc, Screens().PaintScreen(*Slot(image), dc, area, nullptr));
}
// Finds the window's device context itself and hands it to the same painting routine as
// mapViewImage. A window without one answers 0.
KST_API int mapViewImageEx(HIMAGE image, HWND window, RECT* area) {
  return KST_TRY(0, Slot(image) && kst::WindowDeviceContext(window),
                 Screens().PaintScreen(*Slot(image), kst::WindowDeviceContext(window), area, nullptr));
}
KST_API int mapViewImageExOffset(HIMAGE image, HWND window, RECT* area, POINT* offset) {
  return KST_TRY(0, Slot(image) && kst::WindowDeviceContext(window),
                 Screens().PaintScreen(*Slot(image), kst::WindowDeviceContext(window), area, offset));
}
KST_API int mapViewImageOffset(HIMAGE image, POINT* offset) {
  return KST_TRY(0, Slot(image) && offset, Screens().DrawMapOffset(*Slot(image), offset));
}
KST_API int mapChangeImageSize(HIMAGE image) { return KST_TRY(0, Slot(image), ResizeToWindow(*Slot(image))); }
// When width and height equal the current size, the answer is 1 and drop has no effect.
KST_API int mapChangeImageSizeEx(HIMAGE image, int drop, int width, int height) {
  return KST_TRY(0, Slot(image), Resize(*Slot(image), drop, width, height));
}
KST_API int mapScrollImage(HIMAGE image, int dx, int dy) {
  return KST_TRY(0, Slot(image), Screens().Scroll(*Slot(image), dx, dy, 0));
}
KST_API int mapScrollImageEx(HIMAGE image, int dx, int dy, int mapOnly) {
  return KST_TRY(0, Slot(image), Screens().Scroll(*Slot(image), dx, dy, mapOnly));
}
// Passes 0 for mapOnly; the Ex form leaves that choice to the caller. The rectangle is required,
// while offset may reach DrawMap as null.
KST_API int mapDrawImageMap(HIMAGE image, HMAP hMap, RECT* rect, POINT* offset) {
  return KST_TRY(0, Slot(image) && rect, Screens().DrawMap(*Slot(image), Doc(hMap), rect, offset, 0));
}
KST_API int mapDrawImageMapEx(HIMAGE image, HMAP hMap, RECT* rect, POINT* offset, int mapOnly) {
  return KST_TRY(0, Slot(image) && rect, Screens().DrawMap(*Slot(image), Doc(hMap), rect, offset, mapOnly));
}
KST_API int mapReDrawImageMapExUnderObject(HIMAGE image, HMAP hMap, HOBJ info, int mapOnly) {
  return KST_TRY(0, Slot(image) && Doc(hMap),
                 Screens().ReDrawMapUnderObject(*Slot(image), Doc(hMap), ObjectOf(info), mapOnly));
}
// Objects appears in the condition to open the object layer and again in the expression to fetch
// the image. The document and the object are tested too, because the helper takes the document by
// reference.
KST_API int mapDrawImageMapObject(HIMAGE image, HMAP hMap, PAINTPARM* parm, HOBJ info) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && Objects(image),
                 MapObject(*Objects(image), *Doc(hMap), parm, ObjectOf(info)));
}
KST_API int mapDrawImageOffsetMapObject(HIMAGE image, HMAP hMap, DOUBLEPOINT* offset, PAINTPARM* parm, HOBJ info) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && Objects(image),
                 OffsetMapObject(*Objects(image), *Doc(hMap), offset, parm, ObjectOf(info)));
}
KST_API int mapDrawImageUserObject(HIMAGE image, HMAP hMap, PAINTPARM* parm, PLACEDATA* place, int kind) {
  return KST_TRY(0, Doc(hMap) && Objects(image), UserObject(*Objects(image), *Doc(hMap), parm, place, kind));
}
KST_API int mapDrawImageOffsetUserObject(HIMAGE image, HMAP hMap, DOUBLEPOINT* offset, PAINTPARM* parm,
                                         PLACEDATA* place, int kind) {
  return KST_TRY(0, Doc(hMap) && Objects(image),
                 OffsetUserObject(*Objects(image), *Doc(hMap), offset, parm, place, kind));
}
// Asks only for a valid image. The document goes to DrawGraphics as a pointer, so it is not
// dereferenced here.
KST_API int mapDrawImageGraphics(HIMAGE image, HMAP hMap, DRAWPOINT* points, int count, int sign, char* parm) {
  return KST_TRY(0, Slot(image), Screens().DrawGraphics(*Slot(image), Doc(hMap), points, count, sign, parm));
}
// The text must not be null because its length is measured before anything else. The document must
// be listed, which the graphics call above does not ask for.
KST_API int mapDrawImageText(HIMAGE image, HMAP hMap, DRAWPOINT* points, int count, const char* text, int height,
                             COLORREF colour, int eighth) {
  return KST_TRY(0, Slot(image) && Doc(hMap) && text,
                 TextAnsi(*Slot(image), hMap, points, count, text, height, colour, eighth));
}
KST_API int mapDrawImageTextUn(HIMAGE image, HMAP hMap, DRAWPOINT* points, int count, const WCHAR* text,
                               int height, COLORREF colour, int eighth) {
  return KST_TRY(0, Slot(image) && Doc(hMap) && text,
                 TextWide(*Slot(image), hMap, points, count, text, height, colour, eighth));
}
// The bitmap arrives as char and is only viewed as unsigned bytes; no copy is made here.
KST_API int mapDrawImageBitMap(HIMAGE image, HMAP hMap, DRAWPOINT* centre, const char* bitmap,
                               COLORREF transparent) {
  return KST_TRY(0, Slot(image),
                 Screens().DrawBitmap(*Slot(image), Doc(hMap), centre, reinterpret_cast<const uint8_t*>(bitmap),
                                      transparent));
}
KST_API void mapClearImageObjects(HIMAGE image, RECT* rect) {
  KST_TRY_VOID(Slot(image), Screens().ClearObjects(*Slot(image), rect));
}

// Takes the view point and position in the given kind and converts them first. A conversion
// failure is silent, since the function returns nothing.
KST_API void mapViewMarker(HMAP hMap, HWND window, DOUBLEPOINT* view, int thick, double x, double y, int kind) {
  KST_TRY_VOID(Doc(hMap) && view, MarkerOfKind(hMap, window, *view, thick, x, y, kind));
}
// Takes picture pixels and the caller's own size, so it goes to Marker directly without the
// conversion or the fixed size of 16.
KST_API void mapViewMarkerEx(HMAP hMap, HWND window, POINT* view, int thick, int size, int x, int y) {
  KST_TRY_VOID(Doc(hMap) && view, Marker(*Doc(hMap), window, *view, thick, size, x, y));
}
// Each pointer is required: first and second are dereferenced in the call itself, before UserLine
// starts.
KST_API void mapViewUserLine(HMAP hMap, HWND window, DOUBLEPOINT* view, PAINTPARM* parm, DOUBLEPOINT* first,
                             DOUBLEPOINT* second, int kind) {
  KST_TRY_VOID(Doc(hMap) && window && view && parm && first && second,
               UserLine(*Doc(hMap), window, view, parm, *first, *second, kind));
}

}  // extern "C"
