// The further export functions of the gml family: collections continued
// in place before their closing tag, feature counts, the parameter-record
// runs, features by identifier, whole data sets, the collection envelope
// on a map with a geodetic system and frames converted between EPSG
// geographic systems. xmllint, python3's json module, ogrinfo and cs2cs
// are the outside judges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/cs2cs.h"
#include "common/gml_schema.h"
#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "formats/kst_gml_feature.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

constexpr double kDeg = 57.29577951308232;
// The plane origin of the objects: a UTM map of zone 37 (axis 39 E), whose
// plane a GeoJSON in metres names by its EPSG code.
constexpr double kX0 = 6000000, kY0 = 500000;

std::u16string U(const std::string& text) { return Utf8ToUtf16(text); }

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The plane point (from the objects' origin) in WGS 84 radians.
DOUBLEPOINT Wgs(HMAP doc, double x, double y) {
  double b = kX0 + x, l = kY0 + y;
  EXPECT_EQ(mapPlaneToGeoWGS84(doc, &b, &l), 1);
  return {b, l};
}

bool XmlValid(const std::string& file) {
  return CommandOutput("xmllint --noout '" + file + "' 2>&1; echo rc=$?") == "rc=0\n";
}

// The five objects of the export fixture on a plane map: a line, an area
// with a hole, a point, a multipolygon and a label.
class GmlFunctionsTest : public testing::Test {
 protected:
  void SetUp() override {
    PassportLayout l;
    l.mapName = "Source";
    l.rscName = "map.rsc";
    l.scale = 10000;
    l.placeKind = 1;
    SetUtm(l, 39);
    l.sheets = {SheetFilesLayout("0101")};
    const std::string name = WriteSheetMap(dir_.path(), "export.sit", l, {{}});
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    doc_ = mapOpenDataUn(U(name).c_str(), 0);
    ASSERT_NE(doc_, 0);
    Object(62131000, 0, {{100, 200}, {110, 210}, {120, 220}});
    Object(71111110, 1, {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}});
    Object(31410000, 2, {{50.5, 60.25}});
    Object(31410000, 2, {{500, 600}});
    Object(71111110, 1, {{200, 200}, {200, 250}, {250, 250}, {200, 200}});
    const std::u16string xsd = U(dir_.file("export.xsd"));
    ASSERT_EQ(mapRscSaveToXSD(mapGetRscIdent(doc_, doc_), xsd.c_str(), nullptr, nullptr), 1);
    schema_ = gmlOpen(doc_, dir_.file("export.xsd").c_str());
    ASSERT_NE(schema_, 0);
  }
  void TearDown() override {
    gmlClose(schema_);
    if (doc_) mapCloseData(doc_);
  }
  void Object(int code, int local, const std::vector<std::pair<double, double>>& points) {
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    ASSERT_NE(mapRegisterObject(h, code, local), 0);
    for (auto [x, y] : points) mapAppendPointPlane(h, kX0 + x, kY0 + y, 0);
    EXPECT_GT(mapCommitObject(h), 0);
    mapFreeObject(h);
  }
  int Export(int form, const std::string& file, int mode = -1, int first = 0, int count = 0) {
    return gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, first, count, 0, nullptr, 3, form,
                              U(dir_.file(file)).c_str(), nullptr, mode, 0, 0, nullptr, 0);
  }
  // The GML file validates against the schema written from the classifier.
  void ExpectValidGml(const std::string& file) {
    EXPECT_EQ(GmlSchemaErrors(dir_.file("export.xsd"), dir_.file(file)), "") << file;
  }
  // The feature-type number of an object kind's type.
  int TypeOf(const char* name) { return gmlFeatureTypeNameNumber(schema_, name); }

  ScratchDir dir_{"gmlfunctions"};
  HMAP doc_ = 0;
  HANDLE schema_ = 0;
};

