/* Crossing points, cutting by a line, remainders and union of two map
   objects (HOBJ): each function
   works on plane copies of the objects' metrics in metres. A list of
   crossing points or a cut is an engine handle made by its create
   function and destroyed only by the matching free function; pieces are
   read one at a time into an object handle of the caller (converted to
   that handle's map coordinates, its metric marked changed; its map, kind
   and semantics kept). Tolerance rule (mapSetPrecision): 0.001 m for an
   object of a map of scale 1:500000 or larger (or of no map), 0.01 m for
   a smaller scale, or the caller's value when greater; for two objects the
   greater of the two. Null or 0 for a null handle or pointer. */
#ifndef KSTMAP_OBJCROSS_H
#define KSTMAP_OBJCROSS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 8)
/* One crossing point in plane metres (H 0 when neither object gives a
   height), with the point numbers and subobjects of the two objects. */
typedef struct CROSSPOINT {
  double X;
  double Y;
  double H;
  HOBJ FirstObject;
  int32_t FirstPoint;
  int32_t FirstSubject;
  HOBJ SecondObject;
  int32_t SecondPoint;
  int32_t SecondSubject;
} CROSSPOINT;

/* A point where a cut meets a contour: Number the contour point at which
   its side starts (or the vertex it lies on), Kind 1 on a vertex, Vertex
   that vertex's number (else 0). */
typedef struct NUMBERPOINT {
  double X;
  double Y;
  int32_t Number;
  int32_t Kind;
  int32_t Vertex;
} NUMBERPOINT;
#pragma pack(pop)

/* The tolerance of the object by the rule above (metres). */
KST_API double mapSetPrecision(HOBJ info, double value);

/* The crossing points of every contour of the first with every contour of
   the second; null when the objects' frames (widened by the tolerance) do
   not meet or when they do not cross. */
KST_API HANDLE mapCreateObjectCrossPointsEx(HOBJ first, HOBJ second, double precision);
KST_API HANDLE mapCreateObjectCrossPoints(HOBJ first, HOBJ second);
/* The same for one contour of each (0 the main one); no frame test. */
KST_API HANDLE mapCreateSubjectCrossPointsEx(HOBJ first, HOBJ second, int firstSubject, int secondSubject,
                                             double precision);
KST_API HANDLE mapCreateSubjectCrossPoints(HOBJ first, HOBJ second, int firstSubject, int secondSubject);
KST_API int mapGetCrossCount(HANDLE list);
/* Point number (from 1) into point: 1, or 0. */
KST_API int mapGetCrossPoint(HANDLE list, int number, CROSSPOINT* point);
KST_API void mapFreeCrossPoints(HANDLE list);

/* The object cut by the line: mode 1 an area into its pieces on either side
   (left of the line as drawn first), mode 0 a line into its pieces between
   crossings. Null for another mode, frames apart or a cut that cannot be
   made. */
KST_API HANDLE mapCreateObjectCutByLine(HOBJ line, HOBJ info, int mode, double precision);
/* The next piece into out: out, or 0 after the last. */
KST_API HOBJ mapGetNextCut(HANDLE cut, HOBJ out);
KST_API void mapFreeObjectsCut(HANDLE cut);

/* The parts of the second object outside the first: mode 1 two areas
   (the second whole when they lie apart, with a hole when it lies around
   the first), mode 0 a line outside an area, its parts one after the
   other (a part outside whole, a part inside nothing). The objects are
   read only here. Null for another mode or an area whose main contour is
   not closed. */
KST_API HANDLE mapCreateObjectsConsent(HOBJ first, HOBJ second, int mode, double precision);
/* The next piece into out: out, or 0 after the last. */
KST_API HOBJ mapGetNextConsent(HANDLE consent, HOBJ out);
KST_API void mapFreeObjectsConsent(HANDLE consent);

/* The union of two objects of maps (mode 0 lines joined at their ends or
   crossings, 1 areas overlapping or touching) into result: result, or 0
   when they do not unite (areas apart, another mode, no map). Copies are
   rounded to 1e-6 unless their map keeps geodetic coordinates of a finer
   precision kind; the adjusting distance follows the tolerance rule with
   the caller's value, the precision the rule without it. Areas of several
   polygons (multipolygons) unite polygon by polygon: each polygon that
   meets the other area is united with it, the others stay separate
   polygons of a multipolygon result; 0 when no polygons meet. */
KST_API HOBJ mapGetObjectsUnion(HOBJ first, HOBJ second, HOBJ result, int mode, double precision);

/* The pieces of the second object inside the first (an area): flags & 0x1F
   is the mode, 0 the second a line, 1 an area; flag 0x20 also takes a
   second object lying inside the first without crossing its contour
   (whole, or less what holes of the first take), which without that flag
   yields nothing. The separate polygons of multipolygons are cut one by
   one; their pieces come first. Null for another mode or frames apart. */
