#include "foundation/kst_datetime.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/kst_buffer_text.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

constexpr size_t kParsedTextLimit = 31;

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

}  // namespace

int DateTextToPacked(const char* text) { return ParseDate(AnsiForParsing(text, kParsedTextLimit)); }
int DateTextToPacked(const char16_t* text) { return ParseDate(NarrowForParsing(text, kParsedTextLimit)); }
int TimeTextToPacked(const char* text) { return ParseTime(AnsiForParsing(text, kParsedTextLimit)); }
int TimeTextToPacked(const char16_t* text) { return ParseTime(NarrowForParsing(text, kParsedTextLimit)); }

char* PackedDateText(int date, char* buffer, int size) { return PutText(DateText(date), buffer, size) ? buffer : nullptr; }
char16_t* PackedDateText(int date, char16_t* buffer, int size) {
  return PutTextUn(Widen(DateText(date)), buffer, size) ? buffer : nullptr;
}
char* PackedTimeText(int time, char* buffer, int size) { return PutText(TimeText(time), buffer, size) ? buffer : nullptr; }
char16_t* PackedTimeText(int time, char16_t* buffer, int size) {
  return PutTextUn(Widen(TimeText(time)), buffer, size) ? buffer : nullptr;
}

int TimeOfDay(char* buffer, int size) {
  std::string text = TimeOfDayText(LocalTimeNow());
  return PutText(text, buffer, size) ? static_cast<int>(text.size() + 1) : 0;
}

int TimeOfDay(char16_t* buffer, int size) {
  std::string text = TimeOfDayText(LocalTimeNow());
  return PutTextUn(Widen(text), buffer, size) ? static_cast<int>(text.size() + 1) : 0;
}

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

int ProgressTime(const SYSTEMTIME& start, int total, double done, char* buffer, int size) {
  return PutText(ProgressTimeText(start, LocalTimeNow(), total, done), buffer, size) ? 1 : 0;
}

int ProgressTime(const SYSTEMTIME& start, int total, double done, char16_t* buffer, int size) {
  return PutTextUn(Widen(ProgressTimeText(start, LocalTimeNow(), total, done)), buffer, size) ? 1 : 0;
}

}  // namespace kst
