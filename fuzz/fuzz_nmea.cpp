// A stream of NMEA 0183 text fed to the message parser line by line, and
// everything the receiver then reports read.
#include <cstdint>
#include <cstring>

#include "kst_fuzz_common.h"

// Cuts the input at line feeds, hands the pieces to one receiver handle and then queries the state
// they left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HGPS gps = gpsOpen_MessageNMEAO183();
  if (!gps) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  // Runs to i == size so that a last line without a line feed is passed too; testing that first
  // keeps data[size] unread. "A\nB" gives pieces at 0 and 2, each of length 1.
  for (size_t i = 0; i <= size; ++i)
    if (i == size || data[i] == '\n') {
      // The piece keeps a carriage return and has no terminator of its own, hence the length.
      gpsPutTheMessageNMEAO183(gps, text + start, int(i - start));
      start = i + 1;
    }
  DOUBLEPOINT point{};
  double value = 0;
  gpsGetPoint(gps, &point, &value);
  gpsGetSourcePoint(gps, &point, &value);
  gpsSatelliteCount(gps);
  gpsVisibleSatelliteCount(gps);
  gpsQuality(gps);
  gpsSpeed(gps, &value);
  gpsCourse(gps, &value);
  gpsFactorPDOP(gps, &value);
  gpsFactorHDOP(gps, &value);
  gpsFactorVDOP(gps, &value);
  gpsDeviceMode3D(gps);
  GPSSATELLITE satellites[64];
  gpsSatelliteParam(gps, satellites, 64);
  gpsGlSatelliteParam(gps, satellites, 64);
  int32_t numbers[64];
  gpsSatelliteNumbers(gps, numbers, 64);
  GPSTIME time{};
  gpsCurrentTime(gps, &time);
  char record[512];
  gpsGetRecord(gps, record, sizeof record);
  gpsClose_MessageNMEAO183(gps);
  return 0;
}
