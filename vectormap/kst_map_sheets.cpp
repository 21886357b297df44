// The map's services over its sheets: names, file names, frames, counts,
// finding sheets by name and reporting sheet file errors once.
#include <algorithm>
#include <cstring>

#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

// Sheets are numbered from 1, and their data is read from and written to the descriptor that
// GetListDesc returns; a missing descriptor ends in an empty text, 0 or no action. Text setters go
// through PutField and then mark the passport dirty, so that a later save writes the change.
// Searches by name compare descriptor texts, while searches by object walk the heads from 1 to the
// sheet's object count. Two results are remembered in the descriptor: the number of the frame
// object and the errors already reported.
template <size_t N>
std::string_view Text(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// Stores at most max bytes of a text in a field, trailing blanks removed
// when asked.
template <size_t N>
int PutField(char (&field)[N], const char* text, size_t max, bool trim) {
  if (!text) return 0;
  // The text is copied out before the field is cleared, so it may point into that same field. max
  // must be below N for the zero fill to leave a terminator. A null text changes nothing, while an
  // empty one clears the field.
  std::string value(text, strnlen(text, max));
  if (trim)
    while (!value.empty() && value.back() == ' ') value.pop_back();
  std::memset(field, 0, N);
  std::memcpy(field, value.data(), value.size());
  return 1;
}

std::u16string_view TrimRight(std::u16string_view text) {
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

bool OnlyBlanks(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' '; });
}

// The nomenclature begins with the name (without regard to case) and goes
// on with blanks only.
bool NomenclatureIs(std::u16string_view nomenclature, std::u16string_view name) {
  // The size test comes first because substr throws past the end. "N-37" matches "n-37  " but not
  // "N-37-1".
  return nomenclature.size() >= name.size() && EqualNoCase(nomenclature.substr(0, name.size()), name) &&
         OnlyBlanks(nomenclature.substr(name.size()));
}

// Fields of an object head.
constexpr uint16_t kFrameObjectCode = 15;
uint16_t HeadCode(const char* head) {
  uint16_t code;
  std::memcpy(&code, head + 10, 2);
  return code;
}
uint32_t HeadKey(const char* head) {
  uint32_t key;
  std::memcpy(&key, head + 28, 4);
  return key;
}
bool HeadDeleted(const char* head) {
  uint16_t state;
  std::memcpy(&state, head + 34, 2);
  return (state & 1) != 0;
}
// A deleted frame object does not count, and a null head is simply not a frame.
bool IsFrameObject(const char* head) { return head && HeadCode(head) == kFrameObjectCode && !HeadDeleted(head); }

}  // namespace

// The 8-bit text fields of a sheet record: read, and stored (at most max
// bytes, trailing blanks removed when asked) with the passport marked dirty.
template <size_t N>
const char* TMap::SheetText(int sheet, char (SHEETDESC::*field)[N]) const {
  const SHEETDESC* d = GetListDesc(sheet);
  return d ? d->*field : "";
}

template <size_t N>
int TMap::SetSheetText(int sheet, char (SHEETDESC::*field)[N], const char* text, size_t max, bool trim) {
  SHEETDESC* d = GetListDesc(sheet);
  // The dirty mark follows a successful store, so a missing sheet or a null text does not cause a
  // needless write.
  if (!d || !PutField(d->*field, text, max, trim)) return 0;
  storage_->IsDirty(1);
  return 1;
}

const char* TMap::Nomenclature(int sheet) const {
  const SHEETDESC* d = GetListDesc(sheet);
  return d ? d->Register.Nomenclature : "";
}
const char* TMap::SheetName(int sheet) const {
  const SHEETDESC* d = GetListDesc(sheet);
  return d ? d->Register.ListName : "";
}
int TMap::Nomenclature(const char* text, int sheet) {
  SHEETDESC* d = GetListDesc(sheet);
  return d && PutField(d->Register.Nomenclature, text, 31, true) ? storage_->IsDirty(1) : 0;
}
int TMap::SheetName(const char* text, int sheet) {
  SHEETDESC* d = GetListDesc(sheet);
  return d && PutField(d->Register.ListName, text, 31, true) ? storage_->IsDirty(1) : 0;
}

int TMap::GetSheetName(int sheet, char16_t* buffer, int size) const {
  const SHEETDESC* d = GetListDesc(sheet);
  // size is in bytes and must be at least 16.
  if (!d || !buffer || size <= 15) return 0;
  // The wide name is preferred when it is present and not empty; otherwise the 8-bit name of the
  // record is converted.
  const SHEETNAMES* names = storage_->SheetNames(sheet);
  std::u16string name = names && names->Name2[0] ? std::u16string(names->Name2, WideLength(names->Name2, 255))
                                                   : AnsiToUtf16(Text(d->Register.ListName));
  // One character is kept for the terminator: 16 bytes give 16 / 2 - 1 = 7 characters, and longer
  // names are cut.
  size_t room = static_cast<size_t>(size) / 2 - 1;
  if (name.size() > room) name.resize(room);
  std::memcpy(buffer, name.c_str(), (name.size() + 1) * 2);
  return 1;
}

