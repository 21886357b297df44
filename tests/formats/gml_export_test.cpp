// Feature collections written from a map: GeoJSON, GML and WFS texts of
// points, lines, areas with holes, multipolygons and labels, with
// Cyrillic, quote and control characters in semantics; the count in the
// header, slices, file modes across runs, memory output and bad input.
// python3's json module, xmllint and ogrinfo are the outside judges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/edit_map.h"
#include "common/gml_schema.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "formats/kst_gml_feature.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"

namespace kst::test {
namespace {

std::u16string U(const std::string& text) { return Utf8ToUtf16(text); }

class GmlExportTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteEditMap(dir_.path(), "export.sit", "0101");
    doc_ = mapOpenDataUn(U(dir_.file("export.sit")).c_str(), 0);
    ASSERT_NE(doc_, 0);
    // Line: seven points, a name with quotes and a control byte, a list value.
    Object(62131000, 0, {{{100, 200}, {110, 210}, {120, 220}, {130, 230}, {140, 240}, {150, 250}, {160, 260}}},
           {{9, u"Дорога \"М-1\"\x01\\x"}, {4, u"2"}});
    // Area with a hole.
    Object(71111110, 1, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}, {{10, 10}, {10, 20}, {20, 20}, {10, 10}}},
           {{9, u"Озеро"}});
    // Point.
    Object(31410000, 2, {{{50.5, 60.25}}}, {{9, u"A & B <c>"}});
    // Multipolygon: two outer rings, each with a hole.
    HOBJ multi = Object(71111110, 1,
                        {{{0, 0}, {0, 50}, {50, 50}, {0, 0}},
                         {{200, 200}, {200, 250}, {250, 250}, {200, 200}},
                         {{1, 1}, {1, 2}, {2, 2}, {1, 1}},
                         {{201, 201}, {201, 202}, {202, 202}, {201, 201}}},
                        {}, false);
    mapSetMultiPolygon(multi, 1);
    mapSetSubjectMultiFlag(multi, 1, -1);
    mapSetSubjectMultiFlag(multi, 2, 0);
    mapSetSubjectMultiFlag(multi, 3, 1);
    ASSERT_GT(mapCommitObject(multi), 0);
    mapFreeObject(multi);
    // Label of one contour.
    HOBJ label = Object(91000000, 3, {{{300, 300}, {300, 400}}}, {}, false);
    mapPutTextUn(label, u"Текст \"1\"", 0);
    ASSERT_GT(mapCommitObject(label), 0);
    mapFreeObject(label);

    const std::u16string xsd = U(dir_.file("export.xsd"));
    ASSERT_EQ(mapRscSaveToXSD(mapGetRscIdent(doc_, doc_), xsd.c_str(), nullptr, nullptr), 1);
    schema_ = gmlOpen(doc_, dir_.file("export.xsd").c_str());
    ASSERT_NE(schema_, 0);
  }
  void TearDown() override {
    gmlClose(schema_);
    if (doc_) mapCloseData(doc_);
  }

  HOBJ Object(int code, int local, const std::vector<std::vector<std::pair<double, double>>>& contours,
              const std::vector<std::pair<int, std::u16string>>& semantics, bool commit = true) {
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    EXPECT_NE(mapRegisterObject(h, code, local), 0);
    for (size_t n = 0; n < contours.size(); ++n) {
      if (n > 0) mapCreateSubject(h);
      for (auto [x, y] : contours[n]) mapAppendPointPlane(h, x, y, int(n));
    }
    for (const auto& [c, v] : semantics) mapAppendSemanticUnicode(h, c, v.c_str(), int((v.size() + 1) * 2));
    if (!commit) return h;
    EXPECT_GT(mapCommitObject(h), 0);
    mapFreeObject(h);
    return 0;
  }

  int Export(int form, const std::string& file, int mode = -1, int flags = 3, int first = 0, int count = 0,
             int epsg = 0) {
    return gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, first, count, epsg, nullptr, flags, form,
                              U(dir_.file(file)).c_str(), nullptr, mode, 0, 0, nullptr, 0);
  }

  // The GML file validates against the schema written from the classifier.
  void ExpectValidGml(const std::string& file) {
    EXPECT_EQ(GmlSchemaErrors(dir_.file("export.xsd"), dir_.file(file)), "") << file;
  }

  ScratchDir dir_{"gmlexport"};
  HMAP doc_ = 0;
  HANDLE schema_ = 0;
};

