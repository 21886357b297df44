// The transaction log's C functions: the map of a document, found through
// the document subsystem, which lies above and installs MapLogAccess once.
// Until it is installed (or for a member left null) no map is found and
// every log function answers 0 (the name functions an empty string).
#ifndef KST_VECTORMAP_TRANSLOG_ACCESS_H
#define KST_VECTORMAP_TRANSLOG_ACCESS_H

#include "kstdefs.h"
#include "kstmap/translog.h"

namespace kst {

class TMapStorage;

struct MapLogAccess {
  // The storage of the map that mapGetMap finds (0 or the document handle:
  // the main map); null when there is none.
  TMapStorage* (*storage)(HMAP document, HSITE map) = nullptr;
  // Undo and redo of the map's last action (TMap::AbolitionLastAction,
  // TMap::RedoLastAction); their results.
  int (*undo)(HMAP document, HSITE map, int flags) = nullptr;
  int (*redo)(HMAP document, HSITE map, int flags) = nullptr;
  // The number of user maps of the document, and the user-map handle of map
  // n (0: the document itself); 0 when absent.
  int (*siteCount)(HMAP document) = nullptr;
  HSITE (*siteIdent)(HMAP document, int n) = nullptr;
  // Non-zero when the map is switched to editing (TMap::IsEdit).
  int (*isMapEdit)(HMAP document, HSITE map) = nullptr;
};
void InstallMapLogAccess(const MapLogAccess& access);
const MapLogAccess& MapLogs();

// The functions behind the log's C interface (arguments as there).
TMapStorage* LogStorage(HMAP document, HSITE map);
int LogWorkMode(HMAP document, HSITE map);
int LogSwitchWorkMode(HMAP document, HSITE map, int on);
int LogCount(HMAP document, HSITE map);
int LogDate(HMAP document, HSITE map, int* date, int* time);
int LogCreateAction(HMAP document, HSITE map, int type);
int LogPutRecord(HMAP document, HSITE map, const ACTIONRECORD* record);
int LogCommitAction(HMAP document, HSITE map, int* number);
int LogActionNumberByTime(HMAP document, HSITE map, int date, int time);
int LogReadAction(HMAP document, HSITE map, int number, ACTIONHEAD* head);
int LogReadLastAction(HMAP document, HSITE map, ACTIONHEAD* head, int onlyOwn);
int LogReadLastUndoAction(HMAP document, HSITE map, ACTIONHEAD* head, int* undone, int onlyOwn);
int LogActionRecord(HMAP document, HSITE map, int number, int index, ACTIONRECORD* record);
int LogActionRecordCount(HMAP document, HSITE map, int number);
int LogIsWrite(HMAP document, HSITE map);
void LogFlush(HMAP document, HSITE map);
int LogUndo(HMAP document, HSITE map, int flags);
int LogRedo(HMAP document, HSITE map, int flags);
int LogMyIdent(HMAP document, HSITE map);
const char* LogMyName(HMAP document, HSITE map);
const char16_t* LogMyNameUn(HMAP document, HSITE map);
// The document's editable map whose last undoable action is latest: its
// action number, map receiving its user-map handle; with undo set that
// action is undone and the undo's result returned. 0 when none qualifies.
int LogUndoLatest(HMAP document, HSITE* map, int onlyOwn, bool undo);

}  // namespace kst

#endif
