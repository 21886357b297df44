/* Coordinate systems of rasters: GeoTIFF keys to and from the library's
   records, WKT texts through GDAL (bound at run time; without it the WKT
   functions give 0).

   GeoTIFF angles are in the file's angular unit and lengths in its linear
   unit; the library's records take radians and metres. */
#ifndef KSTMAP_GEOTIFF_H
#define KSTMAP_GEOTIFF_H

#include "../kstdefs.h"
#include "epsg.h"
#include "geodesy.h"

#pragma pack(push, 8)

/* A short key: the value and a set flag (1 when the key is present). */
typedef struct GEOTIFFSHORTKEY {
  WORD Value;
  WORD IsSet;
  BYTE Reserve[4];
} GEOTIFFSHORTKEY;

/* A double key: the value and a set flag. */
typedef struct GEOTIFFDOUBLEKEY {
  double Value;
  WORD IsSet;
  BYTE Reserve[6];
} GEOTIFFDOUBLEKEY;

enum { GEOTIFFPARAM_LENGTH = 8976, GEOTIFF_MAX_TIEPOINT_VALUES = 1024 };

/* The GeoKeys of a GeoTIFF in the standard's key order (8976 bytes). */
typedef struct GEOTIFFPARAM {
  int32_t Length; /* 8976 */
  int32_t Reserve0;
  GEOTIFFSHORTKEY GTModelTypeGeoKey;  /* 1 projected, 2 geographic */
  GEOTIFFSHORTKEY GTRasterTypeGeoKey; /* 1 pixel is area, 2 pixel is point */
  GEOTIFFSHORTKEY GeographicTypeGeoKey;
  GEOTIFFSHORTKEY GeogGeodeticDatumGeoKey;
  GEOTIFFSHORTKEY GeogPrimeMeridianGeoKey;
  GEOTIFFSHORTKEY GeogLinearUnitsGeoKey;
  GEOTIFFDOUBLEKEY GeogLinearUnitSizeGeoKey;
  GEOTIFFSHORTKEY GeogAngularUnitsGeoKey;
  GEOTIFFDOUBLEKEY GeogAngularUnitSizeGeoKey;
  GEOTIFFSHORTKEY GeogEllipsoidGeoKey;
  GEOTIFFDOUBLEKEY GeogSemiMajorAxisGeoKey;
  GEOTIFFDOUBLEKEY GeogSemiMinorAxisGeoKey;
  GEOTIFFDOUBLEKEY GeogInvFlatteningGeoKey;
  GEOTIFFSHORTKEY GeogAzimuthUnitsGeoKey;
  GEOTIFFDOUBLEKEY GeogPrimeMeridianLongGeoKey;
  GEOTIFFSHORTKEY ProjectedCSTypeGeoKey;
  GEOTIFFSHORTKEY ProjectionGeoKey;
  GEOTIFFSHORTKEY ProjCoordTransGeoKey;
  GEOTIFFSHORTKEY ProjLinearUnitsGeoKey;
  GEOTIFFDOUBLEKEY ProjLinearUnitSizeGeoKey;
  GEOTIFFDOUBLEKEY ProjStdParallel1GeoKey;
  GEOTIFFDOUBLEKEY ProjStdParallel2GeoKey;
  GEOTIFFDOUBLEKEY ProjNatOriginLongGeoKey;
  GEOTIFFDOUBLEKEY ProjNatOriginLatGeoKey;
  GEOTIFFDOUBLEKEY ProjFalseEastingGeoKey;
  GEOTIFFDOUBLEKEY ProjFalseNorthingGeoKey;
  GEOTIFFDOUBLEKEY ProjFalseOriginLongGeoKey;
  GEOTIFFDOUBLEKEY ProjFalseOriginLatGeoKey;
  GEOTIFFDOUBLEKEY ProjFalseOriginEastingGeoKey;
  GEOTIFFDOUBLEKEY ProjFalseOriginNorthingGeoKey;
  GEOTIFFDOUBLEKEY ProjCenterLongGeoKey;
  GEOTIFFDOUBLEKEY ProjCenterLatGeoKey;
  GEOTIFFDOUBLEKEY ProjCenterEastingGeoKey;
  GEOTIFFDOUBLEKEY ProjCenterNorthingGeoKey;
  GEOTIFFDOUBLEKEY ProjScaleAtNatOriginGeoKey;
  GEOTIFFDOUBLEKEY ProjScaleAtCenterGeoKey;
  GEOTIFFDOUBLEKEY ProjAzimuthAngleGeoKey;
  GEOTIFFDOUBLEKEY ProjStraightVertPoleLongGeoKey;
  GEOTIFFSHORTKEY VerticalCSTypeGeoKey;
  GEOTIFFSHORTKEY VerticalDatumGeoKey;
  GEOTIFFSHORTKEY VerticalUnitsGeoKey;
  double ModelPixelScale[3]; /* X, Y, Z scale */
  WORD ModelPixelScaleIsSet;
  BYTE Reserve1[6];
  double ModelTiepoint[GEOTIFF_MAX_TIEPOINT_VALUES]; /* groups of six: I, J, K, X, Y, Z */
  WORD ModelTiepointCount;                           /* values, not points */
  BYTE Reserve2[6];
  double ModelTransformation[16]; /* 4 x 4, row by row */
  WORD ModelTransformationIsSet;
  BYTE Reserve3[6];
  double TOWGS84[7]; /* dX, dY, dZ (m), rX, rY, rZ (arc seconds), m (ppm) */
  WORD TOWGS84Count; /* 3 or 7; 0 when absent */
  BYTE Reserve4[6];
  BYTE Reserve5[8];
} GEOTIFFPARAM;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(GEOTIFFSHORTKEY) == 8, "GEOTIFFSHORTKEY");
static_assert(sizeof(GEOTIFFDOUBLEKEY) == 16, "GEOTIFFDOUBLEKEY");
static_assert(sizeof(GEOTIFFPARAM) == 8976, "GEOTIFFPARAM");
static_assert(offsetof(GEOTIFFPARAM, GeogLinearUnitSizeGeoKey) == 56, "GEOTIFFPARAM geog units");
static_assert(offsetof(GEOTIFFPARAM, ProjectedCSTypeGeoKey) == 176, "GEOTIFFPARAM projected");
static_assert(offsetof(GEOTIFFPARAM, ProjLinearUnitSizeGeoKey) == 208, "GEOTIFFPARAM linear size");
static_assert(offsetof(GEOTIFFPARAM, ProjScaleAtNatOriginGeoKey) == 448, "GEOTIFFPARAM scale");
static_assert(offsetof(GEOTIFFPARAM, VerticalCSTypeGeoKey) == 512, "GEOTIFFPARAM vertical");
static_assert(offsetof(GEOTIFFPARAM, ModelPixelScale) == 536, "GEOTIFFPARAM pixel scale");
static_assert(offsetof(GEOTIFFPARAM, ModelPixelScaleIsSet) == 560, "GEOTIFFPARAM pixel scale flag");
static_assert(offsetof(GEOTIFFPARAM, ModelTiepoint) == 568, "GEOTIFFPARAM tie points");
static_assert(offsetof(GEOTIFFPARAM, ModelTiepointCount) == 8760, "GEOTIFFPARAM tie point count");
static_assert(offsetof(GEOTIFFPARAM, ModelTransformation) == 8768, "GEOTIFFPARAM transformation");
static_assert(offsetof(GEOTIFFPARAM, ModelTransformationIsSet) == 8896, "GEOTIFFPARAM transformation flag");
static_assert(offsetof(GEOTIFFPARAM, TOWGS84) == 8904, "GEOTIFFPARAM TOWGS84");
static_assert(offsetof(GEOTIFFPARAM, TOWGS84Count) == 8960, "GEOTIFFPARAM TOWGS84 count");
#else
_Static_assert(sizeof(GEOTIFFPARAM) == 8976, "GEOTIFFPARAM");
#endif

