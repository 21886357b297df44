/*
 * Gives the fuzz targets a scratch folder for the process and capped read-throughs of whatever the
 * library manages to open. The fuzzer's start-up hook runs Start, which sets the folder name that
 * the writing and cleaning functions build their paths on, so nothing may be written before it. A
 * target then writes its files, opens them, hands the result to a walk and cleans the folder for
 * the next input. The walks drop the values they read: their purpose is to drive the library's
 * reading and drawing code.
 */
#include "kst_fuzz_common.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/rsc_writer.h"
#include "document/kst_library_install.h"
#include "platform/kst_text.h"

namespace kst::fuzz {
namespace {

// Caps of the walk: enough to read every part of the small seeds, few
// enough that one input costs milliseconds whatever its counts say.
constexpr int kObjects = 400;
constexpr int kParts = 64;
constexpr int kPoints = 2000;
constexpr int kSemantics = 128;
constexpr int kKinds = 400;
// Steps per side of a sampling grid: 24 x 24 raster points, but 25 x 25 height points, since that
// loop includes both edges.
constexpr int kGrid = 24;

// Empty until Start has run, which is also how Start knows that its work is done.
std::string folder;
// Names directly inside the folder that Clean spares; they are compared whole, so a path with a
// subfolder would not match.
std::vector<std::string> kept = {"map.rsc", "appdata"};

// Replaces any earlier content. The parent folder must already exist, because a file stream does
// not create one.
void WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

std::u16string Wide(const std::string& text) { return Utf8ToUtf16(text); }

const std::string& Folder() { return folder; }

// Answers a listening socket, which the caller then owns, and stores its port. The address leaves
// the port zero, so the system picks a free one and parallel fuzz processes do not collide;
// getsockname then tells which it was.
int ListenOnLoopback(int* port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  // A failed socket call is caught here too, before bind is tried. Without a listener there is
  // nothing to test against, so the process stops.
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    std::perror("fuzz: listen on loopback");
    std::abort();
  }
  *port = ntohs(at.sin_port);
  return listener;
}

// Cuts the input at each mark: "abKSTNEXT!cd" gives "ab" and "cd", and a mark at the very end
// gives an empty last part. There is at least one part even for empty input, so callers may use
// the first unchecked. The parts are views into the input and must not outlive it.
std::vector<std::string_view> Answers(const uint8_t* data, size_t size) {
  constexpr std::string_view kCut = "KSTNEXT!";
  std::vector<std::string_view> out;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const size_t at = rest.find(kCut);
    out.push_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + kCut.size());
  }
  return out;
}

void Start() {
  // A second call would otherwise register the exit handler again.
  if (!folder.empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  // The process number keeps the folders of parallel workers apart.
  std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/kst-fuzz-" + std::to_string(getpid());
  std::filesystem::create_directories(base + "/appdata");
  folder = base;
  // Set before the services are installed, so that anything they read from the environment then
  // already points into the scratch folder.
  setenv("KESTRUM_APPDATA", (base + "/appdata").c_str(), 1);
  InstallLibraryServices();
  mapMessageEnable(0);
  const std::vector<uint8_t> rsc = test::SmallClassifier().Build();
  WriteFile(folder + "/map.rsc", rsc.data(), rsc.size());
  // The folder goes when the process ends normally.
  std::atexit([] {
    // The error code form does not throw, which matters inside an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
}

std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
  const std::string path = folder + "/" + name;
  WriteFile(path, data, size);
  return path;
}

// Removes subfolders with their content as well, so one input's leftovers do not change how the
// next behaves.
void Clean() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (std::find(kept.begin(), kept.end(), name) == kept.end()) std::filesystem::remove_all(entry.path(), ignored);
  }
}

void Keep(const std::string& name) { kept.push_back(name); }

// Parts count from 0, points and semantics from 1. A zero or negative count passes through the
// minimum and simply skips its loop.
void WalkObject(HOBJ object) {
  char text[512];
  mapObjectCode(object);
  mapObjectKey(object);
  const int parts = std::min(mapPolyCount(object), kParts);
  for (int part = 0; part < parts; ++part) {
    const int points = std::min(mapPointCount(object, part), kPoints);
    for (int n = 1; n <= points; ++n) {
      double x = 0, y = 0, h = 0;
      mapXPlaneEx(object, n, part, &x);
      mapYPlaneEx(object, n, part, &y);
      mapHPlaneEx(object, n, part, &h);
    }
    mapGetText(object, text, sizeof text, part);
  }
  const int semantics = std::min(mapSemanticAmount(object), kSemantics);
  for (int n = 1; n <= semantics; ++n) {
    mapSemanticCode(object, n);
    mapSemanticValue(object, n, text, sizeof text);
  }
}

