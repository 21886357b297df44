/*
 * Answers queries on a loaded classifier straight from its header, its object index and its record
 * tables, with a few setters that write to the header. A call first checks with Open that the
 * classifier is usable, then reaches an object kind through Kind or KindRecord, or a semantic
 * through SemRecord or FoundSem, and reads one field of the record found. Lookups by external code
 * start from the classifier's code index and go on through the object index where several kinds
 * share a code. Failures leave a number in the classifier's own error code, so some functions
 * clear it before they start and others test it after a nested call. Returned records and most
 * texts point into the classifier's tables.
 */
#include "classifier/kst_rsc_access.h"

#include <algorithm>
#include <cstring>

#include "classifier/kst_rsc_bytes.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;

namespace {

const char kEmpty[] = "";

// Also guards the null case, so callers can test it before they read the header or the index.
bool Open(const TMapRsc* rsc) { return rsc && rsc->IsActive(); }

// The index entry of an internal code; 60105 when it is out of range.
RSCOBJINDEX* Kind(TMapRsc* rsc, int incode) {
  // Negative codes are refused before the cast, since as unsigned numbers they would be large
  // positive ones. Codes start at 1, so the object count itself is still a valid code.
  if (incode < 1 || uint32_t(incode) > rsc->GetRscId()->Obj.Count) {
    rsc->Error(kRscErrNotFound);
    return nullptr;
  }
  return rsc->GetTabRsc(incode);
}

// The object record of an internal code; 60105 when there is none.
char* KindRecord(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = Kind(rsc, incode);
  // An entry may be in range and still have no object record, which counts as not found just like
  // a bad code. When e is null, Kind has already set the error.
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
    // The array starts zeroed and at most 31 bytes are copied, so the text is terminated even if
    // the record field is not. The cut comes before the trimming, so leading blanks use up part of
    // the 31.
    std::memcpy(text, from, k);
    rscClearofBlank(text, 32);
    length = int(std::strlen(text));
  }
};

bool SameText(const Trimmed& a, const Trimmed& b) {
  // Comparing the lengths first settles most mismatches cheaply; only texts of equal length get
  // the comparison that ignores case.
  return a.length == b.length && CompareNoCase(std::string_view(a.text, size_t(a.length)),
                                               std::string_view(b.text, size_t(b.length))) == 0;
}

}  // namespace

// ---- Classifier-wide ---------------------------------------------------------------

int rscIsActive(const TMapRsc* rsc) { return Open(rsc) ? 1 : 0; }
// The cast drops const because GetRscId hands out the writable header; nothing is written here.
int rscGetObjCount(const TMapRsc* rsc) { return rsc ? int(const_cast<TMapRsc*>(rsc)->GetRscId()->Obj.Count) : 0; }
int rscGetSemCount(const TMapRsc* rsc) { return int(const_cast<TMapRsc*>(rsc)->GetRscId()->Sem.Count); }
int rscGetScale(const TMapRsc* rsc) { return rsc ? int(const_cast<TMapRsc*>(rsc)->GetRscId()->Scale) : 0; }

int rscScale(TMapRsc* rsc, int scale) {
  if (!rsc) return 0;
  // The value is stored without a range check, and the classifier need not be open. Storing 0
  // returns 0, the same as the failure for null.
  rsc->GetRscId()->Scale = uint32_t(scale);
  rsc->SetModify();
  return scale;
}

const char* rscDate(TMapRsc* rsc) { return rsc ? rsc->GetRscId()->Date : nullptr; }
int rscMaxKey(TMapRsc* rsc) { return Open(rsc) ? int(rsc->GetRscId()->MaxKey) : 0; }
// The counter is raised before it is returned: a stored 41 becomes 42 and the caller gets 42.
int rscSetMaxKey(TMapRsc* rsc) { return Open(rsc) ? int(++rsc->GetRscId()->MaxKey) : 0; }
int rscColorStyle(TMapRsc* rsc) { return Open(rsc) ? rsc->GetRscId()->ColorStyle : 0; }

