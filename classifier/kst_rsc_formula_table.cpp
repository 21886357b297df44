#include "classifier/kst_rsc_formula_table.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_formula.h"
#include "classifier/kst_rsc_formula_library.h"
#include "classifier/kst_rsc_formula_template.h"
#include "foundation/kst_folders.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr uint32_t kHead = sizeof(FRMRECORD);
constexpr uint32_t kMaxText = 1u << 20;  // bytes of one formula text
const char16_t kNoText[1] = {0};

uint32_t Round4(uint32_t n) { return (n + 3) & ~3u; }

// One well-formed record of the table.
struct FrmRef {
  char* at;         // the record in the table
  uint32_t offset;  // from the table's start
  FRMRECORD head;   // copy of its head
};

// The well-formed records in order; a malformed one ends the table.
std::vector<FrmRef> Records(TMapRsc* rsc) {
  std::vector<FrmRef> out;
  if (!rsc || !rsc->IsActive()) return out;
  const TABTAB* tab = rsc->GetAddrTab();
  char* frm = rsc->GetAddrFrm();
  if (!tab || !frm) return out;
  const uint32_t length = tab->Frm.Length, count = tab->Frm.Count;
  uint32_t at = 0;
  for (uint32_t n = 0; n < count && uint64_t(at) + kHead <= length; ++n) {
    FrmRef r{frm + at, at, {}};
    std::memcpy(&r.head, r.at, kHead);
    if (r.head.Length < kHead || uint64_t(at) + r.head.Length > length) break;
    if (r.head.TextSize > r.head.Length - kHead) break;
    out.push_back(r);
    at += r.head.Length;
  }
  return out;
}

uint32_t LargestCode(const std::vector<FrmRef>& records) {
  uint32_t largest = 0;
  for (const FrmRef& r : records) largest = std::max(largest, r.head.Code);
  return largest;
}

std::u16string NameOf(const FRMRECORD& head) { return std::u16string(head.Name, WideLength(head.Name, 127)); }

// The record's text when it is terminated within its field and aligned for
// reading in place; null otherwise.
const char16_t* TextOf(const FrmRef& r) {
  const char* text = r.at + kHead;
  const uint32_t units = r.head.TextSize / 2;
  if (!units || reinterpret_cast<uintptr_t>(text) % alignof(char16_t)) return nullptr;
  const char16_t* wide = reinterpret_cast<const char16_t*>(text);
  return WideLength(wide, units) < units ? wide : nullptr;
}

std::u16string TextCopy(const FrmRef& r) {
  const uint32_t units = r.head.TextSize / 2;
  std::u16string text(units, u'\0');
  std::memcpy(text.data(), r.at + kHead, size_t(units) * 2);
  text.resize(WideLength(text.c_str(), units));
  return text;
}

bool HasTable(TMapRsc* rsc) {
  if (!rsc || !rsc->IsActive()) return false;
  if (rsc->GetAddrTab()) return true;
  rsc->Error(kRscErrBad);
  return false;
}

int CheckArithmetic(TMapRsc* rsc, const std::u16string& text, int32_t* error) {
  std::string ansi = Utf16ToAnsi(text.substr(0, std::min<size_t>(text.size(), 2047)));
  FORMNODE nodes[kFormulaNodes];
  std::memset(nodes, 0, sizeof nodes);
  int32_t code = 0;
  if (FormulaRead(rsc, nullptr, ansi.c_str(), &code, nodes)) return 1;
  *error = code;
  return 0;
}

