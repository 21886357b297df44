// Reading an object's semantics through the handle: by number or by code
// and occurrence, as stored text, as numbers, as the classifier's display
// texts with units, joined long texts, and the classifier's descriptions.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_semantic_reader.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

bool Active(TMapRsc* rsc) { return rsc && rsc->IsActive(); }

// "%.<d>lf" for d decimal places.
std::string DecimalFormat(int d) {
  // The clamp to 0..16 keeps the result within the 16 bytes: the longest is "%.16lf", six
  // characters and the terminator. A d of 2 gives "%.2lf", and a negative d gives "%.0lf".
  char format[16];
  std::snprintf(format, sizeof format, "%%.%ilf", std::clamp(d, 0, 16));
  return format;
}

// Used where a value converts to 0.0: for these types the zero may only mean that the text is not
// a number.
bool IsTextType(int type) { return type == kSemDos || type > kSemDouble; }

const char kEmpty[] = "";
// One buffer shared by all handles. The pointer SemanticName returns leads here, so its text lasts
// only until the next successful call; copy it to keep it.
char gSemName[256];

}  // namespace

// Fills the caller's block and returns its address; on failure out stays as it was. The code is
// the first two bytes, low byte first: 0x39 0x30 gives 0x3039, or 12345. The uint8_t casts keep a
// byte above 127 from turning negative where char is signed.
TSemBlock* TObjectInfo::BlockOf(int n, TSemBlock& out) {
  if (!semn_.Address() || n < 1) return nullptr;
  char* p = semn_.GoNumber(n);
  if (!p) return nullptr;
  out = TSemBlock(uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)), semn_.Walker().Value(p));
  return &out;
}

// Numbers start at 1, so 0 can stand for a missing code or a record without semantics.
int TObjectInfo::FindCodeNumber(int code) {
  return semn_.Address() && semn_.FindCode(code) ? semn_.CurrentNumber() : 0;
}

int TObjectInfo::SemanticAmount() { return semn_.Address() ? semn_.Count() : 0; }

int TObjectInfo::SemanticCode(int n) {
  TSemBlock b;
  return BlockOf(n, b) ? b.Code() : 0;
}

int TObjectInfo::IsSemanticUnicode(int n) {
  if (!semn_.Address() || n < 1) return 0;
  char* p = semn_.GoNumber(n);
  return p && semn_.Walker().Value(p)->IsUnicode() ? 1 : 0;
}

// The result points at the value inside the record, not at a copy, so use it before the semantics
// are edited. code is set only when a value is found.
const TSemBase* TObjectInfo::ValueInRecord(int n, int& code) {
  if (!semn_.Address() || n < 1) return nullptr;
  char* p = semn_.GoNumber(n);
  if (!p) return nullptr;
  code = uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8));
  return semn_.Walker().Value(p);
}

// A value the classifier gives type 1 is printed with the classifier's number of decimals; any
// other goes out as its stored text. Without an active classifier the stored text is used too, but
// a handle without a map fails.
char* TObjectInfo::ValueText(int code, const TSemBase& value, char* buffer, int size) {
  if (!buffer || !map_ || size <= 0) return nullptr;
  TMapRsc* rsc = Resource();
  if (Active(rsc) && rsc->GetSemType(uint32_t(code)) == 1) {
    double x = value.DoubleValue();
    // A text value that converts to 0.0 falls through to its stored text, so a word is not
    // replaced by zeros. With two decimals a numeric zero prints as 0.00, while a text that
    // converts to 12.5 prints as 12.50.
    if (!(x == 0.0 && IsTextType(value.Type()))) {
      FormatDouble(buffer, size_t(size), DecimalFormat(rsc->GetSemValuePoleDecimal(uint32_t(code))).c_str(), x);
      return buffer;
    }
  }
  return value.StringValue(buffer, size) ? buffer : nullptr;
}

