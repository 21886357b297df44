// Editing services of the classifier that its queries and layer functions
// rely on: moving and deleting object kinds, full names of kinds,
// semantics and layers, and value keys. The classifier editor builds on
// these; they change only what their callers here need.
#include <algorithm>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_query_util.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;
using rscq::Open;

namespace {

bool ValidKind(TMapRsc* rsc, int incode) {
  return incode >= 1 && uint32_t(incode) <= rsc->GetRscId()->Obj.Count && rsc->GetTabRsc(incode)->Obj;
}

// Removes the limit records of one kind from every semantic's list.
void DropKindDefaults(TMapRsc* rsc, int incode) {
  char* sem = rsc->GetAddrSem();
  for (uint32_t i = 0; sem && i < rsc->GetRscId()->Sem.Count; ++i) {
    char* r = sem + sizeof(TABSEM) * i;
    char* list = rsc->GetAddrSemDef(KST_RSC_GET(r, TABSEM, Code));
    uint32_t count = KST_RSC_GET(r, TABSEM, DefCount), kept = 0;
    if (!list) continue;
    for (uint32_t k = 0; k < count; ++k) {
      char* d = list + sizeof(TABDEF) * size_t(k);
      if (KST_RSC_GET(d, TABDEF, Object) == uint32_t(incode)) continue;
      if (kept != k) std::memmove(list + sizeof(TABDEF) * size_t(kept), d, sizeof(TABDEF));
      ++kept;
    }
    KST_RSC_PUT(r, TABSEM, DefCount, kept);
  }
}

// Removes the relations of other kinds that point at a label kind.
void DropRelationsTo(TMapRsc* rsc, uint32_t ident) {
  for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    char* r = rsc->GetTabRsc(int(i))->Obj;
    if (!r) continue;
    // The relations follow the record head.
    constexpr uint32_t head = sizeof(TABOBJ), each = sizeof(TABRELATE);
    uint32_t count = KST_RSC_GET(r, TABOBJ, RelationCount), kept = 0;
    uint32_t length = KST_RSC_GET(r, TABOBJ, Length);
    uint32_t room = length >= head ? (length - head) / each : 0;
    count = std::min(count, room);
    for (uint32_t k = 0; k < count; ++k) {
      char* rel = r + head + each * k;
      if (KST_RSC_GET(rel, TABRELATE, Ident) == ident) continue;
      if (kept != k) std::memmove(r + head + each * kept, rel, each);
      ++kept;
    }
    if (kept != count) {
      std::memset(r + head + each * kept, 0, each * size_t(count - kept));
      KST_RSC_PUT(r, TABOBJ, RelationCount, uint8_t(kept));
    }
  }
}

void MarkDeleted(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rsc->GetTabRsc(incode);
  e->Flags = kIndexDeleted;
  e->Code = 0;
  KST_RSC_PUT(e->Obj, TABOBJ, Code, 0u);
  DropKindDefaults(rsc, incode);
}

}  // namespace

int rscSetObjSegment(TMapRsc* rsc, int incode, int layer) {
  if (!rsc || !rsc->IsWrite() || !ValidKind(rsc, incode)) return 0;
  RSCOBJINDEX* e = rsc->GetTabRsc(incode);
  if (e->Segment == layer && KST_RSC_GET(e->Obj, TABOBJ, Segment) == uint8_t(layer)) return 1;
  KST_RSC_PUT(e->Obj, TABOBJ, Segment, uint8_t(layer));
  e->Segment = uint8_t(layer);
  rsc->SetModify();
  rsc->SetStyle();
  return layer;
}

int rscDeleteObject(TMapRsc* rsc, int incode) {
  if (!rsc || !rsc->IsWrite() || incode < 16 || !ValidKind(rsc, incode)) return 0;
  RSCOBJINDEX* e = rsc->GetTabRsc(incode);
  if (e->Flags & kIndexSeries) return 0;
  MarkDeleted(rsc, incode);
  std::memset(e->Obj + offsetof(TABOBJ, Key), 0, sizeof(TABOBJ::Key));
  e->Obj[offsetof(TABOBJ, Key)] = ' ';
  if (e->Local == 3 || e->Local == 5) DropRelationsTo(rsc, KST_RSC_GET(e->Obj, TABOBJ, Ident));
  rsc->SetModify();
  rsc->SetStyle();
  return incode;
}

int rscDeleteSeria(TMapRsc* rsc, uint32_t excode, int local) {
  if (!rsc || !rsc->IsWrite()) return 0;
  for (uint32_t i = 16; i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    if (!e->Obj || e->Code != excode || e->Local != uint8_t(local)) continue;
    e->Pos = nullptr;
    e->Lim = nullptr;
    MarkDeleted(rsc, int(i));
    rsc->SetModify();
  }
  return 1;
}

int TMapRsc::GetObjectFullNameUn(int code, char16_t* buffer, int size) {
  if (!buffer || size < 3) return 0;
  buffer[0] = 0;
  if (!Open(this) || code < 1 || uint32_t(code) > head_.Obj.Count) return 0;
  std::u16string name = rscq::FullNameText(index_[code].FullName);
  if (name.empty()) return 0;
  size_t room = size_t(size) / 2 - 1;
  CopyToWideBuffer(buffer, size_t(size), name);
  return name.size() > room ? -1 : int(2 * name.size());
}

int TMapRsc::GetSemanticFullNameUn(uint32_t code, char16_t* buffer, int size) {
  if (!buffer || size < 3) return 0;
  buffer[0] = 0;
  if (!Open(this)) return 0;
  std::u16string name = rscq::FullNameText(GetAddrSemFName(code));
  if (name.empty()) return 0;
  CopyToWideBuffer(buffer, size_t(size), name);
  return 1;
}

int TMapRsc::SetSegmentFullNameUn(int position, const char16_t* text) {
  if (!text || !Open(this) || position < 0 || uint32_t(position) >= head_.Seg.Count) return 0;
  size_t units = WideLength(text);
  uint32_t length = uint32_t(sizeof(TABFNM) + 2 * (units + 1));
  RSCSEGADDR* side = TabSegItem(position);
  char* record = side->FName;
  if (!record || KST_RSC_GET(record, TABFNM, Length) < length) {
    record = GetMemoryBlock(length);
    if (!record) return Error(kRscErrMemory), 0;
  }
  const TABFNM head{length, uint32_t(position)};
  std::memcpy(record, &head, sizeof head);
  std::memcpy(record + sizeof(TABFNM), text, 2 * units);
  Put16(record + sizeof(TABFNM) + 2 * units, 0);
  side->FName = record;
  SetModify();
  return int(2 * units + 2);
}

uint32_t TMapRsc::GetClsKeyValue(uint32_t code, const char* key) {
  if (!Open(this) || !key) return 0;
  rscq::ValueList list(this, rscGetTabSem(this, code));
  auto trimmed = [](std::string_view t) {
    t = t.substr(0, 63);
    while (!t.empty() && uint8_t(t.front()) <= 32) t.remove_prefix(1);
    while (!t.empty() && uint8_t(t.back()) <= 32) t.remove_suffix(1);
    return t;
  };
  std::string_view wanted = trimmed(key);
  for (uint32_t i = 0; i < list.Count(); ++i)
    if (EqualNoCase(trimmed(list.Key(i)), wanted)) return list.Value(i);
  Error(kRscErrNotFound);
  return 0;
}

}  // namespace kst
