#include "classifier/kst_rsc_access.h"

#include <algorithm>
#include <cstring>

#include "classifier/kst_rsc_bytes.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;

namespace {

const char kEmpty[] = "";

bool Open(const TMapRsc* rsc) { return rsc && rsc->IsActive(); }

// The index entry of an internal code; 60105 when it is out of range.
RSCOBJINDEX* Kind(TMapRsc* rsc, int incode) {
  if (incode < 1 || uint32_t(incode) > rsc->GetRscId()->Obj.Count) {
    rsc->Error(kRscErrNotFound);
    return nullptr;
  }
  return rsc->GetTabRsc(incode);
}

// The object record of an internal code; 60105 when there is none.
char* KindRecord(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = Kind(rsc, incode);
  if (e && !e->Obj) rsc->Error(kRscErrNotFound);
  return e ? e->Obj : nullptr;
}

char* SemRecord(TMapRsc* rsc, uint32_t code) { return rsc->Codes().Semantic(rsc, code); }

// A semantic record of an open classifier, 60105 when there is none.
char* FoundSem(TMapRsc* rsc, uint32_t code) {
  char* rec = SemRecord(rsc, code);
  if (!rec) rsc->Error(kRscErrNotFound);
  return rec;
}

// A text field of n bytes trimmed to at most 31 characters.
struct Trimmed {
  char text[32] = {};
  int length = 0;
  Trimmed(const char* from, size_t n) {
    size_t k = 0;
    while (k < n && k < 31 && from[k]) ++k;
    std::memcpy(text, from, k);
    rscClearofBlank(text, 32);
    length = int(std::strlen(text));
  }
};

bool SameText(const Trimmed& a, const Trimmed& b) {
  return a.length == b.length && CompareNoCase(std::string_view(a.text, size_t(a.length)),
                                               std::string_view(b.text, size_t(b.length))) == 0;
}

}  // namespace

// ---- Classifier-wide ---------------------------------------------------------------

int rscIsActive(const TMapRsc* rsc) { return Open(rsc) ? 1 : 0; }
int rscGetObjCount(const TMapRsc* rsc) { return rsc ? int(const_cast<TMapRsc*>(rsc)->GetRscId()->Obj.Count) : 0; }
int rscGetSemCount(const TMapRsc* rsc) { return int(const_cast<TMapRsc*>(rsc)->GetRscId()->Sem.Count); }
int rscGetScale(const TMapRsc* rsc) { return rsc ? int(const_cast<TMapRsc*>(rsc)->GetRscId()->Scale) : 0; }

int rscScale(TMapRsc* rsc, int scale) {
  if (!rsc) return 0;
  rsc->GetRscId()->Scale = uint32_t(scale);
  rsc->SetModify();
  return scale;
}

const char* rscDate(TMapRsc* rsc) { return rsc ? rsc->GetRscId()->Date : nullptr; }
int rscMaxKey(TMapRsc* rsc) { return Open(rsc) ? int(rsc->GetRscId()->MaxKey) : 0; }
int rscSetMaxKey(TMapRsc* rsc) { return Open(rsc) ? int(++rsc->GetRscId()->MaxKey) : 0; }
int rscColorStyle(TMapRsc* rsc) { return Open(rsc) ? rsc->GetRscId()->ColorStyle : 0; }

const char* rscClassificatorCode(TMapRsc* rsc) { return Open(rsc) ? rsc->GetRscId()->Code : kEmpty; }

int rscSetClassificatorCode(TMapRsc* rsc, const char* code) {
  if (!Open(rsc) || !code) return 0;
  char* field = rsc->GetRscId()->Code;
  std::memset(field, 0, 8);
  std::strncpy(field, code, 7);
  rsc->SetModify();
  return 1;
}

int rscGetClassificatorLanguage(TMapRsc* rsc) { return Open(rsc) ? int(rsc->GetRscId()->Language) : 0; }

