// The pixel a line walker reaches after a number of steps along a
// segment, so that pieces placed along a line sit on its own pixels.
#ifndef KST_RENDER_LINE_POINT_H
#define KST_RENDER_LINE_POINT_H

#include <cstdint>

#include "kstmap/imgsigns.h"
#include "kstmap/polydata.h"

namespace kst {

// A segment from First to Second (the exported record).
using DRAWLINE = ::DRAWLINE;

// The walk of one segment: steps along the longer axis (y for equal
// counts), the other axis stepping when the error term runs out.
struct XFindPoint {
  int64_t X = 0, Y = 0;
  DRAWPOINT End{};
  int64_t LenX = 0, LenY = 0;
  int64_t DiffX = 0, DiffY = 0;
  void FindLineHorizontal(int32_t count);
  void FindLineVertical(int32_t count);
};

// The point after `count` steps from the start (count below 1: the start);
// counts beyond the end go on along the same slope, held at the int32
// range. The start point for a null line.
DRAWPOINT FindPointOnLine(const DRAWLINE* line, int32_t count);

}  // namespace kst

#endif
