/*
 * Draws dashed polylines straight into a 32-bit picture. DotLineImage sets up a walker on the
 * stack, Polyline goes through the parts and segments and works out how many parallel lines to lay
 * and at which offsets, and Walk draws one such line. Walk cuts the line to the picture, starts
 * its Stepper and Pattern at the first visible pixel and then works run by run. State and Counter
 * carry the dash phase from one segment to the next, so segments have to be walked in order.
 */
#include "render/kst_dot_line.h"

#include <algorithm>

#include "render/kst_glass.h"
#include "render/kst_paint_metric.h"
#include "render/kst_walk.h"

namespace kst {

using walk::i128;
using walk::i64;

void DotPixelGlass::operator()(uint32_t* p) const { PrepareColor(p, &Glass, 0); }

namespace {

// The dash pattern: the state of the next pixel to be visited. A pixel
// toggles the state when the counter has run out, is drawn in a dash and
// takes one from the counter; a length of 0 lasts one pixel.
struct Pattern {
  // A counter of 0 or less means that the next pixel toggles first; a run of length 0 leaves -1
  // behind, not 0.
  int32_t state, counter;
  int32_t len[2];  // gap, dash

  void Toggle() {
    state ^= 1;
    counter = len[state];
  }
  // The counter after `k` more pixels without drawing, in closed form.
  void Advance(i64 k) {
    if (k <= 0) return;
    if (counter > 0) {
      i64 t = std::min<i64>(k, counter);
      counter -= static_cast<int32_t>(t);
      k -= t;
      if (k == 0) return;
    }
    // At the end of a run: whole periods bring back the same state.
    const i64 gap = std::max(len[0], 1), dash = std::max(len[1], 1);
    // With dash 5, gap 3 and 2 pixels left in a dash, k = 20 first uses up those 2; 18 % 8 leaves
    // 2, which go into the gap, so the state is 0 and the counter 1.
    const i64 period = gap + dash;
    if (k >= period) {
      k %= period;
      // The -1 is what walking pixel by pixel would leave. With 0 here, the caller's later +1 for
      // a shared vertex would stretch the empty run by a pixel.
      counter = len[state] == 0 ? -1 : 0;
    }
    while (k > 0) {
      Toggle();
      i64 run = std::max<i64>(counter, 1);
      i64 t = std::min(k, run);
      counter = static_cast<int32_t>(counter - t);
      k -= t;
    }
  }
};

// One segment's stepping from its first point: the major step after every
// pixel and the minor step when the error term runs out, in byte offsets
// from the picture's row 0.
struct Stepper {
  // Between steps e stays within 1..cMajor; it starts at cMajor, so after k steps floor(k * cMinor
  // / cMajor) minor steps have been made.
  ptrdiff_t offset, dMajor, dMinor;
  i64 e, cMajor, cMinor;

