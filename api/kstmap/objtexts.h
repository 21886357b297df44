/* The label texts of an object handle (one per subobject; subobjects from
   0), their alignment and size, and the box and contour of a drawn label.
   Every function answers its failure result (0) for a null, freed or
   foreign handle; texts written into buffers are always terminated. 8-bit
   texts are in the ANSI code page; buffer sizes are in bytes. */
#ifndef KSTMAP_OBJTEXTS_H
#define KSTMAP_OBJTEXTS_H

#include "../kstdefs.h"
#include "polydata.h"

KST_BEGIN_DECLS

/* The four corners of a drawn label in picture pixels. */
typedef struct DRAWBOX {
  DRAWPOINT Corners[4];
} DRAWBOX;

/* The subobject's label as 8-bit text (UTF-16 labels converted); 1 or 0. */
KST_API int mapGetText(HOBJ info, char* buffer, int size, int subject);
/* As UTF-16; needs a size above 2. 1 for a UTF-16 label, else the
   characters converted; 0 on failure. */
KST_API int mapGetTextUn(HOBJ info, WCHAR* buffer, int size, int subject);
KST_API int mapGetTextUnicode(HOBJ info, WCHAR* buffer, int size, int subject);
/* Replaces the subobject's label; a UTF-16 text that the 8-bit set holds
   is stored as 8-bit text. 1 or 0. */
KST_API int mapPutText(HOBJ info, const char* text, int subject);
KST_API int mapPutTextUn(HOBJ info, const WCHAR* text, int subject);
KST_API int mapPutTextUnicode(HOBJ info, const WCHAR* text, int subject);
/* 1 when the labels are stored as UTF-16. */
KST_API int mapIsTextUnicode(HOBJ info);
/* The label's length and letter height on the map in micrometres (labels
   and templates only; 0 otherwise). */
KST_API int mapGetTextLengthMkm(HOBJ info, int subject);
KST_API int mapGetTextHeightMkm(HOBJ info);
/* Alignment of the subobject's label as text-alignment flags: horizontal
   0 left, 2 right, 6 centre; vertical 24 base line, 0 top, 8 bottom.
   Put (subject -1: every subobject): the alignment, or 0. */
KST_API int mapGetTextHorizontalAlign(HOBJ info, int subject);
KST_API int mapGetTextVerticalAlign(HOBJ info, int subject);
KST_API int mapPutTextHorizontalAlign(HOBJ info, int subject, int align);
KST_API int mapPutTextVerticalAlign(HOBJ info, int subject, int align);

/* The box that drawing the object's label in the document would cover,
   inside the picture rectangle (null: 0, 0 to 1000000, 1000000); 1, or 0.
   Answers 0 until the label drawing of the paint control is installed. */
KST_API int mapGetPaintTextBorder(HMAP hMap, HDC hdc, const RECT* rect, HOBJ info, DRAWBOX* box);
/* Writes the outline of the object's drawn label into the target handle,
   in plane metres; 1, or 0. Answers 0 until the label drawing of the paint
   control is installed. */
KST_API int mapGetTextContour(HOBJ info, HOBJ target);

KST_END_DECLS

#ifdef __cplusplus
static_assert(sizeof(DRAWBOX) == 32, "DRAWBOX");
#endif

#endif
