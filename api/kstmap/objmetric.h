/* An object's coordinates, measures and geometry through its handle:
   points and subobjects, heights and direction, lengths, areas, side
   lengths and azimuths, distances, splines and smoothing, arcs, buffer
   zones and offset lines, visibility zones, voids, the centre of an object
   and the closing of contours.
   Plane coordinates are metres of the document's projection (X north,
   Y east), geodetic coordinates radians. Points count from 1 within a
   subobject, subobjects from 0 (the main contour). -111111.0 marks a
   missing height. Every function answers its failure result (0, 0.0) for
   a null, freed or foreign handle, and stores no error code. */
#ifndef KSTMAP_OBJMETRIC_H
#define KSTMAP_OBJMETRIC_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* One visibility zone: observation point (document plane metres), radius
   (metres, 0 refused), sector start and width (radians from the X axis
   toward Y; 0 and 0 or 2 pi: the full circle), observer and target heights
   above the ground, style (1 union, 0 intersection), view of the zone
   raster (0 faint, 1 half, 2 opaque), colour 0x00BBGGRR, and whether the
   raster shows the visible (non-zero) or the hidden elements. */
typedef struct TBUILDZONEVISIBILITY {
  double PointX;
  double PointY;
  double Radius;
  double Azimuth;
  double Angle;
  double ObserverHeight;
  double TargetHeight;
  int32_t Style;
  int32_t ViewType;
  uint32_t Color;
  int32_t ShowVisible;
} TBUILDZONEVISIBILITY;

/* ---- points and subobjects ---- */
/* Subobject count + 1 (0 without metric). */
KST_API int mapPolyCount(HOBJ info);
/* Point count of the subobject; 0 when it does not exist. */
KST_API int mapPointCount(HOBJ info, int subject);
/* One coordinate of a point in plane metres; 0.0 on failure. The Ex forms
   store it (0.0 when the point cannot be read) and answer 1, or 0 for a
   null pointer. */
KST_API double mapXPlane(HOBJ info, int number, int subject);
KST_API double mapYPlane(HOBJ info, int number, int subject);
KST_API int mapXPlaneEx(HOBJ info, int number, int subject, double* value);
KST_API int mapYPlaneEx(HOBJ info, int number, int subject, double* value);
/* The height of a point (0.0 when missing). */
KST_API double mapHPlane(HOBJ info, int number, int subject);
KST_API int mapHPlaneEx(HOBJ info, int number, int subject, double* value);
/* The point in plane metres of the document; Map: of the object's own
   map. 1, or 0. */
KST_API int mapGetPlanePoint(HOBJ info, DOUBLEPOINT* point, int number, int subject);
KST_API int mapGetMapPlanePoint(HOBJ info, DOUBLEPOINT* point, int number, int subject);
/* Latitude or longitude of a point; 0.0 on failure (a map without
   projection). */
KST_API double mapBGeo(HOBJ info, int number, int subject);
KST_API double mapLGeo(HOBJ info, int number, int subject);
/* The point as latitude (X) and longitude (Y); WGS84: on WGS 84, with the
   height through the pointer in the 3D form (null: the 2D form). */
KST_API int mapGetGeoPoint(HOBJ info, DOUBLEPOINT* point, int number, int subject);
KST_API int mapGetGeoPointWGS84(HOBJ info, DOUBLEPOINT* point, int number, int subject);
KST_API int mapGetGeoPointWGS843D(HOBJ info, DOUBLEPOINT* point, double* height, int number, int subject);
/* 1 when the metric holds heights. */
KST_API int mapIsObject3D(HOBJ info);
/* Multipolygon marking: the flag; set on or off (Ex: build the subobjects'
   roles when asked); the role of one subobject (-1 outer, 0.. the outer
   contour it is a hole of). */
KST_API int mapIsMultiPolygon(HOBJ info);
KST_API int mapSetMultiPolygon(HOBJ info, int on);
KST_API int mapSetMultiPolygonEx(HOBJ info, int on, int build);
KST_API int mapGetSubjectMultiFlag(HOBJ info, int subject);
KST_API int mapSetSubjectMultiFlag(HOBJ info, int subject, int value);
/* Relative heights flag; the setter answers 1 when set, 0 when cleared or
   without metric. */
KST_API int mapGetHeightType(HOBJ info);
KST_API int mapSetHeightType(HOBJ info, int relative);
/* Appending a point to the end of the subobject: the new point's number,
   0 on failure. Plane metres, geodetic radians of the document, or WGS 84. */
