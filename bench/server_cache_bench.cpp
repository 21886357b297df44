// Reading a 100 MB server sheet area through its enciphered local cache
// (".mch"): cold (each piece fetched from the tests' map server over
// loopback and stored in a fresh cache) and warm (read from the cache
// alone), beside a plain read of the same bytes from a local file. Then a
// served map of 20,000 lines read whole through the storage: its sheet
// cache emptied first (cold), already filled (warm), and beside them the
// same map read from the server without a cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/kst_messages.h"
#include "peer_process.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_cache.h"
#include "common/map_writer.h"
#include "document/kst_library_install.h"
#include "server/kst_mapcache.h"
#include "server/kst_maplink.h"
#include "server/kst_mapsocket.h"
#include "vectormap/kst_mapstorage.h"

namespace {

constexpr uint32_t kTotal = 100u << 20;
constexpr uint32_t kPiece = 0x7FC00;  // the largest bulk piece of a read
const char16_t* kSheet = u"HOST#127.0.0.1#2047#ALIAS#bench";

struct Key {
  uint8_t bytes[32];
  Key() {
    for (int i = 0; i < 32; ++i) bytes[i] = static_cast<uint8_t>(0x5A + 7 * i);
  }
};

struct Bench {
  kst::test::PeerProcess peer;
  TMapSocket socket;
  int32_t handle = 0;
  bool ready = false;
  std::string folder;
  Key key;
  Bench() {
    kst::SetMessageEnable(0);
    char name[] = "/tmp/kst_bench_cache_XXXXXX";
    if (!mkdtemp(name)) return;
    folder = name;
    kst::SetCachePathUn(kst::AnsiToUtf16(folder).c_str());
    TMCUSERPARM login{};
    std::strcpy(login.UserName, kst::test::kPeerUser);
    std::strcpy(login.Password, kst::test::kPeerKey);
    ready = peer.Port() && socket.Open("127.0.0.1", peer.Port(), 0, 1) && socket.RegisterUser(&login, 0, 1) &&
            (handle = socket.OpenData("ALIAS#map", nullptr, nullptr)) != 0;
  }
  ~Bench() { std::system(("rm -rf " + folder).c_str()); }
  bool Fetch(uint32_t offset, uint32_t count, uint8_t* buffer) {
    TMCRECORD request;
    request.Prepare(112, 44);
    request.Arg1 = handle;
    request.Arg4 = socket.SendCodingMark();
    std::memcpy(request.At(36), &offset, 4);
    std::memcpy(request.At(40), &count, 4);
    TMCRECORD reply{};
    TMapExchange shape;
    shape.replySize = 44;
    shape.bulkCountOffset = 40;
    shape.bulk = buffer;
    shape.bulkCapacity = static_cast<int>(count);
    return socket.Exchange(&request, &reply, shape) == 1 && shape.bulkReceived == static_cast<int>(count);
  }
  int OpenCache(TMapCache& cache) {
    return cache.Open(kSheet, 1, 1 << 20, static_cast<int>(kTotal), 1 << 20, 1 << 20, key.bytes, 32);
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void ColdThroughCache(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.ready) {
    state.SkipWithError("the test server did not start");
    return;
  }
  std::vector<uint8_t> buffer(kPiece);
  for (auto _ : state) {
    TMapCache cache;
    if (!b.OpenCache(cache) || !cache.Clear()) {
      state.SkipWithError("cache not opened");
      return;
    }
    for (uint32_t offset = 0; offset < kTotal; offset += kPiece) {
      const uint32_t count = std::min(kPiece, kTotal - offset);
      if (cache.ReadDataRecord(offset, buffer.data(), static_cast<int>(count)) == static_cast<int>(count)) continue;
      if (!b.Fetch(offset, count, buffer.data()) ||
          cache.WriteDataRecord(offset, buffer.data(), static_cast<int>(count)) != static_cast<int>(count)) {
        state.SkipWithError("fill failed");
        return;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(ColdThroughCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void WarmFromCache(benchmark::State& state) {
  Bench& b = TheBench();
  TMapCache cache;
  if (!b.ready || !b.OpenCache(cache) || cache.BlockCount() == 0) {
    state.SkipWithError("the cache was not filled");
    return;
  }
  std::vector<uint8_t> buffer(kPiece);
  for (auto _ : state) {
    for (uint32_t offset = 0; offset < kTotal; offset += kPiece) {
      const uint32_t count = std::min(kPiece, kTotal - offset);
      if (cache.ReadDataRecord(offset, buffer.data(), static_cast<int>(count)) != static_cast<int>(count)) {
        state.SkipWithError("cache read failed");
        return;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(WarmFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same 100 MB read plainly from a local file.
void PlainLocalFile(benchmark::State& state) {
  Bench& b = TheBench();
  const std::u16string name = kst::AnsiToUtf16(b.folder + "/plain.bin");
  {
    kst::FileHandle out(kst::OpenFile(name, kst::kAccessReadWrite, 0, kst::kCreateAlways));
    std::vector<uint8_t> piece(1 << 20, 0x6B);
    size_t done = 0;
    for (uint32_t at = 0; at < kTotal; at += piece.size())
      if (!out || !kst::WriteFileAt(out.Get(), at, piece.data(), piece.size(), &done)) {
        state.SkipWithError("local file not written");
        return;
      }
  }
  kst::FileHandle in(kst::OpenFile(name, kst::kAccessRead, kst::kShareReadWrite, kst::kOpenExisting));
  std::vector<uint8_t> buffer(kPiece);
  for (auto _ : state) {
    for (uint32_t offset = 0; offset < kTotal; offset += kPiece) {
      const uint32_t count = std::min(kPiece, kTotal - offset);
      size_t done = 0;
      if (!kst::ReadFileAt(in.Get(), offset, buffer.data(), count, &done) || done != count) {
        state.SkipWithError("local read failed");
        return;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(PlainLocalFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- A served map read through the storage ----

constexpr int kLines = 20000;
constexpr int kLinePoints = 40;

// The map's files written into the bench folder and handed to the server;
// the link of its path logged in. The server path, or empty.
std::u16string ServedMap(Bench& b) {
  static std::u16string path;
  if (!path.empty() || !b.ready) return path;
  // The storage reaches the server through the seams the library installs.
  kst::InstallLibraryServices();
  kst::test::PassportLayout l;
  l.mapName = "Lines";
  l.rscName = "lines.rsc";
  l.scale = 10000;
  l.sheets = {kst::test::SheetFilesLayout("l1")};
  std::vector<kst::test::SheetObjectLayout> objects(kLines);
  for (int i = 0; i < kLines; ++i) {
    objects[size_t(i)].code = 21;
    for (int k = 0; k < kLinePoints; ++k) {
      objects[size_t(i)].points.push_back(i % 1000 * 10 + k);
      objects[size_t(i)].points.push_back(i / 1000 * 10 + k % 7);
    }
  }
  kst::test::WriteSheetMap(b.folder, "lines.sit", l, {objects});
  const std::string set = "ALIAS#lines";
  if (b.peer.Command("load " + set + " 0 701 " + b.folder + "/lines.sit") != "OK") return path;
  const char* extensions[] = {"hdr", "dat", "sem"};
  for (int i = 0; i < 3; ++i)
    b.peer.Command("load " + set + " 1 " + std::to_string(710 + i) + " " + b.folder + "/l1." + extensions[i]);
  SetRememberedLogin(1, kst::test::kPeerUser, kst::test::kPeerKey);
  const std::u16string served = kst::AnsiToUtf16(b.peer.Path("lines"));
  if (MapLinkList().ItemByHandle(GetMapLinkHandleByAlias(served.c_str(), 1))) path = served;
  return path;
}

// Opens the map, reads every object's head and metric, closes: the count read.
int ReadMapOnce(const std::u16string& path) {
  kst::TMapStorage storage;
  if (storage.OpenPasp(path.c_str(), 0) != 1 || storage.OpenList(1) == 0) return 0;
  const int count = storage.GetZeroHead(1)->Count;
  int read = 0;
  for (int n = 1; n <= count; ++n) {
    char* metric = nullptr;
    char* semantics = nullptr;
    if (storage.GetObject(1, n, nullptr, &metric, &semantics) && metric) ++read;
    benchmark::DoNotOptimize(metric);
  }
  storage.ClosePasp();
  return read;
}

// Reads the served map with the link keeping a cache (use 1) or not (0);
// cold empties the sheet's cache before each reading.
void ReadServedMap(benchmark::State& state, int use, bool cold) {
  Bench& b = TheBench();
  const std::u16string path = ServedMap(b);
  TMapLink* link = path.empty() ? nullptr : MapLinkList().ItemByHandle(GetMapLinkHandleByAlias(path.c_str(), 1));
  if (!link) {
    state.SkipWithError("the map was not served");
    return;
  }
  link->SetCacheUse(use);
  if (use && !cold && ReadMapOnce(path) != kLines) {
    state.SkipWithError("the cache was not filled");
    return;
  }
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      TMapCache cache;
      cache.Clear(path.c_str(), 1);
      state.ResumeTiming();
    }
    if (ReadMapOnce(path) != kLines) {
      state.SkipWithError("the map did not read whole");
      return;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
}

void MapColdThroughCache(benchmark::State& state) { ReadServedMap(state, 1, true); }
BENCHMARK(MapColdThroughCache)->Unit(benchmark::kMillisecond)->UseRealTime();
void MapWarmFromCache(benchmark::State& state) { ReadServedMap(state, 1, false); }
BENCHMARK(MapWarmFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();
// The peer: the same map read from the server without a cache.
void MapFromServerOnly(benchmark::State& state) { ReadServedMap(state, 0, false); }
BENCHMARK(MapFromServerOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
