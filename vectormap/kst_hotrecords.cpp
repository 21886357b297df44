// A view of a hot sheet's head and metric caches.
#include "vectormap/kst_hotrecords.h"

#include <cstring>

#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_sheetcache.h"

namespace kst {

const FVSPR* HotSheetRecords::Head(int number) const {
  if (!heads || number <= 0 || !perBlock) return nullptr;
  const uint64_t n = uint64_t(number);
  if (int64_t(n + 1) * kObjectHeadSize > headLength) return nullptr;
  return reinterpret_cast<const FVSPR*>(heads + (n / perBlock) * headBlock + (n % perBlock) * kObjectHeadSize);
}

StoredRecord HotSheetRecords::Metric(const FVSPR* head) const {
  if (!head || !data) return StoredRecord{};
  // The metric's position and the head's unit word, as the read path takes them.
  const char* h = reinterpret_cast<const char*>(head);
  uint32_t at = 0;
  uint16_t local = 0;
  std::memcpy(&at, h + 40, 4);
  std::memcpy(&local, h + 8, 2);
  if (!at) return StoredRecord{};
  int64_t position = at;
  if (((local >> 4) & 0x0F) == 1 && largeMetric) position *= 16;
  if (position < 4 || position + 8 > dataLength) return StoredRecord{};
  const char* p = data + position;
  // The record's length as the metric cache reads it: a little-endian head
  // (second byte 0x7F) or a big-endian one (first byte 0x7F).
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  int64_t length = -1;
  if (b[1] == 0x7F)
    length = int64_t(b[4]) | int64_t(b[5]) << 8 | int64_t(b[6]) << 16 | int64_t(b[7]) << 24;
  else if (b[0] == 0x7F)
    length = int64_t(b[7]) | int64_t(b[6]) << 8 | int64_t(b[5]) << 16 | int64_t(b[4]) << 24;
  if (length < 8 || length > kMaxMetricLength || position + length > dataLength) return StoredRecord{};
  uint32_t stated = 0;
  std::memcpy(&stated, p + 4, 4);
  return StoredRecord{p, stated};
}

int GetHotSheetRecords(TMapStorage* storage, int sheet, HotSheetRecords* out) {
  *out = HotSheetRecords();
  if (!storage || !storage->IsDataHotReady(sheet)) return 0;
  LISTSTACK* s = storage->GetListStack(sheet);
  if (!s) return 0;
  CriticalLock hold(s->section);
  if (s->hot != 1 || !s->head.Buffer() || !s->data.Buffer()) return 0;
  const uint32_t block = s->head.BlockSize();
  if (block < uint32_t(kObjectHeadSize)) return 0;
  out->heads = s->head.Buffer();
  out->headBlock = block;
  out->perBlock = block / kObjectHeadSize;
  out->headLength = s->head.GetLimit();
  out->data = s->data.Buffer();
  out->dataLength = s->data.GetLimit();
  const SHEETDESC* d = storage->GetListDesc(sheet);
  out->largeMetric = d && d->LargeMetric;
  return 1;
}

}  // namespace kst
