// The process-wide font table: 512 entries, index 0 never given out. Each
// font is measured once at a height of 128 pixels, so text sizes are computed
// from stored metrics without a device context.
#ifndef KST_FOUNDATION_FONT_TABLE_H
#define KST_FOUNDATION_FONT_TABLE_H

#include <mutex>

#include "kstmap/fonts.h"

namespace kst {

class TFontTable {
 public:
  static constexpr int kSize = 512;

  TFontTable();
  // Index 1..511 of a font with this face (case ignored) and character set,
  // adding a reference, or of a new entry measured now; 0 for a null name or
  // a full table.
  int AllocateFont(const char* name, int charset, int measuringChar);
  // Drops one reference; the last frees the entry. 0 for an index above 511.
  int FreeFont(int index);
  // First entry of this name in any state, else a new Cyrillic entry
  // measured with "O"; 0 for a null or empty name.
  int GetFontIndex(const char* name);
  // Entry of an index; an index outside 1..511 means entry 1.
  FONTENTRY* MapFont(int index);
  // First entry named so, case ignored; -1 when none.
  int FindFontIndex(const char* name);
  // Measures an entry's font (face, character set, measuring character set).
  void SetFontDescription(FONTENTRY& entry);

 private:
  static void SetDefaults(FONTENTRY& entry);
  FONTENTRY entries_[kSize];
  std::recursive_mutex lock_;
};

TFontTable& FontTable();

int AllocateFont(const char* name, int charset, int measuringChar);
int FreeFont(int index);
int GetFontIndex(const char* name);
FONTENTRY* MapFont(int index);
int MapFontCharSet(int index);
// Font height that gives capital letters of height h (pixels).
int GetFontHeight(int index, int h);
// Average character width of a font of height h; kind 1 narrow, other non-zero wide.
int GetFontWidth(int index, int kind, int h);
double GetCharHeight(int index, int h);
int GetFontAscent(int index, int h);
int GetFontDescent(int index, int h);
int GetFontInterval(int index, int h);
// Font request of a text sign at a view scale; 0 for a null record or output
// or a zero scale.
int GetLogFont(const IMGTEXT* text, double scale, LOGFONTA* logfont);
// Label alignment code 20..31 of text alignment flags.
int GetTextAlignCode(int flags);
// Width in pixels of the longest line of an 8-bit text at font height h.
int GetTextLength(int index, int italic, int kind, int h, int length, const char* text);
// Font height at which count characters of the text are as long as wanted.
double GetTextHeight(const IMGTEXT& text, double length, int count, const char* text8);

// Spaced and/or upper-cased copies of texts; the destination is always
// terminated. Source length in characters (8-bit) or bytes (UTF-16).
int StrCopyFormat(char* dest, int destSize, const char* src, int srcLength, int spaced, int upper);
int StrCopyFormatUn(char16_t* dest, int destSize, const char16_t* src, int srcBytes, int spaced, int upper);

// Screen precision: pixels per metre across and upwards.
extern double HorPixelInMeter;
extern double VerPixelInMeter;

}  // namespace kst

#endif
