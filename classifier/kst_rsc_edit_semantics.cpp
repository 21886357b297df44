// Editing of semantics: appending, updating and deleting descriptions,
// their short and full names, and the service and standard semantics that
// every classifier receives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_query_util.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;
using namespace rscedit;

namespace {

constexpr uint32_t kSemSize = sizeof(TABSEM);
// Slots added when the table has no room left. A table of 40 semantics moves into a block for 60,
// so the next 20 appends need no copy.
constexpr uint32_t kSemGrowth = 20;
constexpr uint32_t kLargestCode = 65500;

// Records are read and written as raw bytes, so every field access here goes through these offsets
// into TABSEM. A change of that layout reaches the stored records as well.
constexpr size_t kSemType = offsetof(TABSEM, Type), kSemRepeat = offsetof(TABSEM, Repeat),
                 kSemService = offsetof(TABSEM, Service), kSemName = offsetof(TABSEM, Name),
                 kSemShort = offsetof(TABSEM, Short), kSemUnit = offsetof(TABSEM, Unit),
                 kSemWidth = offsetof(TABSEM, Size), kSemDecimal = offsetof(TABSEM, Decimal),
                 kSemFlags = offsetof(TABSEM, Flags), kSemClsOffset = offsetof(TABSEM, ClsOffset),
                 kSemClsCount = offsetof(TABSEM, ClsCount), kSemDefOffset = offsetof(TABSEM, DefOffset),
                 kSemDefCount = offsetof(TABSEM, DefCount);

// Both ends belong to the range: 32800 and 32810 may be neither renumbered nor deleted, while
// 32811 may.
bool IsProtected(uint32_t code) { return code >= 32800 && code <= 32810; }

// The zeroed structure makes a lookup that fills nothing count as "not used by a series".
int SeriesUses(TMapRsc* rsc, uint32_t code) {
  APPLYSEMANTIC apply = {};
  rscGetSemInfo(rsc, code, &apply);
  return int(apply.Series);
}

// Width and decimals of a new semantic by its value type.
void DefaultWidth(char* r, int type) {
  // Type 16 still arrives here as 16, although the record stores it as 1: it gets width 32 without
  // decimals, a plain number gets 18 with 2, and the rest get 255.
  Put16(r + kSemWidth, type == 16 ? 32 : type == 1 ? 18 : 255);
  r[kSemDecimal] = char(type == 1 ? 2 : 0);
}

// Stores a wide record {length, code, text} into a side-table slot: reused
// when long enough, else taken from the arena. The byte length of the text
// with its terminator, or 0 (60001 without memory).
int StoreWideRecord(TMapRsc* rsc, char* old, uint32_t code, const char16_t* text, uint32_t units,
                    char** record) {
  // Eight bytes of length and code, the text, then a two-byte terminator. Three units make 8 + 6 +
  // 2 = 16 bytes, and the function returns 8.
  uint32_t length = 8 + 2 * units + 2;
  char* r = old;
  if (!r || Get32(r) < length) {
    r = rsc->GetMemoryBlock(length);
    if (!r) return rsc->Error(kRscErrMemory), 0;
  }
  // The length shrinks with the text, so it also lowers what the slot can be reused for. After a
  // three-unit text the record says 16, and a four-unit text, which needs 18, takes a new block.
  Put32(r, length);
  Put32(r + 4, code);
  std::memcpy(r + 8, text, 2 * size_t(units));
  Put16(r + 8 + 2 * units, 0);
  *record = r;
  return int(2 * units + 2);
}

// The list is referred to twice, by the side table and by the offset and count in the record, and
// both must be cleared together. The code has to be the one the side entry carries at this moment,
// which after renumbering is the new one.
void DropValues(TMapRsc* rsc, char* r, uint32_t code) {
  rsc->SetAddrSemCls(code, nullptr);
  Put32(r + kSemClsOffset, 0);
  Put32(r + kSemClsCount, 0);
}

void DropDefaults(TMapRsc* rsc, char* r, uint32_t code) {
  rsc->SetAddrSemDef(code, nullptr);
  Put32(r + kSemDefOffset, 0);
  Put32(r + kSemDefCount, 0);
}

// Replaces a code in the semantic lists of the layers (it moves to the end)
// and in the label relations of every kind.
void RenameInLayersAndRelations(TMapRsc* rsc, uint32_t from, uint32_t to) {
  for (int layer = 0; layer < rsc->GetSegCount(); ++layer)
    if (rsc->IsSemanticInSegment(layer, from)) {
      // Only layers that list the old code get the new one, so renumbering does not add the
      // semantic to other layers.
      rscDeleteSegSemCode(rsc, layer, from);
      rscAppendSegSemCode(rsc, layer, to);
    }
  for (int i = 1; i <= rsc->GetObjCount(); ++i) {
    char* r = rsc->GetTabRsc(i)->Obj;
    // A removed kind keeps its place in the index with a null record.
    if (!r) continue;
    // The stated number of relations is limited to what fits between the header and the record's
    // own length, so a count that is too large cannot lead past the record. The cast keeps counts
    // above 127 positive.
    uint32_t count = std::min<uint32_t>(uint8_t(r[offsetof(TABOBJ, RelationCount)]),
                                        (Get32(r) - sizeof(TABOBJ)) / sizeof(TABRELATE));
    for (uint32_t k = 0; k < count; ++k) {
      char* semantic = r + sizeof(TABOBJ) + sizeof(TABRELATE) * k + offsetof(TABRELATE, Semantic);
      if (Get32(semantic) == from) Put32(semantic, to);
    }
  }
}

}  // namespace

