// Exported functions of the document list, names, kinds of data, opening,
// appending and the state and callbacks of a document.
#include "document/kst_doclist.h"
#include "document/kst_filekind.h"
#include "document/kst_objaccess.h"
#include "foundation/kst_folders.h"
#include "kstmap/document.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_structure_seam.h"

using kst::Doc;

namespace {
// A document's handle is its address, which is why MapOfDocument can compare a site with the
// document itself. A null document becomes handle 0, the failure result of the open functions.
HMAP Handle(kst::TKestrum* document) { return reinterpret_cast<HMAP>(document); }
}  // namespace

extern "C" {

// ---- the document list ----

KST_API int mapIsMapHandleCorrect(HMAP hMap) { return KST_TRY(0, true, kst::DocumentList().Check(hMap)); }
KST_API int mapSetMaxOpenDataCount(int count) { return KST_TRY(0, true, kst::DocumentList().SetMaxCount(count)); }
// The handle goes on as it came, without a Doc test, so CloseDocument has to deal with unknown
// ones. mapCloseMap does exactly the same.
KST_API void mapCloseData(HMAP hMap) { KST_TRY_VOID(true, kst::CloseDocument(hMap)); }
KST_API void mapCloseMap(HMAP hMap) { KST_TRY_VOID(true, kst::CloseDocument(hMap)); }
KST_API int mapDeleteMap(HMAP hMap) { return KST_TRY(0, true, kst::DeleteDocumentMap(hMap)); }
KST_API int mapCloseKestrum(void) { return KST_TRY(0, true, kst::CloseKestrum()); }

// ---- names ----

KST_API int mapGetProjectNameUn(HMAP hMap, WCHAR* name, int size) {
  // Doc is tested first because the call dereferences it. An unknown handle therefore gives 0
  // without CopyProjectName running, and that function sets the access error only for a buffer it
  // refuses.
  return KST_TRY(0, Doc(hMap), kst::CopyProjectName(*Doc(hMap), name, size));
}
// The condition is true on purpose: ProjectNameOf must run for an unknown handle as well, to set
// the access error and give the empty string. A Doc test here would skip the error. mapGetMainName
// works in the same way.
KST_API const char* mapGetProjectName(HMAP hMap) { return KST_TRY(static_cast<const char*>(""), true, kst::ProjectNameOf(hMap)); }
KST_API const char* mapGetMainMapName(HMAP hMap) { return KST_TRY(static_cast<const char*>(""), true, kst::MainMapNameOf(hMap)); }
KST_API int mapGetMainMapNameUn(HMAP hMap, WCHAR* name, int size) {
  // A missing or too small buffer gives 0 here without an access error, unlike the project name.
  return KST_TRY(0, Doc(hMap), kst::CopyName(Doc(hMap)->GetMapDocNameUn(), name, size));
}
KST_API const char* mapGetMainName(HMAP hMap) { return KST_TRY(static_cast<const char*>(""), true, kst::MainNameOf(hMap)); }
KST_API int mapGetMainNameUn(HMAP hMap, WCHAR* name, int size) {
  return KST_TRY(0, Doc(hMap), kst::CopyName(Doc(hMap)->GetMainNameUn(), name, size));
}
// Hands out the document's pointer without copying the text, so the host must not free it. Use
// mapGetMainNameUn for a copy in the host's own buffer.
KST_API const WCHAR* mapGetMainNameEx(HMAP hMap) { return KST_TRY_PTR(Doc(hMap), Doc(hMap)->GetMainNameUn()); }
KST_API int mapSetMainNameUn(HMAP hMap, const WCHAR* name) {
  return KST_TRY(0, Doc(hMap) && name, Doc(hMap)->SetMapDocName(name));
}
// Works on the name alone and needs no open document.
KST_API int mapBuildIniNameUn(const WCHAR* name, WCHAR* buffer, int size) {
  return KST_TRY(0, true, kst::BuildIniNameUn(name, buffer, size));
}

// ---- kinds of data ----

KST_API int mapCheckFileExUn(const WCHAR* name) { return KST_TRY(0, true, static_cast<int>(kst::CheckFileKind(name))); }
KST_API int mapCheckFileEx(const char* name) { return KST_TRY(0, true, static_cast<int>(kst::CheckFileKindAnsi(name))); }
KST_API int mapCheckFile(const char* name) { return KST_TRY(0, true, static_cast<int>(kst::CheckFileKindMaps(name))); }

// ---- opening and appending ----

KST_API HMAP mapOpenAnyDataPro(const WCHAR* name, int mode, int32_t* error, const WCHAR* password, int size) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenAnyData(name, mode, error, password, size)));
}
KST_API HMAP mapOpenAnyData(const WCHAR* name, int mode, int32_t* error) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenAnyData(name, mode, error, nullptr, 0)));
}
// The host gets no error code from this form, since a null error pointer is passed. The 8-bit
// mapOpenData differs: OpenDataAnsi collects the code and sets it as the access error.
KST_API HMAP mapOpenDataUn(const WCHAR* name, int mode) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenAnyData(name, mode, nullptr, nullptr, 0)));
}
KST_API HMAP mapOpenData(const char* name, int mode) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenDataAnsi(name, mode)));
}
// With a null name the result is 0 and the host's error variable keeps its old value.
KST_API HMAP mapOpenDataEx(const char* name, int mode, int32_t* error) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenAnyDataAnsi(name, mode, error)));
}
// Goes to OpenMapDocument instead of OpenAnyData and has no error argument.
KST_API HMAP mapOpenMapPro(const WCHAR* name, int mode, const WCHAR* password, int size) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenMapDocument(name, mode, password, size)));
}
KST_API HMAP mapOpenMapUn(const WCHAR* name, int mode) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenMapDocument(name, mode, nullptr, 0)));
}
KST_API HMAP mapOpenMap(const char* name, int mode) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenMapDocumentAnsi(name, mode)));
}

