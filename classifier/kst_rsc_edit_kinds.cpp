// Editing of object kinds: appending (with generated keys and default
// signs), copying, updating, deleting, and each attribute of a kind.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_signs.h"
#include "kstmap/signrecords.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;
using namespace rscedit;

namespace {

constexpr char kLocalLetters[] = "LSPTVC";
constexpr uint32_t kDefaultColour = 0xF000000Du;

enum : int { kLine, kArea, kPoint, kLabel, kVector, kTemplate };

// Offsets in the OBJ record.
constexpr size_t kObjCode = offsetof(TABOBJ, Code), kObjIncode = offsetof(TABOBJ, Incode),
                 kObjIdent = offsetof(TABOBJ, Ident), kObjKey = offsetof(TABOBJ, Key),
                 kObjName = offsetof(TABOBJ, Name), kObjLocal = offsetof(TABOBJ, Local),
                 kObjSegment = offsetof(TABOBJ, Segment), kObjScale = offsetof(TABOBJ, Scale),
                 kObjBot = offsetof(TABOBJ, Bot), kObjTop = offsetof(TABOBJ, Top),
                 kObjDirect = offsetof(TABOBJ, Direct), kObjNumber = offsetof(TABOBJ, Number),
                 kObjRelations = offsetof(TABOBJ, RelationCount), kObjPress = offsetof(TABOBJ, Compress),
                 kObjScaleLimit = offsetof(TABOBJ, ScaleLimit), kObjPressLimit = offsetof(TABOBJ, PressLimit),
                 kObjInclusion = offsetof(TABOBJ, BoundInclusion);

// The kind of an editing call: open for editing and a valid number.
RSCOBJINDEX* EditKind(TMapRsc* rsc, int incode) {
  if (!rscEditGate(rsc) || !ValidKind(rsc, incode)) return nullptr;
  return rsc->GetTabRsc(incode);
}

bool IsSeriesMember(const RSCOBJINDEX& e) { return e.Number != 0; }

void PutWords(std::vector<char>& out, std::initializer_list<uint32_t> words) {
  for (uint32_t w : words) {
    char b[4];
    Put32(b, w);
    out.insert(out.end(), b, b + 4);
  }
}

// The 32-byte text record of the default label.
std::vector<char> DefaultText() {
  std::vector<char> t(32, 0);
  Put32(t.data(), kDefaultColour);
  Put32(t.data() + 4, 0xFFFFFFFFu);
  Put32(t.data() + 8, 0xFFFFFFFFu);
  Put32(t.data() + 12, 2400);
  Put16(t.data() + 16, 400);
  t[25] = 1;
  t[29] = 1;
  t[30] = char(255);
  t[31] = 1;
  return t;
}

// The default screen sign of a localization: its function and parameters.
int DefaultSign(int local, std::vector<char>& p) {
  p.clear();
  switch (local) {
    case kLine:
      PutWords(p, {kDefaultColour, 250});
      return 128;
    case kArea:
      PutWords(p, {kDefaultColour});
      return 135;
    case kPoint: {
      PutWords(p, {152, 1, 8000, 750, 750, kDefaultColour});
      p.resize(152, 0);
      const uint8_t cross[7] = {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82};
      for (int row = 0; row < 7; ++row) p[24 + 4 * size_t(row)] = char(cross[row]);
      return 143;
    }
    case kLabel:
      p = DefaultText();
      return 142;
    case kVector:
      PutWords(p, {88, 500, 500, 4500, 0, 2500, 2500, 0, 2500, 2500});
      p.resize(52, 0);
      PutWords(p, {1});
      p.push_back(1);           // kind
      p.push_back(char(128));   // function of the subject
      p.push_back(8);           // parameter length
      p.push_back(0);
      PutWords(p, {kDefaultColour, 500, 2, 0, 0, 4500, 0});
      return 149;
    case kTemplate: {
      PutWords(p, {104, 60, 0, 4});
      p.resize(56, 0);
      PutWords(p, {1, 1, 1});
      p.push_back(36);
      p.push_back(0);
      p.push_back(char(142));
      p.push_back(0);
      std::vector<char> text = DefaultText();
      text[31] = 0;
      p.insert(p.end(), text.begin(), text.end());
      return 150;
    }
    default:
      return 0;
  }
}

constexpr int kSuitable[6][16] = {
    {128, 129, 148, 149, 146, 157, 158, 159, 161, 250},
    {128, 129, 148, 135, 153, 144, 157, 154, 155, 159, 158, 161, 164, 250, 167},
    {143, 149, 151, 250, 165},
    {142, 149, 152, 250},
    {128, 129, 148, 149, 157, 151, 250},
    {150, 250},
};

// Removes, from the last to the first, the elements of a draw list (147)
// that do not suit the localization; the number of elements left, or -1
// when the list is malformed.
int FitDrawList(char* params, uint32_t length, int local) {
  if (length < sizeof(IMGDRAW) || Get32(params) != 0x7FFF7FFEu) return -1;
  uint32_t total = std::min(Get32(params + 4), length);
  uint32_t count = Get16(params + 8);
  std::vector<uint32_t> at;
  for (uint32_t off = sizeof(IMGDRAW), k = 0; k < count; ++k) {
    if (off + 4 > total) return -1;
    uint32_t len = Get16(params + off);
    if (len < 4 || off + len > total) return -1;
    at.push_back(off);
    off += len;
  }
  for (size_t k = at.size(); k-- > 0;) {
    int function = Get16(params + at[k] + 2);
    if (rscGetImageSuitable(local, function)) continue;
    uint32_t len = Get16(params + at[k]);
    std::memmove(params + at[k], params + at[k] + len, total - at[k] - len);
    total -= len;
    --count;
  }
  Put32(params + 4, total);
  Put16(params + 8, uint16_t(count));
  return int(count);
}

// A copy of a sign record in the arena for another kind, or null.
char* CopySign(TMapRsc* rsc, const char* record, int incode) {
  uint32_t length = Get32(record);
  char* copy = length >= sizeof(VIEPAR) ? rsc->GetMemoryBlock(length) : nullptr;
  if (!copy) return nullptr;
  std::memcpy(copy, record, length);
  Put16(copy + 4, uint16_t(incode));
  return copy;
}

// A copy of a POS record that lists any semantic, under another code.
char* CopyPos(TMapRsc* rsc, const char* pos, uint32_t code) {
  if (PosCodeCount(pos) == 0) return nullptr;
  uint32_t length = Get32(pos);
  char* copy = rsc->GetMemoryBlock(length);
  if (!copy) return rsc->Error(kRscErrMemory), nullptr;
  std::memcpy(copy, pos, length);
  Put32(copy + 4, code);
  return copy;
}

// Gives the kind a POS record of its own when another kind shares it.
void OwnPos(TMapRsc* rsc, int incode) {
  RSCOBJINDEX& e = *rsc->GetTabRsc(incode);
  if (!e.Pos) return;
  for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    if (int(i) == incode || rsc->GetTabRsc(int(i))->Pos != e.Pos) continue;
    uint32_t length = Get32(e.Pos);
    if (char* copy = rsc->GetMemoryBlock(length)) {
      std::memcpy(copy, e.Pos, length);
      e.Pos = copy;
    }
    return;
  }
}

