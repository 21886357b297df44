#include "foundation/kst_dialog_fonts.h"

#include <cstring>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_font_table.h"

namespace kst {
namespace {

struct DialogFont {
  char name[32];
  int size;
  int charset;
};
DialogFont gDialogFonts[2] = {{"MS Sans Serif", 8, 1}, {"Courier New", 8, 1}};

}  // namespace

const char* DialogFontName(DialogFontSlot slot) { return gDialogFonts[slot].name; }

const char* SetDialogFontName(DialogFontSlot slot, const char* name) {
  if (name) {
    std::memset(gDialogFonts[slot].name, 0, sizeof gDialogFonts[slot].name);
    std::strncpy(gDialogFonts[slot].name, name, 31);
  }
  return gDialogFonts[slot].name;
}

int DialogFontSize(DialogFontSlot slot) { return gDialogFonts[slot].size; }
int SetDialogFontSize(DialogFontSlot slot, int size) { return gDialogFonts[slot].size = size; }
int DialogFontCharSet(DialogFontSlot slot) { return gDialogFonts[slot].charset; }
int SetDialogFontCharSet(DialogFontSlot slot, int charset) { return gDialogFonts[slot].charset = charset; }

int CopyMapFontName(int index, char* name, int size) {
  if (size > 0) std::strncpy(name, MapFont(index)->Name, static_cast<size_t>(size));
  return 1;
}

int WinCharSet() {
  int language = KestrumLanguageValue();
  return (language == 2 || language == 5) ? 204 : 1;
}

}  // namespace kst