TEST_F(GmlExportTest, GeoJsonCollection) {
  ASSERT_EQ(Export(kFormJson, "all.json"), 5);
  const std::string text = ReadText(dir_.file("all.json"));
  // Header with the filled counts and the blanks of its room.
  EXPECT_EQ(text.substr(0, 42 + 40 + 16 + 1), std::string("{\"type\":\"FeatureCollection\",\"properties\": "
                                                          "{\"numberMatched\":5, \"numberReturned\":5},") +
                                                  std::string(16, ' ') + "\n");
  EXPECT_EQ(text.substr(text.size() - 6), "\n]  }\n");
  // The line: seven points with line feeds before the 4th and 7th, the
  // name and value made safe for JSON, and DEPTH, which the roads' feature
  // type does not list, written all the same.
  const std::string line =
      "{\"type\":\"Feature\",\n\"geometry\": {\n\"type\":\"LineString\",\n\"coordinates\": [\n"
      "[200.00000000,100.00000000],[210.00000000,110.00000000],[220.00000000,120.00000000],\n"
      "[230.00000000,130.00000000],[240.00000000,140.00000000],[250.00000000,150.00000000],\n"
      "[260.00000000,160.00000000]] },\n\"properties\":{\n\"id\":\"_0101.1\",\n\"code\":62131000,"
      "\"layer\":\"Roads and wells\",\"layerid\":\"ROADS\",\"schema\":\"map\",\n\"name\":\"Road\",\n"
      "\"NAME\":\"Дорога 'М-1' /x\",\n\"DEPTH\":\"Deep\"} }";
  EXPECT_NE(text.find(line), std::string::npos) << text.substr(0, 900);
  // Area with a hole: two rings, the outer first.
  EXPECT_NE(text.find("\"geometry\": {\"type\":\"Polygon\",\n\"coordinates\": [\n[\n[0.00000000,0.00000000],"),
            std::string::npos);
  EXPECT_NE(text.find("]\n,[\n[10.00000000,10.00000000],"), std::string::npos);
  EXPECT_NE(text.find("\"geometry\": {\"type\": \"Point\",\"coordinates\": [60.25000000,50.50000000] },"),
            std::string::npos);
  EXPECT_NE(text.find("\"geometry\": {\"type\":\"MultiPolygon\",\n\"coordinates\": [\n[\n[[0.00000000,0.00000000]"),
            std::string::npos);
  EXPECT_NE(text.find("\"title\":\"Текст '1'\",\n"), std::string::npos);

  KST_NEED(HasProgram("python3"), "python3");
  EXPECT_EQ(CommandOutput("python3 -m json.tool '" + dir_.file("all.json") + "' >/dev/null 2>&1; echo rc=$?"),
            "rc=0\n");
  KST_NEED(HasProgram("ogrinfo"), "gdal-bin (ogrinfo)");
  const std::string info = CommandOutput("ogrinfo -ro -al -so '" + dir_.file("all.json") + "' 2>&1");
  EXPECT_NE(info.find("Feature Count: 5"), std::string::npos) << info;
}

TEST_F(GmlExportTest, GmlAndWfsCollections) {
  ASSERT_EQ(Export(kFormGml, "all.gml"), 5);
  ASSERT_EQ(Export(kFormWfs, "all.wfs.xml"), 5);
  const std::string gml = ReadText(dir_.file("all.gml"));
  EXPECT_EQ(gml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><gml:FeatureCollection xmlns:xsi=", 0), 0u);
  EXPECT_NE(gml.find("\n<gml:featureMember><map:ROADS gml:id=\"_0101.1\"><gml:name>Road</gml:name>"
                     "<map:ROADSCode>62131000</map:ROADSCode><map:NAME>Дорога &quot;М-1&quot; \\x</map:NAME>"),
            std::string::npos)
      << gml.substr(0, 1500);
  EXPECT_NE(gml.find("<gml:Polygon srsName=\"SR-ORG:6707\"><gml:exterior><gml:LinearRing>"
                     "<gml:posList srsDimension=\"2\" count=\"5\">0.00000000 0.00000000 0.00000000 100.00000000 "),
            std::string::npos);
  EXPECT_NE(gml.find("<gml:interior><gml:LinearRing><gml:posList srsDimension=\"2\" count=\"4\">"), std::string::npos);
  EXPECT_NE(gml.find("<map:NAME>A &amp; B &lt;c&gt;</map:NAME>"), std::string::npos);
  EXPECT_NE(gml.find("</gml:MultiGeometry></map:HYDRO></gml:featureMember>"), std::string::npos);
  EXPECT_EQ(gml.substr(gml.size() - 25), "\n</gml:FeatureCollection>");
  const std::string wfs = ReadText(dir_.file("all.wfs.xml"));
  EXPECT_EQ(wfs.substr(38, 23 + 36 + 14),
            "<wfs:FeatureCollection numberMatched=\"5\" numberReturned=\"5\"" + std::string(14, ' '));
  EXPECT_NE(wfs.find("\n<wfs:member><map:ROADS gml:id=\"_0101.1\">"), std::string::npos);
  KST_NEED(HasProgram("xmllint"), "libxml2-utils (xmllint)");
  for (const char* file : {"all.gml", "all.wfs.xml"}) {
    EXPECT_EQ(CommandOutput(std::string("xmllint --noout '") + dir_.file(file) + "' 2>&1; echo rc=$?"), "rc=0\n")
        << file;
  }
  ExpectValidGml("all.gml");
}

TEST_F(GmlExportTest, SlicesAndTheMemoryOutput) {
  ASSERT_EQ(Export(kFormJson, "slice.json", -1, 3, 2, 2), 2);
  const std::string slice = ReadText(dir_.file("slice.json"));
  EXPECT_EQ(slice.find("\"id\":\"_0101.1\""), std::string::npos);
  EXPECT_NE(slice.find("\"id\":\"_0101.2\""), std::string::npos);
  EXPECT_NE(slice.find("\"id\":\"_0101.3\""), std::string::npos);
  EXPECT_EQ(slice.find("\"id\":\"_0101.4\""), std::string::npos);

  ASSERT_EQ(Export(kFormJson, "file.json"), 5);
  int result = 0;
  HANDLE writer = gmlGetFeaturiesProInMemory(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 3, kFormJson,
                                             nullptr, -1, 0, &result, nullptr, 0);
  ASSERT_NE(writer, 0);
  EXPECT_EQ(result, 5);
  int length = 0;
  const char* text = gmlGetFeaturiesPoint(writer, &length);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, size_t(length)), ReadText(dir_.file("file.json")));
  gmlFreeFeaturiesPoint(writer);
  EXPECT_EQ(gmlGetFeaturiesPoint(0, &length), nullptr);
}

