/* How a map of a document is shown and edited, and the state of its
   storage. Handles as in sites.h: hSite 0 or hMap names the main map, any
   other hSite must be a user map of the document; functions taking a
   number take 0 for the main map where they say so, else 1..count for the
   user maps. Getters give 0 on a failed handle and setters then change
   nothing. */
#ifndef KSTMAP_SITESETTINGS_H
#define KSTMAP_SITESETTINGS_H

#include "../kstdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- storage state ---- */

/* The change counter of the map's shared data; 0 without storage. */
KST_API int mapGetSiteMode(HMAP hMap, HSITE hSite);
/* 1 for a single-file map whose data are enciphered. */
KST_API int mapGetSiteCodeFlag(HMAP hMap, HSITE hSite);
/* The enciphered-data flag from the head of a single-file map on disk; 0
   for any other file. */
KST_API int mapGetSiteCodeFlagByName(const WCHAR* name);
/* 0x80 when the passport is hidden, else 0. */
KST_API int mapGetSiteHidePassportFlag(HMAP hMap, HSITE hSite);
/* 1 when the map may be printed (also without storage). */
KST_API int mapGetPrintFlag(HMAP hMap, HSITE hSite);
/* 0x4000 for a database map, else 0; 1 without storage. */
KST_API int mapGetDBMapFlag(HMAP hMap, HSITE hSite);
/* 1 when the map can be edited now: open for writing, awake, and its edit
   flag set. */
KST_API int mapGetSiteEditFlag(HMAP hMap, HSITE hSite);
/* Stores the edit flag; then as mapGetSiteEditFlag. */
KST_API int mapSetSiteEditFlag(HMAP hMap, HSITE hSite, int value);
/* 1 when the storage allows editing (also without storage). */
KST_API int mapGetSiteChangeEditFlag(HMAP hMap, HSITE hSite);
KST_API int mapGetSiteScale(HMAP hMap, HSITE hSite);
/* 0 for a scale below 1. */
KST_API int mapSetSiteScale(HMAP hMap, HSITE hSite, int scale);
KST_API int mapGetSiteType(HMAP hMap, HSITE hSite);
KST_API int mapIsSiteGeoSupported(HMAP hMap, HSITE hSite);
KST_API int mapSetAutoObjectGUID(HMAP hMap, HSITE hSite, int flag);
KST_API int mapGetAutoObjectGUID(HMAP hMap, HSITE hSite);

/* ---- display settings ---- */

KST_API int mapGetSiteViewFlag(HMAP hMap, HSITE hSite);
KST_API int mapSetSiteViewFlag(HMAP hMap, HSITE hSite, int value);
KST_API int mapGetScalingToLevelFlag(HMAP hMap, HSITE hSite);
KST_API int mapSetScalingToLevelFlag(HMAP hMap, HSITE hSite, int value);
KST_API int mapGetSiteBackLightText(HMAP hMap, HSITE hSite);
KST_API int mapSetSiteBackLightText(HMAP hMap, HSITE hSite, int value);
/* 0..100; the setter clamps. */
KST_API int mapGetSiteTransparent(HMAP hMap, HSITE hSite);
KST_API int mapSetSiteTransparent(HMAP hMap, HSITE hSite, int value);
/* A handle that is no user map of the document names the main map. */
KST_API int mapGetSiteInquiryFlag(HMAP hMap, HSITE hSite);
KST_API int mapSetSiteInquiryFlag(HMAP hMap, HSITE hSite, int value);
/* The drawing place of user map number: 1 above the main map, 0 below; the
   setter gives -1 for a number without user map, the getter 0. */
KST_API int mapSetSiteViewOrder(HMAP hMap, int number, int flag);
KST_API int mapGetSiteViewOrder(HMAP hMap, int number);
/* Moves user map from to place to: 1 when equal, 0 when there is no user
   map from, else the user-map count. */
KST_API int mapChangeOrderSiteShow(HMAP hMap, int from, int to);
/* The scale range in which map number is drawn (0 the main map). */
KST_API int mapGetSiteRangeScaleVisible(HMAP hMap, int number, int* bottom, int* top);
/* 0 unless 0 <= bottom <= top. */
KST_API int mapSetSiteRangeScaleVisible(HMAP hMap, int number, int bottom, int top);
/* The one object of a map that painting skips. */
KST_API int mapHideSiteObject(HOBJ hObj);
KST_API void mapUnhideSiteObject(HOBJ hObj);
KST_API void mapClearHideSiteObject(HMAP hMap, HSITE hSite);
KST_API int mapGetHideSiteObject(HMAP hMap, HSITE hSite, int* number, int* sheet);

/* ---- layers and object kinds of the map's classifier ---- */

/* hSite 0 fails here; hMap itself names the main map. */
KST_API int mapGetSiteLayerCount(HMAP hMap, HSITE hSite);
KST_API const char* mapGetSiteLayerName(HMAP hMap, HSITE hSite, int layer);
KST_API int mapGetSiteLayerNameUn(HMAP hMap, HSITE hSite, int layer, WCHAR* buffer, int size);
KST_API int mapSiteRscObjectCount(HMAP hMap, HSITE hSite);
KST_API int mapSiteRscObjectCountInLayer(HMAP hMap, HSITE hSite, int layer);
/* The index-th kind (from 1, in the order of internal codes) of a layer:
   its name, classification code, localization and internal code; "" or 0
   when there is none. */
KST_API const char* mapSiteRscObjectNameInLayer(HMAP hMap, HSITE hSite, int layer, int index);
KST_API int mapSiteRscObjectNameInLayerUn(HMAP hMap, HSITE hSite, int layer, int index, WCHAR* buffer, int size);
KST_API int mapSiteRscObjectExcodeInLayer(HMAP hMap, HSITE hSite, int layer, int index);
KST_API int mapSiteRscObjectLocalInLayer(HMAP hMap, HSITE hSite, int layer, int index);
KST_API int mapSiteRscObjectCodeInLayer(HMAP hMap, HSITE hSite, int layer, int index);
/* hSite 0 fails here. The internal code of the kind. */
KST_API int mapSiteRscObjectCode(HMAP hMap, HSITE hSite, int code, int local);

/* The sample of the object kind of internal code `code` of the map's
   classifier into the rectangle of the device context, in the document's
   view type: 1; 0 for a null rectangle, an unknown map or a map without
   classifier. The Ex form passes `flag` as the sample's scale value; the
   Rsc form takes the classifier handle itself (0 for a null one). */
KST_API int mapPaintExampleSiteObject(HMAP hMap, HSITE hSite, HDC hdc, RECT* rect, int code);
KST_API int mapPaintExampleSiteObjectEx(HMAP hMap, HSITE hSite, HDC hdc, RECT* rect, int code, int flag);
KST_API int mapPaintExampleRscObject(HMAP hMap, HRSC rsc, HDC hdc, RECT* rect, int code);

#ifdef __cplusplus
}
#endif

#endif
