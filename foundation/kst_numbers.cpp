/*
 * Turns numbers, scales and object keys into text, and key text back into a number. Private
 * helpers build an 8-bit std::string or buffer, and the public overloads copy it out, the wide
 * ones widening it first, so both forms show the same characters. Parsing uses one template for
 * both character types. The only state is the object key format, which KeyText consults when its
 * caller passes format 0.
 */
#include "foundation/kst_numbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/kst_buffer_text.h"
#include "foundation/kst_codepage.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

constexpr size_t kKeyTextLimit = 32;

int gObjectKeyFormat = 2;

// Formats and groups into an 8-bit buffer; false (buffer emptied) when the
// text does not fit.
bool PutDouble(double value, int decimals, char* buffer, int size) {
  // Builds a format such as "%.3f" for 3 decimals; the clamp bounds what a caller can ask for.
  std::string format = Format("%%.%df", std::clamp(decimals, 0, 16));
  return SpaceInsert(buffer, size, format.c_str(), value) > 0;
}

std::string IntegerText(long long value) {
  // Grouping happens in place, so the array needs room to spare: the longest value has 19 digits
  // and a sign, before separators.
  char text[64];
  std::snprintf(text, sizeof text, "%lld", value);
  InsertSeparatingBlanks(text, sizeof text);
  return text;
}

std::string ScaleText(double scale) {
  // Zero and negative scales become 0.0001, which keeps the division below defined. NaN passes
  // through clamp, so callers must exclude it before the conversion to an integer.
  scale = std::clamp(scale, 0.0001, 999999999.0);
  // A scale of 25000 is its own denominator and 0.5 becomes 2, giving "2 : 1". Exactly 1 takes the
  // second form, "1 : 1".
  double denominator = std::round(scale > 1 ? scale : 1.0 / scale);
  std::string grouped = IntegerText(static_cast<long long>(denominator));
  return scale > 1 ? "1 : " + grouped : grouped + " : 1";
}

std::string KeyText(unsigned key, unsigned format) {
  // Resolved before the test below. Key 65538 then reads "65538" in format 2 and "1/2" in the
  // others.
  if (format == 0) format = static_cast<unsigned>(gObjectKeyFormat);
  if (format == 2) return Format("%u", key);
  return Format("%u/%u", key >> 16, key & 0xFFFFu);
}

// "N" or "H/L" (or "H\L") after leading blanks; false for anything else, a
// half above 65535, a number above 32 bits or a text over 32 characters.
template <class Char>
bool ParseKey(const Char* text, uint32_t& key) {
  while (*text == ' ') ++text;
  // Leading blanks don't count towards the limit, and the scan stops just past it instead of
  // walking a long text.
  size_t length = 0;
  while (text[length] && length <= kKeyTextLimit) ++length;
  if (length == 0 || length > kKeyTextLimit) return false;
  uint64_t current = 0, high = 0;
  bool digits = false, halves = false;
  for (size_t i = 0; i < length; ++i) {
    Char c = text[i];
    if (c >= '0' && c <= '9') {
      current = current * 10 + static_cast<uint64_t>(c - '0');
      // Checked at each digit, so the 64-bit value can't overflow however many digits follow.
      if (current > 0xFFFFFFFFull) return false;
      digits = true;
    } else if ((c == '/' || c == '\\') && digits && !halves && current <= 0xFFFF) {
      high = current;
      current = 0;
      // Cleared so that the second half needs digits of its own: "1/" is refused.
      digits = false;
      halves = true;
    } else {
      return false;
    }
  }
  if (!digits || (halves && current > 0xFFFF)) return false;
  // "3/5" gives 3 * 65536 + 5 = 196613, the reverse of KeyText.
  key = static_cast<uint32_t>(halves ? (high << 16) | current : current);
  return true;
}

// Parses text as ParseKey does into *key: 1, or 0 leaving *key unchanged.
template <class Char>
int StoreObjectKey(const Char* text, int* key) {
  uint32_t value = 0;
  if (!ParseKey(text, value)) return 0;
  *key = static_cast<int>(value);
  return 1;
}

// decimals 1..9: truncation towards zero; a product that lies within a few
// units of the last place of an integer is that integer, so that 0.29 keeps
// its two decimals instead of losing one to binary representation.
double TruncateToDecimals(double value, int decimals) {
  double scale = std::pow(10.0, std::min(decimals, 9));
  double scaled = value * scale;
  // From 2^53 on a double has no fraction to cut, so the value goes back as it is, as do
  // infinities and NaN.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9007199254740992.0) return value;
  double nearest = std::round(scaled);
  // 0.29 * 100 comes out just below 29 and is taken as 29; 0.299 * 100 is 29.9, too far from 30,
  // and is cut to 29.
  if (std::fabs(scaled - nearest) <= 64 * DBL_EPSILON * std::max(1.0, std::fabs(scaled)))
    scaled = nearest;
  else
    scaled = std::trunc(scaled);
  return scaled / scale;
}

}  // namespace

int DoubleText(double value, int decimals, char* buffer, int size) {
  return PutDouble(value, decimals, buffer, size) ? 1 : 0;
}

int DoubleText(double value, int decimals, char16_t* buffer, int size) {
  char text[kGroupingLimit];
  return PutDouble(value, decimals, text, sizeof text) && PutTextUn(Widen(text), buffer, size) ? 1 : 0;
}

int GroupedIntegerText(long long value, char* buffer, int size) {
  return PutText(IntegerText(value), buffer, size) ? 1 : 0;
}

int GroupedIntegerText(long long value, char16_t* buffer, int size) {
  return PutTextUn(Widen(IntegerText(value)), buffer, size) ? 1 : 0;
}

double RoundToDecimals(double value, int decimals) {
  if (decimals < 0) return value;
  // Plain truncation, without the tolerance used for 1 to 9 decimals: 2.9 gives 2 and -2.9 gives
  // -2.
  if (decimals == 0) return std::trunc(value);
  return TruncateToDecimals(value, decimals);
}

int ScaleTextOf(double scale, char* buffer, int size) { return PutText(ScaleText(scale), buffer, size) ? 1 : 0; }

int ScaleTextOf(double scale, char16_t* buffer, int size) {
  std::string text = ScaleText(scale);
  return PutTextUn(Widen(text), buffer, size) ? static_cast<int>(text.size() + 1) : 0;
}

int ObjectKeyText(unsigned key, unsigned format, char* buffer, int size) {
  return PutText(KeyText(key, format), buffer, size) ? 1 : 0;
}

int ObjectKeyText(unsigned key, unsigned format, char16_t* buffer, int size) {
  std::string text = KeyText(key, format);
  return PutTextUn(Widen(text), buffer, size) ? static_cast<int>(text.size() + 1) : 0;
}

int ObjectKeyFromText(const char* text, int* key) { return StoreObjectKey(text, key); }
int ObjectKeyFromText(const char16_t* text, int* key) { return StoreObjectKey(text, key); }

int ObjectKeyFormat() { return gObjectKeyFormat; }

int SetObjectKeyFormat(int format) {
  // Anything but 2 becomes 1, so 0, which means "use the stored format" to KeyText, is never
  // stored.
  gObjectKeyFormat = format == 2 ? 2 : 1;
  return gObjectKeyFormat;
}

}  // namespace kst
