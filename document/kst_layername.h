// Names of the layers a document opens from the map server.
#ifndef KST_DOCUMENT_LAYERNAME_H
#define KST_DOCUMENT_LAYERNAME_H

#include <string_view>

#include "platform/kst_text.h"

namespace kst {

// True when the name begins with the prefix in any letter case.
inline bool HasPrefixNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Server data is named "HOST#..." or "ALIAS#...".
inline bool IsServerDataName(std::u16string_view name) {
  return HasPrefixNoCase(name, u"ALIAS#") || HasPrefixNoCase(name, u"HOST#");
}

}  // namespace kst

#endif
