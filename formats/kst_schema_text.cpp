/*
 * Turns data texts into forms that XML, JSON and xs:ID values can hold, and keeps the process-wide
 * namespace base behind a mutex. The text helpers share no state: they build a new string from
 * their argument, or rewrite it in place for JSON. Sheet names go through a pair of functions, one
 * that writes escapes and one that reads them, and both rely on the same escape scanner, so a
 * change to the escape form has to reach both. Length limits count bytes with one kept back, so a
 * limit of 1 gives an empty text.
 */
#include "formats/kst_schema_text.h"

#include <cstdio>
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
  // text[n] is the first byte left out, so stepping back while it is a continuation byte keeps a
  // character whole or drops it whole. For C3 A9 with max 1 the loop starts at A9, steps back to
  // C3 and gives 0.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}
}  // namespace

std::string SchemaNamespaceBase() {
  // The returned copy is made under the lock, so a later change of the base leaves the caller's
  // string alone.
  std::lock_guard<std::mutex> lock(g_baseLock);
  return g_base;
}

void SetSchemaNamespaceBase(const char* uri) {
  std::lock_guard<std::mutex> lock(g_baseLock);
  g_base = uri && *uri ? uri : kDefaultNamespaceBase;
}

std::string XmlText(std::string_view text, size_t max) {
  std::string out;
  // Without this return max - 1 below would wrap around to the largest size_t and lift the limit.
  if (max == 0) return out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string_view piece;
    // Has to live until the append at the end of the loop body, because piece may only point into
    // it.
    char single[2] = {c, 0};
    switch (c) {
      case '"': piece = "&quot;"; break;
      case '\'': piece = "&apos;"; break;
      case '<': piece = "&lt;"; break;
      case '>': piece = "&gt;"; break;
      // An entity already there is taken in one step: i moves over four of its five bytes and the
      // loop over the last. Only this one is recognised; the ampersand of any other entity is
      // escaped again.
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
        // Bytes from 0x80 up pass through here one at a time, which is why the limit can fall
        // inside a character.
        piece = std::string_view(single, 1);
    }
    // Stops at the first piece that does not fit and does not try shorter ones after it, so the
    // result is a true beginning of the text. With max 6 five bytes fit: a letter followed by an
    // ampersand gives the letter alone, since 1 + 5 is above 5.
    if (out.size() + piece.size() > max - 1) break;
    out += piece;
  }
  // A cut may leave a partial UTF-8 sequence at the end: drop it.
  size_t end = out.size();
  // Walks back over the continuation bytes, so that lead - 1 becomes the index of the last byte
  // that is not one.
  size_t lead = end;
  while (lead > 0 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead > 0 && lead <= end) {
    const unsigned char b = static_cast<unsigned char>(out[lead - 1]);
    // The length that the lead byte announces. With C3 alone at the end need is 2 and only one
    // byte is there, so it is dropped; a complete C3 A9 stays.
    const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (b >= 0xC0 && end - (lead - 1) < need) out.resize(lead - 1);
  }
  return out;
}

std::string DigitSafeName(std::string text) {
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') text.insert(text.begin(), '_');
  return text;
}

namespace {

// The first character of a name. The colon is left out on purpose of the ID type: an xs:ID is a
// name without colons, so a colon in a sheet name is escaped as _x003A_.
bool NameStart(char16_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD);
}

// Digits, the hyphen, the dot and the combining marks count only after the first character.
bool NamePart(char16_t c) {
  return NameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// Lower-case digits are accepted although the writer below makes upper-case ones, so _x00e9_ reads
// as an escape too.
int HexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The unit of an escape "_xHHHH_" at position i, or -1.
int EscapeAt(const std::u16string& text, size_t i) {
  // An escape takes seven units. The length test comes first and keeps the reads up to i + 6
  // inside the text.
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return -1;
  int value = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const int d = HexDigit(text[k]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  // At most 0xFFFF, so a unit that was found cannot be mistaken for -1.
  return value;
}

bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// Works on UTF-16 units, since an escape holds exactly one. "A 1" becomes "A_x0020_1", "12"
// becomes "_12", and a sheet really named "_12" becomes "_x005F_12", which keeps it apart from
// "12".
std::string IdentSheetPart(const std::string& sheet) {
  const std::u16string text = Utf8ToUtf16(sheet);
  std::u16string out;
  out.reserve(text.size() + 8);
  // This underscore also makes out non-empty, so the digit after it is tested as a later character
  // and passes unescaped.
  if (!text.empty() && IsDigit(text[0])) out += u'_';
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;  // pairs stand for letters beyond the BMP
    bool fits = surrogate || (out.empty() ? NameStart(c) : NamePart(c));
    // An underscore is a valid name character, but here the reader would take it for an escape or
    // for the digit prefix and change the name. Escaping the underscore itself, as _x005F_,
    // prevents that.
    if (c == '_' && (EscapeAt(text, i) >= 0 || (i == 0 && text.size() > 1 && IsDigit(text[1])))) fits = false;
    if (fits) {
      out += c;
      continue;
    }
    // Seven characters and the terminator: a UTF-16 unit never needs more than four hex digits.
    char escape[8];
    std::snprintf(escape, sizeof escape, "_x%04X_", unsigned(c));
    for (const char* p = escape; *p; ++p) out += char16_t(*p);
  }
  return Utf16ToUtf8(out);
}

std::string IdentSheetName(std::string_view part) {
  std::u16string text = Utf8ToUtf16(std::string(part));
  // The digit prefix goes before any escape is decoded. In the other order "_x005F_12" would first
  // turn into "_12" and then lose the underscore that belongs to the name.
  if (text.size() > 1 && text[0] == '_' && IsDigit(text[1])) text.erase(0, 1);
  std::u16string out;
  out.reserve(text.size());
  // The step depends on what is found: seven units for an escape, otherwise one. Decoded units are
  // not scanned again, so an underscore that came out of an escape cannot start another.
  for (size_t i = 0; i < text.size();) {
    const int unit = EscapeAt(text, i);
    if (unit >= 0) {
      out += char16_t(unit);
      i += 7;
    } else {
      out += text[i++];
    }
  }
  return Utf16ToUtf8(out);
}

std::string Utf8Of(const char16_t* text, size_t max) {
  // The test for 0 also keeps max - 1 below from wrapping around.
  if (!text || max == 0) return {};
  std::string utf8 = Utf16ToUtf8(text);
  utf8.resize(Utf8Border(utf8, max - 1));
  return utf8;
}

// Each replacement is one byte for one byte, so the length stays the same and no JSON escape
// sequence is needed.
void JsonSafe(std::string& text) {
  for (char& c : text) {
    // Unsigned, because in a signed char the bytes from 0x80 up would compare below 0x20 and
    // letters outside ASCII would turn into blanks.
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
