#include "render/kst_paint_text.h"

#include "objects/kst_objinfo.h"

namespace kst {

namespace {
PaintTextAccess& Table() {
  static PaintTextAccess table;
  return table;
}
bool Drawable(TObjectInfo& info) { return info.Map() && info.Metric().Metric(); }
}  // namespace

void InstallPaintTextAccess(const PaintTextAccess& access) { Table() = access; }

int PaintTextBorder(TPaintControl& paint, HDC dc, const RECT& rect, TObjectInfo& info, DRAWBOX& box) {
  if (!Drawable(info) || !Table().textBorder) return 0;
  return Table().textBorder(paint, dc, rect, info, box);
}

int PaintTextContour(TPaintControl& paint, HDC dc, TObjectInfo& info, TObjectInfo& target) {
  if (!Drawable(info) || !Table().textContour) return 0;
  return Table().textContour(paint, dc, info, target);
}

}  // namespace kst