// Places a record (bytes, given length) behind the last one: into the spare
// bytes when it fits, else into a new arena block holding the table (only
// the live records when compact). The new record, or null with 60001.
char* Place(TMapRsc* rsc, const char* record, uint32_t given, bool compact) {
  TABTAB* tab = rsc->GetAddrTab();
  const uint32_t length = Round4(given);
  std::vector<FrmRef> records = Records(rsc);
  uint32_t used = records.empty() ? 0 : records.back().offset + records.back().head.Length;
  char* frm = rsc->GetAddrFrm();
  const bool whole = frm && used == tab->Frm.Length && records.size() == tab->Frm.Count;
  if (!(whole && !compact && length < rsc->FrmFreeBytes())) {
    uint32_t keep = 0, freed = 0, kept = 0;
    for (const FrmRef& r : records) {
      if (compact && r.head.Code == 0)
        freed += r.head.Length;
      else
        keep += r.head.Length, ++kept;
    }
    char* block = rsc->GetMemoryBlock(length + keep + kFrmSpare);
    if (!block) return rsc->Error(kRscErrMemory), nullptr;
    uint32_t at = 0;
    for (const FrmRef& r : records) {
      if (compact && r.head.Code == 0) continue;
      std::memcpy(block + at, r.at, r.head.Length);
      at += r.head.Length;
    }
    rsc->SetAddrFrm(block);
    tab->Frm.Length = keep;
    tab->Frm.Count = kept;
    rsc->FrmFreeBytes(kFrmSpare + freed);
    frm = block;
    used = keep;
  } else {
    rsc->FrmFreeBytes(rsc->FrmFreeBytes() - length);
  }
  char* place = frm + used;
  std::memset(place, 0, length);
  std::memcpy(place, record, std::min(given, length));
  uint32_t stored = length;
  std::memcpy(place, &stored, 4);
  tab->Frm.Length = used + length;
  tab->Frm.Count += 1;
  if (!tab->Frm.Offset) tab->Frm.Offset = 1;
  return place;
}

// A record built from a head and a text of textSize bytes (the text is read
// up to its terminator and the field zero-filled behind it).
std::vector<char> Build(const FRMRECORD& head, const char16_t* text, uint32_t textSize) {
  std::vector<char> bytes(Round4(kHead + textSize), 0);
  FRMRECORD h = head;
  h.Length = uint32_t(bytes.size());
  h.TextSize = textSize;
  std::memcpy(bytes.data(), &h, kHead);
  if (text && textSize >= 2) {
    const size_t units = std::min<size_t>(WideLength(text, textSize / 2), textSize / 2 - 1);
    std::memcpy(bytes.data() + kHead, text, units * 2);
  }
  return bytes;
}

FrmRef* FindCode(std::vector<FrmRef>& records, uint32_t code) {
  if (!code) return nullptr;
  for (FrmRef& r : records)
    if (r.head.Code == code) return &r;
  return nullptr;
}

FrmRef* FindSemantic(std::vector<FrmRef>& records, uint32_t semantic) {
  if (!semantic) return nullptr;
  for (FrmRef& r : records)
    if (r.head.Code && r.head.Semantic == semantic) return &r;
  return nullptr;
}

bool ValidKind(int kind, bool stored) { return kind == 1 || kind == 2 || kind == 4 || (stored && kind == 8); }

// A complete record given by a caller: its head and text, checked.
bool ReadGiven(const char* record, FRMRECORD& head, std::u16string& text) {
  if (!record) return false;
  std::memcpy(&head, record, kHead);
  if (head.Length < kHead || head.Length - kHead > kMaxText || head.TextSize > head.Length - kHead) return false;
  text.assign(head.TextSize / 2, u'\0');
  std::memcpy(text.data(), record + kHead, text.size() * 2);
  text.resize(WideLength(text.c_str(), text.size()));
  return true;
}

}  // namespace

int FrmRecordCount(TMapRsc* rsc) { return int(Records(rsc).size()); }

// ---- Adding and changing ------------------------------------------------------------

int TMapRsc::SetFormula(const RSCFORMULE* formula, const char16_t* text, int32_t* error) {
  if (!formula || !error || !rscEditGate(this)) return 0;
  if (formula->TextSize < 0 || uint32_t(formula->TextSize) > kMaxText) return 0;
  const uint32_t textSize = uint32_t(formula->TextSize);
  std::u16string given;
  if (text) given.assign(text, std::min<size_t>(WideLength(text), textSize / 2));
  if (formula->Kind == kFormulaArithmetic) {
    if (!CheckArithmetic(this, given, error)) return 0;
  } else if (!ValidKind(formula->Kind, false)) {
    return 0;
  }
  error_ = 0;
  if (!HasTable(this)) return 0;
  std::vector<FrmRef> records = Records(this);
  const std::u16string name(formula->Name, WideLength(formula->Name, 127));
  for (const FrmRef& r : records)
    if (EqualNoCase(NameOf(r.head), name)) return *error = kFormulaErrName, int(r.head.Code);
  FRMRECORD head = {};
  head.Code = LargestCode(records) + 1;
  head.Semantic = uint32_t(formula->Semantic);
  std::memcpy(head.Name, name.data(), name.size() * 2);
  head.Kind = uint8_t(formula->Kind);
  head.Apply1 = uint8_t(formula->Apply1);
  head.Apply2 = uint8_t(formula->Apply2);
  head.Library = uint16_t(formula->Library);
  head.Function = uint16_t(formula->Function);
  std::vector<char> bytes = Build(head, given.c_str(), textSize);
  if (!Place(this, bytes.data(), uint32_t(bytes.size()), false)) return 0;
  SetModify();
  return int(head.Code);
}

