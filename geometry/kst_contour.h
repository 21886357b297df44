// The contour around found objects: one closed outline traced around the
// main contours of every object a search yields, starting at the point of
// largest X and walking around the outside, bridging gaps between objects
// that are no wider than a given step. The outline becomes the main
// contour of the caller's object handle, which is not committed.
//
// Coordinates are plane metres, X north and Y east; points closer than
// 0.001 count as one point.
#ifndef KST_GEOMETRY_CONTOUR_H
#define KST_GEOMETRY_CONTOUR_H

#include <cstdint>
#include <vector>

#include "geometry/kst_edge.h"
#include "kstdefs.h"

namespace kst {

class TObjectInfo;

// The objects an outline is traced around. Seek reads the first found
// object (first true) or the one after the object `info` holds into
// `info`; false when there is none.
class TContourObjects {
 public:
  virtual ~TContourObjects() = default;
  virtual bool Seek(TObjectInfo& info, bool first) = 0;
};

// The edges of one found object's main contour: the first count - 1
// records are its edges, the last holds only the end point in X1, Y1.
struct CHAIN {
  int32_t Count = 0;
  std::vector<EDGE> Edges;
};

class TContour {
 public:
  // Traces the outline around every object of `objects` into the main
  // contour of `target` (its other contours deleted). step: plane metres,
  // at least 0.001. 1, or 0 for a step below 0.001, no found object with two
  // distinct points, an unreadable point, a failed append or an outline
  // that does not return to its start within the step limit; on failure the
  // target keeps its metric.
  int Run(TContourObjects& objects, TObjectInfo& target, double step);

  // The outline traced by the last Run (closed: last point equals first).
  std::vector<DOUBLEPOINT> Outline() const;

 private:
  bool CreatePointChains(TContourObjects& objects, TObjectInfo& work);
  void SetFirstPoint();
  void FindNextPoint();
  bool PreciseNextPoint();
  void AddPoint(double x, double y);
  void AddEdge(CHAIN& chain, double x1, double y1, double x2, double y2);
  bool SaveObj(TObjectInfo& target);

  static double GetAngle(double dxp, double dyp, double dx, double dy);
  void CheckPoint3(double x, double y);
  void CheckPoint3WithoutIntersectContour(double x, double y);
  // Whether the segment from (x1, y1) to (x2, y2) crosses an outline edge
  // other than the last one (the one that ends at the current point).
  bool IsEdgeIntersectContour(double x1, double y1, double x2, double y2) const;
  bool IsPointNearContour(double x, double y) const;
  static bool IsPointInEdge(const EDGE& edge, double x, double y);
  static bool GetEdgesIntersect(const EDGE& e1, const EDGE& e2, double* x, double* y);
  bool Coincide(double x1, double y1, double x2, double y2) const {
    return GetDistSqr(x1, y1, x2, y2) < matchSqr_;
  }

  double stepSqr_ = 0;
  double matchSqr_ = 1e-6;
  DOUBLEPOINT start_{}, previous_{}, current_{}, next_{};
  DOUBLEPOINT arrival_{};
  double bestAngle_ = 1e100;
  std::vector<CHAIN> chains_;
  std::vector<EDGE> outline_;
  int32_t stepLimit_ = 0;  // twice the number of chain records
};

}  // namespace kst

#endif
