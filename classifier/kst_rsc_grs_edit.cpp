// Value-driven signs: for a semantic with a value list, a sign number whose
// items give a sign per value. The table's used entries come first; a head
// entry (no sign) starts a sign number, its items follow ordered by value.
#include <cstring>
#include <new>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_bytes.h"

namespace kst {

namespace {

constexpr uint32_t kGrsStep = 100;
constexpr uint32_t kLargestSign = 65536;

// The semantic value an entry stands for: its sign's value, 0 for a head.
uint32_t ValueOf(const RSCGRSITEM& e) { return e.Item ? rsc::Get32(e.Item + offsetof(IMAGEVALUE, Value)) : 0; }

}  // namespace

bool TMapRsc::GrowGrs() {
  if (grsTable_ && grsSpare_ > 0) return true;
  RSCGRSITEM* grown = new (std::nothrow) RSCGRSITEM[grsCapacity_ + kGrsStep]();
  if (!grown) return error_ = kRscErrMemory, false;
  if (grsTable_) std::memcpy(grown, grsTable_, sizeof(RSCGRSITEM) * grsCapacity_);
  delete[] grsTable_;
  grsTable_ = grown;
  grsCapacity_ += kGrsStep;
  grsSpare_ = kGrsStep;
  return true;
}

int TMapRsc::GetGrsItemCount() {
  if (!IsActive()) return error_ = kRscErrBad, 0;
  error_ = 0;
  uint32_t n = 0;
  while (grsTable_ && n < grsCapacity_ && grsTable_[n].Group) ++n;
  return int(n);
}

int TMapRsc::AppendGrs(uint32_t semantic, uint32_t extra) {
  if (!IsActive()) return error_ = kRscErrBad, 0;
  error_ = 0;
  if (GetClassificatorCount(semantic) <= 0) return 0;
  const int used = GetGrsItemCount();
  for (int i = 0; i < used; ++i)
    if (grsTable_[i].Value == extra || grsTable_[i].Semantic == semantic) return grsTable_[i].Group;
  const int number = used ? grsTable_[used - 1].Group + 1 : 1;
  if (number > 0xFFFF || !GrowGrs()) return 0;
  --grsSpare_;
  grsTable_[used] = RSCGRSITEM{semantic, uint16_t(number), 0, extra, 0, nullptr};
  return number;
}

int TMapRsc::AppendGrsItem(int number, uint32_t value, const char* sign) {
  if (!IsActive()) return error_ = kRscErrBad, 0;
  error_ = 0;
  const int used = GetGrsItemCount();
  int head = 0;
  while (head < used && grsTable_[head].Group != number) ++head;
  if (number <= 0 || head == used || GetClassificatorValueNumber(grsTable_[head].Semantic, value) <= 0)
    return error_ = kRscErrNotFound, 0;
  if (!sign) return 0;
  const uint32_t length = rsc::Get32(sign);
  if (length < sizeof(IMAGEVALUE) || length > kLargestSign) return 0;
  int at = head;
  while (at < used && grsTable_[at].Group == number && ValueOf(grsTable_[at]) < value) ++at;
  char* copy = GetMemoryBlock(length);
  if (!copy) return 0;
  std::memcpy(copy, sign, length);
  rsc::Put32(copy + offsetof(IMAGEVALUE, Value), value);
  const RSCGRSITEM& h = grsTable_[head];
  const RSCGRSITEM item{h.Semantic, h.Group, 0, h.Value, rsc::Get32(copy + offsetof(IMAGEVALUE, Number)), copy};
  if (at < used && grsTable_[at].Group == number && grsTable_[at].Item && ValueOf(grsTable_[at]) == value) {
    grsTable_[at] = item;
    return number;
  }
  if (!GrowGrs()) return 0;
  std::memmove(grsTable_ + at + 1, grsTable_ + at, sizeof(RSCGRSITEM) * size_t(used - at));
  grsTable_[at] = item;
  --grsSpare_;
  return number;
}

const char* TMapRsc::GetGrsItem(int number, uint32_t semantic, uint32_t value) {
  if (!IsActive()) return error_ = kRscErrBad, nullptr;
  error_ = 0;
  const int used = GetGrsItemCount();
  for (int i = 0; i < used; ++i) {
    const RSCGRSITEM& e = grsTable_[i];
    if (e.Item && e.Group == number && e.Semantic == semantic && ValueOf(e) == value) return e.Item;
  }
  return nullptr;
}

const char* TMapRsc::GetGrsItemParam(int number, uint32_t value) {
  if (!IsActive()) return error_ = kRscErrBad, nullptr;
  error_ = 0;
  const int used = GetGrsItemCount();
  for (int i = 0; i < used; ++i) {
    const RSCGRSITEM& e = grsTable_[i];
    if (e.Item && e.Group == number && ValueOf(e) == value) return e.Item + sizeof(IMAGEVALUE);
  }
  return nullptr;
}

int TMapRsc::GetGrsItemFunction(int number, uint32_t value) {
  const char* p = GetGrsItemParam(number, value);
  return p ? int(rsc::Get32(p - sizeof(IMAGEVALUE) + offsetof(IMAGEVALUE, Number))) : 0;
}

}  // namespace kst

namespace kst {

// ---- Full names of layers -------------------------------------------------------------

int TMapRsc::GetSegmentFullNameSizeUn(int layer) {
  if (!IsActive() || layer < 0 || uint32_t(layer) >= head_.Seg.Count) return 0;
  const char* record = seg_[layer].FName;
  if (!record || rsc::Get32(record) <= sizeof(TABFNM)) return 0;
  return int(rsc::Get32(record) - sizeof(TABFNM));
}

int TMapRsc::DeleteSegmentFullNameUn(int layer) {
  if (!IsActive() || layer < 0 || uint32_t(layer) >= head_.Seg.Count) return 0;
  seg_[layer].FName = nullptr;
  return 1;
}

}  // namespace kst
