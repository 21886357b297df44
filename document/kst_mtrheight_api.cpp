// Exported height queries of a document and values of its quality
// matrices.
#include <cstring>

#include "document/kst_doclist.h"
#include "document/kst_mtrheight.h"
#include "document/kst_paintview.h"
#include "kstmap/mtrheight.h"
#include "platform/kst_guard.h"

using kst::Doc;

namespace {

// Turns map handles into documents and passes height and quality-matrix queries on, either to the
// document's own methods or to the free functions of kst_mtrheight.h. Each exported function hands
// KST_TRY a fallback result, a condition and the call itself. Queries that return a height fall
// back to -111111, those that return a status fall back to 0. The three helpers look the document
// up themselves, so their wrappers give true as the condition. No state is kept here between
// calls.
constexpr double kNone = -111111.0;

// A null handle skips the lookup and yields nullptr, the same value that the variants without an
// HPAINT pass on themselves.
kst::TPaintControl* Paint(HPAINT paint) { return paint ? kst::FindPaintControl(paint) : nullptr; }

double Absolute(HMAP hMap, double x, double y, const ::CALC_ABSOLUTE_HEIGHT* parm, HPAINT paint) {
  kst::TKestrum* doc = Doc(hMap);
  if (!doc) return kNone;
  kst::CALC_ABSOLUTE_HEIGHT record;
  // The caller's record and the library's own are separate types copied byte by byte, so their
  // layouts must stay equal. The check compares sizes only: two fields swapped in one declaration
  // would still compile.
  static_assert(sizeof record == sizeof *parm);
  // Without parm the record stays all zero, which asks for the plain height of all four kinds.
  std::memset(&record, 0, sizeof record);
  if (parm) std::memcpy(&record, parm, sizeof record);
  return kst::AbsoluteHeight(*doc, x, y, record, Paint(paint));
}

int Frame(HMAP hMap, int32_t* heights, int columns, int rows, int decimals, const DFRAME* frame, int32_t* smallest,
          int32_t* largest, HPAINT paint) {
  kst::TKestrum* doc = Doc(hMap);
  if (!doc || !frame) return 0;
  // The document's method fills references, while a caller may leave out either pointer, so the
  // results land in locals first.
  int low = 0, high = 0;
  const int result = doc->GetPrecisionHeightFrame(heights, columns, rows, decimals, *frame, low, high, Paint(paint));
  // Stored whatever the result is, so after a query that returned 0 the outputs can hold the
  // initial 0. With no document or no frame they are not touched at all.
  if (smallest) *smallest = low;
  if (largest) *largest = high;
  return result;
}

double MtqValue(HMAP hMap, int n, double x, double y) {
  kst::TKestrum* doc = Doc(hMap);
  // The lookup is chained so that a missing document and a missing matrix n both end as a null
  // item and give the no-height value.
  kst::RMFCHAIN* item = doc ? doc->GetMtqChain(n) : nullptr;
  double v = kNone;
  // v is trusted only after a successful read; a failed one returns kNone whatever was left in v.
  return item && item->GetRmfElementHeightChain(x, y, &v, nullptr) ? v : kNone;
}

}  // namespace

