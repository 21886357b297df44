// Scanning helpers shared by the XML reader, builder and editor. Ranges are
// given by a first and a last pointer, both inclusive, as views hold them.
#ifndef KST_FOUNDATION_XML_SCAN_H
#define KST_FOUNDATION_XML_SCAN_H

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/kst_xml.h"
#include "platform/kst_text.h"

namespace kst::xml {

// Characters below '!' separate words (bytes of UTF-8 sequences do not).
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) < '!'; }
inline bool IsQuote(char c) { return c == '"' || c == '\''; }

// n bytes of UTF-8 equal with ASCII letters folded (the bytes of other
// characters compare as they stand).
inline bool EqualNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (ToLowerByte(static_cast<unsigned char>(a[i]), kCodePageUtf8) !=
        ToLowerByte(static_cast<unsigned char>(b[i]), kCodePageUtf8))
      return false;
  return true;
}

// First c in [from, last], or null.
inline char* FindChar(char* from, const char* last, char c) {
  if (!from || from > last) return nullptr;
  return static_cast<char*>(std::memchr(from, c, static_cast<size_t>(last - from) + 1));
}
// First occurrence of pattern starting in [from, last] and ending at or
// before last, or null.
char* FindText(char* from, const char* last, std::string_view pattern);

// The '>' that ends the start tag of a view (quoted values passed over), or
// null when the start tag has none before the view's end.
char* StartTagEnd(const XMLATTRNODEKst& view);
// One past the last character of the element's name (a blank, '>' or "/>"
// ends it), never beyond the view's end.
const char* NameEnd(const XMLATTRNODEKst& view);
// The element's name as written (UTF-8), empty for an empty name.
std::string RawName(const XMLATTRNODEKst& view);

// An attribute of a start tag as the scanner finds it.
struct AttributeSpan {
  bool found = false;
  bool quoted = false;
  bool closed = false;         // the value's closing quote was found
  char* blanks = nullptr;      // the run of blanks before the name
  char* name = nullptr;
  char* value = nullptr;       // first character of the value
  int length = 0;              // value length in bytes
  char* after = nullptr;       // one past the closing quote or the unquoted word
};
// Finds attribute `name` in the start tag of a view; limitShift shortens the
// search range (the length argument of FindAttribute).
AttributeSpan LocateAttribute(const XMLATTRNODEKst& view, const char* name, int limitShift);

// The pieces joined into one text.
inline std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out.append(piece);
  return out;
}

// The effective size of an 8-bit buffer for converted names and texts.
inline int NameBufferLimit(int size) { return size <= 300 ? size : 299; }
// Converts UTF-8 text to the ANSI code page into buffer (limit as above),
// or to UTF-16 into a buffer of size bytes.
void CopyUtf8(std::string_view text, char* buffer, int size);
void CopyUtf8(std::string_view text, WCHAR* buffer, int size);

// Locale-independent number reading of the leading part of a text: blanks
// and a '+' are allowed first; text without a number gives 0.
double ReadDouble(std::string_view text);
int ReadInt(std::string_view text);

}  // namespace kst::xml

#endif
