// Text templates of the object interface: parsing, building from an
// object's semantics, and the list of templates handed to hosts.
#include "objects/kst_strformula.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipBlanks(const char* t, size_t i) {
  while (t[i] == ' ') ++i;
  return i;
}

// Appends `length` bytes when they fit whole before the terminator.
void AppendWhole(char* output, int size, int& used, const char* piece, int length) {
  // The test keeps one byte for the terminator: with size 8 and 5 bytes used, a piece of 2 goes in
  // and one of 3 is dropped. A shorter piece may still be added later.
  if (length <= 0 || used + length >= size) return;
  std::memcpy(output + used, piece, size_t(length));
  used += length;
  output[used] = 0;
}

// The map owns each template, keyed by its own address, which is also the handle value. The lock
// guards every access to the map.
struct FormulaList {
  std::mutex lock;
  std::unordered_map<TStringFormula*, std::unique_ptr<TStringFormula>> live;
};

FormulaList& Formulas() {
  static FormulaList* list = new FormulaList;  // outlives static destructors that may free one
  return *list;
}

}  // namespace

void TStringFormula::Clear() {
  std::memset(tokens_, 0, sizeof tokens_);
  count_ = 0;
  std::memset(text_, 0, sizeof text_);
}

int TStringFormula::LoadFormString(const char* text) {
  count_ = 0;
  if (!text) return 0;
  std::memset(text_, 0, sizeof text_);
  // At most 259 bytes are copied over the cleared buffer, so the last byte stays zero and ends the
  // scan.
  std::memcpy(text_, text, strnlen(text, sizeof text_ - 1));
  const char* t = text_;
  size_t i = 0;
  // Once 16 tokens are stored the scan stops, and later markers remain plain text that BuildString
  // copies out.
  while (t[i] && count_ < kTokenLimit) {
    if (t[i] != '%' || t[i + 1] != '#') {
      ++i;
      continue;
    }
    size_t start = i;
    size_t j = SkipBlanks(t, i + 2);
    if (!IsDigit(t[j])) {
      ++i;
      continue;
    }
    uint64_t code = 0;
    while (IsDigit(t[j])) {
      code = code * 10 + uint64_t(t[j] - '0');
      // Held at the limit so that a long run of digits cannot wrap round to another code.
      if (code > UINT32_MAX) code = UINT32_MAX;
      ++j;
    }
    // Blanks after the code belong to the token even without a bracket: "%#5 cm" builds as the
    // value followed directly by "cm".
    j = SkipBlanks(t, j);
    Token& token = tokens_[count_];
    std::memset(&token, 0, sizeof token);
    token.Code = uint32_t(code);
    if (t[j] == '[') {
      j = SkipBlanks(t, j + 1);
      // A bracket that opens straight onto another "%#" gives no default; the scan resumes at that
      // inner token.
      if (!(t[j] == '%' && t[j + 1] == '#')) {
        size_t d = 0;
        while (t[j] && t[j] != ']') {
          // Text beyond 127 bytes is skipped but still counts towards the token's length.
          if (d < sizeof token.Default - 1) token.Default[d++] = t[j];
          ++j;
        }
        if (t[j] == ']') ++j;
      }
    }
    // For "A%#12[none]B" the token gets Start 1 and Length 10, so the literal text resumes at "B".
    token.Start = int32_t(start);
    token.Length = int32_t(j - start);
    ++count_;
    i = j;
  }
  return count_;
}

int TStringFormula::BuildString(TObjectInfo* info, char* output, int size) {
  if (!output || size < 1) return 0;
  std::memset(output, 0, size_t(size));
  int used = 0;
  int textLength = int(strnlen(text_, sizeof text_ - 1));
  int head = count_ > 0 ? tokens_[0].Start : textLength;
  // The leading text is cut to the space available, whereas later pieces go in whole or not at
  // all.
  AppendWhole(output, size, used, text_, std::min(head, size - 1));
  for (int k = 0; k < count_; ++k) {
    const Token& token = tokens_[k];
    char value[257] = {};
    // A code above INT32_MAX does not fit the int argument and is looked up as 0.
    int n = info ? info->SemanticNumber(int(token.Code <= INT32_MAX ? token.Code : 0)) : 0;
    if (!n || !info->SemanticValueName(n, value, 256)) CopyToBuffer(value, sizeof value, token.Default);
    AppendWhole(output, size, used, value, int(strnlen(value, 256)));
    int from = token.Start + token.Length;
    int to = k + 1 < count_ ? tokens_[k + 1].Start : textLength;
    AppendWhole(output, size, used, text_ + from, to - from);
  }
  return 1;
}

HFORMULA ListFormula(const char* text) {
  if (!text) return 0;
  std::u16string wide = AnsiToUtf16(std::string_view(text, strnlen(text, 1023)));
  return ListFormulaUn(wide.c_str());
}

HFORMULA ListFormulaUn(const char16_t* text) {
  if (!text) return 0;
  std::string ansi = Utf16ToAnsi(std::u16string_view(text, WideLength(text, 1023)));
  if (ansi.empty()) return 0;
  if (ansi.size() > 1023) ansi.resize(1023);
  auto formula = std::make_unique<TStringFormula>();
  if (!formula->LoadFormString(ansi.c_str())) return 0;
  // Taken before the move below, which leaves formula empty.
  TStringFormula* raw = formula.get();
  FormulaList& list = Formulas();
  std::lock_guard<std::mutex> hold(list.lock);
  list.live.emplace(raw, std::move(formula));
  return reinterpret_cast<HFORMULA>(raw);
}

// The handle is only compared with the listed addresses, never dereferenced, so a stale value
// gives null.
TStringFormula* FormulaOf(HFORMULA h) {
  if (!h) return nullptr;
  auto* raw = reinterpret_cast<TStringFormula*>(h);
  FormulaList& list = Formulas();
  std::lock_guard<std::mutex> hold(list.lock);
  return list.live.count(raw) ? raw : nullptr;
}

void FreeFormula(HFORMULA h) {
  if (!h) return;
  // Declared before the guard, so the template is destroyed after the lock is released.
  std::unique_ptr<TStringFormula> dead;
  FormulaList& list = Formulas();
  std::lock_guard<std::mutex> hold(list.lock);
  auto at = list.live.find(reinterpret_cast<TStringFormula*>(h));
  if (at == list.live.end()) return;
  dead = std::move(at->second);
  list.live.erase(at);
}

int BuildFormulaStringUn(TStringFormula& formula, TObjectInfo& info, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  char built[1024];
  if (!formula.BuildString(&info, built, sizeof built)) return 0;
  std::u16string wide = AnsiToUtf16(built);
  // The size is in bytes: 10 leaves room for 4 code units and the zero.
  size_t n = std::min(wide.size(), size_t(size / 2 - 1));
  std::char_traits<char16_t>::copy(buffer, wide.data(), n);
  buffer[n] = 0;
  return int(n);
}

int BuildFormulaString(TStringFormula& formula, TObjectInfo& info, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  char built[1024];
  if (!formula.BuildString(&info, built, sizeof built)) return 0;
  std::string ansi = Utf16ToAnsi(AnsiToUtf16(built));
  size_t n = std::min(ansi.size(), size_t(size - 1));
  std::memcpy(buffer, ansi.data(), n);
  buffer[n] = 0;
  buffer[size - 1] = 0;
  return int(n);
}

}  // namespace kst
