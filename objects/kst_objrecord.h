// The flat object record ("OSR"): one whole object (header facts, metric,
// semantics and graphic description) in one buffer, for passing objects
// between processes or programs. The metric of a map that does not store
// plane metres is rebuilt in plane metres (double points), so that a
// record can go into any map.
#ifndef KST_OBJECTS_OBJRECORD_H
#define KST_OBJECTS_OBJRECORD_H

#include <cstdint>

#include "kstdefs.h"
#include "objects/kst_objinfo.h"

namespace kst {

constexpr uint32_t kObjectRecordIdent = 0x0052534F;  // "OSR", 0

#pragma pack(push, 1)
struct OBJECTRECORDHEAD {
  uint32_t Ident;         // kObjectRecordIdent
  int32_t Length;         // the whole record
  int32_t Excode;         // classifier code; 0 for an object drawn by its own description
  int32_t Key;
  int32_t MetricOffset;   // from the record's start, written as 44
  int32_t MetricLength;   // 0: no metric
  int32_t SemnLength;     // 0: no semantics; they follow the metric
  int32_t DrawLength;     // 0: no graphic description; it follows the semantics
  int16_t Local;
  int8_t Text;            // 1: the metric carries label texts
  int8_t Reserve1;
  int32_t Reserve2;
  int32_t Reserve3;
};
#pragma pack(pop)
static_assert(sizeof(OBJECTRECORDHEAD) == 44);

// The bytes GetObjectRecord needs for the handle's object.
int ObjectRecordLength(TObjectInfo& info);
// Writes the object into buffer (length bytes): 1, or 0 with nothing
// written when the buffer is null or too short.
int GetObjectRecord(TObjectInfo& info, char* buffer, int length);
// The checks a record passes before anything is built from it: signature,
// stated length within length, and every part (metric offset and length,
// semantics, graphic description) inside the record and well formed.
bool IsSoundObjectRecord(const char* record, int length);
// Builds a handle on the map from a sound record; with bit 0 of flags the
// map's object with the record's key is loaded first (so that the commit
// updates it); unless bit 2 is set the object is committed. The new listed
// handle, or 0 for a refused record, a failed build or a failed commit
// (the handle is then destroyed).
HOBJ PutObjectRecord(TMap* map, const char* record, int length, int flags);

}  // namespace kst

#endif
