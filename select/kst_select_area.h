// The area condition of a search context: the objects of its map that lie
// within a distance of an area (a point or the contours of an object), touch
// or cross it, lie inside it or outside it, and the sample of those objects,
// built with large sheets split among worker threads.
//
// The area's contours and frame are kept in the map units of the bound map
// (stored units plus the sheet origin; plane metres on maps that store
// geodetic coordinates, whose points are converted before they are
// compared). With the subject flag off only contour 0 takes part; with it
// every contour does. With two contours or more and a multipolygon
// descriptor covering them, the descriptor tells outer contours (-1) from
// holes (the number of their outer contour); otherwise contour 0 is the only
// outer contour and every other contour taking part is its hole.
//
// Progress of the walks (SetSampleByArea here, the sample walks of the
// context in kst_sample_walk.cpp): 0x593 with wParam -1 and the stage text,
// 0x590 with 1, 0x590 with each new whole percentage, 0x590 with -2 at the
// end; a reply of 0x590 to a percentage stops the walk.
#ifndef KST_SELECT_SELECT_AREA_H
#define KST_SELECT_SELECT_AREA_H

#include "kstdefs.h"
#include "objects/kst_objdesc.h"

namespace kst {

class TDataEdit;
class TMap;
class TMapSelect;
class TObjectInfo;
struct LONGMETRIC;

// Area modes.
enum : int { kAreaNear = 0, kAreaTouch = 1, kAreaInside = 2, kAreaOutside = 4 };

// Sets the area from one point, given in plane metres of the bound map (on
// a map shown in another projection than its document: geodetic radians of
// the document's system). Distance in plane metres; a negative or NaN one is
// stored as 0 and leaves the frame the point's; mode 1 is stored as 0.
// filter 0 resets the other conditions first (the inversion kept). 1, or 0
// without a bound map or point, or when the area cannot be stored.
int AreaSet(TMapSelect& select, double distance, const DOUBLEPOINT* point, int filter, int mode, int subject);
// Sets the area from every contour of the object (of the bound map, or of
// another map, whose points are carried into the bound map's system):
// distance in plane metres, filter as above, subject lets every contour
// take part. With build the sample of the area is made at once (the objects
// that also pass `second` when given) and stands for the area, whose flag
// goes off again; without it an existing sample is freed. 1, or 0 without a
// bound map, for an object without points, or when a point cannot be read
// or stored.
int AreaSet(TMapSelect& select, double distance, TObjectInfo& object, int filter, int mode, int build,
            TMapSelect* second, int subject);
// The closed contour of the frame (plane metres of the map, corners in
// either order) made in `area` as a new area object of the map, for an area
// condition from a frame. false when it cannot be made.
bool FrameArea(TObjectInfo& area, TMap* map, const DFRAME& frame);
// Removes the area condition (its sample too while both are on); the
// subject flag stays.
void AreaClear(TMapSelect& select);

// The area test of a stored object, without inversion: 1 passes; 1 while
// the area flag is off or no map is bound.
int CheckHeadForArea(TMapSelect& select, const FVSPR& head, int sheet);
// The same over the metric record given (null: the centre of the header
// frame stands for the object).
int CheckHeadForArea(TMapSelect& select, const FVSPR& head, const LONGMETRIC* metric, int sheet);
// The area test with the context's inversion applied; 0 without a bound map.
int CheckHeadForAreaInverted(TMapSelect& select, const FVSPR& head, int sheet);
// The area test of an object's metric (stored units of the sheet); 1 while
// the area flag is off or no map is bound.
int CheckObjectForArea(TMapSelect& select, const FVSPR& head, TDataEdit& object, int sheet);
// Whether a frame (map units) meets the area frame; 0 while the area is off.
int CheckFrame(TMapSelect& select, const DFRAME& frame);
// Whether the header's frame, moved by the sheet origin, meets it.
int CheckFrame(TMapSelect& select, const FVSPR& head, const DOUBLEPOINT& origin);

// The sample of the objects that pass the context's other conditions (and
// `second`) and the area test (its failure under inversion 1; the inversion
// is given back afterwards). A stop from the progress window frees the
// sample. 1, or 0 without a bound map, area flag, storage or sheet.
int SetSampleByArea(TMapSelect& select, TMapSelect* second);
// The part of the walk for one sheet: a sheet held in memory with more than
// 99 objects is split among min(8, GetProcessorNumber()) workers, which take
// runs of consecutive objects in turn until none is left (the calling thread
// walks them all when no worker can be started). 1, or 0 when the window
// asked to stop.
// The percentages go to the context's window as the walk advances.
int SetSampleByAreaForList(TMapSelect& select, TMapSelect* second, int sheet, int inversion);

// For tests: the next area walks start at most `count` workers per sheet
// and then fail to start more, as when the system refuses a thread (-1: no
// limit). The previous value.
int SetAreaWorkerLimit(int count);
// The workers started by the last area walk of a sheet (0: none, the sheet
// was walked on the calling thread), and the objects each walked.
int LastAreaWorkerCount();

}  // namespace kst

#endif