int rscSetClassificatorLanguage(TMapRsc* rsc, int language) {
  if (!Open(rsc)) return 0;
  int stored = language == 1 || language == 2 ? language : 2;
  rsc->GetRscId()->Language = uint32_t(stored);
  rsc->SetModify();
  return stored;
}

int rscScaleTableNumber(TMapRsc* rsc) { return Open(rsc) ? int(rsc->GetRscId()->ScaleTable) : 0; }

int rscSetScaleTableNumber(TMapRsc* rsc, int flag) {
  if (!Open(rsc)) return 0;
  rsc->GetRscId()->ScaleTable = flag ? 1 : 0;
  rsc->SetModify();
  return flag ? 1 : 0;
}

int rscGetScaleItem(TMapRsc* rsc, int index) {
  if (!Open(rsc)) return 0;
  int row = rsc->GetRscId()->ScaleTable ? 1 : 0;
  return int(RscTableScale[row][index >= 0 && index <= 15 ? index : 0]);
}

int rscGetTableScaleItem(TMapRsc* rsc, int row, int index) {
  if (!Open(rsc)) return 0;
  return int(RscTableScale[row == 1 ? 1 : 0][index >= 0 && index <= 15 ? index : 0]);
}

int rscApiOpenFlag(TMapRsc* rsc) { return Open(rsc) ? rsc->ApiOpenFlag() : 0; }
int rscSetApiOpenFlag(TMapRsc* rsc, int value) { return rsc ? rsc->ApiOpenFlag(value) : 0; }
int rscGetRscObjectCodeType(TMapRsc* rsc) { return rsc->GetRscId()->ObjectCodeType; }

int rscSetRscObjectCodeType(TMapRsc* rsc, int type) {
  if (type != 0 && type != 1) return 0;
  rsc->GetRscId()->ObjectCodeType = uint8_t(type);
  rsc->SetModify();
  return type;
}

int rscGetRscDescribe(TMapRsc* rsc, RSCCREATE* create, PALETTE256* palette) {
  if (!rsc || !create || !palette) return 0;
  const RSCHEAD& h = *rsc->GetRscId();
  *create = RSCCREATE{};
  create->Scale = int32_t(h.Scale);
  std::memcpy(create->Type, h.Type, 31);
  std::memcpy(create->Name, h.Name, 31);
  std::memcpy(create->Code, h.Code, 7);
  create->Language = int32_t(h.Language);
  *palette = PALETTE256{};
  palette->Version = 0x300;
  palette->Count = uint16_t(h.ColorCount);
  if (rsc->IsActive() && rsc->GetAddrPal() && h.Pal.Count)
    std::memcpy(palette->Colors, rsc->GetAddrPal(), sizeof palette->Colors);
  return 1;
}

int rscGetLastFunction() { return LastFuncNumber; }
char* rscGetOffSem(TMapRsc* rsc) { return Open(rsc) ? rsc->GetAddrSem() : nullptr; }

// ---- Object kinds by internal code ---------------------------------------------------

