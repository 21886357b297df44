// GeoJSON handed to and from a map in UTM zone 35 (objects near X 6,098 km,
// Y 528 km): multipolygons written by OGR come in as separate polygons and
// go out valid; every semantic an object carries is exported; a plane
// export names its system (and refuses when none can be named); a named
// system the import cannot resolve refuses the import; numbers and literals
// come in without the layout after them; degrees out of range refuse their
// feature; maps made in the same run name their system. OGR (ogr2ogr and
// python3's osgeo) and gdaltransform are the outside judges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/edit_map.h"
#include "common/epsg_tables.h"
#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "formats/kst_gml_feature.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

std::u16string U(const std::string& text) { return Utf8ToUtf16(text); }

bool HaveOgr() { return HasProgram("ogr2ogr") && HasProgram("gdaltransform") && HavePython3Module("osgeo.ogr"); }
constexpr const char* kOgrPackages = "gdal-bin, python3-gdal";

// What OGR reads from a GeoJSON file, one line per feature: geometry name,
// validity, polygon count, area in EPSG:32635 square metres, then the named
// properties; the first line is the layer's EPSG code (0 none).
std::vector<std::string> OgrRead(const std::string& file, const std::string& properties) {
  const std::string script =
      "import sys\n"
      "from osgeo import ogr, osr\n"
      "ds = ogr.Open(sys.argv[1]); layer = ds.GetLayer(0)\n"
      "srs = layer.GetSpatialRef()\n"
      "print(srs.GetAuthorityCode(None) if srs else 0)\n"
      "utm = osr.SpatialReference(); utm.ImportFromEPSG(32635)\n"
      "utm.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)\n"
      "for f in layer:\n"
      "  g = f.GetGeometryRef().Clone()\n"
      "  line = '%s %d %d' % (g.GetGeometryName(), g.IsValid(), g.GetGeometryCount())\n"
      "  if srs: g.TransformTo(utm)\n"
      "  line += ' %.1f' % g.GetArea()\n"
      "  for name in sys.argv[2].split(',') if sys.argv[2] else []:\n"
      "    i = f.GetFieldIndex(name)\n"
      "    line += ' %s=%s' % (name, f.GetFieldAsString(i) if i >= 0 else '-')\n"
      "  print(line)\n";
  WriteText(file + ".py", script);
  const std::string text =
      CommandOutput("/usr/bin/python3 '" + file + ".py' '" + file + "' '" + properties + "' 2>/dev/null");
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// The area in square metres that a line of OgrRead gives.
double OgrArea(const std::string& line) {
  char name[64];
  int valid = 0, count = 0;
  double area = -1;
  return std::sscanf(line.c_str(), "%63s %d %d %lf", name, &valid, &count, &area) == 4 ? area : -1;
}

// A user map document in UTM zone 35 on WGS 84 (map type 11) with the small
// classifier.
class GeoJsonExchangeTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto rsc = SmallClassifier().Build();
    const std::string name = WriteUtm35Map(dir_.path(), std::vector<unsigned char>(rsc.begin(), rsc.end()));
    doc_ = mapOpenDataUn(U(name).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ASSERT_EQ(mapIsGeoSupported(doc_), 1);
  }
  void TearDown() override {
    if (schema_) gmlClose(schema_);
    if (doc_) mapCloseData(doc_);
  }

  HANDLE Schema() {
    if (schema_) return schema_;
    EXPECT_EQ(mapRscSaveToXSD(mapGetRscIdent(doc_, 0), U(dir_.file("map.xsd")).c_str(), nullptr, nullptr), 1);
    schema_ = gmlOpen(doc_, dir_.file("map.xsd").c_str());
    EXPECT_NE(schema_, 0);
    return schema_;
  }

  int Export(int form, const std::string& file, int epsg) {
    return gmlGetFeaturiesPro(Schema(), doc_, 0, 0, 0, nullptr, 0, 0, epsg, nullptr, 3, form,
                              U(dir_.file(file)).c_str(), nullptr, -1, 0, 0, nullptr, 0);
  }

  // ogr2ogr's GeoJSON of features given as WKT with a NAME and a code.
  void OgrGeoJson(const std::string& file, const std::vector<std::string>& rows,
                  const std::string& srs = "-a_srs EPSG:4326") {
    std::string csv = "WKT,code\n";
    for (const std::string& row : rows) csv += row + "\n";
    WriteText(dir_.file(file + ".csv"), csv);
    CommandOutput("ogr2ogr -f GeoJSON " + srs + " -oo GEOM_POSSIBLE_NAMES=WKT "
                  "-oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES '" + dir_.file(file) + "' '" +
                  dir_.file(file + ".csv") + "' 2>&1");
  }

  // An empty user map in the document.
  HSITE Target(const std::string& name) { return AppendEmptySite(doc_, dir_.file(name), dir_.file("map.rsc")); }

  ScratchDir dir_{"geojsonexchange"};
  HMAP doc_ = 0;
  HANDLE schema_ = 0;
};

