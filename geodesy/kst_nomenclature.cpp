// Sheet nomenclature checks, sheet file names and sheet frames.
#include "geodesy/kst_nomenclature.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "geodesy/kst_register.h"
#include "geodesy/kst_translate.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// Turns the name of a map sheet into its scale index, its validity, its axis meridian and its four
// corners. FactorScaleGeodetic maps a scale to a 1-based index, and that index selects the layout
// that the check and corner functions expect in the name. Edges are worked out in arc minutes and
// converted to radians at the end. The TopographicChartSheet functions check the name, fill an
// unset axis meridian, compute the corners and project them, in that order. BuildSheet then copies
// the resulting SheetFrame into the sheet list of the map register.
constexpr double kPi = std::numbers::pi;
// Radians in one arc minute: 180 degrees are 10800 minutes. Sheet edges stay in minutes as long as
// possible because most of the cell sizes are then short exact numbers, such as 7.5 or 1.875.
constexpr double kMinute = kPi / 10800;
constexpr double kSecond = kPi / 648000;
constexpr size_t kNameLimit = 255;

// The position in this table plus one is the index used in the topographic checks and corner
// computation, so 1:1,000,000 is 1 and 1:10,000 is 7. Reordering the table would change the
// meaning of every index test on topographic names.
const int32_t kTopoScales[] = {1000000, 500000, 200000, 100000, 50000, 25000, 10000, 5000, 2000, 1000, 500};
const char* const kTopoPictures[] = {
    "9.Z-99           ", "9.Z-99-9         ", "9.Z-99-99        ", "9.Z-99-999       ",
    "9.Z-99-999-9     ", "9.Z-99-999-9-9 ",  "9.Z-99-999-9-9-9 ", "9.Z-99-999-999   ",
    "9.Z-99-999-999-9 ", "", ""};
const int32_t kSurveyScales[] = {10000000, 5000000, 2500000, 1000000, 500000};
const char* const kSurveyPictures[] = {
    "91-99-99         (10 000 000 )", "92-99-99         (5 000 000 )", "93-99-99         (2 500 000 )",
    "94-99-99         (1 000 000 )", "95-99-99-99      (500 000 )"};
const int32_t kCityScales[] = {25000, 10000, 5000};
const char* const kCityPictures[] = {"9.Z-99-999-B     (25 000 )", "9.Z-99-999-A     (10 000 )",
                                     "9.Z-99-999-A     (5 000 )"};
const int32_t kPlanScales[] = {50000, 25000, 10000, 5000, 2000, 1000, 500};
const int32_t kAeroScales[] = {4000000, 2000000};
const char* const kAeroPictures[] = {"9-2-99-99        (4 000 000 )", "9-1-99-99        (2 000 000 )"};
const int32_t kLocalScales[] = {100000, 50000, 25000, 10000, 5000, 2000, 1000, 500};
// Positions here give indexes 1 to 7 for the VN2000 functions. Indexes 1 to 3 use names with a row
// letter and a column, and from 4 on names begin with a four-digit sheet number.
const int32_t kVnScales[] = {1000000, 500000, 250000, 100000, 50000, 25000, 10000};
const char* const kVnPictures[] = {"NZ-99                 ", "NZ-99-Z               ", "NZ-99-99              ",
                                   "9999                  ", "9999-9                ", "9999-9-TB (DB,TN,DN)   ",
                                   "9999-9-TB (DB,TN,DN)-9 "};
const int32_t kAllScales[] = {10000000, 5000000, 4000000, 2500000, 2000000, 1000000, 500000, 200000,
                           100000,   50000,   25000,   10000,   5000,    2000,    1000,    500};
const char* const kEmptyPicture[] = {""};

struct ScaleList {
  const int32_t* scales;
  int count;
  const char* const* pictures;
};

// The count is deduced from the array, so adding a scale to a table needs no second change for its
// length.
template <size_t N>
constexpr ScaleList List(const int32_t (&scales)[N], const char* const* pictures) {
  return {scales, static_cast<int>(N), pictures};
}

// The returned pointers refer to constant tables of static lifetime, so callers may keep them.
// Several map types share one table, and a type without its own gets the combined list of scales.
ScaleList ListOf(int mapType) {
  switch (mapType) {
    case 1: case 14: case 21: case 10: case 11: case 15: return List(kTopoScales, kTopoPictures);
    case 2: return List(kSurveyScales, kSurveyPictures);
    case 4: return List(kCityScales, kCityPictures);
    case 5: return List(kPlanScales, kEmptyPicture);
    case 6: return List(kAeroScales, kAeroPictures);
    case 13: return List(kLocalScales, kEmptyPicture);
    case 22: case 23: return List(kVnScales, kVnPictures);
    default: return List(kAllScales, kEmptyPicture);
  }
}

