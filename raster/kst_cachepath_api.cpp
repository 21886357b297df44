// The exported cache folder (kstmap/cachepath.h).
#include "kstmap/cachepath.h"

#include "platform/kst_guard.h"
#include "raster/kst_rmf_cache.h"

extern "C" {

// Each call forwards to its kst counterpart inside KST_TRY; the wide pair only recasts pointers
// and converts no text, so WCHAR must be a 16-bit unit like char16_t.
KST_API const WCHAR* mapGetCachePathUn(void) {
  return KST_TRY(static_cast<const WCHAR*>(nullptr), true, reinterpret_cast<const WCHAR*>(kst::CachePathUn()));
}
KST_API const char* mapGetCachePath(void) {
  return KST_TRY(static_cast<const char*>(nullptr), true, kst::CachePath());
}
// The path doubles as the guard's second argument, where the getters, having no argument to test,
// pass true.
KST_API int mapSetCachePath(const char* path) { return KST_TRY(0, path, kst::SetCachePath(path)); }
KST_API int mapSetCachePathUn(const WCHAR* path) {
  return KST_TRY(0, path, kst::SetCachePathUn(reinterpret_cast<const char16_t*>(path)));
}

}  // extern "C"
