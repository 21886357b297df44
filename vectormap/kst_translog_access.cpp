// The log's C functions over the map that the document finds.
#include "vectormap/kst_translog_access.h"

#include "vectormap/kst_mapstorage.h"

namespace kst {

namespace {

// Answers log calls by finding the storage of one map of a document and handing the call on to it.
// The route to that storage is a set of function pointers, copied into the shared gAccess, so the
// installation has to come before the first useful call. Storage is looked up again on each call
// and not kept here. Undo and redo leave through gAccess instead of the storage, and the search
// for the latest action walks the document's maps with the same pointers.
MapLogAccess gAccess;

}  // namespace

void InstallMapLogAccess(const MapLogAccess& access) { gAccess = access; }
const MapLogAccess& MapLogs() { return gAccess; }

// A null document is turned away before the installed pointer is called; callers need only test
// the result for null.
TMapStorage* LogStorage(HMAP document, HSITE map) {
  return document && gAccess.storage ? gAccess.storage(document, map) : nullptr;
}

// A result of 0 can mean either mode 0 or no storage.
int LogWorkMode(HMAP document, HSITE map) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->WorkMode() : 0;
}

// The result tells only that a storage was found, not which mode was set: switching to 0 also
// returns 1.
int LogSwitchWorkMode(HMAP document, HSITE map, int on) {
  TMapStorage* s = LogStorage(document, map);
  if (!s) return 0;
  s->WorkMode(on);
  return 1;
}

int LogCount(HMAP document, HSITE map) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->ActionCount() : 0;
}

int LogDate(HMAP document, HSITE map, int* date, int* time) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->ActionDate(date, time) : 0;
}

int LogCreateAction(HMAP document, HSITE map, int type) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->CreateAction(type) : 0;
}

int LogPutRecord(HMAP document, HSITE map, const ACTIONRECORD* record) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->PutActionRecord(record) : 0;
}

// The number is cleared first, so it is 0 when no storage is found. The action is passed to WFS
// only after a successful commit, and the outcome of that step does not change the result.
int LogCommitAction(HMAP document, HSITE map, int* number) {
  if (number) *number = 0;
  TMapStorage* s = LogStorage(document, map);
  if (!s) return 0;
  int action = 0;
  const int result = s->CommitAction(0, &action);
  if (result) s->PassActionToWfs(document, map, action);
  if (number) *number = action;
  return result;
}

int LogActionNumberByTime(HMAP document, HSITE map, int date, int time) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->GetActionNumberByTime(static_cast<uint32_t>(date), time) : 0;
}

int LogReadAction(HMAP document, HSITE map, int number, ACTIONHEAD* head) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->ReadAction(number, head) : 0;
}

// Finds the number first and then reads its head; if the head cannot be read the answer is 0, even
// though an action was found.
int LogReadLastAction(HMAP document, HSITE map, ACTIONHEAD* head, int onlyOwn) {
  TMapStorage* s = LogStorage(document, map);
  if (!s) return 0;
  int n = s->ReadLastAction(onlyOwn);
  return n && s->ReadAction(n, head) ? n : 0;
}

int LogReadLastUndoAction(HMAP document, HSITE map, ACTIONHEAD* head, int* undone, int onlyOwn) {
  if (undone) *undone = 0;
  TMapStorage* s = LogStorage(document, map);
  if (!s) return 0;
  int n = s->ReadLastUndoAction(undone, onlyOwn);
  return n && s->ReadAction(n, head) ? n : 0;
}

int LogActionRecord(HMAP document, HSITE map, int number, int index, ACTIONRECORD* record) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->GetActionRecord(number, index, record) : 0;
}

int LogActionRecordCount(HMAP document, HSITE map, int number) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->GetActionRecordCount(number) : 0;
}

int LogIsWrite(HMAP document, HSITE map) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->IsActionWrite() : 0;
}

void LogFlush(HMAP document, HSITE map) {
  if (TMapStorage* s = LogStorage(document, map)) s->ActionFlush();
}

// The storage is looked up only as a test that the map exists; the work is done by the installed
// function.
int LogUndo(HMAP document, HSITE map, int flags) {
  return LogStorage(document, map) && gAccess.undo ? gAccess.undo(document, map, flags) : 0;
}

int LogRedo(HMAP document, HSITE map, int flags) {
  return LogStorage(document, map) && gAccess.redo ? gAccess.redo(document, map, flags) : 0;
}

int LogMyIdent(HMAP document, HSITE map) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->ActionTaskIdent() : 0;
}

const char* LogMyName(HMAP document, HSITE map) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->ActionTaskName() : "";
}

const char16_t* LogMyNameUn(HMAP document, HSITE map) {
  TMapStorage* s = LogStorage(document, map);
  return s ? s->ActionTaskNameUn() : u"";
}

int LogUndoLatest(HMAP document, HSITE* map, int onlyOwn, bool undo) {
  if (map) *map = 0;
  if (!document || !gAccess.siteCount || !gAccess.siteIdent || !gAccess.isMapEdit) return 0;
  int best = 0;
  HSITE bestSite = 0;
  ACTIONHEAD bestHead{};
  int count = gAccess.siteCount(document);
  // The upper bound is inclusive because n 0 is the document itself: with two user maps, n takes
  // 0, 1 and 2.
  for (int n = 0; n <= count; ++n) {
    HSITE site = gAccess.siteIdent(document, n);
    if (!site) continue;
    TMapStorage* s = LogStorage(document, site);
    // Both the storage and the map must be open to editing, otherwise the map is passed over.
    if (!s || !s->IsEdit() || !gAccess.isMapEdit(document, site)) continue;
    int action = s->ReadLastAction(onlyOwn);
    ACTIONHEAD head{};
    if (!action || !s->ReadAction(action, &head)) continue;
    // Date decides and Time breaks a tie. On a full tie the map met first stays, because the
    // comparison is strict.
    bool later = !best || head.Date > bestHead.Date || (head.Date == bestHead.Date && head.Time > bestHead.Time);
    if (later) {
      best = action;
      bestSite = site;
      bestHead = head;
    }
  }
  if (!best) return 0;
  // The map is reported before the undo runs, so the caller learns which one was chosen even if
  // the undo returns 0.
  if (map) *map = bestSite;
  if (!undo) return best;
  return gAccess.undo ? gAccess.undo(document, bestSite, onlyOwn) : 0;
}

}  // namespace kst