bool HasScaleList(int mapType) {
  switch (mapType) {
    case 1: case 14: case 21: case 10: case 11: case 2: case 4: case 5: case 6: case 13: case 22: case 23:
      return true;
    default:
      return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number of at most `digits` digits at position at, stopping at
// the first non-digit; -1 when there is no digit.
int NumberAt(const std::string& s, size_t at, int digits) {
  if (at >= s.size() || !IsDigit(s[at])) return -1;
  int value = 0;
  for (int i = 0; i < digits && at + i < s.size() && IsDigit(s[at + i]); ++i) value = value * 10 + (s[at + i] - '0');
  return value;
}

// Exactly `digits` digits at position at, else -1.
int FixedNumberAt(const std::string& s, size_t at, int digits) {
  // A short or non-digit field gives -1, which differs from a real 0 such as "00". Callers testing
  // for a value below 1 refuse both cases together.
  if (at + digits > s.size()) return -1;
  int value = 0;
  for (int i = 0; i < digits; ++i) {
    if (!IsDigit(s[at + i])) return -1;
    value = value * 10 + (s[at + i] - '0');
  }
  return value;
}

// Reading past the end gives 0, which matches no letter, digit or dash, so the checks can test a
// position without testing the length first.
char At(const std::string& s, size_t i) { return i < s.size() ? s[i] : 0; }

std::string Upper(const char* name) {
  std::string s(name, strnlen(name, kNameLimit));
  for (char& c : s) c = ToUpperLatin(c);
  return s;
}

// The name as h.rest (see the header of the Gauss-Krüger rules).
std::string NormalForm(const std::string& name) {
  // After this step the row letter is at 2, the column at 4 and 5, and the sheet number starts at
  // 7. "N-37-012" becomes "N.N-37-012" and "SN-37" becomes "S.N-37"; a name that already has the
  // point stays as it is.
  if (At(name, 1) == '.') return name;
  if (IsLatinLetter(At(name, 1))) return std::string(1, name[0]) + "." + name.substr(1);
  return "N." + name;
}

// Central meridian of a six-degree column, in minutes east from 0 to 360 degrees. Column 37 gives
// 6 * 360 + 180 = 2340, or 39 degrees; column 1 gives 10980, or 183 degrees. An invalid column
// gives 0, which no valid column produces.
int ColumnMinutes(int column) {
  if (column >= 31 && column <= 60) return (column - 31) * 360 + 180;
  if (column >= 1 && column <= 30) return (column + 29) * 360 + 180;
  return 0;
}

// A quarter digit moves the edges of a cell of height h and width w.
void Quarter(int q, double h, double w, double& north, double& south, double& west, double& east) {
  // Quarter 1 is northwest, 2 northeast, 3 southwest and 4 southeast. The sizes h and w are those
  // of the quarter, half of the parent cell, and any other digit leaves the cell whole.
  if (q == 3 || q == 4) north -= h;
  if (q == 1 || q == 2) south += h;
  if (q == 1 || q == 3) east -= w;
  if (q == 2 || q == 4) west += w;
}

// Corners run clockwise from the southwest: southwest, northwest, northeast, southeast.
// ProjectFrame and BuildSheet depend on this order.
void Corners(double north, double south, double west, double east, double unit, double* B, double* L) {
  B[0] = south * unit, L[0] = west * unit;
  B[1] = north * unit, L[1] = west * unit;
  B[2] = north * unit, L[2] = east * unit;
  B[3] = south * unit, L[3] = east * unit;
}

// Takes off one full turn above 180 degrees, so 183 degrees becomes -177; exactly 180 stays
// positive.
double Reduced(double a) { return a > kPi ? a - 2 * kPi : a; }

}  // namespace

// Returns 0 for a scale missing from the list of the type, and 1 for any scale when the type has
// no list. For type 1, 200000 gives 3; for type 22 it gives 0, since that list has 250000 instead.
int FactorScaleGeodetic(int32_t scale, int mapType) {
  if (!HasScaleList(mapType) || mapType == 15) return 1;
  ScaleList list = ListOf(mapType);
  for (int i = 0; i < list.count; ++i)
    if (list.scales[i] == scale) return i + 1;
  return 0;
}

const int32_t* GetAddrScale(int mapType) { return ListOf(mapType).scales; }
int GetCountScale(int mapType) { return ListOf(mapType).count; }
const char* const* GetAddrPicture(int mapType) { return ListOf(mapType).pictures; }

// The caller's buffer is changed to upper case even when the name is then refused. An index above
// 11 is accepted without looking at the name.
int CheckNomenclatureTopo(char* name, int index) {
  if (!name || index <= 0) return 0;
  for (char* p = name; *p; ++p) *p = ToUpperLatin(*p);
  if (index > 11) return 1;
  std::string s = NormalForm(std::string(name, strnlen(name, kNameLimit)));
  char h = s[0];
  if (h != '0' && h != '1' && h != 'N' && h != 'S') return 0;
  // Lengths of the normal form by index, counting the two characters before the row letter:
  // "N.N-37" is 6 and "N.N-37-012" is 10. Equal lengths, as for indexes 6 and 8, are told apart by
  // the index.
  static const size_t kLengths[] = {6, 8, 9, 10, 12, 14, 16, 14, 16};
  if (index <= 9 && s.size() != kLengths[index - 1]) return 0;
  if (index >= 10 && s.size() != 16) return 0;  // the 1:10,000 form
  if (At(s, 3) != '-') return 0;
  int column = FixedNumberAt(s, 4, 2);
  if (column < 1 || column > 60) return 0;
  char row = s[2];
  if (index == 1) return row >= 'A' && row <= 'Z' && row != 'W' && row != 'X' && row != 'Y';
  if (row < 'A' || row > 'U') return 0;
  // From row P sheets are joined in pairs along the parallel, and from row T in larger groups. A
  // joined sheet goes by the number of its westernmost part, so the tests below accept just those
  // numbers.
  bool wide = row >= 'P', widest = row >= 'T';
  if (At(s, 6) != '-') return 0;
  auto quarterAt = [&](size_t at) { return IsDigit(At(s, at)) ? At(s, at) - '0' : -1; };
  if (index == 2) {
    int q = quarterAt(7);
    return q >= 1 && q <= 4 && (!wide || q == 1 || q == 3);
  }
  if (index == 3) {
    int n = NumberAt(s, 7, 2);
    if (n < 1 || n > 36) return 0;
    // Each row of this grid has six sheets, joined here by threes: 1 and 4 pass, 2 and 3 do not.
    // In rows P to S they are joined by twos, leaving the odd numbers.
    if (widest) return n % 3 == 1;
    return !wide || n % 2 == 1;
  }
  int n = NumberAt(s, 7, 3);
  if (n < 1 || n > 144) return 0;
  if (index == 4) {
    if (widest) return n % 4 == 1;
    return !wide || n % 2 == 1;
  }
  if (At(s, 10) != '-') return 0;
  if (index == 8 || index == 9) {
    int m = FixedNumberAt(s, 11, 3);
    if (m < 1 || m > 256) return 0;
    // The grid has 16 sheets to a row. In row T number 5 passes and 3 does not, while in row P
    // number 3 passes and 4 does not.
    if (widest ? m % 4 != 1 : (wide && m % 2 != 1)) return 0;
    if (index == 8) return 1;
    int d = quarterAt(15);
    return At(s, 14) == '-' && d >= 1 && d <= 9;
  }
  // Four sheets of 15 minutes span two columns of the 1:100,000 grid, so the 1:100,000 number must
  // be odd as well as the quarter being a western one.
  if (index == 5 && widest && n % 2 != 1) return 0;
  int q1 = quarterAt(11);
  if (q1 < 1 || q1 > 4) return 0;
  if (index == 5) return !wide || q1 == 1 || q1 == 3;
  // At 1:25,000 the first quarter lies in the west half in rows T and
  // beyond; the larger scales have sheets in all four.
  if (index == 6 && widest && q1 % 2 != 1) return 0;
  if (At(s, 12) != '-') return 0;
  int q2 = quarterAt(13);
  if (q2 < 1 || q2 > 4) return 0;
  if (index == 6) return !wide || q2 == 1 || q2 == 3;
  if (index == 7 && widest && q2 % 2 != 1) return 0;
  if (At(s, 14) != '-') return 0;
  // Indexes 10 and 11 also end here, as their names have the three quarter digits of the 1:10,000
  // form.
  int q3 = quarterAt(15);
  return q3 >= 1 && q3 <= 4 && (!wide || q3 == 1 || q3 == 3);
}

// The second character repeats the scale index, '3' for index 3 for example. Beyond that the
// dashes are tested at their positions, and the characters between them are not examined.
int CheckNomenclatureGeog(char* name, int index) {
  if (!name || index <= 0) return 0;
  if (index > 5) return 1;
  std::string s(name, strnlen(name, kNameLimit));
  char c0 = At(s, 0), c1 = At(s, 1);
  if (c0 < '1' || c0 > '8') return 0;
  if (c0 <= '5' && (c1 < '1' || c1 > '5')) return 0;
  switch (index) {
    case 1: return (c1 == '1' || c1 == ':') && At(s, 2) == '-';
    case 2: return (c1 == '2' || c1 == 'g') && At(s, 5) == '-';
    case 3: return c1 == '3' && At(s, 5) == '-';
    case 4: return c1 == '4' && At(s, 5) == '-';
    default: return c1 == '5' && At(s, 5) == '-' && At(s, 8) == '-';
  }
}

int CheckNomenclatureAero(char* name, int index) {
  if (!name || index <= 0) return 0;
  if (index > 2) return 1;
  std::string s(name, strnlen(name, kNameLimit));
  char c0 = At(s, 0);
  if (c0 < '1' || c0 > '3' || At(s, 1) != '-' || At(s, 3) != '-') return 0;
  int n = FixedNumberAt(s, 4, 2);
  if (n < 1 || n > 12 || At(s, 6) != '-') return 0;
  if (c0 == '1') {
    // In this series the sheet number has two digits, so a single digit followed by a blank is
    // refused.
    int m = FixedNumberAt(s, 7, 2);
    return m >= 1 && m <= 20;
  }
  // The other two series number their sheets with one or two digits, 1 to 20.
  int digits = IsDigit(At(s, 7)) ? (IsDigit(At(s, 8)) ? 2 : 1) : 0;
  int m = digits ? NumberAt(s, 7, digits) : 0;
  // The character after the number must end the name or be a blank. With two digits taken at most,
  // this is what refuses a number such as 123.
  char after = At(s, 7 + digits);
  return m >= 1 && m <= 20 && (after == 0 || after == ' ');
}

int CheckNomenclatureVN2000(char* name, int index) {
  if (!name || index <= 0) return 0;
  if (index > 7) return 1;
  std::string s(name, strnlen(name, kNameLimit));
  // Exact lengths by index, for example 5 for "NF-48", 4 for "6151" and 9 for "6151-2-TB".
  // Trailing blanks make a name too long and so are refused.
  static const size_t kLengths[] = {5, 7, 8, 4, 6, 9, 11};
  if (s.size() != kLengths[index - 1]) return 0;
  if (index <= 3) {
    if ((s[0] != 'N' && s[0] != 'S') || s[1] < 'A' || s[1] > 'U' || s[2] != '-') return 0;
    int column = FixedNumberAt(s, 3, 2);
    if (column < 1 || column > 60) return 0;
    if (index == 2) return s[5] == '-' && s[6] >= 'A' && s[6] <= 'D';
    if (index == 3) {
      int h = FixedNumberAt(s, 6, 2);
      return s[5] == '-' && h >= 1 && h <= 16;
    }
    return 1;
  }
  int sheet = FixedNumberAt(s, 0, 4);
  if (sheet < 1) return 0;
  if (index == 4) return 1;
  if (s[4] != '-' || s[5] < '1' || s[5] > '4') return 0;
  if (index == 5) return 1;
  std::string half = Upper(s.substr(7, 2).c_str());
  if (s[6] != '-' || (half != "TB" && half != "DB" && half != "TN" && half != "DN")) return 0;
  if (index == 6) return 1;
  return s[9] == '-' && s[10] >= '1' && s[10] <= '4';
}

// The name is not brought to normal form here, so it must already carry the leading character and
// the point.
int CheckNomenclatureCityPlan(char* name, int index) {
  if (!name || index <= 0) return 0;
  if (index > 3) return 1;
  std::string s(name, strnlen(name, kNameLimit));
  int column = FixedNumberAt(s, 4, 2);
  return At(s, 1) == '.' && At(s, 2) >= 'A' && At(s, 2) <= 'U' && At(s, 3) == '-' && column >= 0 &&
         column <= 60 && At(s, 6) == '-';
}

int CheckNomenclature(const char* name, int mapType, int32_t scale) {
  if (!name || scale <= 0) return 0;
  int index = FactorScaleGeodetic(scale, mapType);
  if (!index) return 0;
  // The checks take a writable name and may change its case, so they get a copy and the caller's
  // text stays as it was.
  std::string copy = Upper(name);
  switch (mapType) {
    case 1: case 14: case 21: return CheckNomenclatureTopo(copy.data(), index);
    case 2: return CheckNomenclatureGeog(copy.data(), index);
    case 6: return CheckNomenclatureAero(copy.data(), index);
    case 22: case 23: return CheckNomenclatureVN2000(copy.data(), index);
    default: return 1;
  }
}

int NameFileFromNomenclature(char* out, int size, const char* name) {
  if (!out || size <= 0 || !name || !*name) return 0;
  out[0] = 0;
  std::string s(name, strnlen(name, kNameLimit)), result;
  size_t point = s.find('.');
  // A name without a point is copied as it stands, dashes included. Otherwise the part after the
  // point loses its dashes, up to the first blank: "0.N-37-012" gives "N37012" and "1.N-37-012"
  // gives "1N37012".
  if (point == std::string::npos) {
    result = s;
  } else {
    if (s[0] == '1') result = "1";
    for (size_t i = point + 1; i < s.size() && s[i] != ' '; ++i)
      if (s[i] != '-' && s[i] != '.') result += s[i];
  }
  // A longer result is cut to leave room for the terminator, and the function still returns 1.
  size_t n = std::min(result.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, result.data(), n);
  out[n] = 0;
  return 1;
}

double CalcAxisMeridianMinute(const char* name) {
  if (!name) return 0;
  std::string s = NormalForm(Upper(name));
  return ColumnMinutes(FixedNumberAt(s, 4, 2));
}

double CalcAxisMeridianMinuteVN2000(const char* name) {
  if (!name) return 0;
  std::string s(name, strnlen(name, kNameLimit));
  if (At(s, 2) == '-') return ColumnMinutes(FixedNumberAt(s, 3, 2));
  // A sheet number has no column in it, so the zone follows from its first two digits. For "6151"
  // the west edge is 61 * 30 + 4500 = 6330 minutes; the whole division by 360 gives 17, and 17 *
  // 360 + 180 = 6300 is 105 degrees, the same as for column 48.
  int n = FixedNumberAt(s, 0, 2);
  if (n < 0) return 0;
  int zone = (n * 30 + 4500) / 360;
  return zone * 360 + 180;
}

double CalcAxisMeridian(const char* name) { return CalcAxisMeridianMinute(name) * kMinute; }

double CalcAxisMeridianEx(const char* name, int mapType) {
  if (mapType == 22 || mapType == 23) return CalcAxisMeridianMinuteVN2000(name) * kMinute;
  return CalcAxisMeridian(name);
}

int32_t CalcTopoScaleByNomenclature(const char* name) {
  if (!name) return 0;
  std::string s(name, strnlen(name, kNameLimit));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  int t = static_cast<int>(s.size());
  // The shift k lines a short name up with the full form, making up for an absent prefix and for a
  // column of one digit. "N-37-12" has 7 characters and k = 2, so it counts as 9 and gives 200000.
  int k = At(s, 1) == '.' ? (At(s, 5) == '-' ? 1 : 0) : (At(s, 3) == '-' ? 3 : 2);
  int n = t + k;
  auto c = [&](int i) { return i - k >= 0 ? At(s, static_cast<size_t>(i - k)) : 0; };
  // A point at the place where a name of this scale would end counts as its end, so a file
  // extension does no harm: "N-37-012.map" gives 100000.
  if (n <= 6 || c(6) == '.') return 1000000;
  if (n == 8 || c(8) == '.') return 500000;
  if (n == 9 || c(9) == '.') return 200000;
  if (n == 10 || c(10) == '.') return 100000;
  if (n == 12 || c(12) == '.') return 50000;
  if (n == 14 || c(14) == '.') return 25000;
  return 10000;
}

int GeodeticsCoordinateGaussEx(const char* name, int index, double* B, double* L, int westNegative) {
  if (!name || !B || !L || index <= 0) return 0;
  std::string raw(name, strnlen(name, kNameLimit));
  if (raw.size() > 1 && raw[1] != '.' && IsLatinLetter(raw[1])) {
    // A leading hemisphere letter: S is the south, N the north.
    char h = ToUpperLatin(raw[0]);
    raw = std::string(1, h == 'S' ? '1' : '0') + "." + raw.substr(1);
  }
  std::string s = NormalForm(Upper(raw.c_str()));
  if (s.size() < 6) return 0;
  bool south = s[0] != '0' && s[0] != 'N';
  char letter = s[2];
  // Rows are four degrees high and numbered from the equator with A as 1. Z is the polar cap, from
  // 88 to 90 degrees.
  int r = letter == 'Z' ? 23 : (letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 1);
  double north, southEdge;
  if (!south) {
    north = letter == 'Z' ? 5400 : 240.0 * r;
    southEdge = letter == 'Z' ? 240.0 * 22 : north - 240;
  } else {
    // South of the equator the same letters run towards the pole, so row A spans 0 to -240
    // minutes.
    north = 240 - 240.0 * r;
    southEdge = letter == 'Z' ? -5400 : north - 240;
  }
  double a = ColumnMinutes(FixedNumberAt(s, 4, 2));
  // Moves columns beyond 180 degrees to negative longitudes, so column 1 is centred on -177
  // degrees. The caller must then bring the axis meridian into the same range.
  if (westNegative && a > 10800) a -= 21600;
  double west = a - 180, east = a + 180;
  auto digit = [&](size_t at) { return IsDigit(At(s, at)) ? At(s, at) - '0' : 0; };
  if (index == 2) {
    Quarter(digit(7), 120, 180, north, southEdge, west, east);
  } else if (index >= 3) {
    int l = NumberAt(s, 7, 3);
    if (l < 1) l = 1;
    int cells = index == 3 ? 6 : 12;
    double h = index == 3 ? 40 : 20, w = index == 3 ? 60 : 30;
    // Sheets are numbered row by row from the northwest corner. At 1:100,000 number 14 has t = 1
    // and column = 1, so it lies 20 minutes south and 30 minutes east of that corner.
    int t = (l - 1) / cells, column = (l - 1) - cells * t;
    north -= h * t;
    southEdge = north - h;
    west += column * w;
    east = west + w;
    if (index >= 8 && index <= 9) {
      int m = FixedNumberAt(s, 11, 3) - 1;
      if (m < 0) m = 0;
      // Rows count from the north but the offset is added to the south edge, hence 15 minus the
      // row. Number 1 starts 18.75 minutes above the south edge and reaches the top of the
      // 20-minute cell.
      southEdge += (15 - m / 16) * 1.25;
      north = southEdge + 1.25;
      west += (m % 16) * 1.875;
      east = west + 1.875;
      if (index == 9) {
        int o = digit(15) - 1;
        if (o < 0) o = 0;
        // A third of 1.25 minutes has no finite decimal or binary form, while in seconds it is
        // exactly 25. Latitudes are therefore converted from seconds here, and the corners are
        // written directly instead of through Corners.
        double southSec = southEdge * 60 + (2 - o / 3) * 25, northSec = southSec + 25;
        west += (o % 3) * 0.625;
        east = west + 0.625;
        B[0] = B[3] = southSec * kSecond;
        B[1] = B[2] = northSec * kSecond;
        L[0] = L[1] = west * kMinute;
        L[2] = L[3] = east * kMinute;
        return 1;
      }
    } else if (index >= 5) {
      // One quarter digit a level, as many as the scale has and the name holds.
      int levels = index == 5 ? 1 : index == 6 ? 2 : 3;
      double ch = 10, cw = 15;
      for (int level = 0; level < levels; ++level, ch /= 2, cw /= 2) {
        // The quarter digits stand at 11, 13 and 15, with a dash between them. The cell halves at
        // every level, from 10 by 15 minutes down to 2.5 by 3.75.
        size_t at = 11 + 2 * level;
        if (!IsDigit(At(s, at))) break;
        Quarter(digit(at), ch, cw, north, southEdge, west, east);
      }
    }
  }
  // The west edge stays, since a joined sheet bears the number of its western part, and the east
  // edge moves out. At 1:100,000 a sheet in row P grows from 30 to 60 minutes and one in row T to
  // 120; at 1:200,000 row T gives three widths, matching the numbers the check accepts.
  if (index >= 2 && letter >= 'P' && letter <= 'V') {
    static const double kWidths[] = {0, 0, 180, 60, 30, 15, 7.5, 3.75, 1.875, 0, 3.75, 3.75};
    double w = index < 12 ? kWidths[index] : 0;
    east += w;
    if (index >= 3 && letter >= 'T') east += index == 3 ? w : 2 * w;
  }
  Corners(north, southEdge, west, east, kMinute, B, L);
  return 1;
}

int GeodeticsCoordinateVN2000(char* name, int index, double* B, double* L, int westNegative) {
  if (!name || !B || !L || index <= 0) return 0;
  for (char* p = name; *p; ++p) *p = ToUpperLatin(*p);
  std::string s(name, strnlen(name, kNameLimit));
  int r = At(s, 1) >= 'A' && At(s, 1) <= 'Z' ? At(s, 1) - 'A' + 1 : 1;
  double north = At(s, 0) == 'S' ? 240 - 240.0 * r : 240.0 * r, south = north - 240;
  double a = CalcAxisMeridianMinuteVN2000(name);
  if (westNegative && a > 10800) a -= 21600;
  double west = a - 180, east = west + 360;
  if (index == 2) {
    // The letters run clockwise from the northwest, so C is the southeast quarter and D the
    // southwest. The table converts them to the row-by-row digits of Quarter.
    static const int kQuarter[] = {1, 2, 4, 3};
    char c = At(s, 6);
    Quarter(c >= 'A' && c <= 'D' ? kQuarter[c - 'A'] : 0, 120, 180, north, south, west, east);
  } else if (index == 3) {
    int h = FixedNumberAt(s, 6, 2);
    if (h < 1) h = 1;
    north -= ((h - 1) / 4) * 60;
    south = north - 60;
    west += ((h - 1) % 4) * 90;
    east = west + 90;
  } else if (index >= 4) {
    int n = FixedNumberAt(s, 0, 2), m = FixedNumberAt(s, 2, 2);
    if (n < 0 || m < 0) return 0;
    // The first two digits fix the west edge and the last two the south edge, replacing the edges
    // computed above. "6151" starts at 6330 minutes east, 105.5 degrees, and at 50 * 30 - 240 =
    // 1260 minutes north, 21 degrees.
    west = n * 30 + 4500;
    east = west + 30;
    south = (m - 1) * 30 - 240;
    north = south + 30;
    double ch = 15, cw = 15;
    if (index >= 5) {
      // Here the digits run clockwise from the northeast: 1 northeast, 2 southeast, 3 southwest, 4
      // northwest.
      static const int kFirst[] = {2, 4, 3, 1};
      char c = At(s, 5);
      Quarter(c >= '1' && c <= '4' ? kFirst[c - '1'] : 0, ch, cw, north, south, west, east);
      ch /= 2, cw /= 2;
    }
    if (index >= 6) {
      std::string half = s.substr(7, 2);
      int q = half == "TB" ? 1 : half == "DB" ? 2 : half == "TN" ? 3 : half == "DN" ? 4 : 0;
      Quarter(q, ch, cw, north, south, west, east);
      ch /= 2, cw /= 2;
    }
    if (index >= 7) {
      char c = At(s, 10);
      // The last digit runs clockwise from the northwest, so 3 and 4 change places to suit
      // Quarter.
      int q = c == '3' ? 4 : c == '4' ? 3 : (c == '1' || c == '2') ? c - '0' : 0;
      Quarter(q, ch, cw, north, south, west, east);
    }
  }
  Corners(north, south, west, east, kMinute, B, L);
  return 1;
}

namespace {

// Projects the corners through the register and stores the convergence.
int ProjectFrame(MAPREGISTEREX& reg, SheetFrame& frame, double axis) {
  TTranslate translate;
  // When the projection cannot be set, the plane coordinates and the convergence in the frame stay
  // untouched.
  if (!translate.SetProjection(&reg)) return 0;
  for (int i = 0; i < 4; ++i) translate.BL2XY(frame.B[i], frame.L[i], frame.X[i], frame.Y[i]);
  // Sine of the middle latitude times the distance of the middle longitude from the axis, in
  // radians. A sheet centred at latitude 30 degrees and one degree east of the axis gets half a
  // degree; west of the axis the value is negative.
  frame.Convergence = std::sin((frame.B[0] + frame.B[1]) / 2) * ((frame.L[0] + frame.L[3]) / 2 - axis);
  return 1;
}

int TopoSheet(MAPREGISTEREX& reg, SheetFrame& frame, char* name, int32_t scale, bool utm) {
  if (!name) return 0;
  int index = FactorScaleGeodetic(scale, 1);
  if (index < 1 || index > 11 || !CheckNomenclatureTopo(name, index)) return 0;
  // An axis already in the register is kept, and one within 0.001 radian of zero counts as unset.
  // This must come before ProjectFrame, which sets up the projection from the register.
  if (std::fabs(reg.AxisMeridian) <= 0.001) reg.AxisMeridian = CalcAxisMeridian(name);
  if (utm) reg.AxisMeridian = Reduced(reg.AxisMeridian);
  GeodeticsCoordinateGaussEx(name, index, frame.B, frame.L, utm ? 1 : 0);
  // Set before projecting, so that BuildSheet can still store the geographic corners when the
  // projection fails.
  frame.HasCorners = 1;
  // The convergence is measured from the meridian of the sheet's own column, even when the
  // register holds another axis. The VN2000 function uses the axis of the register instead.
  double axis = kst::CalcAxisMeridian(static_cast<const char*>(name));
  return ProjectFrame(reg, frame, utm ? Reduced(axis) : axis);
}

}  // namespace

int TopographicChartSheet(MAPREGISTEREX& reg, SheetFrame& frame, char* name, int32_t scale) {
  return TopoSheet(reg, frame, name, scale, false);
}

int TopographicChartSheetUTM(MAPREGISTEREX& reg, SheetFrame& frame, char* name, int32_t scale) {
  return TopoSheet(reg, frame, name, scale, true);
}

int TopographicChartSheetVN2000(MAPREGISTEREX& reg, SheetFrame& frame, char* name, int32_t scale) {
  if (!name) return 0;
  int index = FactorScaleGeodetic(scale, 22);
  if (index < 1 || index > 7) return 0;
  std::string upper = Upper(name);
  // Writes the upper-case letters over the caller's name. The length is unchanged, so the
  // terminator already there still ends it.
  std::memcpy(name, upper.data(), upper.size());
  if (!CheckNomenclatureVN2000(name, index)) return 0;
  if (std::fabs(reg.AxisMeridian) <= 0.001) reg.AxisMeridian = Reduced(CalcAxisMeridianEx(name, 22));
  GeodeticsCoordinateVN2000(name, index, frame.B, frame.L, 1);
  frame.HasCorners = 1;
  return ProjectFrame(reg, frame, reg.AxisMeridian);
}

// ---- The sheet register of a map register ------------------------------------

namespace {

using SheetBuilder = int (*)(MAPREGISTEREX&, SheetFrame&, char*, int32_t);

// Without corners the sheet list is left alone. With corners but a failed projection, the
// geographic corners are stored, the plane coordinates and convergence keep their former values,
// and the result is 0.
int BuildSheet(TMapRegister& reg, SheetBuilder build, char* name, int32_t scale) {
  SheetFrame frame{};
  int result = build(reg, frame, name, scale);
  if (!frame.HasCorners) return 0;
  TListRegister& list = reg.List;
  double* b[4][2] = {{&list.B1, &list.L1}, {&list.B2, &list.L2}, {&list.B3, &list.L3}, {&list.B4, &list.L4}};
  double* x[4][2] = {{&list.X1, &list.Y1}, {&list.X2, &list.Y2}, {&list.X3, &list.Y3}, {&list.X4, &list.Y4}};
  for (int i = 0; i < 4; ++i) {
    *b[i][0] = frame.B[i];
    *b[i][1] = frame.L[i];
    if (!result) continue;
    *x[i][0] = frame.X[i];
    *x[i][1] = frame.Y[i];
  }
  if (result) list.GridConvergence = frame.Convergence;
  return result;
}

}  // namespace

int TMapRegister::SetAxisMeridian(char* name) {
  if (!name) return 0;
  double axis = kst::CalcAxisMeridian(static_cast<const char*>(name));
  // Axes are compared to eight decimals of a radian, so small rounding differences do not count as
  // a conflict. A register holding a different nonzero axis keeps it, and the method returns 0.
  auto rounded = [](double v) { return std::trunc(v * 1e8 + 0.5); };
  if (AxisMeridian != 0 && rounded(AxisMeridian) != rounded(axis)) return 0;
  AxisMeridian = axis;
  return 1;
}

int TListRegister::CheckNomenclature(const char* name, int mapType, int32_t scale) {
  return kst::CheckNomenclature(name, mapType, scale);
}

int TMapRegister::TopographicChartSheet(char* name, int32_t scale) {
  return BuildSheet(*this, &kst::TopographicChartSheet, name, scale);
}

int TMapRegister::TopographicChartSheetUTM(char* name, int32_t scale) {
  return BuildSheet(*this, &kst::TopographicChartSheetUTM, name, scale);
}

int TMapRegister::TopographicChartSheetVN2000(char* name, int32_t scale) {
  return BuildSheet(*this, &kst::TopographicChartSheetVN2000, name, scale);
}

}  // namespace kst
