// EPSG parameters of a coordinate system, user coordinate systems, the work
// system of a document, the comparison of two descriptions and the built-in
// ellipsoids of the coordinate C interface.
#include <cstring>
#include <memory>

#include "geodesy/kst_usersys.h"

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

// Resolves EPSG codes into register, datum and ellipsoid, and converts points in place between
// document, work, user and WGS 84 systems. A user system is a heap-allocated TTranslate whose
// address serves as the handle; the work system lives in the document found from hMap. Chains run
// from plane to geodetic, through a datum change, and back to plane, so the same two variables
// hold different kinds of coordinates along the way. Projection steps go through Converted, which
// writes a point back once its result is accepted. SetWorkSystem has to succeed before the
// functions that go through Work() can convert.
constexpr int kFirstUserCode = 65537;

}  // namespace

// Tries the sources in order: built-in parameters, then the user list for codes from 65537, then
// the EPSG tables. A user code missing from the list still falls through to the tables. The result
// is 1 for a projected and 2 for a geographic system from the tables, and 0 when no geodetic
// record is found. Each output pointer may be null as far as the table path is concerned.
int GetParametersForEPSG(int code, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  if (datum) *datum = DATUMPARAM{};
  if (int answer = BuiltInParameters(code, reg, datum, ellipsoid)) return answer;
  if (code >= kFirstUserCode && FindInCrsList(code, reg, datum, ellipsoid)) return 1;

  MAPREGISTEREX projected{};
  EPSGRECTSYS system{};
  int result = 1;
  // A projected record names its geodetic system; without one the code itself is looked up as
  // geodetic, which is why the result then becomes 2.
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
  // For an ellipsoid with a built-in number the parameters are taken by that number, so they agree
  // with the EllipsoideKind stored in the register.
  if (number >= 1) GetEllipsoidParam(number, e);
  if (reg) *reg = projected;
  if (datum) *datum = d;
  if (ellipsoid) *ellipsoid = e;
  return result;
}

// ---- user systems, behind the handles of the exported functions ----

TTranslate& UserSystem(HANDLE system) { return *reinterpret_cast<TTranslate*>(system); }

// The caller owns the result and ends it with DeleteUserSystem. Until release() the unique_ptr
// holds the transformer, so an exception in SetProjection does not leak it.
HANDLE NewUserSystem(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                     LOCALTRANSFORM* local) {
  auto system = std::make_unique<TTranslate>();
  if (reg) system->SetProjection(reg, datum, ellipsoid, localKind, local);
  return reinterpret_cast<HANDLE>(system.release());
}

HANDLE UserSystemByEpsg(int code) {
  MAPREGISTEREX reg = TMapRegister(16);
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  int type = 2;
  // These four codes skip the lookup: they get ellipsoid number 9, a zero datum and type 2.
  if (code == 4258 || code == 4326 || code == 4480 || code == 4490) {
    reg.EllipsoideKind = 9;
  } else {
    type = GetParametersForEPSG(code, &reg, &datum, &ellipsoid);
    if (!type) return 0;
  }
  // Must follow the lookup, which assigns the whole register and would overwrite a code stored
  // earlier.
  reg.EPSGCode = code;
  auto system = std::make_unique<TTranslate>();
  system->SetProjection(&reg, &datum, &ellipsoid);
  system->SetCrsType(type);
  return reinterpret_cast<HANDLE>(system.release());
}

// The handle must come from NewUserSystem or UserSystemByEpsg and must not be used afterwards, nor
// may references taken from it through UserSystem.
void DeleteUserSystem(HANDLE system) { delete &UserSystem(system); }

namespace {

// H given or the two-dimensional change.
int DatumChange(TTranslate& from, double& b, double& l, double* h, TTranslate& to) {
  return h ? from.BL2BL(b, l, *h, to) : from.BL2BL(b, l, to);
}

// Converts (u, v) in place when the result is a point that accept takes;
// 0 with the point unchanged otherwise (the projection gives no point).
template <class Convert>
int Converted(double& u, double& v, bool (*accept)(double, double), Convert convert) {
  // The conversion runs on copies, and accept judges the converted pair, not the input.
  double a = u, b = v;
  convert(a, b);
  if (!accept(a, b)) return 0;
  u = a;
  v = b;
  return 1;
}

int ProjectForward(TTranslate& t, double& b, double& l) {
  return Converted(b, l, IsPlanePoint, [&t](double& x, double& y) { t.BL2XY(x, y); });
}

int ProjectInverse(TTranslate& t, double& x, double& y) {
  return Converted(x, y, IsGeodeticPoint, [&t](double& b, double& l) { t.XY2BL(b, l); });
}

// The document's geodetic point of its plane point.
int DocumentPlaneToGeo(GeoDocument& doc, double& x, double& y) {
  return Converted(x, y, IsGeodeticPoint, [&doc](double& b, double& l) { doc.PlaneToGeo(b, l); });
}

// The work system of a document, or null when it has none or it is not set.
GeoWorkSystem* Work(HMAP hMap, GeoDocument*& doc) {
  // doc is set even when null is returned. A non-null result implies a non-null doc, so callers
  // test the result before they touch doc.
  doc = FindGeoDocument(hMap);
  GeoWorkSystem* work = doc ? doc->WorkSystem() : nullptr;
  return work && work->IsSet ? work : nullptr;
}

}  // namespace

int UserGeoToPlane(TTranslate& t, double& b, double& l) {
  return ProjectForward(t, b, l);
}

int UserPlaneToGeo(TTranslate& t, double& x, double& y) {
  return ProjectInverse(t, x, y);
}

