#include "foundation/kst_codepage.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/kst_text.h"

namespace {

struct Replacement {
  unsigned char from;
  unsigned char to;
};

// Characters of code page 1251 that code page 866 lacks, and what they become.
const Replacement kWin2DosMissing[] = {
    {0x80, 0x3F}, {0x81, 0x3F}, {0x82, 0x27}, {0x83, 0x3F}, {0x84, 0x22}, {0x85, 0x3A},
    {0x86, 0xC5}, {0x87, 0xD8}, {0x88, 0x3F}, {0x89, 0x25}, {0x8A, 0x3F}, {0x8B, 0x3C},
    {0x8C, 0x3F}, {0x8D, 0x3F}, {0x8E, 0x3F}, {0x8F, 0x3F}, {0x90, 0x3F}, {0x91, 0x27},
    {0x92, 0x27}, {0x93, 0x22}, {0x94, 0x22}, {0x95, 0x07}, {0x96, 0x2D}, {0x97, 0x2D},
    {0x98, 0x3F}, {0x99, 0x54}, {0x9A, 0x3F}, {0x9B, 0x3E}, {0x9C, 0x3F}, {0x9D, 0x3F},
    {0x9E, 0x3F}, {0x9F, 0x3F}, {0xA3, 0x3F}, {0xA5, 0x3F}, {0xA6, 0xB3}, {0xA7, 0x15},
    {0xA9, 0x63}, {0xAB, 0x3C}, {0xAC, 0xBF}, {0xAD, 0x2D}, {0xAE, 0x52}, {0xB1, 0x2B},
    {0xB2, 0x49}, {0xB3, 0x69}, {0xB4, 0x3F}, {0xB5, 0xE7}, {0xB6, 0x14}, {0xBB, 0x3E},
    {0xBC, 0x3F}, {0xBD, 0x3F}, {0xBE, 0x3F},
};

// Pseudographic and other characters of code page 866 that 1251 lacks.
const Replacement kText2WinMissing[] = {
    {0xB0, 0x2D}, {0xB1, 0x2D}, {0xB2, 0x2D}, {0xB3, 0xA6}, {0xB4, 0x2B}, {0xB5, 0xA6},
    {0xB6, 0xA6}, {0xB7, 0xAC}, {0xB8, 0xAC}, {0xB9, 0xA6}, {0xBA, 0xA6}, {0xBB, 0xAC},
    {0xBC, 0x2D}, {0xBD, 0x2D}, {0xBE, 0x2D}, {0xBF, 0xAC}, {0xC0, 0x4C}, {0xC1, 0x2B},
    {0xC2, 0x54}, {0xC3, 0x2B}, {0xC4, 0x2D}, {0xC5, 0x2B}, {0xC6, 0xA6}, {0xC7, 0xA6},
    {0xC8, 0x4C}, {0xC9, 0xE3}, {0xCA, 0xA6}, {0xCB, 0x54}, {0xCC, 0xA6}, {0xCD, 0x3D},
    {0xCE, 0x2B}, {0xCF, 0xA6}, {0xD0, 0xA6}, {0xD1, 0x54}, {0xD2, 0x54}, {0xD3, 0x4C},
    {0xD4, 0x4C}, {0xD5, 0x2D}, {0xD6, 0xE3}, {0xD7, 0x2B}, {0xD8, 0x2B}, {0xD9, 0x2D},
    {0xDA, 0x2D}, {0xDB, 0x2D}, {0xDC, 0x2D}, {0xDD, 0xA6}, {0xDE, 0xA6}, {0xDF, 0x2D},
    {0xF9, 0x95}, {0xFB, 0x76}, {0xFE, 0xA6},
};

// Latin letters that look like Cyrillic ones, as those letters of 1251.
const Replacement kLookAlikes[] = {
    {0x41, 0xC0}, {0x42, 0xC2}, {0x43, 0xD1}, {0x45, 0xC5}, {0x48, 0xCD}, {0x4B, 0xCA},
    {0x4D, 0xCC}, {0x50, 0xD0}, {0x54, 0xD2}, {0x58, 0xD5}, {0x61, 0xE0}, {0x63, 0xF1},
    {0x65, 0xE5}, {0x6F, 0xEE}, {0x70, 0xF0}, {0x78, 0xF5}, {0x79, 0xF3},
};

// A table from one code page to another: the standard mappings of the two,
// with the given replacements for what the target lacks.
template <size_t N>
void FillTable(unsigned char* table, int from, int to, const Replacement (&missing)[N]) {
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    table[b] = byte < 0x80 ? byte : kst::Char16ToByte(kst::ByteToChar16(byte, from), to);
  }
  for (const auto& r : missing) table[r.from] = r.to;
}

