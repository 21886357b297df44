/* Legends of matrix palettes as files: an XML file with root
   "MatrixLegend" listing one item per palette entry with its value range,
   and one PNG picture per entry (a square of the entry's colour, fully
   opaque) in the size folders "16", "24", "32" and the caller's size
   beside the XML file, named "1.png", "2.png", ... by entry number.

   The XML is UTF-8 with CR LF line ends and no line end after the root's
   end; the picture path and the descriptions are escaped as XML attribute
   values. Existing files of the same names are replaced; the XML file is
   written last, so a failed call leaves any earlier XML file as it was.
   Picture sizes are clamped to 0..1024 (0: only the three fixed sizes). */
#ifndef KSTMAP_MTRLEGEND_H
#define KSTMAP_MTRLEGEND_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The legend of the document's height palette (the first min(count, 256)
   shown colours over equal steps of the document's height range, metres).
   1, or 0 for a null document, an empty XML name or picture path, no
   height matrix, an empty palette, or an XML file or picture that cannot
   be written. */
KST_API int mapCreateMtrLegendToXML(HMAP hMap, const WCHAR* xmlName, const WCHAR* imagePath, int imageSize);
/* The legend of quality matrix n (1..count): its palette entries with the
   value ranges of its diapason, or equal steps between its minimum and
   maximum. 1, or 0 as above, also for n outside 1..count. */
KST_API int mapCreateMtqLegendToXML(HMAP hMap, int n, const WCHAR* xmlName, const WCHAR* imagePath,
                                    int imageSize);

KST_END_DECLS

#endif
