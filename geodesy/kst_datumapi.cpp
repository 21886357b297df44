// Datum conversions by name and the six-degree zone conversions, without a
// document.
#include <cmath>
#include <initializer_list>

#include "platform/kst_guard.h"
#include "geodesy/kst_datum.h"
#include "geodesy/kst_register.h"
#include "kstmap/datum.h"

namespace kst {
namespace {
// Exports datum and zone conversions that need no open map: the HMAP parameters are unnamed and
// unused. Modes runs the fixed transformations, while GaussKrugerZone and UtmZone set up a
// temporary TTranslate that PlaneToGeo and PlaneToPlane convert through. Results replace the input
// in place, so the same two variables may enter as B and L and leave as X and Y. Each zone
// conversion builds its own transformers, so no state passes from one call to the next.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kRadPerDeg = 0.017453292519943295;

// Runs fixed modes in turn on (B, L, H) in place; a null height is read as 0
// and not written. Points out of range come back limited.
int Modes(double* b, double* l, double* h, std::initializer_list<int> modes) {
  double B = *b, L = *l, H = h ? *h : 0;
  // The status of a mode is not looked at, so a limited point goes on into the next mode: B = 4
  // leaves the first one as pi/2 and the second starts from there.
  for (int mode : modes) ttrBL2BL7(B, L, H, &B, &L, &H, mode);
  *b = B;
  *l = L;
  if (h) *h = H;
  return 1;
}

// Zone 1 has its axis at 3 degrees and zone 7 at 39. The range is not checked here; the callers
// keep the zone within 1 to 60.
double GaussKrugerAxis(int zone) { return ((zone - 1) * 6 + 3) * kRadPerDeg; }

// A Gauss-Krüger system (map type 1) of a zone, on Krassowsky without datum.
void GaussKrugerZone(TTranslate& t, int zone) {
  TMapRegister reg(1);
  // The axis has to be in the register before SetProjection receives it.
  reg.AxisMeridian = GaussKrugerAxis(zone);
  t.SetProjection(reg);
}

// UTM on WGS 84 with the axis of a zone; eastings without the zone prefix.
void UtmZone(TTranslate& t, int zone) {
  TMapRegister reg(11);
  // Zone 1 lies at -177 degrees, zone 31 at 3 and zone 60 at 177, so these numbers are 30 away
  // from the Gauss-Krüger ones for the same strip.
  reg.AxisMeridian = (zone * 6.0 - 183) * kRadPerDeg;
  t.SetProjection(reg);
}

int ZoneOfLongitude(double L) {
  if (!std::isfinite(L)) return 1;
  double l = std::fmod(L, kTwoPi);
  if (l < 0) l += kTwoPi;
  // Six degrees are pi/30, so the quotient counts whole zones: 39 degrees gives 6.5 and zone 7.
  double i = std::floor(l * 30 / kPi);
  // The upper limit also catches a longitude that rounded up to a full turn, where i would be 60
  // and the zone 61.
  return i >= 59 ? 60 : static_cast<int>(i) + 1;
}

int Geo42ToPlaneByOwnZone(double* b, double* l) {
  TTranslate t;
  // The zone follows from the input longitude alone, so neighbours at 41.9 and 42.1 degrees land
  // in the planes of zones 7 and 8.
  GaussKrugerZone(t, ZoneOfLongitude(*l));
  double X = 0, Y = 0;
  t.BL2XY_GK(*b, *l, &X, &Y);
  *b = X;
  *l = Y;
  return 1;
}

// Plane coordinates of one system to geodetic (x receives B, y L), and on
// into the plane of another.
int PlaneToGeo(TTranslate& t, double* x, double* y) {
  double B = 0, L = 0;
  t.XY2BL(*x, *y, B, L);
  *x = B;
  *y = L;
  return 1;
}

int PlaneToPlane(TTranslate& from, TTranslate& to, double* x, double* y) {
  // Between the two calls x holds B and y holds L. No datum step is made, so both systems must
  // share one datum.
  PlaneToGeo(from, x, y);
  to.BL2XY(*x, *y, *x, *y);
  return 1;
}

int Geo42ToPlaneUtmNahrwan(double* b, double* l, double h) {
  double X = 0, Y = 0;
  // The point is replaced only on success; a failed datum step leaves b and l as they were.
  if (!ttrBL422XYNAHRWAN(*b, *l, h, &X, &Y)) return 0;
  *b = X;
  *l = Y;
  return 1;
}
}  // namespace
}  // namespace kst