const char* TMap::NameHDR(int sheet) const { return SheetText(sheet, &SHEETDESC::HeadFile); }
const char* TMap::NameDAT(int sheet) const { return SheetText(sheet, &SHEETDESC::MetricFile); }
const char* TMap::NameSEM(int sheet) const { return SheetText(sheet, &SHEETDESC::SemanticsFile); }
const char* TMap::NameDRW(int sheet) const { return SheetText(sheet, &SHEETDESC::GraphicsFile); }
int TMap::NameHDR(int sheet, const char* text) { return SetSheetText(sheet, &SHEETDESC::HeadFile, text, 263, false); }
int TMap::NameDAT(int sheet, const char* text) { return SetSheetText(sheet, &SHEETDESC::MetricFile, text, 263, false); }
int TMap::NameSEM(int sheet, const char* text) {
  return SetSheetText(sheet, &SHEETDESC::SemanticsFile, text, 263, false);
}
int TMap::NameDRW(int sheet, const char* text) {
  return SetSheetText(sheet, &SHEETDESC::GraphicsFile, text, 263, false);
}

int TMap::SeekListByName(const char16_t* name) const {
  if (!name || !storage_) return 0;
  std::u16string_view wanted = TrimRight(name);
  if (wanted.empty()) return 0;
  std::u16string dotted = u"0." + std::u16string(wanted);
  // Runs from the last sheet down, so of several matching sheets the highest number wins. Both
  // spellings are tried on a sheet before the next one, so a dotted match on sheet 5 beats a plain
  // match on sheet 3.
  for (int sheet = storage_->Count(); sheet >= 1; --sheet) {
    const SHEETDESC* d = GetListDesc(sheet);
    if (!d) continue;
    std::u16string nomenclature = AnsiToUtf16(Text(d->Register.Nomenclature));
    if (NomenclatureIs(nomenclature, wanted)) return sheet;
    // "N-37" also finds "0.N-37"; a name that starts with 0 is taken as written.
    if (wanted[0] != u'0' && NomenclatureIs(nomenclature, dotted)) return sheet;
  }
  return 0;
}

int TMap::GetListNumberBySheetName(const char16_t* name) const {
  if (!name || !storage_) return 0;
  std::u16string_view wanted(name);
  // Unlike SeekListByName, this returns the lowest matching sheet, and trailing blanks count in
  // the comparison.
  for (int sheet = 1; sheet <= storage_->Count(); ++sheet) {
    char16_t buffer[256];
    if (!GetSheetName(sheet, buffer, sizeof buffer)) continue;
    std::u16string_view have(buffer);
    if (have.size() == wanted.size() && EqualNoCase(have, wanted)) return sheet;
  }
  return 0;
}

int TMap::IsListSorted(int sheet) const {
  const SHEETDESC* d = GetListDesc(sheet);
  return d ? d->Sorted : 0;
}

int TMap::SetListSorted(int sheet, int flag) {
  SHEETDESC* d = GetListDesc(sheet);
  if (!d) return 0;
  // The result is the stored byte, so a flag of 256 is stored and returned as 0, the same answer
  // as for a missing sheet.
  return d->Sorted = static_cast<uint8_t>(flag);
}

// FrameMetres holds X1, Y1, X2, Y2 in that order, which these four getters rely on.
double TMap::XL1m(int sheet) const { const SHEETDESC* d = GetListDesc(sheet); return d ? d->FrameMetres[0] : 0; }
double TMap::YL1m(int sheet) const { const SHEETDESC* d = GetListDesc(sheet); return d ? d->FrameMetres[1] : 0; }
double TMap::XL2m(int sheet) const { const SHEETDESC* d = GetListDesc(sheet); return d ? d->FrameMetres[2] : 0; }
double TMap::YL2m(int sheet) const { const SHEETDESC* d = GetListDesc(sheet); return d ? d->FrameMetres[3] : 0; }

int TMap::GetObjectCount(int sheet) {
  FVZER* zero = storage_ && IsOpenList(sheet) ? storage_->GetZeroHead(sheet) : nullptr;
  return zero ? zero->Count : 0;
}

int TMap::GetObjectCount() {
  int total = 0;
  for (int sheet = 1; sheet <= Count(); ++sheet) total += GetObjectCount(sheet);
  return total;
}

