/* Documents: the list of open documents, their names, the kind of a data
   set, opening, appending and closing, and the state and callbacks of an
   open document.

   A document handle is valid from the open call that returned it to its
   close. Every function checks a handle against the list of open documents
   and treats one that is not listed (closed, never opened) as null: it is
   never read through. Document functions report failures in the global
   access error (mapGetAccessError) unless an error argument is given. */
#ifndef KSTMAP_DOCUMENT_H
#define KSTMAP_DOCUMENT_H

#include "../kstdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*BREAKCALL)(void* parm);
typedef int32_t (*BREAKCALLEX)(void* parm, int32_t refresh);
/* Called once before each painting of a whole document, with the device
   context painted into and the picture rectangle. */
typedef int32_t (*BEFOREPAINTCALL)(void* parm, HDC dc, RECT* rect);

/* ---- the document list ---- */

/* The 1-based place of the document in the list of open documents; 0 for
   null or a handle that is not listed. */
KST_API int mapIsMapHandleCorrect(HMAP hMap);
/* Once per process, for a count of at least 1: the largest number of open
   documents (later opens fail with 60020 while that many are open); 1. 0
   when the count is below 1 or a limit was set before. */
KST_API int mapSetMaxOpenDataCount(int count);
/* Closes a listed document and all its data; other handles are ignored. */
KST_API void mapCloseData(HMAP hMap);
KST_API void mapCloseMap(HMAP hMap);
/* Closes a listed document, then deletes the files of what was its main
   map as mapDeleteMapByName does: that result. 0 for a handle that is not
   listed (nothing is closed) or a document without a main map (it is
   closed, nothing is deleted). */
KST_API int mapDeleteMap(HMAP hMap);
/* Releases the library's process-wide bindings; the drawing engine is shut
   down only when no document is open. 1. */
KST_API int mapCloseKestrum(void);

/* ---- names ---- */

/* Buffer sizes are in bytes; UTF-16 copies are cut to size / 2 - 1
   characters and always terminated. */
KST_API int mapGetProjectNameUn(HMAP hMap, WCHAR* name, int size);
KST_API const char* mapGetProjectName(HMAP hMap);
KST_API const char* mapGetMainMapName(HMAP hMap);
KST_API int mapGetMainMapNameUn(HMAP hMap, WCHAR* name, int size);
KST_API const char* mapGetMainName(HMAP hMap);
KST_API int mapGetMainNameUn(HMAP hMap, WCHAR* name, int size);
KST_API const WCHAR* mapGetMainNameEx(HMAP hMap);
KST_API int mapSetMainNameUn(HMAP hMap, const WCHAR* name);
/* The settings-file name of a document opened from name: ".ini" appended,
   with "." and the computer name for names on a network share; server and
   web-layer names get one file name inside the library's data folder; a
   place that cannot be written gives a name in the temporary folder.
   Nothing on disk is created, changed or deleted. 1, or 0 for null
   arguments, size below 520 bytes or a name that does not fit. */
KST_API int mapBuildIniNameUn(const WCHAR* name, WCHAR* buffer, int size);

/* ---- kinds of data ---- */

/* The kind code of a data set (see document/kst_filekind.h for the codes):
   server and web-service prefixes, the file's first bytes (a ".REF " file
   names the file to look at), a map passport, then the extension. 0 when
   not recognised, missing, unreadable or shorter than 4 bytes. */
KST_API int mapCheckFileExUn(const WCHAR* name);
KST_API int mapCheckFileEx(const char* name);
/* As mapCheckFileEx, with user maps ("SIT", "SITX") given as "PSP". */
KST_API int mapCheckFile(const char* name);

/* ---- opening and appending ---- */

/* Opens any supported data set as a new document. error (may be null)
   receives 0, then the code of a failure: 60040 null name or a file of no
   kind that opens as a document, 60007 missing file, 60006 (or the map's
   own code) when the opener fails, 60001 memory, 60020 too many open
   documents. The mode is passed to the opener (0 read and write). */
KST_API HMAP mapOpenAnyDataPro(const WCHAR* name, int mode, int32_t* error, const WCHAR* password, int size);
KST_API HMAP mapOpenAnyData(const WCHAR* name, int mode, int32_t* error);
/* No error is reported. */
KST_API HMAP mapOpenDataUn(const WCHAR* name, int mode);
/* ANSI names; mapOpenData reports to the global access error. */
KST_API HMAP mapOpenData(const char* name, int mode);
KST_API HMAP mapOpenDataEx(const char* name, int mode, int32_t* error);
/* A document around a vector map only; errors in the access error. */
KST_API HMAP mapOpenMapPro(const WCHAR* name, int mode, const WCHAR* password, int size);
KST_API HMAP mapOpenMapUn(const WCHAR* name, int mode);
KST_API HMAP mapOpenMap(const char* name, int mode);

