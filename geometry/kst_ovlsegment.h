// Plane geometry of two segments, of a point and a line, and of a segment
// and a frame, as the overlay engine (TCrossObject) and the exported ovl
// functions use it. Coordinates are plane metres; every function answers 0
// when a pointer argument is null.
#ifndef KST_GEOMETRY_OVLSEGMENT_H
#define KST_GEOMETRY_OVLSEGMENT_H

#include "kstdefs.h"

namespace kst {

// Bits of the crossing kind of OvlGetCrossPoint and OvlGetCrossPointRealCut.
enum : int {
  kOvlMeetMask = 0x03,      // 0 apart, 1 one common point (P1), 2 a common stretch (P1-P2)
  kOvlFirstDegenerate = 0x04,
  kOvlSecondDegenerate = 0x08,
  kOvlA0B0 = 0x10,          // first end of A on first end of B
  kOvlA1B1 = 0x20,
  kOvlA0B1 = 0x40,
  kOvlA1B0 = 0x80,
};

// How segment A0-A1 meets B0-B1: the kind above, with the common point in
// P1 (and the end of a common stretch in P2). Two points coincide when both
// coordinate differences are below tolerance; the frames are compared with
// a fixed slack of 1e-6. degenerate non-zero treats a segment whose ends
// coincide as a point (kinds 4, 8, 12, 5, 0x95, 0x65, 0x59, 0xA9, 0xFD).
int OvlGetCrossPoint(const DOUBLEPOINT* a0, const DOUBLEPOINT* a1, const DOUBLEPOINT* b0, const DOUBLEPOINT* b1,
                     DOUBLEPOINT* p1, DOUBLEPOINT* p2, double tolerance, int degenerate);
// The meeting of the two segments once the coinciding ends are known:
// kind (0, 0x10, 0x20, 0x40 or 0x80) plus 1 for a point, 2 for a stretch;
// kind alone when the lines meet outside the segments. Uses 1e-6.
int OvlGetCrossPointRealCut(int kind, const DOUBLEPOINT* a0, const DOUBLEPOINT* a1, const DOUBLEPOINT* b0,
                            const DOUBLEPOINT* b1, DOUBLEPOINT* p1, DOUBLEPOINT* p2);
// Distance of P from the infinite line through A and B, and its square
// (0 when P coincides with A or B within 1e-6).
double OvlDistance(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b);
double OvlDistance2(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b);
// The foot of P on the infinite line through A and B into out: 1, 0 for a
// null argument.
int OvlSeekNearPointOnLine(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b, DOUBLEPOINT* out);
// 1 when segment A-B has a common point or stretch with a side of the
// frame, else 0 (a segment wholly inside without touching a side: 0).
int OvlCrossTestFrame(const DOUBLEPOINT* a, const DOUBLEPOINT* b, const DFRAME* frame, double tolerance);

}  // namespace kst

#endif
