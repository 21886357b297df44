/*
 * Draws dotted map signs by turning a record's dash, gap and thickness into pixels, choosing a
 * colour and handing the polyline to an opaque or a blending walker. MetDot and MetDotGlass meet
 * in Dots, which picks the walker; DrawDots then picks one-pixel or thick drawing. The combined
 * signs call these entries and the solid line functions in turn, so the later call paints over the
 * earlier one. SideDots scales by its own rules and takes the record's colour without asking the
 * semantics.
 */
#include "render/kst_dot_signs.h"

#include <algorithm>
#include <cmath>

#include "foundation/kst_font_table.h"
#include "render/kst_dot_line.h"
#include "render/kst_line_signs.h"
#include "render/kst_paint_metric.h"
#include "render/kst_paint_seams.h"
#include "render/kst_shift_line.h"

namespace kst {

namespace {

// Widths beyond this many parallel lines cover far more than any picture;
// the cap keeps the walk of a band bounded.
constexpr int32_t kMaxDotThick = 65536;

// Limits the value before the cast, because converting a double outside the int64_t range is
// undefined; fractions are cut toward zero.
int64_t Product(double v) { return static_cast<int64_t>(std::clamp(v, -4294967295.0, 4294967295.0)); }

uint32_t DotColour(const POLYDATAEX* data, uint32_t colour) {
  uint32_t v = 0;
  if (data && data->Semantic && !(data->Flags & POLYDATA_FIXEDCOLOR) && SemanticColour(data, 31002, &v)) return v;
  return colour;
}

// At scale 0.5 a dash of 1000 stays 1000 / 250 = 4 pixels, while a thickness of 1000 becomes 500 /
// 250 = 2.
template <class Walker>
void DrawDots(Walker& w, const POLYDATAEX* data, const IMGDOT& dot, float scale) {
  const float lengths = std::max(scale, 1.0f);
  const float thick = scale > 0.0001f ? scale : 1.0f;
  w.Blank = DotPixels(dot.Blank, lengths);
  w.Dash = DotPixels(dot.Dash, lengths);
  const int64_t t = Product(static_cast<double>(static_cast<float>(dot.Thick) * thick));
  w.Thick = static_cast<int32_t>(std::min<int64_t>(t / 250, kMaxDotThick));
  // 500 is two pixels: a product of 499 takes the one-pixel routine, 500 the thick one with Thick
  // 2.
  if (t < 500) w.DotOneImage(data);
  else w.DotThickImage(data);
}

int Dots(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOT& dot, float scale, const IMGPOLYGONGLASS* own) {
  if (!metric || !data) return 0;
  const uint32_t pixel = metric->GetScreenColor(DotColour(data, dot.Color));
  if (!own && metric->GetTransparent() > 99) {
    XVisualDotLine w(metric);
    w.Color = pixel;
    DrawDots(w, data, dot, scale);
  } else {
    XVisualDotLineGlass w(metric);
    w.Glass = own ? *own : IMGPOLYGONGLASS{pixel, 0, 0, metric->GetTransparent()};
    // The resolved pixel replaces the colour in the caller's glass, which is why MetDotGlass can
    // pass 0 there.
    w.Glass.Color = pixel;
    DrawDots(w, data, dot, scale);
  }
  return 1;
}

// The dotted band beside the solid line of 134 and 145.
int SideDots(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEDOT* record, float scale, bool right) {
  if (!metric || !record) return 0;
  const IMGLINE line = record->Line;
  const IMGDOT dot = record->Dot;
  MetLine(metric, data, &line, scale);
  if (!data) return 1;
  // Divided before scaling, unlike DotPixels: 400 at scale 2 gives 1 and then 2 pixels, where
  // DotPixels gives 800 / 250 = 3.
  int64_t t = static_cast<int32_t>(dot.Thick) / 250, b = static_cast<int32_t>(dot.Blank) / 250,
          d = static_cast<int32_t>(dot.Dash) / 250;
  if (scale > 0.0001f) {
    auto scaled = [scale](int64_t v) { return Product(static_cast<double>(static_cast<float>(v) * scale)); };
    if (right || scale <= 1.0f) {
      t = scaled(t), b = scaled(b), d = scaled(d);
    } else {
      // On the left an enlarged scale widens the band only; dash and gap keep their unscaled
      // pixels. Thickness 1000 at scale 3 gives 4 + 3 - 1 = 6, where the right side gives 12.
      t = t + Product(scale) - 1;
    }
  }
  XVisualDotLine w(metric);
  w.Color = metric->GetScreenColor(dot.Color);
  w.Blank = static_cast<int32_t>(std::clamp<int64_t>(b, INT32_MIN / 2, INT32_MAX / 2));
  w.Dash = static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN / 2, INT32_MAX / 2));
  // Half the int32_t range is kept, so negating thick below cannot overflow.
  const int32_t thick = static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN / 2, INT32_MAX / 2));
  w.Thick = thick;
  if (thick < 2) w.DotOneImage(data);
  else w.FloatShiftDotImage(data, right ? thick : -thick);
  return 1;
}

}  // namespace

