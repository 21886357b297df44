// Repair of a sheet's object count after a writer ended abnormally.
#include "platform/kst_file.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

int TMapStorage::RepairObjectCount(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  SHEETDESC* d = GetListDesc(sheet);
  // Only a local map open for editing, outside the sitx form, is repaired. For the others the
  // result is 0.
  if (!s || !d || serverMap_ != 0 || sitxActive_ || !IsEdit()) return 0;
  if (!s->files[kSlotHead] && !OpenList(sheet)) return 0;
  HANDLE head = s->files[kSlotHead];
  if (!tempMap_ && !LockHead(head)) return Error(60004), 0;
  int repaired = 0;
  FVZER zero{};
  if (ReadDescBuffer(sheet, 0, &zero, sizeof zero) == static_cast<int>(sizeof zero)) {
    const int held = StoredHeadCount(s);
    // Only a count above the stored heads, or a negative one, is corrected. With 120 heads held,
    // Count 150 and Last 150 both become 120.
    if (zero.Count > held || zero.Count < 0) {
      zero.Count = held;
      if (zero.First > held || zero.First < 0) zero.First = held > 0 ? 1 : 0;
      if (zero.Last > held || zero.Last < 0) zero.Last = held;
      s->zero = zero;
      HealChainEnd(sheet, s);
      // s->zero is written, not the local copy, so changes HealChainEnd makes there reach the
      // file.
      if (WriteObjectDesc(sheet, 0, reinterpret_cast<HEADRECORD*>(&s->zero)) == static_cast<int>(sizeof zero)) {
        d->RecordCount = s->zero.Count;
        repaired = 1;
      } else {
        Error(60004);
      }
    }
  }
  if (!tempMap_) UnLockHead(head);
  if (repaired) ClearListBuffers(sheet);
  return repaired;
}

}  // namespace kst
