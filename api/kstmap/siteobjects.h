/* Objects and searches on one map of a document: object handles made on a
   chosen map and moved between maps, earlier states of objects, counts and
   addresses, searches by key, by search context, by count and nearest to a
   point, and copies of a map's search contexts.

   hSite 0 or equal to hMap names the main map; any other hSite must be a
   user map of the document, else the call fails (0 or null) and changes
   nothing. Searches keep to the named map. Seek flags: 0 first, 2 last,
   4 next, 8 previous after the object the handle holds, 0x10 deleted
   objects too, 0x40 displayed objects only. */
#ifndef KSTMAP_SITEOBJECTS_H
#define KSTMAP_SITEOBJECTS_H

#include "../kstdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- object handles ---- */

/* A new handle holding a new, empty object of sheet 1 of the map with the
   metric kind and text flag given; null when it cannot be made. The host
   frees it with mapFreeObject. */
KST_API HOBJ mapCreateSiteObject(HMAP hMap, HSITE hSite, int kind, int text);
/* The handle becomes a new, empty object of sheet 1 of the map (double
   plane metric, no text): 1, or 0. */
KST_API int mapClearSiteObject(HOBJ hObj, HMAP hMap, HSITE hSite);
/* Moves the object to the map: its kind is found again in that map's
   classifier and its metric converted to that map's coordinates. 1, or 0. */
KST_API int mapChangeObjectMap(HOBJ hObj, HMAP hMap, HSITE hSite);
/* The same with one handle: a user-map handle of any open document names
   that user map, a document handle its main map; 0 for anything else. */
KST_API int mapSetObjectMap(HOBJ hObj, HMAP handle);
/* Restores the object as it was at the date (YYYYMMDD) and time (seconds
   from midnight): 1, or 0; with a map, 0 when the object is not of it. */
KST_API int mapRestoreBackObject(HMAP hMap, HSITE hSite, HOBJ hObj, int date, int time);
KST_API int mapRestoreBackObjectByTime(HOBJ hObj, int date, int time);
/* Restores the object as it was before the transaction action. */
KST_API int mapRestoreBackObjectByAction(HOBJ hObj, int action);

/* ---- counts and addresses ---- */

/* Object records of all sheets, deleted ones too. */
KST_API int mapGetSiteObjectCount(HMAP hMap, HSITE hSite);
/* Live objects of all sheets. */
KST_API int mapGetSiteRealObjectCount(HMAP hMap, HSITE hSite);
/* The object count kept in the sheet's zero record; 0 without it. */
KST_API int mapGetSiteObjectCountInList(HMAP hMap, HSITE hSite, int sheet);
/* The next free object key of the sheet. */
KST_API int mapGetSiteNewObjectKey(HMAP hMap, HSITE hSite, int sheet);
/* The number of the live object with the key in sheet 1; 0 when none. */
KST_API int mapGetSiteObjectNumberByKey(HMAP hMap, HSITE hSite, int key);
/* The key of object number of the sheet (below 1: sheet 1); 0 when the
   object is missing or deleted. */
KST_API int mapGetSiteObjectKeyByNumber(HMAP hMap, HSITE hSite, int number, int sheet);
/* Marks object number of sheet 1 deleted: 1, or 0. */
KST_API int mapDeleteSiteObjectByNumber(HMAP hMap, HSITE hSite, int number);
KST_API int mapDeleteSiteObjectNumber(HMAP hMap, HSITE hSite, int number);

/* ---- searches ---- */

/* Loads the object with the key of sheet 1 into hObj: hObj, or null. */
KST_API HOBJ mapSeekSiteObject(HMAP hMap, HSITE hSite, HOBJ hObj, int key);
/* The first, last, next or previous object (flags) that the context
   passes, from the object hObj holds (an empty handle: next is first and
   previous last); skip passes over that many matches first. hObj loaded
   with it, or null with hObj unchanged. */
KST_API HOBJ mapSeekSiteSelectObject(HMAP hMap, HSITE hSite, HOBJ hObj, HSELECT select, int flags);
KST_API HOBJ mapSeekSiteSelectObjectEx(HMAP hMap, HSITE hSite, HOBJ hObj, HSELECT select, int flags, int skip);
/* The same among displayed objects only. */
KST_API HOBJ mapSeekSiteViewObject(HMAP hMap, HSITE hSite, HOBJ hObj, HSELECT select, int flags);
/* The number of objects of the map (of one sheet; of those displayed) that
   the context passes; 0 for a null context. */
KST_API int mapSeekSiteSelectCount(HMAP hMap, HSITE hSite, HSELECT select);
KST_API int mapSeekSiteSelectCountForList(HMAP hMap, HSITE hSite, HSELECT select, int sheet);
KST_API int mapSeekSiteViewCount(HMAP hMap, HSITE hSite, HSELECT select);
/* Loads into hObj the object of the map, among those the context passes,
   whose contour passes nearest to point (plane metres of the document);
   distances are measured in plane metres of the map's own projection, and
   of equal distances the object found first wins. The nearest contour
   point goes to nearest (document plane metres) when it is not null. Of
   flags only 0x10 and 0x40 count. 1, or 0 with hObj unchanged. */
KST_API int mapSeekSiteSelectNearestObjectEx(HMAP hMap, HSITE hSite, HOBJ hObj, const DOUBLEPOINT* point,
                                             DOUBLEPOINT* nearest, HSELECT select, int flags);
KST_API int mapSeekSiteSelectNearestObject(HMAP hMap, HSITE hSite, HOBJ hObj, HSELECT select,
                                           const DOUBLEPOINT* point);

/* ---- search contexts of a map ---- */

/* Copies the map's view or seek context into select, or select into it
   (the map's context stays bound to its map): 1, or 0. */
KST_API int mapGetSiteViewSelect(HMAP hMap, HSITE hSite, HSELECT select);
KST_API void mapSetSiteViewSelect(HMAP hMap, HSITE hSite, HSELECT select);
KST_API int mapGetSiteSeekSelect(HMAP hMap, HSITE hSite, HSELECT select);
KST_API int mapSetSiteSeekSelect(HMAP hMap, HSITE hSite, HSELECT select);
/* The same for the map's active selection (active objects, legends); the
   main map's is the document's own, selecting everything of the main map
   from its opening. */
KST_API int mapGetSiteActiveSelect(HMAP hMap, HSITE hSite, HSELECT select);
KST_API int mapSetSiteActiveSelect(HMAP hMap, HSITE hSite, HSELECT select);
/* Refreshes the map's used context (its existing sheets and objects) and
   copies it into select: 1, or 0. */
KST_API int mapGetSiteUsedSelect(HMAP hMap, HSITE hSite, HSELECT select);
/* 1 when the refreshed used context leaves some sheets or objects out. */
KST_API int mapIsUsedSelectActive(HMAP hMap, HSITE hSite);
/* A new context bound to the map and listed with it; freed with
   mapDeleteSelectContext. Null on failure. */
KST_API HSELECT mapCreateSiteSelectContext(HMAP hMap, HSITE hSite);
/* Binds an existing context to the map (mapClearSelectContextEx). */
KST_API int mapSetSelectContextSite(HSELECT select, HMAP hMap, HSITE hSite);

#ifdef __cplusplus
}
#endif

#endif
