/* Raster layers: the attribute setters of an open raster that carry each
   change into its reduced copies, its RGB planes and its blocks by mask.

   An HRMF here is the address of an open raster layer (kst::TRst, an
   exported class derived from the container file of kstmap/rmf.h). A null
   handle gives 0 (0.0) and changes nothing. When the raster has reduced
   copies every setter brings them in step and answers 0 (0.0) when that
   fails, the raster's own change kept for the next save. Element sizes are
   metres per element (X northwards, Y eastwards). */
#ifndef KSTMAP_RST_H
#define KSTMAP_RST_H

#include "../kstdefs.h"
#include "rmf.h"

KST_BEGIN_DECLS

/* The scale denominator (at least 1): the value stored, 0.0 on failure. */
KST_API double rstScale(HRMF raster, double scale);
/* Elements per metre of the printed map (at least 1): the value stored. */
KST_API double rstPrecision(HRMF raster, double precision);
/* Metres per element; below 1e-6 refused with 0.0 and nothing changed. */
KST_API double rstMeterInElementX(HRMF raster, double meters);
KST_API double rstMeterInElementY(HRMF raster, double meters);
/* Scale, precision and both element sizes (an element size X differing
   from scale / precision by more than 1e-6 makes both scale / precision);
   any negative argument: 0. 1, or 0. */
KST_API int32_t rstSetParameters(HRMF raster, double scale, double precision, double metersX, double metersY);
/* The negative flag (low byte kept): the stored byte, or 0. */
KST_API int32_t rstNegative(HRMF raster, int32_t flag);
/* The mask: a metric editor (kst::TDataEdit) of 32-bit integer element
   points, one contour per row. 1, or 0. */
KST_API int32_t rstSetMask(HRMF raster, void* mask);
/* Shows the raster only inside its border: the flag in force afterwards. */
KST_API int32_t rstPutShowByBorder(HRMF raster, int32_t flag);
KST_API int32_t rstDeleteBorder(HRMF raster);
/* Writes value into the elements of a block whose mask byte is 0 (as
   rmfPutBlockByMask) and rebuilds the covering block of the first reduced
   copy: the put's result, or 0. */
KST_API int32_t rstPutBlockByMask(HRMF raster, int32_t blockRow, int32_t blockColumn, const char* mask,
                                  int32_t maskLength, int32_t maskWidth, int32_t maskHeight, int32_t value);
/* The palette's red, green and blue bytes of an 8-bit raster's window
   (column, row, width, height in elements) into three planes of width x
   height bytes; the part outside the raster 0. 1, or 0 (60006 no file;
   60040 null plane, another depth or a window outside the raster). */
KST_API int32_t rstGetFrameRGB(HRMF raster, char* red, char* green, char* blue, int32_t column, int32_t row,
                               int32_t width, int32_t height);

KST_END_DECLS

#endif