// The generated key of a new kind: the localization's letter and the code
// in ten digits, then 1, 2, ... while another kind has it.
std::string MakeKey(TMapRsc* rsc, int local, uint32_t code) {
  char base[32];
  std::snprintf(base, sizeof base, "%c%010u", kLocalLetters[local], code);
  std::string key = base;
  for (unsigned n = 1; rscGetElementbyName(rsc, key.c_str(), 5); ++n) {
    std::string number = std::to_string(n);
    std::string stem = std::strlen(base) + number.size() > 30 ? std::string(base, 11) : std::string(base);
    key = stem + number;
  }
  rsc->Error(0);
  return key.substr(0, 31);
}

int StoredDirect(int local, int value) {
  if (value > 4) value = 0;
  switch (local) {
    case kLine: return value == 0 || value == 1 || value == 3 ? value : 0;
    case kArea: return value == 0 || value == 2 || value == 4 ? value : 2;
    case kPoint: return 0;
    case kLabel:
    case kTemplate: return 1;
    default: return value == 0 || value == 1 ? value : 0;
  }
}

int ClampLimit(int value) { return value < 11 ? 0 : std::min(value, 250); }

// Makes the signs fit a new localization.
void FitSigns(TMapRsc* rsc, int incode) {
  RSCOBJINDEX& e = *rsc->GetTabRsc(incode);
  int local = e.Local;
  char* par = e.Par;
  bool replace = !par || Get32(par) <= sizeof(VIEPAR);
  if (!replace) {
    int function = Get16(par + 6);
    if (function == 147)
      replace = FitDrawList(par + 8, Get32(par) - 8, local) <= 0;
    else
      replace = !rscGetImageSuitable(local, function);
  }
  if (replace) rscCreateDefaultView(rsc, incode);
  if (char* prn = e.Prn) {
    int function = Get16(prn + 6);
    bool keep = Get32(prn) > sizeof(VIEPAR) &&
                (function == 147 ? FitDrawList(prn + 8, Get32(prn) - 8, local) > 0
                                 : rscGetImageSuitable(local, function) != 0);
    if (!keep) e.Prn = nullptr;
  }
}

}  // namespace

int rscGetImageSuitable(int local, int function) {
  if (function == 147) return 1;
  if (local < 0 || local > 5) return 0;
  for (int f : kSuitable[local])
    if (f && f == function) return 1;
  return 0;
}

// ---- Appending -------------------------------------------------------------------