const char* rscClassificatorCode(TMapRsc* rsc) { return Open(rsc) ? rsc->GetRscId()->Code : kEmpty; }

int rscSetClassificatorCode(TMapRsc* rsc, const char* code) {
  if (!Open(rsc) || !code) return 0;
  char* field = rsc->GetRscId()->Code;
  // Clearing all 8 bytes first removes the tail of a longer old code. At most 7 are then copied,
  // so the last byte stays zero and ends the text: "ABCDEFGHI" is kept as "ABCDEFG".
  std::memset(field, 0, 8);
  std::strncpy(field, code, 7);
  rsc->SetModify();
  return 1;
}

int rscGetClassificatorLanguage(TMapRsc* rsc) { return Open(rsc) ? int(rsc->GetRscId()->Language) : 0; }

int rscSetClassificatorLanguage(TMapRsc* rsc, int language) {
  if (!Open(rsc)) return 0;
  // Languages other than 1 and 2 are stored as 2. The return value is the number actually stored,
  // so a caller that passes 5 gets 2 back.
  int stored = language == 1 || language == 2 ? language : 2;
  rsc->GetRscId()->Language = uint32_t(stored);
  rsc->SetModify();
  return stored;
}

int rscScaleTableNumber(TMapRsc* rsc) { return Open(rsc) ? int(rsc->GetRscId()->ScaleTable) : 0; }

int rscSetScaleTableNumber(TMapRsc* rsc, int flag) {
  if (!Open(rsc)) return 0;
  // The flag becomes the row of RscTableScale that rscGetScaleItem and rscGetObjectScaleBorder
  // read, hence the reduction to 0 or 1. Choosing row 0 returns 0, the same as a closed classifier
  // does.
  rsc->GetRscId()->ScaleTable = flag ? 1 : 0;
  rsc->SetModify();
  return flag ? 1 : 0;
}

int rscGetScaleItem(TMapRsc* rsc, int index) {
  if (!Open(rsc)) return 0;
  int row = rsc->GetRscId()->ScaleTable ? 1 : 0;
  // A row has 16 columns. An index outside 0 to 15 reads column 0 instead of failing, so 16 and -1
  // give the same scale as 0.
  return int(RscTableScale[row][index >= 0 && index <= 15 ? index : 0]);
}

int rscGetTableScaleItem(TMapRsc* rsc, int row, int index) {
  if (!Open(rsc)) return 0;
  // Here the caller picks the row and the classifier's own choice is ignored. Only 1 selects the
  // second row; 2 or -1 read the first.
  return int(RscTableScale[row == 1 ? 1 : 0][index >= 0 && index <= 15 ? index : 0]);
}

int rscApiOpenFlag(TMapRsc* rsc) { return Open(rsc) ? rsc->ApiOpenFlag() : 0; }
int rscSetApiOpenFlag(TMapRsc* rsc, int value) { return rsc ? rsc->ApiOpenFlag(value) : 0; }
int rscGetRscObjectCodeType(TMapRsc* rsc) { return rsc->GetRscId()->ObjectCodeType; }