// The document is not tested in the append functions: AppendAnyData takes the handle itself, not a
// reference, and resolves it on its own.
KST_API int mapAppendAnyDataPro(HMAP hMap, const WCHAR* name, int mode, int fitting, const WCHAR* password,
                                int size) {
  return KST_TRY(0, true, kst::AppendAnyData(hMap, name, mode, fitting, password, size));
}
KST_API int mapAppendAnyData(HMAP hMap, const WCHAR* name, int mode, int fitting) {
  return KST_TRY(0, true, kst::AppendAnyData(hMap, name, mode, fitting, nullptr, 0));
}
// Without a fitting argument from the host, -1 is passed; mapAppendData does the same for 8-bit
// names.
KST_API int mapAppendDataUn(HMAP hMap, const WCHAR* name, int mode) {
  return KST_TRY(0, true, kst::AppendAnyData(hMap, name, mode, -1, nullptr, 0));
}
KST_API int mapAppendData(HMAP hMap, const char* name, int mode) {
  return KST_TRY(0, true, kst::AppendAnyDataAnsi(hMap, name, mode, -1));
}
KST_API int mapAppendDataEx(HMAP hMap, const char* name, int mode, int fitting) {
  return KST_TRY(0, true, kst::AppendAnyDataAnsi(hMap, name, mode, fitting));
}
// ReOpenMap takes a reference, so the document and the name are both tested before the call. The
// 8-bit form below leaves the same two tests to ReOpenMapAnsi.
KST_API int mapReOpenMapPro(HMAP hMap, const WCHAR* name, const WCHAR* password, int size) {
  return KST_TRY(0, Doc(hMap) && name, kst::ReOpenMap(*Doc(hMap), name, password, size));
}
KST_API int mapReOpenMap(HMAP hMap, const char* name) { return KST_TRY(0, true, kst::ReOpenMapAnsi(hMap, name)); }

// ---- state ----