int rscAppendObject(TMapRsc* rsc, const RSCOBJ* object, int check) {
  if (!rscEditGate(rsc) || !object) return 0;
  int local = uint8_t(object->Local);
  if (local > 5) return rsc->Error(kRscErrBadKind), 0;
  if (check && !rscCheckObjectCode(rsc, object->Code, local)) return rsc->Error(kRscErrCodeUsed), 0;
  if (!rsc->ReserveObjIndex()) return rsc->Error(kRscErrMemory), 0;
  char* r = rsc->GetMemoryBlock(kObjRecordSize);
  if (!r) return rsc->Error(kRscErrMemory), 0;
  RSCHEAD& h = *rsc->GetRscId();
  int incode = int(h.Obj.Count) + 1;
  std::memset(r, 0, kObjRecordSize);
  Put32(r, kObjRecordSize);
  Put32(r + kObjCode, object->Code);
  Put32(r + kObjIncode, uint32_t(incode));
  r[kObjLocal] = char(local);
  r[kObjSegment] = char(uint8_t(object->Segment));
  r[kObjScale] = char(uint8_t(object->Scale));
  r[kObjBot] = char(uint8_t(object->Bot));
  r[kObjTop] = char(uint8_t(object->Top));
  std::memcpy(r + kObjName, object->Name, strnlen(object->Name, 31));
  r[kObjDirect] = char(StoredDirect(local, 0));
  Put32(r + kObjIdent, uint32_t(rscMaxKey(rsc) + 1));
  rscSetMaxKey(rsc);
  std::string key = MakeKey(rsc, local, object->Code);
  std::memcpy(r + kObjKey, key.data(), key.size());
  RSCOBJINDEX& e = *rsc->GetTabRsc(incode);
  e = RSCOBJINDEX{};
  e.Obj = r;
  e.Code = object->Code;
  e.Local = uint8_t(local);
  e.Segment = object->Segment;
  h.Obj.Count = uint32_t(incode);
  h.Obj.Length += kObjRecordSize;
  rsc->SetModify();
  rsc->SetStyle();
  return incode;
}

int rscAppendObjectDefaultView(TMapRsc* rsc, const RSCOBJECT* object) {
  if (!rscEditGate(rsc)) return 0;
  if (!object || object->Length != sizeof(RSCOBJECT)) return rsc->Error(kRscErrBadKind), 0;
  int local = (object->Local & 0xFFFF) <= 5 ? int(object->Local & 0xFFFF) : 0;
  if (!rscCheckObjectCode(rsc, object->Code, local)) return rsc->Error(kRscErrCodeUsed), 0;
  RSCOBJ record = {};
  record.Code = object->Code;
  record.Local = uint16_t(local);
  record.Segment = object->Segment > uint32_t(rsc->GetSegCount()) ? 0 : uint16_t(object->Segment);
  record.Scale = uint16_t(object->Scale);
  std::memcpy(record.Name, object->Name, 31);
  int incode = rscAppendObject(rsc, &record, 0);
  if (!incode) return rsc->Error(kRscErrNotAppended), 0;
  rscSetObjectScaleBorder(rsc, incode, object->Bot, object->Top);
  return rscCreateDefaultView(rsc, incode) ? incode : 0;
}

int rscCreateDefaultView(TMapRsc* rsc, int incode) {
  if (!ValidKind(rsc, incode)) return 0;
  std::vector<char> params;
  int function = DefaultSign(rsc->GetTabRsc(incode)->Local, params);
  if (function) rscSetTabPar(rsc, incode, int(params.size()), function, params.data());
  return 1;
}

// ---- Copying -----------------------------------------------------------------------

int rscCopyObject(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* source = EditKind(rsc, incode);
  if (!source) return 0;
  const char* s = source->Obj;
  RSCOBJ record = {};
  record.Code = kCopyExcode;
  record.Local = uint8_t(s[kObjLocal]);
  record.Segment = source->Segment;
  record.Scale = uint8_t(s[kObjScale]);
  record.Bot = uint8_t(s[kObjBot]);
  record.Top = uint8_t(s[kObjTop]);
  std::memcpy(record.Name, s + kObjName, 31);
  int copy = rscAppendObject(rsc, &record, 0);
  if (!copy) return 0;
  source = rsc->GetTabRsc(incode);  // the index may have grown
  RSCOBJINDEX& e = *rsc->GetTabRsc(copy);
  Put16(e.Obj + kObjNumber, 0);
  e.Number = 0;
  e.Flags = 0;
  e.ClassIdent = source->ClassIdent;
  rscSetObjDirect(rsc, copy, uint8_t(source->Obj[kObjDirect]));
  char key[32] = {};
  std::memcpy(key, source->Obj + kObjKey, 31);
  rscSetObjKey(rsc, copy, key);
  if (source->FullName) {
    std::u16string name;
    const char* text = source->FullName + 8;
    for (uint32_t k = 0; k < 1023 && 8 + 2 * (k + 1) <= Get32(source->FullName); ++k) {
      char16_t c = char16_t(Get16(text + 2 * k));
      if (!c) break;
      name.push_back(c);
    }
    rsc->SetObjectFullNameUn(copy, name.c_str());
  }
  if (!source->Par || !rscSetTabParHead(rsc, copy, reinterpret_cast<const VIEPAR*>(source->Par))) {
    e.Par = nullptr;
    e.Function = 0;
  }
  if (source->Prn) {
    if (e.Local == kLabel) {
      e.Prn = CopySign(rsc, source->Prn, copy);  // a label's screen setter would take it
      rsc->SetModify();
    } else if (!rscSetTabPrnHead(rsc, copy, reinterpret_cast<const VIEPAR*>(source->Prn))) {
      e.Prn = nullptr;
    }
  }
  rscSetObjPress(rsc, copy, uint8_t(source->Obj[kObjPress]));
  if (char* pos = CopyPos(rsc, source->Pos, kCopyExcode)) {
    e.Pos = pos;
    rsc->SetModify();
  }
  return copy;
}

