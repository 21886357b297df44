// A vector map held in memory for the object handle tests: sheets with
// descriptors and stored objects (header, metric, semantics, graphics), the
// coordinate facts of the map, and a write path that appends and replaces
// objects. Installing a FakeMapServices routes the handle's map services,
// the metric facts and the write path to the fake maps for its lifetime.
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

struct FakeMap {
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

  TMap* map() { return reinterpret_cast<TMap*>(this); }
  // Appends a stored object; its number.
  int Add(int sheet, const FVSPR& head, const std::vector<char>& metric, const std::vector<char>& semantics = {},
          const std::vector<char>& draw = {});
  FakeObject& At(int sheet, int number) { return sheets[size_t(sheet - 1)].objects[size_t(number - 1)]; }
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
  ObjectMapAccess previousMap_;
  MetricMapAccess previousPlane_;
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
