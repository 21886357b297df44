// Reading XML views: locating elements, children, names, texts and
// attributes by scanning the document text on demand.
#include "foundation/kst_xml.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "foundation/kst_xml_scan.h"
#include "platform/kst_text.h"

namespace kst::xml {

char* FindText(char* from, const char* last, std::string_view pattern) {
  if (!from || pattern.empty()) return nullptr;
  while (from && from + pattern.size() - 1 <= last) {
    char* hit = FindChar(from, last - (pattern.size() - 1), pattern[0]);
    if (!hit) return nullptr;
    if (std::memcmp(hit, pattern.data(), pattern.size()) == 0) return hit;
    from = hit + 1;
  }
  return nullptr;
}

char* StartTagEnd(const XMLATTRNODEKst& view) {
  if (!view.IsPositioned()) return nullptr;
  for (char* p = view.Start + 1; p <= view.End; ++p) {
    if (*p == '>') return p;
    if (IsQuote(*p)) {
      char* q = ClosingQuote(p, view.End);
      if (!q) return nullptr;
      p = q;
    }
  }
  return nullptr;
}

const char* NameEnd(const XMLATTRNODEKst& view) {
  const char* p = view.Name;
  if (!p || !view.End) return p;
  while (p <= view.End && !IsBlank(*p) && *p != '>' && !(*p == '/' && p < view.End && p[1] == '>'))
    ++p;
  return p;
}

std::string RawName(const XMLATTRNODEKst& view) {
  if (!view.Name || !view.IsPositioned() || view.Name > view.End) return {};
  return std::string(const_cast<const char*>(view.Name), NameEnd(view));
}

AttributeSpan LocateAttribute(const XMLATTRNODEKst& view, const char* name, int limitShift) {
  AttributeSpan span;
  // A view without a name is a range of text, not an element.
  if (!view.IsPositioned() || !view.Name || !name || !*name) return span;
  size_t nameLength = std::strlen(name);
  char* limit = view.End;
  if (limitShift > 0 && limit - limitShift >= view.Start) limit -= limitShift;
  char* blanks = nullptr;
  for (char* p = view.Start + 1; p <= limit; ++p) {
    char c = *p;
    if (IsQuote(c)) {
      char* q = ClosingQuote(p, limit);
      if (!q) return span;
      p = q;
      blanks = nullptr;
      continue;
    }
    if (c == '>') return span;
    if (IsBlank(c)) {
      if (!blanks) blanks = p;
      continue;
    }
    if (!blanks) continue;
    char* wordBlanks = blanks;
    blanks = nullptr;
    if (p + nameLength > limit || !EqualNoCase(p, name, nameLength)) continue;
    char* q = p + nameLength;
    if (*q != '=' && !IsBlank(*q)) continue;
    while (q <= limit && IsBlank(*q)) ++q;
    if (q > limit || *q != '=') continue;
    ++q;
    while (q <= limit && IsBlank(*q)) ++q;
    span.found = true;
    span.blanks = wordBlanks;
    span.name = p;
    if (q <= limit && IsQuote(*q)) {
      span.quoted = true;
      span.value = q + 1;
      char* e = ClosingQuote(q, view.End);
      span.closed = e != nullptr;
      if (!span.closed) e = view.End;
      span.length = static_cast<int>(e - span.value);
      span.after = span.closed ? e + 1 : e;
    } else {
      span.value = q;
      char* e = q;
      while (e <= limit && !IsBlank(*e) && *e != '>' && !(*e == '/' && e < limit && e[1] == '>')) ++e;
      span.after = e;
    }
    return span;
  }
  return span;
}

void CopyUtf8(std::string_view text, char* buffer, int size) {
  CopyToBuffer(buffer, static_cast<size_t>(NameBufferLimit(size)), Utf16ToAnsi(Utf8ToUtf16(text)));
}

void CopyUtf8(std::string_view text, WCHAR* buffer, int size) {
  CopyToWideBuffer(buffer, static_cast<size_t>(size), Utf8ToUtf16(text));
}

namespace {
std::string_view NumberStart(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]) && text[i] != 0) ++i;
  if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-') ++i;
  return text.substr(i);
}
}  // namespace