TEST_F(GmlExportTest, RunsContinuingOneFileEndWithTheirTotals) {
  // Header and the first two objects, the next two, then the rest and the end.
  for (int form : {kFormJson, kFormWfs}) {
    SCOPED_TRACE(form);
    const std::string file = form == kFormJson ? "runs.json" : "runs.xml";
    ASSERT_EQ(Export(form, file, 2, 3, 1, 2), 2);
    ASSERT_EQ(Export(form, file, 0, 3, 3, 2), 2);
    ASSERT_EQ(Export(form, file, 1, 3, 5, 1), 1);
    const std::string text = ReadText(dir_.file(file));
    if (form == kFormJson) {
      EXPECT_NE(text.find("{\"numberMatched\":5, \"numberReturned\":5}"), std::string::npos) << text.substr(0, 120);
      if (::kst::test::Wanted(HasProgram("python3"), "python3")) {
        EXPECT_EQ(CommandOutput("python3 -m json.tool '" + dir_.file(file) + "' >/dev/null 2>&1; echo rc=$?"),
                  "rc=0\n");
      }
    } else {
      EXPECT_NE(text.find("numberMatched=\"5\" numberReturned=\"5\""), std::string::npos) << text.substr(0, 120);
    }
  }
  // Mode 1 on a file that does not exist.
  EXPECT_EQ(Export(kFormJson, "absent.json", 1), 0);
}

TEST_F(GmlExportTest, PlaceholderRoomInMemory) {
  HOBJ object = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(doc_, 0, object, 1, 1), object);
  struct Case {
    int form;
    int count;
    const char* expected;
  } cases[] = {
      {kFormJson, 123456789, "{\"numberMatched\":123456789, \"numberReturned\":123456789},"},
      {kFormJson, 2000000000, "{\"numberReturned\":2000000000},"},
      {kFormWfs, 12345678, "numberMatched=\"12345678\" numberReturned=\"12345678\""},
      {kFormWfs, 123456789, "numberMatched=\"unknown\" numberReturned=\"123456789\""},
      {kFormWfs, 2000000000, "numberMatched=\"1\" numberReturned=\"1\""},  // no room: the counts so far stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    int result = 0;
    HANDLE writer = gmlGetObjectFeatureProInMemory(schema_, object, 0, 3, c.form, 0, nullptr, 2, &result, nullptr, 0);
    ASSERT_NE(writer, 0);
    int length = 0;
    const char* text = gmlGetFeaturiesPoint(writer, &length);
    const std::string before(text, size_t(length));
    ASSERT_EQ(gmlSaveFileEndInMemory(writer, c.count, c.count), 1);
    text = gmlGetFeaturiesPoint(writer, &length);
    const std::string after(text, size_t(length));
    const size_t at = c.form == kFormJson ? 42 : 61;
    const size_t room = c.form == kFormJson ? 40 + 16 : 36 + 14;
    EXPECT_EQ(after.substr(at, std::string(c.expected).size()), c.expected);
    // Everything behind the room is as it was.
    EXPECT_EQ(after.substr(at + room, before.size() - at - room), before.substr(at + room));
    gmlFreeFeaturiesPoint(writer);
  }
  mapFreeObject(object);
}

TEST_F(GmlExportTest, GeometryLeftOutIsJsonNull) {
  ASSERT_EQ(Export(kFormJson, "nogeo.json", -1, 0x0002), 5);
  const std::string text = ReadText(dir_.file("nogeo.json"));
  EXPECT_NE(text.find("{\"type\":\"Feature\",\n\"geometry\": null,\n\"properties\":{"), std::string::npos);
  EXPECT_EQ(text.find("\"geometry\": \"null\""), std::string::npos);
  if (::kst::test::Wanted(HasProgram("python3"), "python3")) {
    EXPECT_EQ(CommandOutput("python3 -m json.tool '" + dir_.file("nogeo.json") + "' >/dev/null 2>&1; echo rc=$?"),
              "rc=0\n");
  }
}

TEST_F(GmlExportTest, ProgressAndItsStopReply) {
  static int calls = 0;
  calls = 0;
  const HWND window = 0x5a5a;
  RegisterWindow(window, [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    ++calls;
    return message == 0x585 ? 0x585 : 0;
  });
  const int written = gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 3, kFormJson,
                                         U(dir_.file("stop.json")).c_str(), nullptr, -1, 0, window, nullptr, 0);
  RegisterWindow(window, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(written, 1);
  const std::string text = ReadText(dir_.file("stop.json"));
  EXPECT_EQ(text.substr(text.size() - 6), "\n]  }\n");  // the end is written all the same
}

