// What an object handle needs of its vector map, called directly: the
// map's object source (vectormap/kst_objectsource.h: the classifier, the
// storage's facts, the sheet descriptors, the coordinate systems and the
// stored records of the sheet caches) and the few TMap members the source
// does not cover. Each call gives its failure result for a null map, so a
// handle without a map behaves as a handle on a map without data.
#ifndef KST_OBJECTS_OBJMAP_H
#define KST_OBJECTS_OBJMAP_H

#include <cstdint>

#include "kstdefs.h"
#include "objects/kst_objborder.h"
#include "objects/kst_objdata.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objdraw.h"
#include "objects/kst_semantic.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_objectsource.h"
#include "vectormap/kst_vectorfile.h"

namespace kst {

class TMapExcode;

// Installs what objects/ gives the lower folders: the point search over
// stored objects (vectormap/kst_map_seek.h), the re-registration of stored
// objects after a classifier change, the sheet copy and map sorting.
void InstallVectorMapServices();
// Installs the point search over stored objects into the vector map's
// search seam (vectormap/kst_map_seek.h); part of InstallVectorMapServices.
void InstallObjectPointSeek();
// The objects' part of a map's re-registration after its classifier
// changed (vectormap/kst_mapexcode.h): gives the stored object the internal
// code its old external code has now and rewrites it. 1 rewritten, 0 kept.
int RelinkStoredObject(TMap* map, int sheet, int number, const TMapExcode& table);

// The calls, each with its failure result (in the comment) for a null map.
namespace objmap {
inline TMapRsc* Resource(TMap* map) { return map ? map->ObjectResource() : nullptr; }
inline int HasStorage(TMap* map) { return map ? map->HasObjectStorage() : 0; }
inline int IsActive(TMap* map) { return map ? map->HoldsOpenData() : 0; }
inline int SheetCount(TMap* map) { return map ? map->SheetCount() : 0; }
inline int Precision(TMap* map) { return map ? map->StoragePrecision() : 0; }
inline int PrecisionType(TMap* map) { return map ? map->StoragePrecisionType() : 0; }
inline int IsRealPlace(TMap* map) { return map ? map->RealPlaceKind() : 0; }
inline HANDLE ServerHandle(TMap* map) { return map ? map->ServerHandle() : HANDLE(0); }
inline int AutoObjectGuid(TMap* map) { return map ? map->AutoObjectGuid() : 0; }
inline int IsSiteArmy(TMap* map) { return map ? map->IsSiteArmy() : 0; }
// Without a map: the header's bit 0x80.
inline int IsObjectImageWithSemantic(TMap* map, const FVSPR* head) {
  if (!map) return head && (head->State & kStateBySemantic) ? 1 : 0;
  return map->IsObjectImageWithSemantic(reinterpret_cast<const char*>(head), map->ObjectResource());
}
// (0, 0) and 0 without a descriptor.
inline int SheetOrigin(TMap* map, int sheet, double* x, double* y) {
  if (x) *x = 0;
  if (y) *y = 0;
  return map && x && y ? map->SheetOrigin(sheet, x, y) : 0;
}
inline int SheetFrame(TMap* map, int sheet, DFRAME* frame) {
  return map && frame ? map->SheetFrame(sheet, frame) : 0;
}
// Bytes of the buffer; 0 below 16.
inline int SheetName(TMap* map, int sheet, char16_t* buffer, int size) {
  return map && buffer && size >= 16 ? map->SheetTitle(sheet, buffer, size) : 0;
}
inline const char* Nomenclature(TMap* map, int sheet) {
  const char* text = map ? map->SheetNomenclature(sheet) : nullptr;
  return text ? text : "";
}
// The descriptor's own name, null without one.
inline const char* DescriptorName(TMap* map, int sheet) {
  SHEETDESC* d = map && sheet >= 1 && sheet <= map->Count() ? map->GetListDesc(sheet) : nullptr;
  return d ? d->Register.ListName : nullptr;
}
inline TTranslate* Translate(TMap* map) { return map ? map->MapTranslate() : nullptr; }
inline TTranslate* DocTranslate(TMap* map) { return map ? map->ViewTranslate() : nullptr; }
inline void* Parent(TMap* map) { return map ? map->DocumentOf() : nullptr; }
inline int FrameGeoToPlane(TMap* map, DFRAME* frame) { return map && frame ? map->FrameGeoToPlane(frame) : 0; }
// Translates a plane frame of the map into the view's projection; 0 with
// the frame unchanged when the map is not shown translated.
inline int FrameToView(TMap* map, DFRAME* frame) { return map && frame ? map->FrameToDoc(frame) : 0; }
// The head's frame from the drawn sign (objects/kst_objborder.h); 0 on a
// map without storage, whose caller takes the points' frame instead.
inline int BuildBorder(TMap* map, int sheet, FVSPR* head, const LONGMETRIC* metric, const SEMANTIC* semantics,
                       const IMGDRAW* graphics) {
  if (!map || !map->GetStorage() || !head || !metric) return 0;
  return BuildObjectBorder(map, sheet, head, metric, semantics, graphics);
}
inline int LockRead(TMap* map, int sheet) { return map ? map->LockSheetForRead(sheet) : 0; }
// LockRead for one read of a stored object (TObjectMapSource::LockSheetForObjectRead).
inline int LockObjectRead(TMap* map, int sheet) { return map ? map->LockSheetForObjectRead(sheet) : 0; }
inline void UnlockRead(TMap* map, int sheet, int code) {
  if (map) map->UnLockListForRead(sheet, code);
}
inline void LockWrite(TMap* map, int sheet) {
  if (map) map->LockList(sheet);
}
inline void UnlockWrite(TMap* map, int sheet) {
  if (map) map->UnLockList(sheet);
}
inline int IsOpenList(TMap* map, int sheet) { return map ? map->ReadySheet(sheet) : 0; }
inline int ObjectCount(TMap* map, int sheet) { return map ? map->SheetObjectCount(sheet) : 0; }
// hint: see TObjectMapSource::StoredHead.
inline const FVSPR* Head(TMap* map, int sheet, int number, int* hint = nullptr) {
  return map && number >= 1 ? map->StoredHead(sheet, number, hint) : nullptr;
}
inline StoredRecord Metric(TMap* map, const FVSPR* head, int sheet) {
  return map && head ? map->StoredMetric(head, sheet) : StoredRecord{};
}
inline StoredRecord Semantics(TMap* map, const FVSPR* head, int sheet) {
  return map && head ? map->StoredSemantics(head, sheet) : StoredRecord{};
}
// The head with its metric and semantics records (TObjectMapSource::StoredObject).
// sheetHeld: the caller's LockRead gave 1 (the sheet's section is held).
inline const FVSPR* StoredObject(TMap* map, int sheet, int number, int* hint, StoredObjectRecords* out,
                                 bool sheetHeld = false) {
  if (!map || number < 1) {
    *out = StoredObjectRecords();
    return nullptr;
  }
  return map->StoredObject(sheet, number, hint, out, sheetHeld);
}
StoredRecord Graphic(TMap* map, int sheet, uint32_t position);
// The object's vector record: 1, or 0 when it has none.
inline int VectorRecord(TMap* map, int sheet, int number, VECDATA* record) {
  return map && record && number >= 1 ? TVectorFile(map).Record(sheet, number, record) : 0;
}
// The storage's change counter and the storage itself, which tells whether
// two maps show the same data.
inline int MapState(TMap* map) { return map ? map->MapState() : 0; }
inline const void* Storage(TMap* map) { return map ? map->GetStorage() : nullptr; }
}  // namespace objmap

}  // namespace kst

#endif
