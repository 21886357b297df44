// Version and type numbers of the library.
#include <string>

#include "kstmap/folders.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_guard.h"
#include "foundation/kst_version.h"
#include "platform/kst_text.h"

int GetKestrumVersion() { return 20170305; }
int GetGroupObjectsAccess() { return 0; }
int SetGroupObjectsAccess() { return 0; }

KST_API int mapGetKestrumVersion(void) { return GetKestrumVersion(); }
KST_API int mapGetMapApiVersion(void) { return 1180675; }
KST_API int mapGetKestrumType(void) { return 1180675; }
KST_API int mapGetMapApiType(void) { return 1180675; }
KST_API int mapGetMapScreenDepth(void) { return 32; }
KST_API void mapZelmondStart(void) {}
KST_API int mapZelmondType(void) { return 1; }

namespace {
char16_t gVersionText[24];
char gVersionAnsi[24];
}  // namespace

KST_API const WCHAR* mapGetApplicationVersionUn(void) {
  KST_TRY_VOID(true, kst::CopyToWideBuffer(gVersionText, sizeof gVersionText,
                                           std::u16string(_alltext(220)) + u"12.4.5" + u" x64"));
  return gVersionText;
}

KST_API const char* mapGetApplicationVersion(void) {
  KST_TRY_VOID(true, kst::CopyToBuffer(gVersionAnsi, sizeof gVersionAnsi,
                                       kst::Utf16ToAnsi(mapGetApplicationVersionUn())));
  return gVersionAnsi;
}
