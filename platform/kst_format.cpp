/*
 * Switches the calling thread to a cached C locale around printf-style formatting and hands the
 * same locale to strtod_l for parsing, so the decimal point stays a dot.
 */
#include "platform/kst_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace kst {
namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

std::string FormatC(const char* format, ...) {
  locale_t previous = uselocale(CLocale());
  char small[128];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else if (n >= 0) {
    // The first pass used up args, so a second va_start is needed; the extra byte takes the
    // terminator, which the last resize drops.
    out.resize(static_cast<size_t>(n) + 1);
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<size_t>(n));
  }
  uselocale(previous);
  return out;
}

double ParseDoubleC(const char* text, const char** end) {
  char* stop = nullptr;
  double value = strtod_l(text, &stop, CLocale());
  if (end) *end = stop;
  return value;
}

}  // namespace kst
