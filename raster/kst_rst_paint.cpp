// The block painters: the picture pixels one decoded raster block covers,
// nearest-element sampling stepped by the elements per pixel, with the
// shading pattern, the visible-element bits and the raster's mask.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "foundation/kst_colors.h"
#include "raster/kst_rst.h"
#include "raster/kst_rst_show.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

inline int Clamp(int64_t k, int n) { return k < 0 ? 0 : k >= n ? n - 1 : int(k); }

inline uint32_t SwapRB(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

// One block's window in the picture, cut to the picture itself: rows x
// from xs down to xe + 1 and columns y from ys to ye - 1, every pixel of
// it inside the target.
struct Window {
  int64_t xTop = 0, xBottom = 0;  // xs .. xe + 1 after the cut (xTop >= xBottom when any)
  int64_t yLeft = 0, yRight = 0;  // ys .. ye - 1 after the cut
  bool empty = true;
};

Window CutWindow(const RMFSHOWSTATE& s) {
  Window w;
  const RMFSHOWVIEW& v = *s.View;
  const DIBCONTEXT& t = *s.Target;
  if (!t.Top || t.Bytes != 4 || t.Stride == 0 || t.Rows <= 0) return w;
  // Rows Xmax - x in 0..Rows-1, columns y - Ymin in 0..width-1.
  const int64_t lowRow = std::max<int64_t>(int64_t(v.Xmax) - t.Rows + 1, int64_t(s.xe) + 1);
  const int64_t highRow = std::min<int64_t>(v.Xmax, s.xs);
  const int64_t widthPixels = RstPictureWidth(t);
  const int64_t lowCol = std::max<int64_t>(v.Ymin, s.ys);
  const int64_t highCol = std::min<int64_t>(int64_t(v.Ymin) + widthPixels - 1, int64_t(s.ye) - 1);
  if (highRow < lowRow || highCol < lowCol) return w;
  w.xTop = highRow, w.xBottom = lowRow, w.yLeft = lowCol, w.yRight = highCol;
  w.empty = false;
  return w;
}

inline uint8_t* PixelAt(const RMFSHOWSTATE& s, int64_t x, int64_t y) {
  const RMFSHOWVIEW& v = *s.View;
  return s.Target->Top - (int64_t(v.Xmax) - x) * s.Target->Stride + (y - v.Ymin) * 4;
}

// Element row of picture row x; a position that misses a whole element by
// the rounding error of the scale counts as that element.
inline int RowOf(const RMFSHOWSTATE& s, int64_t x) {
  return Clamp(int64_t(std::trunc(s.r0 + double(s.xs - x) * s.View->eX + kRstWhole)), s.H);
}

// Element column of picture column y, the same way.
inline int ColumnOf(const RMFSHOWSTATE& s, int64_t y) {
  return Clamp(int64_t(std::trunc(s.c0 + double(y - s.ys) * s.View->eY + kRstWhole)), s.W);
}

inline bool ShadeRow(const RMFSHOWSTATE& s, int64_t x) {
  if (s.ShadeSize <= 0) return true;
  const int64_t m = s.ShadeSize;
  return s.Shade[((-x) % m + m) % m] != 0;
}

inline bool ShadeBit(const RMFSHOWSTATE& s, int64_t x, int64_t y) {
  if (s.ShadeSize <= 0) return true;
  const int64_t m = s.ShadeSize;
  const uint8_t byte = s.Shade[((-x) % m + m) % m];
  return (byte >> ((y % m + m) % m)) & 1;
}

inline bool BitMaskOn(const RMFSHOWSTATE& s, int r, int c) {
  if (s.BitMaskMode != 2 || !s.BitMask) return true;
  const int64_t k = int64_t(r) * s.Pitch + c;
  return (s.BitMask[k / 32] >> (31 - k % 32)) & 1;
}

// The inside flags of the block's element rows by the raster's mask (one
// row per entry; an empty entry: the row is drawn whole).
struct MaskRows {
  std::vector<std::vector<uint8_t>> rows;
  bool on = false;
  bool Inside(int r, int c) const {
    if (!on || size_t(r) >= rows.size() || rows[size_t(r)].empty()) return true;
    return rows[size_t(r)][size_t(c)] != 0;
  }
};

MaskRows BuildMaskRows(const RMFSHOWSTATE& s) {
  MaskRows m;
  const RMFSHOWVIEW& v = *s.View;
  if (!v.ByMask) return m;
  m.on = true;
  m.rows.resize(size_t(s.H));
  for (int r = 0; r < s.H; ++r) {
    const int64_t global = int64_t(r) + int64_t(s.Row) * v.BlockHeight - v.MaskFirstRow;
    if (global < 0 || size_t(global) >= v.MaskRows.size() || !v.MaskKnown[size_t(global)]) continue;
    const std::vector<int32_t>& points = v.MaskRows[size_t(global)];
    std::vector<uint8_t>& flags = m.rows[size_t(r)];
    flags.assign(size_t(s.W), 0);
    const int64_t first = int64_t(s.Column) * v.BlockWidth;
    // Element j is inside when an odd number of points x satisfy x <= j,
    // a point at the last column counting as the width.
    for (int c = 0; c < s.W; ++c) {
      const int64_t j = first + c;
      int odd = 0;
      for (int32_t x : points) {
        const int64_t p = x == v.MaskWidth - 1 ? v.MaskWidth : x;
        if (p <= j) odd ^= 1;
      }
      flags[size_t(c)] = uint8_t(odd);
    }
  }
  return m;
}

inline uint32_t ElementOf(const uint8_t* b, int bits, int w, int r, int c) {
  const int64_t k = int64_t(r) * w + c;
  switch (bits) {
    case 1: return (b[k / 8] >> (7 - k % 8)) & 1;
    case 4: return k % 2 == 0 ? b[k / 2] & 0x0F : b[k / 2] >> 4;
    case 8: return b[k];
    case 16: return uint32_t(b[2 * k]) | uint32_t(b[2 * k + 1]) << 8;
    case 24: return uint32_t(b[3 * k + 2]) | uint32_t(b[3 * k + 1]) << 8 | uint32_t(b[3 * k]) << 16;
    case 32: return uint32_t(b[4 * k + 2]) | uint32_t(b[4 * k + 1]) << 8 | uint32_t(b[4 * k]) << 16;
  }
  return 0;
}

// The colour value 0x00BBGGRR of a 16-bit element.
inline uint32_t Colour16(uint32_t e) {
  return ((e >> 10) & 0x1F) << 3 | (((e >> 5) & 0x1F) << 3) << 8 | ((e & 0x1F) << 3) << 16;
}

inline uint32_t ColourFunction(const RMFSHOWVIEW& v, uint32_t c) {
  if (!v.CurveReady) return v.Colors->GetColorFunction(c);
  return uint32_t(v.Curve[c & 0xFF]) | uint32_t(v.Curve[(c >> 8) & 0xFF]) << 8 | uint32_t(v.Curve[(c >> 16) & 0xFF]) << 16;
}

// The element column of each picture column of the window, computed once
// per block rather than once per row. Each column is taken from its own
// product: a 16.16 start and step truncated from c0 and eY would put a
// column that starts on a whole element one element early and drift
// across a wide window.
void WindowColumns(const RMFSHOWSTATE& s, const Window& win, std::vector<int32_t>& columns) {
  columns.resize(size_t(win.yRight - win.yLeft + 1));
  for (size_t k = 0; k < columns.size(); ++k) columns[k] = ColumnOf(s, win.yLeft + int64_t(k));
}

// The first element column when the window's columns are consecutive
// elements (one element a pixel), else -1.
int32_t RunStart(const std::vector<int32_t>& columns) {
  if (columns.empty()) return -1;
  const int32_t first = columns[0];
  for (size_t k = 1; k < columns.size(); ++k)
    if (columns[k] != first + int32_t(k)) return -1;
  return first;
}

bool Ready(const RMFSHOWSTATE& s, const char* block) {
  return block && s.Raster && s.Target && s.View && s.View->Colors && s.W > 0 && s.H > 0 && s.xs - s.xe >= 1;
}

}  // namespace