int rscGetObjExcode(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = Open(rsc) ? Kind(rsc, incode) : nullptr;
  return e ? int(e->Code) : 0;
}
int rscGetObjSegment(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = Open(rsc) ? Kind(rsc, incode) : nullptr;
  return e ? e->Segment : 0;
}
RSCOBJINDEX* rscKindEntry(TMapRsc* rsc, int incode) { return Open(rsc) ? Kind(rsc, incode) : nullptr; }
int rscGetObjLocal(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = Open(rsc) ? Kind(rsc, incode) : nullptr;
  return e ? e->Local : 0;
}
int rscGetObjExtloc(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = Open(rsc) ? Kind(rsc, incode) : nullptr;
  return e ? e->ExtLoc : 0;
}
int rscGetObjExtend(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = Open(rsc) ? Kind(rsc, incode) : nullptr;
  return e ? e->Number : 0;
}
int rscGetObjFunction(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = Open(rsc) ? Kind(rsc, incode) : nullptr;
  if (!e) return 0;
  if (e->Local == 3 && e->Prn) return Get16(e->Prn + 6);
  return e->Function;
}
const char* rscGetObjName(TMapRsc* rsc, int incode) {
  char* r = Open(rsc) ? KindRecord(rsc, incode) : nullptr;
  return r ? r + 48 : kEmpty;
}
const char* rscGetObjKey(TMapRsc* rsc, int incode) {
  if (!Open(rsc)) return nullptr;
  char* r = KindRecord(rsc, incode);
  return r ? r + 16 : kEmpty;
}
int rscGetObjIdent(TMapRsc* rsc, int incode) {
  char* r = Open(rsc) ? KindRecord(rsc, incode) : nullptr;
  return r ? int(Get32(r + 12)) : 0;
}
int rscGetObjDirect(TMapRsc* rsc, int incode) {
  char* r = Open(rsc) ? KindRecord(rsc, incode) : nullptr;
  return r ? uint8_t(r[86]) : 0;
}
int rscGetBoundInclude(TMapRsc* rsc, int incode) {
  if (!Open(rsc)) return 0;
  RSCOBJINDEX* e = Kind(rsc, incode);
  if (!e) return 15;
  char* r = KindRecord(rsc, incode);
  return r ? uint8_t(r[94]) : 0;
}

int rscGetObjectScaleBorder(TMapRsc* rsc, int incode, int* bottom, int* top) {
  char* r = Open(rsc) && incode >= 1 && uint32_t(incode) <= rsc->GetRscId()->Obj.Count
                ? rsc->GetTabRsc(incode)->Obj
                : nullptr;
  if (!r) {
    if (rsc) rsc->Error(60202);
    return 0;
  }
  uint32_t table = rsc->GetRscId()->ScaleTable;
  const uint32_t* row = RscTableScale[table == 1 ? 1 : 0];
  int low = uint8_t(r[83]), high = uint8_t(r[84]), include = uint8_t(r[94]);
  int b = int(row[low > 15 ? 0 : low]);
  int t = int(row[high > 15 ? 15 : 15 - high]);
  if (include == 2 || include == 4) ++b;
  if (include == 1 || include == 4) --t;
  if (bottom) *bottom = b;
  if (top) *top = t;
  return 1;
}

int rscGetDescribeObj(TMapRsc* rsc, int incode, RSCOBJECT* object) {
  if (!object) return 0;
  RSCOBJINDEX* e = Kind(rsc, incode);
  if (!e) return 0;
  *object = RSCOBJECT{};
  object->Length = sizeof(RSCOBJECT);
  char* r = e->Obj;
  if (!r) return 0;
  object->Code = Get32(r + 4);
  object->Local = uint8_t(r[80]);
  object->Segment = uint8_t(r[81]);
  object->Scale = uint8_t(r[82]);
  object->Direct = uint8_t(r[86]) < 7 ? uint8_t(r[86]) : 0;
  int bottom = 0, top = 0;
  rscGetObjectScaleBorder(rsc, incode, &bottom, &top);
  object->Bot = uint32_t(bottom);
  object->Top = uint32_t(top);
  std::memcpy(object->Name, r + 48, 31);
  return incode;
}

// ---- Object kinds by external code ---------------------------------------------------

int rscScanObjIncode(TMapRsc* rsc, uint32_t excode, int local) {
  for (uint32_t i = 1; rsc->GetTabRsc(0) && i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    if (e->Obj && e->Code == excode && e->Local == uint8_t(local)) return int(i);
  }
  return 0;
}

char* rscScanSemRecord(TMapRsc* rsc, uint32_t code) {
  char* sem = rsc->GetAddrSem();
  uint32_t count = rsc->GetRscId()->Sem.Count;
  for (uint32_t i = 0; sem && i < count; ++i)
    if (Get32(sem + 84 * size_t(i)) == code) return sem + 84 * size_t(i);
  return nullptr;
}

