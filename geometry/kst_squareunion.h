// Union of two areas lying apart by connection (TSquareUnion): the outlines
// are joined by two bridges where they come nearest to each other, and the
// gap between the bridges becomes part of the area. Where the outlines run
// side by side within the connection limit, the ends of that stretch are
// tried in pairs and the pair giving the largest area wins. The holes of
// both inputs are kept. All geometry is plane.
#ifndef KST_GEOMETRY_SQUAREUNION_H
#define KST_GEOMETRY_SQUAREUNION_H

#include <cstdint>

namespace kst {

class TObjectInfo;

class TSquareUnion {
 public:
  // first, second and result are object handles (TObjectInfo*); the last
  // argument is not read. 1 when the result object holds the joined area;
  // 0 when nothing was done (equal handles, an input without a closed main
  // contour of at least 4 points, no joined outline could be built, or the
  // result could not be written), the result object then left as it was.
  int Union(long long first, long long second, long long result, double limit, long extra);
};

}  // namespace kst

#endif
