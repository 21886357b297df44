/*
 * Tints polygons and lines as if seen through coloured glass, with a brightness and a contrast
 * change. PrepareColor holds the arithmetic for one pixel, and GlassTable runs it once for each
 * channel value. The Met functions blend into the context's DIB, whereas the pmet functions cannot
 * read the picture back and AND a prepared colour onto it through the raster mode. The square
 * variants fill an IMGPOLYGONGLASS with weight 50 and go through the polygon functions. When the
 * context is in inverting mode, a plain shape is drawn instead.
 */
#include "render/kst_glass.h"

#include <algorithm>

#include "platform/kst_raster.h"
#include "render/kst_area_fill.h"
#include "render/kst_device_draw.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_paint_metric.h"

namespace kst {

namespace {
// With this colour PrepareColor skips the mixing and applies brightness and contrast alone.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
// Converts between the two channel orders and keeps green and the top byte: 0x00112233 becomes
// 0x00332211.
inline uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }
}  // namespace

// Transparency is the weight of the glass colour, so 100 replaces the pixel's colour and 0 or less
// leaves the pixel untouched. Channel 200 under glass 100 with weight 25 gives 175; brightness 20
// adds 80 * 20 / 100 = 16, giving 191; contrast 50 adds 31, giving 222.
void PrepareColor(uint32_t* pixel, const IMGPOLYGONGLASS* glass, int alpha) {
  if (!pixel || !glass) return;
  const int32_t t = glass->Transparency;
  if (t <= 0) return;
  uint32_t p = *pixel, out = p & 0xFF000000u;
  const bool none = glass->Color == kNoColour;
  // Stored records may hold any value: beyond 100 % the change is full.
  const int32_t bright = std::clamp(glass->Bright, -100, 100), contrast = std::clamp(glass->Contrast, -100, 100);
  for (int sh = 0; sh < 24; sh += 8) {
    int32_t c = (p >> sh) & 0xFF;
    if (!none) {
      int32_t g = (glass->Color >> sh) & 0xFF;
      c = t >= 100 ? g : (c * (100 - t) + g * t) / 100;
    }
    // Positive brightness closes that percentage of the gap to 255; negative brightness takes it
    // off the value, so -100 gives black.
    c = c + (bright > 0 ? 255 - c : c) * bright / 100;
    // Contrast moves the value away from 128, or toward it when negative; -100 gives 128 for every
    // input.
    c = c - (128 - c) * contrast / 100;
    out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << sh;
  }
  // The weight becomes the alpha byte, 50 giving 127; without the request the pixel keeps its own
  // top byte.
  if (alpha == 1) out = (out & 0xFFFFFFu) | static_cast<uint32_t>(std::min(t, 100) * 255 / 100) << 24;
  *pixel = out;
}

// Each channel is computed without regard to the others, so grey inputs fill all three tables in
// one pass. Entries stay at their bit positions and can be joined with OR. The alpha byte depends
// only on the weight, so one value serves the whole table.
GlassTable::GlassTable(const IMGPOLYGONGLASS& glass, int alpha) : alpha_(alpha == 1) {
  for (uint32_t c = 0; c < 256; ++c) {
    uint32_t p = c | c << 8 | c << 16;
    PrepareColor(&p, &glass, 1);
    b_[c] = p & 0xFF;
    g_[c] = p & 0xFF00;
    r_[c] = p & 0xFF0000;
    alphaByte_ = p & 0xFF000000u;
  }
}

int MetPolygonGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGPOLYGONGLASS* glass, float scale) {
  if (!metric || !data || !glass) return 0;
  if (xwGetROPMode(metric->GetCurrentDC()) == kR2Not) {
    IMGSQUARE square{glass->Color};
    return pmetSquare(metric, data, &square, scale);
  }
  // Blending needs the picture's pixels, so without an active DIB nothing is drawn and the result
  // is 0.
  if (!metric->Dib().IsActive()) return 0;
  uint32_t colour = SignColour(data, glass->Color, true);
  // The screen colour of "none" is white: the glass then always has a colour.
  IMGPOLYGONGLASS g{metric->GetScreenColor(colour) & 0xFFFFFFu, std::clamp(glass->Bright, -100, 100),
                    std::clamp(glass->Contrast, -100, 100), glass->Transparency};
  SQUAREVISUAL v;
  if (!ScreenSquareVisual(metric, &v)) return 0;
  // The span routine is tried first; only when it returns zero is the shape built as an image and
  // blended from there.
  if (!SquareGlassSpans(metric, &v, data, &g, 0)) {
    SquareImage(&v, data);
    SquareGlassVisual(metric, &v, &g, 0);
  }
  return 1;
}

int MetSquareGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREGLASS* glass, float scale) {
  if (!metric || !glass) return 0;
  if (xwGetROPMode(metric->GetCurrentDC()) == kR2Not) {
    IMGSQUARE square{kNoColour};
    return pmetSquare(metric, data, &square, scale);
  }
  IMGPOLYGONGLASS g{kNoColour, glass->Bright, glass->Contrast, 50};
  return MetPolygonGlass(metric, data, &g, scale);
}

int MetSquareToneGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGTONEGLASS* glass, float scale) {
  if (!metric || !glass) return 0;
  if (xwGetROPMode(metric->GetCurrentDC()) == kR2Not) {
    IMGSQUARE square{glass->Color};
    return pmetSquare(metric, data, &square, scale);
  }
  IMGPOLYGONGLASS g{glass->Color, glass->Bright, glass->Contrast, 50};
  return MetPolygonGlass(metric, data, &g, scale);
}

// Devices: the print-parameters rule (opaque white for a 100 % bright
// glass) and the bitmap-copy capability belong to the device paint context
// and are not kept by it; every device here can copy bitmaps.
int pmetPolygonGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGPOLYGONGLASS* glass, float) {
  if (!metric || !data || !glass) return 0;
  uint32_t colour = SignColour(data, glass->Color, true);
  COLORREF p = SwapRedBlue(metric->GetScreenColor(colour)) & 0xFFFFFFu;
  HDC dc = metric->GetCurrentDC();
  // From 99 the glass hides what is below, so its plain colour is painted and brightness and
  // contrast play no part.
  if (xwGetROPMode(dc) == kR2Not || glass->Transparency >= 99) {
    IMGSQUARE square{p};
    DeviceSquare(metric, data, &square, 100, 0);
    return 1;
  }
  uint32_t white = 0xFFFFFF;
  IMGPOLYGONGLASS g{p, glass->Bright, glass->Contrast, glass->Transparency};
  int vt = metric->GetVisualType();
  // White seen through the glass becomes the mask. Red glass (0x0000FF) of weight 50 gives
  // 0x7F7FFF; ANDed by kR2MaskPen, white paper takes that colour and black stays black. Weight 0
  // leaves the mask white, which changes nothing.
  PrepareColor(&white, &g, metric->GetOutTextWithAlpha() && vt >= 6 && vt <= 14 ? 1 : 0);
  xwSetROPMode(dc, kR2MaskPen);
  IMGSQUARE square{white & 0xFFFFFFu};
  DeviceSquare(metric, data, &square, glass->Transparency, 0);
  // The context is left in copy mode, not in the mode found on entry.
  xwSetROPMode(dc, kR2CopyPen);
  return 1;
}

int pmetSquareGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREGLASS* glass, float scale) {
  if (!glass) return 0;
  IMGPOLYGONGLASS g{kNoColour, glass->Bright, glass->Contrast, 50};
  return pmetPolygonGlass(metric, data, &g, scale);
}

int pmetSquareToneGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGTONEGLASS* glass, float scale) {
  if (!glass) return 0;
  IMGPOLYGONGLASS g{glass->Color, glass->Bright, glass->Contrast, 50};
  return pmetPolygonGlass(metric, data, &g, scale);
}

int pmetLineGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEGLASS* line, float scale) {
  if (!metric || !data || !line) return 0;
  // The limit keeps the cast to int in range for huge thicknesses or scales.
  float thick = std::min(static_cast<float>(line->Thick) * scale, 2.0e9f);
  int w = metric->Metric2Device(static_cast<int>(thick));
  uint32_t v = SignColour(data, line->Color, false);
  HDC dc = metric->GetCurrentDC();
  if (xwGetROPMode(dc) == kR2Not) {
    IMGLINE device{metric->GetPrintColor(v), static_cast<uint32_t>(w)};
    DeviceLine(metric, data, &device, w, 100);
    return 1;
  }
  uint32_t white = 0xFFFFFF;
  IMGPOLYGONGLASS g{SwapRedBlue(metric->GetScreenColor(v)) & 0xFFFFFFu, line->Bright, line->Contrast,
                    line->Transparency};
  PrepareColor(&white, &g, 0);
  // From 96 the line overwrites the picture instead of being ANDed with it, but still in the
  // prepared colour, so brightness and contrast count here too.
  xwSetROPMode(dc, line->Transparency >= 96 ? kR2CopyPen : kR2MaskPen);
  IMGLINE device{white & 0xFFFFFFu, static_cast<uint32_t>(w)};
  DeviceLine(metric, data, &device, w, line->Transparency);
  xwSetROPMode(dc, kR2CopyPen);
  return 1;
}

}  // namespace kst
