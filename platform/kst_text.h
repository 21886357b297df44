// Text conversion between UTF-16 (the library's inner text), UTF-8 and the
// 8-bit code pages CP1251, CP866 and KOI8-R. Locale-independent.
#ifndef KST_PLATFORM_TEXT_H
#define KST_PLATFORM_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace kst {

// Code page numbers as the library names them.
enum : int {
  kCodePageUtf8 = 65001,
  kCodePageUtf16 = 1200,
  kCodePage1251 = 1251,
  kCodePage866 = 866,
  kCodePageKoi8r = 20866,
};

// Process-wide "ANSI" and "OEM" code pages (defaults 1251 and 866).
int AnsiCodePage();
void SetAnsiCodePage(int codePage);
int OemCodePage();
void SetOemCodePage(int codePage);

// True for the code pages above.
bool IsKnownCodePage(int codePage);

// One byte of an 8-bit code page to UTF-16; bytes without a character give '?'.
char16_t ByteToChar16(unsigned char byte, int codePage);
// One UTF-16 unit to a byte of an 8-bit code page; unmappable units give '?'.
unsigned char Char16ToByte(char16_t ch, int codePage);

// Whole-string conversions. Unmappable characters become '?'; malformed
// UTF-8 sequences become U+FFFD when decoding.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string CodePageToUtf16(std::string_view text, int codePage);
std::string Utf16ToCodePage(std::u16string_view text, int codePage);
std::u16string AnsiToUtf16(std::string_view text);
std::string Utf16ToAnsi(std::u16string_view text);

// Length of a NUL-terminated UTF-16 text (0 for null).
size_t WideLength(const char16_t* text);
// Length limited to max units (for buffers that may lack the terminator).
size_t WideLength(const char16_t* text, size_t max);

// Copies text into a caller's buffer of bufferBytes bytes: at most
// bufferBytes/2 - 1 units, always terminated. Returns the units copied, or 0
// when the buffer cannot hold even the terminator.
size_t CopyToWideBuffer(char16_t* buffer, size_t bufferBytes, std::u16string_view text);
// Same for an 8-bit buffer of bufferSize bytes: at most bufferSize - 1 bytes.
size_t CopyToBuffer(char* buffer, size_t bufferSize, std::string_view text);
// Copies the whole text with its terminator into a buffer of bufferBytes
// (UTF-16) or bufferSize (8-bit) bytes; false, the buffer untouched, when
// the text does not fit whole or the buffer is null.
bool CopyWholeToWideBuffer(char16_t* buffer, size_t bufferBytes, std::u16string_view text);
bool CopyWholeToBuffer(char* buffer, size_t bufferSize, std::string_view text);

// The text cut to at most max units (bytes or UTF-16 units).
inline std::string CutText(std::string text, size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}
inline std::u16string CutText(std::u16string text, size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}
// A UTF-8 text cut at a character boundary to at most max bytes.
std::string CutUtf8(std::string_view text, size_t max);

// Case folding of Latin (ASCII and Latin-1), Cyrillic (Ё/ё and the other
// letters of U+0400..U+045F, the paired letters of U+048A..U+04BF, Ґ/ґ among
// them), Armenian and Georgian (U+10D0..U+10F5 and the capitals U+10A0..
// U+10C5) letters; other units are unchanged. The one folding of the library:
// nothing depends on the host locale.
char16_t ToUpper(char16_t ch);
char16_t ToLower(char16_t ch);
// The same for a byte of an 8-bit code page; a letter whose other case the
// code page lacks stays as it is. Code page 0 means the ANSI code page.
unsigned char ToUpperByte(unsigned char byte, int codePage = 0);
unsigned char ToLowerByte(unsigned char byte, int codePage = 0);
std::u16string ToUpper(std::u16string_view text);
std::u16string ToLower(std::u16string_view text);
std::string ToUpper(std::string_view text, int codePage = 0);
std::string ToLower(std::string_view text, int codePage = 0);
// Latin letters A..Z and a..z alone, for texts whose other letters keep
// their case (sheet names, where a Cyrillic letter's case tells parts
// apart).
inline bool IsLatinLetter(char c) {
  char low = static_cast<char>(c | 0x20);
  return low >= 'a' && low <= 'z';
}
inline char ToUpperLatin(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }
// Case-insensitive comparison after folding both texts to lower case:
// negative, 0 or positive as the first text sorts before, with or after the
// second (by folded units, or by folded bytes of the 8-bit code page).
int CompareNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::string_view a, std::string_view b, int codePage = 0);
// Equality (same length), prefix and suffix tests over the same folding.
inline bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
inline bool EqualNoCase(std::string_view a, std::string_view b, int codePage = 0) {
  return a.size() == b.size() && CompareNoCase(a, b, codePage) == 0;
}
inline bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix, int codePage = 0) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix, codePage);
}
inline bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}
inline bool EndsWithNoCase(std::string_view text, std::string_view suffix, int codePage = 0) {
  return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix, codePage);
}

// Numbers as text, whatever locale the host has set: the point is always the
// decimal separator and no digits are grouped.
//
// Formats one double with a printf-style format that holds exactly one
// conversion of a floating type (f F e E g G a A, with flags, width and
// precision; "%%" allowed). Writes at most size - 1 bytes and a terminator;
// returns the length the whole text needs, or -1 (buffer emptied) for a
// format of any other shape.
int FormatDouble(char* buffer, size_t size, const char* format, double value);
std::string FormatDouble(const char* format, double value);
// Reads a decimal or scientific number from the start of the text (leading
// blanks skipped). Returns the bytes consumed, 0 when no number starts there.
size_t ParseDouble(std::string_view text, double* value);
// Reads a signed decimal integer the same way; 0 consumed on overflow too.
size_t ParseInteger(std::string_view text, long long* value);

}  // namespace kst

#endif
