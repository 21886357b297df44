/* Where the rasters of a document lie and how large their elements are:
   frame and south-west corner in plane metres (X north, Y east), scale,
   precision (elements per metre of the printed map), element sizes
   (metres per element along X and Y), conversions between elements and
   picture pixels of the document's view, and the coordinate system.

   A raster is addressed by the document handle and its number n (see
   kstmap/rstdoc.h); a null or unlisted document, an absent raster or a
   null result pointer gives 0. Changes of location, scale, precision and
   parameters are saved to the file at once; ellipsoid and datum at the
   file's next save. */
#ifndef KSTMAP_RSTPLACE_H
#define KSTMAP_RSTPLACE_H

#include "../kstdefs.h"
#include "geodesy.h"

KST_BEGIN_DECLS

KST_API int mapGetRstFrameMeters(HMAP hMap, DFRAME* frame, int number);
/* The south-west corner (X1, Y1). */
KST_API int mapGetRstLocation(HMAP hMap, int number, DOUBLEPOINT* location);
/* Moves the raster's south-west corner; null clears the file's location. */
KST_API int mapSetRstLocation(HMAP hMap, int number, const DOUBLEPOINT* location);
/* 1 when the file carries a location. */
KST_API int mapCheckExistenceRstLocation(HMAP hMap, int number);

KST_API int mapGetRstMeterInElement(HMAP hMap, int number, double* value);
KST_API int mapGetRstMeterInElementX(HMAP hMap, int number, double* value);
KST_API int mapGetRstMeterInElementY(HMAP hMap, int number, double* value);
/* One element in picture pixels of the view (vertical pixel density). */
KST_API int mapGetSizeRstElemInPix(HMAP hMap, int number, double* value);
KST_API int mapGetSizeRstElemXInPix(HMAP hMap, int number, double* value);
KST_API int mapGetSizeRstElemYInPix(HMAP hMap, int number, double* value);
/* Elements to pixels: along X over the horizontal metres per pixel, along
   Y over the horizontal, along X over the vertical; pixels to elements
   along X. */
KST_API int mapRstElementToPixel(HMAP hMap, int number, double elements, double* pixels);
KST_API int mapRstHorElementToPixel(HMAP hMap, int number, double elements, double* pixels);
KST_API int mapRstVerElementToPixel(HMAP hMap, int number, double elements, double* pixels);
KST_API int mapPixelToRstElement(HMAP hMap, int number, double pixels, double* elements);

KST_API int mapGetRstScale(HMAP hMap, int number, double* scale);
/* Scale above 0 and precision at least 1: the element sizes follow. */
KST_API int mapSetRstScale(HMAP hMap, int number, double scale);
KST_API int mapGetRstPrecision(HMAP hMap, int number, double* precision);
KST_API int mapSetRstPrecision(HMAP hMap, int number, double precision);
/* All four above 0: 1 when the file took them, 0 otherwise (the raster
   unchanged). */
KST_API int mapSetRstParameters(HMAP hMap, int number, double scale, double precision, double metersX,
                                double metersY);

/* The coordinate system; every output optional (type and local
   transformation filled only when both are given): 1, or 0. */
KST_API int mapGetRstProjectionDataPro(HMAP hMap, int number, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                       ELLIPSOIDPARAM* ellipsoid, int* type, LOCALTRANSFORM* local);
KST_API int mapGetRstProjectionData(HMAP hMap, int number, MAPREGISTEREX* reg);
/* Refused unless the register's length field is 208. */
KST_API int mapSetRstProjectionDataPro(HMAP hMap, int number, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                       const ELLIPSOIDPARAM* ellipsoid, int type, const LOCALTRANSFORM* local);
KST_API int mapSetRstProjectionData(HMAP hMap, int number, const MAPREGISTEREX* reg);
/* The coordinate system of a raster file by name (no document is left). */
KST_API int mapGetRstProjectionDataByNameUn(const WCHAR* name, MAPREGISTEREX* reg);
KST_API int mapGetRstProjectionDataByName(const char* name, MAPREGISTEREX* reg);
KST_API int mapGetRstEllipsoidParam(HMAP hMap, int number, ELLIPSOIDPARAM* ellipsoid);
KST_API int mapSetRstEllipsoidParam(HMAP hMap, int number, const ELLIPSOIDPARAM* ellipsoid);
KST_API int mapGetRstDatumParam(HMAP hMap, int number, DATUMPARAM* datum);
KST_API int mapSetRstDatumParam(HMAP hMap, int number, const DATUMPARAM* datum);
/* The plane south-west corner of the lowest-left block holding data (the
   raster's own corner when none does): the first form 1 or 0 as found. */
KST_API int mapWhereSouthWestRstPlane(HMAP hMap, int number, double* x, double* y);
KST_API int mapGetPlanePointOfRstSouthWestBlock(HMAP hMap, int number, DOUBLEPOINT* point);

KST_END_DECLS

#endif
