/* Adjusted filtering and adjusted smoothing of neighbouring objects: a
   line or area object is thinned or rounded while the borders it shares
   with the other objects of its list (sheet) stay common to both. Plane
   metres of the document. Progress goes to the window as message 0x590
   (wParam -1 with the stage text, the percentage as it grows, -2 at the
   end); a reply of 0x590 stops the run, which then fails. A failed run
   leaves the object and every neighbour as they were. No error code is
   stored. */
#ifndef KSTMAP_GENERALIZE_H
#define KSTMAP_GENERALIZE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Thins the object (read from a map of the document) with the distance
   tolerance (> 0); a shared point goes only from inside a shared stretch,
   with the neighbour's matching point. Progress to the window of
   mapGetHandleForMessage. Point objects, lines of two points and areas of
   four or fewer pass unchanged. 1 on success (the object and its changed
   neighbours committed); 0 for a null handle, a tolerance <= 0 or NaN, or
   a failure. */
KST_API int mapGeneralFilter(HMAP hMap, HOBJ info, double tolerance);
/* The same for every object of list `sheet` (from 1) of the map hSite (the
   document handle for the main map), progress to the window (may be 0).
   1 when every object was processed; 0 for a tolerance <= 0, a null
   document or map handle, a list below 1, a stop or a failure (the
   objects done before it keep their changes). */
KST_API int mapGeneralFilterInMap(HMAP hMap, HSITE hSite, int sheet, double tolerance, HWND hwnd);
/* Rounds every contour of the object with the rounding envelope (bend
   percent and points per piece as mapBendSpline) and carries the new curve
   to the neighbours' points within the tolerance, so shared stretches stay
   common; spline points closer than precision to the line of their
   neighbours are dropped (never the object's own points). Progress to the
   window of mapGetHandleForMessage. 1 on success (the object and the
   rebuilt neighbours committed); 0 for a null handle, a negative argument,
   a closed contour of fewer than 4 points or a failure. */
KST_API int mapGeneralBendSpline(HMAP hMap, HOBJ info, int bend, int points, double tolerance, double precision);

KST_END_DECLS

#endif