// ---- Appending -------------------------------------------------------------------

char* TMapRsc::AppendSemanticRecord(const RSCSEM* semantic) {
  // Checks only that the classifier is active, not the edit gate; AppendSemantic adds the gate.
  // The service semantics come here directly through AppendSystemRow.
  if (!semantic || !IsActive()) return nullptr;
  if (!sem_ || rscedit::SemRecord(this, semantic->Code)) return Error(kRscErrSemExists), nullptr;
  uint32_t count = head_.Sem.Count;
  // Free slots exist only when the current table is the block allocated below. A table living
  // anywhere else counts as full and is copied at the first append.
  uint32_t spare = sem_ == semBlock_ && semBlockRoom_ > count ? semBlockRoom_ - count : 0;
  if (spare == 0) {
    uint32_t room = count + kSemGrowth;
    char* block = GetMemoryBlock(room * kSemSize);
    if (!block) return Error(kRscErrMemory), nullptr;
    std::memset(block, 0, size_t(room) * kSemSize);
    std::memcpy(block, sem_, size_t(count) * kSemSize);
    // The switch to the new block comes after this call, so a failure leaves sem_, its room and
    // the count as they were.
    if (ReAllocateTabSem() != 1) return nullptr;
    sem_ = semBlock_ = block;
    semBlockRoom_ = room;
  }
  char* r = sem_ + size_t(count) * kSemSize;
  std::memset(r, 0, kSemSize);
  int type = uint8_t(semantic->Type);
  Put32(r, semantic->Code);
  // Type 16 is kept as a number, type 1. The difference survives only in the width, which is why
  // DefaultWidth gets the original type.
  Put16(r + kSemType, uint16_t(type == 16 ? 1 : type));
  r[kSemRepeat] = char(uint8_t(semantic->Repeat));
  CopyField(r + kSemName, 32, semantic->Name, 31);
  CopyField(r + kSemUnit, 8, semantic->Unit, 7);
  char key[16];
  // Each new semantic starts with a short name made from its code, such as SEM31001. The
  // terminator comes from the zeroed record, since only the characters are copied.
  int n = std::snprintf(key, sizeof key, "SEM%u", unsigned(semantic->Code));
  std::memcpy(r + kSemShort, key, size_t(std::min(n, 15)));
  DefaultWidth(r, type);
  head_.Sem.Count = count + 1;
  head_.Sem.Length = (count + 1) * kSemSize;
  if (!AppendTabSemItem(semantic->Code) && ReAllocateTabSem() == 1) AppendTabSemItem(semantic->Code);
  SetModify();
  return r;
}

char* TMapRsc::AppendSemantic(const RSCSEM* semantic) {
  if (!rscEditGate(this)) return nullptr;
  return AppendSemanticRecord(semantic);
}

char* rscAppendSemantic(TMapRsc* rsc, const RSCSEM* semantic) { return rsc ? rsc->AppendSemantic(semantic) : nullptr; }

