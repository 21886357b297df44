// Exported plane measuring functions (tms).
#include "geodesy/kst_measure.h"
#include "platform/kst_guard.h"

extern "C" {

// Gives the plane geometry of kst::tms a C interface, one exported function for each geometry
// function it calls. Arguments pass through unchanged inside KST_TRY, whose first argument is a
// value of the result type; the two void functions use KST_TRY_VOID, which takes none. The
// measuring record is the state that links calls: tmsInit prepares it, tmsCalcFactor stores the
// coefficients of a line, and tmsInsidePointLine and tmsCrossCutLine then work from that stored
// line.
KST_API void tmsInit(TMEASUREDATA* data) { KST_TRY_VOID(true, kst::tms::Init(data)); }

KST_API double tmsDistancePoint(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) {
  return KST_TRY(0.0, true, kst::tms::DistancePoint(p1, p2));
}

// The record is writable because the side of the point is stored in it along with returning the
// distance.
KST_API double tmsDistance(TMEASUREDATA* data, const DOUBLEPOINT* point, const DOUBLEPOINT* line1,
                           const DOUBLEPOINT* line2) {
  return KST_TRY(0.0, true, kst::tms::Distance(data, point, line1, line2));
}

KST_API double tmsDirectionAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) {
  return KST_TRY(0.0, true, kst::tms::DirectionAngle(p1, p2));
}

KST_API double tmsAngleBetweenLines(const DOUBLEPOINT* a1, const DOUBLEPOINT* a2, const DOUBLEPOINT* b1,
                                    const DOUBLEPOINT* b2) {
  // The guard value is -1.0, where the other functions returning double use 0.0: zero is itself a
  // possible angle between two lines, and a negative value stands apart from it.
  return KST_TRY(-1.0, true, kst::tms::AngleBetweenLines(a1, a2, b1, b2));
}

KST_API double tmsBisectorAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* vertex, const DOUBLEPOINT* p2) {
  return KST_TRY(0.0, true, kst::tms::BisectorAngle(p1, vertex, p2));
}

KST_API double tmsCircleCenter(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* p3,
                               DOUBLEPOINT* center) {
  return KST_TRY(0.0, true, kst::tms::CircleCenter(p1, p2, p3, center));
}

KST_API int tmsInsidePointCut(const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, const DOUBLEPOINT* point,
                              double tolerance) {
  return KST_TRY(0, true, kst::tms::InsidePointCut(s1, s2, point, tolerance));
}

KST_API void tmsCalcFactor(TMEASUREDATA* data, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2) {
  KST_TRY_VOID(true, kst::tms::CalcFactor(data, p1, p2));
}

// The line is not among the arguments but comes from the record, so tmsCalcFactor has to run on
// the same record first.
KST_API double tmsInsidePointLine(const TMEASUREDATA* data, const DOUBLEPOINT* point) {
  return KST_TRY(0.0, true, kst::tms::InsidePointLine(data, point));
}

KST_API int tmsCrossCutLine(const TMEASUREDATA* data, const DOUBLEPOINT* q1, const DOUBLEPOINT* q2,
                            DOUBLEPOINT* cross) {
  return KST_TRY(0, true, kst::tms::CrossCutLine(data, q1, q2, cross));
}

// Both lines arrive as points and the record is writable, whereas tmsCrossCutLine takes its first
// line from a record it cannot change.
KST_API int tmsCrossCutData(TMEASUREDATA* data, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* q1,
                            const DOUBLEPOINT* q2, DOUBLEPOINT* cross1, DOUBLEPOINT* cross2, double tolerance) {
  return KST_TRY(0, true, kst::tms::CrossCutData(data, p1, p2, q1, q2, cross1, cross2, tolerance));
}

KST_API int tmsPointPositionNearCut(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2,
                                    double tolerance) {
  // The four position and side functions use TMS_DEGENERATE as guard value; the other functions
  // returning int use 0.
  return KST_TRY(TMS_DEGENERATE, true, kst::tms::PointPositionNearCut(point, s1, s2, tolerance));
}

KST_API int tmsPointPositionNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2) {
  return KST_TRY(TMS_DEGENERATE, true, kst::tms::PointPositionNearLine(point, s1, s2));
}

KST_API int tmsPointSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2) {
  return KST_TRY(TMS_DEGENERATE, true, kst::tms::PointSideNearLine(point, s1, s2));
}

KST_API int tmsPointRealSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2) {
  return KST_TRY(TMS_DEGENERATE, true, kst::tms::PointRealSideNearLine(point, s1, s2));
}

KST_API int tmsPointPositionOnCut(DOUBLEPOINT* point, const DOUBLEPOINT* s1, const DOUBLEPOINT* s2, double d1,
                                  double d2) {
  return KST_TRY(0, true, kst::tms::PointPositionOnCut(point, s1, s2, d1, d2));
}

KST_API double tmsRcosDouble(double r, double k) { return KST_TRY(0.0, true, kst::tms::RcosDouble(r, k)); }

KST_API double tmsRsinDouble(double r, double k) { return KST_TRY(0.0, true, kst::tms::RsinDouble(r, k)); }

// C linkage allows no overloads, so the integer and the double radius need separate names.
// TMeasure::Rcos chooses between the two by argument type.
KST_API double tmsRcosInt(int r, double k) { return KST_TRY(0.0, true, kst::tms::RcosInt(r, k)); }

KST_API double tmsRsinInt(int r, double k) { return KST_TRY(0.0, true, kst::tms::RsinInt(r, k)); }

KST_API int tmsSeekPointNormalLine(const DOUBLEPOINT* line1, const DOUBLEPOINT* line2, DOUBLEPOINT* point1,
                                   DOUBLEPOINT* point2, double distance, const DOUBLEPOINT* base) {
  return KST_TRY(0, true, kst::tms::SeekPointNormalLine(line1, line2, point1, point2, distance, base));
}

KST_API double tmsAtan2(double y, double x) { return KST_TRY(0.0, true, kst::tms::Atan2(y, x)); }

KST_API double tmsSqrt(double value) { return KST_TRY(0.0, true, kst::tms::Sqrt(value)); }

}  // extern "C"
