// Case-insensitive comparison of 8-bit (ANSI code page 1251) and UTF-16
// texts, folding Latin and Cyrillic letters.
#ifndef KST_FOUNDATION_TEXTCASE_H
#define KST_FOUNDATION_TEXTCASE_H

#include <string_view>

namespace kst {

char FoldCase(char ch);
char16_t FoldCase(char16_t ch);

// Equal ignoring case, same length.
bool EqualNoCase(std::string_view a, std::string_view b);
// text begins with prefix, ignoring case.
bool PrefixEqualNoCase(std::string_view text, std::string_view prefix);
bool PrefixEqualNoCase(std::u16string_view text, std::u16string_view prefix);

}  // namespace kst

#endif
