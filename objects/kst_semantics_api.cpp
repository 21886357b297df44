// Exported comparison of texts with templates.
#include "kstmap/semantics.h"
#include "objects/kst_semvalue.h"
#include "platform/kst_guard.h"

KST_API int mapCompareTemplateString(const char* text, const char* pattern) {
  return KST_TRY(0, text && pattern, kst::CompareTemplateString(text, pattern));
}

KST_API int mapCompareStringUn(const WCHAR* text, const WCHAR* pattern) {
  return KST_TRY(0, text && pattern, kst::CompareStringUn(text, pattern));
}