TEST_F(GmlFunctionsTest, AppendedFeaturesTakeThePlaceOfTheClosingTag) {
  for (int form : {kFormGml, kFormWfs}) {
    SCOPED_TRACE(form);
    const std::string file = form == kFormGml ? "append.gml" : "append.xml";
    const std::string member = form == kFormGml ? "<gml:featureMember>" : "<wfs:member>";
    const std::string tag = form == kFormGml ? "</gml:FeatureCollection>" : "</wfs:FeatureCollection>";
    ASSERT_EQ(Export(form, file), 5);
    // (Once appended to, the file holds every feature twice, under the same
    // identifiers, which the schema refuses.)
    if (form == kFormGml && HasProgram("xmllint")) ExpectValidGml(file);
    const std::string before = ReadText(dir_.file(file));
    ASSERT_EQ(before.substr(before.size() - 25), "\n" + tag);
    // Every feature again, then a slice of two.
    EXPECT_EQ(gmlGetFeaturiesUn(schema_, nullptr, 0, nullptr, form, U(dir_.file(file)).c_str()), 5);
    EXPECT_EQ(gmlGetFeaturiesRange(schema_, nullptr, 0, nullptr, form, 2, 2, dir_.file(file).c_str()), 2);
    const std::string after = ReadText(dir_.file(file));
    EXPECT_EQ(Occurrences(after, member), 12u);
    EXPECT_EQ(Occurrences(after, tag), 1u);
    EXPECT_EQ(after.substr(after.size() - tag.size()), tag);
    // What stood before the tag is kept as it was; the counts of a WFS
    // header take the appended features.
    const size_t body = before.find("\n<");
    EXPECT_EQ(after.substr(body, before.size() - tag.size() - body), before.substr(body, before.size() - tag.size() - body));
    if (form == kFormWfs) {
      EXPECT_NE(after.find("numberMatched=\"12\" numberReturned=\"12\""), std::string::npos);
    }
    if (::kst::test::Wanted(HasProgram("xmllint"), "libxml2-utils (xmllint)")) {
      EXPECT_TRUE(XmlValid(dir_.file(file)));
    }
  }
  // A file without the tag takes the features at its end and no tag.
  WriteBytes(dir_.file("open.gml"), std::vector<unsigned char>{'<', 'x', '>'});
  EXPECT_EQ(gmlGetFeaturiesUn(schema_, nullptr, 0, nullptr, kFormGml, U(dir_.file("open.gml")).c_str()), 5);
  const std::string open = ReadText(dir_.file("open.gml"));
  EXPECT_EQ(open.rfind("<x>", 0), 0u);
  EXPECT_EQ(Occurrences(open, "<gml:featureMember>"), 5u);
  EXPECT_EQ(Occurrences(open, "</gml:FeatureCollection>"), 0u);
}

TEST_F(GmlFunctionsTest, AppendingFailuresLeaveTheFileAsItWas) {
  ASSERT_EQ(Export(kFormGml, "keep.gml"), 5);
  const std::string before = ReadText(dir_.file("keep.gml"));
  struct Case {
    const char* what;
    const char* list;
    int expected;
  };
  const Case cases[] = {
      {"a list that selects no kind", "999", -1},
      {"an empty list", ";,", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gmlGetFeaturiesUn(schema_, c.list, 0, nullptr, kFormGml, U(dir_.file("keep.gml")).c_str()), c.expected)
        << c.what;
    EXPECT_EQ(ReadText(dir_.file("keep.gml")), before) << c.what;
  }
  // A frame beside every object writes nothing and keeps the tag.
  const DOUBLEPOINT c = Wgs(doc_, 5000, 5000), d = Wgs(doc_, 6000, 6000);
  const DFRAME far{c.X, c.Y, d.X, d.Y};
  EXPECT_EQ(gmlGetFeaturiesUn(schema_, nullptr, 4326, &far, kFormGml, U(dir_.file("keep.gml")).c_str()),
            kGmlNothingWritten);
  EXPECT_EQ(ReadText(dir_.file("keep.gml")), before);
  EXPECT_EQ(gmlGetFeaturiesRangeUn(schema_, nullptr, 0, nullptr, kFormGml, 0, 0, U(dir_.file("none.gml")).c_str()),
            -3);
  EXPECT_FALSE(FileExists(U(dir_.file("none.gml"))));
  EXPECT_EQ(gmlGetFeaturiesUn(0, nullptr, 0, nullptr, kFormGml, U(dir_.file("keep.gml")).c_str()), 0);
  EXPECT_EQ(gmlGetFeaturiesUn(schema_, nullptr, 0, nullptr, kFormGml, nullptr), 0);
  EXPECT_EQ(gmlGetFeaturies(schema_, nullptr, 0, nullptr, kFormGml, nullptr), 0);
}

