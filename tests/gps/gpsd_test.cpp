// The same receiver stream read by our port source and by gpsd from a
// second pseudo-terminal gives the same last fix.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "gps_test_util.h"
#include "kstmap/gps.h"

namespace {

using Clock = std::chrono::steady_clock;

// One second of a receiver with a 3D fix of eight satellites: RMC with
// status A, GGA with fix quality 1, GSA with fix type 3. The time of
// cycle i is i seconds after 12:35:00.
std::string Cycle(int i, const char* lat, const char* ns, const char* lon, const char* ew) {
  char time[16];
  std::snprintf(time, sizeof time, "12%02d%02d.00", 35 + i / 60 % 25, i % 60);
  auto sentence = [](const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
  };
  std::string fix = std::string(lat) + "," + ns + "," + lon + "," + ew;
  return sentence(std::string("GPRMC,") + time + ",A," + fix + ",000.5,054.7,191194,020.3,E") +
         sentence(std::string("GPGGA,") + time + "," + fix + ",1,08,0.9,545.4,M,46.9,M,,") +
         sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
}

double JsonNumber(const std::string& line, const std::string& key) {
  size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? 0 : std::stod(line.substr(at + key.size() + 3));
}

// A client of gpsd's JSON watch on its TCP port, read line by line.
class GpsdWatch {
 public:
  ~GpsdWatch() {
    if (fd_ >= 0) close(fd_);
  }
  // Connects (gpsd may still be starting) and asks for the JSON reports.
  bool Open(int port, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      fd_ = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(static_cast<uint16_t>(port));
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        const std::string watch = "?WATCH={\"enable\":true,\"json\":true};\n";
        return send(fd_, watch.data(), watch.size(), MSG_NOSIGNAL) == ssize_t(watch.size());
      }
      close(fd_);
      fd_ = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // The last TPV report with a fix (mode 2 or 3) that arrives within
  // `wait`, "" when none does.
  std::string FixWithin(std::chrono::milliseconds wait) {
    std::string fix;
    const Clock::time_point until = Clock::now() + wait;
    for (;;) {
      for (size_t end; (end = buffer_.find('\n')) != std::string::npos; buffer_.erase(0, end + 1)) {
        const std::string line = buffer_.substr(0, end);
        if (line.find("\"class\":\"TPV\"") != std::string::npos && JsonNumber(line, "mode") >= 2 &&
            line.find("\"lat\":") != std::string::npos)
          fix = line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return fix;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, int(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return fix;
      buffer_.append(chunk, size_t(n));
    }
  }

 private:
  int fd_ = -1;
  std::string buffer_;
};

TEST(Gpsd, SameLastFix) {
  KST_NEED(kst::test::HasProgram("gpsd"), "gpsd (gpsd)");
  kst::test::Pty ours, theirs;
  ASSERT_TRUE(ours.ok() && theirs.ok()) << "no pseudo-terminals";
  kst::test::ScratchDir dir("gps_gpsd");
  const int port = 29000 + getpid() % 2000;
  const std::string portText = std::to_string(port), socketName = dir.file("sock");
  const pid_t gpsd = fork();
  if (gpsd == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 2);
    execlp("gpsd", "gpsd", "-N", "-n", "-b", "-S", portText.c_str(), "-F", socketName.c_str(), theirs.name().c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(gpsd, 0);
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  } stop{gpsd};
  GpsdWatch watch;
  const bool watching = watch.Open(port, Clock::now() + std::chrono::seconds(20));

  HGPS h = gpsOpenUn(kst::test::U16(ours.name()).c_str(), 4800);
  ASSERT_NE(0, h);
  // Both receivers get the same cycles once a second's fifth, the
  // northern fix until gpsd reports a fix, then the southern one until
  // gpsd reports that.
  int cycle = 0;
  std::string north, south;
  auto feed = [&](const char* lat, const char* ns, const char* lon, const char* ew, bool wantSouth) {
    std::string fix;
    for (const Clock::time_point until = Clock::now() + std::chrono::seconds(40); Clock::now() < until;) {
      const std::string bytes = Cycle(cycle++, lat, ns, lon, ew);
      ours.Write(bytes);
      theirs.Write(bytes);
      fix = watch.FixWithin(std::chrono::milliseconds(200));
      if (!fix.empty() && (JsonNumber(fix, "lat") < 0) == wantSouth) return fix;
    }
    return std::string();
  };
  if (watching) north = feed("4807.038", "N", "01131.000", "E", false);
  if (!north.empty()) south = feed("3351.512", "S", "15112.634", "W", true);
  // Our source has read the same bytes by now; a moment for its reader.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  DOUBLEPOINT p{};
  gpsGetSourcePoint(h, &p, nullptr);
  EXPECT_EQ(1, gpsClose(h));

  ASSERT_TRUE(watching) << "gpsd did not take a watch on port " << port;
  ASSERT_FALSE(north.empty()) << "gpsd reported no fix within 40 s of cycles";
  ASSERT_FALSE(south.empty()) << "gpsd did not report the second fix within 40 s: " << north;
  EXPECT_NEAR(JsonNumber(north, "lat"), 48.1173, 1e-8) << north;
  EXPECT_NEAR(JsonNumber(south, "lat"), p.X, 1e-8) << south;
  EXPECT_NEAR(JsonNumber(south, "lon"), p.Y, 1e-8) << south;
  EXPECT_NEAR(-33.858533333, p.X, 1e-8);
}

}  // namespace