int rscSetRscObjectCodeType(TMapRsc* rsc, int type) {
  // A refused type returns 0, which is also the result of storing type 0, so the return value
  // alone cannot tell the two apart.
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
  // 0x300 is the version number that Windows logical palettes carry.
  palette->Version = 0x300;
  palette->Count = uint16_t(h.ColorCount);
  // The colours are copied only for an open classifier with a loaded palette table and a nonzero
  // palette count in the header. Otherwise they stay zero and the call still succeeds, with Count
  // taken from the header either way.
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
  // For localization 3 with a parameter record, the number comes from that record and the Function
  // field of the index entry is not used. Without a parameter record, the index field answers as
  // for other kinds.
  if (e->Local == 3 && e->Prn) return KST_RSC_GET(e->Prn, TABPAR, Number);
  return e->Function;
}
const char* rscGetObjName(TMapRsc* rsc, int incode) {
  char* r = Open(rsc) ? KindRecord(rsc, incode) : nullptr;
  return r ? r + offsetof(TABOBJ, Name) : kEmpty;
}
const char* rscGetObjKey(TMapRsc* rsc, int incode) {
  if (!Open(rsc)) return nullptr;
  char* r = KindRecord(rsc, incode);
  return r ? r + offsetof(TABOBJ, Key) : kEmpty;
}
int rscGetObjIdent(TMapRsc* rsc, int incode) {
  char* r = Open(rsc) ? KindRecord(rsc, incode) : nullptr;
  return r ? int(KST_RSC_GET(r, TABOBJ, Ident)) : 0;
}
int rscGetObjDirect(TMapRsc* rsc, int incode) {
  char* r = Open(rsc) ? KindRecord(rsc, incode) : nullptr;
  return r ? KST_RSC_GET(r, TABOBJ, Direct) : 0;
}
int rscGetBoundInclude(TMapRsc* rsc, int incode) {
  if (!Open(rsc)) return 0;
  RSCOBJINDEX* e = Kind(rsc, incode);
  // A code out of range gives 15 and not the usual 0, because 0 is also a value the field can
  // hold. An entry in range but without a record gives 0 from the last line.
  if (!e) return 15;
  char* r = KindRecord(rsc, incode);
  return r ? KST_RSC_GET(r, TABOBJ, BoundInclusion) : 0;
}

int rscGetObjectScaleBorder(TMapRsc* rsc, int incode, int* bottom, int* top) {
  // The range is tested here and not through Kind, which would set 60105; the failure code of this
  // query is 60202. Open stands first because the count can be read only after it.
  char* r = Open(rsc) && incode >= 1 && uint32_t(incode) <= rsc->GetRscId()->Obj.Count
                ? rsc->GetTabRsc(incode)->Obj
                : nullptr;
  if (!r) {
    if (rsc) rsc->Error(60202);
    return 0;
  }
  uint32_t table = rsc->GetRscId()->ScaleTable;
  // Any table number but 1 reads the first row.
  const uint32_t* row = RscTableScale[table == 1 ? 1 : 0];
  const TABOBJ obj = RscRead<TABOBJ>(r);
  int low = obj.Bot, high = obj.Top, include = obj.BoundInclusion;
  // Bot counts columns from the left, and a value past the end falls back to column 0.
  int b = int(row[low > 15 ? 0 : low]);
  // Top counts from the right end of the row: 0 means column 15 and 3 means column 12. A value
  // above 15 falls back to the last column, the widest upper bound.
  int t = int(row[high > 15 ? 15 : 15 - high]);
  // Inclusion 2 and 4 move the lower bound up by one, 1 and 4 move the upper one down by one. With
  // Bot 2, Top 3 and inclusion 4 the result is row[2] + 1 and row[12] - 1; with any other
  // inclusion value both bounds stay as the table has them.
  if (include == 2 || include == 4) ++b;
  if (include == 1 || include == 4) --t;
  if (bottom) *bottom = b;
  if (top) *top = t;
  return 1;
}

// Returns the internal code itself on success. When the entry has no record the result is 0, but
// the object has already been cleared and holds only its Length.
int rscGetDescribeObj(TMapRsc* rsc, int incode, RSCOBJECT* object) {
  if (!object) return 0;
  RSCOBJINDEX* e = Kind(rsc, incode);
  if (!e) return 0;
  *object = RSCOBJECT{};
  object->Length = sizeof(RSCOBJECT);
  char* r = e->Obj;
  if (!r) return 0;
  const TABOBJ obj = RscRead<TABOBJ>(r);
  object->Code = obj.Code;
  object->Local = obj.Local;
  object->Segment = obj.Segment;
  object->Scale = obj.Scale;
  // Directions from 7 up are reported as 0.
  object->Direct = obj.Direct < 7 ? obj.Direct : 0;
  int bottom = 0, top = 0;
  rscGetObjectScaleBorder(rsc, incode, &bottom, &top);
  object->Bot = uint32_t(bottom);
  object->Top = uint32_t(top);
  // The structure was zeroed above and Name has 32 bytes, so copying 31 keeps a terminator in the
  // last one.
  std::memcpy(object->Name, obj.Name, 31);
  return incode;
}

