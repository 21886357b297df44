/* Borders and masks of the rasters of a document: the border polygon that
   cuts the shown part out of a raster (its first contour the outer one,
   further contours holes), the mask with its type and step, showing by
   either, the frame of what is shown, the border vertex nearest to a
   point and the visibility bit mask of one block.

   A raster is addressed by the document handle and its number n (see
   kstmap/rstdoc.h); a null or unlisted document, an absent raster or a
   null output gives 0 unless a line says otherwise. Setting or deleting a
   border or mask saves the file. Points are plane metres (X north, Y
   east). */
#ifndef KSTMAP_RSTBORDER_H
#define KSTMAP_RSTBORDER_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The border from an area object whose first contour is closed: all its
   contours (flag non-zero, or a single contour) or the outer one alone.
   1, or 0 with the old border kept. mapSetRstBorder takes all contours. */
KST_API int mapSetRstBorder(HMAP hMap, int number, HOBJ info);
KST_API int mapSetRstBorderEx(HMAP hMap, int number, HOBJ info, int flag);
/* The border's contours in plane metres replace the object's metric. */
KST_API int mapGetRstBorder(HMAP hMap, int number, HOBJ info);
/* 1 when deleted and saved, also for a raster without a border; 0 when the
   deletion or the save failed. */
KST_API int mapDeleteRstBorder(HMAP hMap, int number);
KST_API int mapCheckExistenceRstBorder(HMAP hMap, int number);
/* Shows only inside the border (flag 1) or whole, saved: 1, or 0 for a
   raster without a border. The check gives the flag, -1 absent. */
KST_API int mapShowRstByBorder(HMAP hMap, int number, int flag);
KST_API int mapCheckShowRstByBorder(HMAP hMap, int number);
/* The plane frame of the part shown (the border's when shown by border):
   1, or 0 for a hidden raster. */
KST_API int mapGetActualRstFrame(HMAP hMap, DFRAME* frame, int number);
/* The border vertex inside the raster's frame nearest to point: 1, or 0. */
KST_API int mapGetImmediatePointOfRstBorder(HMAP hMap, int number, const DOUBLEPOINT* point, DOUBLEPOINT* nearest);

/* 1 when the raster has a mask. */
KST_API int mapGetRstMask(HMAP hMap, int number);
/* Show-by-mask flag; -1 for number 0 or an absent raster. The setter
   needs a mask: 1, or 0. */
KST_API int mapGetShowRstByMask(HMAP hMap, int number);
KST_API int mapSetShowRstByMask(HMAP hMap, int number, int flag);
/* The mask from an object whose first contour is closed, saved: 1, or 0. */
KST_API int mapSetRstMask(HMAP hMap, int number, HOBJ info);
/* Mask type and step (both non-zero; the file open for writing). */
KST_API int mapGetRstMaskType(HMAP hMap, int number, int* type, int* step);
KST_API int mapSetRstMaskType(HMAP hMap, int number, int type, int step);

/* The bit mask of block (row, column): one bit per element, set where
   shown, rows of the block width rounded up to 32 bits.
   All set for a block shown whole, all clear for a hidden block or one
   past the last; a negative row or column gives 0, as does a buffer too
   small for a block crossed by the border. */
KST_API int mapBuildRstBlockMask(HMAP hMap, int number, char* buffer, int size, int row, int column);

KST_END_DECLS

#endif
