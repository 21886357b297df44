/*
 * Reads JSON in place and edits a JSON file held in memory. A JSONNODE owns no text: it holds
 * pointers to the first and last character (both inclusive) of a piece of the caller's buffer, and
 * children are found by scanning the parent again. TJsonFile owns the text and keeps Root on its
 * outer braces; an edit changes the string, sets Root anew and marks the text as changed, and
 * Commit or Close writes it out. Since an edit can move the text, nodes taken before it must be
 * looked up again.
 */
#include "formats/kst_json.h"

#include <charconv>
#include <cstring>

#include "platform/kst_file.h"
#include "platform/kst_folders.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

// The cast matters where char is signed: bytes of UTF-8 letters would be negative there and count
// as blanks.
bool Blank(char c) { return static_cast<unsigned char>(c) <= 32; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// Both texts must hold at least n characters; callers compare the lengths first. Only ASCII
// letters are folded.
bool SameNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The closing quote of the string whose opening quote is at open, or null
// before limit (inclusive). A backslash protects the character after it.
char* StringEnd(char* open, char* limit) {
  for (char* p = open + 1; p <= limit; ++p) {
    if (*p == '\\') {
      // With the loop's own step this passes the protected character; a backslash at limit just
      // ends the loop, giving null.
      ++p;
      continue;
    }
    if (*p == '"') return p;
  }
  return nullptr;
}

// The bracket that closes the one at open ('{' or '['), strings skipped;
// null before limit. Counting is iterative, so nesting depth costs nothing.
char* MatchingBracket(char* open, char* limit) {
  int depth = 0;
  for (char* p = open; p <= limit; ++p) {
    const char c = *p;
    if (c == '"') {
      // p now stands on the closing quote, so brackets within the string are not counted and the
      // loop goes on behind it.
      p = StringEnd(p, limit);
      if (!p) return nullptr;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) return p;
    }
  }
  return nullptr;
}

// Writes one code point in one to four bytes; 0x20AC, for example, becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The value of four hex digits, 0 to 0xFFFF, or -1 when fewer are left before to or one is no hex
// digit.
int Hex4(const char* p, const char* to) {
  if (to - p < 4) return -1;
  int v = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= c - '0';
    else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
    else return -1;
  }
  return v;
}

// A decimal number at p (sign, digits, fraction, exponent) up to the first
// character that cannot continue it, locale-free.
bool ReadNumber(const char* p, const char* limit, double& value) {
  while (p < limit && (*p == ' ' || *p == '\t')) ++p;
  // std::from_chars does not accept a leading plus, so it is passed over here.
  if (p < limit && *p == '+') ++p;
  if (p >= limit) return false;
  double v = 0;
  const auto r = std::from_chars(p, limit, v);
  // A number out of the range of double fails as well, and value keeps what it had.
  if (r.ec != std::errc() || r.ptr == p) return false;
  value = v;
  return true;
}

}  // namespace

// Decodes the inside of a string, without its quotes; to is exclusive. The result is never longer
// than the source, which GetValue relies on. A lone backslash at the end is copied as it is.
std::string JsonUnescape(const char* from, const char* to) {
  std::string out;
  out.reserve(size_t(to - from));
  for (const char* p = from; p < to; ++p) {
    if (*p != '\\' || p + 1 >= to) {
      out += *p;
      continue;
    }
    const char c = *++p;
    switch (c) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        int cp = Hex4(p + 1, to);
        if (cp < 0) {
          out += 'u';
          break;
        }
        p += 4;
        // p is on the last hex digit, so a second escape needs six more characters. D83D followed
        // by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && to - p > 6 && p[1] == '\\' && p[2] == 'u') {
          const int low = Hex4(p + 3, to);
          if (low >= 0xDC00 && low < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            p += 6;
          }
        }
        // Half a surrogate pair has no valid UTF-8 form, so a question mark stands in for it.
        if (cp >= 0xD800 && cp < 0xE000) cp = '?';
        AppendUtf8(out, uint32_t(cp));
        break;
      }
      default: out += c; break;  // \" \\ \/ and anything else as itself
    }
  }
  return out;
}

// ---- JSONNODE ----