// ---- Object kinds by external code ---------------------------------------------------

int rscScanObjIncode(TMapRsc* rsc, uint32_t excode, int local) {
  // Entry 0 is asked for only to learn whether the index is loaded; kinds themselves start at 1.
  for (uint32_t i = 1; rsc->GetTabRsc(0) && i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    // Entries without an object record are passed over. The localization is compared as one byte,
    // as the index stores it.
    if (e->Obj && e->Code == excode && e->Local == uint8_t(local)) return int(i);
  }
  return 0;
}

char* rscScanSemRecord(TMapRsc* rsc, uint32_t code) {
  char* sem = rsc->GetAddrSem();
  uint32_t count = rsc->GetRscId()->Sem.Count;
  for (uint32_t i = 0; sem && i < count; ++i)
    if (KST_RSC_GET(sem + sizeof(TABSEM) * i, TABSEM, Code) == code) return sem + sizeof(TABSEM) * i;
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
  // Kind gives the first entry with this code and localization, so nothing before it needs a look.
  // When it gives 0 the test of first skips the loop, which would otherwise begin at entry 0.
  for (uint32_t i = uint32_t(first); first && i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    if (e->Obj && e->Code == excode && e->Local == uint8_t(local) && e->Number == number) return int(i);
  }
  rsc->Error(kRscErrNotFound);
  return 0;
}

int rscGetNextObjIncode(TMapRsc* rsc, uint32_t excode, int incode) {
  if (!Open(rsc)) return 0;
  // The search begins after the given internal code, so passing 0 finds the first kind and passing
  // each result back steps through the rest. Negative codes count as 0. Localization is ignored,
  // unlike in rscGetObjIncode.
  for (uint32_t i = uint32_t(std::max(incode, 0)) + 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    if (e->Obj && e->Code == excode) return int(i);
  }
  rsc->Error(kRscErrNotFound);
  return 0;
}

// Finding no kind is a valid answer of 0 here and sets no error in this function.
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
  // The answer 1 means that the pair of code and localization is still free.
  return rscGetObjNumber(rsc, excode, local) == 0 ? 1 : 0;
}

int rscGetObjIdentIncode(TMapRsc* rsc, uint32_t ident) {
  if (!Open(rsc)) return 0;
  for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    char* r = rsc->GetTabRsc(int(i))->Obj;
    if (!r) break;
    if (KST_RSC_GET(r, TABOBJ, Ident) == ident) return int(i);
  }
  rsc->Error(kRscErrNotFound);
  return 0;
}

