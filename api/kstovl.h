/* The overlay engine of the "ovl" family: one template object cuts one
   object into pieces handed out one by one, and checks the topology of
   contours; with the plane segment primitives it uses. The engine handle
   is made by ovlCreate or ovlCreateCheckObject and destroyed by ovlFree.
   Object handles are map objects (HOBJ); coordinates are plane metres.
   The engine keeps codes of its own: 0-52 with texts in the library
   language (ovlGetError), 53 and above internal ones (read as 36 when the
   checks are off). */
#ifndef KSTOVL_H
#define KSTOVL_H

#include "kstdefs.h"

KST_BEGIN_DECLS

/* A new engine: map accepted and not used; flags bit 0 (checks on), other
   bits ignored; precision: equal-coordinate tolerance (0 or less: 1e-6).
   Null when it cannot be made. */
KST_API HANDLE ovlCreate(HMAP map, int flags, double precision);
/* Destroys the engine; nothing for null. */
KST_API void ovlFree(HANDLE engine);

/* The template: all contours (subject -1) or one; value not used. 1, or 0
   with the code in ovlGetErrorCode. */
KST_API int ovlSetTemplet(HANDLE engine, HOBJ templet, int subject, int value);
/* The object to cut after the template: its location 1 inside (or on the
   template), 2 outside, 3 crossing, 4 the template inside it; 0 on failure.
   precision: snapping tolerance (metres); heights non-zero carries heights;
   method 1 the area method (bit 0x10: checks off); flags 0x20 inside
   pieces, 0x40 outside pieces (0: both), 256 the template as an open line,
   0x100 and 0x200 segments on the template join inside or outside pieces. */
KST_API int ovlSetObjectCross(HANDLE engine, HOBJ object, int subject, double precision, int heights, int method,
                              int flags);
/* The next piece into output: 1 inside (or on the template), 2 outside;
   0 when none is left or on failure (the code tells: 17, 18, 19, 20 when
   the location leaves nothing to cut). 0 for a null output. */
KST_API int ovlGetNextObject(HANDLE engine, HOBJ output);
/* The template's points that coincide with the object's, as contours of a
   line into output: 1 or 0. */
KST_API int ovlGetCrossPoints(HANDLE engine, HOBJ output);
/* 1 when the crossing pass changed the template or the object. */
KST_API int ovlIsEditTemplet(HANDLE engine);
KST_API int ovlIsEditObject(HANDLE engine);
/* The template or the object as adjusted by the crossing pass, all
   contours (-1) or one, into output: 1 or 0. */
KST_API int ovlGetAdjustTemplet(HANDLE engine, HOBJ output, int subject);
KST_API int ovlGetAdjustObject(HANDLE engine, HOBJ output, int subject);
/* The checked object without its repeated points (engines made by
   ovlCreateCheckObject in the full check mode 7 only, else 0). */
KST_API int ovlGetCheckObject(HANDLE engine, HOBJ output, int subject);

/* The error code (2 for a null engine), its texts (empty for a null
   engine; valid until the next text call), the number of findings (at
   most 21, the 21st standing for more than 20), and finding number
   (from 1) with its code, texts and point. */
KST_API int ovlGetErrorCode(HANDLE engine);
KST_API const char* ovlGetError(HANDLE engine);
KST_API const WCHAR* ovlGetErrorUn(HANDLE engine);
KST_API int ovlGetErrorCount(HANDLE engine);
KST_API int ovlGetErrorCodeN(HANDLE engine, int number);
KST_API const char* ovlGetErrorN(HANDLE engine, int number);
KST_API const WCHAR* ovlGetErrorNUn(HANDLE engine, int number);
KST_API double ovlGetErrorPointX(HANDLE engine);
KST_API double ovlGetErrorPointY(HANDLE engine);
KST_API double ovlGetErrorPointXN(HANDLE engine, int number);
KST_API double ovlGetErrorPointYN(HANDLE engine, int number);

/* An engine holding a line or area object as its checked template (null
   for other kinds): check mode 0 off, 7 the full check (repeated and near
   points within precision, spikes) with a cleaned copy by
   ovlGetCheckObject; the findings are read with the error functions. */
KST_API HANDLE ovlCreateCheckObject(HOBJ object, int checkMode, double precision);
/* Position of a plane point against a line or area object: 1 inside,
   2 outside, 3 on a contour, 0 on failure. */
KST_API int ovlGetLocationPoint(const DOUBLEPOINT* point, HOBJ object, double precision);

/* Segment primitives (0 for a null pointer): how A0-A1 meets B0-B1 (bits:
   value 0 apart, 1 a point in P1, 2 a stretch P1-P2; 0x04, 0x08 a
   degenerate segment; 0x10 A0=B0, 0x20 A1=B1, 0x40 A0=B1, 0x80 A1=B0), the
   meeting once the coinciding ends are known, the distance of P from the
   line A-B and its square, the foot of P on it, and whether segment A-B
   meets a side of a frame (1) or not (0). */
KST_API int ovlGetCrossPoint(const DOUBLEPOINT* a0, const DOUBLEPOINT* a1, const DOUBLEPOINT* b0,
                             const DOUBLEPOINT* b1, DOUBLEPOINT* p1, DOUBLEPOINT* p2, double tolerance,
                             int degenerate);
KST_API int ovlGetCrossPointRealCut(int kind, const DOUBLEPOINT* a0, const DOUBLEPOINT* a1, const DOUBLEPOINT* b0,
                                    const DOUBLEPOINT* b1, DOUBLEPOINT* p1, DOUBLEPOINT* p2);
KST_API double ovlDistance(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b);
KST_API double ovlDistance2(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b);
KST_API int ovlSeekNearPointOnLine(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b, DOUBLEPOINT* out);
KST_API int ovlCrossTestFrame(const DOUBLEPOINT* a, const DOUBLEPOINT* b, const DFRAME* frame, double tolerance);

KST_END_DECLS

#endif
