// Exported utility functions: angles, packed dates and times, numbers, scales
// and object keys as texts, progress times, block compression, memory for
// exchanged buffers, object-record contexts and a few document settings.
#include "foundation/kst_utility.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/kst_codepage.h"
#include "platform/kst_guard.h"
#include "foundation/kst_seams.h"
#include "kstmap/utility.h"
#include "platform/kst_screen.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "kstsxf.h"

namespace kst {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr char16_t kDegreeSign = u'\u00B0';
// Degree sign of texts parsed as 8-bit: the UTF-16 text is narrowed to ASCII
// with this byte standing for the sign.
constexpr char kDegreeMark = '\xB0';
constexpr size_t kParsedTextLimit = 31;
constexpr size_t kAngleTextLimit = 1024;
constexpr size_t kKeyTextLimit = 32;

int gObjectKeyFormat = 2;

// printf of integers and texts only (no locale enters these conversions);
// doubles go through FormatDouble.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(text, std::min(static_cast<size_t>(n), sizeof text - 1));
}

SYSTEMTIME LocalTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(now);
  return now;
}

double ParseNumber(const std::string& text) {
  double value = 0;
  ParseDouble(text, &value);
  return value;
}

// Writes an ASCII or ANSI text into an 8-bit buffer when it fits whole; a
// text that does not fit leaves the buffer empty and gives false.
bool PutText(std::string_view text, char* buffer, int size) {
  if (!buffer || size < 1) return false;
  if (CopyWholeToBuffer(buffer, static_cast<size_t>(size), text)) return true;
  buffer[0] = 0;
  return false;
}

// The same for a UTF-16 buffer of size bytes.
bool PutTextUn(std::u16string_view text, char16_t* buffer, int size) {
  if (!buffer || size < 2) return false;
  if (CopyWholeToWideBuffer(buffer, static_cast<size_t>(size), text)) return true;
  buffer[0] = 0;
  return false;
}

std::u16string Widen(std::string_view ascii) { return AnsiToUtf16(ascii); }

// A UTF-16 text as 8-bit for the parsers: ASCII kept, the degree sign as
// kDegreeMark, every other character as '?'; at most limit characters.
std::string NarrowForParsing(const char16_t* text, size_t limit) {
  std::string out;
  for (size_t i = 0; text[i] && i < limit; ++i) {
    char16_t c = text[i];
    out.push_back(c < 0x80 ? static_cast<char>(c) : c == kDegreeSign ? kDegreeMark : '?');
  }
  return out;
}

std::string AnsiForParsing(const char* text, size_t limit) {
  std::u16string wide = AnsiToUtf16(std::string_view(text, strnlen(text, limit * 4)));
  return NarrowForParsing(wide.c_str(), limit);
}

// --- Angles

struct AngleParts {
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
  int sign = 1;
};

// Splits radians into degrees, minutes and seconds. With absolute set the
// parts are those of the absolute value and the sign is kept apart; without
// it every part carries the angle's sign. Seconds that exceed 60 within
// tolerance carry into the minutes, 60 minutes into the degrees.
AngleParts SplitRadians(double radians, bool absolute, double tolerance) {
  AngleParts p;
  double degrees = radians * kDegreesPerRadian;
  if (!(degrees >= -10000.0 && degrees <= 10000.0)) degrees = 0;
  p.sign = degrees < 0 ? -1 : 1;
  if (absolute) degrees = std::fabs(degrees);
  double whole = std::trunc(degrees);
  double minutes = (degrees - whole) * 60.0;
  double wholeMinutes = std::trunc(minutes);
  p.degrees = static_cast<int>(whole);
  p.minutes = static_cast<int>(wholeMinutes);
  p.seconds = (minutes - wholeMinutes) * 60.0;
  int step = absolute ? 1 : p.sign;
  if (std::fabs(p.seconds) + tolerance > 60.0) {
    p.seconds = 0;
    p.minutes += step;
  }
  if (std::abs(p.minutes) > 59) {
    p.minutes = 0;
    p.degrees += step;
  }
  p.degrees %= 360;
  return p;
}

