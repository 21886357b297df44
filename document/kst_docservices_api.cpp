// The exported functions of kstmap/docservices.h: limits on open data, the
// document's marker and quality matrices of a document.
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "kstmap/docservices.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"

using kst::Doc;

namespace {

// Either pointer may be null when the host wants only the other limit.
void GetLimits(int* count, intptr_t* size) {
  if (count) *count = kst::GetOpenDataCountLimit();
  if (size) *size = static_cast<intptr_t>(kst::GetOpenDataSizeLimit());
}

// An 8-bit name of at most 1023 characters as UTF-16; false when longer.
bool WideName(const char* name, std::u16string& wide) {
  // The scan stops one byte past the limit, which is enough to tell a name that is too long: 1023
  // bytes pass, while a name of 5000 bytes measures 1024 and is refused. A null name must be
  // stopped by the caller.
  const size_t length = strnlen(name, 1024);
  if (length > 1023) return false;
  wide = kst::AnsiToUtf16(std::string_view(name, length));
  return true;
}

// A name that is too long gives 0 instead of being cut, so a shortened name cannot open some other
// file.
int OpenMtq(kst::TKestrum& doc, const char* name, int mode) {
  std::u16string wide;
  return WideName(name, wide) ? doc.OpenMtq(wide.c_str(), mode) : 0;
}

}  // namespace

extern "C" {

KST_API void mapSetOpenDataLimit(int count, intptr_t size) { KST_TRY_VOID(true, kst::SetOpenDataLimit(count, size)); }
KST_API void mapGetOpenDataParams(int* count, intptr_t* size) { KST_TRY_VOID(true, GetLimits(count, size)); }

// The last argument is accepted and ignored. The point goes on untested, null included, while
// mapGetMarkerPosition requires one to write to.
KST_API void mapSetMarkerPosition(HMAP hMap, const DOUBLEPOINT* point, int) {
  KST_TRY_VOID(Doc(hMap), Doc(hMap)->SetMarkerPosition(point));
}
KST_API int mapGetMarkerPosition(HMAP hMap, DOUBLEPOINT* point) {
  return KST_TRY(0, Doc(hMap) && point, Doc(hMap)->GetMarkerPosition(point));
}
KST_API void mapSetMarkerPositionCallAndParm(HMAP hMap, MARKERCALL call, void* parm) {
  KST_TRY_VOID(Doc(hMap), Doc(hMap)->SetMarkerPositionCallAndParm(call, parm));
}

KST_API int mapOpenMtqForMapUn(HMAP hMap, const WCHAR* name, int mode) {
  return KST_TRY(0, Doc(hMap) && name, Doc(hMap)->OpenMtq(name, mode));
}
KST_API int mapOpenMtqForMap(HMAP hMap, const char* name, int mode) {
  return KST_TRY(0, Doc(hMap) && name, OpenMtq(*Doc(hMap), name, mode));
}
// The comma drops whatever CloseMtq gives: the result is 1 for a live document, whatever the
// number, and 0 without a document.
KST_API int mapCloseMtqForMap(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->CloseMtq(number), 1));
}

}  // extern "C"
