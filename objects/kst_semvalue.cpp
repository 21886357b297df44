#include "objects/kst_semvalue.h"
#include "objects/kst_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/kst_codepage.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

using objbytes::Get;

// The C library's atof and atol, in the C locale.
double AtoF(std::string_view text) {
  double v = 0;
  return ParseDouble(text, &v) ? v : 0.0;
}

int32_t AtoL(std::string_view text) {
  long long v = 0;
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  if (!ParseInteger(text.substr(start), &v)) {
    // Too many digits: the sign decides the limit, as strtol does.
    if (start < text.size() && text[start] == '-') return INT32_MIN;
    return start < text.size() && ((text[start] >= '0' && text[start] <= '9') || text[start] == '+') ? INT32_MAX : 0;
  }
  return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// ASCII copy of a wide number text for the numeric parsers.
std::string NarrowDigits(std::u16string_view text) {
  std::string s;
  for (char16_t c : text) s.push_back(c < 0x80 ? char(c) : '?');
  return s;
}

// A wide text of n bytes at p, up to its zero.
std::u16string_view WideAt(const char* p, size_t bytes) {
  const char16_t* w = reinterpret_cast<const char16_t*>(p);
  size_t n = 0;
  while (n < bytes / 2 && Get<char16_t>(p + 2 * n)) ++n;
  return {w, n};
}

// Number printed as the value texts print it.
std::string FormatValue(double x) {
  if ((x > 0.0001 && x < 4000000000.0) || (x > -100000000.0 && x < -0.0001)) {
    std::string s = FormatDouble("%f", x);
    size_t point = s.find('.');
    if (point != std::string::npos) {
      size_t zeros = 0;
      while (zeros < s.size() - point - 1 && s[s.size() - 1 - zeros] == '0') ++zeros;
      if (zeros == s.size() - point - 1)
        s.resize(point);
      else if (zeros >= 3)
        s.resize(s.size() - zeros + 1);
    }
    return s;
  }
  return FormatDouble("%E", x);
}

// Writes a text as a type 126 value is written: n = min(length + 1, size).
int WriteText(char* buffer, int size, std::string_view text) {
  size_t n = std::min(text.size() + 1, size_t(size));
  std::memcpy(buffer, text.data(), n - 1);
  buffer[n - 1] = 0;
  return int(n);
}

unsigned char Fold8(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0) return c - 32;
  return c;
}

char16_t Fold16(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 32;
  if (c >= 0x0410 && c <= 0x042F) return c + 32;
  if (c == 0x0401) return 0x0451;
  return c;
}

template <class C>
size_t Significant(const C* s) {
  size_t n = 0;
  while (s[n]) ++n;
  while (n > 0 && s[n - 1] == C(' ')) --n;
  return n;
}

// The general template matcher over texts of m and n significant characters;
// t[n] and s[m] are readable (terminator or first trailing blank).
template <class C, class Fold>
int MatchGeneral(const C* s, size_t m, const C* t, size_t n, Fold fold) {
  size_t p = 0;
  for (; p <= n; ++p) {
    C tc = t[p];
    if (tc == C('*')) break;
    if (tc == C('?')) continue;
    if (p > m) return kCmpNoMatch;
    auto a = fold(s[p]), b = fold(tc);
    if (a < b) return kCmpLess;
    if (a > b) return kCmpMore;
  }
  if (p > n) return m == n ? kCmpEqual : kCmpNoMatch;
  size_t search = p;
  auto onlyOf = [&](size_t from, bool questions) {
    for (size_t i = from; i < n; ++i)
      if (t[i] != C('*') && !(questions && t[i] == C('?'))) return false;
    return true;
  };
  for (;;) {
    while (p < n && (t[p] == C('*') || t[p] == C('?'))) ++p;
    if (p >= n) return kCmpEqual;
    size_t end = p;
    while (end < n && t[end] != C('*')) ++end;
    size_t length = end - p;
    bool matched = false;
    for (size_t q = search; q < m; ++q) {
      if (fold(s[q]) != fold(t[p])) continue;
      size_t k = 1;
      for (; k < length && q + k < m; ++k)
        if (t[p + k] != C('?') && fold(s[q + k]) != fold(t[p + k])) break;
      if (k < length && q + k < m) continue;  // a mismatch
      if (k < length) return kCmpNoMatch;     // the text ends first
      if (q + length == m) return onlyOf(end, false) ? kCmpEqual : kCmpNoMatch;
      if (onlyOf(end, true)) return kCmpEqual;
      search = q + length;
      matched = true;
      break;
    }
    if (!matched) return kCmpNoMatch;
    p = end;
  }
}