int rscCopyObjectIncode(TMapRsc* rsc, int target, int source) {
  RSCOBJINDEX* t = EditKind(rsc, target);
  if (!t || !ValidKind(rsc, source)) return 0;
  RSCOBJINDEX& s = *rsc->GetTabRsc(source);
  if (s.Code == 0 || IsSeriesMember(*t)) return 0;
  char* record = t->Obj;
  if (Get32(record) < kObjRecordSize) {
    // The copy takes 112 bytes: a shorter record of the file is replaced.
    record = rsc->GetMemoryBlock(kObjRecordSize);
    if (!record) return rsc->Error(kRscErrMemory), 0;
  }
  rscDeleteDefObject(rsc, target);
  *t = s;
  t->Obj = record;
  std::memcpy(record, s.Obj, std::min<uint32_t>(kObjRecordSize, Get32(s.Obj)));
  Put32(record, kObjRecordSize);
  Put32(record + kObjIncode, uint32_t(target));
  Put32(record + kObjCode, kCopyExcode);
  Put16(record + kObjNumber, 0);
  record[kObjRelations] = 0;
  std::memset(record + sizeof(TABOBJ), 0, kObjRecordSize - sizeof(TABOBJ));
  t->Code = kCopyExcode;
  t->Number = 0;
  t->Lim = nullptr;
  t->Flags = 0;
  t->Par = s.Par ? CopySign(rsc, s.Par, target) : nullptr;
  t->Function = t->Par ? Get16(t->Par + 6) : 0;
  t->Pos = CopyPos(rsc, s.Pos, kCopyExcode);
  rsc->SetModify();
  rsc->SetStyle();
  return target;
}

// ---- Updating and deleting -------------------------------------------------------------

int rscUpdateObject(TMapRsc* rsc, int incode, RSCOBJECT* object) {
  if (!rscEditGate(rsc)) return 0;
  if (!object || !ValidKind(rsc, incode)) return rsc->Error(kRscErrBadKind), 0;
  RSCOBJINDEX& e = *rsc->GetTabRsc(incode);
  int oldLocal = e.Local;
  if (IsSeriesMember(e)) {
    if (object->Code != e.Code && object->Local != e.Local && object->Segment != e.Segment)
      return rsc->Error(kRscErrBadKind), 0;
  } else {
    if (object->Code != e.Code || object->Local != e.Local) {
      if (!rscCheckObjectCode(rsc, object->Code, int(object->Local))) return rsc->Error(kRscErrCodeUsed), 0;
      if (!rscUpdateObjExcode(rsc, incode, object->Code)) return rsc->Error(kRscErrBadKind), 0;
      if (!rscUpdateObjLocal(rsc, incode, int(object->Local))) return 0;
    }
    rscSetObjSegment(rsc, incode, int(object->Segment));
  }
  char name[32] = {};
  std::memcpy(name, object->Name, 31);
  CopyField(e.Obj + kObjName, 32, name, 31);
  e.Obj[kObjScale] = char(uint8_t(object->Scale));
  rscSetObjectScaleBorder(rsc, incode, object->Bot, object->Top);
  if (e.Local != oldLocal) FitSigns(rsc, incode);
  rsc->SetModify();
  return incode;
}

int rscDeleteObject(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e || incode < 16 || IsSeriesMember(*e)) return 0;
  e->Flags = kIndexDeleted;
  rscSetObjExcode(rsc, incode, 0);
  CopyField(e->Obj + kObjKey, 32, " ", 31);
  rsc->SetModify();
  rscDeleteDefObject(rsc, incode);
  if (e->Local == kLabel || e->Local == kTemplate) rscDeleteObjectRelationText(rsc, Get32(e->Obj + kObjIdent));
  rsc->SetModify();
  rsc->SetStyle();
  return incode;
}

// ---- Attributes ---------------------------------------------------------------------------

