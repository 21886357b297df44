#include "classifier/kst_rsc_formula_template.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_formula.h"
#include "classifier/kst_rsc_seams.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr const char16_t* kKeywords[kKeyCount] = {u"ObjectName", u"ObjectKey",    u"ObjectCode", u"LayerName",
                                                  u"LocalName",  u"SheetName",    u"Nomenclature", u"SheetGuid",
                                                  u"AreaData",   u"Security"};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

template <class Char>
bool Balanced(const Char* text) {
  int depth = 0;
  for (const Char* c = text; *c; ++c) depth += *c == '(' ? 1 : *c == ')' ? -1 : 0;
  return depth == 0;
}

// The output of the wide template: writes whole items while they fit,
// counts every character.
class WideOut {
 public:
  WideOut(char16_t* out, int size) : out_(size >= 1 ? out : nullptr), room_(size >= 2 ? size / 2 - 1 : 0) {
    if (out_) std::memset(out_, 0, size_t(size));
  }
  void Put(const char16_t* text, size_t length) {
    counted_ += length;
    if (full_ || !out_) return;
    if (written_ + length > room_) {
      full_ = true;
      return;
    }
    std::memcpy(out_ + written_, text, length * 2);
    written_ += length;
  }
  void Put(char16_t c) { Put(&c, 1); }
  int Bytes() const { return int(std::min<size_t>(counted_ * 2, INT32_MAX)); }

 private:
  char16_t* out_;
  size_t room_;
  size_t written_ = 0, counted_ = 0;
  bool full_ = false;
};

}  // namespace

const char16_t* RscTemplateKeywordName(int keyword) {
  return keyword >= 0 && keyword < kKeyCount ? kKeywords[keyword] : nullptr;
}

int AgregateStringUn(TMapRsc*, TObjectInfo* object, const char16_t* text, char16_t* output, int size,
                     int32_t& error) {
  if (!text) return 0;
  if (!Balanced(text)) return error = kFormulaErrBracket, 0;
  if (!object) return error = 0, 0;
  if (!output) size = 0;
  const RscObjectValueAccess& view = RscObjectValues();
  WideOut out(output, size);
  std::vector<char16_t> value(4096 + 1);
  size_t at = 0;
  while (text[at]) {
    const char16_t c = text[at];
    if (c != u'#') {
      out.Put(c);
      ++at;
      continue;
    }
    if (!text[at + 1]) break;  // a final "#" is dropped
    if (IsDigit(text[at + 1])) {
      // A semantic reference: up to 32 digits; codes beyond 65500 name no
      // semantic (and no digit run overflows the code).
      size_t p = at + 1;
      uint32_t code = 0;
      for (int digits = 0; digits < 32 && IsDigit(text[p]); ++digits, ++p)
        code = std::min<uint32_t>(code * 10 + uint32_t(text[p] - u'0'), 100000);
      std::vector<char16_t> found(4096, 0);
      int length = 0;
      if (code >= 1 && code <= 65500 && view.semanticText)
        length = view.semanticText(object, int(code), found.data(), int(found.size() * 2));
      length = std::clamp(length, 0, int(found.size()) - 1);
      if (length > 0) {
        found[size_t(length)] = 0;
        out.Put(found.data(), WideLength(found.data(), size_t(length)));
        if (text[p] == u'(') {
          while (text[p] && text[p] != u')') ++p;
          if (text[p]) ++p;
        }
      } else if (text[p] == u'(') {
        size_t q = p + 1;
        while (text[q] && text[q] != u')') ++q;
        out.Put(text + p + 1, q - p - 1);
        p = text[q] ? q + 1 : q;
      }
      at = p;
      continue;
    }
    // A keyword: the name runs to the next "#" or the end (259 characters at most).
    size_t end = at + 1;
    while (text[end] && text[end] != u'#') ++end;
    const size_t nameLength = std::min<size_t>(end - at - 1, 259);
    int match = -1;
    for (int k = 0; k < kKeyCount && match < 0; ++k) {
      const size_t n = std::char_traits<char16_t>::length(kKeywords[k]);
      if (nameLength < n) continue;
      bool same = true;
      for (size_t i = 0; i < n && same; ++i) same = Upper(text[at + 1 + i]) == Upper(kKeywords[k][i]);
      if (same) match = k;
    }
    if (match < 0) {
      out.Put(u'#');
      ++at;
      continue;
    }
    std::fill(value.begin(), value.end(), 0);
    int length = view.keyword ? view.keyword(object, match, value.data(), int((value.size() - 1) * 2)) : 0;
    length = std::clamp(length, 0, int(value.size()) - 1);
    out.Put(value.data(), WideLength(value.data(), size_t(length)));
    at = end;
  }
  return out.Bytes();
}

int AgregateString(TMapRsc* rsc, TObjectInfo* object, const char* text, char* output, int size, int32_t& error) {
  if (!text || !output || size <= 0) return 0;
  if (!Balanced(text)) return error = kFormulaErrBracket, 0;
  std::memset(output, 0, size_t(size));
  const RscObjectValueAccess& view = RscObjectValues();
  int written = 0;
  auto put = [&](char c) {
    if (written + 1 >= size) return false;
    output[written++] = c;
    return true;
  };
  size_t at = 0;
  while (text[at]) {
    if (text[at] != '#') {
      if (!put(text[at])) return error = kFormulaErrLimit, 0;
      ++at;
      continue;
    }
    size_t p = at + 1;
    uint32_t code = 0;
    while (text[p] >= '0' && text[p] <= '9') code = std::min<uint32_t>(code * 10 + uint32_t(text[p++] - '0'), 100000);
    if (p == at + 1 || text[p] != '(' || code < 1 || code > 65500 || !rsc || !rsc->GetTabSem(code))
      return error = kFormulaErrSemantic, 0;
    // The bracketed text ends at the matching ")", nested brackets counted.
    const size_t open = p;
    size_t close = open + 1;
    for (int depth = 1; text[close]; ++close) {
      depth += text[close] == '(' ? 1 : text[close] == ')' ? -1 : 0;
      if (!depth) break;
    }
    char found[1024] = {};
    int length = object && view.semanticTextAnsi ? view.semanticTextAnsi(object, int(code), found, sizeof found) : 0;
    length = std::clamp(length, 0, int(sizeof found) - 1);
    if (length > 0) {
      const size_t n = strnlen(found, size_t(length));
      if (written + int(n) >= size) return error = kFormulaErrLimit, 0;
      for (size_t i = 0; i < n; ++i) put(found[i]);
    } else {
      for (size_t i = open + 1; i < close; ++i)
        if (!put(text[i])) return error = kFormulaErrLimit, 0;
    }
    at = text[close] ? close + 1 : close;
  }
  return written;
}

int AgregateStringSizeUn(const char16_t* text) {
  if (!text) return 0;
  int bytes = 0;
  for (size_t i = 0; i < 128 && text[i]; ++i) bytes += text[i] == u'#' ? 2 + 512 : 2;
  return bytes;
}

int TMapRsc::AgregateStringUn(TObjectInfo* object, const char16_t* text, char16_t* output, int size,
                              int32_t& error) {
  return kst::AgregateStringUn(this, object, text, output, size, error);
}
int TMapRsc::AgregateString(TObjectInfo* object, const char* text, char* output, int size, int32_t& error) {
  return kst::AgregateString(this, object, text, output, size, error);
}
int TMapRsc::AgregateStringSizeUn(const char16_t* text) { return kst::AgregateStringSizeUn(text); }

}  // namespace kst