int rscAppendRscSemantic(TMapRsc* rsc, const RSCSEMANTICEX* semantic) {
  if (!rscEditGate(rsc) || !semantic) return 0;
  // The check must precede the narrowing to 16 bits below, where 65537 would turn into code 1.
  if (semantic->Code < 1 || semantic->Code > kLargestCode) return rsc->Error(kRscErrSemCode), 0;
  rsc->SetModify();
  RSCSEM record = {};
  record.Code = uint16_t(semantic->Code);
  // Types above 23 are stored as 0, that is, the semantic is still created.
  record.Type = uint16_t(semantic->Type > 23 ? 0 : semantic->Type);
  record.Repeat = semantic->Reply ? 1 : 0;
  std::memcpy(record.Name, semantic->Name, 31);
  std::memcpy(record.Unit, semantic->Unit, 7);
  char* r = rscAppendSemantic(rsc, &record);
  if (!r) return 0;
  if (semantic->Service == 1) r[kSemService] = 1;
  char shortName[16] = {};
  std::memcpy(shortName, semantic->ShortName, 15);
  // An empty short name leaves the generated SEM name in place, and so does one that another
  // semantic already has, because the setter refuses it and its result is not used.
  if (shortName[0]) rsc->SetSemShortName(semantic->Code, shortName, 1);
  // The range is written only for type 1 and only when at least one of the three values is not
  // zero. The semantic is already in the table by then, so a 0 returned from here does not mean
  // that it was not added.
  if (semantic->Type == 1 && (semantic->Minimum != 0 || semantic->Default != 0 || semantic->Maximum != 0) &&
      !rscAppendDef(rsc, 0, semantic->Code, float(semantic->Minimum), float(semantic->Default),
                    float(semantic->Maximum)))
    return 0;
  return int(semantic->Code);
}

// ---- Updating ----------------------------------------------------------------------

int rscUpdateSemantic(TMapRsc* rsc, uint32_t code, RSCSEMANTICEX* semantic, int clear) {
  if (!rscEditGate(rsc) || code < 1 || !semantic) return 0;
  char* r = SemRecord(rsc, code);
  // An unknown code turns the update into an append, and the new semantic takes its code from the
  // structure, not from the argument.
  if (!r) return rscAppendRscSemantic(rsc, semantic);
  int gate = SeriesUses(rsc, code);
  rsc->SetModify();
  uint32_t to = semantic->Code;
  // Renumbering needs a free target in 1..65500, neither code in the protected range and no series
  // that uses the semantic.
  if (to != code) {
    if (IsProtected(code) || IsProtected(to)) return 0;
    if (gate) return rsc->Error(kRscErrSemProtected), 0;
    if (to < 1 || to > kLargestCode) return rsc->Error(kRscErrSemCode), 0;
    if (SemRecord(rsc, to)) return rsc->Error(kRscErrSemExists), 0;
  }
  // The old type and list are read before the record is overwritten, because the choice below
  // depends on what the semantic was.
  bool numeric = Get16(r + kSemType) == 1;
  bool hasList = Get32(r + kSemClsCount) != 0;
  bool dropList = false, dropDefaults = false, refresh = false, check = false;
  // The new type decides what happens to the attached data. A number without a value list gets its
  // range refreshed; a number that had a list loses the list and the defaults; a number that
  // becomes another type loses its defaults. A change between two other types touches neither.
  if (semantic->Type == 16) {
    refresh = check = true;
  } else if (semantic->Type == 1) {
    dropList = dropDefaults = hasList;
    refresh = !hasList;
    check = true;
  } else if (numeric) {
    if (gate) return rsc->Error(kRscErrSemGateType), 0;
    dropList = dropDefaults = hasList;
    dropDefaults = true;
    check = hasList;
  }
  if (uint8_t(r[kSemRepeat]) != uint8_t(semantic->Reply) && gate) return rsc->Error(kRscErrSemGateRepeat), 0;
  // This is the last refusal. Records are changed only below it, so a rejected update leaves
  // codes, lists and names as they were.
  if (check && (semantic->Default < semantic->Minimum || semantic->Default > semantic->Maximum))
    return rsc->Error(kRscErrDefRange), 0;
  // When the first defaults entry already holds the same minimum, default and maximum, at offsets
  // 8, 16 and 24, nothing is rewritten.
  if (refresh) {
    const char* first = rsc->GetAddrSemDef(code);
    if (first && Get32(r + kSemDefCount) && GetDouble(first + 8) == semantic->Minimum &&
        GetDouble(first + 16) == semantic->Default && GetDouble(first + 24) == semantic->Maximum)
      refresh = false;
  }
  if (to != code)
    for (int i = 1; i <= rsc->GetObjCount(); ++i) {
      char* pos = rsc->GetTabRsc(i)->Pos;
      if (!pos) continue;
      uint32_t n = PosCodeCount(pos);
      // The loop obeys both the number of codes and the record length. With a length of 24 there
      // is room for two codes after the 16-byte header: k = 1 ends exactly at 24, and k = 2 would
      // need 28.
      for (uint32_t k = 0; k < n && 16 + 4 * (k + 1) <= Get32(pos); ++k)
        if (Get32(pos + 16 + 4 * k) == code) {
          Put32(pos + 16 + 4 * k, to);
          break;
        }
    }
  Put32(r, to);
  std::memcpy(r + kSemUnit, semantic->Unit, 8);
  r[kSemUnit + 7] = 0;
  // The caller's structure is changed here: type 16 comes back as 1. The branches that tell the
  // two types apart have already run.
  if (semantic->Type == 16) semantic->Type = 1;
  Put16(r + kSemType, uint16_t(semantic->Type));
  r[kSemRepeat] = char(uint8_t(semantic->Reply));
  r[kSemService] = char(uint8_t(semantic->Service));
  rscClearofBlank(semantic->Name, 32);
  // An empty name keeps the old one, so a semantic cannot lose its name through an update.
  if (semantic->Name[0]) CopyField(r + kSemName, 32, semantic->Name, 31);
  if (to != code) {
    // The side entry is found by the old code and must be renumbered before the calls below, which
    // pass the new code to reach the lists.
    if (RSCSEMADDR* side = rsc->TabSemItem(code)) side->Code = to;
    rsc->Codes().Changed();
  }
  // With clear equal to 1 both lists go whatever the type, and the new range is not written
  // either, since the refresh is the last branch.
  if (clear == 1 || dropList) {
    DropValues(rsc, r, to);
    DropDefaults(rsc, r, to);
  } else if (dropDefaults) {
    DropDefaults(rsc, r, to);
  } else if (refresh) {
    rscAppendDef(rsc, 0, to, float(semantic->Minimum), float(semantic->Default), float(semantic->Maximum));
  }
  if (to != code) RenameInLayersAndRelations(rsc, code, to);
  return int(to);
}

