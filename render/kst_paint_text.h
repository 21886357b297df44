// The box and outline of an object's drawn label, as the paint control's
// label drawing computes them (the text set-up and text painting of sign
// drawing, which installs the table once). Until installed, or for a
// member left null, both give 0.
#ifndef KST_RENDER_PAINT_TEXT_H
#define KST_RENDER_PAINT_TEXT_H

#include "kstdefs.h"
#include "kstmap/objtexts.h"

namespace kst {

class TObjectInfo;
class TPaintControl;

struct PaintTextAccess {
  // The four picture corners of the object's label drawn into the picture
  // rectangle with the paint control (dc 0: the control's own DIB); 0 when
  // the object has no text sign or cannot be drawn.
  int (*textBorder)(TPaintControl& paint, HDC dc, const RECT& rect, TObjectInfo& info, DRAWBOX& box) = nullptr;
  // The outline of the drawn label written into the target as its metric,
  // in picture pixels relative to the object's first point; 1 or 0.
  int (*textContour)(TPaintControl& paint, HDC dc, TObjectInfo& info, TObjectInfo& target) = nullptr;
};
void InstallPaintTextAccess(const PaintTextAccess& access);

// The installed forms, 0 for an object without map or metric.
int PaintTextBorder(TPaintControl& paint, HDC dc, const RECT& rect, TObjectInfo& info, DRAWBOX& box);
int PaintTextContour(TPaintControl& paint, HDC dc, TObjectInfo& info, TObjectInfo& target);

}  // namespace kst

#endif
