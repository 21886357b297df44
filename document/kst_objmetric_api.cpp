// The exported functions of kstmap/objmetric.h. Over an object handle's
// metric: points and subobjects, measures, splines, zones, closing contours
// and rebuilding the metric as a great circle. Over a document: moving by an
// offset in its units, arcs, measures over the relief, distances from a
// point, the conventional-calculation flag, the zone of a line, visibility
// zones, voids and the centre of an object.
#include "document/kst_doclist.h"
#include "document/kst_objmetric.h"
#include "kstmap/objmetric.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmetric.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::ObjectOf;

namespace {

// The Ex forms: the value through the pointer, 1.
int Store(double* out, double value) {
  *out = value;
  // The constant 1 becomes the result of the guarded expression in the Ex functions. When the
  // guard refuses the call, Store isn't run and the caller's variable keeps its old value.
  return 1;
}
// The object behind a handle that the guard has already found listed: every
// call below checks ObjectOf first, so the list is not searched twice.
kst::TObjectInfo& Info(HOBJ h) { return *reinterpret_cast<kst::TObjectInfo*>(h); }

// mapXPlane and mapYPlane the general way.
[[gnu::noinline]] double PlaneAxisOf(HOBJ info, int number, int subject, bool y) {
  // The guard's condition has to come before the expression, since Info casts the handle without a
  // check. The flag y picks the axis, and only the chosen accessor is called.
  return KST_TRY(0.0, ObjectOf(info), y ? Info(info).YPlane(number, subject) : Info(info).XPlane(number, subject));
}

}  // namespace

