// Datum conversions by name and the six-degree zone conversions, without a
// document.
#include <cmath>
#include <initializer_list>

#include "geodesy/kst_datum_zones.h"

#include "geodesy/kst_datum.h"
#include "geodesy/kst_register.h"

namespace kst {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kRadPerDeg = 0.017453292519943295;

double GaussKrugerAxis(int zone) { return ((zone - 1) * 6 + 3) * kRadPerDeg; }

// A Gauss-Krüger system (map type 1) of a zone, on Krassowsky without datum.
void GaussKrugerZone(TTranslate& t, int zone) {
  TMapRegister reg(1);
  reg.AxisMeridian = GaussKrugerAxis(zone);
  t.SetProjection(reg);
}

// UTM on WGS 84 with the axis of a zone; eastings without the zone prefix.
void UtmZone(TTranslate& t, int zone) {
  TMapRegister reg(11);
  reg.AxisMeridian = (zone * 6.0 - 183) * kRadPerDeg;
  t.SetProjection(reg);
}

// Plane coordinates of one system to geodetic (x receives B, y L), and on
// into the plane of another. 0, with the point unchanged, when the point
// lies outside what the projections cover.
int PlaneToGeo(TTranslate& t, double* x, double* y) {
  double B = 0, L = 0;
  t.XY2BL(*x, *y, B, L);
  if (!IsGeodeticPoint(B, L)) return 0;
  *x = B;
  *y = L;
  return 1;
}

int PlaneToPlane(TTranslate& from, TTranslate& to, double* x, double* y) {
  double B = 0, L = 0, X = 0, Y = 0;
  from.XY2BL(*x, *y, B, L);
  if (!IsGeodeticPoint(B, L)) return 0;
  to.BL2XY(B, L, X, Y);
  if (!IsPlanePoint(X, Y)) return 0;
  *x = X;
  *y = Y;
  return 1;
}

}  // namespace

int ApplyDatumModes(double* b, double* l, double* h, std::initializer_list<int> modes) {
  double B = *b, L = *l, H = h ? *h : 0;
  for (int mode : modes) ttrBL2BL7(B, L, H, &B, &L, &H, mode);
  *b = B;
  *l = L;
  if (h) *h = H;
  return 1;
}

int ZoneOfLongitude(double L) {
  if (!std::isfinite(L)) return 1;
  double l = std::fmod(L, kTwoPi);
  if (l < 0) l += kTwoPi;
  double i = std::floor(l * 30 / kPi);
  return i >= 59 ? 60 : static_cast<int>(i) + 1;
}

double AxisMeridianOfZone(int zone) { return zone >= 1 && zone <= 60 ? GaussKrugerAxis(zone) : 0; }

int Geo42ToPlaneByOwnZone(double* b, double* l) {
  TTranslate t;
  GaussKrugerZone(t, ZoneOfLongitude(*l));
  double X = 0, Y = 0;
  t.BL2XY_GK(*b, *l, &X, &Y);
  if (!IsPlanePoint(X, Y)) return 0;
  *b = X;
  *l = Y;
  return 1;
}

int Geo42ToPlaneUtmNahrwan(double* b, double* l, double h) {
  double X = 0, Y = 0;
  if (!ttrBL422XYNAHRWAN(*b, *l, h, &X, &Y)) return 0;
  *b = X;
  *l = Y;
  return 1;
}

bool InPlane42Range(double b, double l) {
  constexpr double kMaxB = 1.5717963267948964, kMinL = -3.9269908169872414, kMaxL = 7.0685834705770345;
  return b >= -kMaxB && b <= kMaxB && l >= kMinL && l <= kMaxL;
}

int GeoWgs84ToPlane42(double* b, double* l) {
  if (!InPlane42Range(*b, *l)) return 0;
  double h = 0;
  ApplyDatumModes(b, l, &h, {5, 4});
  return Geo42ToPlaneByOwnZone(b, l);
}

int PlaneToPlaneByZone(int zoneFrom, int zoneTo, double* x, double* y) {
  if (zoneFrom == zoneTo) return 1;
  TTranslate from, to;
  GaussKrugerZone(from, zoneFrom);
  GaussKrugerZone(to, zoneTo);
  return PlaneToPlane(from, to, x, y);
}

int PlaneToGeo42ByZone(int zone, double* x, double* y) {
  if (zone < 1) {
    double prefix = std::trunc(*y / 1000000);
    zone = prefix >= 1 && prefix <= 60 ? static_cast<int>(prefix) : (prefix > 60 ? 60 : 1);
  }
  if (zone > 60) zone = 60;
  TTranslate t;
  GaussKrugerZone(t, zone);
  return PlaneToGeo(t, x, y);
}

int PlaneUtmToGeoWgs84ByZone(int zone, double* x, double* y) {
  TTranslate t;
  UtmZone(t, zone);
  return PlaneToGeo(t, x, y);
}

int PlaneUtmToPlaneUtmByZone(int zoneFrom, int zoneTo, double* x, double* y) {
  TTranslate from, to;
  UtmZone(from, zoneFrom);
  UtmZone(to, zoneTo);
  return PlaneToPlane(from, to, x, y);
}

}  // namespace kst

