// The web-service clients against unusual and hostile answers of the
// loopback server of the web tests.
//
// Unusual: WMS capabilities whose layer inherits its box from its parent,
// names it with an XML entity, or puts every tag in a namespace.
//
// Hostile, as a host meets them: the
// loopback server of the web tests (tests/document/web_server.py) answers
// a WCS coverage, a WMS map and WMTS tiles with files made here that
// declare more than was asked or than they hold. Each call runs in a child
// process whose address space is limited to 1 GB (in builds without a
// sanitizer, whose shadow memory needs more; there the sanitizer's own
// limit on one allocation stands in) and whose peak resident size is
// measured: the child must live, return the call's failure value and stay
// within the budget.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/loopback_server.h"
#include "common/oracle.h"
#include "platform/molvar/web_answers.h"
#include "kstmap.h"

extern char** environ;

namespace {

using namespace kst::test::web;

constexpr uint64_t kLimit = uint64_t(1) << 30;  // the child's address space
constexpr long kBudgetKb = 512 * 1024;          // its peak resident size

std::u16string U(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string ReadText(const std::string& path) { return kst::test::ReadWhole(path); }

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

struct Outcome {
  bool exited = false;
  int code = -1;
  long peakKb = 0;
};

// Runs the call in a child under the limits: its exit code is 0 when the
// call answered as expected, 1 otherwise.
Outcome InChild(const std::function<bool()>& failed) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
    _exit(failed() ? 0 : 1);
  }
  Outcome out;
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return out;
  out.exited = WIFEXITED(status);
  out.code = out.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
  out.peakKb = usage.ru_maxrss;
  return out;
}

class WebClientsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char folder[] = "/tmp/kst_hostile_XXXXXX";
    if (!mkdtemp(folder)) return;
    dir_ = folder;
    // The clients keep what they fetch in the scratch folder, which goes
    // with the suite.
    setenv("KESTRUM_APPDATA", dir_.c_str(), 1);
    Write(dir_ + "/ms.conf", "");
    Write(dir_ + "/wcs.getcoverage", HugeTiff());
    Write(dir_ + "/wms.getcapabilities", WmsCapabilities());
    Write(dir_ + "/wms.getmap", PngHeader(16384, 16384));
    Write(dir_ + "/wmts.getcapabilities", WmtsCapabilities());
    // A whole tile of the size the matrix declares, all zero bytes: 64 MB
    // decoded from some 65 KB.
    std::system(("python3 -c \"import zlib,struct\n"
                 "def c(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
                 "raw=zlib.compress(bytes(4096*(1+4096*4)),9)\n"
                 "open('" + dir_ + "/wmts.gettile','wb')"
                 ".write(b'\\x89PNG\\r\\n\\x1a\\n'+c(b'IHDR',struct.pack('>IIBBBBB',"
                 "4096,4096,8,6,0,0,0))+c(b'IDAT',raw)+c(b'IEND',b''))\"").c_str());
    port_ = server_.Start("web_server.py", {dir_ + "/ms.conf", dir_ + "/port", dir_ + "/log"}, dir_ + "/port");
  }
  static void TearDownTestSuite() {
    server_.Stop();
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }
  void SetUp() override {
    KST_NEED(!port_.empty(), "python3 (the loopback web server of tests/document/web_server.py)");
  }
  static std::string Url(const std::string& stem) { return "http://127.0.0.1:" + port_ + "/static/" + stem; }
  // An entry of the WMS client beside the program.
  template <typename F>
  static F Entry(const char* name) {
    void* library = dlopen((std::string(KST_TEST_BINARY_DIR) + "/libmolvar64.so").c_str(), RTLD_NOW);
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
  }
  static inline std::string dir_, port_;
  static inline kst::test::LoopbackServer server_;
};

void ExpectSurvived(const Outcome& out, const std::string& what) {
  EXPECT_TRUE(out.exited) << what << ": the child died with signal " << -out.code;
  EXPECT_EQ(out.code, 0) << what << ": the call did not answer as expected";
  EXPECT_LT(out.peakKb, kBudgetKb) << what << ": peak resident size";
}

