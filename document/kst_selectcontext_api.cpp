// The exported functions of kstmap/selectcontext.h: search contexts alone
// (creation, copies, deletion and the conditions) and the functions that
// reach a document's maps.
#include "document/kst_docselect.h"
#include "kstmap/selectcontext.h"
#include "platform/kst_guard.h"
#include "select/kst_select_context.h"

namespace {

// Casts a handle to the context without a check. The unnamed namespace keeps these helpers local,
// so the same name can be used in another source file.
kst::TMapSelect* Select(HSELECT h) { return reinterpret_cast<kst::TMapSelect*>(h); }
// Dereferences the handle, so each caller must make it the condition of its KST_TRY.
kst::TMapSelect& Ref(HSELECT h) { return *Select(h); }
kst::TMapRsc* Rsc(HRSC h) { return reinterpret_cast<kst::TMapRsc*>(h); }

}  // namespace

extern "C" {

// There is nothing to test, so the condition is simply true; failure is reported as a zero handle.
// The caller owns the context and ends it with mapDeleteSelectContext.
KST_API HSELECT mapCreateSelectContext(void) { return KST_TRY(HSELECT(0), true, kst::CreateListedContext(nullptr)); }
// A zero hRsc is not refused here but passed on as a null pointer.
KST_API HSELECT mapCreateRscSelectContext(HRSC hRsc) {
  return KST_TRY(HSELECT(0), true, kst::CreateListedRscContext(Rsc(hRsc)));
}
KST_API HSELECT mapCreateCopySelectContext(HSELECT source) {
  return KST_TRY(HSELECT(0), source, kst::CreateCopySelectContext(Ref(source)));
}
// Returns 1 whenever both handles are set, whatever the copy did; mapCopySelectContextEx returns
// the result of its own copy function instead.
KST_API int mapCopySelectContext(HSELECT target, HSELECT source) {
  return KST_TRY(0, target && source, (Ref(target).SetSelect(Select(source)), 1));
}
KST_API int mapCopySelectContextEx(HSELECT target, HSELECT source) {
  return KST_TRY(0, target && source, kst::CopySelectContextEx(Ref(target), Ref(source)));
}
// Clearing means SelectAll: the context ends up admitting objects, not rejecting them.
KST_API int mapClearSelectContext(HSELECT select) { return KST_TRY(0, select, (Ref(select).SelectAll(), 1)); }

KST_API int mapSelectLayer(HSELECT select, int layer, int flag) {
  return KST_TRY(0, select, kst::SelectLayer(Ref(select), layer, flag));
}
KST_API int mapSelectList(HSELECT select, int sheet, int flag) {
  return KST_TRY(0, select, kst::SelectList(Ref(select), sheet, flag));
}
KST_API int mapSelectObject(HSELECT select, int code, int flag) {
  return KST_TRY(0, select, kst::SelectObject(Ref(select), code, flag));
}
KST_API int mapSelectLocal(HSELECT select, int local, int flag) {
  return KST_TRY(0, select, kst::SelectLocal(Ref(select), local, flag));
}
KST_API int mapCheckLayer(HSELECT select, int layer) { return KST_TRY(0, select, kst::CheckLayer(Ref(select), layer)); }
KST_API int mapCheckList(HSELECT select, int sheet) { return KST_TRY(0, select, kst::CheckList(Ref(select), sheet)); }
KST_API int mapCheckObject(HSELECT select, int code) { return KST_TRY(0, select, kst::CheckObject(Ref(select), code)); }
KST_API int mapCheckLocal(HSELECT select, int local) { return KST_TRY(0, select, kst::CheckLocal(Ref(select), local)); }
KST_API int mapSelectKey(HSELECT select, int minimum, int maximum) {
  return KST_TRY(0, select, kst::SelectKey(Ref(select), minimum, maximum));
}
KST_API int mapCheckKey(HSELECT select, int key) { return KST_TRY(0, select, kst::CheckKey(Ref(select), key)); }
// A result of 0 is ambiguous: it is also the answer for a zero handle.
KST_API int mapGetMinKey(HSELECT select) { return KST_TRY(0, select, int(Ref(select).KeyMin())); }
KST_API int mapGetMaxKey(HSELECT select) { return KST_TRY(0, select, int(Ref(select).KeyMax())); }
KST_API int mapSelectTitlePro(HSELECT select, const WCHAR* text, int mode) {
  return KST_TRY(0, select, Ref(select).TitleSet(text, mode));
}
// Same as mapSelectTitlePro with mode 1.
KST_API int mapSelectTitleUn(HSELECT select, const WCHAR* text) {
  return KST_TRY(0, select, Ref(select).TitleSet(text, 1));
}
// Null text is refused here, whereas the two UTF-16 variants hand it on to TitleSet.
KST_API int mapSelectTitle(HSELECT select, const char* text) {
  return KST_TRY(0, select && text, kst::SelectTitleAnsi(Ref(select), text));
}
// The type of value picks the overload of SemanticAppend: this one takes 8-bit text, the next one
// UTF-16.
KST_API int mapSelectSemanticAppend(HSELECT select, int condition, int code, const char* value) {
  return KST_TRY(0, select, Ref(select).SemanticAppend(condition, code, value));
}
KST_API int mapSelectSemanticAppendUn(HSELECT select, int condition, int code, const WCHAR* value) {
  return KST_TRY(0, select, Ref(select).SemanticAppend(condition, code, value));
}
KST_API int mapSelectSemanticClear(HSELECT select) { return KST_TRY(0, select, (Ref(select).SemanticClear(), 1)); }
KST_API int mapSelectSemanticDelete(HSELECT select, int number) {
  return KST_TRY(0, select, Ref(select).SemanticDelete(number));
}
KST_API int mapSelectSemanticCount(HSELECT select) { return KST_TRY(0, select, Ref(select).SemanticCount()); }
// Looks up by semantic code and yields a condition. mapSelectSemanticCode goes by the number of
// the entry and yields its code, so the two arguments must not be mixed up.
KST_API int mapSelectSemanticCondition(HSELECT select, int code) {
  return KST_TRY(0, select, kst::SemanticConditionOfCode(Ref(select), code));
}
KST_API int mapSelectSemanticCode(HSELECT select, int number) {
  return KST_TRY(0, select, kst::mslSemanticCode(Select(select), number));
}
KST_API int mapSelectSemanticLink(HSELECT select, int link) {
  return KST_TRY(0, select, kst::mslSemanticLink(Select(select), link));
}
KST_API int mapGetSelectSemanticLink(HSELECT select) {
  return KST_TRY(0, select, kst::mslGetSemanticLink(Select(select)));
}
// Only the buffer pointer is tested; size goes on unchanged and must match the memory really
// behind it.
KST_API int mapSelectSemanticValueUn(HSELECT select, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, select && buffer, Ref(select).SemanticValueUnicode(number, buffer, size));
}
KST_API int mapSelectSemanticValue(HSELECT select, int number, char* buffer, int size) {
  return KST_TRY(0, select && buffer, kst::SemanticValueAnsi(Ref(select), number, buffer, size));
}