int TMap::GetListFrameNumber(int sheet, char** head) {
  if (head) *head = nullptr;
  SHEETDESC* d = GetListDesc(sheet);
  // FrameObject has three states: -1 means a scan found no frame, a positive value is the number
  // found last, and 0 means not yet looked for.
  if (!d || d->FrameObject == -1) return 0;
  if (d->FrameObject > 0) {
    char* cached = GetHead(d->FrameObject, sheet);
    // The remembered number is checked again, since the object may have been deleted or given
    // another code; if it fails, the whole sheet is scanned.
    if (IsFrameObject(cached)) {
      if (head) *head = cached;
      return d->FrameObject;
    }
  }
  int count = GetObjectCount(sheet);
  for (int n = 1; n <= count; ++n) {
    char* h = GetHead(n, sheet);
    if (!IsFrameObject(h)) continue;
    d->FrameObject = n;
    if (head) *head = h;
    return n;
  }
  // Spares later calls the scan. It also means that a frame object added afterwards is not seen
  // here until the field is reset.
  d->FrameObject = -1;
  return 0;
}

char* TMap::GetFrameDesc(int sheet) {
  char* head = nullptr;
  return GetListFrameNumber(sheet, &head) ? head : nullptr;
}

int TMap::SeekObjectInList(int sheet, uint32_t key, int flags) {
  if (sheet < 1 || !storage_ || !IsOpenList(sheet)) return 0;
  // The mode tells the unlock which locks were taken, so it must be handed back unchanged. The
  // loop ends through found instead of returning, so that the unlock is reached.
  int mode = LockListForRead(sheet);
  int found = 0;
  int count = GetObjectCount(sheet);
  for (int n = 1; n <= count && !found; ++n) {
    const char* h = GetHead(n, sheet);
    // Flag 0x10 lets deleted objects match as well; without it a deleted object is passed over and
    // the search goes on to a later one with the same key.
    if (h && HeadKey(h) == key && ((flags & 0x10) || !HeadDeleted(h))) found = n;
  }
  UnLockListForRead(sheet, mode);
  return found;
}

int TMap::GetNewObjectKey(int sheet) {
  FVZER* zero = storage_ && IsOpenList(sheet) ? storage_->GetZeroHead(sheet) : nullptr;
  // The key is read and not advanced, so two calls with no change to the sheet between them give
  // the same key.
  return zero ? zero->NextKey : 0;
}

double TMap::BigAxis() const { return storage_ ? storage_->GetEllipsoidParameters()->SemiMajorAxis : 6378137.0; }

double TMap::Eccentricity() const {
  double f = storage_ ? storage_->GetEllipsoidParameters()->InverseFlattening : 0;
  // The value is the inverse flattening, not an eccentricity. 298.257 serves when there is no
  // storage or the stored value is not positive.
  return f > 0 ? f : 298.257;
}

int TMap::RscIs(const char* kind) const {
  char16_t file[1024];
  if (!const_cast<TMap*>(this)->GetRscFileName(file, sizeof file)) return 0;
  std::u16string_view name = NameOf(file);
  // Cuts at the last dot, so "topo.v2.rsc" is compared as "topo.v2".
  size_t dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos) name = name.substr(0, dot);
  return EqualNoCase(name, AnsiToUtf16(kind)) ? 1 : 0;
}

int TMap::SetAutoObjectGUID(int flag) {
  if (!IsWrite()) return 0;
  storage_->SetAutoObjectGUID(flag);
  return 1;
}

void TMap::ShowError(int sheet, int code, const char* fileKind) {
  SHEETDESC* d = GetListDesc(sheet);
  if (!d) return;
  std::string_view kind = fileKind ? fileKind : "";
  // Bits for 60003, 60005, 60006 and other codes, per file.
  struct Bits {
    int read, data, open, other;
    const char* file;
  } bits = kind == "SEM"   ? Bits{13, 15, 0, 0, d->SemanticsFile}
           : kind == "DRW" ? Bits{21, 23, 20, 0, d->GraphicsFile}
           : kind == "DAT" ? Bits{9, 11, 8, 0, d->MetricFile}
                           : Bits{5, 7, 4, 4, d->HeadFile};
  // Bit 0 silences the sheet for all files and codes. It is set by the pairs that have 0 in the
  // table, such as "SEM" with 60006.
  if (d->ErrorBits & 1u) return;
  // For example, "DAT" with 60005 picks bit 11, mask 0x800; a second such error on the sheet then
  // returns without a message.
  int bit = code == 60003 ? bits.read : code == 60005 ? bits.data : code == 60006 ? bits.open : bits.other;
  if (d->ErrorBits & (1u << bit)) return;
  d->ErrorBits |= 1u << bit;
  char16_t name[1024];
  int got = kind == "SEM"   ? storage_->GetSemnName(sheet, name, sizeof name)
            : kind == "DRW" ? storage_->GetDrawName(sheet, name, sizeof name)
            : kind == "DAT" ? storage_->GetDataName(sheet, name, sizeof name)
                            : storage_->GetHeadName(sheet, name, sizeof name);
  // When the storage cannot give the file name, the one in the sheet record is shown, read up to
  // 264 bytes in case it has no terminator.
  std::u16string file = got ? std::u16string(name) : AnsiToUtf16(std::string_view(bits.file, strnlen(bits.file, 264)));
  storage_->ErrorMessage(code, file.c_str());
}

}  // namespace kst
