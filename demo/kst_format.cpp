/*
 * Turns numbers into display text: FloatToStr lets snprintf round to 15 digits and then places the
 * separator itself, while DistanceText leaves the whole layout to snprintf.
 */
#include "kst_format.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ombrel {

namespace {

std::string DecimalSeparator() {
  const char* point = std::localeconv()->decimal_point;
  return point && *point ? point : ".";
}

}  // namespace

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Negative zero also compares equal to 0, so it gets no sign.
  if (value == 0) return "0";
  // Fifteen significant digits and the decimal exponent.
  char buffer[64];
  // For 1234.5 the digits become "12345" and the exponent 3, so four digits stand before the
  // separator.
  std::snprintf(buffer, sizeof buffer, "%.14E", value);
  std::string digits;
  const char* p = buffer;
  for (; *p && *p != 'E'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exponent = *p == 'E' ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = value < 0 ? "-" : "";
  const std::string point = DecimalSeparator();
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0) {
      // 0.00123 has exponent -3, which puts two zeros before "123".
      text += "0" + point + std::string(-exponent - 1, '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
      // 1500 leaves digits "15" and exponent 3, so two zeros are added back.
      text += digits + std::string(exponent + 1 - digits.size(), '0');
    } else {
      text += digits.substr(0, exponent + 1) + point + digits.substr(exponent + 1);
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += point + digits.substr(1);
  return text + "E" + std::to_string(exponent);
}

std::string DistanceText(double kilometres) {
  // The first call only measures the bytes.
  int size = std::snprintf(nullptr, 0, "%.3f км", kilometres);
  std::string text(size > 0 ? size : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, "%.3f км", kilometres);
  return text;
}

}  // namespace ombrel
