// The exported functions of kstmap/imgsigns.h: single signs drawn, tested
// and bounded for hosts, picture descriptions, object and colour queries.
#include "classifier/kst_maprsc.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "kstmap/imgsigns.h"
#include "objects/kst_objattr.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"
#include "render/kst_img_signs.h"
#include "render/kst_line_point.h"
#include "render/kst_paint_control.h"
#include "render/kst_sign_border.h"

using kst::Doc;
using kst::ObjectOf;

namespace {

// The prepared frame for callers whose record ends before MapRsc.
int ShortBorder(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  // The copy is a local that lasts through the call below. Handing over data itself would let the
  // fields from MapRsc on be read beyond the end of the caller's shorter record.
  const POLYDATAEX copy = kst::SignDataCopy(data, true);
  return kst::PrepareSignBorder(&copy, number, parameters, context, frame);
}

const char* ObjectKey(kst::TObjectInfo& object) {
  kst::TMapRsc* rsc = object.Resource();
  const int incode = object.Code();
  // Codes below 16 have no key: 15 gives null, 16 is looked up. The classifier is tested for null
  // before IsActive is called on it, so the order of the tests matters.
  if (incode < 16 || !rsc || !rsc->IsActive()) return nullptr;
  return rsc->GetObjKey(incode);
}

}  // namespace

extern "C" {

KST_API int imgPrepareBorderEx(const POLYDATAEX* data, int number, const char* parameters,
                               const IMGCONTEXT* context, FRAME* frame) {
  return KST_TRY(0, data, kst::PrepareSignBorder(data, number, parameters, context, frame));
}
KST_API int imgPrepareBorder(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                             FRAME* frame) {
  return KST_TRY(0, data, ShortBorder(data, number, parameters, context, frame));
}
KST_API int imgPaintImageEx(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context) {
  // The last argument is the one difference from imgPaintImage, which passes true, the same value
  // ShortBorder gives SignDataCopy for the shorter record. The pair of visibility tests below
  // follows the same rule.
  return KST_TRY(0, data && context, kst::PaintSignImage(data, number, parameters, context, false));
}
KST_API int imgPaintImage(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context) {
  return KST_TRY(0, data && context, kst::PaintSignImage(data, number, parameters, context, true));
}
KST_API int imgTestVisibleEx(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context) {
  return KST_TRY(0, data && context, kst::TestSignVisible(data, number, parameters, context, false));
}
KST_API int imgTestVisible(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context) {
  return KST_TRY(0, data && context, kst::TestSignVisible(data, number, parameters, context, true));
}
KST_API int imgGetTitleBorder(POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context) {
  // The parameters are required here, while the paint and visibility calls pass them on untested.
  // data is not const, so the callee can write to the caller's record.
  return KST_TRY(0, data && parameters && context, kst::SignTitleBorder(data, parameters, context));
}
KST_API int imgGetDibDescribe(DIBDESCRIBE* describe) {
  return KST_TRY(0, describe, kst::ScreenDibDescribe(describe));
}
KST_API int imgGetDibDescribeEx(HMAP hMap, DIBDESCRIBE* describe) {
  // This describes the image of the document's own paint control, so it needs an open document;
  // imgGetDibDescribe works without one.
  return KST_TRY(0, Doc(hMap) && describe, kst::DibMemoryDescribe(Doc(hMap)->GetPaintControl().Dib(), describe));
}
KST_API char* imgGetSemanticRecord(HOBJ info) {
  return KST_TRY_PTR(ObjectOf(info), kst::SemanticRecord(*ObjectOf(info), nullptr));
}
KST_API const char* imgGetObjectKey(HOBJ info) { return KST_TRY_PTR(ObjectOf(info), ObjectKey(*ObjectOf(info))); }
KST_API COLORREF imgGetTrueColorByColor(const IMGCONTEXT* context, COLORREF colour) {
  // The condition is always true, so a null context is left to SignTrueColor. The failure answer
  // is the caller's own colour, because 0 would be read as black.
  return KST_TRY(colour, true, kst::SignTrueColor(context, colour));
}
KST_API DRAWPOINT imgFindPointOnLine(const DRAWLINE* line, int32_t count) {
  // As above, nothing is tested first: line and count go on as given, and a failure answers with a
  // zeroed point.
  return KST_TRY(DRAWPOINT{}, true, kst::FindPointOnLine(line, count));
}

}  // extern "C"
