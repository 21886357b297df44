/*
 * Fills, completes, checks and compares map registers, the records that say which projection a map
 * uses, and converts sheet corners between geodetic and plane coordinates. A register starts from
 * Reset or Clear, takes its projection from the per-type table or from another record, and is then
 * handed to a TTranslate for the coordinate work. Corners, dates and nomenclature lie in the
 * member List, which PrepareRegister and the two Define methods work on in place. Angles are in
 * radians, except inside the zone calculations, which use degrees.
 */
#include "geodesy/kst_register.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "geodesy/kst_translate.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"

namespace kst {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

// Integer part for zone arithmetic, bounded for NaN and huge values.
long long Truncate(double value) {
  // A NaN is not equal to itself. The cast below is undefined for values that long long cannot
  // hold, which the 1e15 limits exclude.
  if (!(value == value)) return 0;
  if (value > 1e15) return 1000000000000000LL;
  if (value < -1e15) return -1000000000000000LL;
  return static_cast<long long>(value);
}

bool Within(double value, double bound) { return value >= -bound && value <= bound; }

// Absolute difference of two angles; a difference of a full turn counts as 0.
double TurnDifference(double a, double b) {
  // Pi and -pi lie a full turn apart and give 0. Only one turn is folded: angles two turns apart
  // still give 4 pi.
  double d = std::fabs(a - b);
  return std::fabs(d - kTwoPi) < 1e-6 ? 0 : d;
}

// Copies at most max characters of a text and terminates it.
void CopyName(WCHAR* target, const WCHAR* source, size_t max) {
  // target needs room for max + 1 characters, and the texts must not overlap, which memcpy does
  // not allow.
  size_t n = WideLength(source, max);
  std::memcpy(target, source, n * sizeof(WCHAR));
  target[n] = 0;
}

// Projection of a map type; dataProjection -1 keeps the flag as it was.
struct TypeDefaults {
  // The rows of DefaultsOfType are filled by position, so the order of these fields is fixed by
  // them.
  int ellipsoid, height, projection, coordinateSystem, frame;
  double scaleFactor, falseEasting;
  int dataProjection;
};

bool DefaultsOfType(int mapType, TypeDefaults& d) {
  switch (mapType) {
    case 1: d = {1, 1, 1, 1, 2, 1, 500000, -1}; return true;
    case 215: d = {1, 1, 1, 1, 3, 1, 0, -1}; return true;
    case 2:
    case 16: d = {9, 27, 33, 6, 3, 1, 0, 1}; return true;
    case 3: d = {1, 1, 3, 6, 3, 1, 0, 1}; return true;
    case 4: d = {1, 1, 1, 1, 3, 1, 0, -1}; return true;
    case 6: d = {1, 1, 3, 6, 3, 1, 0, -1}; return true;
    case 7: d = {9, 1, 8, 6, 3, 1, 0, 1}; return true;
    case 8: d = {1, 1, 3, 6, 2, 1, 0, -1}; return true;
    case 9: d = {1, 1, 16, 6, 3, 1, 0, 1}; return true;
    case 10: d = {5, 27, 17, 2, 2, 0.9996, 500000, -1}; return true;
    case 11:
    case 12: d = {9, 27, 17, 2, 2, 0.9996, 500000, -1}; return true;
    case 15: d = {9, 1, 17, 2, 2, 1, 0, -1}; return true;
    case 218: d = {9, 1, 17, 4, 3, 0.9996, 0, -1}; return true;
    case 13:
    case 18: d = {1, 1, 1, 5, 3, 1, 0, 1}; return true;
    case 14: d = {1, 25, 1, 9, 2, 1, 500000, -1}; return true;
    case 216: d = {1, 25, 1, 9, 3, 1, 0, -1}; return true;
    case 17: d = {9, 27, 34, 6, 3, 1, 0, 1}; return true;
    case 19: d = {45, 27, 35, 6, 3, 1, 0, 1}; return true;
    case 20: d = {9, 27, 36, 6, 3, 1, 0, 1}; return true;
    case 21: d = {46, 25, 1, 10, 2, 1, 500000, -1}; return true;
    case 22:
    case 23: d = {9, 27, 17, 2, 2, mapType == 22 ? 0.9996 : 0.9999, 500000, 1}; return true;
    default: return false;
  }
}
}  // namespace