// "D°MM'SS.ss"" with a minus sign in front of a negative angle. The seconds
// are rounded to the hundredths they are written with before the carry, so
// that no text shows 60 seconds or 60 minutes.
std::u16string AngleText(double radians) {
  AngleParts p = SplitRadians(radians, true, 0.0);
  double seconds = std::round(p.seconds * 100.0) / 100.0;
  if (seconds >= 60.0) {
    seconds = 0;
    if (++p.minutes > 59) {
      p.minutes = 0;
      p.degrees = (p.degrees + 1) % 360;
    }
  }
  bool negative = p.sign < 0 && (p.degrees != 0 || p.minutes != 0 || seconds != 0);
  std::u16string text = Widen(Format("%s%i", negative ? "-" : "", p.degrees));
  text.push_back(kDegreeSign);
  text += Widen(Format("%02i'", p.minutes) + FormatDouble("%05.2f\"", seconds));
  return text;
}

// Leading blanks are skipped, then the first 31 characters are read.
double ParseAngle(std::string text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  text = text.substr(first, kParsedTextLimit);
  size_t mark = text.find(kDegreeMark);
  size_t apostrophe = mark == std::string::npos ? mark : text.find('\'', mark + 1);
  double result;
  if (apostrophe != std::string::npos) {
    double degrees = std::fabs(ParseNumber(text));
    double minutes = ParseNumber(text.substr(mark + 1));
    double seconds = ParseNumber(text.substr(apostrophe + 1));
    result = (degrees + minutes / 60.0 + seconds / 3600.0) / kDegreesPerRadian;
    if (text[0] == '-') result = -result;
  } else {
    result = ParseNumber(text) / kDegreesPerRadian;
  }
  return std::isfinite(result) ? result : 0;
}

// --- Packed dates and times

// The integer at the start of text[from, to); 0 when there is none or it
// lies beyond 32 bits.
int ParseInt(const std::string& text, size_t from, size_t to) {
  std::string part = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
  long long v = 0;
  if (!ParseInteger(part, &v) || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int>(v);
}

int PackThree(long long high, long long middle, long long low) {
  long long v = high * 10000 + middle * 100 + low;
  return (v < INT32_MIN || v > INT32_MAX) ? 0 : static_cast<int>(v);
}

// Three numbers separated by sep, packed as first*10000 + second*100 + third;
// with dayFirst the order is reversed unless the first separator follows
// exactly four characters (a year). No separator: the plain number; one
// separator: 0.
int ParseTriple(const std::string& text, char sep, bool dayFirst) {
  size_t p1 = text.find(sep);
  if (p1 == std::string::npos) return ParseInt(text, 0, std::string::npos);
  size_t p2 = text.find(sep, p1 + 1);
  if (p2 == std::string::npos) return 0;
  long long a = ParseInt(text, 0, p1), b = ParseInt(text, p1 + 1, p2), c = ParseInt(text, p2 + 1, std::string::npos);
  if (dayFirst && p1 != 4) std::swap(a, c);
  return PackThree(a, b, c);
}

int ParseDate(const std::string& text) {
  char sep = text.find('/') != std::string::npos ? '/' : '.';
  return ParseTriple(text, sep, true);
}

int ParseTime(const std::string& text) { return ParseTriple(text, ':', false); }

std::string DateText(int date) {
  return Format("%02i/%02i/%04i", date % 100, date / 100 % 100, date / 10000);
}

std::string TimeText(int time) {
  int h = time / 10000, m = time / 100 % 100, s = time % 100;
  if (s >= 60) {
    s -= 60;
    ++m;
  }
  if (m >= 60) {
    m -= 60;
    ++h;
  }
  return Format("%02i:%02i:%02i", h, m, s);
}

std::string TimeOfDayText(const SYSTEMTIME& t) {
  return Format("%02u:%02u:%02u", unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond));
}

