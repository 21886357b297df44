/* Coordinate-system records and the geodetic problems.

   Angles are radians (latitude B, longitude L, east and north positive,
   azimuths clockwise from north); plane coordinates are metres with X to the
   north and Y to the east; heights are metres, a height below -111000 means
   that no height is given. Records are little-endian with the sizes asserted
   below, since host programs fill them byte for byte. */
#ifndef KSTMAP_GEODESY_H
#define KSTMAP_GEODESY_H

#include "../kstdefs.h"

#pragma pack(push, 4)

/* The coordinate-system register of a map or document (208 bytes). */
typedef struct MAPREGISTEREX {
  int32_t Length;              /* always 208 */
  char Name[32];               /* 8-bit map name, zero-terminated */
  int32_t Scale;               /* denominator of the map scale */
  int32_t EPSGCode;            /* 0 when none is known */
  int32_t EllipsoideKind;      /* row of the ellipsoid table 1..47, 1000 user, -1 undefined */
  int32_t HeightSystem;
  int32_t MaterialProjection;  /* projection kind, -1 undefined */
  int32_t CoordinateSystem;    /* coordinate-system kind */
  int32_t PlaneUnit;
  int32_t HeightUnit;
  int32_t FrameKind;
  int32_t MapType;             /* map type, -1 undefined */
  int32_t DeviceCapability;
  int32_t DataProjection;      /* 1 when geodetic coordinates can be computed */
  int32_t ZoneIdent;           /* district letter of local systems, else a zone number */
  int32_t RealPlace;           /* 1: one plan in real coordinates without sheet frames */
  int32_t ZoneNumber;
  double FirstMainParallel;
  double SecondMainParallel;
  double AxisMeridian;
  double MainPointParallel;
  double PoleLatitude;
  double PoleLongitude;
  double FalseEasting;         /* added to Y */
  double FalseNorthing;        /* added to X */
  double ScaleFactor;          /* outside (0.5, 1.5) read as 1 */
  double TurnAngle;
  char Reserve[32];
} MAPREGISTEREX;

/* A datum shift to WGS 84 (64 bytes): shifts in metres, rotations in arc
   seconds, M the scale difference. Count: 0 none, 3 Molodensky, 7 seven
   parameters, 14 seven parameters to SGS 1985 and on to WGS 84. */
typedef struct DATUMPARAM {
  double DX;
  double DY;
  double DZ;
  double RX;
  double RY;
  double RZ;
  double M;
  int32_t Count;
  int32_t Reserve;
} DATUMPARAM;

/* An ellipsoid (16 bytes). The second field holds the flattening f itself,
   not 1/f; it is the name under which ini files store the value. */
typedef struct ELLIPSOIDPARAM {
  double SemiMajorAxis;
  double InverseFlattening;
} ELLIPSOIDPARAM;

/* Turn, scale and offset applied after the projection (32 bytes):
   X' = s cos a X - s sin a Y + X0, Y' = s sin a X + s cos a Y + Y0. */
typedef struct OFFSETSCALEROTATE {
  double Angle;
  double Scale;                /* below 0.000001 read as 1 */
  double XOffset;
  double YOffset;
} OFFSETSCALEROTATE;

/* Affine transformation after the projection (48 bytes):
   X' = X0 + A1 X + B1 Y, Y' = Y0 + A2 X + B2 Y. */
typedef struct AFFINCOEF {
  double X0;
  double A1;
  double B1;
  double Y0;
  double A2;
  double B2;
} AFFINCOEF;

/* A local plane transformation (80 bytes): kind 1 keeps an OFFSETSCALEROTATE
   in its first four values, kind 2 an AFFINCOEF in its first six; the rest
   are zero. The kind travels beside it. */
