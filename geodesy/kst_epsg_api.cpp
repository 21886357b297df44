// Exported EPSG functions: the systems of a code, the EPSG database, user
// coordinate systems, a document's work system and the built-in ellipsoids.
#include "geodesy/kst_crslist.h"
#include "geodesy/kst_datum.h"
#include "geodesy/kst_epsg.h"
#include "geodesy/kst_tables.h"
#include "geodesy/kst_usersys.h"
#include "platform/kst_guard.h"

using kst::UserSystem;

extern "C" {

// ---- the systems of a code and the EPSG database ----

KST_API int mapGetEPSGProjectedSystem(int code, MAPREGISTEREX* reg, EPSGRECTSYS* system) {
  // No condition on the arguments is needed here: both outputs are optional, and the lookup itself
  // answers 0 for codes below 1.
  return KST_TRY(0, true, kst::GetEPSGProjectedSystem(code, reg, system));
}

KST_API int mapGetEPSGGeodeticSystem(int code, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                                     EPSGGEODSYS* system) {
  // The three outputs are independent, and a null one is simply not filled.
  return KST_TRY(0, true, kst::GetEPSGGeodeticSystem(code, ellipsoid, datum, system));
}

KST_API int mapGetEPSGGeodeticSystemByName(const char* name, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                                           EPSGGEODSYS* system) {
  // Only name is required; the outputs may be null.
  return KST_TRY(0, name, kst::GetEPSGGeodeticSystemByName(name, ellipsoid, datum, system));
}

// The range is tested here because GetEPSGUnit has no such test of its own. A null unit gives 0
// for the built-in codes 9001, 9102 and 9122, but is accepted for a unit found in the table.
KST_API int mapGetEPSGUnit(int code, EPSGUNIT* unit) { return KST_TRY(0, code >= 1, kst::GetEPSGUnit(code, unit)); }

// The caller owns the handle and ends it with mapCloseEPSGDatabase. 0 is returned unless all three
// tables open.
KST_API HANDLE mapOpenEPSGDatabase(void) { return KST_TRY(HANDLE(0), true, kst::OpenEpsgDatabase()); }

// Deletes the object behind the handle, so the handle must not be used or closed again. It must
// come from mapOpenEPSGDatabase: user systems are also passed as HANDLE, and the type does not
// tell them apart.
KST_API void mapCloseEPSGDatabase(HANDLE database) { KST_TRY_VOID(database, kst::CloseEpsgDatabase(database)); }

KST_API int mapGetEPSGProjectedSystemCount(HANDLE database) {
  // The first call reads through the whole table and later ones return the stored count. The
  // reading position is kept, so this may be called in the middle of a walk.
  return KST_TRY(0, database, kst::EpsgDatabase(database).Rect.GetRecCount());
}

KST_API int mapGetEPSGGeodeticSystemCount(HANDLE database) {
  return KST_TRY(0, database, kst::EpsgDatabase(database).Geod.GetRecCount());
}

KST_API int mapReadEPSGProjectedSystem(HANDLE database, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                       DATUMPARAM* datum, EPSGRECTSYS* rect, EPSGGEODSYS* geod,
                                       EPSGUNIT* unit) {
  // Repeated calls walk the table from the current position. Passing null for ellipsoid, datum and
  // geod saves the search for the geodetic system, and a null unit saves the one for the unit.
  return KST_TRY(0, database,
                 kst::ReadProjectedSystem(kst::EpsgDatabase(database), reg, ellipsoid, datum, rect, geod, unit));
}

KST_API int mapReadEPSGProjectedSystemByNumber(HANDLE database, int number, MAPREGISTEREX* reg,
                                               ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                                               EPSGRECTSYS* rect, EPSGGEODSYS* geod, EPSGUNIT* unit) {
  // Shares its position with mapReadEPSGProjectedSystem: after number 10 has been read, the
  // sequential call continues with number 11.
  return KST_TRY(0, database && number >= 1,
                 kst::ReadProjectedSystemByNumber(kst::EpsgDatabase(database), number, reg, ellipsoid, datum, rect,
                                                  geod, unit));
}

KST_API int mapReadEPSGGeodeticSystemByNumber(HANDLE database, int number, ELLIPSOIDPARAM* ellipsoid,
                                              DATUMPARAM* datum, EPSGGEODSYS* geod) {
  // Moves only the geodetic table, so a walk over the projected systems is not affected.
  return KST_TRY(0, database && number >= 1,
                 kst::ReadGeodeticSystemByNumber(kst::EpsgDatabase(database), number, ellipsoid, datum, geod));
}

KST_API int mapGetParametersForEPSG(int code, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  // Here datum comes before ellipsoid, the reverse of the lookups above. The result distinguishes
  // kinds of system, so test it against 0 for success rather than against 1.
  return KST_TRY(0, true, kst::GetParametersForEPSG(code, reg, datum, ellipsoid));
}

// ---- user coordinate systems ----

KST_API HANDLE mapCreateUserSystemParameters(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  // The same call as the Pro form with local kind 0 and no local transformation.
  return KST_TRY(HANDLE(0), true, kst::NewUserSystem(reg, datum, ellipsoid, 0, nullptr));
}

KST_API HANDLE mapCreateUserSystemParametersPro(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                                int localKind, LOCALTRANSFORM* local) {
  // The pointers are handed on unchecked, so what a null one means is decided in NewUserSystem.
  return KST_TRY(HANDLE(0), true, kst::NewUserSystem(reg, datum, ellipsoid, localKind, local));
}

KST_API HANDLE mapCreateUserSystemParametersByEpsg(int code) {
  return KST_TRY(HANDLE(0), true, kst::UserSystemByEpsg(code));
}

// Takes a handle from one of the mapCreateUserSystemParameters functions, not an EPSG database
// handle.
KST_API void mapDeleteUserSystemParameters(HANDLE system) { KST_TRY_VOID(system, kst::DeleteUserSystem(system)); }

// The handle is wrapped in a temporary UserSystem for the length of the call, as in the functions
// below that take a system.
KST_API int mapSetUserSystemType(HANDLE system, int type) { return KST_TRY(0, system, UserSystem(system).SetCrsType(type)); }

KST_API int mapGetUserSystemType(HANDLE system) { return KST_TRY(0, system, UserSystem(system).GetCrsType()); }

KST_API int mapUserGeoToPlane(HANDLE system, double* b, double* l) {
  // b and l are passed on by dereference, which is why both must be non-null.
  return KST_TRY(0, system && b && l, kst::UserGeoToPlane(UserSystem(system), *b, *l));
}

KST_API int mapUserGeoToUserPlane(HANDLE system, double* b, double* l) {
  // Makes the same call as mapUserGeoToPlane, so a change to one of the two makes their results
  // differ.
  return KST_TRY(0, system && b && l, kst::UserGeoToPlane(UserSystem(system), *b, *l));
}

KST_API int mapUserPlaneToGeo(HANDLE system, double* x, double* y) {
  return KST_TRY(0, system && x && y, kst::UserPlaneToGeo(UserSystem(system), *x, *y));
}

KST_API int mapUserPlaneToUserGeo(HANDLE system, double* x, double* y) {
  // Makes the same call as mapUserPlaneToGeo.
  return KST_TRY(0, system && x && y, kst::UserPlaneToGeo(UserSystem(system), *x, *y));
}

KST_API int mapUserGeoToGeoWGS84(HANDLE system, double* b, double* l) {
  // Passes a null height, the only difference from the 3D form.
  return KST_TRY(0, system && b && l, kst::UserGeoToWgs84(UserSystem(system), *b, *l, nullptr));
}

KST_API int mapUserGeoToGeoWGS843D(HANDLE system, double* b, double* l, double* h) {
  // h is not part of the condition and goes on as a pointer, so a null h makes this the same call
  // as the form without height.
  return KST_TRY(0, system && b && l, kst::UserGeoToWgs84(UserSystem(system), *b, *l, h));
}

KST_API int mapUserPlaneToGeoWGS84(HANDLE system, double* x, double* y) {
  return KST_TRY(0, system && x && y, kst::UserPlaneToWgs84(UserSystem(system), *x, *y, nullptr));
}

KST_API int mapUserPlaneToGeoWGS843D(HANDLE system, double* x, double* y, double* h) {
  // As with the geodetic form, h may be null but x and y may not.
  return KST_TRY(0, system && x && y, kst::UserPlaneToWgs84(UserSystem(system), *x, *y, h));
}

KST_API int mapGeoWGS84ToUserGeo(HANDLE system, double* b, double* l) {
  return KST_TRY(0, system && b && l, kst::Wgs84ToUserGeo(UserSystem(system), *b, *l, nullptr));
}

KST_API int mapGeoWGS84ToUserGeo3D(HANDLE system, double* b, double* l, double* h) {
  // The opposite direction of mapUserGeoToGeoWGS843D, with the same rule for h.
  return KST_TRY(0, system && b && l, kst::Wgs84ToUserGeo(UserSystem(system), *b, *l, h));
}

KST_API int mapGeoWGS84ToUserPlane(HANDLE system, double* b, double* l) {
  return KST_TRY(0, system && b && l, kst::Wgs84ToUserPlane(UserSystem(system), *b, *l, nullptr));
}

KST_API int mapGeoWGS84ToUserPlane3D(HANDLE system, double* b, double* l, double* h) {
  // Goes from geodetic input to plane output through one pair of pointers, so the input values
  // must be copied first if they are still needed.
  return KST_TRY(0, system && b && l, kst::Wgs84ToUserPlane(UserSystem(system), *b, *l, h));
}

KST_API int mapGeoToUserGeo3D(HMAP hMap, HANDLE system, double* b, double* l, double* h) {
  // Needs the document as well as the user system, since one side of the conversion is the
  // document's geodetic system.
  return KST_TRY(0, hMap && system && b && l, kst::DocumentGeoToUserGeo(hMap, UserSystem(system), *b, *l, h));
}

KST_API int mapGeoToUserGeo(HMAP hMap, HANDLE system, double* b, double* l) {
  return KST_TRY(0, hMap && system && b && l, kst::DocumentGeoToUserGeo(hMap, UserSystem(system), *b, *l, nullptr));
}

KST_API int mapUserGeoToGeo3D(HMAP hMap, HANDLE system, double* b, double* l, double* h) {
  // The reverse of mapGeoToUserGeo3D; h is again optional.
  return KST_TRY(0, hMap && system && b && l, kst::UserGeoToDocumentGeo(hMap, UserSystem(system), *b, *l, h));
}

KST_API int mapUserGeoToGeo(HMAP hMap, HANDLE system, double* b, double* l) {
  return KST_TRY(0, hMap && system && b && l, kst::UserGeoToDocumentGeo(hMap, UserSystem(system), *b, *l, nullptr));
}

// ---- a document's work system ----

KST_API int mapSetWorkSystemParameters(HMAP hMap, MAPREGISTEREX* reg) {
  // Sets the register alone: null is passed for datum and ellipsoid.
  return KST_TRY(0, hMap && reg, kst::SetWorkSystem(hMap, *reg, nullptr, nullptr));
}

KST_API int mapSetWorkSystemParametersEx(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                         ELLIPSOIDPARAM* ellipsoid) {
  // Only reg is required. With null datum and ellipsoid this is the same call as
  // mapSetWorkSystemParameters.
  return KST_TRY(0, hMap && reg, kst::SetWorkSystem(hMap, *reg, datum, ellipsoid));
}

KST_API int mapGetWorkSystemParameters(HMAP hMap, MAPREGISTEREX* reg) {
  return KST_TRY(0, hMap && reg, kst::GetWorkSystem(hMap, *reg, nullptr, nullptr));
}

KST_API int mapGetWorkSystemParametersEx(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                         ELLIPSOIDPARAM* ellipsoid) {
  // datum and ellipsoid are handed on as pointers and may be null when only the register is
  // wanted.
  return KST_TRY(0, hMap && reg, kst::GetWorkSystem(hMap, *reg, datum, ellipsoid));
}

KST_API int mapIsWorkSystemParameters(HMAP hMap) { return KST_TRY(0, hMap, kst::HasWorkSystem(hMap)); }

KST_API int mapGeoToWorkSystemPlane(HMAP hMap, double* b, double* l, double* h) {
  // These four conversions take the work system from the document, so no system handle is passed.
  // The height pointer is left out of the condition and may be null.
  return KST_TRY(0, hMap && b && l, kst::GeoToWorkSystemPlane(hMap, *b, *l, h));
}

KST_API int mapPlaneToWorkSystemGeo(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, hMap && x && y, kst::PlaneToWorkSystemGeo(hMap, *x, *y, h));
}

