// Serial sources over pseudo-terminals: the read thread, writing to the
// port, closing while bytes arrive, and the names of COM ports.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/oracle.h"
#include "common/test_env.h"
#include "common/test_paths.h"
#include "gps_test_util.h"
#include "kstmap/gps.h"
#include "kstmap/messages.h"

namespace {

using kst::test::Pty;
using kst::test::U16;

// The RMC line holds a northern position and the closing GGA line a southern one, so a reader that
// stops early ends with a different fix. The two GSV parts list 4 and 3 satellites, 7 in view.
const char kLog[] =
    "$GPGSV,2,1,07,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n"
    "$GPGSV,2,2,07,14,25,170,00,16,57,208,39,18,67,296,40*74\r\n"
    "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68\r\n"
    "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n"
    "$GNGGA,123519,3351.500,S,15112.600,E,2,11,0.9,12.5,M,46.9,M,,*47\r\n";

// Doubles are compared exactly, without a tolerance: the same bytes must give identical values by
// replay and by port.
struct Values {
  DOUBLEPOINT p{};
  double alt = 0;
  int sats = 0, visible = 0, quality = 0, mode = 0;
  double time = 0;
  bool operator==(const Values& o) const {
    return p.X == o.p.X && p.Y == o.p.Y && alt == o.alt && sats == o.sats && visible == o.visible &&
           quality == o.quality && mode == o.mode && time == o.time;
  }
};

// The getters are separate calls, so on a live port the read thread may change the state between
// them and one result can mix two sentences. Callers poll until the values settle.
Values Read(HGPS h) {
  Values v;
  gpsGetSourcePoint(h, &v.p, &v.alt);
  v.sats = gpsSatelliteCount(h);
  v.visible = gpsVisibleSatelliteCount(h);
  v.quality = gpsQuality(h);
  v.mode = gpsDeviceMode3D(h);
  GPSTIME t{};
  gpsCurrentTime(h, &t);
  v.time = t.Time;
  return v;
}

// Polls every 5 ms until done() holds or ms milliseconds have passed. The check after the loop
// catches a condition that came true during the last sleep.
template <class F>
bool WaitFor(F&& done, int ms = 5000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

TEST(GpsPort, ReadThreadGivesWhatReplayGives) {
  Pty pty;
  KST_NEED(pty.ok(), "pseudo-terminals (/dev/ptmx)");
  kst::test::ScratchDir dir("gps_port");
  std::string file = dir.file("log.nmea");
  kst::test::WriteText(file, kLog);
  HGPS replay = gpsOpen_FileNMEAO183(U16(file).c_str());
  ASSERT_NE(0, replay);
  // Each call that returns 1 asks for another; any other result ends the replay.
  while (gpsReadTheFileNMEAO183(replay) == 1) {
  }
  Values expected = Read(replay);
  gpsCloseTest(replay);

  HGPS h = gpsOpenUn(U16(pty.name()).c_str(), 4800);
  ASSERT_NE(0, h);
  EXPECT_NE(0, gpsPortHandle(h));
  std::string protocol = dir.file("protocol.log");
  // Logging starts before the first byte is written, since the protocol is later expected to begin
  // with the log.
  ASSERT_EQ(1, gpsCreateFileProtocol(h, protocol.c_str(), 1));
  pty.Write(kLog);
  EXPECT_TRUE(WaitFor([&] { return Read(h) == expected; }));
  // X is the latitude, negative in the south: 3351.500,S is -(33 + 51.5 / 60) = -33.858333.
  EXPECT_EQ(-33.858333333333333, Read(h).p.X);
  EXPECT_EQ(7, Read(h).visible);

  // Bytes written to the port arrive at the far end while the thread reads.
  const char command[] = "$PGRMO,,2*75\r\n";
  // sizeof counts the terminating zero, so one is taken off and 14 bytes are sent.
  ASSERT_EQ(static_cast<int>(sizeof command - 1), gpsPutRecord(h, command, sizeof command - 1));
  std::string got;
  pollfd fd{pty.master(), POLLIN, 0};
  // The command may arrive in pieces. Two seconds of silence end the loop, and the comparison
  // below then shows what is absent.
  while (got.size() < sizeof command - 1 && poll(&fd, 1, 2000) > 0) {
    char buffer[64];
    ssize_t n = read(pty.master(), buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(command, got);
  // A record of one byte is refused with 0.
  EXPECT_EQ(0, gpsPutRecord(h, command, 1));
  EXPECT_EQ(1, gpsCloseFileProtocol(h));
  // Every byte read, and the command after its mark (the reader may take
  // the log's last line end before or after it).
  std::string logged = kst::test::ReadText(protocol);
  std::string log = kLog;
  EXPECT_EQ(0u, logged.find(log.substr(0, log.size() - 1)));
  EXPECT_NE(std::string::npos, logged.find(std::string("\n\r>>") + command));
  EXPECT_EQ(1, gpsClose(h));
}

TEST(GpsPort, ClosingWhileBytesArrive) {
  for (int round = 0; round < 20; ++round) {
    Pty pty;
    KST_NEED(pty.ok(), "pseudo-terminals (/dev/ptmx)");
    HGPS h = gpsOpenUn(U16(pty.name()).c_str(), 9600);
    ASSERT_NE(0, h);
    std::atomic<bool> stop{false};
    // No ASSERT may follow until the join: returning early would destroy a joinable thread, which
    // ends the whole program.
    std::thread writer([&] {
      while (!stop) {
        pty.Write("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n$GPGSV,1,1,01,01,40,083,46*70\r\n");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    // Delays of 0 to 4 ms let the close meet the reader at different moments.
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
    EXPECT_EQ(1, gpsClose(h));
    // The writer is stopped only after gpsClose has returned, so bytes keep coming during the
    // close.
    stop = true;
    writer.join();
  }
}

TEST(GpsPort, VanishingTerminalEndsTheReader) {
  std::atomic<int> boxes{0};  // counted on the read thread
  // The lambda must capture nothing to convert to a plain function pointer, so the counter travels
  // through the integer parameter.
  mapSetMessageBoxCall(
      [](intptr_t p, HWND, const WCHAR*, const WCHAR*, int) {
        ++*reinterpret_cast<std::atomic<int>*>(p);
        return 1;
      },
      reinterpret_cast<intptr_t>(&boxes));
  int old = mapMessageEnable(1);
  {
    Pty pty;
    KST_NEED(pty.ok(), "pseudo-terminals (/dev/ptmx)");
    HGPS h = gpsOpenUn(U16(pty.name()).c_str(), 9600);
    ASSERT_NE(0, h);
    pty.Write("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
    // Proves that the reader works before the terminal is taken away.
    EXPECT_TRUE(WaitFor([&] { return gpsIsUpdate(h) == 1; }));
    pty.CloseMaster();
    EXPECT_TRUE(WaitFor([&] { return boxes > 0; }));  // "Read COM port fault"
    EXPECT_NE(0, gpsGetLastError(h));
    // Closing still succeeds after the reader has failed.
    EXPECT_EQ(1, gpsClose(h));
  }
  mapMessageEnable(old);
  // The callback holds the address of a local, so it is removed before that local goes out of
  // scope.
  mapSetMessageBoxCall(nullptr, 0);
}

TEST(GpsPort, PortNamesPickTheRoute) {
  std::vector<std::u16string> captions;
  mapSetMessageBoxCall(
      [](intptr_t p, HWND, const WCHAR*, const WCHAR* caption, int) {
        reinterpret_cast<std::vector<std::u16string>*>(p)->push_back(caption);
        return 1;
      },
      reinterpret_cast<intptr_t>(&captions));
  int old = mapMessageEnable(1);
  Pty pty;
  KST_NEED(pty.ok(), "pseudo-terminals (/dev/ptmx)");
  {
    // The environment variable maps the port name COM3 to the pseudo-terminal.
    kst::test::ScopedEnv com("KESTRUM_COM3", pty.name().c_str());
    // COM3 in capitals and \\.\com3 in any case are the serial port.
    for (const char16_t* name : {u"COM3", u"\\\\.\\com3"}) {
      HGPS h = gpsOpenComPortUn(name, 0);
      ASSERT_NE(0, h);
      // Speed 0 was passed, which selects 9600.
      EXPECT_EQ(9600, gpsBaudrate(h));
      EXPECT_EQ(std::u16string(name), std::u16string(gpsPortName(h)));
      EXPECT_EQ(1, gpsClose(h));
    }
    // com3 in small letters is a USB device name: no such file here.
    captions.clear();
    EXPECT_EQ(0, gpsOpenUn(u"com3", 4800));
    // ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(std::u16string(u"Open USB port"), captions.front());
  }
  // A port that is not there; a speed the line cannot take.
  captions.clear();
  {
    kst::test::ScopedEnv com("KESTRUM_COM9", "/nonexistent/tty");
    EXPECT_EQ(0, gpsOpenComPortUn(u"COM9", 4800));
    ASSERT_EQ(2u, captions.size());
    EXPECT_EQ(std::u16string(u"Open COM port"), captions[0]);
  }
  captions.clear();
  {
    kst::test::ScopedEnv com("KESTRUM_COM3", pty.name().c_str());
    // The name leads to a working terminal here, so the odd speed alone makes the open fail.
    EXPECT_EQ(0, gpsOpenComPortUn(u"COM3", 12345));
    EXPECT_FALSE(captions.empty());
  }
  EXPECT_EQ(0, gpsOpenComPortUn(nullptr, 4800));
  EXPECT_EQ(0, gpsOpen(nullptr, 4800));
  mapMessageEnable(old);
  mapSetMessageBoxCall(nullptr, 0);
}

}  // namespace
