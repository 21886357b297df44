/* User maps of a document: identity and lookup, opening and closing, and
   their names, sheets and files.

   A document (hMap) shows a main map and any number of user maps. A
   user-map handle (hSite) stays valid from the open call that returned it
   to the close of that user map. Unless a function says otherwise, hSite 0
   or equal to hMap names the main map, and any other hSite must be a user
   map of this document, else the call fails and changes nothing. Documents
   that are not open, and user-map handles that are not in the document's
   list, are never read through.

   8-bit texts are returned as pointers that stay valid until the map
   changes, "" on failure. Buffers are given with their size in bytes; wide
   buffers take at most size/2 - 1 characters and are terminated. */
#ifndef KSTMAP_SITES_H
#define KSTMAP_SITES_H

#include "../kstdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- identity and lookup ---- */

/* The map that the pair names (an opaque map pointer); null on failure. */
KST_API void* mapGetMap(HMAP hMap, HSITE hSite);
KST_API int mapGetSiteCount(HMAP hMap);
/* hMap for 0, the handle of user map number, null when out of range. */
KST_API HSITE mapGetSiteIdent(HMAP hMap, int number);
/* The 1-based number of a user map; 0 for the document handle, null and
   handles that are not user maps of the document. */
KST_API int mapGetSiteNumber(HMAP hMap, HSITE hSite);
/* The first open map with a sheet whose file name matches ignoring case:
   hMap for the main map, else the user map's handle; null when none. */
KST_API HSITE mapGetSiteIdentByNameUn(HMAP hMap, const WCHAR* name);
KST_API HSITE mapGetSiteIdentByName(HMAP hMap, const char* name);
/* The first map with a sheet whose nomenclature is the text (trailing
   blanks ignored, case ignored) followed by blanks only; the sheet number
   in sheet (may be null). */
KST_API HSITE mapGetSiteIdentByNomenclature(HMAP hMap, const char* text, int* sheet);
KST_API HSITE mapGetSiteIdentByNomenclatureUn(HMAP hMap, const WCHAR* text, int* sheet);
KST_API HSITE mapGetSiteIdentBySheetName(HMAP hMap, const char* text, int* sheet);
/* The first map holding a sheet of that name. */
KST_API HSITE mapGetSiteIdentBySheetNameUn(HMAP hMap, const WCHAR* name, int* sheet);
/* The active map: a user map's handle, or hMap for the main map. */
KST_API HSITE mapGetActiveSite(HMAP hMap);
/* Makes a user map active; a handle that is not one makes the main map
   active. The active number. */
KST_API int mapSetActiveSite(HMAP hMap, HSITE hSite);
/* The user map being painted at this moment, else null. */
KST_API HSITE mapGetCurrentViewSite(HMAP hMap);
/* The document handle for an object of the main map, the user map's handle
   for an object of a user map of this document, else null. */
KST_API HSITE mapGetObjectSiteIdent(HMAP hMap, HOBJ hObj);
/* The document whose map the object belongs to; null when none. */
KST_API HMAP mapGetObjectDocIdent(HOBJ hObj);

/* ---- opening and closing ---- */

/* Opens a user map (an empty name: a new temporary map) or gives back the
   one already open; transform 1 rewrites a map of another coordinate
   system into the main map's, -1 asks the user (through the message box),
   0 reprojects it on the fly. The main map's own file gives hMap; failure
   gives null with the map's error code. */
KST_API HSITE mapOpenSiteForMapUn(HMAP hMap, const WCHAR* name, int mode);
KST_API HSITE mapOpenSiteForMapExUn(HMAP hMap, const WCHAR* name, int mode, int transform);
KST_API HSITE mapOpenSiteForMapEx(HMAP hMap, const char* name, int mode, int transform);
KST_API HSITE mapOpenSiteForMap(HMAP hMap, const char* name, int mode);
KST_API HSITE mapOpenSiteForMapPro(HMAP hMap, const WCHAR* name, int mode, int transform, const WCHAR* password,
                                   int passwordLength);
/* hSite 0 closes every user map, a user map's handle closes that one: 1;
   0 for the document handle or a handle that is not a user map. */
KST_API int mapCloseSiteForMap(HMAP hMap, HSITE hSite);
/* A null name closes every user map; else the first user map of that file
   name (case ignored): 1, or 0 when none has it. */
KST_API int mapCloseSiteForMapByNameUn(HMAP hMap, const WCHAR* name);
KST_API int mapCloseSiteForMapByName(HMAP hMap, const char* name);

/* ---- names, sheets and files ---- */

KST_API const char* mapGetSiteFileName(HMAP hMap, HSITE hSite);
KST_API int mapGetSiteFileNameUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size);
KST_API int mapGetSiteFileNameEx(HMAP hMap, HSITE hSite, char* buffer, int size);
KST_API int mapGetSitePathUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size);
/* The file of a sheet: kind 1 heads, 2 metrics, 3 semantics, 4 graphics. */
KST_API int mapGetMapFilesName(HMAP hMap, HSITE hSite, int sheet, int kind, WCHAR* buffer, int size);
KST_API int mapGetSheetFilesLength(HMAP hMap, HSITE hSite, int sheet, int32_t* heads, int32_t* metrics,
                                   int32_t* semantics, int32_t* graphics);
KST_API const char* mapGetLogPath(HMAP hMap, HSITE hSite);
KST_API int mapGetLogPathUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size);
/* Writes a line to the map's log: type 1 an error, 2 an opening, 4 the
   text alone, else a plain line. */
KST_API void mapMessageToLog(HMAP hMap, HSITE hSite, const char* text, int type);
KST_API void mapMessageToLogUn(HMAP hMap, HSITE hSite, const WCHAR* text, int type);
KST_API const char* mapGetSiteName(HMAP hMap, HSITE hSite);
/* The wide map name; an empty wide string on failure. */
KST_API const WCHAR* mapGetSiteNameEx(HMAP hMap, HSITE hSite);
KST_API int mapSetSiteNameEx(HMAP hMap, HSITE hSite, const WCHAR* name);
KST_API int mapGetSiteNameUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size);
KST_API int mapGetSiteListCount(HMAP hMap, HSITE hSite);
KST_API int mapGetSiteSheetName(HMAP hMap, HSITE hSite, int sheet, char* buffer, int len);
KST_API int mapGetSiteSheetNameUn(HMAP hMap, HSITE hSite, int sheet, WCHAR* buffer, int size);
KST_API int mapGetSiteNomenclature(HMAP hMap, HSITE hSite, int sheet, char* buffer, int len);
KST_API int mapGetSiteListNameEx(HMAP hMap, HSITE hSite, int sheet, char* buffer, int len);
KST_API const char* mapGetSiteListName(HMAP hMap, HSITE hSite, int sheet);
/* The nomenclature in wide text: the characters written with the
   terminator, 0 when it is empty. */
KST_API int mapGetSiteNomenclatureUn(HMAP hMap, HSITE hSite, int sheet, WCHAR* buffer, int size);
KST_API int mapGetSiteListNameUn(HMAP hMap, HSITE hSite, int sheet, WCHAR* buffer, int size);

#ifdef __cplusplus
}
#endif

#endif
