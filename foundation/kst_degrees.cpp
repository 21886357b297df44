#include "foundation/kst_degrees.h"

#include <cmath>
#include <string>

#include "foundation/kst_buffer_text.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr size_t kParsedTextLimit = 31;
constexpr size_t kAngleTextLimit = 1024;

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

}  // namespace

double RecordToRadians(const DEGREEREC& degree) {
  return (degree.Degree + degree.Minute / 60.0 + degree.Second / 3600.0) / kDegreesPerRadian;
}

double RecordToRadians(const SIGNDEGREEREC& degree) {
  double value = (degree.Degree + degree.Minute / 60.0 + degree.Second / 3600.0) / kDegreesPerRadian;
  return degree.Sign < 0 ? -value : value;
}

void RadiansToRecord(double radian, DEGREEREC& degree) {
  AngleParts p = SplitRadians(radian, false, 0.0001);
  degree.Degree = p.degrees;
  degree.Minute = p.minutes;
  degree.Second = static_cast<float>(p.seconds);
}

void RadiansToRecord(double radian, SIGNDEGREEREC& degree) {
  AngleParts p = SplitRadians(radian, true, 0.0001);
  degree.Degree = p.degrees;
  degree.Minute = p.minutes;
  degree.Second = static_cast<float>(p.seconds);
  degree.Sign = p.sign;
}

char* RadiansToAngleText(double radian, char* buffer, int size) {
  return PutText(Utf16ToAnsi(AngleText(radian)), buffer, size) ? buffer : nullptr;
}

char16_t* RadiansToAngleText(double radian, char16_t* buffer, int size) {
  return PutTextUn(AngleText(radian), buffer, size) ? buffer : nullptr;
}

double AngleTextToRadians(const char* text) { return ParseAngle(AnsiForParsing(text, kAngleTextLimit)); }
double AngleTextToRadians(const char16_t* text) { return ParseAngle(NarrowForParsing(text, kAngleTextLimit)); }

}  // namespace kst
