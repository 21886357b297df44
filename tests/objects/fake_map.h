// A vector map held in memory for the object handle tests: sheets with
// descriptors and stored objects (header, metric, semantics, graphics), the
// coordinate facts of the map, and a write path that appends and replaces
// objects. The map is a TMap without storage that answers the object
// layer's reads (TObjectMapSource) from memory, so that a test sets facts a
// written map cannot have (precision types, server links, documents, the
// geodetic flags of a sheet) directly, and takes the object layer's writes
// (TObjectMapWriter) into memory. Installing a FakeMapServices gives the fake
// maps their document's other maps for its lifetime.
#ifndef KST_TESTS_OBJECTS_FAKE_MAP_H
#define KST_TESTS_OBJECTS_FAKE_MAP_H

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cs2cs.h"
#include "common/opened_rsc.h"
#include "common/rsc_writer.h"
#include "geodesy/kst_translate.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objwrite.h"
#include "objects/objects_fixture.h"
#include "vectormap/kst_map.h"

namespace kst::test {

struct FakeObject {
  FVSPR head{};
  std::vector<char> metric, semantics, draw;
};

struct FakeSheet {
  double originX = 0, originY = 0;
  DFRAME frame{};  // plane metres
  std::string name = "SHEET";
  bool descriptor = true;
  std::vector<FakeObject> objects;
  int frameObject = 0;  // number of the sheet-frame object, 0 none
};

class FakeMap : public TMap {
 public:
  TMapRsc* rsc = nullptr;
  std::vector<FakeSheet> sheets{1};
  MetricMapPlane facts;  // unit, zero point, geodetic flags, transformation
  TTranslate translate;  // the map's system (facts.Translate points here when used)
  TTranslate* doc = nullptr;
  void* parent = nullptr;
  int precision = 1, precisionType = 0, autoGuid = 0, realPlace = 0;
  HANDLE server = 0;
  uint32_t nextKey = 1;
  std::vector<std::pair<int, int>> deleted;  // (sheet, number)
  // Back copies (numbered from 1; their part positions are their numbers)
  // and the journal's actions (numbered from 1).
  std::vector<FakeObject> backs;
  std::vector<std::pair<ACTIONHEAD, std::vector<ACTIONRECORD>>> actions;
  // The maps of the document (0 the main map), when the map has a parent.
  std::vector<FakeMap*> document;
  // Keeps a back copy of a stored object as it is now; the copy's number.
  int KeepBack(int sheet, int number);

  TMap* map() { return this; }
  // Appends a stored object; its number.
  int Add(int sheet, const FVSPR& head, const std::vector<char>& metric, const std::vector<char>& semantics = {},
          const std::vector<char>& draw = {});
  FakeObject& At(int sheet, int number) { return sheets[size_t(sheet - 1)].objects[size_t(number - 1)]; }
  FakeSheet* Sheet(int sheet) {
    return sheet >= 1 && size_t(sheet) <= sheets.size() ? &sheets[size_t(sheet - 1)] : nullptr;
  }
  FakeObject* Object(int sheet, int number) {
    FakeSheet* s = Sheet(sheet);
    return s && number >= 1 && size_t(number) <= s->objects.size() ? &s->objects[size_t(number - 1)] : nullptr;
  }

