// The line parallel to one contour of an object at a signed distance,
// written as the object's only contour.
#ifndef KST_GEOMETRY_ZONE_OFFSET_H
#define KST_GEOMETRY_ZONE_OFFSET_H

#include "geometry/kst_zone_base.h"

namespace kst {

class TOffsetLine : public TBaseZone {
 public:
  // A positive distance (metres) puts the line on the right of the contour
  // in its own direction, a negative one on the left (the line then runs
  // the other way). Outer corners get arcs (round 1) or mitres; inner
  // corners are trimmed to the crossing or linked across, and the loops such
  // links make are cut out, with short stubs at the ends of an open line.
  // One node gives a circle or square. 1, or 0 on failure.
  int Run(double distance, TObjectInfo* object, int subject, int round, double chord, double factor);

  int SetEdges();
  int JoinEdges(ZONEEDGE& e, ZONEEDGE* f, int node);
  void DeleteFirstShortPart();
  void DeleteLastShortPart();
  void DeleteLoops();
  // The later and earlier edges that close the loop behind link i; 1 or 0.
  int GetLoopPoint(int link, int& later, int& earlier) const;
  void DeleteEdges(int later, int earlier);
  int SaveContour();

 private:
  int innerLinks_ = 0;
};

}  // namespace kst

#endif
