// Screen entries of the solid line signs: the plain line (128), the lines
// widening from start to end (162) or towards their middle (163), the
// glass line (168) and the skeleton line of any line-like sign. Sizes are
// micrometres (250 to a screen pixel); the thickness picks the walker: one
// pixel, a band of 2 to 5, or quadrilaterals from 6 on.
#ifndef KST_RENDER_LINE_SIGNS_H
#define KST_RENDER_LINE_SIGNS_H

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// An opaque line from {pixel value, thickness in micrometres}; semantic
// 31002 (an RGB value) replaces the colour unless the data forbids it.
int ImageThickLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, float scale);
int MetLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, float scale);
// A one-pixel line in the first colour of any line-like sign (4 bytes read).
int MetSingleLine(TPaintMetric* metric, const POLYDATAEX* data, const uint32_t* colour, float scale);
int MetThickLineGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEGLASS* line, float scale);
int MetThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* line, float scale);
int MetMiddleThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* line, float scale);

// Micrometres to whole screen pixels: value / 250, then times the scale
// (truncated, single precision) when the scale is above 0.0001.
int ScreenThickness(uint32_t micrometres, float scale);

}  // namespace kst

#endif
