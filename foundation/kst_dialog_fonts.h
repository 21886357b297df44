// The fonts of host dialogs (slot 0: strings, slot 1: tables) and the
// character set of the message language, behind the exported font functions.
#ifndef KST_FOUNDATION_DIALOG_FONTS_H
#define KST_FOUNDATION_DIALOG_FONTS_H

#include "kstmap/fonts.h"

namespace kst {

enum DialogFontSlot : int { kDialogStringFont = 0, kDialogTableFont = 1 };

// The face name (at most 31 characters); a null name changes nothing.
const char* DialogFontName(DialogFontSlot slot);
const char* SetDialogFontName(DialogFontSlot slot, const char* name);
int DialogFontSize(DialogFontSlot slot);
int SetDialogFontSize(DialogFontSlot slot, int size);
int DialogFontCharSet(DialogFontSlot slot);
int SetDialogFontCharSet(DialogFontSlot slot, int charset);

// Copies the map font's name (strncpy rules, at most size bytes). Always 1.
int CopyMapFontName(int index, char* name, int size);
// 204 when the message language is 2 or 5, else 1.
int WinCharSet();

}  // namespace kst

#endif
