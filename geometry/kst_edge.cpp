// Plane edge records: the line of a segment and the foot of a perpendicular.
#include "geometry/kst_edge.h"

#include <algorithm>
#include <cmath>

namespace kst {

// Fits a segment as a function of its longer axis, which keeps the slope within -1 to 1, and finds
// perpendicular feet from that form. GetProjectionPointToLine needs a record SetEdge has filled;
// GetPointToLineDistSqr works from bare coordinates.
void SetEdge(double x1, double y1, double x2, double y2, EDGE* e) {
  e->X1 = x1;
  e->Y1 = y1;
  e->X2 = x2;
  e->Y2 = y2;
  e->MinX = std::min(x1, x2) - 0.001;
  e->MaxX = std::max(x1, x2) + 0.001;
  e->MinY = std::min(y1, y2) - 0.001;
  e->MaxY = std::max(y1, y2) + 0.001;
  const double dx = x2 - x1, dy = y2 - y1;
  // Equal extents take the X-of-Y form, so a zero-length segment reaches the dx == 0 branch and
  // nothing is divided by zero.
  e->AlongX = std::fabs(dx) > std::fabs(dy) ? 1 : 0;
  if (e->AlongX) {
    if (dy == 0) {
      e->Slope = 0;
      e->Offset = y1;
    } else {
      e->Slope = dy / dx;
      e->Offset = y1 - e->Slope * x1;
    }
  } else if (dx == 0) {
    e->Slope = 0;
    e->Offset = x1;
  } else {
    e->Slope = dx / dy;
    e->Offset = x1 - e->Slope * y1;
  }
  e->SlopeSq1 = e->Slope * e->Slope + 1;
}

void GetProjectionPointToLine(const EDGE* e, double x, double y, double* fx, double* fy) {
  if (e->AlongX) {
    // The foot is not clamped to the segment. Edge (0,0)-(4,2) with point (0,5): 2.5 / 1.25 gives
    // px 2, foot (2,1).
    const double px = ((y - e->Offset) * e->Slope + x) / e->SlopeSq1;
    *fx = px;
    *fy = e->Slope * px + e->Offset;
  } else {
    const double py = ((x - e->Offset) * e->Slope + y) / e->SlopeSq1;
    *fy = py;
    *fx = e->Slope * py + e->Offset;
  }
}

double GetPointToLineDistSqr(double x1, double y1, double x2, double y2, double px, double py) {
  if ((std::fabs(px - x1) < 1e-6 && std::fabs(py - y1) < 1e-6) ||
      (std::fabs(px - x2) < 1e-6 && std::fabs(py - y2) < 1e-6))
    return 0;
  if (std::fabs(x2 - x1) < 1e-6) return (px - x1) * (px - x1);
  if (std::fabs(y2 - y1) < 1e-6) return (py - y1) * (py - y1);
  const double k = (y2 - y1) / (x2 - x1);
  // Gap along Y at px; dividing its square by k*k + 1 makes it perpendicular.
  const double d = k * (px - x1) - py + y1;
  return d * d / (k * k + 1);
}

}  // namespace kst