// ---- TListRegister ----

void TListRegister::Clear() {
  std::memset(static_cast<LISTREGISTER*>(this), 0, sizeof(LISTREGISTER));
  Length = sizeof(LISTREGISTER);
  Flag1 = Flag2 = 1;
  SystDate(Date1, sizeof Date1);
  SystDate(Date2, sizeof Date2);
}

int TListRegister::RightAngleCordinames(COORDINATES* X, COORDINATES* Y) {
  if (!X || !Y) return 0;
  X1 = X->Value[0], X2 = X->Value[1], X3 = X->Value[2], X4 = X->Value[3];
  Y1 = Y->Value[0], Y2 = Y->Value[1], Y3 = Y->Value[2], Y4 = Y->Value[3];
  return 1;
}

namespace {
// Corner 1 is low in x and y, 2 high in x only, 3 high in both, 4 high in y only: (0,0), (10,0),
// (10,10), (0,10) gives 1. Corners on the same side are not compared with each other, so a
// slightly turned sheet passes too: (0,0), (10,1), (11,11), (1,10) gives 1. The comparisons are
// strict, so zeroed corners give 0.
int IsFrame(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  return x1 < x2 && x1 < x3 && x2 > x4 && x3 > x4 && y1 < y3 && y1 < y4 && y3 > y2 && y4 > y2;
}
}  // namespace

int TListRegister::CheckRightAngle() const { return IsFrame(X1, Y1, X2, Y2, X3, Y3, X4, Y4); }
int TListRegister::CheckGeodetic() const { return IsFrame(B1, L1, B2, L2, B3, L3, B4, L4); }

const char* TListRegister::SystDate(char* buffer, int size) {
  if (!buffer || size < 10) return "";
  SYSTEMTIME now{};
  GetSystemTime(now);
  std::snprintf(buffer, size, "%08ld", long(now.wYear) * 10000 + now.wMonth * 100 + now.wDay);
  return buffer;
}

// ---- TMapRegister ----

TMapRegister::TMapRegister() { Reset(); }

// The values repeat the row of type 16 in DefaultsOfType and have to follow it. Assigning through
// the base reference zeroes only the record, so List, Names and MapName are reset one by one.
void TMapRegister::Reset() {
  MAPREGISTEREX& r = *this;
  r = MAPREGISTEREX{};
  Length = sizeof(MAPREGISTEREX);
  Scale = 2000;
  MapType = 16;
  MaterialProjection = 33;
  EllipsoideKind = 9;
  HeightSystem = 27;
  CoordinateSystem = 6;
  FrameKind = 3;
  RealPlace = 1;
  DataProjection = 1;
  DeviceCapability = -3;
  ScaleFactor = 1;
  List.Clear();
  Names = SHEETNAMES{};
  MapName[0] = 0;
}

// Takes over the record only: the sheet data in List starts afresh, even on self-assignment, while
// Names and MapName stay.
TMapRegister& TMapRegister::operator=(const MAPREGISTEREX& reg) {
  if (&reg != static_cast<MAPREGISTEREX*>(this)) static_cast<MAPREGISTEREX&>(*this) = reg;
  List.Clear();
  return *this;
}

void TMapRegister::Clear(int mapType) {
  MAPREGISTEREX& r = *this;
  r = MAPREGISTEREX{};
  Length = sizeof(MAPREGISTEREX);
  Scale = 2000;
  MapType = mapType;
  RealPlace = 1;
  RegisterFromMapType(mapType);
  DeviceCapability = -3;
  List.Clear();
  Names = SHEETNAMES{};
  MapName[0] = 0;
}

