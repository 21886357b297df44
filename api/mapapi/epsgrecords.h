/* Descriptions of EPSG coordinate systems and units, as the EPSG tables and
   the GeoTIFF readers hand them to callers. Texts are 8-bit and
   zero-terminated. */
#ifndef MAPAPI_EPSGRECORDS_H
#define MAPAPI_EPSGRECORDS_H

#include "../kstdefs.h"

#pragma pack(push, 4)

/* A projected system (280 bytes). */
typedef struct EPSGRECTSYS {
  int32_t Code;          /* EPSG code of the projected system */
  int32_t GeodeticCode;  /* EPSG code of its geodetic system */
  int32_t UnitCode;      /* EPSG code of its linear unit */
  int32_t MethodCode;    /* EPSG code of its projection method, 0 when not known */
  int32_t FirstAxis;
  int32_t SecondAxis;
  char Name[256];
} EPSGRECTSYS;

/* A geodetic system (784 bytes). */
typedef struct EPSGGEODSYS {
  int32_t Code;                /* EPSG code of the geodetic system */
  int32_t UnitCode;            /* EPSG code of its angular unit */
  int32_t EllipsoidCode;       /* EPSG code of its ellipsoid */
  int32_t TransformationCode;  /* EPSG code of its transformation to WGS 84, 0 for WGS 84 */
  char Name[256];
  char EllipsoidName[256];
  char TransformationName[256];
} EPSGGEODSYS;

/* A unit (144 bytes). */
typedef struct EPSGUNIT {
  int32_t Code;
  int32_t Kind;   /* 0 linear, 1 angular */
  double Factor;  /* metres or radians per unit */
  char Name[128];
} EPSGUNIT;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(EPSGRECTSYS) == 280, "EPSGRECTSYS");
static_assert(sizeof(EPSGGEODSYS) == 784, "EPSGGEODSYS");
static_assert(sizeof(EPSGUNIT) == 144, "EPSGUNIT");
#else
_Static_assert(sizeof(EPSGRECTSYS) == 280, "EPSGRECTSYS");
_Static_assert(sizeof(EPSGGEODSYS) == 784, "EPSGGEODSYS");
_Static_assert(sizeof(EPSGUNIT) == 144, "EPSGUNIT");
#endif

#endif
