/* Recoding of 8-bit Cyrillic texts between the Windows and DOS code pages. */
#ifndef KSTMAP_CODEPAGE_H
#define KSTMAP_CODEPAGE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Recodes the first length bytes of the text (up to its terminator) in place
   from the DOS code page 866 to the Windows code page 1251; pseudographic
   characters become the nearest plain ones. Returns the text (null for null). */
KST_API char* mapDos2Win(char* text, int length);

/* Despite its name, recodes from DOS to Windows: when one of the first length
   bytes of the text (up to its terminator) is 0x80 or above, recodes them in
   place from the DOS code page 866 to the Windows code page 1251, pseudographic
   characters becoming the nearest plain ones and the Latin letters that look
   like Cyrillic ones (A, B, C, E, H, K, M, P, T, X, a, c, e, o, p, x, y)
   becoming those Cyrillic letters; a text without such a byte stays as it is.
   Returns the text (null for null). */
KST_API char* mapWin2Dos(char* text, int length);

KST_END_DECLS

#endif