int rscGetServObjIncode(TMapRsc* rsc, int local) {
  if (!Open(rsc)) return 0;
  // Only the first six entries of the index are searched, so a kind of the same localization
  // further on is not found.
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
  // The error code has to start clean because layers are numbered from 0: a result of 0 is either
  // layer 0, with the error at 0, or a failure, with the error set.
  rsc->Error(0);
  if (!rsc->IsActive()) return rsc->Error(kRscErrNotFound), 0;
  if (!text || kind < 1 || kind > 6) return rsc->Error(kRscErrBad), 0;
  const RSCHEAD& h = *rsc->GetRscId();
  Trimmed wanted(text, 31);
  // Layers run from 0 to count - 1, semantics and object kinds from 1 to count. With five of each,
  // last is 4 for layers and 5 for the others.
  int last = kind <= 2 ? int(h.Seg.Count) - 1 : kind <= 4 ? int(h.Sem.Count) : int(h.Obj.Count);
  for (int n = 0; n <= last; ++n) {
    const char* candidate = kEmpty;
    size_t size = 32;
    if (kind <= 2) {
      char* seg = rscGetTabSeg(rsc, n);
      // Offset 4 holds the 32-byte layer name and 36 the 16-byte short name. If no record is
      // found, candidate stays the empty text, and Trimmed stops at its terminator whatever the
      // size says.
      if (seg) candidate = kind == 1 ? seg + 4 : seg + 36, size = kind == 1 ? 32 : 16;
    } else if (kind <= 4) {
      char* sem = n >= 1 ? rsc->GetAddrSem() + sizeof(TABSEM) * (n - 1) : nullptr;
      if (sem) candidate = kind == 3 ? sem + 8 : sem + 40, size = kind == 3 ? 32 : 16;
    } else if (n >= 1) {
      char* obj = rsc->GetTabRsc(n)->Obj;
      if (obj) candidate = kind == 5 ? obj + 16 : obj + 48;
    }
    // Number 0 names no semantic or object kind. Without this skip an empty search text would
    // match the empty candidate and end the search at once.
    if (kind > 2 && n == 0) continue;
    Trimmed got(candidate, size);
    if (SameText(wanted, got)) {
      // rscGetTabSeg may have set 60105 for an earlier layer number, so the error is cleared again
      // on a match.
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
  // Searches by the layer number kept in byte 52 of each record, so the table need not be in layer
  // order. Only the low eight bits of the argument are compared: 256 would match layer 0.
  if (!Open(rsc)) return nullptr;
  char* seg = rsc->GetAddrSeg();
  for (uint32_t p = 0; seg && p < rsc->GetRscId()->Seg.Count; ++p)
    if (uint8_t(seg[60 * p + 52]) == uint8_t(layer)) return seg + 60 * p;
  rsc->Error(kRscErrNotFound);
  return nullptr;
}

const char* rscGetSegName(TMapRsc* rsc, int layer) {
  if (!Open(rsc)) return kEmpty;
  // This check keeps numbers above 255 from wrapping round to a low layer in rscGetTabSeg.
  if (layer < 0 || uint32_t(layer) >= rsc->GetRscId()->Seg.Count) return rsc->Error(kRscErrNotFound), kEmpty;
  char* r = rscGetTabSeg(rsc, layer);
  return r ? r + offsetof(TABSEG, Name) : kEmpty;
}

const char* rscGetSegShortName(TMapRsc* rsc, int layer) {
  if (!Open(rsc)) return kEmpty;
  char* r = rscGetTabSeg(rsc, layer);
  return r ? r + offsetof(TABSEG, Short) : kEmpty;
}

int rscGetSegOrder(TMapRsc* rsc, int layer) {
  if (!Open(rsc)) return 0;
  if (layer < 0 || uint32_t(layer) >= rsc->GetRscId()->Seg.Count) return rsc->Error(kRscErrNotFound), 0;
  char* r = rscGetTabSeg(rsc, layer);
  return r ? KST_RSC_GET(r, TABSEG, Order) : 0;
}

int rscGetOnlyObjCanSem(TMapRsc* rsc, int incode, uint32_t code) {
  if (!Open(rsc)) return 0;
  // Clearing the error lets rscGetObjCanSem tell a semantic that is not allowed from a bad
  // internal code; both return 0.
  rsc->Error(0);
  RSCOBJINDEX* e = Kind(rsc, incode);
  if (!e) return 0;
  // The series limits are tested before the list, so a semantic found in both is reported as 3.
  if ((e->Flags & kIndexSeries) && e->Lim && (KST_RSC_GET(e->Lim, TABLIM, Semantic1) == code || KST_RSC_GET(e->Lim, TABLIM, Semantic2) == code)) return 3;
  if (e->Pos) {
    uint32_t must = KST_RSC_GET(e->Pos, TABPOS, Must), may = KST_RSC_GET(e->Pos, TABPOS, Possible);
    // The codes follow the TABPOS header directly, obligatory ones first. With Must 2 and Possible
    // 3, a match at i = 1 returns 2 and one at i = 2 returns 1.
    for (uint32_t i = 0; i < must + may; ++i)
      if (Get32(e->Pos + sizeof(TABPOS) + 4 * i) == code) return i < must ? 2 : 1;
  }
  return 0;
}

int rscGetObjCanSem(TMapRsc* rsc, int incode, uint32_t code) {
  int use = rscGetOnlyObjCanSem(rsc, incode, code);
  // An error at this point means the internal code was bad, and then the service rule below must
  // not turn the 0 into 1.
  if (use || !Open(rsc) || rsc->Error()) return use;
  char* sem = SemRecord(rsc, code);
  // A semantic with a nonzero Service field is possible for any valid kind, even if the kind does
  // not list it.
  return sem && KST_RSC_GET(sem, TABSEM, Service) ? 1 : 0;
}

// ---- Semantics ------------------------------------------------------------------------

char* rscGetTabSem(TMapRsc* rsc, uint32_t code) { return Open(rsc) ? SemRecord(rsc, code) : nullptr; }

const char* rscGetSemName(TMapRsc* rsc, uint32_t code) {
  char* r = rscGetTabSem(rsc, code);
  return r ? r + offsetof(TABSEM, Name) : kEmpty;
}

const char* rscGetSemShortName(TMapRsc* rsc, uint32_t code) {
  char* r = Open(rsc) ? FoundSem(rsc, code) : nullptr;
  return r ? r + offsetof(TABSEM, Short) : kEmpty;
}

int rscGetSemValuePoleSize(TMapRsc* rsc, uint32_t code) {
  char* r = Open(rsc) ? FoundSem(rsc, code) : nullptr;
  return r ? KST_RSC_GET(r, TABSEM, Size) : 0;
}

int rscGetSemValuePoleDecimal(TMapRsc* rsc, uint32_t code) {
  char* r = Open(rsc) ? FoundSem(rsc, code) : nullptr;
  return r ? KST_RSC_GET(r, TABSEM, Decimal) : 0;
}

int rscGetSemService(TMapRsc* rsc, uint32_t code) {
  char* r = Open(rsc) ? FoundSem(rsc, code) : nullptr;
  return r ? KST_RSC_GET(r, TABSEM, Service) : 0;
}

int rscGetSemReply(TMapRsc* rsc, int code) {
  // Negative codes are refused before the cast, which would turn them into large valid-looking
  // numbers.
  if (!Open(rsc) || code < 0) return 0;
  char* r = FoundSem(rsc, uint32_t(code));
  return r ? KST_RSC_GET(r, TABSEM, Repeat) : 0;
}

int rscGetSemComposite(TMapRsc* rsc, int code) {
  if (!Open(rsc) || code < 0) return 0;
  char* r = FoundSem(rsc, uint32_t(code));
  // Composite means type 0 together with flag bit 0x02; the bit on a semantic of another type does
  // not count.
  return r && KST_RSC_GET(r, TABSEM, Type) == 0 && (KST_RSC_GET(r, TABSEM, Flags) & 0x02) ? 1 : 0;
}

const char* rscGetSemUnit(TMapRsc* rsc, uint32_t code) {
  char* r = SemRecord(rsc, code);
  return r ? r + offsetof(TABSEM, Unit) : kEmpty;
}

int rscGetSemOrderExcode(TMapRsc* rsc, int position) {
  if (!Open(rsc)) return 0;
  if (position < 1 || uint32_t(position) > rsc->GetRscId()->Sem.Count) return rsc->Error(kRscErrNotFound), 0;
  // Positions count records in table order from 1, hence the - 1; they are not semantic codes.
  return int(KST_RSC_GET(rsc->GetAddrSem() + sizeof(TABSEM) * (position - 1), TABSEM, Code));
}

const char* rscGetSemOrderName(TMapRsc* rsc, int position) {
  if (!Open(rsc)) return kEmpty;
  if (position < 1 || uint32_t(position) > rsc->GetRscId()->Sem.Count) return rsc->Error(kRscErrNotFound), kEmpty;
  return rsc->GetAddrSem() + sizeof(TABSEM) * (position - 1) + offsetof(TABSEM, Name);
}

// ---- Defaults -------------------------------------------------------------------------

char* rscGetTabDef(TMapRsc* rsc, int incode, uint32_t code) {
  if (!Open(rsc)) return nullptr;
  char* sem = SemRecord(rsc, code);
  char* list = sem ? rsc->GetAddrSemDef(code) : nullptr;
  // A non-null list implies that sem was found, so the count can be read from sem below.
  if (!list) return rsc->Error(kRscErrNotFound), nullptr;
  uint32_t n = KST_RSC_GET(sem, TABSEM, DefCount);
  char *own = nullptr, *common = nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    char* d = list + sizeof(TABDEF) * i;
    uint32_t kind = KST_RSC_GET(d, TABDEF, Object);
    // A default stored for this very kind wins over the common one, which is marked by object 0.
    // The loop runs to the end, so among duplicates the last is used. With incode 0 only the
    // common record can be found.
    if (incode != 0 && kind == uint32_t(incode)) own = d;
    if (kind == 0) common = d;
  }
  char* found = own ? own : common;
  if (!found) rsc->Error(kRscErrNotFound);
  return found;
}

namespace {
float DefField(TMapRsc* rsc, int incode, uint32_t code, double TABDEF::*field) {
  char* d = rscGetTabDef(rsc, incode, code);
  // The stored doubles are narrowed to float. A result of 0 may be a real limit or a missing
  // record; the error code tells which.
  return d ? float(RscRead<TABDEF>(d).*field) : 0.0f;
}
}  // namespace

float rscGetDefMin(TMapRsc* rsc, int incode, uint32_t code) { return DefField(rsc, incode, code, &TABDEF::Minimum); }
float rscGetDefDef(TMapRsc* rsc, int incode, uint32_t code) { return DefField(rsc, incode, code, &TABDEF::Default); }
float rscGetDefMax(TMapRsc* rsc, int incode, uint32_t code) { return DefField(rsc, incode, code, &TABDEF::Maximum); }

char* rscCheckTabDef(TMapRsc* rsc, int incode, uint32_t code) {
  if (!Open(rsc)) return nullptr;
  char* sem = SemRecord(rsc, code);
  // Unlike rscGetTabDef, this one accepts only semantics of type 1; others give null and no error
  // is set here.
  if (!sem || KST_RSC_GET(sem, TABSEM, Type) != 1) return nullptr;
  char* list = rsc->GetAddrSemDef(code);
  if (!list) return nullptr;
  uint32_t n = KST_RSC_GET(sem, TABSEM, DefCount);
  char *own = nullptr, *common = nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    char* d = list + sizeof(TABDEF) * i;
    uint32_t kind = KST_RSC_GET(d, TABDEF, Object);
    // The tests on own and common keep the first of duplicate records, where rscGetTabDef keeps
    // the last.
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
    // rscCheckTabDef returns null on some paths without setting an error, so it is set here.
    if (rsc) rsc->Error(kRscErrNotFound);
    return 0;
  }
  const TABDEF def = RscRead<TABDEF>(d);
  value->Minimum = def.Minimum;
  value->Default = def.Default;
  value->Maximum = def.Maximum;
  return 1;
}

