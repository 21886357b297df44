/*
 * Shades an area as a row of one-pixel columns whose colour changes with x. Shade derives three
 * tones from the sign colour, finds the highlight column, cuts each column at the contours with
 * ScanLinePieces and passes the pieces to a callback with their colour. The screen and device
 * entries share that walk and differ in the callback, the width limit and the condition for the
 * part right of the highlight. Colours stay in picture byte order until a callback exchanges red
 * and blue for a record that needs it.
 */
#include "render/kst_gradient.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/kst_device_draw.h"
#include "render/kst_hatch_device.h"
#include "render/kst_line_signs.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"

namespace kst {

namespace {

using i64 = int64_t;

// Its own inverse: bytes 0 and 2 change places, bytes 1 and 3 stay, so 0x00112233 becomes
// 0x00332211.
inline uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

// The three tones of the base colour, byte by byte in picture order.
struct Tones {
  int dark[3], base[3], light[3];
};

// The tone of a column as a picture value: from `a` towards `b` by
// (x - from) / L, per byte, in integer arithmetic.
uint32_t Blend(const int a[3], const int b[3], i64 step, i64 length) {
  uint32_t v = 0;
  for (int k = 0; k < 3; ++k) {
    // Multiplying before dividing keeps the fraction: from 50 to 100 at step 3 of 10 gives 50 +
    // 150 / 10 = 65. The length must not be 0; Shade's width tests see to that.
    const i64 c = a[k] + (static_cast<i64>(b[k]) - a[k]) * step / length;
    v |= static_cast<uint32_t>(std::clamp<i64>(c, 0, 255)) << (8 * k);
  }
  return v;
}

// Draws every column's pieces with draw(piece data, picture colour).
template <class Draw>
void Shade(TPaintMetric* metric, const POLYDATAEX* data, const IMGVECTORGRADIENT* g, bool bothSides, i64 width,
           Draw&& draw) {
  Tones tones;
  const uint32_t screen = metric->GetScreenColor(g->Color);
  for (int k = 0; k < 3; ++k) {
    const int c = static_cast<int>((screen >> (8 * k)) & 0xFF);
    tones.dark[k] = GradientDark(c, g->Intensity);
    tones.base[k] = c;
    tones.light[k] = GradientLight(c, g->Intensity);
  }
  const i64 x1 = data->Border.X1, x2 = data->Border.X2;
  // The highlight column: a frame from 0 to 200 with Position 30 gives trunc(60.5) = 60. The upper
  // bound keeps the double within the 64-bit range before the cast.
  const i64 h = x1 + static_cast<i64>(std::trunc(std::min(static_cast<double>(x2 - x1) * g->Position / 100.0 + 0.5, 4.0e18)));
  // Kept between columns and calls to reuse its memory. It is being iterated while draw runs, so
  // draw must not enter Shade again on the same thread.
  thread_local std::vector<ScanPiece> pieces;
  // Columns from..to; false when the picture's right edge was passed.
  auto columns = [&](i64 from, i64 to, auto&& tone) {
    // Columns left of the picture are skipped, but the tone still counts from the frame's edge, so
    // a partly hidden area keeps its shading.
    for (i64 x = std::max<i64>(from, 0); x <= to; ++x) {
      if (x >= width) return false;
      // A column with too many crossings is left out and the next one is tried.
      if (!ScanLinePieces(data, 0, 0, static_cast<int32_t>(x), false, pieces)) continue;
      const uint32_t colour = tone(x);
      for (const ScanPiece& p : pieces) {
        // The piece record points at these locals, so draw has to finish with it before it
        // returns.
        DRAWPOINT pts[2] = {{static_cast<int32_t>(x), p.From}, {static_cast<int32_t>(x), p.To}};
        int32_t counts[1] = {2};
        POLYDATAEX piece{};
        piece.Points = pts;
        piece.PolyCounts = counts;
        piece.Count = 1;
        piece.Border = FRAME{static_cast<int32_t>(x), p.From, static_cast<int32_t>(x), p.To};
        draw(&piece, colour);
      }
    }
    return true;
  };
  if (h - x1 + 1 < 2) return;  // no first part, and then no second part either
  {
    // At least two columns remain here, so l is 1 or more. With x1 = 0 and h = 60, l and m are 30:
    // columns 0 to 30 run from dark to base, 31 to 60 on to light.
    const i64 l = (h - x1 + 1) / 2, m = x1 + l;
    const bool on = columns(x1, h, [&](i64 x) {
      return x <= m ? Blend(tones.dark, tones.base, x - x1, l) : Blend(tones.base, tones.light, x - m, l);
    });
    if (!on) return;
  }
  if (!bothSides || x2 - h < 2) return;
  // Continuing to x2 = 200: s = 61, l = 70, m = 131, and column 200 is at step 69 of 70, just
  // short of the full dark tone.
  const i64 s = h + 1, l = (x2 - s + 1) / 2, m = s + l;
  columns(s, x2, [&](i64 x) {
    return x <= m ? Blend(tones.light, tones.base, x - s, l) : Blend(tones.base, tones.dark, x - m, l);
  });
}

bool Usable(const POLYDATAEX* data) { return data && data->Points && data->PolyCounts && data->Count >= 1; }

}  // namespace

int GradientDark(int c, int intensity) {
  return static_cast<int>(std::clamp<i64>((100 - static_cast<i64>(intensity)) * c / 100, 0, 255));
}
// For c = 100 and intensity 40 this gives 100 + 140 * 40 / 100 = 156, against a dark tone of 60. A
// byte above 240 is brought down to 240 even at intensity 0.
int GradientLight(int c, int intensity) {
  return static_cast<int>(std::clamp<i64>(c + (240 - static_cast<i64>(c)) * intensity / 100, 0, 240));
}

int VerticalFrameColorShade(TPaintMetric* metric, const POLYDATAEX* data, const IMGVECTORGRADIENT* gradient, float) {
  if (!metric || !Usable(data) || !gradient) return 0;
  PictureView pic;
  if (!ScreenPicture(metric, &pic)) return 0;
  const int transparent = metric->GetTransparent();
  Shade(metric, data, gradient, true, pic.Width, [&](const POLYDATAEX* piece, uint32_t colour) {
    // From 100 percent on the plain line replaces the pixels and takes the picture colour as it
    // is; below that the glass line mixes, and its record holds red and blue the other way round.
    if (transparent > 99) {
      IMGLINE line{colour, 0};
      ImageThickLine(metric, piece, &line, 1.0f);
    } else {
      IMGLINEGLASS glass{SwapRedBlue(colour), 0, 0, 0, transparent};
      MetThickLineGlass(metric, piece, &glass, 1.0f);
    }
  });
  return 1;
}

int pmetVerticalFrameColorShade(TPaintMetric* metric, const POLYDATAEX* data, const IMGVECTORGRADIENT* gradient,
                                float) {
  if (!metric || !Usable(data) || !gradient) return 0;
  HDC dc = metric->GetCurrentDC();
  i64 width = dc ? GetDeviceCaps(dc, kHorzRes) : 0;
  // Without a usable device width the draw size limits the columns, and without that only the
  // frame does.
  if (width <= 0) width = metric->GetDrawSize()[0] > 0 ? metric->GetDrawSize()[0] : INT32_MAX;
  Shade(metric, data, gradient, gradient->Sides >= 2, width, [&](const POLYDATAEX* piece, uint32_t colour) {
    IMGLINE line{SwapRedBlue(colour), 1};
    pmetLine(metric, piece, &line, 1.0f);
  });
  return 1;
}

}  // namespace kst
