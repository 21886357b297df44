// Hatching on devices: each stripe is a real line, cut at the area's
// contours by scan-line crossings (vertical, horizontal and 45-degree
// stripes) into the pieces inside the outer contours and outside their
// holes, each piece drawn with the stripe's own line sign. Stripes at any
// other angle are long turned lines clipped by a clip path of the area.
// Stripe positions are fixed to the map by the view's picture offsets, so
// neighbouring areas share the grid and scrolling does not move it.
#ifndef KST_RENDER_HATCH_DEVICE_H
#define KST_RENDER_HATCH_DEVICE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// One crossing of a scan line with a contour: the coordinate along the
// line, 1 when the crossed edge runs towards rising level values, and the
// 1-based number of the contour point the line passes exactly (0 inside
// an edge).
struct LEVELCROSSPOINT {
  int32_t Coord;
  int32_t Up;
  int32_t Vertex;
};
inline constexpr int kLevelCrossLimit = 256;

// Crossings of one contour of `count` points with x = level (vertical),
// y = level (horizontal) or y - slope * x = level (slope +-1), into
// `buffer` (kLevelCrossLimit entries). The count, or -1 when the line has
// more crossings than the buffer holds (such a line is not drawn). With
// `out` the points on the line are written too.
int BuildVerticalCross(const DRAWPOINT* points, int count, int32_t level, DRAWPOINT* out, LEVELCROSSPOINT* buffer);
int BuildHorizontalCross(const DRAWPOINT* points, int count, int32_t level, DRAWPOINT* out,
                         LEVELCROSSPOINT* buffer);
int BuildInclineCross(const DRAWPOINT* points, int count, int32_t level, DRAWPOINT* out, LEVELCROSSPOINT* buffer,
                      int slope);
// The crossing of the edge edge[0]-edge[1] with y - slope * x = level: 1
// with *out filled, 0 when the edge does not reach the line.
int SeekInclineCross(const DRAWPOINT* edge, int32_t level, LEVELCROSSPOINT* out, int slope);

// Pieces of one scan line inside the area: for each outer contour its
// (entry, exit) pairs, less the pairs of its holes. Outer contours and
// holes come from the multipolygon block when the data has one and
// `useBlock` is set, else part 0 is the outer contour and every further
// part a hole. axis 0 vertical, 1 horizontal, 2 diagonal with `slope`.
// `pieces` receives (from, to) along the line, from <= to; false when a
// contour's crossings overflow the crossing buffer (nothing is given).
struct ScanPiece {
  int32_t From, To;
};
bool ScanLinePieces(const POLYDATAEX* data, int axis, int slope, int32_t level, bool useBlock,
                    std::vector<ScanPiece>& pieces);

// Device entries 153 and 166 and their forms with a mix (compound signs).
int pmetShadeSquare(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARE* hatch, float scale);
int pmetShadeSquareMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARE* hatch, float scale,
                          const IMGPOLYGONGLASS* mix);
int pmetShadeSquareShift(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARESHIFT* hatch,
                         float scale);
int pmetShadeSquareShiftMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARESHIFT* hatch,
                               float scale, const IMGPOLYGONGLASS* mix);

// A 153 or 166 record of `length` stored bytes whose own Length lies
// within them.
bool HatchRecordFits(const char* parameters, size_t length);

}  // namespace kst

#endif
