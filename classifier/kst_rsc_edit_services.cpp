// Editing services of the classifier that its queries and layer functions
// rely on: deleting a series, full names of kinds, semantics and layers, and
// value keys.
#include <algorithm>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_query_util.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;
using rscq::Open;

namespace {

void MarkDeleted(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rsc->GetTabRsc(incode);
  e->Flags = kIndexDeleted;
  e->Code = 0;
  KST_RSC_PUT(e->Obj, TABOBJ, Code, 0u);
  rscDeleteDefObject(rsc, incode);
}

}  // namespace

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

char* rscStoreFullName(TMapRsc* rsc, char* record, uint32_t key, const char16_t* text, size_t units) {
  uint32_t length = uint32_t(sizeof(TABFNM) + 2 * (units + 1));
  if (!record || KST_RSC_GET(record, TABFNM, Length) < length) {
    record = rsc->GetMemoryBlock(length);
    if (!record) return rsc->Error(kRscErrMemory), nullptr;
  }
  const TABFNM head{length, key};
  std::memcpy(record, &head, sizeof head);
  std::memcpy(record + sizeof(TABFNM), text, 2 * units);
  Put16(record + sizeof(TABFNM) + 2 * units, 0);
  return record;
}

int TMapRsc::SetSegmentFullNameUn(int position, const char16_t* text) {
  if (!text || !Open(this) || position < 0 || uint32_t(position) >= head_.Seg.Count) return 0;
  size_t units = WideLength(text);
  RSCSEGADDR* side = TabSegItem(position);
  char* record = rscStoreFullName(this, side->FName, uint32_t(position), text, units);
  if (!record) return 0;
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