using kst::Modes;

KST_API int mapGeo42ToGeoWGS84(HMAP, double* b, double* l) { return KST_TRY(0, b && l, Modes(b, l, nullptr, {1, 2})); }
KST_API int mapGeo42ToGeoWGS843D(HMAP, double* b, double* l, double* h) {
  return KST_TRY(0, b && l, Modes(b, l, h, {1, 2}));
}
KST_API void mapGeo42ToGeoWGS84Ex(double* b, double* l, double* h) { KST_TRY_VOID(b && l, Modes(b, l, h, {1, 2})); }
// The inverse path needs the inverse modes in reverse order: 5 to PZ-90, then 4 to SK-42.
KST_API int mapGeoWGS84ToGeo42(HMAP, double* b, double* l) { return KST_TRY(0, b && l, Modes(b, l, nullptr, {5, 4})); }
KST_API int mapGeoWGS84ToGeo423D(HMAP, double* b, double* l, double* h) {
  return KST_TRY(0, b && l, Modes(b, l, h, {5, 4}));
}
KST_API int mapGeoWGS84ToGeo42Ex(double* b, double* l, double* h) { return KST_TRY(0, b && l, Modes(b, l, h, {5, 4})); }
KST_API int mapGeo42ToGeoEP90(HMAP, double* b, double* l) { return KST_TRY(0, b && l, Modes(b, l, nullptr, {1})); }
KST_API int mapGeo42ToGeoEP903D(HMAP, double* b, double* l, double* h) { return KST_TRY(0, b && l, Modes(b, l, h, {1})); }
KST_API void mapGeo42ToGeoEP90Ex(double* b, double* l, double* h) { KST_TRY_VOID(b && l, Modes(b, l, h, {1})); }
KST_API int mapGeoEP90ToGeo42(HMAP, double* b, double* l) { return KST_TRY(0, b && l, Modes(b, l, nullptr, {4})); }
KST_API int mapGeoEP90ToGeo423D(HMAP, double* b, double* l, double* h) { return KST_TRY(0, b && l, Modes(b, l, h, {4})); }
KST_API void mapGeoEP90ToGeo42Ex(double* b, double* l, double* h) { KST_TRY_VOID(b && l, Modes(b, l, h, {4})); }
KST_API void mapGeoEP90ToGeoWGS843D(double* b, double* l, double* h) { KST_TRY_VOID(b && l, Modes(b, l, h, {2})); }
// SK-95 has modes of its own, 7 and 8, because its shifts and rotations differ from those of
// SK-42.
KST_API void mapGeo95ToGeoEP90Ex(double* b, double* l, double* h) { KST_TRY_VOID(b && l, Modes(b, l, h, {7})); }
KST_API void mapGeoEP90ToGeo95Ex(double* b, double* l, double* h) { KST_TRY_VOID(b && l, Modes(b, l, h, {8})); }
KST_API int mapGeoNahrwanToGeoWGS843D(double* b, double* l, double* h) {
  return KST_TRY(0, b && l, Modes(b, l, h, {6}));
}

KST_API int mapGeo42ToPlaneUTM3D(HMAP, double* b, double* l, double* h) {
  // A null height counts as 0, and the height is passed by value, so *h keeps its input.
  return KST_TRY(0, b && l, kst::Geo42ToPlaneUtmNahrwan(b, l, h ? *h : 0));
}
KST_API void mapGeo42ToPlaneUTMEx(double* b, double* l, double h) {
  KST_TRY_VOID(b && l, kst::Geo42ToPlaneUtmNahrwan(b, l, h));
}