// The same choice as in ValueText. size counts bytes, not characters, so less than 2 cannot hold
// even the terminator.
int TObjectInfo::ValueTextUn(int code, const TSemBase& value, char16_t* buffer, int size) {
  if (!buffer || !map_ || size < 2) return 0;
  TMapRsc* rsc = Resource();
  if (Active(rsc) && rsc->GetSemType(uint32_t(code)) == 1) {
    double x = value.DoubleValue();
    if (!(x == 0.0 && IsTextType(value.Type()))) {
      std::string text = FormatDouble(DecimalFormat(rsc->GetSemValuePoleDecimal(uint32_t(code))).c_str(), x);
      return CopyToWideBuffer(buffer, size_t(size), AnsiToUtf16(text)) ? 1 : 0;
    }
  }
  return value.StringUnicode(buffer, size);
}

// Works on the caller's block alone and leaves the position in the record as it is; the map is
// still needed for the classifier's decimals.
char* TObjectInfo::SemanticBlockValue(TSemBlock* block, char* buffer, int size) {
  return block ? ValueText(block->Code(), *block->GetData(), buffer, size) : nullptr;
}

int TObjectInfo::SemanticBlockValueUn(TSemBlock* block, char16_t* buffer, int size) {
  return block ? ValueTextUn(block->Code(), *block->GetData(), buffer, size) : 0;
}

// The readers below take the value in place, so a long UTF-16 text is read
// whole rather than cut to what a block in memory holds.
char* TObjectInfo::SemanticValue(int n, char* buffer, int size) {
  int code = 0;
  const TSemBase* v = ValueInRecord(n, code);
  return v ? ValueText(code, *v, buffer, size) : nullptr;
}

// Returns n itself on success, so the result serves both as a flag and as the semantic's number.
int TObjectInfo::SemanticValueUnicode(int n, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  int code = 0;
  const TSemBase* v = ValueInRecord(n, code);
  return v && ValueTextUn(code, *v, buffer, size) ? n : 0;
}

// A missing semantic gives 0.0, just like a stored zero; where the difference matters, check
// SemanticCode, which is 0 for a missing number.
double TObjectInfo::SemanticDoubleValue(int n) {
  int code = 0;
  const TSemBase* v = ValueInRecord(n, code);
  return v ? v->DoubleValue() : 0.0;
}

double TObjectInfo::SemanticLongValue(int n) {
  int code = 0;
  const TSemBase* v = ValueInRecord(n, code);
  return v ? double(v->LongValue()) : 0.0;
}

namespace {

// The number of the k-th occurrence of the code (k below 1: the first).
int FindOccurrence(TSemnEdit& semn, int code, int k) {
  if (!semn.Address()) return 0;
  if (k < 1) k = 1;
  char* p = semn.FindCode(code);
  // FindCode has already found the first occurrence, so k = 3 takes two more steps. Each step goes
  // on from the position the last one left, and running out of occurrences ends the loop with
  // null, hence 0.
  for (int i = 1; p && i < k; ++i) p = semn.FindCodeNext(code);
  return p ? semn.CurrentNumber() : 0;
}

}  // namespace

// With a null buffer or a size of 0 or less this is only a search that returns the occurrence's
// number. With a buffer, a value that cannot be written makes the whole call fail with 0.
int TObjectInfo::SemanticCodeValue(int code, char* buffer, int size, int k) {
  int n = FindOccurrence(semn_, code, k);
  if (!n) return 0;
  if (buffer && size > 0 && !SemanticValue(n, buffer, size)) return 0;
  // On success the record is left positioned at the semantic whose number is returned.
  semn_.GoNumber(n);
  return n;
}

int TObjectInfo::SemanticCodeValueUn(int code, char16_t* buffer, int size, int k) {
  int n = FindOccurrence(semn_, code, k);
  if (!n) return 0;
  int stored = 0;
  // The value is read only when there is room asked for; otherwise v stays null and the next test
  // passes over it.
  const TSemBase* v = buffer && size > 0 ? ValueInRecord(n, stored) : nullptr;
  if (buffer && size > 0 && (!v || !ValueTextUn(stored, *v, buffer, size))) return 0;
  semn_.GoNumber(n);
  return n;
}

