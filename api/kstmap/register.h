/* Map registers: the register of one sheet, its names and its corners.

   Corners are given in the order south-west, north-west, north-east,
   south-east; plane X grows northwards and Y eastwards (metres), geodetic B
   and L are radians. */
#ifndef KSTMAP_REGISTER_H
#define KSTMAP_REGISTER_H

#include "geodesy.h"

#pragma pack(push, 4)

/* The register of one sheet (544 bytes). */
typedef struct LISTREGISTER {
  int32_t Length;            /* always 544 */
  char Nomenclature[32];     /* sheet nomenclature, 8-bit, zero-terminated */
  char ListName[32];         /* name of the sheet */
  char FileName[260];        /* file of the sheet; a leading backslash is skipped */
  double X1, Y1, X2, Y2, X3, Y3, X4, Y4;  /* rectangular corners, metres */
  double B1, L1, B2, L2, B3, L3, B4, L4;  /* geodetic corners, radians */
  int32_t Flag1;             /* 1 after clearing; kept for the map storage */
  int32_t Flag2;             /* 1 after clearing; kept for the map storage */
  int32_t Count1;            /* taken over by the map storage only when above 0 */
  char Date1[12];            /* date as eight digits, YYYYMMDD */
  double Value1;             /* kept for the map storage */
  double Value2;
  double GridConvergence;    /* convergence of the meridians at the sheet centre, radians */
  char Date2[20];            /* date as eight digits */
  int32_t Count2;            /* taken over by the map storage only when above 0 */
  char Reserve[16];
} LISTREGISTER;

/* Three names of a sheet, 256 UTF-16 characters each (1536 bytes). */
typedef struct SHEETNAMES {
  WCHAR Name1[256];
  WCHAR Name2[256];
  WCHAR Name3[256];
} SHEETNAMES;

/* One value per corner, in the corner order above (32 bytes). */
typedef struct COORDINATES {
  double Value[4];
} COORDINATES;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(LISTREGISTER) == 544, "LISTREGISTER");
static_assert(offsetof(LISTREGISTER, X1) == 328, "LISTREGISTER corners");
static_assert(offsetof(LISTREGISTER, Flag1) == 456, "LISTREGISTER flags");
static_assert(offsetof(LISTREGISTER, GridConvergence) == 496, "LISTREGISTER convergence");
static_assert(sizeof(SHEETNAMES) == 1536, "SHEETNAMES");
static_assert(sizeof(COORDINATES) == 32, "COORDINATES");
#else
_Static_assert(sizeof(LISTREGISTER) == 544, "LISTREGISTER");
_Static_assert(sizeof(SHEETNAMES) == 1536, "SHEETNAMES");
_Static_assert(sizeof(COORDINATES) == 32, "COORDINATES");
#endif

KST_BEGIN_DECLS

/* Completes a register that a caller filled only in part: length, scale,
   ellipsoid, height system, units and frame kind brought into range, the map
   type and coordinate-system kind of the projection kind, device capability
   -1, data-projection and plan flags 1, EPSG code 0. Returns 1, or 0 for a
   null record. */
KST_API int mapFillMapRegister(MAPREGISTEREX* reg);

KST_END_DECLS

#endif
