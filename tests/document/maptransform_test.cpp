// A map rewritten in another coordinate system: a two-sheet UTM zone 37
// map on WGS 84 transformed onto a transverse Mercator axis of 40 degrees, every point judged by PROJ's
// cs2cs, keys and sheet numbers kept, the register given back with the
// source's name and scale, the in-place form with its work folder, and the
// refusals that leave the source whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "doc_fixture.h"
#include "kstmap.h"
#include "document/kst_docmap.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "vectormap/kst_map.h"
#include "platform/kst_file.h"

namespace kst {
namespace {

using test::PassportLayout;
using test::SheetObjectLayout;
constexpr double kDeg = 3.14159265358979323846 / 180.0;

class MapTransform : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();
    PassportLayout l;
    l.mapName = l.wideMapName = "Valley of the long river";
    l.rscName = l.wideRscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    test::SetUtm(l, 39);
    l.sheets = {test::SheetFilesLayout("north"), test::SheetFilesLayout("south")};
    l.sheets[0].nomenclature = l.sheets[0].wideNomenclature = "N-37-1";
    l.sheets[1].nomenclature = l.sheets[1].wideNomenclature = "N-37-2";
    const double frames[2][4] = {{5000000, 400000, 5010000, 410000}, {5005000, 405000, 5015000, 415000}};
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < 4; ++k) l.sheets[s].frame[k] = frames[s][k];
    std::vector<SheetObjectLayout> first(2), second(1);
    first[0].points = {5000100, 400100, 5000200, 400200, 5009000, 409000};
    first[0].key = 71;
    first[1].points = {5000300, 400300, 5000400, 400400};
    first[1].key = 72;
    second[0].points = {5006000, 406000, 5006100, 406100};
    second[0].key = 90;
    test::WriteBytes(dir_.file("map.rsc"), test::SmallClassifier().Build());
    path_ = test::WriteSheetMap(dir_.path(), "valley.map", l, {first, second});
    doc_ = mapOpenDataUn(U(path_).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  // The register of a transverse Mercator with its axis at 40 degrees (the
  // source's points lie within 2.5 degrees of it).
  MAPREGISTEREX Axis40() {
    MAPREGISTEREX reg{};
    LISTREGISTER sheet{};
    EXPECT_EQ(mapGetSiteInfoPro(doc_, doc_, &reg, &sheet, nullptr, 1) != 0, true);
    reg.AxisMeridian = 40 * kDeg;
    std::memset(reg.Name, 0, sizeof reg.Name);
    reg.Scale = 1;
    return reg;
  }
  struct Object {
    int sheet, key;
    std::vector<DOUBLEPOINT> points;
  };
  static std::vector<Object> Objects(HMAP doc, HSITE site = 0) {
    std::vector<Object> out;
    HOBJ obj = mapCreateSiteObject(doc, site, 0x7FFC7FFC, 0);
    for (int sheet = 1; sheet <= mapGetSiteListCount(doc, site); ++sheet)
      for (int n = 1; n <= mapGetSiteObjectCountInList(doc, site, sheet); ++n) {
        if (!mapReadObjectByNumberEx(doc, site, obj, sheet, n)) continue;
        Object o{sheet, mapObjectKey(obj), {}};
        for (int k = 1; k <= mapPointCount(obj, 0); ++k) {
          DOUBLEPOINT p{};
          mapGetPlanePoint(obj, &p, k, 0);
          o.points.push_back(p);
        }
        out.push_back(o);
      }
    mapFreeObject(obj);
    return out;
  }
  // Closes the document, opens the map at `path` afresh and compares its
  // objects with `expected`: keys, point counts and points within 1e-6 m.
  void ExpectReopenedAs(const std::string& path, const std::vector<Object>& expected) {
    mapCloseData(doc_);
    doc_ = 0;
    HMAP reopened = mapOpenDataUn(U(path).c_str(), 0);
    ASSERT_NE(reopened, 0);
    const std::vector<Object> after = Objects(reopened);
    mapCloseData(reopened);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(after[i].key, expected[i].key);
      ASSERT_EQ(after[i].points.size(), expected[i].points.size());
      for (size_t n = 0; n < expected[i].points.size(); ++n) {
        EXPECT_NEAR(after[i].points[n].X, expected[i].points[n].X, 1e-6);
        EXPECT_NEAR(after[i].points[n].Y, expected[i].points[n].Y, 1e-6);
      }
    }
  }
  // A user map beside the main map in its folder, with the same classifier
  // file: one sheet of two lines.
  std::string WriteUserMap() {
    PassportLayout l;
    l.mapName = l.wideMapName = "East";
    l.rscName = l.wideRscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    test::SetUtm(l, 39);
    l.sheets = {test::SheetFilesLayout("east")};
    l.sheets[0].nomenclature = l.sheets[0].wideNomenclature = "East";
    const double frame[4] = {5001000, 401000, 5008000, 408000};
    for (int k = 0; k < 4; ++k) l.sheets[0].frame[k] = frame[k];
    std::vector<SheetObjectLayout> objects(2);
    objects[0].points = {5001100, 401100, 5001200, 401200, 5007000, 407000};
    objects[0].key = 5;
    objects[1].points = {5002300, 402300, 5002400, 402400};
    objects[1].key = 6;
    return test::WriteSheetMap(dir_.path(), "east.sit", l, {objects});
  }
  std::string path_;
  HMAP doc_ = 0;
};