TEST_F(GmlExportTest, BadInput) {
  EXPECT_EQ(gmlGetFeaturiesPro(0, doc_, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 3, 2, u"x.json", nullptr, -1, 0, 0,
                               nullptr, 0),
            0);
  EXPECT_EQ(gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 3, 2, nullptr, nullptr, -1, 0, 0,
                               nullptr, 0),
            0);
  EXPECT_EQ(Export(kFormJson, "no/such/folder/x.json"), 0);
  EXPECT_EQ(Export(7, "badform.json"), 0);
  EXPECT_EQ(gmlSaveFileEnd(2, U(dir_.file("absent.json")).c_str(), 1, 1), 0);
  EXPECT_EQ(gmlSaveFileEnd(2, nullptr, 1, 1), 0);
  EXPECT_EQ(gmlSaveFileEndInMemory(0, 1, 1), 0);
  gmlFreeFeaturiesPoint(0);
  int result = 7;
  EXPECT_EQ(gmlGetFeaturiesProInMemory(0, doc_, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 3, 2, nullptr, -1, 0, &result,
                                       nullptr, 0),
            0);
}

TEST_F(GmlExportTest, MetadataOfTheFeatures) {
  const int flags = 0x0001 | 0x0002 | 0x0004 | 0x0020 | 0x0400 | 0x0800;
  for (int form : {kFormGml, kFormJson}) {
    const std::string file = form == kFormJson ? "meta.json" : "meta.gml";
    ASSERT_EQ(gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, 1, 1, 0, nullptr, flags, form,
                                 U(dir_.file(file)).c_str(), u"Карта-1", -1, 0, 0, nullptr, 0),
              1);
    const std::string text = ReadText(dir_.file(file));
    if (form == kFormGml) {
      // The metadata is the geometry's first child, before its points.
      EXPECT_NE(text.find("\">\n<gml:metaDataProperty><gml:GenericMetaData><MapID>Карта-1</MapID>"
                          "<Perimeter units=\"m\">84.853</Perimeter><TopScale>"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("<ObjectKey>L1</ObjectKey><HeightType>1</HeightType>"
                          "</gml:GenericMetaData></gml:metaDataProperty>\n<gml:posList"),
                std::string::npos)
          << text;
      if (Wanted(HaveGmlValidator(), "libxml2-utils (xmllint)")) ExpectValidGml(file);
    } else {
      EXPECT_NE(text.find("\"properties\":{\n\"id\":\"_0101.1\",\n\"mapid\": \"Карта-1\",\n"
                          "\"perimeter\": 84.853,\n\"topscale\": "),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("\"key\": \"L1\",\"HeightType\": 1,\"code\":62131000"), std::string::npos) << text;
    }
  }
}

TEST_F(GmlExportTest, ClippingByAQuadrangle) {
  // A line leaving the square through its side x = 150.
  Object(62131000, 0, {{{50, 50}, {100, 50}, {200, 50}}}, {{9, u"Cut"}});
  // The square (0, 0) - (150, 150) given as its two diagonals.
  const DFRAME frame1{0, 0, 150, 150}, frame2{0, 150, 150, 0};
  const int written = gmlGetFeaturiesProEx(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, &frame1, 0x0103, kFormJson,
                                           U(dir_.file("clip.json")).c_str(), nullptr, -1, 0, 0, nullptr, 0, &frame2);
  const std::string text = ReadText(dir_.file("clip.json"));
  // The first line lies outside and is left out; the area and the point
  // inside and the label (never cut) are whole; the multipolygon keeps its
  // polygon inside (whole: its hole touches the outer ring, which the engine
  // refuses to cut); the crossing line keeps its piece inside, with its key
  // and semantics.
  EXPECT_EQ(written, 5) << text;
  EXPECT_EQ(text.find("\"id\":\"_0101.1\""), std::string::npos);
  const size_t piece = text.find("\"id\":\"_0101.6\"");
  ASSERT_NE(piece, std::string::npos) << text;
  EXPECT_NE(text.find("\"NAME\":\"Cut\"", piece), std::string::npos);
  EXPECT_NE(text.find("[50.00000000,150.00000000]"), std::string::npos) << text;
  EXPECT_EQ(text.find("[50.00000000,200.00000000]"), std::string::npos) << text;
  KST_NEED(HasProgram("ogr2ogr"), "gdal-bin (ogr2ogr)");
  ASSERT_EQ(Export(kFormJson, "whole.json"), 6);
  CommandOutput("ogr2ogr -f GeoJSON -clipsrc 0 0 150 150 '" + dir_.file("ogrclip.json") + "' '" +
                dir_.file("whole.json") + "' 2>&1");
  const std::string info = CommandOutput("ogrinfo -ro -al '" + dir_.file("ogrclip.json") + "' 2>&1");
  // ogr2ogr also drops the label, which the export writes whole, and cuts
  // the line at the same place.
  EXPECT_NE(info.find("Feature Count: 4"), std::string::npos) << info;
  EXPECT_NE(info.find("LINESTRING (50 50,50 100,50 150)"), std::string::npos) << info;
}

