// Feature collections read into user maps: our own GeoJSON, GML and WFS
// exports of a map come back as the same objects (codes, WGS 84 points to
// 1e-8 degrees, semantics, label texts); WFS transactions insert, replace
// and delete by rid; files written by ogr2ogr import with the coordinates
// ogrinfo shows; the load report is JSON with its codes; frames,
// classifier names, progress and damaged texts. ogr2ogr, ogrinfo and
// python3's json module are the outside judges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/edit_map.h"
#include "common/epsg_tables.h"
#include "common/gml_schema.h"
#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "formats/kst_gml_feature.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"

namespace kst::test {
namespace {

// Converts to UTF-16 for the calls that take WCHAR names. The string returned is a temporary, so
// U(...).c_str() may stand only inside the call that uses it; a pointer kept past that statement
// would dangle.
std::u16string U(const std::string& text) { return Utf8ToUtf16(text); }
// Geodetic points come back in radians, latitude in X and longitude in Y, while the test texts
// hold degrees; every expected value is therefore a number of degrees times this.
constexpr double kDeg = 3.14159265358979323846 / 180;
// About 1.7e-10 radians, or roughly a millimetre on the ground, so a swapped axis or a wrong datum
// cannot pass for rounding.
constexpr double kTolerance = 1e-8 * kDeg;  // 1e-8 degrees in radians

// A local plan (a map without a geodetic system) "plan.sit" over the
// folder's classifier map.rsc, opened; 0 when it cannot be.
HMAP OpenPlan(const ScratchDir& dir) {
  // Unlike GmlImportTest's map, this layout is given no projection, which is what makes the opened
  // map answer 0 to mapIsGeoSupported. The classifier is named, not passed in, so call this after
  // the fixture has put map.rsc into the folder. The caller owns the handle and must close it.
  PassportLayout l;
  l.mapName = "Plan";
  l.rscName = "map.rsc";
  l.scale = 2000;
  l.mapType = 5;
  l.sheets = {SheetFilesLayout("0101")};
  return mapOpenDataUn(U(WriteSheetMap(dir.path(), "plan.sit", l, {{}})).c_str(), 0);
}

// What an object holds, to compare the imported with the exported.
struct Shape {
  // The classifier code and the localization. In the data of these tests 0 is a line, 1 a polygon,
  // 2 a point, 3 a label and 4 a vector.
  int code = 0, local = 0;
  int multi = 0;                                   // multipolygon descriptor
  std::vector<int> flags;                          // multipolygon flags of the subobjects
  std::vector<std::vector<DOUBLEPOINT>> contours;  // WGS 84 radians
  std::vector<std::u16string> names;               // values of semantic 9 (NAME)
  std::u16string text;                             // label of contour 0
};

// Reads the object held in h into plain values, so that the same HOBJ can be loaded with the next
// object while the copy stays. The handle is neither changed nor freed here.
Shape ShapeOf(HOBJ h) {
  Shape s;
  s.code = mapObjectExcode(h);
  s.local = mapObjectLocal(h);
  s.multi = mapIsMultiPolygon(h);
  // Flags start at subobject 1, because contour 0 is the outer ring of the first polygon and needs
  // no mark. For an object that is not a multipolygon the loop never runs and flags stays empty.
  for (int n = 1; s.multi && n < mapPolyCount(h); ++n) s.flags.push_back(mapGetSubjectMultiFlag(h, n));
  for (int n = 0; n < mapPolyCount(h); ++n) {
    std::vector<DOUBLEPOINT> points;
    // Points are numbered from 1 but contours from 0, and the call takes the point before the
    // contour. Mixing the two bases would drop the last point of each contour or ask for a point
    // 0.
    for (int k = 1; k <= mapPointCount(h, n); ++k) {
      DOUBLEPOINT p{};
      mapGetGeoPointWGS84(h, &p, k, n);
      points.push_back(p);
    }
    s.contours.push_back(points);
  }
  WCHAR value[256];
  // The values of a repeated semantic are numbered from 1, and the first number without a value
  // gives 0 and ends the loop. The size is passed in bytes, 512 for these 256 characters, not in
  // characters.
  for (int k = 1; mapSemanticCodeValueUn(h, 9, value, sizeof value, k); ++k) s.names.push_back(value);
  WCHAR text[256] = {};
  // A text is asked for only when the localization is 3; for other objects it stays empty, so
  // comparing texts of two lines or polygons compares two empty strings.
  if (s.local == 3 && mapGetTextUn(h, text, sizeof text, 0)) s.text = text;
  return s;
}

// Snapshots a map in record order, with site 0 standing for the document's main map. One object
// handle is created for the whole pass and refilled for each record, which is why ShapeOf has to
// copy everything out.
std::vector<Shape> Shapes(HMAP doc, HSITE site) {
  std::vector<Shape> out;
  HOBJ h = mapCreateSiteObject(doc, site, 0x7FFC7FFC, 0);
  // Records are numbered from 1. A read succeeds when it returns the handle it was given; a record
  // that fails to read is left out, so the list becomes shorter and the size checks of the callers
  // notice it.
  for (int n = 1; n <= mapGetSiteObjectCount(doc, site); ++n)
    if (mapReadObjectByNumber(doc, site, h, 1, n) == h) out.push_back(ShapeOf(h));
  mapFreeObject(h);
  return out;
}

// withFlags: the multipolygon descriptor and flags must come back too (GML
// keeps them; GeoJSON gives every ring as a contour of one object).
void ExpectSame(const std::vector<Shape>& a, const std::vector<Shape>& b, const std::string& what,
                bool withFlags = false) {
  // A fatal assertion leaves only this helper, not the test that called it. It is needed here
  // because the loop below indexes b with the size of a; the contour and point counts are asserted
  // further down for the same reason.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    if (withFlags) {
      EXPECT_EQ(a[i].multi, b[i].multi) << what << " object " << i;
      EXPECT_EQ(a[i].flags, b[i].flags) << what << " object " << i;
    }
    // Objects are matched by position, not by key, so the import has to keep the order of the
    // features as well as their contents.
    EXPECT_EQ(a[i].code, b[i].code) << what << " object " << i;
    EXPECT_EQ(a[i].local, b[i].local) << what << " object " << i;
    EXPECT_EQ(a[i].names, b[i].names) << what << " object " << i;
    EXPECT_EQ(a[i].text, b[i].text) << what << " object " << i;
    ASSERT_EQ(a[i].contours.size(), b[i].contours.size()) << what << " object " << i;
    for (size_t n = 0; n < a[i].contours.size(); ++n) {
      ASSERT_EQ(a[i].contours[n].size(), b[i].contours[n].size()) << what << " object " << i << " contour " << n;
      for (size_t k = 0; k < a[i].contours[n].size(); ++k) {
        // X is latitude and Y longitude, both in radians, so one tolerance serves both. A degree
        // of longitude is shorter than one of latitude here, which makes the Y check slightly
        // stricter on the ground.
        EXPECT_NEAR(a[i].contours[n][k].X, b[i].contours[n][k].X, kTolerance) << what << " object " << i;
        EXPECT_NEAR(a[i].contours[n][k].Y, b[i].contours[n][k].Y, kTolerance) << what << " object " << i;
      }
    }
  }
}

// The messages 0x590 a window received; it answers 0x590 to a percentage.
struct ProgressLog {
  static LRESULT Procedure(HWND, UINT message, WPARAM wparam, LPARAM) {
    if (message != 0x590) return 0;
    // The parameter is unsigned, so it goes through intptr_t to recover its sign: the marks -1 and
    // -2 that frame an import would otherwise not be seen as negative.
    seen.push_back(int(intptr_t(wparam)));
    // Only a percentage, zero or more, is answered with the stopping reply. The negative marks get
    // 0, so a stop is always asked for in the middle of the work and the closing mark still
    // arrives.
    return int(intptr_t(wparam)) >= 0 ? 0x590 : 0;
  }
  // Static because a window procedure is a plain function with no object behind it. The list is
  // shared by the whole program and is not cleared here, so another test that counts messages must
  // empty it first.
  static inline std::vector<int> seen;
};

// Opens a source map with five committed objects and the schema built from its classifier. Tests
// export that map, import files into user maps made by Target, and compare snapshots; the source
// map itself is not an import target, so its records stay 1 to 5 throughout.
class GmlImportTest : public testing::Test {
 protected:
  // The steps depend on each other: the map files and map.rsc must be on disk before the map is
  // opened, the objects need the open document, and the schema is built from the classifier that
  // the document holds.
  void SetUp() override {
    PassportLayout l;
    l.mapName = "Source";
    l.rscName = "map.rsc";
    l.scale = 10000;
    l.placeKind = 1;
    SetTransverseMercator(l, 39);
    l.sheets = {SheetFilesLayout("0101")};
    const std::string name = WriteSheetMap(dir_.path(), "source.sit", l, {{}});
    RscFileLayout rsc = SmallClassifier();
    rsc.semantics[0].repeat = 1;  // NAME may hold several values
    // Written after WriteSheetMap and before the map is opened, so the classifier in use is the
    // one with the repeatable NAME. Without it the lake's two names and the three names of the
    // GeoJSON test would have nowhere to go.
    WriteBytes(dir_.file("map.rsc"), rsc.Build());
    doc_ = mapOpenDataUn(U(name).c_str(), 0);
    ASSERT_NE(doc_, 0);
    // X is the northing and Y the easting, in metres; the other coordinates are offsets from this
    // corner.
    const double x0 = 6000000, y0 = 500000;
    // The order of creation fixes the record numbers that tests rely on: 1 road, 2 lake, 3 well, 4
    // multipolygon, 5 label. The name mixes Cyrillic, guillemets, an ampersand and angle brackets,
    // so that an export that forgets to escape them cannot come back equal.
    Object(62131000, 0, {{{x0 + 100, y0 + 200}, {x0 + 110, y0 + 210}, {x0 + 125.5, y0 + 222.25}}},
           {{9, u"Дорога «М-1» & <x>"}});
    // Both rings repeat their first point at the end. The second list of points becomes contour 1,
    // the hole, and the two values of semantic 9 check that repeated semantics keep their number
    // and order.
    Object(71111110, 1,
           {{{x0, y0}, {x0, y0 + 100}, {x0 + 100, y0 + 100}, {x0 + 100, y0}, {x0, y0}},
            {{x0 + 10, y0 + 10}, {x0 + 10, y0 + 20}, {x0 + 20, y0 + 20}, {x0 + 10, y0 + 10}}},
           {{9, u"Озеро"}, {9, u"второе"}});
    Object(31410000, 2, {{{x0 + 50.5, y0 + 60.25}}}, {{9, u"Колодец"}});
    // Two polygons with a hole each, as one multipolygon.
    HOBJ multi = Object(71111110, 1,
                        {{{x0, y0}, {x0, y0 + 50}, {x0 + 50, y0 + 50}, {x0, y0}},
                         {{x0 + 1, y0 + 2}, {x0 + 1, y0 + 3}, {x0 + 2, y0 + 3}, {x0 + 1, y0 + 2}},
                         {{x0 + 200, y0 + 200}, {x0 + 200, y0 + 250}, {x0 + 250, y0 + 250}, {x0 + 200, y0 + 200}},
                         {{x0 + 201, y0 + 202}, {x0 + 201, y0 + 203}, {x0 + 202, y0 + 203}, {x0 + 201, y0 + 202}}},
                        {}, false);
    // The object was built with commit set to false, because the descriptor and the marks have to
    // be in it when it is written to the map.
    mapSetMultiPolygon(multi, 1);
    // A mark tells where a contour belongs: contour 1 is a hole of the polygon whose outer ring is
    // contour 0, contour 2 opens a new polygon with -1, and contour 3 is a hole of contour 2. The
    // list 0, -1, 2 is what the exports must preserve.
    mapSetSubjectMultiFlag(multi, 1, 0);
    mapSetSubjectMultiFlag(multi, 2, -1);
    mapSetSubjectMultiFlag(multi, 3, 2);
    ASSERT_GT(mapCommitObject(multi), 0);
    mapFreeObject(multi);
    HOBJ label = Object(91000000, 3, {{{x0 + 300, y0 + 300}, {x0 + 300, y0 + 400}}}, {}, false);
    // The label's text is set before the commit too; its two points are the line along which it
    // stands. Like the road's name, it holds characters that XML has to escape.
    mapPutTextUn(label, u"Текст «1» & <2>", 0);
    ASSERT_GT(mapCommitObject(label), 0);
    mapFreeObject(label);
    const std::u16string xsd = U(dir_.file("map.xsd"));
    // The schema file is generated from the classifier of the open map and then read back by
    // gmlOpen. The same map.xsd is later used to validate the exported GML, so the name must stay
    // the same in both places.
    ASSERT_EQ(mapRscSaveToXSD(mapGetRscIdent(doc_, 0), xsd.c_str(), nullptr, nullptr), 1);
    schema_ = gmlOpen(doc_, dir_.file("map.xsd").c_str());
    ASSERT_NE(schema_, 0);
  }
  // Runs even when an assertion in SetUp has stopped it halfway, hence the tests for zero. The
  // schema was opened on the document, so it is closed first.
  void TearDown() override {
    if (schema_) gmlClose(schema_);
    if (doc_) mapCloseData(doc_);
  }