double TObjectInfo::SemanticCodeDoubleValue(int code, int k) {
  if (!map_) return 0.0;
  int n = FindOccurrence(semn_, code, k);
  return n ? SemanticDoubleValue(n) : 0.0;
}

// Needs an active classifier and has no fallback to the stored text, unlike
// SemanticValueNameUnicode.
int TObjectInfo::SemanticValueName(int n, char* buffer, int size) {
  TMapRsc* rsc = Resource();
  if (!map_ || !Active(rsc) || !buffer || size <= 0) return 0;
  int code = 0;
  const TSemBase* v = ValueInRecord(n, code);
  if (!v) return 0;
  SemanticValueView view(v);
  return rsc->SemanticValueToString(uint32_t(code), &view, buffer, size);
}

int TObjectInfo::SemanticValueNameUnicode(int n, char16_t* buffer, int size) {
  if (!semn_.Address() || !buffer || size == 0) return 0;
  // The value is read in place: a long UTF-16 text (type 128) exists only
  // inside the record.
  int code = 0;
  const TSemBase* v = ValueInRecord(n, code);
  if (!v) return 0;
  TMapRsc* rsc = Resource();
  if (Active(rsc)) {
    int type = rsc->GetSemType(uint32_t(code));
    // For these classifier types the classifier's text is tried first. When it fails, is empty or
    // cannot be copied, control drops to the stored value below.
    if (type == 1 || type == 12 || type == 16 || type == 17 || type == 18 || type == 19) {
      // The array is zeroed and longer than the 260 bytes offered, so the text is terminated even
      // if all of them are filled.
      char text[272] = {};
      SemanticValueView view(v);
      if (rsc->SemanticValueToString(uint32_t(code), &view, text, 260) && text[0]) {
        // This path returns the copy's own result, while the fallback returns n; callers should
        // test only for non-zero.
        int r = int(CopyToWideBuffer(buffer, size_t(size), AnsiToUtf16(text)));
        if (r) return r;
      }
    }
  }
  return ValueTextUn(code, *v, buffer, size) ? n : 0;
}

int TObjectInfo::SemanticCodeValueName(int code, char* buffer, int size, int k) {
  int n = FindOccurrence(semn_, code, k);
  if (!n) return 0;
  if (buffer && size > 0 && !SemanticValueName(n, buffer, size)) return 0;
  semn_.GoNumber(n);
  return n;
}

int TObjectInfo::SemanticCodeValueNameUn(int code, char16_t* buffer, int size, int k) {
  int n = FindOccurrence(semn_, code, k);
  if (!n) return 0;
  if (buffer && size > 0 && !SemanticValueNameUnicode(n, buffer, size)) return 0;
  semn_.GoNumber(n);
  return n;
}

int TObjectInfo::SemanticValueFullNameUnicode(int n, char16_t* buffer, int size) {
  if (!semn_.Address() || !buffer || size == 0) return 0;
  TMapRsc* rsc = Resource();
  TSemBlock b;
  if (!map_ || !Active(rsc) || !BlockOf(n, b)) return 0;
  uint32_t code = uint32_t(b.Code());
  bool done = false;
  // A result of 1 or less counts as no full name, and the ordinary display text is taken instead.
  if (rsc->GetSemType(code) == 16 && rsc->GetClsFullNameUn(code, uint32_t(b.LongValue()), buffer, size) > 1)
    done = true;
  if (!done && !SemanticValueNameUnicode(n, buffer, size)) return 0;
  const char* unit = rsc->GetSemUnit(code);
  if (unit && unit[0]) {
    std::u16string u = AnsiToUtf16(std::string(unit, strnlen(unit, 31)));
    size_t length = WideLength(buffer, size_t(size / 2));
    // The text, a space, the unit and the terminator must all fit, or the unit is left out whole.
    // "12" with the unit "m" needs 2 + 1 + 1 + 1 = 5 characters, or 10 bytes; in 8 bytes only "12"
    // remains, and the call still returns 1.
    if (length + 1 + u.size() + 1 <= size_t(size / 2)) {
      buffer[length] = u' ';
      std::char_traits<char16_t>::copy(buffer + length + 1, u.data(), u.size());
      buffer[length + 1 + u.size()] = 0;
    }
  }
  return 1;
}

