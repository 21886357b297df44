// The NMEA 0183 sentence parser: GGA, GLL, GNS, GSA, GSV, RMC, VTG, ZDA and
// DTM from the GP, GL and GN talkers, read in place on the record buffer.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

#include "gps/kst_comport.h"
#include "platform/kst_time.h"

namespace kst {

namespace {

constexpr double kPi = 3.14159265358979323846;

const char* SkipBlanks(const char* s) {
  while (*s == ' ') ++s;
  return s;
}

// A decimal integer from the start of the text; 0 when there is none.
int32_t ReadInt(const char* text, size_t limit = SIZE_MAX) {
  const char* s = SkipBlanks(text);
  // Skipped blanks count against the limit, so a fixed-width field never reads digits that belong
  // to the next one.
  size_t used = static_cast<size_t>(s - text);
  bool negative = false;
  if (used < limit && (*s == '-' || *s == '+')) {
    negative = *s == '-';
    ++s;
    ++used;
  }
  int64_t value = 0;
  // Digits past the range are still consumed, but the value stops growing once it exceeds
  // INT32_MAX. The largest intermediate is about ten times that limit, which int64_t holds easily.
  for (; used < limit && *s >= '0' && *s <= '9'; ++s, ++used)
    if (value <= INT32_MAX) value = value * 10 + (*s - '0');
  // Out-of-range text is clamped, not wrapped: 9999999999 gives INT32_MAX and -9999999999 gives
  // INT32_MIN. The extra 1 is there because the negative range is one longer.
  if (value > INT32_MAX) value = negative ? static_cast<int64_t>(INT32_MAX) + 1 : INT32_MAX;
  return static_cast<int32_t>(negative ? -value : value);
}

// A decimal real number from the start of the text (digits, one point, an
// exponent); 0 when there is none or it is out of range.
double ReadReal(const char* text) {
  const char* s = SkipBlanks(text);
  const char* p = s;
  if (*p == '-' || *p == '+') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') ++p;
  }
  // Without this test a lone sign or a lone point would count as a number. Forms such as 5. and .5
  // pass.
  if (p == digits || (p == digits + 1 && *digits == '.')) return 0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '-' || *e == '+') ++e;
    // The exponent is taken only when digits follow it, so 12e reads as 12.
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') ++e;
      p = e;
    }
  }
  // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over.
  const char* start = *s == '+' ? s + 1 : s;
  double value = 0;
  auto [end, ec] = std::from_chars(start, p, value);
  (void)end;
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

bool FirstIs(const char* field, char c);

}  // namespace

// Splits the text by position: 4807.038 with two degree digits gives 48 + 7.038 / 60, about
// 48.1173. Text no longer than the degree part has 0 minutes, and an empty field gives 0. The sign
// comes from the hemisphere field, which ReadPosition applies.
double ReadDegreesMinutes(const char* text, size_t degreeDigits) {
  const char* s = SkipBlanks(text);
  size_t n = std::strlen(s);
  double degrees = ReadInt(s, degreeDigits < n ? degreeDigits : n);
  double minutes = n > degreeDigits ? ReadReal(s + degreeDigits) : 0;
  return degrees + minutes / 60;
}