  // Builds one object in the main map from lists of contours and semantics. With commit set it
  // writes and frees the object and returns 0; otherwise the caller gets the handle and has to
  // commit and free it.
  HOBJ Object(int code, int local, const std::vector<std::vector<std::pair<double, double>>>& contours,
              const std::vector<std::pair<int, std::u16string>>& semantics, bool commit = true) {
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    EXPECT_NE(mapRegisterObject(h, code, local), 0);
    for (size_t n = 0; n < contours.size(); ++n) {
      // A new object already has contour 0, so a subobject is created only from the second list
      // on. This keeps n equal to the contour number that the points are appended to.
      if (n > 0) mapCreateSubject(h);
      for (auto [x, y] : contours[n]) mapAppendPointPlane(h, x, y, int(n));
    }
    // The length is in bytes and counts the terminating zero: the five letters of the lake's name
    // make (5 + 1) * 2 = 12. A code given twice adds a second value.
    for (const auto& [c, v] : semantics) mapAppendSemanticUnicode(h, c, v.c_str(), int((v.size() + 1) * 2));
    if (!commit) return h;
    EXPECT_GT(mapCommitObject(h), 0);
    mapFreeObject(h);
    return 0;
  }

  // An empty user map in the document.
  HSITE Target(const std::string& name) { return AppendEmptySite(doc_, dir_.file(name), dir_.file("map.rsc")); }

  // The tests' exports of the source map share this one argument list and differ only in form and
  // file, so a difference after import comes from the format. 4326 asks for WGS 84 coordinates,
  // and the result is the number of objects written.
  int Export(int form, const std::string& file) {
    return gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 4326, nullptr, 3, form,
                              U(dir_.file(file)).c_str(), nullptr, -1, 0, 0, nullptr, 0);
  }

  ScratchDir dir_{"gmlimport"};
  // Zero means not opened, which is how TearDown knows how far SetUp got.
  HMAP doc_ = 0;
  HANDLE schema_ = 0;
};

// Exports the same map in three forms, imports each file into an empty user map of its own and
// compares it with the snapshot taken before. Separate maps matter, since records are compared by
// number and have to start at 1.
TEST_F(GmlImportTest, OwnExportsComeBackAsTheSameObjects) {
  const std::vector<Shape> source = Shapes(doc_, 0);
  // Checks the source before anything is exported: the indexes 1 and 3 below must exist, and a
  // lake without two names or a multipolygon without marks would make the comparisons pass without
  // testing anything.
  ASSERT_EQ(source.size(), 5u);
  ASSERT_EQ(source[1].names.size(), 2u);
  ASSERT_EQ(source[3].flags, (std::vector<int>{0, -1, 2}));
  ASSERT_EQ(Export(kFormJson, "all.json"), 5);
  ASSERT_EQ(Export(kFormGml, "all.gml"), 5);
  ASSERT_EQ(Export(kFormWfs, "all.wfs.xml"), 5);
  // The schema check is an extra that depends on the validator; the imports below do not use its
  // result.
  if (Wanted(HaveGmlValidator(), "libxml2-utils (xmllint)")) {
    EXPECT_EQ(GmlSchemaErrors(dir_.file("map.xsd"), dir_.file("all.gml")), "");
  }
  HSITE json = Target("json.sit");
  ASSERT_NE(json, 0);
  EXPECT_EQ(gmlCreateObjectsFromJSON(doc_, json, U(dir_.file("all.json")).c_str()), 5);
  ExpectSame(source, Shapes(doc_, json), "GeoJSON");

  for (int form : {kFormGml, kFormWfs}) {
    const std::string file = form == kFormGml ? "all.gml" : "all.wfs.xml";
    HSITE site = Target(form == kFormGml ? "gml.sit" : "wfs.sit");
    ASSERT_NE(site, 0);
    HANDLE import = gmlCreateObjectsFromXml(doc_, site, U(dir_.file(file)).c_str(), 0, 0, 0, 0);
    ASSERT_NE(import, 0) << file;
    // The counts belong to the import handle, so they are read before it is freed at the end of
    // the loop.
    EXPECT_EQ(gmlGetGmlCreateObjectsCount(import), 5);
    // The last argument asks for the multipolygon marks as well, which the GeoJSON comparison
    // above leaves out.
    ExpectSame(source, Shapes(doc_, site), file, true);
    // The identifier of each feature became semantic 32856.
    HOBJ h = mapCreateSiteObject(doc_, site, 0x7FFC7FFC, 0);
    ASSERT_EQ(mapReadObjectByNumber(doc_, site, h, 1, 1), h);
    WCHAR id[64] = {};
    EXPECT_GT(mapSemanticCodeValueUn(h, 32856, id, sizeof id, 1), 0);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the identifier begins with an underscore.
    EXPECT_EQ(Utf16ToUtf8(id).rfind("_", 0), 0u) << Utf16ToUtf8(id);
    mapFreeObject(h);
    gmlFreeGmlClassHandle(import);
  }
}

// A transaction inserts a feature, replaces the object named by rid
// Name.key and deletes another; a bare number as rid is refused.
TEST_F(GmlImportTest, WfsTransactionReplacesAndDeletesByRid) {
  ASSERT_EQ(Export(kFormWfs, "all.wfs.xml"), 5);
  HSITE site = Target("wfs.sit");
  HANDLE first = gmlCreateObjectsFromXml(doc_, site, U(dir_.file("all.wfs.xml")).c_str(), 0, 0, 0, 0);
  ASSERT_NE(first, 0);
  gmlFreeGmlClassHandle(first);
  ASSERT_EQ(mapGetSiteObjectCount(doc_, site), 5);
  HOBJ h = mapCreateSiteObject(doc_, site, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(doc_, site, h, 1, 1), h);
  // Keys are noted before the transaction because they are what a rid names. A record number is
  // only a position; the key lets the test find the replaced road and the deleted well afterwards.
  const int roadKey = mapObjectKey(h);
  ASSERT_EQ(mapReadObjectByNumber(doc_, site, h, 1, 3), h);
  const int wellKey = mapObjectKey(h);
  const std::string k1 = std::to_string(roadKey), k3 = std::to_string(wellKey);
  // Five operations in one text: a new well, a replacement of the road written as Road.key, a
  // deletion of the well written as Well:key with a colon, and two deletions that must change no
  // count, one with a bare number and one with a key that no object has.
  const std::string transaction =
      "<wfs:Transaction xmlns:wfs=\"http://www.opengis.net/wfs/2.0\" xmlns:fes=\"http://www.opengis.net/fes/2.0\" "
      "xmlns:gml=\"http://www.opengis.net/gml/3.2\" xmlns:map=\"x\">"
      "<wfs:Insert><map:WELLS gml:id=\"n1\"><map:WELLSCode>31410000</map:WELLSCode><map:NAME>Новый</map:NAME>"
      "<gml:Point srsName=\"urn:ogc:def:crs:EPSG::4326\"><gml:pos>54.5 39.25</gml:pos></gml:Point></map:WELLS>"
      "</wfs:Insert>"
      "<wfs:Replace><fes:Filter><fes:ResourceId rid=\"Road." + k1 + "\"/></fes:Filter>"
      "<map:ROADS gml:id=\"r1\"><map:NAME>Заменена</map:NAME><gml:LineString srsName=\"EPSG:4326\">"
      "<gml:posList>54.1 39.1 54.2 39.2 54.3 39.3</gml:posList></gml:LineString></map:ROADS></wfs:Replace>"
      "<wfs:Delete typeName=\"map:WELLS\"><fes:Filter><fes:ResourceId rid=\"Well:" + k3 + "\"/></fes:Filter>"
      "</wfs:Delete>"
      "<wfs:Delete><fes:Filter><fes:ResourceId rid=\"" + k3 + "\"/></fes:Filter></wfs:Delete>"
      "<wfs:Delete><fes:Filter><fes:ResourceId rid=\"Road.999999\"/></fes:Filter></wfs:Delete>"
      "</wfs:Transaction>";
  HANDLE t = gmlLoadGmlTransactionToMap(doc_, site, transaction.data(), int(transaction.size()), 0, 0, 0, 0);
  ASSERT_NE(t, 0);
  // One for each of the three counters, since the last two deletions must not be counted. The map
  // then holds 5 + 1 - 1 = 5 real objects, the replacement leaving the number as it was.
  EXPECT_EQ(gmlGetGmlCreateObjectsCount(t), 1);
  EXPECT_EQ(gmlGetGmlUpdateObjectsCount(t), 1);
  EXPECT_EQ(gmlGetGmlDeleteObjectsCount(t), 1);
  gmlFreeGmlClassHandle(t);
  EXPECT_EQ(mapGetSiteRealObjectCount(doc_, site), 5);
  // The replaced road is found under its old key, so a replacement has to keep the key rather than
  // delete the object and add another.
  ASSERT_EQ(mapSeekSiteObject(doc_, site, h, roadKey), h);
  const Shape road = ShapeOf(h);
  // The replacing feature has no code element, yet the object must still carry the road's code;
  // its name and points, in contrast, are the new ones alone.
  EXPECT_EQ(road.code, 62131000);
  EXPECT_EQ(road.names, std::vector<std::u16string>{u"Заменена"});
  ASSERT_EQ(road.contours.size(), 1u);
  ASSERT_EQ(road.contours[0].size(), 3u);
  // The third pair of the posList is 54.3 39.3, latitude first under the bare EPSG:4326 name, and
  // the old geometry had three points too, so the values and not only the count show that it was
  // replaced.
  EXPECT_NEAR(road.contours[0][2].X, 54.3 * kDeg, kTolerance);
  EXPECT_NEAR(road.contours[0][2].Y, 39.3 * kDeg, kTolerance);
  EXPECT_NE(mapReadObjectByKey(doc_, site, h, 1, wellKey), h);  // deleted
  mapFreeObject(h);
}