TEST_F(MapTransform, OntoAnotherAxisAgreesWithCs2cs) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  const std::vector<Object> before = Objects(doc_);
  ASSERT_EQ(before.size(), 3u);
  MAPREGISTEREX reg = Axis40();
  // Another folder: the new sheets take their file names from the source's.
  const std::string target = dir_.file("out/zone38.map");
  ASSERT_EQ(mapTransformationMap(doc_, doc_, U(target).c_str(), &reg, nullptr, nullptr), 1);
  EXPECT_STREQ(reg.Name, "Valley of the long river");
  EXPECT_EQ(reg.Scale, 10000);
  HMAP result = mapOpenDataUn(U(target).c_str(), 0);
  ASSERT_NE(result, 0);
  EXPECT_EQ(mapGetListCount(result), 2);
  const std::vector<Object> after = Objects(result);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].sheet, before[i].sheet);
    EXPECT_EQ(after[i].key, before[i].key);
    ASSERT_EQ(after[i].points.size(), before[i].points.size());
    for (size_t k = 0; k < before[i].points.size(); ++k) {
      double east = 0, north = 0;
      ASSERT_TRUE(test::Cs2csPoint("+proj=utm +zone=37 +datum=WGS84", "+proj=tmerc +lon_0=40 +k=0.9996 +x_0=500000 +datum=WGS84",
                                   before[i].points[k].Y, before[i].points[k].X, &east, &north));
      EXPECT_NEAR(after[i].points[k].X, north, 0.001);
      EXPECT_NEAR(after[i].points[k].Y, east, 0.001);
    }
  }
  mapCloseData(result);
  // The source is untouched.
  EXPECT_EQ(Objects(doc_).size(), before.size());
}

// Onto the Krassowsky ellipsoid with a datum shift of three translations
// (given as seven parameters): within a metre of cs2cs with the same shift.
TEST_F(MapTransform, AcrossADatumShiftAgreesWithCs2cs) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  const std::vector<Object> before = Objects(doc_);
  MAPREGISTEREX reg = Axis40();
  reg.EllipsoideKind = 1;
  DATUMPARAM datum{};
  datum.DX = 23.92;
  datum.DY = -141.27;
  datum.DZ = -80.9;
  datum.Count = 7;
  const std::string target = dir_.file("out/shifted.map");
  ASSERT_EQ(mapTransformationMap(doc_, doc_, U(target).c_str(), &reg, &datum, nullptr), 1);
  HMAP result = mapOpenDataUn(U(target).c_str(), 0);
  ASSERT_NE(result, 0);
  const std::vector<Object> after = Objects(result);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    for (size_t k = 0; k < before[i].points.size() && k < after[i].points.size(); ++k) {
      double east = 0, north = 0;
      ASSERT_TRUE(test::Cs2csPoint("+proj=utm +zone=37 +datum=WGS84",
                                   "+proj=tmerc +lon_0=40 +k=0.9996 +x_0=500000 +ellps=krass "
                                   "+towgs84=23.92,-141.27,-80.9,0,0,0,0",
                                   before[i].points[k].Y, before[i].points[k].X, &east, &north));
      EXPECT_NEAR(after[i].points[k].X, north, 1.0);
      EXPECT_NEAR(after[i].points[k].Y, east, 1.0);
    }
  mapCloseData(result);
}

