// Exported geodetic problems: the inverse and direct problems, distances,
// great-circle and rhumb-line series, and the ellipsoids' EPSG codes.
#include "geodesy/kst_geodetic.h"
#include "geodesy/kst_measure.h"
#include "geodesy/kst_tables.h"
#include "kstmap/geodesy.h"
#include "platform/kst_guard.h"

extern "C" {

// A document with geodetic support measures the line itself; otherwise the path is sampled and its
// segments summed. The azimuth may be null. A length of 0 can also mean a failed measurement or,
// without such a document, a coordinate that is not finite.
KST_API double mapInversePositionComputation(HMAP hMap, double b1, double l1, double b2, double l2,
                                             double* azimuth) {
  return KST_TRY(0.0, true, kst::InversePosition(hMap, b1, l1, b2, l2, azimuth));
}

// Both output coordinates are required because they are written unconditionally; the reverse
// azimuth may be null. A distance that is not positive returns the start point.
KST_API int mapDirectPositionComputation(HMAP hMap, double b, double l, double azimuth, double distance,
                                         double* b2, double* l2, double* reverseAzimuth) {
  return KST_TRY(0, b2 && l2, kst::DirectPosition(hMap, b, l, azimuth, distance, b2, l2, reverseAzimuth));
}

KST_API double mapDistance(DOUBLEPOINT* point1, DOUBLEPOINT* point2) {
  return KST_TRY(0.0, point1 && point2, kst::tms::DistancePoint(point1, point2));
}

// Without a document that has geodetic support this gives the same result as mapDistance.
KST_API double mapRealDistance(HMAP hMap, DOUBLEPOINT* point1, DOUBLEPOINT* point2) {
  return KST_TRY(0.0, point1 && point2, kst::RealDistance(hMap, *point1, *point2));
}

// Differs from mapRealDistance only when the document is set to conventional calculation.
KST_API double mapConventionalDistance(HMAP hMap, DOUBLEPOINT* point1, DOUBLEPOINT* point2) {
  return KST_TRY(0.0, point1 && point2, kst::ConventionalDistance(hMap, *point1, *point2));
}

KST_API double mapBisectorAngle(DOUBLEPOINT* point1, DOUBLEPOINT* vertex, DOUBLEPOINT* point2) {
  return KST_TRY(0.0, true, kst::tms::BisectorAngle(point1, vertex, point2));
}

KST_API int mapOrthodrome(DOUBLEPOINT* point1, DOUBLEPOINT* point2, DOUBLEPOINT* points, int count) {
  // The series writes at least two points, so a shorter array is refused.
  return KST_TRY(0, point1 && point2 && points && count >= 2,
                 kst::odOrtoDrom(point1->X, point1->Y, point2->X, point2->Y, count, &points[0].X));
}

// Unlike mapOrthodrome, only inner points are written, never the ends, so a count of 1 is valid
// and gives the middle sample.
KST_API int mapLoxodrome(DOUBLEPOINT* point1, DOUBLEPOINT* point2, DOUBLEPOINT* points, int count) {
  return KST_TRY(0, point1 && point2 && points && count > 0,
                 kst::ldLoxoDrom(point1->X, point1->Y, point2->X, point2->Y, count, &points[0].X));
}

KST_API int mapGetEllipsoidEPSGCode(int number) { return KST_TRY(0, true, kst::GetEllipsoidEPSGCode(number)); }

}  // extern "C"