// --- Numbers, scales and keys

// Formats and groups into an 8-bit buffer; false (buffer emptied) when the
// text does not fit.
bool PutDouble(double value, int decimals, char* buffer, int size) {
  std::string format = Format("%%.%df", std::clamp(decimals, 0, 16));
  return SpaceInsert(buffer, size, format.c_str(), value) > 0;
}

bool PutDoubleUn(double value, int decimals, char16_t* buffer, int size) {
  char text[kGroupingLimit];
  return PutDouble(value, decimals, text, sizeof text) && PutTextUn(Widen(text), buffer, size);
}

std::string IntegerText(long long value) {
  char text[64];
  std::snprintf(text, sizeof text, "%lld", value);
  InsertSeparatingBlanks(text, sizeof text);
  return text;
}

std::string ScaleText(double scale) {
  scale = std::clamp(scale, 0.0001, 999999999.0);
  double denominator = std::round(scale > 1 ? scale : 1.0 / scale);
  std::string grouped = IntegerText(static_cast<long long>(denominator));
  return scale > 1 ? "1 : " + grouped : grouped + " : 1";
}

std::string KeyText(unsigned key, unsigned format) {
  if (format == 0) format = static_cast<unsigned>(gObjectKeyFormat);
  if (format == 2) return Format("%u", key);
  return Format("%u/%u", key >> 16, key & 0xFFFFu);
}

// "N" or "H/L" (or "H\L") after leading blanks; false for anything else, a
// half above 65535, a number above 32 bits or a text over 32 characters.
template <class Char>
bool ParseKey(const Char* text, uint32_t& key) {
  while (*text == ' ') ++text;
  size_t length = 0;
  while (text[length] && length <= kKeyTextLimit) ++length;
  if (length == 0 || length > kKeyTextLimit) return false;
  uint64_t current = 0, high = 0;
  bool digits = false, halves = false;
  for (size_t i = 0; i < length; ++i) {
    Char c = text[i];
    if (c >= '0' && c <= '9') {
      current = current * 10 + static_cast<uint64_t>(c - '0');
      if (current > 0xFFFFFFFFull) return false;
      digits = true;
    } else if ((c == '/' || c == '\\') && digits && !halves && current <= 0xFFFF) {
      high = current;
      current = 0;
      digits = false;
      halves = true;
    } else {
      return false;
    }
  }
  if (!digits || (halves && current > 0xFFFF)) return false;
  key = static_cast<uint32_t>(halves ? (high << 16) | current : current);
  return true;
}

// Parses text as ParseKey does into *key: 1, or 0 leaving *key unchanged.
template <class Char>
int StoreObjectKey(const Char* text, int* key) {
  uint32_t value = 0;
  if (!ParseKey(text, value)) return 0;
  *key = static_cast<int>(value);
  return 1;
}

// decimals 1..9: truncation towards zero; a product that lies within a few
// units of the last place of an integer is that integer, so that 0.29 keeps
// its two decimals instead of losing one to binary representation.
double TruncateToDecimals(double value, int decimals) {
  double scale = std::pow(10.0, std::min(decimals, 9));
  double scaled = value * scale;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9007199254740992.0) return value;
  double nearest = std::round(scaled);
  if (std::fabs(scaled - nearest) <= 64 * DBL_EPSILON * std::max(1.0, std::fabs(scaled)))
    scaled = nearest;
  else
    scaled = std::trunc(scaled);
  return scaled / scale;
}

// --- Document settings

int SetAxisMeridianForZone(HMAP document, double zone) {
  double axis = (zone >= 1 && zone <= 60) ? (6 * zone - 3) / kDegreesPerRadian : 0.0;
  return Documents().setMainMapAxisMeridian(document, axis);
}

