// Exported functions of the GML import (api/kstmap/gmlimport.h): each a
// guard and one call of GMLMainClass; the creating ones keep the import
// when it made something and destroy it otherwise.
#include <memory>

#include "formats/kst_gmlimport.h"
#include "kstmap/gmlimport.h"
#include "platform/kst_guard.h"

using kst::GMLMainClass;

namespace {

// A plain cast with no check of its own: the exported functions below test the handle for null
// before they call it.
GMLMainClass* Import(HANDLE h) { return reinterpret_cast<GMLMainClass*>(h); }

// Runs one import on a new object and turns its result into a handle. The unique_ptr destroys the
// object when run returns 0 or less or throws; release() passes ownership to the caller, who ends
// it with gmlFreeGmlClassHandle.
template <class Run>
HANDLE Made(int area, int point, int line, int title, Run run) {
  auto import = std::make_unique<GMLMainClass>();
  import->SetDefaults(area, point, line, title);
  // Without a handle the counts and the report are gone too, as they live in the import.
  if (run(*import) <= 0) return 0;
  return HANDLE(import.release());
}

}  // namespace

KST_API HANDLE gmlCreateObjectsFromXmlPro(HMAP hMap, HSITE hSite, const WCHAR* name, int reportLimit, int areaCode,
                                          int pointCode, int lineCode, int titleCode, HWND window) {
  // hSite takes no part in the guard and goes on to the import as given, unlike the map and the
  // name, which must be there.
  return KST_TRY(HANDLE(0), hMap && name && *name, Made(areaCode, pointCode, lineCode, titleCode, [&](GMLMainClass& g) {
                   return g.CreateObjFromXml(hMap, hSite, name, reportLimit, window);
                 }));
}
KST_API HANDLE gmlCreateObjectsFromXmlEx(HMAP hMap, HSITE hSite, const WCHAR* name, int areaCode, int pointCode,
                                         int lineCode, int titleCode, HWND window) {
  // The 0 after the name is reportLimit, so imports made through this form carry no report.
  return gmlCreateObjectsFromXmlPro(hMap, hSite, name, 0, areaCode, pointCode, lineCode, titleCode, window);
}
KST_API HANDLE gmlCreateObjectsFromXml(HMAP hMap, HSITE hSite, const WCHAR* name, int areaCode, int pointCode,
                                       int lineCode, int titleCode) {
  return gmlCreateObjectsFromXmlPro(hMap, hSite, name, 0, areaCode, pointCode, lineCode, titleCode, 0);
}
KST_API HANDLE gmlCreateObjectsFromXmlStreamPro(HMAP hMap, HSITE hSite, const char* text, int length,
                                                int reportLimit, int areaCode, int pointCode, int lineCode,
                                                int titleCode, HWND window) {
  // The length is taken as given, so the text needs no closing zero for this call.
  return KST_TRY(HANDLE(0), hMap && text && length > 0,
                 Made(areaCode, pointCode, lineCode, titleCode, [&](GMLMainClass& g) {
                   return g.CreateObjFromXmlStream(hMap, hSite, text, length, reportLimit, window);
                 }));
}
KST_API HANDLE gmlCreateObjectsFromXmlStream(HMAP hMap, HSITE hSite, const char* text, int length, int areaCode,
                                             int pointCode, int lineCode, int titleCode) {
  return gmlCreateObjectsFromXmlStreamPro(hMap, hSite, text, length, 0, areaCode, pointCode, lineCode, titleCode, 0);
}
KST_API HANDLE gmlLoadGmlTransactionToMap(HMAP hMap, HSITE hSite, const char* text, int length, int areaCode,
                                          int pointCode, int lineCode, int titleCode) {
  // The result is 1 for a transaction that was read, not a number of objects, so one that only
  // deletes still gives a handle whose counts can be asked for.
  return KST_TRY(HANDLE(0), hMap && text && length > 0,
                 Made(areaCode, pointCode, lineCode, titleCode, [&](GMLMainClass& g) {
                   return g.LoadGmlTransactionToMap(hMap, hSite, text, length);
                 }));
}
KST_API void gmlFreeGmlClassHandle(HANDLE import) { KST_TRY_VOID(import, delete Import(import)); }
KST_API int gmlGetGmlReport(HANDLE import, char* buffer, int size) {
  return KST_TRY(0, import, Import(import)->Report().GetReport(buffer, size));
}
// The list stays a member of the import: its handle must not be freed apart and ends with
// gmlFreeGmlClassHandle. Keys being the first member, it is the same address as the import's own
// handle.
KST_API HANDLE gmlGetGmlObjectsNumber(HANDLE import) {
  return KST_TRY(HANDLE(0), import, HANDLE(&Import(import)->Keys));
}
KST_API int gmlGetGmlCreateObjectsCount(HANDLE import) { return KST_TRY(0, import, Import(import)->Created()); }
KST_API int gmlGetGmlUpdateObjectsCount(HANDLE import) { return KST_TRY(0, import, Import(import)->Updated()); }
KST_API int gmlGetGmlDeleteObjectsCount(HANDLE import) { return KST_TRY(0, import, Import(import)->Deleted()); }
KST_API int gmlGetGmlRscName(const WCHAR* name, WCHAR* buffer, int size) {
  return KST_TRY(0, name && buffer, GMLMainClass::GetClassifierNameFromXml(name, buffer, size));
}
KST_API int gmlGetGmlBorder(const WCHAR* name, DFRAME* frame) {
  // The caller's frame is passed by reference, so the import fills it directly; the result tells
  // whether it did.
  return KST_TRY(0, name && frame, GMLMainClass::GetObjBorderFromXMLDoc(name, *frame));
}
