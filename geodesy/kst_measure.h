// TMeasure: the plane measuring record with its geometry methods. Each method
// does what the tms function of the same name does (api/kstmap/measure.h),
// with the object itself as the measuring record.
#ifndef KST_GEODESY_MEASURE_H
#define KST_GEODESY_MEASURE_H

#include "kstmap/measure.h"

// The plane geometry behind the tms functions of api/kstmap/measure.h, one
// function each, with the same arguments and results (null pointers
// answered as there).
namespace kst::tms {

void Init(TMEASUREDATA* data);
double DistancePoint(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2);
double Distance(TMEASUREDATA* data, const DOUBLEPOINT* point, const DOUBLEPOINT* line1, const DOUBLEPOINT* line2);
double DirectionAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2);
double AngleBetweenLines(const DOUBLEPOINT* a1, const DOUBLEPOINT* a2, const DOUBLEPOINT* b1, const DOUBLEPOINT* b2);
double BisectorAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* vertex, const DOUBLEPOINT* p2);
double CircleCenter(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* p3, DOUBLEPOINT* center);
int InsidePointCut(const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, const DOUBLEPOINT* point, double tolerance);
void CalcFactor(TMEASUREDATA* data, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2);
double InsidePointLine(const TMEASUREDATA* data, const DOUBLEPOINT* point);
int CrossCutLine(const TMEASUREDATA* data, const DOUBLEPOINT* q1, const DOUBLEPOINT* q2, DOUBLEPOINT* cross);
int CrossCutData(TMEASUREDATA* data, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* q1,
                 const DOUBLEPOINT* q2, DOUBLEPOINT* cross1, DOUBLEPOINT* cross2, double tolerance);
int PointPositionNearCut(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, double tolerance);
int PointPositionNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2);
int PointSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2);
int PointRealSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2);
int PointPositionOnCut(DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, double d1, double d2);
double RcosDouble(double r, double k);
double RsinDouble(double r, double k);
double RcosInt(int r, double k);
double RsinInt(int r, double k);
int SeekPointNormalLine(const DOUBLEPOINT* line1, const DOUBLEPOINT* line2, DOUBLEPOINT* point1, DOUBLEPOINT* point2,
                        double distance, const DOUBLEPOINT* base);
double Atan2(double y, double x);
double Sqrt(double value);

// A*X + B*Y + C of the line through P1 and P2 (the coefficients of
// CalcFactor) at Q, formed relative to P1: it keeps its precision at plane
// coordinates of millions of metres, where C itself cannot.
double LineValue(const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, const DOUBLEPOINT& q);
// Crossing of the line P1P2 with the line Q1Q2, from the values of the
// first line at Q1 and Q2; false, cross not written, when they are equal
// (parallel lines).
bool CrossLines(const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, const DOUBLEPOINT& q1, const DOUBLEPOINT& q2,
                DOUBLEPOINT* cross);

}  // namespace kst::tms

class TMeasure : public TMEASUREDATA {
 public:
  TMeasure() { kst::tms::Init(this); }

  double AngleBetweenLines(const DOUBLEPOINT* a1, const DOUBLEPOINT* a2, const DOUBLEPOINT* b1,
                           const DOUBLEPOINT* b2) const {
    return kst::tms::AngleBetweenLines(a1, a2, b1, b2);
  }
  double BisectorAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* vertex, const DOUBLEPOINT* p2) const {
    return kst::tms::BisectorAngle(p1, vertex, p2);
  }
  double CircleCenter(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* p3, DOUBLEPOINT* center) const {
    return kst::tms::CircleCenter(p1, p2, p3, center);
  }
  void CalcFactor(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) { kst::tms::CalcFactor(this, p1, p2); }
  int CrossCutData(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* q1, const DOUBLEPOINT* q2,
                   DOUBLEPOINT* cross1, DOUBLEPOINT* cross2, double tolerance) {
    return kst::tms::CrossCutData(this, p1, p2, q1, q2, cross1, cross2, tolerance);
  }
  int CrossCutLine(const DOUBLEPOINT* q1, const DOUBLEPOINT* q2, DOUBLEPOINT* cross) const {
    return kst::tms::CrossCutLine(this, q1, q2, cross);
  }
  double DirectionAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) const { return kst::tms::DirectionAngle(p1, p2); }
  // Distance of two points.
  double Distance(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) const { return kst::tms::DistancePoint(p1, p2); }
  // Distance of a point from a line; stores the side.
  double Distance(const DOUBLEPOINT* point, const DOUBLEPOINT* line1, const DOUBLEPOINT* line2) {
    return kst::tms::Distance(this, point, line1, line2);
  }
  int InsidePointCut(const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, const DOUBLEPOINT* point, double tolerance) const {
    return kst::tms::InsidePointCut(s1, s2, point, tolerance);
  }
  double InsidePointLine(const DOUBLEPOINT* point) const { return kst::tms::InsidePointLine(this, point); }
  int PointSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2) const {
    return kst::tms::PointSideNearLine(point, s1, s2);
  }
  int PointPositionNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2) const {
    return kst::tms::PointPositionNearLine(point, s1, s2);
  }
  int PointPositionNearCut(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2,
                           double tolerance) const {
    return kst::tms::PointPositionNearCut(point, s1, s2, tolerance);
  }
  int PointPositionOnCut(DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, double d1, double d2) const {
    return kst::tms::PointPositionOnCut(point, s1, s2, d1, d2);
  }
  double Rcos(int r, double k) const { return kst::tms::RcosInt(r, k); }
  double Rcos(double r, double k) const { return kst::tms::RcosDouble(r, k); }
  double Rsin(int r, double k) const { return kst::tms::RsinInt(r, k); }
  double Rsin(double r, double k) const { return kst::tms::RsinDouble(r, k); }
  int SeekPointNormalLine(const DOUBLEPOINT* line1, const DOUBLEPOINT* line2, DOUBLEPOINT* point1, DOUBLEPOINT* point2,
                          double distance, const DOUBLEPOINT* base) const {
    return kst::tms::SeekPointNormalLine(line1, line2, point1, point2, distance, base);
  }
};

static_assert(sizeof(TMeasure) == sizeof(TMEASUREDATA), "TMeasure holds the record only");

#endif