int JSONNODE::Init(char* begin, char* end) {
  // Splits the text at begin into name and value. 0 means unusable, -1 that the value was found
  // but end is not its closing character. FindNextNode, which passes the parent's end, takes -1 as
  // success and then finds the true end itself.
  Clear();
  if (!begin || !end) return 0;
  Begin = begin;
  End = end;
  if (begin > end) return 0;
  if (*begin == '{') {
    Kind = kJsonObject;
    Value = begin;
    return 1;
  }
  char* q1 = static_cast<char*>(std::memchr(begin, '"', size_t(end - begin) + 1));
  if (!q1) return 1;
  char* q2 = StringEnd(q1, end);
  // Without a quoted, non-empty name the node has only Begin and End; the result is still 1, so
  // that a walk can pass it.
  if (!q2 || q2 == q1 + 1) return 1;
  Name = q1 + 1;
  NameLength = int32_t(q2 - Name);
  char* p = q2 + 1;
  while (p <= end && *p != ':') ++p;
  if (p > end) return 1;
  ++p;
  while (p <= end && Blank(*p)) ++p;
  if (p > end) return 1;
  const char c = *p;
  if (c == '{' || c == '[' || c == '"') {
    Value = p;
    Kind = c == '{' ? kJsonObject : c == '[' ? kJsonArray : kJsonString;
    const char close = c == '{' ? '}' : c == '[' ? ']' : '"';
    return *end == close ? 1 : -1;
  }
  const size_t left = size_t(end - p) + 1;
  if (left >= 4 && SameNoCase(p, "null", 4)) Kind = kJsonNull;
  else if (left >= 5 && SameNoCase(p, "false", 5)) Kind = kJsonFalse;
  else if (left >= 4 && SameNoCase(p, "true", 4)) Kind = kJsonTrue;
  else if ((c >= '0' && c <= '9') || c == '+' || c == '-') Kind = kJsonNumber;
  else return 0;
  Value = p;
  return 1;
}

// Copies the pointers, not the text, so both nodes depend on the same buffer. The array cursor is
// reset: the copy reads its values from the first one.
int JSONNODE::Init(const JSONNODE& other) {
  Begin = other.Begin;
  End = other.End;
  Name = other.Name;
  NameLength = other.NameLength;
  Value = other.Value;
  Kind = other.Kind;
  Depth = other.Depth;
  ArrayCursor = nullptr;
  Part = 0;
  return 1;
}

int JSONNODE::ReInit(char* end, int depth, int arrayOfObjects) {
  // The end may only move inwards and must stay behind the first character of the value.
  if (!Value || !end || end <= Value || end > End) return 0;
  End = end;
  Depth = depth;
  if (arrayOfObjects) Kind = kJsonObjectArray;
  return 1;
}