// The areas left by the quadrangle, judged by shapely against the areas
// that ogr2ogr -clipsrc cuts from the whole export: per object the same
// number of polygons and the same area.
TEST_F(GmlExportTest, AreasCutByTheQuadrangleMatchOgr) {
  // A "C" open to the side x = 150: its two arms reach inside, one with a
  // hole inside, one with a hole across the side.
  Object(71111110, 1,
         {{{100, 20}, {200, 20}, {200, 130}, {100, 130}, {100, 110}, {180, 110}, {180, 40}, {100, 40}, {100, 20}},
          {{110, 25}, {120, 25}, {120, 35}, {110, 35}, {110, 25}},
          {{140, 115}, {160, 115}, {160, 125}, {140, 125}, {140, 115}}},
         {{9, u"C"}});
  // A multipolygon of a square across the side, a square inside with a
  // hole and a square outside.
  HOBJ multi = Object(71111110, 1,
                      {{{140, 60}, {160, 60}, {160, 80}, {140, 80}, {140, 60}},
                       {{60, 60}, {80, 60}, {80, 80}, {60, 80}, {60, 60}},
                       {{65, 65}, {70, 65}, {70, 70}, {65, 70}, {65, 65}},
                       {{300, 300}, {310, 300}, {310, 310}, {300, 310}, {300, 300}}},
                      {{9, u"Three"}}, false);
  mapSetMultiPolygon(multi, 1);
  mapSetSubjectMultiFlag(multi, 1, -1);
  mapSetSubjectMultiFlag(multi, 2, 1);
  mapSetSubjectMultiFlag(multi, 3, -1);
  ASSERT_GT(mapCommitObject(multi), 0);
  mapFreeObject(multi);

  const DFRAME frame1{0, 0, 150, 150}, frame2{0, 150, 150, 0};
  const int written = gmlGetFeaturiesProEx(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, &frame1, 0x0103, kFormJson,
                                           U(dir_.file("clip.json")).c_str(), nullptr, -1, 0, 0, nullptr, 0, &frame2);
  const std::string text = ReadText(dir_.file("clip.json"));
  ASSERT_EQ(written, 6) << text;
  // One feature per object: the arms of the "C" make one multipolygon
  // that keeps its semantics.
  for (const char* id : {"\"id\":\"_0101.6\"", "\"id\":\"_0101.7\""}) {
    const size_t at = text.find(id);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(id, at + 1), std::string::npos) << text;
  }
  const size_t c = text.find("\"id\":\"_0101.6\"");
  EXPECT_NE(text.rfind("\"type\":\"MultiPolygon\"", c), std::string::npos) << text;
  EXPECT_NE(text.find("\"NAME\":\"C\"", c), std::string::npos);
  EXPECT_NE(text.find("\"NAME\":\"Three\""), std::string::npos);

  KST_NEED(HasProgram("ogr2ogr"), "gdal-bin (ogr2ogr)");
  ASSERT_EQ(Export(kFormJson, "whole.json"), 7);
  CommandOutput("ogr2ogr -f GeoJSON -clipsrc 0 0 150 150 '" + dir_.file("ogrclip.json") + "' '" +
                dir_.file("whole.json") + "' 2>&1");
  WriteText(dir_.file("judge.py"),
            "import json, sys\n"
            "from shapely.geometry import shape\n"
            "def areas(path):\n"
            "  out = {}\n"
            "  for f in json.load(open(path, encoding='utf-8'))['features']:\n"
            "    g = f['geometry']\n"
            "    if g and g['type'] in ('Polygon', 'MultiPolygon'):\n"
            "      s = shape(g)\n"
            "      out[f['properties']['id']] = (len(getattr(s, 'geoms', [s])), s.area)\n"
            "  return out\n"
            "ours, theirs = areas(sys.argv[1]), areas(sys.argv[2])\n"
            "for k in sorted((set(ours) | set(theirs)) - {'_0101.4'}):\n"
            "  a, b = ours.get(k), theirs.get(k)\n"
            "  same = a and b and a[0] == b[0] and abs(a[1] - b[1]) <= 1e-6 * max(abs(b[1]), 1e-12)\n"
            "  print(k, a, b, 'same' if same else 'DIFFERENT')\n");
  const std::string verdict = CommandOutput("/usr/bin/python3 '" + dir_.file("judge.py") + "' '" + dir_.file("clip.json") +
                                            "' '" + dir_.file("ogrclip.json") + "' 2>&1");
  // The area with a hole, the "C" and the new multipolygon; the fixture's
  // multipolygon, whose holes touch their outer rings, is left to the
  // other test (ogr2ogr drops it).
  EXPECT_EQ(std::count(verdict.begin(), verdict.end(), '\n'), 3) << verdict;
  EXPECT_EQ(verdict.find("DIFFERENT"), std::string::npos) << verdict;
  EXPECT_NE(verdict.find("_0101.6 (2, "), std::string::npos) << verdict;
  EXPECT_NE(verdict.find("_0101.7 (2, "), std::string::npos) << verdict;
}

