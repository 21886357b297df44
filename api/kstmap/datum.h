/* Datums and zones without a document.

   Geodetic B and L are radians, heights metres; plane X (north) and Y (east)
   are metres, Gauss-Krueger eastings carry the zone number x 1000000 and
   500000, UTM eastings 500000 without the zone. The datum conversions take
   B, L (and H) by pointer and convert them in place; they return 0 (or do
   nothing) when B or L is null, and read a null height as 0 without writing
   it back. Points whose latitude lies outside [-pi, pi] or longitude outside
   [-4 pi, 4 pi] come back limited (latitude to +-pi/2, longitude to +-2 pi)
   without a datum step. The document argument is not used. */
#ifndef KSTMAP_DATUM_H
#define KSTMAP_DATUM_H

#include "geodesy.h"

KST_BEGIN_DECLS

/* The built-in datum of ellipsoid number n and coordinate-system kind k:
   n = 1: SK-95 (k = 9) or SK-42 through SGS 1985 (kind 14); 10: PZ-90.02;
   46: GSK-2011; 47: PZ-90.11 (kind 7); any other n all zeros (kind 0).
   Returns n, or 0 for a null record. */
KST_API int mapGetDefaultDatumParam(int ellipsoidNumber, int coordinateSystem, DATUMPARAM* datum);

/* SK-42 to WGS 84 (through PZ-90) and back. */
KST_API int mapGeo42ToGeoWGS84(HMAP hMap, double* b, double* l);
KST_API int mapGeo42ToGeoWGS843D(HMAP hMap, double* b, double* l, double* h);
KST_API void mapGeo42ToGeoWGS84Ex(double* b, double* l, double* h);
KST_API int mapGeoWGS84ToGeo42(HMAP hMap, double* b, double* l);
KST_API int mapGeoWGS84ToGeo423D(HMAP hMap, double* b, double* l, double* h);
KST_API int mapGeoWGS84ToGeo42Ex(double* b, double* l, double* h);

/* SK-42 to PZ-90 and back. */
KST_API int mapGeo42ToGeoEP90(HMAP hMap, double* b, double* l);
KST_API int mapGeo42ToGeoEP903D(HMAP hMap, double* b, double* l, double* h);
KST_API void mapGeo42ToGeoEP90Ex(double* b, double* l, double* h);
KST_API int mapGeoEP90ToGeo42(HMAP hMap, double* b, double* l);
KST_API int mapGeoEP90ToGeo423D(HMAP hMap, double* b, double* l, double* h);
KST_API void mapGeoEP90ToGeo42Ex(double* b, double* l, double* h);

/* PZ-90 to WGS 84, SK-95 to PZ-90 and back, Nahrwan to WGS 84 (1). */
KST_API void mapGeoEP90ToGeoWGS843D(double* b, double* l, double* h);
KST_API void mapGeo95ToGeoEP90Ex(double* b, double* l, double* h);
KST_API void mapGeoEP90ToGeo95Ex(double* b, double* l, double* h);
KST_API int mapGeoNahrwanToGeoWGS843D(double* b, double* l, double* h);

/* SK-42 geodetic to UTM plane coordinates on the Nahrwan datum: b receives
   X and l receives Y (with the UTM zone x 1000000 and 500000). The height
   is only read. */
KST_API int mapGeo42ToPlaneUTM3D(HMAP hMap, double* b, double* l, double* h);
KST_API void mapGeo42ToPlaneUTMEx(double* b, double* l, double h);

/* WGS 84 geodetic to SK-42 Gauss-Krueger plane coordinates in the zone of
   the longitude (b receives X, l receives Y). 0, with the point unchanged,
   when |B| exceeds pi/2 + 0.001 or L lies outside [-5 pi/4, 9 pi/4]. */
KST_API int mapGeoWGS84ToPlane42(HMAP hMap, double* b, double* l);

/* Six-degree zones numbered 1 to 60 eastwards from the meridian 0. */
/* Axis meridian of a zone, radians; 0 for a zone outside 1 to 60. */
KST_API double mapGetAxisMeridianByZone(int zone);
/* Zone 1 to 60 of a longitude in radians (any number of turns). */
KST_API int mapGetZoneByMeridian(double longitude);
/* Gauss-Krueger plane coordinates of one zone to those of another: 1 when
   the zones are equal (the point untouched), 0 for a null point or a zone
   outside 1 to 60. */
KST_API int mapPlaneToPlaneByZone(int zoneFrom, int zoneTo, double* x, double* y);
/* Gauss-Krueger plane coordinates to SK-42 geodetic (x receives B, y L); a
   zone below 1 is taken from the easting's zone prefix; zones are limited
   to 1 to 60. 1, or 0 for a null point. */
KST_API int mapPlaneToGeo42ByZone(int zone, double* x, double* y);
KST_API int mapPlane42ToGeo42ByZone(int zone, double* x, double* y);
/* SK-42 geodetic to Gauss-Krueger plane coordinates in the zone of the
   longitude (b receives X, l receives Y). 1, or 0 for a null point. */
KST_API int mapGeo42ToPlaneByOwnZone(double* b, double* l);
/* UTM plane coordinates of a zone to WGS 84 geodetic (x receives B, y L),
   and from one zone to another. 1, or 0 for a null point. */
KST_API int mapPlaneUTMToGeoWGS84ByZone(int zone, double* x, double* y);
KST_API int mapPlaneUTMToPlaneUTMByZone(int zoneFrom, int zoneTo, double* x, double* y);

KST_END_DECLS

#endif
