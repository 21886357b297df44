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

}  // namespace kst

#endif
