/*
 * Paints a document, its search results or single objects into a host's window. Most functions
 * test their pointers and give OnWindow a lambda; OnWindow gets the device context and client
 * area, converts the document's point to a picture position and calls the lambda with the
 * resulting rectangle. What the lambda returns becomes the result, so 0 can come from the
 * preparation as well as from the painting. ViewEx takes a ready rectangle from the caller and
 * skips the conversion.
 */
#include "document/kst_docview.h"

#include "document/kst_doccoords.h"
#include "document/kst_userobject.h"
#include "platform/kst_gdi.h"
#include "platform/kst_window.h"

namespace kst {
namespace {

// Runs the painting with the window's device context over the picture
// rectangle placed at the point: its result, 0 without a device context.
// A point that cannot be converted gives 0, or with `keepOnFailure` puts
// the picture's origin at the window's corner.
template <class Paint>
int OnWindow(TKestrum& doc, HWND window, const DOUBLEPOINT& point, int kind, Paint paint,
             bool keepOnFailure = false) {
  HDC dc = WindowDeviceContext(window);
  RECT client{};
  if (!dc || !WindowClientRect(window, client)) return 0;
  POINT at{};
  if (!ViewPoint(doc, point, kind, at)) {
    if (!keepOnFailure) return 0;
    // Only the caller geometries ask for this: a failed conversion then shows the picture from its
    // origin instead of giving up.
    at = POINT{0, 0};
  }
  RECT rect = ViewRect(client, at);
  // Moves logical 0,0 to the client area's corner: with the default mapping and a client area
  // starting at 10,20, a painting at 0,0 lands on 10,20. It must come before the painting.
  SetViewportOrgEx(dc, client.left, client.top, nullptr);
  return paint(dc, rect);
}

}  // namespace

void View(TKestrum& doc, HWND window, int erase, const DOUBLEPOINT* point, int kind) {
  if (!point) return;
  OnWindow(doc, window, *point, kind, [&](HDC dc, RECT& rect) { return doc.Paint95(dc, erase, rect, 0); });
}

void ViewEx(TKestrum& doc, HWND window, int erase, RECT& rect, const POINT* origin) {
  HDC dc = WindowDeviceContext(window);
  if (!dc) return;
  // Without an origin the device context keeps the one it has.
  if (origin) SetViewportOrgEx(dc, origin->x, origin->y, nullptr);
  doc.Paint95(dc, erase, rect, 0);
}

void ViewSelect(TKestrum& doc, HWND window, const DOUBLEPOINT* point, TMapSelect* select, uint32_t colour,
                int kind) {
  if (!point || !select) return;
  OnWindow(doc, window, *point, kind, [&](HDC dc, RECT& rect) {
    doc.PaintSelect95(dc, rect, select, colour);
    // OnWindow needs an int from the lambda; ViewSelect drops it.
    return 1;
  });
}

int TotalViewSelect(TKestrum& doc, HWND window, const DOUBLEPOINT* point, uint32_t colour, int kind) {
  if (!point) return 0;
  return OnWindow(doc, window, *point, kind,
                  [&](HDC dc, RECT& rect) { return doc.TotalPaintSelect95(dc, rect, colour); });
}

int ViewObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, TObjectInfo* object, int kind) {
  if (!point) return 0;
  return OnWindow(doc, window, *point, kind, [&](HDC dc, RECT& rect) {
    // Tested this late, a null object still gives 0, but the viewport origin has been moved by
    // then.
    if (!object) return 0;
    // The qualified name calls TMapPaint's own version, even if a derived class overrides it.
    doc.TMapPaint::PaintObject(dc, 1, rect, object, 0, doc.GetPaintControl());
    return 1;
  });
}

int ViewMapObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, PAINTPARM* parm, TObjectInfo* object,
                  int kind) {
  if (!point || !object) return 0;
  return OnWindow(doc, window, *point, kind,
                  [&](HDC dc, RECT& rect) { return PaintMapObject(doc, dc, rect, *object, parm, nullptr); });
}

int ViewOffsetMapObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, PAINTPARM* parm,
                        TObjectInfo* object, const DOUBLEPOINT* offset, int kind) {
  if (!point || !object || !offset) return 0;
  return OnWindow(doc, window, *point, kind, [&](HDC dc, RECT& rect) {
    return PaintOffsetMapObject(doc, dc, rect, parm, object, offset, kind);
  });
}

int ViewUserObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                   int kind, TMap* map) {
  // Geodetic points are refused before the window is touched. Otherwise the true passed to
  // OnWindow would turn the failed conversion into a painting at the corner instead of 0.
  if (!point || (kind == kKindGeo && !doc.IsGeoSupported())) return 0;
  return OnWindow(
      doc, window, *point, kind,
      [&](HDC dc, RECT& rect) { return PaintUserObject(doc, dc, rect, parm, place, kind, map, nullptr, false); },
      true);
}

// One kind serves both the point and the offset, so the two must be in the same coordinates.
int ViewOffsetUserObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                         const DOUBLEPOINT* offset, int kind, TMap* map) {
  if (!point || !offset || (kind == kKindGeo && !doc.IsGeoSupported())) return 0;
  return OnWindow(
      doc, window, *point, kind,
      [&](HDC dc, RECT& rect) { return PaintOffsetUserObject(doc, dc, rect, parm, place, offset, kind, map); },
      true);
}

}  // namespace kst