int rscGetObjIncode(TMapRsc* rsc, uint32_t excode, int local) {
  if (!Open(rsc)) return 0;
  if (int incode = rsc->Codes().Kind(rsc, excode, uint8_t(local))) return incode;
  rsc->Error(kRscErrNotFound);
  return 0;
}

// Kinds of one code and localization from the first of them on.
int rscGetObjExtendIncode(TMapRsc* rsc, uint32_t excode, int local, int number) {
  if (!Open(rsc)) return 0;
  int first = rsc->Codes().Kind(rsc, excode, uint8_t(local));
  for (uint32_t i = uint32_t(first); first && i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    if (e->Obj && e->Code == excode && e->Local == uint8_t(local) && e->Number == number) return int(i);
  }
  rsc->Error(kRscErrNotFound);
  return 0;
}

int rscGetNextObjIncode(TMapRsc* rsc, uint32_t excode, int incode) {
  if (!Open(rsc)) return 0;
  for (uint32_t i = uint32_t(std::max(incode, 0)) + 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    if (e->Obj && e->Code == excode) return int(i);
  }
  rsc->Error(kRscErrNotFound);
  return 0;
}

int rscGetObjNumber(TMapRsc* rsc, uint32_t excode, int local) {
  if (!Open(rsc)) return 0;
  int n = 0, first = rsc->Codes().Kind(rsc, excode, uint8_t(local));
  for (uint32_t i = uint32_t(first); first && i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    if (e->Obj && e->Code == excode && e->Local == uint8_t(local)) ++n;
  }
  return n;
}

int rscCheckObjectCode(TMapRsc* rsc, uint32_t excode, int local) {
  if (!Open(rsc)) return 0;
  return rscGetObjNumber(rsc, excode, local) == 0 ? 1 : 0;
}

int rscGetObjIdentIncode(TMapRsc* rsc, uint32_t ident) {
  if (!Open(rsc)) return 0;
  for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    char* r = rsc->GetTabRsc(int(i))->Obj;
    if (!r) break;
    if (Get32(r + 12) == ident) return int(i);
  }
  rsc->Error(kRscErrNotFound);
  return 0;
}

int rscGetServObjIncode(TMapRsc* rsc, int local) {
  if (!Open(rsc)) return 0;
  for (int i = 1; i <= 6 && uint32_t(i) <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(i);
    if (e->Obj && e->Local == uint8_t(local)) return i;
  }
  rsc->Error(kRscErrNotFound);
  return 0;
}

int rscGetServObjExcode(TMapRsc* rsc, int local) {
  if (!Open(rsc)) return 0;
  for (int i = 1; i <= 6 && uint32_t(i) <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(i);
    if (e->Obj && e->Local == uint8_t(local)) return int(e->Code);
  }
  return 0;
}

int rscGetElementbyName(TMapRsc* rsc, const char* text, int kind) {
  if (!rsc) return 0;
  rsc->Error(0);
  if (!rsc->IsActive()) return rsc->Error(kRscErrNotFound), 0;
  if (!text || kind < 1 || kind > 6) return rsc->Error(kRscErrBad), 0;
  const RSCHEAD& h = *rsc->GetRscId();
  Trimmed wanted(text, 31);
  int last = kind <= 2 ? int(h.Seg.Count) - 1 : kind <= 4 ? int(h.Sem.Count) : int(h.Obj.Count);
  for (int n = 0; n <= last; ++n) {
    const char* candidate = kEmpty;
    size_t size = 32;
    if (kind <= 2) {
      char* seg = rscGetTabSeg(rsc, n);
      if (seg) candidate = kind == 1 ? seg + 4 : seg + 36, size = kind == 1 ? 32 : 16;
    } else if (kind <= 4) {
      char* sem = n >= 1 ? rsc->GetAddrSem() + 84 * (n - 1) : nullptr;
      if (sem) candidate = kind == 3 ? sem + 8 : sem + 40, size = kind == 3 ? 32 : 16;
    } else if (n >= 1) {
      char* obj = rsc->GetTabRsc(n)->Obj;
      if (obj) candidate = kind == 5 ? obj + 16 : obj + 48;
    }
    if (kind > 2 && n == 0) continue;
    Trimmed got(candidate, size);
    if (SameText(wanted, got)) {
      rsc->Error(0);
      return n;
    }
  }
  rsc->Error(kRscErrNotFound);
  return 0;
}