// Files written by OGR: GeoJSON by RFC 7946, GML 3 with URN names, and a
// GeoJSON in a projected system, with the values ogrinfo reads.
TEST_F(GmlImportTest, FilesOfOgrImportWithTheirCoordinates) {
  KST_NEED(HasProgram("ogr2ogr"), "gdal-bin (ogr2ogr)");
  // WKT has longitude first. The same two features then reach the importer in three ways:
  // longitude first in GeoJSON, latitude first in GML with a URN name, and metres in Web Mercator.
  // All three must give the same radians.
  WriteText(dir_.file("in.csv"),
            "WKT,NAME\n\"LINESTRING (39.1 54.1,39.2 54.25,39.3 54.3)\",Путь\n\"POINT (39.5 54.5)\",Точка\n");
  const std::string csv = "-oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO '" + dir_.file("in.csv") + "'";
  CommandOutput("ogr2ogr -f GeoJSON -lco RFC7946=YES -a_srs EPSG:4326 '" + dir_.file("rfc.json") + "' " + csv +
                " 2>&1");
  CommandOutput("ogr2ogr -f GML -dsco FORMAT=GML3 -dsco SRSNAME_FORMAT=OGC_URN -a_srs EPSG:4326 '" +
                dir_.file("ogr.gml") + "' " + csv + " 2>&1");
  CommandOutput("ogr2ogr -f GeoJSON -s_srs EPSG:4326 -t_srs EPSG:3857 '" + dir_.file("merc.json") + "' " + csv +
                " 2>&1");
  const std::string merc = ReadText(dir_.file("merc.json"));
  // Makes sure that ogr2ogr really named the projected system in the file. Without the name, the
  // metres would be read under some other rule and a failure further down would be hard to
  // explain.
  ASSERT_NE(merc.find("urn:ogc:def:crs:EPSG::3857"), std::string::npos) << merc;
  const struct {
    const char* file;
    bool gml;
  } files[] = {{"rfc.json", false}, {"ogr.gml", true}, {"merc.json", false}};
  for (const auto& f : files) {
    HSITE site = Target(std::string(f.file) + ".sit");
    ASSERT_NE(site, 0);
    if (f.gml) {
      // The file holds no classifier codes, so the sixth argument gives the one for lines. The
      // fifth is the code for points, as other tests pass it, and is left at 0 here.
      HANDLE g = gmlCreateObjectsFromXml(doc_, site, U(dir_.file(f.file)).c_str(), 0, 0, 62131000, 0);
      ASSERT_NE(g, 0) << f.file;
      gmlFreeGmlClassHandle(g);
    } else {
      EXPECT_EQ(gmlCreateObjectsFromJSON(doc_, site, U(dir_.file(f.file)).c_str()), 2) << f.file;
    }
    const std::vector<Shape> shapes = Shapes(doc_, site);
    ASSERT_EQ(shapes.size(), 2u) << f.file;
    ASSERT_EQ(shapes[0].contours.size(), 1u);
    ASSERT_EQ(shapes[0].contours[0].size(), 3u) << f.file;
    // Converted from Web Mercator metres: 1e-6 m on the ground is below 1e-11 radians.
    const double tolerance = std::string(f.file) == "merc.json" ? 1e-9 : kTolerance;
    // The second vertex is checked because its latitude, 54.25, does not lie on the straight line
    // between its neighbours, so a shifted or reordered point would show.
    EXPECT_NEAR(shapes[0].contours[0][1].X, 54.25 * kDeg, tolerance) << f.file;
    EXPECT_NEAR(shapes[0].contours[0][1].Y, 39.2 * kDeg, tolerance) << f.file;
    EXPECT_NEAR(shapes[1].contours[0][0].X, 54.5 * kDeg, tolerance) << f.file;
    EXPECT_NEAR(shapes[1].contours[0][0].Y, 39.5 * kDeg, tolerance) << f.file;
    EXPECT_EQ(shapes[0].names, std::vector<std::u16string>{u"Путь"}) << f.file;
    EXPECT_EQ(shapes[1].names, std::vector<std::u16string>{u"Точка"}) << f.file;
  }
  // The projected file's own numbers are those ogrinfo shows.
  const std::string info = CommandOutput("ogrinfo -ro -al '" + dir_.file("merc.json") + "' 2>&1");
  EXPECT_NE(info.find("POINT (4397119.88633431 7265424.81854456)"), std::string::npos) << info;
}

// The report: a feature without id (1), a polygon of three points (2) and
// a point without its mandatory NAME (3), as JSON.
TEST_F(GmlImportTest, LoadReportListsItsCodes) {
  // Four features with one flaw each except the last: no gml:id, a ring of three points, no NAME,
  // and a complete well. The second also has a backslash and a quote in its id and quotes in its
  // name, to be escaped again in the JSON.
  const std::string gml =
      "<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml/3.2\" xmlns:map=\"x\">"
      "<gml:featureMember><map:WELLS><map:WELLSCode>31410000</map:WELLSCode><gml:Point><gml:pos>54 39</gml:pos>"
      "</gml:Point></map:WELLS></gml:featureMember>"
      "<gml:featureMember><map:LAKES gml:id=\"a\\&quot;1\"><gml:name>Small \"lake\"</gml:name>"
      "<map:LAKESCode>71111110</map:LAKESCode><gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>"
      "54 39 54.1 39 54 39</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></map:LAKES>"
      "</gml:featureMember>"
      "<gml:featureMember><map:WELLS gml:id=\"w2\"><map:WELLSCode>31410000</map:WELLSCode><gml:Point>"
      "<gml:pos>54.5 39.5</gml:pos></gml:Point></map:WELLS></gml:featureMember>"
      "<gml:featureMember><map:WELLS gml:id=\"w3\"><map:WELLSCode>31410000</map:WELLSCode><map:NAME>Есть</map:NAME>"
      "<gml:Point><gml:pos>54.5 39.5</gml:pos></gml:Point></map:WELLS></gml:featureMember>"
      "</gml:FeatureCollection>";
  HSITE site = Target("report.sit");
  HANDLE g = gmlCreateObjectsFromXmlStreamPro(doc_, site, gml.data(), int(gml.size()), 10, 0, 0, 0, 0, 0);
  ASSERT_NE(g, 0);
  // Called without a buffer, the function returns the length needed. The next two calls check the
  // limit from both sides: one byte less gives 0, the exact length gives the length back.
  const int length = gmlGetGmlReport(g, nullptr, 0);
  ASSERT_GT(length, 0);
  std::string report(size_t(length), '\0');
  EXPECT_EQ(gmlGetGmlReport(g, report.data(), length - 1), 0);
  ASSERT_EQ(gmlGetGmlReport(g, report.data(), length), length);
  // All four features are created, the three reported ones included; the report describes them but
  // does not keep them out of the map.
  EXPECT_EQ(gmlGetGmlCreateObjectsCount(g), 4);
  gmlFreeGmlClassHandle(g);
  EXPECT_EQ(report.rfind("{\"type\":\"LoadGmlReport\",\"properties\": {\"source\":\" \",\"size\":\"", 0), 0u) << report;
  EXPECT_NE(report.find("{\"code\":1,\"annotation\":\"Could not find a mandatory attribute"), std::string::npos)
      << report;
  // The id is a, backslash, quote, 1 once the XML entity is resolved. JSON puts a backslash before
  // both the backslash and the quote, and the C++ literal doubles those again, which gives the
  // long run here.
  EXPECT_NE(report.find("{\"code\":2,\"annotation\":\"Number of points metrics (3) does not match the type of object "
                        "(Polygon)\",\"id\":\"a\\\\\\\"1\",\"name\":\"Small \\\"lake\\\"\""),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("{\"code\":3,\"annotation\":\"No mandatory semantics (NAME)\",\"id\":\"w2\""),
            std::string::npos)
      << report;
  // The complete feature must not be mentioned at all, which guards against a report that simply
  // lists each feature it reads.
  EXPECT_EQ(report.find("\"id\":\"w3\""), std::string::npos) << report;
  KST_NEED(HasProgram("python3"), "python3");
  WriteText(dir_.file("report.json"), report);
  // The shell prints the exit status of the JSON parser, so the output "0" means that the whole
  // report parsed, beyond the fragments searched for above.
  EXPECT_EQ(CommandOutput("python3 -m json.tool '" + dir_.file("report.json") + "' >/dev/null 2>&1; echo $?"), "0\n");
}

// A GeoJSON's frame from its bbox or from its features, the collection
// check, the reserved properties and a stopped import.
TEST_F(GmlImportTest, GeoJsonFramesPropertiesAndProgress) {
  WriteText(dir_.file("bbox.json"), R"({"type":"FeatureCollection","bbox":[30,50,31,51],"features":[]})");
  WriteText(dir_.file("feature.json"), R"({"type":"Feature","geometry":null})");
  // Six features: a numeric code, a string code with a height and escaped letters, a label with
  // its title given twice, a polygon with an array of names, a point without properties, and one
  // without a geometry. The last can be neither imported nor measured, hence the fives below.
  const std::string features =
      R"({"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"EPSG:4326"}},"features":[)"
      R"({"type":"Feature","geometry":{"type":"LineString","coordinates":[[39,54],[39.5,54.5]]},)"
      R"("properties":{"code":62131000,"NAME":"с \"кавычками\"","_5400":"nothing"}},)"
      R"({"type":"Feature","geometry":{"type":"Point","coordinates":[40,55,120.5]},)"
      R"("properties":{"NAME":"\u0416 \\ \/","code":"31410000"}},)"
      R"({"type":"Feature","geometry":{"type":"LineString","coordinates":[[38,53],[38,54]]},)"
      R"("properties":{"NAME":"x","title":"Подпись","title":"второй","code":91000000}},)"
      R"({"type":"Feature","geometry":{"type":"Polygon","coordinates":[[[38,53],[38,54],[39,54],[38,53]]]},)"
      R"("properties":{"code":71111110,"NAME":["первое","второе","третье"]}},)"
      R"({"type":"Feature","geometry":{"type":"Point","coordinates":[38,53]}},)"
      R"({"type":"Feature","properties":{"code":1}}]})";
  WriteText(dir_.file("features.json"), features);
  DFRAME frame;
  // A bbox is west, south, east, north in degrees, while the frame has latitude in X and longitude
  // in Y. So 30, 50, 31, 51 gives X1 = 50, Y1 = 30 and X2 = 51, in radians. The result is 1
  // although the collection has no features.
  EXPECT_EQ(gmlGetJSONBorder(U(dir_.file("bbox.json")).c_str(), &frame), 1);
  EXPECT_NEAR(frame.X1, 50 * kDeg, 1e-15);
  EXPECT_NEAR(frame.Y1, 30 * kDeg, 1e-15);
  EXPECT_NEAR(frame.X2, 51 * kDeg, 1e-15);
  // Without a bbox the result is the number of features measured, five here. The least latitude,
  // 53, comes from the label and two later features, and the greatest longitude, 40, from the
  // point with a height.
  EXPECT_EQ(gmlGetJSONBorder(U(dir_.file("features.json")).c_str(), &frame), 5);
  EXPECT_NEAR(frame.X1, 53 * kDeg, 1e-12);
  EXPECT_NEAR(frame.Y2, 40 * kDeg, 1e-12);
  EXPECT_EQ(gmlCheckJSON(U(dir_.file("features.json")).c_str()), 1);
  // The text is valid JSON but a single feature, and the check accepts a collection only.
  EXPECT_EQ(gmlCheckJSON(U(dir_.file("feature.json")).c_str()), 0);

  HSITE site = Target("props.sit");
  ASSERT_EQ(gmlCreateObjectsFromJSON(doc_, site, U(dir_.file("features.json")).c_str()), 5);
  const std::vector<Shape> shapes = Shapes(doc_, site);
  ASSERT_EQ(shapes.size(), 5u);
  EXPECT_EQ(shapes[0].code, 62131000);
  EXPECT_EQ(shapes[0].names, (std::vector<std::u16string>{u"с \"кавычками\""}));
  EXPECT_EQ(shapes[1].code, 31410000);
  EXPECT_EQ(shapes[1].names, (std::vector<std::u16string>{u"Ж \\ /"}));
  EXPECT_EQ(shapes[2].local, 3);
  // The feature gives two titles and the first one becomes the text of the label; the second must
  // not overwrite it.
  EXPECT_EQ(shapes[2].text, u"Подпись");
  EXPECT_EQ(shapes[3].code, 71111110);
  EXPECT_EQ(shapes[3].names, (std::vector<std::u16string>{u"первое", u"второе", u"третье"}));
  EXPECT_EQ(shapes[4].code, 0);  // without properties: no code
  HOBJ h = mapCreateSiteObject(doc_, site, 0x7FFC7FFC, 0);
  // Record 2 is the point whose position has a third number, 120.5, which must arrive as its
  // height.
  ASSERT_EQ(mapReadObjectByNumber(doc_, site, h, 1, 2), h);
  double height = 0;
  DOUBLEPOINT p{};
  EXPECT_EQ(mapGetGeoPointWGS843D(h, &p, &height, 1, 0), 1);
  EXPECT_NEAR(height, 120.5, 1e-6);
  mapFreeObject(h);

  // A reply of 0x590 stops the import at once; nothing is lost.
  const HWND window = 0x5A5A;
  RegisterWindow(window, &ProgressLog::Procedure);
  // The first percentage is answered with the stopping reply, so no feature is created and the
  // result is 0. The procedure is unregistered on the next line, before the checks, so that no
  // later work can reach it.
  EXPECT_EQ(gmlCreateObjectsFromJSONEx(doc_, site, U(dir_.file("features.json")).c_str(), 0, 0, 0, 0, window), 0);
  RegisterWindow(window, nullptr);
  // Exactly one percentage lies between the opening -1 and the closing -2: the stop takes effect
  // at the first reply, and the closing message is sent for a stopped import too.
  ASSERT_EQ(ProgressLog::seen.size(), 3u);
  EXPECT_EQ(ProgressLog::seen[0], -1);
  EXPECT_GE(ProgressLog::seen[1], 0);
  EXPECT_EQ(ProgressLog::seen[2], -2);
  EXPECT_EQ(mapGetSiteObjectCount(doc_, site), 5);
}

