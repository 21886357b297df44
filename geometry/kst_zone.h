// The buffer zone of one contour of an object, and the inside zone of a
// closed contour, written into that object's metric.
#ifndef KST_GEOMETRY_ZONE_H
#define KST_GEOMETRY_ZONE_H

#include "geometry/kst_zone_base.h"

namespace kst {

class TZone : public TBaseZone {
 public:
  // Builds the zone at distance r (metres, positive) around subobject
  // `subject` (0 the main contour); round 1 for arcs at outer corners and
  // line ends (0 mitres and flat ends); chord the arcs' precision in metres;
  // factor the mitre limit (a spike of factor*r). Mode 0: the outer contour
  // only; 1 (closed contour): the inside zone, its pieces as main contour
  // and subobjects, no points at all when nothing of the area lies farther
  // than r from its boundary; 2: the outer contour and the holes. 1, or 0 on
  // failure (also for mode 1 on an open contour), the object's metric then
  // partly written or thinned: the object interface puts it back.
  int Run(double r, TObjectInfo* object, int subject, int round, double chord, double factor, int mode);

  int SetEdges();
  int ConnectLastEdges(ZONEEDGE& e, const ZONEEDGE& f, int node);
  int SaveContour(int mode);
  int SaveInsideContour(int start);
};

}  // namespace kst

#endif
