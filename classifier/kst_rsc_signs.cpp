/*
 * Reads and replaces the sign records of object kinds and the classifier's palettes, both held in
 * memory blocks that TMapRsc hands out. A setter checks its input in SetterKind, brings the
 * semantic flag up to date, writes the record through StoreRecord and then points the index entry
 * at it. Flags kept both in the index entry and in the object record are written together. Setting
 * or appending colours also raises the ColorStyle counter, so that a change of colours can be
 * noticed.
 */
#include "classifier/kst_rsc_signs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_format.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_text.h"
#include "classifier/kst_rsc_sign_layout.h"

namespace kst {

using namespace rsc;

namespace {

// Positions in the object record of the two bytes that the index entry repeats as ExtLoc and
// Press.
constexpr int kObjExtLocByte = 85;
constexpr int kObjExtSemByte = 87;

bool Open(const TMapRsc* rsc) { return rsc && rsc->IsActive(); }

char* EffectivePar(RSCOBJINDEX* e) { return e->Local == 3 && e->Prn ? e->Prn : e->Par; }

// The length without the head: a record of 40 bytes has 32 of parameters. A missing record gives
// 0, just as one with no parameters does.
int ParamLength(const char* record) {
  return record ? int(KST_RSC_GET(record, TABPAR, Length)) - int(sizeof(TABPAR)) : 0;
}

// True when a sign is a vector sign or a draw list holding one.
bool HasVector(int function, const char* parameters, int length) {
  if (function == 149) return true;
  if (function != 147 || length < 12) return false;
  bool found = false;
  TDrawList(parameters, size_t(length)).ForEach([&](const DrawElement& e) {
    // Each element overwrites found, so the walk must stop at the first vector sign; otherwise a
    // later element would reset it.
    found = e.Number == 149;
    return !found;
  });
  return found;
}

void SetExtsemFlag(TMapRsc* rsc, RSCOBJINDEX* e, int flag) {
  // An unchanged flag returns early, so the classifier is not marked as modified for nothing.
  if (e->Press == flag) return;
  e->Press = uint8_t(flag);
  if (e->Obj) e->Obj[kObjExtSemByte] = char(flag);
  rsc->SetModify();
}

// The kind's flag of semantic dependence after new parameters: set when
// they depend; cleared when they do not and the kind's other record does
// not either.
void UpdateExtsem(TMapRsc* rsc, RSCOBJINDEX* e, int function, const char* parameters, int length, char* other) {
  auto check = RscSignEditServices().CheckParamExtsem;
  if (!check) return;
  int depends = check(rsc, function, parameters, size_t(length)) ? 1 : 0;
  // New parameters that depend are enough to set the flag, but clearing it needs the kind's other
  // record checked too, since one flag serves both.
  if (!e->Press && depends) {
    SetExtsemFlag(rsc, e, 1);
  } else if (e->Press && !depends) {
    uint32_t whole = other ? uint32_t(KST_RSC_GET(other, TABPAR, Length)) : 0;
    // A record no longer than its head counts as having no parameters, which also keeps the
    // subtraction from wrapping.
    size_t rest = whole > sizeof(TABPAR) ? whole - sizeof(TABPAR) : 0;
    if (!other || !check(rsc, KST_RSC_GET(other, TABPAR, Number), other + sizeof(TABPAR), rest)) SetExtsemFlag(rsc, e, 0);
  }
}

// Writes a sign record in place when the old one is long enough, else in a
// new arena block. Null with 60001 when the arena has none.
char* StoreRecord(TMapRsc* rsc, char* old, int incode, int length, int function, const char* parameters) {
  uint32_t need = uint32_t(length) + sizeof(TABPAR);
  char* record = old;
  // The old block is reused only by its stored Length, which a shorter record lowers: 48 bytes
  // rewritten with 40 are later taken as 40, and going back to 48 needs a new block.
  if (!record || KST_RSC_GET(record, TABPAR, Length) < need) {
    record = rsc->GetMemoryBlock(need);
    if (!record) {
      rsc->Error(kRscErrMemory);
      return nullptr;
    }
  }
  // The parameters may lie in the record being replaced, for instance when they come from
  // rscGetPar, so the copy must allow overlap. The head is written last so that it cannot
  // overwrite source bytes before they are moved.
  if (length > 0) std::memmove(record + sizeof(TABPAR), parameters, size_t(length));
  const TABPAR head{need, uint16_t(incode), uint16_t(function)};
  std::memcpy(record, &head, sizeof head);
  return record;
}

// Checks shared by the setters; the index entry or null.
RSCOBJINDEX* SetterKind(TMapRsc* rsc, int incode, int length, const char* parameters) {
  if (!Open(rsc)) return nullptr;
  rsc->Error(0);
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  if (!e) return nullptr;
  // A VIEPAR head with Length 0 arrives here as -8 through the head variants of the setters.
  // Length 0 is accepted and gives a record that is only a head.
  if (!parameters || length == -8 || length < 0) {
    rsc->Error(kRscErrNotFound);
    return nullptr;
  }
  return e;
}

// Does not test for null; callers check Open or get an entry from SetterKind first.
RSCHEAD& Head(TMapRsc* rsc) { return *rsc->GetRscId(); }

}  // namespace

// The header and its copy in the loaded image, when there is one, end with the same count.
void RaiseColorStyle(TMapRsc* rsc) {
  ++Head(rsc).ColorStyle;
  if (const char* image = rsc->Image()) reinterpret_cast<RSCHEAD*>(const_cast<char*>(image))->ColorStyle = Head(rsc).ColorStyle;
}

TRscSignEditServices& RscSignEditServices() {
  static TRscSignEditServices services;
  return services;
}

// ---- Readers -------------------------------------------------------------------

char* rscGetTabPar(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  return e ? EffectivePar(e) : nullptr;
}

// Gives the print record alone, without the fallback or the label rule of rscGetTabPar.
char* rscGetTabPrn(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  return e ? e->Prn : nullptr;
}

int rscGetParLength(TMapRsc* rsc, int incode) { return ParamLength(rscGetTabPar(rsc, incode)); }
int rscGetPrnLength(TMapRsc* rsc, int incode) { return ParamLength(rscGetTabPrn(rsc, incode)); }

// The address points into the stored record behind its 8-byte head, not to a copy. A later setter
// may rewrite that record in place or leave it for a new block, so fetch the address again after a
// change.
char* rscGetPar(TMapRsc* rsc, int incode) {
  char* r = rscGetTabPar(rsc, incode);
  return r ? r + 8 : nullptr;
}

char* rscGetPrn(TMapRsc* rsc, int incode) {
  char* r = rscGetTabPrn(rsc, incode);
  return r ? r + 8 : nullptr;
}

int rscGetTemplateTable(TMapRsc* rsc, int incode, TABLETEMPLATE* table) {
  // The range is tested here and not through rscKindEntry, so that a bad code leaves no error
  // code.
  if (!Open(rsc) || !table || incode < 1 || uint32_t(incode) > Head(rsc).Obj.Count) return 0;
  const char* r = rsc->GetTabRsc(incode)->Par;
  // Function 150: a 4-byte word after the head, then the template table.
  if (!r || KST_RSC_GET(r, TABPAR, Number) != 150 ||
      KST_RSC_GET(r, TABPAR, Length) < sizeof(TABPAR) + 4 + sizeof(TABLETEMPLATE))
    return 0;
  // The checks above require 8 + 4 + 60 = 72 bytes, so the copy stays within the record.
  std::memcpy(table, r + sizeof(TABPAR) + 4, sizeof *table);
  return 1;
}

// ---- Setters -------------------------------------------------------------------

char* rscSetTabPar(TMapRsc* rsc, int incode, int length, int function, const char* parameters) {
  RSCOBJINDEX* e = SetterKind(rsc, incode, length, parameters);
  if (!e) return nullptr;
  // Both this test and UpdateExtsem read the parameters before StoreRecord, which may shift them
  // when they lie in the old record.
  int vector = HasVector(function, parameters, length) ? 1 : 0;
  UpdateExtsem(rsc, e, function, parameters, length, e->Prn);
  // A label kind's screen record serves its print as well.
  if (e->Local == 3) e->Prn = nullptr;
  char* record = StoreRecord(rsc, e->Par, incode, length, function, parameters);
  if (!record) return nullptr;
  e->Par = record;
  e->Function = uint16_t(function);
  // ExtLoc 1 marks a vector sign; rscGetImageSize turns it into a flag bit for kinds with Local 0.
  // On a classifier that is not writable the call changes nothing, and its result is not used.
  rscSetObjExtloc(rsc, incode, vector);
  rsc->SetModify();
  return record;
}

char* rscSetTabParHead(TMapRsc* rsc, int incode, const VIEPAR* head) {
  if (!head) return nullptr;
  // The parameters start right behind the head, and the length passed on leaves the head out:
  // Length 40 becomes 32.
  return rscSetTabPar(rsc, incode, int(head->Length) - 8, head->Number, reinterpret_cast<const char*>(head + 1));
}

char* rscSetTabPrn(TMapRsc* rsc, int incode, int length, int function, const char* parameters) {
  RSCOBJINDEX* e = SetterKind(rsc, incode, length, parameters);
  if (!e) return nullptr;
  UpdateExtsem(rsc, e, function, parameters, length, EffectivePar(e));
  if (e->Local == 3) {
    // The print record is dropped first, so the second dependence check, inside rscSetTabPar,
    // meets no other record and goes by the new parameters alone.
    e->Prn = nullptr;
    return rscSetTabPar(rsc, incode, length, function, parameters);
  }
  char* record = StoreRecord(rsc, e->Prn, incode, length, function, parameters);
  if (!record) return nullptr;
  // Function and ExtLoc in the index entry are left as they are; they describe the screen record.
  e->Prn = record;
  rsc->SetModify();
  return record;
}

char* rscSetTabPrnHead(TMapRsc* rsc, int incode, const VIEPAR* head) {
  if (!head) return nullptr;
  return rscSetTabPrn(rsc, incode, int(head->Length) - 8, head->Number, reinterpret_cast<const char*>(head + 1));
}

int rscDeleteTabPrn(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  if (!e) return 0;
  // Only the index entry lets go of the record; nothing is freed. The result is 1 even when there
  // was no print record.
  e->Prn = nullptr;
  return 1;
}

int rscSetObjExtsem(TMapRsc* rsc, int incode, int flag) {
  if (!Open(rsc) || incode < 1 || uint32_t(incode) > Head(rsc).Obj.Count) return 0;
  RSCOBJINDEX* e = rsc->GetTabRsc(incode);
  SetExtsemFlag(rsc, e, flag ? 1 : 0);
  // Returns the state of the flag, so 0 can mean a cleared flag as well as a bad code or a closed
  // classifier.
  return e->Press;
}

int rscSetObjExtloc(TMapRsc* rsc, int incode, int value) {
  if (!Open(rsc) || !rsc->IsWrite() || incode < 1 || uint32_t(incode) > Head(rsc).Obj.Count) return 0;
  RSCOBJINDEX* e = rsc->GetTabRsc(incode);
  if (!e->Obj) return 0;
  e->Obj[kObjExtLocByte] = char(value);
  e->ExtLoc = uint8_t(value);
  rsc->SetModify();
  // Only the low byte is stored and returned: 257 is kept as 1. A stored 0 looks the same to the
  // caller as a failure.
  return value & 0xFF;
}

// ---- Palettes ------------------------------------------------------------------

char* rscGetPalette(TMapRsc* rsc, int number) {
  if (!Open(rsc)) return nullptr;
  if (number < 1 || uint32_t(number) > Head(rsc).Pal.Count || !rsc->GetAddrPal()) {
    rsc->Error(kRscErrNotFound);
    return nullptr;
  }
  // Palettes lie one behind another, 1056 bytes each, so palette 3 starts at byte 2112.
  return rsc->GetAddrPal() + size_t(number - 1) * kPaletteRecordSize;
}

char* rscGetTabPal(TMapRsc* rsc, int number) { return rscGetPalette(rsc, number); }

int rscGetPaletteCount(TMapRsc* rsc) { return Open(rsc) ? int(Head(rsc).Pal.Count) : 0; }

uint32_t* rscGetRscPalette(TMapRsc* rsc, int index) {
  // Index 255 is the last colour; the palette's name follows at byte 1024. Unlike rscGetPalette, a
  // bad index sets no error code.
  if (!Open(rsc) || index < 0 || index > 255 || !Head(rsc).Pal.Count || !rsc->GetAddrPal()) return nullptr;
  return reinterpret_cast<uint32_t*>(rsc->GetAddrPal() + 4 * index);
}

uint32_t rscGetRscColor(TMapRsc* rsc, int index) {
  uint32_t* c = rscGetRscPalette(rsc, index);
  // A result of 0 is either a colour with that value or a failure; use rscGetRscPalette to tell
  // them apart.
  return c ? Get32(reinterpret_cast<char*>(c)) : 0;
}

uint32_t rscSetRscColor(TMapRsc* rsc, uint32_t color, int index) {
  uint32_t* c = rscGetRscPalette(rsc, index);
  if (!c) return 0;
  Put32(reinterpret_cast<char*>(c), color);
  rsc->SetModify();
  RaiseColorStyle(rsc);
  return color;
}

int rscSetRscPalette(TMapRsc* rsc, const uint32_t* colors, int count) {
  if (!Open(rsc) || !colors || count < 1 || !rscGetRscPalette(rsc, 0)) return 0;
  // Colours beyond 256 are ignored, since they would run into the name. The counter rises once per
  // colour and once more at the end, so its value shows that colours changed, not how many calls
  // were made.
  for (int i = 0; i < std::min(count, 256); ++i) {
    Put32(rsc->GetAddrPal() + 4 * i, colors[i]);
    rsc->SetModify();
    RaiseColorStyle(rsc);
  }
  rsc->SetModify();
  RaiseColorStyle(rsc);
  return 1;
}

int rscGetRscColorCount(TMapRsc* rsc) {
  if (!Open(rsc)) return 0;
  uint32_t n = Head(rsc).ColorCount;
  // A stored count outside 16 to 256 is read as 16, and the header is left untouched.
  return n >= 16 && n <= 256 ? int(n) : 16;
}

int rscSetRscColorCount(TMapRsc* rsc, int count) {
  if (!Open(rsc)) return 0;
  RaiseColorStyle(rsc);
  Head(rsc).ColorCount = count >= 16 && count <= 256 ? uint32_t(count) : 16;
  return int(Head(rsc).ColorCount);
}

uint32_t rscGetDefaultColor(TMapRsc* rsc, int index) {
  return Open(rsc) && index >= 0 && index < 16 ? RGB16[index] : 0;
}

char* rscAppendPalette(TMapRsc* rsc, const uint32_t* colors, int count, const char* name) {
  if (!Open(rsc) || !rsc->IsWrite() || !colors || count < 1) return nullptr;
  RSCHEAD& h = Head(rsc);
  uint32_t old = h.Pal.Count;
  // The whole table is built in a new block and put in use only when complete, so a failed request
  // leaves the old palettes as they were. Two palettes and a new one take 3 * 1056 = 3168 bytes.
  char* table = rsc->GetMemoryBlock((old + 1) * kPaletteRecordSize);
  if (!table) {
    rsc->Error(kRscErrMemory);
    return nullptr;
  }
  if (old && rsc->GetAddrPal()) std::memcpy(table, rsc->GetAddrPal(), old * kPaletteRecordSize);
  char* added = table + old * kPaletteRecordSize;
  // Clearing first gives the colours not supplied the value 0.
  std::memset(added, 0, kPaletteRecordSize);
  const int copied = std::min(count, 256);
  std::memcpy(added, colors, 4 * size_t(copied));
  // A name already taken gets the new palette's number behind it.
  char text[33] = {};
  if (name && *name) {
    // At most 31 characters are kept, so the 32-byte field still ends in a zero.
    std::snprintf(text, sizeof text, "%.31s", name);
    for (uint32_t i = 0; i < old; ++i) {
      char other[33] = {};
      std::memcpy(other, table + i * kPaletteRecordSize + 1024, 32);
      if (CompareNoCase(std::string_view(other), std::string_view(text)) == 0) {
        // The comparison ignores case. With two palettes, a taken name "Map" is padded to 13
        // characters and followed by 3.
        std::snprintf(text, sizeof text, "%-13s%u", name, old + 1);
        break;
      }
    }
  } else {
    std::snprintf(text, sizeof text, "%u", old + 1);
  }
  std::memcpy(added + 1024, text, 32);
  // Addresses obtained earlier from rscGetPalette or rscGetRscPalette still point into the old
  // table and must be fetched again.
  rsc->SetAddrPal(table);
  h.Pal.Count = old + 1;
  h.Pal.Length = (old + 1) * kPaletteRecordSize;
  // The colour count is only raised here, never lowered, because it serves all palettes together.
  if (h.ColorCount < uint32_t(copied)) h.ColorCount = uint32_t(copied);
  rsc->SetModify();
  RaiseColorStyle(rsc);
  return added;
}

char* rscSetDefaultPalette(TMapRsc* rsc, int number) {
  if (!Open(rsc)) return nullptr;
  // A number above the count appends one palette, whatever the gap: with 2 palettes, number 3
  // returns the new one, while 5 also adds palette 3 but returns null.
  if (number > int(Head(rsc).Pal.Count)) {
    std::string name = Utf16ToAnsi(_alltext2(113));
    rscAppendPalette(rsc, RGB16, 16, name.substr(0, 127).c_str());
  } else if (char* palette = rscGetPalette(rsc, number)) {
    // Only the first 16 colours are replaced; the others and the name stay.
    std::memcpy(palette, RGB16, sizeof(uint32_t) * 16);
  }
  if (Head(rsc).ColorCount < 16) Head(rsc).ColorCount = 16;
  RaiseColorStyle(rsc);
  return rscGetPalette(rsc, number);
}

char* rscResetPalette(TMapRsc* rsc, int number) {
  if (!Open(rsc)) return nullptr;
  RSCHEAD file;
  if (rsc->ReadRscFile(0, &file, sizeof file) != sizeof file) return nullptr;
  // The header is read raw from the file, so in a file of the other byte order the two fields used
  // below are turned first.
  if (rsc->Turned()) {
    file.Pal.Offset = __builtin_bswap32(file.Pal.Offset);
    file.Pal.Count = __builtin_bswap32(file.Pal.Count);
  }
  // The count is the file's own, not the one in memory: a palette appended since has nothing
  // stored to go back to and gives null.
  if (number < 1 || uint32_t(number) > file.Pal.Count) return nullptr;
  char* palette = rscGetPalette(rsc, number);
  if (!palette) return nullptr;
  uint32_t at = file.Pal.Offset + uint32_t(number - 1) * kPaletteRecordSize;
  // Reading 1024 bytes brings back the 256 colours and leaves the name in memory. If the read
  // falls short, the default colours are set instead.
  if (rsc->ReadRscFile(at, palette, 1024) != 1024) return rscSetDefaultPalette(rsc, number);
  return palette;
}

}  // namespace kst