extern "C" {

// ---- points and subobjects ----

KST_API int mapPolyCount(HOBJ info) { return KST_TRY(0, ObjectOf(info), Info(info).PolyCount()); }
// The pattern of the functions below: the first argument of KST_TRY is the answer for a refused
// call, the second is the check, the third is the work. A refused handle gives 0 here, so a host
// can't tell it from a contour with no points.
KST_API int mapPointCount(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).PointCount(subject));
}
// A host's point loop calls these once per point: a handle found before
// whose kept points answer is served without a call (the general way is a
// function of its own, so that the served call saves no registers).
KST_API double mapXPlane(HOBJ info, int number, int subject) {
  // Left without a value on purpose: it is read only when KeptPlaneAxis returned true and so
  // filled it. In each other case the guarded path below works out the answer from the start.
  double v;
  if (kst::TObjectInfo* found = kst::FoundObject(info); found && found->KeptPlaneAxis(number, subject, false, v))
    return v;
  return PlaneAxisOf(info, number, subject, false);
}
// The twin of mapXPlane, with true in place of false to ask for Y. The flag appears twice, in the
// kept lookup and in the general path, and both must agree, or the answer would change axis
// depending on whether the points were kept.
KST_API double mapYPlane(HOBJ info, int number, int subject) {
  double v;
  if (kst::TObjectInfo* found = kst::FoundObject(info); found && found->KeptPlaneAxis(number, subject, true, v))
    return v;
  return PlaneAxisOf(info, number, subject, true);
}
// mapXPlane answers 0.0 both for a refused handle and for a coordinate that is 0.0. This form
// separates the two: 1 with the value stored, or 0 with the variable untouched. It doesn't report
// whether the point number exists, since Store returns 1 for whatever XPlane gave.
KST_API int mapXPlaneEx(HOBJ info, int number, int subject, double* value) {
  return KST_TRY(0, ObjectOf(info) && value, Store(value, Info(info).XPlane(number, subject)));
}
KST_API int mapYPlaneEx(HOBJ info, int number, int subject, double* value) {
  return KST_TRY(0, ObjectOf(info) && value, Store(value, Info(info).YPlane(number, subject)));
}
// Heights have no kept-point shortcut here, so each call goes through the guard and the handle
// check, unlike mapXPlane and mapYPlane.
KST_API double mapHPlane(HOBJ info, int number, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).HPlane(number, subject));
}
KST_API int mapHPlaneEx(HOBJ info, int number, int subject, double* value) {
  return KST_TRY(0, ObjectOf(info) && value, Store(value, Info(info).HPlane(number, subject)));
}
KST_API int mapGetPlanePoint(HOBJ info, DOUBLEPOINT* point, int number, int subject) {
  return KST_TRY(0, ObjectOf(info) && point, Info(info).GetPlanePoint(*point, number, subject));
}
// Differs from mapGetPlanePoint only in the method called, GetObjectPlanePoint instead of
// GetPlanePoint. The signatures are the same, so swapping the two would still compile.
KST_API int mapGetMapPlanePoint(HOBJ info, DOUBLEPOINT* point, int number, int subject) {
  return KST_TRY(0, ObjectOf(info) && point, Info(info).GetObjectPlanePoint(*point, number, subject));
}
KST_API double mapBGeo(HOBJ info, int number, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).BGeo(number, subject));
}
KST_API double mapLGeo(HOBJ info, int number, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).LGeo(number, subject));
}
KST_API int mapGetGeoPoint(HOBJ info, DOUBLEPOINT* point, int number, int subject) {
  return KST_TRY(0, ObjectOf(info) && point, Info(info).GetGeoPoint(*point, number, subject));
}
KST_API int mapGetGeoPointWGS84(HOBJ info, DOUBLEPOINT* point, int number, int subject) {
  return KST_TRY(0, ObjectOf(info) && point, Info(info).GetGeoPointWGS84(*point, number, subject));
}
// The height pointer is optional and therefore stays out of the guard. With a null height the
// overload without one is called, which makes the result that of mapGetGeoPointWGS84; otherwise
// the height is written through the reference.
KST_API int mapGetGeoPointWGS843D(HOBJ info, DOUBLEPOINT* point, double* height, int number, int subject) {
  return KST_TRY(0, ObjectOf(info) && point,
                 height ? Info(info).GetGeoPointWGS84(*point, *height, number, subject)
                        : Info(info).GetGeoPointWGS84(*point, number, subject));
}
// The dimension field is reduced to 1 or 0, so hosts may compare the result with 1 whatever
// nonzero value the metric holds.
KST_API int mapIsObject3D(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().Data().DatDimension() ? 1 : 0);
}
KST_API int mapIsMultiPolygon(HOBJ info) { return KST_TRY(0, ObjectOf(info), Info(info).IsMultiPolygon()); }
// The short form fixes the build argument at 1. mapSetMultiPolygonEx lets the host choose it, and
// with build 1 the two do the same.
KST_API int mapSetMultiPolygon(HOBJ info, int on) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().SetMultiPolygon(on, 1));
}
KST_API int mapSetMultiPolygonEx(HOBJ info, int on, int build) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().SetMultiPolygon(on, build));
}
KST_API int mapGetSubjectMultiFlag(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).GetSubjectMultiFlag(subject));
}
KST_API int mapSetSubjectMultiFlag(HOBJ info, int subject, int value) {
  return KST_TRY(0, ObjectOf(info), Info(info).SetSubjectMultiFlag(subject, value));
}
KST_API int mapGetHeightType(HOBJ info) { return KST_TRY(0, ObjectOf(info), Info(info).GetHeightType()); }
KST_API int mapSetHeightType(HOBJ info, int relative) {
  return KST_TRY(0, ObjectOf(info), Info(info).SetHeightType(relative));
}
// The append functions take no point number, only the contour. The plane, geodetic and WGS84 forms
// each call a method of their own, so the host must choose the function that matches its
// coordinates; nothing here checks or converts them.
KST_API int mapAppendPointPlane(HOBJ info, double x, double y, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).AppendPointPlane(x, y, subject));
}
KST_API int mapAppendPointPlane3D(HOBJ info, double x, double y, double h, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).AppendPointPlane3D(x, y, h, subject));
}
KST_API int mapAppendPointGeo(HOBJ info, double b, double l, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).AppendPointGeo(b, l, subject));
}
KST_API int mapAppendPointGeoWGS84(HOBJ info, double b, double l, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).AppendPointGeoWGS84(b, l, subject));
}
KST_API int mapAppendPointGeoWGS843D(HOBJ info, double b, double l, double h, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).AppendPointGeoWGS843D(b, l, h, subject));
}
// The number is passed on less one: 1 becomes 0 and 5 becomes 4. A number below 1 is refused, as
// it would become negative. The upper end isn't checked here but left to InsertPointPlane.
KST_API int mapInsertPointPlane(HOBJ info, double x, double y, int number, int subject) {
  return KST_TRY(0, ObjectOf(info) && number >= 1, Info(info).InsertPointPlane(x, y, number - 1, subject));
}
// Keeps the same shift by one as mapInsertPointPlane, so a number means the same place in both. A
// change to the shift must be made in both.
KST_API int mapInsertPointGeo(HOBJ info, double b, double l, int number, int subject) {
  return KST_TRY(0, ObjectOf(info) && number >= 1, Info(info).InsertPointGeo(b, l, number - 1, subject));
}
// Unlike the insert functions, the update functions pass the number on as it is, without the shift
// by one and without a lower limit in the guard.
KST_API int mapUpdatePointPlane(HOBJ info, double x, double y, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).UpdatePointPlane(x, y, number, subject));
}
// The form with a height calls an overload of the same UpdatePointPlane, chosen by the extra
// double. Dropping h would still compile and would quietly select the form without a height.
KST_API int mapUpdatePointPlane3D(HOBJ info, double x, double y, double h, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).UpdatePointPlane(x, y, h, number, subject));
}
KST_API int mapUpdatePointGeo(HOBJ info, double b, double l, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).UpdatePointGeo(b, l, number, subject));
}
KST_API int mapUpdatePointGeo3D(HOBJ info, double b, double l, double h, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).UpdatePointGeo(b, l, h, number, subject));
}
// The four functions InMap and InLayer share two methods and the constant 0.001; only the last
// argument sets them apart, 1 for the map and 2 for the layer.
KST_API int mapUpdatePointPlaneInMap(HOBJ info, double x, double y, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).UpdatePointPlaneInMap(x, y, number, subject, 0.001, 1));
}
KST_API int mapUpdatePointPlane3DInMap(HOBJ info, double x, double y, double h, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).UpdatePointPlane3DInMap(x, y, h, number, subject, 0.001, 1));
}
KST_API int mapUpdatePointPlaneInLayer(HOBJ info, double x, double y, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).UpdatePointPlaneInMap(x, y, number, subject, 0.001, 2));
}
KST_API int mapUpdatePointPlane3DInLayer(HOBJ info, double x, double y, double h, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).UpdatePointPlane3DInMap(x, y, h, number, subject, 0.001, 2));
}
// XPlane, YPlane and HPlane are overloaded: with the value in front they set a coordinate, with
// number and subject alone they read it. Here the value has to stay first. The result is the
// setter's int, not the coordinate.
KST_API int mapSetXPlane(HOBJ info, double x, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).XPlane(x, number, subject));
}
KST_API int mapSetYPlane(HOBJ info, double y, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).YPlane(y, number, subject));
}
KST_API int mapSetHPlane(HOBJ info, double h, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).HPlane(h, number, subject));
}
KST_API int mapDeletePoint(HOBJ info, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).DeletePoint(number, subject));
}
// Makes the same call as mapDeletePoint, so a change in the behaviour of one belongs in the other
// too.
KST_API int mapDeletePointPlane(HOBJ info, int number, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).DeletePoint(number, subject));
}
KST_API int mapDeleteEqualPoint(HOBJ info, double tolerance, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).DeleteEqualPoint(tolerance, subject));
}
KST_API int mapDeletePartObject(HOBJ info, int first, int last, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).DeletePart(first, last, subject));
}
KST_API int mapCreateSubject(HOBJ info) { return KST_TRY(0, ObjectOf(info), Info(info).CreateSubject()); }
// Goes to the metric itself, while mapCreateSubject goes through the object. Work that the
// object's own methods do around a change of metric is therefore not to be expected at this level.
KST_API int mapDeleteSubject(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().DeleteSubject(subject));
}
KST_API int mapGetCurrentSubject(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().SubjectNumber());
}
KST_API int mapGetExclusiveSubject(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().GetExclusiveSubject(subject));
}
// A second name for mapGetExclusiveSubject: both return the same method's answer.
KST_API int mapCircuitousSubject(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().GetExclusiveSubject(subject));
}
// The exported order is subject, then number, while the method takes number, then subject. Both
// are int, so the compiler wouldn't notice a swap: a call with subject 2 and number 7 must arrive
// as (7, 2).
KST_API int mapSetFirstPoint(HOBJ info, int subject, int number) {
  return KST_TRY(0, ObjectOf(info), Info(info).SetFirstPoint(number, subject));
}
// Turns the two arguments round as mapSetFirstPoint does, but calls the metric's method for a
// locked contour.
KST_API int mapSetFirstPointOfLockedContour(HOBJ info, int subject, int number) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().SetFirstPointOfLockedContour(number, subject));
}
// Reports the direction of contour 0 only and says nothing of the others; mapSubjectDirect asks
// for a chosen one.
KST_API int mapObjectDirect(HOBJ info) { return KST_TRY(0, ObjectOf(info), Info(info).Metric().GetDirection(0)); }
KST_API int mapSubjectDirect(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().GetDirection(subject));
}
// Without a subject the overload for the object is called. mapChangeSubjectDirect uses the one
// that takes a contour, so passing 0 there isn't a substitute for this call.
KST_API int mapChangeObjectDirect(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().ChangeDirection());
}
KST_API int mapChangeSubjectDirect(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), Info(info).Metric().ChangeDirection(subject));
}
KST_API int mapRoundObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), Info(info).RoundObject()); }
KST_API int mapLinearFilter(HOBJ info, double tolerance) {
  return KST_TRY(0, ObjectOf(info), Info(info).LinearFilter(tolerance));
}
KST_API int mapDeleteLoop(HOBJ info, double tolerance) {
  return KST_TRY(0, ObjectOf(info), kst::DeleteLoop(Info(info), tolerance));
}
// The offset is handed over as it stands and no document is needed. For an offset in other units
// mapRelocateObject converts first and then ends in the same RelocateObject.
KST_API int mapRelocateObjectPlane(HOBJ info, DOUBLEPOINT* offset) {
  return KST_TRY(0, ObjectOf(info) && offset, Info(info).RelocateObject(*offset));
}
// The angle comes through a pointer as well as the centre, so both are checked before they are
// read. Neither is changed by the call, as far as the angle goes: it is passed by value of the
// double it points at.
KST_API int mapRotateObject(HOBJ info, DOUBLEPOINT* centre, double* angle) {
  return KST_TRY(0, ObjectOf(info) && centre && angle, Info(info).RotateObject(*centre, *angle));
}

