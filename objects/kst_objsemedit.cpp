// Changing an object's semantics through the handle: values appended and
// replaced in the type the classifier prescribes, long texts in pieces,
// formulas, and the default, obligatory and allowed semantics of the kind.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "kstmap/datetime.h"
#include "kstmap/degrees.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objwrite.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

bool Active(TMapRsc* rsc) { return rsc && rsc->IsActive(); }
bool IsView(int code) { return code >= int(kSemViewFirst) && code <= int(kSemViewLast); }
// Both types hold computed values. They differ in UpdateSemanticByFormula, which refreshes 22 on
// every call and 23 on request only.
bool IsFormula(int type) { return type == 22 || type == 23; }

// A decimal integer: one digit, or a first character 1..9, '+' or '-'
// followed only by digits.
bool IsDecimalInteger(const char* t) {
  if (!t || !*t) return false;
  // A lone digit, "0" included, is settled here, which also refuses a lone sign. A longer text may
  // not start with zero: "-12" passes, "05" does not and is then looked up as a name by the
  // callers.
  if (t[1] == 0) return *t >= '0' && *t <= '9';
  if (!((*t >= '1' && *t <= '9') || *t == '+' || *t == '-')) return false;
  for (const char* p = t + 1; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// Leading blanks and a sign allowed, reading stops at the first non-digit.
int32_t ReadInteger(const char* t) {
  long long v = 0;
  ParseInteger(t ? t : "", &v);
  // Values outside 32 bits stick to the nearest limit instead of wrapping: "3000000000" gives
  // 2147483647.
  return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Without an active classifier the type is 0, which has no case of its own in the switches below,
// so the value is handled as plain text.
int TObjectInfo::TypeOf(int code) {
  TMapRsc* rsc = Resource();
  return Active(rsc) ? rsc->GetSemType(uint32_t(code)) : 0;
}

// Without an active classifier a code counts as repeatable, so no append removes an existing value
// on a mere guess.
int TObjectInfo::SemanticReply(int code) {
  TMapRsc* rsc = Resource();
  return Active(rsc) ? rsc->GetSemReply(code) : 1;
}

int TObjectInfo::NumberFromText(int code, const char* text, double& value) {
  // At most 255 bytes are read, and the first comma becomes a point so that both decimal marks are
  // understood.
  std::string t(text, strnlen(text, 255));
  size_t comma = t.find(',');
  if (comma != std::string::npos) t[comma] = '.';
  value = 0.0;
  ParseDouble(t, &value);
  TMapRsc* rsc = Resource();
  int d = Active(rsc) ? rsc->GetSemValuePoleDecimal(uint32_t(code)) : 0;
  // Rounds to the decimals the classifier sets by printing and reading back: with d = 2 the format
  // is "%.2lf" and "3,14159" ends as 3.14. The cap of 16 decimals keeps even the largest double,
  // 309 digits before the point, within the 400 bytes.
  if (d > 0) {
    char format[16], printed[400];
    std::snprintf(format, sizeof format, "%%.%ilf", std::min(d, 16));
    FormatDouble(printed, sizeof printed, format, value);
    ParseDouble(printed, &value);
  }
  return 1;
}

// Stores the text as ANSI blocks: one below 256 bytes, else in pieces of at
// most 254 characters cut before a blank or comma at position 128 or later.
int TObjectInfo::AppendText(int code, const char* text, int size) {
  if (size < 256) return semn_.Append(code, text, size, kSemAnsi) ? 1 : 0;
  const char* rest = text;
  int left = size;
  while (left >= 256) {
    // The size may be larger than the text, as when SetSemanticValueUnicode passes 4096. A zero
    // within the next 255 bytes means the remainder fits one block, so the loop leaves it to the
    // final append.
    const void* zero = std::memchr(rest, 0, 255);
    if (zero) break;
    int cut = 254;
    for (int i = 254; i >= 128; --i)
      if (rest[i] == ' ' || rest[i] == ',') {
        cut = i;
        break;
      }
    if (!semn_.Append(code, rest, cut + 1 <= 255 ? cut : 254, kSemAnsi)) return 0;
    // Moving by cut, not cut + 1, keeps the blank or comma as the first character of the next
    // piece, so the joined pieces give the text back. For 300 characters with the last suitable
    // blank at 200, the pieces have 200 and 100 characters.
    rest += cut;
    left -= cut;
  }
  int last = int(strnlen(rest, size_t(left)));
  return semn_.Append(code, rest, last + 1, kSemAnsi) ? 1 : 0;
}

// Without a map the value is stored as plain text. With one, the classifier's type decides the
// stored form, and a code that may not repeat first loses its earlier values. Returns the new
// number of semantics, or 0 on failure.
int TObjectInfo::AppendSemantic(int code, const char* text, int size) {
  if (!text) return 0;
  if (size <= 0) size = int(std::strlen(text)) + 1;
  if (!semn_.Address() && !semn_.Allocate(4096)) return 0;
  bool ok;
  int type = 0;
  if (!map_) {
    ok = AppendText(code, text, size);
  } else {
    type = TypeOf(code);
    if (!SemanticReply(code)) {
      for (char* p = semn_.FindCode(code); p; p = semn_.FindCode(code)) {
        TSemBase* v = semn_.Walker().Value(p);
        // A type 0 value of this size ends the removal and stays, so further pieces of a long text
        // can be appended under the same code one after another.
        if (type == 0 && (v->StringSize() == 254 || v->StringSize() == 255)) break;
        if (!semn_.Delete()) break;
      }
    }
    TMapRsc* rsc = Resource();
    switch (type) {
      case 22:
      case 23: {
        TSemBlock block;
        block.Code(code);
        block.Value(short(0));
        head_.Flags |= 1;
        char16_t result[2048] = {};
        // The caller's text is ignored for a formula. Kind 1 means a text result in the local
        // buffer; a number comes back in the block, which holds zero in advance so that a formula
        // without a result still leaves a semantic to refresh later.
        int kind = GetSemanticValueByFormula(rsc, code, block, result, sizeof result);
        ok = kind == 1 ? semn_.Append(code, result, 0) != 0 : semn_.Append(block) != 0;
        if (!ok) return 0;
        semn_.Walker().IsDirty(1);
        return SemanticAmount();
      }
      case 1: {
        double v;
        NumberFromText(code, text, v);
        ok = semn_.Append(code, v) != 0;
        break;
      }
      case 12:
      case 21:
        ok = semn_.Append(code, text, size, kSemInt32) != 0;
        break;
      case 16:
        // The order matters: digits are taken as the value itself, then the text is sought among
        // the names of the value list, and only a text that is neither is stored as it stands. A
        // lookup result of 0 counts as not found.
        if (IsDecimalInteger(text)) {
          ok = semn_.Append(code, text, size, kSemInt32) != 0;
        } else if (int value = rsc->GetClassificatorCodeByName(uint32_t(code), text)) {
          ok = semn_.Append(code, int32_t(value)) != 0;
        } else {
          ok = AppendText(code, text, size);
        }
        break;
      case 17: {
        // Zero stands for a date that could not be read; the text is then kept instead of a false
        // date.
        int date = mapDateToLong(text);
        ok = date ? semn_.Append(code, int32_t(date)) != 0 : AppendText(code, text, size);
        break;
      }
      case 18:
        ok = semn_.Append(code, mapAngleToRadian(text)) != 0;
        break;
      case 19: {
        int time = mapTimeToLong(text);
        // A result above 249999 is not accepted as a time, and the original text is stored in its
        // place.
        ok = time <= 249999 ? semn_.Append(code, int32_t(time)) != 0 : AppendText(code, text, size);
        break;
      }
      default:
        ok = AppendText(code, text, size);
    }
  }
  if (!ok) return 0;
  // The state bit tells that the object carries a view semantic. It has to follow each change of
  // semantics; RecomputeSemanticFlags rebuilds it after a deletion.
  if (IsView(code)) head_.State |= kStateBySemantic;
  semn_.Walker().IsDirty(1);
  return SemanticAmount();
}

// Stores a ready block as given: no conversion to the classifier's type, and no removal of an
// earlier value when the code may not repeat. Callers who need those rules use the text or number
// forms.
int TObjectInfo::AppendSemantic(TSemBlock& block) {
  if (!semn_.Address() && !semn_.Allocate(4096)) return 0;
  if (!semn_.Append(block)) return 0;
  if (IsView(block.Code())) head_.State |= kStateBySemantic;
  if (IsFormula(TypeOf(block.Code()))) head_.Flags |= 1;
  semn_.Walker().IsDirty(1);
  return SemanticAmount();
}

// A number appended in place of a non-repeatable code's first value; a
// formula semantic takes the computed value instead (the long form answers
// the append's own result for it).
int TObjectInfo::AppendNumber(int code, const TSemBlock& value, bool longForm) {
  if (!semn_.Address() && !semn_.Allocate(4096)) return 0;
  if (map_) {
    if (!SemanticReply(code) && semn_.FindCode(code)) semn_.Delete();
    if (IsFormula(TypeOf(code))) {
      head_.Flags |= 1;
      TSemBlock block;
      block.Code(code);
      // With no text buffer passed, a text result also lands in the block, so one append serves
      // every kind. When the formula gives nothing, control goes on to store the caller's number.
      if (GetSemanticValueByFormula(Resource(), code, block, nullptr, 0)) {
        int r = semn_.Append(block);
        if (!r && !longForm) return 0;
        semn_.Walker().IsDirty(1);
        return longForm ? r : SemanticAmount();
      }
    }
  }
  if (!semn_.Append(value)) return 0;
  if (IsView(code)) head_.State |= kStateBySemantic;
  semn_.Walker().IsDirty(1);
  return SemanticAmount();
}

int TObjectInfo::AppendSemanticDouble(int code, double& value) {
  TSemBlock block;
  block.Code(code);
  block.Value(value);
  return AppendNumber(code, block, false);
}

int TObjectInfo::AppendSemanticLong(int code, int32_t value) {
  TSemBlock block;
  block.Code(code);
  block.GetData()->Scale(0);
  block.Value(value);
  return AppendNumber(code, block, true);
}

namespace {

// Replaces the value of semantic n by the block, growing the record when
// it does not fit.
int ReplaceBlock(TSemnEdit& semn, int n, const TSemBlock& block) {
  if (!semn.GoNumber(n)) return 0;
  if (semn.Update(block)) return 1;
  // Update works on the current semantic, so after the record is reallocated the position has to
  // be set again before the second try.
  if (!semn.ReAllocate(semn.Length() + block.Length() + 64) || !semn.GoNumber(n)) return 0;
  return semn.Update(block) ? 1 : 0;
}

}  // namespace

// Unlike AppendSemantic this needs a map and an active classifier, and it answers 1 or 0 instead
// of a count. The code stays the same; only the value at position n is replaced, in the type the
// classifier prescribes.
int TObjectInfo::SetSemanticValue(int n, const char* text, int size) {
  TMapRsc* rsc = Resource();
  if (!map_ || !semn_.Address() || !text || !Active(rsc)) return 0;
  int code = SemanticCode(n);
  if (!code) return 0;
  if (size <= 0) size = int(std::strlen(text)) + 1;
  int type = rsc->GetSemType(uint32_t(code));
  TSemBlock block;
  block.Code(code);
  int r = 0;
  switch (type) {
    case 1: {
      double v;
      NumberFromText(code, text, v);
      block.Value(v);
      r = ReplaceBlock(semn_, n, block);
      break;
    }
    case 16:
      // A name of the semantic's value list stores its value (a number
      // written as digits is taken as it stands).
      if (!IsDecimalInteger(text)) {
        if (int value = rsc->GetClassificatorCodeByName(uint32_t(code), text)) {
          block.GetData()->Scale(0);
          block.Value(int32_t(value));
          r = ReplaceBlock(semn_, n, block);
          break;
        }
      }
      // A text that is no name of the list is read as a number up to its first non-digit, so "12b"
      // stores 12.
      [[fallthrough]];
    case 12:
      block.GetData()->Scale(0);
      block.Value(ReadInteger(text));
      r = ReplaceBlock(semn_, n, block);
      break;
    case 17: {
      int date = mapDateToLong(text);
      if (!date) {
        r = semn_.GoNumber(n) && semn_.ReplyValue(text, size) ? 1 : 0;
      } else {
        block.GetData()->Scale(0);
        block.Value(int32_t(date));
        r = ReplaceBlock(semn_, n, block);
      }
      break;
    }
    case 18:
      block.Value(mapAngleToRadian(text));
      r = ReplaceBlock(semn_, n, block);
      break;
    case 19: {
      int time = mapTimeToLong(text);
      if (time > 249999) {
        r = semn_.GoNumber(n) && semn_.ReplyValue(text, size) ? 1 : 0;
      } else {
        block.GetData()->Scale(0);
        block.Value(int32_t(time));
        r = ReplaceBlock(semn_, n, block);
      }
      break;
    }
    default:
      // The second length test is needed because size can exceed the text. Long text of a
      // non-repeatable code is removed and appended in pieces, so it need not stay at position n;
      // a repeatable code is replaced in place, since removing the code would take its other
      // values along.
      if (size >= 256 && strnlen(text, 256) >= 256 && !SemanticReply(code)) {
        RemoveCode(code);
        r = AppendText(code, text, size);
      } else {
        r = semn_.GoNumber(n) && semn_.ReplyValue(text, size) ? 1 : 0;
      }
  }
  if (r) semn_.Walker().IsDirty(1);
  return r;
}

int TObjectInfo::SetSemanticValueUnicode(int n, const char16_t* text, int size) {
  if (!text) return 0;
  size_t chars = WideLength(text);
  // Lengths here are bytes with the terminating zero counted, so a smaller size from the caller
  // shortens the text. The ANSI form is tried up to 509 bytes, that is up to 253 characters: 253
  // give 508, 254 already give 510.
  int length = int((chars + 1) * 2);
  if (size > 0 && size < length) length = size;
  bool ansi = length <= 509;
  int oem = OemCodePage();
  for (size_t i = 0; ansi && i < chars && i < 4094; ++i) {
    char16_t c = text[i];
    // Accepts characters with a known narrow form: ASCII, the signs « ° » №, and Cyrillic letters
    // only if the system's OEM page is a Cyrillic one. One other character turns the whole text to
    // the wide path.
    bool ok = c < 0x7F || c == 0x00AB || c == 0x00B0 || c == 0x00BB || c == 0x2116 ||
              (c >= 0x0400 && c <= 0x045E && (oem == 866 || oem == 1251));
    ansi = ok;
  }
  std::u16string_view view(text, std::min<size_t>(chars, size_t(length / 2)));
  if (ansi) {
    std::string converted = Utf16ToAnsi(view).substr(0, 4095);
    return SetSemanticValue(n, converted.c_str(), 4096);
  }
  int code = SemanticCode(n);
  // Any type but 0 is converted to narrow text even after failing the test above, because numbers,
  // dates and list names are parsed from narrow text. Only plain text goes on to be stored as
  // UTF-16.
  if (map_ && code && Active(Resource()) && TypeOf(code) != 0) {
    std::string converted = Utf16ToAnsi(view).substr(0, 4095);
    return SetSemanticValue(n, converted.c_str(), 4096);
  }
  if (!code) return 0;
  int r;
  if (length >= 255 && !SemanticReply(code)) {
    RemoveCode(code);
    r = semn_.Append(code, text, length) ? 1 : 0;
  } else {
    r = semn_.ReplyValue(n, text, length) ? 1 : 0;
  }
  if (r) semn_.Walker().IsDirty(1);
  return r;
}

int TObjectInfo::SetSemanticCode(int n, int code) {
  if (!semn_.Address() || !map_) return 0;
  char* p = semn_.GoNumber(n);
  if (!p) return 0;
  if (IsFormula(TypeOf(code))) head_.Flags |= 1;
  // The code lies in the first two bytes of the record's entry, low byte first: 300 is written as
  // 0x2C, 0x01.
  p[0] = char(code & 0xFF);
  p[1] = char((code >> 8) & 0xFF);
  semn_.Walker().IsDirty(1);
  return 1;
}

// Scans all semantics, because a bit may be dropped only when no other view or formula semantic is
// left to justify it.
int TObjectInfo::RecomputeSemanticFlags() {
  bool view = false, formula = false;
  int count = SemanticAmount();
  for (int n = 1; n <= count; ++n) {
    int code = SemanticCode(n);
    view = view || IsView(code);
    formula = formula || IsFormula(TypeOf(code));
  }
  head_.State = uint16_t(view ? head_.State | kStateBySemantic : head_.State & ~kStateBySemantic);
  head_.Flags = uint16_t(formula ? head_.Flags | 1 : head_.Flags & ~1);
  return 1;
}

int TObjectInfo::DeleteSemantic(int n) {
  if (!semn_.Address()) return 0;
  if (n == -1) {
    semn_.Clear();
    head_.State &= uint16_t(~kStateBySemantic);
    head_.Flags &= uint16_t(~1);
    semn_.Walker().IsDirty(1);
    return 1;
  }
  // The code is read before the deletion, since afterwards position n belongs to the next
  // semantic. It decides whether the flags have to be rebuilt.
  int code = SemanticCode(n);
  if (!code && !semn_.GoNumber(n)) return 0;
  if (!semn_.GoNumber(n)) return 0;
  int r = semn_.Delete();
  if (r) {
    semn_.Walker().IsDirty(1);
    if (IsView(code) || IsFormula(TypeOf(code))) RecomputeSemanticFlags();
  }
  return r;
}

int TObjectInfo::AlignSemantic() {
  int count = SemanticAmount();
  if (count < 2) return 0;
  std::vector<std::pair<int, std::string>> values;
  for (int n = 1; n <= count; ++n) {
    char text[264] = {};
    SemanticValue(n, text, 264);
    values.emplace_back(SemanticCode(n), text);
  }
  // All values are already copied out as text, so the record can be emptied and refilled in the
  // same order. Going through AppendSemantic gives each value its prescribed type, and of a
  // repeated code that may not repeat the later value replaces the earlier.
  semn_.Clear();
  for (auto& [code, text] : values) AppendSemantic(code, text.c_str(), 0);
  semn_.Walker().IsDirty(1);
  return 0;
}

// The installed evaluator's answer selects the form: 4 is an integer read from text, 8 a double, 0
// no result, the rest text. Returns 4, 8 or 1 accordingly, and 0 when there is no evaluator or no
// value.
int TObjectInfo::GetSemanticValueByFormula(TMapRsc* rsc, int code, TSemBlock& block, char16_t* text, int size) {
  FormulaAccess f = CurrentFormulaAccess();
  if (!rsc || !f.value) return 0;
  double number = 0;
  std::vector<char16_t> buffer(2048, 0);
  int length = 2048;
  int kind = f.value(rsc, this, code, &number, buffer.data(), &length);
  if (kind == 4) {
    block.Code(code);
    block.GetData()->Scale(0);
    block.Value(ReadInteger(Utf16ToAnsi(std::u16string(buffer.data(), WideLength(buffer.data(), 2047))).c_str()));
    return 4;
  }
  if (kind == 8) {
    block.Code(code);
    block.Value(number);
    block.GetData()->Scale(0);
    return 8;
  }
  if (kind == 0) {
    // A zero answer with a length above 2048 means the buffer was too small, and one retry
    // follows. A length of 5000 gives a buffer of 6024 characters, of which 6000 are announced.
    if (length <= 2048) return 0;
    buffer.assign(size_t(length) + 1024, 0);
    length += 1000;
    kind = f.value(rsc, this, code, &number, buffer.data(), &length);
    if (!kind) return 0;
  }
  std::u16string result(buffer.data(), WideLength(buffer.data(), buffer.size() - 1));
  // A text result goes either to the caller's buffer or to the block, never to both, and the block
  // takes at most 127 characters.
  if (text && size >= 2) {
    CopyToWideBuffer(text, size_t(size), result);
  } else {
    block.Code(code);
    if (result.size() > 127) result.resize(127);
    block.Value(result.c_str());
  }
  return 1;
}

int TObjectInfo::UpdateSemanticByFormula(int all) {
  TMapRsc* rsc = Resource();
  if (!map_ || !rsc) return 0;
  int changed = 0;
  int count = SemanticAmount();
  for (int n = 1; n <= count; ++n) {
    int code = SemanticCode(n);
    int type = TypeOf(code);
    if (!(type == 22 || (type == 23 && all))) continue;
    head_.Flags |= 1;
    TSemBlock block;
    block.Code(code);
    block.GetData()->Scale(0);
    block.Value(int32_t(0));
    if (!GetSemanticValueByFormula(rsc, code, block, nullptr, 0)) continue;
    TSemBlock stored;
    // A comparison result of 2 is treated as equal. Skipping such values keeps the record from
    // being marked changed and the count from growing when a formula gives the same result again.
    if (!BlockOf(n, stored) || stored.GetData()->Compare(block.GetData(), 0) == 2) continue;
    if (ReplaceBlock(semn_, n, block)) {
      ++changed;
      semn_.Walker().IsDirty(1);
    }
  }
  return changed;
}

int TObjectInfo::AppendDefaultSemantic() {
  TMapRsc* rsc = Resource();
  int kind = desc_.Code();
  if (!map_ || !desc_.Ident() || !Active(rsc) || !kind) return 0;
  int before = SemanticAmount();
  char def[256];
  int lim = rsc->GetObjLimSemCount(kind);
  for (int i = 1; i <= lim; ++i) {
    int code = rsc->GetObjLimSem(kind, i);
    if (!code || FindCodeNumber(code)) continue;
    // Emptied on each pass, so that the default of the previous code cannot be stored under this
    // one if nothing is written.
    def[0] = 0;
    rsc->GetDefValueSemantic(kind, uint32_t(code), def, sizeof def);
    if (!AppendSemantic(code, def, 0)) return 0;
  }
  int must = rsc->GetObjMustSemCount(kind);
  for (int i = 1; i <= must; ++i) {
    int code = rsc->GetObjMustSem(kind, i);
    if (!code || FindCodeNumber(code)) continue;
    if (code == int(kSemDateCreate) || code == int(kSemTimeCreate)) {
      std::time_t now = std::time(nullptr);
      std::tm utc{};
      gmtime_r(&now, &utc);
      // Date and time are packed into decimal digits in UTC: 5 March 2024 becomes 20240305, and
      // 09:07:30 becomes 90730.
      int32_t value = code == int(kSemDateCreate)
                          ? (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday
                          : utc.tm_hour * 10000 + utc.tm_min * 100 + utc.tm_sec;
      if (!semn_.Address() && !semn_.Allocate(4096)) return 0;
      if (!semn_.Append(code, value)) return 0;
      semn_.Walker().IsDirty(1);
    } else if (IsFormula(TypeOf(code))) {
      // The empty text is only a placeholder, as AppendSemantic computes the value of a formula
      // itself. Obligatory codes of other types get no value in this loop.
      if (!AppendSemantic(code, "", 0)) return 0;
    }
  }
  CheckOjectGUID();
  return SemanticAmount() - before;
}

// Answers 1 when nothing stands in the way, also for a kind without obligatory or limited
// semantics, so the result is no count. Values appended before a failure remain in the record.
int TObjectInfo::AppendMustSemantic() {
  TMapRsc* rsc = Resource();
  if (!map_ || !desc_.Ident() || !Active(rsc)) return 0;
  int kind = desc_.Code();
  int must = rsc->GetObjMustSemCount(kind), lim = rsc->GetObjLimSemCount(kind);
  if (!must && !lim) return 1;
  char def[256];
  for (int i = 1; i <= lim; ++i) {
    int code = rsc->GetObjLimSem(kind, i);
    if (!code || rsc->GetObjCanSem(kind, uint32_t(code)) == 2 || FindCodeNumber(code)) continue;
    def[0] = 0;
    rsc->GetDefValueSemantic(kind, uint32_t(code), def, sizeof def);
    if (!AppendSemantic(code, def, 0)) return 0;
  }
  for (int i = 1; i <= must; ++i) {
    int code = rsc->GetObjMustSem(kind, i);
    int type = TypeOf(code);
    if (!code || FindCodeNumber(code)) continue;
    // Only numeric, list and formula types are filled in; obligatory codes of other types, such as
    // plain text, are passed over.
    if (type != 1 && type != 12 && type != 16 && !IsFormula(type)) continue;
    def[0] = 0;
    rsc->GetDefValueSemantic(kind, uint32_t(code), def, sizeof def);
    if (!AppendSemantic(code, def, 0)) return 0;
  }
  return 1;
}

namespace {

bool Contains(const std::vector<int>& list, int code) { return std::find(list.begin(), list.end(), code) != list.end(); }

}  // namespace

int TObjectInfo::IsAvailableSemantic() {
  TMapRsc* rsc = Resource();
  if (!map_ || !desc_.Ident() || !Active(rsc)) return 0;
  std::vector<int> codes;
  int count = std::min(SemanticAmount(), 1024);
  for (int n = 1; n <= count; ++n) {
    int code = SemanticCode(n);
    // A held code that may repeat can be added again, which settles the question without looking
    // at the classifier's lists.
    if (rsc->GetSemReply(code)) return 1;
    codes.push_back(code);
  }
  int kind = desc_.Code();
  if (kind) {
    for (int i = 1, m = rsc->GetObjMustSemCount(kind); i <= m; ++i)
      if (!Contains(codes, rsc->GetObjMustSem(kind, i))) return 1;
    for (int i = 1, m = rsc->GetObjPosSemCount(kind); i <= m; ++i)
      if (!Contains(codes, rsc->GetObjPosSem(kind, i))) return 1;
    return 0;
  }
  int layer = desc_.Segment();
  for (int i = 1, m = rsc->GetSegSemCount(layer); i <= m; ++i)
    if (!Contains(codes, int(rsc->GetSegSemCode(layer, i)))) return 1;
  return 0;
}

int TObjectInfo::AvailableSemantic(int* codes, int max) {
  if (max < 1 || !codes) return 0;
  error_ = 0;
  if (!map_ || !desc_.Ident()) {
    error_ = kObjErrNoData;
    return 0;
  }
  TMapRsc* rsc = Resource();
  if (!Active(rsc)) return 0;
  std::vector<int> held;
  int count = std::min(SemanticAmount(), 1024);
  for (int n = 1; n <= count; ++n) {
    int code = SemanticCode(n);
    // Only codes that may not repeat are remembered as held, so a repeatable one is offered again
    // although the object has it.
    if (!rsc->GetSemReply(code)) held.push_back(code);
  }
  std::vector<int> out;
  auto add = [&](int code, bool unique) {
    // The possible list may name a code the obligatory one already gave, hence the unique test.
    // With 5 held, obligatory 5 and 7 and possible 7 and 9, the result is 7, 9.
    if (int(out.size()) >= max || !code || Contains(held, code) || (unique && Contains(out, code))) return;
    out.push_back(code);
  };
  int kind = desc_.Code();
  if (kind) {
    for (int i = 1, m = rsc->GetObjMustSemCount(kind); i <= m; ++i) add(rsc->GetObjMustSem(kind, i), false);
    for (int i = 1, m = rsc->GetObjPosSemCount(kind); i <= m; ++i) add(rsc->GetObjPosSem(kind, i), true);
  } else {
    // An object without a classifier code is offered the semantics of its layer, followed by the
    // possible list kept under kind 0.
    int layer = desc_.Segment();
    for (int i = 1, m = rsc->GetSegSemCount(layer); i <= m; ++i) add(int(rsc->GetSegSemCode(layer, i)), false);
    for (int i = 1, m = rsc->GetObjPosSemCount(0); i <= m; ++i) add(rsc->GetObjPosSem(0, i), false);
  }
  std::copy(out.begin(), out.end(), codes);
  return int(out.size());
}

int TObjectInfo::AvailableSemanticCount() {
  std::vector<int> codes(1024, 0);
  return AvailableSemantic(codes.data(), 1024);
}

int TObjectInfo::AvailableSemanticCode(int i) {
  std::vector<int> codes(1024, 0);
  int count = AvailableSemantic(codes.data(), 1024);
  return i >= 1 && i <= count ? codes[size_t(i - 1)] : 0;
}

int TObjectInfo::AvailableMustSemantic(int32_t* codes, int max) {
  TMapRsc* rsc = Resource();
  int kind = desc_.Code();
  if (!codes || max < 1 || !map_ || !desc_.Ident() || !Active(rsc) || !kind) return 0;
  int written = 0;
  for (int i = 1, m = rsc->GetObjMustSemCount(kind); i <= m && written < max; ++i) {
    int code = rsc->GetObjMustSem(kind, i);
    // Codes are written without gaps, since written moves on only for a missing code, and the loop
    // stops once max is reached.
    if (code && !FindCodeNumber(code)) codes[written++] = code;
  }
  return written;
}

}  // namespace kst