// The polygons of a MultiPolygon stay apart: the area is their sum, the
// marks name each one's outer ring and holes, and the export is a valid
// MultiPolygon again.
TEST_F(GeoJsonExchangeTest, OgrMultiPolygonsImportAsSeparatePolygons) {
  KST_NEED(HaveOgr(), kOgrPackages);
  OgrGeoJson("multi.json",
             {// Two squares side by side.
              "\"MULTIPOLYGON(((27.43 55,27.432 55,27.432 55.001,27.43 55.001,27.43 55)),"
              "((27.435 55,27.437 55,27.437 55.001,27.435 55.001,27.435 55)))\",71111110",
              // A hole in the first polygon and one in the third.
              "\"MULTIPOLYGON(((27.44 55,27.45 55,27.45 55.005,27.44 55.005,27.44 55),"
              "(27.442 55.001,27.444 55.001,27.444 55.002,27.442 55.002,27.442 55.001)),"
              "((27.46 55,27.47 55,27.47 55.005,27.46 55)),"
              "((27.48 55,27.49 55,27.49 55.005,27.48 55.005,27.48 55),"
              "(27.485 55.001,27.486 55.001,27.486 55.002,27.485 55.001)))\",71111110",
              // One polygon with a hole: a plain polygon, no marks.
              "\"MULTIPOLYGON(((27.5 55,27.51 55,27.51 55.005,27.5 55.005,27.5 55),"
              "(27.502 55.001,27.504 55.001,27.504 55.002,27.502 55.001)))\",71111110"});
  const std::vector<std::string> source = OgrRead(dir_.file("multi.json"), "");
  ASSERT_EQ(source.size(), 4u) << ReadText(dir_.file("multi.json"));

  ASSERT_EQ(gmlCreateObjectsFromJSON(doc_, 0, U(dir_.file("multi.json")).c_str()), 3);
  const struct {
    int contours, multi;
    std::vector<int> marks;  // of the subobjects from 1
  } expected[] = {{2, 1, {-1}}, {5, 1, {0, -1, -1, 3}}, {2, 0, {}}};
  HOBJ h = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
  for (int n = 1; n <= 3; ++n) {
    const auto& e = expected[n - 1];
    ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, n), h);
    EXPECT_EQ(mapObjectLocal(h), 1) << n;
    EXPECT_EQ(mapObjectExcode(h), 71111110) << n;
    ASSERT_EQ(mapPolyCount(h), e.contours) << n;
    EXPECT_EQ(mapIsMultiPolygon(h), e.multi) << n;
    for (size_t k = 0; e.multi && k < e.marks.size(); ++k)
      EXPECT_EQ(mapGetSubjectMultiFlag(h, int(k + 1)), e.marks[k]) << n << " subobject " << k + 1;
    // The plane area of the map is OGR's area of the polygons in EPSG:32635.
    const double area = OgrArea(source[size_t(n)]);
    ASSERT_GT(area, 1000) << source[size_t(n)];
    EXPECT_NEAR(mapSquare(h), area, 0.5) << n;
  }
  mapFreeObject(h);

  // Out again: OGR reads valid multipolygons of the same area.
  ASSERT_EQ(Export(kFormJson, "out.json", 4326), 3);
  const std::vector<std::string> back = OgrRead(dir_.file("out.json"), "");
  ASSERT_EQ(back.size(), 4u) << ReadText(dir_.file("out.json"));
  const char* kinds[] = {"MULTIPOLYGON 1 2", "MULTIPOLYGON 1 3", "POLYGON 1 2"};
  for (size_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(back[n].rfind(kinds[n - 1], 0), 0u) << back[n];
    EXPECT_NEAR(OgrArea(back[n]), OgrArea(source[n]), 0.5) << back[n];
  }
}

