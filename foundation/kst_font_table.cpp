#include "foundation/kst_font_table.h"

#include <cstring>
#include <string>

#include "platform/kst_font.h"
#include "platform/kst_text.h"

namespace kst {

double HorPixelInMeter = 3000.0;
double VerPixelInMeter = 3000.0;

namespace {

constexpr int kMeasureHeight = 128;

// Face names are 8-bit texts of the ANSI code page, at most 31 characters.
bool SameNameIgnoringCase(const char* a, const char* b, bool sameLength) {
  std::string_view stored(a, strnlen(a, 31));
  std::string_view given(b, strnlen(b, sameLength ? 1024 : 31));
  return stored.size() == given.size() && CompareNoCase(stored, given) == 0;
}

// Truncates toward zero like a cast, saturating at the int range (and giving
// 0 for NaN), so absurd heights or scales never overflow the conversion.
int ToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

int WidthFactor(double value, int kind) {
  if (kind == 1) value /= 1.2;
  else if (kind != 0) value *= 1.2;
  return ToInt(value + 0.5);
}

}  // namespace

TFontTable::TFontTable() {
  std::memset(entries_, 0, sizeof entries_);
  for (auto& e : entries_) SetDefaults(e);
}

void TFontTable::SetDefaults(FONTENTRY& e) {
  e.CharHeight = 89;
  e.AverageWidth = 256;
  e.Ascent = 103;
  e.Descent = 25;
  e.Interval = 132;
  e.InternalLeading = 14;
  e.LeadingSum = 22;
}

void TFontTable::SetFontDescription(FONTENTRY& e) {
  SetDefaults(e);
  std::memset(e.Widths, 0, sizeof e.Widths);
  std::memset(e.ItalicWidths, 0, sizeof e.ItalicWidths);
  std::string face = Utf16ToUtf8(AnsiToUtf16(std::string_view(e.Name, strnlen(e.Name, 31))));
  char16_t measuring = static_cast<char16_t>(e.MeasureChar & 0xFFFF);
  FontMeasure m;
  // The measuring character is drawn at row 16 of a 256 x 160 picture.
  if (!MeasureFont(face, e.CharSet & 0xFF, kMeasureHeight, measuring ? measuring : u'B', 16, 160, &m)) return;
  if (m.height > 0) {
    if (m.ascent - m.internalLeading > 0) e.CharHeight = m.ascent - m.internalLeading;
    if (m.averageWidth > 0) e.AverageWidth = m.averageWidth;
    if (m.ascent > 0) e.Ascent = m.ascent;
    if (m.descent > 0) e.Descent = m.descent;
    if (m.internalLeading + 2 * m.externalLeading > 0) {
      e.Interval = m.height + m.externalLeading;
      e.LeadingSum = m.internalLeading + 2 * m.externalLeading;
    }
    if (m.internalLeading > 0) e.InternalLeading = m.internalLeading;
    std::memcpy(e.Widths, m.widths, sizeof e.Widths);
    std::memcpy(e.ItalicWidths, m.italicWidths, sizeof e.ItalicWidths);
  }
  if (m.inkHeight > 0) e.CharHeight = m.inkHeight;
}

int TFontTable::AllocateFont(const char* name, int charset, int measuringChar) {
  if (!name) return 0;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  int freeIndex = 0;
  for (int i = 1; i < kSize; ++i) {
    FONTENTRY& e = entries_[i];
    if (e.RefCount > 0) {
      if (e.CharSet == charset && SameNameIgnoringCase(e.Name, name, true)) {
        ++e.RefCount;
        return i;
      }
    } else if (!freeIndex) {
      freeIndex = i;
    }
  }
  if (!freeIndex) return 0;
  FONTENTRY& e = entries_[freeIndex];
  std::memset(e.Name, 0, sizeof e.Name);
  std::strncpy(e.Name, name, 31);
  e.CharSet = charset;
  e.MeasureChar = measuringChar;
  SetFontDescription(e);
  e.RefCount = 1;
  return freeIndex;
}

int TFontTable::FreeFont(int index) {
  if (index > 511) return 0;
  if (index < 1) return index;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  FONTENTRY& e = entries_[index];
  if (e.RefCount < 2) {
    e.RefCount = 0;
    std::memset(e.Name, 0, sizeof e.Name);
  } else {
    --e.RefCount;
  }
  return index;
}

int TFontTable::FindFontIndex(const char* name) {
  if (!name || !*name) return -1;
  // AllocateFont and FreeFont rewrite names under the lock.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (int i = 1; i < kSize; ++i)
    if (entries_[i].Name[0] && SameNameIgnoringCase(entries_[i].Name, name, false)) return i;
  return -1;
}

int TFontTable::GetFontIndex(const char* name) {
  if (!name || !*name) return 0;
  // One lock over the search and the allocation: two threads asking for one
  // new face get one entry.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  int found = FindFontIndex(name);
  if (found > 0) return found;
  return AllocateFont(name, kRussianCharset, 'O');
}

FONTENTRY* TFontTable::MapFont(int index) {
  if (index < 1 || index >= kSize) index = 1;
  return &entries_[index];
}

TFontTable& FontTable() {
  static TFontTable table;
  return table;
}

int AllocateFont(const char* name, int charset, int measuringChar) {
  return FontTable().AllocateFont(name, charset, measuringChar);
}
int FreeFont(int index) { return FontTable().FreeFont(index); }
int GetFontIndex(const char* name) { return FontTable().GetFontIndex(name); }
FONTENTRY* MapFont(int index) { return FontTable().MapFont(index); }
int MapFontCharSet(int index) { return MapFont(index)->CharSet; }

int GetFontHeight(int index, int h) {
  if (h == 0) return 0;
  const FONTENTRY* e = MapFont(index);
  if (e->CharHeight < 1) return 128;
  return ToInt(double(h) * 128.0 / e->CharHeight + 0.5);
}

int GetFontWidth(int index, int kind, int h) {
  if (h == 0) return 0;
  const FONTENTRY* e = MapFont(index);
  if (e->AverageWidth / 128.0 < 0.001) return 0;
  return WidthFactor(double(h) * e->AverageWidth / 128.0, kind);
}

double GetCharHeight(int index, int h) {
  if (h == 0) return 0;
  return double(h) * MapFont(index)->CharHeight / 128.0;
}

int GetFontAscent(int index, int h) {
  return h == 0 ? 0 : ToInt(double(h) * MapFont(index)->Ascent / 128.0 + 0.5);
}
int GetFontDescent(int index, int h) {
  return h == 0 ? 0 : ToInt(double(h) * MapFont(index)->Descent / 128.0 + 0.5);
}
int GetFontInterval(int index, int h) {
  return h == 0 ? 0 : ToInt(double(h) * MapFont(index)->Interval / 128.0 + 0.5);
}

int GetLogFont(const IMGTEXT* text, double scale, LOGFONTA* lf) {
  if (!text || !lf || scale == 0) return 0;
  const FONTENTRY* e = MapFont(text->FontIndex);
  int c = ToInt(double(text->Height) * scale * HorPixelInMeter / 1000.0);
  int d = 0;
  if (c != 0) d = e->CharHeight < 1 ? 128 : ToInt(double(c) * 128.0 / e->CharHeight + 0.5);
  int height = ToInt(d / 1000.0 + 0.5);
  if (height < 5) height = 5;
  lf->lfHeight = height;
  lf->lfWidth = e->AverageWidth / 128.0 < 0.001 ? 0 : WidthFactor(double(height) * e->AverageWidth / 128.0, text->Wide);
  std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
  std::strncpy(lf->lfFaceName, e->Name, 31);
  lf->lfWeight = text->Weight;
  lf->lfItalic = text->Italic;
  lf->lfUnderline = text->Underline;
  lf->lfStrikeOut = text->StrikeOut;
  lf->lfCharSet = text->CharSet;
  lf->lfOutPrecision = 2;
  lf->lfClipPrecision = 1;
  lf->lfQuality = 0;
  lf->lfPitchAndFamily = 16;
  return 1;
}

int GetTextAlignCode(int flags) {
  int c = flags & 0x101E;
  int column = (flags & 6) == 0 ? 0 : (flags & 6) == 2 ? 1 : 2;
  int row = c < 8 ? 2 : c < 24 ? 3 : c < 4120 ? 0 : 1;  // rows: baseline, middle, top, bottom
  return 20 + row * 3 + column;
}

int GetTextLength(int index, int italic, int kind, int h, int length, const char* text) {
  if (h < 1) return 0;
  if (!text) {
    text = "2";
    length = 1;
  }
  const FONTENTRY* e = MapFont(index);
  const int32_t* widths = italic ? e->ItalicWidths : e->Widths;
  long long line = 0, longest = 0;
  for (int i = 0; i < length && text[i]; ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\r' || ch == '\n') {
      line = 0;
      continue;
    }
    line += widths[ch];
    if (line > longest) longest = line;
  }
  if (longest == 0) return 0;
  return WidthFactor(double(h) * double(longest) / 128.0, kind);
}