// A line that the quadrangle cuts into three pieces is one feature: a
// MultiLineString in GeoJSON, a gml:MultiCurve in GML, its identifier
// written once; shapely finds the same number of lines and the same length
// as in the line that ogr2ogr -clipsrc cuts from the whole export.
TEST_F(GmlExportTest, LinePiecesOfTheQuadrangleMakeOneFeature) {
  // A zigzag across the side x = 150, starting and ending inside.
  Object(62131000, 0, {{{100, 20}, {200, 40}, {100, 60}, {200, 80}, {100, 100}}}, {{9, u"Zig"}});
  const DFRAME frame1{0, 0, 150, 150}, frame2{0, 150, 150, 0};
  const std::string id = "_0101.6";
  for (int form : {kFormJson, kFormGml}) {
    const std::string file = form == kFormJson ? "clip.json" : "clip.gml";
    const int written = gmlGetFeaturiesProEx(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, &frame1, 0x0103, form,
                                             U(dir_.file(file)).c_str(), nullptr, -1, 0, 0, nullptr, 0, &frame2);
    const std::string text = ReadText(dir_.file(file));
    EXPECT_EQ(written, 5) << text;
    const std::string key = form == kFormJson ? "\"id\":\"" + id + "\"" : "gml:id=\"" + id + "\"";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(key, at + 1), std::string::npos) << "one feature for the three pieces\n" << text;
    if (form == kFormJson) {
      EXPECT_NE(text.rfind("\"type\":\"MultiLineString\"", at), std::string::npos) << text;
      EXPECT_NE(text.find("\"NAME\":\"Zig\"", at), std::string::npos) << text;
    } else {
      const size_t multi = text.find("<gml:MultiCurve", at);
      ASSERT_NE(multi, std::string::npos) << text;
      const size_t end = text.find("</gml:MultiCurve>", multi);
      ASSERT_NE(end, std::string::npos) << text;
      const std::string members = text.substr(multi, end - multi);
      size_t count = 0;
      for (size_t k = members.find("<gml:curveMember>"); k != std::string::npos;
           k = members.find("<gml:curveMember>", k + 1))
        ++count;
      EXPECT_EQ(count, 3u) << members;
    }
  }
  KST_NEED(HaveGmlValidator(), "libxml2-utils (xmllint)");
  ExpectValidGml("clip.gml");
  KST_NEED(HasProgram("ogr2ogr"), "gdal-bin (ogr2ogr)");
  ASSERT_EQ(Export(kFormJson, "whole.json"), 6);
  CommandOutput("ogr2ogr -f GeoJSON -clipsrc 0 0 150 150 '" + dir_.file("ogrclip.json") + "' '" +
                dir_.file("whole.json") + "' 2>&1");
  WriteText(dir_.file("judge.py"),
            "import json, sys\n"
            "from shapely.geometry import shape\n"
            "def line(path):\n"
            "  for f in json.load(open(path, encoding='utf-8'))['features']:\n"
            "    if f['properties']['id'] == sys.argv[3]:\n"
            "      s = shape(f['geometry'])\n"
            "      return len(getattr(s, 'geoms', [s])), s.length\n"
            "a, b = line(sys.argv[1]), line(sys.argv[2])\n"
            "same = a and b and a[0] == b[0] and abs(a[1] - b[1]) <= 1e-6 * b[1]\n"
            "print(a, b, 'same' if same else 'DIFFERENT')\n");
  const std::string verdict = CommandOutput("/usr/bin/python3 '" + dir_.file("judge.py") + "' '" +
                                            dir_.file("clip.json") + "' '" + dir_.file("ogrclip.json") + "' " + id +
                                            " 2>&1");
  EXPECT_NE(verdict.find("(3, "), std::string::npos) << verdict;
  EXPECT_NE(verdict.find(" same"), std::string::npos) << verdict;
}

// The whole texts of the fixture map in the three forms, and of a clipped
// GeoJSON export, against files kept beside this test. The expected files
// are written by hand from a reviewed run: a mismatch leaves the text it
// got in the working folder as <name>.actual.
TEST_F(GmlExportTest, WholeFilesEqualTheExpectedOnes) {
  const DFRAME frame1{0, 0, 150, 150}, frame2{0, 150, 150, 0};
  struct Case {
    const char* file;
    int form;
    bool clip;
    int features;
  };
  // Clipping leaves out the line beside the square and the polygon of the
  // multipolygon outside it.
  for (const Case& c : {Case{"export.gml", kFormGml, false, 5}, Case{"export.wfs.xml", kFormWfs, false, 5},
                        Case{"export.json", kFormJson, false, 5}, Case{"clipped.gml", kFormGml, true, 4}}) {
    SCOPED_TRACE(c.file);
    const int written =
        c.clip ? gmlGetFeaturiesProEx(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, &frame1, 0x0103, c.form,
                                      U(dir_.file(c.file)).c_str(), nullptr, -1, 0, 0, nullptr, 0, &frame2)
               : Export(c.form, c.file);
    ASSERT_EQ(written, c.features);
    const std::string got = ReadText(dir_.file(c.file));
    const std::string expected = ReadText(std::string(KST_TEST_SOURCE_DIR) + "/formats/golden/" + c.file);
    if (got != expected) WriteText(std::string(c.file) + ".actual", got);
    EXPECT_FALSE(expected.empty()) << "the expected file is missing";
    EXPECT_EQ(got, expected);
  }
  KST_NEED(HaveGmlValidator(), "libxml2-utils (xmllint)");
  for (const char* file : {"export.gml", "clipped.gml"}) ExpectValidGml(file);
}

