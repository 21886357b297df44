// Screen entries of the dotted line signs: the dotted line (129), a solid
// line with dots over it (130), dots with a double line (132), two dotted
// lines (133), a solid line with a dotted band on its right (134) or left
// (145), dots moved sideways (148) and glass dots (169). Each turns its
// record's micrometres into pixel lengths (250 to a pixel) and hands the
// polyline to the dotted line rasteriser.
#ifndef KST_RENDER_DOT_SIGNS_H
#define KST_RENDER_DOT_SIGNS_H

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// Dash and gap keep at least their natural length (scale below 1 counts as
// 1), the thickness follows the scale; semantic 31002 recolours the dots
// unless the data forbids it; a translucent map blends them.
int MetDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOT* dot, float scale);
// As MetDot, always blended with the record's own glass fields.
int MetDotGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOTGLASS* dot, float scale);
int MetLineDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEDOT* record, float scale);
int MetDotDLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOTDLINE* record, float scale);
int MetDDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOUBLEDOT* record, float scale);
int MetLineRDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEDOT* record, float scale);
int MetLineLDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEDOT* record, float scale);
int MetShiftDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTDOT* record, float scale);

// The stored shift of function 148, replaced by 4000 micrometres when it
// lies outside -20000..20000.
int32_t ShiftDotMicrometres(int32_t stored);
// A micrometre length times a float scale, truncated, by 250 a pixel
// (truncated); the product is limited to the unsigned 32-bit range first.
int32_t DotPixels(uint32_t micrometres, float scale);

}  // namespace kst

#endif