// ---- measures ----

KST_API double mapSideLength(HOBJ info, int side, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).SideLength(side, subject, 1));
}
// Uses the same arguments as mapSideLength, including the trailing 1, so both give the same
// length. The Ex form matters where a side of length 0.0 has to be told from a refused handle.
KST_API int mapSideLengthEx(HOBJ info, int side, int subject, double* value) {
  return KST_TRY(0, ObjectOf(info) && value, Store(value, Info(info).SideLength(side, subject, 1)));
}
KST_API double mapConventionalSideLength(HOBJ info, int side, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).ConventionalSideLength(side, subject));
}
KST_API double mapSideAzimuth(HOBJ info, int side, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).SideAzimuth(side, subject, 1));
}
KST_API int mapSideAzimuthEx(HOBJ info, int side, int subject, double* value) {
  return KST_TRY(0, ObjectOf(info) && value, Store(value, Info(info).SideAzimuth(side, subject, 1)));
}
KST_API double mapSideDirection(HOBJ info, int side, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).SideDirection(side, subject));
}
// In Square the first argument chooses between the area proper, 0, and the area in the map, 1. The
// second is the contour, where -1 stands for the whole object.
KST_API double mapSquare(HOBJ info) { return KST_TRY(0.0, ObjectOf(info), Info(info).Square(0, -1)); }
KST_API int mapSquareEx(HOBJ info, double* value) {
  return KST_TRY(0, ObjectOf(info) && value, Store(value, Info(info).Square(0, -1)));
}
KST_API double mapSquareInMap(HOBJ info) { return KST_TRY(0.0, ObjectOf(info), Info(info).Square(1, -1)); }
// The subject isn't limited here, so a host that passes -1 gets the same answer as from
// mapSquareInMap.
KST_API double mapSubjectSquareInMap(HOBJ info, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).Square(1, subject));
}
// Calls SquareRealByZone instead of Square, so the result may differ from that of mapSquare for
// the same object. The contour argument follows the same rule, with -1 for the whole object.
KST_API double mapPrecisionSquare(HOBJ info) { return KST_TRY(0.0, ObjectOf(info), Info(info).SquareRealByZone(-1)); }
KST_API double mapPrecisionSubjectSquare(HOBJ info, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).SquareRealByZone(subject));
}
KST_API double mapConventionalSquare(HOBJ info) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).ConventionalSquare(-1));
}
KST_API double mapConventionalSubjectSquare(HOBJ info, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).ConventionalSquare(subject));
}
KST_API double mapLength(HOBJ info) { return KST_TRY(0.0, ObjectOf(info), Info(info).LengthReal(-1, 1)); }
// The same call as mapLength, whatever the kind of object: the perimeter of an area is the length
// of its contours.
KST_API double mapPerimeter(HOBJ info) { return KST_TRY(0.0, ObjectOf(info), Info(info).LengthReal(-1, 1)); }
KST_API int mapLengthEx(HOBJ info, double* value) {
  return KST_TRY(0, ObjectOf(info) && value, Store(value, Info(info).LengthReal(-1, 1)));
}
// Shares LengthReal with mapLength and replaces only the -1, so subject -1 gives the length of the
// whole object.
KST_API double mapSubjectLength(HOBJ info, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).LengthReal(subject, 1));
}
KST_API double mapLengthInMap(HOBJ info) { return KST_TRY(0.0, ObjectOf(info), Info(info).LengthInMap()); }
KST_API double mapSubjectLengthInMap(HOBJ info, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).SubjectLengthInMap(subject));
}
KST_API double mapConventionalSubjectLength(HOBJ info, int subject) {
  return KST_TRY(0.0, ObjectOf(info), Info(info).ConventionalSubjectLength(subject));
}
KST_API double mapLengthToPoint(HOBJ info, DOUBLEPOINT* point) {
  return KST_TRY(0.0, ObjectOf(info) && point, Info(info).LengthToPoint(*point));
}
KST_API double mapDistanceObject(HOBJ info, HOBJ other) {
  return KST_TRY(0.0, ObjectOf(info) && ObjectOf(other), kst::DistanceObjects(Info(info), Info(other)));
}
// A refusal gives 100000001.0 rather than 0.0, because 0.0 is a true distance for objects that
// touch. mapDistanceObject returns 0.0 in both cases. Both point pointers are required, as the
// nearest points are handed over by reference.
KST_API double mapDistanceObjectEx(HOBJ info, HOBJ other, DOUBLEPOINT* point1, DOUBLEPOINT* point2) {
  return KST_TRY(100000001.0, ObjectOf(info) && ObjectOf(other) && point1 && point2,
                 kst::DistanceObjectsEx(Info(info), Info(other), *point1, *point2));
}

