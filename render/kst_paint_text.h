// The box and outline of an object's drawn label, computed on the paint
// control's side: the device mapping, the draw place, the object's points,
// the size factor and the text parameters of its sign. The text primitives
// of sign drawing that measure, set up and draw the text are reached
// through PaintTextAccess, which sign drawing installs once; until then (or
// for a member left null) the box and the outline give 0.
#ifndef KST_RENDER_PAINT_TEXT_H
#define KST_RENDER_PAINT_TEXT_H

#include "kstdefs.h"
#include "kstmap/objtexts.h"
#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TObjectInfo;
class TPaintControl;

struct PaintTextAccess {
  // GetMetTextBorder: the four picture corners of the text's box written at
  // the start of the polygon's point array; non-zero when done.
  int (*metTextBorder)(TPaintControl& paint, POLYDATAEX& data, const IMGTEXT& text, float scale) = nullptr;
  // TextSetup: the text parameters prepared for the size factor (in place,
  // on a copy).
  int (*textSetup)(TPaintControl& paint, IMGTEXT& text, float scale) = nullptr;
  // PaintFont in its contour mode: the outline of the polygon's text
  // written into the target as its metric (picture pixels relative to the
  // object's first point); non-zero when done.
  int (*paintFont)(TPaintControl& paint, POLYDATAEX& data, const IMGTEXT& text, float scale,
                   TObjectInfo& target) = nullptr;
};
void InstallPaintTextAccess(const PaintTextAccess& access);
const PaintTextAccess& GetPaintTextAccess();

// mapGetPaintTextBorder and mapGetTextContour on a paint control:
// TPaintControl::GetPaintTextBorder and GetTextContour; 0 for an object
// without map or metric.
int PaintTextBorder(TPaintControl& paint, HDC dc, const RECT& rect, TObjectInfo& info, DRAWBOX& box);
int PaintTextContour(TPaintControl& paint, HDC dc, TObjectInfo& info, TObjectInfo& target);

}  // namespace kst

#endif