// Steps through the children of an object or an array of objects. With next set, child must still
// hold the previous result, because its End is where the search resumes; when nothing more is
// found child is cleared.
int JSONNODE::FindNextNode(JSONNODE& child, int next) const {
  if ((Kind != kJsonObject && Kind != kJsonObjectArray) || !Value || !End) {
    child.Clear();
    return 0;
  }
  const bool object = Kind == kJsonObject;
  char* p;
  if (!next) {
    p = Value + 1;
  } else {
    if (!child.End || child.End < Value || child.End >= End) {
      child.Clear();
      return 0;
    }
    p = child.End + 1;
    // Goes on to the comma after the previous child; the parent's closing bracket before it means
    // there are no more.
    for (;; ++p) {
      if (p >= End) {
        child.Clear();
        return 0;
      }
      if (*p == ',') break;
      if (object && *p == '}') {
        child.Clear();
        return 0;
      }
      if (!object && *p == ']') {
        child.Clear();
        return 0;
      }
    }
    ++p;
  }
  for (;; ++p) {
    if (p >= End) {
      child.Clear();
      return 0;
    }
    if (Blank(*p)) continue;
    if (*p == '[' && !object) continue;
    break;
  }
  // A child begins with a name or, unnamed, with a brace. Arrays of plain values are read by
  // GetArrayNextValue instead.
  if (*p != '"' && *p != '{') {
    child.Clear();
    return 0;
  }
  if (child.Init(p, End) == 0 || !child.Begin) {
    child.Clear();
    return 0;
  }
  // The child's own end inside the parent.
  char* end = nullptr;
  int depth = 0;
  switch (child.Kind) {
    case kJsonString: end = StringEnd(child.Value, End); break;
    case kJsonObject: end = MatchingBracket(child.Value, End); break;
    case kJsonArray: {
      char* q = child.Value;
      // Counts the opening brackets before the first value: [[[1,2]]] gives depth 3. Only a brace
      // straight after a single bracket makes it an array of objects.
      while (q < End && (*q == '[' || Blank(*q))) {
        if (*q == '[') ++depth;
        ++q;
      }
      if (q < End && *q == '{' && depth == 1) child.Kind = kJsonObjectArray;
      end = MatchingBracket(child.Value, End);
      break;
    }
    case kJsonNumber:
    case kJsonNull:
    case kJsonFalse:
    case kJsonTrue: {
      // The literal ends with its last character: the layout before the
      // next separator is not part of it.
      char* q = child.Value;
      while (q <= End && *q != ',' && *q != '}' && *q != ']') ++q;
      while (q > child.Value + 1 && Blank(q[-1])) --q;
      end = q - 1;
      break;
    }
    default: {
      // A name without a value: the walk goes on after the name.
      end = child.Name ? child.Name + child.NameLength : child.Begin;
      break;
    }
  }
  child.Depth = (child.Kind == kJsonArray || child.Kind == kJsonObjectArray) ? depth : 0;
  // An unclosed value reaches to the parent's end, so the next step of the walk finds nothing
  // more.
  if (!end) end = End;
  const char* from = child.Value ? child.Value : child.Begin;
  if (end >= from && end <= End) child.End = end;
  return 1;
}

int JSONNODE::FindNextNode(const char* name, JSONNODE& child, int next) const {
  if (!name || !Value) {
    child.Clear();
    return 0;
  }
  // Only the first step follows the caller's next. Calling again with next set after a hit
  // therefore finds a later child of the same name.
  int step = next;
  while (FindNextNode(child, step)) {
    if (child.CheckName(name)) return 1;
    step = 1;
  }
  return 0;
}

int JSONNODE::Get(int index, JSONNODE& child) const {
  if (index < 0) {
    child.Clear();
    return 0;
  }
  // Each call walks from the first child, so going through a long array by index costs quadratic
  // time; FindNextNode with next does it in one pass.
  for (int i = 0; i <= index; ++i)
    if (!FindNextNode(child, i ? 1 : 0)) return 0;
  return 1;
}

int JSONNODE::NodeName(char* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!Name || NameLength < 1) return 0;
  // A name too long for the buffer is cut, and the result is the length copied. Escapes in it stay
  // as written.
  const int n = NameLength < size - 1 ? NameLength : size - 1;
  std::memcpy(buffer, Name, size_t(n));
  buffer[n] = 0;
  return n;
}

int JSONNODE::CheckName(const char* name) const {
  if (!name || !Name) return 0;
  const size_t n = std::strlen(name);
  return n == size_t(NameLength) && SameNoCase(Name, name, n) ? 1 : 0;
}

int JSONNODE::CheckValue(const char* text) const {
  if (Kind != kJsonString || !text || !Value || !End || End <= Value) return 0;
  // End is on the closing quote and JsonUnescape excludes it, so only the text between the quotes
  // is compared.
  const std::string value = JsonUnescape(Value + 1, End);
  const size_t n = std::strlen(text);
  return value.size() == n && SameNoCase(value.data(), text, n) ? 1 : 0;
}

int JSONNODE::GetValue(char* buffer, int size) const {
  if (!buffer || !Value || !End || End < Value) return 0;
  // The raw length including the quotes: it must be less than size and is also the result. For
  // "ab" the buffer gets ab and the result is 4.
  const int length = int(End - Value) + 1;
  if (length >= size) return 0;
  if (Kind == kJsonString && length >= 2) {
    const std::string value = JsonUnescape(Value + 1, End);
    std::memcpy(buffer, value.data(), value.size());
    buffer[value.size()] = 0;
  } else {
    std::memcpy(buffer, Value, size_t(length));
    buffer[length] = 0;
  }
  return length;
}

