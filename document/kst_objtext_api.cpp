// Exported label functions of the object interface that need a document.
#include "document/kst_doclist.h"
#include "document/kst_objtext.h"
#include "kstmap/objtexts.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::ObjectOf;

extern "C" {

KST_API int mapGetPaintTextBorder(HMAP hMap, HDC hdc, const RECT* rect, HOBJ info, DRAWBOX* box) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && box, kst::DocumentTextBorder(*Doc(hMap), hdc, rect, *ObjectOf(info), *box));
}
KST_API int mapGetTextContour(HOBJ info, HOBJ target) {
  return KST_TRY(0, ObjectOf(info) && ObjectOf(target) && info != target,
                 kst::TextContour(*ObjectOf(info), *ObjectOf(target)));
}

}  // extern "C"