void RstFillBlockWindow(RMFSHOWSTATE& s, uint32_t pixel) {
  if (!s.Target || !s.View || s.xs - s.xe < 1) return;
  const Window win = CutWindow(s);
  if (win.empty) return;
  for (int64_t x = win.xTop; x >= win.xBottom; --x) {
    auto* out = reinterpret_cast<uint32_t*>(PixelAt(s, x, win.yLeft));
    std::fill(out, out + (win.yRight - win.yLeft + 1), pixel);
  }
}

// One table look-up a sample: the loads of the table and the stores
// overlap best in the plain loop (packing eight samples from one 64-bit
// load, or gathering them with vector loads, is slower).
void RstPaletteRun(const uint8_t* e, const uint32_t* colours, uint32_t* out, size_t n) {
  for (size_t k = 0; k < n; ++k) out[k] = colours[e[k]];
}

bool RstGreyRamp(const uint32_t* colours, uint32_t* high) {
  const uint32_t top = colours[0] & 0xFF000000u;
  for (uint32_t v = 0; v < 256; ++v)
    if (colours[v] != (v * 0x010101u | top)) return false;
  *high = top;
  return true;
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// Sixteen samples from one load spread over both halves of the register,
// each byte shuffled into the three colour bytes of its pixel: two
// shuffles, two ORs and two stores for sixteen pixels.
__attribute__((target("avx2"))) void GreyRunAvx2(const uint8_t* e, uint32_t high, uint32_t* out, size_t n) {
  const __m256i first = _mm256_setr_epi8(0, 0, 0, -128, 1, 1, 1, -128, 2, 2, 2, -128, 3, 3, 3, -128,  //
                                         4, 4, 4, -128, 5, 5, 5, -128, 6, 6, 6, -128, 7, 7, 7, -128);
  const __m256i second = _mm256_add_epi8(first, _mm256_setr_epi8(8, 8, 8, 0, 8, 8, 8, 0, 8, 8, 8, 0, 8, 8, 8, 0,  //
                                                                  8, 8, 8, 0, 8, 8, 8, 0, 8, 8, 8, 0, 8, 8, 8, 0));
  const __m256i top = _mm256_set1_epi32(int(high));
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    const __m256i v = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e + k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_or_si256(_mm256_shuffle_epi8(v, first), top));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 8), _mm256_or_si256(_mm256_shuffle_epi8(v, second), top));
  }
  for (; k < n; ++k) {
    const uint32_t v = e[k];
    out[k] = v | v << 8 | v << 16 | high;
  }
}

