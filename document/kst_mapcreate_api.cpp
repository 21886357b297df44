// Exported functions that create maps, plane maps and sheets, and the
// register services of the create interface.
#include "document/kst_doccreate.h"
#include "kstmap/mapcreate.h"
#include "platform/kst_guard.h"

namespace {
HMAP Handle(kst::TKestrum* document) { return reinterpret_cast<HMAP>(document); }
}  // namespace

extern "C" {

KST_API HMAP mapCreateMapPro(const WCHAR* mapName, const WCHAR* rscName, const MAPREGISTEREX* reg,
                             const LISTREGISTER* sheet, const SHEETNAMES* names, const WCHAR* title,
                             const WCHAR* password, int size) {
  return KST_TRY(HMAP(0), true,
                 Handle(kst::CreateMapDocument(mapName, rscName, reg, sheet, names, title, password, size)));
}
KST_API HMAP mapCreateMapUn(const WCHAR* mapName, const WCHAR* rscName, const MAPREGISTEREX* reg,
                            const LISTREGISTER* sheet, const WCHAR* title, const WCHAR* password, int size) {
  return KST_TRY(HMAP(0), true,
                 Handle(kst::CreateMapDocument(mapName, rscName, reg, sheet, nullptr, title, password, size)));
}
KST_API HMAP mapCreateMapEx(const char* mapName, const char* rscName, const MAPREGISTEREX* reg,
                            const LISTREGISTER* sheet) {
  return KST_TRY(HMAP(0), true, Handle(kst::CreateMapDocumentAnsi(mapName, rscName, reg, sheet)));
}
KST_API HMAP mapCreateMap(const char* mapName, const char* rscName, const MAPREGISTER* reg,
                          const LISTREGISTER* sheet) {
  return KST_TRY(HMAP(0), true, Handle(kst::CreateMapDocumentShort(mapName, rscName, reg, sheet)));
}
KST_API HMAP mapCreatePlaneUn(const WCHAR* mapName, const WCHAR* rscName, const PLANECREATEPARM* plane) {
  return KST_TRY(HMAP(0), true, Handle(kst::CreatePlaneDocument(mapName, rscName, plane)));
}
KST_API HMAP mapCreatePlane(const char* mapName, const char* rscName, const PLANECREATEPARM* plane) {
  return KST_TRY(HMAP(0), true, Handle(kst::CreatePlaneDocumentAnsi(mapName, rscName, plane)));
}

// ---- sheets ----

KST_API int mapCreateList(HMAP hMap, const LISTREGISTER* sheet) {
  return KST_TRY(0, true, kst::CreateMainList(hMap, sheet, nullptr));
}
KST_API int mapCreateListPro(HMAP hMap, const LISTREGISTER* sheet, const SHEETNAMES* names) {
  return KST_TRY(0, true, kst::CreateMainList(hMap, sheet, names));
}
KST_API void mapCloseList(HMAP hMap, int sheet) { KST_TRY_VOID(true, kst::CloseMainList(hMap, sheet)); }
KST_API int mapDeleteList(HMAP hMap, int sheet) { return KST_TRY(0, true, kst::DeleteMainList(hMap, sheet)); }

// ---- register services ----

KST_API int mapRegisterFromMapType(int type, MAPREGISTEREX* reg) {
  return KST_TRY(0, true, kst::RegisterFromMapType(type, reg));
}
KST_API int mapCheckAndUpdate(const MAPREGISTEREX* reg, LISTREGISTER* sheet, int direction) {
  return KST_TRY(0, true, kst::CheckAndUpdate(reg, sheet, direction));
}
KST_API int CheckAndUpdate(const MAPREGISTER* reg, LISTREGISTER* sheet, int direction) {
  return KST_TRY(0, true, kst::CheckAndUpdateShort(reg, sheet, direction));
}

// ---- precision ----

KST_API int mapSetMapPrecision(HMAP hMap) { return KST_TRY(0, true, kst::SetMapPrecision(hMap)); }
KST_API int mapSetMapPrecisionMini(HMAP hMap) { return KST_TRY(0, true, kst::SetMapPrecisionMini(hMap)); }
KST_API int mapGetMapPrecision(HMAP hMap) { return KST_TRY(0, true, kst::GetMapPrecision(hMap)); }

}  // extern "C"