// ---- splines and zones ----

KST_API int mapSmoothObject(HOBJ info, HMAP, int percentage, int points) {
  return KST_TRY(0, ObjectOf(info), kst::SplineObject(Info(info), -1, percentage, points, -1.0, 0));
}
KST_API int mapSmoothObjectEx(HOBJ info, double percentage, int points) {
  return KST_TRY(0, ObjectOf(info), kst::SmoothObjectEx(Info(info), percentage, points));
}
KST_API int mapCashionSpline(HOBJ info, int percentage, int points, double tolerance) {
  return KST_TRY(0, ObjectOf(info), kst::SplineObject(Info(info), -1, percentage, points, tolerance, 0));
}
// SplineObject reads subject -1 as the whole object. The guard refuses negative subjects, so a
// wrong contour number can't smooth the whole object by accident.
KST_API int mapCashionSplineSubject(HOBJ info, int subject, int percentage, int points, double tolerance) {
  return KST_TRY(0, ObjectOf(info) && subject >= 0,
                 kst::SplineObject(Info(info), subject, percentage, points, tolerance, 0));
}
// Differs from mapCashionSpline only in the last argument, 1 instead of 0, which selects the other
// spline.
KST_API int mapBendSpline(HOBJ info, int percentage, int points, double tolerance) {
  return KST_TRY(0, ObjectOf(info), kst::SplineObject(Info(info), -1, percentage, points, tolerance, 1));
}
KST_API int mapBendSplineSubject(HOBJ info, int subject, int percentage, int points, double tolerance) {
  return KST_TRY(0, ObjectOf(info) && subject >= 0,
                 kst::SplineObject(Info(info), subject, percentage, points, tolerance, 1));
}
// Works on a plain array of the host instead of an object, so only a null array is refused here.
// The count is passed on as given and must not exceed the array. The three functions differ only
// in the last argument, 1, 2 or 3.
KST_API int mapSmoothingSpline1(double* values, int count, double weight) {
  return KST_TRY(0, values, kst::SmoothingSplineValues(values, count, weight, 1));
}
KST_API int mapSmoothingSpline2(double* values, int count, double weight) {
  return KST_TRY(0, values, kst::SmoothingSplineValues(values, count, weight, 2));
}
KST_API int mapSmoothingSpline3(double* values, int count, double weight) {
  return KST_TRY(0, values, kst::SmoothingSplineValues(values, count, weight, 3));
}
KST_API int mapSmoothingSplineSubject(HOBJ info, int subject, double weight) {
  return KST_TRY(0, ObjectOf(info), kst::SmoothingSplineSubject(Info(info), subject, weight));
}
KST_API int mapSmoothingSplineObject(HOBJ info, double weight) {
  return KST_TRY(0, ObjectOf(info), kst::SmoothingSplineObject(Info(info), weight));
}
// The zone functions take the distance before the handle, unlike the rest of this interface. The
// subject isn't limited here, so what a negative one means is left to the function called.
KST_API int mapZoneObject(double distance, HOBJ info, int subject, int option) {
  return KST_TRY(0, ObjectOf(info), kst::ZoneObject(distance, Info(info), subject, option));
}
// The short form of mapInsideZoneObjectEx with option 0 and shape 3.0. Its precision is taken from
// the object through MapMillimetre, which therefore must stay in the guarded expression: Info may
// only be used once ObjectOf has accepted the handle.
KST_API int mapInsideZoneObject(double distance, HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info),
                 kst::InsideZoneObject(distance, Info(info), subject, 0, kst::MapMillimetre(Info(info)), 3.0));
}
KST_API int mapInsideZoneObjectEx(double distance, HOBJ info, int subject, int option, double precision,
                                  double shape) {
  return KST_TRY(0, ObjectOf(info), kst::InsideZoneObject(distance, Info(info), subject, option, precision, shape));
}
KST_API int mapZoneObjectEx(double distance, HOBJ info, int subject, int option, double precision, double shape,
                            int kind) {
  return KST_TRY(0, ObjectOf(info), kst::ZoneObjectEx(distance, Info(info), subject, option, precision, shape, kind));
}
KST_API int mapHalfZoneObject(double distance, HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), kst::HalfZoneObject(distance, Info(info), subject));
}
KST_API int mapOffsetLine(double distance, HOBJ info, int subject, int option, double precision, double shape) {
  return KST_TRY(0, ObjectOf(info), kst::OffsetLine(distance, Info(info), subject, option, precision, shape));
}
// Replaces nothing outside the handle's object: both end points are read through checked pointers
// and BuildOrthodrome does the rest, with no document involved.
KST_API int mapOrthodromeObject(HOBJ info, DOUBLEPOINT* point1, DOUBLEPOINT* point2) {
  return KST_TRY(0, ObjectOf(info) && point1 && point2, Info(info).BuildOrthodrome(*point1, *point2));
}
KST_API int mapAbrige(HOBJ info, double tolerance) {
  return KST_TRY(0, ObjectOf(info), kst::AbridgeContours(Info(info), tolerance));
}

