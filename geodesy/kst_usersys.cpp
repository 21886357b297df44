// EPSG parameters of a coordinate system, user coordinate systems, the work
// system of a document, the comparison of two descriptions and the built-in
// ellipsoids of the coordinate C interface.
#include <cstring>
#include <memory>

#include "platform/kst_guard.h"
#include "geodesy/kst_crslist.h"
#include "geodesy/kst_datum.h"
#include "geodesy/kst_epsg.h"
#include "geodesy/kst_epsg_builtin.h"
#include "geodesy/kst_geodoc.h"
#include "geodesy/kst_register.h"
#include "geodesy/kst_tables.h"
#include "geodesy/kst_translate.h"

namespace kst {
namespace {

constexpr int kFirstUserCode = 65537;

}  // namespace

int GetParametersForEPSG(int code, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  if (datum) *datum = DATUMPARAM{};
  if (int answer = BuiltInParameters(code, reg, datum, ellipsoid)) return answer;
  if (code >= kFirstUserCode && FindInCrsList(code, reg, datum, ellipsoid)) return 1;

  MAPREGISTEREX projected{};
  EPSGRECTSYS system{};
  int result = 1;
  int geodetic = code;
  if (GetEPSGProjectedSystem(code, &projected, &system)) {
    geodetic = system.GeodeticCode;
  } else {
    projected = TMapRegister(16);
    result = 2;
  }
  EPSGGEODSYS geod{};
  ELLIPSOIDPARAM e{};
  DATUMPARAM d{};
  if (!GetEPSGGeodeticSystem(geodetic, &e, &d, &geod)) return 0;
  int number = GetEllipsoidByEPSGCode(geod.EllipsoidCode);
  // An ellipsoid outside the built-in table is the table record's own.
  projected.EllipsoideKind = number >= 1 ? number : kUserEllipsoid;
  if (number >= 1) GetEllipsoidParam(number, e);
  if (reg) *reg = projected;
  if (datum) *datum = d;
  if (ellipsoid) *ellipsoid = e;
  return result;
}

}  // namespace kst

using kst::FindGeoDocument;
using kst::GeoDocument;
using kst::GeoWorkSystem;
using kst::TTranslate;

namespace {

TTranslate* User(HANDLE system) { return reinterpret_cast<TTranslate*>(system); }

HANDLE NewUserSystem(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                     LOCALTRANSFORM* local) {
  auto system = std::make_unique<TTranslate>();
  if (reg) system->SetProjection(reg, datum, ellipsoid, localKind, local);
  return reinterpret_cast<HANDLE>(system.release());
}

HANDLE UserSystemByEpsg(int code) {
  MAPREGISTEREX reg = kst::TMapRegister(16);
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  int type = 2;
  if (code == 4258 || code == 4326 || code == 4480 || code == 4490) {
    reg.EllipsoideKind = 9;
  } else {
    type = kst::GetParametersForEPSG(code, &reg, &datum, &ellipsoid);
    if (!type) return 0;
  }
  reg.EPSGCode = code;
  auto system = std::make_unique<TTranslate>();
  system->SetProjection(&reg, &datum, &ellipsoid);
  system->SetCrsType(type);
  return reinterpret_cast<HANDLE>(system.release());
}

// H given or the two-dimensional change.
int DatumChange(TTranslate& from, double& b, double& l, double* h, TTranslate& to) {
  return h ? from.BL2BL(b, l, *h, to) : from.BL2BL(b, l, to);
}

int ToWgs(TTranslate& t, double& b, double& l, double* h) {
  return h ? t.GeoToGeoWGS84(b, l, *h) : t.GeoToGeoWGS84(b, l);
}

int FromWgs(TTranslate& t, double& b, double& l, double* h) {
  return h ? t.GeoWGS84ToGeo(b, l, *h) : t.GeoWGS84ToGeo(b, l);
}

// The work system of a document, or null when it has none or it is not set.
GeoWorkSystem* Work(HMAP hMap, GeoDocument*& doc) {
  doc = FindGeoDocument(hMap);
  GeoWorkSystem* work = doc ? doc->WorkSystem() : nullptr;
  return work && work->IsSet ? work : nullptr;
}

int SetWork(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  GeoDocument* doc = FindGeoDocument(hMap);
  GeoWorkSystem* work = doc ? doc->WorkSystem() : nullptr;
  if (!work) return 0;
  work->Register = *reg;
  // A register that cannot be set up leaves the working transformer as it was.
  TTranslate translate;
  if (!translate.SetProjection(&work->Register, datum, ellipsoid)) return 0;
  work->Translate = translate;
  work->IsSet = 1;
  return 1;
}

int GetWork(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  GeoDocument* doc = FindGeoDocument(hMap);
  GeoWorkSystem* work = doc ? doc->WorkSystem() : nullptr;
  if (!work) return 0;
  *reg = work->Register;
  if (datum) work->Translate.GetDatum(*datum);
  if (ellipsoid) work->Translate.GetEllipsoidParam(*ellipsoid);
  return 1;
}

int Compare(MAPREGISTEREX* reg1, DATUMPARAM* datum1, ELLIPSOIDPARAM* ellipsoid1, int kind1, LOCALTRANSFORM* local1,
            MAPREGISTEREX* reg2, DATUMPARAM* datum2, ELLIPSOIDPARAM* ellipsoid2, int kind2, LOCALTRANSFORM* local2) {
  // The transformers may write into the registers: they work on copies.
  MAPREGISTEREX copy1 = *reg1, copy2 = *reg2;
  TTranslate first(&copy1, datum1, ellipsoid1, kind1, local1);
  TTranslate second(&copy2, datum2, ellipsoid2, kind2, local2);
  return first.CompareProjection(second);
}

}  // namespace

