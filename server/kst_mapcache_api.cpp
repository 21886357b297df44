// The exported setting of the local server caches (kstmap/mapcache.h).
#include "kstmap/mapcache.h"

#include "platform/kst_guard.h"
#include "server/kst_mapcache.h"

extern "C" {

KST_API int mapSetMapCacheSubfolder(const WCHAR* name) {
  return KST_TRY(0, true, kst::SetMapCacheSubfolder(reinterpret_cast<const char16_t*>(name)));
}

}  // extern "C"
