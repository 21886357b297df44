/*
 * Recognises a coordinate system by its numbers and gives its EPSG code, or 0 when some check
 * fails. GetVelCSEPSGCode branches on the projection kind; transverse Mercator registers go on to
 * a split by scale factor into UTM and Gauss-Krüger, each of which builds the code from a zone
 * number. PreciseTransverseMercatorMapRegister makes much the same zone checks but writes the
 * result into the register. The recognisers accept null records, so the functions above them pass
 * ellipsoid and datum on untested.
 */
#include "geodesy/kst_epsgcode.h"

#include <cmath>

#include "foundation/kst_catalogue.h"
#include "geodesy/kst_datum.h"
#include "geodesy/kst_tables.h"

namespace kst {
namespace {

// Absolute, not relative: doubles near 6378245 lie about 9e-10 apart, so for an axis or a large
// offset this asks for equality, while flattenings and radians get real slack.
constexpr double kTolerance = 1e-12;
constexpr double kPi = 3.14159265358979323846;
constexpr double kKrassowskyA = 6378245, kKrassowskyF = 0.003352329869259135;
constexpr double kWgs84A = 6378137, kWgs84F = 0.0033528106647474805;
constexpr int kKrassowsky = 1, kWgs84 = 9;

// A NaN on either side compares false and so never matches.
bool Near(double a, double b, double tolerance = kTolerance) { return std::fabs(a - b) <= tolerance; }

// The same kind and the same seven values.
bool DatumIs(const DATUMPARAM* d, const DATUMPARAM& s) {
  // The kind must agree too: equal shifts under another Count are a different datum.
  return d && d->Count == s.Count && Near(d->DX, s.DX) && Near(d->DY, s.DY) && Near(d->DZ, s.DZ) &&
         Near(d->RX, s.RX) && Near(d->RY, s.RY) && Near(d->RZ, s.RZ) && Near(d->M, s.M);
}

// The whole degree d of a meridian, or false when L is no whole degree.
bool WholeDegree(double L, double& d) {
  // The range test comes first because one added turn is enough only from -pi up: -177 degrees
  // becomes 183.
  if (!(L >= -kPi) || !(L <= 2 * kPi)) return false;  // also refuses NaN
  if (L < 0) L += 2 * kPi;
  const double degrees = L * 180 / kPi;
  d = std::round(degrees);
  return std::fabs(degrees - d) <= 1e-7;
}

int ZoneOfDegree(double d) { return static_cast<int>(std::round((d + 3) / 6)); }

// The UTM zone of a six-degree zone counted from Greenwich.
int UtmZone(int n) { return n < 31 ? n + 30 : n - 30; }

// The easting may carry the zone number in its millions: zone 7 accepts 500000 or 7500000.
bool FalseEastingOfZone(double falseEasting, int n) {
  return Near(falseEasting, 500000) || Near(falseEasting, n * 1000000.0 + 500000);
}

}  // namespace

// Despite its name, the field is compared with the flattening itself, about 0.00335; a record
// holding 298.3 is not recognised.
bool IsEllipsoidKrassowsky(const ELLIPSOIDPARAM* e) {
  return e && Near(e->SemiMajorAxis, kKrassowskyA) && Near(e->InverseFlattening, kKrassowskyF);
}

bool IsEllipsoidWGS84(const ELLIPSOIDPARAM* e) {
  return e && Near(e->SemiMajorAxis, kWgs84A) && Near(e->InverseFlattening, kWgs84F);
}

bool IsEllipsoidWGS84Sphere(const ELLIPSOIDPARAM* e) {
  return e && Near(e->SemiMajorAxis, kWgs84A) && e->InverseFlattening == 0;
}

bool IsDatumWGS84(const DATUMPARAM* d) {
  return d && (d->Count == 0 || d->Count == 7) && d->DX == 0 && d->DY == 0 && d->DZ == 0 && d->RX == 0 &&
         d->RY == 0 && d->RZ == 0 && d->M == 0;
}

bool IsDatumSK42(const DATUMPARAM* d) { return DatumIs(d, kDatumSk42Sgs) || DatumIs(d, kDatumSk42); }

bool IsDatumSK95(const DATUMPARAM* d) { return DatumIs(d, kDatumSk95Sgs) || DatumIs(d, kDatumSk95); }

int GetZoneNumFromGreenwich(double L) {
  double d = 0;
  return WholeDegree(L, d) ? ZoneOfDegree(d) : 0;
}

int CheckTransverseMercatorAxisMeridian(double L) {
  double d = 0;
  // The exact comparison holds because d is already rounded: 39 gives zone 7 and axis 39, a match;
  // 40 also gives zone 7, but 39 is not 40.
  return WholeDegree(L, d) && 6 * ZoneOfDegree(d) - 3 == d ? 1 : 0;
}

int GetLatLonEPSGCode(const ELLIPSOIDPARAM* ellipsoid, const DATUMPARAM* datum) {
  if (IsEllipsoidWGS84(ellipsoid) && IsDatumWGS84(datum)) return 4326;
  if (IsEllipsoidKrassowsky(ellipsoid)) {
    if (IsDatumSK42(datum)) return 4284;
    if (IsDatumSK95(datum)) return 4200;
  }
  return 0;
}

// Scale factor, origin latitude and zone axis are not tested here; GetTransverseMercatorEPSGCode
// does that before it calls.
int GetUTMEPSGCode(const MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid, const DATUMPARAM* datum) {
  if (!reg || !Near(reg->FalseEasting, 500000, 1e-10) || !IsEllipsoidWGS84(ellipsoid) || !IsDatumWGS84(datum))
    return 0;
  const int n = GetZoneNumFromGreenwich(reg->AxisMeridian);
  if (n == 0) return 0;
  // The false northing tells the hemisphere: axis 39 is zone 7 from Greenwich, UTM zone 37, so
  // 32637 north or 32737 south.
  if (Near(reg->FalseNorthing, 0)) return 32600 + UtmZone(n);
  if (Near(reg->FalseNorthing, 10000000)) return 32700 + UtmZone(n);
  return 0;
}

int GetGaussKrugerEPSGCode(const MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid, const DATUMPARAM* datum) {
  if (!reg || !Near(reg->FalseNorthing, 0)) return 0;
  const int n = GetZoneNumFromGreenwich(reg->AxisMeridian);
  if (n == 0 || !FalseEastingOfZone(reg->FalseEasting, n) || !IsEllipsoidKrassowsky(ellipsoid)) return 0;
  // Zones outside the range have no code here. Zone 7 gives 28407 on SK-42 and 20007 on SK-95.
  if (IsDatumSK42(datum)) return n >= 2 && n <= 32 ? 28400 + n : 0;
  if (IsDatumSK95(datum)) return n >= 4 && n <= 32 ? 20000 + n : 0;
  return 0;
}

int GetTransverseMercatorEPSGCode(const MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid,
                                  const DATUMPARAM* datum) {
  if (!reg || !CheckTransverseMercatorAxisMeridian(reg->AxisMeridian) || !Near(reg->MainPointParallel, 0))
    return 0;
  if (Near(reg->ScaleFactor, 0.9996)) return GetUTMEPSGCode(reg, ellipsoid, datum);
  if (Near(reg->ScaleFactor, 1)) return GetGaussKrugerEPSGCode(reg, ellipsoid, datum);
  return 0;
}

int GetVelCSEPSGCode(const MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid, const DATUMPARAM* datum) {
  if (!reg) return 0;
  switch (reg->MaterialProjection) {
    // Both kinds share one path, since the scale factor and not the kind decides between
    // Gauss-Krüger and UTM.
    case 1:
    case 17:
      return GetTransverseMercatorEPSGCode(reg, ellipsoid, datum);
    case 33:
      return GetLatLonEPSGCode(ellipsoid, datum);
    case 34:
      return IsDatumWGS84(datum) ? 54003 : 0;
    case 35:
      // The one-parallel Mercator is the pseudo-Mercator 3857 only on the
      // WGS 84 sphere; on the WGS 84 ellipsoid it is the World Mercator.
      if (!IsDatumWGS84(datum)) return 0;
      if (IsEllipsoidWGS84Sphere(ellipsoid)) return 3857;
      return IsEllipsoidWGS84(ellipsoid) ? 3395 : 0;
    case 36:
      // Only on the equator as its standard parallel is it the World Mercator.
      return IsDatumWGS84(datum) && Near(reg->FirstMainParallel, 0) ? 3395 : 0;
    default:
      return 0;
  }
}

void PreciseTransverseMercatorMapRegister(MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid,
                                          const DATUMPARAM* datum) {
  // Only a register that is exactly a zone (axis on a zone axis, origin on
  // the equator) is named as one: a register off the zone axis keeps its
  // own axis instead of taking the zone's.
  if (!reg || !CheckTransverseMercatorAxisMeridian(reg->AxisMeridian) || !Near(reg->MainPointParallel, 0)) return;
  const int n = GetZoneNumFromGreenwich(reg->AxisMeridian);
  if (n == 0) return;
  if (Near(reg->ScaleFactor, 1)) {
    // Every check precedes the first write, so a refused register is never left half changed.
    if (!Near(reg->FalseNorthing, 0) || !FalseEastingOfZone(reg->FalseEasting, n) ||
        !IsEllipsoidKrassowsky(ellipsoid))
      return;
    const bool sk42 = IsDatumSK42(datum);
    if (!sk42 && !IsDatumSK95(datum)) return;
    reg->MaterialProjection = 1;
    // A zone prefix moves out of the easting: 7500000 becomes 500000 with ZoneNumber 7. No zone
    // range applies here, so a register may be refined and still have no EPSG code.
    reg->FalseEasting = 500000;
    reg->ZoneNumber = n;
    reg->EllipsoideKind = kKrassowsky;
    reg->MapType = sk42 ? 1 : 14;
    reg->CoordinateSystem = sk42 ? 1 : 9;
  } else if (Near(reg->ScaleFactor, 0.9996)) {
    if (!Near(reg->FalseEasting, 500000, 1e-10) ||
        !(Near(reg->FalseNorthing, 0) || Near(reg->FalseNorthing, 10000000)) || !IsEllipsoidWGS84(ellipsoid) ||
        !IsDatumWGS84(datum))
      return;
    // FalseNorthing is left alone, as it alone still tells a southern zone from a northern one.
    reg->MaterialProjection = 17;
    reg->MapType = 11;
    reg->CoordinateSystem = 2;
    reg->EllipsoideKind = kWgs84;
    reg->FalseEasting = 500000;
    // This is the UTM number, 37 for axis 39, where the Gauss-Krüger branch stores 7.
    reg->ZoneNumber = UtmZone(n);
  }
}

void SetEllipsoidKind(MAPREGISTEREX* reg, EPSGGEODSYS* system, ELLIPSOIDPARAM* ellipsoid) {
  if (!reg) return;
  // The EPSG code takes precedence; the ellipsoid's own values are consulted only when it yields
  // 0.
  int kind = system ? GetEllipsoidByEPSGCode(system->EllipsoidCode) : 0;
  if (kind == 0) {
    if (IsEllipsoidKrassowsky(ellipsoid))
      kind = kKrassowsky;
    else if (IsEllipsoidWGS84(ellipsoid))
      kind = kWgs84;
    else
      return;
  }
  reg->EllipsoideKind = kind;
  if (ellipsoid) GetEllipsoidParam(kind, *ellipsoid);
  if (system) GetEllipsoidNameByNumber(KestrumLanguageValue(), kind, system->EllipsoidName,
                                       static_cast<int>(sizeof system->EllipsoidName));
}

}  // namespace kst
