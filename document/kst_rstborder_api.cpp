// Exported functions of the borders, masks and shown frame of a
// document's rasters.
#include "document/kst_doclist.h"
#include "document/kst_rstborder.h"
#include "kstmap/rstborder.h"
#include "platform/kst_guard.h"

using kst::Doc;

extern "C" {

// The fixed 1 takes all contours of the object; mapSetRstBorderEx lets the caller pass 0 for the
// outer one only. The condition is true because SetRstBorderFromObject checks the document and the
// object itself.
KST_API int mapSetRstBorder(HMAP hMap, int number, HOBJ info) {
  return KST_TRY(0, true, kst::SetRstBorderFromObject(hMap, number, info, 1));
}
KST_API int mapSetRstBorderEx(HMAP hMap, int number, HOBJ info, int flag) {
  return KST_TRY(0, true, kst::SetRstBorderFromObject(hMap, number, info, flag));
}
KST_API int mapGetRstBorder(HMAP hMap, int number, HOBJ info) {
  return KST_TRY(0, true, kst::GetRstBorderToObject(hMap, number, info));
}
KST_API int mapDeleteRstBorder(HMAP hMap, int number) { return KST_TRY(0, true, kst::DeleteRstBorder(hMap, number)); }
// The border itself is not handed out, only 1 or 0 for whether the document returns one. An
// unknown document also gives 0, so the two cases look alike to the caller.
KST_API int mapCheckExistenceRstBorder(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetRstBorderPlane(number) ? 1 : 0);
}
KST_API int mapShowRstByBorder(HMAP hMap, int number, int flag) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->ShowRstByBorder(number, flag));
}
// An unknown document gives -1 here, while the setter mapShowRstByBorder gives 0 for it.
KST_API int mapCheckShowRstByBorder(HMAP hMap, int number) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->CheckShowRstByBorder(number));
}
// The frame comes before the number here, the reverse of the order in most neighbouring functions.
KST_API int mapGetActualRstFrame(HMAP hMap, DFRAME* frame, int number) {
  return KST_TRY(0, true, kst::GetActualRstFrame(hMap, frame, number));
}
KST_API int mapGetImmediatePointOfRstBorder(HMAP hMap, int number, const DOUBLEPOINT* point, DOUBLEPOINT* nearest) {
  return KST_TRY(0, true, kst::NearestRstBorderPoint(hMap, number, point, nearest));
}

// As with the border, only the existence of the mask is reported.
KST_API int mapGetRstMask(HMAP hMap, int number) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetRstMask(number) ? 1 : 0); }
KST_API int mapGetShowRstByMask(HMAP hMap, int number) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->GetShowRstByMask(number));
}
KST_API int mapSetShowRstByMask(HMAP hMap, int number, int flag) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetShowRstByMask(number, flag));
}
KST_API int mapSetRstMask(HMAP hMap, int number, HOBJ info) {
  return KST_TRY(0, true, kst::SetRstMaskFromObject(hMap, number, info));
}
KST_API int mapGetRstMaskType(HMAP hMap, int number, int* type, int* step) {
  return KST_TRY(0, true, kst::GetRstMaskType(hMap, number, type, step));
}
// A type or step of 0 is refused with 0, so this call cannot be used to reset either value.
KST_API int mapSetRstMaskType(HMAP hMap, int number, int type, int step) {
  return KST_TRY(0, true, kst::SetRstMaskType(hMap, number, type, step));
}
// An answer of 1 means the buffer was filled, which includes the plain fills with zeros or ones.
KST_API int mapBuildRstBlockMask(HMAP hMap, int number, char* buffer, int size, int row, int column) {
  return KST_TRY(0, true, kst::BuildRstBlockMask(hMap, number, buffer, size, row, column));
}

}  // extern "C"