int CompareBytes(const unsigned char* a, const unsigned char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold8(a[i]), y = Fold8(b[i]);
    if (x < y) return kCmpLess;
    if (x > y) return kCmpMore;
  }
  return kCmpEqual;
}

}  // namespace

void TSemBase::Set16(int16_t v) {
  type_ = kSemInt16;
  std::memcpy(value_, &v, 2);
}

void TSemBase::Set32(int32_t v) {
  type_ = kSemInt32;
  std::memcpy(value_, &v, 4);
}

double TSemBase::Value(double v) {
  type_ = kSemDouble;
  scale_ = 0;
  std::memcpy(value_, &v, 8);
  return v;
}

void TSemBase::StoreAnsi(const char* text, size_t sourceLength, int size) {
  size_t copy = std::min<size_t>(sourceLength, size >= 1 && size <= 254 ? size_t(size) : 255);
  size_t sizeByte = std::min<size_t>(sourceLength | 1, 255);
  type_ = kSemAnsi;
  scale_ = uint8_t(sizeByte);
  std::memset(value_, 0, sizeByte + 1);
  std::memcpy(value_, text, copy);
  value_[sizeByte] = 0;
  value_[255] = 0;
}

char* TSemBase::Value(const char* text, int size) {
  if (!text) return nullptr;
  StoreAnsi(text, std::strlen(text), size);
  return value_;
}

char16_t* TSemBase::Value(const char16_t* text) {
  if (!text) return nullptr;
  size_t units = WideLength(text, 127);
  type_ = kSemUnicode;
  scale_ = uint8_t(units * 2);
  std::memcpy(value_, text, units * 2);
  std::memset(value_ + units * 2, 0, 2);
  return reinterpret_cast<char16_t*>(value_);
}

int TSemBase::Length() const {
  switch (type_) {
    case kSemDos:
    case kSemAnsi: return scale_ + 3;
    case kSemUnicode: return scale_ + 4;
    case kSemLongUnicode: return Get<int32_t>(value_) + 6;
    case kSemInt8: return 3;
    case kSemInt16: return 4;
    case kSemInt32: return 6;
    case kSemDouble: return 10;
    case kSemGuid: return 18;
    default: return type_ + 2;
  }
}

int TSemBase::LoadStringNumber(const char* text) {
  if (!text) return 0;
  char wb[40] = {};
  std::memcpy(wb, text, strnlen(text, 39));
  int digits = 0, first = -1, separator = -1, sign = -1, d = 0, i = 0;
  bool zero = false;
  auto exponentForm = [&](char* buffer) {
    size_t length = std::strlen(buffer);
    double v = 0;
    size_t used = ParseDouble(std::string_view(buffer, length), &v);
    Value(v);
    const char* stop = buffer + used;
    if (!*stop) return int(length);
    return int(std::strchr(buffer, *stop) - buffer);
  };
  for (; wb[i]; ++i) {
    unsigned char c = uint8_t(wb[i]);
    if (c == ' ') {
      if (digits == 0 && separator < 0) continue;
      break;
    }
    if (c == '+' || c == '-') {
      if (sign >= 0 || digits > 0) break;
      sign = i;
      continue;
    }
    if (c == '.' || c == ',') {
      if (separator >= 0) break;
      separator = i;
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (separator >= 0) --d;
      if (c == '0' && digits == 0) {
        zero = true;
        continue;
      }
      if (digits++ == 0) first = i;
      continue;
    }
    if (c == 'E' || c == 'e' || c == 0xC5 || c == 0xE5) {
      wb[i] = 'E';
      return exponentForm(wb);
    }
    break;
  }
  int end = i;
  if (digits == 0) {
    if (zero) {
      Set16(0);
      scale_ = 0;
      return end;
    }
    size_t length = std::strlen(text);
    StoreAnsi(text, length, 0);
    return length > 255 ? 256 : int(length);
  }
  // Sign and significant digits only; the separator drops out.
  char number[48];
  int n = 0;
  if (sign >= 0) number[n++] = wb[sign];
  for (int k = first, taken = 0; taken < digits && k < end; ++k)
    if (wb[k] >= '0' && wb[k] <= '9') number[n + taken++] = wb[k];
  int start = n;
  number[start + digits] = 0;
  if (d == 0 && digits > 10) return exponentForm(number);
  if (d < -16) {
    digits = std::max(0, digits - (-16 - d));
    d = -16;
  }
  if (digits > 10) {
    d += digits - 10;
    digits = 10;
  }
  number[start + digits] = 0;
  if (digits == 10 && std::strcmp(number + start, "2147483647") > 0) {
    number[start + --digits] = 0;
    ++d;
  }
  int32_t v = AtoL(number);
  if (v >= -32766 && v <= 32766)
    Set16(int16_t(v));
  else
    Set32(v);
  scale_ = uint8_t(int8_t(d));
  return end;
}

