// Exported version and type numbers.
#include "foundation/kst_version.h"
#include "kstmap/version.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int mapGetKestrumVersion(void) { return KST_TRY(0, true, GetKestrumVersion()); }
KST_API int mapGetMapApiVersion(void) { return KST_TRY(0, true, kst::kMapApiVersion); }
KST_API int mapGetKestrumType(void) { return KST_TRY(0, true, kst::kMapApiVersion); }
KST_API int mapGetMapApiType(void) { return KST_TRY(0, true, kst::kMapApiVersion); }
KST_API int mapGetMapScreenDepth(void) { return KST_TRY(0, true, kst::kScreenDepth); }
KST_API void mapZelmondStart(void) { KST_TRY_VOID(true, (void)0); }
KST_API int mapZelmondType(void) { return KST_TRY(0, true, 1); }

KST_API const WCHAR* mapGetApplicationVersionUn(void) {
  return KST_TRY(kst::StoredApplicationVersionUn(), true, kst::ApplicationVersionUn());
}
KST_API const char* mapGetApplicationVersion(void) {
  return KST_TRY(kst::StoredApplicationVersion(), true, kst::ApplicationVersion());
}

}  // extern "C"
