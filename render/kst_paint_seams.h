// Services that the device paint context and the device drawers take from
// parts of rendering and sign drawing built later: the thick device lines
// and the colour semantics of objects (the colour correction of palettes
// is foundation/kst_colors.h). Each table is installed once by
// its owner (installing again replaces it, an empty table restores the
// defaults). Until installed, each function gives its failure result.
#ifndef KST_RENDER_PAINT_SEAMS_H
#define KST_RENDER_PAINT_SEAMS_H

#include "foundation/kst_colors.h"
#include "kstmap/polydata.h"

namespace kst {

class TPaintMetric;

struct PaintSignAccess {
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

class TMap;
struct FVSPR;
struct LONGMETRIC;

// The vector map and the smoothing of lines as the metric conversion reads
// them.
struct MapMetricAccess {
  // Non-zero when the map stores geodetic coordinates (TMap::IsRealGeo).
  // Until installed: 0.
  int (*isRealGeo)(TMap& map) = nullptr;
  // The metric smoothed for display in mode 2 (smoothing spline) or 4
  // (rounding spline), owned by the view's spline object, loaded into plane
  // coordinates first for geodetic maps (then *plane is set); null when it
  // cannot be had. Until installed: null (the stored metric is drawn).
  const LONGMETRIC* (*buildSpline)(TMap& map, int sheet, const FVSPR& header, const LONGMETRIC& metric, int mode,
                                   bool realGeo, bool* plane) = nullptr;
};
void InstallMapMetricAccess(const MapMetricAccess& access);
const MapMetricAccess& MapMetrics();
const PaintSignAccess& PaintSigns();

int SemanticColour(const POLYDATAEX* data, int code, uint32_t* colour);

}  // namespace kst

#endif