int TSemBase::LoadAnyString(int type, const char* text, int size) {
  if (type == kSemInt8 || type == kSemInt16 || type == kSemInt32 || type == kSemDouble) {
    if (int r = LoadStringNumber(text)) return r;
  }
  if (!text) return 0;
  if (type == kSemDos) {
    char dos[260];
    size_t length = strnlen(text, 259);
    std::memcpy(dos, text, length);
    dos[length] = 0;
    Dos2Win(dos, int(length));
    StoreAnsi(dos, length, size);
    return 1;
  }
  if (type == kSemGuid) {
    char guid[16];
    if (!StringToGUID(text, guid)) return 0;
    type_ = kSemGuid;
    scale_ = 0;
    std::memcpy(value_, guid, 16);
    return 1;
  }
  StoreAnsi(text, std::strlen(text), size);
  return 1;
}

int TSemBase::LoadAnyString(int type, const char16_t* text) {
  if (!text) return 0;
  if (type == kSemInt8 || type == kSemInt16 || type == kSemInt32 || type == kSemDouble) {
    std::string ansi = Utf16ToAnsi(std::u16string_view(text, WideLength(text, 63)));
    if (ansi.size() > 63) ansi.resize(63);
    if (int r = LoadStringNumber(ansi.c_str())) return r;
  }
  Value(text);
  return 1;
}

double TSemBase::DoubleValue() const {
  switch (type_) {
    case kSemDos:
    case kSemAnsi: return AtoF(std::string_view(value_, strnlen(value_, size_t(scale_) + 1)));
    case kSemUnicode: return AtoF(NarrowDigits(WideAt(value_, scale_)));
    case kSemLongUnicode: return AtoF(NarrowDigits(WideAt(value_ + 4, size_t(std::max(0, Get<int32_t>(value_))))));
    case kSemInt8:
    case kSemInt16:
    case kSemInt32: {
      double v = type_ == kSemInt8 ? int8_t(value_[0]) : type_ == kSemInt16 ? Get<int16_t>(value_) : Get<int32_t>(value_);
      return scale_ ? v * std::pow(10.0, int8_t(scale_)) : v;
    }
    case kSemDouble: return Get<double>(value_);
    default: return 0.0;
  }
}

int32_t TSemBase::LongValue() const {
  switch (type_) {
    case kSemDos:
    case kSemAnsi: return AtoL(std::string_view(value_, strnlen(value_, size_t(scale_) + 1)));
    case kSemUnicode: return AtoL(NarrowDigits(WideAt(value_, scale_)));
    case kSemLongUnicode: return AtoL(NarrowDigits(WideAt(value_ + 4, size_t(std::max(0, Get<int32_t>(value_))))));
    case kSemInt8:
    case kSemInt16:
    case kSemInt32:
      if (!scale_) return type_ == kSemInt8 ? int8_t(value_[0]) : type_ == kSemInt16 ? Get<int16_t>(value_) : Get<int32_t>(value_);
      [[fallthrough]];
    case kSemDouble: {
      double x = DoubleValue();
      if (x < -2147483392.0) return -2147483392;
      if (x > 2147483392.0) return 2147483392;
      return x == x ? int32_t(x) : 0;
    }
    default: return -111111;
  }
}

char* TSemBase::StringInAnsi() {
  if (type_ == kSemDos) {
    Dos2Win(value_, int(strnlen(value_, size_t(scale_) + 1)));
    type_ = kSemAnsi;
  }
  return type_ == kSemAnsi ? value_ : nullptr;
}

char* TSemBase::StringInDos() {
  if (type_ == kSemAnsi) {
    Win2Dos(value_, int(strnlen(value_, size_t(scale_) + 1)));
    type_ = kSemDos;
  }
  return type_ == kSemDos ? value_ : nullptr;
}