TEST_F(MapTransform, InPlaceUsesAndRemovesItsWorkFolder) {
  MAPREGISTEREX reg = Axis40();
  char folder[32];
  std::snprintf(folder, sizeof folder, "TRM%u", uint32_t(uint64_t(doc_)));
  ASSERT_EQ(mapTransformationMap(doc_, 0, nullptr, &reg, nullptr, nullptr), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_.file(folder)));
  MAPREGISTEREX now{};
  ASSERT_NE(mapGetSiteInfoPro(doc_, doc_, &now, nullptr, nullptr, 1), 0);
  EXPECT_NEAR(now.AxisMeridian, 40 * kDeg, 1e-12);
  const std::vector<Object> after = Objects(doc_);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].key, 71);
  EXPECT_EQ(after[2].sheet, 2);
}

// Every file below the scratch folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      out[name + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    out[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// Every file of the scratch folder is still there with its bytes, and no
// other file came; the logs are passed over when they may record the map's
// closing and opening again.
void ExpectSameFiles(const std::filesystem::path& root, const std::map<std::string, std::string>& files,
                     bool logs = true) {
  const std::map<std::string, std::string> now = FolderBytes(root);
  ASSERT_EQ(now.size(), files.size());
  for (const auto& [name, bytes] : files) {
    auto it = now.find(name);
    ASSERT_NE(it, now.end()) << name;
    if (logs || name.rfind("LOG/", 0) != 0) {
      ASSERT_TRUE(it->second == bytes) << name << " changed";
    }
  }
}

// The in-place form made to fail at its first, second, ... write: each
// failure answers 0 and leaves every file of the folder as it was, byte for
// byte, with no work folder or staged file behind, and the document still
// reads the source's objects; the first run that gets through leaves files
// with the points of a transformation into a new map.
TEST_F(MapTransform, InPlaceFailingAtAnyWriteLeavesTheSourceAsItWas) {
  const std::vector<Object> before = Objects(doc_);
  MAPREGISTEREX reg = Axis40();
  const std::string reference = dir_.file("reference/valley.map");
  ASSERT_EQ(mapTransformationMap(doc_, doc_, U(reference).c_str(), &reg, nullptr, nullptr), 1);
  HMAP made = mapOpenDataUn(U(reference).c_str(), 0);
  ASSERT_NE(made, 0);
  const std::vector<Object> expected = Objects(made);
  mapCloseData(made);
  std::filesystem::remove_all(dir_.file("reference"));
  const std::map<std::string, std::string> files = FolderBytes(dir_.path());

  int failed = 0, result = 0;
  for (int k = 1; k <= 3000 && !result; ++k) {
    SCOPED_TRACE(k);
    reg = Axis40();
    SetWriteFault(WriteFault::kFail, k);
    result = mapTransformationMap(doc_, 0, nullptr, &reg, nullptr, nullptr);
    ClearWriteFault();
    if (result) break;
    ++failed;
    ExpectSameFiles(dir_.path(), files);
    if (HasFatalFailure()) return;
    const std::vector<Object> still = Objects(doc_);
    ASSERT_EQ(still.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      ASSERT_EQ(still[i].key, before[i].key);
      ASSERT_EQ(still[i].points.size(), before[i].points.size());
      for (size_t n = 0; n < before[i].points.size(); ++n) {
        EXPECT_EQ(still[i].points[n].X, before[i].points[n].X);
        EXPECT_EQ(still[i].points[n].Y, before[i].points[n].Y);
      }
    }
  }
  ASSERT_EQ(result, 1);
  EXPECT_GT(failed, 0);
  // The map's files read afresh (the document shows them in its own system).
  ExpectReopenedAs(path_, expected);
}