int TMapRsc::AppendFormula(const char* record, int32_t* error) {
  if (!record || !error || !rscEditGate(this)) return 0;
  FRMRECORD head;
  std::u16string text;
  if (!ReadGiven(record, head, text) || !ValidKind(head.Kind, true)) return 0;
  if (head.Kind == kFormulaArithmetic && !CheckArithmetic(this, text, error)) return 0;
  error_ = 0;
  if (!tab_ || !frm_) return error_ = kRscErrBad, 0;
  std::vector<FrmRef> records = Records(this);
  const std::u16string name = NameOf(head);
  if (head.Kind != kFormulaLibrary)
    for (const FrmRef& r : records)
      if (EqualNoCase(NameOf(r.head), name)) return *error = kFormulaErrName, int(r.head.Code);
  std::vector<char> bytes(record, record + head.Length);
  head.Code = LargestCode(records) + 1;
  std::memcpy(bytes.data() + 4, &head.Code, 4);
  if (!Place(this, bytes.data(), uint32_t(bytes.size()), false)) return 0;
  SetModify();
  return int(head.Code);
}

int TMapRsc::UpdateFormula(const char* record, int32_t* error) {
  if (!record || !error || !rscEditGate(this)) return 0;
  FRMRECORD head;
  std::u16string text;
  if (!ReadGiven(record, head, text) || !ValidKind(head.Kind, true)) return 0;
  if (head.Kind == kFormulaArithmetic && !CheckArithmetic(this, text, error)) return 0;
  error_ = 0;
  if (!tab_ || !frm_) return error_ = kRscErrBad, 0;
  std::vector<FrmRef> records = Records(this);
  const std::u16string name = NameOf(head);
  FrmRef* same = nullptr;
  for (FrmRef& r : records) {
    if (r.head.Code == head.Code && head.Code) {
      if (!same) same = &r;
      continue;
    }
    if (EqualNoCase(NameOf(r.head), name)) return *error = kFormulaErrName, 0;
  }
  if (!same) return AppendFormula(record, error);
  if (same->head.Length >= head.Length) {
    // Copied over the old record, which keeps its length.
    const uint32_t old = same->head.Length;
    std::memcpy(same->at, record, head.Length);
    std::memcpy(same->at, &old, 4);
    SetModify();
    return int(head.Code);
  }
  const uint32_t zero = 0;
  std::memcpy(same->at + 4, &zero, 4);
  if (!Place(this, record, head.Length, true)) {
    std::memcpy(same->at + 4, &head.Code, 4);
    return 0;
  }
  SetModify();
  return int(head.Code);
}

char* TMapRsc::CopyFormula(const char* source, uint32_t semantic, const char16_t* name) {
  if (!HasTable(this) || !source) return nullptr;
  FRMRECORD head;
  std::u16string text;
  if (!ReadGiven(source, head, text)) return nullptr;
  std::vector<char> bytes(source, source + head.Length);  // the source may move
  std::vector<FrmRef> records = Records(this);
  std::u16string wanted;
  if (name)
    wanted.assign(name, WideLength(name, 127));
  else
    wanted = AnsiToUtf16(std::to_string(semantic)) + NameOf(head);
  if (wanted.size() > 127) wanted.resize(127);
  auto taken = [&](const std::u16string& n) {
    for (const FrmRef& r : records)
      if (r.head.Code && EqualNoCase(NameOf(r.head), n)) return true;
    return false;
  };
  const bool full = wanted.size() >= 127;
  size_t replaced = 0;
  for (size_t tries = 0; tries < records.size() && taken(wanted); ++tries) {
    if (!full) {
      wanted += u'-';
      if (wanted.size() >= 127) break;
    } else if (replaced < wanted.size()) {
      wanted[wanted.size() - 1 - replaced++] = u'-';
    }
  }
  FRMRECORD copy = head;
  copy.Code = LargestCode(records) + 1;
  copy.Semantic = semantic;
  std::memset(copy.Name, 0, sizeof copy.Name);
  std::memcpy(copy.Name, wanted.data(), wanted.size() * 2);
  copy.Length = Round4(head.Length);
  bytes.resize(copy.Length, 0);
  std::memcpy(bytes.data(), &copy, kHead);
  char* placed = Place(this, bytes.data(), copy.Length, false);
  if (placed) SetModify();
  return placed;
}