// ---- Deleting ------------------------------------------------------------------------

int rscDeleteSemantic(TMapRsc* rsc, int code) {
  // The sign is checked before the conversion, which would turn -1 into a huge code.
  if (!rscEditGate(rsc) || code < 0) return 0;
  uint32_t c = uint32_t(code);
  if (IsProtected(c) || SeriesUses(rsc, c)) return rsc->Error(kRscErrSemProtected), 0;
  char* r = SemRecord(rsc, c);
  if (!r) return 0;
  RSCHEAD& h = *rsc->GetRscId();
  char* end = rsc->GetAddrSem() + size_t(h.Sem.Count) * kSemSize;
  // Closes the gap by moving the following records down one place. Deleting the third of five
  // moves two records, and the freed last slot is then cleared. From here on r points at the next
  // semantic, so only the code may be used.
  std::memmove(r, r + kSemSize, size_t(end - r - kSemSize));
  std::memset(end - kSemSize, 0, kSemSize);
  rsc->DeleteTabSemItem(c);
  h.Sem.Count -= 1;
  h.Sem.Length = h.Sem.Count * kSemSize;
  rsc->SetModify();
  for (int layer = 0; layer < rsc->GetSegCount(); ++layer)
    if (rsc->IsSemanticInSegment(layer, c)) rscDeleteSegSemCode(rsc, layer, c);
  // The code is also taken out of the kinds' semantic lists and label relations, which would
  // otherwise refer to a semantic that no longer exists.
  for (int i = 1; i <= rsc->GetObjCount(); ++i) {
    if (!rsc->GetTabRsc(i)->Obj) continue;
    rscDeletePosSemantic(rsc, i, c, 0);
    rscDeleteObjectRelate(rsc, i, c);
  }
  return 1;
}

// ---- Small settings ---------------------------------------------------------------------

int rscCheckSemanticCode(TMapRsc* rsc, uint32_t code) {
  if (!rsc || !rsc->IsActive()) return 0;
  rsc->Error(0);
  if (!rsc->GetAddrSem()) return rsc->Error(kRscErrNotFound), 0;
  // The result is 1 for a free code and 0 for one in use. A missing table gives 0 too, but with
  // kRscErrNotFound.
  return SemRecord(rsc, code) ? 0 : 1;
}

