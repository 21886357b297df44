// Exported font functions: the process-wide font table and the fonts of host
// dialogs.
#include "platform/kst_guard.h"
#include "foundation/kst_dialog_fonts.h"
#include "foundation/kst_font_table.h"

using kst::kDialogStringFont;
using kst::kDialogTableFont;

extern "C" {

// At a common index the horizontal value follows index % 3 and the vertical value index / 3. Index
// 7, for example, gives 2 here and 0 in TableAlignV, so a reordering of one table needs the same
// reordering of the other.
const int32_t TableAlignH[12] = {0, 2, 6, 0, 2, 6, 0, 2, 6, 0, 2, 6};
const int32_t TableAlignV[12] = {0x18, 0x18, 0x18, 0x1018, 0x1018, 0x1018, 0, 0, 0, 8, 8, 8};

// The index goes to kst::MapFont unchecked at this level; the mapGet form below makes the same
// call and ignores its map handle, so every map sees one font table.
KST_API FONTENTRY* GetMapFont(int index) { return KST_TRY_PTR(true, kst::MapFont(index)); }
KST_API FONTENTRY* mapGetMapFont(HMAP, int index) { return KST_TRY_PTR(true, kst::MapFont(index)); }
// The guard macro receives the caller's buffer where the other exports pass true, and the result
// is whatever CopyMapFontName returns for that buffer and size.
KST_API int mapGetMapFontName(HMAP, int index, char* name, int size) {
  return KST_TRY(0, name, kst::CopyMapFontName(index, name, size));
}
KST_API int mapGetMapFontCharSet(HMAP, int index) { return KST_TRY(0, true, kst::MapFontCharSet(index)); }
// The first macro argument is -1 here, not 0 as for the charset above. Both spellings of this
// lookup have to keep the same value, or a host would get different answers from them.
KST_API int GetMapFontIndex(const char* name) { return KST_TRY(-1, true, kst::FontTable().FindFontIndex(name)); }
KST_API int mapGetMapFontIndex(HMAP, const char* name) {
  return KST_TRY(-1, true, kst::FontTable().FindFontIndex(name));
}

// The table is filled only by the library.
KST_API int SetMapFont(int, const FONTENTRY*) { return KST_TRY(0, true, 0); }
// The parameters are unnamed and the guarded expression is the constant 0, so a call reads none of
// its arguments and leaves the table as it was.
KST_API int mapSetMapFont(HMAP, int, const FONTENTRY*) { return KST_TRY(0, true, 0); }
KST_API int mapSetMapFontName(HMAP, int, const char*) { return KST_TRY(0, true, 0); }
KST_API int mapSetMapFontCharSet(HMAP, int, int) { return KST_TRY(0, true, 0); }

// Three exported names read one setting, chosen by the selector constant; a change to one of them
// belongs in all three.
KST_API const char* DialogStringFont(void) { return KST_TRY_PTR(true, kst::DialogFontName(kDialogStringFont)); }
KST_API const char* GetDialogStringFont(void) { return KST_TRY_PTR(true, kst::DialogFontName(kDialogStringFont)); }
KST_API const char* mapGetDialogStringFont(void) { return KST_TRY_PTR(true, kst::DialogFontName(kDialogStringFont)); }
KST_API const char* DialogTableFont(void) { return KST_TRY_PTR(true, kst::DialogFontName(kDialogTableFont)); }
KST_API const char* GetDialogTableFont(void) { return KST_TRY_PTR(true, kst::DialogFontName(kDialogTableFont)); }
KST_API const char* mapGetDialogTableFont(void) { return KST_TRY_PTR(true, kst::DialogFontName(kDialogTableFont)); }
// Only the selector separates the string font setters from the table font setters. Both constants
// fit the same parameter, so a mix-up would still compile.
KST_API const char* SetDialogStringFont(const char* name) {
  return KST_TRY_PTR(true, kst::SetDialogFontName(kDialogStringFont, name));
}
KST_API const char* mapSetDialogStringFont(const char* name) {
  return KST_TRY_PTR(true, kst::SetDialogFontName(kDialogStringFont, name));
}
KST_API const char* SetDialogTableFont(const char* name) {
  return KST_TRY_PTR(true, kst::SetDialogFontName(kDialogTableFont, name));
}
KST_API const char* mapSetDialogTableFont(const char* name) {
  return KST_TRY_PTR(true, kst::SetDialogFontName(kDialogTableFont, name));
}
KST_API int mapGetDialogStringFontSize(void) { return KST_TRY(0, true, kst::DialogFontSize(kDialogStringFont)); }
KST_API int mapGetDialogTableFontSize(void) { return KST_TRY(0, true, kst::DialogFontSize(kDialogTableFont)); }
// The size is handed on unchanged; this layer applies no range of its own.
KST_API int mapSetDialogStringFontSize(int size) {
  return KST_TRY(0, true, kst::SetDialogFontSize(kDialogStringFont, size));
}
KST_API int mapSetDialogTableFontSize(int size) { return KST_TRY(0, true, kst::SetDialogFontSize(kDialogTableFont, size)); }
KST_API int mapGetDialogStringFontCharSet(void) {
  return KST_TRY(0, true, kst::DialogFontCharSet(kDialogStringFont));
}
KST_API int mapGetDialogTableFontCharSet(void) { return KST_TRY(0, true, kst::DialogFontCharSet(kDialogTableFont)); }
KST_API int mapSetDialogStringFontCharSet(int charset) {
  return KST_TRY(0, true, kst::SetDialogFontCharSet(kDialogStringFont, charset));
}
KST_API int mapSetDialogTableFontCharSet(int charset) {
  return KST_TRY(0, true, kst::SetDialogFontCharSet(kDialogTableFont, charset));
}

// This is the one charset query whose first macro argument is 1 instead of 0.
KST_API int mapGetWinCharSet(void) { return KST_TRY(1, true, kst::WinCharSet()); }

}  // extern "C"
