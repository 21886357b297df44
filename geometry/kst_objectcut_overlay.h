// The overlay of two regions bounded by rings, under the cutting engines:
// every ring of each region is split at its meetings with the other
// region's rings (kst_pointcross_search.h), each stretch is placed inside,
// outside or on the other region, and the kept stretches are linked into
// result rings at the meeting points. Shells run counter-clockwise, holes
// clockwise; each hole goes to the smallest shell around it.
#ifndef KST_GEOMETRY_OBJECTCUT_OVERLAY_H
#define KST_GEOMETRY_OBJECTCUT_OVERLAY_H

#include <vector>

#include "kstdefs.h"

namespace kst::overlay {

using Ring = std::vector<DOUBLEPOINT>;

struct Polygon {
  Ring shell;
  std::vector<Ring> holes;
};

enum Operation { kIntersection = 0, kDifference = 1, kUnion = 2 };

// Region a against region b (ring 0 the outer contour, the others holes),
// within the tolerance (plane metres). Rings need not be closed or oriented.
std::vector<Polygon> Overlay(const std::vector<Ring>& a, const std::vector<Ring>& b, Operation op, double tolerance,
                             bool indexed = true);

// Whether Overlay with the same arguments gives at least one polygon,
// answered without assembling them: the linking stops at the first ring
// that becomes a shell.
bool HasPolygon(const std::vector<Ring>& a, const std::vector<Ring>& b, Operation op, double tolerance,
                bool indexed = true);

// The stretches of a line inside or on the region (inside) or outside it.
std::vector<Ring> ClipLine(const Ring& line, const std::vector<Ring>& region, bool inside, double tolerance);

// The faces into which the stretches of a line inside a region split it,
// with the side of each (side[i] 1: the face lies left of the line with X
// and Y taken as x and y, towards greater Y for a line running along X;
// 2: the other side; 0: no stretch of the line bounds it). A stretch that ends inside the
// region splits nothing.
std::vector<Polygon> SplitByLine(const std::vector<Ring>& region, const Ring& line, double tolerance,
                                 std::vector<int>* side);

double SignedArea(const Ring& ring);

// The number of shells among the rings of a region (ring 0 the outer
// contour): more than one for a multipolygon.
int ShellCount(const std::vector<Ring>& rings);

}  // namespace kst::overlay

#endif
