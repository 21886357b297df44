// The painter's partial roads: the document with its selection marked,
// the selected objects alone, one object, and one map, raster, matrix,
// surface or web layer painted alone into the DIB and onto the device.
#include <algorithm>

#include "document/kst_mappaint.h"
#include "document/kst_mappaint_scope.h"
#include "foundation/kst_font_table.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_gdi.h"

namespace kst {

namespace {

// Decides whether the selection painting clips to the draw place; a metafile is not in the list,
// so it gets no clip.
bool IsRasterDevice(int technology) { return technology == kDtRasDisplay || technology == kDtRasPrinter; }

// The visual type of the paint control for a scope.
class VisualScope {
 public:
  // Relies on SetVisualType returning the type it replaces, which the destructor then sets again.
  VisualScope(TPaintControl& paint, int type) : paint_(paint), previous_(paint.SetVisualType(type)) {}
  ~VisualScope() { paint_.SetVisualType(previous_); }
  VisualScope(const VisualScope&) = delete;
  VisualScope& operator=(const VisualScope&) = delete;

 private:
  TPaintControl& paint_;
  int previous_;
};

}  // namespace

// Chooses among three roads by visual type and device technology. The result is 0 on each of them,
// so it tells the caller nothing about success.
int TMapPaint::PaintAndSelect(HDC dc, int erase, RECT& rect, int selectNumber, TMapSelect* select, uint32_t colour,
                              TPaintControl& paint) {
  // The selection is painted once, into the picture the device shows: on
  // the display road into the DIB before it is copied, on the device roads
  // over the finished picture.
  if (paint.GetVisualType() > 2) {
    PaintDevice(dc, erase, rect, nullptr, 0, nullptr, paint);
    PaintSelectObjects(dc, rect, selectNumber, colour, select, paint);
    return 0;
  }
  // With no device, or a raster display, the selection arguments go along with the DIB painting,
  // so no separate PaintSelectObjects call follows.
  if (!dc || GetDeviceCaps(dc, kTechnology) == kDtRasDisplay) {
    ViewLockScope lock(paint);
    if (!lock.Held()) return 0;
    paint.SetPaintSelect(nullptr);
    GuardPaint(0, [&] { return PaintToDibExcept(dc, erase, rect, nullptr, selectNumber, colour, select, paint); });
    return 0;
  }
  {
    // The inner block ends the borrowed visual type 6 before the selection is painted, so
    // PaintSelectObjects starts from the caller's own type.
    VisualScope visual(paint, 6);
    PaintDevice(dc, erase, rect, nullptr, 0, nullptr, paint);
  }
  PaintSelectObjects(dc, rect, selectNumber, colour, select, paint);
  return 0;
}

// Takes the view lock for the whole painting and accepts selection numbers from -1 up; anything
// lower, or a null dc, draws nothing.
void TMapPaint::PaintSelectObjects(HDC dc, RECT& rect, int selectNumber, uint32_t colour, TMapSelect* select,
                                   TPaintControl& paint) {
  if (!dc || selectNumber < -1) return;
  ViewLockScope lock(paint);
  if (!lock.Held()) return;
  GuardPaintVoid([&] { PaintSelectObjectsExcept(dc, rect, selectNumber, colour, select, paint); });
}

// The same painting without taking the view lock and without the lower limit on selectNumber.
void TMapPaint::PaintSelectObjectsLoc(HDC dc, RECT& rect, int selectNumber, uint32_t colour, TMapSelect* select,
                                      TPaintControl& paint) {
  GuardPaintVoid([&] { PaintSelectObjectsExcept(dc, rect, selectNumber, colour, select, paint); });
}

void TMapPaint::PaintSelectObjectsExcept(HDC dc, RECT& rect, int selectNumber, uint32_t colour, TMapSelect* select,
                                         TPaintControl& paint) {
  if (!dc) return;
  PixelScope pixels(paint);
  paint.SetHDCMap(dc, -1.0, -1.0);
  paint.SetVisualType(-1);
  const int technology = paint.GetTechnology();
  if (technology == kDtRasDisplay || technology == kDtMetafile)
    pixels.Set(HorPixelInMeter, VerPixelInMeter);
  else
    pixels.Set(paint.GetDeviceResolutionX() / 25400.0 * 1000000.0, paint.GetDeviceResolutionY() / 25400.0 * 1000000.0);
  // Text alignment and node view are saved here and put back after the drawing, even when
  // SetDrawPlace refuses the rectangle and nothing is drawn.
  const uint32_t align = SetTextAlign(dc, kTaBaseline);
  const int node = paint.GetNodeView();
  paint.SetNodeView(0);
  RECT place = rect;
  if (paint.SetDrawPlace(place)) {
    bool clipped = false;
    if (IsRasterDevice(technology)) {
      const int32_t* size = paint.GetDrawSize();
      POINT origin{0, 0};
      GetViewportOrgEx(dc, &origin);
      // The clip is given in device coordinates, so the viewport origin is zeroed for that one
      // call and then set back. With origin 50,20 and size 300 by 200 the clip runs from 50,20 to
      // 350,220.
      SetViewportOrgEx(dc, 0, 0, nullptr);
      IntersectClipRect(dc, origin.x, origin.y, origin.x + size[0], origin.y + size[1]);
      SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
      clipped = true;
    }
    {
      // The inner block closes the graphics scope while the clip is still in force; the clip is
      // removed after it.
      GraphicsScope graphics(paint, dc);
      ShowSelectData(selectNumber, colour, select, paint);
    }
    if (clipped) SelectClipRect(dc, nullptr);
  }
  paint.SetNodeView(node);
  SetTextAlign(dc, align);
  paint.RestoreHDCMap();
}

void TMapPaint::PaintObject(HDC dc, int erase, RECT& rect, TObjectInfo* object, int noClip, TPaintControl& paint) {
  if (!object) return;
  DFRAME frame{};
  // Drops an object whose frame lies wholly outside the rectangle. Corner X2,Y1 is tested against
  // right and bottom, so it stands for the picture's top left, and X1,Y2 for the bottom right.
  // When no frame can be had, the test is skipped and the object is painted.
  if (object->ViewObjectFramePlane(&frame, 0)) {
    double x = frame.X2, y = frame.Y1;
    paint.Plane2Picture(x, y);
    if (x > rect.right || y > rect.bottom) return;
    x = frame.X1, y = frame.Y2;
    paint.Plane2Picture(x, y);
    if (x < rect.left || y < rect.top) return;
  }
  if (paint.GetVisualType() > 2) PaintDevice(dc, erase, rect, object, noClip, nullptr, paint);
  else PaintDib(dc, erase == 0 ? -2 : erase, rect, object, 0, 0xFFFFFFFFu, nullptr, paint);
}

int TMapPaint::PaintWMS(int number, HDC dc, int erase, RECT& rect, DFRAME& frame, TPaintControl& paint) {
  HDC dibDC = paint.Dib().CreateDibDC();
  if (!dibDC) return 0;
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  // The web layer paints the plane frame its client asks for; the painter
  // gives it the draw place of the rectangle.
  (void)frame;
  // Inside the guard the order matters: the draw place is set first, the DIB is cleared if erase
  // asks for it, the layer is drawn, and the copy to dc comes last. An inactive web layer still
  // gets the clear and the copy.
  GuardPaintVoid([&] {
    VisualScope visual(paint, 1);
    PixelScope pixels(paint);
    pixels.Set(HorPixelInMeter, VerPixelInMeter);
    RECT place = rect;
    if (!paint.SetDrawPlace(place)) return;
    if (erase) paint.ClearDibRect(GetBackColor());
    if (IsWMSActive()) ShowLayerNumber(kLayerWms, number, -1, paint);
    if (dc) paint.PaintDIB2WIN(dc, 0, 0);
  });
  // Reached also when the draw place was refused; 0 is kept for a missing DIB or an unavailable
  // lock.
  return 1;
}

// ---- one layer alone ----

void TMapPaint::PaintOneLayer(HDC dc, RECT& rect, int kind, int number, COLORREF fill, bool mapDib,
                              TPaintControl& paint) {
  HDC dibDC = paint.Dib().CreateDibDC();
  if (!dibDC) return;
  ViewLockScope lock(paint);
  if (!lock.Held()) return;
  GuardPaintVoid([&] {
    paint.InitPaintCount();
    VisualScope visual(paint, 1);
    PixelScope pixels(paint);
    pixels.Set(HorPixelInMeter, VerPixelInMeter);
    if (mapDib) paint.SetHDCMap(dibDC, -1.0, -1.0);
    RECT place = rect;
    paint.SetDrawPlace(place);
    paint.ClearDibRect(fill);
    ShowLayerNumber(kind, number, -1, paint);
    if (dc) paint.PaintDIB2WIN(dc, 0, 0);
    if (mapDib) paint.RestoreHDCMap();
  });
}

void TMapPaint::PaintRst(HDC dc, int, RECT& rect, int number, int background, TPaintControl& paint) {
  if (GetRstCount() < 1) return;
  // The background bits are ORed into the back colour, not used instead of it: 0x0000FF with
  // 0x00FF00 clears to 0x00FFFF. This is the one caller that asks for the DIB context to be
  // mapped.
  PaintOneLayer(dc, rect, kLayerRst, number, GetBackColor() | static_cast<uint32_t>(background), true, paint);
}

void TMapPaint::PaintMtr(HDC dc, int, RECT& rect, int number, TPaintControl& paint) {
  // An empty chain returns before the DIB is touched, so the previous picture stays; the four
  // methods after this one work the same way.
  if (GetMtrCount() < 1) return;
  PaintOneLayer(dc, rect, kLayerMtr, number, GetBackColor(), false, paint);
}

void TMapPaint::PaintMtq(HDC dc, int, RECT& rect, int number, TPaintControl& paint) {
  if (GetMtqCount() < 1) return;
  PaintOneLayer(dc, rect, kLayerMtq, number, GetBackColor(), false, paint);
}

void TMapPaint::PaintTin(HDC dc, int, RECT& rect, int number, TPaintControl& paint) {
  if (GetTinCount() < 1) return;
  PaintOneLayer(dc, rect, kLayerTin, number, GetBackColor(), false, paint);
}

void TMapPaint::PaintMtl(HDC dc, int, RECT& rect, int number, TPaintControl& paint) {
  if (GetMtlCount() < 1) return;
  PaintOneLayer(dc, rect, kLayerMtl, number, GetBackColor(), false, paint);
}

void TMapPaint::PaintMtd(HDC dc, int, RECT& rect, int number, TPaintControl& paint) {
  if (GetMtdCount() < 1) return;
  PaintOneLayer(dc, rect, kLayerMtd, number, GetBackColor(), false, paint);
}

int TMapPaint::PaintSite(HDC dc, int, RECT& rect, int number, int screen, TPaintControl& paint) {
  HDC dibDC = paint.Dib().CreateDibDC();
  if (!dibDC) return 0;
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  GuardPaintVoid([&] {
    paint.InitPaintCount();
    const int visual = paint.GetVisualType();
    const int step = paint.GetPaintStep();
    // For the screen, type 1 forces the DIB road. Otherwise the paint step is zeroed and the type
    // is capped at 3, so type 6 becomes 3 while type 2 stays 2.
    if (screen) {
      paint.SetVisualType(1);
    } else {
      paint.SetPaintStep(0);
      if (visual > 3) paint.SetVisualType(3);
    }
    // Read after the type was adjusted: with a dc, type 3 draws straight onto it, while types up
    // to 2 draw in the DIB and are copied below.
    const bool device = paint.GetVisualType() > 2 && dc;
    HDC target = device ? dc : dibDC;
    paint.SetHDCMap(target, -1.0, -1.0);
    PixelScope pixels(paint);
    pixels.Set(HorPixelInMeter, VerPixelInMeter);
    RECT place = rect;
    if (paint.SetDrawPlace(place)) {
      paint.ClearDibRect(GetBackColor());
      paint.SetWindowDC(dc);
      TDocMap* doc = GetMap(number);
      // When no map has this number, the cleared picture is still copied out.
      if (doc) {
        GraphicsScope graphics(paint, target);
        paint.SetCurrentSite(nullptr);
        ShowMap(*doc, GetPaintViewSelect(number), number, paint);
      }
      if (!device && dc) paint.PaintDIB2WIN(dc, 0, 0);
    }
    paint.SetPaintStep(step);
    paint.SetVisualType(visual);
    paint.RestoreHDCMap();
    paint.SetWindowDC(0);
  });
  return 0;
}

}  // namespace kst
