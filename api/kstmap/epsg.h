/* EPSG coordinate systems: the text tables "epsg.csp" (projected systems),
   "epsg.csg" (geodetic systems) and "epsg.csu" (units) read from the host
   program's folder, the built-in systems answered without them, the
   parameters of a system by its EPSG code, stand-alone user coordinate
   systems and the work coordinate system of a document.

   Functions return 0 (or null) on failure; coordinates are changed in
   place. A user system is a handle made by one of the create functions and
   freed by mapDeleteUserSystemParameters. */
#ifndef KSTMAP_EPSG_H
#define KSTMAP_EPSG_H

#include "geodesy.h"

#pragma pack(push, 4)

/* A projected system (280 bytes). */
typedef struct EPSGRECTSYS {
  int32_t Code;
  int32_t GeodeticCode;
  int32_t UnitCode;
  int32_t MethodCode;      /* 0 when not known */
  int32_t FirstAxisCode;
  int32_t SecondAxisCode;
  char Name[256];
} EPSGRECTSYS;

/* A geodetic system (784 bytes). */
typedef struct EPSGGEODSYS {
  int32_t Code;
  int32_t UnitCode;
  int32_t EllipsoidCode;
  int32_t TransformationCode;  /* to WGS 84; 0 for WGS 84 itself */
  char Name[256];
  char EllipsoidName[256];
  char TransformationName[256];
} EPSGGEODSYS;