TEST_F(GmlFunctionsTest, CountsEqualWhatTheExportWrites) {
  EXPECT_EQ(gmlGetFeaturiesCount(schema_, nullptr, 0, nullptr, 0, 0), 5);
  EXPECT_EQ(gmlGetFeaturiesCount(schema_, nullptr, 0, nullptr, 2, 2), 2);
  EXPECT_EQ(gmlGetFeaturiesCount(schema_, nullptr, 0, nullptr, 5, 9), 1);
  EXPECT_EQ(gmlGetFeaturiesCount(schema_, "999", 0, nullptr, 0, 0), -1);
  EXPECT_EQ(gmlGetFeaturiesCount(0, nullptr, 0, nullptr, 0, 0), 0);
  // By type: the counts of every type add up to all features.
  int sum = 0;
  for (int t = 1; t <= gmlFeatureTypeCount(schema_); ++t) {
    const int n = gmlGetFeaturiesCount(schema_, std::to_string(t).c_str(), 0, nullptr, 0, 0);
    if (n > 0) sum += n;
  }
  EXPECT_EQ(sum, 5);
  // The two areas are the hydrography type's.
  const int hydro = TypeOf("HYDRO");
  ASSERT_GT(hydro, 0);
  EXPECT_EQ(gmlGetFeaturiesCount(schema_, std::to_string(hydro).c_str(), 0, nullptr, 0, 0), 2);
}

