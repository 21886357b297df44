// Fonts by face name, measured the way the platform's text metrics report
// them: a font asked for with a cell height in pixels, its ascent, descent,
// leadings, average width, per-character advance widths of an 8-bit
// character set, and the ink height of one character. FreeType does the
// glyph work; fontconfig turns a face name into a font file.
#ifndef KST_PLATFORM_FONT_H
#define KST_PLATFORM_FONT_H

#include <string>

namespace kst {

// Character sets of font requests and the 8-bit code page each one means.
enum : int {
  kAnsiCharset = 0, kDefaultCharset = 1, kRussianCharset = 204, kOemCharset = 255,
};
// The code page of a character set (the ANSI code page for the default one).
int CharsetCodePage(int charset);
// One byte of a character set to UTF-16 ('?' when it has no character).
char16_t CharsetByteToChar16(unsigned char byte, int charset);

struct FontMeasure {
  int height = 0;            // cell height: ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;   // cell height minus the em height
  int externalLeading = 0;
  int averageWidth = 0;
  int widths[256] = {};        // advance widths of the bytes of the character set
  int italicWidths[256] = {};  // the same for the italic face
  int inkHeight = 0;           // lit rows of the measuring character (0 when none)
};

// Measures the font that a face name (UTF-8) names, at a cell height of
// cellHeight pixels, for the given character set. The measuring character is
// drawn with its cell top at row inkTop of a bitmap inkRows high; its lit
// rows there give inkHeight. Returns false when no font can be had.
bool MeasureFont(const std::string& faceUtf8, int charset, int cellHeight, char16_t measuringChar,
                 int inkTop, int inkRows, FontMeasure* out);

// Path of the font file that a face name resolves to (empty when none).
std::string FindFontFile(const std::string& faceUtf8, bool italic, int* faceIndex);

}  // namespace kst

#endif
