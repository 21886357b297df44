// Number formatting and parsing in the C locale, whatever locale the host
// program has set.
#ifndef KST_PLATFORM_FORMAT_H
#define KST_PLATFORM_FORMAT_H

#include <string>

namespace kst {

// printf-style formatting with the C locale's decimal point.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// strtod in the C locale; *end (when given) receives the first unparsed byte.
double ParseDoubleC(const char* text, const char** end = nullptr);

}  // namespace kst

#endif
