// The HTTP peer of the web-service targets.
#include "kst_fuzz_http.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "kst_fuzz_common.h"

namespace kst::fuzz {
namespace {

// Set once by PeerUrl and then shared by the Peer of each ServeWhile call, so the port stays the
// same between inputs.
int listener = -1;

std::string_view Kind(std::string_view body) {
  // Only the leading bytes decide; substr(0, n) accepts a shorter or empty body, which falls
  // through to octet-stream.
  if (!body.empty() && body[0] == '<') return "application/xml";
  if (body.substr(0, 4) == "\x89PNG") return "image/png";
  if (body.substr(0, 2) == "\xFF\xD8") return "image/jpeg";
  if (body.substr(0, 2) == "II" || body.substr(0, 2) == "MM") return "image/tiff";
  return "application/octet-stream";
}

class Peer {
 public:
  explicit Peer(std::vector<std::string_view> answers) : answers_(std::move(answers)) {}
  void Run() {
    while (!stop_.load()) {
      // The 1 ms timeout lets the loop see stop_ when no client connects; a bare accept would
      // block and hang the join.
      pollfd wait{listener, POLLIN, 0};
      if (poll(&wait, 1, 1) <= 0) continue;
      const int fd = accept(listener, nullptr, nullptr);
      if (fd >= 0) Serve(fd);
    }
  }
  void Stop() { stop_.store(true); }

 private:
  // One request (its head read to the blank line) and its answer; the
  // connection closes after it.
  void Serve(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      pollfd wait{fd, POLLIN, 0};
      // After a silent second the wait ends, and whatever head was read is still answered.
      if (poll(&wait, 1, 1000) <= 0) break;
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<size_t>(got));
    }
    std::string reply;
    if (next_ < answers_.size()) {
      // Parts go out in order of arrival, whatever path is requested; an empty part still gets a
      // 200 with length 0.
      const std::string_view body = answers_[next_++];
      reply = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(Kind(body)) +
              "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
      reply.append(body);
    } else {
      reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    size_t sent = 0;
    while (sent < reply.size()) {
      const ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    // Only the sending side ends here: closing with unread request bytes could reset the
    // connection and lose the reply. The drain below waits at most 100 times 10 ms, about a
    // second.
    shutdown(fd, SHUT_WR);
    // What the client still sends is read so that the close is orderly.
    for (int i = 0; i < 100; ++i) {
      pollfd wait{fd, POLLIN, 0};
      if (poll(&wait, 1, 10) <= 0 || recv(fd, buffer, sizeof buffer, 0) <= 0) break;
    }
    close(fd);
  }

  // Views into the input, whose bytes must outlive the Peer.
  std::vector<std::string_view> answers_;
  size_t next_ = 0;
  std::atomic<bool> stop_{false};
};

}  // namespace

const std::string& PeerUrl() {
  static const std::string url = [] {
    int port = 0;
    listener = ListenOnLoopback(&port);
    // The clients go to the peer directly, whatever proxy the environment names.
    setenv("no_proxy", "*", 1);
    setenv("NO_PROXY", "*", 1);
    return "http://127.0.0.1:" + std::to_string(port) + "/";
  }();
  return url;
}

void ServeWhile(const uint8_t* data, size_t size, const std::function<void()>& session) {
  // Creates the listener before the thread starts polling it.
  PeerUrl();
  Peer peer(Answers(data, size));
  std::thread serve([&] { peer.Run(); });
  session();
  peer.Stop();
  // Waits for a request still being served, so no thread uses peer or data after the return.
  serve.join();
}

}  // namespace kst::fuzz
