// Datum conversions by name and the six-degree zone conversions without a
// document, behind the exported datum functions. Coordinates are changed in
// place (B and L in radians, plane X and Y in metres); pointers are set.
#ifndef KST_GEODESY_DATUM_ZONES_H
#define KST_GEODESY_DATUM_ZONES_H

#include <initializer_list>

#include "kstmap/datum.h"

namespace kst {

// Runs the fixed datum modes of ttrBL2BL7 in turn on (B, L, H); a null
// height is read as 0 and not written. Points out of range come back
// limited. Always 1.
int ApplyDatumModes(double* b, double* l, double* h, std::initializer_list<int> modes);
// The six-degree zone (1..60) of a longitude; 1 for one that is not finite.
int ZoneOfLongitude(double longitude);
// The Gauss-Krüger axis meridian of a zone; 0 outside 1..60.
double AxisMeridianOfZone(int zone);
// Geodetic on Pulkovo 1942 to the plane of the point's own zone.
int Geo42ToPlaneByOwnZone(double* b, double* l);
// Pulkovo 1942 to UTM on the Nahrwan datum: 1, or 0.
int Geo42ToPlaneUtmNahrwan(double* b, double* l, double h);
// The range of points that go to a Pulkovo 1942 plane: B within
// pi/2 + 0.001, L from -5 pi / 4 to 9 pi / 4.
bool InPlane42Range(double b, double l);
// WGS 84 to the Pulkovo 1942 plane of the point's zone; 0 out of range.
int GeoWgs84ToPlane42(double* b, double* l);
// Plane of one Gauss-Krüger zone to another (1 at once for equal zones).
int PlaneToPlaneByZone(int zoneFrom, int zoneTo, double* x, double* y);
// Plane to geodetic; a zone below 1 is taken from the millions of Y, one
// above 60 as 60.
int PlaneToGeo42ByZone(int zone, double* x, double* y);
int PlaneUtmToGeoWgs84ByZone(int zone, double* x, double* y);
int PlaneUtmToPlaneUtmByZone(int zoneFrom, int zoneTo, double* x, double* y);

}  // namespace kst

#endif
