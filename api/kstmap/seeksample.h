/* Searching a whole document (its main map and user maps) through the
   seek contexts of its maps, samples of chosen objects, combining and
   inverting search contexts, area conditions, freezing the map contents
   for a search, and nearest objects and points.
   A map number n is the main map for 0 and user map n for 1 and more. A
   search context (HSELECT) is accepted where a sample is asked for.
   Every function answers 0 (or does nothing) for a null document, context,
   sample or object handle where it needs one, and sets no error code.
   Distances are plane metres; points are plane metres of the document
   unless a coordinate kind says otherwise (2 picture pixels, 3 plane
   metres, 4 geodetic radians, other values map units). */
#ifndef KSTMAP_SEEKSAMPLE_H
#define KSTMAP_SEEKSAMPLE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* ---- total search over the document ----
   The total-seek map rule: -2 no total search, -1 every map, n map n only.
   Search flags: 0 the first object, 2 the last, 4 the one after the
   handle's object, 8 the one before, 0x10 deleted objects too (0x20 and
   0x40 are set by the library from the rules). With an empty handle not
   bound to the map of a single-map rule, 4 finds the first object and 8
   the last. */
KST_API int mapGetTotalSeekMapRule(HMAP hMap);
/* 1 when the rule covers map n and one of its objects passes its seek
   context (visible objects only under the view rule). */
KST_API int mapIsTotalSeekMapRule(HMAP hMap, int number);
/* A map number without a map is stored as 0; the rule stored. */
KST_API int mapSetTotalSeekMapRule(HMAP hMap, int rule);
/* Non-zero: only visible objects are sought. */
KST_API int mapSetTotalSeekViewRule(HMAP hMap, int rule);
KST_API int mapGetTotalSeekViewRule(HMAP hMap);
/* Non-zero: painting without a context marks the objects of the total
   search. */
KST_API int mapSetTotalSelectFlag(HMAP hMap, int flag);
KST_API int mapGetTotalSelectFlag(HMAP hMap);
/* Resets the seek context of every map; access 0 then makes each select
   nothing. 1. */
KST_API int mapSetTotalSeekAccess(HMAP hMap, int access);
KST_API int mapTotalSeekObjectCount(HMAP hMap);
/* The object found is loaded into hObj: the handle's load result, 0 when
   none is found. Ex: the search continues from object `object` of sheet
   `sheet` of map `number`. */
KST_API int mapTotalSeekObject(HMAP hMap, HOBJ hObj, int flags);
KST_API int mapTotalSeekObjectEx(HMAP hMap, HOBJ hObj, int flags, int number, int sheet, int object);
/* 1 when the handle's object passes the seek context of its map and the
   rule covers that map. */
KST_API int mapTotalTestObject(HMAP hMap, HOBJ hObj);
/* The frame (plane metres) of the objects of the total search; 1, or 0. */
KST_API int mapGetTotalSeekBorder(HMAP hMap, DFRAME* frame);
/* With a context: the frame of the objects of the user map (0: main map)
   that pass it, in the coordinate kind; without: the map's or sheet's own
   frame. 1, or 0. */
KST_API int mapGetSiteSeekBorder(HMAP hMap, HSITE hSite, int sheet, HSELECT select, DFRAME* frame, int kind);
/* Marks the objects of the total search in the colour, in the device
   context's rectangle; 1, or 0. */
KST_API int mapTotalPaintSelect95(HMAP hMap, HDC hdc, RECT* rect, COLORREF colour);
/* The same in the window's client area, whose top-left corner shows the
   point (coordinate kind). */
KST_API int mapTotalViewSelect(HMAP hMap, HWND window, DOUBLEPOINT* point, COLORREF colour, int kind);

/* ---- search contexts and samples ---- */
KST_API int mapIsSelectActive(HSELECT select);
/* The drawn-object filter (0 all, 1 code 0 only, 2 coded only), stored as
   given. */
KST_API int mapGetDrawObjectsFlag(HSELECT select);
KST_API int mapSetDrawObjectsFlag(HSELECT select, int value);
KST_API int mapGetAreaSelectFlag(HSELECT select);
KST_API int mapIsSample(HSELECT select);
/* Sampled objects of the sheet. */
KST_API int mapGetSampleCount(HSELECT sample, int sheet);
/* The key of the object at `position` (from 1) of the sheet's sample; 0
   when it is missing or deleted. */
KST_API int mapGetSampleByNumber(HSELECT sample, int sheet, int position);
/* The sample-complex flag (the sampled objects must pass the conditions
   too); the previous value. */
KST_API int mapSetSampleComplex(HSELECT select, int value);
/* Adds every existing object of the open sheet that is not deleted; their
   number. */
KST_API int mapSetSampleAllObjects(HSELECT sample, int sheet);
/* Adds (removes) the objects of the internal code; 1, or 0. */
KST_API int mapSelectSampleByObject(HSELECT select, int code);
KST_API int mapUnselectSampleByObject(HSELECT select, int code);
/* Replaces the sample by the objects not in it (deleted ones left out). */
KST_API int mapInvertSample(HSELECT select);
/* A new value inverts the sample first; the value. */
KST_API int mapSetInversionSelect(HSELECT select, int value);
KST_API int mapGetInversionSelect(HSELECT select);
KST_API int mapSelectAndSelect(HSELECT select, HSELECT other);
KST_API int mapSelectOrSelect(HSELECT select, HSELECT other);
/* Intersects the context with what the user map holds; 1, or 0. */
KST_API int mapSelectAndUsedSelect(HSELECT select, HMAP hMap, HSITE hSite);
/* Adds the object with the key of the first sheet whose nomenclature
   begins with the name (trailing blanks ignored, without case): 1, -1 when
   sampled already, 0 when not found. */