// GeoJSON has no schema to keep to: a semantic the feature type does not
// list (DEPTH on a well, whose layer lists NAME only) is written, OGR reads
// it, and it comes back on import. The GML form keeps to its schema.
TEST_F(GeoJsonExchangeTest, EverySemanticTheObjectCarriesIsExported) {
  KST_NEED(HaveOgr(), kOgrPackages);
  HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(mapRegisterObject(h, 31410000, 2), 0);
  mapAppendPointPlane(h, 6098000.5, 528000.25, 0);
  ASSERT_GT(mapAppendSemanticUnicode(h, 9, u"Spring", 14), 0);
  ASSERT_GT(mapAppendSemanticUnicode(h, 4, u"2", 4), 0);
  ASSERT_GT(mapCommitObject(h), 0);
  mapFreeObject(h);

  ASSERT_EQ(Export(kFormJson, "well.json", 4326), 1);
  ASSERT_EQ(Export(kFormGml, "well.gml", 4326), 1);
  // OGR folds the semantic NAME into the kind's "name" (letter case
  // ignored); DEPTH is a field of its own.
  const std::vector<std::string> read = OgrRead(dir_.file("well.json"), "DEPTH");
  ASSERT_EQ(read.size(), 2u) << ReadText(dir_.file("well.json"));
  EXPECT_NE(read[1].find("DEPTH=Deep"), std::string::npos) << read[1];
  const std::string gml = ReadText(dir_.file("well.gml"));
  EXPECT_NE(gml.find("<map:NAME>Spring</map:NAME>"), std::string::npos) << gml;
  EXPECT_EQ(gml.find("DEPTH"), std::string::npos) << gml;

  HSITE site = Target("back.sit");
  ASSERT_NE(site, 0);
  ASSERT_EQ(gmlCreateObjectsFromJSON(doc_, site, U(dir_.file("well.json")).c_str()), 1);
  HOBJ back = mapCreateSiteObject(doc_, site, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(doc_, site, back, 1, 1), back);
  WCHAR value[64] = {};
  ASSERT_GT(mapSemanticCodeValueUn(back, 9, value, sizeof value, 1), 0);
  EXPECT_EQ(std::u16string(value), u"Spring");
  ASSERT_GT(mapSemanticCodeValueUn(back, 4, value, sizeof value, 1), 0);
  EXPECT_EQ(std::u16string(value), u"2");
  mapFreeObject(back);
}