// The GML of the fixture map validates against the schema written from
// its classifier (the other tests validate the GML they write). A feature
// out of the schema's order, an element the schema does not know and a
// type not in the classifier each fail, so the validation judges.
TEST_F(GmlExportTest, TheGmlValidatesAgainstTheMapSchema) {
  KST_NEED(HaveGmlValidator(), "libxml2-utils (xmllint)");
  ASSERT_EQ(Export(kFormGml, "valid.gml"), 5);
  ExpectValidGml("valid.gml");
  const std::string valid = ReadText(dir_.file("valid.gml"));
  struct Wrong {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;  // each on the first occurrence
  };
  const std::vector<Wrong> wrongs = {
      {"the name after the code",
       {{"<gml:name>Road</gml:name><map:ROADSCode>62131000</map:ROADSCode>",
         "<map:ROADSCode>62131000</map:ROADSCode><gml:name>Road</gml:name>"}}},
      {"an unknown geometry", {{"<gml:Point srsName=", "<gml:Spot srsName="}, {"</gml:Point>", "</gml:Spot>"}}},
      {"a type not in the classifier",
       {{"<map:ROADS gml:id=", "<map:RAILWAYS gml:id="}, {"</map:ROADS>", "</map:RAILWAYS>"}}}};
  for (const Wrong& wrong : wrongs) {
    SCOPED_TRACE(wrong.what);
    std::string text = valid;
    for (const auto& [from, to] : wrong.edits) {
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    WriteText(dir_.file("wrong.gml"), text);
    EXPECT_NE(GmlSchemaErrors(dir_.file("export.xsd"), dir_.file("wrong.gml")), "");
  }
}

TEST_F(GmlExportTest, AFullDiskFailsTheRun) {
  for (WriteFault fault : {WriteFault::kShort, WriteFault::kDiskFull}) {
    SetWriteFault(fault, 1);
    EXPECT_EQ(Export(kFormJson, "full.json"), 0);
    ClearWriteFault();
  }
  EXPECT_EQ(Export(kFormJson, "full.json"), 5);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// A map of two sheets; the second is named "MAPGEN USER", a name an xs:ID
// cannot hold as it stands. On it: a road crossing the square (0, 0) -
// (150, 150) and an object without a kind in the layer ROADS.
class GmlSheetsTest : public testing::Test {
 protected:
  void SetUp() override {
    PassportLayout l;
    l.mapName = "Sheets";
    l.rscName = "map.rsc";
    l.scale = 10000;
    l.placeKind = 1;
    PassportSheetLayout second = SheetFilesLayout("0202");
    second.wideName = "MAPGEN USER";
    l.sheets = {SheetFilesLayout("0101"), second};
    const std::string name = WriteSheetMap(dir_.path(), "sheets.sit", l, {{}, {}});
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    doc_ = mapOpenDataUn(U(name).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ASSERT_EQ(mapGetListCount(doc_), 2);
    road_ = Add(62131000, {{50, 50}, {100, 50}, {200, 50}}, u"Cut");
    kindless_ = Add(0, {{20, 20}, {30, 40}}, u"");
    ASSERT_EQ(mapRscSaveToXSD(mapGetRscIdent(doc_, doc_), U(dir_.file("export.xsd")).c_str(), nullptr, nullptr), 1);
    schema_ = gmlOpen(doc_, dir_.file("export.xsd").c_str());
    ASSERT_NE(schema_, 0);
  }
  void TearDown() override {
    if (schema_) gmlClose(schema_);
    if (doc_) mapCloseData(doc_);
  }
  // An object of sheet 2; its key.
  int Add(int code, const std::vector<std::pair<double, double>>& points, const std::u16string& name) {
    HOBJ h = mapCreateObject(doc_, 2, 0x7FFC7FFC, 0);
    if (code) EXPECT_NE(mapRegisterObject(h, code, 0), 0);
    else mapSetSegmentNumber(h, 1);
    for (auto [x, y] : points) mapAppendPointPlane(h, x, y, 0);
    if (!name.empty()) mapAppendSemanticUnicode(h, 9, name.c_str(), int((name.size() + 1) * 2));
    EXPECT_GT(mapCommitObject(h), 0);
    const int key = mapObjectKey(h);
    mapFreeObject(h);
    return key;
  }
  int Export(int form, const std::string& file, int epsg, const DFRAME* f1 = nullptr, const DFRAME* f2 = nullptr) {
    return gmlGetFeaturiesProEx(schema_, doc_, 0, 0, 0, nullptr, 0, 0, epsg, f1, f1 ? 0x0103 : 3, form,
                                U(dir_.file(file)).c_str(), nullptr, -1, 1, 0, nullptr, 0, f2);
  }
  std::string Id(int key) { return "MAPGEN_x0020_USER." + std::to_string(key); }

  ScratchDir dir_{"gmlsheets"};
  HMAP doc_ = 0;
  HANDLE schema_ = 0;
  int road_ = 0, kindless_ = 0;
};

// Identifiers of sheet 2 are escaped xs:IDs, also on a clipped piece; an
// object without a kind is written under its layer's short name; the GML
// validates, and an identifier read back finds its object.
TEST_F(GmlSheetsTest, IdentifiersAndKindlessObjects) {
  const DFRAME frame1{0, 0, 150, 150}, frame2{0, 150, 150, 0};
  // A run selects objects by kind; the kindless one is written by its
  // identifier, which is read back through its escape.
  ASSERT_EQ(Export(kFormGml, "all.gml", 0), 1);
  ASSERT_EQ(Export(kFormJson, "all.json", 0), 1);
  ASSERT_EQ(Export(kFormGml, "clip.gml", 0, &frame1, &frame2), 1);
  ASSERT_EQ(Export(kFormJson, "clip.json", 0, &frame1, &frame2), 1);
  // A file begun with the kindless object and ended with the road, both
  // found by identifier: escaped, and the sheet name as it stands.
  for (int form : {kFormGml, kFormJson}) {
    const std::u16string file = U(dir_.file(form == kFormGml ? "byid.gml" : "byid.json"));
    EXPECT_EQ(gmlGetFeatureByIdPro(schema_, doc_, 0, nullptr, 0, Id(kindless_).c_str(), 3, form, file.c_str(),
                                   nullptr, 2),
              1);
    EXPECT_EQ(gmlGetFeatureByIdPro(schema_, doc_, 0, nullptr, 0, ("MAPGEN USER." + std::to_string(road_)).c_str(), 3,
                                   form, file.c_str(), nullptr, 1),
              1);
  }
  const std::string byId = ReadText(dir_.file("byid.gml"));
  const size_t kindlessGml = byId.find("<map:ROADS gml:id=\"" + Id(kindless_) + "\">");
  ASSERT_NE(kindlessGml, std::string::npos) << byId;
  EXPECT_EQ(byId.find("<map:ROADSCode>0</map:ROADSCode>", kindlessGml), byId.find("</gml:name>", kindlessGml) + 11)
      << byId;
  EXPECT_NE(byId.find("<map:ROADS gml:id=\"" + Id(road_) + "\">"), std::string::npos) << byId;
  const std::string json = ReadText(dir_.file("byid.json"));
  const size_t kindless = json.find("\"id\":\"" + Id(kindless_) + "\"");
  ASSERT_NE(kindless, std::string::npos) << json;
  EXPECT_NE(json.find("\"layerid\":\"ROADS\"", kindless), std::string::npos) << json;
  EXPECT_NE(json.find("\"id\":\"" + Id(road_) + "\""), std::string::npos) << json;
  for (const char* file : {"all.gml", "clip.gml"}) {
    const std::string text = ReadText(dir_.file(file));
    EXPECT_NE(text.find("<map:ROADS gml:id=\"" + Id(road_) + "\">"), std::string::npos) << file << "\n" << text;
  }
  for (const char* file : {"all.json", "clip.json"}) {
    const std::string text = ReadText(dir_.file(file));
    EXPECT_NE(text.find("\"id\":\"" + Id(road_) + "\""), std::string::npos) << file << "\n" << text;
  }
  // The road's piece inside the square ends at x = 150.
  EXPECT_NE(ReadText(dir_.file("clip.json")).find("[50.00000000,150.00000000]"), std::string::npos)
      << ReadText(dir_.file("clip.json"));
  if (Wanted(HasProgram("python3"), "python3")) {
    for (const char* file : {"all.json", "clip.json", "byid.json"})
      EXPECT_EQ(CommandOutput("python3 -m json.tool '" + dir_.file(file) + "' >/dev/null 2>&1; echo $?"), "0\n")
          << file;
  }
  KST_NEED(HaveGmlValidator(), "libxml2-utils (xmllint)");
  for (const char* file : {"all.gml", "clip.gml"})
    EXPECT_EQ(GmlSchemaErrors(dir_.file("export.xsd"), dir_.file(file)), "") << file;
  // The schema's code list holds the classifier's kinds, so the code 0 of
  // the kindless object is outside it; the file is still well-formed GML.
  const std::string errors = GmlSchemaErrors(dir_.file("export.xsd"), dir_.file("byid.gml"));
  EXPECT_NE(errors.find("The value '0' is not an element of the set"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("parser error"), std::string::npos) << errors;
}

// OGR reads the exports in plane metres and in WGS 84 degrees with their
// counts, attributes and coordinates.
TEST_F(GmlSheetsTest, OgrReadsTheExports) {
  KST_NEED(HasProgram("ogrinfo"), "gdal-bin (ogrinfo)");
  for (int epsg : {0, 4326}) {
    SCOPED_TRACE(epsg);
    const std::string base = "ogr" + std::to_string(epsg);
    ASSERT_EQ(Export(kFormJson, base + ".json", epsg), 1);
    ASSERT_EQ(Export(kFormGml, base + ".gml", epsg), 1);
    HOBJ h = mapCreateObject(doc_, 2, 0x7FFC7FFC, 0);
    ASSERT_EQ(mapSeekObjectInList(doc_, 0, h, 2, road_), h);
    double x = mapXPlane(h, 3, 0), y = mapYPlane(h, 3, 0);
    mapFreeObject(h);
    if (epsg) {
      mapPlaneToGeoWGS84(doc_, &x, &y);
      x *= 180 / 3.14159265358979323846;
      y *= 180 / 3.14159265358979323846;
    }
    for (const std::string& file : {base + ".json", base + ".gml"}) {
      const std::string info = CommandOutput("ogrinfo -ro -al '" + dir_.file(file) + "' 2>&1");
      size_t features = 0;
      for (size_t at = info.find("OGRFeature("); at != std::string::npos; at = info.find("OGRFeature(", at + 1))
        ++features;
      EXPECT_EQ(features, 1u) << file << "\n" << info;
      // OGR names the semantic NAME apart from the kind's gml:name.
      EXPECT_NE(info.find(" (String) = Cut"), std::string::npos) << file << "\n" << info;
      // The road's last point in OGR's order: longitude first in WGS 84;
      // without a system the numbers as the file holds them (GML X first,
      // GeoJSON easting first).
      const size_t at = info.find("LINESTRING (");
      ASSERT_NE(at, std::string::npos) << file << "\n" << info;
      double first = 0, second = 0;
      ASSERT_EQ(std::sscanf(info.c_str() + at, "LINESTRING (%*f %*f,%*f %*f,%lf %lf", &first, &second), 2);
      const bool xFirst = epsg == 0 && file.back() == 'l';
      EXPECT_NEAR(first, xFirst ? x : y, epsg ? 1e-7 : 1e-6) << file << "\n" << info;
      EXPECT_NEAR(second, xFirst ? y : x, epsg ? 1e-7 : 1e-6) << file << "\n" << info;
    }
  }
}

}  // namespace
}  // namespace kst::test