int JSONNODE::GetValueAsInt(int& value) const {
  value = 0;
  if ((Kind != kJsonString && Kind != kJsonNumber) || !Value || !End) return 0;
  const char* p = Value + (Kind == kJsonString ? 1 : 0);
  while (p <= End && (*p == ' ' || *p == '\t')) ++p;
  bool negative = false;
  if (p <= End && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p > End || *p < '0' || *p > '9') return 0;
  long long v = 0;
  for (; p <= End && *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // Once past the int range v is held at 2^31 at each further digit, so it cannot overflow.
    // -3000000000 thus ends as -2147483648, and the positive number as 2147483647.
    if (v > 0x7FFFFFFFLL) v = 0x80000000LL;
  }
  value = int(negative ? -v : (v > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : v));
  return 1;
}

int JSONNODE::GetValueAsDouble(double& value) const {
  value = 0.0;
  if ((Kind != kJsonString && Kind != kJsonNumber) || !Value || !End) return 0;
  const char* p = Value + (Kind == kJsonString ? 1 : 0);
  double v = 0;
  if (!ReadNumber(p, End + 1, v)) return 0;
  value = v;
  return 1;
}

int JSONNODE::GetArrayFirstValue(double* values, int count) {
  int part = 0;
  return GetArrayNextValue(values, count, part, 0);
}

// Reads up to count numbers of one innermost group per call, going on from ArrayCursor. With count
// 2, [[1,2],[3,4]] gives 1,2, then 3,4, then 0. A group longer than count is continued by the next
// call.
int JSONNODE::GetArrayNextValue(double* values, int count, int& part, int next) {
  if (Kind != kJsonArray || !Value || !End || !values || count < 1) return 0;
  if (!next || !ArrayCursor) {
    ArrayCursor = Value;
    Part = 1;
  }
  int n = 0;
  char* p = ArrayCursor + 1;
  while (p <= End) {
    while (p <= End && (Blank(*p) || *p == ',' || *p == '[')) ++p;
    if (p > End) break;
    if (*p == ']') {
      // Nothing read yet: an empty group is passed over instead of ending the reading with 0.
      if (n == 0) {
        ++p;
        continue;
      }
      // The group is complete: on to the next '[' or the array's end.
      char* q = p + 1;
      int closed = 0;
      while (q <= End && *q != '[') {
        if (*q == ']') ++closed;
        ++q;
      }
      if (q > End) {
        ArrayCursor = End;
      } else {
        // A further bracket closed before the next group opens means an outer group ended. In
        // [[[1,2]],[[3,4]]] the second pair is therefore followed by part 2.
        if (closed > 0) ++Part;
        ArrayCursor = q;
      }
      part = Part;
      return n;
    }
    char* e = p;
    while (e <= End && *e != ',' && *e != ']') ++e;
    double v = 0;
    // An item that is no number is left out without a gap: [1,null,3] gives 1 and 3.
    if (e > p && ReadNumber(p, e, v)) values[n++] = v;
    p = e;
    if (p <= End && *p == ',') {
      if (n >= count) {
        ArrayCursor = p;
        part = Part;
        return n;
      }
      ++p;
    }
  }
  ArrayCursor = End;
  part = Part;
  return n;
}

