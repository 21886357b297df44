/* Coordinates through a document. Kinds: 1 map units of the main map, 2
   picture pixels of the current view, 3 plane metres of the document's
   projection (X north, Y east), 4 geodetic radians in the document's datum.
   Points are converted in place; a height pointer may be null (a zero
   height is used and not written back). A null or unlisted document, or a
   null point, gives 0 and changes nothing. No error code is set. */
#ifndef KSTMAP_DOCCOORDS_H
#define KSTMAP_DOCCOORDS_H

#include "../kstdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the document's projection allows geodetic coordinates. */
KST_API int mapIsGeoSupported(HMAP hMap);
KST_API void mapMapToPlane(HMAP hMap, double* x, double* y);
KST_API void mapMapToPicture(HMAP hMap, double* x, double* y);
KST_API void mapPictureToPlane(HMAP hMap, double* x, double* y);
KST_API void mapPictureToMap(HMAP hMap, double* x, double* y);
KST_API void mapPlaneToMap(HMAP hMap, double* x, double* y);
KST_API void mapPlaneToPicture(HMAP hMap, double* x, double* y);
/* 1, or 0 without geodetic support. */
KST_API int mapPlaneToGeo(HMAP hMap, double* x, double* y);
KST_API int mapGeoToPlane(HMAP hMap, double* b, double* l);
/* Geodetic (B, L, H) to geocentric X, Y, Z on the document's ellipsoid and
   back. */
KST_API int mapGeoToXYZ(HMAP hMap, double* b, double* l, double* h);
KST_API int mapXYZToGeo(HMAP hMap, double* x, double* y, double* z);
/* Copies count points from source to target (when they differ) and
   converts them from one kind to the other. */
KST_API void mapTransformPoints(HMAP hMap, DOUBLEPOINT* source, int sourceKind, DOUBLEPOINT* target, int targetKind,
                                int count);
/* The document's region in a kind: 1, or 0 for another kind or kind 4
   without geodetic support. */
KST_API int mapGetTotalBorder(HMAP hMap, DFRAME* frame, int kind);
/* The region in the system of an EPSG code (plane and/or geodetic frame):
   1 projected, 2 geographic, 0 unknown code or no geodetic support. */
KST_API int mapGetTotalBorderByEPSG(HMAP hMap, DFRAME* plane, DFRAME* geo, int code);

/* Document datum to and from WGS 84 and the national datums. */
KST_API int mapGeoToGeoWGS843D(HMAP hMap, double* b, double* l, double* h);
KST_API int mapGeoWGS84ToGeo3D(HMAP hMap, double* b, double* l, double* h);
KST_API int mapPlaneToGeoWGS84(HMAP hMap, double* x, double* y);
KST_API int mapPlaneToGeoWGS843D(HMAP hMap, double* x, double* y, double* h);
/* Without geodetic support 0, with B, L left after the datum step. */
KST_API int mapGeoWGS84ToPlane3D(HMAP hMap, double* b, double* l, double* h);
KST_API int mapPlaneToGeo42(HMAP hMap, double* x, double* y);
KST_API int mapPlaneToGeo423D(HMAP hMap, double* x, double* y, double* h);
KST_API int mapPlaneToGeo953D(HMAP hMap, double* x, double* y, double* h);
KST_API int mapPlaneToGeoEP903D(HMAP hMap, double* x, double* y, double* h);
/* 0 out of range (see mapGeoWGS84ToPlane42) or without geodetic support. */
KST_API int mapGeo42ToPlane3D(HMAP hMap, double* b, double* l, double* h);
KST_API int mapGeo95ToPlane3D(HMAP hMap, double* b, double* l, double* h);
KST_API int mapGeoEP90ToPlane3D(HMAP hMap, double* b, double* l, double* h);
KST_API int mapGeo42ToPlaneUTM(HMAP hMap, double* b, double* l);

/* The document's point format, 1 to 18 (1, 2 plane; 3 picture; 4-6
   document geodetic radians, degrees, degrees-minutes-seconds; 7-9 WGS 84;
   10 SK-42 Gauss-Krueger in the point's zone; 11-13 PZ-90; 14 work-system
   plane; 15-17 work-system geodetic; 18 SK-95 Gauss-Krueger): stores and
   returns it, 0 for another value. */
KST_API int mapSetCurrentPointFormat(HMAP hMap, int format);
KST_API int mapGetCurrentPointFormat(HMAP hMap);
/* Converts a plane point into the current format's system and unit; 1. */
KST_API int mapPlaneToPointFormat(HMAP hMap, double* x, double* y, double* h);
/* The point in the current format as text: 1, or 0 (nothing written) for
   size <= 32, for a size below 81 in every format but 3, and in formats
   15 to 17 without a work system or geodetic support. */
KST_API int mapPlaneToPointFormatString(HMAP hMap, double* x, double* y, double* h, char* buffer, int size);
/* The characters written, 0 on failure. */
KST_API int mapPlaneToPointFormatStringUn(HMAP hMap, double* x, double* y, double* h, WCHAR* buffer, int size);

#ifdef __cplusplus
}
#endif

#endif /* KSTMAP_DOCCOORDS_H */