KST_API int mapAppendPointPlane(HOBJ info, double x, double y, int subject);
KST_API int mapAppendPointPlane3D(HOBJ info, double x, double y, double h, int subject);
KST_API int mapAppendPointGeo(HOBJ info, double b, double l, int subject);
KST_API int mapAppendPointGeoWGS84(HOBJ info, double b, double l, int subject);
KST_API int mapAppendPointGeoWGS843D(HOBJ info, double b, double l, double h, int subject);
/* Inserting a point before point (number). */
KST_API int mapInsertPointPlane(HOBJ info, double x, double y, int number, int subject);
KST_API int mapInsertPointGeo(HOBJ info, double b, double l, int number, int subject);
/* Moving a point; 1, or 0. */
KST_API int mapUpdatePointPlane(HOBJ info, double x, double y, int number, int subject);
KST_API int mapUpdatePointPlane3D(HOBJ info, double x, double y, double h, int number, int subject);
KST_API int mapUpdatePointGeo(HOBJ info, double b, double l, int number, int subject);
KST_API int mapUpdatePointGeo3D(HOBJ info, double b, double l, double h, int number, int subject);
/* Moving a point and recording the move, so that at commit the points of
   other objects within 0.001 m of its old place follow it (InMap: of the
   whole map; InLayer: of the object's layer). */
KST_API int mapUpdatePointPlaneInMap(HOBJ info, double x, double y, int number, int subject);
KST_API int mapUpdatePointPlane3DInMap(HOBJ info, double x, double y, double h, int number, int subject);
KST_API int mapUpdatePointPlaneInLayer(HOBJ info, double x, double y, int number, int subject);
KST_API int mapUpdatePointPlane3DInLayer(HOBJ info, double x, double y, double h, int number, int subject);
/* One coordinate of a point in plane metres (H: the height). */
KST_API int mapSetXPlane(HOBJ info, double x, int number, int subject);
KST_API int mapSetYPlane(HOBJ info, double y, int number, int subject);
KST_API int mapSetHPlane(HOBJ info, double h, int number, int subject);
/* Removing a point; 1, or 0 when it does not exist. */
KST_API int mapDeletePoint(HOBJ info, int number, int subject);
KST_API int mapDeletePointPlane(HOBJ info, int number, int subject);
/* Removing repeated points closer than the tolerance (plane metres). */
KST_API int mapDeleteEqualPoint(HOBJ info, double tolerance, int subject);
/* Removing points first to last of the subobject. */
KST_API int mapDeletePartObject(HOBJ info, int first, int last, int subject);
/* A new empty subobject: its number, 0 on failure. */
KST_API int mapCreateSubject(HOBJ info);
/* Removing a subobject (-1: the whole metric emptied). */
KST_API int mapDeleteSubject(HOBJ info, int subject);
/* The editor's current subobject. */
KST_API int mapGetCurrentSubject(HOBJ info);
/* 1 when the subobject is closed (first point equal to the last). */
KST_API int mapGetExclusiveSubject(HOBJ info, int subject);
KST_API int mapCircuitousSubject(HOBJ info, int subject);
/* Point (number) of a closed subobject becomes its first point. */
KST_API int mapSetFirstPoint(HOBJ info, int subject, int number);
KST_API int mapSetFirstPointOfLockedContour(HOBJ info, int subject, int number);
/* Direction of the main contour or a subobject: 1 undefined, 2 or 4 by
   the sign of its area; Change: reverses the points. */
KST_API int mapObjectDirect(HOBJ info);
KST_API int mapSubjectDirect(HOBJ info, int subject);
KST_API int mapChangeObjectDirect(HOBJ info);
KST_API int mapChangeSubjectDirect(HOBJ info, int subject);
/* Rounds every point to the map's storage precision. */
KST_API int mapRoundObject(HOBJ info);
/* Thins the points within the tolerance (plane metres). */
KST_API int mapLinearFilter(HOBJ info, double tolerance);
/* Removes loops smaller than the tolerance; 1, or 0. */
KST_API int mapDeleteLoop(HOBJ info, double tolerance);
/* Moves every point by the offset in plane metres; Relocate: by an offset
   in the document's place kind (1 map units, 2 picture pixels, 3 plane
   metres, 4 geodetic radians). */
KST_API int mapRelocateObjectPlane(HOBJ info, DOUBLEPOINT* offset);
KST_API int mapRelocateObject(HMAP hMap, HOBJ info, DOUBLEPOINT* offset, int kind);
/* Rotates every point about the centre (plane metres) by the angle in
   radians; 0 for an angle of 1e-6 or less in size. */
KST_API int mapRotateObject(HOBJ info, DOUBLEPOINT* centre, double* angle);
/* Appends to the main contour the arc of radius (step) about the centre
   p2, running from the direction of p1 to that of p3 (plane
   metres; on maps not in plane metres converted into map units); 0 for a
   step of 0. */
