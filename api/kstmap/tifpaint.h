/* The paint cell radius of TIFF-backed rasters shown in another coordinate
   system: the image position is computed exactly once per square cell of
   2r + 1 screen pixels and interpolated inside it; 0 computes it for every
   pixel. Process-wide, 3 at load; set it while nothing paints. */
#ifndef KSTMAP_TIFPAINT_H
#define KSTMAP_TIFPAINT_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Sets the radius in screen pixels: 1, or 0 (nothing changed) for a
   negative radius. */
KST_API int mapSetRstPaintCellRadius_Tiff(int radius);
/* The radius in force. */
KST_API int mapGetRstPaintCellRadius_Tiff(void);

KST_END_DECLS

#endif
