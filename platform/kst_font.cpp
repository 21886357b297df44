#include "platform/kst_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/kst_font_face.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of its upper half is Latin-1.
const char16_t k1252Controls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The fixed-pitch Windows faces: without their own fonts installed they
// take the monospace fallback, so text laid out in columns stays so.
bool FixedPitchFace(const std::string& face) {
  for (const char* name : {"Courier", "Courier New", "Lucida Console", "Consolas"})
    if (EqualNoCase(std::string_view(face), std::string_view(name))) return true;
  return false;
}

// A font that can stand for a fixed-pitch face: FreeType reads it as fixed
// width and it has every printable ASCII character. fontconfig's aliases
// may send such a name to a proportional family (an unknown name falls to
// sans-serif) or to a symbol font it rates as monospace.
bool FixedPitchFile(const FcChar8* file, int index) {
  FT_Face face = nullptr;
  if (!file || !FontLibrary() || FT_New_Face(FontLibrary(), reinterpret_cast<const char*>(file), index, &face) != 0)
    return false;
  bool fit = FT_IS_FIXED_WIDTH(face);
  for (FT_ULong c = 0x21; fit && c < 0x7F; ++c) fit = FT_Get_Char_Index(face, c) != 0;
  FT_Done_Face(face);
  return fit;
}

// The file and index of a fontconfig pattern (index 0 when it has none).
const FcChar8* FileOf(FcPattern* font, int* index) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) file = nullptr;
  if (FcPatternGetInteger(font, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  return file;
}

}  // namespace

// FreeType and fontconfig calls are serialised; measuring holds the lock
// across several of them.
std::recursive_mutex& FontLock() {
  static std::recursive_mutex m;
  return m;
}

FT_Library FontLibrary() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

namespace {

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

// Sizes the face so that its cell (the platform's ascent + descent) is
// cellHeight pixels; returns the scale from font units to pixels.
double SizeFace(FT_Face face, int cellHeight, double* winAscent, double* winDescent) {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double asc = face->ascender, desc = -face->descender;
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  }
  if (asc + desc <= 0) {
    asc = face->units_per_EM * 0.8;
    desc = face->units_per_EM * 0.2;
  }
  double scale = cellHeight / (asc + desc);
  double em = face->units_per_EM * scale;
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72);
  *winAscent = asc;
  *winDescent = desc;
  return scale;
}

namespace {

void ReadWidths(FT_Face face, int charset, int* widths) {
  for (int b = 0; b < 256; ++b) {
    char16_t ch = CharsetByteToChar16(static_cast<unsigned char>(b), charset);
    widths[b] = 0;
    FT_UInt glyph = FT_Get_Char_Index(face, ch);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0)
      widths[b] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }
}

}  // namespace

FT_Face OpenFace(const std::string& faceUtf8, bool italic) {
  int index = 0;
  std::string file = FindFontFile(faceUtf8, italic, &index);
  if (file.empty() || !FontLibrary()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(FontLibrary(), file.c_str(), index, &face) != 0) return nullptr;
  return face;
}

int CharsetCodePage(int charset) {
  switch (charset & 0xFF) {
    case kRussianCharset: return kCodePage1251;
    case kOemCharset: return OemCodePage();
    case kAnsiCharset: return 1252;
    default: return AnsiCodePage();
  }
}

char16_t CharsetByteToChar16(unsigned char byte, int charset) {
  int cp = CharsetCodePage(charset);
  if (cp != 1252) return ByteToChar16(byte, cp);
  if (byte >= 0x80 && byte < 0xA0) return k1252Controls[byte - 0x80] ? k1252Controls[byte - 0x80] : u'?';
  return byte;
}

std::string FindFontFile(const std::string& faceUtf8, bool italic, int* faceIndex) {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  static bool inited = FcInit();
  if (!inited) return {};
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return {};
  if (!faceUtf8.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceUtf8.c_str()));
  // The deterministic fallback when the named face is not installed.
  const bool fixedPitch = FixedPitchFace(faceUtf8);
  if (fixedPitch) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  std::string path;
  int index = 0;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    if (const FcChar8* file = FileOf(match, &index)) path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  // A fixed-pitch face that fontconfig's best match does not serve takes
  // the nearest font in its order that does.
  if (fixedPitch && !path.empty() && !FixedPitchFile(reinterpret_cast<const FcChar8*>(path.c_str()), index)) {
    if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result)) {
      for (int i = 0; i < sorted->nfont; ++i) {
        int at = 0;
        const FcChar8* file = FileOf(sorted->fonts[i], &at);
        if (!FixedPitchFile(file, at)) continue;
        path = reinterpret_cast<const char*>(file);
        index = at;
        break;
      }
      FcFontSetDestroy(sorted);
    }
  }
  if (faceIndex && !path.empty()) *faceIndex = index;
  FcPatternDestroy(pattern);
  return path;
}

bool MeasureFont(const std::string& faceUtf8, int charset, int cellHeight, char16_t measuringChar,
                 int inkTop, int inkRows, FontMeasure* out) {
  if (!out || cellHeight <= 0) return false;
  *out = FontMeasure();
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  FT_Face face = OpenFace(faceUtf8, false);
  if (!face) return false;
  double winAsc = 0, winDesc = 0;
  double scale = SizeFace(face, cellHeight, &winAsc, &winDesc);
  out->ascent = Round(winAsc * scale);
  out->descent = Round(winDesc * scale);
  out->height = out->ascent + out->descent;
  out->internalLeading = std::max(0, out->height - Round(face->units_per_EM * scale));
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  if (hhea) {
    double gap = hhea->Line_Gap - ((winAsc + winDesc) - (hhea->Ascender - hhea->Descender));
    out->externalLeading = std::max(0, Round(gap * scale));
  }
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
    out->averageWidth = Round(os2->xAvgCharWidth * scale);
  else if (FT_Load_Char(face, 'x', FT_LOAD_DEFAULT) == 0)
    out->averageWidth = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  ReadWidths(face, charset, out->widths);

  // Ink height: rows of the bitmap that the character lights.
  if (inkRows > 0 && FT_Load_Char(face, measuringChar ? measuringChar : u'B', FT_LOAD_RENDER) == 0) {
    const FT_Bitmap& bm = face->glyph->bitmap;
    int baseline = inkTop + out->ascent;
    int first = -1, last = -1;
    for (unsigned r = 0; r < bm.rows; ++r) {
      int y = baseline - face->glyph->bitmap_top + static_cast<int>(r);
      if (y < 0 || y >= inkRows) continue;
      const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      bool lit = false;
      for (unsigned c = 0; c < bm.width && !lit; ++c) lit = row[c] != 0;
      if (!lit) continue;
      if (first < 0) first = y;
      last = y;
    }
    if (first >= 0) out->inkHeight = last - first + 1;
  }
  FT_Done_Face(face);

  // The italic face, or the same widths when there is none.
  FT_Face italic = OpenFace(faceUtf8, true);
  if (italic) {
    double a = 0, d = 0;
    SizeFace(italic, cellHeight, &a, &d);
    ReadWidths(italic, charset, out->italicWidths);
    FT_Done_Face(italic);
  } else {
    std::copy(std::begin(out->widths), std::end(out->widths), out->italicWidths);
  }
  return true;
}

}  // namespace kst
