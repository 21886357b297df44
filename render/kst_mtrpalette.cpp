/*
 * Computes height colours as integer-stepped ramps and loads them into the TBaseColors member,
 * which also holds the count and style. MakePalette reads both from there, picks one of the static
 * ramps, fills a local array and hands it over; the constructor and a changed style end in it,
 * while a new count waits for the next build.
 */
#include "render/kst_mtrpalette.h"

#include <algorithm>
#include <cstdint>

namespace kst {

namespace {

// One component: step x index + base in double precision, truncated toward
// zero, kept as one byte.
inline uint32_t Component(int step, int index, int base) {
  const double v = double(step) * double(index) + double(base);
  return uint32_t(uint8_t(int(v)));
}

inline COLORREF Rgb(uint32_t r, uint32_t g, uint32_t b) { return COLORREF(r | (g << 8) | (b << 16)); }

}  // namespace

TMtrPalette::TMtrPalette() {
  colours_.SetColorCount(32);
  colours_.SetColorStyle(1);
  MakePalette();
}

int TMtrPalette::Count(int count) {
  return colours_.SetColorCount(std::clamp(count, 1, int(TBaseColors::kMaxColors)));
}

void TMtrPalette::Style(int style) {
  if (style == colours_.GetColorStyle()) return;
  colours_.SetColorStyle(style);
  MakePalette();
}

int TMtrPalette::ReliefRamp(int n, COLORREF* out) {
  if (!out || n < 1) return 0;
  n = std::min(n, int(TBaseColors::kMaxColors));
  // A quarter of the colours goes to each of the first two runs and the rest to the third: n = 32
  // gives 8, 8 and 16, with red stepping by 12, 12 and -6. Below 4 the divisor q is held at 1,
  // since n / 4 would be 0.
  int q = n / 4;
  if (n < 4) q = 1;
  const int rs = 96 / q, gs1 = 144 / q, bs = -48 / q, gs2 = 64 / q;
  int m = n - 2 * q;
  if (m < 1) m = 1;
  const int rs3 = -96 / m, gs3 = -224 / m;
  // The three runs give 2q + m colours (3 for n below 4); only n are kept.
  COLORREF ramp[TBaseColors::kMaxColors + 3];
  int k = 0;
  for (int i = 0; i < q; ++i) ramp[k++] = Rgb(Component(rs, i, 0), Component(gs1, i, 64), Component(bs, i, 48));
  for (int i = 0; i < q; ++i) ramp[k++] = Rgb(Component(rs, i, 160), Component(gs2, i, 192), 0);
  for (int i = 0; i < m; ++i) ramp[k++] = Rgb(Component(rs3, i, 240), Component(gs3, i, 224), 0);
  const int written = std::min(n, k);
  std::copy(ramp, ramp + written, out);
  return written;
}

int TMtrPalette::GreyRamp(int n, COLORREF* out) {
  if (!out || n < 1) return 0;
  n = std::min(n, int(TBaseColors::kMaxColors));
  for (int i = 0; i < n; ++i) {
    // Grey runs from 64 to below 192: n = 4 gives 64, 96, 128, 160.
    const uint32_t v = uint32_t((128 * i) / n + 64);
    out[i] = Rgb(v, v, v);
  }
  return n;
}

int TMtrPalette::MakePalette() {
  const int n = std::clamp(colours_.GetColorCount(), 1, int(TBaseColors::kMaxColors));
  COLORREF ramp[TBaseColors::kMaxColors] = {};
  const int made = colours_.GetColorStyle() == 0 ? GreyRamp(n, ramp) : ReliefRamp(n, ramp);
  // Loading keeps the style but resets brightness and contrast.
  const int style = colours_.GetColorStyle();
  const int loaded = colours_.InitBaseColors(ramp, made);
  colours_.SetColorStyle(style);
  return loaded;
}

}  // namespace kst
