// Gradient frame shading of a gradient sign's areas: across the width of
// the area's frame the tone runs from a darkened colour through the sign
// colour to a lightened highlight and back, drawn column by column as
// vertical lines cut at the area's contours (holes left out).
#ifndef KST_RENDER_GRADIENT_H
#define KST_RENDER_GRADIENT_H

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// The tones of one colour byte c: dark = (100 - intensity) * c / 100 (at
// least 0), light = c + (240 - c) * intensity / 100 (at most 240).
int GradientDark(int c, int intensity);
int GradientLight(int c, int intensity);

// On the screen picture (both sides of the highlight) and on the current
// device (the right side only when Sides is 2 or more). The scale is not
// used. 1 when drawn, 0 for missing data or record.
int VerticalFrameColorShade(TPaintMetric* metric, const POLYDATAEX* data, const IMGVECTORGRADIENT* gradient,
                            float scale);
int pmetVerticalFrameColorShade(TPaintMetric* metric, const POLYDATAEX* data, const IMGVECTORGRADIENT* gradient,
                                float scale);

}  // namespace kst

#endif
