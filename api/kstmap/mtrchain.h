/* The height-matrix and quality-matrix chains of a document: settings of
   matrix n (1-based, later positions shift down when a matrix closes) and
   the palette of a quality matrix item. A document not listed answers as
   "without document"; these functions store no error code. */
#ifndef KSTMAP_MTRCHAIN_H
#define KSTMAP_MTRCHAIN_H

#include "../kstdefs.h"
#include "rmfchain.h"

KST_BEGIN_DECLS

/* Mask type of height matrix n (the setter returns it); -1 without
   document or when absent. */
KST_API int32_t cntGetMtrMaskType(HMAP document, int32_t n);
KST_API int32_t cntSetMtrMaskType(HMAP document, int32_t n, int32_t type);
/* order < 0 reads the drawing pass of height matrix n (1 above the vector
   maps, 0 below), else stores order and returns it; -1 without document or
   when absent. */
KST_API int32_t cntMtrViewOrder(HMAP document, int32_t n, int32_t order);
/* Visibility (1 shown, 0 hidden) of colour index 0..255 of quality matrix
   n; -1 when absent, for a matrix of more than 256 colours or another
   index; 0 without document. */
KST_API int32_t cntCheckMtqVisibilityColor(HMAP document, int32_t n, int32_t index);
/* Shows quality matrix n only inside its border (flag 1) or whole, saved
   in the file: 1, or 0 without document, when absent or without border. */
KST_API int32_t cntShowMtqByBorder(HMAP document, int32_t n, int32_t flag);
/* The show-by-border flag of quality matrix n; -1 for n 0 or absent, 0
   without document. */
KST_API int32_t cntCheckShowMtqByBorder(HMAP document, int32_t n);
/* Replaces the palette of a quality-matrix item (of a listed document)
   with count colours 0x00BBGGRR (at most 256 are taken; the rest of the
   256 become 0) and saves the file, which gets a palette section of 1024
   bytes at its end when it has none of that size: 1, or 0 for an unknown item, null colours, a
   count <= 0, a matrix on the map server or not open for writing, or a
   failed save. */
KST_API int32_t cntResetMtqPalette(HRMFCHAIN item, const COLORREF* colours, int32_t count);

KST_END_DECLS

#endif
