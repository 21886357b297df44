// Circles, ellipses and arcs as picture polylines, and the circle sign:
// one ring or disc around the first point on the screen, one GDI ellipse
// around every point on devices, and its hit test; with the point test of
// the multi-mark and glass-mark signs.
#ifndef KST_RENDER_CIRCLE_H
#define KST_RENDER_CIRCLE_H

#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// Most points a ring or an ellipse has, and an arc with its two ends.
inline constexpr int kCirclePoints = 56;
inline constexpr int kArcPoints = 58;

// Each writes into out->Points (kCirclePoints or kArcPoints room) and its
// first PolyCounts entry, and answers the number of points; Count is the
// caller's. Points beyond the int32 range are held at its ends. 0 for a
// null argument.
// A closed ring of radius r (first point = last point, at (0, r) from the
// centre): r <= 0 the centre alone, r = 1 a five-point diamond.
int BuildCircle(const DRAWPOINT* centre, long r, POLYDATAEX* out);
// An axis-parallel ellipse of radii a (x) and b (y); a <= 1 the centre.
int BuildEllipse(const DRAWPOINT* centre, long a, long b, POLYDATAEX* out);
// The arc from start to end following the ring backwards (clockwise on the
// picture), both ends projected onto the circle. A start equal to the
// centre is moved (in the caller's point) to the mirror of the end, an end
// equal to it to the mirror of the start. r <= 1: the centre; start equal
// to end: no point.
int BuildArc(DRAWPOINT* start, const DRAWPOINT* centre, DRAWPOINT* end, long r, POLYDATAEX* out);
// The ring points of the ellipse from the one nearest the start to the one
// nearest the end, without the ends themselves.
int BuildEllipseArc(DRAWPOINT* start, const DRAWPOINT* centre, DRAWPOINT* end, long a, long b, POLYDATAEX* out);

// Entry 140 of the screen and skeleton tables.
int MetCircle(TPaintMetric* metric, const POLYDATAEX* data, const IMGCIRCLE* circle, float scale);
// Entry 140 of the device tables: the record in device units, then
// DeviceCircleByNodesPS.
int pmetCirclePS(TPaintMetric* metric, const POLYDATAEX* data, const IMGCIRCLE* circle, float scale);
// One ellipse per point (closed parts without their last point); the
// record already in device units: a pen of Thick (at least 1), hollow
// brush unless Thick is 0.
int DeviceCircleByNodesPS(TPaintMetric* metric, const POLYDATAEX* data, const IMGCIRCLE* circle);
// Entry 141: 1 when the ring around the first point touches the test
// window.
int TestCircle(TPaintMetric* metric, const POLYDATAEX* data, const IMGCIRCLE* circle, float scale);
// Entries 143 and 170: 1 when the first point lies within 8 pixels (at the
// snapped sign scale) of the test window.
int TestPoint(void* context, const POLYDATAEX* data, const char* parameters, float scale);

}  // namespace kst

#endif
