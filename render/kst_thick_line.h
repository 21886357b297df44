// Thick lines as joined quadrilaterals: one filled quadrilateral per
// segment, joined to the one before by a wedge on the outer side of the
// bend; constant width (screen lines of six pixels and more, device lines
// wider than 1.5 pixels, glass lines) or widening from start to end or
// towards the middle. Polygons are built in fixed local storage and handed
// to the fill at once; segments beyond one side of the enlarged frame are
// dropped by outcodes.
#ifndef KST_RENDER_THICK_LINE_H
#define KST_RENDER_THICK_LINE_H

#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;
struct THICKLINEPARM;

// Screen, constant width in pixels: filled and outlined in parm->Color
// (pixel value).
void LineThickImage(TPaintMetric* metric, const POLYDATAEX* data, const THICKLINEPARM* parm);
// Screen glass quadrilaterals through MetPolygonGlass at scale 1.0.
void GlassQuadrilaterals(TPaintMetric* metric, const POLYDATAEX* data, const IMGPOLYGONGLASS& glass, int32_t width);
// Device, constant width in device pixels, in line->Color (COLORREF).
void DeviceThickLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, double width);
// Screen widening forms (widths in pixels), filled by MetSquare with the
// sign's record (its first field the colour) at scale 1.0.
void ThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* parm, double start, double end);
void MiddleThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* parm, double start,
                       double end);
// Device widening forms in a device colour (COLORREF).
void DeviceThickenLine(TPaintMetric* metric, const POLYDATAEX* data, uint32_t colour, double start, double end);
void DeviceMiddleThickenLine(TPaintMetric* metric, const POLYDATAEX* data, uint32_t colour, double start,
                             double end);
// Sum of the segment lengths (|dx| or |dy| for axis-parallel segments);
// 0 for fewer than two points.
double PolylineLength(const DRAWPOINT* points, int32_t count);

// How the width runs along a part.
enum class Widening { Constant, Grow, Middle };
// Calls out(quad) with a one-part, six-point polygon (its Border the
// points' frame) for every drawn segment. Picture size in pixels.
template <class Out>
void BuildQuadrilaterals(const POLYDATAEX* data, Widening mode, double start, double end, int32_t width,
                         int32_t height, Out&& out);

}  // namespace kst

#include "render/kst_thick_line.inl"

#endif