// Truncated and corrupted texts import safely; what the map held stays.
TEST_F(GmlImportTest, DamagedTextsLoseNothing) {
  ASSERT_EQ(Export(kFormJson, "all.json"), 5);
  ASSERT_EQ(Export(kFormGml, "all.gml"), 5);
  ASSERT_EQ(Export(kFormWfs, "all.wfs.xml"), 5);
  HSITE site = Target("bad.sit");
  ASSERT_EQ(gmlCreateObjectsFromJSON(doc_, site, U(dir_.file("all.json")).c_str()), 5);
  const std::string texts[] = {ReadText(dir_.file("all.json")), ReadText(dir_.file("all.gml")),
                               ReadText(dir_.file("all.wfs.xml"))};
  // The number of objects the map ought to hold, starting with the five just imported. Damaged
  // text may still yield some objects, so the test does not forbid them but requires that each one
  // is accounted for.
  int written = 5;
  for (int t = 0; t < 3; ++t) {
    const std::string& text = texts[t];
    std::vector<std::string> bad;
    // Cuts the text at evenly spaced places, at most 37 of them. For 3700 bytes the step is 101
    // and the lengths run 1, 102 and so on up to 3637. The added 1 keeps the step above zero for a
    // short text.
    for (size_t cut = 1; cut < text.size(); cut += text.size() / 37 + 1) bad.push_back(text.substr(0, cut));
    for (unsigned seed = 1; seed <= 30; ++seed) {
      std::string b = text;
      const std::vector<unsigned char> noise = RandomBytes(16, seed);
      // Eight bytes are overwritten, each from a pair of noise bytes: the first picks the place,
      // the second is the new value. With seed 1 and a first byte of 10 the place is (10 * 131 +
      // 977) = 2287, modulo the length. The seed fixes the noise, so a failure can be repeated.
      for (size_t i = 0; i < 8; ++i) b[(size_t(noise[2 * i]) * 131 + seed * 977) % b.size()] = char(noise[2 * i + 1]);
      bad.push_back(b);
    }
    // Tens of thousands of open brackets, a load for a parser that goes one call deeper for each
    // level.
    bad.push_back(std::string(50000, '[') + "{");
    // Balanced XML with a valid point under 20000 nested elements. Unlike the brackets it has
    // nothing missing, so it tests depth alone; whether it gives an object is left open and only
    // counted.
    std::string deep = "<gml:FeatureCollection><gml:featureMember><a:F gml:id=\"d\">";
    for (int i = 0; i < 20000; ++i) deep += "<a:b>";
    deep += "<gml:Point><gml:pos>54 39</gml:pos></gml:Point>";
    for (int i = 0; i < 20000; ++i) deep += "</a:b>";
    bad.push_back(deep + "</a:F></gml:featureMember></gml:FeatureCollection>");
    bad.push_back("{\"type\":\"FeatureCollection\",\"features\":[" + std::string(20000, '{') + "]}");
    for (const std::string& b : bad) {
      if (t == 0) {
        WriteText(dir_.file("bad.json"), b);
        written += gmlCreateObjectsFromJSON(doc_, site, U(dir_.file("bad.json")).c_str());
        DFRAME frame;
        // The result is ignored on purpose: the call is here to show that measuring the same
        // damaged text returns at all.
        gmlGetJSONBorder(U(dir_.file("bad.json")).c_str(), &frame);
      } else {
        HANDLE g = gmlCreateObjectsFromXmlStreamPro(doc_, site, b.data(), int(b.size()), 100, 0, 0, 0, 0, 0);
        // No handle means that nothing was imported from the text, so nothing is added to the sum.
        if (g) {
          written += gmlGetGmlCreateObjectsCount(g);
          // One byte more than the length asked for, so that the buffer is never empty and data()
          // stays valid even if the report has length 0.
          std::vector<char> report(size_t(gmlGetGmlReport(g, nullptr, 0)) + 1);
          gmlGetGmlReport(g, report.data(), int(report.size()));
          gmlFreeGmlClassHandle(g);
        }
        // The same bytes are tried again as a transaction, where an object can also be removed.
        // The sum therefore takes the created less the deleted; a replacement would leave the
        // number unchanged.
        HANDLE tr = gmlLoadGmlTransactionToMap(doc_, site, b.data(), int(b.size()), 0, 0, 0, 0);
        if (tr) {
          written += gmlGetGmlCreateObjectsCount(tr) - gmlGetGmlDeleteObjectsCount(tr);
          gmlFreeGmlClassHandle(tr);
        }
      }
    }
  }
  // The final balance: had any damaged text dropped an object without counting it, or left one
  // behind uncounted, the two numbers would differ.
  EXPECT_EQ(mapGetSiteRealObjectCount(doc_, site), written);
  // Missing files, a zero document and a zero handle all answer 0 instead of failing, so callers
  // may test the result alone.
  EXPECT_EQ(gmlCreateObjectsFromJSON(doc_, site, U(dir_.file("missing.json")).c_str()), 0);
  EXPECT_EQ(gmlCreateObjectsFromXml(doc_, site, U(dir_.file("missing.gml")).c_str(), 0, 0, 0, 0), 0);
  EXPECT_EQ(gmlCreateObjectsFromJSON(0, site, U(dir_.file("all.json")).c_str()), 0);
  EXPECT_EQ(gmlGetGmlCreateObjectsCount(0), 0);
}

