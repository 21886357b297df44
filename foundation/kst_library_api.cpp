// Exported library loading.
#include "foundation/kst_library.h"
#include "kstmap/library.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API void* mapLoadLibraryUn(const WCHAR* name, HINSTANCE* handle, const WCHAR* function) {
  return KST_TRY_PTR(handle, LoadMapLibrary(name, *handle, function, 1));
}

KST_API void* mapLoadLibrary(const char* name, HINSTANCE* handle, const char* function) {
  return KST_TRY_PTR(handle, LoadMapLibrary(name, *handle, function, 1));
}

KST_API void* mapGetProcAddress(HINSTANCE handle, const char* function) {
  return KST_TRY_PTR(handle && function, xwGetProcAddress(handle, function));
}

KST_API void* mapGetProcAddressUn(HINSTANCE handle, const WCHAR* function) {
  return KST_TRY_PTR(handle && function, ProcAddress(handle, function));
}

KST_API int mapFreeLibrary(HINSTANCE handle) { return KST_TRY(0, handle, xwFreeLibrary(handle)); }

}  // extern "C"
