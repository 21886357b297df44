// Copying definitions from another open classifier: an object kind with its
// signs and semantics (a series member with its whole series), and one
// semantic with its value list and defaults. The kind copy writes a line
// per step to a map's log.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_sign_measures.h"
#include "classifier/kst_rsc_signs.h"
#include "foundation/kst_maperror.h"
#include "kstmap/rscsemantics.h"

namespace kst {

using namespace rsc;

namespace {

// A semantic with a value list: type 16 as exchanged, 1 as stored.
bool ListType(int type) { return type == 16 || type == 1; }

void Log(TMapError* log, const char* format, uint32_t code, const char* name) {
  if (!log) return;
  char line[160];
  std::snprintf(line, sizeof(line), format, static_cast<unsigned long>(code), name ? name : "");
  log->WriteToLog(line, 0);
}

// The name of a kind (31 characters).
std::string KindName(TMapRsc* rsc, int incode) {
  const char* r = rsc->GetTabRsc(incode)->Obj;
  return r ? std::string(r + offsetof(TABOBJ, Name), strnlen(r + offsetof(TABOBJ, Name), 31)) : std::string();
}

// The target kinds with an external code and localization, in order.
std::vector<int> KindsWith(TMapRsc* rsc, uint32_t code, int local) {
  std::vector<int> kinds;
  for (int i = 1; i <= rsc->GetObjCount(); ++i) {
    const RSCOBJINDEX& e = *rsc->GetTabRsc(i);
    if (e.Obj && e.Code == code && e.Local == local) kinds.push_back(i);
  }
  return kinds;
}

// Appends a semantic described in the source (with its value list) when
// the target lacks it; true when the target has it afterwards.
bool EnsureSemantic(TMapRsc* target, TMapRsc* source, const RSCSEMANTICEX& d, TMapError* log) {
  if (!target->CheckSemanticCode(d.Code)) return true;
  RSCSEMANTICEX copy = d;
  if (!target->AppendSemantic(&copy)) return false;
  {
    const int count = source->GetClassificatorCount(d.Code);
    for (int k = 1; k <= count; ++k)
      target->AppendCls(d.Code, uint32_t(source->GetClassificatorValue(d.Code, k)),
                        source->GetClassificatorName(d.Code, k));
  }
  // The common defaults come along, so the copy reads back as the source.
  if (source->GetTabDef(0, d.Code)) {
    const float low = source->GetDefMin(0, d.Code), value = source->GetDefDef(0, d.Code),
                high = source->GetDefMax(0, d.Code);
    if (!target->AppendDef(0, d.Code, low, value, high)) target->UpdateDef(0, d.Code, low, value, high);
  }
  Log(log, "Append semantic: %lu %s", d.Code, std::string(d.Name, strnlen(d.Name, 31)).c_str());
  return true;
}

// The semantics of source kind n made possible or obligatory for the
// target kinds, appending missing semantics first. With onlyMissing a kind
// gets a semantic only when it cannot carry it yet.
void SemanticPass(TMapRsc* target, TMapRsc* source, int n, const std::vector<int>& kinds, int series,
                  bool onlyMissing, TMapError* log) {
  struct Use {
    uint32_t code;
    int use;
  };
  std::vector<Use> uses;
  for (int k = 1, m = rscGetObjOnlyPosSemCount(source, n); k <= m; ++k)
    uses.push_back({uint32_t(rscGetObjOnlyPosSem(source, n, k)), 1});
  for (int k = 1, m = rscGetObjMustSemCount(source, n); k <= m; ++k)
    uses.push_back({uint32_t(rscGetObjMustSem(source, n, k)), 2});
  for (const Use& u : uses) {
    RSCSEMANTICEX d{};
    if (!u.code || !source->SemanticDescribeEx(&d, u.code, 0)) continue;
    if (!EnsureSemantic(target, source, d, log)) continue;
    const std::string name(d.Name, strnlen(d.Name, 31));
    for (int kind : kinds) {
      if (onlyMissing && target->GetObjCanSem(kind, u.code)) continue;
      if (!target->AppendObjectSemantic(kind, u.code, u.use, series)) continue;
      Log(log, u.use == 1 ? "Append possible semantic: %lu %s" : "Append important semantic: %lu %s", u.code,
          name.c_str());
    }
  }
}

// Appends a copy of source kind n (code, localization, layer, scale flag,
// visibility bounds, name, direction, signs, series number); its internal
// code, or 0.
int AppendCopy(TMapRsc* target, TMapRsc* source, int n, int layer, uint16_t number) {
  const RSCOBJINDEX& s = *source->GetTabRsc(n);
  const char* r = s.Obj;
  RSCOBJ o{};
  o.Code = s.Code;
  o.Local = s.Local;
  o.Segment = uint16_t(layer);
  o.Scale = uint8_t(r[offsetof(TABOBJ, Scale)]);
  o.Bot = uint8_t(r[offsetof(TABOBJ, Bot)]);
  o.Top = uint8_t(r[offsetof(TABOBJ, Top)]);
  std::memcpy(o.Name, r + offsetof(TABOBJ, Name), strnlen(r + offsetof(TABOBJ, Name), 31));
  const int k = target->AppendObject(&o, 0);
  if (!k) return 0;
  RSCOBJINDEX& e = *target->GetTabRsc(k);
  if (number) {
    Put16(e.Obj + offsetof(TABOBJ, Number), number);
    e.Number = number;
  }
  target->SetObjDirect(k, source->GetObjDirect(n));
  bool screen = false;
  if (s.Par && Get32(s.Par) >= sizeof(VIEPAR))
    screen = target->SetTabPar(k, int(Get32(s.Par) - sizeof(VIEPAR)), Get16(s.Par + offsetof(VIEPAR, Number)),
                               s.Par + sizeof(VIEPAR)) != nullptr;
  if (!screen) {
    // The empty sign: function 127 with one parameter byte 0.
    const char none = 0;
    target->SetTabPar(k, 1, 127, &none);
  }
  if (s.Prn && Get32(s.Prn) >= sizeof(VIEPAR))
    target->SetTabPrn(k, int(Get32(s.Prn) - sizeof(VIEPAR)), Get16(s.Prn + offsetof(VIEPAR, Number)),
                      s.Prn + sizeof(VIEPAR));
  return k;
}

// Whether the series semantics of source kind n fit the target.
bool SeriesFits(TMapRsc* target, TMapRsc* source, int n) {
  const char* lim = source->GetTabRsc(n)->Lim;
  if (!lim || Get32(lim) < sizeof(TABLIM)) return false;
  for (uint32_t code : {KST_RSC_GET(lim, TABLIM, Semantic1), KST_RSC_GET(lim, TABLIM, Semantic2)}) {
    if (!code || target->CheckSemanticCode(code)) continue;  // absent in the target: accepted
    const int type = source->GetSemType(code);
    if (type != target->GetSemType(code)) return false;
    if (ListType(type) && source->GetClassificatorCount(code) > 0) {
      const int mine = target->GetClassificatorCount(code), theirs = source->GetClassificatorCount(code);
      const int64_t last = mine ? target->GetClassificatorValue(code, mine) : 0;
      const int64_t wanted = theirs ? source->GetClassificatorValue(code, theirs) : 0;
      if (last < wanted) return false;
    }
  }
  return true;
}

}  // namespace

int TMapRsc::CopyObject(TMapRsc* source, int n, int layer, TMapError* log) {
  if (!source || !source->IsActive() || n < 1 || n > source->GetObjCount() || !IsWrite()) return 0;
  const RSCOBJINDEX& s = *source->GetTabRsc(n);
  if (!s.Obj) return 0;
  const uint32_t code = s.Code;
  const int local = s.Local;
  const std::string name = KindName(source, n);
  if (layer < 0 || layer > GetSegCount()) layer = 0;

  std::vector<int> present = KindsWith(this, code, local);
  if (!present.empty()) {
    Log(log, "****** Object is exist: %lu - %s", code, name.c_str());
    if (present.size() == 1)
      SemanticPass(this, source, n, present, 0, true, log);
    else
      SemanticPass(this, source, n, present, 1, true, log);
    return present.front();
  }

  auto copyAlone = [&](const char* failure) {
    const int k = AppendCopy(this, source, n, layer, 0);
    if (!k) {
      Log(log, failure, code, name.c_str());
      return 0;
    }
    Log(log, "****** Object is moved: %lu - %s", code, name.c_str());
    SemanticPass(this, source, n, {k}, 0, false, log);
    return k;
  };
  if (s.Number == 0) return copyAlone("****** Object is not moved: %lu - %s");
  if (!SeriesFits(this, source, n)) {
    Log(log, "****** Objects seria is not moved: %lu  - %s", code, name.c_str());
    return copyAlone("****** Object is not moved: %lu  - %s");
  }

  // The whole series: as many source kinds with the code as it has with the
  // code and localization, in internal-code order.
  const size_t members = KindsWith(source, code, local).size();
  std::vector<int> from;
  for (int i = 1; i <= source->GetObjCount() && from.size() < members; ++i)
    if (source->GetTabRsc(i)->Obj && source->GetTabRsc(i)->Code == code) from.push_back(i);
  // The semantics of the kind that the target lacks: a failed copy takes
  // back those that its semantic pass appended.
  std::vector<uint32_t> absent;
  for (int k = 1, m = rscGetObjOnlyPosSemCount(source, n); k <= m; ++k)
    absent.push_back(uint32_t(rscGetObjOnlyPosSem(source, n, k)));
  for (int k = 1, m = rscGetObjMustSemCount(source, n); k <= m; ++k)
    absent.push_back(uint32_t(rscGetObjMustSem(source, n, k)));
  std::erase_if(absent, [&](uint32_t c) { return !c || !CheckSemanticCode(c); });
  auto rollBack = [&] {
    DeleteSeria(code, local);
    for (uint32_t c : absent)
      if (!CheckSemanticCode(c)) DeleteSemantic(int(c));
    Log(log, "****** Objects seria is not moved: %lu - %s", code, name.c_str());
    return 0;
  };
  int copied = 0, last = 0;
  for (int m : from) {
    const int k = AppendCopy(this, source, m, layer, source->GetTabRsc(m)->Number);
    if (!k) return rollBack();
    if (m == n) copied = k;
    last = k;
  }
  char* lim = CopyTabLim(s.Lim);
  if (!lim || !copied) return rollBack();
  const std::vector<int> kinds = KindsWith(this, code, local);
  for (int k : kinds) GetTabRsc(k)->Lim = lim;
  SemanticPass(this, source, n, {last}, 1, false, log);
  char* pos = GetTabRsc(last)->Pos;
  if (!pos) return rollBack();
  for (int k : kinds) GetTabRsc(k)->Pos = pos;
  SetModify();
  return copied;
}

int TMapRsc::CopySemantic(TMapRsc* source, uint32_t code) {
  if (!IsWrite() || !source || !source->IsActive()) return 0;
  if (!CheckSemanticCode(code)) return 1;
  RSCSEMANTICEX d{};
  if (!source->SemanticDescribeEx(&d, code, 0)) return 0;
  RSCSEM record{};
  record.Code = uint16_t(code);
  record.Type = uint16_t(d.Type);
  record.Repeat = uint16_t(d.Reply);
  std::memcpy(record.Name, d.Name, strnlen(d.Name, 31));
  std::memcpy(record.Unit, d.Unit, strnlen(d.Unit, 7));
  if (!AppendSemantic(&record)) return 0;
  const int count = source->GetClassificatorCount(code);
  int64_t low = 0, high = 0;
  for (int k = 1; k <= count; ++k) {
    const int64_t value = source->GetClassificatorValue(code, k);
    if (!AppendCls(code, uint32_t(value), source->GetClassificatorName(code, k))) return 0;
    low = k == 1 ? value : std::min(low, value);
    high = k == 1 ? value : std::max(high, value);
  }
  if (source->GetTabDef(0, code)) {
    AppendDef(0, code, source->GetDefMin(0, code), source->GetDefDef(0, code), source->GetDefMax(0, code));
    return 1;
  }
  if (count > 0) AppendDef(0, code, float(low), float(low), float(high));
  return 1;
}

int TMapRsc::GetSemanticListFormingView(int code, int which, int size, int32_t* list) {
  return RscSemanticListFormingView(this, code, which, size, list);
}

}  // namespace kst
