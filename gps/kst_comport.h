// A GPS source: one receiver connection (serial port, USB serial device,
// replayed NMEA file or host message feed) with everything parsed from it,
// addressed by handles from a table of 32 slots.
#ifndef KST_GPS_COMPORT_H
#define KST_GPS_COMPORT_H

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "kstmap/gps.h"
#include "platform/kst_serial.h"

namespace kst {

inline constexpr uint32_t kComIdent = 0x789A0000u;
inline constexpr int kComSlots = 32;
inline constexpr int kRecordSize = 1024;
inline constexpr int kMaxSatellites = 24;
inline constexpr int kMaskCount = 32;
inline constexpr double kUnknownAltitude = -111111.0;
// Records begun without '$' that are still stored.
inline constexpr int kMaxRecordsWithoutDollar = 1000;

struct TComPort {
  TComPort();
  ~TComPort();
  TComPort(const TComPort&) = delete;
  TComPort& operator=(const TComPort&) = delete;

  double latitude = 0, longitude = 0;  // radians
  double altitude = kUnknownAltitude;  // metres
  double latitudeDegrees = 0, longitudeDegrees = 0;
  std::u16string portName = u"\\\\.\\COM1";
  int32_t baud = 9600;

  SerialPort port;
  // Set while the port is open: the read thread runs until it is cleared.
  std::atomic<bool> portOpen{false};
  std::thread reader;
  std::atomic<bool> readerRunning{false};

  int32_t quality = 0, satellitesUsed = 0, satellitesVisible = 0;
  // A sky view being received from one talker: its messages interleave
  // with other talkers' sequences, so each keeps its own.
  struct SkySequence {
    int32_t lastMessage = 0, total = 0, inView = 0;
    GPSSATELLITE work[kMaxSatellites] = {};
    int32_t workCount = 0;
  };
  enum SkyTalker { kSkyGps, kSkyGlonass, kSkyCombined, kSkyTalkers };
  SkySequence sky[kSkyTalkers];
  GPSSATELLITE gps[kMaxSatellites] = {};
  int32_t gpsCount = 0;
  GPSSATELLITE glonass[kMaxSatellites] = {};
  int32_t glonassCount = 0;

  double speed = 0;  // km/h
  double time = 0;   // hhmmss.ss
  int32_t day = 0, month = 0, year = 0, zoneHours = 0, zoneMinutes = 0;
  double course = 0;
  int32_t courseUpdated = 0;
  // UTC second of the minute and tick count of the last complete sky view.
  int32_t skySecond = 0;
  uint32_t skyTick = 0;
  bool skyValid = false;
  char selectionMode = 0;
  int32_t fixMode = 0;
  double pdop = 0, hdop = 0, vdop = 0;
  int32_t fixSatellites[kMaxSatellites] = {};

  FILE* protocol = nullptr;
  FILE* nmeaFile = nullptr;

  char record[kRecordSize + 1] = {};
  char lastRecord[kRecordSize + 1] = {};
  int32_t recordLength = 0, lastRecordLength = 0, recordLengthWithEnd = 0;
  int32_t newRecord = 0;
  int32_t positionUpdated = 0;
  int32_t withoutDollar = 0;
  std::atomic<uint32_t> lastError{0};  // also stored by the read thread
  int32_t noCommEvents = 0;
  int32_t testMessage = 0;
  // Set by the parser when a live reader should pause after a position.
  bool pauseWanted = false;

  GPSMASK masks[kMaskCount] = {};

  // Held by the read thread for each byte and by writers, the protocol
  // file and the value getters.
  std::recursive_mutex lock;
};

// Stores the source in a free slot: its handle, or 0 (the source destroyed)
// when the table is full or the source null.
HGPS comAppend(TComPort* port);
// Frees the source of a valid handle.
void comDelete(HGPS handle);
// The source of a valid handle, else null.
TComPort* comTranslate(HGPS handle);

// Opens, configures and purges a serial port: 1 or 0 (messages while they
// are enabled).
int OpenComPortUn(TComPort* port, const char16_t* name);
// Stops the port: no more reads, the read thread woken; the descriptor is
// closed once the thread has ended.
void CloseComPort(TComPort* port);
// The record assembly of one byte: 0 a record ended, 1 stored, -1 refused.
int ProcessChar(TComPort* port, unsigned char byte);
// The read thread of a serial port (usb false) or device (usb true).
void PortReadThread(TComPort* port, bool usb);

// The sky-view time-out: no complete sky view for more than 5 s makes the
// visible count 0.
void ApplySkyTimeout(TComPort* port);

// The parser (kst_nmea.cpp): parses the record buffer in place.
void ProcessRecord(TComPort* port);
// The first mask whose text occurs in the record gets a, b: 1, else 0.
int CallFunction(TComPort* port, double a, double b);
// Degrees and minutes: the first degreeDigits characters after blanks are
// degrees, the rest minutes.
double ReadDegreesMinutes(const char* text, size_t degreeDigits);
// The first c in text, or null when the text or a control character (other
// than c) comes first.
char* proSeekChar(char* text, char c);

}  // namespace kst

#endif
