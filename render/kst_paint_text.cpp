// The paint control's label box and outline of an object: the object's
// points built on the device context's mapping at the screen precision,
// the text parameters of its sign, and the text primitives of sign drawing.
#include "render/kst_paint_text.h"

#include "foundation/kst_font_table.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"
#include "render/kst_paint_control.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_headrecord.h"

namespace kst {

namespace {

// Measures an object's label or traces its outline by borrowing the paint control for one object.
// Both methods save the pixel size, let TextPrepare switch the mapping and build the points, find
// the text through TextOfObject and call an installed primitive, then put mapping and pixel size
// back. The primitives sit in one process-wide table, copied on installation.
PaintTextAccess& Table() {
  static PaintTextAccess table;
  return table;
}
bool Drawable(TObjectInfo& info) { return info.Map() && info.Metric().Metric(); }

}  // namespace

void InstallPaintTextAccess(const PaintTextAccess& access) { Table() = access; }
const PaintTextAccess& GetPaintTextAccess() { return Table(); }

int PaintTextBorder(TPaintControl& paint, HDC dc, const RECT& rect, TObjectInfo& info, DRAWBOX& box) {
  return paint.GetPaintTextBorder(dc, rect, info, box);
}

int PaintTextContour(TPaintControl& paint, HDC dc, TObjectInfo& info, TObjectInfo& target) {
  return paint.GetTextContour(dc, info, target);
}

// The context is passed by reference: a null one is replaced by a created one, which the caller
// then sees and uses to decide on restoring the mapping.
int TPaintControl::TextPrepare(HDC& dc, const RECT& rect, TObjectInfo& info, POLYDATAEX*& data) {
  if (!Drawable(info) || !info.Head()) return 0;
  if (!dc) dc = Dib().CreateDibDC();
  if (!dc) return 0;
  SetHDCMap(dc, -1.0, -1.0);
  double px = HorPixelInMeter, py = VerPixelInMeter;
  SetPixel(px, py);
  RECT place = rect;
  SetDrawPlace(place);
  return ShowHandle(info, 1, data);
}

int TPaintControl::GetPaintTextBorder(HDC dc, const RECT& rect, TObjectInfo& info, DRAWBOX& box) {
  if (!Drawable(info)) return 0;
  // The values are copied, since the pointers lead to the control's own settings, which
  // TextPrepare changes.
  const double savedX = *GetHorizontalPixel(), savedY = *GetVerticalPixel();
  POLYDATAEX* data = nullptr;
  int result = 0;
  const bool mapped = TextPrepare(dc, rect, info, data) != 0;
  if (mapped && data && Table().metTextBorder) {
    float factor = 1.0f;
    if (const IMGTEXT* text = TextOfObject(*info.Map(), info.ListNumber(), *info.Head(), &factor)) {
      result = Table().metTextBorder(*this, *data, *text, factor);
      if (result && data->Points)
        for (int i = 0; i < 4; ++i) box.Corners[i] = data->Points[i];
    }
  }
  if (dc) RestoreHDCMap();
  double x = savedX, y = savedY;
  SetPixel(x, y);
  return result;
}

int TPaintControl::GetTextContour(HDC dc, TObjectInfo& info, TObjectInfo& target) {
  // The target receives the outline as its metric while the source is being read, so they must
  // differ.
  if (!Drawable(info) || &info == &target) return 0;
  const double savedX = *GetHorizontalPixel(), savedY = *GetVerticalPixel();
  POLYDATAEX* data = nullptr;
  int result = 0;
  const RECT whole{0, 0, 1000000, 1000000};
  // Unlike the box, the outline needs a context from the caller; none is created.
  const bool mapped = dc && TextPrepare(dc, whole, info, data) != 0;
  if (mapped && data && Table().paintFont) {
    float factor = 1.0f;
    if (const IMGTEXT* text = TextOfObject(*info.Map(), info.ListNumber(), *info.Head(), &factor)) {
      // The setup changes the parameters in place, and text points into shared sign data.
      IMGTEXT copy = *text;
      if (Table().textSetup) Table().textSetup(*this, copy, factor);
      result = Table().paintFont(*this, *data, copy, factor, target);
    }
  }
  if (dc) RestoreHDCMap();
  double x = savedX, y = savedY;
  SetPixel(x, y);
  return result;
}

}  // namespace kst
