// Reading 100 MB from the map server over loopback in requests of the
// largest bulk piece (523264 bytes), bulk data plain and enciphered under
// the session key, beside curl fetching the same 100 MB from
// "python3 -m http.server" on loopback.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/kst_messages.h"
#include "peer_process.h"
#include "server/kst_mapsocket.h"

namespace {

// Compares the throughput of two loopback transfers of the same size: piecewise reads over one
// logged-in map server connection, and whole-file fetches by curl from a Python web server. Each
// server is a function-level static, started on first use and kept until the process exits, so its
// start-up is not timed. If a server cannot be started, its benchmark reports an error instead of
// a rate.
constexpr uint32_t kTotal = 100u << 20;
constexpr uint32_t kPiece = 0x7FC00;

struct Server {
  // Members are destroyed in reverse order, so the socket goes before the peer process it is
  // connected to.
  kst::test::PeerProcess peer;
  TMapSocket socket;
  int32_t handle = 0;
  bool ready = false;
  Server() {
    kst::SetMessageEnable(0);
    TMCUSERPARM login{};
    std::strcpy(login.UserName, kst::test::kPeerUser);
    std::strcpy(login.Password, kst::test::kPeerKey);
    // The steps depend on each other and stop at the first failure; ready is true only with a
    // nonzero data handle.
    ready = peer.Port() && socket.Open("127.0.0.1", peer.Port(), 0, 1) && socket.RegisterUser(&login, 0, 1) &&
            (handle = socket.OpenData("ALIAS#map", nullptr, nullptr)) != 0;
  }
};

Server& TheServer() {
  static Server server;
  return server;
}

void ReadFromServer(benchmark::State& state) {
  Server& server = TheServer();
  if (!server.ready) {
    state.SkipWithError("the test server did not start");
    return;
  }
  const int mark = state.range(0) ? server.socket.SendCodingMark() : 0;
  std::vector<uint8_t> buffer(kPiece);
  for (auto _ : state) {
    for (uint32_t offset = 0; offset < kTotal; offset += kPiece) {
      // 100 MB is 104857600 bytes: 200 full pieces of 523264 and a last one of 204800, so 201
      // requests in each iteration.
      const uint32_t count = std::min(kPiece, kTotal - offset);
      TMCRECORD request;
      request.Prepare(112, 44);
      request.Arg1 = server.handle;
      request.Arg4 = mark;
      std::memcpy(request.At(36), &offset, 4);
      std::memcpy(request.At(40), &count, 4);
      TMCRECORD reply{};
      TMapExchange shape;
      shape.replySize = 44;
      shape.bulkCountOffset = 40;
      shape.bulk = buffer.data();
      shape.bulkCapacity = static_cast<int>(count);
      // A short piece counts as a failure, because the byte total reported at the end assumes that
      // every piece arrived whole.
      if (server.socket.Exchange(&request, &reply, shape) != 1 || shape.bulkReceived != static_cast<int>(count)) {
        state.SkipWithError("read failed");
        return;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(ReadFromServer)->Arg(0)->Arg(1)->ArgNames({"coder"})->Unit(benchmark::kMillisecond)->UseRealTime();

// python3 -m http.server over a folder holding the 100 MB file.
struct HttpServer {
  std::string folder;
  pid_t pid = -1;
  int port = 0;
  HttpServer() {
    char name[] = "/tmp/kst_bench_http_XXXXXX";
    if (!mkdtemp(name)) return;
    folder = name;
    {
      std::ofstream file(folder + "/data.bin", std::ios::binary);
      std::vector<char> piece(1 << 20, 'k');
      for (uint32_t i = 0; i < kTotal / piece.size(); ++i) file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    // The port lies between 20000 and 39999 and follows from the process id: 45123 gives 25123.
    port = 20000 + static_cast<int>(getpid() % 20000);
    pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stderr);
      freopen("/dev/null", "w", stdout);
      const std::string portText = std::to_string(port);
      execlp("python3", "python3", "-m", "http.server", portText.c_str(), "--bind", "127.0.0.1", "--directory",
             folder.c_str(), static_cast<char*>(nullptr));
      // Reached only if python3 cannot be started. _exit ends the child without running the exit
      // handlers and static destructors it inherited from the parent.
      _exit(127);
    }
    // Ready when a first fetch succeeds.
    for (int i = 0; i < 100; ++i) {
      // Up to 100 tries with a pause of 0.1 s after each failure, so at least 10 s pass before
      // port is set to 0 to mark the server as unusable.
      if (Fetch()) return;
      usleep(100000);
    }
    port = 0;
  }
  bool Fetch() const {
    const std::string command =
        "curl -s -f -o /dev/null http://127.0.0.1:" + std::to_string(port) + "/data.bin 2>/dev/null";
    // With -f curl also exits with an error on an HTTP error status. The time of a fetch includes
    // starting the shell and curl.
    return std::system(command.c_str()) == 0;
  }
  ~HttpServer() {
    // The test matters: kill with -1, the value kept when no child was started, would signal every
    // process it may reach.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (!folder.empty()) {
      std::remove((folder + "/data.bin").c_str());
      rmdir(folder.c_str());
    }
  }
};

void CurlFromHttpServer(benchmark::State& state) {
  static HttpServer server;
  if (!server.port) {
    state.SkipWithError("python3 -m http.server or curl is not available");
    return;
  }
  for (auto _ : state) {
    if (!server.Fetch()) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(CurlFromHttpServer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