bool AxisMeridianAllowed(HMAP document) {
  const DocumentAccess& access = Documents();
  if (!document || !access.mainMapTypeWithPassport || !access.setMainMapAxisMeridian) return false;
  int type = access.mainMapTypeWithPassport(document);
  return type == 1 || type == 14;
}

}  // namespace

std::string ProgressTimeText(const SYSTEMTIME& start, const SYSTEMTIME& now, int total, double done) {
  auto secondsOfDay = [](const SYSTEMTIME& t) { return t.wHour * 3600L + t.wMinute * 60L + t.wSecond; };
  long elapsed = secondsOfDay(now) - secondsOfDay(start);
  if (start.wDay != now.wDay || elapsed < 0) elapsed += 86400;
  if (elapsed < 0) elapsed = 0;
  double all = total < 0 ? 0.0 : static_cast<double>(total);
  double part = (done > 0) ? std::min(done, all) : 0.0;
  double left = part > 0 ? (all - part) * static_cast<double>(elapsed) / part : 0.0;
  // Hours are written in full; keep the estimate within a 32-bit count.
  long leftSeconds = static_cast<long>(std::lround(std::min(left, 2147483647.0)));
  return Format("%02ld:%02ld:%02ld / %02ld:%02ld:%02ld", elapsed / 3600, elapsed / 60 % 60, elapsed % 60,
                 leftSeconds / 3600, leftSeconds / 60 % 60, leftSeconds % 60);
}

}  // namespace kst

