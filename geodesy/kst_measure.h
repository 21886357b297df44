// TMeasure: the plane measuring record with its geometry methods. Each method
// does what the tms function of the same name does (api/kstmap/measure.h),
// with the object itself as the measuring record.
#ifndef KST_GEODESY_MEASURE_H
#define KST_GEODESY_MEASURE_H

#include "kstmap/measure.h"

class TMeasure : public TMEASUREDATA {
 public:
  TMeasure() { tmsInit(this); }

  double AngleBetweenLines(const DOUBLEPOINT* a1, const DOUBLEPOINT* a2, const DOUBLEPOINT* b1,
                           const DOUBLEPOINT* b2) const {
    return tmsAngleBetweenLines(a1, a2, b1, b2);
  }
  double BisectorAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* vertex,
                       const DOUBLEPOINT* p2) const {
    return tmsBisectorAngle(p1, vertex, p2);
  }
  double CircleCenter(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* p3,
                      DOUBLEPOINT* center) const {
    return tmsCircleCenter(p1, p2, p3, center);
  }
  void CalcFactor(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) { tmsCalcFactor(this, p1, p2); }
  int CrossCutData(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* q1,
                   const DOUBLEPOINT* q2, DOUBLEPOINT* cross1, DOUBLEPOINT* cross2,
                   double tolerance) {
    return tmsCrossCutData(this, p1, p2, q1, q2, cross1, cross2, tolerance);
  }
  int CrossCutLine(const DOUBLEPOINT* q1, const DOUBLEPOINT* q2, DOUBLEPOINT* cross) const {
    return tmsCrossCutLine(this, q1, q2, cross);
  }
  double DirectionAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) const {
    return tmsDirectionAngle(p1, p2);
  }
  // Distance of two points.
  double Distance(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) const {
    return tmsDistancePoint(p1, p2);
  }
  // Distance of a point from a line; stores the side.
  double Distance(const DOUBLEPOINT* point, const DOUBLEPOINT* line1, const DOUBLEPOINT* line2) {
    return tmsDistance(this, point, line1, line2);
  }
  int InsidePointCut(const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, const DOUBLEPOINT* point,
                     double tolerance) const {
    return tmsInsidePointCut(s1, s2, point, tolerance);
  }
  double InsidePointLine(const DOUBLEPOINT* point) const { return tmsInsidePointLine(this, point); }
  int PointSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1,
                        const DOUBLEPOINT* s2) const {
    return tmsPointSideNearLine(point, s1, s2);
  }
  int PointPositionNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1,
                            const DOUBLEPOINT* s2) const {
    return tmsPointPositionNearLine(point, s1, s2);
  }
  int PointPositionNearCut(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2,
                           double tolerance) const {
    return tmsPointPositionNearCut(point, s1, s2, tolerance);
  }
  int PointPositionOnCut(DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2,
                         double d1, double d2) const {
    return tmsPointPositionOnCut(point, s1, s2, d1, d2);
  }
  double Rcos(int r, double k) const { return tmsRcosInt(r, k); }
  double Rcos(double r, double k) const { return tmsRcosDouble(r, k); }
  double Rsin(int r, double k) const { return tmsRsinInt(r, k); }
  double Rsin(double r, double k) const { return tmsRsinDouble(r, k); }
  int SeekPointNormalLine(const DOUBLEPOINT* line1, const DOUBLEPOINT* line2, DOUBLEPOINT* point1,
                          DOUBLEPOINT* point2, double distance, const DOUBLEPOINT* base) const {
    return tmsSeekPointNormalLine(line1, line2, point1, point2, distance, base);
  }
};

static_assert(sizeof(TMeasure) == sizeof(TMEASUREDATA), "TMeasure holds the record only");

#endif
