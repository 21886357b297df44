// Texts written into callers' buffers and read from callers' texts by the
// exported text functions: whole or not at all, and with no locale.
#ifndef KST_FOUNDATION_BUFFER_TEXT_H
#define KST_FOUNDATION_BUFFER_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "kstdefs.h"

namespace kst {

inline constexpr char16_t kDegreeSign = u'\u00B0';
// Degree sign of texts parsed as 8-bit: the UTF-16 text is narrowed to ASCII
// with this byte standing for the sign.
inline constexpr char kDegreeMark = '\xB0';

// printf of integers and texts only (no locale enters these conversions);
// doubles go through FormatDouble. At most 127 characters.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes an ASCII or ANSI text into an 8-bit buffer when it fits whole; a
// text that does not fit leaves the buffer empty and gives false.
bool PutText(std::string_view text, char* buffer, int size);
// The same for a UTF-16 buffer of size bytes.
bool PutTextUn(std::u16string_view text, char16_t* buffer, int size);
std::u16string Widen(std::string_view ascii);

// A UTF-16 text as 8-bit for the parsers: ASCII kept, the degree sign as
// kDegreeMark, every other character as '?'; at most limit characters.
std::string NarrowForParsing(const char16_t* text, size_t limit);
// The same for an ANSI text.
std::string AnsiForParsing(const char* text, size_t limit);
// The number at the start of text; 0 when there is none.
double ParseNumber(const std::string& text);

SYSTEMTIME LocalTimeNow();

}  // namespace kst

#endif