TEST_F(GmlFunctionsTest, RecordRunsEqualTheArgumentRuns) {
  ASSERT_EQ(Export(kFormJson, "args.json"), 5);
  GMLFEATUREPARM parm{};
  parm.Length = sizeof parm;
  parm.hMap = doc_;
  parm.Flags = 3;
  parm.FileMode = -1;
  parm.Form = kFormJson;
  EXPECT_EQ(sizeof(GMLFEATUREPARM), 408u);
  EXPECT_EQ(offsetof(GMLFEATUREPARM, Frame1), 48u);
  EXPECT_EQ(offsetof(GMLFEATUREPARM, Form), 148u);
  EXPECT_EQ(gmlGetFeaturiesList(schema_, 0, U(dir_.file("parm.json")).c_str(), nullptr, nullptr, &parm), 5);
  EXPECT_EQ(ReadText(dir_.file("parm.json")), ReadText(dir_.file("args.json")));
  // A record known only up to its flags: the fields after them are 0, so a
  // GML file of the whole map is appended to (mode 0) and the form is GML.
  ASSERT_EQ(Export(kFormGml, "short.gml", 2, 6, 1), kGmlNothingWritten);
  GMLFEATUREPARM shortParm = parm;
  shortParm.Length = int32_t(offsetof(GMLFEATUREPARM, Sheet));
  EXPECT_EQ(gmlGetFeaturiesList(schema_, 0, U(dir_.file("short.gml")).c_str(), nullptr, nullptr, &shortParm), 5);
  EXPECT_EQ(shortParm.Form, kFormJson);  // the caller's record is not written
  EXPECT_EQ(Occurrences(ReadText(dir_.file("short.gml")), "<gml:featureMember>"), 5u);
  EXPECT_EQ(gmlGetFeaturiesList(schema_, 0, U(dir_.file("x.json")).c_str(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(gmlGetFeaturiesList(schema_, 0, nullptr, nullptr, nullptr, &parm), 0);

  // One object through its record and through the arguments.
  HOBJ object = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(mapReadObjectByNumber(doc_, doc_, object, 1, 3), 0);
  ASSERT_EQ(gmlGetObjectFeaturePro(schema_, object, 0, 3, kFormGml, U(dir_.file("one.gml")).c_str(), nullptr, -1,
                                   nullptr, 0),
            1);
  GMLFEATUREPARM one{};
  one.Length = sizeof one;
  one.hObj = object;
  one.Flags = 3;
  one.FileMode = -1;
  EXPECT_EQ(gmlGetObjectFeatureList(schema_, 0, U(dir_.file("one2.gml")).c_str(), nullptr, nullptr, &one), 1);
  EXPECT_EQ(ReadText(dir_.file("one2.gml")), ReadText(dir_.file("one.gml")));
  mapFreeObject(object);
}

TEST_F(GmlFunctionsTest, FeaturesByIdentifierAreAppended) {
  ASSERT_EQ(Export(kFormGml, "byid.gml", 2, 6, 1), kGmlNothingWritten);
  const std::u16string file = U(dir_.file("byid.gml"));
  const std::string sheet = mapGetListName(doc_, 1);
  ASSERT_FALSE(sheet.empty());
  EXPECT_EQ(gmlGetFeatureByIdUn(schema_, 0, 0, (sheet + ".3").c_str(), kFormGml, file.c_str()), 1);
  EXPECT_EQ(gmlGetFeatureById(schema_, 0, 0, "ID.5", kFormGml, dir_.file("byid.gml").c_str()), 1);
  EXPECT_EQ(gmlGetFeatureByIdPro(schema_, doc_, 0, nullptr, 0, (sheet + ":1").c_str(), 3, kFormGml, file.c_str(),
                                 nullptr, 0),
            1);
  const std::string text = ReadText(dir_.file("byid.gml"));
  EXPECT_NE(text.find("gml:id=\"_0101.3\""), std::string::npos);
  EXPECT_NE(text.find("gml:id=\"_0101.5\""), std::string::npos);
  EXPECT_NE(text.find("gml:id=\"_0101.1\""), std::string::npos);
  EXPECT_EQ(Occurrences(text, "<gml:featureMember>"), 3u);
  for (const std::string& ident : {sheet + ".999", std::string("other.1"), std::string("nodot"), std::string(".1"),
                                  sheet + ".0"}) {
    EXPECT_EQ(gmlGetFeatureByIdUn(schema_, 0, 0, ident.c_str(), kFormGml, file.c_str()), 0) << ident;
  }
  EXPECT_EQ(gmlGetFeatureByIdUn(schema_, 0, 0, nullptr, kFormGml, file.c_str()), 0);
  EXPECT_EQ(Occurrences(ReadText(dir_.file("byid.gml")), "<gml:featureMember>"), 3u);
}

TEST_F(GmlFunctionsTest, DataSetsOfListedTypes) {
  const int hydro = TypeOf("HYDRO");
  ASSERT_GT(hydro, 0);
  const std::string list = std::to_string(hydro);
  EXPECT_EQ(gmlGetFeaturiesDatasetUn(doc_, 0, 0, schema_, nullptr, list.c_str(), 0, U(dir_.file("ds.gml")).c_str(), 0,
                                     0),
            2);
  const std::string ds = ReadText(dir_.file("ds.gml"));
  EXPECT_EQ(Occurrences(ds, "<gml:featureMember>"), 2u);
  EXPECT_EQ(Occurrences(ds, "<map:HYDRO "), 2u);
  if (::kst::test::Wanted(HasProgram("xmllint"), "libxml2-utils (xmllint)")) {
      EXPECT_TRUE(XmlValid(dir_.file("ds.gml")));
      ExpectValidGml("ds.gml");
    }
  EXPECT_EQ(gmlGetFeaturiesDataset(doc_, 0, 0, schema_, "unused", nullptr, 0, dir_.file("all.gml").c_str(), 0, 0), 5);
  EXPECT_EQ(gmlGetFeaturiesDatasetPro(schema_, doc_, 0, 0, 0, nullptr, 0, nullptr, 3, kFormJson,
                                      U(dir_.file("all.json")).c_str(), nullptr, 0, 0),
            5);
  if (::kst::test::Wanted(HasProgram("python3"), "python3")) {
    EXPECT_EQ(CommandOutput("python3 -m json.tool '" + dir_.file("all.json") + "' >/dev/null 2>&1; echo rc=$?"),
              "rc=0\n");
  }
  EXPECT_EQ(gmlGetFeaturiesDatasetUn(doc_, 0, 0, schema_, nullptr, "999", 0, U(dir_.file("no.gml")).c_str(), 0, 0), -1);
  EXPECT_FALSE(FileExists(U(dir_.file("no.gml"))));
  EXPECT_EQ(gmlGetFeaturiesDatasetUn(0, 0, 0, schema_, nullptr, nullptr, 0, U(dir_.file("no.gml")).c_str(), 0, 0), 0);
  EXPECT_EQ(gmlGetFeaturiesDatasetPro(schema_, doc_, 0, 0, 0, nullptr, 0, nullptr, 3, kFormGml, nullptr, nullptr, 0, 0),
            0);
  EXPECT_EQ(gmlGetFeaturiesDatasetPro(0, doc_, 0, 0, 0, nullptr, 0, nullptr, 3, kFormGml,
                                      U(dir_.file("no.gml")).c_str(), nullptr, 0, 0),
            0);
}

TEST_F(GmlFunctionsTest, GeoJsonStylesFromThePrintSigns) {
  HRSC rsc = mapGetRscIdent(doc_, doc_);
  const int road = mapGetRscObjectCode(rsc, 62131000, 0), lake = mapGetRscObjectCode(rsc, 71111110, 1);
  const int well = mapGetRscObjectCode(rsc, 31410000, 2);
  ASSERT_GT(road, 0);
  ASSERT_GT(lake, 0);
  ASSERT_GT(well, 0);
  ASSERT_GE(mapGetRscColorCount(rsc), 4);
  // Roads: a dashed line of palette colour 2, 0.75 mm (750 / 250 = 3 px).
  const int32_t dashed[4] = {2, 750, 4, 2};
  ASSERT_EQ(mapSetRscPrintObjectImage(rsc, road, int(sizeof dashed), 129, reinterpret_cast<const char*>(dashed)), road);
  // Lakes: a draw list of a fill with 40 % opacity over colour 3 and a thin
  // line of colour 1.
  std::vector<char> list(12 + 4 + 16 + 4 + 8, 0);
  const uint16_t count = 2, fillSize = 16, fillFunction = 167, lineSize = 8, lineFunction = 128;
  const int32_t fill[4] = {3, 0, 0, 40}, line[2] = {1, 100};
  std::memcpy(&list[8], &count, 2);
  std::memcpy(&list[12], &fillSize, 2);
  std::memcpy(&list[14], &fillFunction, 2);
  std::memcpy(&list[16], fill, 16);
  std::memcpy(&list[32], &lineSize, 2);
  std::memcpy(&list[34], &lineFunction, 2);
  std::memcpy(&list[36], line, 8);
  ASSERT_EQ(mapSetRscPrintObjectImage(rsc, lake, int(list.size()), 147, list.data()), lake);
  const auto rgb = [&](int entry) {
    const uint32_t c = mapGetRscColor(rsc, uint32_t(entry) + 1, 1);
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", unsigned(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)));
    return std::string(text);
  };

  ASSERT_EQ(gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 0x1003, kFormJson,
                               U(dir_.file("style.json")).c_str(), nullptr, -1, 0, 0, nullptr, 0),
            5);
  const std::string json = ReadText(dir_.file("style.json"));
  EXPECT_NE(json.find("\"style\":{\"color\": \"" + rgb(2) + "\",\n\"weight\": \"3\",\n\"dashArray\": \"4,2\"\n},\n"),
            std::string::npos)
      << json.substr(0, 900);
  EXPECT_NE(json.find("\"style\":{\"fillColor\": \"" + rgb(3) + "\",\n\"fill-opacity\": \"0.40\",\n\"opacity\": "
                      "\"0.40\",\n\"color\": \"" + rgb(1) + "\",\n\"weight\": \"1\"},\n"),
            std::string::npos);
  const char* key = mapGetRscObjectKey(rsc, well);
  if (key && key[0]) {
    EXPECT_NE(json.find(std::string("\"iconUrl\": \"32\\\\ffffff\\\\") + key + ".png\"}\n},\n"), std::string::npos);
  }
  if (::kst::test::Wanted(HasProgram("python3"), "python3")) {
    EXPECT_EQ(CommandOutput("python3 -m json.tool '" + dir_.file("style.json") + "' >/dev/null 2>&1; echo rc=$?"),
              "rc=0\n");
  }
  // Only objects with a style: the two roads-and-lakes kinds and the
  // wells when their kind has a key; never more than without the flag.
  const int styled = gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 0x3003, kFormJson,
                                        U(dir_.file("styled.json")).c_str(), nullptr, -1, 0, 0, nullptr, 0);
  EXPECT_EQ(styled, key && key[0] ? 5 : 3);
  // A draw list whose count runs past its record reads nothing beyond it.
  std::vector<char> cut(list.begin(), list.begin() + 20);
  const uint16_t many = 60000;
  std::memcpy(&cut[8], &many, 2);
  ASSERT_EQ(mapSetRscPrintObjectImage(rsc, lake, int(cut.size()), 147, cut.data()), lake);
  EXPECT_EQ(gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 0x1003, kFormJson,
                               U(dir_.file("cut.json")).c_str(), nullptr, -1, 0, 0, nullptr, 0),
            5);
}