namespace {

bool FirstIs(const char* field, char c) { return *SkipBlanks(field) == c; }

// Field cursor over one sentence: each field ends at the next comma
// (overwritten by 0), or at '*' where the sentence allows it.
class Fields {
 public:
  explicit Fields(char* text) : cur_(text) {}
  // The next field, or null when the sentence ends before its terminator.
  char* Next(bool starEnds = false) {
    if (!cur_) return nullptr;
    char* s = cur_;
    for (;; ++s) {
      unsigned char c = static_cast<unsigned char>(*s);
      if (c == ',' || (starEnds && c == '*')) break;
      // A zero or a control character such as CR ends the sentence. The unfinished field is
      // dropped and the cursor becomes null, so later calls fail too and a cut value is never
      // parsed.
      if (c == 0 || c < 32) {
        cur_ = nullptr;
        return nullptr;
      }
    }
    char* field = cur_;
    // The terminator must be noted before it is overwritten, because it decides whether the cursor
    // moves on or stops for good.
    bool star = *s == '*';
    *s = 0;
    cur_ = star ? nullptr : s + 1;
    lastEndedAtStar_ = star;
    return field;
  }
  bool Skip(int n) {
    for (int i = 0; i < n; ++i)
      if (!Next()) return false;
    return true;
  }
  // The character after the last field's comma ('*' ends the blocks).
  char Peek() const { return cur_ ? *cur_ : 0; }
  // True when another field follows that ends at a comma.
  bool HasCommaField() const {
    // Looks ahead without moving or writing. In GSV this keeps a single trailing field before the
    // '*' from being taken for the start of another satellite.
    if (!cur_) return false;
    for (const char* s = cur_;; ++s) {
      unsigned char c = static_cast<unsigned char>(*s);
      if (c == ',') return true;
      if (c == 0 || c < 32 || c == '*') return false;
    }
  }
  bool EndedAtStar() const { return lastEndedAtStar_; }