// ---- Layers ---------------------------------------------------------------------------

int rscGetSegCount(const TMapRsc* rsc) { return int(const_cast<TMapRsc*>(rsc)->GetRscId()->Seg.Count); }

// Layer records are held as 60-byte records once the classifier is open.
char* rscGetTabSeg(TMapRsc* rsc, int layer) {
  if (!Open(rsc)) return nullptr;
  char* seg = rsc->GetAddrSeg();
  for (uint32_t p = 0; seg && p < rsc->GetRscId()->Seg.Count; ++p)
    if (uint8_t(seg[60 * p + 52]) == uint8_t(layer)) return seg + 60 * p;
  rsc->Error(kRscErrNotFound);
  return nullptr;
}

const char* rscGetSegName(TMapRsc* rsc, int layer) {
  if (!Open(rsc)) return kEmpty;
  if (layer < 0 || uint32_t(layer) >= rsc->GetRscId()->Seg.Count) return rsc->Error(kRscErrNotFound), kEmpty;
  char* r = rscGetTabSeg(rsc, layer);
  return r ? r + 4 : kEmpty;
}

const char* rscGetSegShortName(TMapRsc* rsc, int layer) {
  if (!Open(rsc)) return kEmpty;
  char* r = rscGetTabSeg(rsc, layer);
  return r ? r + 36 : kEmpty;
}

int rscGetSegOrder(TMapRsc* rsc, int layer) {
  if (!Open(rsc)) return 0;
  if (layer < 0 || uint32_t(layer) >= rsc->GetRscId()->Seg.Count) return rsc->Error(kRscErrNotFound), 0;
  char* r = rscGetTabSeg(rsc, layer);
  return r ? uint8_t(r[53]) : 0;
}

int rscGetOnlyObjCanSem(TMapRsc* rsc, int incode, uint32_t code) {
  if (!Open(rsc)) return 0;
  rsc->Error(0);
  RSCOBJINDEX* e = Kind(rsc, incode);
  if (!e) return 0;
  if ((e->Flags & kIndexSeries) && e->Lim && (Get32(e->Lim + 16) == code || Get32(e->Lim + 24) == code)) return 3;
  if (e->Pos) {
    uint32_t must = Get16(e->Pos + 12), may = Get16(e->Pos + 14);
    for (uint32_t i = 0; i < must + may; ++i)
      if (Get32(e->Pos + 16 + 4 * i) == code) return i < must ? 2 : 1;
  }
  return 0;
}

int rscGetObjCanSem(TMapRsc* rsc, int incode, uint32_t code) {
  int use = rscGetOnlyObjCanSem(rsc, incode, code);
  if (use || !Open(rsc) || rsc->Error()) return use;
  char* sem = SemRecord(rsc, code);
  return sem && sem[7] ? 1 : 0;
}

// ---- Semantics ------------------------------------------------------------------------

char* rscGetTabSem(TMapRsc* rsc, uint32_t code) { return Open(rsc) ? SemRecord(rsc, code) : nullptr; }

const char* rscGetSemName(TMapRsc* rsc, uint32_t code) {
  char* r = rscGetTabSem(rsc, code);
  return r ? r + 8 : kEmpty;
}

const char* rscGetSemShortName(TMapRsc* rsc, uint32_t code) {
  char* r = Open(rsc) ? FoundSem(rsc, code) : nullptr;
  return r ? r + 40 : kEmpty;
}

int rscGetSemValuePoleSize(TMapRsc* rsc, uint32_t code) {
  char* r = Open(rsc) ? FoundSem(rsc, code) : nullptr;
  return r ? Get16(r + 64) : 0;
}