// Wipes the parallels, axis meridian and false offsets before applying the type, so values worth
// keeping have to be set again after the call.
void TMapRegister::RegisterFromMapType(MAPREGISTEREX& reg, int mapType) {
  reg.FirstMainParallel = reg.SecondMainParallel = reg.AxisMeridian = reg.MainPointParallel = 0;
  reg.FalseEasting = reg.FalseNorthing = 0;
  reg.ScaleFactor = 1;
  reg.MapType = mapType;
  TypeDefaults d{};
  if (!DefaultsOfType(mapType, d)) {
    // A type without a row, such as 5, gets -1 for ellipsoid, height system and projection, and
    // coordinate system 4. Its number is kept, except that 0 is stored as -1.
    d = {-1, -1, -1, 4, 3, 1, 0, 0};
    if (mapType == 0) reg.MapType = -1;
  }
  reg.EllipsoideKind = d.ellipsoid;
  reg.HeightSystem = d.height;
  reg.MaterialProjection = d.projection;
  reg.CoordinateSystem = d.coordinateSystem;
  reg.FrameKind = d.frame;
  reg.ScaleFactor = d.scaleFactor;
  reg.FalseEasting = d.falseEasting;
  if (d.dataProjection >= 0) reg.DataProjection = d.dataProjection;
  switch (mapType) {
    case 7:
    case 20:
      reg.FirstMainParallel = 0.4562290664713178;  // 26.14 degrees
      break;
    case 13:
    case 18:
      reg.ZoneNumber = 1;
      // For type 13, CalcZoneByL reads the zone width back from this field.
      reg.SecondMainParallel = 0.05235987755982988;  // zone width 3 degrees
      break;
    case 22:
      reg.AxisMeridian = 1.8325957145940461;  // 105 degrees
      break;
    case 23:
      reg.AxisMeridian = 1.780235837034216;  // 102 degrees
      break;
    default:
      break;
  }
}

void TMapRegister::RegisterFromData(MAPREGISTEREX* reg, LISTREGISTER* list, SHEETNAMES* names, const WCHAR* name) {
  // A call with this very record does nothing at all, not even with the other arguments.
  if (reg == static_cast<MAPREGISTEREX*>(this)) return;
  // The caller's records may live inside this object: take copies first.
  MAPREGISTEREX regCopy{};
  LISTREGISTER listCopy{};
  SHEETNAMES namesCopy{};
  WCHAR nameCopy[260] = {};
  if (reg) regCopy = *reg;
  if (list) listCopy = *list;
  if (names) namesCopy = *names;
  if (name) CopyName(nameCopy, name, 259);
  Reset();
  if (reg) static_cast<MAPREGISTEREX&>(*this) = regCopy;
  if (list) static_cast<LISTREGISTER&>(List) = listCopy;
  if (names) Names = namesCopy;
  if (name) {
    CopyName(MapName, nameCopy, 259);
    // Tested after the record is copied in, so RealPlace is the caller's; without a record, Reset
    // has made it 1. Sheet names passed in take precedence over the map name.
    if (RealPlace >= 1 && !names) {
      CopyName(Names.Name1, nameCopy, 231);
      CopyName(Names.Name2, nameCopy, 231);
    }
  }
}

void TMapRegister::SetMapName(const WCHAR* name) {
  if (!name) return;
  WCHAR copy[260];
  // The name may be MapName or one of the sheet names itself, so it is copied out first; CopyName
  // cannot take overlapping texts.
  CopyName(copy, name, 259);
  CopyName(MapName, copy, 259);
  if (RealPlace >= 1) {
    CopyName(Names.Name1, copy, 231);
    CopyName(Names.Name2, copy, 231);
  }
}

void TMapRegister::SetMapName(const char* name) {
  if (!name) return;
  WCHAR wide[260];
  CopyToWideBuffer(wide, sizeof wide, AnsiToUtf16(name));
  SetMapName(wide);
}

// Zone number, scale, units, frame kind and the sheet data stay as they were.
void TMapRegister::SetProjection(MAPREGISTEREX* reg) {
  if (!reg) return;
  EPSGCode = reg->EPSGCode;
  EllipsoideKind = reg->EllipsoideKind;
  HeightSystem = reg->HeightSystem;
  MaterialProjection = reg->MaterialProjection;
  CoordinateSystem = reg->CoordinateSystem;
  MapType = reg->MapType;
  FirstMainParallel = reg->FirstMainParallel;
  SecondMainParallel = reg->SecondMainParallel;
  AxisMeridian = reg->AxisMeridian;
  MainPointParallel = reg->MainPointParallel;
  PoleLatitude = reg->PoleLatitude;
  PoleLongitude = reg->PoleLongitude;
  FalseEasting = reg->FalseEasting;
  FalseNorthing = reg->FalseNorthing;
  ScaleFactor = reg->ScaleFactor;
}

