// Case-insensitive equality and prefix tests over the platform's case
// folding (Latin and Cyrillic; 8-bit texts in the ANSI code page).
#ifndef KST_FOUNDATION_TEXTCASE_H
#define KST_FOUNDATION_TEXTCASE_H

#include <string_view>

#include "platform/kst_text.h"

namespace kst {

// Equal ignoring case, same length.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
// text begins with prefix, ignoring case.
inline bool PrefixEqualNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}
inline bool PrefixEqualNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace kst

#endif