uint32_t rscSetObjExcode(TMapRsc* rsc, int incode, uint32_t code) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e) return 0;
  Put32(e->Obj + kObjCode, code);
  e->Code = code;
  rsc->SetModify();
  rsc->SetStyle();
  return code;
}

int rscUpdateObjExcode(TMapRsc* rsc, int incode, uint32_t code) {
  if (!EditKind(rsc, incode)) return 0;
  rscSetObjExcode(rsc, incode, code);
  OwnPos(rsc, incode);
  if (char* pos = rsc->GetTabRsc(incode)->Pos) KST_RSC_PUT(pos, TABPOS, Code, code);
  rsc->SetModify();
  rsc->SetStyle();
  return incode;
}

int rscSetObjLocal(TMapRsc* rsc, int incode, int local) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e || local < 0 || local > 5) return 0;
  e->Obj[kObjLocal] = char(local);
  e->Local = uint8_t(local);
  rsc->SetModify();
  rsc->SetStyle();
  return local;
}

int rscUpdateObjLocal(TMapRsc* rsc, int incode, int local) {
  if (!EditKind(rsc, incode) || local < 0 || local > 5) return 0;
  rscSetObjLocal(rsc, incode, local);
  OwnPos(rsc, incode);
  if (char* pos = rsc->GetTabRsc(incode)->Pos) pos[offsetof(TABPOS, Local)] = char(local);
  rsc->SetModify();
  rsc->SetStyle();
  return incode;
}

int rscSetObjSegment(TMapRsc* rsc, int incode, int layer) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e) return 0;
  if (uint8_t(e->Obj[kObjSegment]) == uint8_t(layer)) return 1;
  e->Obj[kObjSegment] = char(uint8_t(layer));
  e->Segment = uint16_t(layer);
  e->ClassIdent = 0;
  rsc->SetModify();
  rsc->SetStyle();
  return layer & 0xFFFF;
}

int rscSetObjDirect(TMapRsc* rsc, int incode, int direct) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e) return 0;
  int value = StoredDirect(e->Local, direct);
  e->Obj[kObjDirect] = char(value);
  rsc->SetModify();
  return value;
}

int rscSetObjScale(TMapRsc* rsc, int incode, int value) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e || (value != 0 && value != 1)) return 0;
  e->Obj[kObjScale] = char(value);
  rsc->SetModify();
  return value;
}

namespace {

// Stores one byte of the OBJ record of an editable kind; the result given.
int StoreByte(TMapRsc* rsc, int incode, size_t offset, int value, int result) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e) return 0;
  e->Obj[offset] = char(value);
  rsc->SetModify();
  return result;
}

}  // namespace

int rscSetObjPress(TMapRsc* rsc, int incode, int value) { return StoreByte(rsc, incode, kObjPress, value == 1, 1); }
int rscSetObjPressLimit(TMapRsc* rsc, int incode, int value) {
  return StoreByte(rsc, incode, kObjPressLimit, ClampLimit(value), 1);
}
int rscSetObjScaleLimit(TMapRsc* rsc, int incode, int value) {
  return StoreByte(rsc, incode, kObjScaleLimit, ClampLimit(value), 1);
}
int rscSetObjTop(TMapRsc* rsc, int incode, int index) {
  int stored = 15 - std::clamp(index, 0, 15);
  return StoreByte(rsc, incode, kObjTop, stored, stored);
}
int rscSetObjBot(TMapRsc* rsc, int incode, int index) {
  int stored = std::clamp(index, 0, 15);
  return StoreByte(rsc, incode, kObjBot, stored, stored);
}
int rscSetObjBotTopInclude(TMapRsc* rsc, int incode, int first, int second) {
  int flags = first == 1 ? (second == 1 ? 0 : 2) : (second == 1 ? 1 : 4);
  return StoreByte(rsc, incode, kObjInclusion, flags, 1);
}

int rscSetObjectScaleBorder(TMapRsc* rsc, int incode, uint32_t lower, uint32_t upper) {
  if (!rsc) return 0;
  if (!ValidKind(rsc, incode)) return rsc->Error(kRscErrBadKind), 0;
  char* r = rsc->GetTabRsc(incode)->Obj;
  if (lower == 0 && upper == 0) {
    r[kObjBot] = r[kObjTop] = r[kObjInclusion] = 0;
    return 1;
  }
  const uint32_t* row = ScaleRow(rsc);
  auto first = [&](uint32_t scale) {
    int i = 0;
    while (i < 15 && row[i] < scale) ++i;
    return i;
  };
  int i = first(lower);
  bool lowExact = row[i] == lower;
  if (!lowExact && i > 0) {
    uint32_t m = (row[i] + row[i - 1]) / 2;
    if (m <= lower)
      lowExact = true;
    else
      --i;
  }
  int j = first(upper);
  bool highExact = row[j] == upper;
  if (!highExact && j > 0) {
    uint32_t m = (row[j] + row[j - 1]) / 2;
    if (m > upper) {
      --j;
      highExact = true;
    }
  }
  if (j < i) j = i;
  if (j == i) lowExact = highExact = true;
  r[kObjBot] = char(i);
  r[kObjTop] = char(15 - j);
  r[kObjInclusion] = char(lowExact ? (highExact ? 0 : 1) : (highExact ? 2 : 4));
  rsc->SetModify();
  return 1;
}