void TMapRegister::FillMapRegister(MAPREGISTEREX* reg, int epsgCode) {
  if (!reg) return;
  reg->Length = sizeof(MAPREGISTEREX);
  if (reg->Scale < 1) reg->Scale = 1;
  // The case for projection -1 below puts -1 back, so 1000 remains only with other projection
  // kinds.
  if (reg->EllipsoideKind < 1) reg->EllipsoideKind = 1000;
  if (reg->HeightSystem < 1) reg->HeightSystem = 27;
  if (reg->PlaneUnit < 1) reg->PlaneUnit = 0;
  if (reg->HeightUnit < 1) reg->HeightUnit = 0;
  if (reg->FrameKind < 1) reg->FrameKind = 3;
  switch (reg->MaterialProjection) {
    case 33:
      reg->MapType = 16;
      reg->CoordinateSystem = 7;
      reg->ScaleFactor = 1;
      break;
    case 17:
      // Type 11 needs ellipsoid 9, no false northing and a false easting of exactly 500000; with a
      // false northing of 10000000 the type is 15. The scale factor has no say.
      reg->MapType =
          reg->EllipsoideKind == 9 && reg->FalseNorthing == 0 && reg->FalseEasting == 500000 ? 11 : 15;
      reg->CoordinateSystem = 2;
      break;
    case -1:
      reg->MapType = 5;
      reg->CoordinateSystem = 4;
      reg->EllipsoideKind = -1;
      break;
    default:
      reg->MapType = 2;
      reg->CoordinateSystem = 6;
      break;
  }
  reg->DeviceCapability = -1;
  reg->DataProjection = 1;
  reg->RealPlace = 1;
  reg->EPSGCode = epsgCode;
}

// Gives 1 when the angles that matter for the projection kind are in range. Types 5 and below 1
// pass without a check, a NaN fails in Within, and a kind without a case gives 0.
int TMapRegister::TestConstProjection() const {
  if (MapType == 5 || MapType < 1) return 1;
  // The axis meridian may lie up to three turns from zero for this kind, against one turn for the
  // others.
  if (MaterialProjection == 17) return Within(AxisMeridian, 6 * kPi) ? 1 : 0;
  bool axis = Within(AxisMeridian, kTwoPi);
  bool first = Within(FirstMainParallel, kHalfPi);
  bool second = Within(SecondMainParallel, kHalfPi);
  bool point = Within(MainPointParallel, kHalfPi);
  switch (MaterialProjection) {
    case 1: case 15: case 32: case 33: case 34: case 35:
      return axis;
    case 5: case 39: case 40:
      return axis && point;
    case 6: case 8: case 13: case 23: case 36:
      return axis && first && point;
    case 2: case 3: case 4: case 16: case 18: case 19: case 20: case 21: case 22:
    case 24: case 25: case 26: case 27: case 28: case 30: case 31: case 37: case 38:
      return axis && second && first && point;
    case 29:
      return axis && second && first && point && FirstMainParallel != SecondMainParallel;
    default:
      return 0;
  }
}

// Returns 1 for a difference and 0 for a match; 0 also comes back when there is nothing to
// compare, that is for a null register or a type of 5 or below 1. m holds the angular difference
// that is judged near the end.
int TMapRegister::CompareProjection(MAPREGISTEREX* other) const {
  if (!other) return 0;
  if (MapType == 5 || MapType < 1 || other->MapType == 5 || other->MapType < 1) return 0;
  double m = TurnDifference(AxisMeridian, other->AxisMeridian);
  // Once the axes agree to 1e-5, m takes the difference of the parallels instead. First parallels
  // 0.5 and 0.6 give m = 0.1 and so a result of 1; matching ones leave the decision to the second
  // parallels. Types 1, 14 and 21 keep the axis difference.
  if (MapType != 1 && MapType != 14 && MapType != 21 && m < 1e-5) {
    double d = std::fabs(FirstMainParallel - other->FirstMainParallel);
    if (d < 1e-5 || TurnDifference(FirstMainParallel, other->FirstMainParallel) == 0)
      m = TurnDifference(SecondMainParallel, other->SecondMainParallel);
    else
      m = d;
  }
  // For type 13 the difference of the pole longitudes replaces whatever m held.
  if (MapType == 13) {
    double d = std::fabs(PoleLongitude - other->PoleLongitude);
    if (d > 1e-5) return 1;
    m = d;
  }
  int mine = MapType, theirs = other->MapType;
  // A pair of 11 and 12 counts as one type. Both become 12, which also subjects the pair to the
  // zone sign test below.
  if (mine != theirs && (mine == 11 || mine == 12) && (theirs == 11 || theirs == 12)) mine = theirs = 12;
  if (mine != theirs) return 1;
  // The negated form makes a NaN count as a difference.
  if (!(m <= 1e-6)) return 1;
  if (MaterialProjection != other->MaterialProjection || EllipsoideKind != other->EllipsoideKind) return 1;
  if ((mine == 12 || mine == 15) && ((ZoneNumber < 0) != (other->ZoneNumber < 0))) return 1;
  return 0;
}