extern "C" {

// --- Angles

KST_API void mapDegreeToRadian(const DEGREEREC* degree, double* radian) {
  KST_TRY_VOID(degree && radian,
               *radian = (degree->Degree + degree->Minute / 60.0 + degree->Second / 3600.0) / kst::kDegreesPerRadian);
}

KST_API void mapSignDegreeToRadian(const SIGNDEGREEREC* degree, double* radian) {
  KST_TRY_VOID(degree && radian, {
    double value = (degree->Degree + degree->Minute / 60.0 + degree->Second / 3600.0) / kst::kDegreesPerRadian;
    *radian = degree->Sign < 0 ? -value : value;
  });
}

KST_API void mapRadianToDegree(const double* radian, DEGREEREC* degree) {
  KST_TRY_VOID(radian && degree, {
    kst::AngleParts p = kst::SplitRadians(*radian, false, 0.0001);
    degree->Degree = p.degrees;
    degree->Minute = p.minutes;
    degree->Second = static_cast<float>(p.seconds);
  });
}

KST_API void mapRadianToSignDegree(const double* radian, SIGNDEGREEREC* degree) {
  KST_TRY_VOID(radian && degree, {
    kst::AngleParts p = kst::SplitRadians(*radian, true, 0.0001);
    degree->Degree = p.degrees;
    degree->Minute = p.minutes;
    degree->Second = static_cast<float>(p.seconds);
    degree->Sign = p.sign;
  });
}

KST_API char* mapRadianToAngle(double radian, char* buffer, int size) {
  return KST_TRY(static_cast<char*>(nullptr), buffer && size >= 15,
                 kst::PutText(kst::Utf16ToAnsi(kst::AngleText(radian)), buffer, size) ? buffer : nullptr);
}

KST_API WCHAR* mapRadianToAngleUn(double radian, WCHAR* buffer, int size) {
  return KST_TRY(static_cast<WCHAR*>(nullptr), buffer && size >= 30,
                 kst::PutTextUn(kst::AngleText(radian), buffer, size) ? buffer : nullptr);
}

KST_API double mapAngleToRadian(const char* text) {
  return KST_TRY(0.0, text, kst::ParseAngle(kst::AnsiForParsing(text, kst::kAngleTextLimit)));
}

KST_API double mapAngleToRadianUn(const WCHAR* text) {
  return KST_TRY(0.0, text, kst::ParseAngle(kst::NarrowForParsing(text, kst::kAngleTextLimit)));
}

// --- Packed dates and times

KST_API int mapDateToLong(const char* text) {
  return KST_TRY(0, text, kst::ParseDate(kst::AnsiForParsing(text, kst::kParsedTextLimit)));
}

KST_API int mapDateToLongUn(const WCHAR* text) {
  return KST_TRY(0, text, kst::ParseDate(kst::NarrowForParsing(text, kst::kParsedTextLimit)));
}

KST_API char* mapLongToDate(int date, char* buffer, int size) {
  return KST_TRY(static_cast<char*>(nullptr), buffer && size >= 11,
                 kst::PutText(kst::DateText(date), buffer, size) ? buffer : nullptr);
}

KST_API WCHAR* mapLongToDateUn(int date, WCHAR* buffer, int size) {
  return KST_TRY(static_cast<WCHAR*>(nullptr), buffer && size >= 22,
                 kst::PutTextUn(kst::Widen(kst::DateText(date)), buffer, size) ? buffer : nullptr);
}

KST_API int mapTimeToLong(const char* text) {
  return KST_TRY(0, text, kst::ParseTime(kst::AnsiForParsing(text, kst::kParsedTextLimit)));
}

KST_API int mapTimeToLongUn(const WCHAR* text) {
  return KST_TRY(0, text, kst::ParseTime(kst::NarrowForParsing(text, kst::kParsedTextLimit)));
}

KST_API char* mapLongToTime(int time, char* buffer, int size) {
  return KST_TRY(static_cast<char*>(nullptr), buffer && size >= 9,
                 kst::PutText(kst::TimeText(time), buffer, size) ? buffer : nullptr);
}

KST_API WCHAR* mapLongToTimeUn(int time, WCHAR* buffer, int size) {
  return KST_TRY(static_cast<WCHAR*>(nullptr), buffer && size >= 18,
                 kst::PutTextUn(kst::Widen(kst::TimeText(time)), buffer, size) ? buffer : nullptr);
}

KST_API int mapGetTheTime(char* buffer, int size) {
  return KST_TRY(0, buffer && size >= 9, [&] {
    std::string text = kst::TimeOfDayText(kst::LocalTimeNow());
    return kst::PutText(text, buffer, size) ? static_cast<int>(text.size() + 1) : 0;
  }());
}

KST_API int mapGetTheTimeUn(WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 18, [&] {
    std::string text = kst::TimeOfDayText(kst::LocalTimeNow());
    return kst::PutTextUn(kst::Widen(text), buffer, size) ? static_cast<int>(text.size() + 1) : 0;
  }());
}

KST_API int mapSetTimeString(const SYSTEMTIME* start, int total, double done, char* buffer, int size) {
  return KST_TRY(0, start && buffer && size >= 64,
                 kst::PutText(kst::ProgressTimeText(*start, kst::LocalTimeNow(), total, done), buffer, size) ? 1 : 0);
}

KST_API int mapSetTimeStringUn(const SYSTEMTIME* start, int total, double done, WCHAR* buffer, int size) {
  return KST_TRY(0, start && buffer && size >= 128,
                 kst::PutTextUn(kst::Widen(kst::ProgressTimeText(*start, kst::LocalTimeNow(), total, done)),
                                buffer, size) ? 1 : 0);
}

// --- Numbers, scales and keys

KST_API int mapDoubleToString(double value, char* buffer, int size, int decimals) {
  return KST_TRY(0, buffer && size >= 16, kst::PutDouble(value, decimals, buffer, size) ? 1 : 0);
}

KST_API int mapDoubleToStringUn(double value, WCHAR* buffer, int size, int decimals) {
  return KST_TRY(0, buffer && size >= 32, kst::PutDoubleUn(value, decimals, buffer, size) ? 1 : 0);
}

KST_API int mapLongToStringUn(int value, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 32, kst::PutTextUn(kst::Widen(kst::IntegerText(value)), buffer, size) ? 1 : 0);
}

