/* Angles in radians and in degrees, minutes and seconds, and closed formulas
   on the Krassowsky ellipsoid (a = 6378245 m, e^2 = 0.006693422).
   Latitudes and longitudes are in radians, lengths in metres, areas in
   square metres. */
#ifndef KSTMAP_ANGLES_H
#define KSTMAP_ANGLES_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Splits |radians| into degrees, minutes and seconds; an angle above 1000
   degrees gives 0, 0, 0, and degrees of 361 or more are reduced modulo 360
   (360 stays). Returns 1 when the angle was negative, else 0; 0 when a
   pointer is null. */
KST_API int trgRadianToGradMinSec(double radians, int* degrees, int* minutes, double* seconds);

/* Radians of degrees, minutes and seconds after carrying seconds and minutes
   over; degrees above 360 are reduced modulo 360, negative ones raised by
   whole turns. Negated when negative is not 0. */
KST_API double trgGradMinSecToRadian(int degrees, int minutes, double seconds, int negative);

/* Carries seconds of 60 and more into minutes and minutes above 59 into
   degrees; degrees of 361 or more become degrees modulo 360, negative ones
   are raised by whole turns. 1, or 0 (nothing changed) for a null pointer or
   seconds that are not finite. */
KST_API int trgGradNormalize(int* degrees, int* minutes, double* seconds);

/* Degrees to radians in [0, 2*pi). */
KST_API double trgGradToRadian(double degrees);

/* Radians to degrees in [0, 360). */
KST_API double trgRadianToGrad(double radians);

/* Meridian arc from the equator to latitude B. */
KST_API double ttrArcLength(double b);
/* Area function of a trapezium from the equator to latitude B. */
KST_API double ttrTrapeziumArea(double b);
/* tan(pi/4 + B/2) * ((1 - e sin B)/(1 + e sin B))^(e/2). */
KST_API double ttrIsometricLatitude(double b);
/* Radius of the parallel at latitude B. */
KST_API double ttrParallelCurvatureRadius(double b);
/* Radius of curvature of the prime vertical at latitude B. */
KST_API double ttrFirstVerticalCurvatureRadius(double b);
/* Radius of curvature of the meridian at latitude B. */
KST_API double ttrMeridianCurvatureRadius(double b);

/* Spherical arc c between (B1, L1) and (B2, L2) and the angle
   asin(cos B2 sin|L1 - L2| / sin c) at the first point (0 when c is 0).
   Null outputs are skipped. */
KST_API void ttrOblique(double b1, double l1, double b2, double l2, double* arc, double* angle);

/* Oblique latitude and longitude of (B, L) about the pole (B0, L0). Null
   outputs are skipped. */
KST_API void ttrOblique1(double b, double l, double b0, double l0, double* obliqueB,
                         double* obliqueL);

KST_END_DECLS

#endif /* KSTMAP_ANGLES_H */