// On the paths that reach the end the result is the buffer's size, not the text's length.
int TObjectInfo::SemanticValueFullName(int n, char* buffer, int size) {
  TMapRsc* rsc = Resource();
  TSemBlock b;
  if (!semn_.Address() || !map_ || !buffer || size == 0 || !Active(rsc) || !BlockOf(n, b)) return 0;
  uint32_t code = uint32_t(b.Code());
  std::string text;
  switch (rsc->GetSemType(code)) {
    case 1: {
      double x = b.DoubleValue();
      char value[300];
      if (x == 0.0 && IsTextType(b.Type())) {
        b.StringValue(value, sizeof value);
      } else {
        char format[16];
        std::snprintf(format, sizeof format, "%%.%if", std::clamp(rsc->GetSemValuePoleDecimal(code), 0, 16));
        FormatDouble(value, sizeof value, format, x);
      }
      text = value;
      break;
    }
    case 12: case 17: case 18: case 19: {
      SemanticValueView view(b.GetData());
      // These types return at once, so neither the cutting nor the unit below applies to them.
      return rsc->SemanticValueToString(code, &view, buffer, size);
    }
    case 16: {
      char16_t wide[256] = {};
      const char* name = nullptr;
      // Three sources in turn: the full name, the short value name, then the number itself in
      // digits, so a value the classifier does not know still gives a text.
      if (rsc->GetClsFullNameUn(code, uint32_t(b.LongValue()), wide, sizeof wide) >= 3)
        text = Utf16ToAnsi(wide);
      else if ((name = rsc->GetSemValueName(code, uint32_t(b.LongValue()))) != nullptr)
        text = name;
      else
        text = std::to_string(b.LongValue());
      break;
    }
    default: {
      char value[300] = {};
      b.StringValue(value, sizeof value);
      text = value;
    }
  }
  // Both cuts leave a byte for the terminator. Here, unlike in the Unicode version, a unit that
  // does not fit is cut and not dropped: with size 8, "12.50" and "km" make "12.50 km", which
  // becomes "12.50 k".
  if (text.size() > size_t(size - 1)) text.resize(size_t(size - 1));
  const char* unit = rsc->GetSemUnit(code);
  if (unit && unit[0]) {
    text += ' ';
    text += unit;
    if (text.size() > size_t(size - 1)) text.resize(size_t(size - 1));
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return size;
}

// Gives the text of all occurrences of n's code, joined in the order the search meets them,
// whichever of them n names. A long Unicode value is returned by itself, and a value of a type
// that is not joined gives 0.
int TObjectInfo::SemanticString(int n, char* buffer, int size) {
  if (!semn_.Address() || !buffer || size <= 0) return 0;
  char* p = semn_.GoNumber(n);
  if (!p) return 0;
  TSemBase* v = semn_.Walker().Value(p);
  int code = uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8));
  if (v->Type() == kSemLongUnicode) return v->StringValue(buffer, size);
  if (v->Type() != kSemAnsi && v->Type() != kSemUnicode) return 0;
  std::string joined;
  TWorkSemantic& w = semn_.Walker();
  for (char* q = w.FindCode(code); q; q = w.FindCodeNext(code)) {
    TSemBase* piece = w.Value(q);
    char text[1024] = {};
    piece->StringValue(text, 255);
    // A Unicode piece that does not fit still leaves the beginning of the text in the buffer,
    // though the result is 0. With size 10, 6 characters joined and 5 more make 11, so 9 are
    // written and terminated. When another piece overflows, the buffer is left untouched.
    if (piece->IsUnicode() && joined.size() + std::strlen(text) >= size_t(size)) {
      std::string fit = (joined + text).substr(0, size_t(size - 1));
      std::memcpy(buffer, fit.data(), fit.size());
      buffer[fit.size()] = 0;
      return 0;
    }
    joined += text;
    if (joined.size() >= size_t(size)) return 0;
  }
  std::memcpy(buffer, joined.data(), joined.size());
  buffer[joined.size()] = 0;
  return int(joined.size());
}

