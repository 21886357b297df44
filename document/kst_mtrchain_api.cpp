// Exported functions of the height-matrix and quality-matrix chains of a
// document. An item is accepted only when it belongs to the quality chain
// of a listed document, so a freed or foreign handle is never read through.
#include "document/kst_doclist.h"
#include "document/kst_mtrchain.h"
#include "kstmap/mtrchain.h"
#include "platform/kst_guard.h"

namespace {

using kst::Doc;
using kst::RMFCHAIN;

RMFCHAIN* QualityItem(HRMFCHAIN handle) {
  if (!handle) return nullptr;
  for (int i = 1; i <= kst::DocumentList().Count(); ++i) {
    kst::TKestrum* doc = kst::DocumentList().Item(i);
    if (!doc) continue;
    RMFCHAIN* item = doc->mtqChain.Chain;
    for (int k = 1; item && k <= doc->mtqChain.Count; ++k, item = item->Next)
      if (reinterpret_cast<HRMFCHAIN>(item) == handle) return item;
  }
  return nullptr;
}

kst::TMapControl* Control(HMAP document) { return Doc(document); }

}  // namespace

extern "C" {

KST_API int32_t cntGetMtrMaskType(HMAP document, int32_t n) {
  return KST_TRY(-1, true, kst::cntGetMtrMaskType(Control(document), n));
}
KST_API int32_t cntSetMtrMaskType(HMAP document, int32_t n, int32_t type) {
  return KST_TRY(-1, true, kst::cntSetMtrMaskType(Control(document), n, type));
}
KST_API int32_t cntMtrViewOrder(HMAP document, int32_t n, int32_t order) {
  return KST_TRY(-1, true, kst::cntMtrViewOrder(Control(document), n, order));
}
KST_API int32_t cntCheckMtqVisibilityColor(HMAP document, int32_t n, int32_t index) {
  return KST_TRY(0, true, kst::cntCheckMtqVisibilityColor(Control(document), n, index));
}
KST_API int32_t cntShowMtqByBorder(HMAP document, int32_t n, int32_t flag) {
  return KST_TRY(0, true, kst::cntShowMtqByBorder(Control(document), n, flag));
}
KST_API int32_t cntCheckShowMtqByBorder(HMAP document, int32_t n) {
  return KST_TRY(0, true, kst::cntCheckShowMtqByBorder(Control(document), n));
}
KST_API int32_t cntResetMtqPalette(HRMFCHAIN item, const COLORREF* colours, int32_t count) {
  return KST_TRY(0, true, kst::cntResetMtqPalette(QualityItem(item), colours, count));
}

}  // extern "C"