KST_API int mapGetParametersForEPSG(int code, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, true, kst::GetParametersForEPSG(code, reg, datum, ellipsoid));
}

KST_API HANDLE mapCreateUserSystemParameters(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(HANDLE(0), true, NewUserSystem(reg, datum, ellipsoid, 0, nullptr));
}

KST_API HANDLE mapCreateUserSystemParametersPro(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                                int localKind, LOCALTRANSFORM* local) {
  return KST_TRY(HANDLE(0), true, NewUserSystem(reg, datum, ellipsoid, localKind, local));
}

KST_API HANDLE mapCreateUserSystemParametersByEpsg(int code) {
  return KST_TRY(HANDLE(0), true, UserSystemByEpsg(code));
}

KST_API void mapDeleteUserSystemParameters(HANDLE system) { KST_TRY_VOID(system, delete User(system)); }

KST_API int mapSetUserSystemType(HANDLE system, int type) { return KST_TRY(0, system, User(system)->SetCrsType(type)); }

KST_API int mapGetUserSystemType(HANDLE system) { return KST_TRY(0, system, User(system)->GetCrsType()); }

KST_API int mapUserGeoToPlane(HANDLE system, double* b, double* l) {
  return KST_TRY(0, system && b && l, (User(system)->BL2XY(*b, *l), 1));
}

KST_API int mapUserGeoToUserPlane(HANDLE system, double* b, double* l) { return mapUserGeoToPlane(system, b, l); }

KST_API int mapUserPlaneToGeo(HANDLE system, double* x, double* y) {
  return KST_TRY(0, system && x && y, (User(system)->XY2BL(*x, *y), 1));
}

KST_API int mapUserPlaneToUserGeo(HANDLE system, double* x, double* y) { return mapUserPlaneToGeo(system, x, y); }

KST_API int mapUserGeoToGeoWGS84(HANDLE system, double* b, double* l) {
  return KST_TRY(0, system && b && l, ToWgs(*User(system), *b, *l, nullptr));
}

KST_API int mapUserGeoToGeoWGS843D(HANDLE system, double* b, double* l, double* h) {
  return KST_TRY(0, system && b && l, ToWgs(*User(system), *b, *l, h));
}

KST_API int mapUserPlaneToGeoWGS84(HANDLE system, double* x, double* y) {
  return mapUserPlaneToGeoWGS843D(system, x, y, nullptr);
}

KST_API int mapUserPlaneToGeoWGS843D(HANDLE system, double* x, double* y, double* h) {
  return KST_TRY(0, system && x && y, [&]() -> int {
    User(system)->XY2BL(*x, *y);
    return ToWgs(*User(system), *x, *y, h);
  }());
}

KST_API int mapGeoWGS84ToUserGeo(HANDLE system, double* b, double* l) {
  return KST_TRY(0, system && b && l, FromWgs(*User(system), *b, *l, nullptr));
}

KST_API int mapGeoWGS84ToUserGeo3D(HANDLE system, double* b, double* l, double* h) {
  return KST_TRY(0, system && b && l, FromWgs(*User(system), *b, *l, h));
}

KST_API int mapGeoWGS84ToUserPlane(HANDLE system, double* b, double* l) {
  return mapGeoWGS84ToUserPlane3D(system, b, l, nullptr);
}

KST_API int mapGeoWGS84ToUserPlane3D(HANDLE system, double* b, double* l, double* h) {
  return KST_TRY(0, system && b && l, [&]() -> int {
    if (!FromWgs(*User(system), *b, *l, h)) return 0;
    User(system)->BL2XY(*b, *l);
    return 1;
  }());
}

KST_API int mapGeoToUserGeo3D(HMAP hMap, HANDLE system, double* b, double* l, double* h) {
  return KST_TRY(0, hMap && system && b && l, [&]() -> int {
    GeoDocument* doc = FindGeoDocument(hMap);
    return doc ? DatumChange(doc->Translate(), *b, *l, h, *User(system)) : 0;
  }());
}

KST_API int mapGeoToUserGeo(HMAP hMap, HANDLE system, double* b, double* l) {
  return mapGeoToUserGeo3D(hMap, system, b, l, nullptr);
}

