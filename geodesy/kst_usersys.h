// User coordinate systems behind the handles of the exported functions, the
// work system of a document and the comparison of two descriptions.
// Coordinates change in place (B and L in radians, X and Y in metres). The
// functions taking a document work through the document seam
// (geodesy/kst_geodoc.h) and give 0 until the document subsystem installs it.
#ifndef KST_GEODESY_USERSYS_H
#define KST_GEODESY_USERSYS_H

#include "geodesy/kst_translate.h"
#include "kstmap/epsg.h"

namespace kst {

// A transformer set up from the description (none: an empty one); the
// handle is the transformer.
HANDLE NewUserSystem(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                     LOCALTRANSFORM* local);
// The system of an EPSG code with its type (1 projected, 2 geographic); 0
// for an unknown code.
HANDLE UserSystemByEpsg(int code);
TTranslate& UserSystem(HANDLE system);
void DeleteUserSystem(HANDLE system);

int UserGeoToPlane(TTranslate& t, double& b, double& l);
int UserPlaneToGeo(TTranslate& t, double& x, double& y);
// To and from WGS 84; a null height gives the two-dimensional change.
int UserGeoToWgs84(TTranslate& t, double& b, double& l, double* h);
int Wgs84ToUserGeo(TTranslate& t, double& b, double& l, double* h);
int UserPlaneToWgs84(TTranslate& t, double& x, double& y, double* h);
int Wgs84ToUserPlane(TTranslate& t, double& b, double& l, double* h);
// Between the document's geodetic system and a user system.
int DocumentGeoToUserGeo(HMAP hMap, TTranslate& t, double& b, double& l, double* h);
int UserGeoToDocumentGeo(HMAP hMap, TTranslate& t, double& b, double& l, double* h);

// The document's work system: set (1, or 0 when the register cannot be set
// up, leaving the system as it was), read, and used.
int SetWorkSystem(HMAP hMap, const MAPREGISTEREX& reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);
int GetWorkSystem(HMAP hMap, MAPREGISTEREX& reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);
int HasWorkSystem(HMAP hMap);
int GeoToWorkSystemPlane(HMAP hMap, double& b, double& l, double* h);
int PlaneToWorkSystemGeo(HMAP hMap, double& x, double& y, double* h);
int PlaneToWorkSystemPlane(HMAP hMap, double& x, double& y, double* h);
int WorkSystemPlaneToGeo(HMAP hMap, double& x, double& y, double* h);

// TTranslate::CompareProjection of the two descriptions (on copies).
int CompareSystems(const MAPREGISTEREX& reg1, DATUMPARAM* datum1, ELLIPSOIDPARAM* ellipsoid1, int kind1,
                   LOCALTRANSFORM* local1, const MAPREGISTEREX& reg2, DATUMPARAM* datum2, ELLIPSOIDPARAM* ellipsoid2,
                   int kind2, LOCALTRANSFORM* local2);

}  // namespace kst

#endif