KST_API int mapIsActive(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->IsActive()); }
KST_API int mapIsVectorMapActive(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::IsVectorMapActive(*Doc(hMap))); }
KST_API int mapIsVectorMapEdit(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::IsVectorMapEdit(*Doc(hMap))); }
// Asks the document as a whole; mapAdjustSiteData does it for one map and turns a negative result
// into 1.
KST_API int mapAdjustData(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->AdjustData()); }
KST_API int mapSetAdjustMode(HMAP hMap, int mode) { return KST_TRY(0, Doc(hMap), Doc(hMap)->SetAdjustMode(mode)); }
KST_API int mapCheckMapStateFlag(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->CheckMapStateFlag()); }
KST_API int mapIsMapSite(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::IsMapSite(*Doc(hMap))); }
// The setter's own outcome is not reported: 1 means only that the document was found.
KST_API int mapSetObjectsDataAndUserFlag(HMAP hMap, int flag) {
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->SetObjectsDataAndUserFlag(flag), 1));
}
KST_API int mapGetObjectsDataAndUserFlag(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetObjectsDataAndUserFlag());
}
KST_API int mapSetAppendDataMode(HMAP hMap, int mode) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetAppendDataMode(mode));
}
KST_API int mapIsMapFromServer(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Doc(hMap), kst::IsMapFromServer(*Doc(hMap), hSite));
}
// The same call as mapIsMapFromServer, so the two agree for any site, and 0 or the document's
// handle means the main map in both.
KST_API int mapIsSiteFromServer(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Doc(hMap), kst::IsMapFromServer(*Doc(hMap), hSite));
}
KST_API int mapGetMapStateFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Doc(hMap), kst::GetMapStateFlag(*Doc(hMap), hSite));
}
KST_API int mapAdjustSiteData(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Doc(hMap), kst::AdjustSiteData(*Doc(hMap), hSite));
}
// The site is resolved by SiteMap, not by MapOfDocument as in the neighbouring functions, and its
// result goes on without a null test here.
KST_API int mapSiteStructureControl(HMAP hMap, HSITE hSite, int value, HWND window) {
  return KST_TRY(0, Doc(hMap), kst::MapStructureControl(kst::SiteMap(*Doc(hMap), hSite), value, window));
}
// The host's argument order differs from SaveMapOnServer's: the link and name come first here but
// follow the site there. The name is tested here because SaveMapOnServer passes it on unchecked.
KST_API int mapSaveMapOnServer(int link, const WCHAR* name, HMAP hMap, HSITE hSite, int withClassifier) {
  return KST_TRY(0, Doc(hMap) && name, kst::SaveMapOnServer(*Doc(hMap), hSite, link, name, withClassifier));
}
// A result of 1 means the map was found, even when it had nowhere to keep the state.
KST_API int mapSetLoadState(HMAP hMap, HSITE hSite, int state) {
  return KST_TRY(0, Doc(hMap), kst::SetLoadState(*Doc(hMap), hSite, state));
}
KST_API int mapGetLoadState(HMAP, HSITE) { return KST_TRY(0, true, 0); }
KST_API void mapClearSiteCache(HMAP hMap, HSITE hSite) {
  KST_TRY_VOID(Doc(hMap), kst::ClearSiteCache(*Doc(hMap), hSite));
}
// Covers the main map and each user map, then the document's matrix, SITX and WMS caches;
// mapClearSiteCache stops at one map.
KST_API void mapClearDocCache(HMAP hMap) { KST_TRY_VOID(Doc(hMap), kst::ClearDocCache(*Doc(hMap))); }

// ---- callbacks ----

KST_API void mapSetBreakCallAndParm(HMAP hMap, BREAKCALL call, void* parm) {
  KST_TRY_VOID(Doc(hMap), Doc(hMap)->GetPaintControl().SetBreakCallAndParm(call, parm));
}
KST_API void mapSetBreakCallAndParmEx(HMAP hMap, BREAKCALLEX call, void* parm) {
  KST_TRY_VOID(Doc(hMap), Doc(hMap)->GetPaintControl().SetBreakCallAndParmEx(call, parm));
}
KST_API void mapSetBeforePaintCallAndParm(HMAP hMap, BEFOREPAINTCALL call, void* parm) {
  KST_TRY_VOID(Doc(hMap), Doc(hMap)->SetBeforePaintCallAndParm(call, parm));
}

}  // extern "C"