int rscGetSemValuePoleDecimal(TMapRsc* rsc, uint32_t code) {
  char* r = Open(rsc) ? FoundSem(rsc, code) : nullptr;
  return r ? uint8_t(r[66]) : 0;
}

int rscGetSemService(TMapRsc* rsc, uint32_t code) {
  char* r = Open(rsc) ? FoundSem(rsc, code) : nullptr;
  return r ? uint8_t(r[7]) : 0;
}

int rscGetSemReply(TMapRsc* rsc, int code) {
  if (!Open(rsc) || code < 0) return 0;
  char* r = FoundSem(rsc, uint32_t(code));
  return r ? uint8_t(r[6]) : 0;
}

int rscGetSemComposite(TMapRsc* rsc, int code) {
  if (!Open(rsc) || code < 0) return 0;
  char* r = FoundSem(rsc, uint32_t(code));
  return r && Get16(r + 4) == 0 && (r[67] & 0x02) ? 1 : 0;
}

const char* rscGetSemUnit(TMapRsc* rsc, uint32_t code) {
  char* r = SemRecord(rsc, code);
  return r ? r + 56 : kEmpty;
}

int rscGetSemOrderExcode(TMapRsc* rsc, int position) {
  if (!Open(rsc)) return 0;
  if (position < 1 || uint32_t(position) > rsc->GetRscId()->Sem.Count) return rsc->Error(kRscErrNotFound), 0;
  return int(Get32(rsc->GetAddrSem() + 84 * (position - 1)));
}

const char* rscGetSemOrderName(TMapRsc* rsc, int position) {
  if (!Open(rsc)) return kEmpty;
  if (position < 1 || uint32_t(position) > rsc->GetRscId()->Sem.Count) return rsc->Error(kRscErrNotFound), kEmpty;
  return rsc->GetAddrSem() + 84 * (position - 1) + 8;
}

// ---- Defaults -------------------------------------------------------------------------

char* rscGetTabDef(TMapRsc* rsc, int incode, uint32_t code) {
  if (!Open(rsc)) return nullptr;
  char* sem = SemRecord(rsc, code);
  char* list = sem ? rsc->GetAddrSemDef(code) : nullptr;
  if (!list) return rsc->Error(kRscErrNotFound), nullptr;
  uint32_t n = Get32(sem + 80);
  char *own = nullptr, *common = nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    char* d = list + 32 * i;
    uint32_t kind = Get32(d);
    if (incode != 0 && kind == uint32_t(incode)) own = d;
    if (kind == 0) common = d;
  }
  char* found = own ? own : common;
  if (!found) rsc->Error(kRscErrNotFound);
  return found;
}

namespace {
float DefField(TMapRsc* rsc, int incode, uint32_t code, int at) {
  char* d = rscGetTabDef(rsc, incode, code);
  return d ? float(GetDouble(d + at)) : 0.0f;
}
}  // namespace

float rscGetDefMin(TMapRsc* rsc, int incode, uint32_t code) { return DefField(rsc, incode, code, 8); }
float rscGetDefDef(TMapRsc* rsc, int incode, uint32_t code) { return DefField(rsc, incode, code, 16); }
float rscGetDefMax(TMapRsc* rsc, int incode, uint32_t code) { return DefField(rsc, incode, code, 24); }

char* rscCheckTabDef(TMapRsc* rsc, int incode, uint32_t code) {
  if (!Open(rsc)) return nullptr;
  char* sem = SemRecord(rsc, code);
  if (!sem || Get16(sem + 4) != 1) return nullptr;
  char* list = rsc->GetAddrSemDef(code);
  if (!list) return nullptr;
  uint32_t n = Get32(sem + 80);
  char *own = nullptr, *common = nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    char* d = list + 32 * i;
    uint32_t kind = Get32(d);
    if (!own && incode != 0 && kind == uint32_t(incode)) own = d;
    if (!common && kind == 0) common = d;
  }
  char* found = own ? own : common;
  if (!found) rsc->Error(kRscErrNotFound);
  return found;
}

