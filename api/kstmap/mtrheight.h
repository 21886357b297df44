/* Heights of a document from its height, layer and point matrices and
   surfaces, and values of its quality matrices. Plane coordinates are
   metres (X north, Y east), heights metres; -111111.0 is the empty height,
   also the answer for a null or unlisted document. */
#ifndef KSTMAP_MTRHEIGHT_H
#define KSTMAP_MTRHEIGHT_H

#include "../kstdefs.h"
#include "view.h"

#ifdef __cplusplus
#include <cstdint>
#endif

/* How mapGetAbsoluteHeight asks each kind (64 bytes): Modes[0] height
   matrices, [1] layer matrices, [2] point matrices, [3] surfaces; 0 plain,
   1 triangle interpolation (height and layer matrices), 255 skipped, other
   values read nothing. Method and Radius (0 or less: from the density)
   steer the point-matrix query. */
typedef struct CALC_ABSOLUTE_HEIGHT {
  uint8_t Modes[4];
  int8_t Method;
  uint8_t Reserve[51];
  double Radius;
} CALC_ABSOLUTE_HEIGHT;

#ifdef __cplusplus
static_assert(sizeof(CALC_ABSOLUTE_HEIGHT) == 64, "CALC_ABSOLUTE_HEIGHT");
#endif

KST_BEGIN_DECLS

/* The finest covering source kind by kind (parm null: all modes 0; paint
   0: the document's). */
KST_API double mapGetAbsoluteHeight(HMAP hMap, double x, double y, const CALC_ABSOLUTE_HEIGHT* parm, HPAINT paint);
/* The height of a square area of side size metres: the mean over the
   matrix whose element is closest to size (or over matrix n), or the
   interpolated height when size is at most twice the element. */
KST_API double mapGetGeneralHeight(HMAP hMap, double x, double y, double size);
KST_API double mapGetGeneralHeightOfMtr(HMAP hMap, int32_t n, double x, double y, double size);
/* The first source with a height (point, height, layer matrices,
   surfaces). */
KST_API double mapGetHeightValue(HMAP hMap, double x, double y);
/* Height matrix n: the element under the point. */
KST_API double mapGetHeightValueOfMtr(HMAP hMap, int32_t n, double x, double y);
KST_API double mapGetHeightValueOfMtrControl(HMAP hMap, int32_t n, double x, double y, HPAINT paint);
/* Height matrix n by method 1 nearest, 2 triangle, 3 bilinear, 4 bicubic:
   1/0. */
KST_API int32_t mapGetHeightValueOfMtrEx(HMAP hMap, int32_t n, int32_t method, double x, double y, double* height);
KST_API double mapGetHeightTriangleOfMtr(HMAP hMap, int32_t n, double x, double y);
/* The covering source with the smallest element; its triangle height. */
KST_API double mapGetPrecisionHeightValue(HMAP hMap, double x, double y);
KST_API double mapGetPrecisionHeightValueEx(HMAP hMap, double x, double y, HPAINT paint);
KST_API double mapGetPrecisionHeightTriangle(HMAP hMap, double x, double y);
KST_API double mapGetPrecisionHeightTriangleEx(HMAP hMap, double x, double y, HPAINT paint);
/* columns x rows cells (row 0 along the north edge) of heights x
   10^decimals (0..3), -111111 where none: 1, minus the cells without
   height, or 0; the smallest and largest cell copied when wanted. */
KST_API int32_t mapGetPrecisionHeightFrame(HMAP hMap, int32_t* heights, int32_t columns, int32_t rows,
                                           int32_t decimals, const DFRAME* frame, int32_t* smallest,
                                           int32_t* largest, HPAINT paint);
/* count heights at equal steps from first to last (count at least 2). */
KST_API int32_t mapGetHeightArray(HMAP hMap, double* heights, int32_t count, const DOUBLEPOINT* first,
                                  const DOUBLEPOINT* last);
/* 1 when a height source covers the frame (null: the main map's). */
KST_API int32_t mapHeightValuePresence(HMAP hMap, const DFRAME* frame);
KST_API int32_t mapPutHeightValue(HMAP hMap, int32_t n, double x, double y, double height);
/* Quality matrix n: the element under the point; by method (1/0). */
KST_API double mapGetMtqValue(HMAP hMap, int32_t n, double x, double y);
KST_API int32_t mapGetMtqValueEx(HMAP hMap, int32_t n, int32_t method, double x, double y, double* value);
KST_API double mapGetMtqValuePro(HMAP hMap, int32_t n, int32_t method, double x, double y, double* value,
                                 HPAINT paint);
KST_API int32_t mapPutMtqValue(HMAP hMap, int32_t n, double x, double y, double value);
/* Lowest and highest heights of the height and layer matrices and the
   surfaces (1e10 and -1e10 when none): 1/0. */
KST_API int32_t mapGetReliefRange(HMAP hMap, double* lowest, double* highest);

KST_END_DECLS

#endif