  // ---- The object layer's reads, from memory ----
  TMapRsc* ObjectResource() override { return rsc; }
  int HasObjectStorage() override { return 1; }
  int HoldsOpenData() override { return 1; }
  int SheetCount() override { return int(sheets.size()); }
  int StoragePrecision() override { return precision; }
  int StoragePrecisionType() override { return precisionType; }
  int RealPlaceKind() override { return realPlace; }
  HANDLE ServerHandle() override { return server; }
  int AutoObjectGuid() override { return autoGuid; }
  int SheetOrigin(int sheet, double* x, double* y) override;
  int SheetFrame(int sheet, DFRAME* frame) override;
  int SheetTitle(int sheet, char16_t* buffer, int size) override;
  const char* SheetNomenclature(int sheet) override;
  int MetricPlane(int sheet, MetricMapPlane* out) override;
  // A test may change the facts at any time: they never stay the same.
  uint64_t FactsState() override { return ++factsReads_; }
  void FactsStateParts(const int32_t** storage, const uint32_t** map) override {
    *storage = nullptr;
    *map = nullptr;
  }
  TTranslate* MapTranslate() override { return &translate; }
  TTranslate* ViewTranslate() override { return doc; }
  void* DocumentOf() override { return parent; }
  int LockSheetForRead(int) override { return -1; }  // a hot sheet: nothing to take
  int ReadySheet(int sheet) override { return Sheet(sheet) ? 1 : 0; }
  int SheetObjectCount(int sheet) override;
  const FVSPR* StoredHead(int sheet, int number, int* hint) override;
  // The stored parts are found by their positions, which the fake sets to
  // the object's number.
  StoredRecord StoredMetric(const FVSPR* head, int sheet) override;
  StoredRecord StoredSemantics(const FVSPR* head, int sheet) override;

  // ---- The object layer's writes, into memory ----
  // The handle's head and parts replace the stored object, or are appended
  // as a new one; the number.
  int WriteObjectHandle(TObjectInfo* info, int changedOnly) override;
  // Marks the object deleted and notes it in `deleted`.
  int DeleteStoredObject(int number, int sheet) override;
  int UndeleteStoredObject(int, int) override { return 0; }
  int MoveStoredObjectUp(int, int, FVSPR*) override { return 0; }
  int MoveStoredObjectDown(int, int, FVSPR*) override { return 0; }
  int MoveStoredObjectNormal(int, int, FVSPR*) override { return 0; }
  const FVSPR* SheetFrameHead(int sheet) override;  // the head of frameObject
  int CommitParameters(COMMITOBJECTPARM*) override { return 0; }  // the defaults stay
  int SheetFrameOverlaps(int sheet, const DFRAME* frame) override;
  int JournalActionByTime(int32_t, int32_t) override { return 0; }
  int JournalLastAction() override;
  int JournalReadAction(int action, ACTIONHEAD* head) override;
  int JournalActionRecords(int action, int count, ACTIONRECORD* records) override;
  int BackObjectHead(int sheet, int copy, FVSPR* head) override;  // from `backs`
  int BackObjectHeadByNumber(int, int, FVSPR*, uint32_t) override { return 0; }
  int ReadObjectPart(int sheet, int part, int back, uint32_t position, void* buffer, int size) override;
  int DeleteBackCopy(int, int, uint32_t) override { return 0; }
  int DeleteBackCopiesToNumber(int, int, uint32_t) override { return 0; }

 private:
  uint64_t factsReads_ = 0;
};

// A metric record of double points: contours of (x, y) pairs; 3D with heights.
std::vector<char> MetricRecord(const std::vector<std::vector<DOUBLEPOINT>>& contours);
// A semantics record of the given blocks.
std::vector<char> SemanticRecord(const std::vector<TSemBlock>& blocks);
// A header of the localization and code with the frame of the metric.
FVSPR HeadFor(int local, int code, const std::vector<char>& metric);


// The objects classifier with what the handle tests need besides: kinds
// 20 (a line of code 70000 with obligatory creation date and time, possible
// semantics 20 and 22), 21 (an area of code 71000), 22..25 (points keyed
// "11101500040602", "1110150004061", "111015000406", "00999100200101");
// semantics 20 (number, 2 decimals, unit "m"), 21 (value list 1 Field,
// 3 Forest, unit "ha"), 22 (text), 23 (time), 24 (repeatable text), 32850,
// 32851, 1100, 1300, 5253.
RscFileLayout HandleClassifier();

class FakeMapServices {
 public:
  FakeMapServices();
  ~FakeMapServices();
  FakeMapServices(const FakeMapServices&) = delete;
  FakeMapServices& operator=(const FakeMapServices&) = delete;

 private:
  ObjectWriteAccess previousWrite_;
};

// A test with the services installed, the handle classifier open and one
// fake map over it.
class FakeMapTest : public ::testing::Test {
 protected:
  FakeMapTest();
  FakeMapServices services_;
  OpenedRsc rsc_;
  FakeMap map_;
};

}  // namespace kst::test

#endif
