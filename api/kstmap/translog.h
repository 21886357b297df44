/* The transaction log of a document's map: edit actions and their records,
   and the exclusive use of map files. */
#ifndef KSTMAP_TRANSLOG_H
#define KSTMAP_TRANSLOG_H

#include "../kstdefs.h"

#pragma pack(push, 1)
/* Head of one edit action (16 bytes). */
typedef struct ACTIONHEAD {
  uint16_t Ident; /* 0x7FFF live, 0x7FFE undone */
  uint16_t Task;  /* identifier of the writer */
  uint16_t Count; /* records behind the head */
  uint16_t Type;
  uint32_t Date; /* yyyymmdd, UTC */
  uint32_t Time; /* seconds since midnight, UTC */
} ACTIONHEAD;

/* One object touched by an action (16 bytes). */
typedef struct ACTIONRECORD {
  uint32_t Key;
  uint32_t Object; /* number in the sheet when written */
  uint32_t Back;   /* back copy of the previous state, 0 for none */
  uint8_t Operation; /* 1 appended, 2 deleted, 4 rewritten, 8 restored */
  uint8_t Parts;     /* 1 head, 2 metric, 4 semantics, 8 graphic description */
  uint16_t List;     /* sheet number */
} ACTIONRECORD;

/* Cursor of a walk over the actions: the last action read and its head. */
typedef struct ACTIONPLACE {
  int32_t Number;
  int32_t Position;
} ACTIONPLACE;
#pragma pack(pop)

KST_BEGIN_DECLS

/* The functions below find the map of the document (0 or the document handle
   itself: the main map) through the document subsystem (MapLogAccess in
   vectormap/kst_translog_access.h); until it is installed each answers 0
   (an empty string for the names). A map that cannot be found, or has no
   storage, gives 0. */

/* The storage's work mode; mapLogAccess switches it (1 when the map exists). */
KST_API int mapGetLogAccess(HMAP document, HSITE map);
KST_API int mapLogAccess(HMAP document, HSITE map, int on);
/* Number of actions; the log's creation date (yyyymmdd) and time (seconds). */
KST_API int mapLogCount(HMAP document, HSITE map);
KST_API int mapLogDate(HMAP document, HSITE map, int* date, int* time);
/* Opens an action (its future number), adds a record, commits it (the
   record count, -1 for an action without records). */
KST_API int mapLogCreateAction(HMAP document, HSITE map, int type);
KST_API int mapLogPutRecord(HMAP document, HSITE map, ACTIONRECORD* record);
KST_API int mapLogCommitAction(HMAP document, HSITE map);
KST_API int mapLogCommitActionEx(HMAP document, HSITE map, int* number);
/* The first action at or after the moment; 0 when none. */
KST_API int mapLogGetActionNumberByTime(HMAP document, HSITE map, int date, int time);
/* Reads action n into head: its record count (1 when it has none). */
KST_API int mapLogReadAction(HMAP document, HSITE map, int number, ACTIONHEAD* head);
/* The last action that undo may take (of any task, or only own ones), its
   head filled; 0 when none. */
KST_API int mapReadLastAction(HMAP document, HSITE map, ACTIONHEAD* head);
KST_API int mapReadLastActionEx(HMAP document, HSITE map, ACTIONHEAD* head, int onlyOwn);
/* The last undo action that redo may take, its head filled; undone receives
   the action it undid. */
KST_API int mapReadLastUndoActionEx(HMAP document, HSITE map, ACTIONHEAD* head, int* undone, int onlyOwn);
/* Record index (from 1) of the last action read, or of action n; the record
   counts likewise (the Ex form of action n). */
KST_API int mapLogGetActionRecord(HMAP document, HSITE map, int index, ACTIONRECORD* record);
KST_API int mapLogGetActionRecordEx(HMAP document, HSITE map, int number, int index, ACTIONRECORD* record);
KST_API int mapLogGetActionRecordCount(HMAP document, HSITE map);
KST_API int mapLogGetActionRecordCountEx(HMAP document, HSITE map, int number);
/* 1 when the log is open for writing. */
KST_API int mapLogIsWrite(HMAP document, HSITE map);
/* Undo and redo of the last action through the map (answer 0 until the
   map's undo is installed with MapLogAccess). 0 also when the action's
   records cannot be read (error 60003) or none of them could be applied
   (the failed write's code, else 60005): the action then stays undoable,
   and no undo or redo action is written for it. */
KST_API int mapLogAbolitionLastAction(HMAP document, HSITE map);
KST_API int mapLogAbolitionLastActionEx(HMAP document, HSITE map, int flags);
KST_API int mapLogRedoLastAction(HMAP document, HSITE map, int flags);
KST_API void mapLogFlush(HMAP document, HSITE map);
/* The writer's identifier (from the computer's name), task name (ANSI) and
   user name (UTF-16). */
KST_API int mapLogGetMyIdent(HMAP document, HSITE map);
KST_API const char* mapLogGetMyName(HMAP document, HSITE map);
KST_API const WCHAR* mapLogGetMyNameUn(HMAP document, HSITE map);
/* Among the document's editable maps, the one whose last undoable action is
   latest: undoes it (mapLogUndoAction) or gives its number
   (mapLogReadActionForUndo); map receives its user-map handle. 0 when no
   map qualifies. */
KST_API int mapLogUndoAction(HMAP document, HSITE* map, int onlyOwn);
KST_API int mapLogReadActionForUndo(HMAP document, HSITE* map, int onlyOwn);
/* The process-wide exclusive use of map files: 1 for a non-zero flag. */
KST_API int mapSetExclusiveAccess(int flag);
KST_API int mapGetExclusiveAccess(void);

KST_END_DECLS

#endif
