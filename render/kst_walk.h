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

// Visits the pixels of (x1, y1) -> (x2, y2) that lie in the window, in walk
// order, calling act(cursor). Target: Cursor At(x, y), Right/Left/Up/Down.
template <class Target, class Act>
inline void Segment(Target& t, i64 x1, i64 y1, i64 x2, i64 y2, const Window& w, Act&& act) {
  i64 dx = x2 - x1, dy = y2 - y1;
  i64 cx = (dx < 0 ? -dx : dx) + 1, cy = (dy < 0 ? -dy : dy) + 1;
  bool inside = w.Inside(x1, y1) && w.Inside(x2, y2);
  if (cx > cy) {
    i64 xs = x1, ys = y1;
    int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    if (dx < 0) xs = x2, ys = y2, sy = -sy;
    i64 kLo = 0, kHi = cx - 1;
    if (!inside) {
      kLo = std::max<i64>(0, w.X0 - xs);
      kHi = std::min<i64>(kHi, w.X1 - 1 - xs);
      if (kLo > kHi) return;
      CutMinor(ys, sy, cy, cx, w.Y0, w.Y1 - 1, &kLo, &kHi);
      if (kLo > kHi) return;
    }
    i64 r = static_cast<i64>(static_cast<i128>(kLo) * cy / cx);
    i64 e = static_cast<i64>(cx - static_cast<i128>(kLo) * cy + static_cast<i128>(r) * cx);
    auto c = t.At(xs + kLo, ys + sy * r);
    for (i64 k = kLo;; ++k) {
      act(c);
      if (k == kHi) break;
      e -= cy;
      t.Right(c);
      if (e <= 0) {
        e += cx;
        if (sy > 0) t.Down(c);
        else t.Up(c);
      }
    }
  } else {
    i64 xs = x1, ys = y1;
    int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    if (dy < 0) xs = x2, ys = y2, sx = -sx;
    i64 kLo = 0, kHi = cy - 1;
    if (!inside) {
      kLo = std::max<i64>(0, w.Y0 - ys);
      kHi = std::min<i64>(kHi, w.Y1 - 1 - ys);
      if (kLo > kHi) return;
      CutMinor(xs, sx, cx, cy, w.X0, w.X1 - 1, &kLo, &kHi);
      if (kLo > kHi) return;
    }
    i64 r = static_cast<i64>(static_cast<i128>(kLo) * cx / cy);
    i64 e = static_cast<i64>(cy - static_cast<i128>(kLo) * cx + static_cast<i128>(r) * cy);
    auto c = t.At(xs + sx * r, ys + kLo);
    for (i64 k = kLo;; ++k) {
      act(c);
      if (k == kHi) break;
      e -= cx;
      t.Down(c);
      if (e <= 0) {
        e += cy;
        if (sx > 0) t.Right(c);
        else if (sx < 0) t.Left(c);
      }
    }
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