int TObjectInfo::SemanticStringUnicode(int n, char16_t* buffer, int size) {
  if (!semn_.Address() || !buffer || size < 2) return 0;
  char* p = semn_.GoNumber(n);
  if (!p) return 0;
  TSemBase* v = semn_.Walker().Value(p);
  int code = uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8));
  int length = v->Length() - 2;
  // A value whose Length is over 260 is taken alone and may be cut to the buffer. Its result is a
  // count of bytes, while the joined path below returns characters.
  if (length + 2 > 260) {
    int bytes = std::min(size, length + 2);
    return v->StringUnicode(buffer, bytes) ? bytes : 0;
  }
  if (v->Type() != kSemAnsi && v->Type() != kSemUnicode) return 0;
  std::u16string joined;
  TWorkSemantic& w = semn_.Walker();
  for (char* q = w.FindCode(code); q; q = w.FindCodeNext(code)) {
    char16_t piece[300] = {};
    w.Value(q)->StringUnicode(piece, sizeof piece);
    joined += std::u16string(piece, WideLength(piece, 299));
  }
  // The joined text is never cut: 10 characters need 22 bytes with the terminator, and with less
  // nothing is written.
  if (joined.size() + 1 > size_t(size / 2)) return 0;
  std::char_traits<char16_t>::copy(buffer, joined.data(), joined.size());
  buffer[joined.size()] = 0;
  return int(joined.size());
}

// The measure depends on the value: Length as it stands when over 260, half of Length - 2 for a
// shorter long Unicode value, and for joined pieces their characters plus one for the terminator,
// so pieces of 5 and 7 give 13. Other types, and joined texts that are empty, give 64.
int TObjectInfo::SemanticStringLength(int n) {
  if (!semn_.Address()) return 0;
  char* p = semn_.GoNumber(n);
  if (!p) return 0;
  TSemBase* v = semn_.Walker().Value(p);
  int code = uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8));
  int length = v->Length() - 2;
  if (length + 2 > 260) return length + 2;
  int type = v->Type();
  if (type == kSemLongUnicode) return length / 2;
  if (type < kSemAnsi || type > kSemLongUnicode) return 64;
  int sum = 0;
  TWorkSemantic& w = semn_.Walker();
  for (char* q = w.FindCode(code); q; q = w.FindCodeNext(code)) {
    char text[300] = {};
    w.Value(q)->StringValue(text, 255);
    sum += int(std::strlen(text));
  }
  return sum ? sum + 1 : 64;
}

const char* TObjectInfo::SemanticName(int n) {
  // The error is set before the checks so that every early return carries it; only a name actually
  // found clears it.
  error_ = kObjErrNoData;
  TMapRsc* rsc = Resource();
  if (!semn_.Address() || !map_ || !Active(rsc)) return kEmpty;
  TSemBlock b;
  // A number without a semantic gives null, while the other failures give an empty string, so
  // callers must be ready for both.
  if (!BlockOf(n, b)) return nullptr;
  const char* name = b.Code() ? rsc->GetSemName(uint32_t(b.Code())) : nullptr;
  if (!name || !name[0]) {
    error_ = kObjErrNoName;
    return kEmpty;
  }
  error_ = 0;
  CopyToBuffer(gSemName, sizeof gSemName, name);
  return gSemName;
}