// The text form: one item per call, 1 when there was one and 0 at the end. Strings lose their
// quotes and escapes, other values their trailing blanks.
int JSONNODE::GetArrayNextValue(char* buffer, int size, int& part, int next) {
  if (Kind != kJsonArray || !Value || !End || !buffer || size < 1) return 0;
  if (!next || !ArrayCursor) {
    ArrayCursor = Value;
    Part = 1;
  }
  char* p = ArrayCursor + 1;
  while (p <= End && (Blank(*p) || *p == ',' || *p == '[')) ++p;
  if (p > End || *p == ']') {
    ArrayCursor = End;
    part = Part;
    return 0;
  }
  char* e = p;
  if (*p == '"') {
    // The string is stepped over as a whole first, so a comma or bracket inside it does not end
    // the item.
    char* q = StringEnd(p, End);
    e = q ? q + 1 : End;
  }
  while (e <= End && *e != ',' && *e != ']') ++e;
  std::string text;
  char* quote = static_cast<char*>(std::memchr(p, '"', size_t(e - p)));
  if (quote) {
    char* q = StringEnd(quote, e > End ? End : e);
    text = JsonUnescape(quote + 1, q ? q : e);
  } else {
    char* last = e;
    while (last > p && Blank(last[-1])) --last;
    text.assign(p, size_t(last - p));
  }
  // An item too long for the buffer is cut to size - 1 bytes, and the result is still 1.
  const size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  // The cursor stays on the separator; at a group's end on to the next '['.
  if (e <= End && *e == ']') {
    char* q = e + 1;
    int closed = 0;
    while (q <= End && *q != '[') {
      if (*q == ']') ++closed;
      ++q;
    }
    if (q > End) {
      ArrayCursor = End;
    } else {
      if (closed > 0) ++Part;
      ArrayCursor = q;
    }
  } else {
    ArrayCursor = e > End ? End : e;
  }
  part = Part;
  return 1;
}

// ---- TJsonFile ----

TJsonFile::~TJsonFile() { Close(); }

// Root points into text_, so this must follow each change of the string. Whatever stands before
// the first brace or after the last one is left outside Root.
void TJsonFile::SetRoot() {
  Root.Clear();
  if (text_.empty()) return;
  char* data = text_.data();
  const size_t first = text_.find('{');
  if (first == std::string::npos) return;
  size_t last = text_.rfind('}');
  if (last == std::string::npos || last < first) last = first;
  Root.Init(data + first, data + last);
}

// Edits need a text that begins with its brace and has a closing one; a text with anything before
// the brace can be read but not changed.
bool TJsonFile::Editable() const {
  return !text_.empty() && Root.Begin == text_.data() && Root.End && *Root.End == '}';
}

int TJsonFile::ReadFile(const char16_t* name) {
  FileHandle file(OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting));
  if (!file) {
    // A file not found under the given name is looked for by its bare name in the program's
    // folder.
    const std::u16string host = FromNativePath(HostProgramFolder()) + u"/" + std::u16string(NameOf(name));
    file.Reset(OpenFile(host, kAccessRead, kShareReadWrite, kOpenExisting));
    // The comma operator stores the error code and then returns 0; the other failures do the same.
    if (!file) return error_ = kJsonCannotOpen, 0;
  }
  const int64_t size = FileSize(file.Get());
  if (size < 1) return error_ = kJsonEmptyFile, 0;
  fileName_ = std::u16string(name).substr(0, 1023);
  try {
    text_.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    text_.clear();
    return error_ = kJsonNoMemory, 0;
  }
  size_t done = 0;
  if (!ReadFileAt(file.Get(), 0, text_.data(), size_t(size), &done) || done != size_t(size)) {
    text_.clear();
    return error_ = kJsonReadFault, 0;
  }
  return 1;
}

int TJsonFile::Open(const char16_t* name) {
  // Close comes first: it writes pending edits under the old file name and resets error_, so a
  // code set afterwards belongs to this call.
  Close();
  text_.clear();
  if (!name || !*name) return error_ = kJsonCannotOpen, 0;
  if (!ReadFile(name)) return 0;
  SetRoot();
  return Root.Kind == kJsonObject ? 1 : 0;
}

int TJsonFile::Open(const char* name) {
  if (!name) return 0;
  return Open(CutText(AnsiToUtf16(name), 1023).c_str());
}

int TJsonFile::LoadFromStream(const char* data, int length) {
  if (!data || length < 1) return 0;
  Close();
  text_.assign(data, size_t(length));
  SetRoot();
  return Root.Kind == kJsonObject ? 1 : 0;
}