// EPSG 0 writes the plane metres of the map and names the map's system,
// which OGR reads; the library takes the file back where it came from.
// A georeferenced plane that no code names is refused; a plan without a
// geodetic system is written as it is.
TEST_F(GeoJsonExchangeTest, PlaneExportNamesItsSystem) {
  KST_NEED(HaveOgr(), kOgrPackages);
  HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(mapRegisterObject(h, 62131000, 0), 0);
  const double points[3][2] = {{6098000, 528000}, {6098100.25, 528050.5}, {6098150, 528200.75}};
  for (const auto& p : points) mapAppendPointPlane(h, p[0], p[1], 0);
  ASSERT_GT(mapCommitObject(h), 0);
  mapFreeObject(h);

  ASSERT_EQ(Export(kFormJson, "plane.json", 0), 1);
  const std::string text = ReadText(dir_.file("plane.json"));
  EXPECT_NE(text.find("\"crs\": {\"type\":\"name\",\"properties\":{\"name\":\"EPSG:32635\"}},\n"), std::string::npos)
      << text.substr(0, 400);
  const std::vector<std::string> read = OgrRead(dir_.file("plane.json"), "");
  ASSERT_EQ(read.size(), 2u) << text;
  EXPECT_EQ(read[0], "32635");
  const std::string wkt = CommandOutput("ogrinfo -ro -al '" + dir_.file("plane.json") + "' 2>&1");
  EXPECT_NE(wkt.find("LINESTRING (528000 6098000,528050.5 6098100.25,528200.75 6098150.0)"), std::string::npos) << wkt;
  // The collection's bbox is in the same metres: its frame is the line's.
  {
    EpsgTablesWithUtm35 tables(dir_);
    DFRAME frame{};
    ASSERT_EQ(gmlGetJSONBorder(U(dir_.file("plane.json")).c_str(), &frame), 1);
    double b = 6098000, l = 528000;
    ASSERT_EQ(mapPlaneToGeoWGS84(doc_, &b, &l), 1);
    EXPECT_NEAR(frame.X1, b, 1e-9);
    EXPECT_NEAR(frame.Y1, l, 1e-9);
    HSITE site = Target("plane.sit");
    ASSERT_EQ(gmlCreateObjectsFromJSON(doc_, site, U(dir_.file("plane.json")).c_str()), 1);
    HOBJ back = mapCreateSiteObject(doc_, site, 0x7FFC7FFC, 0);
    ASSERT_EQ(mapReadObjectByNumber(doc_, site, back, 1, 1), back);
    ASSERT_EQ(mapPointCount(back, 0), 3);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(mapXPlane(back, k, 0), points[k - 1][0], 1e-3) << k;
      EXPECT_NEAR(mapYPlane(back, k, 0), points[k - 1][1], 1e-3) << k;
    }
    mapFreeObject(back);
  }

  // Transverse Mercator at 40 E on WGS 84: georeferenced, but no EPSG code.
  PassportLayout l;
  l.mapName = "Tm";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.placeKind = 1;
  SetTransverseMercator(l, 40);
  l.sheets = {SheetFilesLayout("0101")};
  HMAP tm = mapOpenDataUn(U(WriteSheetMap(dir_.path(), "tm.sit", l, {{}})).c_str(), 0);
  ASSERT_NE(tm, 0);
  ASSERT_EQ(mapIsGeoSupported(tm), 1);
  HOBJ o = mapCreateObject(tm, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(mapRegisterObject(o, 31410000, 2), 0);
  mapAppendPointPlane(o, 6000000, 500000, 0);
  ASSERT_GT(mapCommitObject(o), 0);
  ASSERT_EQ(mapRscSaveToXSD(mapGetRscIdent(tm, 0), U(dir_.file("tm.xsd")).c_str(), nullptr, nullptr), 1);
  HANDLE schema = gmlOpen(tm, dir_.file("tm.xsd").c_str());
  ASSERT_NE(schema, 0);
  SetAccessError(0);
  EXPECT_EQ(gmlGetFeaturiesPro(schema, tm, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 3, kFormJson,
                               U(dir_.file("tm.json")).c_str(), nullptr, -1, 0, 0, nullptr, 0),
            0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_FALSE(FileExists(U(dir_.file("tm.json"))));
  SetAccessError(0);
  EXPECT_EQ(gmlGetObjectFeatureProInMemory(schema, o, 0, 3, kFormJson, 0, nullptr, -1, nullptr, nullptr, 0), HANDLE(0));
  EXPECT_EQ(mapGetAccessError(), 60040);
  // In WGS 84 degrees, and as GML, it is written.
  EXPECT_EQ(gmlGetFeaturiesPro(schema, tm, 0, 0, 0, nullptr, 0, 0, 4326, nullptr, 3, kFormJson,
                               U(dir_.file("tm.json")).c_str(), nullptr, -1, 0, 0, nullptr, 0),
            1);
  EXPECT_EQ(gmlGetFeaturiesPro(schema, tm, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 3, kFormGml,
                               U(dir_.file("tm.gml")).c_str(), nullptr, -1, 0, 0, nullptr, 0),
            1);
  mapFreeObject(o);
  gmlClose(schema);
  mapCloseData(tm);
}

// A collection whose crs names a code the library cannot resolve (UTM 35
// without the EPSG tables), in the short form and in the URN form OGR
// writes, is refused whole; with the tables both land where OSR puts them.
TEST_F(GeoJsonExchangeTest, UnresolvedSystemRefusesTheImport) {
  KST_NEED(HaveOgr(), kOgrPackages);
  OgrGeoJson("urn.json", {"\"LINESTRING(27.43 55,27.44 55.01,27.45 55.005)\",62131000"}, "-s_srs EPSG:4326 -t_srs EPSG:32635");
  const std::string urn = ReadText(dir_.file("urn.json"));
  ASSERT_NE(urn.find("urn:ogc:def:crs:EPSG::32635"), std::string::npos) << urn;
  std::string shortForm = urn;
  shortForm.replace(shortForm.find("urn:ogc:def:crs:EPSG::32635"), 27, "EPSG:32635");
  WriteText(dir_.file("short.json"), shortForm);
  WriteText(dir_.file("lonlat.txt"), "27.43 55\n27.44 55.01\n27.45 55.005\n");
  const std::string osr = CommandOutput("gdaltransform -s_srs EPSG:4326 -t_srs EPSG:32635 -output_xy < '" +
                                        dir_.file("lonlat.txt") + "' 2>&1");
  double osrPoints[3][2] = {};
  ASSERT_EQ(std::sscanf(osr.c_str(), "%lf %lf %lf %lf %lf %lf", &osrPoints[0][0], &osrPoints[0][1], &osrPoints[1][0],
                        &osrPoints[1][1], &osrPoints[2][0], &osrPoints[2][1]),
            6)
      << osr;

  int stored = 0;
  for (const char* file : {"urn.json", "short.json"}) {
    SetAccessError(0);
    EXPECT_EQ(gmlCreateObjectsFromJSON(doc_, 0, U(dir_.file(file)).c_str()), 0) << file;
    EXPECT_EQ(mapGetAccessError(), 60040) << file;
    EXPECT_EQ(mapGetSiteObjectCount(doc_, 0), 0) << file;
    DFRAME frame{1, 1, 1, 1};
    EXPECT_EQ(gmlGetJSONBorder(U(dir_.file(file)).c_str(), &frame), 0) << file;
    EXPECT_EQ(frame.X1, 0) << file;
  }
  EpsgTablesWithUtm35 tables(dir_);
  HOBJ h = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
  for (const char* file : {"urn.json", "short.json"}) {
    ASSERT_EQ(gmlCreateObjectsFromJSON(doc_, 0, U(dir_.file(file)).c_str()), 1) << file;
    ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, ++stored), h) << file;
    ASSERT_EQ(mapPointCount(h, 0), 3) << file;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(mapXPlane(h, k, 0), osrPoints[k - 1][1], 0.01) << file << " point " << k;
      EXPECT_NEAR(mapYPlane(h, k, 0), osrPoints[k - 1][0], 0.01) << file << " point " << k;
    }
  }
  mapFreeObject(h);
}


