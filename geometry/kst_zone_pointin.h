// Point-in-polygon testers: each contour is prepared once (its sides that
// are not of constant Y, with boxes, and a frame for a quick rejection) and
// answers by counting crossings of a ray from the point toward +X. Several
// contours combine by a subject type (holes, further outer contours).
// Plane metres, X north and Y east; contours are taken as closed (the last
// point equal to the first, no closing side added).
#ifndef KST_GEOMETRY_ZONE_POINTIN_H
#define KST_GEOMETRY_ZONE_POINTIN_H

#include <cstdint>
#include <memory>
#include <vector>

#include "kstdefs.h"

namespace kst {

class TObjectInfo;

class TPointInPolygon {
 public:
  // One prepared side.
  struct SEGMENT {
    double X1, Y1, X2, Y2;
    double MinX, MinY, MaxX, MaxY;
    double DX, DY;
    // 1 when this side and the kept side before it (cyclically) run the same
    // way in Y.
    int32_t VertexCrossing;
  };

  // Copies the points and prepares the sides; true (a count below 1 gives an
  // empty tester that holds nothing inside).
  bool Init(int count, const DOUBLEPOINT* points);
  // Contour n of the object (0 the main contour) as plane points; false
  // when a point cannot be read.
  bool InitFromSubject(TObjectInfo& object, int n);
  bool IsPointInPolygon(double x, double y) const;
  // Whether the ray from the point toward +X crosses the side (one step of
  // IsPointInPolygon).
  static bool IsUpVectorIntersectSegment(double x, double y, const SEGMENT& side);
  int PointCount() const { return int(points_.size()); }
  const std::vector<DOUBLEPOINT>& Points() const { return points_; }
  int SegmentCount() const { return int(segments_.size()); }

 private:
  void SetSegments();
  double minX_ = 1e100, minY_ = 1e100, maxX_ = -1e100, maxY_ = -1e100;
  std::vector<SEGMENT> segments_;
  std::vector<DOUBLEPOINT> points_;
  // Bands of equal height over the frame's Y range: each side is listed in
  // every band its Y range touches, so a query visits only the sides of
  // its own band (compressed rows: bandStart_[b] .. bandStart_[b + 1]).
  double bandY0_ = 0, bandHeight_ = 1;
  int bands_ = 0;
  std::vector<int32_t> bandStart_, bandSides_;
};

// Several contours and how they combine (subject type 0..5):
// 0 inside contour 0; 1 inside contour 0 and none of the others (holes);
// 2 inside any; 3 inside any but contour 0; 4 inside some contour and
// outside contour 0; 5 inside an odd number of contours.
class TPointInObject {
 public:
  // n empty testers, type 0.
  bool NewSubjects(int n);
  // One contour from points; false for a count below 1 or null points.
  bool Init(int count, const DOUBLEPOINT* points);
  bool InitFromSubject(TObjectInfo& object, int n);
  // Every contour of the object; the type is kept only with more than one
  // contour. False for a type outside 0..5 or a point that cannot be read.
  bool InitFromObject(TObjectInfo& object, int type);
  // Appends a contour; on failure the testers stay as they were.
  bool AddSubject(int count, const DOUBLEPOINT* points);
  bool SetSubjectType(int type);
  int SubjectType() const { return type_; }
  bool IsPointInPolygon(double x, double y) const;
  int GetSubjectCount() const { return int(contours_.size()); }
  int GetPointCount(int contour) const;
  bool GetPoint(int contour, int index, double& x, double& y) const;

 private:
  std::vector<std::unique_ptr<TPointInPolygon>> contours_;
  int type_ = 0;
};

}  // namespace kst

#endif