double ReadDouble(std::string_view text) {
  text = NumberStart(text);
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

int ReadInt(std::string_view text) {
  text = NumberStart(text);
  long long value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range)
    return !text.empty() && text[0] == '-' ? INT_MIN : INT_MAX;
  if (result.ec != std::errc()) return 0;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace kst::xml

using namespace kst::xml;

namespace {

// Locates the document element in [text, last]: declarations, processing
// instructions, comments and other "<!" forms are passed over; the element
// ends at the last '>'. Without one the view covers the range with an empty
// name.
void LocateRoot(char* text, char* last, XMLNODEKst& view) {
  view.Count = 0;
  for (char* p = text; p && p <= last; ++p) {
    p = FindChar(p, last, '<');
    if (!p) break;
    char next = p < last ? p[1] : 0;
    if (next == '?') continue;
    if (next == '!' && p + 3 <= last && p[2] == '-' && p[3] == '-') {
      char* close = FindText(p + 4, last, "-->");
      if (!close) break;
      p = close + 2;
      continue;
    }
    if (next == '!') continue;
    char* end = last;
    while (end > p && *end != '>') --end;
    view.Name = p + 1;
    view.Start = p;
    view.End = *end == '>' ? end : last;
    return;
  }
  view.Name = nullptr;
  view.Start = text;
  view.End = last;
}

// Finds the element that begins at '<' p inside a parent ending at last.
void MeasureChild(char* p, char* last, XMLNODEKst& out) {
  out.Start = p;
  out.Name = p + 1;
  out.Count = 0;
  char* tagEnd = FindChar(p + 1, last, '>');
  if (!tagEnd) {
    out.End = last;
    return;
  }
  if (tagEnd[-1] == '/') {
    out.End = tagEnd;
    return;
  }
  char* name = p + 1;
  char* nameEnd = name;
  while (nameEnd < tagEnd && !IsBlank(*nameEnd)) ++nameEnd;
  size_t length = static_cast<size_t>(nameEnd - name);
  // Same-name start tags nest; the closing tag at depth 0 ends the element.
  int depth = 0;
  char* limit = last - static_cast<std::ptrdiff_t>(length + 2);
  for (char* q = tagEnd + 1; q && q <= limit; ++q) {
    q = FindChar(q, limit, '<');
    if (!q) break;
    if (q[1] == '/' && EqualNoCase(q + 2, name, length) &&
        (q[2 + length] == '>' || IsBlank(q[2 + length]))) {
      if (depth == 0) {
        char* close = FindChar(q + 2 + length, last, '>');
        out.End = close ? close : last;
        return;
      }
      --depth;
      q += 1 + length;
      continue;
    }
    if (EqualNoCase(q + 1, name, length) && (q[1 + length] == '>' || IsBlank(q[1 + length]))) {
      char* close = FindChar(q + 1 + length, last, '>');
      if (close && close[-1] != '/') ++depth;
      q += length;
    }
  }
  out.End = last;
}

bool NameHasSuffix(const XMLATTRNODEKst& view, const char* suffix) {
  if (!view.Name) return false;
  size_t n = std::strlen(suffix);
  const char* end = NameEnd(view);
  if (static_cast<size_t>(end - view.Name) < n) return false;
  return EqualNoCase(end - n, suffix, n);
}

bool NameHasPrefix(const XMLATTRNODEKst& view, const char* prefix) {
  if (!view.Name) return false;
  size_t n = std::strlen(prefix);
  return view.End - view.Name > static_cast<std::ptrdiff_t>(n) && EqualNoCase(view.Name, prefix, n);
}

std::string_view TextOf(const char* text, int length) {
  return text && length > 0 ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
}

// The smallest buffer that holds a character and the terminator.
inline int MinimumSize(const char*) { return 1; }
inline int MinimumSize(const WCHAR*) { return 2; }

// An attribute's value converted into a caller's buffer: its UTF-8 length.
template <class C>
int CopyAttribute(const XMLATTRNODEKst& node, const char* name, C* buffer, int size) {
  if (!buffer || size < MinimumSize(buffer)) return 0;
  buffer[0] = 0;
  int length = 0;
  const char* value = node.FindAttribute(name, length);
  if (!value || length <= 0) return 0;
  CopyUtf8(TextOf(value, length), buffer, size);
  return length;
}

// An element's text converted into a caller's buffer: its UTF-8 length.
template <class C>
int CopyText(const XMLNODEKst& node, C* buffer, int size) {
  if (!buffer || size < MinimumSize(buffer)) return 0;
  buffer[0] = 0;
  char* text;
  int length;
  if (!node.GetNodeText(text, length)) return 0;
  CopyUtf8(TextOf(text, length), buffer, size);
  return length;
}

// Loads a non-empty attribute value into a value object, else frees it.
template <class V, class F>
int LoadAttribute(const XMLATTRNODEKst& node, const char* name, V& value, F load) {
  int length = 0;
  const char* text = node.FindAttribute(name, length);
  if (text && length > 0 && load(text, length)) return 1;
  value.Free();
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// XMLATTRNODEKst

const char* XMLATTRNODEKst::FindAttribute(const char* name, int& length) const {
  AttributeSpan span = LocateAttribute(*this, name, length);
  length = 0;
  if (!span.found) return nullptr;
  if (!span.quoted) return "";
  if (span.length <= 0) return nullptr;
  length = span.length;
  return span.value;
}

int XMLATTRNODEKst::FindAttribute(const char* name, WCHAR* buffer, int size) const {
  return CopyAttribute(*this, name, buffer, size);
}

int XMLATTRNODEKst::FindAttribute(const char* name, char* buffer, int size) const {
  return CopyAttribute(*this, name, buffer, size);
}

int XMLATTRNODEKst::FindAttribute(XMLATTRVALUEKst& value, char* nameBuffer, int nameSize, int next) const {
  if (nameBuffer && nameSize > 0) nameBuffer[0] = 0;
  if (!IsPositioned() || !Name) return 0;
  char* p = Start + 1;
  if (next && value.Position && value.Position > Start && value.Position <= End) {
    // Go on behind the closing quote of the value walked last.
    p = const_cast<char*>(value.Position) + value.SourceLength;
    if (p <= End && *p == '"') ++p;
  }
  bool afterBlank = false;
  for (; p <= End; ++p) {
    char c = *p;
    if (c == '>') break;
    if (c == '"') {
      char* q = FindChar(p + 1, End, '"');
      if (!q) break;
      p = q;
      afterBlank = false;
      continue;
    }
    if (IsBlank(c)) {
      afterBlank = true;
      continue;
    }
    if (!afterBlank) continue;
    afterBlank = false;
    char* word = p;
    char* wordEnd = p;
    while (wordEnd <= End && !IsBlank(*wordEnd) && *wordEnd != '=' && *wordEnd != '>' && !IsQuote(*wordEnd))
      ++wordEnd;
    char* q = wordEnd;
    while (q <= End && IsBlank(*q)) ++q;
    if (q > End || *q != '=') {
      p = wordEnd - 1;
      continue;
    }
    if (nameBuffer && nameSize > 0)
      kst::CopyToBuffer(nameBuffer, static_cast<size_t>(nameSize), std::string_view(word, wordEnd));
    ++q;
    while (q <= End && IsBlank(*q)) ++q;
    if (q > End || *q != '"') return 0;
    char* v = q + 1;
    char* e = FindChar(v, End, '"');
    if (!e) e = End;
    int length = static_cast<int>(e - v);
    if (length <= 0) {
      value.Free();
      return 0;
    }
    value.Init(v, length);
    return length;
  }
  return 0;
}

int XMLATTRNODEKst::FindNode(const char* name, XMLATTRVALUEKst& value) const {
  return LoadAttribute(*this, name, value, [&](const char* text, int length) { return value.Init(text, length) > 0; });
}

int XMLATTRNODEKst::FindNode(const char* name, XMLATTRVALUEUNKst& value) const {
  return LoadAttribute(*this, name, value, [&](const char* text, int length) { return value.Load(text, length) > 0; });
}

// ---------------------------------------------------------------------------
// XMLNODEKst: reading

XMLNODEKst& XMLNODEKst::operator=(const XMLNODEKst& other) {
  if (this == &other) return *this;
  Free();
  Name = other.Name;
  Start = other.Start;
  End = other.End;
  Count = 0;
  return *this;
}

void XMLNODEKst::Init(char* text, char* end) {
  if (!text || !end || end < text) {
    Name = Start = End = nullptr;
    Count = -1;
    return;
  }
  LocateRoot(text, end, *this);
}

int XMLNODEKst::FindNextNode(XMLNODEKst& out, int next) const {
  if (!IsPositioned()) return 0;
  char* last = End;
  char* p;
  if (next && out.IsPositioned()) {
    if (out.End < Start || out.End >= last) return 0;
    p = out.End + 1;
  } else {
    // An element's own start tag is not one of its children; a view with an
    // empty name is a range of text whose elements all are.
    p = Name ? Start + 1 : Start;
  }
  size_t parentName = Name ? static_cast<size_t>(NameEnd(*this) - Name) : 0;
  for (; p && p <= last; ++p) {
    p = FindChar(p, last, '<');
    if (!p) return 0;
    char c1 = p < last ? p[1] : 0;
    if (c1 == '?') continue;
    if (c1 == '!' && p + 3 <= last && p[2] == '-' && p[3] == '-') {
      char* close = FindText(p + 4, last, "-->");
      if (!close) return 0;
      p = close + 2;
      continue;
    }
    if (c1 == '!' && p + 2 <= last && p[2] == '[') continue;
    if (c1 == '/') {
      // The parent's own closing tag, and a tag just after "]]>", are passed over.
      char* tagName = p + 2;
      std::ptrdiff_t span = last - tagName;
      if (Name && span >= 0 && static_cast<size_t>(span) <= parentName &&
          EqualNoCase(tagName, Name, static_cast<size_t>(span)))
        continue;
      if (p - 2 >= Start && p[-2] == ']') continue;
    }
    MeasureChild(p, last, out);
    return 1;
  }
  return 0;
}

int XMLNODEKst::FindNextNode(const char* name, XMLNODEKst& out, int next, int bySuffix) const {
  if (!name || !IsPositioned()) return 0;
  int more = next && out.IsPositioned();
  while (FindNextNode(out, more)) {
    more = 1;
    if (bySuffix ? NameHasSuffix(out, name) : NameHasPrefix(out, name)) return 1;
  }
  return 0;
}

int XMLNODEKst::FindNode(const char* name, XMLATTRNODEKst& out) const {
  return FindNode(&name, 1, out);
}

int XMLNODEKst::FindNode(const char* name, const char* childName, XMLATTRNODEKst& out) const {
  const char* path[] = {name, childName};
  return FindNode(path, 2, out);
}

int XMLNODEKst::FindNode(const char* name, const char* childName, const char* grandchildName,
                         XMLATTRNODEKst& out) const {
  const char* path[] = {name, childName, grandchildName};
  return FindNode(path, 3, out);
}

int XMLNODEKst::FindNode(const char* const* path, int count, XMLATTRNODEKst& out) const {
  if (!path || count < 1) return 0;
  XMLNODEKst level(*this);
  for (int i = 0; i < count; ++i) {
    XMLNODEKst child;
    if (!level.FindNextNode(path[i], child, 0, 0)) return 0;
    level = child;
  }
  out.Name = level.Name;
  out.Start = level.Start;
  out.End = level.End;
  return 1;
}

int XMLNODEKst::NodeCount() {
  if (!IsPositioned()) return 0;
  if (Count > 0) return Count;
  int n = 0;
  XMLNODEKst child;
  for (int more = 0; FindNextNode(child, more); more = 1) ++n;
  Count = n;
  return n;
}

int XMLNODEKst::Get(int index, XMLNODEKst& out) const {
  if (index >= 0 && IsPositioned()) {
    int more = 0;
    for (int i = 0; FindNextNode(out, more); ++i, more = 1)
      if (i == index) return 1;
  }
  out.Name = out.Start = out.End = nullptr;
  out.Count = -1;
  return 0;
}

int XMLNODEKst::CheckName(const char* name) const {
  if (!name || !Name || !IsPositioned()) return 0;
  size_t n = std::strlen(name);
  if (Name + n > End || !EqualNoCase(Name, name, n)) return 0;
  char c = Name[n];
  // A self-closed element's name ends at "/>".
  return c == '>' || IsBlank(c) || (c == '/' && Name + n < End && Name[n + 1] == '>');
}

int XMLNODEKst::GetRealNodeName(char* buffer, int size) const {
  if (!buffer || size < 1 || !IsPositioned()) return 0;
  std::string name = RawName(*this);
  if (name.size() > 511) name.resize(511);
  CopyUtf8(name, buffer, size);
  return 1;
}

int XMLNODEKst::GetNodeNamePrefix(char* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!Name || !IsPositioned()) return 0;
  for (const char* p = Name; p <= End && p - Name < 127; ++p) {
    if (IsBlank(*p) || *p == '>' || *p == '/') return 0;
    if (*p == ':') {
      CopyUtf8(std::string_view(Name, p + 1), buffer, size);
      return 1;
    }
  }
  return 0;
}

int XMLNODEKst::GetNodeText(char*& text, int& length) const {
  text = nullptr;
  length = 0;
  if (!Name) return 0;
  char* tagEnd = StartTagEnd(*this);
  if (!tagEnd || tagEnd[-1] == '/' || tagEnd >= End) return 0;
  char* content = tagEnd + 1;
  char* begin = content;
  char* finish;
  static constexpr std::string_view kCdata = "<![CDATA[";
  if (End - content >= static_cast<std::ptrdiff_t>(kCdata.size()) &&
      std::memcmp(content, kCdata.data(), kCdata.size()) == 0) {
    // The content of a leading CDATA section, without its brackets.
    begin = content + kCdata.size();
    finish = FindText(begin, End, "]]>");
    if (!finish) {
      finish = End - 1;
      while (finish > begin && !(finish[0] == '<' && finish[1] == '/')) --finish;
    }
  } else {
    // The text runs to the first markup: a child, a comment or the closing tag.
    finish = FindChar(content, End, '<');
    if (!finish) finish = End;
  }
  if (finish <= begin) return 0;
  text = begin;
  length = static_cast<int>(finish - begin);
  return 1;
}

int XMLNODEKst::GetRealNodeText(WCHAR* buffer, int size) const { return CopyText(*this, buffer, size); }

int XMLNODEKst::GetRealNodeText(char* buffer, int size) const { return CopyText(*this, buffer, size); }

int XMLNODEKst::GetRealNodeTextAsInt(int& value, int defaultValue) const {
  char* text;
  int length;
  if (!GetNodeText(text, length)) {
    value = defaultValue;
    return 0;
  }
  value = ReadInt(TextOf(text, length));
  return 1;
}

int XMLNODEKst::GetRealNodeTextAsDouble(double& value, double defaultValue) const {
  char* text;
  int length;
  if (!GetNodeText(text, length) || length <= 0) {
    value = defaultValue;
    return 0;
  }
  value = ReadDouble(TextOf(text, std::min(length, 64)));
  return 1;
}

int XMLNODEKst::FindAttributeAsInt(const char* name, int& value) const {
  int length = 0;
  const char* text = FindAttribute(name, length);
  if (!text || length <= 0) return 0;
  value = ReadInt(TextOf(text, length));
  return 1;
}

// ---------------------------------------------------------------------------
// Tokens of lists

namespace {

// One token of a list: its first character, the characters scanned for it
// (up to the delimiter or the end), where it ends without trailing blanks,
// and whether the scan stopped inside the count.
template <class C>
struct Token {
  C* first = nullptr;
  int scanned = 0;
  int end = 0;
  bool stopped = false;
};

template <class C>
Token<C> ScanToken(C* text, std::remove_const_t<C> delimiter, int& length, int count) {
  Token<C> token;
  length = 0;
  if (!text || count <= 0) return token;
  auto blank = [](std::remove_const_t<C> c) { return static_cast<std::make_unsigned_t<std::remove_const_t<C>>>(c) < '!'; };
  C* p = text;
  while (count > 0 && *p != 0 && blank(*p)) {
    ++p;
    --count;
  }
  if (count <= 0 || *p == 0) return token;
  int i = 0;
  while (i < count && p[i] != 0 && p[i] != delimiter) ++i;
  token.stopped = i < count;
  length = token.stopped && p[i] == delimiter && delimiter != 0 ? i + 1 : i;
  int e = i;
  while (e > 0 && blank(p[e - 1])) --e;
  token.first = p;
  token.scanned = i;
  token.end = e;
  return token;
}

template <class C>
C* SplitToken(C* text, C delimiter, int& length, int count) {
  Token<C> token = ScanToken(text, delimiter, length, count);
  // The terminator goes where the token ends, never past the scanned range.
  if (token.first && (token.end < token.scanned || token.stopped)) token.first[token.end] = 0;
  return token.first;
}

template <class C>
const C* CopyToken(const C* text, C delimiter, int& length, int count, C* target, int targetSize) {
  Token<const C> token = ScanToken(text, delimiter, length, count);
  if (target && targetSize > 0) {
    int n = token.first ? std::min(token.end, targetSize - 1) : 0;
    if (n) std::copy(token.first, token.first + n, target);
    target[n] = 0;
  }
  return token.first;
}

}  // namespace

char* XMLNODEKst::GetStringValue(char* text, char delimiter, int& length, int count) {
  return SplitToken(text, delimiter, length, count);
}

WCHAR* XMLNODEKst::GetStringValue(WCHAR* text, WCHAR delimiter, int& length, int count) {
  return SplitToken(text, delimiter, length, count);
}

const char* XMLNODEKst::GetStringValue(const char* text, char delimiter, int& length, int count,
                                       char* target, int targetSize) {
  return CopyToken(text, delimiter, length, count, target, targetSize);
}

const WCHAR* XMLNODEKst::GetStringValue(const WCHAR* text, WCHAR delimiter, int& length, int count,
                                        WCHAR* target, int targetSize) {
  return CopyToken(text, delimiter, length, count, target, targetSize);
}

// ---------------------------------------------------------------------------
// Attribute value copies

int XMLATTRVALUEKst::Load(const char* text, int length) {
  if (!text) return 0;
  if (length <= 0) length = static_cast<int>(std::strlen(text));
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 2));
  if (!copy) return 0;
  std::memcpy(copy, text, static_cast<size_t>(length));
  copy[length] = copy[length + 1] = 0;
  std::free(Value);
  Value = copy;
  Size = length + 2;
  Position = nullptr;
  SourceLength = 0;
  return length + 2;
}

