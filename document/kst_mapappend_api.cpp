// Exported functions that append another map file to a document's main map.
#include "document/kst_docappend.h"
#include "kstmap/mapappend.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int mapAppendMapToMapUn(HMAP hMap, const WCHAR* name, HWND handle) {
  return KST_TRY(0, true, kst::AppendMapToMainMap(hMap, name, handle));
}
KST_API int mapAppendMapToMap(HMAP hMap, const char* name, HWND handle) {
  return KST_TRY(0, true, kst::AppendMapToMainMap(hMap, name, handle));
}

}  // extern "C"
