// The vector map as the object layer reads it: the classifier, the
// storage's facts, the sheet descriptors, the coordinate facts of a sheet
// and the stored objects of the sheet caches. TMap implements it over its
// storage (vectormap/kst_map_objectsource.cpp); the object layer calls it
// through objects/kst_objmap.h. Every member answers its failure result
// (null, 0, an empty record) on a map without storage.
#ifndef KST_VECTORMAP_OBJECTSOURCE_H
#define KST_VECTORMAP_OBJECTSOURCE_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

class TMapRsc;
class TTranslate;
struct FVSPR;

// A stored record handed out by the read path, with the bytes that may be
// read from its address (the record must lie within them).
struct StoredRecord {
  const char* Address = nullptr;
  uint32_t Available = 0;
};

// A stored object's head with its metric and semantics records as the
// read path hands them out (the head null: no such object; a record
// empty: the head has none or it cannot be read).
struct StoredObjectRecords {
  const FVSPR* Head = nullptr;
  StoredRecord Metric;
  StoredRecord Semantics;
};

// What the metric area functions need of a map for a sheet: origin, units,
// zero point, geodetic support and transformation.
struct MetricMapPlane {
  double OriginX = 0, OriginY = 0;  // sheet origin, stored units
  double Unit = 1;                  // metres per stored unit
  double ZeroX = 0, ZeroY = 0;      // zero point, metres
  int IsGeo = 0;                    // the map converts to geodetic coordinates
  int IsRealGeo = 0;                // stored values + origin are B, L in radians
  int IsRealMetric = 0;             // stored values are plane metres already
  int MapType = 0;                  // the storage's map type
  int MaterialProjection = 0;       // the storage's material projection
  double AxisMeridian = 0;          // of the map's projection, radians
  TTranslate* Translate = nullptr;  // the map's transformation
};

class TObjectMapSource {
 public:
  // ---- Classifier and storage facts ----
  virtual TMapRsc* ObjectResource() = 0;  // null: no classifier
  virtual int HasObjectStorage() = 0;     // 1 with a storage
  virtual int HoldsOpenData() = 0;        // 1 when the storage holds open data
  virtual int SheetCount() = 0;
  virtual int StoragePrecision() = 0;      // TMapStorage::GetPrecision (1 without storage)
  // 0 for stored units, else the metric precision type (1 for geodetic or
  // below 2); 1 without storage.
  virtual int StoragePrecisionType() = 0;
  virtual int RealPlaceKind() = 0;         // TMapStorage::IsRealPlace, 0 without storage
  virtual HANDLE ServerHandle() = 0;       // 0 for a local map
  virtual int AutoObjectGuid() = 0;        // 1 when new objects get a GUID

  // ---- Sheet descriptors (sheets from 1) ----
  // Origin in stored units ((0, 0) for maps in plane metres): 1, or 0
  // without a descriptor.
  virtual int SheetOrigin(int sheet, double* x, double* y) = 0;
  // Frame in plane metres of the map: 1, or 0 without a descriptor.
  virtual int SheetFrame(int sheet, DFRAME* frame) = 0;
  // The sheet's name into a buffer of size bytes (UTF-16): characters
  // written, 0 without a descriptor.
  virtual int SheetTitle(int sheet, char16_t* buffer, int size) = 0;
  virtual const char* SheetNomenclature(int sheet) = 0;  // "" without a descriptor
  // Fills the coordinate facts of a sheet: 1, or 0 without storage.
  virtual int MetricPlane(int sheet, MetricMapPlane* out) = 0;
  // A value that changes whenever the facts MetricPlane gives may have
  // changed: the storage's change counter (an edit through any map of the
  // storage) and the map's own revision of its transformation, its
  // translation into the document and its zero point. A reader may keep
  // the facts while it stays the same (for the same map, storage and sheet).
  virtual uint64_t FactsState() = 0;
  // Where the two parts of FactsState live, so that a reader compares them
  // without a call: the storage's change counter (null without storage)
  // and the map's own revision. Both null (the default): FactsState is to
  // be called each time. The addresses hold while the map keeps its
  // storage; a map that answers FactsState otherwise answers null here.
  virtual void FactsStateParts(const int32_t** storage, const uint32_t** map) {
    *storage = nullptr;
    *map = nullptr;
  }

  // ---- Coordinate systems ----
  virtual TTranslate* MapTranslate() = 0;   // the map's own, null without storage
  // The document's system while the map is shown translated into it, else null.
  virtual TTranslate* ViewTranslate() = 0;
  virtual void* DocumentOf() = 0;           // the document's handle, null alone

  // ---- Stored objects, read under the sheet's read lock ----
  // TMap::LockListForRead: the mode to give back to TMap::UnLockListForRead.
  virtual int LockSheetForRead(int sheet) = 0;
  // The same for one short read of a stored object: a storage may keep the
  // sheet's section held even for a sheet held in memory, so that the
  // records it hands out need no second take of it (StoredObject's
  // sheetHeld, given where this answers 1).
  virtual int LockSheetForObjectRead(int sheet) { return LockSheetForRead(sheet); }
  // 1 when the sheet is open (opening it on first use), else 0.
  virtual int ReadySheet(int sheet) = 0;
  virtual int SheetObjectCount(int sheet) = 0;  // from the sheet's zero head
  // The stored head, null: none. hint (may be null) carries the cache
  // block found last from one call to the next, so that a reader walking
  // the sheet finds the next head at once.
  virtual const FVSPR* StoredHead(int sheet, int number, int* hint) = 0;
  // The metric and semantics records of a stored head; empty: none.
  virtual StoredRecord StoredMetric(const FVSPR* head, int sheet) = 0;
  virtual StoredRecord StoredSemantics(const FVSPR* head, int sheet) = 0;
  // StoredHead, then StoredMetric and StoredSemantics of the head where it
  // names them, in one call (a storage takes its cache lock once for all
  // three): the head, null without it. sheetHeld: the caller holds the
  // sheet's read lock in the mode that holds its section (LockSheetForRead
  // gave 1), so the storage need not take it again.
  virtual const FVSPR* StoredObject(int sheet, int number, int* hint, StoredObjectRecords* out, bool sheetHeld);

 protected:
  ~TObjectMapSource() = default;
};

}  // namespace kst

#endif
