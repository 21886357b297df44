// The exported absolute-height functions (kstmap/absheight.h).
#include "kstmap/absheight.h"

#include "document/kst_absheight.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "platform/kst_guard.h"

namespace {
constexpr double kEmpty = -111111.0;

// Null both when Doc finds nothing for the handle and when the document is not active, so callers
// test one pointer.
kst::TKestrum* ActiveDoc(HMAP hMap) {
  kst::TKestrum* doc = kst::Doc(hMap);
  return doc && doc->IsActive() ? doc : nullptr;
}

double BySectors(kst::TKestrum& doc, const XYHDOUBLE& point, int sectorCount) {
  // The query writes its result into the point it is given, so it works on a copy and the caller's
  // const point keeps its H.
  XYHDOUBLE work = point;
  kst::TCalcAbsH calc;
  return calc.CalcAbsoluteHeight(doc, work, sectorCount) ? work.H : kEmpty;
}
}  // namespace

extern "C" {

KST_API int mapCalcAbsoluteHeight(HMAP hMap, XYHDOUBLE* point) {
  // A null point also makes doc null, so the single condition below guards both dereferences.
  kst::TKestrum* doc = point ? ActiveDoc(hMap) : nullptr;
  return KST_TRY(0, doc, kst::TCalcAbsH().CalcAbsoluteHeight(*doc, *point, 16));
}
KST_API double mapCalcAbsoluteHeightBySectors(HMAP hMap, const XYHDOUBLE* point, int sectorCount) {
  kst::TKestrum* doc = point ? ActiveDoc(hMap) : nullptr;
  return KST_TRY(kEmpty, doc, BySectors(*doc, *point, sectorCount));
}

}  // extern "C"