int TSemBase::StringValue(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  size_t textBytes = strnlen(value_, size_t(scale_) + 1);
  switch (type_) {
    case kSemDos: {
      size_t n = std::min(textBytes, size_t(size) - 1);
      std::memcpy(buffer, value_, n);
      buffer[n] = 0;
      Dos2Win(buffer, int(n));
      return size;
    }
    case kSemAnsi: return WriteText(buffer, size, std::string_view(value_, textBytes));
    case kSemUnicode:
    case kSemLongUnicode: {
      std::u16string_view w = type_ == kSemUnicode ? WideAt(value_, scale_)
                                                   : WideAt(value_ + 4, size_t(std::max(0, Get<int32_t>(value_))));
      size_t units = type_ == kSemUnicode ? size_t(scale_) / 2 + 2 : size_t(std::max(0, Get<int32_t>(value_))) / 2 + 1;
      int n = int(std::min(units, size_t(size)));
      std::string ansi = Utf16ToAnsi(w);
      size_t copy = std::min(ansi.size(), size_t(n) - 1);
      std::memcpy(buffer, ansi.data(), copy);
      buffer[copy] = 0;
      buffer[n - 1] = 0;
      return n;
    }
    case kSemGuid: return size < 33 ? 0 : GUIDToString(value_, buffer);
    default: break;
  }
  if (type_ == kSemDouble || scale_ != 0) return WriteText(buffer, size, FormatValue(DoubleValue()));
  return WriteText(buffer, size, std::to_string(LongValue()));
}

int TSemBase::StringUnicode(char16_t* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  if (type_ == kSemLongUnicode || type_ == kSemUnicode) {
    int32_t l = type_ == kSemLongUnicode ? Get<int32_t>(value_) : scale_ + 2;
    int n = type_ == kSemLongUnicode ? std::min(size, l + 2) : size;
    if (n < 2) return 0;
    std::u16string_view w = type_ == kSemLongUnicode ? WideAt(value_ + 4, size_t(std::max(0, l))) : WideAt(value_, scale_);
    size_t units = std::min(size_t(n / 2 - 1), w.size());
    std::memcpy(buffer, w.data(), units * 2);
    buffer[units] = 0;
    return 1;
  }
  char text[260];
  if (!StringValue(text, sizeof text)) return 0;
  std::u16string w = AnsiToUtf16(text);
  size_t units = std::min(w.size(), size_t(size / 2) - (size >= 2 ? 1 : 0));
  if (size < 2) return 0;
  std::memcpy(buffer, w.data(), units * 2);
  buffer[units] = 0;
  return int(units + 1);
}

int TSemBase::StringUnicode8(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  std::u16string_view w;
  std::u16string converted;
  if (type_ == kSemLongUnicode)
    w = WideAt(value_ + 4, size_t(std::max(0, Get<int32_t>(value_))));
  else if (type_ == kSemUnicode)
    w = WideAt(value_, scale_);
  else {
    char text[260];
    if (!StringValue(text, sizeof text)) return 0;
    converted = AnsiToUtf16(text);
    int limit = std::min(size, 8192) / 2;
    if (converted.size() > size_t(std::max(0, limit - 1))) converted.resize(size_t(std::max(0, limit - 1)));
    w = converted;
  }
  std::string utf8 = CutUtf8(Utf16ToUtf8(w), size_t(std::min(size, 8192)) - 1);
  std::memcpy(buffer, utf8.data(), utf8.size());
  buffer[utf8.size()] = 0;
  if (type_ == kSemUnicode) return 1;
  return int(utf8.size() + 1);
}

int TSemBase::QuidValue(INT64TWO* guid) const {
  if (!guid) return 0;
  if (type_ == kSemGuid) {
    std::memcpy(guid, value_, 16);
    return 1;
  }
  std::string text;
  if (Is8Bit() && strnlen(value_, size_t(scale_) + 1) == 32)
    text.assign(value_, 32);
  else if (type_ == kSemUnicode && WideAt(value_, scale_).size() == 32)
    text = NarrowDigits(WideAt(value_, scale_));
  else
    return 0;
  return StringToGUID(text.c_str(), guid);
}