// The values of the semantic on an object, in order.
std::vector<std::u16string> SemanticValues(HOBJ h, int code) {
  std::vector<std::u16string> values;
  WCHAR value[256] = {};
  for (int n = 1; mapSemanticCodeValueUn(h, code, value, sizeof value, n) > 0; ++n) values.emplace_back(value);
  return values;
}

// A number or a literal ends with its last character: the blanks, tabs and
// line ends written before the next ',', '}' or ']' are not stored with it.
TEST_F(GeoJsonExchangeTest, LiteralsEndWhereTheirCharactersEnd) {
  const struct {
    const char* properties;  // the members of "properties"
    std::vector<std::u16string> name, depth;
  } cases[] = {
      {"\"code\":31410000,\"NAME\":true\n      ", {u"true"}, {}},
      {"\"code\":31410000,\"NAME\": 12.5 ", {u"12.5"}, {}},
      {"\"code\":31410000,\"NAME\":false\t\t,\"DEPTH\":2\r\n", {u"false"}, {u"2"}},
      {"\"code\": 31410000 ,\"NAME\":-7e3\r\n ,\"DEPTH\":1 ", {u"-7e3"}, {u"1"}},
      {"\"NAME\": [ true\n ],\"code\":31410000\t", {u"true"}, {}},
      {"\"code\":31410000,\"NAME\":null \n,\"DEPTH\":2\r\n", {}, {u"2"}},
  };
  std::string text = "{\"type\": \"FeatureCollection\",\n\"features\": [\n";
  for (const auto& c : cases) {
    if (&c != cases) text += ",\n";
    // Properties before and after the geometry, as writers put them.
    const std::string geometry = "\"geometry\": {\"type\": \"Point\", \"coordinates\": [27.45, 55.0]}";
    const std::string properties = std::string("\"properties\": {") + c.properties + "}";
    text += "{ \"type\": \"Feature\", " +
            ((&c - cases) % 2 ? properties + ", " + geometry : geometry + ", " + properties) + " }";
  }
  text += "\n]\n}\n";
  WriteText(dir_.file("literals.json"), text);
  const int count = int(std::size(cases));
  ASSERT_EQ(gmlCreateObjectsFromJSON(doc_, 0, U(dir_.file("literals.json")).c_str()), count);
  HOBJ h = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
  for (int n = 1; n <= count; ++n) {
    const auto& c = cases[n - 1];
    SCOPED_TRACE(c.properties);
    ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, n), h);
    EXPECT_EQ(mapObjectExcode(h), 31410000);
    EXPECT_EQ(SemanticValues(h, 9), c.name);
    EXPECT_EQ(SemanticValues(h, 4), c.depth);
  }
  mapFreeObject(h);
}

