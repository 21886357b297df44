// Reading every object of a map of 100,000 objects held by the tests' own
// map server, opened in a document through its server path and read through
// the exported object interface (mapReadObjectByNumber, every point by
// mapXPlane), cold: each round opens the map afresh, so every byte crosses
// loopback. Beside it, the same reads of the same files opened locally.
// The map server protocol has no outside implementation to compare with;
// the local reads are the reference. Wall time counts, since the server
// works in its own process. BM_SameSums checks both sides agree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "peer_process.h"
#include "platform/kst_text.h"
#include "server/kst_maplink.h"

namespace {

constexpr int kObjects = 100000;

uint32_t Mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  return v ^ (v >> 16);
}

std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kst_remote_map_bench";
  std::string command = "mkdir -p '" + dir + "'";
  if (std::system(command.c_str()) != 0) return "";
  return dir;
}

// Lines of 2 to 33 points and closed areas, in one sheet.
void WriteMap(const std::string& dir) {
  kst::test::PassportLayout l;
  l.mapName = "Served objects";
  l.rscName = "served.rsc";
  l.scale = 10000;
  l.sheets = {kst::test::SheetFilesLayout("served")};
  std::vector<kst::test::SheetObjectLayout> objects(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    const uint32_t h = Mix(uint32_t(i) * 2654435761u + 1);
    const bool area = h % 10 >= 6;
    const int n = area ? 4 + int((h >> 8) % 21) : 2 + int((h >> 8) % 32);
    auto& o = objects[size_t(i)];
    o.local = area ? 1 : 0;
    o.code = uint16_t(1000 + h % 7 + (area ? 100 : 0));
    uint32_t s = h;
    for (int k = 0; k < n; ++k) {
      s = Mix(s + uint32_t(k));
      o.points.push_back(60000000 + (i / 1000) * 1000 + int32_t(s % 1000));
      o.points.push_back(5000000 + (i % 1000) * 1000 + int32_t((s >> 14) % 1000));
    }
    if (area) {
      o.points.push_back(o.points[0]);
      o.points.push_back(o.points[1]);
    }
  }
  kst::test::WriteSheetMap(dir, "served.sit", l, {objects});
  std::vector<uint8_t> rsc = kst::test::SmallClassifier().Build();
  std::ofstream(dir + "/served.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(rsc.data()), std::streamsize(rsc.size()));
}

struct Setup {
  kst::test::PeerProcess peer;
  std::string dir;
  bool ready = false;
  Setup() {
    kst::SetMessageEnable(0);
    dir = Folder();
    if (dir.empty() || !peer.Port()) return;
    WriteMap(dir);
    const std::string set = "ALIAS#served";
    const std::pair<std::string, std::string> files[] = {{"0 701", "served.sit"}, {"0 730", "served.rsc"},
                                                         {"1 710", "served.hdr"}, {"1 711", "served.dat"},
                                                         {"1 712", "served.sem"}};
    for (const auto& f : files) {
      std::FILE* probe = std::fopen((dir + "/" + f.second).c_str(), "rb");
      if (!probe) continue;
      std::fclose(probe);
      if (peer.Command("load " + set + " " + f.first + " " + dir + "/" + f.second) != "OK") return;
    }
    SetRememberedLogin(1, kst::test::kPeerUser, kst::test::kPeerKey);
    ready = true;
  }
  std::u16string Local() const { return kst::Utf8ToUtf16(dir + "/served.sit"); }
  std::u16string Remote() const { return kst::Utf8ToUtf16(peer.Path("served")); }
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Opens the map and reads every object; the sum of the plane X of every
// point, or -1 when the map does not open.
double ReadAll(const std::u16string& name, int64_t* objects) {
  HMAP doc = mapOpenDataUn(name.c_str(), 0);
  if (!doc) return -1;
  HOBJ info = mapCreateObject(doc, 1, 0, 0);
  double sum = 0;
  const int count = mapGetObjectCount(doc, 1);
  for (int number = 1; number <= count; ++number) {
    if (mapReadObjectByNumber(doc, 0, info, 1, number) != info) continue;
    ++*objects;
    const int points = mapPointCount(info, 0);
    for (int k = 1; k <= points; ++k) sum += mapXPlane(info, k, 0);
  }
  mapFreeObject(info);
  mapCloseData(doc);
  return sum;
}

void Run(benchmark::State& state, bool remote) {
  Setup& setup = TheSetup();
  if (!setup.ready) {
    state.SkipWithError("the test server or its map is not ready");
    return;
  }
  int64_t objects = 0;
  for (auto _ : state) {
    const double sum = ReadAll(remote ? setup.Remote() : setup.Local(), &objects);
    if (sum < 0) {
      state.SkipWithError("the map did not open");
      return;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["objects/s"] = benchmark::Counter(double(objects), benchmark::Counter::kIsRate);
}

void BM_ServedMapColdRead(benchmark::State& state) { Run(state, true); }
void BM_LocalMapColdRead(benchmark::State& state) { Run(state, false); }

void BM_SameSums(benchmark::State& state) {
  Setup& setup = TheSetup();
  for (auto _ : state) {
    int64_t a = 0, b = 0;
    const double local = ReadAll(setup.Local(), &a), served = ReadAll(setup.Remote(), &b);
    if (local != served || a != b || a != kObjects) state.SkipWithError("the served map reads otherwise");
  }
}

BENCHMARK(BM_SameSums)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServedMapColdRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LocalMapColdRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