struct Tables {
  unsigned char win2dos[256];
  unsigned char text2win[256];
  unsigned char dos2win[256];
  unsigned char koi2win[256];

  Tables() {
    FillTable(win2dos, kst::kCodePage1251, kst::kCodePage866, kWin2DosMissing);
    FillTable(text2win, kst::kCodePage866, kst::kCodePage1251, kText2WinMissing);
    std::memcpy(dos2win, text2win, sizeof dos2win);
    for (const auto& r : kLookAlikes) dos2win[r.from] = r.to;
    for (int b = 0; b < 256; ++b) {
      auto byte = static_cast<unsigned char>(b);
      char16_t ch = kst::ByteToChar16(byte, kst::kCodePageKoi8r);
      unsigned char win = kst::Char16ToByte(ch, kst::kCodePage1251);
      if (byte < 0x80)
        koi2win[b] = byte;
      else if (byte == 0x9A || byte == 0x9E || byte == 0xBF)
        koi2win[b] = 0x20;
      else if (win != '?')
        koi2win[b] = win;
      else if (byte == 0xA0 || byte == 0xA1 || byte == 0xA2 || (byte >= 0xA4 && byte <= 0xAF))
        koi2win[b] = static_cast<unsigned char>(byte + 0x40);
      else if (byte == 0xB0)
        koi2win[b] = 0xB0;
      else
        koi2win[b] = 0x20;
    }
  }
};

const Tables& CodeTables() {
  static const Tables tables;
  return tables;
}

char* Recode(char* text, int length, const unsigned char* table, bool onlyWithHighBytes) {
  if (!text) return nullptr;
  if (onlyWithHighBytes && !SeekRussianChar(text, length)) return text;
  for (int i = 0; i < length && text[i]; ++i) text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
  return text;
}

template <class Char>
int IsDecimalInteger(const Char* text) {
  if (!text || !text[0]) return 0;
  auto digit = [](Char c) { return c >= Char('0') && c <= Char('9'); };
  if (!text[1]) return digit(text[0]) ? 1 : 0;
  Char first = text[0];
  if (first != Char('+') && first != Char('-') && !(first >= Char('1') && first <= Char('9'))) return 0;
  for (const Char* p = text + 1; *p; ++p)
    if (!digit(*p)) return 0;
  return 1;
}

// A blank before every three characters counted leftwards from the end; a
// leading sign stays attached to the first group.
template <class Char>
std::basic_string<Char> GroupByThree(std::basic_string_view<Char> text) {
  std::basic_string<Char> out;
  out.reserve(text.size() + text.size() / 3);
  if (!text.empty() && (text[0] == Char('-') || text[0] == Char('+'))) {
    out.push_back(text[0]);
    text.remove_prefix(1);
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && (text.size() - i) % 3 == 0) out.push_back(Char(' '));
    out.push_back(text[i]);
  }
  return out;
}

// Groups the integer part before the last point or comma; the separator
// becomes a point and the fraction follows unchanged.
template <class Char>
std::basic_string<Char> GroupFormatted(std::basic_string_view<Char> text) {
  static constexpr Char kSeparators[] = {Char('.'), Char(',')};
  size_t sep = text.find_last_of(std::basic_string_view<Char>(kSeparators, 2));
  if (sep == std::basic_string_view<Char>::npos) return GroupByThree(text);
  std::basic_string<Char> out = GroupByThree(text.substr(0, sep));
  out.push_back(Char('.'));
  out.append(text.substr(sep + 1));
  return out;
}

template <class Char>
size_t BoundedLength(const Char* text, size_t max) {
  size_t n = 0;
  while (n < max && text[n]) ++n;
  return n;
}

// Groups a terminated text of at most units - 1 characters in place.
template <class Char>
int GroupInPlace(Char* text, size_t units) {
  if (!text || units == 0) return 0;
  size_t length = BoundedLength(text, units);
  if (length == units) return 0;
  std::basic_string<Char> grouped = GroupByThree(std::basic_string_view<Char>(text, length));
  if (grouped.size() + 1 > units) return 0;
  std::memcpy(text, grouped.c_str(), (grouped.size() + 1) * sizeof(Char));
  return 1;
}

}  // namespace

const unsigned char* Win2DosIndex() { return CodeTables().win2dos; }
const unsigned char* Text2WinIndex() { return CodeTables().text2win; }
const unsigned char* Dos2WinIndex() { return CodeTables().dos2win; }
const unsigned char* Koi82WinIndex() { return CodeTables().koi2win; }