int UserGeoToWgs84(TTranslate& t, double& b, double& l, double* h) {
  return h ? t.GeoToGeoWGS84(b, l, *h) : t.GeoToGeoWGS84(b, l);
}

int Wgs84ToUserGeo(TTranslate& t, double& b, double& l, double* h) {
  return h ? t.GeoWGS84ToGeo(b, l, *h) : t.GeoWGS84ToGeo(b, l);
}

int UserPlaneToWgs84(TTranslate& t, double& x, double& y, double* h) {
  // After this step x and y hold latitude and longitude, which is what the datum change expects.
  if (!ProjectInverse(t, x, y)) return 0;
  return UserGeoToWgs84(t, x, y, h);
}

int Wgs84ToUserPlane(TTranslate& t, double& b, double& l, double* h) {
  // The datum change comes first because the projection of t expects coordinates on its own datum.
  if (!Wgs84ToUserGeo(t, b, l, h)) return 0;
  return ProjectForward(t, b, l);
}

int DocumentGeoToUserGeo(HMAP hMap, TTranslate& t, double& b, double& l, double* h) {
  GeoDocument* doc = FindGeoDocument(hMap);
  return doc ? DatumChange(doc->Translate(), b, l, h, t) : 0;
}

int UserGeoToDocumentGeo(HMAP hMap, TTranslate& t, double& b, double& l, double* h) {
  GeoDocument* doc = FindGeoDocument(hMap);
  return doc ? DatumChange(t, b, l, h, doc->Translate()) : 0;
}

int SetWorkSystem(HMAP hMap, const MAPREGISTEREX& reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  GeoDocument* doc = FindGeoDocument(hMap);
  GeoWorkSystem* work = doc ? doc->WorkSystem() : nullptr;
  if (!work) return 0;
  work->Register = reg;
  // A register that cannot be set up leaves the working transformer as it was.
  TTranslate translate;
  if (!translate.SetProjection(&work->Register, datum, ellipsoid)) return 0;
  work->Translate = translate;
  // Raised last, since Work() hands out the system as soon as this flag is set.
  work->IsSet = 1;
  return 1;
}

int GetWorkSystem(HMAP hMap, MAPREGISTEREX& reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  GeoDocument* doc = FindGeoDocument(hMap);
  GeoWorkSystem* work = doc ? doc->WorkSystem() : nullptr;
  // IsSet is not consulted here: 1 means that the document has a work system record, while
  // HasWorkSystem tells whether it has been set up.
  if (!work) return 0;
  reg = work->Register;
  if (datum) work->Translate.GetDatum(*datum);
  if (ellipsoid) work->Translate.GetEllipsoidParam(*ellipsoid);
  return 1;
}

int HasWorkSystem(HMAP hMap) {
  GeoDocument* doc = nullptr;
  return Work(hMap, doc) ? 1 : 0;
}

int GeoToWorkSystemPlane(HMAP hMap, double& b, double& l, double* h) {
  GeoDocument* doc = nullptr;
  GeoWorkSystem* work = Work(hMap, doc);
  if (!work) return 0;
  // Without geodetic support the datum step is skipped and b and l are projected as if they
  // already belonged to the work system.
  if (doc->IsGeoSupported()) DatumChange(doc->Translate(), b, l, h, work->Translate);
  return ProjectForward(work->Translate, b, l);
}

int PlaneToWorkSystemGeo(HMAP hMap, double& x, double& y, double* h) {
  GeoDocument* doc = nullptr;
  GeoWorkSystem* work = Work(hMap, doc);
  // Geodetic support is required here, because the document's plane point has to become latitude
  // and longitude before anything else.
  if (!work || !doc->IsGeoSupported() || !DocumentPlaneToGeo(*doc, x, y)) return 0;
  return DatumChange(doc->Translate(), x, y, h, work->Translate);
}

int PlaneToWorkSystemPlane(HMAP hMap, double& x, double& y, double* h) {
  GeoDocument* doc = nullptr;
  GeoWorkSystem* work = Work(hMap, doc);
  if (!work || !doc->IsGeoSupported() || !DocumentPlaneToGeo(*doc, x, y)) return 0;
  // The point is already geodetic here; this moves it to the work system's datum, and the next
  // line projects it into the work plane.
  DatumChange(doc->Translate(), x, y, h, work->Translate);
  return ProjectForward(work->Translate, x, y);
}

int WorkSystemPlaneToGeo(HMAP hMap, double& x, double& y, double* h) {
  GeoDocument* doc = nullptr;
  GeoWorkSystem* work = Work(hMap, doc);
  if (!work || !ProjectInverse(work->Translate, x, y)) return 0;
  // For a document without geodetic support the point stays on the work system's own datum, and
  // the answer is still 1.
  if (doc->IsGeoSupported()) DatumChange(work->Translate, x, y, h, doc->Translate());
  return 1;
}

int CompareSystems(const MAPREGISTEREX& reg1, DATUMPARAM* datum1, ELLIPSOIDPARAM* ellipsoid1, int kind1,
                   LOCALTRANSFORM* local1, const MAPREGISTEREX& reg2, DATUMPARAM* datum2, ELLIPSOIDPARAM* ellipsoid2,
                   int kind2, LOCALTRANSFORM* local2) {
  // The transformers may write into the registers: they work on copies.
  MAPREGISTEREX copy1 = reg1, copy2 = reg2;
  // Just the registers are copied; the datum, ellipsoid and local transform pointers are handed on
  // as the caller gave them.
  TTranslate first(&copy1, datum1, ellipsoid1, kind1, local1);
  TTranslate second(&copy2, datum2, ellipsoid2, kind2, local2);
  return first.CompareProjection(second);
}

}  // namespace kst
