// The zone of a line on one side only: the area between the line and its
// offset at distance r, closed at the ends by straight edges. The line
// itself, with every point it had before thinning, forms the other side.
#ifndef KST_GEOMETRY_ZONE_HALF_H
#define KST_GEOMETRY_ZONE_HALF_H

#include <vector>

#include "geometry/kst_zone_base.h"

namespace kst {

class THalfZone : public TBaseZone {
 public:
  // Side 1 puts the zone on the right of the line in its own direction,
  // 2 on the left; r, round, chord and factor as for TZone. A single point
  // gives the circle or square. A closed contour gives the band between it
  // and its offset ring on that side (the contour, with all its points, as
  // one boundary). 1, or 0 on failure.
  int Run(double r, TObjectInfo* object, int subject, int round, double chord, double factor, int side);

  int SaveOriginalPoints();
  int SetEdges();
  int SaveContour();
  // Closed contours: the offset ring on the chosen side (cut by the other
  // side's ring) and the band's contours.
  int SetRingEdges();
  int SaveRingContour();

 protected:
  void AddPoint(std::vector<DOUBLEPOINT>* out, double x, double y, int piece) override;
  void AddLastSegmentPoint(std::vector<DOUBLEPOINT>* out, double cx, double cy, int piece, bool atStart,
                           double& nx, double& ny) override;

 private:
  int firstSideEdges_ = 0;
  int basePiece_ = -1;
  int side_ = 1;
  std::vector<DOUBLEPOINT> saved_;
};

}  // namespace kst

#endif