int rscSetObjectView(TMapRsc* rsc, uint32_t scale) {
  if (!rsc || !rsc->IsActive()) return 0;
  rsc->Error(0);
  const uint32_t* row = ScaleRow(rsc);
  int i = 0;
  while (i < 15 && row[i] < scale) ++i;
  int c = std::min(i + 1, 14);
  int changed = 0;
  for (int n = 1; n <= rsc->GetObjCount(); ++n) {
    RSCOBJINDEX& e = *rsc->GetTabRsc(n);
    if (!e.Obj || e.Local < kPoint || e.Local == kVector) continue;
    int top = uint8_t(e.Obj[kObjTop]), bot = uint8_t(e.Obj[kObjBot]);
    if ((top == 0 || top < 15 - c) && bot < c) {
      e.Obj[kObjTop] = char(15 - c);
      ++changed;
    }
  }
  if (changed) rsc->SetModify();
  return changed;
}

const char* rscSetObjKey(TMapRsc* rsc, int incode, const char* key) {
  RSCOBJINDEX* e = key ? EditKind(rsc, incode) : nullptr;
  if (!e) return nullptr;
  CopyField(e->Obj + kObjKey, 32, key, 31);
  rsc->SetModify();
  return e->Obj + kObjKey;
}

const char* rscSetObjName(TMapRsc* rsc, int incode, const char* name) {
  RSCOBJINDEX* e = name ? EditKind(rsc, incode) : nullptr;
  if (!e) return nullptr;
  CopyField(e->Obj + kObjName, 32, name, 31);
  rsc->SetModify();
  return e->Obj + kObjName;
}

// ---- Full names ------------------------------------------------------------------------------

int rscSetObjectFullNameUn(TMapRsc* rsc, int incode, const char16_t* text) {
  if (!text || !ValidKind(rsc, incode)) return 0;
  uint32_t units = 0;
  while (units < 1024 && text[units]) ++units;
  uint32_t length = 8 + 2 * units + 2;
  RSCOBJINDEX& e = *rsc->GetTabRsc(incode);
  char* record = e.FullName;
  if (!record || Get32(record) < length) {
    record = rsc->GetMemoryBlock(length);
    if (!record) return rsc->Error(kRscErrMemory), 0;
  }
  Put32(record, length);
  Put32(record + 4, uint32_t(incode));
  std::memcpy(record + 8, text, 2 * size_t(units));
  Put16(record + 8 + 2 * units, 0);
  e.FullName = record;
  rsc->SetModify();
  return int(2 * units + 2);
}

int rscSetObjNameUnicode(TMapRsc* rsc, int incode, const char16_t* name) {
  RSCOBJINDEX* e = name ? EditKind(rsc, incode) : nullptr;
  if (!e) return 0;
  int result = rscSetObjectFullNameUn(rsc, incode, name);
  if (result && e->Obj[kObjName] == 0) {
    std::string ansi = Utf16ToAnsi(std::u16string_view(name, std::char_traits<char16_t>::length(name)));
    CopyField(e->Obj + kObjName, 32, ansi.c_str(), 31);
  }
  return result;
}

int rscGetObjectFullNameSizeUn(TMapRsc* rsc, int incode) {
  if (!ValidKind(rsc, incode)) return 0;
  const char* record = rsc->GetTabRsc(incode)->FullName;
  return record && Get32(record) > 8 ? int(Get32(record) - 8) : 0;
}

void rscDeleteObjectFullNameUn(TMapRsc* rsc, int incode) {
  if (RSCOBJINDEX* e = EditKind(rsc, incode)) {
    e->FullName = nullptr;
    rsc->SetModify();
  }
}

// ---- Label relations ---------------------------------------------------------------------------

