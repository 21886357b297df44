// The map server's answers: a peer on a loopback port of the process
// answers the library's requests with the input, cut into answers at each
// "KSTNEXT!", one answer per request record, while a host connects, logs
// in, opens a map on the server and reads it through, and asks for its
// lists, folders and state. An answer that does not start as a record is
// given the head of one (identifier, its length, the request's command).
// An answer shorter than the library waits for is followed by the next one
// (the peer sees the host's thread waiting in a receive); when the answers
// run out the peer ends its side of the connection, so every receive ends.
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kst_fuzz_common.h"
#include "kstmap/mapserver.h"
#include "server/kst_maplink.h"
#include "server/kst_mapsocket.h"

namespace {

constexpr uint32_t kIdent = 0x7F7F7F7F;

int listener = -1;
int port = 0;
pid_t hostThread = 0;

// True while the host's thread waits in a receive (recvfrom).
bool HostWaits() {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", static_cast<int>(hostThread));
  std::ifstream in(path);
  long number = -1;
  in >> number;
  return number == SYS_recvfrom;
}

// One input's peer: serves the connections the host makes until told to
// stop, the answers shared by all of them in turn.
class Peer {
 public:
  explicit Peer(std::vector<std::string_view> answers) : answers_(std::move(answers)) {}
  void Run() {
    while (!stop_.load()) {
      pollfd fds[2] = {{listener, POLLIN, 0}, {conn_, POLLIN, 0}};
      const int n = poll(fds, conn_ >= 0 ? 2 : 1, 1);
      if (n < 0) break;
      if (fds[0].revents & POLLIN) Accept();
      if (conn_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
        if (!Read()) Drop();
        continue;
      }
      // Nothing came: a host that waits for more of an answer gets the next.
      if (conn_ >= 0 && n == 0 && HostWaits()) {
        pollfd again{conn_, POLLIN, 0};
        if (poll(&again, 1, 1) == 0 && HostWaits()) Answer();
      }
    }
    Drop();
  }
  void Stop() { stop_.store(true); }

 private:
  void Accept() {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    if (conn_ >= 0 || next_ >= answers_.size()) {
      // One connection at a time; none after the answers ran out.
      close(fd);
      return;
    }
    conn_ = fd;
    shut_ = false;
    pending_.clear();
  }
  // Reads what came; each whole request record (by its length word) is
  // answered. Bytes that do not start a record are data after a request.
  bool Read() {
    char buffer[65536];
    const ssize_t got = recv(conn_, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(got));
    while (pending_.size() >= 8) {
      uint32_t ident = 0, length = 0;
      std::memcpy(&ident, pending_.data(), 4);
      std::memcpy(&length, pending_.data() + 4, 4);
      length &= 0x7FFF;
      if (ident != kIdent || length < 8) {
        pending_.clear();
        break;
      }
      if (pending_.size() < length) break;
      std::memcpy(&command_, pending_.data() + 8, 4);
      pending_.erase(0, length);
      Answer();
    }
    return true;
  }
  void Answer() {
    if (conn_ < 0 || shut_) return;
    if (next_ >= answers_.size()) {
      shutdown(conn_, SHUT_WR);
      shut_ = true;
      return;
    }
    const std::string_view given = answers_[next_++];
    // An answer that does not start as a record gets the head of one: the
    // identifier, the length and the command of the last request.
    std::string framed;
    if (given.substr(0, 4) != std::string_view("\x7F\x7F\x7F\x7F", 4)) {
      const uint32_t head[3] = {kIdent, static_cast<uint32_t>(12 + given.size()), command_};
      framed.assign(reinterpret_cast<const char*>(head), sizeof head);
      framed.append(given);
    }
    const std::string_view a = framed.empty() ? given : std::string_view(framed);
    size_t sent = 0;
    while (sent < a.size()) {
      const ssize_t n = send(conn_, a.data() + sent, a.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }
  void Drop() {
    if (conn_ >= 0) close(conn_);
    conn_ = -1;
  }

  std::vector<std::string_view> answers_;
  size_t next_ = 0;
  int conn_ = -1;
  bool shut_ = false;
  std::string pending_;
  uint32_t command_ = 0;
  std::atomic<bool> stop_{false};
};

void Listen() {
  listener = kst::fuzz::ListenOnLoopback(&port);
  hostThread = static_cast<pid_t>(syscall(SYS_gettid));
  // The server's busy answers make the link wait: no real pauses here.
  kst::SetLinkPause([](uint32_t) {});
}

// What a host asks of a server: login, lists, folders and one map read
// through.
void Session() {
  const int link = mapOpenConnect("127.0.0.1", port);
  if (!link) return;
  TMCUSERPARM user{};
  std::strcpy(user.UserName, "fuzz");
  std::memset(user.Password, '0', 32);
  if (mapRegisterUserEx(link, &user)) {
    const std::u16string name = u"HOST#127.0.0.1#" + kst::fuzz::Wide(std::to_string(port)) + u"#ALIAS#map";
    HMAP doc = mapOpenDataUn(name.c_str(), 0);
    kst::fuzz::WalkDocument(doc);
    if (doc) mapCloseData(doc);
    static TMCMAPLIST list[4];
    mapGetMapListforUserEx(link, list, sizeof list);
    mapGetRswListforUserEx(link, list, sizeof list);
    mapGetMtwListforUserEx(link, list, sizeof list);
    static TMCDATALIST folders[4];
    mapGetFolderList(link, u"", 0, folders, sizeof folders);
    // Last: with its connection closed the state is asked of port 2047.
    WCHAR version[64] = {};
    if (char* state = mapGetServerState(link, version, sizeof version, 0)) mapFreeServerState(state);
  }
  mapCloseConnect(link);
  // The process's link to the server outlives the host's connection: it is
  // closed too, so that each input starts from no connection at all.
  CloseMapLink();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (listener < 0) Listen();
  Peer peer(kst::fuzz::Answers(data, size));
  std::thread serve([&] { peer.Run(); });
  Session();
  peer.Stop();
  serve.join();
  kst::fuzz::Clean();
  return 0;
}