KST_API int mapCreateArc(HMAP hMap, HOBJ info, DOUBLEPOINT* p1, DOUBLEPOINT* p2, DOUBLEPOINT* p3, double step);

/* ---- measures (0.0 on failure) ---- */
/* Length of side (number), from that point to the next, the side of the
   last point running to point 1; on the ellipsoid where the map allows. */
KST_API double mapSideLength(HOBJ info, int side, int subject);
KST_API int mapSideLengthEx(HOBJ info, int side, int subject, double* value);
KST_API double mapConventionalSideLength(HOBJ info, int side, int subject);
/* Azimuth of the side (radians from north); Direction: its direction angle
   in the plane. */
KST_API double mapSideAzimuth(HOBJ info, int side, int subject);
KST_API int mapSideAzimuthEx(HOBJ info, int side, int subject, double* value);
KST_API double mapSideDirection(HOBJ info, int side, int subject);
/* Area in square metres: on the ellipsoid where possible; InMap: in the
   map's plane; Precision: on the ellipsoid by zones; Conventional: in the
   plane while the document computes conventionally. Only areas and lines
   with a closed main contour have an area. */
KST_API double mapSquare(HOBJ info);
KST_API int mapSquareEx(HOBJ info, double* value);
KST_API double mapSquareInMap(HOBJ info);
KST_API double mapSubjectSquareInMap(HOBJ info, int subject);
KST_API double mapPrecisionSquare(HOBJ info);
KST_API double mapPrecisionSubjectSquare(HOBJ info, int subject);
KST_API double mapConventionalSquare(HOBJ info);
KST_API double mapConventionalSubjectSquare(HOBJ info, int subject);
/* The area over the relief of the document's height matrices (holes
   subtracted), with the plain area where no heights apply. Until the
   matrices are installed every object takes its plain area. */
KST_API double mapSquareWithHeight(HMAP hMap, HOBJ info);
KST_API double mapSquareWithHeightEx(HMAP hMap, HOBJ info, double precision);
/* Length in metres (on the ellipsoid where the map allows); Perimeter is
   the same; InMap: in the plane. */
KST_API double mapLength(HOBJ info);
KST_API double mapPerimeter(HOBJ info);
KST_API int mapLengthEx(HOBJ info, double* value);
KST_API double mapSubjectLength(HOBJ info, int subject);
KST_API double mapLengthInMap(HOBJ info);
KST_API double mapSubjectLengthInMap(HOBJ info, int subject);
KST_API double mapConventionalSubjectLength(HOBJ info, int subject);
/* Plane length along the main contour up to its point nearest to the
   given point. */
KST_API double mapLengthToPoint(HOBJ info, DOUBLEPOINT* point);
/* Length over the relief of the document's heights (metres): each side
   walked in steps of the finest height matrix (else layer matrix, else
   scale / 2000), the metric's own heights where it has them; the
   conventional length when neither gives heights; 0 without 2 points. */
KST_API double mapLengthWithHeight(HMAP hMap, HOBJ info);
/* Real distance from the point (document plane) to the nearest point of
   the object's (subobject's) sides. */
KST_API double mapDistancePointObject(HMAP hMap, HOBJ info, DOUBLEPOINT* point);
KST_API double mapDistancePointSubject(HMAP hMap, HOBJ info, int subject, DOUBLEPOINT* point);
/* Shortest plane distance between two objects: 0.0 when one lies inside
   the other or their contours cross. Ex: with the two nearest points (the
   common point when they touch); 100000001.0 for a null argument. */
KST_API double mapDistanceObject(HOBJ info, HOBJ other);
KST_API double mapDistanceObjectEx(HOBJ info, HOBJ other, DOUBLEPOINT* point1, DOUBLEPOINT* point2);
/* The document's conventional-calculation flag (plane measures); the
   setter answers the previous value. */
KST_API int mapSetCalculationConventional(HMAP hMap, int flag);
KST_API int mapGetCalculationConventional(HMAP hMap);

/* ---- geometric operations ---- */
/* Smoothing and rounding splines written into the handle (percentage of
   smoothing, points per span, tolerance -1.0: the default). These and the
   zones below answer 0 until the zone and spline builders are installed. */
KST_API int mapSmoothObject(HOBJ info, HMAP unused, int percentage, int points);
KST_API int mapSmoothObjectEx(HOBJ info, double percentage, int points);
KST_API int mapCashionSpline(HOBJ info, int percentage, int points, double tolerance);
KST_API int mapCashionSplineSubject(HOBJ info, int subject, int percentage, int points, double tolerance);
KST_API int mapBendSpline(HOBJ info, int percentage, int points, double tolerance);
KST_API int mapBendSplineSubject(HOBJ info, int subject, int percentage, int points, double tolerance);
/* Smooths an array of 1, 2 or 3 values per point in place; 1, or 0. */
KST_API int mapSmoothingSpline1(double* values, int count, double weight);
KST_API int mapSmoothingSpline2(double* values, int count, double weight);
KST_API int mapSmoothingSpline3(double* values, int count, double weight);
/* Smooths a subobject (or every subobject) in place, closed contours kept
   closed; 1 (nothing done) for a subobject of 3 points or fewer. */
