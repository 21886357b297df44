// Exported search-context functions that reach a document's maps.
#include "document/kst_docselect.h"
#include "kstmap/selectcontext.h"
#include "platform/kst_guard.h"

namespace {
// The handle is the context's address, so the cast needs no lookup.
kst::TMapSelect* Select(HSELECT h) { return reinterpret_cast<kst::TMapSelect*>(h); }
}  // namespace

extern "C" {

// No document is demanded here, because a null one is a valid request; CreateMapSelectContext
// itself refuses a non-null handle that Doc does not find.
KST_API HSELECT mapCreateMapSelectContext(HMAP hMap) {
  return KST_TRY(HSELECT(0), true, kst::CreateMapSelectContext(hMap));
}
// Only the context is required: with an unknown document it is still taken off its old map's list
// and SelectAll runs, with result 1.
KST_API int mapClearSelectContextEx(HSELECT select, HMAP hMap, HSITE hSite) {
  return KST_TRY(0, select, kst::ClearSelectContextEx(*Select(select), hMap, hSite));
}
KST_API void mapDeleteSelectContext(HSELECT select) { KST_TRY_VOID(select, kst::DeleteSelectContext(Select(select))); }

}  // extern "C"