// ---- Descriptions -------------------------------------------------------------------

int rscSemanticDescribeEx(TMapRsc* rsc, RSCSEMANTICEX* semantic, uint32_t code, int incode) {
  if (!Open(rsc) || !semantic) return 0;
  rsc->Error(0);
  *semantic = RSCSEMANTICEX{};
  // The code is filled in before the lookup, so it is there even when the call returns 0 for an
  // unknown semantic.
  semantic->Code = code;
  char* r = SemRecord(rsc, code);
  if (!r) return 0;
  const TABSEM sem = RscRead<TABSEM>(r);
  uint16_t type = sem.Type;
  // A type 1 semantic that has classifier entries is reported as type 16: Type 1 with ClsCount 3
  // gives 16, with ClsCount 0 it stays 1.
  semantic->Type = type == 1 && sem.ClsCount ? 16 : type;
  semantic->Reply = sem.Repeat;
  semantic->Enable = uint32_t(incode ? rscGetObjCanSem(rsc, incode, code) : 0);
  semantic->Service = sem.Service;
  std::memcpy(semantic->Name, sem.Name, 31);
  std::memcpy(semantic->Unit, sem.Unit, 7);
  // Drops an error that the check of the kind may have left behind. If no default record exists,
  // the limits stay zero from the clearing above.
  rsc->Error(0);
  if (char* d = rscGetTabDef(rsc, incode, code)) {
    const TABDEF def = RscRead<TABDEF>(d);
    semantic->Minimum = float(def.Minimum);
    semantic->Default = float(def.Default);
    semantic->Maximum = float(def.Maximum);
  }
  semantic->Size = sem.Size;
  semantic->Decimal = sem.Decimal;
  // A short name is one word: blanks and control characters before its end
  // read as underscores. The stored record is left as it is; a query is no
  // edit.
  std::memcpy(semantic->ShortName, sem.Short, 15);
  for (int i = 0; i < 15 && semantic->ShortName[i]; ++i)
    if (uint8_t(semantic->ShortName[i]) <= 32) semantic->ShortName[i] = '_';
  return 1;
}