extern "C" {

KST_API double mapGetAbsoluteHeight(HMAP hMap, double x, double y, const CALC_ABSOLUTE_HEIGHT* parm, HPAINT paint) {
  return KST_TRY(kNone, true, Absolute(hMap, x, y, parm, paint));
}
KST_API double mapGetGeneralHeight(HMAP hMap, double x, double y, double size) {
  // The condition guards the dereference in the third argument; the functions of kst_mtrheight.h
  // take the document by reference and cannot be given a null one.
  return KST_TRY(kNone, Doc(hMap), kst::GeneralHeight(*Doc(hMap), x, y, size));
}
KST_API double mapGetGeneralHeightOfMtr(HMAP hMap, int32_t n, double x, double y, double size) {
  return KST_TRY(kNone, Doc(hMap), kst::GeneralHeightOfMtr(*Doc(hMap), n, x, y, size));
}
KST_API double mapGetHeightValue(HMAP hMap, double x, double y) {
  return KST_TRY(kNone, Doc(hMap), Doc(hMap)->GetHeightValue(x, y));
}
KST_API double mapGetHeightValueOfMtr(HMAP hMap, int32_t n, double x, double y) {
  return KST_TRY(kNone, Doc(hMap), Doc(hMap)->GetHeightValue(n, x, y, nullptr));
}
KST_API double mapGetHeightValueOfMtrControl(HMAP hMap, int32_t n, double x, double y, HPAINT paint) {
  // Differs from mapGetHeightValueOfMtr only in the paint control, which is nullptr there.
  return KST_TRY(kNone, Doc(hMap), Doc(hMap)->GetHeightValue(n, x, y, Paint(paint)));
}
KST_API int32_t mapGetHeightValueOfMtrEx(HMAP hMap, int32_t n, int32_t method, double x, double y, double* height) {
  // The result is a status and the height goes out through the pointer, so the pointer belongs to
  // the condition: it is dereferenced to form the reference.
  return KST_TRY(0, Doc(hMap) && height, Doc(hMap)->GetMtrInterpHeight(n, method, x, y, *height));
}
KST_API double mapGetHeightTriangleOfMtr(HMAP hMap, int32_t n, double x, double y) {
  return KST_TRY(kNone, Doc(hMap), kst::HeightTriangleOfMtr(*Doc(hMap), n, x, y));
}
KST_API double mapGetPrecisionHeightValue(HMAP hMap, double x, double y) {
  return KST_TRY(kNone, Doc(hMap), Doc(hMap)->GetPrecisionHeightValue(x, y, nullptr));
}
KST_API double mapGetPrecisionHeightValueEx(HMAP hMap, double x, double y, HPAINT paint) {
  return KST_TRY(kNone, Doc(hMap), Doc(hMap)->GetPrecisionHeightValue(x, y, Paint(paint)));
}
KST_API double mapGetPrecisionHeightTriangle(HMAP hMap, double x, double y) {
  return KST_TRY(kNone, Doc(hMap), Doc(hMap)->GetPrecisionHeightTriangle(x, y, nullptr));
}
KST_API double mapGetPrecisionHeightTriangleEx(HMAP hMap, double x, double y, HPAINT paint) {
  return KST_TRY(kNone, Doc(hMap), Doc(hMap)->GetPrecisionHeightTriangle(x, y, Paint(paint)));
}
KST_API int32_t mapGetPrecisionHeightFrame(HMAP hMap, int32_t* heights, int32_t columns, int32_t rows,
                                           int32_t decimals, const DFRAME* frame, int32_t* smallest,
                                           int32_t* largest, HPAINT paint) {
  return KST_TRY(0, true, Frame(hMap, heights, columns, rows, decimals, frame, smallest, largest, paint));
}
KST_API int32_t mapGetHeightArray(HMAP hMap, double* heights, int32_t count, const DOUBLEPOINT* first,
                                  const DOUBLEPOINT* last) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetHeightArray(heights, count, first, last));
}
KST_API int32_t mapHeightValuePresence(HMAP hMap, const DFRAME* frame) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->HeightValuePresence(frame));
}
KST_API int32_t mapPutHeightValue(HMAP hMap, int32_t n, double x, double y, double height) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PutHeightValue(n, x, y, height));
}
KST_API double mapGetMtqValue(HMAP hMap, int32_t n, double x, double y) {
  return KST_TRY(kNone, true, MtqValue(hMap, n, x, y));
}
KST_API int32_t mapGetMtqValueEx(HMAP hMap, int32_t n, int32_t method, double x, double y, double* value) {
  return KST_TRY(0, Doc(hMap) && value, Doc(hMap)->GetMtqInterpValue(n, method, x, y, *value, nullptr));
}
KST_API double mapGetMtqValuePro(HMAP hMap, int32_t n, int32_t method, double x, double y, double* value,
                                 HPAINT paint) {
  // The status comes back as a double, 1.0 or 0.0, and the value itself goes through the pointer.
  // The fallback is therefore 0.0 and not -111111, unlike mapGetMtqValue, whose result is the
  // value.
  return KST_TRY(0.0, Doc(hMap) && value,
                 Doc(hMap)->GetMtqInterpValue(n, method, x, y, *value, Paint(paint)) ? 1.0 : 0.0);
}
KST_API int32_t mapPutMtqValue(HMAP hMap, int32_t n, double x, double y, double value) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PutMtqValue(n, x, y, value));
}
KST_API int32_t mapGetReliefRange(HMAP hMap, double* lowest, double* highest) {
  // Both outputs are bound to references, so a caller interested in one end of the range still has
  // to pass both pointers.
  return KST_TRY(0, Doc(hMap) && lowest && highest, kst::ReliefRange(*Doc(hMap), *lowest, *highest));
}

}  // extern "C"