 private:
  char* cur_;
  bool lastEndedAtStar_ = false;
};

// Compares six characters only, so it still matches after the comma behind the tag has been
// replaced by 0. Null b or c means there is no such alternative.
bool Tag(const char* record, const char* a, const char* b, const char* c) {
  return std::strncmp(record, a, 6) == 0 || (b && std::strncmp(record, b, 6) == 0) ||
         (c && std::strncmp(record, c, 6) == 0);
}

// Keeps degrees and radians in step; a position written elsewhere would have to update both pairs
// and the flag.
void StorePosition(TComPort* port, double lat, double lon) {
  port->latitudeDegrees = lat;
  port->longitudeDegrees = lon;
  port->latitude = lat * kPi / 180;
  port->longitude = lon * kPi / 180;
  port->positionUpdated = 1;
}

// Latitude and longitude from four fields: false when one is missing.
bool ReadPosition(Fields& f, double& lat, double& lon) {
  char* latText = f.Next();
  if (!latText) return false;
  lat = ReadDegreesMinutes(latText, 2);
  char* ns = f.Next();
  if (!ns) return false;
  if (FirstIs(ns, 'S')) lat = -lat;
  char* lonText = f.Next();
  if (!lonText) return false;
  lon = ReadDegreesMinutes(lonText, 3);
  // The hemisphere ends the sentence in the old GLL form (no time, no status).
  char* ew = f.Next(true);
  if (!ew) return false;
  if (FirstIs(ew, 'W')) lon = -lon;
  return true;
}

// Sources that replay a file never ask for a pause.
void WantPause(TComPort* port) {
  if (!port->nmeaFile) port->pauseWanted = true;
}

// RMC and ZDA clear first, so a sentence that breaks off cannot leave its new time beside an older
// date.
void ClearDateTime(TComPort* port) {
  port->time = 0;
  port->day = port->month = port->year = port->zoneHours = port->zoneMinutes = 0;
}

void ParseGsa(TComPort* port, Fields& f) {
  char* mode = f.Next();
  if (!mode) return;
  port->selectionMode = *mode;
  char* fix = f.Next();
  if (!fix) return;
  port->fixMode = ReadInt(fix);
  std::memset(port->fixSatellites, 0, sizeof port->fixSatellites);
  int used = 0;
  // GSA has twelve satellite fields, 3 to 14, and unused ones are empty. Empty fields read as 0
  // and are left out, so 04,,09 is stored as 4, 9 with zeros after them.
  for (int i = 3; i <= 14; ++i) {
    char* sat = f.Next();
    if (!sat) return;
    int32_t number = ReadInt(sat);
    if (number != 0 && used < kMaxSatellites) port->fixSatellites[used++] = number;
  }
  char* p = f.Next();
  if (!p) return;
  port->pdop = ReadReal(p);
  char* h = f.Next();
  if (!h) return;
  port->hdop = ReadReal(h);
  char* v = f.Next(true);
  if (!v) return;
  port->vdop = ReadReal(v);
}

void ParseRmc(TComPort* port, Fields& f) {
  ClearDateTime(port);
  char* time = f.Next();
  if (!time) return;
  port->time = ReadReal(time);
  char* status = f.Next();
  // The time is already stored here, so a receiver without a valid fix still supplies the time,
  // while position, course and date are not read.
  if (!status || *status != 'A') return;
  double lat = 0, lon = 0;
  if (!ReadPosition(f, lat, lon)) return;
  // Empty coordinate fields read as 0, so a pair of zeros is taken as no position and the previous
  // one stays.
  if (lat != 0 || lon != 0) StorePosition(port, lat, lon);
  if (!f.Skip(1)) return;
  char* course = f.Next();
  if (!course) return;
  port->course = ReadReal(course);
  port->courseUpdated = 1;
  char* date = f.Next();
  if (!date) return;
  // The date is ddmmyy: 230394 gives day 23, month 3, year 94. The year keeps its two digits,
  // whereas ZDA stores its year field whole.
  if (*date) {
    size_t n = std::strlen(date);
    port->day = ReadInt(date, 2);
    port->month = n > 2 ? ReadInt(date + 2, 2) : 0;
    port->year = n > 4 ? ReadInt(date + 4, 2) : 0;
  }
}

void ParseVtg(TComPort* port, Fields& f) {
  char* course = f.Next();
  if (!course) return;
  char* reference = f.Next();
  if (!reference) return;
  if (*reference == 'T') {
    port->course = ReadReal(course);
    port->courseUpdated = 1;
  }
  // Skips the magnetic course, its M, the speed in knots and its N. In
  // 054.7,T,034.4,M,005.5,N,010.2,K the course becomes 54.7 and the speed 10.2.
  if (!f.Skip(4)) return;
  char* speed = f.Next();
  if (!speed) return;
  // Receivers before NMEA 2.3 end the sentence with the unit.
  char* unit = f.Next(true);
  if (!unit) return;
  port->speed = *unit == 'K' ? ReadReal(speed) : 0;
}

int32_t UtcSecond() {
  std::time_t now = std::time(nullptr);
  return static_cast<int32_t>(now % 60);
}

// Collects one satellite list spread over several numbered messages and publishes it only when the
// last one has arrived. Each talker has its own sequence, so interleaved GPS and GLONASS messages
// do not disturb each other.
void ParseGsv(TComPort* port, Fields& f, TComPort::SkyTalker talker) {
  char* totalText = f.Next();
  if (!totalText) return;
  char* numberText = f.Next();
  if (!numberText) return;
  int32_t total = ReadInt(totalText);
  int32_t number = ReadInt(numberText);
  TComPort::SkySequence& seq = port->sky[talker];
  // A first message always begins a sequence, so a lost message spoils
  // only the sequence it belonged to.
  if (total != seq.total || seq.lastMessage == 0 || number == 1) {
    seq = TComPort::SkySequence{};
    seq.total = total;
  }
  // A message out of order changes nothing. After message 1 of 3, a 3 is ignored because 2 is
  // expected, and the list waits for 2 or a new message 1.
  if (number != seq.lastMessage + 1 || number > seq.total) return;
  char* inView = f.Next(true);
  if (!inView) return;
  seq.inView = ReadInt(inView);
  if (!f.EndedAtStar()) {
    while (f.HasCommaField()) {
      GPSSATELLITE sat{};
      char* id = f.Next();
      if (!id) return;
      // Copies at most two characters. The entry starts zeroed, so a shorter id is followed by
      // zeros.
      std::memcpy(sat.Number, id, std::strlen(id) >= 2 ? 2 : std::strlen(id));
      char* elevation = f.Next();
      if (!elevation) return;
      sat.Elevation = ReadInt(elevation);
      char* azimuth = f.Next();
      if (!azimuth) return;
      sat.Azimuth = ReadInt(azimuth);
      char* snr = f.Next(true);
      if (!snr) return;
      sat.Snr = ReadInt(snr);
      // Satellites beyond kMaxSatellites are read but not stored; the in-view count still includes
      // them.
      if (seq.workCount < kMaxSatellites) seq.work[seq.workCount++] = sat;
      char after = f.Peek();
      if (f.EndedAtStar() || after == '*' || after == '\r' || after == '\n') break;
    }
  }
  // Set only after the whole message was read. One that breaks off returns earlier, so the next
  // number fails the order test and the incomplete list is not published.
  seq.lastMessage = number;
  if (number == seq.total) {
    port->satellitesVisible = seq.inView;
    // Only the GLONASS talker fills the glonass list; the combined GN talker shares the gps list.
    const bool glonass = talker == TComPort::kSkyGlonass;
    GPSSATELLITE* target = glonass ? port->glonass : port->gps;
    // Copies the whole array, including its zeroed tail, so no satellite of a longer earlier list
    // remains. The target arrays must be at least as large as work.
    std::memcpy(target, seq.work, sizeof seq.work);
    (glonass ? port->glonassCount : port->gpsCount) = seq.workCount;
    seq = TComPort::SkySequence{};
    port->skySecond = UtcSecond();
    port->skyTick = GetTickCount();
    port->skyValid = true;
  }
}

void ParseZda(TComPort* port, Fields& f) {
  ClearDateTime(port);
  char* time = f.Next();
  if (!time) return;
  port->time = ReadReal(time);
  char* day = f.Next();
  if (!day) return;
  port->day = ReadInt(day);
  char* month = f.Next();
  if (!month) return;
  port->month = ReadInt(month);
  char* year = f.Next();
  if (!year) return;
  port->year = ReadInt(year);
  char* hours = f.Next();
  if (!hours) return;
  port->zoneHours = ReadInt(hours);
  char* minutes = f.Next(true);
  if (!minutes) return;
  port->zoneMinutes = ReadInt(minutes);
}

void StoreAltitude(TComPort* port, const char* text) {
  double altitude = ReadReal(text);
  // An empty altitude field reads as 0, so a value this close to zero keeps the previous altitude.
  if (std::fabs(altitude) > 1e-6) port->altitude = altitude;
}

void ParseGns(TComPort* port, Fields& f) {
  if (!f.Skip(1)) return;
  double lat = 0, lon = 0;
  if (!ReadPosition(f, lat, lon)) return;
  if (!f.Skip(1)) return;
  char* sats = f.Next();
  if (!sats) return;
  port->satellitesUsed = ReadInt(sats);
  char* hdop = f.Next();
  if (!hdop) return;
  port->hdop = ReadReal(hdop);
  char* altitude = f.Next();
  if (!altitude) return;
  StoreAltitude(port, altitude);
  // The position is stored last: a GNS sentence that ends before its altitude updates the
  // satellite count and HDOP at most, never the position.
  if (lat != 0 && lon != 0) {
    StorePosition(port, lat, lon);
    WantPause(port);
  }
}

void ParseGll(TComPort* port, Fields& f) {
  double lat = 0, lon = 0;
  if (!ReadPosition(f, lat, lon)) return;
  if (lat != 0 && lon != 0) {
    StorePosition(port, lat, lon);
    WantPause(port);
  }
}

void ParseGga(TComPort* port, Fields& f) {
  if (!f.Skip(1)) return;
  double lat = 0, lon = 0;
  if (!ReadPosition(f, lat, lon)) return;
  // With either coordinate at zero the rest is skipped as well, so quality, satellite count and
  // altitude keep their old values and no pause is requested.
  if (lat == 0 || lon == 0) return;
  StorePosition(port, lat, lon);
  char* quality = f.Next();
  // From here on each field is optional. A sentence that breaks off keeps what was read, and the
  // pause is still requested because the position is already stored.
  if (quality) {
    port->quality = ReadInt(quality);
    char* sats = f.Next();
    if (sats) {
      port->satellitesUsed = ReadInt(sats);
      if (f.Skip(1)) {
        if (char* altitude = f.Next()) StoreAltitude(port, altitude);
      }
    }
  }
  WantPause(port);
}

// The first mask whose text occurs in the record, or null.
GPSMASK* FindMask(TComPort* port) {
  size_t length = std::strlen(port->record);
  if (length == 0) return nullptr;
  for (GPSMASK& mask : port->masks) {
    // The length is bounded by the array, so a mask text that fills it completely needs no
    // terminator.
    size_t n = strnlen(mask.Mask, sizeof mask.Mask);
    if (n == 0) continue;
    if (memmem(port->record, length, mask.Mask, n)) return &mask;
  }
  return nullptr;
}

}  // namespace

