/* The standard scales of the view: the table of 27 scale denominators and
   the rounding of any scale to it. */
#ifndef KSTMAP_VIEWSCALE_H
#define KSTMAP_VIEWSCALE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The number of standard scales: 27. */
KST_API int mapScaleTableCount(void);

/* The standard scale denominator of number 1..27 (1, 2, 5, 10, 25, ...,
   320000000); a number below 1 gives the first, above 27 the last. */
KST_API int mapScaleTableItem(int number);

/* The scale denominator rounded to the nearest standard scale (the smaller
   one on the integer midpoint), after adding 0.1 and truncating; 1 for
   scales below 1, 320000000 above it. */
KST_API int mapScaleToRoundScale(double scale);

/* As mapScaleToRoundScale, unless the document (may be 0) has a tiled web
   layer: then the scale that layer snaps to, plus 0.1 and truncated. */
KST_API int mapScaleToRoundScaleEx(HMAP hMap, double scale);

/* As mapScaleToRoundScaleEx, the web layer's scale plus 0.1 not truncated. */
KST_API double mapScaleToRoundScaleReal(HMAP hMap, double scale);

KST_END_DECLS

#endif
