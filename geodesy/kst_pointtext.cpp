/*
 * Builds one-line texts of coordinates, angles and whole numbers for 8-bit callers, with wide
 * forms made from the finished 8-bit text. The point formatters first turn each number into its
 * own string, then Fill puts the strings into an English or Russian pattern, a label chosen from
 * numeric codes is appended, and Put copies the result out. The units setting is the state kept
 * here; it is atomic and is read afresh for each height, so a change affects the next text. The
 * language is likewise asked for on each call.
 */
#include "geodesy/kst_pointtext.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_codepage.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

constexpr double kDegreesInRadian = 180.0 / 3.14159265358979323846;

std::atomic<int> gUnitsFormat{0};

bool Russian() { return KestrumLanguageValue() == 2; }

// A pattern (UTF-8) in the ANSI code page, each "%s" replaced in turn.
std::string Fill(const char* pattern, std::initializer_list<std::string> args) {
  // The whole pattern is converted before the scan, so arguments must already be in the ANSI code
  // page. Inserted text is not scanned again, and a "%s" left without an argument is copied as it
  // stands.
  std::string text = Utf16ToAnsi(Utf8ToUtf16(pattern));
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Right-aligned in width characters, as "%7s" and "%12s" give it.
std::string Pad(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string Grouped(double value) {
  char text[64];
  SpaceInsert(text, sizeof text, "%.2f", value);
  return text;
}

void Put(char* buffer, int size, const std::string& text) { CopyToBuffer(buffer, static_cast<size_t>(size), text); }

// A shown height: the text in metres or feet and its unit.
bool HeightText(const double* h, double above, std::string& value, const char*& unit) {
  // Written as a negated comparison so that a NaN height is refused as well. On refusal value and
  // unit keep what the caller put there.
  if (!h || !(*h > above)) return false;
  const bool feet = gUnitsFormat.load() == 1;
  // Heights come in metres and only the shown text changes: 100 becomes 328.08 with "ft".
  value = Grouped(feet ? *h * kFeetInMetre : *h);
  unit = feet ? "ft" : "m";
  return true;
}

// Splits the angle into whole degrees, which keep the sign, and unsigned minutes and seconds. The
// carries must come before the degrees are reduced and printed.
std::string GradText(double angle, bool longitude) {
  const double deg = angle * kDegreesInRadian;
  double whole = std::trunc(deg);
  const double mm = (std::fabs(deg) - std::fabs(whole)) * 60.0;
  int minutes = static_cast<int>(std::trunc(mm));
  float seconds = static_cast<float>((mm - minutes) * 60.0);
  // From 59.995 on, two decimals would print as 60.00. So 10° 59' 59.996" turns into 60 minutes
  // here and into 11° 00' 00.00" by the next test.
  if (seconds >= 59.995f) {
    seconds = 0;
    ++minutes;
  }
  if (minutes >= 60) {  // 60 minutes are a degree more
    minutes = 0;
    // A negative angle grows away from zero: -10 with 60 minutes becomes -11, not -9.
    whole += deg < 0 ? -1 : 1;
  }
  // Reduced after the carry, so 359° 59' 59.999" is shown as 0 degrees and not 360.
  const int shown = static_cast<int>(std::fmod(whole, 360.0));
  // An integer zero has no sign, so -0.5 degrees would otherwise read as half a degree north or
  // east.
  const char* prefix = shown == 0 && angle < 0 ? "-" : "";
  char degrees[16], rest[32];
  std::snprintf(degrees, sizeof degrees, longitude ? "%3.3i" : "%2.2i", shown);
  std::snprintf(rest, sizeof rest, "%2.2i' ", minutes);
  std::string secondsText = FormatDouble("%05.2f", seconds);
  std::string sign = Utf16ToAnsi(u"\u00B0");
  return std::string(prefix) + degrees + sign + " " + rest + secondsText + "\"";
}

// The ellipsoid is tested before the map type: ellipsoid 9 with map type 14 is labelled WGS84.
// Codes not listed give an empty label.
std::string DatumLabel(int mapType, int ellipsoid) {
  const bool ru = Russian();
  if (ellipsoid == 10) return Fill(ru ? "  (ПЗ-90.02)" : "  (SGS85)", {});
  if (ellipsoid == 9) return "  (WGS84)";
  if (mapType == 14) return Fill(ru ? "  (СК95)" : "  (Kr.42/95)", {});
  if (mapType == 13 || mapType == 1) return Fill(ru ? "  (СК42)" : "  (Kr.42)", {});
  return {};
}

// Depends on the map type alone. Type 13 is labelled by its plane system here, while DatumLabel
// gives it the same datum as type 1.
std::string PlaneLabel(int mapType) {
  const bool ru = Russian();
  switch (mapType) {
    case 1: return Fill(ru ? "  (СК42)" : "  (Kr.42)", {});
    case 10: return "  (UTM/NAD27)";
    case 11: return "  (UTM/WGS84)";
    case 13: return Fill(ru ? "  (СК63)" : "  (Kr.42/63)", {});
    case 14: return Fill(ru ? "  (СК95)" : "  (Kr.42/95)", {});
    case 18: return Fill(ru ? "  (МСК63)" : "  (Kr.63M)", {});
    default: return {};
  }
}

}  // namespace

// A refused value leaves the units as they were; its result 0 is the same as that for storing
// metres.
int SetCurrentUnitsFormat(int format) {
  if (format != 0 && format != 1) return 0;
  gUnitsFormat = format;
  return format;
}

int GetCurrentUnitsFormat() { return gUnitsFormat.load(); }

void GeoToString(double& b, double& l, const double* h, char* buffer, int size, int style, int mapType,
                 int ellipsoid) {
  if (!buffer || size < kCoordinateTextSize) return;
  const bool ru = Russian();
  std::string height;
  const char* unit = "m";
  // A height of exactly 0 counts as not given here, unlike in PlaneToString.
  const bool withHeight = h && *h != 0 && HeightText(h, -20000.0, height, unit);
  if (withHeight) height = Pad(height, 7);
  std::string text;
  if (style == 0) {
    std::string lat = FormatDouble("%.8f", b), lon = FormatDouble("%.8f", l);
    if (withHeight)
      text = Fill(ru ? "Широта= %s Долгота= %s H=%s %s" : "Lat= %s   Lon= %s  H=%s %s", {lat, lon, height, unit});
    else
      text = Fill(ru ? "Широта= %s    Долгота= %s %s" : "Lat= %s    Lon= %s %s",
                  {lat, lon, Fill(ru ? "(радиан)" : "(radians)", {})});
  } else if (style == 1) {
    // Converts the caller's variables themselves, so passing them again without resetting them
    // would scale them twice.
    b *= kDegreesInRadian;
    l *= kDegreesInRadian;
    std::string lat = FormatDouble("%.8f", b), lon = FormatDouble("%.8f", l);
    if (withHeight)
      text = Fill(ru ? "Широта= %s°  Долгота= %s°  H=%s %s" : "Lat= %s°   Lon= %s°  H=%s %s", {lat, lon, height, unit});
    else
      text = Fill(ru ? "Широта= %s°     Долгота= %s°" : "Lat= %s°    Lon= %s°", {lat, lon});
  } else if (style == 2) {
    std::string lat = GradText(b, false), lon = GradText(l, true);
    if (withHeight)
      text = Fill(ru ? "Широта= %s Долгота= %s H=%s %s" : "Lat= %s   Lon= %s  H=%s %s", {lat, lon, height, unit});
    else
      text = Fill(ru ? "Широта= %s     Долгота= %s" : "Lat= %s    Lon= %s", {lat, lon});
  }
  // A style other than 0, 1 or 2 leaves text empty, and just the datum label is written.
  Put(buffer, size, text + DatumLabel(mapType, ellipsoid));
}

void GeoToGradString(double angle, char* buffer, int size, int longitude) {
  if (!buffer || size <= 15) return;
  Put(buffer, size, GradText(angle, longitude != 0));
}

void PlaneToString(double x, double y, const double* h, char* buffer, int size, int mapType) {
  if (!buffer || size < kCoordinateTextSize) return;
  const bool ru = Russian();
  auto coordinate = [](double v) { return Pad(std::fabs(v) > 1e9 ? std::string("???") : Grouped(v), 12); };
  std::string height;
  const char* unit = "m";
  std::string text;
  if (HeightText(h, -111111.0, height, unit))
    text = Fill(ru ? "X= %s m  Y= %s m  H= %s %s" : "N= %s m  E= %s m  H= %s %s",
                {coordinate(x), coordinate(y), Pad(height, 7), unit});
  else
    text = Fill(ru ? "X= %s m      Y= %s m" : "N= %s m      E= %s m", {coordinate(x), coordinate(y)});
  Put(buffer, size, text + PlaneLabel(mapType));
}

int LongToString(int32_t value, char* buffer, int size) {
  if (!buffer || size < 16) return 0;
  char text[32];
  // The longest value, -2147483648, takes 11 characters, which leaves room in the 32 for the
  // blanks inserted in place.
  std::snprintf(text, sizeof text, "%d", value);
  InsertSeparatingBlanks(text, sizeof text);
  Put(buffer, size, text);
  return 1;
}

int WideCoordinateText(const char* text, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  std::u16string wide = AnsiToUtf16(text);
  // One character is kept back for the terminator: 10 bytes give room for 4 characters, and 2 or 3
  // bytes for none, which yields an empty text and 0.
  const size_t room = static_cast<size_t>(size) / 2 - 1;
  if (wide.size() > room) wide.resize(room);
  CopyToWideBuffer(buffer, static_cast<size_t>(size), wide);
  return static_cast<int>(wide.size());
}

int PlaneToStringUn(double x, double y, const double* h, char16_t* buffer, int size, int mapType) {
  if (!buffer) return 0;
  char text[1024] = {};
  // The minimum size is met by this local buffer, so a small caller's buffer gets a shortened text
  // instead of nothing.
  PlaneToString(x, y, h, text, sizeof text, mapType);
  return WideCoordinateText(text, buffer, size);
}

}  // namespace kst
