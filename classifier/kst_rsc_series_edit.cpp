/*
 * Creates and changes the series records in the classifier's memory and links object kinds to
 * them. The kinds of one series share a record through Lim and a semantics list through Pos, and
 * each has a number that the record's cells refer to. The exported operations load a record into a
 * TSeriaEdit, change it there, store gates and then cells, and link the kinds with
 * UpdateSeriaObject. Storing gates can move a record to a new block, so the returned pointer has
 * to replace the old one in each kind.
 */
#include "classifier/kst_rsc_series_edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_seria_edit.h"

namespace kst {

using rsc::Get32;
using rsc::Put32;

namespace {

// Works on a copy: changes to it reach the record only when a caller writes them back.
TABLIM Head(const char* record) {
  TABLIM h;
  std::memcpy(&h, record, sizeof h);
  return h;
}

// A record without gates (a new one) has no cells yet.
int Cells(const TABLIM& h) {
  if (!h.Count1 && !h.Count2) return 0;
  return (h.Count1 ? h.Count1 : 1) * (h.Count2 ? h.Count2 : 1);
}

// Computed from the counts alone. The stored Length may be larger, and the cells are located by
// this value, not by Length.
uint32_t RecordLength(const TABLIM& h) { return uint32_t(sizeof(TABLIM) + 8 * (h.Count1 + h.Count2) + Cells(h)); }

// A sound record: its gate counts and length agree with its contents.
bool Sound(const char* record) {
  if (!record) return false;
  const TABLIM h = Head(record);
  // The gate limit is tested first; a Length beyond the contents is accepted.
  return h.Count1 <= TSeriaEdit::kMaxGates && h.Count2 <= TSeriaEdit::kMaxGates && h.Length >= RecordLength(h);
}

std::vector<double> Gates(const char* record, int slot) {
  const TABLIM h = Head(record);
  // The second list follows the first: with 3 gates in slot 1 it starts 24 bytes further on.
  const char* at = record + sizeof(TABLIM) + (slot == 2 ? 8 * h.Count1 : 0);
  std::vector<double> g(slot == 2 ? h.Count2 : h.Count1);
  if (!g.empty()) std::memcpy(g.data(), at, 8 * g.size());
  return g;
}

// Writes a record rebuilt from a head and gate lists (cells zeroed, or
// kept when their count is unchanged) in place when it fits, else into a
// new arena block; the record, or null.
char* Rebuild(TMapRsc* rsc, char* record, TABLIM h, const std::vector<double>& g1, const std::vector<double>& g2) {
  const TABLIM old = Head(record);
  h.Count1 = uint16_t(g1.size());
  h.Count2 = uint16_t(g2.size());
  const uint32_t length = RecordLength(h);
  // The new record is put together apart from the old one, because the target may be the same
  // memory and the old cells are still to be read.
  std::vector<char> body(length, 0);
  // Only the number of cells is compared, not the shape, so 2 by 3 and 3 by 2 both keep their
  // bytes.
  if (Cells(h) == Cells(old))
    std::memcpy(body.data() + length - Cells(h), record + RecordLength(old) - Cells(old), size_t(Cells(h)));
  h.Length = length;
  std::memcpy(body.data(), &h, sizeof h);
  if (!g1.empty()) std::memcpy(body.data() + sizeof h, g1.data(), 8 * g1.size());
  if (!g2.empty()) std::memcpy(body.data() + sizeof h + 8 * g1.size(), g2.data(), 8 * g2.size());
  char* target = record;
  // Moving leaves the old block as it is, and kinds still point to it until they are linked again.
  if (length > old.Length) {
    target = rsc->GetMemoryBlock(length);
    if (!target) return rsc->Error(kRscErrMemory), nullptr;
  } else {
    // The freed tail is cleared. Length now holds the shorter size, so later growth is measured
    // against that.
    std::memset(record + length, 0, old.Length - length);
  }
  std::memcpy(target, body.data(), length);
  rsc->SetModify();
  return target;
}

char* Refuse(TMapRsc* rsc) { return rsc->Error(kRscErrBadKind), nullptr; }

// Kinds with the series' code and localization, in internal-code order.
std::vector<int> Members(TMapRsc* rsc, uint32_t code, int local) {
  std::vector<int> kinds;
  for (int n = 1; n <= rsc->GetObjNumber(code, local); ++n)
    if (int incode = rsc->GetObjIncode(code, local, n); incode > 0) kinds.push_back(incode);
  // When no numbered lookup gives a kind, the lookup by code alone may still find a single one.
  if (kinds.empty())
    if (int incode = rsc->GetObjIncode(code, local); incode > 0) kinds.push_back(incode);
  return kinds;
}

// The gate values of a limit as the semantic allows them: numbers as given,
// values of a value list moved onto its entries; repeats dropped. Empty
// when fewer than two remain or the semantic is not a number or a list.
std::vector<double> LimitValues(TMapRsc* rsc, const RSCSERIALIMIT& limit, size_t least = 2) {
  std::vector<double> out;
  if (limit.Code <= 0 || limit.Count < int(least) || !rsc->GetTabSem(uint32_t(limit.Code))) return out;
  const int type = rsc->GetSemType(uint32_t(limit.Code));
  if (type != 1 && type != 16) return out;
  // Values past the first 256 are not read.
  const int count = std::min(limit.Count, 256);
  const uint32_t code = uint32_t(limit.Code);
  const int entries = type == 16 ? rsc->GetClassificatorCount(code) : 0;
  for (int i = 0; i < count; ++i) {
    double v = limit.Values[i];
    if (type == 16) {
      // NaN or infinity has no integer to look up, so a single one refuses the whole list.
      if (!std::isfinite(v) || entries < 1) return {};
      const int64_t wanted = int64_t(v);
      // The first entry is the fallback for a value below all entries.
      int64_t chosen = rsc->GetClassificatorValue(code, 1);
      bool exact = false;
      for (int e = 1; e <= entries && !exact; ++e)
        if (rsc->GetClassificatorValue(code, e) == wanted) chosen = wanted, exact = true;
      // Without an exact match the last entry below the value is taken. With entries 10, 20 and 30
      // the value 25 becomes 20, and 5 stays with the fallback 10.
      for (int e = entries; e >= 1 && !exact; --e)
        if (rsc->GetClassificatorValue(code, e) < wanted) {
          chosen = rsc->GetClassificatorValue(code, e);
          break;
        }
      v = double(chosen);
    }
    if (std::none_of(out.begin(), out.end(), [&](double g) { return std::fabs(g - v) < 1e-6; })) out.push_back(v);
  }
  // 21 and 25 would both become 20 in that list, which leaves one gate, too few for the usual
  // minimum of two.
  if (out.size() < least) out.clear();
  return out;
}

// Writes the editor's semantics and cells into the record; the record
// (which may have moved), or null.
char* StoreEditor(TMapRsc* rsc, char* record, const TSeriaEdit& e) {
  // Gates go first, because UpdateExtendSeria accepts only as many cells as the record's gates
  // call for. Each step continues with the pointer the last one returned. An empty second slot has
  // code 0, which UpdateGateSeria turns into a DeleteLimit.
  for (int slot = 1; slot <= 2 && record; ++slot) {
    const int s = slot - 1;
    record = rsc->UpdateGateSeria(record, slot, e.SemanticCode(s), e.GetGateNumber(s), e.DefaultGateNumber(s),
                                  e.FirstGate(s));
  }
  if (!record) return nullptr;
  return rsc->UpdateExtendSeria(record, e.GetExtendCount(), e.GetFirstExtend());
}

void StoreDefaults(TMapRsc* rsc, int incode, const TSeriaEdit& e) {
  for (int s = 0; s <= 1; ++s) {
    float low, mid, high;
    // The lowest, default and highest gate become the kind's limits for this semantic; an absent
    // semantic gives code 0 and is passed over.
    if (int code = e.FillDefault(s, &low, &mid, &high)) rsc->UpdateDef(incode, uint32_t(code), low, mid, high);
  }
}

}  // namespace

// ---- Methods ------------------------------------------------------------------------

int TMapRsc::UpdateSeriaSemantic(int code) {
  // Brings the kinds of a series back to one shared semantics list after a change to one of them.
  // The changed list wins only if it still serves the limiting semantics; otherwise the list of
  // another member is restored. A series with no other live member has nothing to share and gives
  // 0.
  if (!rscEditGate(this)) return 0;
  if (code < 1 || code > GetObjCount() || !index_[code].Lim) return Error(kRscErrBadKind), 0;
  const char* record = index_[code].Lim;
  int other = 0;
  for (int i = 1; i <= GetObjCount() && !other; ++i)
    if (i != code && index_[i].Lim == record && !(index_[i].Flags & kIndexDeleted)) other = i;
  if (!other) return 0;
  const TABLIM h = Head(record);
  bool gates = true;
  // A limiting semantic for which GetObjCanSem gives less than 3 disqualifies the changed list.
  for (uint32_t semantic : {h.Semantic1, h.Semantic2})
    if (semantic && GetObjCanSem(code, semantic) < 3) gates = false;
  char* pos = gates ? index_[code].Pos : index_[other].Pos;
  // Deleted kinds are included here, although they were not accepted as the source of a list.
  for (int i = 1; i <= GetObjCount(); ++i)
    if (index_[i].Lim == record) index_[i].Pos = pos;
  SetModify();
  return code;
}

char* TMapRsc::InitSeria(uint32_t code, int local) {
  // The kind must already exist. The new record is only a head, without semantics, gates or cells,
  // and belongs to no kind until UpdateSeriaObject links it.
  if (!rscEditGate(this) || code == 0 || GetObjIncode(code, local) <= 0) return nullptr;
  char* record = GetMemoryBlock(sizeof(TABLIM));
  if (!record) return Error(kRscErrMemory), nullptr;
  TABLIM h{};
  h.Length = sizeof h;
  h.Code = code;
  h.Local = uint8_t(local);
  std::memcpy(record, &h, sizeof h);
  return record;
}

// Replaces the whole gate list of one slot. When the number of cells changes, they come back
// zeroed and need an UpdateExtendSeria. The result may be a different block than the one passed
// in.
char* TMapRsc::UpdateGateSeria(char* record, int slot, int code, int count, int byDefault, const double* gates) {
  if (!rscEditGate(this)) return nullptr;
  if (!Sound(record) || (slot != 1 && slot != 2)) return Refuse(this);
  if (code == 0) return DeleteLimit(record, slot);
  if (!gates || count < 1 || count > TSeriaEdit::kMaxGates || !GetTabSem(uint32_t(code))) return Refuse(this);
  TABLIM h = Head(record);
  std::vector<double> g1 = Gates(record, 1), g2 = Gates(record, 2);
  std::vector<double>& mine = slot == 1 ? g1 : g2;
  mine.assign(gates, gates + count);
  // A default outside 1..count falls back to gate 1.
  const uint16_t d = uint16_t(byDefault >= 1 && byDefault <= count ? byDefault : 1);
  if (slot == 1) {
    h.Semantic1 = uint32_t(code);
    h.Default1 = d;
  } else {
    h.Semantic2 = uint32_t(code);
    h.Default2 = d;
  }
  return Rebuild(this, record, h, g1, g2);
}

char* TMapRsc::UpdateExtendSeria(char* record, int count, const uint8_t* cells) {
  if (!rscEditGate(this)) return nullptr;
  if (!Sound(record) || !cells || count < 2) return Refuse(this);
  const TABLIM h = Head(record);
  // A wrong count gives null without setting an error, unlike the refusals above.
  if (count != Cells(h)) return nullptr;
  // The cells are the last part of the computed length: with 3 and 2 gates, its final 6 bytes.
  std::memcpy(record + RecordLength(h) - Cells(h), cells, size_t(count));
  SetModify();
  return record;
}

char* TMapRsc::DeleteLimit(char* record, int slot) {
  if (!rscEditGate(this)) return nullptr;
  if (!Sound(record) || (slot != 1 && slot != 2)) return Refuse(this);
  TABLIM h = Head(record);
  std::vector<double> g1 = Gates(record, 1), g2 = Gates(record, 2);
  // The second semantic moves up, so deleting the first does not leave a gap in slot 1.
  if (slot == 1) {
    h.Semantic1 = h.Semantic2;
    h.Default1 = h.Default2;
    g1 = g2;
  }
  h.Semantic2 = 0;
  h.Default2 = 0;
  g2.clear();
  if (!h.Semantic1) {
    h.Default1 = 0;
    g1.clear();
  }
  // Deleting one side of a 3 by 2 table changes the cell count, so the cells are zeroed. Deleting
  // an empty slot 2 leaves the count alone and keeps them.
  return Rebuild(this, record, h, g1, g2);
}

int TMapRsc::UpdateSeriaObject(int code, int number, char* record, char* pos) {
  if (!rscEditGate(this)) return 0;
  // Numbers stop at 255 because a cell is one byte.
  if (code < 1 || code > GetObjCount() || number < 1 || number > 255 || !Sound(record) || !pos ||
      !index_[code].Obj)
    return Error(kRscErrBadKind), 0;
  RSCOBJINDEX& e = index_[code];
  // The number is stored in both the object record and the index entry, and the two must agree.
  KST_RSC_PUT(e.Obj, TABOBJ, Number, uint16_t(number));
  e.Number = uint16_t(number);
  e.Lim = record;
  e.Pos = pos;
  e.Flags |= kIndexSeries;
  // The kind takes over the code in the record's head, so that code has to be right before
  // linking.
  SetObjExcode(code, Head(record).Code);
  SetModify();
  return code;
}

int TMapRsc::UpdateCodeSeria(char* record, uint32_t code) {
  if (!rscEditGate(this)) return 0;
  if (!record) return Error(kRscErrBadKind), 0;
  // Only the record's head changes; the codes of the linked kinds are left as they are.
  Put32(record + offsetof(TABLIM, Code), code);
  SetModify();
  return 1;
}

int TMapRsc::UpdateLocalSeria(char* record, int local) {
  if (!rscEditGate(this)) return 0;
  if (!record) return Error(kRscErrBadKind), 0;
  // As with the code, the linked kinds keep their own localization.
  record[offsetof(TABLIM, Local)] = char(local);
  SetModify();
  return 1;
}

char* TMapRsc::CopyTabLim(const char* record) {
  if (!IsActive() || !Sound(record)) return nullptr;
  // The stored Length is used, so spare bytes behind the cells are copied too.
  const uint32_t length = Head(record).Length;
  char* copy = GetMemoryBlock(length);
  if (copy) std::memcpy(copy, record, length);
  return copy;
}

int TMapRsc::GetGateCount(uint32_t code, int local, int semantic) {
  const int incode = IsActive() ? GetObjIncode(code, local) : 0;
  const char* record = incode > 0 ? index_[incode].Lim : nullptr;
  if (!Sound(record) || semantic <= 0) return 0;
  const TABLIM h = Head(record);
  // The count is returned for whichever slot holds the semantic; 0 means that it does not limit
  // this series.
  if (h.Semantic1 == uint32_t(semantic)) return h.Count1;
  if (h.Semantic2 == uint32_t(semantic)) return h.Count2;
  return 0;
}

int TMapRsc::DeleteSeriaObject(int code) {
  if (!rscEditGate(this) || code < 16 || code > GetObjCount() || !index_[code].Obj) return 0;
  RSCOBJINDEX& e = index_[code];
  // The entry is flagged rather than removed here. Internal codes below 16 are refused.
  e.Flags |= kIndexDeleted;
  SetObjExcode(code, 0);
  DeleteDefObject(code);
  SetModify();
  SetStyle();
  return code;
}

int TMapRsc::DeleteSeria(uint32_t code, int local) {
  if (!rscEditGate(this)) return 0;
  for (int i = 16; i <= GetObjCount(); ++i) {
    RSCOBJINDEX& e = index_[i];
    // Kinds already deleted are skipped, and so are those whose code or localization differs.
    if (!e.Obj || e.Code != code || e.Local != local || (e.Flags & kIndexDeleted)) continue;
    e.Lim = nullptr;
    e.Pos = nullptr;
    e.Flags &= uint16_t(~kIndexSeries);
    e.Flags |= kIndexDeleted;
    // The code is cleared only after the comparison above has used it.
    SetObjExcode(i, 0);
    DeleteDefObject(i);
    SetModify();
  }
  // The result is 1 even when no kind matched.
  return 1;
}

// ---- Exported operations ------------------------------------------------------------

int RscSeriaCreate(TMapRsc* rsc, const RSCSERIALIMIT* first, const RSCSERIALIMIT* second, const RSCOBJECT* kind) {
  if (!rsc || !first || !kind || first->Count < 2 || !rscEditGate(rsc)) return 0;
  int incode = rsc->GetObjIncode(kind->Code, int(kind->Local));
  if (incode > 0 && rsc->GetTabRsc(incode)->Lim) return 0;
  // Both limits are settled before anything is added, so bad values leave the classifier
  // unchanged.
  const std::vector<double> g1 = LimitValues(rsc, *first);
  if (g1.empty()) return 0;
  std::vector<double> g2;
  if (second) {
    g2 = LimitValues(rsc, *second);
    if (g2.empty() || second->Code == first->Code) return 0;
  }
  if (incode <= 0) incode = rsc->AppendObjectDefaultView(kind);
  if (incode <= 0) return 0;
  rsc->AppendObjectSemantic(incode, uint32_t(first->Code), 2, 1);
  if (second) rsc->AppendObjectSemantic(incode, uint32_t(second->Code), 2, 1);
  char* record = rsc->InitSeria(kind->Code, int(kind->Local));
  if (!record) return 0;
  TSeriaEdit e;
  if (!e.Create()) return 0;
  // The last value opens the semantic and the loop adds the others. For 10 and 20 the list starts
  // as 20, then 10 goes in front and the repeated 20 is ignored.
  e.AppendSemantic(first->Code, g1.back());
  for (double v : g1) e.AppendGate(0, v);
  if (second) {
    e.AppendSemantic(second->Code, g2.back());
    for (double v : g2) e.AppendGate(1, v);
  }
  // The default gates are still 1, so the fill copies member 1 from cell (0, 0) into the rest: the
  // single kind stands for every combination until more are added.
  e.SetExtend(0, 0, 1);
  e.FillNullExtend();
  record = StoreEditor(rsc, record, e);
  if (!record || !rsc->UpdateSeriaObject(incode, 1, record, rsc->GetTabRsc(incode)->Pos)) return 0;
  StoreDefaults(rsc, incode, e);
  return incode;
}

int RscSeriaGetObject(TMapRsc* rsc, uint32_t code, int local, const RSCSERIACELL* cell) {
  if (!rsc || !cell || !rsc->IsActive()) return 0;
  const int incode = rsc->GetObjIncode(code, local);
  const char* record = incode > 0 ? rsc->GetTabRsc(incode)->Lim : nullptr;
  if (!Sound(record)) return 0;
  TSeriaEdit e(reinterpret_cast<const RSCSERIA*>(record), Head(record).Length);
  // Gate numbers count from 1; anything lower is read as gate 1.
  const int i = std::max(cell->Gate1, 1) - 1, j = std::max(cell->Gate2, 1) - 1;
  // If only the second semantic exists, Gate1 refers to it and goes in as the row. An empty cell
  // gives 0 as the result.
  const int member = e.SemanticCount() == 1 && !e.SemanticCode(0) ? e.GetExtend(0, i) : e.GetExtend(i, j);
  return member ? rsc->GetObjIncode(code, local, member) : 0;
}

int RscSeriaDescribe(TMapRsc* rsc, uint32_t code, int local, RSCSERIADESC* desc) {
  if (!rsc || !desc || !rsc->IsActive()) return 0;
  const int incode = rsc->GetObjIncode(code, local);
  const char* record = incode > 0 ? rsc->GetTabRsc(incode)->Lim : nullptr;
  if (!Sound(record)) return 0;
  // The number of members comes from the kinds found by code, not from the numbers in the cells.
  const TABLIM h = Head(record);
  *desc = RSCSERIADESC{int32_t(code), local, int32_t(Members(rsc, code, local).size()), int32_t(h.Semantic1),
                       h.Count1, int32_t(h.Semantic2), h.Count2};
  return 1;
}

int RscSeriaDescribeLimit(TMapRsc* rsc, int incode, RSCSERIALIMIT* limit) {
  if (!rsc || !limit || !rsc->IsActive() || incode < 1 || incode > rsc->GetObjCount()) return 0;
  const char* record = rsc->GetTabRsc(incode)->Lim;
  if (!Sound(record) || limit->Code <= 0) return 0;
  const TABLIM h = Head(record);
  // Code is the input that picks the slot. Count and Values are written only on success, and
  // Values can receive up to 255 numbers.
  const int slot = h.Semantic1 == uint32_t(limit->Code) ? 1 : h.Semantic2 == uint32_t(limit->Code) ? 2 : 0;
  if (!slot) return 0;
  const std::vector<double> g = Gates(record, slot);
  limit->Count = int32_t(g.size());
  std::copy(g.begin(), g.end(), limit->Values);
  return slot;
}

namespace {

// Cell indexes (from 0) of a cell record for a series, -1 when it does not
// name the series semantics or its gates.
bool CellOf(const TSeriaEdit& e, const RSCSERIACELL& cell, int* i, int* j) {
  const int code1 = e.SemanticCode(0), code2 = e.SemanticCode(1);
  if (cell.Code1 <= 0 || (cell.Code1 != code1 && cell.Code1 != code2)) return false;
  if (cell.Code2 && (cell.Code2 == cell.Code1 || (cell.Code2 != code1 && cell.Code2 != code2))) return false;
  // Without a second code the other gate is taken as 1.
  int g1 = cell.Gate1, g2 = cell.Code2 ? cell.Gate2 : 1;
  // With Gate1 = 3 for the second semantic and Gate2 = 1 for the first, the result is column 0,
  // row 2.
  if (cell.Code1 == code2) std::swap(g1, g2);  // the cell names the second semantic first
  if (g1 < 1 || g2 < 1) return false;
  *i = g1 - 1;
  *j = g2 - 1;
  if (e.SemanticCount() == 1 && !code1) std::swap(*i, *j);
  return true;
}

}  // namespace

int RscSeriaAppendObject(TMapRsc* rsc, const RSCOBJECT* kind, const RSCSERIACELL* cell) {
  if (!rsc || !kind || !cell || !rscEditGate(rsc)) return 0;
  const int first = rsc->GetObjIncode(kind->Code, int(kind->Local));
  char* record = first > 0 ? rsc->GetTabRsc(first)->Lim : nullptr;
  if (!Sound(record)) return 0;
  TSeriaEdit e(reinterpret_cast<const RSCSERIA*>(record), Head(record).Length);
  int i = 0, j = 0;
  if (!CellOf(e, *cell, &i, &j)) return 0;
  // A series of 3 kinds gives the new one number 4.
  const int number = int(Members(rsc, kind->Code, int(kind->Local)).size()) + 1;
  // Tested before the object is appended: a gate outside the table or a number above 255 ends here
  // with no kind added.
  if (!e.SetExtend(i, j, number)) return 0;
  RSCOBJ object{};
  object.Code = kind->Code;
  object.Local = uint16_t(kind->Local);
  object.Segment = uint16_t(kind->Segment);
  std::memcpy(object.Name, kind->Name, 31);
  const int incode = rsc->AppendObject(&object, 0);
  if (incode <= 0) return 0;
  // The gates are unchanged, so the cells are written in place and the record pointer stays valid.
  if (!rsc->UpdateExtendSeria(record, e.GetExtendCount(), e.GetFirstExtend())) return 0;
  if (!rsc->UpdateSeriaObject(incode, number, record, rsc->GetTabRsc(first)->Pos)) return 0;
  StoreDefaults(rsc, incode, e);
  return incode;
}

int RscSeriaSetObject(TMapRsc* rsc, int incode, const RSCSERIACELL* cell) {
  if (!rsc || !cell || !rscEditGate(rsc) || incode < 1 || incode > rsc->GetObjCount()) return 0;
  RSCOBJINDEX* k = rsc->GetTabRsc(incode);
  char* record = k->Lim;
  if (!Sound(record) || !k->Pos || !k->Number) return 0;
  TSeriaEdit e(reinterpret_cast<const RSCSERIA*>(record), Head(record).Length);
  int i = 0, j = 0;
  // The kind keeps its number; only the chosen cell is pointed at it.
  if (!CellOf(e, *cell, &i, &j) || !e.SetExtend(i, j, k->Number)) return 0;
  if (!rsc->UpdateExtendSeria(record, e.GetExtendCount(), e.GetFirstExtend())) return 0;
  const std::vector<int> members = Members(rsc, k->Code, k->Local);
  // The other members are linked again to the same record and semantics list. Each keeps its
  // number if it has one; otherwise it gets its place in the list, so the second becomes 2.
  for (size_t n = 1; n < members.size(); ++n)
    rsc->UpdateSeriaObject(members[n], rsc->GetTabRsc(members[n])->Number ? rsc->GetTabRsc(members[n])->Number : int(n + 1),
                           record, k->Pos);
  return incode;
}

}  // namespace kst