KST_API int mapSmoothingSplineSubject(HOBJ info, int subject, double weight);
KST_API int mapSmoothingSplineObject(HOBJ info, double weight);
/* Buffer zones, inner zones, one-sided zones and offset lines replace the
   handle's metric (distance and precision in metres, option 0 or 1, shape
   at least 1.0; kind 1 or 2 one side, 3 both sides). */
KST_API int mapZoneObject(double distance, HOBJ info, int subject, int option);
KST_API int mapInsideZoneObject(double distance, HOBJ info, int subject);
KST_API int mapInsideZoneObjectEx(double distance, HOBJ info, int subject, int option, double precision,
                                  double shape);
KST_API int mapZoneObjectEx(double distance, HOBJ info, int subject, int option, double precision, double shape,
                            int kind);
KST_API int mapHalfZoneObject(double distance, HOBJ info, int subject);
KST_API int mapZoneLineObject(HMAP hMap, HOBJ info, double distance);
KST_API int mapOffsetLine(double distance, HOBJ info, int subject, int option, double precision, double shape);
/* The metric becomes the great-circle line between two geodetic points. */
KST_API int mapOrthodromeObject(HOBJ info, DOUBLEPOINT* point1, DOUBLEPOINT* point2);
/* Visibility zones over the document's heights, built as a 4-bit raster
   labelled "RSWV" of that name (a new one over the document's region, or
   an existing 4-bit raster the zone is added into: style 1 union, 0
   intersection), opened into the document: its number, 0 on failure
   (messages 175 angle, 176 radius, 177 not 16 colours, 183 zone outside the
   raster; a failing call removes only a file it created). Progress 0x590
   goes to the window of mapSetHandleForMessage, whose reply 0x590 stops
   the build. Visibility from a point: 1 when the target is seen from the
   observer raised by the height (messages 180, 181, 182 for missing
   heights). */
KST_API int mapVisibilityZone(HMAP hMap, const char* name, TBUILDZONEVISIBILITY* parm);
KST_API int mapVisibilityZoneUn(HMAP hMap, const WCHAR* name, TBUILDZONEVISIBILITY* parm);
KST_API int mapVisibilityZoneEx(HMAP hMap, HANDLE paint, TBUILDZONEVISIBILITY* parm, const WCHAR* name);
KST_API int mapVisibilityFromPoint(HMAP hMap, DOUBLEPOINT* observer, DOUBLEPOINT* target, double height);
/* New objects of classifier code `option` in the map hSite names (the
   document handle, or a handle not in its list: the main map) for the
   parts of the area's main contour (its holes take no part) that the areas
   found by the document's search do not cover, in one journal action of
   that map; the area handle loses its subobjects (its stored object is
   not changed). Progress goes to the notification window as
   message 0x590 (-1 with the stage text, 0..100, -2 at the end of a
   stage); a reply of 0x590 to a percentage cancels. The number of objects
   made; 0 for a null site, code 0, an area that is not a closed area, a
   search that finds nothing, a cancel or a failure (the temporary user map
   it works in cannot be made: error 60011), with the map unchanged. */
KST_API int mapCreateObjectVoid(HMAP hMap, HSITE hSite, HOBJ area, int option);
/* One closed outline around the main contours of every object that the
   document's total search finds, bridging gaps between objects no wider
   than the step (plane metres), written as the handle's only contour
   (plane metres, running counter-clockwise with X north and Y east); the
   handle is not committed. 1, or 0 for a null handle, a step below 0.001,
   no found object with two distinct points or an outline that does not
   close; on failure the handle keeps its metric. */
KST_API int mapContourTotalSeekObjects(HMAP hMap, HOBJ info, double step);
/* Closes every line or area contour of more than 2 points: by an added
   point when its ends lie farther apart than the tolerance (millimetres of
   the map), else by moving the last point onto the first. 1, or 0. */
KST_API int mapAbrige(HOBJ info, double tolerance);
/* The centre of the object in plane metres: the middle of the longest
   crossing of an area with the vertical through its frame's middle, the
   middle point of a line. 1, or 0. */
KST_API int mapGetObjectCenter(HMAP hMap, HOBJ info, double* x, double* y);

KST_END_DECLS

#endif