int TMapRsc::SetFormulaToSemantic(uint32_t code, uint32_t semantic) {
  if (!IsActive() || !GetTabSem(semantic)) return 0;
  if (!HasTable(this)) return 0;
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindCode(records, code);
  if (!r) return 0;
  if (r->head.Semantic == semantic) return int(code);
  if (r->head.Semantic == 0) {
    std::memcpy(r->at + offsetof(FRMRECORD, Semantic), &semantic, 4);
    SetModify();  // saved by a save without force like any other change
    return int(code);
  }
  char* copy = CopyFormula(r->at, semantic, nullptr);
  if (!copy) return 0;
  uint32_t made;
  std::memcpy(&made, copy + 4, 4);
  return int(made);
}

int TMapRsc::ReplaceFormulaText(uint32_t code, uint32_t, const char16_t* text) {
  if (!HasTable(this)) return 0;
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindCode(records, code);
  if (!r) return 0;
  const std::u16string given = text ? std::u16string(text, std::min<size_t>(WideLength(text), kMaxText / 2 - 1))
                                    : std::u16string();
  const uint32_t size = uint32_t(given.size() + 1) * 2;
  if (r->head.TextSize >= size) {
    std::memset(r->at + kHead, 0, r->head.TextSize);
    std::memcpy(r->at + kHead, given.data(), given.size() * 2);
    SetModify();
    return int(code);
  }
  FRMRECORD head = r->head;
  const uint32_t zero = 0;
  std::memcpy(r->at + 4, &zero, 4);
  std::vector<char> bytes = Build(head, given.c_str(), size);
  if (!Place(this, bytes.data(), uint32_t(bytes.size()), false)) {
    std::memcpy(r->at + 4, &code, 4);
    return 0;
  }
  SetModify();
  return int(code);
}

int TMapRsc::DeleteFormula(uint32_t code) {
  if (!IsActive()) return 0;
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindCode(records, code);
  if (!r) return 0;
  const uint32_t zero = 0;
  std::memcpy(r->at + 4, &zero, 4);
  SetModify();
  return 1;
}

// ---- Looking up ------------------------------------------------------------------------

int TMapRsc::GetFormulaCount() {
  if (!HasTable(this)) return 0;
  return FrmRecordCount(this);
}

int TMapRsc::GetFormulaCodeByNumber(int number) {
  std::vector<FrmRef> records = Records(this);
  if (number < 1 || size_t(number) > records.size()) return 0;
  return int(records[size_t(number) - 1].head.Code);
}

char* TMapRsc::GetFormulaByCode(uint32_t code) {
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindCode(records, code);
  return r ? r->at : nullptr;
}

char* TMapRsc::GetFormulaBySemanticCode(uint32_t semantic) {
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindSemantic(records, semantic);
  return r ? r->at : nullptr;
}

const char16_t* TMapRsc::GetFormulaTextByCode(uint32_t code) {
  if (!code) return nullptr;
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindCode(records, code);
  const char16_t* text = r ? TextOf(*r) : nullptr;
  return text ? text : kNoText;
}

const char16_t* TMapRsc::GetFormulaNameByCode(uint32_t code) {
  if (!code) return nullptr;
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindCode(records, code);
  if (!r || reinterpret_cast<uintptr_t>(r->at) % alignof(char16_t) || WideLength(r->head.Name, 128) >= 128)
    return kNoText;
  return reinterpret_cast<const char16_t*>(r->at + offsetof(FRMRECORD, Name));
}

const char16_t* TMapRsc::GetFormulaTextBySemanticCode(uint32_t semantic) {
  if (!semantic) return nullptr;
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindSemantic(records, semantic);
  const char16_t* text = r ? TextOf(*r) : nullptr;
  return text ? text : kNoText;
}

int TMapRsc::DescribeFormuleByCode(RSCFORMULE* formula, uint32_t code) {
  if (!formula) return 0;
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindCode(records, code);
  if (!r) return 0;
  std::memset(formula, 0, sizeof *formula);
  formula->Code = int32_t(r->head.Code);
  formula->Semantic = int32_t(r->head.Semantic);
  formula->TextSize = int32_t(r->head.TextSize);
  formula->Kind = r->head.Kind;
  std::memcpy(formula->Name, r->head.Name, 127 * 2);
  return 1;
}

