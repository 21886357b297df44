// Exported functions of the view, palette and colours of a document's
// rasters.
#include "document/kst_doclist.h"
#include "document/kst_rstview.h"
#include "kstmap/rstview.h"
#include "platform/kst_guard.h"

using kst::Doc;

extern "C" {

// Exports the view, palette and colour operations of a document's rasters. Calls that map to one
// document method test Doc(hMap) and invoke it directly; those needing more work go to the kst
// helpers, which look the document up themselves. The failure answer is the first argument of
// KST_TRY and differs between functions, 0 in some and -1 in others, so callers have to check it
// function by function.
KST_API int mapGetRstView(HMAP hMap, int number) { return KST_TRY(-1, Doc(hMap), Doc(hMap)->CheckRstView(number)); }
KST_API int mapSetRstView(HMAP hMap, int number, int view) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetRstView(number, view));
}
KST_API int mapSetRstGroupView(HMAP hMap, int label, int view) {
  return KST_TRY(0, true, kst::SetRstGroupView(hMap, label, view));
}
KST_API int mapGetRstTransparent(HMAP hMap, int number) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->GetRstTransparent(number));
}
// An unlisted document answers -1 here, while mapSetRstView answers 0.
KST_API int mapSetRstTransparent(HMAP hMap, int number, int percent) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->SetRstTransparent(number, percent));
}
// An order of -1 makes RstViewOrder report the current value instead of setting one. A negative
// result is turned into 0, so a failure looks the same as order 0.
KST_API int mapGetRstViewOrder(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->RstViewOrder(number, -1) < 0 ? 0 : Doc(hMap)->RstViewOrder(number, -1));
}
// The order is reduced to 0 or 1 before the call. This keeps a caller's -1 from acting as the
// query value: it becomes 1 and sets the order.
KST_API int mapSetRstViewOrder(HMAP hMap, int number, int order) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->RstViewOrder(number, order ? 1 : 0));
}
KST_API int mapChangeOrderRstShow(HMAP hMap, int number, int newNumber) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->ChangeOrderRstShow(number, newNumber));
}
// Makes the same call as mapChangeOrderRstShow, so the two names are interchangeable.
KST_API int mapChangOrderRstInChain(HMAP hMap, int number, int newNumber) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->ChangeOrderRstShow(number, newNumber));
}
// Acts on the document's whole raster chain, which is why there is no raster number.
KST_API int mapTurnRstViewOrder(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), kst::cntTurnRmfViewOrder(&Doc(hMap)->rstChain));
}

// The three palette getters differ only in the last argument: 0 for the colours shown, 1 for the
// file's palette and 2 for the base colours.
KST_API int mapGetRstPalette(HMAP hMap, COLORREF* palette, int count, int number) {
  return KST_TRY(0, true, kst::GetRstPaletteCopy(hMap, palette, count, number, 0));
}
KST_API int mapGetRstPaletteFromHeader(HMAP hMap, COLORREF* palette, int count, int number) {
  return KST_TRY(0, true, kst::GetRstPaletteCopy(hMap, palette, count, number, 1));
}
KST_API int mapGetRstStandardPalette(HMAP hMap, COLORREF* palette, int count, int number) {
  return KST_TRY(0, true, kst::GetRstPaletteCopy(hMap, palette, count, number, 2));
}
// The raster number comes last, after the count, unlike in the view functions above.
KST_API int mapSetRstPalette(HMAP hMap, const COLORREF* palette, int count, int number) {
  return KST_TRY(0, true, kst::SetRstPalette(hMap, palette, count, number));
}
KST_API int mapRestoreRstPalette(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->RestoreRstPalette(number));
}
KST_API int mapGetRstColorCount(HMAP hMap, int number) { return KST_TRY(0, true, kst::GetRstColorCountOf(hMap, number)); }
KST_API int mapGetRstBright(HMAP hMap, int number) { return KST_TRY(0, true, kst::GetRstCorrection(hMap, number, 0)); }
KST_API int mapGetRstContrast(HMAP hMap, int number) { return KST_TRY(0, true, kst::GetRstCorrection(hMap, number, 1)); }
KST_API int mapGetRstGamma(HMAP hMap, int number) { return KST_TRY(0, true, kst::GetRstCorrection(hMap, number, 2)); }
// The exported setters take the value before the raster number, while the helper expects number,
// kind, value. Both are plain ints, so a swapped pair would compile.
KST_API int mapSetRstBright(HMAP hMap, int bright, int number) {
  return KST_TRY(0, true, kst::SetRstCorrection(hMap, number, 0, bright));
}
KST_API int mapSetRstContrast(HMAP hMap, int contrast, int number) {
  return KST_TRY(0, true, kst::SetRstCorrection(hMap, number, 1, contrast));
}
KST_API int mapSetRstGamma(HMAP hMap, int gamma, int number) {
  return KST_TRY(0, true, kst::SetRstCorrection(hMap, number, 2, gamma));
}

// Separates two failures: -1 for an unlisted document, and 0 from the helper when the document has
// no such raster.
KST_API int mapCheckVisibilityColor(HMAP hMap, int number, int index) {
  return KST_TRY(-1, Doc(hMap), kst::CheckRstVisibilityColor(hMap, number, index));
}
KST_API int mapSetVisibilityColor(HMAP hMap, int number, int index, int flag) {
  return KST_TRY(0, true, kst::SetRstVisibilityColor(hMap, number, index, flag, false));
}
// The last argument true sends the change to the raster file's method; mapSetVisibilityColor
// passes false.
KST_API int mapSetVisibilityColorInRstFile(HMAP hMap, int number, int index, int flag) {
  return KST_TRY(0, true, kst::SetRstVisibilityColor(hMap, number, index, flag, true));
}
// The helper answers -1 for a missing raster or an unsupported element size, and the guard uses
// the same value.
KST_API int mapSetRstTransparentColor(HMAP hMap, int number, COLORREF colour) {
  return KST_TRY(-1, true, kst::SetRstTransparentColorOf(hMap, number, colour));
}
KST_API int mapGetRstTransparentColor(HMAP hMap, int number) {
  return KST_TRY(-1, true, kst::GetRstTransparentColorOf(hMap, number));
}
KST_API int mapCheckInversionRst(HMAP hMap, int number) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->CheckInversionRst(number));
}
KST_API int mapInvertRst(HMAP hMap, int number, int flag) { return KST_TRY(0, Doc(hMap), Doc(hMap)->InvertRst(number, flag)); }
KST_API int mapGetRstRangeScaleVisible(HMAP hMap, int number, int* lower, int* upper) {
  return KST_TRY(0, true, kst::GetRstRangeScale(hMap, number, lower, upper));
}
// The helper requires both bounds to be positive and lower not above upper; otherwise it answers 0
// and stores nothing.
KST_API int mapSetRstRangeScaleVisible(HMAP hMap, int number, int lower, int upper) {
  return KST_TRY(0, true, kst::SetRstRangeScale(hMap, number, lower, upper));
}

}  // extern "C"
