// The crossing points of two objects as a list (TPointCrossObject): the
// crossing-point engine runs on plane copies of every pair of contours, and
// each crossing is kept as a CROSSPOINT record with the point and subobject
// numbers of both objects as stored (a crossing inside a segment gives the
// number of the segment's first point, one at a vertex the vertex). The
// records of one pair of contours follow the second object's contour;
// repeated places are kept once.
#ifndef KST_GEOMETRY_CROSSPOINTS_H
#define KST_GEOMETRY_CROSSPOINTS_H

#include <cstdint>
#include <memory>

#include "geometry/kst_pointcross.h"

namespace kst {

class TObjectInfo;

// One crossing point of two objects, in plane metres.
struct CROSSPOINT {
  double X;
  double Y;
  double H;  // 0 when neither object gives a height
  TObjectInfo* FirstObject;
  int32_t FirstPoint;
  int32_t FirstSubject;
  TObjectInfo* SecondObject;
  int32_t SecondPoint;
  int32_t SecondSubject;
};
static_assert(sizeof(CROSSPOINT) == 56, "CROSSPOINT layout");

class TPointCrossObject {
 public:
  TPointCrossObject();
  ~TPointCrossObject();
  TPointCrossObject(const TPointCrossObject&) = delete;
  TPointCrossObject& operator=(const TPointCrossObject&) = delete;

  // The crossings of every contour of the first with every contour of the
  // second: their number, 0 for none or failure (missing handles or
  // records, a failed plane copy).
  int LoadObjects(TObjectInfo* first, TObjectInfo* second, double precision);
  // Those of one contour of each (both objects need a map).
  int LoadObjects(TObjectInfo* first, TObjectInfo* second, int firstSubject, int secondSubject, double precision);
  // The same on plane metrics; the records' handles are the given ones.
  int LoadMetrics(TDataEdit& first, TDataEdit& second, TObjectInfo* firstObject, TObjectInfo* secondObject,
                  int firstSubject, int secondSubject, double precision);
  // Record k of the engine's second list into target: 1, 0 without a
  // partner in the first list or for a bad k or target.
  int SetPoint(TObjectInfo* first, TObjectInfo* second, int k, CROSSPOINT* target);
  // Record n (from 1) into target: 1, or 0 for n outside 1..PointCount or
  // a null target.
  int GetPoint(int n, CROSSPOINT* target) const;

  TDataEdit FirstPlane;
  TDataEdit SecondPlane;
  std::unique_ptr<TPointCross> Engine;
  CROSSPOINT* Points = nullptr;
  int32_t PointCount = 0;

 private:
  void Reset();
  int Pair(TObjectInfo* first, TObjectInfo* second, int i, int j, double precision);
  int Translate(const POINTCROSS& r, int reversed, TDataEdit& plane, int subject);
  void DropRepeats();
};

}  // namespace kst

#endif