// The frame of a GML file from its envelope and from its members, and the
// classifier name it gives.
TEST_F(GmlImportTest, GmlFramesAndClassifierName) {
  WriteText(dir_.file("env.gml"),
            "<gml:FeatureCollection xmlns:gml=\"g\"><map:ClassifierName>карта.rsc</map:ClassifierName>"
            "<gml:boundedBy><gml:Envelope srsName=\"urn:ogc:def:crs:EPSG::4326\"><gml:lowerCorner>50 30</gml:lowerCorner>"
            "<gml:upperCorner>51 31</gml:upperCorner></gml:Envelope></gml:boundedBy></gml:FeatureCollection>");
  DFRAME frame;
  EXPECT_EQ(gmlGetGmlBorder(U(dir_.file("env.gml")).c_str(), &frame), 1);
  EXPECT_NEAR(frame.X1, 50 * kDeg, 1e-15);
  EXPECT_NEAR(frame.Y2, 31 * kDeg, 1e-15);
  WCHAR name[64];
  // The result is the length in characters without the terminating zero: five letters, a dot and
  // three letters make 9. The size of the buffer, however, is given in bytes.
  EXPECT_EQ(gmlGetGmlRscName(U(dir_.file("env.gml")).c_str(), name, sizeof name), 9);
  EXPECT_EQ(std::u16string(name), u"карта.rsc");
  ASSERT_EQ(Export(kFormGml, "all.gml"), 5);
  EXPECT_EQ(gmlGetGmlBorder(U(dir_.file("all.gml")).c_str(), &frame), 1);
  const std::vector<Shape> source = Shapes(doc_, 0);
  // Start values outside the possible range in radians, where latitude stays within about 1.57 and
  // longitude within about 3.14, so the first point always replaces them.
  double minB = 10, maxL = -10;
  for (const Shape& s : source)
    for (const auto& c : s.contours)
      for (const DOUBLEPOINT& p : c) minB = std::min(minB, p.X), maxL = std::max(maxL, p.Y);
  // The header's envelope is the geodetic frame of the objects' plane
  // frame, a few millimetres wider than the points' own extremes.
  EXPECT_NEAR(frame.X1, minB, 1e-9);
  EXPECT_NEAR(frame.Y2, maxL, 1e-9);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// The forms of srsName: EPSG codes in four spellings give WGS 84 latitude
// first; SR-ORG:6707 gives plane metres as they stand.
TEST_F(GmlImportTest, SrsNameForms) {
  // The last entry is empty and stands for a geometry without srsName, not for an empty attribute;
  // it must be read as WGS 84, latitude first, like the other four.
  const char* names[] = {"EPSG:4326", "urn:ogc:def:crs:EPSG::4326", "urn:ogc:def:crs:EPSG:6.6:4326",
                         "http://www.opengis.net/def/crs/EPSG/0/4326", ""};
  HSITE site = Target("srs.sit");
  HOBJ h = mapCreateSiteObject(doc_, site, 0x7FFC7FFC, 0);
  // Each import adds one object to the same map, so the running number always points at the one
  // just created.
  int number = 0;
  for (const char* name : names) {
    const std::string srs = *name ? std::string(" srsName=\"") + name + "\"" : std::string();
    const std::string gml = "<gml:FeatureCollection><gml:featureMember><map:WELLS gml:id=\"p\"><gml:Point" + srs +
                            "><gml:pos>54.25 39.5</gml:pos></gml:Point></map:WELLS></gml:featureMember>"
                            "</gml:FeatureCollection>";
    // The features carry no code element, so the fifth argument supplies the code for points, and
    // the last check of the loop confirms that it was used.
    HANDLE g = gmlCreateObjectsFromXmlStream(doc_, site, gml.data(), int(gml.size()), 0, 31410000, 0, 0);
    ASSERT_NE(g, 0) << name;
    gmlFreeGmlClassHandle(g);
    ASSERT_EQ(mapReadObjectByNumber(doc_, site, h, 1, ++number), h);
    DOUBLEPOINT p{};
    ASSERT_EQ(mapGetGeoPointWGS84(h, &p, 1, 0), 1);
    EXPECT_NEAR(p.X, 54.25 * kDeg, kTolerance) << name;
    EXPECT_NEAR(p.Y, 39.5 * kDeg, kTolerance) << name;
    EXPECT_EQ(mapObjectExcode(h), 31410000) << name;
  }
  const std::string plane = "<gml:FeatureCollection><gml:featureMember><map:WELLS gml:id=\"p\"><gml:Point "
                            "srsName=\"SR-ORG:6707\"><gml:pos>6000100.5 500200.25</gml:pos></gml:Point></map:WELLS>"
                            "</gml:featureMember></gml:FeatureCollection>";
  HANDLE g = gmlCreateObjectsFromXmlStream(doc_, site, plane.data(), int(plane.size()), 0, 0, 0, 0);
  ASSERT_NE(g, 0);
  gmlFreeGmlClassHandle(g);
  ASSERT_EQ(mapReadObjectByNumber(doc_, site, h, 1, ++number), h);
  // The first number goes to X and the second to Y exactly as written; a conversion to degrees and
  // back, or a swap, would not leave them unchanged.
  EXPECT_NEAR(mapXPlane(h, 1, 0), 6000100.5, 1e-6);
  EXPECT_NEAR(mapYPlane(h, 1, 0), 500200.25, 1e-6);
  mapFreeObject(h);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// A document whose main map is UTM zone 35 on WGS 84 (map type 11) with
// the data-projection flag 0, as the register of that type keeps it.
class UtmImportTest : public testing::Test {
 protected:
  void SetUp() override {
    RscFileLayout rsc = SmallClassifier();
    // Adds a kind with localization 4, a vector, for the object coded 51000000 in the first test
    // of this fixture.
    rsc.kinds.push_back(KindLayout(51000000, "V1", "Arrow", 4, 1));
    const auto bytes = rsc.Build();
    const std::string name = WriteUtm35Map(dir_.path(), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    doc_ = mapOpenDataUn(U(name).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
  }

  // OSR's EPSG:32635 easting and northing of each longitude, latitude pair.
  std::vector<std::pair<double, double>> Osr(const std::vector<std::pair<double, double>>& lonLat) {
    // Six decimals are written for each number, which loses nothing because the test coordinates
    // have at most three. One pair goes on each line and the results come back in the same order.
    std::string input;
    for (auto [lon, lat] : lonLat) input += std::to_string(lon) + " " + std::to_string(lat) + "\n";
    WriteText(dir_.file("lonlat.txt"), input);
    const std::string text = CommandOutput("gdaltransform -s_srs EPSG:4326 -t_srs EPSG:32635 -output_xy < '" +
                                           dir_.file("lonlat.txt") + "' 2>&1");
    std::vector<std::pair<double, double>> out;
    const char* p = text.c_str();
    char* end = nullptr;
    // strtod leaves end at p when it finds no number, and that ends the loop both at the end of
    // the output and at an error message, which is mixed into the same text. Callers must compare
    // the size of the result with their input.
    for (double e = std::strtod(p, &end); end != p; e = std::strtod(p, &end)) {
      p = end;
      const double n = std::strtod(p, &end);
      // An easting without a northing is dropped rather than stored as half a pair.
      if (end == p) break;
      p = end;
      out.emplace_back(e, n);
    }
    return out;
  }

  ScratchDir dir_{"utmimport"};
  HMAP doc_ = 0;
};

// Five features of each localization written by OGR land in the UTM map
// where OSR puts them, with their codes, localizations and semantics.
TEST_F(UtmImportTest, OgrFeaturesLandWhereOsrPutsThem) {
  KST_NEED(HasProgram("ogr2ogr") && HasProgram("gdaltransform"), "gdal-bin (ogr2ogr, gdaltransform)");
  // The main map is the import target in this fixture, so it has to accept geodetic coordinates
  // before anything else makes sense.
  ASSERT_EQ(mapIsGeoSupported(doc_), 1);
  const std::vector<std::pair<double, double>> line = {{27.1, 53.1}, {27.2, 53.25}, {27.35, 53.3}};
  const std::vector<std::pair<double, double>> outer = {{27.5, 53.5}, {27.6, 53.5}, {27.6, 53.6}, {27.5, 53.5}};
  const std::vector<std::pair<double, double>> hole = {{27.55, 53.52}, {27.58, 53.52}, {27.58, 53.55}, {27.55, 53.52}};
  const std::vector<std::pair<double, double>> point = {{28.25, 54.125}};
  const std::vector<std::pair<double, double>> vector = {{26.5, 52.5}, {26.51, 52.52}};
  const std::vector<std::pair<double, double>> title = {{27.9, 53.9}, {28.1, 53.95}};
  auto ring = [](const std::vector<std::pair<double, double>>& points) {
    std::string out = "[";
    // A comma goes before each position but the first: out holds just the opening bracket then, so
    // its size is 1. The result looks like [[27.1,53.1],[27.2,53.25]] with six decimals, and
    // serves lines and rings alike.
    for (auto [x, y] : points) out += (out.size() > 1 ? ",[" : "[") + std::to_string(x) + "," + std::to_string(y) + "]";
    return out + "]";
  };
  auto feature = [](const std::string& type, const std::string& coordinates, const std::string& properties) {
    return R"({"type":"Feature","geometry":{"type":")" + type + R"(","coordinates":)" + coordinates +
           R"(},"properties":{)" + properties + "}}";
  };
  const std::string source = R"({"type":"FeatureCollection","features":[)" +
                             feature("LineString", ring(line), R"("code":62131000,"NAME":"Дорога")") + "," +
                             feature("Polygon", "[" + ring(outer) + "," + ring(hole) + "]",
                                     R"("code":71111110,"NAME":"Озеро")") + "," +
                             feature("Point", "[28.25,54.125]", R"("code":31410000,"NAME":"Колодец")") + "," +
                             feature("LineString", ring(vector), R"("code":51000000)") + "," +
                             feature("LineString", ring(title), R"("code":91000000,"title":"Подпись")") + "]}";
  WriteText(dir_.file("source.json"), source);
  // The hand-made text is only the source. What the importer reads is the file ogr2ogr writes from
  // it, so the layout of the JSON is OGR's.
  CommandOutput("ogr2ogr -f GeoJSON '" + dir_.file("in.geojson") + "' '" + dir_.file("source.json") + "' 2>&1");
  const std::string written = ReadText(dir_.file("in.geojson"));
  // Confirms that the title passed through ogr2ogr with its letters intact, since the label test
  // further down depends on it.
  ASSERT_NE(written.find("\"Подпись\""), std::string::npos) << written;

  ASSERT_EQ(gmlCreateObjectsFromJSON(doc_, 0, U(dir_.file("in.geojson")).c_str()), 5);
  ASSERT_EQ(mapGetSiteObjectCount(doc_, 0), 5);
  // One row for each feature in file order, so record n is checked against row n - 1. The vector
  // and the label have no NAME, hence the empty strings.
  const struct {
    int code, local, contours;
    std::vector<std::pair<double, double>> points;
    std::u16string name;
  } expected[] = {{62131000, 0, 1, line, u"Дорога"},  {71111110, 1, 2, outer, u"Озеро"},
                  {31410000, 2, 1, point, u"Колодец"}, {51000000, 4, 1, vector, u""},
                  {91000000, 3, 1, title, u""}};
  HOBJ h = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
  for (int n = 1; n <= 5; ++n) {
    const auto& e = expected[n - 1];
    ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, n), h) << n;
    EXPECT_EQ(mapObjectExcode(h), e.code) << n;
    EXPECT_EQ(mapObjectLocal(h), e.local) << n;
    ASSERT_EQ(mapPolyCount(h), e.contours) << n;
    const auto osr = Osr(e.points);
    ASSERT_EQ(osr.size(), e.points.size());
    ASSERT_EQ(mapPointCount(h, 0), int(osr.size())) << n;
    for (int k = 1; k <= int(osr.size()); ++k) {
      // Osr returns easting first while the map keeps the northing in X, so second goes with X and
      // first with Y. A centimetre is the limit.
      EXPECT_NEAR(mapXPlane(h, k, 0), osr[size_t(k - 1)].second, 0.01) << n << " point " << k;
      EXPECT_NEAR(mapYPlane(h, k, 0), osr[size_t(k - 1)].first, 0.01) << n << " point " << k;
    }
    if (e.contours == 2) {
      const auto osrHole = Osr(hole);
      ASSERT_EQ(mapPointCount(h, 1), int(osrHole.size()));
      for (int k = 1; k <= int(osrHole.size()); ++k) {
        EXPECT_NEAR(mapXPlane(h, k, 1), osrHole[size_t(k - 1)].second, 0.01) << "hole point " << k;
        EXPECT_NEAR(mapYPlane(h, k, 1), osrHole[size_t(k - 1)].first, 0.01) << "hole point " << k;
      }
    }
    WCHAR value[64] = {};
    // Returns 0 when the object has no NAME, and then an empty string is compared, so a name that
    // appears from nowhere is caught as well.
    const int named = mapSemanticCodeValueUn(h, 9, value, sizeof value, 1);
    EXPECT_EQ(named ? std::u16string(value) : std::u16string(), e.name) << n;
    if (e.local == 3) {
      WCHAR text[64] = {};
      ASSERT_GT(mapGetTextUn(h, text, sizeof text, 0), 0);
      EXPECT_EQ(std::u16string(text), u"Подпись");
    }
  }
  // The WGS 84 point forms work on such a map, not only the import.
  ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, 3), h);
  DOUBLEPOINT p{};
  ASSERT_EQ(mapGetGeoPointWGS84(h, &p, 1, 0), 1);
  EXPECT_NEAR(p.X, 54.125 * kDeg, 1e-9);
  EXPECT_NEAR(p.Y, 28.25 * kDeg, 1e-9);
  mapFreeObject(h);
}

