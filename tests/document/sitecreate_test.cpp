// Creating user maps through the document: new documents around a
// temporary or a named user map, the differences between the 8-bit and the
// UTF-16 creators, user maps appended to an open document in its system,
// and the refusals with nothing left on disk.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "doc_fixture.h"
#include "document/kst_site.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
// Converts degrees to radians, the unit in which the map records hold angles: 39 degrees becomes
// about 0.6807.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Fixture for the creation tests. Maps go into the test's own directory, so comparing two listings
// of it shows whether a refused call left a file behind or removed one.
class SiteCreate : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The classifier must exist before a test body runs, because the creators fail without it; the
    // failure test names a file that does not exist to show this.
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    rsc_ = dir_.file("map.rsc");
  }
  // Lists every entry below the directory, subfolders included, by relative path. Comparing two
  // such sets finds added and removed entries but not changed contents.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
      names.insert(fs::relative(entry.path(), dir_.path()).string());
    return names;
  }
  // Reaches past the C interface to the main map's storage, so the pointer is used only while the
  // document is open.
  static TMapStorage* Storage(HMAP h) { return Doc(h)->mainMap.GetStorage(); }
  // Site 0 stands for the main map. The record starts zeroed and the call's result is not checked
  // here, so a test sees a failure as unexpected field values.
  static MAPREGISTEREX Register(HMAP h, HSITE site = 0) {
    MAPREGISTEREX reg{};
    mapGetSiteInfoPro(h, site, &reg, nullptr, nullptr, 1);
    return reg;
  }
  // Builds a record the 8-bit creator accepts: Length has to be the record's real size. A scale of
  // 0 asks for the default, 100000. The name is copied without a bounds check, so callers pass
  // short ones.
  static SITEPARMEX Record(const char* name, int scale) {
    SITEPARMEX parm{};
    parm.Length = sizeof parm;
    std::strcpy(parm.Name, name);
    parm.MapType = 16;
    parm.Scale = scale;
    return parm;
  }
  std::string rsc_;
};

TEST_F(SiteCreate, ShortRecordOrNoneNamesTheMap) {
  // A stale error code is planted first, so the later 0 proves that a successful creation clears
  // it.
  SetAccessError(12345);
  HMAP h = mapCreateSite(dir_.file("plain.sit").c_str(), rsc_.c_str(), nullptr);
  ASSERT_NE(h, 0);
  EXPECT_EQ(mapGetAccessError(), 0);
  EXPECT_STREQ(Register(h).Name, "No name");
  EXPECT_EQ(mapGetMapScale(h), 100000);
  EXPECT_EQ(Register(h).DeviceCapability, 1);
  mapCloseData(h);

  SITEPARM parm{};
  parm.Length = sizeof parm;
  // Filling the whole field leaves no terminating zero, so the creator has to bound the copy
  // itself. The name comes back as 31 letters.
  std::memset(parm.Name, 'q', sizeof parm.Name);  // unterminated
  parm.MapType = 16;
  parm.Scale = 25000;
  h = mapCreateSite(dir_.file("short.sit").c_str(), rsc_.c_str(), &parm);
  ASSERT_NE(h, 0);
  EXPECT_EQ(std::string(Register(h).Name), std::string(31, 'q'));
  EXPECT_EQ(mapGetMapScale(h), 25000);
  mapCloseData(h);

  // Taken after both successful creations, so the comparison at the end covers only the refused
  // calls.
  const std::set<std::string> before = Files();
  // None of these is the size of the record. The refusal must come before any file is made, and
  // the error is cleared in each round so that 60040 comes from that round's call.
  for (int length : {0, 81, 328}) {
    parm.Length = length;
    SetAccessError(0);
    EXPECT_EQ(mapCreateSite(dir_.file("wrong.sit").c_str(), rsc_.c_str(), &parm), 0) << length;
    EXPECT_EQ(mapGetAccessError(), 60040) << length;
  }
  EXPECT_EQ(Files(), before);
}