// 1000 at scale 1.5 gives 1500 / 250 = 6. The largest result, 4294967295 / 250 = 17179869, fits
// int32_t.
int32_t DotPixels(uint32_t micrometres, float scale) {
  return static_cast<int32_t>(Product(static_cast<double>(static_cast<float>(micrometres) * scale)) / 250);
}

int32_t ShiftDotMicrometres(int32_t stored) { return stored < -20000 || stored > 20000 ? 4000 : stored; }

int MetDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOT* dot, float scale) {
  if (!dot) return 0;
  return Dots(metric, data, *dot, scale, nullptr);
}

int MetDotGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOTGLASS* dot, float scale) {
  if (!dot) return 0;
  const IMGPOLYGONGLASS glass{0, dot->Bright, dot->Contrast, dot->Transparency};
  return Dots(metric, data, dot->Dot, scale, &glass);
}

int MetLineDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEDOT* record, float scale) {
  if (!metric || !record) return 0;
  const IMGLINE line = record->Line;
  const IMGDOT dot = record->Dot;
  MetLine(metric, data, &line, scale);
  return MetDot(metric, data, &dot, scale);
}

// The dots go first, so the double line covers them; the result is that of the double line alone.
int MetDotDLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOTDLINE* record, float scale) {
  if (!metric || !record) return 0;
  const IMGDOT dot = record->Dot;
  const IMGDOUBLELINE lines = record->Lines;
  MetDot(metric, data, &dot, scale);
  return MetDLine(metric, data, &lines, scale);
}

int MetDDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOUBLEDOT* record, float scale) {
  if (!metric || !record) return 0;
  const IMGDOT first = record->First, second = record->Second;
  MetDot(metric, data, &first, scale);
  return MetDot(metric, data, &second, scale);
}

int MetLineRDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEDOT* record, float scale) {
  return SideDots(metric, data, record, scale, true);
}

int MetLineLDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEDOT* record, float scale) {
  return SideDots(metric, data, record, scale, false);
}

int MetShiftDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTDOT* record, float scale) {
  if (!metric || !record || !data || !data->Points || !data->PolyCounts) return 0;
  const IMGDOT dot = record->Dot;
  const int32_t shift = ShiftDotMicrometres(record->Shift);
  int32_t pixels;
  // Below this density a pixel counts as 250 micrometres, so a shift of 4000 at scale 1 is 16
  // pixels; from it on the real density counts, and 20000 pixels per metre give 80.
  if (HorPixelInMeter < 11811.0) {
    pixels = static_cast<int32_t>(Product(static_cast<double>(static_cast<float>(shift) * scale)) / 250);
  } else {
    const double v = static_cast<double>(scale) * (shift * HorPixelInMeter / 1000000.0);
    pixels = static_cast<int32_t>(std::clamp(v, -1.0e6, 1.0e6));
  }
  POLYDATAEX copy = *data;
  copy.Count = 1;
  DRAWPOINT* p = data->Points;
  for (int32_t i = 0; i < data->Count; ++i) {
    const int32_t n = data->PolyCounts[i];
    // A count of zero or less ends the walk: later parts are not drawn, yet the result is still 1.
    if (n <= 0) break;
    DRAWPOINT* shifted = p;
    int32_t count = BuildShiftLine(metric, &shifted, p, n, pixels);
    copy.Points = shifted;
    copy.PolyCounts = &count;
    MetDot(metric, &copy, &dot, scale);
    // Advances by the source count n, not by count, which belongs to the shifted line.
    p += n;
  }
  return 1;
}

}  // namespace kst