void WalkDocument(HMAP doc) {
  if (!doc) return;
  const int sites = std::min(mapGetSiteCount(doc), 8);
  for (int s = 0; s <= sites; ++s) {
    HSITE site = mapGetSiteIdent(doc, s);
    // A zero identifier is accepted for number 0 alone; for later numbers it means there is
    // nothing to read.
    if (!site && s) continue;
    HOBJ object = mapCreateSiteObject(doc, site, 0x7FFC7FFC, 0);
    if (!object) continue;
    const int sheets = std::min(mapGetSiteListCount(doc, site), 8);
    // Shared by the sheets of one site and counting failed reads too: with two sheets of 300
    // objects, the second gets 100 tries.
    int read = 0;
    for (int sheet = 1; sheet <= sheets && read < kObjects; ++sheet) {
      const int count = std::min(mapGetSiteObjectCountInList(doc, site, sheet), kObjects);
      for (int n = 1; n <= count && read < kObjects; ++n, ++read)
        if (mapReadObjectByNumber(doc, site, object, sheet, n)) WalkObject(object);
    }
    mapFreeObject(object);
  }
  // The main map's transaction log (a server map's is the server's
  // journal): the last actions and their records.
  int date = 0, time = 0;
  mapLogDate(doc, 0, &date, &time);
  ACTIONHEAD head{};
  int undone = 0;
  mapReadLastActionEx(doc, 0, &head, 0);
  mapReadLastUndoActionEx(doc, 0, &head, &undone, 0);
  mapLogGetActionNumberByTime(doc, 0, date, time);
  const int actions = mapLogCount(doc, 0);
  // The last four at most: of 10 actions, 7 to 10; of 2, both; of none, the loop does not run.
  for (int n = std::max(actions - 3, 1); n <= actions; ++n) {
    if (!mapLogReadAction(doc, 0, n, &head)) continue;
    const int records = std::min(mapLogGetActionRecordCountEx(doc, 0, n), 4);
    for (int i = 1; i <= records; ++i) {
      ACTIONRECORD record{};
      mapLogGetActionRecordEx(doc, 0, n, i, &record);
    }
  }
  const int rasters = std::min(mapGetRstCount(doc), 4);
  for (int r = 0; r <= rasters; ++r) {
    const int width = mapGetRstWidth(doc, r), height = mapGetRstHeight(doc, r);
    if (width <= 0 || height <= 0) continue;
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) {
        int32_t value = 0;
        // The product is taken in 64 bits because a damaged file may claim huge sides. The index
        // stays below the side: for height 10 the last step gives 10 * 23 / 24 = 9.
        mapGetRstPoint(doc, r, &value, int(int64_t(height) * i / kGrid), int(int64_t(width) * j / kGrid));
      }
  }
  const double x1 = mapGetMapX1(doc), y1 = mapGetMapY1(doc), x2 = mapGetMapX2(doc), y2 = mapGetMapY2(doc);
  // Bounds that are not finite would make the sample points meaningless, so the height calls are
  // skipped.
  if (std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2))
    for (int i = 0; i <= kGrid; ++i)
      for (int j = 0; j <= kGrid; ++j) {
        const double x = x1 + (x2 - x1) * i / kGrid, y = y1 + (y2 - y1) * j / kGrid;
        mapGetHeightValue(doc, x, y);
        mapGetElementHeight(doc, x, y);
      }
  // A small picture of the whole document: the signs, rasters and
  // matrices as they draw.
  constexpr int kSide = 96;
  std::vector<uint32_t> pixels(kSide * kSide, 0xFFFFFFFFu);
  RECT rect{0, 0, kSide, kSide};
  // The top row is the last in memory, as in a bottom-up picture.
  mapPaintToDib32(doc, reinterpret_cast<char*>(pixels.data() + (kSide - 1) * kSide), kSide * 4, kSide, &rect);
}

// Opens, walks and closes a document by name; a failed open is simply passed over.
void WalkData(const WCHAR* name) {
  HMAP doc = mapOpenDataUn(name, 0);
  WalkDocument(doc);
  if (doc) mapCloseData(doc);
}

void WalkClassifier(HRSC rsc) {
  if (!rsc) return;
  const int kinds = std::min(mapGetRscObjectCount(rsc), kKinds);
  for (int incode = 1; incode <= kinds; ++incode) {
    mapGetRscObjectName(rsc, incode);
    mapGetRscObjectKey(rsc, incode);
    mapGetRscObjectLocal(rsc, incode);
    mapGetRscObjectSegment(rsc, incode);
    mapGetRscObjectFunction(rsc, incode);
    mapGetRscObjectParametersSize(rsc, incode);
    mapGetRscObjectParameters(rsc, incode);
    mapGetRscObjectRelateCount(rsc, incode);
    const int semantics = std::min(mapGetRscImageSemanticCount(rsc, incode), kSemantics);
    for (int n = 1; n <= semantics; ++n) mapGetRscImageSemanticCode(rsc, incode, n);
    IMAGESIZE size{};
    mapGetRscImageSize(rsc, incode, &size, sizeof size, "Text");
  }
  const int semantics = std::min(mapGetRscSemanticCount(rsc), kSemantics);
  for (int n = 1; n <= semantics; ++n) {
    // Semantics are listed by number but mostly queried by code, hence this translation first.
    const int code = mapGetRscSemanticCodeByNumber(rsc, n);
    mapGetRscSemanticNameByNumber(rsc, n);
    mapGetRscSemanticShortName(rsc, code);
    mapGetRscSemanticTypeByCode(rsc, code);
    const int values = std::min(mapGetRscSemanticClassificatorCount(rsc, code), kSemantics);
    for (int v = 1; v <= values; ++v) mapGetRscSemanticClassificatorName(rsc, code, v);
  }
  for (int layer = 0; layer < 64; ++layer) {
    // Layers are probed by name rather than counted, so gaps in the numbering are stepped over.
    if (!mapGetRscSegmentName(rsc, layer)) continue;
    mapGetRscSegmentShortName(rsc, layer);
    mapGetRscSegmentObjectCount(rsc, layer);
    mapGetRscSegmentSemanticCount(rsc, layer);
  }
  for (int p = 0; p < 4; ++p) mapGetRscPaletteName(rsc, p);
}

}  // namespace kst::fuzz

// libFuzzer finds this hook by its unmangled name and calls it once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kst::fuzz::Start();
  return 0;
}
