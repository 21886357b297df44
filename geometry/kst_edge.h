// The plane edge record and its small geometry: a segment prepared once
// for projections of points onto its line and for crossing tests, the
// squared distance of two points and of a point from a line. Used by the
// contour tracer and by the road network's nearest-place search.
#ifndef KST_GEOMETRY_EDGE_H
#define KST_GEOMETRY_EDGE_H

#include <cstdint>

namespace kst {

struct EDGE {
  double X1, Y1, X2, Y2;
  double MinX, MaxX, MinY, MaxY;  // bounding box widened by 0.001 on every side
  // The line as Y = Slope*X + Offset when the edge runs along X, else as
  // X = Slope*Y + Offset; an edge exactly parallel to its axis has Slope 0
  // and Offset Y1 (or X1).
  double Slope, Offset;
  double SlopeSq1;  // Slope^2 + 1
  int32_t AlongX;   // 1 when |X2 - X1| > |Y2 - Y1|
};

// (x1 - x2)^2 + (y1 - y2)^2.
inline double GetDistSqr(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2, dy = y1 - y2;
  return dx * dx + dy * dy;
}

void SetEdge(double x1, double y1, double x2, double y2, EDGE* edge);

// The foot of the perpendicular from (x, y) to the edge's line.
void GetProjectionPointToLine(const EDGE* edge, double x, double y, double* fx, double* fy);

// Squared distance of P from the line through the two points: 0 when P
// lies within 1e-6 in X and Y of either point; measured across a line
// (nearly) parallel to an axis.
double GetPointToLineDistSqr(double x1, double y1, double x2, double y2, double px, double py);

}  // namespace kst

#endif
