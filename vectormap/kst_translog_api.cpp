// Exported functions of the transaction log.
#include "platform/kst_guard.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_translog_access.h"

using namespace kst;

extern "C" {

// Exposes the log functions with C linkage, each as a thin call of its counterpart in namespace
// kst. The guard macro receives a default result, a condition on the arguments and the call
// itself, so the conditions here state which pointers a caller must supply. Shorter variants fill
// in fixed arguments, such as 0 for a flag or action number, and share the path of their Ex forms.
// The last two functions concern exclusive access and take no document.
KST_API int mapGetLogAccess(HMAP document, HSITE map) { return KST_TRY(0, document, LogWorkMode(document, map)); }
KST_API int mapLogAccess(HMAP document, HSITE map, int on) {
  return KST_TRY(0, document, LogSwitchWorkMode(document, map, on));
}
KST_API int mapLogCount(HMAP document, HSITE map) { return KST_TRY(0, document, LogCount(document, map)); }
KST_API int mapLogDate(HMAP document, HSITE map, int* date, int* time) {
  return KST_TRY(0, document, LogDate(document, map, date, time));
}
KST_API int mapLogCreateAction(HMAP document, HSITE map, int type) {
  return KST_TRY(0, document, LogCreateAction(document, map, type));
}
// The record is part of the condition because it is handed to the storage as it is.
KST_API int mapLogPutRecord(HMAP document, HSITE map, ACTIONRECORD* record) {
  return KST_TRY(0, document && record, LogPutRecord(document, map, record));
}
// Passing null for the number is allowed: LogCommitAction tests it before each write.
KST_API int mapLogCommitAction(HMAP document, HSITE map) {
  return KST_TRY(0, document, LogCommitAction(document, map, nullptr));
}
KST_API int mapLogCommitActionEx(HMAP document, HSITE map, int* number) {
  return KST_TRY(0, document, LogCommitAction(document, map, number));
}
KST_API int mapLogGetActionNumberByTime(HMAP document, HSITE map, int date, int time) {
  return KST_TRY(0, document, LogActionNumberByTime(document, map, date, time));
}
KST_API int mapLogReadAction(HMAP document, HSITE map, int number, ACTIONHEAD* head) {
  return KST_TRY(0, document && head, LogReadAction(document, map, number, head));
}
// Passes 0 for onlyOwn, so it gives the same result as mapReadLastActionEx with that argument 0.
KST_API int mapReadLastAction(HMAP document, HSITE map, ACTIONHEAD* head) {
  return KST_TRY(0, document && head, LogReadLastAction(document, map, head, 0));
}
KST_API int mapReadLastActionEx(HMAP document, HSITE map, ACTIONHEAD* head, int onlyOwn) {
  return KST_TRY(0, document && head, LogReadLastAction(document, map, head, onlyOwn));
}
// Only head is required besides the document; undone is not part of the condition, and
// LogReadLastUndoAction tests it before clearing it.
KST_API int mapReadLastUndoActionEx(HMAP document, HSITE map, ACTIONHEAD* head, int* undone, int onlyOwn) {
  return KST_TRY(0, document && head, LogReadLastUndoAction(document, map, head, undone, onlyOwn));
}
// Uses action number 0, as mapLogGetActionRecordCount does, so the index and the count refer to
// the same number.
KST_API int mapLogGetActionRecord(HMAP document, HSITE map, int index, ACTIONRECORD* record) {
  return KST_TRY(0, document && record, LogActionRecord(document, map, 0, index, record));
}
KST_API int mapLogGetActionRecordEx(HMAP document, HSITE map, int number, int index, ACTIONRECORD* record) {
  return KST_TRY(0, document && record, LogActionRecord(document, map, number, index, record));
}
KST_API int mapLogGetActionRecordCount(HMAP document, HSITE map) {
  return KST_TRY(0, document, LogActionRecordCount(document, map, 0));
}
KST_API int mapLogGetActionRecordCountEx(HMAP document, HSITE map, int number) {
  return KST_TRY(0, document, LogActionRecordCount(document, map, number));
}
KST_API int mapLogIsWrite(HMAP document, HSITE map) { return KST_TRY(0, document, LogIsWrite(document, map)); }
KST_API int mapLogAbolitionLastAction(HMAP document, HSITE map) {
  return KST_TRY(0, document, LogUndo(document, map, 0));
}
KST_API int mapLogAbolitionLastActionEx(HMAP document, HSITE map, int flags) {
  return KST_TRY(0, document, LogUndo(document, map, flags));
}
KST_API int mapLogRedoLastAction(HMAP document, HSITE map, int flags) {
  return KST_TRY(0, document, LogRedo(document, map, flags));
}
KST_API void mapLogFlush(HMAP document, HSITE map) { KST_TRY_VOID(document, LogFlush(document, map)); }
KST_API int mapLogGetMyIdent(HMAP document, HSITE map) { return KST_TRY(0, document, LogMyIdent(document, map)); }
// The cast turns the literal from an array into the pointer type that LogMyName returns, so both
// outcomes have one type. A caller gets an empty string instead of null when there is no document.
KST_API const char* mapLogGetMyName(HMAP document, HSITE map) {
  return KST_TRY(static_cast<const char*>(""), document, LogMyName(document, map));
}
KST_API const WCHAR* mapLogGetMyNameUn(HMAP document, HSITE map) {
  return KST_TRY(static_cast<const WCHAR*>(u""), document, LogMyNameUn(document, map));
}
// Undoes the action it finds and returns the undo's result, not the action number; map may be
// null.
KST_API int mapLogUndoAction(HMAP document, HSITE* map, int onlyOwn) {
  return KST_TRY(0, document, LogUndoLatest(document, map, onlyOwn, true));
}
// Makes the same search as mapLogUndoAction but changes nothing and returns the action number, so
// a caller can look before undoing.
KST_API int mapLogReadActionForUndo(HMAP document, HSITE* map, int onlyOwn) {
  return KST_TRY(0, document, LogUndoLatest(document, map, onlyOwn, false));
}
// The condition is plain true since there is no handle to test.
KST_API int mapSetExclusiveAccess(int flag) { return KST_TRY(0, true, SetExclusiveAccess(flag)); }
KST_API int mapGetExclusiveAccess(void) { return KST_TRY(0, true, GetExclusiveAccess()); }

}  // extern "C"
