// What an object handle needs of its vector map: the classifier, the
// storage's facts (sheets, precision, server link, GUID rule), the sheet
// descriptors, the coordinate systems of the map and of its document, and the
// read path of stored objects under the sheet locks. The vector map installs
// the table once; until then every function below gives its failure result
// (no classifier, no storage, no sheet, no stored object), so a handle on a
// map behaves as a handle on a map without data.
#ifndef KST_OBJECTS_OBJMAP_H
#define KST_OBJECTS_OBJMAP_H

#include <cstdint>

#include "kstdefs.h"
#include "objects/kst_objdata.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objdraw.h"
#include "objects/kst_semantic.h"
#include "vectormap/kst_vectorfile.h"

namespace kst {

class TMap;
class TMapRsc;
class TTranslate;
class TMapExcode;


// A stored record handed out by the read path, with the bytes that may be
// read from its address (the record must lie within them).
struct StoredRecord {
  const char* Address = nullptr;
  uint32_t Available = 0;
};

struct ObjectMapAccess {
  TMapRsc* (*resource)(TMap* map) = nullptr;   // null: no classifier
  int (*hasStorage)(TMap* map) = nullptr;
  int (*isActive)(TMap* map) = nullptr;        // the storage holds open data
  int (*sheetCount)(TMap* map) = nullptr;
  int (*precision)(TMap* map) = nullptr;       // TMapStorage::GetPrecision
  int (*precisionType)(TMap* map) = nullptr;   // TMapStorage::GetPrecisionType
  int (*isRealPlace)(TMap* map) = nullptr;
  HANDLE (*serverHandle)(TMap* map) = nullptr;
  int (*autoObjectGuid)(TMap* map) = nullptr;
  int (*isSiteArmy)(TMap* map) = nullptr;
  int (*isObjectImageWithSemantic)(TMap* map, const FVSPR* head) = nullptr;
  // Sheet descriptor: its origin in stored units and its frame (plane
  // metres of the map); 1, or 0 without a descriptor.
  int (*sheetOrigin)(TMap* map, int sheet, double* x, double* y) = nullptr;
  int (*sheetFrame)(TMap* map, int sheet, DFRAME* frame) = nullptr;
  int (*sheetName)(TMap* map, int sheet, char16_t* buffer, int size) = nullptr;  // bytes
  const char* (*nomenclature)(TMap* map, int sheet) = nullptr;
  const char* (*descriptorName)(TMap* map, int sheet) = nullptr;
  // Coordinate systems: the map's own; the document's when the map is
  // shown translated in a document (null otherwise); the document itself.
  TTranslate* (*translate)(TMap* map) = nullptr;
  TTranslate* (*docTranslate)(TMap* map) = nullptr;
  void* (*parent)(TMap* map) = nullptr;
  int (*frameGeoToPlane)(TMap* map, DFRAME* frame) = nullptr;
  // Translates a plane frame of the map into the view's projection.
  int (*frameToView)(TMap* map, DFRAME* frame) = nullptr;
  int (*buildBorder)(TMap* map, int sheet, FVSPR* head, const LONGMETRIC* metric, const SEMANTIC* semantics,
                     const IMGDRAW* graphics) = nullptr;
  // Read path.
  int (*lockRead)(TMap* map, int sheet) = nullptr;
  void (*unlockRead)(TMap* map, int sheet, int code) = nullptr;
  void (*lockWrite)(TMap* map, int sheet) = nullptr;
  void (*unlockWrite)(TMap* map, int sheet) = nullptr;
  int (*isOpenList)(TMap* map, int sheet) = nullptr;
  int (*objectCount)(TMap* map, int sheet) = nullptr;
  const FVSPR* (*head)(TMap* map, int sheet, int number) = nullptr;
  StoredRecord (*metric)(TMap* map, const FVSPR* head, int sheet) = nullptr;
  StoredRecord (*semantics)(TMap* map, const FVSPR* head, int sheet) = nullptr;
  StoredRecord (*graphic)(TMap* map, int sheet, uint32_t position) = nullptr;
  int (*vectorRecord)(TMap* map, int sheet, int number, VECDATA* record) = nullptr;
  // For search contexts: the storage's change counter (MapState) and the
  // storage itself, which tells whether two maps show the same data.
  int (*mapState)(TMap* map) = nullptr;
  const void* (*storage)(TMap* map) = nullptr;
};

// Installs the table (a copy); installing an empty table restores the
// defaults. The previous table is returned so that a stand-in can be undone.
ObjectMapAccess InstallObjectMapAccess(const ObjectMapAccess& access);

// Installs the vector map's own services (TMap, its storage and sheet
// descriptors) into this table and into the metric facts of
// objects/kst_mapplane.h; done once when the library loads.
void InstallVectorMapServices();
// Installs the point search over stored objects into the vector map's
// search seam (vectormap/kst_map_seek.h); part of InstallVectorMapServices.
void InstallObjectPointSeek();
// The objects' part of a map's re-registration after its classifier
// changed (vectormap/kst_mapexcode.h): gives the stored object the internal
// code its old external code has now and rewrites it. 1 rewritten, 0 kept.
int RelinkStoredObject(TMap* map, int sheet, int number, const TMapExcode& table);

// The calls, each with its failure result for a null map or while the table
// (or the member) is missing.
namespace objmap {
TMapRsc* Resource(TMap* map);         // null
int HasStorage(TMap* map);            // 0
int IsActive(TMap* map);              // 0
int SheetCount(TMap* map);            // 0
int Precision(TMap* map);             // 0
int PrecisionType(TMap* map);         // 0
int IsRealPlace(TMap* map);           // 0
HANDLE ServerHandle(TMap* map);       // 0
int AutoObjectGuid(TMap* map);        // 0
int IsSiteArmy(TMap* map);            // 0
int IsObjectImageWithSemantic(TMap* map, const FVSPR* head);  // the header's bit 0x80
int SheetOrigin(TMap* map, int sheet, double* x, double* y);  // 0, (0, 0)
int SheetFrame(TMap* map, int sheet, DFRAME* frame);          // 0
int SheetName(TMap* map, int sheet, char16_t* buffer, int size);  // 0
const char* Nomenclature(TMap* map, int sheet);               // ""
const char* DescriptorName(TMap* map, int sheet);             // null
TTranslate* Translate(TMap* map);     // null
TTranslate* DocTranslate(TMap* map);  // null
void* Parent(TMap* map);              // null
int FrameGeoToPlane(TMap* map, DFRAME* frame);  // 0
int FrameToView(TMap* map, DFRAME* frame);      // 0, frame unchanged
int BuildBorder(TMap* map, int sheet, FVSPR* head, const LONGMETRIC* metric, const SEMANTIC* semantics,
                const IMGDRAW* graphics);        // 0
int LockRead(TMap* map, int sheet);   // 0
void UnlockRead(TMap* map, int sheet, int code);
void LockWrite(TMap* map, int sheet);
void UnlockWrite(TMap* map, int sheet);
int IsOpenList(TMap* map, int sheet); // 0
int ObjectCount(TMap* map, int sheet);  // 0
const FVSPR* Head(TMap* map, int sheet, int number);  // null
StoredRecord Metric(TMap* map, const FVSPR* head, int sheet);
StoredRecord Semantics(TMap* map, const FVSPR* head, int sheet);
StoredRecord Graphic(TMap* map, int sheet, uint32_t position);
int VectorRecord(TMap* map, int sheet, int number, VECDATA* record);  // 0
int MapState(TMap* map);              // 0
const void* Storage(TMap* map);       // null
}  // namespace objmap

}  // namespace kst

#endif
