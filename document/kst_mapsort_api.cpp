// Exported functions that sort a map of a document.
#include "document/kst_doclist.h"
#include "document/kst_objaccess.h"
#include "kstmap/mapsort.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_map.h"

using kst::Doc;

extern "C" {

KST_API int MapSortingSitePro(HMAP hMap, HSITE hSite, int mode, HWND window, int format, int passwordMode,
                              const WCHAR* password) {
  return KST_TRY(0, Doc(hMap) && kst::SiteMap(*Doc(hMap), hSite),
                 kst::SiteMap(*Doc(hMap), hSite)->MapSorting(window, mode, nullptr, nullptr, format, passwordMode,
                                                              password));
}

KST_API int gsMapSorting(HMAP hMap, HSITE hSite, HWND window, int mode) {
  return KST_TRY(0, Doc(hMap) && kst::SiteMap(*Doc(hMap), hSite),
                 kst::SiteMap(*Doc(hMap), hSite)->MapSorting(window, mode, nullptr, nullptr));
}

}  // extern "C"
