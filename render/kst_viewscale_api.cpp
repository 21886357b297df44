/*
 * Exports the standard scale table and the rounding to it, each function passing one kst call
 * through KST_TRY; the first argument is the table size for the count and 1 elsewhere.
 */
#include "kstmap/viewscale.h"

#include "platform/kst_guard.h"
#include "render/kst_view_scale.h"

using namespace kst;

KST_API int mapScaleTableCount(void) { return KST_TRY(kScaleListCount, true, ScaleTableCount()); }

KST_API int mapScaleTableItem(int number) { return KST_TRY(1, true, ScaleTableItem(number)); }

KST_API int mapScaleToRoundScale(double scale) { return KST_TRY(1, true, RoundToScaleList(scale)); }

KST_API int mapScaleToRoundScaleEx(HMAP hMap, double scale) {
  return KST_TRY(1, true, RoundScaleForDocument(hMap, scale));
}

KST_API double mapScaleToRoundScaleReal(HMAP hMap, double scale) {
  return KST_TRY(1.0, true, RoundScaleForDocumentReal(hMap, scale));
}