KST_API int mapInt64ToString(long long value, char* buffer, int size) {
  return KST_TRY(0, buffer && size >= 32, kst::PutText(kst::IntegerText(value), buffer, size) ? 1 : 0);
}

KST_API int mapInt64ToStringUn(long long value, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 64, kst::PutTextUn(kst::Widen(kst::IntegerText(value)), buffer, size) ? 1 : 0);
}

KST_API double mapRoundDouble(double value, int decimals) {
  if (decimals < 0) return value;
  if (decimals == 0) return std::trunc(value);
  return kst::TruncateToDecimals(value, decimals);
}

KST_API int mapScaleToString(double scale, char* buffer, int size) {
  return KST_TRY(0, buffer && size >= 16 && !std::isnan(scale),
                 kst::PutText(kst::ScaleText(scale), buffer, size) ? 1 : 0);
}

KST_API int mapScaleToStringUn(double scale, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 32 && !std::isnan(scale), [&] {
    std::string text = kst::ScaleText(scale);
    return kst::PutTextUn(kst::Widen(text), buffer, size) ? static_cast<int>(text.size() + 1) : 0;
  }());
}

KST_API int mapObjectKeyToString(unsigned key, char* buffer, int size, unsigned format) {
  return KST_TRY(0, buffer && size >= 12, kst::PutText(kst::KeyText(key, format), buffer, size) ? 1 : 0);
}

KST_API int mapObjectKeyToStringUn(unsigned key, WCHAR* buffer, int size, unsigned format) {
  return KST_TRY(0, buffer && size >= 24, [&] {
    std::string text = kst::KeyText(key, format);
    return kst::PutTextUn(kst::Widen(text), buffer, size) ? static_cast<int>(text.size() + 1) : 0;
  }());
}

KST_API int mapStringToObjectKey(const char* text, int* key) {
  return KST_TRY(0, text && key, kst::StoreObjectKey(text, key));
}

KST_API int mapStringToObjectKeyUn(const WCHAR* text, int* key) {
  return KST_TRY(0, text && key, kst::StoreObjectKey(text, key));
}

KST_API int mapGetObjectKeyFormat(void) { return kst::gObjectKeyFormat; }

KST_API int mapSetObjectKeyFormat(int format) {
  kst::gObjectKeyFormat = format == 2 ? 2 : 1;
  return kst::gObjectKeyFormat;
}

// --- Compression, memory and miscellany

KST_API int mapCompressLZW(const char* source, int length, char* target, int size) {
  const kst::BlockCoderAccess& coders = kst::BlockCoders();
  return KST_TRY(0, source && target && coders.compressLzw, coders.compressLzw(source, length, target, size));
}

KST_API int mapDecompressLZW(const char* source, int length, char* target, int size) {
  const kst::BlockCoderAccess& coders = kst::BlockCoders();
  return KST_TRY(0, source && target && coders.decompressLzw, coders.decompressLzw(source, length, target, size));
}

KST_API int mapCompressJPEG(const char* source, int width, int height, int bits, int quality, char* target,
                            int size) {
  const kst::BlockCoderAccess& coders = kst::BlockCoders();
  return KST_TRY(0, source && target && coders.compressJpeg,
                 coders.compressJpeg(source, width, height, bits, quality, target, size));
}

KST_API int mapDecompressJPEG(const char* source, int width, int height, int bits, int quality, char* target,
                              int size) {
  const kst::BlockCoderAccess& coders = kst::BlockCoders();
  return KST_TRY(0, source && target && coders.decompressJpeg,
                 coders.decompressJpeg(source, width, height, bits, quality, target, size));
}

KST_API void* mapAllocate(unsigned size) { return std::malloc(size ? size : 1); }

KST_API void mapFree(void* buffer) { std::free(buffer); }

