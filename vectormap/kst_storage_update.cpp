// Refresh of a server sheet's caches with the objects that other users
// changed, and the change list handed to host programs.
#include <algorithm>
#include <cstring>
#include <vector>

#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

namespace {

// Stands in the first four bytes of a change list, where FreeChangedObjectList looks for it before
// deleting.
constexpr uint32_t kListSignature = 0x7F7F7F7F;
constexpr int kListHead = 16;
constexpr int kListEntry = 16;
// Changes of a list entry.
constexpr int32_t kChangedDeleted = 8, kChangedNew = 4, kChangedMetric = 2, kChangedSemantics = 1;

// Copies the value out, since records may start at any byte and a direct typed read could be
// misaligned.
template <typename T>
T At(const char* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// A record of the answer at an offset, with its length from its own head
// (bytes 4..7; 16-bit at 2 for short semantics records), when it lies
// whole inside the answer; else null.
const char* AnswerRecord(const std::vector<char>& answer, uint32_t offset, uint32_t* length) {
  // The sum is made in 64 bits, since an offset near the 32-bit limit would wrap round and seem to
  // lie inside the answer.
  if (offset == 0 || offset == kRecordRemoved || uint64_t(offset) + 8 > answer.size()) return nullptr;
  const char* p = answer.data() + offset;
  uint32_t n = At<uint32_t>(p, 4);
  // The short form starts with 0x7FFF and has its length at byte 2. A 0xFFFF there means that the
  // 32-bit length at byte 4 holds.
  if (At<uint16_t>(p, 0) == 0x7FFF && At<uint16_t>(p, 2) != 0xFFFF) n = At<uint16_t>(p, 2);
  if (n < 8 || uint64_t(offset) + n > answer.size()) return nullptr;
  *length = n;
  return p;
}

}  // namespace

// Returns -1 when the server call does, 0 when there is nothing to take in, else the number of
// answer items plus one: five items give 6. Items skipped for a bad number are counted too.
int TMapStorage::UpdateListObjects(int sheet, int limit, int flag, char** list, int start) {
  LISTSTACK* s = GetListStack(sheet);
  SHEETDESC* d = GetListDesc(sheet);
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (serverMap_ <= 0 || !link_ || !s || !d || !server.updatedObjects) return 0;
  // Takes the larger of the known record count and what the head cache can hold, less one for the
  // zero head.
  const int oldCount = std::max<int>(s->zero.Count, int((s->head.GetLimit() / kObjectHeadSize) - 1));
  if (oldCount <= 0) return 0;
  int64_t counts[4] = {oldCount, s->data.GetLimit(), s->semn.GetLimit(), s->draw.GetLimit()};
  // A start of 0 continues from the last update number this sheet took in.
  int from = start ? start : s->updateNumber;
  std::vector<char> answer;
  const int got = server.updatedObjects(link_, serverMap_, sheet, counts, &answer, from, limit, flag);
  if (got == -1) return -1;
  if (got <= 0 || answer.size() < sizeof(UPDATEANSWERHEAD)) return 0;
  UPDATEANSWERHEAD head;
  std::memcpy(&head, answer.data(), sizeof head);
  const uint64_t items = (answer.size() - sizeof head) / sizeof(UPDATEANSWERITEM);
  // The item count is limited by the bytes really received: a Count of 100 with room for 40 items
  // gives 40.
  const int n = int(std::min<uint64_t>(uint64_t(std::max(head.Count, 0)), items));
  if (n == 0) return 0;

  // The counts are now read as the sheet's new sizes. The upper bound keeps the length of newCount
  // + 1 heads within 32 bits.
  const int newCount = int(std::clamp<int64_t>(counts[0], 0, INT32_MAX / kObjectHeadSize - 1));
  // The caches are resized before any record goes in, because new objects lie beyond the old
  // limits.
  s->head.Reallocate(uint32_t(newCount + 1) * kObjectHeadSize, int64_t(newCount + 1) * kObjectHeadSize);
  s->data.Reallocate(0, counts[1]);
  s->semn.Reallocate(0, counts[2]);
  s->draw.Reallocate(0, counts[3]);
  if (s->serverCache) {
    const int64_t lengths[4] = {int64_t(newCount + 1) * kObjectHeadSize, counts[1], counts[2], counts[3]};
    s->serverCache->UpdateSize(lengths);
  }
  FVZER zero;
  std::memcpy(&zero, head.Zero, sizeof zero);
  s->head.Update(0, reinterpret_cast<const char*>(&zero), sheet);
  s->zero = zero;
  d->RecordCount = zero.Count;

  std::vector<char> block;
  if (list) {
    // The block is zeroed, so an item skipped in the loop leaves an entry with number 0, which a
    // reader of the list must pass over.
    block.assign(size_t(96 + kListEntry * (n + 1)), 0);
    const uint32_t signature = kListSignature;
    std::memcpy(block.data(), &signature, 4);
    std::memcpy(block.data() + 4, &n, 4);
    std::memcpy(block.data() + 8, &head.UpdateNumber, 4);
    std::memcpy(block.data() + 12, &head.Second, 4);
  }
  for (int i = 0; i < n; ++i) {
    UPDATEANSWERITEM item;
    std::memcpy(&item, answer.data() + sizeof head + size_t(i) * sizeof item, sizeof item);
    if (item.Number < 1 || item.Number > newCount) continue;
    if (list) {
      // Code and key as the cache knew them before the new head.
      const char* old = item.Number <= oldCount ? s->head.GetData(item.Number, sheet) : nullptr;
      int32_t change = 0;
      // Deleted outranks new, and new outranks the rest. Otherwise the flags add up: changed
      // metric and semantics give 3. A change of graphics alone gives 0.
      if (At<uint16_t>(reinterpret_cast<const char*>(item.Head), 34) & 1)
        change = kChangedDeleted;
      else if (item.Number > oldCount)
        change = kChangedNew;
      else
        change = (item.Metric ? kChangedMetric : 0) + (item.Semantics ? kChangedSemantics : 0);
      const int32_t entry[4] = {item.Number, change, old ? int32_t(At<uint16_t>(old, 10)) : 0,
                                old ? At<int32_t>(old, 28) : 0};
      std::memcpy(block.data() + kListHead + size_t(i) * kListEntry, entry, sizeof entry);
    }
    const char* h = reinterpret_cast<const char*>(item.Head);
    uint32_t length = 0;
    int64_t metricAt = At<uint32_t>(h, 40);
    // With large metric, objects whose bits 4..7 at byte 8 equal 1 store their offset in units of
    // 16 bytes: 1000 stands for byte 16000.
    if (((At<uint16_t>(h, 8) >> 4) & 0x0F) == 1 && d->LargeMetric) metricAt *= 16;
    // A record goes in only if it lies whole in the answer and carries its own mark; a metric
    // offset of 0 in the head is refused as well.
    if (const char* r = AnswerRecord(answer, item.Metric, &length); r && uint8_t(r[1]) == 0x7F && metricAt)
      s->data.Update(metricAt, r, sheet);
    if (const char* r = AnswerRecord(answer, item.Semantics, &length); r && At<uint16_t>(r, 0) == 0x7FFF)
      s->semn.Update(At<uint32_t>(h, 36), r, sheet);
    if (const char* r = AnswerRecord(answer, item.Graphics, &length); r && At<uint32_t>(r, 0) == 0x7FFF7FFE)
      s->draw.Update(At<uint32_t>(h, 44), r, sheet);
    // The head goes in last, since the list entry above still reads the old one from the cache.
    s->head.Update(item.Number, h, sheet);
  }
  // The number never moves back, even when the caller asked for changes from an earlier start.
  s->updateNumber = std::max(s->updateNumber, head.UpdateNumber);
  d->ChangeCounter = head.ChangeStamp;
  // The sheet's cache took the changed records in through the caches'
  // updates; it now holds the sheet as of this update number.
  if (s->serverCache) s->serverCache->SetUpdateNumber(static_cast<uint32_t>(std::max(0, s->updateNumber)));
  // The list now belongs to the caller, who gives it back through FreeChangedObjectList.
  if (list) {
    *list = new char[block.size()];
    std::memcpy(*list, block.data(), block.size());
  }
  return n + 1;
}

// Null is accepted. Otherwise at least four bytes must be readable, and a block without the
// signature is left alone.
void FreeChangedObjectList(char* list) {
  if (list && At<uint32_t>(list, 0) == kListSignature) delete[] list;
}

}  // namespace kst
