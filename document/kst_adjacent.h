// Geometric searches over the objects a search walks: the stretches of a
// target object's contour that lie along other objects (one stretch per
// call, or a list covering the whole contour), and the object whose
// contour passes nearest to a point.
#ifndef KST_DOCUMENT_ADJACENT_H
#define KST_DOCUMENT_ADJACENT_H

#include "kstdefs.h"
#include "kstmap/adjacent.h"

namespace kst {

class TObjectInfo;
class TMapSelect;

// The objects a search looks at, in search order.
class ObjectWalk {
 public:
  virtual ~ObjectWalk() = default;
  // Loads into the handle the first object (flags without 0x4) or the one
  // after the object the handle holds (0x4; the first when it holds none);
  // 0x10 lets deleted objects count. 1, or 0 when there is none.
  virtual int Seek(TObjectInfo& info, int flags) = 0;
};

// One adjacent stretch. Walks the target's points (from subobject
// `subject`) against the neighbours the walk gives, loaded one by one into
// `neighbour`; a point lies along a neighbour when its contour passes
// within `distance` metres (plus 1 cm of stored units). Reports the next
// stretch: the new section.Counter, with the stretch's points in the
// section, its subobject in `subject` and its neighbour in `neighbour`;
// 0 when none is left. Flags 0 or a Counter of 0 start afresh, with the
// flags of the first neighbour search.
int SeekAdjacentStep(TObjectInfo& target, TObjectInfo& neighbour, MAPADJACENTSECTION& section, int& subject,
                     ObjectWalk& walk, double distance, int flags);

// The adjacency list of the target: every stretch along a neighbour and the
// free stretches between them, sorted by subobject and point, with points
// numbered through the whole object. At most `room` items; the subobject of
// each goes into subjects (room entries). Single-point stretches are left
// out when skipSingle is set. The number of items.
int SeekAdjacentList(TObjectInfo& target, MAPADJACENTLISTEX* items, int* subjects, int room, ObjectWalk& walk,
                     double distance, int skipSingle);

// The object of the walk whose main contour passes nearest to the point
// (document plane metres), loaded into the handle; ties keep the object
// found first. Flags keep 0x10, 0x20 and 0x40. 1 with the nearest contour
// point in *nearest (may be null); 0 when the walk finds no object or none
// yields a nearest point (the handle then holds the last object examined).
// With `narrow`, the search context the walk follows, and while it has no
// area condition or sample of its own, every nearer object narrows it to
// the objects that meet the square of the new best distance around the
// point (so none whose contour passes within that distance is dropped); the
// condition is taken off again at the end.
int SeekNearest(TObjectInfo& handle, const DOUBLEPOINT& point, DOUBLEPOINT* nearest, ObjectWalk& walk, int flags,
                TMapSelect* narrow = nullptr);

// A copy of the target for the adjacency searches: with only its main
// contour unless all is set.
void CopyTarget(TObjectInfo& copy, TObjectInfo& target, int all);

}  // namespace kst

#endif