typedef struct LOCALTRANSFORM {
  double Value[10];
} LOCALTRANSFORM;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(MAPREGISTEREX) == 208, "MAPREGISTEREX");
static_assert(offsetof(MAPREGISTEREX, FirstMainParallel) == 96, "MAPREGISTEREX doubles");
static_assert(offsetof(MAPREGISTEREX, TurnAngle) == 168, "MAPREGISTEREX turn");
static_assert(sizeof(DATUMPARAM) == 64, "DATUMPARAM");
static_assert(sizeof(ELLIPSOIDPARAM) == 16, "ELLIPSOIDPARAM");
static_assert(sizeof(OFFSETSCALEROTATE) == 32, "OFFSETSCALEROTATE");
static_assert(sizeof(AFFINCOEF) == 48, "AFFINCOEF");
static_assert(sizeof(LOCALTRANSFORM) == 80, "LOCALTRANSFORM");
#else
_Static_assert(sizeof(MAPREGISTEREX) == 208, "MAPREGISTEREX");
_Static_assert(sizeof(DATUMPARAM) == 64, "DATUMPARAM");
_Static_assert(sizeof(ELLIPSOIDPARAM) == 16, "ELLIPSOIDPARAM");
_Static_assert(sizeof(OFFSETSCALEROTATE) == 32, "OFFSETSCALEROTATE");
_Static_assert(sizeof(AFFINCOEF) == 48, "AFFINCOEF");
_Static_assert(sizeof(LOCALTRANSFORM) == 80, "LOCALTRANSFORM");
#endif

KST_BEGIN_DECLS

/* A document's geodetic support, ellipsoid and distances come from the
   document subsystem's lookup (geodesy/kst_geodoc.h): until it is installed
   every handle is taken as a document without geodetic support, and the
   functions below answer as they do without a document. */

/* Inverse geodetic problem from (b1, l1) to (b2, l2). Without a document (0)
   or with one whose system has no geodetic support, the spherical great
   circle is sampled and its segments measured in transverse Mercator planes
   on WGS 84. Returns the distance in metres and writes the azimuth at the
   first point (radians) when azimuth is not null; 0 when the great circle
   cannot be sampled (the azimuth is then not written). */
KST_API double mapInversePositionComputation(HMAP hMap, double b1, double l1,
                                             double b2, double l2, double* azimuth);

/* Direct geodetic problem: the point at distance (metres) along azimuth from
   (b, l), on the document's ellipsoid or, without a document, on WGS 84.
   reverseAzimuth may be null. Returns 1, or 0 when b2 or l2 is null. */
KST_API int mapDirectPositionComputation(HMAP hMap, double b, double l, double azimuth,
                                         double distance, double* b2, double* l2,
                                         double* reverseAzimuth);

/* Plane distance of two points in metres; 0 when a pointer is null. */
KST_API double mapDistance(DOUBLEPOINT* point1, DOUBLEPOINT* point2);

/* Distance of two plane points of the document: on the ellipsoid when the
   document supports geodetic coordinates, else in the plane; 0 when a point
   is null. */
KST_API double mapRealDistance(HMAP hMap, DOUBLEPOINT* point1, DOUBLEPOINT* point2);

/* As mapRealDistance, but in the plane while the document's conventional
   calculation flag is set. */
KST_API double mapConventionalDistance(HMAP hMap, DOUBLEPOINT* point1, DOUBLEPOINT* point2);

/* Direction angle of the bisector of the angle point1 - vertex - point2. */
KST_API double mapBisectorAngle(DOUBLEPOINT* point1, DOUBLEPOINT* vertex, DOUBLEPOINT* point2);

/* Samples count points (X = B, Y = L, radians) of the great circle from
   point1 to point2, both end points included. Returns 1, 0 for a null
   pointer, a count below 2 or a great circle that cannot be sampled. */
KST_API int mapOrthodrome(DOUBLEPOINT* point1, DOUBLEPOINT* point2, DOUBLEPOINT* points, int count);

/* Samples count points of the rhumb line strictly between point1 and point2
   on the Krassowsky ellipsoid. Returns 1, 0 for a null pointer or a count
   below 1. */
KST_API int mapLoxodrome(DOUBLEPOINT* point1, DOUBLEPOINT* point2, DOUBLEPOINT* points, int count);

/* EPSG code of ellipsoid number (1..47); 0 outside that range. */
KST_API int mapGetEllipsoidEPSGCode(int number);

KST_END_DECLS

#endif
