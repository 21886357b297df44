// Exported datum conversions by name, default datum parameters and the
// six-degree zone conversions.
#include "geodesy/kst_datum.h"
#include "geodesy/kst_datum_zones.h"
#include "geodesy/kst_translate.h"
#include "platform/kst_guard.h"

using kst::ApplyDatumModes;

extern "C" {

// Offers datum changes and zone conversions as C functions that overwrite the caller's coordinates
// in place. A datum function is a list of mode numbers for ApplyDatumModes, which runs them left
// to right: {1, 2} goes from SK-42 through PZ-90 to WGS 84, and {5, 4} goes back. The plane and
// zone functions forward to their kst counterparts. Pointer conditions stand in the guard macros
// because the functions behind them dereference b, l, x and y unchecked.
KST_API int mapGeo42ToGeoWGS84(HMAP, double* b, double* l) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, nullptr, {1, 2}));
}
// The height stays out of the condition because a null h is legal: it is read as 0 and not
// written. A result of 1 does not prove that the point was in range.
KST_API int mapGeo42ToGeoWGS843D(HMAP, double* b, double* l, double* h) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, h, {1, 2}));
}
KST_API void mapGeo42ToGeoWGS84Ex(double* b, double* l, double* h) {
  KST_TRY_VOID(b && l, ApplyDatumModes(b, l, h, {1, 2}));
}
KST_API int mapGeoWGS84ToGeo42(HMAP, double* b, double* l) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, nullptr, {5, 4}));
}
KST_API int mapGeoWGS84ToGeo423D(HMAP, double* b, double* l, double* h) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, h, {5, 4}));
}
KST_API int mapGeoWGS84ToGeo42Ex(double* b, double* l, double* h) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, h, {5, 4}));
}
KST_API int mapGeo42ToGeoEP90(HMAP, double* b, double* l) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, nullptr, {1}));
}
KST_API int mapGeo42ToGeoEP903D(HMAP, double* b, double* l, double* h) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, h, {1}));
}
KST_API void mapGeo42ToGeoEP90Ex(double* b, double* l, double* h) { KST_TRY_VOID(b && l, ApplyDatumModes(b, l, h, {1})); }
KST_API int mapGeoEP90ToGeo42(HMAP, double* b, double* l) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, nullptr, {4}));
}
KST_API int mapGeoEP90ToGeo423D(HMAP, double* b, double* l, double* h) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, h, {4}));
}
KST_API void mapGeoEP90ToGeo42Ex(double* b, double* l, double* h) { KST_TRY_VOID(b && l, ApplyDatumModes(b, l, h, {4})); }
KST_API void mapGeoEP90ToGeoWGS843D(double* b, double* l, double* h) {
  KST_TRY_VOID(b && l, ApplyDatumModes(b, l, h, {2}));
}
KST_API void mapGeo95ToGeoEP90Ex(double* b, double* l, double* h) { KST_TRY_VOID(b && l, ApplyDatumModes(b, l, h, {7})); }
KST_API void mapGeoEP90ToGeo95Ex(double* b, double* l, double* h) { KST_TRY_VOID(b && l, ApplyDatumModes(b, l, h, {8})); }
KST_API int mapGeoNahrwanToGeoWGS843D(double* b, double* l, double* h) {
  return KST_TRY(0, b && l, ApplyDatumModes(b, l, h, {6}));
}

// The height only feeds the datum steps and *h is not updated. On success b receives X and l
// receives Y; on failure both keep their values.
KST_API int mapGeo42ToPlaneUTM3D(HMAP, double* b, double* l, double* h) {
  return KST_TRY(0, b && l, kst::Geo42ToPlaneUtmNahrwan(b, l, h ? *h : 0));
}
KST_API void mapGeo42ToPlaneUTMEx(double* b, double* l, double h) {
  KST_TRY_VOID(b && l, kst::Geo42ToPlaneUtmNahrwan(b, l, h));
}
KST_API int mapGeoWGS84ToPlane42(HMAP, double* b, double* l) { return KST_TRY(0, b && l, kst::GeoWgs84ToPlane42(b, l)); }

// The comma operator makes the result the caller's own ellipsoid number, not a success flag.
KST_API int mapGetDefaultDatumParam(int ellipsoidNumber, int coordinateSystem, DATUMPARAM* datum) {
  return KST_TRY(0, datum, (kst::GetDefaultDatumParam(ellipsoidNumber, coordinateSystem, datum), ellipsoidNumber));
}

KST_API double mapGetAxisMeridianByZone(int zone) { return KST_TRY(0.0, true, kst::AxisMeridianOfZone(zone)); }
// The longitude is first reduced to one positive turn, so -3 degrees counts as 357 and gives zone
// 60.
KST_API int mapGetZoneByMeridian(double longitude) { return KST_TRY(1, true, kst::ZoneOfLongitude(longitude)); }

// Equal zones pass the condition before the pointers and the zone range are looked at, since that
// case returns 1 without touching the point.
KST_API int mapPlaneToPlaneByZone(int zoneFrom, int zoneTo, double* x, double* y) {
  return KST_TRY(0, zoneFrom == zoneTo || (x && y && zoneFrom >= 1 && zoneFrom <= 60 && zoneTo >= 1 && zoneTo <= 60),
                 kst::PlaneToPlaneByZone(zoneFrom, zoneTo, x, y));
}
KST_API int mapPlaneToGeo42ByZone(int zone, double* x, double* y) {
  return KST_TRY(0, x && y, kst::PlaneToGeo42ByZone(zone, x, y));
}
KST_API int mapPlane42ToGeo42ByZone(int zone, double* x, double* y) {
  return KST_TRY(0, x && y, kst::PlaneToGeo42ByZone(zone, x, y));
}
KST_API int mapGeo42ToPlaneByOwnZone(double* b, double* l) {
  return KST_TRY(0, b && l, kst::Geo42ToPlaneByOwnZone(b, l));
}
// Zones are counted the UTM way here: zone 31 has its axis at 3 degrees east, which is the axis of
// Gauss-Krüger zone 1.
KST_API int mapPlaneUTMToGeoWGS84ByZone(int zone, double* x, double* y) {
  return KST_TRY(0, x && y, kst::PlaneUtmToGeoWgs84ByZone(zone, x, y));
}
KST_API int mapPlaneUTMToPlaneUTMByZone(int zoneFrom, int zoneTo, double* x, double* y) {
  return KST_TRY(0, x && y, kst::PlaneUtmToPlaneUtmByZone(zoneFrom, zoneTo, x, y));
}

}  // extern "C"
