/*
 * Holds the constant ellipsoid and projection tables and answers lookups in the ellipsoid one. A
 * position in the ellipsoid table is itself the ellipsoid number, so a search by EPSG code or name
 * yields a number that the other lookups take back. They share one range check, which leaves 0
 * free to mean "not found". The arrays are constant and no lookup keeps state, so calls need no
 * set-up or order. The projection tables are plain data here, two of them indexed by projection
 * kind.
 */
#include "geodesy/kst_tables.h"

#include <cstring>
#include <string>

#include "platform/kst_text.h"

namespace kst {

// Append new rows at the end and raise SpheroidsCount with them: inserting or sorting would
// renumber every ellipsoid after that point. A count larger than the list still compiles and
// leaves rows with a null Name, which the name lookups don't expect. Codes may repeat (7050 in
// rows 14 and 43, 7054 in rows 10 and 47), and rows without a code hold 0.
const SPHEROID Spheroids[SpheroidsCount] = {
    {7024, "Krassowsky 1940", "Красовский 1940", 6378245, 0.003352329869259135},
    {7024, "Krassowsky 1940", "Красовский 1940", 6378245, 0.003352329869259135},
    {7043, "WGS 72", nullptr, 6378135, 0.003352779454167505},
    {0, "Heyford 1910", "Хейфорд 1910", 6378388, 0.003367003367003367},
    {7012, "Clarke 1880 (RGS)", "Кларк 1880 (RGS)", 6378249.145, 0.003407561378699334},
    {7008, "Clarke 1866", "Кларк (Clarke) 1866", 6378206.4, 0.0033900753039276207},
    {7044, "Everest 1830 (1962 Definition)", "Эверест 1830 (1962 Определение)", 6377301.243, 0.003324449014837849},
    {7004, "Bessel 1841", "Бессель 1841", 6377397.155, 0.003342773182174806},
    {7001, "Airy 1830", "Эри (Airy) 1830", 6377563.396, 0.0033408506414970775},
    {7030, "WGS 84", nullptr, 6378137, 0.0033528106647474805},
    {7054, "SGS 1985", "ПЗ 90.02", 6378136, 0.0033528037430532007},
    {7019, "GRS 1980", nullptr, 6378137, 0.0033528106811935607},
    {0, "IERS 1996", nullptr, 6378136.49, 0.003352819360654229},
    {7022, "International 1924", "Международный 1924", 6378388, 0.003367003367003367},
    {7050, "South American 1969", "Южно-Американский 1969", 6378160, 0.003352891869237217},
    {7021, "Indonesian 1974", "Индонезийский 1974", 6378160, 0.003352925595228116},
    {7020, "Helmert 1906", "Гельмерт 1906", 6378200, 0.003352329869259135},
    {0, "Fischer 1960 M", "Фишер 1960 Модифицированный", 6378155, 0.003352329869259135},
    {0, "Fischer 1968", "Фишер (Fischer) 1968", 6378150, 0.003352329869259135},
    {7053, "Hough 1960", "Хаф (Hough) 1960", 6378270, 0.003367003367003367},
    {7015, "Everest 1830 (1937 Adjustment)", "Эверест 1830 (1937 Корректировка)", 6377276.345, 0.003324449296662885},
    {7003, "Australian National 1921", "Австралийский национальный 1921", 6378160, 0.003352891869237217},
    {1024, "CGCS2000", nullptr, 6378137, 0.0033528106811935607},
    {7002, "Airy M", "Эри Модифицированный", 6377340.189, 0.0033408506414970775},
    {7005, "Bessel M", "Бессель Модифицированный", 6377492.018, 0.003342773182174806},
    {7006, "Bessel Namibia", "Бессель Намибия", 6377483.865, 0.003342773182174806},
    {7046, "Bessel Namibia (GLM)", "Бессель Намибия (GLM)", 6377397.155, 0.003342773182174806},
    {7013, "Clarke 1880 (Arc)", "Кларк 1880 (Arc)", 6378249.145, 0.003407546194441727},
    {7014, "Clarke 1880 (SGA 1922)", "Кларк 1880 (SGA 1922)", 6378249.2, 0.003407549999492275},
    {7016, "Everest 1830 (1967 Definition)", "Эверест 1830 (1967 Определение)", 6377298.556, 0.003324449296662885},
    {7018, "Everest 1830 M", "Эверест 1830 Модифицированный", 6377304.063, 0.003324449296662885},
    {7056, "Everest 1830 (RSO 1969)", "Эверест 1830 (RSO 1969)", 6377295.664, 0.003324449296662885},
    {7045, "Everest 1830 (1975 Definition)", "Эверест 1830 (1975 Определение)", 6377299.151, 0.003324449014837849},
    {7025, "NWL 9D", nullptr, 6378145, 0.003352891869237217},
    {7027, "Plessis 1817", "Плесси (Plessis) 1817", 6376523, 0.0032400207361327114},
    {7028, "Struve 1860", "Струве (Struve) 1860", 6378298.3, 0.003392935907440708},
    {7029, "War Office", nullptr, 6378300, 0.0033783783783783786},
    {7031, "GEM 10C", nullptr, 6378137, 0.0033528106643315515},
    {7032, "OSU86F", nullptr, 6378136.2, 0.0033528106643315515},
    {7033, "OSU91A", nullptr, 6378136.3, 0.0033528106643315515},
    {7036, "GRS 1967", nullptr, 6378160, 0.0033529237132999506},
    {7041, "Average Terrestrial System 1977", "ATS 1977", 6378135, 0.0033528131778969143},
    {7049, "IAG 1975", nullptr, 6378140, 0.0033528131778969143},
    {7050, "GRS 1967 M", "GRS 1967 Модифицированный", 6378160, 0.003352891869237217},
    {7051, "Danish 1876", "Датский 1876", 6377019.27, 0.0033333333333333335},
    {0, "Sphere on WGS_84 ", "Шар на WGS 84", 6378137, 0.0},
    {0, "GSK-2011", "ГСК-2011", 6378136.5, 0.003352819752979053},
    {7054, "SGS 1985.11", "ПЗ 90.11", 6378136, 0.0033528037430532007},
};

// The kind alone doesn't identify a row: kind 1 appears with map types 1, 13, 14 and 18, and kind
// 36 with 2 and 20. Kind 39 with map type 2 is listed under two spellings, so both names lead to
// the same pair.
const PROJECTIONNAME Projections[ProjectionsCount] = {
    {"Pulkovo42", 1, 1},
    {"Pulkovo63", 13, 1},
    {"Pulkovo95", 14, 1},
    {"Pulkovo63MCK", 18, 1},
    {"UTM", 11, 17},
    {"Transverse Mercator", 15, 17},
    {"Stereographic", 2, 5},
    {"Double Stereographic", 2, 39},
    {"Postel Equidistant Azimuthal", 2, 6},
    {"Mercator Cylindrical", 2, 8},
    {"Urmaev Sinusoidal", 2, 9},
    {"Gnomonic", 2, 15},
    {"Kavrajsky Cylindrical Equal Area", 2, 18},
    {"Mollweide Cylindrical Equal Area", 2, 19},
    {"Equidistant Conic", 2, 20},
    {"Equal Area Conic", 2, 21},
    {"Lambert Conic Conformal", 2, 22},
    {"Polar Stereographic", 2, 23},
    {"Urmaev Pseudo Cylindrical", 2, 25},
    {"Aitoff Azimuthal Equal Area", 2, 26},
    {"Equidistant Cylindrical", 2, 27},
    {"Lambert Cylindrical Equal Area", 2, 28},
    {"Modified Polyconical", 2, 29},
    {"Lambert Azimuthal Equal Area", 2, 30},
    {"LatitudeLongitude", 2, 33},
    {"Miller Cylindrical", 2, 34},
    {"World Mercator", 2, 35},
    {"Mercator_2SP", 2, 36},
    {"NavigationMercator", 20, 36},
    {"ModifiedAzimutalEquidistant", 2, 37},
    {"AzimutalEquidistantGuam", 2, 38},
    {"DoubleStereographic", 2, 39},
    {"Bonne", 2, 40},
};

// Several kinds share a name, so going from kind to name and back through Projections can change
// the kind: 2, 12, 14 and 22 all give "Lambert Conic Conformal", which is listed there with 22.
// Check for null before using an entry, since the last one has no text.
const char* const ProjectionNames[ProjectionKindCount] = {
    "Pulkovo42",                         // 0
    "Pulkovo42",                         // 1
    "Lambert Conic Conformal",           // 2
    "Miller Cylindrical",                // 3
    "Lambert Azimuthal Equal Area",      // 4
    "Stereographic",                     // 5
    "Postel Equidistant Azimuthal",      // 6
    "Lambert Azimuthal Equal Area",      // 7
    "Mercator Cylindrical",              // 8
    "Urmaev Sinusoidal",                 // 9
    "Modified Polyconical",              // 10
    "Modified Polyconical",              // 11
    "Lambert Conic Conformal",           // 12
    "Stereographic",                     // 13
    "Lambert Conic Conformal",           // 14
    "Gnomonic",                          // 15
    "Miller Cylindrical",                // 16
    "Transverse Mercator",               // 17
    "Kavrajsky Cylindrical Equal Area",  // 18
    "Mollweide Cylindrical Equal Area",  // 19
    "Equidistant Conic",                 // 20
    "Equal Area Conic",                  // 21
    "Lambert Conic Conformal",           // 22
    "Polar Stereographic",               // 23
    "Lambert Azimuthal Equal Area",      // 24
    "Urmaev Pseudo Cylindrical",         // 25
    "Aitoff Azimuthal Equal Area",       // 26
    "Equidistant Cylindrical",           // 27
    "Lambert Cylindrical Equal Area",    // 28
    "Modified Polyconical",              // 29
    "Lambert Azimuthal Equal Area",      // 30
    "Transverse Mercator",               // 31
    "Pulkovo63",                         // 32
    "LatitudeLongitude",                 // 33
    "Miller Cylindrical",                // 34
    "World Mercator",                    // 35
    "Mercator_2SP",                      // 36
    "ModifiedAzimutalEquidistant",       // 37
    "AzimutalEquidistantGuam",           // 38
    "Double Stereographic",              // 39
    nullptr,                             // 40
};

// Each entry is a sum of kParm bits. Kind 17 has 0x73 = 0x40 + 0x20 + 0x10 + 0x02 + 0x01: scale
// factor, false northing, false easting, main point parallel and axis meridian, but neither main
// parallel. Kinds 0 and 3 use none of the fields.
const int ProjectionParametersFlags[ProjectionKindCount] = {
    0x00, 0x01, 0x3F, 0x00, 0x33, 0x73, 0x37, 0x33, 0x37, 0x31,  // 0..9
    0x31, 0x31, 0x31, 0x31, 0x31, 0x33, 0x31, 0x73, 0x31, 0x31,  // 10..19
    0x3F, 0x3F, 0x3F, 0x37, 0x33, 0x31, 0x31, 0x35, 0x35, 0x3F,  // 20..29
    0x33, 0x35, 0x31, 0x33, 0x31, 0x31, 0x37, 0x33, 0x33, 0x73,  // 30..39
    0x33,                                                        // 40
};

namespace {
// Tied to the row order of Spheroids; it must follow the WGS 84 row if that ever moves.
constexpr int kWgs84Row = 9;
// Rejects 0, negative numbers and kUserEllipsoid (1000), so the callers can index the table
// without a further check.
bool IsRow(int number) { return number >= 1 && number < SpheroidsCount; }
}  // namespace

// The result tells whether the fallback was taken: 7 returns 7, while 1000 returns 9. The
// structure is overwritten in both cases, so a caller holding user-defined parameters in it must
// not pass it here.
int GetEllipsoidParam(int number, ELLIPSOIDPARAM& ellipsoid) {
  int row = IsRow(number) ? number : kWgs84Row;
  ellipsoid.SemiMajorAxis = Spheroids[row].A;
  // The field receives the flattening itself, about 0.00335 for WGS 84, not 298.257.
  ellipsoid.InverseFlattening = Spheroids[row].F;
  return row;
}

int GetEllipsoidEPSGCode(int number) {
  return IsRow(number) ? static_cast<int>(Spheroids[number].EPSGCode) : 0;
}

int GetEllipsoidByEPSGCode(int code) {
  // Without this test a code of 0 would match row 3, the first row that has no code.
  if (code <= 0) return 0;
  // Starting at 1 makes 7024 give row 1 rather than its copy in row 0. For a repeated code the
  // lower row wins: 7054 gives 10, never 47.
  for (int row = 1; row < SpheroidsCount; ++row)
    if (Spheroids[row].EPSGCode == code) return row;
  return 0;
}

int GetEllipsoidNameByNumber(int language, int number, char* buffer, int length) {
  // The number is tested before the buffer, so a bad number leaves the buffer untouched.
  if (!IsRow(number)) return 0;
  // With no room for text the call still reports that the number exists, so it can serve as a
  // plain check.
  if (!buffer || length < 1) return 1;
  const SPHEROID& row = Spheroids[number];
  // The Russian names are stored as UTF-8 and reach the ANSI code page through UTF-16. Rows
  // without one, such as WGS 84, fall back to the English name even for language 2.
  std::string name = (language == 2 && row.NameRus) ? Utf16ToAnsi(Utf8ToUtf16(row.NameRus)) : row.Name;
  CopyToBuffer(buffer, static_cast<size_t>(length), name);
  return 1;
}

// Returns a pointer to static text, never null; the caller must not free it.
const char* GetEllipsoidName(int number) { return IsRow(number) ? Spheroids[number].Name : ""; }

// The fraction is dropped, not rounded: row 23 (6377340.189) gives 6377340. Use GetEllipsoidParam
// for calculations.
int GetSemiMajorAxis(int number) { return IsRow(number) ? static_cast<int>(Spheroids[number].A) : 0; }

int GetInverseFlattening(int number) {
  // The sphere in row 45 has a flattening of 0 and leaves here, which avoids a division by zero. A
  // result of 0 therefore means either a sphere or an unknown number.
  if (!IsRow(number) || !(Spheroids[number].F > 0)) return 0;
  return static_cast<int>(1.0 / Spheroids[number].F);
}

// Only the English names are searched, and there is no WGS 84 fallback as in GetEllipsoidParam: on
// 0 the structure keeps its previous contents. "wgs 84" gives 9 and fills in 6378137 with its
// flattening.
int FindSpheroid(const char* name, ELLIPSOIDPARAM* ellipsoid) {
  if (!name) return 0;
  for (int row = 1; row < SpheroidsCount; ++row) {
    if (!EqualNoCase(Spheroids[row].Name, name)) continue;
    if (ellipsoid) {
      ellipsoid->SemiMajorAxis = Spheroids[row].A;
      ellipsoid->InverseFlattening = Spheroids[row].F;
    }
    return row;
  }
  return 0;
}

}  // namespace kst