KST_API int mapCompareString(const char* text, const char* pattern) {
  const kst::ObjectAccess& objects = kst::Objects();
  return KST_TRY(0, text && pattern && objects.compareTemplateString, objects.compareTemplateString(text, pattern));
}

KST_API int mapMarkVectorization(void) { return 0; }

KST_API int mapFlushData(HMAP document, HSITE map) {
  const kst::DocumentAccess& access = kst::Documents();
  return KST_TRY(0, document && access.saveMap, access.saveMap(document, map) ? 1 : 0);
}

KST_API int mapSetAxisMeridianByMeridian(HMAP document, double longitude) {
  return KST_TRY(0, std::isfinite(longitude) && kst::AxisMeridianAllowed(document), [&] {
    double turn = 2 * kst::kPi;
    double normal = std::fmod(longitude, turn);
    if (normal < 0) normal += turn;
    if (normal >= turn) normal = 0;
    double zone = std::trunc(std::trunc(normal * kst::kDegreesPerRadian) / 6) + 1;
    return kst::SetAxisMeridianForZone(document, zone) ? 1 : 0;
  }());
}

KST_API int mapSetAxisMeridianByPlaneY(HMAP document, double y) {
  return KST_TRY(0, std::isfinite(y) && kst::AxisMeridianAllowed(document),
                 kst::SetAxisMeridianForZone(document, std::trunc(y / 1000000.0)) ? 1 : 0);
}

KST_API int mapGetNodeView(HMAP document) {
  const kst::DocumentAccess& access = kst::Documents();
  return KST_TRY(0, document && access.getNodeView, access.getNodeView(document));
}

KST_API int mapSetNodeView(HMAP document, int mode) {
  const kst::DocumentAccess& access = kst::Documents();
  return KST_TRY(0, document && access.setNodeView && access.getNodeView, [&] {
    access.setNodeView(document, mode);
    return access.getNodeView(document);
  }());
}

KST_API int mapAdjustFormBounds(int* x, int* y, int* width, int* height) {
  return KST_TRY(0, x && y && width && height, [&] {
    kst::ScreenLayout screen = kst::CurrentScreenLayout();
    long barWidth = static_cast<long>(screen.taskbar.right) - screen.taskbar.left;
    long barHeight = static_cast<long>(screen.taskbar.bottom) - screen.taskbar.top;
    bool vertical = barHeight > barWidth;
    long maxX = static_cast<long>(screen.left) + screen.width - 40 - (vertical ? barWidth : 0);
    long maxY = static_cast<long>(screen.top) + screen.height - 40 - (vertical ? 0 : barHeight);
    bool changed = false;
    if (*x < screen.left || *x > maxX) {
      changed |= *x != screen.left;
      *x = screen.left;
    }
    if (*y < screen.top || *y > maxY) {
      changed |= *y != screen.top;
      *y = screen.top;
    }
    return changed ? 1 : 0;
  }());
}

// --- Object-record contexts

KST_API int sxfMetricType(const SXFCONTEXT* context) {
  return KST_TRY(0, context && context->Metric, [&] {
    int32_t type;
    std::memcpy(&type, context->Metric, sizeof type);
    return static_cast<int>(type);
  }());
}

KST_API int sxfIsTextMetric(const SXFCONTEXT* context) { return KST_TRY(0, context, context->TextMetric); }

KST_API char* sxfMetricAddress(const SXFCONTEXT* context) {
  return KST_TRY(static_cast<char*>(nullptr), context, context->Metric);
}

KST_API char* sxfSemanticBase(const SXFCONTEXT* context) {
  return KST_TRY(static_cast<char*>(nullptr), context, context->Semantic);
}

KST_API char* sxfSemanticAddress(SXFCONTEXT* context) {
  return KST_TRY(static_cast<char*>(nullptr), context, [&] {
    context->SemanticCursor = context->Semantic;
    context->CursorStarted = 1;
    return context->SemanticCursor;
  }());
}

}  // extern "C"