namespace {

constexpr size_t kRelationSize = sizeof(TABRELATE);

// The relations a kind's record holds: the stored count, but never more
// than the record's length has room for.
uint32_t RelationCount(const char* r) {
  uint32_t length = Get32(r);
  uint32_t room = length > sizeof(TABOBJ) ? uint32_t((length - sizeof(TABOBJ)) / kRelationSize) : 0;
  return std::min<uint32_t>(uint8_t(r[kObjRelations]), room);
}

// Removes the relations of one kind that the predicate picks (at most
// `limit`): later entries move down, the freed slots are cleared and the
// record (with the OBJ table length) shrinks by 16 bytes per entry, down
// to 112 bytes. The identifier of the first one removed and the number.
template <class F>
int DropRelations(TMapRsc* rsc, char* r, F&& pick, uint32_t limit, uint32_t* first = nullptr) {
  uint32_t count = RelationCount(r), kept = 0, removed = 0;
  for (uint32_t k = 0; k < count; ++k) {
    char* rel = r + sizeof(TABOBJ) + kRelationSize * k;
    if (removed < limit && pick(rel)) {
      if (first && removed == 0) *first = Get32(rel);
      ++removed;
      continue;
    }
    if (kept != k) std::memmove(r + sizeof(TABOBJ) + kRelationSize * kept, rel, kRelationSize);
    ++kept;
  }
  if (removed == 0) return 0;
  std::memset(r + sizeof(TABOBJ) + kRelationSize * kept, 0, kRelationSize * size_t(removed));
  r[kObjRelations] = char(kept);
  uint32_t length = Get32(r);
  uint32_t wanted = std::max<uint32_t>(kObjRecordSize, uint32_t(sizeof(TABOBJ) + kRelationSize * kept));
  if (wanted < length) {
    Put32(r, wanted);
    rsc->GetRscId()->Obj.Length -= length - wanted;
  }
  return int(removed);
}

// The kind numbers the relation editors accept: 16 to the number of kinds.
char* RelationKind(TMapRsc* rsc, int incode) {
  if (!rscEditGate(rsc) || incode <= kRscFrameIncode || incode > rsc->GetObjCount()) return nullptr;
  return rsc->GetTabRsc(incode)->Obj;
}

}  // namespace

int rscUpdateObjectRelate(TMapRsc* rsc, int incode, uint32_t code, uint32_t ident, const char* data, int number) {
  char* r = RelationKind(rsc, incode);
  if (!r) return 0;
  int label = rscGetObjIdentIncode(rsc, ident);
  if (label <= 0) return 0;
  int local = rsc->GetTabRsc(label)->Local;
  if (local != kLabel && local != kTemplate) return 0;
  uint32_t count = RelationCount(r);
  for (uint32_t k = 0; k < count; ++k) {
    char* rel = r + sizeof(TABOBJ) + kRelationSize * k;
    if (KST_RSC_GET(rel, TABRELATE, Semantic) != code) continue;
    Put32(rel, ident);
    std::memset(rel + offsetof(TABRELATE, Word), 0, 6);
    if (data) std::memcpy(rel + offsetof(TABRELATE, Word), data, 6);
    rel[offsetof(TABRELATE, Limit)] = char(uint8_t(number));
    rsc->SetModify();
    return int(ident);
  }
  if (!rscGetObjCanSem(rsc, incode, code)) return 0;
  if (count >= 255) return 0;
  uint32_t oldLength = Get32(r);
  uint32_t length = count == 0 ? kObjRecordSize : uint32_t(sizeof(TABOBJ) + kRelationSize * (count + 1));
  length = std::max(length, uint32_t(sizeof(TABOBJ) + kRelationSize * (count + 1)));
  char* grown = rsc->GetMemoryBlock(length);
  if (!grown) return rsc->Error(kRscErrMemory), 0;
  std::memset(grown, 0, length);
  std::memcpy(grown, r, std::min(oldLength, length));
  Put32(grown, length);
  grown[kObjRelations] = char(count + 1);
  char* rel = grown + sizeof(TABOBJ) + kRelationSize * count;
  std::memset(rel, 0, kRelationSize);
  Put32(rel, ident);
  KST_RSC_PUT(rel, TABRELATE, Semantic, code);
  if (data) std::memcpy(rel + offsetof(TABRELATE, Word), data, 6);
  rel[offsetof(TABRELATE, Limit)] = char(std::clamp(number, 0, 10));
  rsc->GetTabRsc(incode)->Obj = grown;
  RSCHEAD& h = *rsc->GetRscId();
  h.Obj.Length = h.Obj.Length + length - oldLength;
  rsc->SetModify();
  return int(ident);
}

int rscDeleteObjectRelate(TMapRsc* rsc, int incode, uint32_t code) {
  char* r = RelationKind(rsc, incode);
  if (!r) return 0;
  uint32_t ident = 0;
  if (!DropRelations(rsc, r, [&](const char* rel) { return KST_RSC_GET(rel, TABRELATE, Semantic) == code; }, 1,
                     &ident))
    return 0;
  rsc->SetModify();
  return int(ident);
}

int rscDeleteObjectRelateIdent(TMapRsc* rsc, int incode, uint32_t ident) {
  char* r = RelationKind(rsc, incode);
  if (!r) return 0;
  return DropRelations(rsc, r, [&](const char* rel) { return Get32(rel) == ident; }, 255);
}

int rscDeleteObjectRelationText(TMapRsc* rsc, uint32_t ident) {
  if (!rscEditGate(rsc)) return 0;
  int removed = 0;
  for (int i = kRscFrameIncode + 1; i <= rsc->GetObjCount(); ++i)
    if (rsc->GetTabRsc(i)->Obj) removed += rscDeleteObjectRelateIdent(rsc, i, ident);
  if (removed) rsc->SetModify();
  return removed;
}

