// The same receiver stream read by our port source and by gpsd from a
// second pseudo-terminal gives the same last fix.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "common/test_paths.h"
#include "gps_test_util.h"
#include "kstmap/gps.h"

namespace {

std::string Cycle(int i, const char* lat, const char* ns, const char* lon, const char* ew) {
  char time[16];
  std::snprintf(time, sizeof time, "1235%02d.00", i);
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

TEST(Gpsd, SameLastFix) {
  if (!kst::test::HasProgram("gpsd") || !kst::test::HasProgram("gpspipe"))
    GTEST_SKIP() << "gpsd or gpspipe is not installed";
  kst::test::Pty ours, theirs;
  if (!ours.ok() || !theirs.ok()) GTEST_SKIP() << "no pseudo-terminals here";
  kst::test::ScratchDir dir("gps_gpsd");
  std::string port = std::to_string(29000 + getpid() % 2000);
  std::string pidFile = dir.file("gpsd.pid"), json = dir.file("tpv.json");
  std::string start = "gpsd -N -n -b -S " + port + " -F " + dir.file("sock") + " -P " + pidFile + " " +
                      theirs.name() + " 2>/dev/null &";
  ASSERT_EQ(0, std::system(start.c_str()));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::string pipe = "timeout 20 gpspipe -w -n 40 localhost:" + port + " > " + json + " 2>/dev/null &";
  ASSERT_EQ(0, std::system(pipe.c_str()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  HGPS h = gpsOpenUn(kst::test::U16(ours.name()).c_str(), 4800);
  ASSERT_NE(0, h);
  for (int i = 0; i < 12; ++i) {
    std::string bytes = i < 9 ? Cycle(i, "4807.038", "N", "01131.000", "E")
                              : Cycle(i, "3351.512", "S", "15112.634", "W");
    ours.Write(bytes);
    theirs.Write(bytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  DOUBLEPOINT p{};
  gpsGetSourcePoint(h, &p, nullptr);
  EXPECT_EQ(1, gpsClose(h));
  std::string pid = kst::test::ReadText(pidFile);
  if (!pid.empty()) kill(std::stoi(pid), SIGTERM);
  std::system("sleep 0.3");

  std::ifstream in(json);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find("\"class\":\"TPV\"") != std::string::npos && line.find("\"lat\"") != std::string::npos) last = line;
  if (last.empty()) GTEST_SKIP() << "gpsd reported no fix here";
  EXPECT_NEAR(JsonNumber(last, "lat"), p.X, 1e-8);
  EXPECT_NEAR(JsonNumber(last, "lon"), p.Y, 1e-8);
  EXPECT_NEAR(-33.858533333, p.X, 1e-8);
}

}  // namespace
