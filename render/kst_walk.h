// The segment walk shared by the line walkers: pixels of a segment visited
// from its left (x-major) or upper (y-major) end with an error term, both
// ends included, cut to a clip window in closed form so that a segment of
// any length costs only its visible pixels. Targets give a cursor over
// their memory and step it by pointer arithmetic.
#ifndef KST_RENDER_WALK_H
#define KST_RENDER_WALK_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kst::walk {

using i64 = int64_t;
using i128 = __int128;

// Clip window: x in [X0, X1), y in [Y0, Y1).
struct Window {
  i64 X0, Y0, X1, Y1;
  bool Inside(i64 x, i64 y) const { return x >= X0 && x < X1 && y >= Y0 && y < Y1; }
};

// floor(a / b) and ceil(a / b) for b > 0.
inline i128 FloorDiv(i128 a, i128 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline i128 CeilDiv(i128 a, i128 b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// floor(k * m / d) and ceil(k * m / d) for k >= 0, m >= 0, d > 0: in 64
// bits when the product fits, which is every case but huge coordinates.
inline i64 MulDivFloor(i64 k, i64 m, i64 d) {
  if (k == 0) return 0;
  if (k < (i64(1) << 31) && m < (i64(1) << 31)) return k * m / d;
  return static_cast<i64>(static_cast<i128>(k) * m / d);
}
inline i64 MulDivCeil(i64 k, i64 m, i64 d) {
  if (k == 0) return 0;
  if (k < (i64(1) << 31) && m < (i64(1) << 31)) return (k * m + d - 1) / d;
  return static_cast<i64>(CeilDiv(static_cast<i128>(k) * m, d));
}

// The range of steps k (0..n-1) with lo <= floor(k * minor / major) * sign
// + base <= hi, intersected with [*kLo, *kHi].
inline void CutMinor(i64 base, int sign, i64 minor, i64 major, i64 lo, i64 hi, i64* kLo, i64* kHi) {
  i64 a, b;  // bounds of f(k) = floor(k * minor / major)
  if (sign > 0) {
    a = lo - base, b = hi - base;
  } else if (sign < 0) {
    a = base - hi, b = base - lo;
  } else {
    if (base < lo || base > hi) *kHi = *kLo - 1;
    return;
  }
  if (b < 0) {
    *kHi = *kLo - 1;
    return;
  }
  if (a > 0) *kLo = std::max<i64>(*kLo, static_cast<i64>(CeilDiv(static_cast<i128>(a) * major, minor)));
  i128 last = CeilDiv(static_cast<i128>(b + 1) * major, minor) - 1;
  if (last < *kHi) *kHi = static_cast<i64>(last);
}

// The stepping of one walk from step kLo to kHi: the major step after
// every pixel, the minor step when the error term runs out.
template <class Cursor, class Act, class Major, class Minor>
inline void Steps(Cursor c, i64 kLo, i64 kHi, i64 cMajor, i64 cMinor, i64 e, Major&& major, Minor&& minor, Act& act) {
  for (i64 k = kLo;; ++k) {
    act(c);
    if (k == kHi) break;
    e -= cMinor;
    major(c);
    if (e <= 0) {
      e += cMajor;
      minor(c);
    }
  }
}

// The steps of the walk of (x1, y1) -> (x2, y2): it starts from the left end
// (x-major) or the upper end (y-major) and takes steps kLo..kHi.
struct SegmentSteps {
  bool xMajor;
  i64 xs, ys;
  int sMinor;
  i64 cMajor, cMinor, major0, minor0, kLo, kHi;
  SegmentSteps(i64 x1, i64 y1, i64 x2, i64 y2) {
    const i64 dx = x2 - x1, dy = y2 - y1;
    const i64 cx = (dx < 0 ? -dx : dx) + 1, cy = (dy < 0 ? -dy : dy) + 1;
    xMajor = cx > cy;
    const bool flip = xMajor ? dx < 0 : dy < 0;
    xs = flip ? x2 : x1, ys = flip ? y2 : y1;
    const i64 minorDelta = xMajor ? dy : dx;
    sMinor = (minorDelta > 0 ? 1 : (minorDelta < 0 ? -1 : 0)) * (flip ? -1 : 1);
    cMajor = xMajor ? cx : cy, cMinor = xMajor ? cy : cx;
    major0 = xMajor ? xs : ys, minor0 = xMajor ? ys : xs;
    kLo = 0, kHi = cMajor - 1;
  }
  // Keeps the steps whose pixels lie in the window; false when none does.
  bool Cut(const Window& w) {
    const i64 lo = xMajor ? w.X0 : w.Y0, hi = xMajor ? w.X1 : w.Y1;
    kLo = std::max<i64>(kLo, lo - major0);
    kHi = std::min<i64>(kHi, hi - 1 - major0);
    if (kLo > kHi) return false;
    CutMinor(minor0, sMinor, cMinor, cMajor, xMajor ? w.Y0 : w.X0, (xMajor ? w.Y1 : w.X1) - 1, &kLo, &kHi);
    return kLo <= kHi;
  }
};

// Visits the pixels of (x1, y1) -> (x2, y2) that lie in the window, in walk
// order, calling act(cursor). Target: Cursor At(x, y), Right/Left/Up/Down.
template <class Target, class Act>
inline void Segment(Target& t, i64 x1, i64 y1, i64 x2, i64 y2, const Window& w, Act&& act) {
  SegmentSteps s(x1, y1, x2, y2);
  if (!(w.Inside(x1, y1) && w.Inside(x2, y2)) && !s.Cut(w)) return;
  const bool xMajor = s.xMajor;
  const i64 xs = s.xs, ys = s.ys, cMajor = s.cMajor, cMinor = s.cMinor, kLo = s.kLo, kHi = s.kHi;
  const int sMinor = s.sMinor;
  const i64 r = MulDivFloor(kLo, cMinor, cMajor);
  const i64 e = kLo == 0 ? cMajor
                         : static_cast<i64>(cMajor - static_cast<i128>(kLo) * cMinor + static_cast<i128>(r) * cMajor);
  using Cursor = decltype(t.At(0, 0));
  auto none = [](Cursor&) {};
  if (xMajor) {
    Cursor c = t.At(xs + kLo, ys + sMinor * r);
    auto right = [&t](Cursor& c) { t.Right(c); };
    if (sMinor > 0) Steps(c, kLo, kHi, cMajor, cMinor, e, right, [&t](Cursor& c) { t.Down(c); }, act);
    else if (sMinor < 0) Steps(c, kLo, kHi, cMajor, cMinor, e, right, [&t](Cursor& c) { t.Up(c); }, act);
    else Steps(c, kLo, kHi, cMajor, cMinor, e, right, none, act);
  } else {
    Cursor c = t.At(xs + sMinor * r, ys + kLo);
    auto down = [&t](Cursor& c) { t.Down(c); };
    if (sMinor > 0) Steps(c, kLo, kHi, cMajor, cMinor, e, down, [&t](Cursor& c) { t.Right(c); }, act);
    else if (sMinor < 0) Steps(c, kLo, kHi, cMajor, cMinor, e, down, [&t](Cursor& c) { t.Left(c); }, act);
    else Steps(c, kLo, kHi, cMajor, cMinor, e, down, none, act);
  }
}

// A 32-bit picture: pixel (x, y) at top + 4x - y * step.
struct DibTarget {
  uint8_t* top;
  ptrdiff_t step;
  using Cursor = uint32_t*;
  Cursor At(i64 x, i64 y) const { return reinterpret_cast<uint32_t*>(top + 4 * x - y * step); }
  static void Right(Cursor& c) { ++c; }
  static void Left(Cursor& c) { --c; }
  void Down(Cursor& c) const { c = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(c) - step); }
  void Up(Cursor& c) const { c = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(c) + step); }
};

// A one-bit mask whose column 0 and row 0 lie at picture (ox, oy).
struct MaskTarget {
  uint8_t* bits;
  ptrdiff_t step;
  i64 ox, oy;
  struct Cursor {
    uint32_t* word;
    uint32_t bit;
  };
  Cursor At(i64 x, i64 y) const {
    i64 col = x - ox, row = y - oy;
    return {reinterpret_cast<uint32_t*>(bits - row * step) + col / 32, 0x80000000u >> (col % 32)};
  }
  static void Right(Cursor& c) {
    if (!(c.bit >>= 1)) c.bit = 0x80000000u, ++c.word;
  }
  static void Left(Cursor& c) {
    if (!(c.bit <<= 1)) c.bit = 1, --c.word;
  }
  void Down(Cursor& c) const { c.word = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(c.word) - step); }
  void Up(Cursor& c) const { c.word = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(c.word) + step); }
};

}  // namespace kst::walk

#endif
