// Exported inset functions (kstmap/insets.h).
#include "document/kst_doclist.h"
#include "document/kst_inset.h"
#include "kstmap/insets.h"
#include "platform/kst_guard.h"

using kst::Doc;

namespace {
// Shared precondition of the functions that address one inset: a known document and a number from
// 1 to the count. It lets them use the result of Record without a null test.
bool In(HMAP hMap, int number) {
  kst::TKestrum* doc = Doc(hMap);
  return doc && number >= 1 && static_cast<uint32_t>(number) <= doc->insetList.Count();
}
}  // namespace

KST_API int mapAppendInset(HMAP hMap, const WCHAR* name) {
  return KST_TRY(0, Doc(hMap) && name, [&] {
    INSETITEM item = kst::DefaultInsetItem(name);
    // The new ident is written to this local record only; a caller reads it back with
    // mapGetInsetIdent.
    return Doc(hMap)->insetList.Append(item);
  }());
}
KST_API int mapAppendInsetItem(HMAP hMap, INSETITEM* item) {
  return KST_TRY(0, Doc(hMap) && item, Doc(hMap)->insetList.Append(*item));
}
KST_API int mapInsetCount(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), static_cast<int>(Doc(hMap)->insetList.Count()));
}
KST_API int mapGetInset(HMAP hMap, int number, INSETITEM* item) {
  return KST_TRY(0, In(hMap, number) && item, Doc(hMap)->insetList.Get(number, *item) ? 1 : 0);
}
KST_API int mapGetInsetByIdent(HMAP hMap, int ident, INSETITEM* item) {
  return KST_TRY(0, Doc(hMap) && item, [&] {
    kst::TInsetList& list = Doc(hMap)->insetList;
    // A linear search that returns the inset's current number, or 0 when no item carries the
    // ident.
    for (int n = 1; n <= static_cast<int>(list.Count()); ++n)
      if (list.Record(n)->Ident == ident) {
        *item = *list.Record(n);
        return n;
      }
    return 0;
  }());
}
KST_API int mapGetInsetName(HMAP hMap, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, In(hMap, number) && buffer && size > 1, [&] {
    const INSETITEM* item = Doc(hMap)->insetList.Record(number);
    // The size is in bytes and a character takes two. A size of 20 leaves room for 9 characters
    // and the terminator, and at most 127 are copied however large the buffer is.
    const int room = size / 2;
    int n = 0;
    for (; n < room - 1 && n < 127 && item->Title[n]; ++n) buffer[n] = item->Title[n];
    buffer[n] = 0;
    return 1;
  }());
}
KST_API int mapGetInsetIdent(HMAP hMap, int number) {
  return KST_TRY(0, In(hMap, number), Doc(hMap)->insetList.Record(number)->Ident);
}
KST_API HMAP mapGetInsetMapHandle(HMAP hMap, int number) {
  // May open the inset's document on first use. The list keeps the handle and closes it when the
  // inset is deleted or renamed, so the caller must not close it.
  return KST_TRY(HMAP(0), In(hMap, number), static_cast<HMAP>(Doc(hMap)->insetList.Document(number)));
}
KST_API int mapDeleteInset(HMAP hMap, int number) {
  // Delete returns nothing, so the comma expression supplies the 1.
  return KST_TRY(0, In(hMap, number), (Doc(hMap)->insetList.Delete(number), 1));
}
KST_API int mapUpdateInset(HMAP hMap, int number, INSETITEM* item) {
  return KST_TRY(0, In(hMap, number) && item, Doc(hMap)->insetList.Update(number, *item) ? 1 : 0);
}
KST_API int mapSetInsetViewFlag(HMAP hMap, int number, int value) {
  // Only the document is checked, not the number, because SetInsetFlag takes a number below 1 as
  // every inset and refuses one above the count itself. The two setters below rely on the same
  // rule.
  return KST_TRY(0, Doc(hMap), kst::SetInsetFlag(*Doc(hMap), number, kst::InsetFlag::kView, value));
}
KST_API int mapSetInsetSchemeFlag(HMAP hMap, int number, int value) {
  return KST_TRY(0, Doc(hMap), kst::SetInsetFlag(*Doc(hMap), number, kst::InsetFlag::kScheme, value));
}
KST_API int mapSetInsetTransparenceFlag(HMAP hMap, int number, int value) {
  return KST_TRY(0, Doc(hMap), kst::SetInsetFlag(*Doc(hMap), number, kst::InsetFlag::kTransparence, value));
}
KST_API int mapGetInsetViewFlag(HMAP hMap, int number) {
  return KST_TRY(0, In(hMap, number), Doc(hMap)->insetList.Record(number)->View);
}
KST_API int mapGetInsetTransparenceFlag(HMAP hMap, int number) {
  return KST_TRY(0, In(hMap, number), Doc(hMap)->insetList.Record(number)->Transparence);
}
KST_API int mapPaintInset(HMAP hMap, int number, HDC dc, RECT* rect, POINT* position, double* factor) {
  // Position and factor may be null: painting then adds no origin shift and no extra scaling.
  return KST_TRY(0, Doc(hMap) && rect, kst::PaintInsets(*Doc(hMap), number, dc, *rect, position, factor));
}