const bool haveAvx2 = __builtin_cpu_supports("avx2");

}  // namespace
#endif

void RstGreyRun(const uint8_t* e, uint32_t high, uint32_t* out, size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (haveAvx2) return GreyRunAvx2(e, high, out, n);
#endif
  // No table: the compiler widens sixteen samples a step.
  for (size_t k = 0; k < n; ++k) {
    const uint32_t v = e[k];
    out[k] = v | v << 8 | v << 16 | high;
  }
}

void RstColourRun(const uint8_t* e, int step, uint32_t invert, uint32_t alpha, uint32_t* out, size_t n) {
  size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Whole words: four 3-byte elements from three loads, or one 4-byte
    // element a load, never reading past the last element.
    if (step == 3) {
      for (; k + 4 <= n; k += 4, e += 12) {
        uint32_t a, b, c;
        std::memcpy(&a, e, 4);
        std::memcpy(&b, e + 4, 4);
        std::memcpy(&c, e + 8, 4);
        out[k] = ((a & 0xFFFFFF) ^ invert) | alpha;
        out[k + 1] = (((a >> 24 | b << 8) & 0xFFFFFF) ^ invert) | alpha;
        out[k + 2] = (((b >> 16 | c << 16) & 0xFFFFFF) ^ invert) | alpha;
        out[k + 3] = ((c >> 8) ^ invert) | alpha;
      }
    } else if (step == 4) {
      for (; k < n; ++k, e += 4) {
        uint32_t a;
        std::memcpy(&a, e, 4);
        out[k] = ((a & 0xFFFFFF) ^ invert) | alpha;
      }
    }
  }
  for (; k < n; ++k, e += step)
    out[k] = ((uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16) ^ invert) | alpha;
}

