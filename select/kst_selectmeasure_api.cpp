// Exported measure conditions of search contexts.
#include "kstmap/selectmeasure.h"
#include "platform/kst_guard.h"
#include "select/kst_select_measure.h"

namespace {
kst::TMapSelect* Select(HSELECT h) { return reinterpret_cast<kst::TMapSelect*>(h); }
}  // namespace

KST_API int mapSelectMeasureCount(HSELECT hSelect) { return KST_TRY(0, hSelect, Select(hSelect)->MeasureCount()); }

KST_API void mapSelectMeasureClear(HSELECT hSelect) { KST_TRY_VOID(hSelect, kst::SelectMeasureClear(*Select(hSelect))); }

KST_API int mapSelectMeasureAppend(HSELECT hSelect, int kind, int condition1, double value1, int condition2,
                                   double value2) {
  return KST_TRY(0, hSelect, kst::SelectMeasureAppend(*Select(hSelect), kind, condition1, value1, condition2, value2));
}

KST_API int mapIsSelectMeasureRange(HSELECT hSelect, int number) {
  return KST_TRY(0, hSelect, Select(hSelect)->MeasureRange(number));
}

KST_API void mapSelectMeasureLink(HSELECT hSelect, int link) {
  KST_TRY_VOID(hSelect, kst::SelectMeasureLink(*Select(hSelect), link));
}

KST_API int mapGetSelectMeasureLink(HSELECT hSelect) { return KST_TRY(0, hSelect, Select(hSelect)->MeasureLink()); }

KST_API int mapSelectMeasureCode(HSELECT hSelect, int number) {
  return KST_TRY(0, hSelect, Select(hSelect)->MeasureKind(number));
}

KST_API int mapSelectMeasureValue(HSELECT hSelect, int number, double* value1, double* value2) {
  return KST_TRY(0, hSelect && value1, kst::SelectMeasureValue(*Select(hSelect), number, value1, value2));
}

KST_API int mapSelectMeasureCondition(HSELECT hSelect, int number, int* condition1, int* condition2) {
  return KST_TRY(0, hSelect && condition1,
                 kst::SelectMeasureCondition(*Select(hSelect), number, condition1, condition2));
}