int rscGetDefValue(TMapRsc* rsc, int incode, uint32_t code, RSCDEF* value) {
  if (!value) return 0;
  char* d = rscCheckTabDef(rsc, incode, code);
  if (!d) {
    if (rsc) rsc->Error(kRscErrNotFound);
    return 0;
  }
  value->Minimum = GetDouble(d + 8);
  value->Default = GetDouble(d + 16);
  value->Maximum = GetDouble(d + 24);
  return 1;
}

// ---- Descriptions -------------------------------------------------------------------

int rscSemanticDescribeEx(TMapRsc* rsc, RSCSEMANTICEX* semantic, uint32_t code, int incode) {
  if (!Open(rsc) || !semantic) return 0;
  rsc->Error(0);
  *semantic = RSCSEMANTICEX{};
  semantic->Code = code;
  char* r = SemRecord(rsc, code);
  if (!r) return 0;
  uint16_t type = Get16(r + 4);
  semantic->Type = type == 1 && Get32(r + 72) ? 16 : type;
  semantic->Reply = uint8_t(r[6]);
  semantic->Enable = uint32_t(incode ? rscGetObjCanSem(rsc, incode, code) : 0);
  semantic->Service = uint8_t(r[7]);
  std::memcpy(semantic->Name, r + 8, 31);
  std::memcpy(semantic->Unit, r + 56, 7);
  rsc->Error(0);
  if (char* d = rscGetTabDef(rsc, incode, code)) {
    semantic->Minimum = float(GetDouble(d + 8));
    semantic->Default = float(GetDouble(d + 16));
    semantic->Maximum = float(GetDouble(d + 24));
  }
  semantic->Size = Get16(r + 64);
  semantic->Decimal = uint8_t(r[66]);
  // A short name is one word: blanks and control characters before its end
  // read as underscores. The stored record is left as it is; a query is no
  // edit.
  std::memcpy(semantic->ShortName, r + 40, 15);
  for (int i = 0; i < 15 && semantic->ShortName[i]; ++i)
    if (uint8_t(semantic->ShortName[i]) <= 32) semantic->ShortName[i] = '_';
  return 1;
}

int rscGetSemInfo(TMapRsc* rsc, uint32_t code, APPLYSEMANTIC* apply) {
  if (!Open(rsc) || !apply) return 0;
  *apply = APPLYSEMANTIC{};
  for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    if (!e->Obj || e->Code == 0 || !e->Pos) continue;
    uint32_t must = Get16(e->Pos + 12), may = Get16(e->Pos + 14);
    for (uint32_t k = 0; k < must + may; ++k)
      if (Get32(e->Pos + 16 + 4 * k) == code) {
        ++(k < must ? apply->Obligatory : apply->Possible);
        break;
      }
    if ((e->Flags & kIndexSeries) && e->Lim && (Get32(e->Lim + 16) == code || Get32(e->Lim + 24) == code))
      ++apply->Series;
  }
  return 1;
}

// ---- Text trimming ------------------------------------------------------------------

int rscClearofBlank(char* text, int length) {
  if (!text || length <= 0) return 1;
  int n = 0;
  while (n < length && text[n]) ++n;
  int lead = 0;
  while (lead < n && uint8_t(text[lead]) <= 32) ++lead;
  if (lead) {
    std::memmove(text, text + lead, size_t(n - lead));
    std::memset(text + n - lead, 0, size_t(length - (n - lead)));
    n -= lead;
  }
  while (n > 0 && uint8_t(text[n - 1]) <= 32) text[--n] = 0;
  return 1;
}

const char* ClearOfBlankConst(const char* text, int* length) {
  if (!text) return nullptr;
  int n = length ? *length : int(std::strlen(text));
  int start = 0;
  while (start < n && text[start] == ' ') ++start;
  if (start == n) {
    if (length) *length = 0;
    return text;
  }
  int end = n;
  while (end > start && text[end - 1] == ' ') --end;
  if (length) *length = end - start;
  return text + start;
}

}  // namespace kst
