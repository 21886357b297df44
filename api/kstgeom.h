/* Point-in-polygon testers (the geom family): a handle holds one or more
   prepared closed contours in plane metres (X north, Y east) and answers
   whether points lie inside them. Contours and points are numbered from 0;
   object contour numbers follow the object interface (0 the main contour).
   No error codes are stored: failures answer 0 or a null handle. */
#ifndef KSTGEOM_H
#define KSTGEOM_H

#include "kstdefs.h"

KST_BEGIN_DECLS

/* A tester handle. */
typedef intptr_t HPOINTIN;

/* A new handle with one contour of count points (the last equal to the
   first); null for a count below 1 or a null array. */
KST_API HPOINTIN geomCreatePointInPolygon(int count, const DOUBLEPOINT* points);
/* Appends a contour; 1, or 0 for a null or freed handle, a null array or a
   count below 1. */
KST_API int geomAddSubjectToPointInPolygon(HPOINTIN handle, int count, const DOUBLEPOINT* points);
/* A new handle with contour `subject` of the object (plane points); null
   for a bad object handle, a number out of range or an unreadable point. */
KST_API HPOINTIN geomCreatePointInPolygonFromSubject(HOBJ info, int subject);
/* A new handle with every contour of the object; type 0..5 (else null) is
   kept only when the object has more than one contour. */
KST_API HPOINTIN geomCreatePointInPolygonFromObject(HOBJ info, int type);
/* Destroys the handle and its contours; null and freed handles are ignored. */
KST_API void geomFreePointInPolygon(HPOINTIN handle);
/* How the contours combine: 0 inside contour 0; 1 inside contour 0 and
   none of the others (holes); 2 inside any; 3 inside any but contour 0;
   4 inside some contour and outside contour 0; 5 inside an odd number.
   1, or 0 for a bad handle or a type outside 0..5 (the old type kept). */
KST_API int geomSetSubjectType(HPOINTIN handle, int type);
/* 1 when the point (metres) lies inside, 0 outside or for a bad handle. A
   point on a side counts as a crossing of that side. */
KST_API int geomIsPointInsidePolygon(HPOINTIN handle, double x, double y);
/* The number of contours, 0 for a bad handle. */
KST_API int geomGetSubjectCount(HPOINTIN handle);
/* The point count of a contour, 0 for a bad handle or number. */
KST_API int geomGetPointCount(HPOINTIN handle, int subject);
/* Point `number` of a contour into x and y; 1, or 0 for a bad handle,
   number or pointer. */
KST_API int geomGetPoint(HPOINTIN handle, int subject, int number, double* x, double* y);

KST_END_DECLS

#endif