int TMapRegister::SetUpTranslate(TTranslate& translate) {
  // The transformer may complete the record it is given; the register
  // itself stays as it is.
  MAPREGISTEREX copy = *this;
  return translate.SetProjection(&copy);
}

// A given transformer is used as it is, without a check that it matches this register. own belongs
// to the caller and must outlive the returned pointer; null means that the setup failed.
TTranslate* TMapRegister::OrOwnTranslate(TTranslate* given, TTranslate& own) {
  if (given) return given;
  return SetUpTranslate(own) ? &own : nullptr;
}

// Types other than 1, 14 and 15 pass unchanged. With usePlaneCorners set and an axis meridian
// present, the plane corners are computed from the geodetic ones; otherwise types 1 and 14 are
// rebuilt from the nomenclature and 15 is left alone.
int TMapRegister::PrepareRegister(int usePlaneCorners) {
  if (Length != static_cast<int>(sizeof(MAPREGISTEREX))) return 0;
  if (MapType != 1 && MapType != 14 && MapType != 15) return 1;
  if (usePlaneCorners != 0 && AxisMeridian != 0) {
    // Has to come before DefinePlaneByGeodesic, which sets up its transformer from a copy of the
    // register.
    if (MapType == 14) CoordinateSystem = 9;
    const double corners[8] = {List.B1, List.L1, List.B2, List.L2, List.B3, List.L3, List.B4, List.L4};
    bool allZero = true;
    for (double v : corners) allZero = allZero && v == 0;
    if (allZero) return 0;
    return DefinePlaneByGeodesic();
  }
  if (MapType == 15) return 1;
  // Rebuilt from the sheet's nomenclature and the map's scale.
  RegisterFromMapType(MapType);
  // The extra zero byte ends the text even when the nomenclature fills its whole field.
  char name[sizeof List.Nomenclature + 1] = {};
  std::memcpy(name, List.Nomenclature, sizeof List.Nomenclature);
  return TopographicChartSheet(name, Scale);
}

int TMapRegister::DefinePlaneByGeodesic() {
  TTranslate t;
  if (!SetUpTranslate(t)) return 0;
  t.BL2XY(List.B1, List.L1, List.X1, List.Y1);
  t.BL2XY(List.B2, List.L2, List.X2, List.Y2);
  t.BL2XY(List.B3, List.L3, List.X3, List.Y3);
  t.BL2XY(List.B4, List.L4, List.X4, List.Y4);
  return 1;
}

int TMapRegister::DefineGeodesicByPlane() {
  TTranslate t;
  if (!SetUpTranslate(t)) return 0;
  t.XY2BL(List.X1, List.Y1, List.B1, List.L1);
  t.XY2BL(List.X2, List.Y2, List.B2, List.L2);
  t.XY2BL(List.X3, List.Y3, List.B3, List.L3);
  t.XY2BL(List.X4, List.Y4, List.B4, List.L4);
  return 1;
}

int TMapRegister::GeodeticToRightAngle(COORDINATES* B, COORDINATES* L, COORDINATES* X, COORDINATES* Y,
                                       TTranslate* translate) {
  if (!B || !L || !X || !Y) return 0;
  TTranslate own;
  if (!(translate = OrOwnTranslate(translate, own))) return 0;
  // The inputs are copied, so the result arrays may be the same objects as the input arrays.
  const COORDINATES b = *B, l = *L;
  for (int i = 0; i < 4; i++) translate->BL2XY(b.Value[i], l.Value[i], X->Value[i], Y->Value[i]);
  return 1;
}

