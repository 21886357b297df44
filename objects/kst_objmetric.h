// The object interface's operations on a handle's metric that need more
// than one member of the handle: contours in the document's plane and their
// relations, distances with contact points, smoothing of subobjects, the
// checked entries of the zone and spline builders, closing contours and the
// centre of an object.
#ifndef KST_OBJECTS_OBJMETRIC_H
#define KST_OBJECTS_OBJMETRIC_H

#include <vector>

#include "kstdefs.h"

namespace kst {

class TObjectInfo;

// Every subobject with points, in document plane metres; numbers (may be
// null) takes the subobject number of each.
using PlaneContourSet = std::vector<std::vector<DOUBLEPOINT>>;
PlaneContourSet PlaneContours(TObjectInfo& info, std::vector<int>* numbers = nullptr);
// Whether a side of one set crosses or touches a side of the other; the
// first such point into at (may be null).
bool ContoursCross(const PlaneContourSet& a, const PlaneContourSet& b, DOUBLEPOINT* at);

// Relation of two objects: 3 their contours cross or touch, 1 a subobject
// of the first lies inside the second (an area), 2 one of the second inside
// the first, 0 apart. common (may be null) takes a point they share: the
// crossing, or the first point of the subobject found inside. Inside a
// multipolygon is inside one of its polygons and outside that polygon's
// holes.
int ObjectRelation(TObjectInfo& first, TObjectInfo& second, DOUBLEPOINT* common);
// mapDistanceObject: 0.0 when one lies inside the other or they cross,
// else the shortest plane distance (0.0 without points).
double DistanceObjects(TObjectInfo& first, TObjectInfo& second);
// mapDistanceObjectEx, with the nearest point of each; 100000001.0 when an
// object has no point.
double DistanceObjectsEx(TObjectInfo& first, TObjectInfo& second, DOUBLEPOINT& point1, DOUBLEPOINT& point2);

// One millimetre of the object's map in metres (its scale denominator ×
// 0.001); 0 without map.
double MapMillimetre(TObjectInfo& info);

// Smooths subobject n in place through the smoothing spline, wrapping
// closed contours around so that they stay closed with the same first
// point: 0 for n < 0 or a failed write, 1 when the subobject is missing or
// has 3 points or fewer, else the spline's result.
int SmoothingSplineSubject(TObjectInfo& info, int n, double weight);
// Every subobject in turn; 0 at the first failure, else 1.
int SmoothingSplineObject(TObjectInfo& info, double weight);
// mapSmoothingSpline1..3: values per point 1 to 3; 0 for no array, 1
// with the values untouched for fewer than 4 points (a count below 0 too).
int SmoothingSplineValues(double* values, int count, double weight, int perPoint);
// The splines of the whole metric (n = -1) or a subobject; bend 1 the
// rounding spline.
int SplineObject(TObjectInfo& info, int n, int percentage, int points, double tolerance, int bend);

// mapSmoothObjectEx: the percentage truncated to an integer (0 when it is
// not a number or out of the integers' range).
int SmoothObjectEx(TObjectInfo& info, double percentage, int points);
// mapDeleteLoop: with a metric, its loops below the tolerance removed and
// the metric marked changed; 1, or 0.
int DeleteLoop(TObjectInfo& info, double tolerance);

// The zone entries of the interface with their checks (0 when one fails);
// the simple forms take one map millimetre as precision and shape 3.0.
int ZoneObject(double distance, TObjectInfo& info, int n, int option);
int InsideZoneObject(double distance, TObjectInfo& info, int n, int option, double precision, double shape);
int ZoneObjectEx(double distance, TObjectInfo& info, int n, int option, double precision, double shape, int kind);
int HalfZoneObject(double distance, TObjectInfo& info, int n);
// The zone around subobject 0 as a line, with arcs, at the precision given.
int ZoneLineObject(TObjectInfo& info, double distance, double precision);
int OffsetLine(double distance, TObjectInfo& info, int n, int option, double precision, double shape);

// mapAbrige: closes the contours of a line or area (tolerance in
// millimetres of the map); 1, or 0 for other objects.
int AbridgeContours(TObjectInfo& info, double tolerance);
// mapGetObjectCenter in document plane metres; 1, or 0.
int ObjectCenter(TObjectInfo& info, double& x, double& y);

}  // namespace kst

#endif