TEST(GmlGeoToGeo, CodesAndConversion) {
  const DFRAME start{55.75 / kDeg, 37.62 / kDeg, 59.93 / kDeg, 30.31 / kDeg};
  struct Case {
    int from, to, result;
    bool unchanged;
  };
  const Case cases[] = {
      {4326, 4937, 1, true},  // 4937 is 4258: both on WGS 84 without a shift
      {4937, 4258, 1, true},  {4258, 4326, 1, true}, {3857, 4326, 0, true},
      {4326, 3857, 0, true},  {4257, 4326, 0, true}, {4326, 4938, 0, true},
  };
  for (const Case& c : cases) {
    DFRAME f = start;
    EXPECT_EQ(gmlGeoToGeo(c.from, c.to, &f), c.result) << c.from << " " << c.to;
    if (c.unchanged) {
      EXPECT_EQ(std::memcmp(&f, &start, sizeof f), 0) << c.from << " " << c.to;
    }
  }
  EXPECT_EQ(gmlGeoToGeo(4326, 4284, nullptr), 0);

  // WGS 84 to Pulkovo 1942 against cs2cs with the datum shift the library
  // describes the code with (its rotations are of the coordinate-frame
  // form, PROJ's of the position-vector form).
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  ASSERT_EQ(mapGetParametersForEPSG(4284, &reg, &datum, &ellipsoid), 2);
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  char towgs[256];
  std::snprintf(towgs, sizeof towgs, "+towgs84=%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f", datum.DX, datum.DY, datum.DZ,
                -datum.RX, -datum.RY, -datum.RZ, datum.M);
  const std::string pulkovo = std::string("+proj=longlat +ellps=krass ") + (datum.Count == 3 ? "" : towgs) +
                              (datum.Count == 3 ? "+towgs84=" + std::to_string(datum.DX) + "," +
                                                      std::to_string(datum.DY) + "," + std::to_string(datum.DZ)
                                                : std::string()) +
                              " +no_defs";
  DFRAME f = start;
  ASSERT_EQ(gmlGeoToGeo(4326, 4284, &f), 1);
  double lon = 0, lat = 0;
  ASSERT_TRUE(Cs2csPoint("+proj=longlat +datum=WGS84 +no_defs", pulkovo, 37.62, 55.75, &lon, &lat));
  EXPECT_NEAR(f.X1 * kDeg, lat, 2e-6);
  EXPECT_NEAR(f.Y1 * kDeg, lon, 2e-6);
  ASSERT_TRUE(Cs2csPoint("+proj=longlat +datum=WGS84 +no_defs", pulkovo, 30.31, 59.93, &lon, &lat));
  EXPECT_NEAR(f.X2 * kDeg, lat, 2e-6);
  EXPECT_NEAR(f.Y2 * kDeg, lon, 2e-6);
  // And back.
  ASSERT_EQ(gmlGeoToGeo(4284, 4326, &f), 1);
  EXPECT_NEAR(f.X1, start.X1, 1e-9);
  EXPECT_NEAR(f.Y2, start.Y2, 1e-9);
}