void ShowBlockRstDib256(RMFSHOWSTATE& s, const char* block) {
  if (!Ready(s, block) || s.View->Bits != 8) return;
  const Window win = CutWindow(s);
  if (win.empty) return;
  const RMFSHOWVIEW& v = *s.View;
  const auto* b = reinterpret_cast<const uint8_t*>(block);
  const bool mix = v.Intensity >= 1 && v.Intensity <= 99;
  const MaskRows mask = BuildMaskRows(s);
  const uint32_t alpha = uint32_t(v.Alpha) << 24;
  std::vector<int32_t> columns;
  WindowColumns(s, win, columns);
  const bool plain = s.ShadeSize <= 0 && s.BitMaskMode != 2 && !mask.on && !mix;
  if (s.PaletteOf != s.View) {
    // Once per paint rather than once per block.
    s.PaletteAllShown = 1;
    for (int i = 0; i < 256; ++i) {
      s.Palette[i] = (v.DibPalette[i] & 0xFFFFFF) | alpha;
      if (!v.ColorView[i]) s.PaletteAllShown = 0;
    }
    s.PaletteRamp = RstGreyRamp(s.Palette, &s.PaletteHigh) ? 1 : 0;
    s.PaletteOf = s.View;
  }
  const uint32_t* direct = s.Palette;
  const bool allShown = s.PaletteAllShown != 0;
  const size_t n = columns.size();
  const int32_t run = plain && allShown ? RunStart(columns) : -1;
  const uint32_t high = s.PaletteHigh;
  const bool ramp = run >= 0 && s.PaletteRamp != 0;
  for (int64_t x = win.xTop; x >= win.xBottom; --x) {
    if (!ShadeRow(s, x)) continue;
    const int r = RowOf(s, x);
    const uint8_t* row = b + int64_t(r) * s.W;
    uint8_t* p = PixelAt(s, x, win.yLeft);
    if (run >= 0) {
      // Every colour shown, one element a pixel: a straight palette walk.
      auto* out = reinterpret_cast<uint32_t*>(p);
      if (ramp) RstGreyRun(row + run, high, out, n);
      else RstPaletteRun(row + run, direct, out, n);
      continue;
    }
    if (plain && allShown) {
      auto* out = reinterpret_cast<uint32_t*>(p);
      for (size_t k = 0; k < n; ++k) std::memcpy(out + k, &direct[row[columns[k]]], 4);
      continue;
    }
    if (plain) {
      auto* out = reinterpret_cast<uint32_t*>(p);
      for (size_t k = 0; k < n; ++k) {
        const uint8_t e = row[columns[k]];
        if (v.ColorView[e]) std::memcpy(out + k, &direct[e], 4);
      }
      continue;
    }
    for (size_t k = 0; k < n; ++k, p += 4) {
      const int64_t y = win.yLeft + int64_t(k);
      const int c = columns[k];
      if (!ShadeBit(s, x, y) || !BitMaskOn(s, r, c) || !mask.Inside(r, c)) continue;
      const uint8_t e = row[c];
      if (!v.ColorView[e]) continue;
      if (mix)
        MixedRstColor(p, v.Bright, v.Contrast, v.Intensity, v.DibPalette[e] & 0xFFFFFF);
      else
        std::memcpy(p, &direct[e], 4);
    }
  }
}

void ShowBlockRstDib(RMFSHOWSTATE& s, const char* block) {
  if (!Ready(s, block)) return;
  const RMFSHOWVIEW& v = *s.View;
  const int bits = v.Bits;
  if (bits != 1 && bits != 4 && bits != 16 && bits != 24 && bits != 32) return;
  const Window win = CutWindow(s);
  if (win.empty) return;
  const auto* b = reinterpret_cast<const uint8_t*>(block);
  const bool mix = v.Intensity >= 1 && v.Intensity <= 99;
  const MaskRows mask = BuildMaskRows(s);
  const uint32_t alpha = uint32_t(v.Alpha) << 24;
  std::vector<int32_t> columns;
  WindowColumns(s, win, columns);
  const size_t n = columns.size();
  const bool plain = s.ShadeSize <= 0 && s.BitMaskMode != 2 && !mask.on && !mix && bits >= 24 && !v.TransparentOn;
  // Without brightness or contrast the curve leaves every byte as it is.
  bool sameBytes = plain && v.CurveReady;
  for (int i = 0; sameBytes && i < 256; ++i) sameBytes = v.Curve[i] == i;
  const int32_t run = sameBytes ? RunStart(columns) : -1;
  for (int64_t x = win.xTop; x >= win.xBottom; --x) {
    if (!ShadeRow(s, x)) continue;
    const int r = RowOf(s, x);
    uint8_t* p = PixelAt(s, x, win.yLeft);
    if (sameBytes) {
      // Stored blue, green, red, the picture's byte order, taken as they are.
      const int step = bits / 8;
      const uint8_t* row = b + int64_t(r) * s.W * step;
      const uint32_t invert = v.Negative ? 0xFFFFFFu : 0;
      auto* out = reinterpret_cast<uint32_t*>(p);
      if (run >= 0) {
        RstColourRun(row + int64_t(run) * step, step, invert, alpha, out, n);
      } else {
        for (size_t k = 0; k < n; ++k) {
          const uint8_t* e = row + int64_t(columns[k]) * step;
          const uint32_t pixel = ((uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16) ^ invert) | alpha;
          std::memcpy(out + k, &pixel, 4);
        }
      }
      continue;
    }
    if (plain) {
      // 24 and 32 bits drawn directly: the curve, the negative, the alpha.
      const int step = bits / 8;
      const uint8_t* row = b + int64_t(r) * s.W * step;
      const uint32_t invert = v.Negative ? 0xFFFFFFu : 0;
      auto* out = reinterpret_cast<uint32_t*>(p);
      for (size_t k = 0; k < n; ++k) {
        const uint8_t* e = row + int64_t(columns[k]) * step;
        // Stored blue, green, red: the picture's byte order.
        const uint32_t g = (uint32_t(v.Curve[e[0]]) | uint32_t(v.Curve[e[1]]) << 8 | uint32_t(v.Curve[e[2]]) << 16) ^ invert;
        const uint32_t pixel = g | alpha;
        std::memcpy(out + k, &pixel, 4);
      }
      if (!v.CurveReady) {
        // Without a curve the colours go through the palette's function.
        for (size_t k = 0; k < n; ++k) {
          const uint32_t colour = ElementOf(b, bits, s.W, r, columns[k]);
          uint32_t g = v.Colors->GetColorFunction(colour) ^ invert;
          const uint32_t pixel = ((g >> 16) & 0xFF) | (g & 0xFF00) | (g & 0xFF) << 16 | alpha;
          std::memcpy(out + k, &pixel, 4);
        }
      }
      continue;
    }
    for (size_t k = 0; k < n; ++k, p += 4) {
      const int64_t y = win.yLeft + int64_t(k);
      const int c = columns[k];
      if (!ShadeBit(s, x, y) || !BitMaskOn(s, r, c) || !mask.Inside(r, c)) continue;
      const uint32_t e = ElementOf(b, bits, s.W, r, c);
      if (bits == 1 || bits == 4) {
        int index;
        if (bits == 1) {
          if (int(e) != v.Negative) continue;
          index = 0;
        } else {
          if (!v.ColorView[e]) continue;
          index = int(e);
        }
        const uint32_t entry = v.DibPalette[index];
        if (mix) {
          MixedRstColor(p, v.Bright, v.Contrast, v.Intensity, entry & 0xFFFFFF);
        } else {
          std::memcpy(p, &entry, 4);
        }
        continue;
      }
      // 16, 24 and 32 bits. The transparent colour of a 16-bit raster is
      // kept in 5-5-5: the element is compared in that form.
      const uint32_t colour = bits == 16 ? Colour16(e) : e;
      if (v.TransparentOn && (bits == 16 ? (e & 0x7FFF) == v.Transparent : colour == v.Transparent)) continue;
      if (mix) {
        const uint32_t value = v.Negative ? ~colour & 0xFFFFFF : colour;
        MixedRstColor(p, v.Bright, v.Contrast, v.Intensity, SwapRB(value));
      } else {
        uint32_t g = ColourFunction(v, colour);
        if (v.Negative) g = ~g & 0xFFFFFF;
        const uint32_t pixel = ((g >> 16) & 0xFF) | (g & 0xFF00) | (g & 0xFF) << 16 | alpha;
        std::memcpy(p, &pixel, 4);
      }
    }
  }
}