// ---- Values ------------------------------------------------------------------------------

int TMapRsc::GetFormulaValueByCode(TObjectInfo* object, uint32_t semantic, double& value, char16_t* text,
                                   int& size) {
  if (!semantic || !HasTable(this) || !frm_) return 0;
  std::vector<FrmRef> records = Records(this);
  FrmRef* r = FindSemantic(records, semantic);
  if (!r) return 0;
  switch (r->head.Kind) {
    case kFormulaLibrary: {
      char16_t own[256] = {};
      char16_t* buffer = text && size >= 2 ? text : own;
      const int room = text && size >= 2 ? size : int(sizeof own);
      const int result =
          SemLibraries().BuildSemanticValue(r->head.Library, r->head.Function, object, int(semantic), buffer, room);
      if (result == 8) {
        std::u16string number(buffer, WideLength(buffer, size_t(room / 2)));
        value = std::strtod(Utf16ToAnsi(number).c_str(), nullptr);
      }
      return result;
    }
    case kFormulaTemplate: {
      const std::u16string pattern = TextCopy(*r);
      int32_t error = 0;
      const int bytes = kst::AgregateStringUn(this, object, pattern.c_str(), text, text ? size : 0, error);
      if (bytes > size) size = bytes;
      return bytes > 0 ? 1 : 0;
    }
    case kFormulaArithmetic: {
      if (r->head.TextSize > 2048) return 0;
      const std::string ansi = Utf16ToAnsi(TextCopy(*r));
      double result = 0;
      if (!FormulaValue(this, object, ansi.substr(0, 2047).c_str(), result, nullptr)) return 0;
      value = result;
      return 8;
    }
  }
  return 0;
}

// ---- Plug-ins of the classifier ------------------------------------------------------------

int RscOpenFormulaLibraries(TMapRsc* rsc) {
  if (!rsc || !rsc->GetAddrTab() || !rsc->GetAddrFrm()) return 0;
  std::vector<FrmRef> records = Records(rsc);
  if (records.empty()) return 0;
  const PathParts parts = SplitPath(rsc->GetRscPath());
  for (FrmRef& r : records) {
    if (r.head.Kind != kFormulaLibrary) continue;
    const std::u16string name = TextCopy(r);
    int slot = 0;
    // Only a plain file name beside the classifier (or in the common
    // classifier folder): a name from a data file never reaches elsewhere.
    if (IsPlainLibraryName(name.c_str())) {
      const std::u16string path = parts.drive + parts.folder + name;
      slot = SemLibraries().OpenLibrary(path.c_str(), 1);
    }
    const uint16_t number = uint16_t(slot);
    std::memcpy(r.at + offsetof(FRMRECORD, Library), &number, 2);
  }
  return 1;
}

int RscCloseFormulaLibraries(TMapRsc* rsc) {
  if (!rsc || !rsc->GetAddrTab() || !rsc->GetAddrFrm()) return 0;
  std::vector<FrmRef> records = Records(rsc);
  if (records.empty()) return 0;
  for (FrmRef& r : records) {
    if (r.head.Kind != kFormulaLibrary || !r.head.Library) continue;
    SemLibraries().CloseLibrary(r.head.Library);
    const uint16_t zero = 0;
    std::memcpy(r.at + offsetof(FRMRECORD, Library), &zero, 2);
  }
  return 1;
}

int TMapRsc::CountFormulaLibraries() { return SemLibraries().Count(); }
int TMapRsc::OpenFormulaLibrary(const char16_t* name, int required) {
  return SemLibraries().OpenLibrary(name, required);
}
void* TMapRsc::GetFormulaLibraryFunction(int number) { return SemLibraries().Functions(number); }
const char16_t* TMapRsc::GetFormulaLibraryName(int number) { return SemLibraries().Name(number); }

// ---- The formula language as members --------------------------------------------------------

int TMapRsc::ReadFormula(TObjectInfo* object, const char* text, int32_t* error, FORMNODE* nodes) {
  return FormulaRead(this, object, text, error, nodes);
}
int TMapRsc::CalculateFormula(FORMNODE* nodes, int count, double& result) {
  return FormulaCalculate(nodes, count, result);
}

}  // namespace kst