// GML written by OGR in UTM zone 35 (srsName in URN and http form) and in
// WGS 84 imports with the axis order its system defines; the bare
// "EPSG:nnnn" form keeps northing first, and our own export comes back.
TEST_F(UtmImportTest, OgrGmlImportsInItsSystemsAxisOrder) {
  KST_NEED(HasProgram("ogr2ogr") && HasProgram("gdaltransform"), "gdal-bin (ogr2ogr, gdaltransform)");
  // The EPSG tables of the geodesy tests, with UTM zone 35N added, in the
  // folder the library takes them from.
  EpsgTablesWithUtm35 tables(dir_);
  const std::vector<std::pair<double, double>> line = {{27.1, 53.1}, {27.2, 53.25}, {27.35, 53.3}};
  WriteText(dir_.file("line.json"),
            R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"NAME":"Путь"},)"
            R"("geometry":{"type":"LineString","coordinates":[[27.1,53.1],[27.2,53.25],[27.35,53.3]]}}]})");
  const auto osr = Osr(line);
  ASSERT_EQ(osr.size(), 3u);
  // Each row has the ogr2ogr options and the srsName that they must produce. The name is looked up
  // in the written file before the import, so each spelling is really tested.
  const struct {
    const char* file;
    const char* options;
    const char* srs;
  } files[] = {
      {"urn.gml", "-t_srs EPSG:32635 -dsco SRSNAME_FORMAT=OGC_URN", "urn:ogc:def:crs:EPSG::32635"},
      {"url.gml", "-t_srs EPSG:32635 -dsco SRSNAME_FORMAT=OGC_URL", "http://www.opengis.net/def/crs/EPSG/0/32635"},
      {"wgs.gml", "-t_srs EPSG:4326 -dsco SRSNAME_FORMAT=OGC_URN", "urn:ogc:def:crs:EPSG::4326"},
  };
  // Counts the objects added to the main map so far. The three OGR files, the Polish point and the
  // bare form share it, and at the end it is the number expected from the export.
  int number = 0;
  HOBJ h = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
  // Moves on to the next record and compares it with OSR's plane points. The assertions leave only
  // the lambda, not the test, and the number advances even when they fail.
  auto expectLine = [&](const std::string& what) {
    ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, ++number), h) << what;
    ASSERT_EQ(mapPointCount(h, 0), 3) << what;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(mapXPlane(h, k, 0), osr[size_t(k - 1)].second, 0.01) << what << " point " << k;
      EXPECT_NEAR(mapYPlane(h, k, 0), osr[size_t(k - 1)].first, 0.01) << what << " point " << k;
    }
  };
  for (const auto& f : files) {
    CommandOutput("ogr2ogr -f GML -dsco FORMAT=GML3 " + std::string(f.options) + " '" + dir_.file(f.file) + "' '" +
                  dir_.file("line.json") + "' 2>&1");
    const std::string text = ReadText(dir_.file(f.file));
    ASSERT_NE(text.find(std::string("srsName=\"") + f.srs + "\""), std::string::npos) << text;
    HANDLE g = gmlCreateObjectsFromXml(doc_, 0, U(dir_.file(f.file)).c_str(), 0, 0, 62131000, 0);
    ASSERT_NE(g, 0) << f.file;
    gmlFreeGmlClassHandle(g);
    expectLine(f.file);
    // The frame from the members is measured in the same order.
    DFRAME frame{};
    ASSERT_EQ(gmlGetGmlBorder(U(dir_.file(f.file)).c_str(), &frame), 1) << f.file;
    // The file holds UTM metres, but the frame is in WGS 84 radians: the least latitude is that of
    // the first vertex and the greatest longitude that of the last.
    EXPECT_NEAR(frame.X1, 53.1 * kDeg, 1e-9) << f.file;
    EXPECT_NEAR(frame.Y2, 27.35 * kDeg, 1e-9) << f.file;
  }
  // A system whose own order is northing first (Poland CS92, x north):
  // the URN form is read northing first.
  const auto cs92 = [&] {
    WriteText(dir_.file("lonlat.txt"), "19.5 52.25\n");
    const std::string text = CommandOutput("gdaltransform -s_srs EPSG:4326 -t_srs EPSG:2180 -output_xy < '" +
                                           dir_.file("lonlat.txt") + "' 2>&1");
    double e = 0, n = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%lf %lf", &e, &n), 2) << text;
    return std::pair<double, double>{e, n};
  }();
  char northFirst[128];
  // The northing is written first, which is the order this system defines, while gdaltransform
  // printed the easting first. Four decimals keep a tenth of a millimetre.
  std::snprintf(northFirst, sizeof northFirst, "%.4f %.4f", cs92.second, cs92.first);
  const std::string polish = std::string("<gml:FeatureCollection><gml:featureMember><map:WELLS gml:id=\"p\">"
                                         "<gml:Point srsName=\"urn:ogc:def:crs:EPSG::2180\"><gml:pos>") +
                             northFirst + "</gml:pos></gml:Point></map:WELLS></gml:featureMember></gml:FeatureCollection>";
  HANDLE pl = gmlCreateObjectsFromXmlStream(doc_, 0, polish.data(), int(polish.size()), 0, 31410000, 0, 0);
  ASSERT_NE(pl, 0);
  gmlFreeGmlClassHandle(pl);
  ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, ++number), h);
  DOUBLEPOINT wgs{};
  ASSERT_EQ(mapGetGeoPointWGS84(h, &wgs, 1, 0), 1);
  // Within a metre (the datum of the table's entry differs from PROJ's a
  // little); the swapped order would land hundreds of kilometres away.
  EXPECT_NEAR(wgs.X, 52.25 * kDeg, 1.5e-7);
  EXPECT_NEAR(wgs.Y, 19.5 * kDeg, 1.5e-7);

  // The bare form: X (northing) first, as the library's own files have it.
  char pos[256];
  std::snprintf(pos, sizeof pos, "%.4f %.4f %.4f %.4f %.4f %.4f", osr[0].second, osr[0].first, osr[1].second,
                osr[1].first, osr[2].second, osr[2].first);
  const std::string bare = std::string("<gml:FeatureCollection><gml:featureMember><map:ROADS gml:id=\"b\">"
                                       "<gml:LineString srsName=\"EPSG:32635\"><gml:posList>") +
                           pos + "</gml:posList></gml:LineString></map:ROADS></gml:featureMember></gml:FeatureCollection>";
  HANDLE g = gmlCreateObjectsFromXmlStream(doc_, 0, bare.data(), int(bare.size()), 0, 0, 62131000, 0);
  ASSERT_NE(g, 0);
  gmlFreeGmlClassHandle(g);
  expectLine("EPSG:32635");
  // Our own GML of the map in WGS 84 comes back into a user map unchanged.
  ASSERT_EQ(mapRscSaveToXSD(mapGetRscIdent(doc_, 0), U(dir_.file("map.xsd")).c_str(), nullptr, nullptr), 1);
  // A fresh schema is made from this map's classifier, because the fixture, unlike GmlImportTest,
  // does not open one.
  HANDLE schema = gmlOpen(doc_, dir_.file("map.xsd").c_str());
  ASSERT_NE(schema, 0);
  // The export must write as many objects as the test has added: three lines from the OGR files,
  // the Polish point and the line in the bare form, five in all.
  ASSERT_EQ(gmlGetFeaturiesPro(schema, doc_, 0, 0, 0, nullptr, 0, 0, 4326, nullptr, 3, kFormGml,
                               U(dir_.file("own.gml")).c_str(), nullptr, -1, 0, 0, nullptr, 0),
            number);
  gmlClose(schema);
  if (Wanted(HaveGmlValidator(), "libxml2-utils (xmllint)")) {
    EXPECT_EQ(GmlSchemaErrors(dir_.file("map.xsd"), dir_.file("own.gml")), "");
  }
  SITEPARM parm{};
  // The structure carries its own size, which has to be set before the call; the other fields were
  // zeroed by the initializer.
  parm.Length = sizeof parm;
  std::strcpy(parm.Name, "Own");
  parm.MapType = 15;
  HSITE site = mapCreateAndAppendSite(doc_, dir_.file("own.sit").c_str(), dir_.file("map.rsc").c_str(), &parm);
  ASSERT_NE(site, 0);
  g = gmlCreateObjectsFromXml(doc_, site, U(dir_.file("own.gml")).c_str(), 0, 0, 0, 0);
  ASSERT_NE(g, 0);
  gmlFreeGmlClassHandle(g);
  ASSERT_EQ(mapGetSiteObjectCount(doc_, site), number);
  HOBJ back = mapCreateSiteObject(doc_, site, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(doc_, site, back, 1, 1), back);
  ASSERT_EQ(mapPointCount(back, 0), 3);
  for (int k = 1; k <= 3; ++k) {
    DOUBLEPOINT p{};
    ASSERT_EQ(mapGetGeoPointWGS84(back, &p, k, 0), 1);
    // Record 1 is the line from the first file, compared with the original degrees. It has been
    // through UTM, the map, our GML and a second map, so the limit is 1e-8 radians, about 6
    // centimetres, wider than for a direct import.
    EXPECT_NEAR(p.X, line[size_t(k - 1)].second * kDeg, 1e-8) << "own point " << k;
    EXPECT_NEAR(p.Y, line[size_t(k - 1)].first * kDeg, 1e-8) << "own point " << k;
  }
  mapFreeObject(back);
  mapFreeObject(h);
}

// Frames without an envelope or a bbox are measured on the members built as
// objects of a temporary map, each in its srsName's system and axis order;
// plane coordinates without a system, or no member at all, give no frame.
TEST_F(GmlImportTest, FramesAreMeasuredInATemporaryMap) {
  const std::string begin = "<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml/3.2\"><gml:featureMember>";
  const std::string end = "</gml:featureMember></gml:FeatureCollection>";
  auto point = [](const std::string& srs, const std::string& pos) {
    return "<map:WELLS gml:id=\"w\"><gml:Point srsName=\"" + srs + "\"><gml:pos>" + pos +
           "</gml:pos></gml:Point></map:WELLS>";
  };
  // Web Mercator metres of 39.5 E 54.5 N (easting first in the URN form).
  const std::string mercator = "4397119.88633431 7265424.81854456";
  // The first case joins two features whose systems and axis orders differ, latitude first and
  // easting first, so each has to be converted by its own srsName before the frame is taken over
  // both.
  const struct {
    const char* file;
    std::string text;
    int result;
  } cases[] = {
      {"two.gml",
       begin + point("urn:ogc:def:crs:EPSG::4326", "54.1 39.1") + "</gml:featureMember><gml:featureMember>" +
           point("urn:ogc:def:crs:EPSG::3857", mercator) + end,
       1},
      {"plane.gml", begin + point("SR-ORG:6707", "6000100.5 500200.25") + end, 0},
      {"none.gml", "<gml:FeatureCollection xmlns:gml=\"g\"></gml:FeatureCollection>", 0},
  };
  for (const auto& c : cases) {
    WriteText(dir_.file(c.file), c.text);
    // Filled with ones beforehand, so the zeros checked after a refusal show that the call clears
    // the frame and does not leave it untouched.
    DFRAME frame{1, 1, 1, 1};
    EXPECT_EQ(gmlGetGmlBorder(U(dir_.file(c.file)).c_str(), &frame), c.result) << c.file;
    if (!c.result) {
      EXPECT_EQ(frame.X1, 0) << c.file;
      EXPECT_EQ(frame.Y2, 0) << c.file;
      continue;
    }
    // The south-west corner is the first point and the north-east corner the second, converted
    // back from metres; a swapped axis would move either by degrees.
    EXPECT_NEAR(frame.X1, 54.1 * kDeg, 1e-9);
    EXPECT_NEAR(frame.Y1, 39.1 * kDeg, 1e-9);
    EXPECT_NEAR(frame.X2, 54.5 * kDeg, 1e-9);
    EXPECT_NEAR(frame.Y2, 39.5 * kDeg, 1e-9);
  }
  // GeoJSON: a crs in URN form names the system of its metres (read as
  // its EPSG code); features without any position give no frame.
  WriteText(dir_.file("merc.json"),
            R"({"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::3857"}},)"
            R"("features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[4352592.090017,7189117.890877]}},)"
            R"({"type":"Feature","geometry":{"type":"Point","coordinates":[)" + std::string("4397119.88633431,7265424.81854456") +
            R"(]}}]})");
  DFRAME frame{};
  // No bbox is present, so the result is the number of points measured, as in the test with five
  // features.
  EXPECT_EQ(gmlGetJSONBorder(U(dir_.file("merc.json")).c_str(), &frame), 2);
  EXPECT_NEAR(frame.X2, 54.5 * kDeg, 1e-9);
  EXPECT_NEAR(frame.Y2, 39.5 * kDeg, 1e-9);
  EXPECT_NEAR(frame.X1, 54.1 * kDeg, 1e-9);
  EXPECT_NEAR(frame.Y1, 39.1 * kDeg, 1e-9);
  // The geometry is there but has no position, so there is nothing to measure and the result is 0.
  WriteText(dir_.file("empty.json"),
            R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[]}}]})");
  EXPECT_EQ(gmlGetJSONBorder(U(dir_.file("empty.json")).c_str(), &frame), 0);
}