// OGR writes a blank before the '}' of its properties: the last number or
// literal of each feature comes in without it.
TEST_F(GeoJsonExchangeTest, OgrLastPropertyComesWithoutLayout) {
  KST_NEED(HaveOgr(), kOgrPackages);
  const char* values[] = {"1234", "12.5", "true"};
  HOBJ h = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
  int stored = 0;
  for (const char* value : values) {
    SCOPED_TRACE(value);
    const std::string source = dir_.file(std::string("src") + std::to_string(stored) + ".json");
    const std::string file = dir_.file(std::string("ogr") + std::to_string(stored) + ".json");
    WriteText(source, std::string("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
                                  "\"geometry\":{\"type\":\"Point\",\"coordinates\":[27.45,55.0]},"
                                  "\"properties\":{\"code\":31410000,\"NAME\":") +
                          value + "}}]}");
    CommandOutput("ogr2ogr -f GeoJSON '" + file + "' '" + source + "' 2>&1");
    const std::string text = ReadText(file);
    // The layout the import has to leave behind.
    ASSERT_NE(text.find(std::string("\"NAME\": ") + value + " }"), std::string::npos) << text;
    ASSERT_EQ(gmlCreateObjectsFromJSON(doc_, 0, U(file).c_str()), 1) << text;
    ASSERT_EQ(mapReadObjectByNumber(doc_, 0, h, 1, ++stored), h);
    EXPECT_EQ(mapObjectExcode(h), 31410000);
    EXPECT_EQ(SemanticValues(h, 9), std::vector<std::u16string>{U(value)});
  }
  mapFreeObject(h);
}