// A user map in the main map's folder sharing its classifier file, which
// the main map holds open: the user map is rewritten whole in its new
// system, as a new map of it would be, and its work folder removed.
TEST_F(MapTransform, InPlaceAUserMapBesideTheMainMapSharingItsClassifier) {
  const std::string east = WriteUserMap();
  HSITE site = mapOpenSiteForMapExUn(doc_, U(east).c_str(), 0, 0);
  ASSERT_NE(site, 0);
  const std::vector<Object> before = Objects(doc_, site);
  ASSERT_EQ(before.size(), 2u);
  MAPREGISTEREX reg = Axis40();
  const std::string reference = dir_.file("reference/east.sit");
  ASSERT_EQ(mapTransformationMap(doc_, site, U(reference).c_str(), &reg, nullptr, nullptr), 1);
  HMAP made = mapOpenDataUn(U(reference).c_str(), 0);
  ASSERT_NE(made, 0);
  const std::vector<Object> expected = Objects(made);
  mapCloseData(made);
  std::filesystem::remove_all(dir_.file("reference"));
  const std::vector<unsigned char> rsc = test::ReadBytes(dir_.file("map.rsc"));

  reg = Axis40();
  char folder[32];
  std::snprintf(folder, sizeof folder, "TRM%u", uint32_t(uint64_t(doc_)));
  ASSERT_EQ(mapTransformationMap(doc_, site, nullptr, &reg, nullptr, nullptr), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_.file(folder)));
  MAPREGISTEREX now{};
  ASSERT_NE(mapGetSiteInfoPro(doc_, site, &now, nullptr, nullptr, 1), 0);
  EXPECT_NEAR(now.AxisMeridian, 40 * kDeg, 1e-12);
  // The shared classifier is as it was, and the main map still reads.
  EXPECT_TRUE(test::ReadBytes(dir_.file("map.rsc")) == rsc);
  EXPECT_EQ(Objects(doc_).size(), 3u);
  // The user map's files read afresh hold the transformed points.
  ExpectReopenedAs(east, expected);
}

// The same user map whose head file another program holds open, so that
// it cannot be replaced: the call answers 0 and every file of the folder
// is as it was, with no work folder or staged file behind (the map's logs
// aside, which record its closing and opening again).
TEST_F(MapTransform, InPlaceAUserMapThatCannotBeReplacedIsLeftAsItWas) {
  const std::string east = WriteUserMap();
  // Read and closed once in the document, so that its passport holds what
  // the library keeps in it (counts, the code table).
  HSITE site = mapOpenSiteForMapExUn(doc_, U(east).c_str(), 0, 0);
  ASSERT_NE(site, 0);
  const std::vector<Object> before = Objects(doc_, site);
  ASSERT_NE(mapCloseSiteForMap(doc_, site), 0);
  site = mapOpenSiteForMapExUn(doc_, U(east).c_str(), 0, 0);
  ASSERT_NE(site, 0);
  ASSERT_EQ(Objects(doc_, site).size(), before.size());
  HANDLE held = OpenFile(U(dir_.file("east.hdr")), kAccessRead, kShareRead | kShareWrite, kOpenExisting);
  ASSERT_NE(held, HANDLE(0));
  const std::map<std::string, std::string> files = FolderBytes(dir_.path());
  MAPREGISTEREX reg = Axis40();
  EXPECT_EQ(mapTransformationMap(doc_, site, nullptr, &reg, nullptr, nullptr), 0);
  CloseFile(held);
  ExpectSameFiles(dir_.path(), files, false);
  const std::vector<Object> still = Objects(doc_, site);
  ASSERT_EQ(still.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(still[i].key, before[i].key);
    ASSERT_EQ(still[i].points.size(), before[i].points.size());
    for (size_t n = 0; n < before[i].points.size(); ++n) EXPECT_EQ(still[i].points[n].X, before[i].points[n].X);
  }
}