int rscGetSemInfo(TMapRsc* rsc, uint32_t code, APPLYSEMANTIC* apply) {
  if (!Open(rsc) || !apply) return 0;
  *apply = APPLYSEMANTIC{};
  for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    // Kinds with external code 0 or without a TABPOS record are left out of all three counts, the
    // series count included.
    if (!e->Obj || e->Code == 0 || !e->Pos) continue;
    uint32_t must = KST_RSC_GET(e->Pos, TABPOS, Must), may = KST_RSC_GET(e->Pos, TABPOS, Possible);
    for (uint32_t k = 0; k < must + may; ++k)
      if (Get32(e->Pos + sizeof(TABPOS) + 4 * k) == code) {
        ++(k < must ? apply->Obligatory : apply->Possible);
        // One match is enough, so a kind adds at most one to Obligatory and Possible together.
        break;
      }
    // The series test is independent of the list, so one kind can raise both a list count and
    // Series.
    if ((e->Flags & kIndexSeries) && e->Lim && (KST_RSC_GET(e->Lim, TABLIM, Semantic1) == code || KST_RSC_GET(e->Lim, TABLIM, Semantic2) == code))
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
    // The ranges overlap, which memmove allows and memcpy does not. For "  AB" in a field of 6,
    // two bytes move to the front and the four after them are zeroed, so no old characters remain.
    std::memmove(text, text + lead, size_t(n - lead));
    std::memset(text + n - lead, 0, size_t(length - (n - lead)));
    n -= lead;
  }
  while (n > 0 && uint8_t(text[n - 1]) <= 32) text[--n] = 0;
  return 1;
}

// Returns a pointer into the caller's text and changes nothing, so trailing blanks can be reported
// only through length: "  AB " with length 5 gives the address of "AB" and length 2. Only spaces
// are trimmed, not control characters as in rscClearofBlank.
const char* ClearOfBlankConst(const char* text, int* length) {
  if (!text) return nullptr;
  int n = length ? *length : int(std::strlen(text));
  int start = 0;
  while (start < n && text[start] == ' ') ++start;
  if (start == n) {
    // A text of nothing but blanks comes back at its original address with length 0, so the caller
    // has to look at the length.
    if (length) *length = 0;
    return text;
  }
  int end = n;
  while (end > start && text[end - 1] == ' ') --end;
  if (length) *length = end - start;
  return text + start;
}

}  // namespace kst
