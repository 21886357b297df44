/* The absolute height of a plane point estimated from the objects of the
   document's maps that carry heights: height points, contours and other
   objects with the absolute-height semantic (code 4), and objects with
   three-dimensional metric of absolute heights. The plane around the point
   is cut into equal sectors; the nearest height of each sector is found and
   the sectors' heights are combined by inverse-distance weighting. A point
   within max(1, scale / 10000) metres of such an object takes its height.
   Coordinates are plane metres of the document (X north, Y east), heights
   metres; -111111.0 is the empty height. No error code is stored. */
#ifndef KSTMAP_ABSHEIGHT_H
#define KSTMAP_ABSHEIGHT_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* A plane point with a height. */
typedef struct XYHDOUBLE {
  double X;
  double Y;
  double H;
} XYHDOUBLE;

/* Over 16 sectors: 1 with the height written into point->H; 0 when none
   was found (H then -111111.0), for a null or empty document, a null
   record or a point outside the document's region. */
KST_API int mapCalcAbsoluteHeight(HMAP hMap, XYHDOUBLE* point);
/* Over sectorCount sectors (a multiple of 4 from 4 to 256): the height, or
   -111111.0 on failure; the record is only read. */
KST_API double mapCalcAbsoluteHeightBySectors(HMAP hMap, const XYHDOUBLE* point, int sectorCount);

KST_END_DECLS

#endif