// ---- functions that take a document ----

KST_API int mapRelocateObject(HMAP hMap, HOBJ info, DOUBLEPOINT* offset, int kind) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && offset,
                 kst::RelocateObjectByKind(*Doc(hMap), *ObjectOf(info), *offset, kind));
}
KST_API int mapCreateArc(HMAP hMap, HOBJ info, DOUBLEPOINT* p1, DOUBLEPOINT* p2, DOUBLEPOINT* p3, double step) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && p1 && p2 && p3,
                 kst::CreateArc(*Doc(hMap), *ObjectOf(info), *p1, *p2, *p3, step));
}
// The same as mapSquareWithHeightEx with a precision of 0.0.
KST_API double mapSquareWithHeight(HMAP hMap, HOBJ info) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info), kst::SquareWithHeight(hMap, *ObjectOf(info), 0.0));
}
KST_API double mapSquareWithHeightEx(HMAP hMap, HOBJ info, double precision) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info), kst::SquareWithHeight(hMap, *ObjectOf(info), precision));
}
KST_API double mapLengthWithHeight(HMAP hMap, HOBJ info) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info), kst::LengthWithHeight(hMap, *ObjectOf(info)));
}
KST_API double mapDistancePointObject(HMAP hMap, HOBJ info, DOUBLEPOINT* point) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info) && point, kst::DistancePointObject(hMap, *ObjectOf(info), -1, *point));
}
// The guard keeps out negative subjects, since -1 is the value mapDistancePointObject uses to
// search the whole object. A refused contour gives 0.0, as does a point lying on the contour.
KST_API double mapDistancePointSubject(HMAP hMap, HOBJ info, int subject, DOUBLEPOINT* point) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info) && point && subject >= 0,
                 kst::DistancePointObject(hMap, *ObjectOf(info), subject, *point));
}
// The flag belongs to the document and not to an object, so setting it isn't limited to one
// handle. The result is what the document's setter returns.
KST_API int mapSetCalculationConventional(HMAP hMap, int flag) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetCalculationConventional(flag));
}
KST_API int mapGetCalculationConventional(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetCalculationConventional());
}
KST_API int mapZoneLineObject(HMAP hMap, HOBJ info, double distance) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info), kst::ZoneLineObjectOfDocument(*Doc(hMap), *ObjectOf(info), distance));
}
// Takes a narrow name, which is converted and cut to length before it joins the path of the wide
// forms. The name and the parameters are both required.
KST_API int mapVisibilityZone(HMAP hMap, const char* name, TBUILDZONEVISIBILITY* parm) {
  return KST_TRY(0, Doc(hMap) && name && parm, kst::VisibilityZoneAnsi(hMap, name, parm));
}
KST_API int mapVisibilityZoneUn(HMAP hMap, const WCHAR* name, TBUILDZONEVISIBILITY* parm) {
  return KST_TRY(0, Doc(hMap) && name && parm, kst::VisibilityZone(hMap, name, parm, 0));
}
// The paint handle is the only argument the guard leaves unchecked: 0 is allowed and gives the
// call mapVisibilityZoneUn makes. The name stands last here but second in the other two forms.
KST_API int mapVisibilityZoneEx(HMAP hMap, HANDLE paint, TBUILDZONEVISIBILITY* parm, const WCHAR* name) {
  return KST_TRY(0, Doc(hMap) && name && parm, kst::VisibilityZone(hMap, name, parm, paint));
}
KST_API int mapVisibilityFromPoint(HMAP hMap, DOUBLEPOINT* observer, DOUBLEPOINT* target, double height) {
  return KST_TRY(0, Doc(hMap) && observer && target, kst::VisibilityFromPoint(hMap, *observer, *target, height));
}
// The guard leaves hSite unchecked, since CreateObjectVoid itself answers 0 for a zero site or a
// zero option.
KST_API int mapCreateObjectVoid(HMAP hMap, HSITE hSite, HOBJ area, int option) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(area), kst::CreateObjectVoid(hMap, hSite, *ObjectOf(area), option));
}
KST_API int mapContourTotalSeekObjects(HMAP hMap, HOBJ info, double step) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info), kst::ContourTotalSeekObjects(*Doc(hMap), Info(info), step));
}
// The document parameter is unnamed and ignored, so only the object decides the result. Both
// outputs are required, because they are passed on as references; for one coordinate a host still
// has to give two variables.
KST_API int mapGetObjectCenter(HMAP, HOBJ info, double* x, double* y) {
  return KST_TRY(0, ObjectOf(info) && x && y, kst::ObjectCenter(*ObjectOf(info), *x, *y));
}

}  // extern "C"