KST_API int mapSelectSample(HSELECT sample, const char* name, int key);
KST_API int mapSelectSampleUn(HSELECT sample, const WCHAR* name, int key);
KST_API int mapSelectSampleByList(HSELECT sample, int sheet, int key);
KST_API int mapSelectSampleByNumber(HSELECT sample, int sheet, int number);
/* Removes the object with the key of the sheet whose whole nomenclature
   equals the name (without case). */
KST_API int mapUnselectSample(HSELECT sample, const char* name, int key);
KST_API int mapUnselectSampleUn(HSELECT sample, const WCHAR* name, int key);
KST_API int mapUnselectSampleByList(HSELECT sample, int sheet, int key);
KST_API int mapUnselectSampleByNumber(HSELECT sample, int sheet, int number);
/* Frees the sample; the counts follow. 1. */
KST_API int mapClearSample(HSELECT sample);
/* Adds the object to the view (seek) context of the map holding the sheet;
   the seek forms turn that context's localization condition off. */
KST_API int mapSelectViewSample(HMAP hMap, const char* name, int key);
KST_API int mapSelectViewSampleUn(HMAP hMap, const WCHAR* name, int key);
KST_API int mapSelectSeekSample(HMAP hMap, const char* name, int key);
KST_API int mapSelectSeekSampleUn(HMAP hMap, const WCHAR* name, int key);
KST_API int mapSetTotalSeekSample(HMAP hMap, const char* name, int key);
KST_API int mapSetTotalSeekSampleUn(HMAP hMap, const WCHAR* name, int key);
/* 1 when the view (seek) context of the user map (0: main map) has a
   sample. */
KST_API int mapCheckViewSample(HMAP hMap, HSITE hSite);
KST_API int mapCheckSeekSample(HMAP hMap, HSITE hSite);

/* ---- areas ----
   distance in plane metres; filter 0 resets the other conditions; mode 0
   within the distance, 1 touching or crossing, 2 inside, 4 outside;
   visible keeps to the objects of the map's view context; build makes the
   sample at once; subject lets every contour of the area take part. */
/* In the map of that name (UTF-16, without case; null, empty or unknown:
   every map). */
KST_API int mapSelectAreaUn(HMAP hMap, HOBJ hObj, double distance, int filter, int mode, int visible,
                            const WCHAR* name, int build);
/* The same with an 8-bit name; a null name gives 0. */
KST_API int mapSelectArea(HMAP hMap, HOBJ hObj, double distance, int filter, int mode, int visible, const char* name,
                          int build);
KST_API int mapSelectAreaEx(HMAP hMap, HOBJ hObj, double distance, int filter, int mode, int visible, int build,
                            int number);
KST_API int mapSelectAreaPro(HMAP hMap, HOBJ hObj, double distance, int filter, int mode, int visible, int build,
                             int number, int subject);
/* Removes the area of every map's seek context; 1. */
KST_API int mapUnselectArea(HMAP hMap);
/* The area of the object's closed contour 0 in the context; 0 for an open
   contour. */
KST_API int mapSelectSeekArea(HSELECT select, HOBJ hObj, double distance, int filter, int mode, int visible,
                              int build);
/* The area of the frame (plane metres, either corner order). */
KST_API int mapSelectSeekAreaFrame(HSELECT select, const DFRAME* frame, double distance, int filter, int mode,
                                   int visible, int build);
KST_API int mapUnselectSeekArea(HSELECT select);

/* ---- freezing ---- */
/* Objects appended after the freeze are not found by the seek contexts of
   the rule's maps; 1 for all maps. */
KST_API int mapFreezeMapContents(HMAP hMap);
KST_API int mapDefreezeMapContents(HMAP hMap);

/* ---- nearest objects and points ---- */
/* The object of the context nearest to the point, loaded into hObj, with
   its nearest contour point (may be null); 1, or 0. */
KST_API int mapSeekSelectNearestObject(HMAP hMap, HOBJ hObj, DOUBLEPOINT* point, DOUBLEPOINT* nearest,
                                       HSELECT select, int flags);
/* The nearest point on the sides of every (or one) subobject. */
KST_API int mapSeekNearVirtualPoint(HMAP hMap, HOBJ hObj, DOUBLEPOINT* point, DOUBLEPOINT* out);
KST_API int mapSeekNearVirtualPointSubject(HMAP hMap, HOBJ hObj, int subject, DOUBLEPOINT* point,
                                           DOUBLEPOINT* out);
/* The number of the nearest vertex of the subobject. */
KST_API int mapSeekNearPoint(HOBJ hObj, DOUBLEPOINT* point, int subject);
/* The point at the distance along the subobject from point `start`. */
KST_API int mapSeekVirtualPointByDistance(HOBJ hObj, int start, double distance, DOUBLEPOINT* out, int subject);
KST_API int mapSeekVirtualPointByDistanceInMap(HOBJ hObj, int start, double distance, DOUBLEPOINT* out,
                                               int subject);
/* The same measured over the relief; distance 0 writes point `start` and
   gives -start. */
KST_API int mapSeekVirtualPointByDistanceWithHeight(HMAP hMap, HOBJ hObj, int start, double distance,
                                                    DOUBLEPOINT* out, int subject);
/* The first point object of the user map within the distance of the point
   (with the semantic code when not 0); 1, or 0. */
KST_API int mapSeekPointObjectByDistance(HMAP hMap, HSITE hSite, HOBJ hObj, DOUBLEPOINT* point, double distance,
                                         int code);
/* The same around each point of hObj's main contour, the find in found. */
KST_API int mapSeekPointObjectByDistanceAndName(HMAP hMap, HSITE hSite, HOBJ hObj, HOBJ found, double distance,
                                                int code, const WCHAR* text, int flag);

KST_END_DECLS

#endif
