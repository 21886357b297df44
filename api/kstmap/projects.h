/* Projects through the document (a project file lists everything a
   document shows), height matrices and rasters of a document by number,
   and local copies of maps held on the map server.

   Failures are reported in the access error (mapGetAccessError): 60040 a
   null or unlisted document or a missing name, 60001 no memory, 60006 a
   project that cannot be read. 8-bit names are in the ANSI code page and
   must fit 1023 UTF-16 characters. A project without a main map still
   opens its other layers (60005 is reported). Until the raster and matrix
   subsystems are built no raster or matrix opens. */
#ifndef KSTMAP_PROJECTS_H
#define KSTMAP_PROJECTS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* ---- projects ---- */

/* A new document from a project, or null (60001, 60006, 60020). */
KST_API HMAP mapOpenProjectUn(const WCHAR* name);
/* Null without a code for a null name or one that does not fit. */
KST_API HMAP mapOpenProject(const char* name);
/* Appends a project's data to the document: non-zero, or 0. */
KST_API int mapAppendProjectUn(HMAP hMap, const WCHAR* name);
KST_API int mapAppendProject(HMAP hMap, const char* name);
/* Saves the document as a project file: non-zero, or 0. */
KST_API int mapSaveProjectUn(HMAP hMap, const WCHAR* name);
KST_API int mapSaveProject(HMAP hMap, const char* name);
/* 1 while the document was opened from a project. */
KST_API int mapIsDocProject(HMAP hMap);

/* ---- layers by number ---- */

/* Opens a height matrix into the document (its coordinate system checked
   against the document's): its number, or 0 (the matrix opener's code). */
KST_API int mapOpenMtrForMapUn(HMAP hMap, const WCHAR* name, int mode);
KST_API int mapOpenMtrForMap(HMAP hMap, const char* name, int mode);
/* Closes height matrix number (0: all): 1, also when there is no such
   matrix; 0 for a null document. */
KST_API int mapCloseMtrForMap(HMAP hMap, int number);
/* Opens a raster (an open one of that file gives its number again): its
   number, or 0 with 60040. */
KST_API int mapOpenRstForMapUn(HMAP hMap, const WCHAR* name, int mode);
KST_API int mapOpenRstForMap(HMAP hMap, const char* name, int mode);
/* Closes raster number (0: all): 1; 0 for a null document. */
KST_API int mapCloseRstForMap(HMAP hMap, int number);

/* ---- server copies ---- */

/* Saves the vector map called name (on the map server, or a local one)
   as local files under target (passport or single file, and its
   classifier); hMap is not used. kind 1 or, for 0 and below, a name whose
   kind is a map or user map; any other kind is refused before anything is
   read. 1, or 0 with error (may be null) set: 60040 a missing name or a
   refused kind, 60006 data that cannot be opened, else the copy's code. */
KST_API int mapCopyDataFromServer(HMAP hMap, const WCHAR* name, int kind, const WCHAR* target, int32_t* error);

KST_END_DECLS

#endif