// Tests for c before the end of the text, so a control character or the terminating 0 can itself
// be searched for. Otherwise the search stops with null at the first character below 32.
char* proSeekChar(char* text, char c) {
  if (!text) return nullptr;
  for (char* s = text;; ++s) {
    if (*s == c) return s;
    if (*s == 0 || static_cast<unsigned char>(*s) < 32) return nullptr;
  }
}

void ApplySkyTimeout(TComPort* port) {
  // A list exactly 5000 ms old still counts; at 5001 ms the visible count becomes 0. The stored
  // satellites and their counts stay, and nothing happens until a finished GSV sequence has set
  // skyValid.
  if (port->skyValid && GetTickCount() - port->skyTick > 5000u) port->satellitesVisible = 0;
}

// Returns 1 when a mask matches, even if it has no callback. The two numbers are passed through to
// the callback.
int CallFunction(TComPort* port, double a, double b) {
  GPSMASK* mask = FindMask(port);
  if (!mask) return 0;
  if (mask->Call) mask->Call(mask->Parameter, mask, a, b);
  return 1;
}

// Takes the raw record in port->record with its length and runs in a fixed order: terminate, save
// a copy, try the masks, then parse. Parsing must come last because Fields replaces commas with
// zeros, which would spoil both the copy and the mask search.
void ProcessRecord(TComPort* port) {
  int32_t length = port->recordLength;
  if (length < 0) length = 0;
  if (length > kRecordSize) length = kRecordSize;
  // With length clamped to kRecordSize, the terminator can land at that index, so the buffer needs
  // one byte more than kRecordSize.
  port->record[length] = 0;
  // From here the lengths include the terminator: 40 characters are stored as 41.
  port->recordLength = port->recordLengthWithEnd = length + 1;
  // An empty record leaves the last record and its flag untouched.
  if (length > 0) {
    port->newRecord = 0;
    std::memcpy(port->lastRecord, port->record, static_cast<size_t>(length) + 1);
    port->lastRecordLength = length + 1;
    port->newRecord = 1;
  }
  // A mask takes the record over: even without a callback, a matching sentence updates no parsed
  // value.
  if (GPSMASK* mask = FindMask(port)) {
    if (mask->Call) mask->Call(mask->Parameter, mask, 0, 0);
    return;
  }
  ApplySkyTimeout(port);
  if (length < 6) return;
  const char* r = port->record;
  Fields f(port->record);
  // Steps past the tag, so each parser starts at the first data field. A record with no comma
  // stops here.
  if (!f.Next()) return;  // the tag
  if (Tag(r, "$GPGSA", "$GLGSA", "$GNGSA")) ParseGsa(port, f);
  else if (Tag(r, "$GPRMC", "$GLRMC", "$GNRMC")) ParseRmc(port, f);
  else if (Tag(r, "$GPVTG", "$GLVTG", "$GNVTG")) ParseVtg(port, f);
  else if (Tag(r, "$GPGSV", nullptr, nullptr)) ParseGsv(port, f, TComPort::kSkyGps);
  else if (Tag(r, "$GLGSV", nullptr, nullptr)) ParseGsv(port, f, TComPort::kSkyGlonass);
  else if (Tag(r, "$GNGSV", nullptr, nullptr)) ParseGsv(port, f, TComPort::kSkyCombined);
  else if (Tag(r, "$GPZDA", "$GLZDA", "$GNZDA")) ParseZda(port, f);
  else if (Tag(r, "$GPGNS", "$GLGNS", "$GNGNS")) ParseGns(port, f);
  else if (Tag(r, "$GPGLL", "$GLGLL", "$GNGLL")) ParseGll(port, f);
  else if (Tag(r, "$GPGGA", "$GLGGA", "$GNGGA")) ParseGga(port, f);
  // DTM and every other sentence change nothing.
}

}  // namespace kst