TEST_F(WebClientsTest, ACoverageDeclaringMoreThanItHoldsMakesNoMatrix) {
  ASSERT_LT(HugeTiff().size(), 160u);
  const std::u16string name = U("WCS#url=" + Url("wcs") + "&coverage=huge");
  const Outcome out = InChild([&] {
    char16_t buffer[1024] = {};
    return mapGetRealWCSName(name.c_str(), buffer, sizeof buffer) == 0 && buffer[0] == 0;
  });
  ExpectSurvived(out, "GetCoverage of 16384 x 16384");
  EXPECT_NE(ReadText(dir_ + "/log").find("GetCoverage"), std::string::npos) << "the coverage was asked for";
}

TEST_F(WebClientsTest, ImagesOfAnotherSizeThanAskedAreRefusedUndecoded) {
  using Open = int64_t (*)(const WCHAR*);
  using Create = int64_t (*)();
  using Delete = void (*)(int64_t);
  using Image = char* (*)(int64_t, RECT*, DFRAME*, DFRAME*, int32_t, double, HMAP, int32_t, DIBCONTEXT*, int64_t);
  const auto open = Entry<Open>("wmsOpenWMSUn");
  const auto create = Entry<Create>("wmsCreateControl");
  const auto image = Entry<Image>("wmsGetImageEx");
  const auto release = Entry<Delete>("wmsDeleteControl");
  ASSERT_TRUE(open && create && image && release) << dlerror();
  constexpr double kDeg = 3.14159265358979323846 / 180;
  struct Case {
    const char* what;
    std::string name;
    RECT rect;
    DFRAME geo;
    bool image;  // whether the answers make an image
  };
  const std::vector<Case> cases = {
      // A PNG of 69 bytes declaring 16384 x 16384 for a map of 100 x 100.
      {"WMS GetMap", "WMS#url=" + Url("wms") + "&layers=grid&crs=EPSG:4326", RECT{0, 0, 99, 99},
       DFRAME{50 * kDeg, 30 * kDeg, 51 * kDeg, 31 * kDeg}, false},
      // Whole 4096 x 4096 tiles, 64 MB decoded each, 16 of them under an
      // image of 400 x 400 pixels over 10 km.
      {"WMTS GetTile", "WMTS#url=" + Url("wmts") + "&layer=grid", RECT{0, 0, 399, 399},
       DFRAME{50.5 * kDeg, 30.5 * kDeg, (50.5 + 10000 / 6378137.0 / kDeg * std::cos(50.5 * kDeg)) * kDeg,
              30.5 * kDeg + 10000 / 6378137.0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string name = U(c.name);
    const int64_t handle = open(name.c_str());
    ASSERT_NE(handle, 0) << "the layer opens";
    const int64_t control = create();
    Case copy = c;
    const Outcome out = InChild([&] {
      return (image(handle, &copy.rect, &copy.geo, &copy.geo, 0, 100000, 0, 1, nullptr, control) != nullptr) ==
             c.image;
    });
    ExpectSurvived(out, c.what);
    release(control);
  }
  EXPECT_NE(ReadText(dir_ + "/log").find("GetMap"), std::string::npos);
  EXPECT_NE(ReadText(dir_ + "/log").find("GetTile"), std::string::npos);
}

// A whole coverage makes a matrix; every cut of it and every byte of its
// header spoiled is read without a fault (the sanitizers judge) and makes a
// matrix or nothing.
TEST_F(WebClientsTest, CutAndSpoiledCoveragesAreReadSafely) {
  const std::string whole = SmallTiff();
  auto real = [&](const std::string& stem, const std::string& bytes) {
    Write(dir_ + "/" + stem + ".getcoverage", bytes);
    char16_t buffer[1024] = {};
    return mapGetRealWCSName(U("WCS#url=" + Url(stem) + "&coverage=c").c_str(), buffer, sizeof buffer);
  };
  ASSERT_EQ(real("whole", whole), 1) << "the whole coverage makes a matrix";
  int made = 0, cases = 0;
  for (size_t cut = 0; cut < whole.size(); cut += 3, ++cases) {
    SCOPED_TRACE(cut);
    const int result = real("cut" + std::to_string(cut), whole.substr(0, cut));
    EXPECT_EQ(result, 0) << "a coverage cut short makes no matrix";
  }
  // The header, the directory and the tags' values (the strip's bytes only
  // change heights).
  for (size_t at = 0; at + 48 < whole.size(); ++at)
    for (unsigned char value : {0x00, 0xFF}) {
      std::string spoiled = whole;
      spoiled[at] = char(value);
      const int result = real("spoiled" + std::to_string(at) + "_" + std::to_string(value), spoiled);
      EXPECT_TRUE(result == 0 || result == 1);
      made += result;
      ++cases;
    }
  EXPECT_GT(made, 0);
  EXPECT_LT(made, cases);
  // Fuzz findings (their first byte chose the service), tags given as
  // doubles: a strip's offset before the answer's first byte, a sample size
  // past the integers.
  for (const char* name : {"strip-before-the-answer", "sample-size-past-int"}) {
    SCOPED_TRACE(name);
    const std::string finding = ReadText(std::string(KST_TEST_SOURCE_DIR) + "/../fuzz/regressions/fuzz_web/" + name);
    ASSERT_GT(finding.size(), 1u);
    EXPECT_EQ(real(std::string("finding-") + name, finding.substr(1)), 0);
  }
}

// A layer's date goes with each image request as its TIME.
TEST_F(WebClientsTest, TheLayersDateIsSentWithItsRequests) {
  using Open = int64_t (*)(const WCHAR*);
  using Create = int64_t (*)();
  using Delete = void (*)(int64_t);
  using SetDate = int32_t (*)(int64_t, double);
  using Image = char* (*)(int64_t, RECT*, DFRAME*, DFRAME*, int32_t, double, HMAP, int32_t, DIBCONTEXT*, int64_t);
  const auto open = Entry<Open>("wmsOpenWMSUn");
  const auto create = Entry<Create>("wmsCreateControl");
  const auto release = Entry<Delete>("wmsDeleteControl");
  const auto date = Entry<SetDate>("wmsSetGeoportalDateTime");
  const auto image = Entry<Image>("wmsGetImageEx");
  ASSERT_TRUE(open && create && release && date && image) << dlerror();
  constexpr double kDeg = 3.14159265358979323846 / 180;
  const int64_t control = create();
  struct Case {
    std::string name, request;
    double date;
    std::string time;
  };
  // Days since 30 December 1899: 45366 is 15 March 2024.
  for (const Case& c : {Case{"WMS#url=" + Url("wms") + "&layers=grid", "GetMap", 45366, "TIME=2024-03-15\n"},
                        Case{"WMTS#url=" + Url("wmts") + "&layer=grid", "GetTile", 45366.5,
                             "TIME=2024-03-15T12:00:00Z"},
                        Case{"WMS#url=" + Url("wms") + "&layers=grid", "GetMap", 0, ""}}) {
    SCOPED_TRACE(c.name);
    const int64_t handle = open(U(c.name).c_str());
    ASSERT_NE(handle, 0);
    if (c.date) {
      ASSERT_EQ(date(handle, c.date), 1);
    }
    std::remove((dir_ + "/log").c_str());
    RECT rect{0, 0, 9, 9};
    DFRAME geo{50.5 * kDeg, 30.5 * kDeg, 50.5001 * kDeg, 30.5001 * kDeg};
    image(handle, &rect, &geo, &geo, 0, 100000, 0, 1, nullptr, control);
    const std::string log = ReadText(dir_ + "/log");
    ASSERT_NE(log.find(c.request), std::string::npos) << log;
    if (c.time.empty())
      EXPECT_EQ(log.find("TIME="), std::string::npos) << log;
    else
      EXPECT_NE(log.find(c.time), std::string::npos) << log;
  }
  release(control);
}

// Capabilities of the layer, each in a file the server answers.
TEST_F(WebClientsTest, WmsCapabilitiesAreReadAsXml) {
  using Open = int64_t (*)(const WCHAR*);
  using Border = int32_t (*)(int64_t, DFRAME*);
  using Close = void (*)(int64_t);
  const auto open = Entry<Open>("wmsOpenWMSUn");
  const auto border = Entry<Border>("wmsGetBorder");
  const auto close = Entry<Close>("wmsCloseWMS");
  ASSERT_TRUE(open && border && close) << dlerror();
  const std::string box =
      "<EX_GeographicBoundingBox><westBoundLongitude>30</westBoundLongitude><eastBoundLongitude>32"
      "</eastBoundLongitude><southBoundLatitude>50</southBoundLatitude><northBoundLatitude>51.5"
      "</northBoundLatitude></EX_GeographicBoundingBox>";
  const std::string other =
      "<EX_GeographicBoundingBox><westBoundLongitude>10</westBoundLongitude><eastBoundLongitude>11"
      "</eastBoundLongitude><southBoundLatitude>40</southBoundLatitude><northBoundLatitude>41"
      "</northBoundLatitude></EX_GeographicBoundingBox>";
  const std::string head = "<?xml version=\"1.0\"?><WMS_Capabilities version=\"1.3.0\" "
                           "xmlns=\"http://www.opengis.net/wms\"><Capability>";
  const std::string tail = "</Capability></WMS_Capabilities>";
  struct Case {
    const char* what;
    std::string caps, layers;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"a box inherited from the parent",
       head + "<Layer><Title>root</Title>" + box + "<Layer><Name>gridx</Name>" + other +
           "</Layer><Layer><Name>grid</Name><Title>grid</Title></Layer></Layer>" + tail,
       "grid", true},
      {"a name with XML references", head + "<Layer><Name>a&amp;b &#x41;</Name>" + box + "</Layer>" + tail,
       "a%26b%20A", true},
      {"namespaced tags",
       "<?xml version=\"1.0\"?><wms:WMS_Capabilities xmlns:wms=\"http://www.opengis.net/wms\" version=\"1.3.0\">"
       "<wms:Capability><wms:Layer><wms:Name>grid</wms:Name><wms:EX_GeographicBoundingBox>"
       "<wms:westBoundLongitude>30</wms:westBoundLongitude><wms:eastBoundLongitude>32</wms:eastBoundLongitude>"
       "<wms:southBoundLatitude>50</wms:southBoundLatitude><wms:northBoundLatitude>51.5</wms:northBoundLatitude>"
       "</wms:EX_GeographicBoundingBox></wms:Layer></wms:Capability></wms:WMS_Capabilities>",
       "grid", true},
      {"a layer of the older version's box",
       "<?xml version=\"1.0\"?><WMT_MS_Capabilities version=\"1.1.1\"><Capability><Layer><Name>grid</Name>"
       "<LatLonBoundingBox minx=\"30\" miny=\"50\" maxx=\"32\" maxy=\"51.5\"/></Layer></Capability>"
       "</WMT_MS_Capabilities>",
       "grid", true},
      {"a layer the service lacks", head + "<Layer><Name>gridx</Name>" + box + "</Layer>" + tail, "grid", false},
      {"a layer without any box", head + "<Layer><Name>grid</Name></Layer>" + tail, "grid", false},
      {"no capabilities", "<html><body>grid</body></html>", "grid", false},
  };
  constexpr double kDeg = 3.14159265358979323846 / 180;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stem = "caps" + std::to_string(n++);
    Write(dir_ + "/" + stem + ".getcapabilities", c.caps);
    const int64_t handle = open(U("WMS#url=" + Url(stem) + "&layers=" + c.layers).c_str());
    ASSERT_EQ(handle != 0, c.opens);
    if (!handle) continue;
    DFRAME frame{};
    ASSERT_EQ(border(handle, &frame), 1);
    EXPECT_NEAR(frame.X1, 50 * kDeg, 1e-12);
    EXPECT_NEAR(frame.Y1, 30 * kDeg, 1e-12);
    EXPECT_NEAR(frame.X2, 51.5 * kDeg, 1e-12);
    EXPECT_NEAR(frame.Y2, 32 * kDeg, 1e-12);
    close(handle);
  }
}

}  // namespace