int TMapRegister::RightAngleToGeodetic(COORDINATES* X, COORDINATES* Y, COORDINATES* B, COORDINATES* L,
                                       TTranslate* translate) {
  if (!B || !L || !X || !Y) return 0;
  TTranslate own;
  if (!(translate = OrOwnTranslate(translate, own))) return 0;
  const COORDINATES x = *X, y = *Y;
  for (int i = 0; i < 4; i++) translate->XY2BL(x.Value[i], y.Value[i], B->Value[i], L->Value[i]);
  return 1;
}

// Sine of the mean latitude of corners 1 and 2 times the distance of the mean longitude of corners
// 1 and 4 from the axis. Latitudes 0.9 and 1.0, longitudes 0.50 and 0.60 and axis 0.52 give
// sin(0.95) * 0.03, about 0.0244 rad.
double TMapRegister::GridConvergence(COORDINATES* B, COORDINATES* L, double axisMeridian) {
  if (!B || !L) return 0;
  return std::sin((B->Value[0] + B->Value[1]) / 2) * ((L->Value[0] + L->Value[3]) / 2 - axisMeridian);
}

// Counts zones from the western edge of zone 1. For type 11 and 39 degrees the edge is 180, so 39
// becomes 399 and (399 - 180) / 6 = 36.5 gives zone 37; with the default axis of 3 degrees the
// edge is 0 and the same longitude gives zone 7. Type 13 may bring its own first axis and a width
// of 3 degrees.
int TMapRegister::CalcZoneByL(double longitude) const {
  double width = 6, axis1 = 3;
  if (MapType == 10 || MapType == 11 || MapType == 12) {
    axis1 = 183;
  } else if (MapType == 13) {
    if (FirstMainParallel > 0) axis1 = FirstMainParallel * kDegPerRad;
    if (SecondMainParallel > 0 && SecondMainParallel < 5 * kRadPerDeg) width = 3;
  }
  double ld = longitude * kDegPerRad;
  double start = axis1 - width / 2;
  if (ld < start) ld += 360;
  return static_cast<int>(Truncate((ld - start) / width) + 1);
}

// Centre of the six-degree zone around a longitude: 40 degrees gives 39, and -40 gives -39, as
// truncation goes towards zero and the 3 is then taken away. The epsilon moves a longitude just
// short of a zone edge, such as 41.99999, into the next zone outwards. Longitude 0 takes the
// second branch and gives -3 degrees.
double TMapRegister::CalcAxisMeridian(double longitude) {
  constexpr double kEpsilon = 1e-6 * kDegPerRad;
  double ld = longitude * kDegPerRad;
  double axis = longitude > 0 ? Truncate((ld + kEpsilon) / 6) * 6 + 3 : Truncate((ld - kEpsilon) / 6) * 6 - 3;
  return axis * kRadPerDeg;
}

// Midpoint of the longitudes of the opposite corners 1 and 3.
double TMapRegister::CalcAxisMeridian(COORDINATES* L) {
  if (!L) return 0;
  return L->Value[0] + (L->Value[2] - L->Value[0]) / 2;
}

// An axis already set must agree with the middle of the sheet when both are rounded to 1e-8 rad,
// or the result is 0 and nothing changes. Only types 1 and 14 store the middle; the others just
// get the check.
int TMapRegister::SetAxisMeridian(COORDINATES* L) {
  if (!L) return 0;
  double middle = CalcAxisMeridian(L);
  auto rounded = [](double v) { return Truncate(v * 1e8 + 0.5); };
  if (AxisMeridian != 0 && rounded(AxisMeridian) != rounded(middle)) return 0;
  if (MapType == 1 || MapType == 14) AxisMeridian = middle;
  return 1;
}

// 10800 is 180 * 60 and 648000 is 180 * 3600, the minutes and seconds in pi radians.
double TMapRegister::MinuteToRadian(double minutes) { return minutes * kPi / 10800; }
double TMapRegister::SecondToRadian(double seconds) { return seconds * kPi / 648000; }

// The cast selects the overload for the plain record. The caller's own register is handed over
// here, not a copy as in SetUpTranslate.
int TTranslate::SetProjection(TMapRegister& reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                              LOCALTRANSFORM* local) {
  return SetProjection(static_cast<MAPREGISTEREX*>(&reg), datum, ellipsoid, localKind, local);
}

}  // namespace kst