int XMLATTRVALUEKst::Init(const char* text, int length) {
  if (!Load(text, length)) return 0;
  int source = Size - 2;
  std::string ansi = kst::Utf16ToAnsi(kst::Utf8ToUtf16(std::string_view(Value, static_cast<size_t>(source))));
  if (ansi.size() > 299) ansi.resize(299);
  // The ANSI text is never longer than its UTF-8 source, so it fits in place.
  size_t n = std::min(ansi.size(), static_cast<size_t>(source));
  std::memcpy(Value, ansi.data(), n);
  Value[n] = Value[n + 1] = 0;
  Position = text;
  SourceLength = source;
  return static_cast<int>(n);
}

void XMLATTRVALUEKst::Free() {
  std::free(Value);
  Value = nullptr;
  Size = 0;
  Position = nullptr;
  SourceLength = 0;
}

double XMLATTRVALUEKst::GetDegree() const {
  if (!Value) return 0;
  auto separator = [](char c) { return (c >= 1 && c <= 32) || c == ','; };
  auto skipBlanks = [](const char* p) {
    while (*p >= 1 && *p <= 32) ++p;
    return p;
  };
  auto field = [](const char* from, const char* to) {
    return ReadDouble(std::string_view(from, static_cast<size_t>(std::min<std::ptrdiff_t>(to - from, 30))));
  };
  const char* p = skipBlanks(Value);
  bool negative = *p == '-';
  if (negative) ++p;
  const char* first = p;
  while (*first && !separator(*first)) ++first;
  double value;
  if (!*first) {
    value = ReadDouble(p);
  } else {
    double degrees = field(p, first);
    double minutes = 0, seconds = 0;
    const char* m = skipBlanks(first + 1);
    const char* second = m;
    while (*second && !separator(*second)) ++second;
    if (*second) {
      minutes = field(m, second);
      seconds = ReadDouble(skipBlanks(second + 1));
    }
    value = degrees + (seconds / 60 + minutes) / 60;
  }
  return negative ? -value : value;
}

int XMLATTRVALUEUNKst::Load(const WCHAR* text) {
  if (!text) return 0;
  size_t n = kst::WideLength(text);
  auto* copy = static_cast<WCHAR*>(std::malloc((n + 1) * sizeof(WCHAR)));
  if (!copy) return 0;
  std::memcpy(copy, text, n * sizeof(WCHAR));
  copy[n] = 0;
  std::free(Value);
  Value = copy;
  Size = static_cast<int32_t>(n + 1);
  return Size;
}

int XMLATTRVALUEUNKst::Load(const char* text, int length) {
  if (!text) return 0;
  size_t n = length > 0 ? static_cast<size_t>(length) : std::strlen(text);
  std::u16string wide = kst::Utf8ToUtf16(std::string_view(text, n));
  return Load(wide.c_str());
}

void XMLATTRVALUEUNKst::Free() {
  std::free(Value);
  Value = nullptr;
  Size = 0;
}
