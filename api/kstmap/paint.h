/* Painting a document, or single objects over its picture, into a device
   context or a window, and printing it. A null or unlisted document paints
   nothing and gives the failure result named at each function. */
#ifndef KSTMAP_PAINT_H
#define KSTMAP_PAINT_H

#include "../kstdefs.h"
#include "polydata.h"

KST_BEGIN_DECLS

/* A geometry of the caller's, drawn with a caller's sign: the points of
   all parts one after another (in the coordinate kind of the call), the
   point count of each part and, for the text signs 142 and 152, a chain of
   text records, one per part: a 32-bit length of the whole record (the
   length field included) and the part's 8-bit text; a record shorter than
   4 bytes ends the chain. */
typedef struct PLACEDATA {
  DOUBLEPOINT* Points;
  int32_t* PolyCounts;
  int32_t Count;
  int32_t Reserve;
  char* Texts;
} PLACEDATA;

#ifdef __cplusplus
static_assert(sizeof(PLACEDATA) == 32, "PLACEDATA");
#endif

KST_END_DECLS

#endif /* KSTMAP_PAINT_H */