TEST_F(GmlFunctionsTest, TheCollectionCarriesTheEnvelopeOfItsObjects) {
  // The run's own selection holds every object: the envelope is their frame.
  HSELECT all = mapCreateMapSelectContext(doc_);
  DFRAME seek{}, own{};
  ASSERT_EQ(mapGetSiteSeekBorder(doc_, 0, 0, all, &seek, 4), 1);
  ASSERT_EQ(gmlFeaturiesBoundsPro(schema_, doc_, 0, 0, all, 0, &own), 1);
  EXPECT_EQ(std::memcmp(&own, &seek, sizeof own), 0);
  DFRAME wgs{};
  ASSERT_EQ(gmlFeaturiesBoundsPro(schema_, doc_, 0, 0, all, 4326, &wgs), 1);
  // The objects span plane (0, 0) to (500, 600).
  const DOUBLEPOINT low = Wgs(doc_, 0, 0), high = Wgs(doc_, 500, 600);
  EXPECT_NEAR(wgs.X1, low.X, 1e-9);
  EXPECT_NEAR(wgs.Y1, low.Y, 1e-9);
  EXPECT_NEAR(wgs.X2, high.X, 1e-9);
  EXPECT_NEAR(wgs.Y2, high.Y, 1e-9);
  mapDeleteSelectContext(all);
  // Without a document: the border of the schema's document's map.
  DFRAME border{}, union_{};
  ASSERT_EQ(mapGetSiteBorder(doc_, doc_, &border, 4), 1);
  ASSERT_EQ(gmlFeaturiesBounds(schema_, nullptr, 0, &union_), 1);
  EXPECT_EQ(std::memcmp(&border, &union_, sizeof border), 0);
  EXPECT_EQ(gmlFeaturiesBounds(schema_, "999", 0, &union_), -1);
  EXPECT_EQ(gmlFeaturiesBounds(0, nullptr, 4326, &union_), 0);
  EXPECT_EQ(gmlFeaturiesBoundsPro(schema_, doc_, 0, 0, 0, 0, nullptr), 0);

  // The headers, in degrees of the target system.
  ASSERT_EQ(gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 4326, nullptr, 3, kFormJson,
                               U(dir_.file("wgs.json")).c_str(), nullptr, -1, 0, 0, nullptr, 0),
            5);
  char bbox[200];
  std::snprintf(bbox, sizeof bbox, "\"bbox\": [%.7f, %.7f, %.7f, %.7f],\n", wgs.Y1 * kDeg, wgs.X1 * kDeg,
                wgs.Y2 * kDeg, wgs.X2 * kDeg);
  const std::string json = ReadText(dir_.file("wgs.json"));
  EXPECT_NE(json.find(bbox), std::string::npos) << json.substr(0, 300);
  ASSERT_EQ(gmlGetFeaturiesPro(schema_, doc_, 0, 0, 0, nullptr, 0, 0, 4326, nullptr, 3, kFormGml,
                               U(dir_.file("wgs.gml")).c_str(), nullptr, -1, 0, 0, nullptr, 0),
            5);
  char envelope[300];
  std::snprintf(envelope, sizeof envelope,
                "\n<gml:boundedBy><gml:Envelope srsName=\"urn:ogc:def:crs:EPSG:4326\"><gml:lowerCorner>%.8f "
                "%.8f</gml:lowerCorner><gml:upperCorner>%.8f %.8f</gml:upperCorner></gml:Envelope></gml:boundedBy>\n",
                wgs.X1 * kDeg, wgs.Y1 * kDeg, wgs.X2 * kDeg, wgs.Y2 * kDeg);
  const std::string gml = ReadText(dir_.file("wgs.gml"));
  EXPECT_NE(gml.find(envelope), std::string::npos) << gml.substr(0, 800);
  if (::kst::test::Wanted(HasProgram("xmllint"), "libxml2-utils (xmllint)")) {
    EXPECT_TRUE(XmlValid(dir_.file("wgs.gml")));
    ExpectValidGml("wgs.gml");
  }
  if (::kst::test::Wanted(HasProgram("python3"), "python3")) {
    EXPECT_EQ(CommandOutput("python3 -m json.tool '" + dir_.file("wgs.json") + "' >/dev/null 2>&1; echo rc=$?"),
              "rc=0\n");
  }
  if (::kst::test::Wanted(HasProgram("ogrinfo"), "gdal-bin (ogrinfo)")) {
    const std::string info = CommandOutput("ogrinfo -ro -al -so '" + dir_.file("wgs.json") + "' 2>&1");
    EXPECT_NE(info.find("Feature Count: 5"), std::string::npos) << info;
  }
}