double GetTextHeight(const IMGTEXT& record, double length, int count, const char* text) {
  if (length <= 0 || count < 1 || !text) return 0;
  const FONTENTRY* e = MapFont(record.FontIndex);
  const int32_t* widths = record.Italic ? e->ItalicWidths : e->Widths;
  char formatted[1024];
  if (record.Flags & 0x18) {
    StrCopyFormat(formatted, sizeof formatted, text, static_cast<int>(strnlen(text, 1023)), record.Flags & 0x08,
                  record.Flags & 0x10);
    text = formatted;
  }
  double s = count;
  for (int i = 0; i < count && text[i]; ++i) s += widths[static_cast<unsigned char>(text[i])];
  if (s == 0) return 0;
  double h = length / s * 128.0;
  if (record.Wide == 1) h *= 1.2;
  else if (record.Wide != 0) h /= 1.2;
  return h;
}

namespace {

template <class Ch, class Upper>
int CopyFormat(Ch* dest, int destSize, const Ch* src, int srcLength, int spaced, int upper, Upper up) {
  if (!dest || destSize < 1) return 0;
  if (!src || srcLength < 0) srcLength = 0;
  int n = 0;
  while (n < srcLength && src[n]) ++n;
  int out = 0;
  if (spaced && n >= 2) {
    // Letters with one blank between them; take fewer letters when
    // 2n - 1 places exceed the room: size - n of them, or the size / 2
    // that fit when the source has at least as many letters as the room.
    if (2 * n - 1 > destSize - 1) n = destSize - n > 0 ? std::min(n, destSize - n) : destSize / 2;
    while (n > 0 && 2 * n - 1 > destSize - 1) --n;
    for (int i = 0; i < n; ++i) {
      if (i) dest[out++] = Ch(' ');
      dest[out++] = upper ? up(src[i]) : src[i];
    }
  } else {
    int m = std::min(n, destSize - 1);
    for (int i = 0; i < m; ++i) dest[out++] = upper ? up(src[i]) : src[i];
  }
  dest[out] = 0;
  return out;
}

}  // namespace

int StrCopyFormat(char* dest, int destSize, const char* src, int srcLength, int spaced, int upper) {
  return CopyFormat(dest, destSize, src, srcLength, spaced, upper,
                    [](char c) { return static_cast<char>(ToUpperByte(static_cast<unsigned char>(c), kCodePage1251)); });
}

int StrCopyFormatUn(char16_t* dest, int destSize, const char16_t* src, int srcBytes, int spaced, int upper) {
  return CopyFormat(dest, destSize, src, srcBytes / 2, spaced, upper, [](char16_t c) { return ToUpper(c); });
}

}  // namespace kst