  void Step() {
    offset += dMajor;
    e -= cMinor;
    if (e <= 0) e += cMajor, offset += dMinor;
  }
  // `k` steps at once.
  void Skip(i64 k) {
    offset += static_cast<ptrdiff_t>(k) * dMajor;
    i128 t = static_cast<i128>(k) * cMinor - e;
    if (t >= 0) {
      // q is the number of minor steps that bring e back above 0. With cMajor 10, cMinor 4, e 10
      // and k 5, t is 10 and q is 2, leaving e at 10, the same as five calls of Step.
      i64 q = static_cast<i64>(t / cMajor) + 1;
      e += q * cMajor;
      offset += static_cast<ptrdiff_t>(q) * dMinor;
    }
    e -= k * cMinor;
  }
};

inline int Sign(i64 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

template <class Pixel>
XVisualDotWalker<Pixel>::XVisualDotWalker(TPaintMetric* metric) {
  ScreenPicture(metric, &pic_);
  Width = pic_.Width;
  Height = pic_.Height;
}

template <class Pixel>
void XVisualDotWalker<Pixel>::Walk(i64 x1, i64 y1, i64 x2, i64 y2) {
  Pattern pat{State, Counter, {Blank, Dash}};
  const i64 dx = x2 - x1, dy = y2 - y1;
  // Counts include both end pixels. As cMinor never exceeds n, the last step n - 1 lands on minor
  // offset cMinor - 1, which is exactly the end point.
  const i64 cx = (dx < 0 ? -dx : dx) + 1, cy = (dy < 0 ? -dy : dy) + 1;
  const bool xMajor = cx > cy;
  const i64 n = xMajor ? cx : cy;
  const int sx = Sign(dx), sy = Sign(dy);
  const int sMajor = xMajor ? sx : sy, sMinor = xMajor ? sy : sx;
  const i64 cMajor = n, cMinor = xMajor ? cy : cx;
  const i64 major0 = xMajor ? x1 : y1, minor0 = xMajor ? y1 : x1;

  // The visible steps: the picture (never more than the DIB) along both axes.
  const i64 w = std::min<i64>(Width, pic_.Width), h = std::min<i64>(Height, pic_.Height);
  i64 kLo = 0, kHi = n - 1;
  if (!pic_.Top || w <= 0 || h <= 0) {
    kHi = -1;
  } else if (!(x1 >= 0 && x1 < w && y1 >= 0 && y1 < h && x2 >= 0 && x2 < w && y2 >= 0 && y2 < h)) {
    const i64 lo = 0, hi = (xMajor ? w : h) - 1;
    // Turns the picture's range on the major axis into step numbers. A major sign of 0 means a
    // single point, which is either kept or dropped.
    if (sMajor > 0) kLo = std::max(kLo, lo - major0), kHi = std::min(kHi, hi - major0);
    else if (sMajor < 0) kLo = std::max(kLo, major0 - hi), kHi = std::min(kHi, major0 - lo);
    else if (major0 < lo || major0 > hi) kHi = -1;
    if (kLo <= kHi) walk::CutMinor(minor0, sMinor, cMinor, cMajor, 0, (xMajor ? h : w) - 1, &kLo, &kHi);
  }

  if (kLo <= kHi) {
    // The pixels cut off in front still use up pattern, so the dashes do not shift when a segment
    // is clipped.
    pat.Advance(kLo);
    const i64 r = walk::MulDivFloor(kLo, cMinor, cMajor);
    const i64 x = xMajor ? x1 + sx * kLo : x1 + sx * r;
    const i64 y = xMajor ? y1 + sy * r : y1 + sy * kLo;
    const ptrdiff_t step = pic_.Step;
    // Offsets count from Top, with each picture row further down lying Step bytes lower. The error
    // term is rebuilt for step kLo from the r minor steps already made.
    Stepper s{static_cast<ptrdiff_t>(4 * x - y * step),
              xMajor ? 4 * sMajor : -step * sMajor,
              xMajor ? -step * sMinor : 4 * sMinor,
              static_cast<i64>(cMajor - static_cast<i128>(kLo) * cMinor + static_cast<i128>(r) * cMajor),
              cMajor, cMinor};
    uint8_t* const top = pic_.Top;
    i64 left = kHi - kLo + 1;
    while (left > 0) {
      if (pat.counter <= 0) pat.Toggle();
      const i64 run = std::min<i64>(left, std::max<i64>(pat.counter, 1));
      pat.counter = static_cast<int32_t>(pat.counter - run);
      left -= run;
      if (pat.state) {
        for (i64 j = 0;; ++j) {
          pixel_(reinterpret_cast<uint32_t*>(top + s.offset));
          if (j + 1 == run) break;
          s.Step();
        }
        // The step to the next run is left out after the last visible pixel.
        if (left > 0) s.Step();
      } else if (left > 0) {
        s.Skip(run);
      }
    }
    pat.Advance(n - 1 - kHi);
  } else {
    pat.Advance(n);
  }
  State = pat.state;
  Counter = pat.counter;
}

template <class Pixel>
void XVisualDotWalker<Pixel>::Polyline(const POLYDATAEX* data, Shape shape, int32_t shift) {
  if (!pic_.Top) return;
  const i64 w = Width, h = Height;
  i64 margin = 0;
  if (shape == Shape::Thick) margin = Thick / 2;
  if (shape == Shape::Band) {
    shift = std::clamp(shift, -64, 64);
    Thick = std::clamp(Thick, 1, 128);
    // Walk cuts every line itself, so the margin only decides which segments are skipped and where
    // the pattern restarts.
    margin = std::max<i64>(std::abs(Thick + shift), Thick);
  }
  Margin = static_cast<int32_t>(margin);
  const i64 t = Thick, s = shift;

  auto inside = [&](i64 x, i64 y) { return x - margin >= 0 && x + margin < w && y - margin >= 0 && y + margin < h; };
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t count) {
    if (count < 2) return;
    Restart();
    bool lastInside = false;
    for (int32_t i = 0; i + 1 < count; ++i) {
      const i64 x1 = p[i].X, y1 = p[i].Y, x2 = p[i + 1].X, y2 = p[i + 1].Y;
      X1 = p[i].X, Y1 = p[i].Y, X2 = p[i + 1].X, Y2 = p[i + 1].Y;
      DeltaX = static_cast<int32_t>(std::clamp<i64>(x2 - x1, INT32_MIN, INT32_MAX));
      DeltaY = static_cast<int32_t>(std::clamp<i64>(y2 - y1, INT32_MIN, INT32_MAX));
      const i64 dx = x2 - x1, dy = y2 - y1;
      const i64 cx = (dx < 0 ? -dx : dx) + 1, cy = (dy < 0 ? -dy : dy) + 1;
      CountX = static_cast<int32_t>(std::min<i64>(cx, INT32_MAX));
      CountY = static_cast<int32_t>(std::min<i64>(cy, INT32_MAX));
      // Wholly beyond one edge: not walked, the pattern not advanced.
      if ((x1 + margin < 0 && x2 + margin < 0) || (x1 - margin >= w && x2 - margin >= w) ||
          (y1 + margin < 0 && y2 + margin < 0) || (y1 - margin >= h && y2 - margin >= h)) {
        lastInside = false;
        continue;
      }
      const bool whole = inside(x1, y1) && inside(x2, y2);
      // A partly visible segment carries the pattern on only from a segment wholly inside. A whole
      // segment never directly follows a skipped one, because the vertex they share would have to
      // be both inside and beyond an edge.
      if (!whole && !lastInside) Restart();
      lastInside = whole;
      if (shape == Shape::One) {
        Walk(x1, y1, x2, y2);
        // Gives back the vertex that the next segment draws again. With a dash of 5, a 4-pixel
        // segment leaves 1, raised to 2: the vertex and one new pixel, 5 distinct pixels in all.
        ++Counter;
        continue;
      }
      // Parallel lines: each from the pattern before the segment; the
      // pattern after the segment is the one the last line leaves.
      const int32_t state = State, counter = Counter;
      const bool xMajor = cx > cy;
      // Integer division: counts of 10 and 4 are flat, 10 and 6 are not. Flat segments stack lines
      // along the minor axis; steeper ones shift alternately in x and y, roughly across the
      // segment, and take one line more.
      const bool flat = xMajor ? cx / cy > 1 : cy / cx > 1;
      const bool positive = (dx > 0) == (dy > 0) && dx != 0 && dy != 0;
      i64 lines, ox, oy;
      if (shape == Shape::Thick) {
        // For Thick 4, a flat x-major segment gets y offsets -2 to 1. A diagonal one with dx and
        // dy of the same sign gets (1,-1), (1,0), (0,0), (0,1), (-1,1), centred on the line.
        const i64 hm = margin, q = hm / 2, r = (hm + 1) / 2;
        if (flat) {
          lines = t;
          ox = xMajor ? 0 : -hm;
          oy = xMajor ? -hm : 0;
        } else {
          lines = t + 1;
          if (xMajor) ox = positive ? q : -q, oy = -r;
          else ox = -r, oy = positive ? q : -q;
        }
      } else {
        // The loop below only raises the minor offset, so a band on the negative side starts at
        // its far edge. With Thick 3 and shift 2, a flat segment going right gets y offsets 2 to
        // 4, one going left -5 to -3.
        const i64 a = (t + s + 1) / 2, b = (t + s) / 2, c = s / 2;
        if (flat) {
          lines = t;
          if (xMajor) ox = 0, oy = dx >= 0 ? s : -(t + s);
          else ox = dy > 0 ? -(t + s) : s, oy = 0;
        } else {
          lines = t + 1;
          if (xMajor) {
            if (dx >= 0) ox = positive ? -c : c, oy = c;
            else ox = positive ? b : -b, oy = -a;
          } else {
            if (dy > 0) ox = -a, oy = positive ? b : -b;
            else ox = c, oy = positive ? -c : c;
          }
        }
      }
      for (i64 k = 0; k < lines; ++k) {
        State = state, Counter = counter;
        Walk(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
        if (flat) {
          if (xMajor) ++oy;
          else ++ox;
        } else if (xMajor) {
          if (k % 2 == 0) ++oy;
          else ox += positive ? -1 : 1;
        } else {
          if (k % 2 == 0) ++ox;
          else oy += positive ? -1 : 1;
        }
      }
      ++Counter;
    }
  });
}

template <class Pixel>
void XVisualDotWalker<Pixel>::DotOneImage(const POLYDATAEX* data) {
  Polyline(data, Shape::One, 0);
}

template <class Pixel>
void XVisualDotWalker<Pixel>::DotThickImage(const POLYDATAEX* data) {
  // Needed because a diagonal segment draws Thick + 1 lines and would still show one at thickness
  // 0.
  if (Thick < 1) return;
  Polyline(data, Shape::Thick, 0);
}

template <class Pixel>
void XVisualDotWalker<Pixel>::FloatShiftDotImage(const POLYDATAEX* data, int32_t shift) {
  Polyline(data, Shape::Band, shift);
}

// The header declares these two instantiations extern, and the member bodies are defined here;
// another pixel policy needs its own line in both places.
template class XVisualDotWalker<DotPixelPlain>;
template class XVisualDotWalker<DotPixelGlass>;

void DotLineImage(TPaintMetric* metric, const POLYDATAEX* data, int thickness, int dash, int gap, uint32_t colour) {
  if (!metric || !data) return;
  XVisualDotLine line(metric);
  line.Thick = std::clamp(thickness, 1, 64);
  line.Dash = dash;
  line.Blank = gap;
  line.Color = colour;
  if (line.Thick < 2) line.DotOneImage(data);
  else line.DotThickImage(data);
}

}  // namespace kst
