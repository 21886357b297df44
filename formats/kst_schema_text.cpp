#include "formats/kst_schema_text.h"

#include <mutex>

#include "platform/kst_text.h"

namespace kst {

namespace {
constexpr const char* kDefaultNamespaceBase = "http://www.kestrum64.org/schemas";
std::mutex g_baseLock;
std::string g_base = kDefaultNamespaceBase;

// Length of the longest prefix of text, at most max bytes, that ends on a
// UTF-8 character border.
size_t Utf8Border(std::string_view text, size_t max) {
  if (text.size() <= max) return text.size();
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}
}  // namespace

std::string SchemaNamespaceBase() {
  std::lock_guard<std::mutex> lock(g_baseLock);
  return g_base;
}

void SetSchemaNamespaceBase(const char* uri) {
  std::lock_guard<std::mutex> lock(g_baseLock);
  g_base = uri && *uri ? uri : kDefaultNamespaceBase;
}

std::string XmlText(std::string_view text, size_t max) {
  std::string out;
  if (max == 0) return out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string_view piece;
    char single[2] = {c, 0};
    switch (c) {
      case '"': piece = "&quot;"; break;
      case '\'': piece = "&apos;"; break;
      case '<': piece = "&lt;"; break;
      case '>': piece = "&gt;"; break;
      case '&': piece = text.substr(i, 5) == "&amp;" ? (i += 4, "&amp;") : "&amp;"; break;
      case '\r':
      case '\n':
        // A line break (CR, LF or CR LF) becomes one blank.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        piece = " ";
        break;
      default:
        // Other control characters have no place in XML text: a blank.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') single[0] = ' ';
        piece = std::string_view(single, 1);
    }
    if (out.size() + piece.size() > max - 1) break;
    out += piece;
  }
  // A cut may leave a partial UTF-8 sequence at the end: drop it.
  size_t end = out.size();
  size_t lead = end;
  while (lead > 0 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead > 0 && lead <= end) {
    const unsigned char b = static_cast<unsigned char>(out[lead - 1]);
    const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (b >= 0xC0 && end - (lead - 1) < need) out.resize(lead - 1);
  }
  return out;
}

std::string DigitSafeName(std::string text) {
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') text.insert(text.begin(), '_');
  return text;
}

std::string Utf8Of(const char16_t* text, size_t max) {
  if (!text || max == 0) return {};
  std::string utf8 = Utf16ToUtf8(text);
  utf8.resize(Utf8Border(utf8, max - 1));
  return utf8;
}

void JsonSafe(std::string& text) {
  for (char& c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = ' ';
    else if (c == '"') c = '\'';
    else if (c == '\\') c = '/';
  }
}

void JsonSafe(std::u16string& text) {
  for (char16_t& c : text) {
    if (c < 0x20 || c == 0x7F) c = u' ';
    else if (c == u'"') c = u'\'';
    else if (c == u'\\') c = u'/';
  }
}

}  // namespace kst
