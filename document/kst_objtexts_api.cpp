// The exported functions of kstmap/objtexts.h: an object handle's label
// texts, and the label functions that need a document.
#include "document/kst_doclist.h"
#include "document/kst_objtext.h"
#include "kstmap/objtexts.h"
#include "objects/kst_objattr.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::ObjectOf;

extern "C" {

KST_API int mapGetText(HOBJ info, char* buffer, int size, int subject) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::LabelText(*ObjectOf(info), buffer, size, subject));
}
KST_API int mapGetTextUn(HOBJ info, WCHAR* buffer, int size, int subject) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::LabelTextUn(*ObjectOf(info), buffer, size, subject));
}
KST_API int mapGetTextUnicode(HOBJ info, WCHAR* buffer, int size, int subject) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::LabelTextUn(*ObjectOf(info), buffer, size, subject));
}
KST_API int mapPutText(HOBJ info, const char* text, int subject) {
  return KST_TRY(0, ObjectOf(info) && text, ObjectOf(info)->PutText(text, subject) != nullptr);
}
KST_API int mapPutTextUn(HOBJ info, const WCHAR* text, int subject) {
  return KST_TRY(0, ObjectOf(info) && text, ObjectOf(info)->PutTextUnicode(text, subject) != nullptr);
}
KST_API int mapPutTextUnicode(HOBJ info, const WCHAR* text, int subject) {
  return KST_TRY(0, ObjectOf(info) && text, ObjectOf(info)->PutTextUnicode(text, subject) != nullptr);
}
KST_API int mapIsTextUnicode(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->IsUnicodeText()); }
KST_API int mapGetTextLengthMkm(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->GetTextLengthMkm(subject));
}
KST_API int mapGetTextHeightMkm(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->GetTextHeightMkm()); }
KST_API int mapGetTextHorizontalAlign(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->GetTextHorizontalAlign(subject));
}
KST_API int mapGetTextVerticalAlign(HOBJ info, int subject) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->GetTextVerticalAlign(subject));
}
KST_API int mapPutTextHorizontalAlign(HOBJ info, int subject, int align) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->PutTextHorizontalAlign(align, subject));
}
KST_API int mapPutTextVerticalAlign(HOBJ info, int subject, int align) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->PutTextVerticalAlign(align, subject));
}

// ---- label functions that need a document ----

KST_API int mapGetPaintTextBorder(HMAP hMap, HDC hdc, const RECT* rect, HOBJ info, DRAWBOX* box) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && box, kst::DocumentTextBorder(*Doc(hMap), hdc, rect, *ObjectOf(info), *box));
}
KST_API int mapGetTextContour(HOBJ info, HOBJ target) {
  return KST_TRY(0, ObjectOf(info) && ObjectOf(target) && info != target,
                 kst::TextContour(*ObjectOf(info), *ObjectOf(target)));
}

}  // extern "C"