int rscSetSemDecimal(TMapRsc* rsc, uint32_t code, int size, int decimal) {
  // The width must be greater than the number of decimals: 18 and 2 pass, 2 and 2 do not, and a
  // width of 0 is refused in every case.
  if (!rscEditGate(rsc) || size < 0 || decimal < 0 || size <= decimal) return 0;
  char* r = SemRecord(rsc, code);
  if (!r) return rsc->Error(kRscErrNotFound), 0;
  int type = Get16(r + kSemType);
  Put16(r + kSemWidth, uint16_t(size));
  // Types other than 1, 16 and 22 store 0 decimals, whatever was asked for.
  r[kSemDecimal] = char(type == 1 || type == 16 || type == 22 ? decimal : 0);
  rsc->SetModify();
  return 1;
}

int rscSetSemComposite(TMapRsc* rsc, uint32_t code, int flag) {
  if (!rscEditGate(rsc)) return 0;
  char* r = SemRecord(rsc, code);
  if (!r) return rsc->Error(kRscErrNotFound), 0;
  // Only type 0 can carry the flag. Setting it also makes the semantic repeatable; clearing it
  // leaves the repeat mark as it is.
  if (Get16(r + kSemType) != 0) return 0;
  if (flag) {
    r[kSemRepeat] = 1;
    r[kSemFlags] = char(r[kSemFlags] | 2);
  } else {
    r[kSemFlags] = char(r[kSemFlags] & ~2);
  }
  return 1;
}

// ---- Names ---------------------------------------------------------------------------------

int TMapRsc::SetSemShortName(uint32_t code, const char* text, int wide) {
  if (!IsWrite() || !text) return 0;
  return StoreSemShortName(code, text, wide);
}

// Does the work without asking for write access, so that the service semantics and the wide setter
// can use it as well.
int TMapRsc::StoreSemShortName(uint32_t code, const char* text, int wide) {
  char name[512] = {};
  std::memcpy(name, text, strnlen(text, 511));
  rscClearofBlank(name, sizeof name);
  if (!sem_) return Error(kRscErrNotFound), 0;
  std::string_view wanted(name);
  char* target = nullptr;
  for (uint32_t i = 0; i < head_.Sem.Count; ++i) {
    char* r = sem_ + size_t(i) * kSemSize;
    if (Get32(r) == code) {
      target = r;
      // The semantic's own record is left out of the comparison, so the same name, or the same
      // name in another case, can be set again. A match with any other semantic refuses the name
      // without an error code.
      continue;
    }
    if (EqualNoCase(rscq::Field(r + kSemShort, 16), wanted)) return 0;
  }
  if (!target) return Error(kRscErrNotFound), 0;
  CopyField(target + kSemShort, 16, name, 15);
  const char* key = GetAddrSemKey(code);
  // The wide copy is written when one with text already exists, so that the two do not drift
  // apart, or when the name is longer than 16 bytes. The two setters call each other with the flag
  // at 0, which ends the exchange after one step.
  if (wide && ((key && Get32(key) > 8) || wanted.size() > 16)) {
    std::u16string text16 = AnsiToUtf16(wanted).substr(0, 512);
    SetSemShortNameUn(code, text16.c_str(), 0);
  }
  return 1;
}

int TMapRsc::SetSemShortNameUn(uint32_t code, const char16_t* text, int ansi) {
  if (!code || !text || !IsActive() || !TabSemItem(code)) return 0;
  size_t units = WideLength(text, 512);
  // The text with its terminator may take 1024 bytes: 511 units pass, 512 do not.
  if (2 * (units + 1) > 1024) return 0;
  char* record = nullptr;
  int bytes = StoreWideRecord(this, GetAddrSemKey(code), code, text, uint32_t(units), &record);
  if (!bytes) return 0;
  SetAddrSemKey(code, record);
  if (ansi) {
    std::string name = Utf16ToAnsi(std::u16string_view(text, units)).substr(0, 31);
    // A refusal here, for instance because the name is taken, does not undo the wide name stored
    // above.
    StoreSemShortName(code, name.c_str(), 0);
  }
  SetModify();
  return bytes;
}