// A deleted object comes over deleted, and the new map's counts follow the
// marks: the live count of the map and the deleted count of each sheet are
// the source's, and every object keeps its number.
TEST_F(MapTransform, DeletedObjectsKeepTheirMarkAndTheCounts) {
  ASSERT_EQ(mapDeleteSiteObjectByNumber(doc_, 0, 1), 1);
  ASSERT_EQ(mapGetSiteRealObjectCount(doc_, 0), 2);
  MAPREGISTEREX reg = Axis40();
  const std::string target = dir_.file("out/deleted.map");
  ASSERT_EQ(mapTransformationMap(doc_, 0, U(target).c_str(), &reg, nullptr, nullptr), 1);
  HMAP result = mapOpenDataUn(U(target).c_str(), 0);
  ASSERT_NE(result, 0);
  EXPECT_EQ(mapGetSiteRealObjectCount(result, 0), mapGetSiteRealObjectCount(doc_, 0));
  EXPECT_EQ(mapGetSiteObjectCount(result, 0), mapGetSiteObjectCount(doc_, 0));
  TMap& made = MapOfDocument(result, 0)->Map();
  TMap& source = MapOfDocument(doc_, 0)->Map();
  for (int sheet = 1; sheet <= 2; ++sheet) {
    SCOPED_TRACE(sheet);
    ASSERT_NE(made.GetListDesc(sheet), nullptr);
    EXPECT_EQ(made.GetListDesc(sheet)->DeletedCount, source.GetListDesc(sheet)->DeletedCount);
    EXPECT_EQ(mapGetSiteObjectCountInList(result, 0, sheet), mapGetSiteObjectCountInList(doc_, 0, sheet));
  }
  HOBJ obj = mapCreateSiteObject(result, 0, 0x7FFC7FFC, 0);
  const int keys[] = {71, 72};
  for (int n = 1; n <= 2; ++n) {
    ASSERT_NE(mapReadObjectByNumber(result, 0, obj, 1, n), 0) << n;
    EXPECT_EQ(mapObjectKey(obj), keys[n - 1]);
    EXPECT_EQ(ObjectOf(obj)->Desc().Cancel(), n == 1 ? 1 : 0) << n;
  }
  mapFreeObject(obj);
  mapCloseData(result);
}

// A map opened only for reading is not rewritten in place: the call
// answers 0 and every file of the folder is as it was.
TEST_F(MapTransform, InPlaceARefusedReadOnlyMapIsLeftAsItWas) {
  mapCloseData(doc_);
  int32_t error = 0;
  doc_ = mapOpenAnyData(U(path_).c_str(), int(0x80000000u), &error);
  ASSERT_NE(doc_, 0) << error;
  const std::vector<Object> before = Objects(doc_);
  const std::map<std::string, std::string> files = FolderBytes(dir_.path());
  MAPREGISTEREX reg = Axis40();
  EXPECT_EQ(mapTransformationMap(doc_, 0, nullptr, &reg, nullptr, nullptr), 0);
  EXPECT_EQ(mapTransformationMap(doc_, doc_, nullptr, &reg, nullptr, nullptr), 0);
  ExpectSameFiles(dir_.path(), files);
  MAPREGISTEREX still{};
  ASSERT_NE(mapGetSiteInfoPro(doc_, doc_, &still, nullptr, nullptr, 1), 0);
  EXPECT_NEAR(still.AxisMeridian, 39 * kDeg, 1e-12);
  EXPECT_EQ(Objects(doc_).size(), before.size());
  // Into a new map it is still read.
  reg = Axis40();
  EXPECT_EQ(mapTransformationMap(doc_, 0, U(dir_.file("out/copy.map")).c_str(), &reg, nullptr, nullptr), 1);
}

TEST_F(MapTransform, RefusalsLeaveTheSourceWhole) {
  MAPREGISTEREX reg = Axis40();
  EXPECT_EQ(mapTransformationMap(0, 0, u"x.map", &reg, nullptr, nullptr), 0);
  EXPECT_EQ(mapTransformationMap(doc_, 0, u"x.map", nullptr, nullptr, nullptr), 0);
  // Onto the source's own name.
  EXPECT_EQ(mapTransformationMap(doc_, 0, U(path_).c_str(), &reg, nullptr, nullptr), 0);
  // Into a folder that cannot be made (below a file).
  EXPECT_EQ(mapTransformationMap(doc_, 0, U(dir_.file("map.rsc/x.map")).c_str(), &reg, nullptr, nullptr), 0);
  EXPECT_EQ(Objects(doc_).size(), 3u);
}

}  // namespace
}  // namespace kst