TEST_F(GmlFunctionsTest, FramesOfSelectionsInGeodeticSystems) {
  // Around the point at (500, 600) only, in WGS 84 and in the document's
  // own geodetic system.
  const DOUBLEPOINT a = Wgs(doc_, 450, 550), b = Wgs(doc_, 550, 650);
  const DFRAME point{a.X, a.Y, b.X, b.Y};
  EXPECT_EQ(gmlGetFeaturiesCount(schema_, nullptr, 4326, &point, 0, 0), 1);
  DFRAME local{kX0 + 40, kY0 + 50, kX0 + 60, kY0 + 70};  // around the point at (50.5, 60.25), inside the first area
  ASSERT_EQ(mapPlaneToGeo(doc_, &local.X1, &local.Y1), 1);
  ASSERT_EQ(mapPlaneToGeo(doc_, &local.X2, &local.Y2), 1);
  EXPECT_EQ(gmlGetFeaturiesCount(schema_, nullptr, 0, &local, 0, 0), 2);
  // A frame in a system that cannot be set up selects nothing.
  EXPECT_EQ(gmlGetFeaturiesCount(schema_, nullptr, 99999, &point, 0, 0), 0);
  const DOUBLEPOINT c = Wgs(doc_, 5000, 5000), d = Wgs(doc_, 6000, 6000);
  const DFRAME far{c.X, c.Y, d.X, d.Y};
  EXPECT_EQ(gmlGetFeaturiesCount(schema_, nullptr, 4326, &far, 0, 0), kGmlNothingWritten);
}

}  // namespace
}  // namespace kst::test