KST_API int mapUserGeoToGeo3D(HMAP hMap, HANDLE system, double* b, double* l, double* h) {
  return KST_TRY(0, hMap && system && b && l, [&]() -> int {
    GeoDocument* doc = FindGeoDocument(hMap);
    return doc ? DatumChange(*User(system), *b, *l, h, doc->Translate()) : 0;
  }());
}

KST_API int mapUserGeoToGeo(HMAP hMap, HANDLE system, double* b, double* l) {
  return mapUserGeoToGeo3D(hMap, system, b, l, nullptr);
}

KST_API int mapSetWorkSystemParameters(HMAP hMap, MAPREGISTEREX* reg) {
  return KST_TRY(0, hMap && reg, SetWork(hMap, reg, nullptr, nullptr));
}

KST_API int mapSetWorkSystemParametersEx(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                         ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, hMap && reg, SetWork(hMap, reg, datum, ellipsoid));
}

KST_API int mapGetWorkSystemParameters(HMAP hMap, MAPREGISTEREX* reg) {
  return KST_TRY(0, hMap && reg, GetWork(hMap, reg, nullptr, nullptr));
}

KST_API int mapGetWorkSystemParametersEx(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                         ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, hMap && reg, GetWork(hMap, reg, datum, ellipsoid));
}

KST_API int mapIsWorkSystemParameters(HMAP hMap) {
  return KST_TRY(0, hMap, [&]() -> int {
    GeoDocument* doc = nullptr;
    return Work(hMap, doc) ? 1 : 0;
  }());
}

KST_API int mapGeoToWorkSystemPlane(HMAP hMap, double* b, double* l, double* h) {
  return KST_TRY(0, hMap && b && l, [&]() -> int {
    GeoDocument* doc = nullptr;
    GeoWorkSystem* work = Work(hMap, doc);
    if (!work) return 0;
    if (doc->IsGeoSupported()) DatumChange(doc->Translate(), *b, *l, h, work->Translate);
    work->Translate.BL2XY(*b, *l);
    return 1;
  }());
}

KST_API int mapPlaneToWorkSystemGeo(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, hMap && x && y, [&]() -> int {
    GeoDocument* doc = nullptr;
    GeoWorkSystem* work = Work(hMap, doc);
    if (!work || !doc->IsGeoSupported()) return 0;
    doc->PlaneToGeo(*x, *y);
    return DatumChange(doc->Translate(), *x, *y, h, work->Translate);
  }());
}

KST_API int mapPlaneToWorkSystemPlane(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, hMap && x && y, [&]() -> int {
    GeoDocument* doc = nullptr;
    GeoWorkSystem* work = Work(hMap, doc);
    if (!work || !doc->IsGeoSupported()) return 0;
    doc->PlaneToGeo(*x, *y);
    DatumChange(doc->Translate(), *x, *y, h, work->Translate);
    work->Translate.BL2XY(*x, *y);
    return 1;
  }());
}

KST_API int mapWorkSystemPlaneToGeo(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, hMap && x && y, [&]() -> int {
    GeoDocument* doc = nullptr;
    GeoWorkSystem* work = Work(hMap, doc);
    if (!work) return 0;
    work->Translate.XY2BL(*x, *y);
    if (doc->IsGeoSupported()) DatumChange(work->Translate, *x, *y, h, doc->Translate());
    return 1;
  }());
}

KST_API int mapCompareSystemParameters(MAPREGISTEREX* reg1, DATUMPARAM* datum1, ELLIPSOIDPARAM* ellipsoid1,
                                       MAPREGISTEREX* reg2, DATUMPARAM* datum2, ELLIPSOIDPARAM* ellipsoid2) {
  return KST_TRY(0, reg1 && reg2, Compare(reg1, datum1, ellipsoid1, 0, nullptr, reg2, datum2, ellipsoid2, 0, nullptr));
}

KST_API int mapCompareSystemParametersPro(MAPREGISTEREX* reg1, DATUMPARAM* datum1, ELLIPSOIDPARAM* ellipsoid1,
                                          int localKind1, LOCALTRANSFORM* local1, MAPREGISTEREX* reg2,
                                          DATUMPARAM* datum2, ELLIPSOIDPARAM* ellipsoid2, int localKind2,
                                          LOCALTRANSFORM* local2) {
  return KST_TRY(0, reg1 && reg2,
                 Compare(reg1, datum1, ellipsoid1, localKind1, local1, reg2, datum2, ellipsoid2, localKind2, local2));
}

KST_API int mapGetEllipsoidParam(int number, ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, ellipsoid, kst::GetEllipsoidParam(number, *ellipsoid));
}

KST_API int mapGetEllipsoidParameters(int number, ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, ellipsoid && number >= 1, kst::GetEllipsoidParam(number, *ellipsoid));
}

KST_API int mapGetEllipsoidByEPSGCode(int code) { return KST_TRY(0, true, kst::GetEllipsoidByEPSGCode(code)); }
