// The exported functions of kstmap/mapsort.h: sorting and recoding maps
// named by the caller, and sorting a map of a document.
#include "document/kst_doclist.h"
#include "document/kst_objaccess.h"
#include "kstmap/mapsort.h"
#include "objects/kst_mapsort.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_map.h"

using kst::Doc;

namespace {

// Puts the exports' arguments into the order MakeSortRequest takes, window before mode and the
// result buffer after the password. The defaults let the shorter exports leave out format,
// password and the error outputs, which then go on as 0 and null.
kst::MapSortRequest Request(int mode, HWND window, SORTINGCALL call, void* parm, WCHAR* result, int resultSize,
                            int format = 0, int passwordMode = 0, const WCHAR* password = nullptr,
                            int32_t* error = nullptr, WCHAR* message = nullptr, int messageSize = 0) {
  return kst::MakeSortRequest(window, mode, call, parm, format, passwordMode, password, result, resultSize, error,
                              message, messageSize);
}

}  // namespace

extern "C" {

KST_API int MapSortingWithEventUn(const WCHAR* name, int mode, HWND window, SORTINGCALL call, void* parm,
                                  WCHAR* result, int resultSize) {
  // The two closing flags of SortMapByName are what sets the wide-name exports apart: true, false
  // here, false, false in MapSortingWithEventPro, and true, true in both gs variants.
  return KST_TRY(0, name, kst::SortMapByName(name, Request(mode, window, call, parm, result, resultSize), true, false));
}

KST_API int MapSortingWithEvent(const char* name, int mode, SORTINGCALL call, void* parm, char* result,
                                int resultSize) {
  // The ANSI path takes no request record and no window. The last flag is false here and true in
  // gsMapSortingWithEvent, the one difference between the two.
  return KST_TRY(0, name, kst::SortMapByAnsiName(name, mode, call, parm, result, resultSize, false));
}

KST_API int MapSortingWithEventPro(const WCHAR* name, int mode, HWND window, SORTINGCALL call, void* parm,
                                   WCHAR* result, int resultSize, int format, int passwordMode,
                                   const WCHAR* password) {
  return KST_TRY(0, name,
                 kst::SortMapByName(name, Request(mode, window, call, parm, result, resultSize, format, passwordMode,
                                                  password),
                                    false, false));
}

KST_API int gsMapSortingWithEvent(const char* name, int mode, SORTINGCALL call, void* parm, char* result,
                                  int resultSize) {
  return KST_TRY(0, name, kst::SortMapByAnsiName(name, mode, call, parm, result, resultSize, true));
}

KST_API int gsMapSortingWithEventUn(const WCHAR* name, int mode, SORTINGCALL call, void* parm, WCHAR* result,
                                    int resultSize) {
  // Without a window parameter the request carries window 0.
  return KST_TRY(0, name, kst::SortMapByName(name, Request(mode, 0, call, parm, result, resultSize), true, true));
}

KST_API int gsMapSortingWithEventPro(const WCHAR* name, int mode, SORTINGCALL call, void* parm, WCHAR* result,
                                     int resultSize, int format, int passwordMode, const WCHAR* password,
                                     int32_t* error, WCHAR* message, int messageSize) {
  // The one export that hands its caller's error code and message buffer to the request; for the
  // others these stay null.
  return KST_TRY(0, name,
                 kst::SortMapByName(name, Request(mode, 0, call, parm, result, resultSize, format, passwordMode,
                                                  password, error, message, messageSize),
                                    true, true));
}

KST_API int gsMapRecodeUn(const WCHAR* name) { return KST_TRY(0, name, kst::RecodeMapByName(name)); }

KST_API int gsMapRecode(const char* name) { return KST_TRY(0, name, kst::RecodeMapByAnsiName(name)); }

// ---- sorting a map of a document ----

KST_API int MapSortingSitePro(HMAP hMap, HSITE hSite, int mode, HWND window, int format, int passwordMode,
                              const WCHAR* password) {
  // The condition must hold before the third argument is evaluated, since that one dereferences
  // both lookups. The && also keeps SiteMap from being reached with a null document. Callback and
  // its parameter are null: progress can go to the window alone.
  return KST_TRY(0, Doc(hMap) && kst::SiteMap(*Doc(hMap), hSite),
                 kst::SiteMap(*Doc(hMap), hSite)->MapSorting(window, mode, nullptr, nullptr, format, passwordMode,
                                                              password));
}

// Here window comes before mode, the reverse of MapSortingSitePro; both orders are part of the
// exported interface and must stay. Format and password are left out of the call.
KST_API int gsMapSorting(HMAP hMap, HSITE hSite, HWND window, int mode) {
  return KST_TRY(0, Doc(hMap) && kst::SiteMap(*Doc(hMap), hSite),
                 kst::SiteMap(*Doc(hMap), hSite)->MapSorting(window, mode, nullptr, nullptr));
}

}  // extern "C"
