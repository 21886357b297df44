/* Borders and actual frames of the height and quality matrices of a
   document: the border polygon that limits the shown part of a matrix
   (its first contour the outer one, further contours holes), kept in the
   file in whole element columns and rows; showing by it, the border
   vertex nearest to a point and the plane frame of what is shown.

   Height matrix n counts from 1 on the document's height-matrix chain
   (names with Mtr), quality matrix n on its quality-matrix chain (names
   with Mtq). A null or unlisted document, an absent matrix or a null
   required pointer gives 0 unless a line says otherwise; no error code is
   stored. Setting or deleting a border saves the file. Points are plane
   metres (X north, Y east). A vertex set from an object is cut to the
   element it lies in (column trunc((Y - Y1) / size), row trunc(rows -
   (X - X1) / size)); a border returned as an object gives each vertex at
   the north-west corner of its element, X = X1 + (rows - row) x size,
   Y = Y1 + column x size. */
#ifndef KSTMAP_MTRBORDER_H
#define KSTMAP_MTRBORDER_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The border from an object whose first contour is closed: all its
   contours (flag non-zero) or the outer one alone (flag 0). 1, or 0 with
   the old border kept (an open or missing outer contour, fewer than four
   points, a file not open for writing). mapSetMtrBorder and
   mapSetMtqBorder take all contours. */
KST_API int32_t mapSetMtrBorderEx(HMAP hMap, int32_t n, HOBJ info, int32_t flag);
KST_API int32_t mapSetMtrBorder(HMAP hMap, int32_t n, HOBJ info);
KST_API int32_t mapSetMtqBorder(HMAP hMap, int32_t n, HOBJ info);
/* The border's contours in plane metres replace the object's metric: 1
   when every contour and point was copied, 0 when the matrix has no
   border or the copy stopped (the object then holds what was copied). */
KST_API int32_t mapGetMtrBorder(HMAP hMap, int32_t n, HOBJ info);
KST_API int32_t mapGetMtqBorder(HMAP hMap, int32_t n, HOBJ info);
/* 1 when the matrix has a border with at least one point. */
KST_API int32_t mapCheckExistenceMtrBorder(HMAP hMap, int32_t n);
KST_API int32_t mapGetExistenceMtqBorder(HMAP hMap, int32_t n);
/* Deletes the border and saves: 1 (also for a matrix without a border),
   0 when the file is not open for writing or the save failed. */
KST_API int32_t mapDeleteMtrBorder(HMAP hMap, int32_t n);
/* 1 when the matrix has a border and is shown by it, else 0; -1 for a
   null document, n 0 or an absent matrix. */
KST_API int32_t mapCheckShowMtrByBorder(HMAP hMap, int32_t n);
KST_API int32_t mapGetShowMtqByBorder(HMAP hMap, int32_t n);
/* Shows the matrix (and its reduced copies) only inside its border (flag
   non-zero) or whole, and saves: 1, or 0 for a matrix without a border.
   mapSetShowMtqByBorder is the same function as mapShowMtqByBorder. */
KST_API int32_t mapShowMtrByBorder(HMAP hMap, int32_t n, int32_t flag);
KST_API int32_t mapShowMtqByBorder(HMAP hMap, int32_t n, int32_t flag);
KST_API int32_t mapSetShowMtqByBorder(HMAP hMap, int32_t n, int32_t flag);
/* The border vertex nearest to point among those inside the matrix frame
   (0.001 m tolerance), the earlier one of equal distances: 1, or 0. */
KST_API int32_t mapGetImmediatePointOfMtrBorder(HMAP hMap, int32_t n, const DOUBLEPOINT* point, DOUBLEPOINT* nearest);
KST_API int32_t mapGetImmediatePointOfMtqBorder(HMAP hMap, int32_t n, const DOUBLEPOINT* point, DOUBLEPOINT* nearest);
/* The plane frame of the part shown: with showing by border on, that of
   the elements the border's vertices lie in (within the matrix frame),
   else the whole matrix frame. 1, or 0 for a hidden matrix. Note the
   order: the frame comes before the number. */
KST_API int32_t mapGetActualMtrFrame(HMAP hMap, DFRAME* frame, int32_t n);
KST_API int32_t mapGetActualMtqFrame(HMAP hMap, DFRAME* frame, int32_t n);

KST_END_DECLS

#endif
