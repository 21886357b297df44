// The geodesic between two geodetic points on the ellipsoid of a
// transformer: the one measure of ground lengths and distances, used by
// object lengths and sides and by real distances of a view.
#ifndef KST_GEODESY_GEODESIC_H
#define KST_GEODESY_GEODESIC_H

#include "kstdefs.h"

namespace kst {

class TTranslate;

// Length in metres of the geodesic from p to q (B, L in radians) on the
// ellipsoid of t, on WGS 84 when t is null; any pair of points, antipodes
// included.
double GeodesicLength(TTranslate* t, const DOUBLEPOINT& p, const DOUBLEPOINT& q);

}  // namespace kst

#endif