int TMapRsc::SetSemanticFullNameUn(uint32_t code, const char16_t* text) {
  if (!text || !IsActive() || !TabSemItem(code)) return 0;
  char* record = nullptr;
  int bytes = StoreWideRecord(this, GetAddrSemFName(code), code, text, uint32_t(WideLength(text, 1024)), &record);
  if (!bytes) return 0;
  SetAddrSemFName(code, record);
  SetModify();
  return bytes;
}

int TMapRsc::SetSemNameUnicode(uint32_t code, const char16_t* name) {
  if (!name) return 0;
  int result = SetSemanticFullNameUn(code, name);
  char* r = SemRecord(this, code);
  // The 32-byte name in the record is filled only when it is empty; an existing one stays, even if
  // it differs from the new full name.
  if (result && r && r[kSemName] == 0) {
    std::string ansi = Utf16ToAnsi(std::u16string_view(name, WideLength(name, 1024)));
    CopyField(r + kSemName, 32, ansi.c_str(), 31);
  }
  return result;
}

int TMapRsc::GetSemanticFullNameSizeUn(uint32_t code) {
  const char* record = IsActive() ? GetAddrSemFName(code) : nullptr;
  // Bytes of text including the terminator: a record of 16 gives 8. A record with nothing but its
  // header counts as no name.
  return record && Get32(record) > 8 ? int(Get32(record) - 8) : 0;
}

int TMapRsc::DeleteSemanticFullNameUn(uint32_t code) { return SetAddrSemFName(code, nullptr); }

// ---- Service and standard semantics ---------------------------------------------------------

namespace {

// A width or number of decimals of -1 leaves what DefaultWidth chose for the type.
struct SystemRow {
  uint32_t code;
  int type;
  int text;  // entry of message catalogue 2; 0: the database identifier
  const char* shortName;
  int width, decimals, flags, repeat;
};

// Rows are appended in this order. Where a width is given it replaces the default: 32800 is a
// number of 18 digits with 0 decimals instead of 2, and 32799 is 64 wide instead of 255.
constexpr SystemRow kSystemRows[] = {
    {32800, 1, 132, "ObjCode", 18, 0, 0, 0},
    {32801, 12, 133, "GrpLeader", -1, -1, 0, 0},
    {32802, 12, 134, "GrpSlave", -1, -1, 0, 0},
    {32803, 12, 135, "GrpPartner", -1, -1, 0, 0},
    {32804, 12, 136, "ObjToText", -1, -1, 0, 1},
    {32805, 12, 137, "TextToObj", -1, -1, 0, 0},
    {32810, 0, 138, "LayerName", -1, -1, 0, 0},
    {32811, 0, 139, "ObjectName", -1, -1, 0, 0},
    {32856, 0, 140, "ObjectIdent", -1, -1, 0, 0},
    {32799, 0, 202, "ObjectGUID", 64, 0, 16, 0},
    {32798, 0, 0, "ObjectDBID", 64, 0, 16, 0},
    {32850, 17, 141, "DateCreate", -1, -1, 0, 0},
    {32851, 19, 142, "TimeCreate", -1, -1, 0, 0},
    {32852, 0, 143, "AuthorName", -1, -1, 0, 0},
    {32853, 17, 144, "UpdateDate", -1, -1, 0, 0},
    {32854, 19, 145, "UpdateTime", -1, -1, 0, 0},
    {32855, 0, 146, "UpdateAuthor", -1, -1, 0, 0},
    {32809, 9, 147, "RscName", -1, -1, 0, 0},
    {31001, 0, 148, "ImageScale", 18, 0, 0, 0},
    {31002, 21, 149, "ImageColor", -1, -1, 0, 0},
    {31013, 21, 201, "BackColor", -1, -1, 0, 0},
    {31003, 1, 150, "ImageHeight", -1, -1, 0, 0},
    {31004, 0, 151, "ImageFont", -1, -1, 0, 0},
    {31005, 1, 152, "LineThickness", -1, -1, 0, 0},
    {31006, 1, 153, "EndLineThickness", -1, -1, 0, 0},
    {31007, 1, 154, "ColorWeight", 18, 0, 0, 0},
};

// The display name of the database identifier semantic (32798).
constexpr char16_t kDbIdentEn[] = u"OBJECT DATABASE IDENTIFIER";
constexpr char16_t kDbIdentRu[] = u"ИДЕНТИФИКАТОР ОБЪЕКТА В БАЗЕ";

std::string SystemName(int text) {
  // Cut to 31 bytes to leave room for the terminator in the record's 32-byte name field.
  if (text == 0) return Utf16ToAnsi(GetKestrumLanguage() == 2 ? kDbIdentRu : kDbIdentEn).substr(0, 31);
  char name[32] = {};
  _alltext2(text, name, sizeof name);
  return name;
}

}  // namespace