char* Win2Dos(char* text, int length) { return Recode(text, length, Win2DosIndex(), true); }
char* Ansi2Dos(char* text, int length) { return Win2Dos(text, length); }
char* Dos2Win(char* text, int length) { return Recode(text, length, Dos2WinIndex(), true); }
char* Text2Win(char* text, int length) { return Recode(text, length, Text2WinIndex(), false); }
char* Koi82Win(char* text, int length) { return Recode(text, length, Koi82WinIndex(), false); }

int SeekRussianChar(const char* text, int length) {
  if (!text) return 0;
  for (int i = 0; i < length && text[i]; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return 1;
  return 0;
}

char* SeekChar(char* text, char c) {
  if (!text) return nullptr;
  for (char* p = text;; ++p) {
    if (*p == c) return p;
    auto b = static_cast<unsigned char>(*p);
    if (b < 0x20 || b >= 0x80) return nullptr;
  }
}

int CanSaveAsAnsi(const WCHAR* text, char* buffer, int size) {
  if (!text || !buffer || size <= 1) return 0;
  const int ansi = kst::AnsiCodePage();
  const int oem = kst::OemCodePage();
  const bool cyrillic = oem == kst::kCodePage866 || oem == kst::kCodePage1251;
  for (int i = 0; i < size - 1 && text[i]; ++i) {
    char16_t c = text[i];
    bool accepted = c < 0x7F || (cyrillic && c >= 0x0400 && c <= 0x045E) || c == 0x00AB ||
                    c == 0x00B0 || c == 0x00BB || c == 0x2116;
    if (!accepted) return 0;
    // A character the ANSI code page lacks would be saved as '?'.
    if (c >= 0x80 && ansi != kst::kCodePageUtf8 && kst::Char16ToByte(c, ansi) == '?') return 0;
  }
  std::string bytes = kst::Utf16ToAnsi(std::u16string_view(text, kst::WideLength(text)));
  kst::CopyToBuffer(buffer, static_cast<size_t>(size), bytes);
  return bytes.size() + 1 > static_cast<size_t>(size) ? 0 : static_cast<int>(bytes.size() + 1);
}

int StringIsNumber(const char* text) { return IsDecimalInteger(text); }
int StringIsNumber(const WCHAR* text) { return IsDecimalInteger(text); }

int SpaceInsert(char* buffer, int size, const char* format, double value) {
  if (!buffer || size < 1) return 0;
  char work[kGroupingLimit];
  int n = kst::FormatDouble(work, sizeof work, format, value);
  buffer[0] = 0;
  if (n < 0 || n >= kGroupingLimit) return 0;
  std::string grouped = GroupFormatted(std::string_view(work, static_cast<size_t>(n)));
  return kst::CopyWholeToBuffer(buffer, static_cast<size_t>(size), grouped) ? static_cast<int>(grouped.size()) : 0;
}

int SpaceInsert(char* buffer, const char* format, double value) {
  return SpaceInsert(buffer, kGroupingLimit, format, value);
}

int SpaceInsertUn(WCHAR* buffer, int size, const WCHAR* format, double value) {
  if (!buffer || size < static_cast<int>(sizeof(WCHAR))) return 0;
  buffer[0] = 0;
  if (!format) return 0;
  std::string narrow = kst::Utf16ToUtf8(std::u16string_view(format, kst::WideLength(format)));
  char work[kGroupingLimit];
  int n = kst::FormatDouble(work, sizeof work, narrow.c_str(), value);
  if (n < 0 || n >= kGroupingLimit) return 0;
  std::u16string grouped = GroupFormatted<char16_t>(kst::Utf8ToUtf16(std::string_view(work, static_cast<size_t>(n))));
  return kst::CopyWholeToWideBuffer(buffer, static_cast<size_t>(size), grouped) ? static_cast<int>(grouped.size())
                                                                                : 0;
}

int SpaceInsertUn(WCHAR* buffer, const WCHAR* format, double value) {
  return SpaceInsertUn(buffer, kGroupingLimit * static_cast<int>(sizeof(WCHAR)), format, value);
}

int InsertSeparatingBlanks(char* text, int size) {
  return size > 0 ? GroupInPlace(text, static_cast<size_t>(size)) : 0;
}
int InsertSeparatingBlanks(char* text) { return GroupInPlace(text, kGroupingLimit); }
int InsertSeparatingBlanksUn(WCHAR* text, int size) {
  return size > 0 ? GroupInPlace(text, static_cast<size_t>(size) / sizeof(WCHAR)) : 0;
}
int InsertSeparatingBlanksUn(WCHAR* text) { return GroupInPlace(text, kGroupingLimit); }
