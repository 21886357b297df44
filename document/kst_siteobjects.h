// Objects and searches on one map of a document for the exported user-map
// interface: handles on a chosen map, counts and addresses, searches by a
// context, counts of matches and the nearest object to a point.
#ifndef KST_DOCUMENT_SITEOBJECTS_H
#define KST_DOCUMENT_SITEOBJECTS_H

#include "document/kst_kestrum.h"

namespace kst {

class TMapSelect;
class TObjectInfo;

// The map number a document and user-map pair names (0 the main map), -1
// when the pair names none.
int SiteMapNumber(HMAP document, HSITE site);

// mapSetObjectMap: a user map of any listed document, else a listed
// document's main map; null for anything else.
TMap* MapOfAnyHandle(HMAP handle);

// Live objects of map n that the context passes (with 0x40 only those of a
// shown map that its view selection passes too), in one walk of the map.
int SeekSelectCount(TKestrum& doc, int number, TMapSelect& select, int flags);
// The same for one sheet, with the context's sheet set and sample.
int SeekSelectCountForList(TKestrum& doc, int number, TMapSelect& select, int sheet);

// The object of map n that the context passes whose contour passes nearest
// to the point (document plane metres), measured in plane metres of the
// map's own projection: loaded into info with the nearest contour point
// (document plane) in *nearest when given; 1, or 0 with info unchanged.
int SeekNearestObject(TKestrum& doc, int number, TObjectInfo& info, const DOUBLEPOINT& point, DOUBLEPOINT* nearest,
                      TMapSelect& select, int flags);

// The number of object records in sheet `sheet` of the map (deleted ones
// too); 0 for a sheet that is not open.
int ObjectCountInList(TMap& map, int sheet);

}  // namespace kst

#endif
