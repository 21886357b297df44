// The web services' answers: an HTTP peer on a loopback port of the
// process answers each request of the web-service clients with the next
// piece of the input (pieces cut at each "KSTNEXT!"; 404 once they run
// out), while a host opens a layer and draws it. The first byte chooses
// the service: a WMS layer (capabilities, then the map picture), a WMTS
// layer (capabilities, then its tiles) or a WCS coverage (the GeoTIFF
// answer, made a height matrix that the host then opens and reads).
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kst_fuzz_common.h"

// The clients' entries, as the library binds them.
extern "C" {
int64_t wmsOpenWMSUn(const WCHAR* name);
void wmsCloseAll();
int32_t wmsGetBorder(int64_t handle, DFRAME* frame);
int32_t wmsGetEPSGCode(int64_t handle);
double wmsGetWMTSScale(int64_t handle, double scale);
int64_t wmsCreateControl();
void wmsDeleteControl(int64_t control);
char* wmsGetImageEx(int64_t handle, RECT* rect, DFRAME* geo, DFRAME* frame, int32_t, double scale, HMAP, int32_t,
                    DIBCONTEXT*, int64_t control);
int32_t wmsGetImageSizeEx(int64_t handle, int32_t* width, int32_t* height, int64_t control);
int64_t wcsOpenWCS(const WCHAR* name);
void wcsCloseAll();
int32_t wcsGetRealName(const WCHAR* name, WCHAR* buffer, int32_t size);
int32_t wcsGetEPSGCode(int64_t handle);
}

namespace {

constexpr double kDeg = M_PI / 180;

int listener = -1;
int port = 0;

std::string_view Kind(std::string_view body) {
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
      if (poll(&wait, 1, 1000) <= 0) break;
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<size_t>(got));
    }
    std::string reply;
    if (next_ < answers_.size()) {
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
    shutdown(fd, SHUT_WR);
    // What the client still sends is read so that the close is orderly.
    for (int i = 0; i < 100; ++i) {
      pollfd wait{fd, POLLIN, 0};
      if (poll(&wait, 1, 10) <= 0 || recv(fd, buffer, sizeof buffer, 0) <= 0) break;
    }
    close(fd);
  }

  std::vector<std::string_view> answers_;
  size_t next_ = 0;
  std::atomic<bool> stop_{false};
};

void Listen() {
  listener = kst::fuzz::ListenOnLoopback(&port);
  // The clients go to the peer directly, whatever proxy the environment names.
  setenv("no_proxy", "*", 1);
  setenv("NO_PROXY", "*", 1);
}

// A layer drawn as a host's view asks for it: its box, its scale, and a
// picture of 100 x 100 pixels over the box.
void Draw(int64_t layer) {
  if (!layer) return;
  DFRAME geo{50 * kDeg, 30 * kDeg, 51 * kDeg, 31 * kDeg};
  DFRAME border{};
  if (wmsGetBorder(layer, &border) && std::isfinite(border.X1) && std::isfinite(border.X2) &&
      std::isfinite(border.Y1) && std::isfinite(border.Y2))
    geo = border;
  wmsGetEPSGCode(layer);
  wmsGetWMTSScale(layer, 100000);
  const int64_t control = wmsCreateControl();
  RECT rect{0, 0, 99, 99};
  DFRAME frame = geo;
  if (wmsGetImageEx(layer, &rect, &geo, &frame, 0, 100000, 0, 1, nullptr, control)) {
    int32_t width = 0, height = 0;
    wmsGetImageSizeEx(layer, &width, &height, control);
  }
  wmsDeleteControl(control);
}

void Session(int service) {
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  if (service == 0) {
    Draw(wmsOpenWMSUn(kst::fuzz::Wide("WMS#url=" + url + "wms&layers=grid&crs=EPSG:4326").c_str()));
    wmsCloseAll();
  } else if (service == 1) {
    Draw(wmsOpenWMSUn(kst::fuzz::Wide("WMTS#url=" + url + "wmts&layer=grid").c_str()));
    wmsCloseAll();
  } else {
    const std::u16string name = kst::fuzz::Wide("WCS#url=" + url + "wcs&coverage=c");
    const int64_t layer = wcsOpenWCS(name.c_str());
    WCHAR matrix[1024] = {};
    if (layer && wcsGetRealName(name.c_str(), matrix, sizeof matrix)) {
      wcsGetEPSGCode(layer);
      HMAP doc = mapOpenDataUn(matrix, 0);
      kst::fuzz::WalkDocument(doc);
      if (doc) mapCloseData(doc);
    }
    // The coverage is fetched anew for the next input.
    wcsCloseAll();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (listener < 0) Listen();
  Peer peer(kst::fuzz::Answers(data + 1, size - 1));
  std::thread serve([&] { peer.Run(); });
  Session(data[0] % 3);
  peer.Stop();
  serve.join();
  kst::fuzz::Clean();
  return 0;
}