// A position in degrees beyond 180 of longitude or 90 of latitude is no
// position: its feature is refused with 60040 and nothing of it stored; the
// features around it come in, and only they are counted.
TEST_F(GeoJsonExchangeTest, DegreesOutOfRangeRefuseTheirFeature) {
  const struct {
    const char* geometry;
    bool stored;
    double latitude;  // of the first position
  } features[] = {
      {R"({"type":"Point","coordinates":[27.43,55]})", true, 55},
      {R"({"type":"Point","coordinates":[181.5,55]})", false, 0},
      {R"({"type":"LineString","coordinates":[[27.44,55],[27.45,95],[27.46,55]]})", false, 0},
      {R"({"type":"Polygon","coordinates":[[[-200,-91],[27.5,55],[27.51,55.01],[-200,-91]]]})", false, 0},
      {R"({"type":"MultiPolygon","coordinates":[[[[27.5,55],[27.51,55],[27.51,55.01],[27.5,55]]],)"
       R"([[[27.6,55],[27.61,55],[27.61,-90.5],[27.6,55]]]]})",
       false, 0},
      {R"({"type":"LineString","coordinates":[[27.44,55],[27.45,55.01],[27.46,55.02]]})", true, 55},
      {R"({"type":"Point","coordinates":[27.47,55.5,12]})", true, 55.5},
      {R"({"type":"Point","coordinates":[27.45,90]})", true, 90},  // the bounds are degrees
  };
  for (const char* crs : {"\"crs\": {\"type\":\"name\",\"properties\":{\"name\":\"EPSG:4326\"}},\n", ""}) {
    SCOPED_TRACE(crs);
    std::string text = std::string("{\"type\": \"FeatureCollection\",\n") + crs + "\"features\": [\n";
    int expected = 0;
    for (const auto& f : features) {
      if (&f != features) text += ",\n";
      text += std::string("{\"type\":\"Feature\",\"properties\":{\"code\":31410000},\"geometry\":") + f.geometry + "}";
      expected += f.stored;
    }
    text += "\n]\n}\n";
    WriteText(dir_.file("range.json"), text);
    HSITE site = Target(std::string("range") + (*crs ? "1" : "2") + ".sit");
    ASSERT_NE(site, 0);
    SetAccessError(0);
    EXPECT_EQ(gmlCreateObjectsFromJSON(doc_, site, U(dir_.file("range.json")).c_str()), expected);
    EXPECT_EQ(mapGetAccessError(), 60040);
    ASSERT_EQ(mapGetSiteObjectCount(doc_, site), expected);
    HOBJ h = mapCreateSiteObject(doc_, site, 0x7FFC7FFC, 0);
    int n = 0;
    for (const auto& f : features) {
      if (!f.stored) continue;
      ASSERT_EQ(mapReadObjectByNumber(doc_, site, h, 1, ++n), h);
      double b = mapXPlane(h, 1, 0), l = mapYPlane(h, 1, 0);
      ASSERT_EQ(mapPlaneToGeoWGS84(doc_, &b, &l), 1);
      // The plane keeps the pole itself a little off it.
      EXPECT_NEAR(b * 180 / 3.14159265358979323846, f.latitude, f.latitude == 90 ? 1e-3 : 1e-6) << f.geometry;
    }
    mapFreeObject(h);
  }
}

