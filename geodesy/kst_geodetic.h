// Great-circle and rhumb-line series of the geodetic problems. Points are
// written as pairs (B, L) in radians.
#ifndef KST_GEODESY_GEODETIC_H
#define KST_GEODESY_GEODETIC_H

#include "kstdefs.h"

namespace kst {

// Samples count (at least 2) points along the short arc of the great circle
// on the sphere, the two end points included; antipodal points are joined
// over a pole. 1, or 0 when a coordinate is not a number.
int odOrtoDrom(double B1, double L1, double B2, double L2, int count, double* points);
// The two sampling branches for the great circle that leaves (B1, L1) at the
// course A: by longitude up to L2, and by latitude up to B2 along an arc
// whose latitude runs one way (0 when the circle does not reach a latitude).
void odShir(double B1, double L1, double L2, int count, double A, double* points);
int odDolg(double B1, double L1, double B2, int count, double A, double* points);

// Samples count points of the rhumb line on the Krassowsky ellipsoid strictly
// between the two end points. Returns 1.
int ldLoxoDrom(double B1, double L1, double B2, double L2, int count, double* points);
void ldVshir(double B1, double L1, double B2, double L2, double T, int count, double* points);
void ldVdolg(double B1, double L1, double B2, double T, int count, double* points);
// Latitude at which the isometric function U reaches target, by Newton's
// iteration from B0 (at most 100 rounds; the last estimate when they run out).
double ldResh(double target, double B0);
// U(B) - target.
double ldFunk(double target, double B);

// Brings two longitudes onto one branch for a plane measure: negative
// longitudes gain a turn, both when the two lie less than pi apart. The
// document's line measures use the same rule.
void OneBranch(double& L1, double& L2);

// Upper bound of the great-circle samples of the inverse problem.
constexpr int kMaxOrthodromePoints = 450;

// The problems of the exported geodesy functions: in the document's
// ellipsoid and projection when it supports geodetic coordinates (a seam the
// document subsystem installs, geodesy/kst_geodoc.h), else on the
// Krassowsky ellipsoid and in the plane.
// Length of the geodesic line (metres) and its azimuth; 0 when it cannot be
// measured.
double InversePosition(HMAP hMap, double b1, double l1, double b2, double l2, double* azimuth);
// The end point and reverse azimuth of a line from (b, l). Always 1.
int DirectPosition(HMAP hMap, double b, double l, double azimuth, double distance, double* b2, double* l2,
                   double* reverseAzimuth);
double RealDistance(HMAP hMap, const DOUBLEPOINT& point1, const DOUBLEPOINT& point2);
// The plane distance when the document computes conventionally.
double ConventionalDistance(HMAP hMap, const DOUBLEPOINT& point1, const DOUBLEPOINT& point2);

}  // namespace kst

#endif