KST_BEGIN_DECLS

/* The coordinate system (GetGeoTifProjection) and the location
   (GetGeoTifLocation) of a GeoTIFF. An unreadable system fills the outputs
   as an undefined one and the location is still read; an unreadable
   location fills them as undefined and gives 0. Else 1. Null records: 0. */
KST_API int GetGeoTifCoordSys(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                              DATUMPARAM* datum, EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys,
                              EPSGUNIT* unit, AFFINCOEF* location);

/* The coordinate system alone: by the EPSG code of the projected or
   geographic system, else from the projection keys. 1, or 0 (outputs
   cleared) when no rule applies. */
KST_API int GetGeoTifProjection(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                DATUMPARAM* datum, EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys,
                                EPSGUNIT* unit);

/* The location: northing X = X0 + A1 I + B1 J and easting
   Y = Y0 + A2 I + B2 J (metres) for pixel column I and row J, from the
   transformation matrix, one tie point with the pixel scale, or several tie
   points (a tie-point count beyond the array is clamped to it). 1 or 0. The
   register and ellipsoid are those read by GetGeoTifProjection. */
KST_API int GetGeoTifLocation(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, EPSGUNIT* unit,
                              ELLIPSOIDPARAM* ellipsoid, AFFINCOEF* location);

/* Fills all outputs as an undefined system (projection kind -1, map type
   5). Returns 1, or 0 for a null record. */
KST_API int SetUndefinedProjection(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                   DATUMPARAM* datum, EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys,
                                   EPSGUNIT* unit);

/* Parses a WKT text through GDAL into the record (cleared first). 1, or 0
   when GDAL is missing or rejects the text. */
KST_API int WKTStrToGEOTIFFPARAM(const char* wkt, GEOTIFFPARAM* parm);

/* The WKT text of a coordinate system, by its EPSG code when it has one,
   else from its parameters, copied into buffer when size is at least the
   text's length + 1. 1, or 0 (buffer unchanged) when GDAL is missing, no
   rule applies, GDAL reports an error or the buffer is too small. */
KST_API int mapSetWKTString(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, char* buffer,
                            int size);

KST_END_DECLS

#endif
