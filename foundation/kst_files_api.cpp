// Exported comparison and copying of files.
#include "foundation/kst_prepare_file.h"
#include "kstmap/files.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int mapCompareFiles(const WCHAR* first, const WCHAR* second) {
  return KST_TRY(0, first && second, TCompareFile().Compare(first, second));
}

KST_API int mapCopyFileUn(const WCHAR* source, const WCHAR* target) {
  return KST_TRY(0, source && target, TCopyFile().Copy(source, target));
}

KST_API int mapCopyFile(const char* source, const char* target) {
  return KST_TRY(0, source && target, TCopyFile().Copy(source, target));
}

}  // extern "C"