KST_API HANDLE mapCreateObjectsCross(HOBJ first, HOBJ second, int flags, double precision);
/* mapCreateObjectsCross of two areas with flags 0x21; null unless both
   are areas. */
KST_API HANDLE mapCreateObjectsCrossSquare(HOBJ first, HOBJ second, double precision);
/* The next piece into out: out, or 0 after the last. */
KST_API HOBJ mapGetNextCross(HANDLE cross, HOBJ out);
KST_API void mapFreeObjectsCross(HANDLE cross);

/* The union of two areas into result: overlapping or touching ones as
   mapGetObjectsUnion (mode 1), areas apart joined by two bridges where
   they come nearest, within the connection limit `precision`. The last
   argument is not read. result, or 0. */
KST_API HOBJ mapSquareObjectsUnion(HOBJ first, HOBJ second, HOBJ result, double precision, int extra);

/* How the main contours lie: 3 they cross, 1 the first inside the second,
   2 the second inside the first (each by its first point), 4 apart, 0
   undecided (no closed contour) or failure. */
KST_API int mapCheckInsideObject(HOBJ first, HOBJ second);
/* As mapCheckInsideObject, with the holes of the object found around the
   other: 3 also when the inner object crosses a hole, -1 the first lies in
   a hole of the second, -2 the second in a hole of the first. */
KST_API int mapCheckInsideObjectEx(HOBJ first, HOBJ second);
/* How the second object lies to the first, an area (0 when its main
   contour is not closed): 1 the first inside the second (touching it or
   not), 2 the second inside the first without touching its contour, 3 they
   overlap (a common part, and the second reaches outside), 4 apart, 5 the
   second inside the first touching or running along its contour, 6 they
   touch from outside, 0 null handles or undecided. Every polygon of a
   multipolygon and every part of a line of several parts takes part. */
KST_API int mapCheckOverlap(HOBJ first, HOBJ second, double precision);
/* As mapCheckInsideObjectEx, writing a point common to both (plane
   metres) when crossings decide: 3 with a crossing that is not a vertex of
   the first, or a vertex or side midpoint of one lying strictly inside the
   other area; 5 when every crossing is a vertex and no such point exists
   (the point is the first crossing). The same against a hole the inner
   object crosses. */
KST_API int mapCheckInsideObjectPoint(HOBJ first, HOBJ second, DOUBLEPOINT* point);
/* Where the point (the document's plane metres) lies to subobject subject
   of the object (0 the main contour): 1 inside, 2 outside, 3 within 0.001
   of a vertex, 4 within 0.001 of a side, 0 the contour is not closed, or
   a null handle or point, or no such subobject. */
KST_API int mapCheckInsidePoint(HOBJ info, int subject, const DOUBLEPOINT* point);
/* 1 when the main contours have the same points in the same order (within
   1e-6 m), else 0. */
KST_API int mapCompareObject(HOBJ first, HOBJ second);
/* 1 when the contours cross or touch (separate polygons of multipolygons
   counted on their own), else 0. */
KST_API int mapGetObjectsCross(HOBJ first, HOBJ second);

/* Segments in plane metres, as tmsCrossCutData, tmsPointPositionNearCut
   and tmsSeekPointNormalLine (kstmap/measure.h) answer them. */
KST_API int mapCrossCutData(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* p3, const DOUBLEPOINT* p4,
                            DOUBLEPOINT* cross1, DOUBLEPOINT* cross2, double precision);
KST_API int mapGetPointPosition(const DOUBLEPOINT* point, const DOUBLEPOINT* start, const DOUBLEPOINT* end,
                                double precision);
KST_API int mapSeekPointNormalLine(const DOUBLEPOINT* start, const DOUBLEPOINT* end, DOUBLEPOINT* point1,
                                   DOUBLEPOINT* point2, double distance, const DOUBLEPOINT* base);

/* Where the cut p1 p2 (plane metres) first meets the sides of subobject
   `subject` from point `first` to point `last` (from 1): a contour vertex
   lying on the cut, an end of the cut lying on a side, or a proper
   crossing, in out1 and, for a second meeting found on the same side, in
   out2. Answers which end of the cut out1 (or out2) holds: -1 p1, -2 p2,
   1 another point of the cut, 0 no meeting or bad arguments. */
KST_API int mapCrossCutAndSubject(HOBJ info, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, int first, int last,
                                  NUMBERPOINT* out1, NUMBERPOINT* out2, int subject, double precision);

/* Inserts the points where the first object's contours cross the
   second's into the first (its metric marked changed): the number
   inserted, 0 when none or on failure. */
KST_API int mapInsertPointCross(HOBJ first, HOBJ second);

KST_END_DECLS

#endif
