// GeoJSON handed to and from a map in UTM zone 35 (objects near X 6,098 km,
// Y 528 km): multipolygons written by OGR come in as separate polygons and
// go out valid; every semantic an object carries is exported; a plane
// export names its system (and refuses when none can be named); a named
// system the import cannot resolve refuses the import. OGR (ogr2ogr and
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

}  // namespace
}  // namespace kst::test