/* A unit (144 bytes): Kind 0 linear, 1 angular; Factor in metres or radians. */
typedef struct EPSGUNIT {
  int32_t Code;
  int32_t Kind;
  double Factor;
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

KST_BEGIN_DECLS

/* One-shot lookups by code (each opens and closes its table). Outputs may be
   null. 1 on success, 0 for a code below 1 or one not found. */
KST_API int mapGetEPSGProjectedSystem(int code, MAPREGISTEREX* reg, EPSGRECTSYS* system);
KST_API int mapGetEPSGGeodeticSystem(int code, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                                     EPSGGEODSYS* system);
KST_API int mapGetEPSGGeodeticSystemByName(const char* name, ELLIPSOIDPARAM* ellipsoid,
                                           DATUMPARAM* datum, EPSGGEODSYS* system);
KST_API int mapGetEPSGUnit(int code, EPSGUNIT* unit);

/* The open EPSG database: the three tables kept open for browsing. */
KST_API HANDLE mapOpenEPSGDatabase(void);
KST_API void mapCloseEPSGDatabase(HANDLE database);
KST_API int mapGetEPSGProjectedSystemCount(HANDLE database);
KST_API int mapGetEPSGGeodeticSystemCount(HANDLE database);
/* The next projected record with its geodetic system and unit as asked for. */
KST_API int mapReadEPSGProjectedSystem(HANDLE database, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                       DATUMPARAM* datum, EPSGRECTSYS* rect, EPSGGEODSYS* geod,
                                       EPSGUNIT* unit);
/* The same for the record at the 1-based place number. */
KST_API int mapReadEPSGProjectedSystemByNumber(HANDLE database, int number, MAPREGISTEREX* reg,
                                               ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                                               EPSGRECTSYS* rect, EPSGGEODSYS* geod, EPSGUNIT* unit);
KST_API int mapReadEPSGGeodeticSystemByNumber(HANDLE database, int number, ELLIPSOIDPARAM* ellipsoid,
                                              DATUMPARAM* datum, EPSGGEODSYS* geod);

/* The description of an EPSG code: 1 projected, 2 geographic, 0 unknown.
   Codes from 65537 up are sought first in "crslist.xml". */
KST_API int mapGetParametersForEPSG(int code, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                    ELLIPSOIDPARAM* ellipsoid);

/* User coordinate systems: a transformer of its own set from the records
   (radians, metres). A null register leaves the new system geographic on
   WGS 84. Null only when memory runs out (access error 60001). */
KST_API HANDLE mapCreateUserSystemParameters(MAPREGISTEREX* reg, DATUMPARAM* datum,
                                             ELLIPSOIDPARAM* ellipsoid);
KST_API HANDLE mapCreateUserSystemParametersPro(MAPREGISTEREX* reg, DATUMPARAM* datum,
                                                ELLIPSOIDPARAM* ellipsoid, int localKind,
                                                LOCALTRANSFORM* local);
/* Null when the code is unknown. */
KST_API HANDLE mapCreateUserSystemParametersByEpsg(int code);
/* Frees the system; null is ignored. */
KST_API void mapDeleteUserSystemParameters(HANDLE system);
/* Type: 1 projected, 2 geographic, 0 unset (any value is kept); 0 for a
   null handle. */
KST_API int mapSetUserSystemType(HANDLE system, int type);
KST_API int mapGetUserSystemType(HANDLE system);

/* Conversions in place by a user system: B, L in radians, X, Y and H in
   metres; a null H gives the two-dimensional datum change. Plane and
   geodetic steps give 1; a datum step gives its own result (0 when the
   datum cannot be changed). 0 for a null handle or coordinate pointer. */
KST_API int mapUserGeoToPlane(HANDLE system, double* b, double* l);
KST_API int mapUserGeoToUserPlane(HANDLE system, double* b, double* l);
KST_API int mapUserPlaneToGeo(HANDLE system, double* x, double* y);
KST_API int mapUserPlaneToUserGeo(HANDLE system, double* x, double* y);
KST_API int mapUserGeoToGeoWGS84(HANDLE system, double* b, double* l);
KST_API int mapUserGeoToGeoWGS843D(HANDLE system, double* b, double* l, double* h);
KST_API int mapUserPlaneToGeoWGS84(HANDLE system, double* x, double* y);
KST_API int mapUserPlaneToGeoWGS843D(HANDLE system, double* x, double* y, double* h);
KST_API int mapGeoWGS84ToUserGeo(HANDLE system, double* b, double* l);
KST_API int mapGeoWGS84ToUserGeo3D(HANDLE system, double* b, double* l, double* h);
KST_API int mapGeoWGS84ToUserPlane(HANDLE system, double* b, double* l);
KST_API int mapGeoWGS84ToUserPlane3D(HANDLE system, double* b, double* l, double* h);
/* Between the datum of a document and that of a user system (radians,
   metres; a null H gives the 2D change); 0 for an unknown document.
   Documents are known through the document subsystem's lookup
   (geodesy/kst_geodoc.h): until it is installed, these and the work-system
   functions below answer 0. */
KST_API int mapGeoToUserGeo(HMAP hMap, HANDLE system, double* b, double* l);
KST_API int mapGeoToUserGeo3D(HMAP hMap, HANDLE system, double* b, double* l, double* h);
KST_API int mapUserGeoToGeo(HMAP hMap, HANDLE system, double* b, double* l);
KST_API int mapUserGeoToGeo3D(HMAP hMap, HANDLE system, double* b, double* l, double* h);

/* The work coordinate system of a document. Set copies the register and
   sets the work transformer from it: 1, or 0 when it cannot be set up (the
   register stays copied, the set flag keeps its value). Get copies it out:
   1, or 0 for an unknown document. */
KST_API int mapSetWorkSystemParameters(HMAP hMap, MAPREGISTEREX* reg);
KST_API int mapSetWorkSystemParametersEx(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                         ELLIPSOIDPARAM* ellipsoid);
KST_API int mapGetWorkSystemParameters(HMAP hMap, MAPREGISTEREX* reg);
KST_API int mapGetWorkSystemParametersEx(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                         ELLIPSOIDPARAM* ellipsoid);
/* 1 when the document's work system has been set. */
KST_API int mapIsWorkSystemParameters(HMAP hMap);
/* Between the document's plane or geodetic coordinates and the work
   system's, in place (radians, metres; H may be null); the datum is changed
   when the document supports geodetic coordinates. 1, or 0 when the work
   system is not set (and, for the functions from document plane
   coordinates, when the document has no geodetic support). */
KST_API int mapGeoToWorkSystemPlane(HMAP hMap, double* b, double* l, double* h);
KST_API int mapPlaneToWorkSystemGeo(HMAP hMap, double* x, double* y, double* h);
KST_API int mapPlaneToWorkSystemPlane(HMAP hMap, double* x, double* y, double* h);
KST_API int mapWorkSystemPlaneToGeo(HMAP hMap, double* x, double* y, double* h);

/* 1 when the two descriptions differ, 0 when they match, cannot be compared
   or a register is null. */
KST_API int mapCompareSystemParameters(MAPREGISTEREX* reg1, DATUMPARAM* datum1,
                                       ELLIPSOIDPARAM* ellipsoid1, MAPREGISTEREX* reg2,
                                       DATUMPARAM* datum2, ELLIPSOIDPARAM* ellipsoid2);
KST_API int mapCompareSystemParametersPro(MAPREGISTEREX* reg1, DATUMPARAM* datum1,
                                          ELLIPSOIDPARAM* ellipsoid1, int localKind1,
                                          LOCALTRANSFORM* local1, MAPREGISTEREX* reg2,
                                          DATUMPARAM* datum2, ELLIPSOIDPARAM* ellipsoid2,
                                          int localKind2, LOCALTRANSFORM* local2);

/* Built-in ellipsoids: semi-major axis and flattening of a table row (numbers
   outside 1..47 give WGS 84); returns the number used. */
KST_API int mapGetEllipsoidParam(int number, ELLIPSOIDPARAM* ellipsoid);
/* The same; 0 for a null record or a number below 1. */
KST_API int mapGetEllipsoidParameters(int number, ELLIPSOIDPARAM* ellipsoid);
/* The table row (1..47) of an EPSG ellipsoid code; 0 when none. */
KST_API int mapGetEllipsoidByEPSGCode(int code);

KST_END_DECLS

#endif /* KSTMAP_EPSG_H */