// Maps made by mapCreateSiteUn in this run, each with a line at millions of
// metres: UTM zone 35 and Gauss-Kruger zone 5 name their EPSG code at once,
// so GeoJSON with EPSG 0 writes their plane metres under "crs" and imports
// back in place; closed and opened again they name the same code. The plane
// of a geographic map is no system: EPSG 0 stays refused there, 4326 serves.
TEST_F(GeoJsonExchangeTest, MapJustMadeNamesItsSystem) {
  KST_NEED(HaveOgr(), kOgrPackages);
  constexpr double kDeg = 3.14159265358979323846 / 180;
  const struct {
    const char* file;
    int mapType;
    double x, y;
    int code;
  } cases[] = {{"utm.sitx", 11, 6098000, 528000, 32635},
               {"gk.sit", 1, 6098000, 5528000, 28405},
               {"geo.sit", 16, 55 * kDeg, 27.45 * kDeg, 0}};
  EpsgTablesWithUtm35 tables(dir_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SITEPARMEXUN parm{};
    parm.Length = sizeof parm;
    std::memcpy(parm.Name, u"New", 8);
    parm.MapType = c.mapType;
    parm.Scale = 10000;
    parm.AxisMeridian = 27 * kDeg;
    HMAP h = mapCreateSiteUn(U(dir_.file(c.file)).c_str(), U(dir_.file("map.rsc")).c_str(), &parm);
    ASSERT_NE(h, 0);
    const bool plane = c.code != 0;
    const double step = plane ? 1 : 1e-6;
    const double points[3][2] = {
        {c.x, c.y}, {c.x + 100.25 * step, c.y + 50.5 * step}, {c.x + 150 * step, c.y + 200.75 * step}};
    HOBJ o = mapCreateObject(h, 1, 0x7FFC7FFC, 0);
    ASSERT_NE(mapRegisterObject(o, 62131000, 0), 0);
    for (const auto& p : points) mapAppendPointPlane(o, p[0], p[1], 0);
    ASSERT_GT(mapCommitObject(o), 0);
    mapFreeObject(o);
    const std::string xsd = dir_.file(std::string(c.file) + ".xsd");
    ASSERT_EQ(mapRscSaveToXSD(mapGetRscIdent(h, 0), U(xsd).c_str(), nullptr, nullptr), 1);
    auto exportTo = [&](HMAP map, const std::string& file, int form, int epsg) {
      HANDLE schema = gmlOpen(map, xsd.c_str());
      EXPECT_NE(schema, 0);
      const int written = gmlGetFeaturiesPro(schema, map, 0, 0, 0, nullptr, 0, 0, epsg, nullptr, 3, form,
                                             U(dir_.file(file)).c_str(), nullptr, -1, 0, 0, nullptr, 0);
      gmlClose(schema);
      return written;
    };
    const std::string json = std::string(c.file) + ".json";
    EXPECT_EQ(exportTo(h, std::string(c.file) + ".gml", kFormGml, 0), 1);
    if (!plane) {
      SetAccessError(0);
      EXPECT_EQ(exportTo(h, json, kFormJson, 0), 0);
      EXPECT_EQ(mapGetAccessError(), 60040);
      EXPECT_FALSE(FileExists(U(dir_.file(json))));
      EXPECT_EQ(exportTo(h, json, kFormJson, 4326), 1);
      mapCloseData(h);
      continue;
    }
    const std::string crs = "\"name\":\"EPSG:" + std::to_string(c.code) + "\"";
    ASSERT_EQ(exportTo(h, json, kFormJson, 0), 1);
    const std::string text = ReadText(dir_.file(json));
    EXPECT_NE(text.find(crs), std::string::npos) << text.substr(0, 400);
    const std::vector<std::string> read = OgrRead(dir_.file(json), "");
    ASSERT_EQ(read.size(), 2u) << text;
    EXPECT_EQ(read[0], std::to_string(c.code));
    // Back into an empty map of the same document, where the line was.
    HSITE back = AppendEmptySite(h, dir_.file(std::string("back") + std::to_string(&c - cases) + ".sit"), dir_.file("map.rsc"));
    ASSERT_NE(back, 0);
    ASSERT_EQ(gmlCreateObjectsFromJSON(h, back, U(dir_.file(json)).c_str()), 1) << text;
    HOBJ b = mapCreateSiteObject(h, back, 0x7FFC7FFC, 0);
    ASSERT_EQ(mapReadObjectByNumber(h, back, b, 1, 1), b);
    ASSERT_EQ(mapPointCount(b, 0), 3);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(mapXPlane(b, k, 0), points[k - 1][0], 0.01) << k;
      EXPECT_NEAR(mapYPlane(b, k, 0), points[k - 1][1], 0.01) << k;
    }
    mapFreeObject(b);
    mapCloseData(h);

    // Opened again from its files: the same collection. The system the
    // creation wrote in the passport (register, classifier name, datum,
    // ellipsoid and EPSG code: bytes 80 to 636) is not completed further.
    const std::string made = ReadText(dir_.file(c.file));
    h = mapOpenDataUn(U(dir_.file(c.file)).c_str(), 0);
    ASSERT_NE(h, 0);
    ASSERT_EQ(exportTo(h, "again.json", kFormJson, 0), 1);
    EXPECT_EQ(ReadText(dir_.file("again.json")), text);
    mapCloseData(h);
    if (std::string(c.file).find(".sitx") != std::string::npos) continue;  // one file of its own layout
    ASSERT_GE(made.size(), 848u);
    EXPECT_TRUE(ReadText(dir_.file(c.file)).substr(80, 556) == made.substr(80, 556));
  }
}

}  // namespace
}  // namespace kst::test
