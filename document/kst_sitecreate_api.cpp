// Exported functions that create user maps: as the main map of a new
// document, or appended to an open document.
#include "document/kst_doccreate.h"
#include "kstmap/sitecreate.h"
#include "platform/kst_guard.h"

namespace {
// Wraps the creation of user maps for outside callers, turning a new document's pointer into the
// HMAP they hold. The first group of functions makes a new document around the map and returns its
// handle; the second adds the map to the document given by hMap and returns the user map's HSITE.
// Names come as char or WCHAR text, each going to its own creator, and the guard macros supply a
// zero handle as the fallback result.
HMAP Handle(kst::TKestrum* document) { return reinterpret_cast<HMAP>(document); }
}  // namespace

extern "C" {

KST_API HMAP mapCreateTempSiteUn(const WCHAR* rscName) {
  return KST_TRY(HMAP(0), true, Handle(kst::CreateTempSiteDocument(rscName)));
}
KST_API HMAP mapCreateTempSite(const char* rscName) {
  // The null register and the false flag mark the plain form; mapCreateTempSiteEx uses the same
  // creator with its register and true.
  return KST_TRY(HMAP(0), true, Handle(kst::CreateTempSiteDocumentAnsi(rscName, nullptr, false)));
}
KST_API HMAP mapCreateTempSiteExUn(const WCHAR* rscName, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                   const ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(HMAP(0), true, Handle(kst::CreateTempSiteDocumentEx(rscName, reg, datum, ellipsoid)));
}
KST_API HMAP mapCreateTempSiteEx(const char* rscName, const MAPREGISTEREX* reg) {
  // The flag stays true even when reg is null, so the creator can tell this call from the plain
  // form.
  return KST_TRY(HMAP(0), true, Handle(kst::CreateTempSiteDocumentAnsi(rscName, reg, true)));
}
// Here parm is not const, unlike in the other creating functions, so the caller's structure may be
// written to.
KST_API HMAP mapCreateSiteEx(const char* siteName, const char* rscName, SITEPARMEX* parm) {
  return KST_TRY(HMAP(0), true, Handle(kst::CreateSiteDocumentAnsi(siteName, rscName, parm)));
}
KST_API HMAP mapCreateSiteUn(const WCHAR* siteName, const WCHAR* rscName, const SITEPARMEXUN* parm) {
  return KST_TRY(HMAP(0), true, Handle(kst::CreateSiteDocumentUn(siteName, rscName, parm)));
}
KST_API HMAP mapCreateSite(const char* siteName, const char* rscName, const SITEPARM* parm) {
  return KST_TRY(HMAP(0), true, Handle(kst::CreateSiteDocumentShort(siteName, rscName, parm)));
}

KST_API HSITE mapCreateAndAppendTempSiteUn(HMAP hMap, const WCHAR* rscName) {
  // The guard condition is simply true: a null document or name goes on to the creator, whose
  // result is returned as it is.
  return KST_TRY(HSITE(0), true, kst::CreateAndAppendTempSite(hMap, rscName));
}
KST_API HSITE mapCreateAndAppendTempSite(HMAP hMap, const char* rscName) {
  return KST_TRY(HSITE(0), true, kst::CreateAndAppendTempSiteAnsi(hMap, rscName));
}
KST_API HSITE mapCreateAndAppendSite(HMAP hMap, const char* siteName, const char* rscName, const SITEPARM* parm) {
  return KST_TRY(HSITE(0), true, kst::CreateAndAppendSiteAnsi(hMap, siteName, rscName, parm));
}
KST_API HSITE mapCreateAndAppendSiteUn(HMAP hMap, const WCHAR* siteName, const WCHAR* rscName,
                                       const SITEPARMEXUN* parm) {
  return KST_TRY(HSITE(0), true, kst::CreateAndAppendSiteUn(hMap, siteName, rscName, parm));
}
// This form takes no parameter structure, only the document and the two names; the WCHAR form adds
// singleFile.
KST_API HSITE mapCreateAndAppendSiteForMap(HMAP hMap, const char* siteName, const char* rscName) {
  return KST_TRY(HSITE(0), true, kst::CreateAndAppendSiteForMap(hMap, siteName, rscName));
}
KST_API HSITE mapCreateAndAppendSiteForMapUn(HMAP hMap, const WCHAR* siteName, const WCHAR* rscName,
                                             int singleFile) {
  return KST_TRY(HSITE(0), true, kst::CreateAndAppendSiteForMapUn(hMap, siteName, rscName, singleFile));
}

}  // extern "C"