// A feature whose points cannot be appended (latitude and longitude on a
// map without a geodetic system) is not committed and not counted, in
// GeoJSON and in GML.
TEST_F(GmlImportTest, FeatureWithoutPointsIsNotImported) {
  // This second document belongs to the test and not to the fixture, so it is closed at the end of
  // the test.
  HMAP plan = OpenPlan(dir_);
  ASSERT_NE(plan, 0);
  ASSERT_EQ(mapIsGeoSupported(plan), 0);
  WriteText(dir_.file("plan.json"),
            R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point",)"
            R"("coordinates":[39,54]},"properties":{"code":31410000}}]})");
  // The code is valid and the geometry well formed; only the positions cannot be placed. The
  // object has to be dropped as a whole instead of being written with a code and no points.
  EXPECT_EQ(gmlCreateObjectsFromJSON(plan, 0, U(dir_.file("plan.json")).c_str()), 0);
  EXPECT_EQ(mapGetSiteObjectCount(plan, 0), 0);
  const std::string gml = "<gml:FeatureCollection><gml:featureMember><map:WELLS gml:id=\"p\"><gml:Point srsName="
                          "\"EPSG:4326\"><gml:pos>54.25 39.5</gml:pos></gml:Point></map:WELLS></gml:featureMember>"
                          "</gml:FeatureCollection>";
  HANDLE g = gmlCreateObjectsFromXmlStream(plan, 0, gml.data(), int(gml.size()), 0, 31410000, 0, 0);
  // Either answer is accepted, no handle or a handle with a count of 0; the number of objects in
  // the map decides in both cases.
  if (g) {
    EXPECT_EQ(gmlGetGmlCreateObjectsCount(g), 0);
    gmlFreeGmlClassHandle(g);
  }
  EXPECT_EQ(mapGetSiteObjectCount(plan, 0), 0);
  mapCloseData(plan);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// What OGR reads from a source (file and open options), feature by feature, in the order the import
// lays out contours: a point or the points of a multipoint in one contour,
// every line, part or ring a contour of its own; easting, northing. For a
// multipolygon the marks of its rings after the first (-1 an outer ring,
// else the contour number of the outer ring a hole belongs to); shapely's
// area of areas.
struct OgrFeature {
  // Kept in the map's own terms, 0 for lines, 1 for polygons and 2 for points, so the values can
  // be compared with mapObjectExcode and mapObjectLocal directly.
  int code = 0, local = 0;
  double area = 0;
  // Follows the convention of the map's flags. Three polygons with one, two and no holes have the
  // contours 0 to 5 and give 0, -1, 2, 2, -1: the second outer ring is contour 2, so both of its
  // holes name 2.
  std::vector<int> marks;
  std::vector<std::vector<std::pair<double, double>>> contours;
};

// Writes a small Python script, runs it on the source and parses its plain text. The source goes
// into a shell command as it stands, so the caller has to quote the file name and append the open
// options itself.
std::vector<OgrFeature> OgrFeatures(const ScratchDir& dir, const std::string& source) {
  // For each feature the script prints a header with the code, localization, area, number of
  // marks, the marks and the number of contours, then one line for each contour with its number of
  // points and their coordinates. The reader below depends on this order; repr keeps all digits of
  // a number.
  WriteText(dir.file("ogr_features.py"), R"(import sys
from osgeo import gdal, ogr
from shapely import wkt
def contours(g):
    t = ogr.GT_Flatten(g.GetGeometryType())
    if t == ogr.wkbPoint:
        return [[g.GetPoint_2D(0)]]
    if t == ogr.wkbMultiPoint:
        return [[g.GetGeometryRef(i).GetPoint_2D(0) for i in range(g.GetGeometryCount())]]
    if t in (ogr.wkbLineString, ogr.wkbLinearRing):
        return [g.GetPoints()]
    out = []
    for i in range(g.GetGeometryCount()):
        out += contours(g.GetGeometryRef(i))
    return out
data = gdal.OpenEx(sys.argv[1], gdal.OF_VECTOR, open_options=sys.argv[2:])
layer = data.GetLayer(0)
for f in layer:
    g = f.GetGeometryRef()
    t = ogr.GT_Flatten(g.GetGeometryType())
    local = 2 if t in (ogr.wkbPoint, ogr.wkbMultiPoint) else 1 if t in (ogr.wkbPolygon, ogr.wkbMultiPolygon) else 0
    area = wkt.loads(g.ExportToWkt()).area if local == 1 else 0
    marks, n = [], 0
    if t == ogr.wkbMultiPolygon:
        for p in range(g.GetGeometryCount()):
            outer = n
            if n:
                marks.append(-1)
            n += 1
            for h in range(1, g.GetGeometryRef(p).GetGeometryCount()):
                marks.append(outer)
                n += 1
    code = f.GetField('objsCode') if f.GetFieldIndex('objsCode') >= 0 else 0
    cs = contours(g)
    print(code, local, repr(area), len(marks), *marks, len(cs))
    for c in cs:
        print(len(c), *[repr(v) for p in c for v in p[:2]])
)");
  // Error output is read along with the rest, so a Python message in place of a header fails the
  // first extraction and leaves the list short, which the caller's size check reports.
  std::istringstream in(CommandOutput("/usr/bin/python3 '" + dir.file("ogr_features.py") + "' " + source + " 2>&1"));
  std::vector<OgrFeature> out;
  OgrFeature f;
  size_t marks = 0, contours = 0;
  // The header is read up to the number of marks, because that number decides how many values
  // follow before the number of contours. Every list is resized from a count just read.
  while (in >> f.code >> f.local >> f.area >> marks) {
    f.marks.assign(marks, 0);
    for (int& m : f.marks) in >> m;
    in >> contours;
    f.contours.assign(contours, {});
    for (auto& c : f.contours) {
      size_t points = 0;
      in >> points;
      c.assign(points, {});
      for (auto& [e, n] : c) in >> e >> n;
    }
    // A record that breaks off halfway is not stored; the features before it are kept.
    if (!in) break;
    out.push_back(f);
  }
  return out;
}

// shapely's area of a WKT.
double ShapelyArea(const ScratchDir& dir, const std::string& wkt) {
  // The text stands between single quotes in the script, so the WKT must not contain any. If
  // Python fails, its message converts to 0, which no ring of the tests has as its area.
  WriteText(dir.file("area.py"), "from shapely import wkt\nprint(repr(wkt.loads('" + wkt + "').area))\n");
  return std::atof(CommandOutput("/usr/bin/python3 '" + dir.file("area.py") + "' 2>&1").c_str());
}

// The marks of an object in the form of OgrFeature::marks, beginning with contour 1. For an object
// that is not a multipolygon the list is empty, as it is on the OGR side.
std::vector<int> Marks(HOBJ h) {
  std::vector<int> marks;
  for (int n = 1; mapIsMultiPolygon(h) && n < mapPolyCount(h); ++n) marks.push_back(mapGetSubjectMultiFlag(h, n));
  return marks;
}

// GML 3 and 3.2 written by OGR from a UTM zone 35 source (points, lines,
// polygons with holes, multipolygons, multipoints, multicurves and
// composite curves, each with its code in objsCode after the geometry)
// imports with its codes, its parts, its multipolygon marks, shapely's
// areas and OGR's points.
TEST_F(UtmImportTest, OgrGmlKeepsCodesPartsAndPlaces) {
  KST_NEED(HasProgram("ogr2ogr") && HavePython3Module("osgeo") && HavePython3Module("shapely"),
           "gdal-bin (ogr2ogr), python3-gdal, python3-shapely");
  // Set up before the first import, since EPSG:32635 in a srsName is looked up in these tables.
  EpsgTablesWithUtm35 tables(dir_);
  // The areas can be followed by hand: the polygon is 100 by 100 metres less a triangle with sides
  // of 20, 10000 - 200 = 9800. The multipolygon is 4800 + 9100 + 1250 = 15150, where the middle
  // part loses two triangles of 450 each.
  WriteText(dir_.file("objs.csv"),
            "WKT,objsCode\n"
            "\"POINT (528000.25 6098000.5)\",31410000\n"
            "\"LINESTRING (528100 6098100,528150.5 6098180.25,528210 6098190)\",62131000\n"
            "\"POLYGON ((528000 6098000,528100 6098000,528100 6098100,528000 6098100,528000 6098000),"
            "(528010 6098010,528010 6098030,528030 6098030,528010 6098010))\",71111110\n"
            "\"MULTIPOLYGON (((528300 6098300,528400 6098300,528400 6098400,528300 6098300),"
            "(528370 6098310,528390 6098310,528390 6098330,528370 6098310)),"
            "((528500 6098500,528600 6098500,528600 6098600,528500 6098600,528500 6098500),"
            "(528510 6098510,528510 6098540,528540 6098540,528510 6098510),"
            "(528560 6098560,528560 6098590,528590 6098590,528560 6098560)),"
            "((528700 6098700,528750 6098700,528750 6098750,528700 6098700)))\",71111110\n"
            "\"MULTIPOINT ((528010 6098010),(528020.5 6098030.25),(528040 6098090))\",31410000\n"
            "\"MULTILINESTRING ((528000 6098800,528050 6098850),(528060 6098850,528100 6098800,528140 6098830))\","
            "62131000\n"
            "\"COMPOUNDCURVE ((528200 6098800,528250 6098850),(528250 6098850,528300 6098800))\",62131000\n");
  // The same open options as in the ogr2ogr arguments below, there in -oo form. Both have to
  // agree, or the expected features and the exported file would come from different readings of
  // the CSV.
  const std::string options = "GEOM_POSSIBLE_NAMES=WKT KEEP_GEOM_COLUMNS=NO AUTODETECT_TYPE=YES";
  const std::string source = "-nln objs -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES "
                             "-a_srs EPSG:32635 '" + dir_.file("objs.csv") + "'";
  // The source's features as OGR reads them (a composite curve keeps its
  // parts there; OGR reads the one it writes back as a single line).
  const std::vector<OgrFeature> expected = OgrFeatures(dir_, "'" + dir_.file("objs.csv") + "' " + options);
  ASSERT_EQ(expected.size(), 7u);
  const struct {
    const char* file;
    const char* options;
    const char* srs;
  } forms[] = {
      {"urn.gml", "-dsco FORMAT=GML3 -dsco SRSNAME_FORMAT=OGC_URN", "urn:ogc:def:crs:EPSG::32635"},
      {"url.gml", "-dsco FORMAT=GML3 -dsco SRSNAME_FORMAT=OGC_URL", "http://www.opengis.net/def/crs/EPSG/0/32635"},
      {"gml32.gml", "-dsco FORMAT=GML3.2", "urn:ogc:def:crs:EPSG::32635"},
  };
  HOBJ h = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
  for (const auto& form : forms) {
    CommandOutput("ogr2ogr -f GML " + std::string(form.options) + " '" + dir_.file(form.file) + "' " + source + " 2>&1");
    const std::string text = ReadText(dir_.file(form.file));
    ASSERT_NE(text.find(std::string("srsName=\"") + form.srs + "\""), std::string::npos) << text;
    ASSERT_NE(text.find("<gml:MultiSurface"), std::string::npos) << form.file;
    ASSERT_NE(text.find("<gml:CompositeCurve"), std::string::npos) << form.file;
    // The code follows the geometry in the file, so the importer has to wait for the whole feature
    // before it settles the code. This check keeps the file in that order.
    ASSERT_LT(text.find("</ogr:geometryProperty>"), text.find("<ogr:objsCode>")) << form.file;
    // The three files go into one map, so the numbers of each file start where the last one
    // stopped: for the second file before is 7 and its features are the records 8 to 14.
    const int before = mapGetSiteObjectCount(doc_, 0);
    // Without default codes the geometries give the fallback ones.
    HANDLE g = gmlCreateObjectsFromXml(doc_, 0, U(dir_.file(form.file)).c_str(), 0, 0, 0, 0);
    ASSERT_NE(g, 0) << form.file;
    EXPECT_EQ(gmlGetGmlCreateObjectsCount(g), 7) << form.file;
    gmlFreeGmlClassHandle(g);
    EXPECT_EQ(mapGetSiteObjectCount(doc_, 0), before + 7) << form.file;
    for (size_t i = 0; i < expected.size(); ++i) {
      const OgrFeature& e = expected[i];
      const std::string what = std::string(form.file) + " feature " + std::to_string(i);
      ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, before + int(i) + 1), h) << what;
      EXPECT_EQ(mapObjectExcode(h), e.code) << what;
      EXPECT_EQ(mapObjectLocal(h), e.local) << what;
      // For multicurves and composite curves each part is a contour; for a multipoint there is one
      // contour with all the points, just as the script lists them.
      ASSERT_EQ(mapPolyCount(h), int(e.contours.size())) << what;
      for (size_t n = 0; n < e.contours.size(); ++n) {
        ASSERT_EQ(mapPointCount(h, int(n)), int(e.contours[n].size())) << what << " contour " << n;
        for (size_t k = 0; k < e.contours[n].size(); ++k) {
          EXPECT_NEAR(mapXPlane(h, int(k) + 1, int(n)), e.contours[n][k].second, 0.01) << what << " contour " << n;
          EXPECT_NEAR(mapYPlane(h, int(k) + 1, int(n)), e.contours[n][k].first, 0.01) << what << " contour " << n;
        }
      }
      EXPECT_EQ(Marks(h), e.marks) << what;
      if (e.local == 1) {
        // Areas are compared for polygons alone. A hole counted as an outer ring would add its
        // area instead of taking it away and miss by far more than half a square metre.
        EXPECT_NEAR(mapSquareInMap(h), e.area, 0.5) << what;
      }
    }
  }
  mapFreeObject(h);
}

