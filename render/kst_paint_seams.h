// Services that the device paint context and the device drawers take from
// parts of rendering and sign drawing built later: the colour correction
// of palettes and the thick device lines. Each table is installed once by
// its owner (installing again replaces it, an empty table restores the
// defaults). Until installed, each function gives its failure result.
#ifndef KST_RENDER_PAINT_SEAMS_H
#define KST_RENDER_PAINT_SEAMS_H

#include "kstmap/polydata.h"

namespace kst {

class TPaintMetric;

struct PaintSignAccess {
  // A colour with brightness and contrast applied (percent, -100..100).
  // Until installed: the colour unchanged.
  COLORREF (*buildColor)(COLORREF colour, int bright, int contrast) = nullptr;
  // A device line wider than 1.5 pixels as joined quadrilaterals, and the
  // lines widening from start to end or towards their middle (widths in
  // device pixels). Until installed: nothing is drawn.
  void (*deviceThickLine)(TPaintMetric& metric, const POLYDATAEX* data, COLORREF colour, double width) = nullptr;
  void (*deviceThickenLine)(TPaintMetric& metric, const POLYDATAEX* data, COLORREF colour, double start,
                            double end) = nullptr;
  void (*deviceMiddleThickenLine)(TPaintMetric& metric, const POLYDATAEX* data, COLORREF colour, double ends,
                                  double middle) = nullptr;
  // The value of a colour semantic (31002, 31013) of the object whose
  // semantics record the data carries: 1 with the colour, 0 when it has
  // none. Until installed: 0.
  int (*semanticColour)(const POLYDATAEX* data, int code, uint32_t* colour) = nullptr;
};
void InstallPaintSignAccess(const PaintSignAccess& access);
const PaintSignAccess& PaintSigns();

COLORREF BuildColor(COLORREF colour, int bright, int contrast);
int SemanticColour(const POLYDATAEX* data, int code, uint32_t* colour);

}  // namespace kst

#endif
