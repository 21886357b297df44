/*
 * Reduces the thickness of a line sign to whole pixels and lets that number alone choose between a
 * single-pixel walk, a band and quadrilaterals. The opaque and the glass entry make the same
 * split, and MetLine sends a line to one or the other by the context's transparency. The
 * single-colour entry goes through MetLine as well, while the two widening entries convert a start
 * and an end width and pass both on.
 */
#include "render/kst_line_signs.h"

#include <algorithm>

#include "render/kst_area_fill.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"
#include "render/kst_paint_seams.h"
#include "render/kst_thick_line.h"

namespace kst {

namespace {
// Widths beyond this draw like the whole picture covered; the cap keeps
// products and the quadrilaterals' frames inside integers.
constexpr float kMaxPixels = 1.0e6f;
// 0x112233 becomes 0x332211; the top byte and green stay where they are.
inline uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }
}  // namespace

// The integer division comes first, so part pixels are lost before scaling: 1499 gives 5, and at
// scale 1.5 that is 7.5, cut to 7.
int ScreenThickness(uint32_t micrometres, float scale) {
  float t = static_cast<float>(micrometres / 250);
  if (scale > 0.0001f) t = t * scale;
  return static_cast<int>(std::clamp(t, 0.0f, kMaxPixels));
}

int ImageThickLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, float scale) {
  if (!metric || !data || !line) return 0;
  uint32_t colour = line->Color;
  uint32_t v = 0;
  if (data->Semantic && !(data->Flags & POLYDATA_FIXEDCOLOR) && SemanticColour(data, 31002, &v))
    colour = SwapRedBlue(v) & 0xFFFFFFu;
  int t = ScreenThickness(line->Thick, scale);
  // At scale 1, 499 micrometres give 1 pixel and a plain walk, 1250 give 5 and a band, 1500 give 6
  // and quadrilaterals.
  if (t < 2) {
    XVisualLine(metric).SingleLineImage(data, colour);
  } else if (t <= 5) {
    THICKLINEPARM parm{t, colour};
    XVisualLine(metric).LineThickImage(data, &parm);
  } else {
    THICKLINEPARM parm{t, colour};
    LineThickImage(metric, data, &parm);
  }
  return 1;
}

int MetLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, float scale) {
  if (!metric || !line) return 0;
  // The opaque entry expects a finished pixel value, so the colour is converted here; the glass
  // entry gets it as stored because it converts by itself.
  if (metric->GetTransparent() > 99) {
    IMGLINE screen{metric->GetScreenColor(line->Color), line->Thick};
    return ImageThickLine(metric, data, &screen, scale);
  }
  IMGLINEGLASS glass{line->Color, line->Thick, 0, 0, metric->GetTransparent()};
  return MetThickLineGlass(metric, data, &glass, scale);
}

int MetSingleLine(TPaintMetric* metric, const POLYDATAEX* data, const uint32_t* colour, float) {
  if (!colour) return 0;
  // Thickness 0 comes out as 0 pixels, which both entries draw as a one-pixel line.
  IMGLINE line{*colour, 0};
  return MetLine(metric, data, &line, 1.0f);
}

int MetThickLineGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEGLASS* line, float scale) {
  if (!metric || !data || !line) return 0;
  uint32_t v = line->Color;
  uint32_t s = 0;
  if (data->Semantic && !(data->Flags & POLYDATA_FIXEDCOLOR) && SemanticColour(data, 31002, &s)) v = s;
  IMGPOLYGONGLASS glass{metric->GetScreenColor(v) & 0xFFFFFFu, line->Bright, line->Contrast, line->Transparency};
  int t = ScreenThickness(line->Thick, scale);
  if (t < 2) {
    XVisualLineGlass(metric, glass).SingleLineImage(data);
  } else if (t <= 5) {
    XVisualLineGlass(metric, glass).LineThickImage(data, t);
  } else {
    glass.Color = line->Color;
    XVisualLineGlass(metric, glass).LineSquareImage(data, t);
  }
  return 1;
}

namespace {
// Here the scale is applied before the division, unlike in ScreenThickness: 1499 at scale 1.5 is
// 2248 and gives 8 pixels, not 7.
double WideningPixels(uint32_t micrometres, float scale) {
  float v = std::clamp(static_cast<float>(micrometres) * scale, 0.0f, 2.0e9f);
  return static_cast<double>(static_cast<int64_t>(v) / 250);
}
}  // namespace

int MetThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* line, float scale) {
  if (!metric || !line) return 0;
  ThickenLine(metric, data, line, WideningPixels(line->Thick, scale), WideningPixels(line->ThickEnd, scale));
  return 1;
}

int MetMiddleThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* line, float scale) {
  if (!metric || !line) return 0;
  MiddleThickenLine(metric, data, line, WideningPixels(line->Thick, scale), WideningPixels(line->ThickEnd, scale));
  return 1;
}

}  // namespace kst