int TObjectInfo::SemanticFullName(int n, char16_t* buffer, int size) {
  error_ = kObjErrNoData;
  TMapRsc* rsc = Resource();
  TSemBlock b;
  if (!semn_.Address() || !map_ || !Active(rsc) || !buffer || size < 2 || !BlockOf(n, b)) return 0;
  if (!b.Code() || !rsc->GetSemNameUnicode(uint32_t(b.Code()), buffer, size) || !buffer[0]) {
    error_ = kObjErrNoName;
    return 0;
  }
  error_ = 0;
  return 1;
}

int TObjectInfo::SemanticClassificatorCount(int code) {
  TMapRsc* rsc = Resource();
  return map_ && Active(rsc) ? rsc->GetClassificatorCount(uint32_t(code)) : 0;
}

const char* TObjectInfo::SemanticClassificatorName(int code, int i) {
  TMapRsc* rsc = Resource();
  if (!map_ || !Active(rsc)) return kEmpty;
  const char* name = rsc->GetClassificatorName(uint32_t(code), i);
  return name ? name : kEmpty;
}

int TObjectInfo::SemanticClassificatorCode(int code, int i) {
  TMapRsc* rsc = Resource();
  return map_ && Active(rsc) ? rsc->GetClassificatorValue(uint32_t(code), i) : 0;
}

// The description is asked for the code together with this object's own classifier code, so the
// handle needs a described object as well as an active classifier. type is written only on
// success.
int TObjectInfo::SemanticDescribeEx(SEMANTICTYPEEX* type, int code) {
  TMapRsc* rsc = Resource();
  if (!type || !map_ || !desc_.Ident() || !semn_.Address() || !Active(rsc)) return 0;
  RSCSEMANTICEX d{};
  int r = rsc->SemanticDescribeEx(&d, uint32_t(code), desc_.Code());
  if (!r) return 0;
  type->Code = int32_t(d.Code);
  type->Type = int32_t(d.Type);
  type->Reply = int32_t(d.Reply);
  type->Enable = int32_t(d.Enable);
  type->Service = int32_t(d.Service);
  // strnlen bounds the read by the array, so a name that fills it without a terminator is still
  // taken correctly; Unit and ShortName are handled alike.
  CopyToBuffer(type->Name, sizeof type->Name, std::string(d.Name, strnlen(d.Name, sizeof d.Name)));
  CopyToBuffer(type->Unit, sizeof type->Unit, std::string(d.Unit, strnlen(d.Unit, sizeof d.Unit)));
  type->Minimum = d.Minimum;
  type->Default = d.Default;
  type->Maximum = d.Maximum;
  type->Size = int32_t(d.Size);
  type->Decimal = int32_t(d.Decimal);
  CopyToBuffer(type->ShortName, sizeof type->ShortName, std::string(d.ShortName, strnlen(d.ShortName, sizeof d.ShortName)));
  return r;
}

// Goes through SemanticDescribeEx and keeps the fields the shorter structure takes, without
// Enable, Size, Decimal and ShortName.
int TObjectInfo::SemanticDescribe(SEMANTICTYPE* type, int code) {
  if (!type) return 0;
  SEMANTICTYPEEX ex{};
  int r = SemanticDescribeEx(&ex, code);
  if (!r) return 0;
  type->Code = ex.Code;
  type->Type = ex.Type;
  type->Reply = ex.Reply;
  type->Service = ex.Service;
  // The size is the destination's, so Name and Unit here must not be longer than those of
  // SEMANTICTYPEEX.
  std::memcpy(type->Name, ex.Name, sizeof type->Name);
  std::memcpy(type->Unit, ex.Unit, sizeof type->Unit);
  type->Minimum = ex.Minimum;
  type->Default = ex.Default;
  type->Maximum = ex.Maximum;
  return r;
}

}  // namespace kst