namespace kst {

// Adds gates to an existing series and can bring in a second semantic; gates already there stay. A
// limit naming a semantic of the series extends its list, so 15 added to 10 and 20 gives 10, 15,
// 20. The new cells take the member at the default gates where there is one.
int RscSeriaUpdate(TMapRsc* rsc, uint32_t code, int local, const RSCSERIALIMIT* first, const RSCSERIALIMIT* second) {
  if (!rsc || !first || first->Code <= 0 || !rscEditGate(rsc)) return 0;
  const int incode = rsc->GetObjIncode(code, local);
  char* record = incode > 0 ? rsc->GetTabRsc(incode)->Lim : nullptr;
  if (!Sound(record)) return 0;
  TSeriaEdit e(reinterpret_cast<const RSCSERIA*>(record), Head(record).Length);
  const int code1 = e.SemanticCode(0), code2 = e.SemanticCode(1), had = e.SemanticCount();
  // Which editor semantic each limit names (-1: a new second semantic).
  auto slotOf = [&](int semantic) { return semantic == code1 && code1 ? 0 : semantic == code2 && code2 ? 1 : -1; };
  int s1 = slotOf(first->Code);
  // A new semantic needs a free slot, which only a series with exactly one semantic has.
  if (s1 < 0 && had != 1) return 0;
  // -2 stands for no second limit, as -1 already means a new semantic.
  int s2 = -2;
  if (second && second->Code) {
    s2 = slotOf(second->Code);
    // At most one of the two limits may be new, and they may not name the same semantic.
    if (second->Code == first->Code || (s2 >= 0 && s2 == s1) || (s2 < 0 && (s1 < 0 || had != 1))) return 0;
  }
  auto add = [&](const RSCSERIALIMIT& limit, int slot) {
    // One value is enough here, since the series already has gates.
    const std::vector<double> values = LimitValues(rsc, limit, 1);
    if (values.empty()) return -1;
    if (slot < 0) {
      rsc->AppendObjectSemantic(incode, uint32_t(limit.Code), 2, 1);
      // The first value opens the new semantic, and its repeat in the loop below is ignored as a
      // duplicate.
      if (!e.AppendSemantic(limit.Code, values.front())) return -1;
      slot = e.SemanticCode(0) == limit.Code ? 0 : 1;
    }
    for (double v : values) e.AppendGate(slot, v);
    return slot;
  };
  if (add(*first, s1) < 0) return 0;
  if (s2 != -2 && add(*second, s2) < 0) return 0;
  e.FillNullExtend();
  record = StoreEditor(rsc, record, e);
  if (!record) return 0;
  char* pos = rsc->GetTabRsc(incode)->Pos;
  const std::vector<int> members = Members(rsc, code, local);
  // StoreEditor may have moved the record, so the members found are all pointed at the returned
  // one.
  for (size_t n = 0; n < members.size(); ++n) rsc->UpdateSeriaObject(members[n], int(n + 1), record, pos);
  return incode;
}

int RscSeriaSetObjectSemantic(TMapRsc* rsc, uint32_t code, int local, int semantic, int use) {
  if (!rsc || !rscEditGate(rsc)) return 0;
  const int incode = rsc->GetObjIncode(code, local);
  if (incode <= 0 || !rsc->GetTabRsc(incode)->Lim) return 0;
  if (!rsc->AppendObjectSemantic(incode, uint32_t(semantic), use, 1)) return 0;
  // The result is not tested: a series with a single member gives 0 here, and the change still
  // counts as done.
  rsc->UpdateSeriaSemantic(incode);
  return incode;
}

}  // namespace kst

