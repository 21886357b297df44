// Exported document settings, taken from the document subsystem's services.
#include "foundation/kst_docsettings.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int mapMarkVectorization(void) { return KST_TRY(0, true, 0); }
KST_API int mapFlushData(HMAP document, HSITE map) { return KST_TRY(0, document, kst::FlushMap(document, map)); }

KST_API int mapSetAxisMeridianByMeridian(HMAP document, double longitude) {
  return KST_TRY(0, document, kst::SetAxisMeridianByLongitude(document, longitude));
}
KST_API int mapSetAxisMeridianByPlaneY(HMAP document, double y) {
  return KST_TRY(0, document, kst::SetAxisMeridianByPlaneY(document, y));
}

KST_API int mapGetNodeView(HMAP document) { return KST_TRY(0, document, kst::NodeView(document)); }
KST_API int mapSetNodeView(HMAP document, int mode) { return KST_TRY(0, document, kst::SetNodeView(document, mode)); }

}  // extern "C"