void ShowBlockRstDevice(RMFSHOWSTATE& s, const char* block) {
  if (!Ready(s, block) || !s.Paint) return;
  const RMFSHOWVIEW& v = *s.View;
  const int bits = v.Bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return;
  // The device's own size bounds the drawing; the window is cut to the
  // clip rectangle.
  const int64_t top = std::min<int64_t>(v.Xmax, s.xs), bottom = std::max<int64_t>(int64_t(v.Xmin) + 1, int64_t(s.xe) + 1);
  const int64_t left = std::max<int64_t>(v.Ymin, s.ys), right = std::min<int64_t>(int64_t(v.Ymax) - 1, int64_t(s.ye) - 1);
  if (top < bottom || right < left) return;
  const auto* b = reinterpret_cast<const uint8_t*>(block);
  const COLORREF alpha = v.Alpha ? 0xFF000000u : 0;
  for (int64_t x = top; x >= bottom; --x) {
    if (!ShadeRow(s, x)) continue;
    const int r = RowOf(s, x);
    for (int64_t y = left; y <= right; ++y) {
      const int c = ColumnOf(s, y);
      if (!ShadeBit(s, x, y) || !BitMaskOn(s, r, c)) continue;
      const uint32_t e = ElementOf(b, bits, s.W, r, c);
      COLORREF colour;
      if (bits == 1) {
        if (int(e) != v.Negative) continue;
        colour = v.DevicePalette[0];
      } else if (bits <= 8) {
        if (!v.ColorView[e]) continue;
        colour = v.DevicePalette[e];
      } else {
        const uint32_t value = bits == 16 ? Colour16(e) : e;
        if (v.TransparentOn && (bits == 16 ? (e & 0x7FFF) == v.Transparent : value == v.Transparent)) continue;
        colour = ColourFunction(v, value);
        if (v.Negative) colour = ~colour & 0xFFFFFF;
      }
      xwSetPixel(s.Paint, int(y - v.Ymin), int(v.Xmax - x), colour | alpha);
    }
  }
}

}  // namespace kst