KST_API int mapPlaneToWorkSystemPlane(HMAP hMap, double* x, double* y, double* h) {
  // Both sides are plane coordinates, so x and y keep their meaning but change system.
  return KST_TRY(0, hMap && x && y, kst::PlaneToWorkSystemPlane(hMap, *x, *y, h));
}

KST_API int mapWorkSystemPlaneToGeo(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, hMap && x && y, kst::WorkSystemPlaneToGeo(hMap, *x, *y, h));
}

// ---- comparison and the built-in ellipsoids ----

KST_API int mapCompareSystemParameters(MAPREGISTEREX* reg1, DATUMPARAM* datum1, ELLIPSOIDPARAM* ellipsoid1,
                                       MAPREGISTEREX* reg2, DATUMPARAM* datum2, ELLIPSOIDPARAM* ellipsoid2) {
  // Compares without local transformations by passing kind 0 and null for both sides. The
  // registers are dereferenced and so required, while datums and ellipsoids are passed as
  // pointers.
  return KST_TRY(0, reg1 && reg2,
                 kst::CompareSystems(*reg1, datum1, ellipsoid1, 0, nullptr, *reg2, datum2, ellipsoid2, 0, nullptr));
}

KST_API int mapCompareSystemParametersPro(MAPREGISTEREX* reg1, DATUMPARAM* datum1, ELLIPSOIDPARAM* ellipsoid1,
                                          int localKind1, LOCALTRANSFORM* local1, MAPREGISTEREX* reg2,
                                          DATUMPARAM* datum2, ELLIPSOIDPARAM* ellipsoid2, int localKind2,
                                          LOCALTRANSFORM* local2) {
  // The two groups of five arguments must stay in the same order, or unlike parts of the systems
  // would be compared.
  return KST_TRY(0, reg1 && reg2,
                 kst::CompareSystems(*reg1, datum1, ellipsoid1, localKind1, local1, *reg2, datum2, ellipsoid2,
                                     localKind2, local2));
}

KST_API int mapGetEllipsoidParam(int number, ELLIPSOIDPARAM* ellipsoid) {
  // Any number is passed on, including 0 and negative ones; only the output pointer is tested.
  return KST_TRY(0, ellipsoid, kst::GetEllipsoidParam(number, *ellipsoid));
}

KST_API int mapGetEllipsoidParameters(int number, ELLIPSOIDPARAM* ellipsoid) {
  // Unlike mapGetEllipsoidParam, refuses numbers below 1 before the lookup.
  return KST_TRY(0, ellipsoid && number >= 1, kst::GetEllipsoidParam(number, *ellipsoid));
}

KST_API int mapGetEllipsoidByEPSGCode(int code) { return KST_TRY(0, true, kst::GetEllipsoidByEPSGCode(code)); }

}  // extern "C"
