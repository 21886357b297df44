// Exported functions of the borders and actual frames of a document's
// height and quality matrices.
#include "document/kst_mtrborder.h"
#include "kstmap/mtrborder.h"
#include "platform/kst_guard.h"

extern "C" {

// Passes the C entry points on to the kst functions, adding the chain choice as a literal: false
// for height, true for quality. KST_TRY gets the failure value first, then a condition, then the
// call. The condition is true throughout, so null handles and pointers are left to the inner
// functions to refuse.
KST_API int32_t mapSetMtrBorderEx(HMAP hMap, int32_t n, HOBJ info, int32_t flag) {
  return KST_TRY(0, true, kst::SetMatrixBorderFromObject(hMap, n, false, info, flag));
}
// Without a flag parameter this passes 1, so it behaves as mapSetMtrBorderEx does with a nonzero
// flag.
KST_API int32_t mapSetMtrBorder(HMAP hMap, int32_t n, HOBJ info) {
  return KST_TRY(0, true, kst::SetMatrixBorderFromObject(hMap, n, false, info, 1));
}
KST_API int32_t mapSetMtqBorder(HMAP hMap, int32_t n, HOBJ info) {
  return KST_TRY(0, true, kst::SetMatrixBorderFromObject(hMap, n, true, info, 1));
}
KST_API int32_t mapGetMtrBorder(HMAP hMap, int32_t n, HOBJ info) {
  return KST_TRY(0, true, kst::GetMatrixBorderToObject(hMap, n, false, info));
}
KST_API int32_t mapGetMtqBorder(HMAP hMap, int32_t n, HOBJ info) {
  return KST_TRY(0, true, kst::GetMatrixBorderToObject(hMap, n, true, info));
}
KST_API int32_t mapCheckExistenceMtrBorder(HMAP hMap, int32_t n) {
  return KST_TRY(0, true, kst::CheckMatrixBorder(hMap, n, false));
}
KST_API int32_t mapGetExistenceMtqBorder(HMAP hMap, int32_t n) {
  return KST_TRY(0, true, kst::CheckMatrixBorder(hMap, n, true));
}
KST_API int32_t mapDeleteMtrBorder(HMAP hMap, int32_t n) { return KST_TRY(0, true, kst::DeleteMtrBorder(hMap, n)); }
// The failure value is -1 here, the same as the inner function gives without a document, which
// keeps failure apart from a flag of 0.
KST_API int32_t mapCheckShowMtrByBorder(HMAP hMap, int32_t n) {
  return KST_TRY(-1, true, kst::CheckShowMatrixByBorder(hMap, n, false));
}
KST_API int32_t mapGetShowMtqByBorder(HMAP hMap, int32_t n) {
  return KST_TRY(-1, true, kst::CheckShowMatrixByBorder(hMap, n, true));
}
KST_API int32_t mapShowMtrByBorder(HMAP hMap, int32_t n, int32_t flag) {
  return KST_TRY(0, true, kst::ShowMatrixByBorder(hMap, n, false, flag));
}
KST_API int32_t mapShowMtqByBorder(HMAP hMap, int32_t n, int32_t flag) {
  return KST_TRY(0, true, kst::ShowMatrixByBorder(hMap, n, true, flag));
}
// A second name for mapShowMtqByBorder; the guard is the one inside that function.
KST_API int32_t mapSetShowMtqByBorder(HMAP hMap, int32_t n, int32_t flag) { return mapShowMtqByBorder(hMap, n, flag); }
// A null point or nearest gives 0, as does a matrix without a border.
KST_API int32_t mapGetImmediatePointOfMtrBorder(HMAP hMap, int32_t n, const DOUBLEPOINT* point, DOUBLEPOINT* nearest) {
  return KST_TRY(0, true, kst::NearestMatrixBorderPoint(hMap, n, false, point, nearest));
}
KST_API int32_t mapGetImmediatePointOfMtqBorder(HMAP hMap, int32_t n, const DOUBLEPOINT* point, DOUBLEPOINT* nearest) {
  return KST_TRY(0, true, kst::NearestMatrixBorderPoint(hMap, n, true, point, nearest));
}
// The frame comes before the number in this signature, and after it in the kst function.
KST_API int32_t mapGetActualMtrFrame(HMAP hMap, DFRAME* frame, int32_t n) {
  return KST_TRY(0, true, kst::GetActualMatrixFrame(hMap, n, false, frame));
}
KST_API int32_t mapGetActualMtqFrame(HMAP hMap, DFRAME* frame, int32_t n) {
  return KST_TRY(0, true, kst::GetActualMatrixFrame(hMap, n, true, frame));
}

}  // extern "C"