// GML 2 written by OGR puts srsName on a multipoint or multilinestring
// only: its members land where the same file's single points and lines
// with the same numbers land.
TEST_F(UtmImportTest, Gml2MultiGeometriesLandWithTheSingleOnes) {
  KST_NEED(HasProgram("ogr2ogr"), "gdal-bin (ogr2ogr)");
  EpsgTablesWithUtm35 tables(dir_);
  // The rows come in matching pairs: the multipoint repeats the numbers of the two points, and the
  // multilinestring those of the two lines. The single features thus serve as the expected result.
  WriteText(dir_.file("objs.csv"),
            "WKT,objsCode\n"
            "\"POINT (528000.25 6098000.5)\",31410000\n"
            "\"POINT (528100 6098300.75)\",31410000\n"
            "\"LINESTRING (528100 6098100,528150.5 6098180.25,528210 6098190)\",62131000\n"
            "\"LINESTRING (528300 6098100,528350 6098150)\",62131000\n"
            "\"MULTIPOINT ((528000.25 6098000.5),(528100 6098300.75))\",31410000\n"
            "\"MULTILINESTRING ((528100 6098100,528150.5 6098180.25,528210 6098190),"
            "(528300 6098100,528350 6098150))\",62131000\n");
  CommandOutput("ogr2ogr -f GML -dsco FORMAT=GML2 -nln objs -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO "
                "-a_srs EPSG:32635 '" + dir_.file("gml2.gml") + "' '" + dir_.file("objs.csv") + "' 2>&1");
  const std::string text = ReadText(dir_.file("gml2.gml"));
  // The line inside the multilinestring must have no srsName of its own, since the test is about
  // the name being passed down from the outer element.
  ASSERT_NE(text.find("<gml:MultiLineString srsName=\"EPSG:32635\"><gml:lineStringMember><gml:LineString>"),
            std::string::npos)
      << text;
  ASSERT_NE(text.find("<gml:MultiPoint srsName=\"EPSG:32635\"><gml:pointMember><gml:Point>"), std::string::npos);
  HANDLE g = gmlCreateObjectsFromXml(doc_, 0, U(dir_.file("gml2.gml")).c_str(), 0, 31410000, 62131000, 0);
  ASSERT_NE(g, 0);
  EXPECT_EQ(gmlGetGmlCreateObjectsCount(g), 6);
  gmlFreeGmlClassHandle(g);
  ASSERT_EQ(mapGetSiteObjectCount(doc_, 0), 6);
  // Indexed by object, then contour, then point, all from 0. Objects 0 to 3 are the single points
  // and lines, 4 is the multipoint and 5 the multilinestring.
  std::vector<std::vector<DOUBLEPOINT>> objects[6];
  HOBJ h = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
  for (int n = 0; n < 6; ++n) {
    ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, n + 1), h);
    for (int c = 0; c < mapPolyCount(h); ++c) {
      objects[n].emplace_back();
      for (int k = 1; k <= mapPointCount(h, c); ++k) objects[n].back().push_back({mapXPlane(h, k, c), mapYPlane(h, k, c)});
    }
  }
  mapFreeObject(h);
  auto expectSame = [](const std::vector<DOUBLEPOINT>& a, const std::vector<DOUBLEPOINT>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t k = 0; k < a.size(); ++k) {
      EXPECT_NEAR(a[k].X, b[k].X, 0.01) << what << " point " << k;
      EXPECT_NEAR(a[k].Y, b[k].Y, 0.01) << what << " point " << k;
    }
  };
  // The multipoint's points in one contour, the multilinestring's lines
  // one contour each.
  ASSERT_EQ(objects[4].size(), 1u);
  ASSERT_EQ(objects[4][0].size(), 2u);
  expectSame({objects[4][0][0]}, objects[0][0], "first point");
  expectSame({objects[4][0][1]}, objects[1][0], "second point");
  ASSERT_EQ(objects[5].size(), 2u);
  expectSame(objects[5][0], objects[2][0], "first line");
  expectSame(objects[5][1], objects[3][0], "second line");
}

// The library's own multipolygon form: gml:MultiGeometry with srsName on
// it alone, its polygons as geometry members without one. It imports in
// the system it names, in place (where the same rings given as polygons
// with srsName of their own land, and at the plane numbers written), with
// each hole a hole of its own polygon and the area of the polygons less
// their holes; on a UTM map at millions of metres and on a local plan
// near the origin.
TEST_F(UtmImportTest, OwnMultiGeometryTakesItsSrsName) {
  KST_NEED(HavePython3Module("shapely"), "python3-shapely");
  EpsgTablesWithUtm35 tables(dir_);
  HMAP plan = OpenPlan(dir_);
  ASSERT_NE(plan, 0);
  ASSERT_EQ(mapIsGeoSupported(plan), 0);
  using Ring = std::vector<std::pair<double, double>>;
  // Two polygons with a hole each, as first and second numbers of the
  // positions, from a corner (x0, y0) and a unit.
  auto rings = [](double x0, double y0, double unit) {
    // Each ring is drawn as steps from the corner and scaled by the unit. With a unit of 1 the
    // steps are metres; with 1e-5 a step of 100 is a thousandth of a degree.
    auto ring = [&](std::vector<std::pair<double, double>> steps) {
      Ring out;
      for (auto [a, b] : steps) out.push_back({x0 + a * unit, y0 + b * unit});
      return out;
    };
    // An outer ring is followed by its hole, so polygon s has the rings 2 * s and 2 * s + 1. The
    // comparisons and the WKT below rely on this order.
    return std::vector<Ring>{ring({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}),
                             ring({{10, 10}, {10, 30}, {30, 30}, {10, 10}}),
                             ring({{300, 300}, {300, 400}, {400, 400}, {300, 300}}),
                             ring({{310, 360}, {310, 380}, {330, 380}, {310, 360}})};
  };
  auto posList = [](const Ring& ring) {
    std::string out = "<gml:LinearRing><gml:posList srsDimension=\"2\" count=\"" + std::to_string(ring.size()) + "\">";
    char buffer[80];
    for (auto [a, b] : ring) {
      // Eight decimals of a degree are about a millimetre. The widest pair, such as
      // 6098400.00000000 twice, takes 34 characters of the 80. Each pair ends with a space, so the
      // list has one after its last number too.
      std::snprintf(buffer, sizeof buffer, "%.8f %.8f ", a, b);
      out += buffer;
    }
    return out + "</gml:posList></gml:LinearRing>";
  };
  auto polygon = [&](const std::vector<Ring>& r, size_t outer, const std::string& srs) {
    // Takes the ring at outer as the boundary and the next as its hole. With an empty srs the
    // attribute is left out, as inside the multigeometry, where the name stands on the outer
    // element.
    return "<gml:Polygon" + (srs.empty() ? std::string() : " srsName=\"" + srs + "\"") + "><gml:exterior>" +
           posList(r[outer]) + "</gml:exterior><gml:interior>" + posList(r[outer + 1]) + "</gml:interior></gml:Polygon>";
  };
  auto member = [](const std::string& id, const std::string& geometry) {
    return "<gml:featureMember><map:LAKES gml:id=\"" + id + "\"><map:LAKESCode>71111110</map:LAKESCode>" + geometry +
           "</map:LAKES></gml:featureMember>";
  };
  const struct {
    const char* what;
    bool onPlan;
    const char* srs;
    std::vector<Ring> rings;
    bool plane;  // the numbers are the map's plane X and Y
  } cases[] = {
      {"UTM map, plane metres", false, "SR-ORG:6707", rings(6098000, 528000, 1), true},
      {"UTM map, Pulkovo 1942 degrees", false, "urn:ogc:def:crs:EPSG:4284", rings(55.0, 27.45, 1e-5), false},
      {"local plan, plane metres", true, "SR-ORG:6707", rings(100, 50, 1), true},
  };
  for (const auto& c : cases) {
    const HMAP document = c.onPlan ? plan : doc_;
    // Three features: the multigeometry, then its two polygons separately with a srsName of their
    // own. The separate ones are the reference for place and area, so the degree case needs no
    // outside conversion.
    const std::string gml =
        "<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml/3.2\" xmlns:map=\"x\">" +
        member("m", "\n<gml:MultiGeometry srsName=\"" + std::string(c.srs) + "\"><gml:geometryMember>" +
                        polygon(c.rings, 0, "") + "</gml:geometryMember><gml:geometryMember>" +
                        polygon(c.rings, 2, "") + "</gml:geometryMember></gml:MultiGeometry>") +
        member("a", polygon(c.rings, 0, c.srs)) + member("b", polygon(c.rings, 2, c.srs)) + "</gml:FeatureCollection>";
    const int before = mapGetSiteObjectCount(document, 0);
    HANDLE g = gmlCreateObjectsFromXmlStream(document, 0, gml.data(), int(gml.size()), 0, 0, 0, 0);
    ASSERT_NE(g, 0) << c.what;
    EXPECT_EQ(gmlGetGmlCreateObjectsCount(g), 3) << c.what;
    gmlFreeGmlClassHandle(g);
    ASSERT_EQ(mapGetSiteObjectCount(document, 0), before + 3) << c.what;
    HOBJ multi = mapCreateSiteObject(document, 0, 0x7FFC7FFC, 0);
    HOBJ single = mapCreateSiteObject(document, 0, 0x7FFC7FFC, 0);
    ASSERT_EQ(mapReadObjectByNumber(document, 0, multi, 1, before + 1), multi) << c.what;
    EXPECT_EQ(mapObjectExcode(multi), 71111110) << c.what;
    ASSERT_EQ(mapPolyCount(multi), 4) << c.what;
    // Contour 1 is a hole of contour 0, contour 2 opens the second polygon, and contour 3 is a
    // hole of contour 2.
    EXPECT_EQ(Marks(multi), (std::vector<int>{0, -1, 2})) << c.what;
    double areas = 0;
    for (int s = 0; s < 2; ++s) {
      ASSERT_EQ(mapReadObjectByNumber(document, 0, single, 1, before + 2 + s), single) << c.what;
      ASSERT_EQ(mapPolyCount(single), 2) << c.what;
      areas += mapSquareInMap(single);
      for (int n = 0; n < 2; ++n) {
        // Contour n of polygon s is contour 2 * s + n of the multipolygon; the hole of the second
        // one is 2 * 1 + 1 = 3.
        const Ring& ring = c.rings[size_t(2 * s + n)];
        ASSERT_EQ(mapPointCount(multi, 2 * s + n), int(ring.size())) << c.what;
        for (int k = 1; k <= int(ring.size()); ++k) {
          EXPECT_NEAR(mapXPlane(multi, k, 2 * s + n), mapXPlane(single, k, n), 0.01) << c.what << " ring " << 2 * s + n;
          EXPECT_NEAR(mapYPlane(multi, k, 2 * s + n), mapYPlane(single, k, n), 0.01) << c.what << " ring " << 2 * s + n;
          // Rings given in degrees cannot be compared with plane metres, so they are checked only
          // against the separate polygons.
          if (!c.plane) continue;
          EXPECT_NEAR(mapXPlane(multi, k, 2 * s + n), ring[size_t(k - 1)].first, 0.01) << c.what;
          EXPECT_NEAR(mapYPlane(multi, k, 2 * s + n), ring[size_t(k - 1)].second, 0.01) << c.what;
        }
      }
    }
    // In the plane cases the sum is 9800 + 4800 = 14600 square metres: a square and a triangle,
    // each less a hole of 200. A hole tied to the wrong polygon or added as an area would break
    // the equality.
    EXPECT_NEAR(mapSquareInMap(multi), areas, 0.01) << c.what;
    if (c.plane) {
      std::string wkt = "MULTIPOLYGON (";
      for (size_t n = 0; n < c.rings.size(); ++n) {
        // The separator depends on the place of the ring: the first opens a polygon, an odd one
        // follows as a hole, and a later even one closes the polygon before it and opens the next.
        // The last polygon and the whole text are closed in the call below.
        wkt += n % 2 == 0 ? (n ? ")),((" : "((") : "),(";
        for (size_t k = 0; k < c.rings[n].size(); ++k)
          wkt += (k ? "," : "") + std::to_string(c.rings[n][k].first) + " " + std::to_string(c.rings[n][k].second);
      }
      EXPECT_NEAR(mapSquareInMap(multi), ShapelyArea(dir_, wkt + ")))"), 0.01) << c.what;
    }
    mapFreeObject(single);
    mapFreeObject(multi);
  }
  // TearDown closes doc_ alone, so the plan has to be closed here, after the objects made on it
  // are freed.
  mapCloseData(plan);
}

}  // namespace
}  // namespace kst::test