int TSemBase::Compare(const TSemBase* b, int mode) const {
  if (!b) return kCmpNone;
  auto numeric = [&]() -> int {
    double d = DoubleValue() - b->DoubleValue();
    return d < -1e-8 ? kCmpLess : d > 1e-8 ? kCmpMore : kCmpEqual;
  };
  auto text8 = [&](const char* a, const char* t) -> int {
    if (mode == -1) return std::strstr(a, t) ? kCmpEqual : kCmpNoMatch;
    return CompareTemplateString(a, t);
  };
  auto text16 = [&](const char16_t* a, const char16_t* t) -> int {
    if (mode == -1) return std::u16string_view(a).find(t) != std::u16string_view::npos ? kCmpEqual : kCmpNoMatch;
    return CompareStringUn(a, t);
  };
  char a8[260], b8[260];
  char16_t a16[260], b16[260];
  bool aWide = IsUnicode(), bWide = b->IsUnicode();
  if (aWide) {
    if (!b->StringUnicode(b16, sizeof b16)) return numeric();
    StringUnicode(a16, sizeof a16);
    return text16(a16, b16);
  }
  if (Is8Bit()) {
    StringValue(a8, sizeof a8);
    if (bWide) {
      std::u16string w = AnsiToUtf16(a8);
      CopyToWideBuffer(a16, sizeof a16, w);
      b->StringUnicode(b16, sizeof b16);
      return text16(a16, b16);
    }
    if (b->Is8Bit()) {
      b->StringValue(b8, sizeof b8);
      return text8(a8, b8);
    }
    if (mode == 0 || !b->StringValue(b8, sizeof b8)) return numeric();
    return text8(a8, b8);
  }
  if (bWide) {
    if (mode == 0 || !StringUnicode(a16, sizeof a16)) return numeric();
    b->StringUnicode(b16, sizeof b16);
    return text16(a16, b16);
  }
  if (b->Is8Bit()) {
    b->StringValue(b8, sizeof b8);
    if (mode != 0 && StringValue(a8, sizeof a8)) return text8(a8, b8);
    if (std::strchr(b8, '*')) {
      char a4096[4096];
      StringValue(a4096, sizeof a4096);
      return CompareTemplateString(a4096, b8);
    }
  }
  return numeric();
}

int CompareTemplateString(const char* text, const char* pattern) {
  if (!text || !pattern) return kCmpNone;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(pattern);
  size_t m = Significant(s), n = Significant(t);
  unsigned char lead = t[0];
  bool leads = lead == '%' || lead == '*';
  if (leads && n < 2) return kCmpEqual;
  if (leads) {
    bool again = false;
    for (size_t i = 1; i < n; ++i) again |= t[i] == lead;
    if (again) {
      size_t middle = n - 2;
      if (m + 3 < n) return kCmpLess;
      for (size_t q = 0; q + middle <= m; ++q) {
        size_t k = 0;
        while (k < middle && Fold8(s[q + k]) == Fold8(t[1 + k])) ++k;
        if (k == middle) return kCmpEqual;
      }
      return kCmpNoMatch;
    }
    if (m + 1 < n) return kCmpLess;
    return CompareBytes(s + m - (n - 1), t + 1, n - 1);
  }
  if (n >= 3 && t[n - 1] == '%' && t[n - 2] == '%') {
    if (m + 2 < n) return kCmpLess;
    return CompareBytes(s, t, n - 2);
  }
  return MatchGeneral(s, m, t, n, Fold8);
}

int CompareStringUn(const char16_t* text, const char16_t* pattern) {
  if (!text || !pattern) return kCmpNone;
  return MatchGeneral(text, Significant(text), pattern, Significant(pattern), Fold16);
}

int WcsiCmp(const char16_t* a, const char16_t* b) {
  if (!a || !b) return 1;
  for (;; ++a, ++b) {
    char16_t x = Fold16(*a), y = Fold16(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

int StringToGUID(const char* text, void* guid) {
  if (!text || !guid) return 0;
  unsigned char bytes[16];
  for (int i = 0; i < 32; ++i) {
    char c = text[i];
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return 0;
    if (i % 2 == 0)
      bytes[i / 2] = uint8_t(v << 4);
    else
      bytes[i / 2] |= uint8_t(v);
  }
  if (text[32]) return 0;
  std::memcpy(guid, bytes, 16);
  return 1;
}

int GUIDToString(const void* guid, char* buffer) {
  if (!guid || !buffer) return 0;
  static const char hex[] = "0123456789ABCDEF";
  const unsigned char* b = static_cast<const unsigned char*>(guid);
  for (int i = 0; i < 16; ++i) {
    buffer[2 * i] = hex[b[i] >> 4];
    buffer[2 * i + 1] = hex[b[i] & 15];
  }
  buffer[32] = 0;
  return 33;
}

int CreateTheGUID(INTQUAD* guid) {
  if (!guid) return 0;
  GUID g;
  if (!NewGuid(g)) return 0;
  std::memcpy(guid, &g, 16);
  return 1;
}

}  // namespace kst
