// A "WFS#" map through the shared library, as a host opens it: MapServer's
// CGI program behind the loopback HTTP server (tests/document/
// web_server.py) serves three points as WFS; the document opens the layer
// name, whose features the WFS client reads into a local map, and an edit
// action committed on that map reaches the service as one WFS transaction
// (the server keeps the posted bodies). The program links the shared
// library only, so the client libraries beside it call back into the same
// library.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/loopback_server.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "kstmap.h"

// Opens layers of WFS services as local maps, edits them and checks what the services receive. Two
// suites each start one local server and share it between their tests: one serves fixed points
// through MapServer and keeps the posted transactions, the other is a small store that applies
// them. A layer is described by a single "WFS#" string with the address, type name, version and
// classifier. The edits follow one order: create an action, read an object, change and commit it,
// commit the action, and only then look at the service. When a server could not start, SetUp
// reports what it needs before any test body runs.
extern char** environ;

namespace {

// The map calls take and give radians, while the services and the expected values are in degrees.
constexpr double kDeg = 3.14159265358979323846 / 180;

// Widens byte by byte without decoding, so it is right for ASCII text only, which is what the
// addresses and scratch paths here are made of.
std::u16string U(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string ReadText(const std::string& path) { return kst::test::ReadWhole(path); }

// Asks the shell to look the tool up. The name goes into the command unquoted, so pass plain
// constants.
bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

class WfsMapTest : public testing::Test {
 protected:
  // Runs once for the suite. A failure here is not reported directly but leaves its reason in
  // missing_, which SetUp checks before each test.
  static void SetUpTestSuite() {
    for (const auto& [tool, package] : {std::pair{"mapserv", "mapserver-bin (mapserv)"}, {"python3", "python3"}})
      if (!OnPath(tool)) {
        missing_ = package;
        return;
      }
    // mkdtemp replaces the six X characters in place, so this has to be a writable array.
    char folder[] = "/tmp/kst_wfsmap_XXXXXX";
    if (!mkdtemp(folder)) {
      missing_ = "a scratch folder in /tmp";
      return;
    }
    dir_ = folder;
    // GeoJSON puts longitude first: [30.5,50.5] is latitude 50.5 and longitude 30.5, and turns up
    // below as {505000000, 305000000}. Each temporary stream closes at the end of its statement,
    // so the files are complete before the server starts.
    std::ofstream(dir_ + "/points.geojson")
        << R"({"type":"FeatureCollection","features":[)"
        << R"({"type":"Feature","properties":{"name":"a"},"geometry":{"type":"Point","coordinates":[30.5,50.5]}},)"
        << R"({"type":"Feature","properties":{"name":"b"},"geometry":{"type":"Point","coordinates":[31.5,51.0]}},)"
        << R"({"type":"Feature","properties":{"name":"c"},"geometry":{"type":"Point","coordinates":[31.0,50.2]}}]})";
    // The feature id is taken from the name property, so the ids in the transaction can be traced
    // back to a, b and c.
    std::ofstream(dir_ + "/service.map")
        << "MAP\n NAME \"test\"\n EXTENT 30 50 32 51.5\n PROJECTION \"init=epsg:4326\" END\n"
        << " WEB METADATA \"ows_enable_request\" \"*\" \"ows_srs\" \"EPSG:4326\" \"ows_title\" \"test\"\n"
        << "  \"ows_onlineresource\" \"http://127.0.0.1/wms?\" END END\n"
        << " LAYER NAME \"points\" TYPE POINT STATUS ON CONNECTIONTYPE OGR CONNECTION \"" << dir_
        << "/points.geojson\"\n  PROJECTION \"init=epsg:4326\" END\n"
        << "  METADATA \"ows_title\" \"points\" \"gml_include_items\" \"all\" \"gml_featureid\" \"name\" END\n"
        << " END\nEND\n";
    // Names the map file for the CGI program, which is why the layer addresses carry no map
    // parameter.
    std::ofstream(dir_ + "/ms.conf") << "CONFIG\n ENV\n  \"MS_MAPFILE\" \"" << dir_ << "/service.map\"\n END\nEND\n";
    const std::vector<uint8_t> rsc = kst::test::SmallClassifier().Build();
    std::ofstream(dir_ + "/map.rsc", std::ios::binary).write(reinterpret_cast<const char*>(rsc.data()), rsc.size());
    // The answer is the port as text, and an empty one means that the server did not start.
    port_ = server_.Start("web_server.py", {dir_ + "/ms.conf", dir_ + "/port", dir_ + "/log"}, dir_ + "/port");
    if (port_.empty()) missing_ = "the loopback web server (document/web_server.py did not start)";
  }
  static void TearDownTestSuite() {
    // Stopped first, because the server reads from and writes to the folder removed next.
    server_.Stop();
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }
  void SetUp() override {
    KST_NEED(missing_.empty(), missing_);
  }
  // The namespace is percent-encoded because it is itself an address inside a parameter. Extra
  // text goes to the end, so a parameter given there follows the one of the same name already in
  // the string.
  static std::string Layer(const std::string& more = "") {
    return "WFS#url=http://127.0.0.1:" + port_ + "/wms&typenames=ms:points&version=1.1.0&rsc=" + dir_ +
           "/map.rsc&pointcode=31410000&namespace=http%3A%2F%2Fmapserver.gis.umn.edu%2Fmapserver&geometry=ms:msGeometry" +
           more;
  }
  static inline std::string dir_, port_, missing_;
  static inline kst::test::LoopbackServer server_;
};

// Latitude and longitude in degrees of the first point, rounded to 1e-7.
std::pair<long, long> Place(HOBJ object) {
  DOUBLEPOINT p{};
  mapGetGeoPointWGS84(object, &p, 1, 0);
  // X is the latitude and Y the longitude, both in radians. Whole numbers allow exact comparison
  // and use as keys in sets and maps: 50.5 degrees becomes 505000000.
  return {std::lround(p.X / kDeg * 1e7), std::lround(p.Y / kDeg * 1e7)};
}

TEST_F(WfsMapTest, TheLayerOpensAsAMapOfTheServedFeaturesAndSendsEditsBack) {
  const std::u16string name = U(Layer());
  const HMAP doc = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(doc, 0) << "the WFS layer opens as a document";
  ASSERT_EQ(mapGetSiteObjectCount(doc, 0), 3);
  HOBJ object = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
  std::set<std::pair<long, long>> places;
  for (int n = 1; n <= 3; ++n) {
    // One object is reused for every read; success is shown by the call returning that same
    // handle.
    ASSERT_EQ(mapReadObjectByNumber(doc, 0, object, 1, n), object);
    EXPECT_EQ(mapObjectExcode(object), 31410000);
    places.insert(Place(object));
  }
  // Compared as a set, since the order in which the service delivers its features is not part of
  // the check.
  const std::set<std::pair<long, long>> served = {{505000000, 305000000}, {510000000, 315000000}, {502000000, 310000000}};
  EXPECT_EQ(places, served);

  // One action: the first point moves, the second is deleted.
  ASSERT_NE(mapLogCreateAction(doc, 0, 1), 0);
  ASSERT_EQ(mapReadObjectByNumber(doc, 0, object, 1, 1), object);
  // Which feature has number 1 is not fixed, so its place is noted before the change and later
  // used to look up its id.
  const std::pair<long, long> moved = Place(object);
  ASSERT_NE(mapUpdatePointGeo(object, 50.75 * kDeg, 30.25 * kDeg, 1, 0), 0);
  ASSERT_NE(mapCommitObject(object), 0);
  ASSERT_EQ(mapReadObjectByNumber(doc, 0, object, 1, 2), object);
  const std::pair<long, long> deleted = Place(object);
  ASSERT_NE(mapDeleteObject(object), 0);
  int number = 0;
  ASSERT_NE(mapLogCommitActionEx(doc, 0, &number), 0);
  EXPECT_GT(number, 0);
  mapFreeObject(object);
  mapCloseData(doc);

  const std::string sent = ReadText(dir_ + "/transactions.xml");
  ASSERT_FALSE(sent.empty()) << "no transaction reached the service";
  // The layer was read with WFS 1.1.0: the transaction speaks it, the moved
  // point as an Update of its geometry.
  EXPECT_NE(sent.find("version=\"1.1.0\" xmlns:wfs=\"http://www.opengis.net/wfs\""), std::string::npos) << sent;
  // Both positions serve as starting points for the searches below, so that a text found there
  // comes after the edit it belongs to.
  const size_t replace = sent.find("<wfs:Update typeName=\"ms:points\">"), remove = sent.find("<wfs:Delete");
  ASSERT_NE(replace, std::string::npos) << sent;
  ASSERT_NE(remove, std::string::npos) << sent;
  // Latitude comes first in the position, the order used for this reference system in WFS 1.1.0,
  // and not the longitude-first order of the source file.
  EXPECT_NE(sent.find("<gml:pos>50.7500000000 30.2500000000</gml:pos>", replace), std::string::npos) << sent;
  EXPECT_NE(sent.find("xmlns:ms=\"http://mapserver.gis.umn.edu/mapserver\""), std::string::npos) << sent;
  EXPECT_NE(sent.find("<wfs:Property><wfs:Name>ms:msGeometry</wfs:Name><wfs:Value><gml:Point", replace),
            std::string::npos)
      << sent;
  EXPECT_NE(sent.find("typeName=\"ms:points\"", remove), std::string::npos) << sent;
  // Each edit names the feature the service gave (its gml:id).
  auto rid = [&](size_t from) {
    // The five characters of the attribute name, equals sign and opening quote are skipped, and
    // the value runs to the next quote. Without the attribute the result is empty, and the
    // searches below then fail.
    const size_t at = sent.find("fid=\"", from);
    return at == std::string::npos ? std::string() : sent.substr(at + 5, sent.find('"', at + 5) - at - 5);
  };
  const std::map<std::pair<long, long>, std::string> ids = {
      {{505000000, 305000000}, "a"}, {{510000000, 315000000}, "b"}, {{502000000, 310000000}, "c"}};
  // The id is searched for rather than compared whole, so whatever the service adds around the
  // name does not matter.
  EXPECT_NE(rid(replace).find(ids.at(moved)), std::string::npos) << rid(replace);
  EXPECT_NE(rid(remove).find(ids.at(deleted)), std::string::npos) << rid(remove);
}

TEST_F(WfsMapTest, AServiceThatFailsOpensNothing) {
  // Three ways to fail: the service answers with HTTP status 500, it does not know the type name,
  // or the classifier is missing. In the last one the second rsc follows the valid one of the
  // layer.
  for (const std::string& name :
       {"WFS#url=http://127.0.0.1:" + port_ + "/status/500&typenames=points&rsc=" + dir_ + "/map.rsc",
        "WFS#url=http://127.0.0.1:" + port_ + "/wms&typenames=nothing&version=1.1.0&rsc=" + dir_ + "/map.rsc",
        Layer("&rsc=" + dir_ + "/missing.rsc")}) {
    SCOPED_TRACE(name);
    const std::u16string wide = U(name);
    EXPECT_EQ(mapOpenDataUn(wide.c_str(), 0), 0);
  }
  WCHAR real[1024] = {};
  // The layer string maps to a local map file, whose path comes back here. The room is given in
  // bytes, 2048 for 1024 characters.
  EXPECT_EQ(mapGetRealWFSName(U(Layer()).c_str(), real, sizeof real), 1);
  const std::string path(real, real + std::char_traits<char16_t>::length(real));
  EXPECT_EQ(path.substr(path.size() - 5), ".sitx") << path;
}

// Appended to a document, the layer is added as a user map and answers
// "PSP", as the other user maps do.
TEST_F(WfsMapTest, AppendedToADocumentTheLayerAnswersAsAUserMap) {
  SITEPARMEXUN parm{};
  parm.Length = sizeof parm;
  // Four letters and the zero, at two bytes each, make the 10 bytes.
  std::memcpy(parm.Name, u"Plan", 10);
  parm.MapType = 16;
  const HMAP doc = mapCreateSiteUn(U(dir_ + "/plan.sitx").c_str(), U(dir_ + "/map.rsc").c_str(), &parm);
  ASSERT_NE(doc, 0);
  // Read from the lowest byte, 0x50, 0x53 and 0x50 are the letters P, S and P.
  EXPECT_EQ(uint32_t(mapAppendAnyDataPro(doc, U(Layer()).c_str(), 0, -1, nullptr, 0)), 0x00505350u);
  EXPECT_EQ(mapGetSiteCount(doc), 1);
  mapCloseData(doc);
}

// A transactional store of our own (tests/document/wfs_store.py): five
// wells with a name and a depth, served in pages of two for WFS 2.0.
class WfsStoreTest : public testing::Test {
 protected:
  // Any failure leaves port_ empty, and that alone is what SetUp checks.
  static void SetUpTestSuite() {
    if (!OnPath("python3")) return;
    char folder[] = "/tmp/kst_wfsstore_XXXXXX";
    if (!mkdtemp(folder)) return;
    dir_ = folder;
    const std::vector<uint8_t> rsc = kst::test::SmallClassifier().Build();
    std::ofstream(dir_ + "/map.rsc", std::ios::binary).write(reinterpret_cast<const char*>(rsc.data()), rsc.size());
    port_ = server_.Start("wfs_store.py", {dir_ + "/port", dir_ + "/log"}, dir_ + "/port");
  }
  static void TearDownTestSuite() {
    server_.Stop();
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }
  void SetUp() override { KST_NEED(!port_.empty(), "python3 (the WFS store of tests/document/wfs_store.py)"); }
  // The store's features, one line each: "id|NAME|DEPTH|latitude|longitude".
  static std::string Get(const std::string& path) {
    // Fetches the page with a separate Python process and reads its output through a pipe. If that
    // process fails, the text stays empty, which the comparison with "reset" catches at the start
    // of each round.
    std::string out;
    if (FILE* pipe = popen(("python3 -c \"import urllib.request,sys;sys.stdout.write(urllib.request.urlopen("
                            "'http://127.0.0.1:" + port_ + path + "').read().decode())\"").c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
  static inline std::string dir_, port_;
  static inline kst::test::LoopbackServer server_;
};

TEST_F(WfsStoreTest, EditsReachTheStoreInTheLayersVersionWithTheirProperties) {
  for (const std::string version : {"2.0.0", "1.1.0"}) {
    SCOPED_TRACE(version);
    // Each round moves one well and deletes another, so the second version needs the five original
    // ones back.
    ASSERT_EQ(Get("/reset"), "reset");
    const std::string log = dir_ + "/log";
    // Removed so that the page requests and the transaction found in the log belong to this round.
    std::remove(log.c_str());
    const std::u16string name =
        U("WFS#url=http://127.0.0.1:" + port_ + "/wfs&typenames=st:wells&version=" + version + "&rsc=" + dir_ +
          "/map.rsc&pointcode=31410000&namespace=http%3A%2F%2Fexample.org%2Fst&geometry=st:geom");
    const HMAP doc = mapOpenDataUn(name.c_str(), 0);
    ASSERT_NE(doc, 0);
    ASSERT_EQ(mapGetSiteObjectCount(doc, 0), 5) << "every page of the layer is read";
    if (version == "2.0.0") {
      // Five wells in pages of two begin at 0, 2 and 4, so the last two starts prove that the
      // client went on after the first page.
      const std::string asked = ReadText(log);
      EXPECT_NE(asked.find("STARTINDEX=2"), std::string::npos) << asked;
      EXPECT_NE(asked.find("STARTINDEX=4"), std::string::npos) << asked;
    }
    // The first well moves, the second is deleted, in one action.
    HOBJ object = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
    // Object numbers begin at 1, so 0 means not found. The wells are recognised by place, which
    // makes the edits independent of the order of delivery.
    int north = 0, east = 0;
    for (int n = 1; n <= 5; ++n) {
      ASSERT_EQ(mapReadObjectByNumber(doc, 0, object, 1, n), object);
      const std::pair<long, long> place = Place(object);
      if (place == std::pair<long, long>{505000000, 305000000}) north = n;
      if (place == std::pair<long, long>{510000000, 315000000}) east = n;
    }
    ASSERT_TRUE(north && east);
    ASSERT_NE(mapLogCreateAction(doc, 0, 1), 0);
    ASSERT_EQ(mapReadObjectByNumber(doc, 0, object, 1, north), object);
    ASSERT_NE(mapUpdatePointGeo(object, 50.75 * kDeg, 30.25 * kDeg, 1, 0), 0);
    ASSERT_NE(mapCommitObject(object), 0);
    ASSERT_EQ(mapReadObjectByNumber(doc, 0, object, 1, east), object);
    ASSERT_NE(mapDeleteObject(object), 0);
    int number = 0;
    ASSERT_NE(mapLogCommitActionEx(doc, 0, &number), 0);
    mapFreeObject(object);
    mapCloseData(doc);
    EXPECT_NE(ReadText(log).find("TRANSACTION " + version), std::string::npos) << ReadText(log);
    // The store applied it: the moved well keeps its name and depth.
    const std::string state = Get("/state");
    std::istringstream lines(state);
    std::string line;
    // Keyed by the id in the first field. Only lines with exactly five fields are kept, so the
    // indexes 1 to 4 used below exist for every entry.
    std::map<std::string, std::vector<std::string>> wells;
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::istringstream parts(line);
      for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
      if (fields.size() == 5) wells[fields[0]] = fields;
    }
    ASSERT_EQ(wells.size(), 4u) << state;
    EXPECT_FALSE(wells.count("wells.2")) << state;
    // Must stop the test when the well is gone: the bracket access below would insert an empty
    // entry and then read past its end.
    ASSERT_TRUE(wells.count("wells.1")) << state;
    EXPECT_EQ(wells["wells.1"][1], "north") << state;
    EXPECT_DOUBLE_EQ(std::atof(wells["wells.1"][2].c_str()), 12.5) << state;
    // The coordinate went from degrees to radians and back to text, so it is compared within 1e-7
    // degrees and not exactly.
    EXPECT_NEAR(std::atof(wells["wells.1"][3].c_str()), 50.75, 1e-7) << state;
    EXPECT_NEAR(std::atof(wells["wells.1"][4].c_str()), 30.25, 1e-7) << state;
    EXPECT_EQ(wells["wells.3"][1], "south") << "the others stay as they were";
  }
}

}  // namespace