int rscCheckRelation(TMapRsc* rsc, uint32_t ident, int start) {
  if (!rsc || !rsc->IsActive()) return 0;
  for (int i = std::max(start + 1, kRscFrameIncode + 1); i <= rsc->GetObjCount(); ++i) {
    const char* r = rsc->GetTabRsc(i)->Obj;
    if (!r) continue;
    uint32_t count = RelationCount(r);
    for (uint32_t k = 0; k < count; ++k)
      if (Get32(r + sizeof(TABOBJ) + kRelationSize * k) == ident) return i;
  }
  return 0;
}

// ---- Twins of TMapRsc -------------------------------------------------------------------------

int TMapRsc::GetImageSuitable(int local, int function) { return rscGetImageSuitable(local, function); }
int TMapRsc::AppendObject(const RSCOBJ* object, int check) { return rscAppendObject(this, object, check); }
int TMapRsc::AppendObjectDefaultView(const RSCOBJECT* object) { return rscAppendObjectDefaultView(this, object); }
int TMapRsc::CreateDefaultView(int code) { return rscCreateDefaultView(this, code); }
int TMapRsc::CopyObject(int code) { return rscCopyObject(this, code); }
int TMapRsc::CopyObject(int target, int source) { return rscCopyObjectIncode(this, target, source); }
int TMapRsc::UpdateObject(int code, RSCOBJECT* object) { return rscUpdateObject(this, code, object); }
int TMapRsc::DeleteObject(int code) { return rscDeleteObject(this, code); }
uint32_t TMapRsc::SetObjExcode(int code, uint32_t excode) { return rscSetObjExcode(this, code, excode); }
int TMapRsc::UpdateObjExcode(int code, uint32_t excode) { return rscUpdateObjExcode(this, code, excode); }
int TMapRsc::SetObjLocal(int code, int local) { return rscSetObjLocal(this, code, local); }
int TMapRsc::UpdateObjLocal(int code, int local) { return rscUpdateObjLocal(this, code, local); }
int TMapRsc::UpdateObjectRelate(int code, uint32_t semantic, uint32_t ident, const char* data, int number) {
  return rscUpdateObjectRelate(this, code, semantic, ident, data, number);
}
int TMapRsc::DeleteObjectRelate(int code, uint32_t semantic) { return rscDeleteObjectRelate(this, code, semantic); }
int TMapRsc::DeleteObjectRelateIdent(int code, uint32_t ident) { return rscDeleteObjectRelateIdent(this, code, ident); }
int TMapRsc::DeleteObjectRelationText(uint32_t ident) { return rscDeleteObjectRelationText(this, ident); }
int TMapRsc::CheckRelation(uint32_t ident, int start) { return rscCheckRelation(this, ident, start); }
int TMapRsc::SetObjExtloc(int code, int value) { return rscSetObjExtloc(this, code, value); }
int TMapRsc::SetObjSegment(int code, int layer) { return rscSetObjSegment(this, code, layer); }
int TMapRsc::SetObjDirect(int code, int direct) { return rscSetObjDirect(this, code, direct); }
int TMapRsc::SetObjScale(int code, int value) { return rscSetObjScale(this, code, value); }
int TMapRsc::SetObjPress(int code, int value) { return rscSetObjPress(this, code, value); }
int TMapRsc::SetObjPressLimit(int code, int value) { return rscSetObjPressLimit(this, code, value); }
int TMapRsc::SetObjScaleLimit(int code, int value) { return rscSetObjScaleLimit(this, code, value); }
int TMapRsc::SetObjTop(int code, int index) { return rscSetObjTop(this, code, index); }
int TMapRsc::SetObjBot(int code, int index) { return rscSetObjBot(this, code, index); }
int TMapRsc::SetObjBotTopInclude(int code, int first, int second) {
  return rscSetObjBotTopInclude(this, code, first, second);
}
int TMapRsc::SetObjectView(uint32_t scale) { return rscSetObjectView(this, scale); }
const char* TMapRsc::SetObjKey(int code, const char* key) { return rscSetObjKey(this, code, key); }
const char* TMapRsc::SetObjName(int code, const char* name) { return rscSetObjName(this, code, name); }
int TMapRsc::SetObjNameUnicode(int code, const char16_t* name) { return rscSetObjNameUnicode(this, code, name); }
int TMapRsc::SetObjectFullNameUn(int code, const char16_t* text) { return rscSetObjectFullNameUn(this, code, text); }
int TMapRsc::GetObjectFullNameSizeUn(int code) { return rscGetObjectFullNameSizeUn(this, code); }
void TMapRsc::DeleteObjectFullNameUn(int code) { rscDeleteObjectFullNameUn(this, code); }

}  // namespace kst
