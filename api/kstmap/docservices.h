/* Document services: the process-wide limits on open data, a document's
   marker point with its callback, and quality matrices opened into a
   document. */
#ifndef KSTMAP_DOCSERVICES_H
#define KSTMAP_DOCSERVICES_H

#include "../kstdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Above count open maps, container files and sheets, or for sheet files
   longer than size bytes, map storages keep their metric views small
   (defaults 1024 and 0x20000000). Set before data is opened. */
KST_API void mapSetOpenDataLimit(int count, intptr_t size);
/* The two limits through the pointers given (either may be null). */
KST_API void mapGetOpenDataParams(int* count, intptr_t* size);

/* Called with its parameter each time a marker point is set. */
typedef int32_t (*MARKERCALL)(void* parm);
/* With a point (plane metres of the document): stores it, marks the marker
   set and calls the marker callback; a null point clears the mark. The
   last argument is not used. Nothing for a document that is not open. */
KST_API void mapSetMarkerPosition(HMAP hMap, const DOUBLEPOINT* point, int unused);
/* Copies the marker point: 1, or 0 for a null argument or while no marker
   is set. */
KST_API int mapGetMarkerPosition(HMAP hMap, DOUBLEPOINT* point);
/* Registers the marker callback and its parameter (null clears). */
KST_API void mapSetMarkerPositionCallAndParm(HMAP hMap, MARKERCALL call, void* parm);

/* Opens a quality matrix into the document: its number, or 0 for a null
   argument or when it cannot be opened. 8-bit names in the ANSI code page,
   at most 1023 characters. */
KST_API int mapOpenMtqForMapUn(HMAP hMap, const WCHAR* name, int mode);
KST_API int mapOpenMtqForMap(HMAP hMap, const char* name, int mode);
/* Closes quality matrix number (0: all) of the document: 1, or 0 for a
   document that is not open. */
KST_API int mapCloseMtqForMap(HMAP hMap, int number);

#ifdef __cplusplus
}
#endif

#endif
