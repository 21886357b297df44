// The area condition of a search context: the objects of its map that lie
// within a distance of an area (the contours of an object), touch or cross
// it, lie inside it or outside it, and the sample of those objects. The
// area's contours and frame are kept in the map units of the bound map
// (stored units plus the sheet origin); contour 0 is the outer contour and,
// with the subject flag, the further contours are its holes.
#ifndef KST_SELECT_SELECT_AREA_H
#define KST_SELECT_SELECT_AREA_H

#include "objects/kst_objdesc.h"

namespace kst {

class TDataEdit;
class TMapSelect;
class TObjectInfo;

// Area modes.
enum : int { kAreaNear = 0, kAreaTouch = 1, kAreaInside = 2, kAreaOutside = 4 };

// Sets the area from every contour of the object (an object of the bound
// map): distance in plane metres, filter 0 resets the other conditions
// first (the inversion kept), subject lets every contour take part. With
// build the sample of the area is made at once (the objects that also pass
// `second` when given) and stands for the area, whose flag goes off again.
// 1, or 0 without a bound map, for an object of another map or without
// points, or when the area cannot be stored.
int AreaSet(TMapSelect& select, double distance, TObjectInfo& object, int filter, int mode, int build,
            TMapSelect* second, int subject);
// Removes the area condition (its sample too while both are on).
void AreaClear(TMapSelect& select);
// The area test of a stored object, without inversion: 1 passes; 1 while
// the area flag is off or no map is bound.
int CheckHeadForArea(TMapSelect& select, const FVSPR& head, int sheet);
// The area test of an object's metric (stored units of the sheet).
int CheckObjectForArea(TMapSelect& select, const FVSPR& head, TDataEdit& object, int sheet);
// The sample of the objects that pass the context's other conditions (and
// `second`) and the area test (its failure under inversion): 1, or 0
// without a bound map with sheets or an area.
int SetSampleByArea(TMapSelect& select, TMapSelect* second);

}  // namespace kst

#endif