// ---- select records ----

KST_API int mapGetSelectRecordSize(HSELECT select) { return KST_TRY(0, select, Ref(select).GetSelectRecordSize()); }
// Ask mapGetSelectRecordSize first, provide a buffer of that size, then call this; a change of the
// conditions in between calls for asking again.
KST_API int mapGetSelectRecord(HSELECT select, char* buffer, int size) {
  return KST_TRY(0, select && buffer, Ref(select).GetSelectRecord(buffer, size));
}
KST_API int mapPutSelectRecord(HSELECT select, const char* record, int size) {
  return KST_TRY(0, select, Ref(select).PutSelectRecord(record, size));
}
// The handle returned is the record's address carried through an integer. The record belongs to
// the caller: read it with mapGetSelectRecordXMLPoint, then release it with
// mapFreeSelectRecordXML.
KST_API HANDLE mapGetSelectRecordXML(HSELECT select) {
  return KST_TRY(HANDLE(0), select, HANDLE(reinterpret_cast<intptr_t>(Ref(select).GetSelectRecordEx())));
}
// The record alone determines the result, as the function called is static; select only serves as
// the condition and must still be non-zero. Finish with the text before freeing the record.
KST_API const char* mapGetSelectRecordXMLPoint(HSELECT select, HANDLE record, int* length) {
  return KST_TRY_PTR(select, kst::TMapSelect::GetSelectRecordEx(reinterpret_cast<void*>(record), length));
}
// Here too select is just the condition: with a zero handle the call does nothing and the record
// stays allocated.
KST_API void mapFreeSelectRecordXML(HSELECT select, HANDLE record) {
  KST_TRY_VOID(select, kst::TMapSelect::FreeSelectRecordEx(reinterpret_cast<void*>(record)));
}
KST_API int mapPutSelectRecordXML(HSELECT select, const char* text, int size) {
  return KST_TRY(0, select, Ref(select).PutSelectRecordEx(text, size));
}

// ---- contexts that reach a document's maps ----

KST_API HSELECT mapCreateMapSelectContext(HMAP hMap) {
  // The document handle is not tested here; what a zero one means is left to
  // CreateMapSelectContext.
  return KST_TRY(HSELECT(0), true, kst::CreateMapSelectContext(hMap));
}
KST_API int mapClearSelectContextEx(HSELECT select, HMAP hMap, HSITE hSite) {
  return KST_TRY(0, select, kst::ClearSelectContextEx(*Select(select), hMap, hSite));
}
// Zero is ignored. After this call the handle must not be used again, since the other functions
// only test it for zero and would dereference it.
KST_API void mapDeleteSelectContext(HSELECT select) { KST_TRY_VOID(select, kst::DeleteSelectContext(Select(select))); }

}  // extern "C"
