/* Plane geometry on map plane points: distances, direction angles, angles
   between lines, line equations, crossings, point positions against segments,
   circles through three points and points along a normal.
   Points are in plane metres with X to the north and Y to the east; direction
   angles run from the X axis towards the Y axis, in radians. */
#ifndef KSTMAP_MEASURE_H
#define KSTMAP_MEASURE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Measuring record: the line A*X + B*Y + C = 0 stored by tmsCalcFactor and
   tmsCrossCutData, and the side (+1 or -1) of the last point measured by
   tmsDistance. */
typedef struct TMEASUREDATA {
  double A;
  double B;
  double C;
  int32_t side;
} TMEASUREDATA;

#ifdef __cplusplus
static_assert(sizeof(TMEASUREDATA) == 32, "TMEASUREDATA");
#else
_Static_assert(sizeof(TMEASUREDATA) == 32, "TMEASUREDATA");
#endif

/* Position codes of the point-position functions. */
enum {
  TMS_DEGENERATE = 0, /* segment ends coincide, or a null argument */
  TMS_FIRST = 1,      /* the point coincides with the first end */
  TMS_SECOND = 2,     /* the point coincides with the second end */
  TMS_BEFORE = 3,     /* on the segment's line, before the first end */
  TMS_BEYOND = 4,     /* on the segment's line, beyond the second end */
  TMS_ON = 5,         /* on the segment */
  TMS_RIGHT = 6,      /* right of first end -> second end (X up, Y right) */
  TMS_LEFT = 7        /* left of it (and, for the side functions, on it) */
};

/* A = B = C = 0, side = +1. Nothing for a null record. */
KST_API void tmsInit(TMEASUREDATA* data);

/* Distance of two points; 0 when its square is below 1e-8 or a point is null. */
KST_API double tmsDistancePoint(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2);

/* Distance of P from the line through L1 and L2; the side of P (+1 or -1) is
   stored in the record. 0 when P coincides with an end (within 1e-6) or an
   argument is null. */
KST_API double tmsDistance(TMEASUREDATA* data, const DOUBLEPOINT* point,
                           const DOUBLEPOINT* line1, const DOUBLEPOINT* line2);

/* Direction angle P1 -> P2 in [0, 2*pi); 0 for a null point. */
KST_API double tmsDirectionAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2);

/* Angle between the lines A1A2 and B1B2 in [0, pi/2]; a component below
   0.001 is replaced by a thousandth of the other. -1 when a line is shorter
   than 0.001 in both coordinates or a point is null. */
KST_API double tmsAngleBetweenLines(const DOUBLEPOINT* a1, const DOUBLEPOINT* a2,
                                    const DOUBLEPOINT* b1, const DOUBLEPOINT* b2);

/* Direction of the bisector of the larger angle P1-V-P2, the ray angles
   measured from X towards -Y; 0 when a ray is shorter than 0.001 in both
   coordinates or a point is null. */
KST_API double tmsBisectorAngle(const DOUBLEPOINT* p1, const DOUBLEPOINT* vertex,
                                const DOUBLEPOINT* p2);

/* Circle through three points (coordinates equal within 0.001 count as
   equal): writes the centre and returns the radius. Three equal points give
   the centre P1 and 0; two equal points the midpoint of the distinct ones.
   -1, centre not written, when the points lie on one line; 0 for a null
   argument or a radius below 1e-4. */
KST_API double tmsCircleCenter(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2,
                               const DOUBLEPOINT* p3, DOUBLEPOINT* center);

/* 1 when P lies strictly inside the box of S1S2 widened by the tolerance on
   every side, else 0 (also for a null point). */
KST_API int tmsInsidePointCut(const DOUBLEPOINT* s1, const DOUBLEPOINT* s2,
                              const DOUBLEPOINT* point, double tolerance);

/* Stores the line through P1 and P2: A = Y2 - Y1, B = X1 - X2,
   C = Y1*X2 - X1*Y2. Nothing for a null argument. */
KST_API void tmsCalcFactor(TMEASUREDATA* data, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2);

/* A*X + B*Y + C of the stored line at P: its sign gives the side. 0 for a
   null argument. */
KST_API double tmsInsidePointLine(const TMEASUREDATA* data, const DOUBLEPOINT* point);

/* Crossing of the stored line with the line Q1Q2: 1 with the point written,
   0 when they are parallel or an argument is null. */
KST_API int tmsCrossCutLine(const TMEASUREDATA* data, const DOUBLEPOINT* q1,
                            const DOUBLEPOINT* q2, DOUBLEPOINT* cross);

/* Crossing of the segments P1P2 and Q1Q2 within the tolerance: 0, 1 (cross1
   written) or 2 (both written; the common stretch of collinear segments, the
   ends of Q1Q2 first). Stores the line of P1P2 in the record. */
KST_API int tmsCrossCutData(TMEASUREDATA* data, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2,
                            const DOUBLEPOINT* q1, const DOUBLEPOINT* q2,
                            DOUBLEPOINT* cross1, DOUBLEPOINT* cross2, double tolerance);

/* Position code 0..7 of P against the segment S1S2. The tolerance bounds the
   coordinate differences and the cross product (S2-S1) x (P-S1) itself, not
   a distance. */
KST_API int tmsPointPositionNearCut(const DOUBLEPOINT* point, const DOUBLEPOINT* s1,
                                    const DOUBLEPOINT* s2, double tolerance);

/* Position code 0, 1, 2, 6 or 7 of P against the line S1S2 (tolerance 0.001). */
KST_API int tmsPointPositionNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1,
                                     const DOUBLEPOINT* s2);

/* 6 when P lies right of the line S1 -> S2, 7 when left of it or on it;
   0 for a null point. */
KST_API int tmsPointSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1,
                                 const DOUBLEPOINT* s2);

/* As tmsPointSideNearLine, computed from the end with the smaller X; a point
   exactly on a line whose X does not grow from S1 to S2 gives 6. */
KST_API int tmsPointRealSideNearLine(const DOUBLEPOINT* point, const DOUBLEPOINT* s1,
                                     const DOUBLEPOINT* s2);

/* Writes the point dividing S1S2 in the ratio d1 : d2 and returns 1; when
   d1 + d2 < 0.001 writes S1 and returns 0 (also 0 for a null argument). */
KST_API int tmsPointPositionOnCut(DOUBLEPOINT* point, const DOUBLEPOINT* s1,
                                  const DOUBLEPOINT* s2, double d1, double d2);

/* r*cos(atan k) and r*sin(atan k). */
KST_API double tmsRcosInt(int r, double k);
KST_API double tmsRcosDouble(double r, double k);
KST_API double tmsRsinInt(int r, double k);
KST_API double tmsRsinDouble(double r, double k);

/* The two points at distance d on both sides of the line L1L2, on its normal
   through the base point (L1 when base is null): 1, or 0 for a null line
   point or output. */
KST_API int tmsSeekPointNormalLine(const DOUBLEPOINT* line1, const DOUBLEPOINT* line2,
                                   DOUBLEPOINT* point1, DOUBLEPOINT* point2, double distance,
                                   const DOUBLEPOINT* base);

/* atan2(y, x) with dead zones: a component below 1e-6 counts as 0. */
KST_API double tmsAtan2(double y, double x);

/* sqrt(value); 0 for values not above 0. */
KST_API double tmsSqrt(double value);

KST_END_DECLS

#endif /* KSTMAP_MEASURE_H */
