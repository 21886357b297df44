// The records of a hot sheet (its files wholly in the caches) as one view,
// for walks that read every object on several threads without taking the
// sheet lock for each one. The view holds the caches' buffers, which stay
// readable while the sheet is open (a buffer replaced while the sheet is
// hot is kept until it closes); it gives what TMap::StoredObject gives.
#ifndef KST_VECTORMAP_HOTRECORDS_H
#define KST_VECTORMAP_HOTRECORDS_H

#include <cstdint>

#include "vectormap/kst_objectsource.h"

namespace kst {

class TMapStorage;

struct HotSheetRecords {
  const char* heads = nullptr;  // the head cache: record n at block n / perBlock
  uint32_t headBlock = 0;
  uint32_t perBlock = 0;
  int64_t headLength = 0;       // the head file's length
  const char* data = nullptr;   // the metric cache: file position p at data + p
  int64_t dataLength = 0;
  bool largeMetric = false;     // metric positions of unit 1 count 16 bytes

  // Head record number (from 1), or null past the file.
  const FVSPR* Head(int number) const;
  // The metric record the head names, or an empty record.
  StoredRecord Metric(const FVSPR* head) const;
};

// Fills the view of the sheet: 1 when the sheet is hot, else 0 (the view
// is then empty and the caller reads through the locked lookups).
int GetHotSheetRecords(TMapStorage* storage, int sheet, HotSheetRecords* out);

}  // namespace kst

#endif
