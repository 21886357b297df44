// Exported functions of projects, layers by number and server copies.
#include "document/kst_docprojects.h"
#include "document/kst_doclist.h"
#include "kstmap/projects.h"
#include "platform/kst_guard.h"

using kst::Doc;

namespace {
// The handle is the document's own address, with no table or copy behind it, so it is good only
// while that document exists. A null document gives a null handle, equal to the HMAP(0) that the
// open functions name as their fallback.
HMAP Handle(kst::TKestrum* document) { return reinterpret_cast<HMAP>(document); }
}  // namespace

extern "C" {

// C linkage rules out overloads, so wide and narrow names need separate exports; the narrow ones
// go to the Ansi functions with no conversion here.
KST_API HMAP mapOpenProjectUn(const WCHAR* name) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenProjectDocument(name)));
}
KST_API HMAP mapOpenProject(const char* name) {
  return KST_TRY(HMAP(0), true, Handle(kst::OpenProjectDocumentAnsi(name)));
}
KST_API int mapAppendProjectUn(HMAP hMap, const WCHAR* name) { return KST_TRY(0, true, kst::AppendProject(hMap, name)); }
KST_API int mapAppendProject(HMAP hMap, const char* name) {
  return KST_TRY(0, true, kst::AppendProjectAnsi(hMap, name));
}
KST_API int mapSaveProjectUn(HMAP hMap, const WCHAR* name) { return KST_TRY(0, true, kst::SaveProject(hMap, name)); }
KST_API int mapSaveProject(HMAP hMap, const char* name) { return KST_TRY(0, true, kst::SaveProjectAnsi(hMap, name)); }
// The handle is resolved in the guard's condition because the result expression dereferences it;
// the other exports pass true and leave hMap to the function they call.
KST_API int mapIsDocProject(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->isProject ? 1 : 0); }

KST_API int mapOpenMtrForMapUn(HMAP hMap, const WCHAR* name, int mode) {
  return KST_TRY(0, true, kst::OpenMtrForMap(hMap, name, mode));
}
KST_API int mapOpenMtrForMap(HMAP hMap, const char* name, int mode) {
  return KST_TRY(0, true, kst::OpenMtrForMapAnsi(hMap, name, mode));
}
KST_API int mapCloseMtrForMap(HMAP hMap, int number) { return KST_TRY(0, true, kst::CloseMtrForMap(hMap, number)); }
KST_API int mapOpenRstForMapUn(HMAP hMap, const WCHAR* name, int mode) {
  return KST_TRY(0, true, kst::OpenRstForMap(hMap, name, mode));
}
KST_API int mapOpenRstForMap(HMAP hMap, const char* name, int mode) {
  return KST_TRY(0, true, kst::OpenRstForMapAnsi(hMap, name, mode));
}
KST_API int mapCloseRstForMap(HMAP hMap, int number) { return KST_TRY(0, true, kst::CloseRstForMap(hMap, number)); }

// The map handle is unnamed and ignored: the copy depends only on the remaining arguments.
KST_API int mapCopyDataFromServer(HMAP, const WCHAR* name, int kind, const WCHAR* target, int32_t* error) {
  return KST_TRY(0, true, kst::CopyDataFromServer(name, kind, target, error));
}

}  // extern "C"
