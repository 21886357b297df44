// Exported recoding between the DOS and Windows Cyrillic code pages.
#include "foundation/kst_codepage.h"
#include "kstmap/codepage.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API char* mapDos2Win(char* text, int length) { return KST_TRY_PTR(true, Text2Win(text, length)); }
// Exported under this name, the recoding is DOS to Windows with the Latin
// look-alike letters: hosts call it for that.
KST_API char* mapWin2Dos(char* text, int length) { return KST_TRY_PTR(true, Dos2Win(text, length)); }

}  // extern "C"