int TJsonFile::Create(const char16_t* name, const char* key, const char* value) {
  Close();
  text_.clear();
  if (!name || !*name) return error_ = kJsonCannotOpen, 0;
  FileHandle file(OpenFile(name, kAccessReadWrite, kShareReadWrite, kCreateAlways));
  if (!file) return error_ = kJsonCannotOpen, 0;
  fileName_ = std::u16string(name).substr(0, 1023);
  // Valid JSON as it stands: members appended later bring their own comma.
  text_ = "{ \"type\": \"FeatureCollection\"";
  if (key && *key) {
    std::string line = std::string(",\n\"") + key + "\": \"" + (value ? value : "null");
    // The cut is made before the closing quote is added, so a long value is shortened but the
    // string stays closed.
    text_ += CutText(line, 1021) + "\"";
  }
  text_ += "\n}";
  size_t done = 0;
  if (!WriteFile(file.Get(), text_.data(), text_.size(), &done) || done != text_.size()) {
    text_.clear();
    return error_ = kJsonWriteFault, 0;
  }
  SetRoot();
  return 1;
}

int TJsonFile::Create(const char* name, const char* key, const char* value) {
  if (!name) return 0;
  return Create(CutText(AnsiToUtf16(name), 1023).c_str(), key, value);
}

int TJsonFile::Commit() {
  if (!changed_) return 1;
  changed_ = 0;
  if (!Editable()) return 0;
  FileHandle file(OpenFile(fileName_, kAccessReadWrite, kShareReadWrite, kOpenExisting));
  if (!file) return error_ = kJsonCannotOpen, 0;
  size_t done = 0;
  // Setting the size is needed after DeleteNode: a shorter text would otherwise leave the old tail
  // in the file.
  if (text_.empty() || !WriteFileAt(file.Get(), 0, text_.data(), text_.size(), &done) || done != text_.size() ||
      !SetFileSize(file.Get(), text_.size()))
    return error_ = kJsonWriteFault, 0;
  return 1;
}

void TJsonFile::Close() {
  // Must precede Root.Clear, as Commit checks Root through Editable. The error code is reset after
  // it, so a caller who has to know whether the write succeeded calls Commit first.
  Commit();
  Root.Clear();
  error_ = 0;
  changed_ = 0;
}

int TJsonFile::Undo() {
  // Dropped first, or the Close within Open would write out the very edits to be undone.
  changed_ = 0;
  const std::u16string name = fileName_;
  return Open(name.c_str());
}

// Puts a copy of the node before the closing brace of the root: {"a":1} with "b":2 becomes
// {"a":1,"b":2}. The comma is left out when the object is empty or already ends with one.
int TJsonFile::AppendNode(const JSONNODE& node) {
  if (!Editable() || !node.Begin || !node.End || node.Begin >= node.End) return 0;
  // The node may lie in this text: its characters are copied first.
  const std::string piece(node.Begin, size_t(node.End - node.Begin) + 1);
  // Kept as an offset, because the appends below may move the text and leave pointers into it
  // dangling.
  size_t cut = size_t(Root.End - text_.data());
  size_t last = cut;
  while (last > 0 && Blank(text_[last - 1])) --last;
  const char before = last > 0 ? text_[last - 1] : '{';
  text_.resize(cut);
  if (before != '{' && before != ',') text_ += ',';
  text_ += piece;
  text_ += '}';
  SetRoot();
  changed_ = 1;
  return 1;
}

// The node must lie in this very text, inside the root's braces; the root itself is refused. From
// {"a":1,"b":2} removing a leaves {"b":2}, and removing b takes the comma before it and leaves
// {"a":1}.
int TJsonFile::DeleteNode(const JSONNODE& node) {
  if (!Editable() || !node.Begin || !node.End || node.Begin > node.End) return 0;
  char* data = text_.data();
  if (node.Begin <= data || node.End >= Root.End) return 0;
  size_t from = size_t(node.Begin - data);
  size_t to = size_t(node.End - data) + 1;  // exclusive
  // One comma next to the node goes with it: the one after, else the one before.
  size_t after = to;
  while (after < text_.size() && Blank(text_[after])) ++after;
  if (after < text_.size() && text_[after] == ',') {
    to = after + 1;
  } else {
    size_t before = from;
    while (before > 0 && Blank(text_[before - 1])) --before;
    if (before > 0 && text_[before - 1] == ',') from = before - 1;
  }
  text_.erase(from, to - from);
  SetRoot();
  changed_ = 1;
  return 1;
}

}  // namespace kst