KST_API int mapGeoWGS84ToPlane42(HMAP, double* b, double* l) {
  // The macro takes an expression, so the steps sit in a lambda that is called at once; its early
  // return becomes the function's result.
  return KST_TRY(0, b && l, [&] {
    constexpr double kMaxB = 1.5717963267948964, kMinL = -3.9269908169872414, kMaxL = 7.0685834705770345;
    // Written as a negated inside test so that a NaN, which fails every comparison, is rejected
    // too. The longitude may run from -225 to 405 degrees.
    if (!(*b >= -kMaxB && *b <= kMaxB && *l >= kMinL && *l <= kMaxL)) return 0;
    double h = 0;
    Modes(b, l, &h, {5, 4});
    return kst::Geo42ToPlaneByOwnZone(b, l);
  }());
}

KST_API double mapGetAxisMeridianByZone(int zone) {
  // The 0 cannot be mistaken for an axis, since those of valid zones run from 3 to 357 degrees.
  return zone >= 1 && zone <= 60 ? kst::GaussKrugerAxis(zone) : 0;
}

KST_API int mapGetZoneByMeridian(double longitude) { return kst::ZoneOfLongitude(longitude); }

KST_API int mapPlaneToPlaneByZone(int zoneFrom, int zoneTo, double* x, double* y) {
  // Nothing has to be converted, so this comes before the checks and equal zones give 1 even with
  // null pointers.
  if (zoneFrom == zoneTo) return 1;
  return KST_TRY(0, x && y && zoneFrom >= 1 && zoneFrom <= 60 && zoneTo >= 1 && zoneTo <= 60, [&] {
    kst::TTranslate from, to;
    kst::GaussKrugerZone(from, zoneFrom);
    kst::GaussKrugerZone(to, zoneTo);
    return kst::PlaneToPlane(from, to, x, y);
  }());
}

KST_API int mapPlaneToGeo42ByZone(int zone, double* x, double* y) {
  return KST_TRY(0, x && y, [&] {
    if (zone < 1) {
      double prefix = std::trunc(*y / 1000000);
      // Y = 7500000 gives prefix 7. The comparison is made on the double, so only a value from 1
      // to 60 is cast; a negative Y or a NaN ends in zone 1.
      zone = prefix >= 1 && prefix <= 60 ? static_cast<int>(prefix) : (prefix > 60 ? 60 : 1);
    }
    if (zone > 60) zone = 60;
    kst::TTranslate t;
    kst::GaussKrugerZone(t, zone);
    return kst::PlaneToGeo(t, x, y);
  }());
}

// Goes through the exported function, so its pointer check and zone rules hold here as well.
KST_API int mapPlane42ToGeo42ByZone(int zone, double* x, double* y) { return mapPlaneToGeo42ByZone(zone, x, y); }

KST_API int mapGeo42ToPlaneByOwnZone(double* b, double* l) {
  return KST_TRY(0, b && l, kst::Geo42ToPlaneByOwnZone(b, l));
}

KST_API int mapPlaneUTMToGeoWGS84ByZone(int zone, double* x, double* y) {
  return KST_TRY(0, x && y, [&] {
    kst::TTranslate t;
    // The zone is used as given: a prefix in Y is neither read nor removed, so Y must come without
    // one.
    kst::UtmZone(t, zone);
    return kst::PlaneToGeo(t, x, y);
  }());
}

KST_API int mapPlaneUTMToPlaneUTMByZone(int zoneFrom, int zoneTo, double* x, double* y) {
  return KST_TRY(0, x && y, [&] {
    kst::TTranslate from, to;
    kst::UtmZone(from, zoneFrom);
    kst::UtmZone(to, zoneTo);
    // Equal zones have no shortcut here and run through both projections. The resulting easting
    // carries no zone, so the caller must remember zoneTo.
    return kst::PlaneToPlane(from, to, x, y);
  }());
}
