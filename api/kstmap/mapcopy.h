/* Copying and deleting whole maps by file name, and the switch of the
   structure control at open (the control of a document's map is in
   document.h). */
#ifndef KSTMAP_MAPCOPY_H
#define KSTMAP_MAPCOPY_H

#include "../kstdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Copies the map (mode 1: moves it) to the target passport name; the
   source opens for reading in a map of its own. 1 (also for equal names),
   or 0 with the error code in error (may be null; 60006 when the source
   does not open). */
KST_API int mapCopyMapPro(const WCHAR* source, const WCHAR* target, int mode, int* error);
KST_API int mapCopyMapUn(const WCHAR* source, const WCHAR* target);
/* 8-bit names in the ANSI code page; CopyMap is the older name. */
KST_API int mapCopyMap(const char* source, const char* target);
KST_API int CopyMap(const char* source, const char* target);
/* Deletes the named map with its sheets and service files (flag 1: and its
   classifier); 0 when any process holds it open or it does not open. */
KST_API int mapDeleteMapByNameEx(const WCHAR* name, int flag);
KST_API int mapDeleteMapByNameUn(const WCHAR* name);
/* 8-bit name in the ANSI code page; DeleteMap is the older name. */
KST_API int mapDeleteMapByName(const char* name);
KST_API int DeleteMap(const char* name);

/* The switch of the structure control at open (initially 1): stores the
   new value and returns the previous one. */
KST_API int mapSetStructureControlFlag(int flag);

#ifdef __cplusplus
}
#endif

#endif