/* Appends a data set to a listed document: the kind code of what was
   appended, or 0 with the access error (60040 for an unlisted document, a
   null name or a kind that cannot be appended, 60007 missing file, 60006
   when the opener fails). fitting -1 lets the opener check the coordinate
   system against the document's. */
KST_API int mapAppendAnyDataPro(HMAP hMap, const WCHAR* name, int mode, int fitting, const WCHAR* password,
                                int size);
KST_API int mapAppendAnyData(HMAP hMap, const WCHAR* name, int mode, int fitting);
KST_API int mapAppendDataUn(HMAP hMap, const WCHAR* name, int mode);
KST_API int mapAppendData(HMAP hMap, const char* name, int mode);
KST_API int mapAppendDataEx(HMAP hMap, const char* name, int mode, int fitting);

/* Replaces the main map of a document: 1, or 0 (the old main map stays
   open). */
KST_API int mapReOpenMapPro(HMAP hMap, const WCHAR* name, const WCHAR* password, int size);
KST_API int mapReOpenMap(HMAP hMap, const char* name);

/* ---- state ---- */

/* 1 when a listed document holds any data. */
KST_API int mapIsActive(HMAP hMap);
/* 1 when the main map has a sheet or the document has a user map. */
KST_API int mapIsVectorMapActive(HMAP hMap);
/* 1 when the main map or a user map can be written now. */
KST_API int mapIsVectorMapEdit(HMAP hMap);
/* Re-reads what other users changed: 0 nothing, 1 changed, 2 the main map
   can no longer be used (its files are gone). 0 for an unlisted handle. */
KST_API int mapAdjustData(HMAP hMap);
/* Non-zero suspends mapAdjustData; the previous mode. */
KST_API int mapSetAdjustMode(HMAP hMap, int mode);
KST_API int mapCheckMapStateFlag(HMAP hMap);
/* 0 without a main map, 1 when it has no storage, else its plan flag. */
KST_API int mapIsMapSite(HMAP hMap);
KST_API int mapSetObjectsDataAndUserFlag(HMAP hMap, int flag);
KST_API int mapGetObjectsDataAndUserFlag(HMAP hMap);
/* Non-zero while many layers are opened in a row (the region is
   recomputed once when it returns to 0); the previous mode. */
KST_API int mapSetAppendDataMode(HMAP hMap, int mode);
/* A map of the document: hSite 0 or the document handle is the main map. */
KST_API int mapIsMapFromServer(HMAP hMap, HSITE hSite);
KST_API int mapIsSiteFromServer(HMAP hMap, HSITE hSite);
KST_API int mapGetMapStateFlag(HMAP hMap, HSITE hSite);
/* 1 when the map was re-read, 0 unchanged, 2 the map is gone. */
KST_API int mapAdjustSiteData(HMAP hMap, HSITE hSite);
/* Checks and repairs the structure of the document's map (0 or the
   document: the main map; else that user map), reporting progress to the
   window (may be 0). 0 always; nothing without such a map. */
KST_API int mapSiteStructureControl(HMAP hMap, HSITE hSite, int value, HWND window);
/* Uploads the map's files to the map server of connection number link
   (as mapOpenConnect gives it), under the server name: each sheet's head,
   metric, semantics and graphics files that exist (none for a single-file
   map), then with withClassifier set the map's classifier file, then the
   map's own file; the progress goes to the notice window. 1 when the map's
   own file was taken; 0 for a null document or name, a map held on a
   server whose connection is down or gone (message 60003), no connection of that
   number that is up, a sheet without its description (60003) or a sheet
   or map file the server refused. A refused classifier file does not stop
   the copy. */
KST_API int mapSaveMapOnServer(int link, const WCHAR* name, HMAP hMap, HSITE hSite, int withClassifier);
KST_API int mapSetLoadState(HMAP hMap, HSITE hSite, int state);
/* Always 0. */
KST_API int mapGetLoadState(HMAP hMap, HSITE hSite);
KST_API void mapClearSiteCache(HMAP hMap, HSITE hSite);
KST_API void mapClearDocCache(HMAP hMap);

/* ---- callbacks ---- */

/* The painter asks the break callback whether to stop; at most one of the
   two forms is in force. */
KST_API void mapSetBreakCallAndParm(HMAP hMap, BREAKCALL call, void* parm);
KST_API void mapSetBreakCallAndParmEx(HMAP hMap, BREAKCALLEX call, void* parm);
KST_API void mapSetBeforePaintCallAndParm(HMAP hMap, BEFOREPAINTCALL call, void* parm);

#ifdef __cplusplus
}
#endif

#endif /* KSTMAP_DOCUMENT_H */
