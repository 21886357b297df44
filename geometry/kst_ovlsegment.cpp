/*
 * Classifies how two plane segments meet, and separately finds a point's distance from a line and
 * its foot on it. OvlGetCrossPoint first rejects segments whose frames lie apart, then settles
 * segments shrunk to a point and coinciding ends, and hands what remains to
 * OvlGetCrossPointRealCut with the kind found so far. That function computes the common point or
 * stretch and relies on the earlier frame test, so the order of the two matters. OvlCrossTestFrame
 * runs the pair over the four sides of a frame. No state is kept between calls.
 */
#include "geometry/kst_ovlsegment.h"

#include <algorithm>
#include <cmath>

#include "geodesy/kst_measure.h"

namespace kst {
namespace {

constexpr double kEps = 1e-6;

bool Near(const DOUBLEPOINT& p, const DOUBLEPOINT& q, double t) {
  return std::fabs(p.X - q.X) < t && std::fabs(p.Y - q.Y) < t;
}

// Side of q against the line a-b: the sign of the cross product.
double SideOf(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& q) {
  return (b.X - a.X) * (q.Y - a.Y) - (b.Y - a.Y) * (q.X - a.X);
}

// A point outside a degenerate segment's partner: strictly outside its X
// span (when its X ends differ) or its Y span, or off its line.
bool OffSegment(const DOUBLEPOINT& p, const DOUBLEPOINT& s0, const DOUBLEPOINT& s1, double t) {
  if (s0.X != s1.X && (p.X < std::min(s0.X, s1.X) || p.X > std::max(s0.X, s1.X))) return true;
  if (s0.Y != s1.Y && (p.Y < std::min(s0.Y, s1.Y) || p.Y > std::max(s0.Y, s1.Y))) return true;
  return std::fabs((s1.X - s0.X) * (p.Y - s0.Y) - (p.X - s0.X) * (s1.Y - s0.Y)) >= t;
}

// The X and Y ranges of both segments, low end before high end. InX and InY want a value that lies
// in the ranges of A and B alike, widened by kEps so that rounding at an end does not lose a
// meeting.
struct Spans {
  double ax1, ax2, ay1, ay2, bx1, bx2, by1, by2;
  bool InX(double x) const {
    return x >= ax1 - kEps && x <= ax2 + kEps && x >= bx1 - kEps && x <= bx2 + kEps;
  }
  bool InY(double y) const {
    return y >= ay1 - kEps && y <= ay2 + kEps && y >= by1 - kEps && y <= by2 + kEps;
  }
};

}  // namespace

// The cases are split by direction because the slope form y = k * x + b divides by the X
// difference, and a horizontal line cannot give an X from a Y. The frames must already be known to
// overlap: two vertical, two horizontal, or one of each are answered without a range check.
int OvlGetCrossPointRealCut(int kind, const DOUBLEPOINT* a0p, const DOUBLEPOINT* a1p, const DOUBLEPOINT* b0p,
                            const DOUBLEPOINT* b1p, DOUBLEPOINT* p1, DOUBLEPOINT* p2) {
  if (!a0p || !a1p || !b0p || !b1p || !p1 || !p2) return 0;
  const DOUBLEPOINT a0 = *a0p, a1 = *a1p, b0 = *b0p, b1 = *b1p;
  const double dXA = a1.X - a0.X, dYA = a1.Y - a0.Y, dXB = b1.X - b0.X, dYB = b1.Y - b0.Y;
  const bool aVert = std::fabs(dXA) < kEps, aHor = std::fabs(dYA) < kEps;
  const bool bVert = std::fabs(dXB) < kEps, bHor = std::fabs(dYB) < kEps;
  const bool coinciding = kind == kOvlA0B0 || kind == kOvlA1B1 || kind == kOvlA0B1 || kind == kOvlA1B0;
  const Spans s{std::min(a0.X, a1.X), std::max(a0.X, a1.X), std::min(a0.Y, a1.Y), std::max(a0.Y, a1.Y),
                std::min(b0.X, b1.X), std::max(b0.X, b1.X), std::min(b0.Y, b1.Y), std::max(b0.Y, b1.Y)};
  if (!aVert && !aHor) {
    const double kA = dYA / dXA, bA = a0.Y - kA * a0.X;
    if (bVert) {
      if (coinciding) return kind + 1;
      *p1 = {b0.X, kA * b0.X + bA};
      return s.InY(p1->Y) ? kind + 1 : kind;
    }
    if (bHor) {
      if (coinciding) return kind + 1;
      *p1 = {(b0.Y - bA) / kA, b0.Y};
      return s.InX(p1->X) ? kind + 1 : kind;
    }
    const double kB = dYB / dXB, bB = b0.Y - kB * b0.X;
    int onLine = 0;
    for (const DOUBLEPOINT* q : {&b1, &b0})
      if (std::fabs((q->Y - a0.Y) * dXA - (q->X - a0.X) * dYA) < kEps) ++onLine;
    // Both ends of B on one side of A's line make the product positive. For A (0,0)-(4,4) the ends
    // (1,3) and (2,5) give 8 and 12, so the segments cannot meet.
    if (onLine == 0 && kind == 0 && SideOf(a0, a1, b0) * SideOf(a0, a1, b1) > 0) return 0;
    const double D = kB - kA;
    if (std::fabs(D) < 1e-4) {
      if (onLine == 2) {
        // On one line the common stretch runs from the greater left end to the smaller right end:
        // (0,0)-(4,4) and (2,2)-(6,6) share X from 2 to 4. When both limits fall together the
        // segments touch in one point.
        p1->X = std::max(s.ax1, s.bx1);
        p2->X = std::min(s.ax2, s.bx2);
        p1->Y = kA * p1->X + bA;
        p2->Y = kA * p2->X + bA;
        return Near(*p1, *p2, kEps) ? kind + 1 : kind + 2;
      }
      if (std::fabs(D) < 1e-16) return 0;
    }
    if (kind == kOvlA1B1 || kind == kOvlA1B0) {
      *p1 = a1;
      return kind + 1;
    }
    if (kind == kOvlA0B0 || kind == kOvlA0B1) {
      *p1 = a0;
      return kind + 1;
    }
    // Equating both lines gives this X. For (0,0)-(4,4) and (0,4)-(4,0): D = -2, X = (0 - 4) / -2
    // = 2 and Y = 2.
    p1->X = (bA - bB) / D;
    p1->Y = kA * p1->X + bA;
    return s.InX(p1->X) && s.InY(p1->Y) ? kind + 1 : kind;
  }
  if (!aVert) {  // A horizontal
    if (bHor) {
      if (std::fabs(a0.Y - b0.Y) >= kEps) return kind;
      *p1 = {std::max(s.ax1, s.bx1), a0.Y};
      *p2 = {std::min(s.ax2, s.bx2), a0.Y};
      return std::fabs(p1->X - p2->X) >= kEps ? kind + 2 : kind + 1;
    }
    if (!bVert) {
      if (coinciding) return kind + 1;
      const double kB = dYB / dXB, bB = b0.Y - kB * b0.X;
      *p1 = {(a0.Y - bB) / kB, a0.Y};
      return s.InX(p1->X) ? kind + 1 : kind;
    }
    *p1 = {b0.X, a0.Y};
    // No range check is needed here: when the frames overlap, a horizontal and a vertical segment
    // cross.
    return kind + 1;
  }
  // A vertical (a degenerate A included).
  if (bHor && !bVert) {
    *p1 = {a0.X, b0.Y};
    return kind + 1;
  }
  if (bVert) {
    if (std::fabs(a0.X - b0.X) >= kEps) return kind;
    *p1 = {a0.X, std::max(s.ay1, s.by1)};
    *p2 = {a0.X, std::min(s.ay2, s.by2)};
    return std::fabs(p1->Y - p2->Y) >= kEps ? kind + 2 : kind + 1;
  }
  if (coinciding) return kind + 1;
  const double kB = dYB / dXB, bB = b0.Y - kB * b0.X;
  *p1 = {a0.X, kB * a0.X + bB};
  return s.InY(p1->Y) ? kind + 1 : kind;
}

int OvlGetCrossPoint(const DOUBLEPOINT* a0p, const DOUBLEPOINT* a1p, const DOUBLEPOINT* b0p, const DOUBLEPOINT* b1p,
                     DOUBLEPOINT* p1, DOUBLEPOINT* p2, double t, int degenerate) {
  if (!a0p || !a1p || !b0p || !b1p || !p1 || !p2) return 0;
  const DOUBLEPOINT a0 = *a0p, a1 = *a1p, b0 = *b0p, b1 = *b1p;
  if (std::min(a0.X, a1.X) - std::max(b0.X, b1.X) > kEps || std::min(b0.X, b1.X) - std::max(a0.X, a1.X) > kEps ||
      std::min(a0.Y, a1.Y) - std::max(b0.Y, b1.Y) > kEps || std::min(b0.Y, b1.Y) - std::max(a0.Y, a1.Y) > kEps)
    return 0;
  if (degenerate) {
    const int d = (Near(a0, a1, t) ? kOvlFirstDegenerate : 0) | (Near(b0, b1, t) ? kOvlSecondDegenerate : 0);
    if (d == kOvlFirstDegenerate) {
      // The kinds are sums of the header's bits. 0x95 is 0x80 + 0x10 + 4 + 1: both ends of A lie
      // on B's first end, A is a point, and there is one common point.
      if (Near(a1, b0, t)) return *p1 = b0, 0x95;
      if (Near(a1, b1, t)) return *p1 = b1, 0x65;
      if (OffSegment(a0, b0, b1, t)) return 4;
      return *p1 = a0, 5;
    }
    if (d == kOvlSecondDegenerate) {
      if (Near(b1, a0, t)) return *p1 = a0, 0x59;
      if (Near(b1, a1, t)) return *p1 = a1, 0xA9;
      if (OffSegment(b0, a0, a1, t)) return 8;
      return *p1 = b0, 5;
    }
    if (d == (kOvlFirstDegenerate | kOvlSecondDegenerate)) {
      if (Near(a0, b0, t)) return *p1 = a0, 0xFD;
      return 12;
    }
  }
  if (Near(a0, b0, t)) {
    // Both pairs of ends coincide, so the whole segment is common: 0x10 + 0x20 + 2. The opposite
    // direction gives 0x40 + 0x80 + 2 below.
    if (Near(a1, b1, t)) return *p1 = a0, *p2 = a1, 0x32;
    return OvlGetCrossPointRealCut(kOvlA0B0, &a0, &a1, &b0, &b1, p1, p2);
  }
  if (Near(a1, b1, t)) return OvlGetCrossPointRealCut(kOvlA1B1, &a0, &a1, &b0, &b1, p1, p2);
  if (Near(a0, b1, t)) {
    if (Near(a1, b0, t)) return *p1 = a0, *p2 = a1, 0xC2;
    return OvlGetCrossPointRealCut(kOvlA0B1, &a0, &a1, &b0, &b1, p1, p2);
  }
  if (Near(a1, b0, t)) return OvlGetCrossPointRealCut(kOvlA1B0, &a0, &a1, &b0, &b1, p1, p2);
  return OvlGetCrossPointRealCut(0, &a0, &a1, &b0, &b1, p1, p2);
}

// The plane measure's distance from a line (its special cases, and the
// line taken relative to A so that it holds where maps lie).
double OvlDistance(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b) {
  TMEASUREDATA side;
  return tms::Distance(&side, p, a, b);
}

double OvlDistance2(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b) {
  const double d = OvlDistance(p, a, b);
  return d * d;
}

int OvlSeekNearPointOnLine(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b, DOUBLEPOINT* out) {
  if (!p || !a || !b || !out) return 0;
  if (Near(*p, *a, kEps)) return *out = *a, 1;
  if (Near(*p, *b, kEps)) return *out = *b, 1;
  if (Near(*a, *b, kEps)) return *out = *a, 1;
  const bool dx = std::fabs(a->X - b->X) >= kEps, dy = std::fabs(a->Y - b->Y) >= kEps;
  if (dx && dy) {
    const double k = (a->Y - b->Y) / (a->X - b->X), c = a->Y - a->X * k;
    // The line is met by the perpendicular through P, whose slope is -1 / k. For the line
    // (0,0)-(4,4) and P (4,0): (4 / 1 + 0 - 0) / (1 + 1) = 2, so the foot is (2,2). Level and
    // upright lines are split off because k or 1 / k would not exist.
    out->X = (p->X / k + p->Y - c) / (1 / k + k);
    out->Y = out->X * k + c;
  } else if (dx) {
    *out = {p->X, a->Y};
  } else {
    *out = {a->X, p->Y};
  }
  return 1;
}

int OvlCrossTestFrame(const DOUBLEPOINT* a, const DOUBLEPOINT* b, const DFRAME* f, double t) {
  if (!a || !b || !f) return 0;
  const DOUBLEPOINT sides[4][2] = {{{f->X1, f->Y1}, {f->X2, f->Y1}},
                                   {{f->X2, f->Y2}, {f->X2, f->Y1}},
                                   {{f->X2, f->Y2}, {f->X1, f->Y2}},
                                   {{f->X1, f->Y1}, {f->X1, f->Y2}}};
  DOUBLEPOINT p1{}, p2{};
  // The mask drops the bits of coinciding and degenerate ends, so kinds 4, 8 and 12 (a point away
  // from the side) do not count, while 5 does.
  for (const auto& s : sides)
    if (OvlGetCrossPoint(&s[0], &s[1], a, b, &p1, &p2, t, 1) & kOvlMeetMask) return 1;
  return 0;
}

}  // namespace kst
