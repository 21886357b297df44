/*
 * Small helpers between the library's strings and the plain buffers of callers. On the way out a
 * text is copied whole, or the buffer is left as an empty text and the result is false. On the way
 * in a text becomes one byte per UTF-16 unit, with ANSI input widened first so that both kinds
 * share the same narrowing step.
 */
#include "foundation/kst_buffer_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/kst_text.h"
#include "platform/kst_time.h"

namespace kst {

std::string Format(const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the length the whole text would have had, not what it stored. For a text of
  // 200 characters n is 200, and the minimum below brings it down to the 127 that are in the
  // array; a negative n is a failure and gives an empty string.
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(text, std::min(static_cast<size_t>(n), sizeof text - 1));
}

SYSTEMTIME LocalTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(now);
  return now;
}

double ParseNumber(const std::string& text) {
  // Preset, since the result of ParseDouble is not looked at: a text without a number leaves the 0
  // in place.
  double value = 0;
  ParseDouble(text, &value);
  return value;
}

bool PutText(std::string_view text, char* buffer, int size) {
  if (!buffer || size < 1) return false;
  if (CopyWholeToBuffer(buffer, static_cast<size_t>(size), text)) return true;
  // The size test above guarantees room for this terminator.
  buffer[0] = 0;
  return false;
}

bool PutTextUn(std::u16string_view text, char16_t* buffer, int size) {
  // size counts bytes, and one UTF-16 unit takes two, so below 2 not even the terminator fits.
  if (!buffer || size < 2) return false;
  if (CopyWholeToWideBuffer(buffer, static_cast<size_t>(size), text)) return true;
  buffer[0] = 0;
  return false;
}

std::u16string Widen(std::string_view ascii) { return AnsiToUtf16(ascii); }

std::string NarrowForParsing(const char16_t* text, size_t limit) {
  std::string out;
  for (size_t i = 0; text[i] && i < limit; ++i) {
    // Exactly one byte is written per unit, so a position in the result is also a position in the
    // source. A surrogate pair gives two question marks.
    char16_t c = text[i];
    out.push_back(c < 0x80 ? static_cast<char>(c) : c == kDegreeSign ? kDegreeMark : '?');
  }
  return out;
}

std::string AnsiForParsing(const char* text, size_t limit) {
  // Reads at most four bytes for each character allowed, so a text without a terminator is not
  // scanned without end. The exact limit is applied after widening, where it counts UTF-16 units.
  std::u16string wide = AnsiToUtf16(std::string_view(text, strnlen(text, limit * 4)));
  return NarrowForParsing(wide.c_str(), limit);
}

}  // namespace kst
