// Reading a 100 MB server sheet area through its enciphered local cache
// (".mch"): cold (each piece fetched from the tests' map server over
// loopback and stored in a fresh cache) and warm (read from the cache
// alone), beside a plain read of the same bytes from a local file.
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
#include "server/kst_mapcache.h"
#include "server/kst_mapsocket.h"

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

}  // namespace

BENCHMARK_MAIN();
