// Replaying a 1,000,000-line NMEA file through the file source and the
// sentence parser, beside gpsd's gpsdecode reading the same file in the same
// run (a separate process; its wall time is the reference).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kstmap/gps.h"
#include "platform/kst_text.h"

namespace {

// The file is built in blocks of five sentences, so this must stay a multiple of five.
// BM_Gpsdecode adds it per pass without counting, so it has to equal the number of lines written.
constexpr int kLines = 1000000;

// Frames a body as an NMEA sentence. The checksum is the XOR of the characters between $ and *, so
// the body comes without either sign: "AB" gives 41 xor 42 = 03 and becomes "$AB*03" with CR LF.
std::string Sentence(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

const std::string& LogFile() {
  static std::string name = [] {
    std::string path = "/tmp/kst_bench_gps_" + std::to_string(getpid()) + ".nmea";
    FILE* f = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < kLines; i += 5) {
      char time[16], lat[16];
      // One second per step of i: i = 3665 gives 010105.00. The hour wraps at 24, so long files
      // stay within valid clock times.
      std::snprintf(time, sizeof time, "%02d%02d%02d.00", (i / 3600) % 24, (i / 60) % 60, i % 60);
      std::snprintf(lat, sizeof lat, "48%02d.%04d", i % 60, i % 10000);
      std::string fix = std::string(lat) + ",N,01131.000,E";
      std::string block =
          Sentence(std::string("GPRMC,") + time + ",A," + fix + ",000.5,054.7,191194,020.3,E") +
          Sentence(std::string("GPGGA,") + time + "," + fix + ",1,08,0.9,545.4,M,46.9,M,,") +
          Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
          Sentence("GPGSV,1,1,04,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00") +
          Sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A");
      std::fwrite(block.data(), 1, block.size(), f);
    }
    std::fclose(f);
    std::atexit([] { std::remove(LogFile().c_str()); });
    return path;
  }();
  return name;
}

void BM_ReplayFile(benchmark::State& state) {
  // The first call of LogFile writes the whole file, so it is made before the timed loop.
  std::u16string name = kst::Utf8ToUtf16(LogFile());
  int64_t lines = 0;
  for (auto _ : state) {
    // A fresh open in each pass starts again at the first line; lines adds up over the passes.
    HGPS gps = gpsOpen_FileNMEAO183(name.c_str());
    while (gpsReadTheFileNMEAO183(gps) == 1) ++lines;
    gpsCloseTest(gps);
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Gpsdecode(benchmark::State& state) {
  if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0) {
    state.SkipWithError("gpsdecode is not installed");
    return;
  }
  std::string command = "gpsdecode -d < " + LogFile() + " > /dev/null";
  int64_t lines = 0;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("gpsdecode failed");
    lines += kLines;
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
// The decoding happens in a child process while this one waits, so only wall time covers it.
// BM_ReplayFile uses wall time too, to keep the rates comparable.
BENCHMARK(BM_Gpsdecode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
