// Escaping and unescaping of texts for XML, and cleaning of texts for JSON strings.
#include <cstring>
#include <string_view>
#include <type_traits>

#include "foundation/kst_xml_escape.h"
#include "foundation/kst_xml_scan.h"
#include "platform/kst_text.h"


namespace {

struct Entity {
  std::string_view text;
  char character;
};
constexpr Entity kEntities[] = {
    {"&amp;", '&'}, {"&quot;", '"'}, {"&gt;", '>'}, {"&lt;", '<'}, {"&apos;", '\''}};

// text (UTF-8 or UTF-16, terminated) begins with the small ASCII pattern,
// without regard to case.
template <class C>
bool StartsWithNoCase(const C* text, std::string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (text[i] == 0) return false;
    auto unit = static_cast<char16_t>(static_cast<std::make_unsigned_t<C>>(text[i]));
    if (kst::ToLower(unit) != static_cast<char16_t>(pattern[i])) return false;
  }
  return true;
}

// Length of text without an incomplete UTF-8 sequence at its end.
size_t WholeUtf8(const char* text, size_t length) {
  size_t lead = length;
  while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return length;
  unsigned char c = static_cast<unsigned char>(text[lead - 1]);
  size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return length - (lead - 1) >= need ? length : lead - 1;
}

int EscapeXml(const char* source, char* target, int size) {
  int used = 0;
  bool complete = true;
  for (const char* p = source; *p;) {
    std::string_view item;
    char single[1] = {*p};
    int consumed = 1;
    int need;
    switch (*p) {
      case '"': item = "&quot;"; break;
      case '\'': item = "&apos;"; break;
      case '<': item = "&lt;"; break;
      case '>': item = "&gt;"; break;
      case '&':
        item = "&amp;";
        if (StartsWithNoCase(p, "&amp;")) consumed = 5;
        break;
      case '\r':
      case '\n':
        item = " ";
        if (p[0] == '\r' && p[1] == '\n') consumed = 2;
        break;
      default: item = std::string_view(single, 1); break;
    }
    if (item.size() > 1) need = static_cast<int>(item.size()) + 2;
    else need = (*p == '\r' || *p == '\n') ? 4 : 2;
    if (size - used < need) {
      complete = false;
      break;
    }
    std::memcpy(target + used, item.data(), item.size());
    used += static_cast<int>(item.size());
    p += consumed;
  }
  if (!complete) used = static_cast<int>(WholeUtf8(target, static_cast<size_t>(used)));
  target[used] = 0;
  return complete ? 1 : 0;
}

template <class C>
int UnescapeXml(const C* source, C* target, int size) {
  int out = 0;
  const C* p = source;
  while (*p && out < size - 1) {
    C c = *p;
    size_t consumed = 1;
    if (c == '&') {
      for (const Entity& e : kEntities)
        if (StartsWithNoCase(p, e.text)) {
          c = static_cast<C>(e.character);
          consumed = e.text.size();
          break;
        }
    }
    target[out++] = c;
    p += consumed;
  }
  target[out] = 0;
  return 1;
}

// Replaces, one for one, the characters a JSON string cannot hold as they
// stand: tab, line feed, vertical tab and carriage return by blanks, the
// double quote by an apostrophe, the backslash by a slash.
template <class C>
int CleanJson(C* text) {
  if (!text) return 0;
  for (C* p = text; *p; ++p) {
    switch (*p) {
      case '\t':
      case '\n':
      case '\v':
      case '\r': *p = ' '; break;
      case '"': *p = '\''; break;
      case '\\': *p = '/'; break;
      default: break;
    }
  }
  return 1;
}

}  // namespace

namespace kst {

int EscapeXmlText(const char* source, char* target, int size) { return EscapeXml(source, target, size); }

int UnescapeXmlText(const char* source, char* target, int size) {
  if (size < 1 || !target) return 0;
  target[0] = 0;
  return source && *source ? UnescapeXml(source, target, size) : 0;
}

int UnescapeXmlText(const char16_t* source, char16_t* target, int size) {
  if (size < 1 || !target) return 0;
  target[0] = 0;
  return source && *source ? UnescapeXml(source, target, size) : 0;
}

int CleanJsonText(char* text) { return CleanJson(text); }
int CleanJsonText(char16_t* text) { return CleanJson(text); }

}  // namespace kst