// The 8-bit creator writes the default scale back and makes ".sit" files;
// the UTF-16 one leaves its record alone and makes one ".sitx" file for
// such a name.
TEST_F(SiteCreate, AnsiAndWideFormsDiffer) {
  SITEPARMEX ansi = Record("Plan", 0);
  HMAP a = mapCreateSiteEx(dir_.file("x.sit").c_str(), rsc_.c_str(), &ansi);
  ASSERT_NE(a, 0);
  // The record went in with scale 0; the value used is written into the caller's copy.
  EXPECT_EQ(ansi.Scale, 100000);
  EXPECT_EQ(Storage(a)->IsSitXActive(), 0);
  EXPECT_STREQ(Register(a).Name, "Plan");
  mapCloseData(a);
  EXPECT_TRUE(fs::exists(dir_.file("x.sit")));

  SITEPARMEXUN wide{};
  wide.Length = 1;  // any length
  // Four letters and the terminating zero, two bytes each, make 10 bytes.
  std::memcpy(wide.Name, u"План", 10);
  wide.MapType = 16;
  // A byte copy from before the call. The scale stays 0 in the caller's record even though the map
  // itself gets 100000.
  const SITEPARMEXUN copy = wide;
  HMAP w = mapCreateSiteUn(U(dir_.file("x.SITX")).c_str(), U(rsc_).c_str(), &wide);
  ASSERT_NE(w, 0);
  EXPECT_EQ(std::memcmp(&wide, &copy, sizeof wide), 0);
  EXPECT_EQ(mapGetMapScale(w), 100000);
  EXPECT_EQ(Storage(w)->IsSitXActive(), 1);
  WCHAR name[64] = {};
  // The buffer size is passed in bytes, not in characters.
  EXPECT_NE(mapGetSiteNameUn(w, 0, name, sizeof name), 0);
  EXPECT_EQ(std::u16string(name), u"План");
  mapCloseData(w);
  EXPECT_TRUE(fs::exists(dir_.file("x.SITX")));
  // A separate header could be named by appending to the full name or by replacing the extension;
  // the sum is 0 only if neither exists.
  EXPECT_EQ(Files().count("x.SITX.hdr") + Files().count("x.hdr"), 0u);

  // The 8-bit creator makes the passport and sheet files under such a name
  // too, and the map opens again as one.
  SITEPARMEX plain = Record("Plan", 0);
  HMAP p = mapCreateSiteEx(dir_.file("p.SITX").c_str(), rsc_.c_str(), &plain);
  ASSERT_NE(p, 0);
  EXPECT_EQ(Storage(p)->IsSitXActive(), 0);
  mapCloseData(p);
  EXPECT_EQ(Files().count("p.SITX"), 1u);
  EXPECT_EQ(Files().count("p.shd"), 1u) << "sheet files beside the passport";
  // Opening again shows that the storage form is recognised from the file and not from its
  // extension: the name ends in SITX, yet the map is still not a single-file one.
  p = mapOpenData(dir_.file("p.SITX").c_str(), 0);
  ASSERT_NE(p, 0);
  EXPECT_EQ(Storage(p)->IsSitXActive(), 0);
  EXPECT_EQ(mapGetListCount(p), 1);
  mapCloseData(p);

  SITEPARMEX wrong = Record("Plan", 0);
  wrong.Length = 80;
  SetAccessError(0);
  EXPECT_EQ(mapCreateSiteEx(dir_.file("y.sit").c_str(), rsc_.c_str(), &wrong), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  // The length is checked before the default is written back: a refused record keeps its 0, where
  // the accepted one above was changed to 100000.
  EXPECT_EQ(wrong.Scale, 0);
}

// The ellipsoid kind of the record: the 8-bit form takes it whenever it is
// above 0, the UTF-16 form only for map types 2, 12 and 16.
TEST_F(SiteCreate, EllipsoidKindOfTheRecord) {
  // One creation: the map type, which creator is used, and whether the ellipsoid kind in the
  // record should reach the map.
  struct Case {
    int mapType;
    bool wide;
    bool taken;
  };
  // Type 16 is taken by both forms. Type 19 separates them: the 8-bit creator keeps kind 1, the
  // UTF-16 one must give some other kind.
  const Case cases[] = {{16, false, true}, {16, true, true}, {19, false, true}, {19, true, false}};
  int n = 0;
  for (const Case& c : cases) {
    // The counter advances while the name is built, so failure messages show one more than the
    // file's number: e0.sit is reported as 1.
    const std::string file = dir_.file("e" + std::to_string(n++) + ".sit");
    HMAP h = 0;
    if (c.wide) {
      SITEPARMEXUN parm{};
      parm.MapType = c.mapType;
      parm.EllipsoideKind = 1;
      h = mapCreateSiteUn(U(file).c_str(), U(rsc_).c_str(), &parm);
    } else {
      SITEPARMEX parm = Record("E", 0);
      parm.MapType = c.mapType;
      parm.EllipsoideKind = 1;
      h = mapCreateSiteEx(file.c_str(), rsc_.c_str(), &parm);
    }
    ASSERT_NE(h, 0) << n;
    EXPECT_EQ(Register(h).EllipsoideKind == 1, c.taken) << n;
    mapCloseData(h);
  }
}

// Two kinds of failure are told apart by code: 60006 when the files cannot be made, 60040 when the
// arguments are refused. One listing at the end covers all the calls.
TEST_F(SiteCreate, FailedCreationReportsAndLeavesNothing) {
  const std::set<std::string> before = Files();
  SITEPARMEX parm = Record("Gone", 0);
  SetAccessError(0);
  // A missing classifier: the map files cannot be made.
  EXPECT_EQ(mapCreateSiteEx(dir_.file("gone.sit").c_str(), dir_.file("none.rsc").c_str(), &parm), 0);
  EXPECT_EQ(mapGetAccessError(), 60006);
  SITEPARMEXUN wide{};
  wide.MapType = 16;
  SetAccessError(0);
  EXPECT_EQ(mapCreateSiteUn(U(dir_.file("gone.sitx")).c_str(), U(dir_.file("none.rsc")).c_str(), &wide), 0);
  EXPECT_EQ(mapGetAccessError(), 60006);
  // A negative scale is refused as an argument, unlike 0, which selects the default.
  parm.Scale = -5;
  SetAccessError(0);
  EXPECT_EQ(mapCreateSiteEx(dir_.file("neg.sit").c_str(), rsc_.c_str(), &parm), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  SetAccessError(0);
  EXPECT_EQ(mapCreateSiteEx(nullptr, rsc_.c_str(), &parm), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_EQ(mapCreateSiteUn(U(dir_.file("n.sit")).c_str(), U(rsc_).c_str(), nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_EQ(Files(), before);
}

TEST_F(SiteCreate, TemporaryMainMaps) {
  SetAccessError(0);
  EXPECT_EQ(mapCreateTempSiteUn(nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  HMAP h = mapCreateTempSite(rsc_.c_str());
  ASSERT_NE(h, 0);
  EXPECT_EQ(Storage(h)->IsTempMap(), 1);
  EXPECT_EQ(mapGetMapScale(h), 100000);
  // The name is copied before closing, because the document it is read from is gone afterwards.
  // The file must exist while the map is open and vanish when it closes.
  const std::u16string file = Doc(h)->mainMap.FileName();
  EXPECT_TRUE(FileExists(file));
  mapCloseData(h);
  EXPECT_FALSE(FileExists(file));

  MAPREGISTEREX reg = Register(0);
  reg.Length = 0;
  EXPECT_EQ(mapCreateTempSiteExUn(U(rsc_).c_str(), &reg, nullptr, nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  TMapRegister utm(11);
  // Starts from a filled register of type 11, then overrides the scale and the axis. Length is set
  // explicitly because the creator refuses a record whose Length is 0.
  MAPREGISTEREX given = utm;
  given.Length = sizeof given;
  given.Scale = 50000;
  given.AxisMeridian = 39 * kDeg;
  DATUMPARAM datum{};
  datum.DX = 24;
  datum.Count = 3;
  h = mapCreateTempSiteExUn(U(rsc_).c_str(), &given, &datum, nullptr);
  ASSERT_NE(h, 0);
  EXPECT_EQ(mapGetMapType(h), 11);
  EXPECT_EQ(mapGetMapScale(h), 50000);
  // The datum passed beside the register must arrive in the map itself.
  EXPECT_EQ(Doc(h)->mainMap.Map().GetMapDatum()->DX, 24);
  mapCloseData(h);
}

// A user map appended to a document takes the main map's system whatever
// the record names; a second one of the same name gives the first's handle.
TEST_F(SiteCreate, AppendedUserMapTakesTheMainMapsSystem) {
  HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  SITEPARM parm{};
  parm.Length = sizeof parm;
  std::strcpy(parm.Name, "Notes");
  // Differs on purpose from the main map's type 11, so the check below shows which of the two
  // wins.
  parm.MapType = 5;
  const std::string site = dir_.file("notes.sit");
  HSITE a = mapCreateAndAppendSite(doc, site.c_str(), rsc_.c_str(), &parm);
  ASSERT_NE(a, 0);
  // User maps are numbered from 1, and the handle found by number is the one the creator returned.
  EXPECT_EQ(mapGetSiteIdent(doc, 1), a);
  const MAPREGISTEREX reg = Register(doc, a);
  EXPECT_EQ(reg.MapType, 11);
  EXPECT_NEAR(reg.AxisMeridian, 39 * kDeg, 1e-12);
  EXPECT_EQ(reg.Scale, 100000);
  EXPECT_STREQ(reg.Name, "Notes");
  // Creating the same file again adds no second entry: the old handle comes back and the count
  // stays 1.
  EXPECT_EQ(mapCreateAndAppendSite(doc, site.c_str(), rsc_.c_str(), &parm), a);
  EXPECT_EQ(mapGetSiteCount(doc), 1);

  SetAccessError(0);
  EXPECT_EQ(mapCreateAndAppendSite(doc, site.c_str(), rsc_.c_str(), nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_EQ(mapCreateAndAppendSite(0, site.c_str(), rsc_.c_str(), &parm), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);

  SITEPARMEXUN wide{};
  std::memcpy(wide.Name, u"Сетка", 12);
  // Only the system is taken from the main map; a scale given in the record is kept.
  wide.Scale = 25000;
  HSITE b = mapCreateAndAppendSiteUn(doc, U(dir_.file("grid.sitx")).c_str(), U(rsc_).c_str(), &wide);
  ASSERT_NE(b, 0);
  EXPECT_EQ(Register(doc, b).Scale, 25000);
  EXPECT_EQ(Register(doc, b).MapType, 11);
  // A site handle is the address of its chain entry, which is how the test reaches the map behind
  // it.
  EXPECT_EQ(static_cast<SITCHAIN*>(reinterpret_cast<void*>(b))->map.GetStorage()->IsSitXActive(), 1);

  // This form takes no record, so the map is named after its file without folder and extension:
  // roads.sit gives "roads".
  HSITE c = mapCreateAndAppendSiteForMap(doc, dir_.file("roads.sit").c_str(), rsc_.c_str());
  ASSERT_NE(c, 0);
  EXPECT_STREQ(Register(doc, c).Name, "roads");
  HSITE d = mapCreateAndAppendSiteForMapUn(doc, U(dir_.file("wells.sitx")).c_str(), U(rsc_).c_str(), 1);
  ASSERT_NE(d, 0);
  EXPECT_EQ(Register(doc, d).MapType, 11);
  EXPECT_EQ(static_cast<SITCHAIN*>(reinterpret_cast<void*>(d))->map.GetStorage()->IsSitXActive(), 1);
  WCHAR nomenclature[64] = {};
  EXPECT_GT(mapGetSiteNomenclatureUn(doc, d, 1, nomenclature, sizeof nomenclature), 0);
  EXPECT_EQ(std::u16string(nomenclature), u"wells");
  // Notes, grid, roads and wells: the repeated creation and the refused calls added nothing.
  EXPECT_EQ(mapGetSiteCount(doc), 4);
  SetAccessError(0);
  EXPECT_EQ(mapCreateAndAppendSiteForMapUn(doc, nullptr, U(rsc_).c_str(), 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  mapCloseData(doc);
}

TEST_F(SiteCreate, AppendedTemporaryUserMapTakesTheMainMapsClassifier) {
  HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapCreateAndAppendTempSiteUn(0, nullptr), 0);
  // With no classifier named, the new map uses the main map's, which the file name comparison
  // below confirms.
  HSITE t = mapCreateAndAppendTempSiteUn(doc, nullptr);
  ASSERT_NE(t, 0);
  TDocMap& map = static_cast<SITCHAIN*>(reinterpret_cast<void*>(t))->map;
  EXPECT_EQ(map.GetStorage()->IsTempMap(), 1);
  char16_t rsc[1024] = {};
  ASSERT_TRUE(map.Map().GetRscFileName(rsc, sizeof rsc));
  EXPECT_TRUE(SameNameNoCase(std::u16string_view(rsc), U(rsc_)));
  HSITE t2 = mapCreateAndAppendTempSite(doc, rsc_.c_str());
  ASSERT_NE(t2, 0);
  // Unlike a named user map, a temporary one is new each time, even with the same classifier.
  EXPECT_NE(t2, t);
  EXPECT_EQ(mapGetSiteCount(doc), 2);
  mapCloseData(doc);
}

// A main map without geodetic support gives its user map no datum and
// no ellipsoid: the user map has no geodetic support either.
TEST_F(SiteCreate, UserMapOfAPlaneMainMapHasNoDatum) {
  PLANECREATEPARM plane{};
  plane.Scale = 5000;
  std::strcpy(plane.List.Nomenclature, "P");
  std::strcpy(plane.List.FileName, "yard");
  // The fields left at zero complete a square: (0, 0), (200, 0), (200, 200), (0, 200).
  plane.List.X2 = plane.List.X3 = 200, plane.List.Y3 = plane.List.Y4 = 200;
  HMAP doc = mapCreatePlane(dir_.file("yard.map").c_str(), rsc_.c_str(), &plane);
  ASSERT_NE(doc, 0);
  DATUMPARAM datum{};
  EXPECT_EQ(mapGetSiteDatum(doc, 0, &datum), 0);
  HSITE site = mapCreateAndAppendSiteForMapUn(doc, U(dir_.file("marks.sit")).c_str(), U(rsc_).c_str(), 0);
  ASSERT_NE(site, 0);
  // Type and scale both come from the plane main map, since this call passes neither.
  EXPECT_EQ(Register(doc, site).MapType, 5);
  EXPECT_EQ(Register(doc, site).Scale, 5000);
  EXPECT_EQ(mapGetSiteDatum(doc, site, &datum), 0);
  EXPECT_EQ(mapIsSiteSitX(doc, site), 0);
  mapCloseData(doc);
}

// A document that the list of open documents refuses takes its new map
// files with it and reports 60020. Sets the process's document limit, so
// it runs last.
TEST_F(SiteCreate, ZzRefusedDocumentRemovesTheCreatedFiles) {
  // Leaves room for one more document above those already open. The loop then opens the same map
  // until a call is refused, with 64 as an upper bound.
  mapSetMaxOpenDataCount(DocumentList().Count() + 1);
  std::vector<HMAP> open;
  const std::u16string map = U(Map());
  for (int n = 0; n < 64; ++n) {
    HMAP h = mapOpenDataUn(map.c_str(), 0);
    if (!h) break;
    open.push_back(h);
  }
  ASSERT_FALSE(open.empty());
  // Taken once the list is full, so that only the refused creations can change it.
  const std::set<std::string> before = Files();
  SetAccessError(0);
  SITEPARMEX parm = Record("Refused", 0);
  EXPECT_EQ(mapCreateSiteEx(dir_.file("refused.sit").c_str(), rsc_.c_str(), &parm), 0);
  EXPECT_EQ(mapGetAccessError(), 60020);
  // A valid register from an open document, so the refusal comes from the document limit and not
  // from the record.
  MAPREGISTEREX reg = Register(open[0]);
  LISTREGISTER sheet{};
  std::strcpy(sheet.Nomenclature, "R-1");
  // With the next line this makes a square sheet of 1000 m: X 5000000 to 5001000, Y 400000 to
  // 401000.
  sheet.X2 = sheet.X3 = 5001000, sheet.Y3 = sheet.Y4 = 401000;
  sheet.X1 = sheet.X4 = 5000000, sheet.Y1 = sheet.Y2 = 400000;
  SetAccessError(0);
  EXPECT_EQ(mapCreateMapPro(U(dir_.file("refused.map")).c_str(), U(rsc_).c_str(), &reg, &sheet, nullptr, nullptr,
                            nullptr, 0),
            0);
  EXPECT_EQ(mapGetAccessError(), 60020);
  SetAccessError(0);
  EXPECT_EQ(mapCreateTempSite(rsc_.c_str()), 0);
  EXPECT_EQ(mapGetAccessError(), 60020);
  EXPECT_EQ(Files(), before);
  for (HMAP h : open) mapCloseData(h);
}

}  // namespace
}  // namespace kst::test
