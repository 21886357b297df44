// Queries of a classifier about semantics: their types, names, short
// names, units and flags, the semantics of object kinds in display order,
// limits and defaults, value lists, and the display text of stored values.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_query_util.h"
#include "kstmap/datetime.h"
#include "kstmap/degrees.h"
#include "kstmap/numbers.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;
using rscq::Field;
using rscq::Open;

namespace {

// Drops spaces only, so tabs stay. The result is a view into the caller's text and must not
// outlive it; text made only of spaces becomes empty.
std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

std::u16string_view TrimBlanks(std::u16string_view t) {
  while (!t.empty() && t.front() == u' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == u' ') t.remove_suffix(1);
  return t;
}

std::u16string Wide(std::string_view ansi) { return AnsiToUtf16(ansi); }

// The semantic record of a code with a value list of type 1 or 16; 60105
// and null otherwise.
const char* ListSemantic(TMapRsc* rsc, uint32_t code) {
  char* sem = rscGetTabSem(rsc, code);
  // A missing record gets type 0, so the test below turns away an unknown code and a type without
  // a list in the same way. Type 1 passes because a numeric semantic may also carry a list.
  uint16_t type = sem ? KST_RSC_GET(sem, TABSEM, Type) : 0;
  if (!sem || (type != 1 && type != 16)) return rsc->Error(kRscErrNotFound), nullptr;
  return sem;
}

}  // namespace

// ---- Semantic table --------------------------------------------------------------

char* TMapRsc::GetTabSemByOrder(int position) {
  // Positions count from 1. A refusal sets no error code, so GetSemNameUnicodeByNumber reports
  // 60105 itself.
  if (!IsActive() || !sem_ || position < 1 || uint32_t(position) > head_.Sem.Count) return nullptr;
  return sem_ + sizeof(TABSEM) * size_t(position - 1);
}

int TMapRsc::GetSemOrder(uint32_t code) {
  char* sem = rscGetTabSem(this, code);
  // The record's distance from the table start, divided by the record size of 84, gives its place
  // from 0; adding 1 makes it the position GetTabSemByOrder takes and leaves 0 for an unknown
  // code.
  return sem ? int((sem - sem_) / 84 + 1) : 0;
}

// Failure is -1 here, not 0 as in most neighbouring queries, so callers must not test the result
// as a plain truth value.
int TMapRsc::GetSemType(uint32_t code) {
  if (!IsActive()) return -1;
  char* sem = rscGetTabSem(this, code);
  if (!sem) return Error(kRscErrNotFound), -1;
  int type = KST_RSC_GET(sem, TABSEM, Type);
  // A numeric semantic that has list entries is reported as type 16, while its record keeps type
  // 1. SemanticValueToString relies on this to show the entry's name instead of the number.
  if (type == 1 && KST_RSC_GET(sem, TABSEM, ClsCount) > 0 && GetAddrSemCls(code)) return 16;
  return type;
}

namespace {

int SemFlag(TMapRsc* rsc, uint32_t code, uint8_t bit) {
  char* sem = rscGetTabSem(rsc, code);
  // An unknown code answers 0, the same as a cleared bit.
  return sem && (KST_RSC_GET(sem, TABSEM, Flags) & bit) ? 1 : 0;
}

int SetSemFlag(TMapRsc* rsc, uint32_t code, uint8_t bit, bool on) {
  char* sem = rscGetTabSem(rsc, code);
  if (!sem) return 0;
  uint8_t flags = KST_RSC_GET(sem, TABSEM, Flags);
  // Only the given bit changes and the other flags survive: clearing 0x10 in 0x18 leaves 0x08.
  KST_RSC_PUT(sem, TABSEM, Flags, uint8_t(on ? flags | bit : flags & ~bit));
  return 1;
}

}  // namespace

int TMapRsc::GetSemantic3DListFlag(uint32_t code) { return SemFlag(this, code, 0x08); }
int TMapRsc::SetSemantic3DListFlag(uint32_t code) { return SetSemFlag(this, code, 0x08, true); }
int TMapRsc::GetSemanticNotEditFlag(uint32_t code) { return SemFlag(this, code, 0x10); }
// Only the value 1 sets the flag; any other value, 2 included, clears it.
int TMapRsc::SetSemanticNotEditFlag(uint32_t code, int flag) { return SetSemFlag(this, code, 0x10, flag == 1); }

// ---- Names and short names -------------------------------------------------------

int TMapRsc::GetSemNameUnicode(uint32_t code, char16_t* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  if (GetSemanticFullNameUn(code, buffer, size)) return int(WideLength(buffer));
  return rscq::CopyWide(buffer, size, Wide(Field(GetSemName(code), 32)));
}

int TMapRsc::GetSemNameUnicodeByNumber(int position, char16_t* buffer, int size) {
  if (!IsActive()) return 0;
  char* sem = GetTabSemByOrder(position);
  if (!sem) return Error(kRscErrNotFound), 0;
  uint32_t code = KST_RSC_GET(sem, TABSEM, Code);
  // A record whose code is 0 is treated as having no name to give.
  return code ? GetSemNameUnicode(code, buffer, size) : 0;
}

int TMapRsc::GetSemCodeByName(const char16_t* text) {
  if (!text || !IsActive()) return 0;
  std::u16string_view wanted(text, WideLength(text));
  for (uint32_t i = 0; sem_ && i < head_.Sem.Count; ++i) {
    const char* sem = sem_ + sizeof(TABSEM) * size_t(i);
    uint32_t code = KST_RSC_GET(sem, TABSEM, Code);
    std::u16string name = rscq::FullNameText(GetAddrSemFName(code));
    // Each semantic is compared by one name only: the 8-bit name counts just when there is no full
    // name. The first match in table order wins.
    if (name.empty()) name = Wide(Field(sem + offsetof(TABSEM, Name), sizeof(TABSEM::Name)));
    if (EqualNoCase(name, wanted)) return int(code);
  }
  return 0;
}

int TMapRsc::GetSemShortNameUn(uint32_t code, char16_t* buffer, int size) {
  if (!buffer || !IsActive()) return 0;
  std::u16string wide = rscq::FullNameText(GetAddrSemKey(code));
  if (!wide.empty()) {
    // A wide short name answers 1, not its length, and a buffer without room for even one wide
    // character is refused.
    if (size < 2) return 0;
    rscq::CopyWide(buffer, size, wide);
    return 1;
  }
  char* sem = rscGetTabSem(this, code);
  if (!sem) return 0;
  return rscq::CopyWide(buffer, size, Wide(Field(sem + offsetof(TABSEM, Short), sizeof(TABSEM::Short))));
}

namespace {

// Position (1-based) of the semantic whose 8-bit or wide short name equals
// the text ignoring case, 0 when none.
int PositionByShort(TMapRsc* rsc, std::string_view text) {
  // Callers turn away empty text first; otherwise it would match the first record whose short name
  // is blank.
  char* sem = rsc->GetAddrSem();
  for (uint32_t i = 0; sem && i < rsc->GetRscId()->Sem.Count; ++i)
    if (EqualNoCase(Field(sem + sizeof(TABSEM) * size_t(i) + offsetof(TABSEM, Short), sizeof(TABSEM::Short)), text))
      return int(i + 1);
  return 0;
}

int PositionByWideShort(TMapRsc* rsc, std::u16string_view text) {
  char* sem = rsc->GetAddrSem();
  for (uint32_t i = 0; sem && i < rsc->GetRscId()->Sem.Count; ++i) {
    std::u16string key = rscq::FullNameText(rsc->GetAddrSemKey(KST_RSC_GET(sem + sizeof(TABSEM) * size_t(i), TABSEM, Code)));
    // Semantics without a wide short name are skipped, so they cannot match anything.
    if (!key.empty() && EqualNoCase(key, text)) return int(i + 1);
  }
  return 0;
}

// Turns a search result into a code, passing 0 on as "not found". The position is not checked
// against the count, so it must come from one of the two searches above.
int CodeAt(TMapRsc* rsc, int position) {
  return position ? int(KST_RSC_GET(rsc->GetAddrSem() + sizeof(TABSEM) * size_t(position - 1), TABSEM, Code)) : 0;
}

std::string AnsiShort(const char16_t* text) {
  std::string t = Utf16ToAnsi(std::u16string_view(text, WideLength(text)));
  // Longer text is compared by its first 31 bytes only, so a 40-byte text can still match a short
  // name of 31.
  if (t.size() > 31) t.resize(31);
  return t;
}

}  // namespace

int TMapRsc::GetSemCodeByShortName(const char* text, int flag) {
  if (!text || !*text || !IsActive()) return 0;
  if (int code = CodeAt(this, PositionByShort(this, text))) return code;
  // The flag permits a second search among the wide short names, made only when the 8-bit ones
  // gave no code. The wide variant below searches in the opposite order.
  return flag ? CodeAt(this, PositionByWideShort(this, Wide(text))) : 0;
}

int TMapRsc::GetSemCodeByShortNameUn(const char16_t* text, int flag) {
  if (!text || !*text || !IsActive()) return 0;
  if (int code = CodeAt(this, PositionByWideShort(this, std::u16string_view(text, WideLength(text))))) return code;
  return flag ? CodeAt(this, PositionByShort(this, AnsiShort(text))) : 0;
}

// Searches like GetSemCodeByShortName but answers the position from 1, as GetTabSemByOrder takes
// it, instead of the code.
int TMapRsc::GetSemByShortName(const char* text, int flag) {
  if (!text || !*text || !IsActive()) return 0;
  if (int position = PositionByShort(this, text)) return position;
  return flag ? PositionByWideShort(this, Wide(text)) : 0;
}

int TMapRsc::GetSemByShortNameUn(const char16_t* text, int flag) {
  if (!text || !*text || !IsActive()) return 0;
  if (int position = PositionByWideShort(this, std::u16string_view(text, WideLength(text)))) return position;
  return flag ? PositionByShort(this, AnsiShort(text)) : 0;
}

int TMapRsc::ClearofBlank(char* text, int length) { return rscClearofBlank(text, length); }

// ---- Semantics of object kinds -----------------------------------------------------

namespace {

// The kind's semantics in display order: its own codes (sorted by the POS
// record's display-order list when it has one), then the service
// semantics it does not list, codes 31001..33000 left out.
std::vector<uint32_t> DisplayOrder(TMapRsc* rsc, const RSCOBJINDEX& e) {
  std::vector<uint32_t> codes;
  if (const char* pos = e.Pos) {
    // The codes follow the head, then (when the record holds them) their
    // display places.
    const TABPOS head = RscRead<TABPOS>(pos);
    const char* listed = pos + sizeof(TABPOS);
    uint32_t n = uint32_t(head.Must) + head.Possible;
    // The required codes and the possible ones lie in one run, so a single loop over their sum
    // reads both.
    for (uint32_t i = 0; i < n; ++i) codes.push_back(Get32(listed + 4 * size_t(i)));
    // The places are present only if the record has room for n codes and n places of four bytes
    // each: three semantics need 24 bytes after the head. A single code needs no sorting.
    if (n > 1 && head.Length >= sizeof(TABPOS) + 8 * n) {
      std::vector<std::pair<uint32_t, uint32_t>> sorted;
      for (uint32_t i = 0; i < n; ++i) sorted.push_back({Get32(listed + 4 * size_t(n + i)), codes[i]});
      // Codes 5, 9, 7 with places 2, 1, 3 come out as 9, 5, 7. The stable sort keeps the stored
      // order of codes that share a place.
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (uint32_t i = 0; i < n; ++i) codes[i] = sorted[i].second;
    }
  }
  // Marks where the kind's own codes end, because the vector grows in the loop below and only this
  // first part is searched for duplicates.
  size_t own = codes.size();
  char* sem = rsc->GetAddrSem();
  // The scan starts at the second record, so the first record of the table is not added as a
  // service semantic.
  for (uint32_t i = 1; sem && i < rsc->GetRscId()->Sem.Count; ++i) {
    const char* r = sem + sizeof(TABSEM) * size_t(i);
    uint32_t code = KST_RSC_GET(r, TABSEM, Code);
    if (KST_RSC_GET(r, TABSEM, Service) != 1 || (code >= 31001 && code <= 33000)) continue;
    if (std::find(codes.begin(), codes.begin() + long(own), code) != codes.begin() + long(own)) continue;
    codes.push_back(code);
  }
  return codes;
}

}  // namespace

int TMapRsc::GetObjOrderSem(int kind, int n) {
  if (!IsActive()) return 0;
  RSCOBJINDEX* e = rscKindEntry(this, kind);
  if (!e) return 0;
  // A number below 1 sets 60105, while one past the end of the list gives 0 without an error code.
  if (n < 1) return Error(kRscErrNotFound), 0;
  // The whole order is rebuilt on every call, so GetObjOrderSemList is the cheaper way to read all
  // of it.
  std::vector<uint32_t> codes = DisplayOrder(this, *e);
  return size_t(n) <= codes.size() ? int(codes[size_t(n - 1)]) : 0;
}

int TMapRsc::GetObjOrderSemList(int kind, uint32_t* codes, int n) {
  if (!codes || n < 1 || !IsActive()) return 0;
  RSCOBJINDEX* e = rscKindEntry(this, kind);
  if (!e) return 0;
  std::vector<uint32_t> order = DisplayOrder(this, *e);
  // Answers how many codes were written, not how many exist: a kind with four codes gives 2 when n
  // is 2. An answer equal to n may therefore mean that more remain.
  int count = int(std::min(order.size(), size_t(n)));
  std::copy_n(order.begin(), count, codes);
  return count;
}

// ---- Limits and defaults -------------------------------------------------------------

// ---- Value lists -----------------------------------------------------------------------

int TMapRsc::GetClassificatorCount(uint32_t code) {
  if (!IsActive()) return 0;
  const char* sem = ListSemantic(this, code);
  return sem ? int(rscq::ValueList(this, sem).Count()) : 0;
}

char* TMapRsc::GetTabCls(uint32_t code, int n) {
  if (!IsActive()) return nullptr;
  rscq::ValueList list(this, ListSemantic(this, code));
  // Entries are numbered from 1 for callers and from 0 inside the list, so 0 is refused and the
  // count itself is the last valid number.
  if (n < 1 || uint32_t(n) > list.Count()) return Error(kRscErrNotFound), nullptr;
  return const_cast<char*>(list.Entry(uint32_t(n - 1)));
}

int TMapRsc::GetClassificatorValue(uint32_t code, int n) {
  char* entry = GetTabCls(code, n);
  // An entry whose value is 0 gives the same answer as a missing entry; use GetTabCls to tell them
  // apart.
  return entry ? int(KST_RSC_GET(entry, TABCLS, Code)) : 0;
}

int TMapRsc::GetClassificatorValueNumber(uint32_t code, uint32_t value) {
  if (!IsActive()) return 0;
  int i = rscq::ValueList(this, ListSemantic(this, code)).Find(value);
  if (i < 0) return Error(kRscErrNotFound), 0;
  // Find counts from 0 and the answer from 1, which leaves 0 for a value not in the list and makes
  // the result usable as n in GetClassificatorValue.
  return i + 1;
}

const char* TMapRsc::GetClassificatorName(uint32_t code, int n) {
  char* entry = GetTabCls(code, n);
  // The name follows the entry's four-byte value.
  return entry ? entry + 4 : rscq::kEmpty;
}

int TMapRsc::GetClassificatorNameUnicode(uint32_t code, int n, char16_t* buffer, int size) {
  return rscq::CopyWide(buffer, size, Wide(Field(GetClassificatorName(code, n), 32)));
}

const char* TMapRsc::GetSemValueName(uint32_t code, uint32_t value) {
  if (!IsActive()) return nullptr;
  rscq::ValueList list(this, rscGetTabSem(this, code));
  // Two failures are kept apart: null when the semantic has no entries, and an empty text when it
  // has a list without this value. Both set 60105.
  if (!list.Count()) return Error(kRscErrNotFound), nullptr;
  int i = list.Find(value);
  if (i < 0) return Error(kRscErrNotFound), rscq::kEmpty;
  return list.Entry(uint32_t(i)) + 4;
}

int TMapRsc::GetClassificatorCodeByName(uint32_t code, const char16_t* text) {
  if (!text || !IsActive()) return 0;
  rscq::ValueList list(this, rscGetTabSem(this, code));
  std::u16string_view wanted = TrimBlanks(std::u16string_view(text, WideLength(text)));
  for (uint32_t i = 0; i < list.Count(); ++i) {
    std::u16string name = list.FullName(i);
    // The 8-bit name stands in only where the entry has no full name.
    if (name.empty()) name = Wide(list.Name(i));
    if (EqualNoCase(TrimBlanks(std::u16string_view(name)), wanted)) return int(list.Value(i));
  }
  // The second pass gives 8-bit names hidden by a full name their chance. It runs after the whole
  // first pass, so a full-name match in a later entry beats an 8-bit match in an earlier one.
  std::string ansi = Utf16ToAnsi(wanted);
  for (uint32_t i = 0; i < list.Count(); ++i)
    if (EqualNoCase(TrimBlanks(list.Name(i)), TrimBlanks(std::string_view(ansi)))) return int(list.Value(i));
  return 0;
}

int TMapRsc::GetClassificatorCodeByName(uint32_t code, const char* text) {
  if (!text || !IsActive()) return 0;
  rscq::ValueList list(this, rscGetTabSem(this, code));
  std::string_view raw(text);
  std::string_view wanted = TrimBlanks(raw);
  for (uint32_t i = 0; i < list.Count(); ++i)
    if (EqualNoCase(TrimBlanks(list.Name(i)), wanted)) return int(list.Value(i));
  // Three forms of the text are compared. For " 12 " the names above are matched against "12", the
  // keys against "12 " with only leading blanks dropped, and the full names against the text as
  // given.
  std::string_view fromFirst = raw;
  while (!fromFirst.empty() && fromFirst.front() == ' ') fromFirst.remove_prefix(1);
  std::u16string wide = Wide(raw);
  for (uint32_t i = 0; i < list.Count(); ++i) {
    if (EqualNoCase(list.Key(i), fromFirst)) return int(list.Value(i));
    std::u16string full = list.FullName(i);
    if (!full.empty() && EqualNoCase(full, wide)) return int(list.Value(i));
  }
  return 0;
}

// ---- Display text of a stored value ------------------------------------------------

int TMapRsc::SemanticValueToString(uint32_t code, const RscSemanticValue* value, char* buffer, int size) {
  if (!value || !buffer || size < 1) return 0;
  char* sem = IsActive() ? rscGetTabSem(this, code) : nullptr;
  if (!sem) {
    Error(kRscErrNotFound);
    // An unknown semantic still yields the value's own text, so a nonzero answer can come together
    // with 60105.
    return value->StringValue(buffer, size);
  }
  // Taken from GetSemType, not from the record, so a numeric semantic with a list goes to the list
  // branch.
  int type = GetSemType(code);
  auto put = [&](const std::string& text) {
    CopyToBuffer(buffer, size_t(size), text);
    // Answers the buffer size, not the text length. Other branches answer 1 or what StringValue
    // gives, so callers can rely only on zero against nonzero.
    return size;
  };
  switch (type) {
    case 16: {
      rscq::ValueList list(this, sem);
      int32_t v = value->LongValue();
      int i = list.Find(uint32_t(v));
      std::string text;
      if (i >= 0) {
        std::u16string full = list.FullName(uint32_t(i));
        // A full name shorter than three characters is passed over in favour of the 8-bit name.
        text = full.size() >= 3 ? Utf16ToAnsi(full) : std::string(list.Name(uint32_t(i)));
      }
      // A value missing from the list, or one with a blank name, is shown as its number, so 7
      // without an entry becomes "7".
      return put(text.empty() ? std::to_string(v) : text);
    }
    case 1: {
      double v = value->DoubleValue();
      int kind = value->Kind();
      // Zero is formatted as a number only when the value's kind is 1 to 8; any other zero, and
      // numbers outside the range, show the value's own text.
      if (v > -2000000000.0 && v < 4000000000.0 && (v != 0 || (kind >= 1 && kind <= 8))) {
        char format[16];
        // Builds the format from the semantic's decimal places: 2 gives "%.2f", which shows
        // 3.14159 as 3.14.
        std::snprintf(format, sizeof format, "%%.%if", int(KST_RSC_GET(sem, TABSEM, Decimal)));
        return put(FormatDouble(format, v));
      }
      return value->StringValue(buffer, size);
    }
    case 12: return mapObjectKeyToString(unsigned(value->LongValue()), buffer, size, 0) ? 1 : 0;
    case 17: return mapLongToDate(value->LongValue(), buffer, size) ? 1 : 0;
    case 18:
      // Zero with kind 0 is shown as the value's own text, while zero of another kind is converted
      // as a real angle.
      if (value->DoubleValue() == 0 && value->Kind() == 0) return value->StringValue(buffer, size);
      return mapRadianToAngle(value->DoubleValue(), buffer, size) ? 1 : 0;
    case 19: return mapLongToTime(value->LongValue(), buffer, size) ? 1 : 0;
    default: return value->StringValue(buffer, size);
  }
}

}  // namespace kst
