/* Recoding of 8-bit Cyrillic texts between the Windows and DOS code pages. */
#ifndef KSTMAP_CODEPAGE_H
#define KSTMAP_CODEPAGE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Recodes the first length bytes of the text (up to its terminator) in place
   from the DOS code page 866 to the Windows code page 1251; pseudographic
   characters become the nearest plain ones. Returns the text (null for null). */
KST_API char* mapDos2Win(char* text, int length);

/* Recodes the first length bytes of the text (up to its terminator) in place
   from the Windows code page 1251 to the DOS code page 866, when one of them
   is 0x80 or above; characters that 866 lacks become the nearest plain ones.
   Returns the text (null for null). */
KST_API char* mapWin2Dos(char* text, int length);

KST_END_DECLS

#endif
