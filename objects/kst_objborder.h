// The frame of an object as its sign is drawn at the map's scale (the map's
// border computation of object heads), and the sign services it needs.
#ifndef KST_OBJECTS_OBJBORDER_H
#define KST_OBJECTS_OBJBORDER_H

#include "kstdefs.h"
#include "kstmap/imglibrary.h"
#include "kstmap/polydata.h"
#include "objects/kst_objdata.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objdraw.h"
#include "objects/kst_semantic.h"

namespace kst {

class TMap;

// Installed by sign drawing and the line smoothing. Until installed:
// prepareBorder answers 0, and the object is bounded by its points and the
// pixel margin (as a sign without parameters is); buildSpline answers null,
// and the stored metric is bounded unsmoothed.
struct SignBorderAccess {
  // Widens frame (relative to the first point) by the border of the sign
  // of the function drawn along the points; 1, or 0 on failure.
  int (*prepareBorder)(const POLYDATAEX* data, int function, const char* parameters, const IMGCONTEXT* context,
                       FRAME* frame) = nullptr;
  // The smoothing (mode 2) or rounding spline of a metric, kept in work
  // until the next call with it; null when it cannot be built.
  const LONGMETRIC* (*buildSpline)(TMap* map, int sheet, const FVSPR* head, const LONGMETRIC* metric, int mode,
                                   void** work) = nullptr;
  void (*freeSpline)(void* work) = nullptr;
};
// Installs the table (a copy); an empty table restores the defaults. The
// previous table is returned.
SignBorderAccess InstallSignBorderAccess(const SignBorderAccess& access);

// Sets the head's frame (X1, Y1, X2, Y2) around the object's metric and its
// drawn sign, with the pixel margin. Without semantics the stored record is
// used. 1, or 0 (head unchanged) without map, head or metric points.
int BuildObjectBorder(TMap* map, int sheet, FVSPR* head, const LONGMETRIC* metric, const SEMANTIC* semantics,
                      const IMGDRAW* graphics);

}  // namespace kst

#endif
