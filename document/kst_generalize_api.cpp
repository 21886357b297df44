// Exported adjusted filtering and smoothing (kstmap/generalize.h).
#include "document/kst_doclist.h"
#include "document/kst_generalize.h"
#include "kstmap/generalize.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::ObjectOf;

// Both handles appear in the condition because the call dereferences both.
KST_API int mapGeneralFilter(HMAP hMap, HOBJ info, double tolerance) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info), kst::GeneralFilter(*Doc(hMap), *ObjectOf(info), tolerance));
}
// Only the document is tested here; GeneralFilterInMap itself refuses a null site, a sheet below 1
// and an unusable tolerance.
KST_API int mapGeneralFilterInMap(HMAP hMap, HSITE hSite, int sheet, double tolerance, HWND hwnd) {
  return KST_TRY(0, Doc(hMap), kst::GeneralFilterInMap(*Doc(hMap), hSite, sheet, tolerance, hwnd));
}
// The numeric settings pass through unchecked, as GeneralBendSpline rejects negative ones with 0.
KST_API int mapGeneralBendSpline(HMAP hMap, HOBJ info, int bend, int points, double tolerance, double precision) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info),
                 kst::GeneralBendSpline(*Doc(hMap), *ObjectOf(info), bend, points, tolerance, precision));
}