namespace kst {

int TMapRsc::CopySeria(int code) {
  if (!rscEditGate(this)) return 0;
  if (code < 1 || code > GetObjCount() || !Sound(index_[code].Lim)) return Error(kRscErrBadKind), 0;
  const char* source = index_[code].Lim;
  char* record = CopyTabLim(source);
  if (!record) return 0;
  // The members are gathered before the first copy is made, so the new kinds are not picked up and
  // copied again.
  std::vector<int> members;
  for (int i = 1; i <= GetObjCount(); ++i)
    if (index_[i].Lim == source && !(index_[i].Flags & kIndexDeleted)) members.push_back(i);
  int first = 0;
  for (int member : members) {
    const int number = index_[member].Number;
    const int copy = CopyObject(member);
    // A failed copy ends the work and returns the first copy made so far, or 0 if there is none.
    if (copy <= 0) return first;
    if (!first) first = copy;
    RSCOBJINDEX& e = index_[copy];
    // The copied cells refer to members by number, so each copy must keep the number of its
    // original.
    KST_RSC_PUT(e.Obj, TABOBJ, Number, uint16_t(number));
    e.Number = uint16_t(number);
    // The copies share the one new record, just as the originals share theirs.
    e.Lim = record;
    e.Flags |= kIndexSeries;
    // The record takes the code of the copies; each pass writes it, and the last one stands.
    Put32(record + offsetof(TABLIM, Code), e.Code);
  }
  SetModify();
  return first;
}

}  // namespace kst
