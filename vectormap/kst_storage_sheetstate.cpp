// Counts and file lengths of a storage's sheets, refreshed from their files.
#include <algorithm>
#include <climits>

#include "platform/kst_file.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

// A server map is left alone. The result is 0 in either case and says nothing about the count.
int TMapStorage::UpdateObjectCount(int sheet) {
  if (serverMap_ == 0) UpdateZeroHead(sheet);
  return 0;
}

// Each output may be null. When the result is 0, no output has been written.
int TMapStorage::GetSheetFilesLength(int sheet, int32_t* heads, int32_t* metric, int32_t* semantics,
                                     int32_t* graphics) {
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    // The answer goes to a local array first, so a failed request leaves the caller's values
    // alone.
    int32_t got[4] = {};
    if (!link_ || !server.sheetFilesLength || !server.sheetFilesLength(link_, serverMap_, std::max(sheet, 1), got))
      return 0;
    int32_t* out[4] = {heads, metric, semantics, graphics};
    for (int i = 0; i < 4; ++i)
      if (out[i]) *out[i] = got[i];
    return 1;
  }
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return 0;
  int64_t lengths[4] = {};
  if (sitxActive_) {
    const SITXHEAD& h = sitx_.Head();
    lengths[0] = h.HeadLength, lengths[1] = h.DataLength, lengths[2] = h.SemnLength, lengths[3] = h.DrawLength;
  } else {
    // The result of OpenList is not needed: a file that is still closed counts as length 0 below.
    if (s->files[kSlotHead] == 0) OpenList(sheet);
    for (int slot = kSlotHead; slot <= kSlotDraw; ++slot)
      lengths[slot] = s->files[slot] ? std::max<int64_t>(FileLength(s->files[slot]), 0) : 0;
  }
  int32_t* out[4] = {heads, metric, semantics, graphics};
  // Lengths are gathered in 64 bits and capped for the 32-bit outputs, so a 3 GB file reports
  // 2147483647 and not a negative number.
  for (int i = 0; i < 4; ++i)
    if (out[i]) *out[i] = static_cast<int32_t>(std::min<int64_t>(lengths[i], INT32_MAX));
  return 1;
}

}  // namespace kst