// Uses the ungated forms of both the append and the short name, so it does not depend on the edit
// gate or on write access. If the short name is taken, the generated SEM name remains.
int TMapRsc::AppendSystemRow(uint32_t code, int type, int text, const char* shortName) {
  RSCSEM record = {};
  record.Code = uint16_t(code);
  record.Type = uint16_t(type);
  std::string name = SystemName(text);
  std::memcpy(record.Name, name.data(), std::min<size_t>(name.size(), 31));
  char* r = AppendSemanticRecord(&record);
  if (!r) return 0;
  r[kSemService] = 1;
  StoreSemShortName(code, shortName, 1);
  return 1;
}

int TMapRsc::AppendSystemSemantic() {
  if (!IsActive()) return 0;
  for (const SystemRow& row : kSystemRows) {
    if (!sem_) {
      Error(kRscErrNotFound);
      continue;
    }
    // An identifier kept under 32812 is moved to 32856 together with its side entry, and the row
    // is then found as present below. If 32856 exists already, the old semantic only gives up the
    // short name and becomes ObjectIdent_.
    if (row.code == 32856)
      if (char* ident = rscedit::SemRecord(this, 32812);
          ident && EqualNoCase(rscq::Field(ident + kSemShort, 16), "ObjectIdent")) {
        if (!rscedit::SemRecord(this, 32856)) {
          Put32(ident, 32856);
          if (RSCSEMADDR* side = TabSemItem(32812)) side->Code = 32856;
          codes_.Changed();
        } else {
          StoreSemShortName(32812, "ObjectIdent_", 0);
        }
      }
    // Semantics already present are not altered, so a repeated call adds only the missing ones.
    if (rscedit::SemRecord(this, row.code)) continue;
    if (!AppendSystemRow(row.code, row.type, row.text, row.shortName)) return 0;
    char* r = rscedit::SemRecord(this, row.code);
    if (row.repeat) r[kSemRepeat] = 1;
    if (row.flags) r[kSemFlags] = char(row.flags);
    // The widths from the table need write access. Without it the semantic is still added, but
    // with the default width of its type.
    if (row.width >= 0 && IsWrite()) {
      Put16(r + kSemWidth, uint16_t(row.width));
      r[kSemDecimal] = char(row.decimals);
      SetModify();
    }
  }
  return 1;
}

int TMapRsc::AppendStandardSemantic() {
  struct Row {
    uint32_t code;
    int type, text;
    const char* unit;
    const char* shortName;
  };
  static constexpr Row kRows[] = {
      {4, 1, 155, "m.", "AbsoluteHeight"},
      {9, 0, 156, "", "ObjectName"},
      {32768, 9, 157, "", "DocFile"},
      {32770, 13, 158, "", "MapFile"},
  };
  for (const Row& row : kRows) {
    RSCSEM record = {};
    record.Code = uint16_t(row.code);
    record.Type = uint16_t(row.type);
    std::string name = SystemName(row.text);
    std::memcpy(record.Name, name.data(), std::min<size_t>(name.size(), 31));
    std::memcpy(record.Unit, row.unit, std::strlen(row.unit));
    // This append passes the edit gate and refuses codes that exist, so the short name is set only
    // for semantics added now and an existing one keeps its own. The function returns 1 in either
    // case.
    if (AppendSemantic(&record)) SetSemShortName(row.code, row.shortName, 1);
  }
  return 1;
}

// ---- Twins of TMapRsc ------------------------------------------------------------------------------

int TMapRsc::AppendSemantic(const RSCSEMANTICEX* semantic) { return rscAppendRscSemantic(this, semantic); }
int TMapRsc::UpdateSemantic(uint32_t code, RSCSEMANTICEX* semantic, int clear) {
  return rscUpdateSemantic(this, code, semantic, clear);
}
int TMapRsc::DeleteSemantic(int code) { return rscDeleteSemantic(this, code); }
int TMapRsc::CheckSemanticCode(uint32_t code) { return rscCheckSemanticCode(this, code); }
int TMapRsc::SetSemDecimal(uint32_t code, int size, int decimal) { return rscSetSemDecimal(this, code, size, decimal); }

}  // namespace kst
