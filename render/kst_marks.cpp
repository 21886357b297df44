/*
 * Paints point marks, 32 by 32 bit patterns in one or more coloured layers, into the 32-bit screen
 * picture. On coarse screens each cell snaps to one or two pixels: MarkDetermine must first return
 * 0, having set the origin, visible rows and column mask, and then MarkVisual or ScaleMarkVisual
 * runs Walk over the set cells. Otherwise MetMultiMark merges the layers into one grid of palette
 * numbers with BuildMarkIndex and has SampleMark scale it. MarkDetermine returns 1 when there is
 * nothing to draw, whereas the screen entries return 1 when they have painted.
 */
#include "render/kst_marks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/kst_font_table.h"
#include "render/kst_glass.h"
#include "render/kst_paint_metric.h"

namespace kst {

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;
// Below this screen precision (about 300 dots per inch) marks snap to one
// or two pixels per cell.
constexpr double kFineScreen = 11810.0;

// Exchanges the lowest and third bytes and leaves the rest: 0x00112233 becomes 0x00332211.
inline uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

// The first byte becomes the highest, so the top bit is the leftmost column on a machine of either
// byte order. Bytes 80 00 00 01 set columns 0 and 31, which lets callers find a column by counting
// leading zeros.
inline uint32_t PatternRow(const uint8_t* bits, int row) {
  const uint8_t* p = bits + 4 * row;
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool FirstPoint(const POLYDATAEX* data, DRAWPOINT* p) {
  if (!data || !data->Points || !data->PolyCounts || data->Count < 1 || data->PolyCounts[0] < 1) return false;
  *p = data->Points[0];
  return true;
}

// Pixels per micrometre of the paint context (the screen's precision while
// no device is set).
double DeviceFactor(const TPaintMetric* metric) {
  const double f = metric->GetDeviceFactorX();
  return f > 0 ? f : HorPixelInMeter / 1000000.0;
}

int ToPixels(double micrometres, double factor) {
  // The clamp comes before the cast because converting a double outside the int range is
  // undefined. Adding 0.5 rounds positive values to the nearest pixel: 2.6 gives 3.
  return static_cast<int>(std::clamp(micrometres * factor + 0.5, -2147483647.0, 2147483647.0));
}

int TruncMicrometres(double v) { return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)); }

}  // namespace

bool MakePointMark(int32_t posV, int32_t posH, POINTMARK* mark) {
  // The quotients must fit the byte fields of POINTMARK: 4000 gives 16 and 63999 gives 255, while
  // 64000 is refused.
  const int32_t top = posV / 250, left = posH / 250;
  if (top < 0 || top > 255 || left < 0 || left > 255) return false;
  *mark = {0, 32, static_cast<uint8_t>(top), static_cast<uint8_t>(left)};
  return true;
}

int MultiMarkLayers(const IMGMULTIMARK* mark) {
  if (!mark || mark->Count <= 0 || mark->Length < static_cast<int32_t>(sizeof(IMGMULTIMARK))) return 0;
  // Count is not relied on alone: a Length with room for 2 layers and a Count of 5 gives 2.
  const int32_t held = (mark->Length - static_cast<int32_t>(sizeof(IMGMULTIMARK))) / static_cast<int32_t>(sizeof(IMGMARKLAYER));
  return std::min(mark->Count, held);
}

// The layers lie directly behind the header. The index is not checked here, so i must be from 0 to
// MultiMarkLayers - 1.
const IMGMARKLAYER* MultiMarkLayer(const IMGMULTIMARK* mark, int i) {
  return reinterpret_cast<const IMGMARKLAYER*>(reinterpret_cast<const char*>(mark) + sizeof(IMGMULTIMARK) +
                                               static_cast<size_t>(i) * sizeof(IMGMARKLAYER));
}

bool MultiMarkFits(const char* parameters, size_t length, size_t offset) {
  if (!parameters || length < offset + sizeof(IMGMULTIMARK)) return false;
  int32_t stated;
  // Copied out rather than read through a cast pointer, as the offset need not be aligned for an
  // int32_t. The test above guarantees that length - offset below cannot wrap.
  std::memcpy(&stated, parameters + offset, sizeof stated);
  return stated >= static_cast<int32_t>(sizeof(IMGMULTIMARK)) && static_cast<size_t>(stated) <= length - offset;
}

// ---- Pattern writers ---------------------------------------------------------

XVisualMark::XVisualMark(TPaintMetric* metric) : Metric(metric) {
  if (ScreenPicture(metric, &pic_)) Width = pic_.Width, Height = pic_.Height;
}

int XVisualMark::MarkDetermine(const POLYDATAEX* data, const POINTMARK* mark, int doubled) {
  DRAWPOINT p;
  if (!pic_.Top || !mark || !FirstPoint(data, &p)) return 1;
  const int k = doubled ? 1 : 0;
  // Left and Top name the pattern cell that lies on the point. For p.X = 100 and Left = 16 the
  // pattern starts at 84, or at 68 when doubled.
  const int64_t ox = int64_t{p.X} - (int64_t{mark->Left} << k), oy = int64_t{p.Y} - (int64_t{mark->Top} << k);
  const int64_t side = int64_t{32} << k;
  if (ox >= Width || oy >= Height || ox + side < 0 || oy + side < 0) return 1;
  OriginX = static_cast<int32_t>(ox);
  OriginY = static_cast<int32_t>(oy);
  StartX = std::max<int32_t>(OriginX, 0);
  StartY = std::max<int32_t>(OriginY, 0);
  // The number of pixels past the right edge, halved to cells when doubled. With Width = 800 and
  // ox = 780 it is 12, and the mask keeps the leftmost 20 columns. A count of 32 or more is
  // handled apart because shifting a 32-bit value that far is undefined.
  int64_t g = ox + side - Width;
  if (doubled) g /= 2;
  ColumnMask = g <= 0 ? 0xFFFFFFFFu : (g >= 32 ? 0u : 0xFFFFFFFFu << g);
  Rows = static_cast<int32_t>(std::min<int64_t>(Height, oy + side) - StartY);
  return Rows < 1 ? 1 : 0;
}

// Calls put(pixel) for every picture pixel a set cell covers. The doubled
// pattern lies with its top on the even row at or above OriginY and, when
// OriginX is negative, with its left edge on the even column at or right of
// it (whole cells dropped), cut to the picture.
template <class Put>
void XVisualMark::Walk(const MARKPARM* parm, bool doubled, Put&& put) {
  if (!parm || !parm->Bits || !pic_.Top || Rows < 1) return;
  if (!doubled) {
    const int shift = OriginX < 0 ? -OriginX : 0;
    if (shift >= 32) return;
    for (int i = 0; i < Rows; ++i) {
      const int y = StartY + i, r = StartY - OriginY + i;
      if (r < 0 || r > 31 || y >= Height) break;
      // The mask is counted in pattern columns, so it is applied before the shift. The shift drops
      // columns left of the picture: with OriginX = -5, column 5 lands at x = 0.
      uint32_t bits = (PatternRow(parm->Bits, r) & ColumnMask) << shift;
      // Top addresses row 0, and each lower row lies Step bytes before the one above it.
      auto* row = reinterpret_cast<uint32_t*>(pic_.Top - static_cast<ptrdiff_t>(y) * pic_.Step);
      while (bits) {
        const int j = __builtin_clz(bits);
        const int x = StartX + j;
        if (x < Width) put(row + x);
        bits &= ~(0x80000000u >> j);
      }
    }
    return;
  }
  // At -62 the last pattern row still covers picture rows 0 and 1; any higher and nothing is
  // visible.
  if (OriginY < -62) return;
  // OriginY = 5 gives top 4 and -3 gives -4; OriginX = -3 gives left -2, so one column is dropped.
  const int top = OriginY >= 0 ? (OriginY & ~1) : -2 * ((1 - OriginY) / 2);
  const int left = OriginX >= 0 ? OriginX : -2 * ((-OriginX) / 2);
  const int firstRow = top < 0 ? -top / 2 : 0, firstCol = left < 0 ? -left / 2 : 0;
  for (int r = firstRow; r < 32; ++r) {
    for (int dy = 0; dy < 2; ++dy) {
      const int y = top + 2 * r + dy;
      if (y < 0) continue;
      if (y >= Height) return;
      if (firstCol >= 32) return;
      uint32_t bits = PatternRow(parm->Bits, r) << firstCol;
      auto* row = reinterpret_cast<uint32_t*>(pic_.Top - static_cast<ptrdiff_t>(y) * pic_.Step);
      while (bits) {
        const int j = __builtin_clz(bits);
        // The dropped columns were already shifted out of bits, so j counts from the picture's
        // left edge when left is negative.
        const int x = std::max(left, 0) + 2 * j;
        if (x >= Width) break;
        put(row + x);
        // Tested apart, since the right edge can cut a cell in half.
        if (x + 1 < Width) put(row + x + 1);
        bits &= ~(0x80000000u >> j);
      }
    }
  }
}

void XVisualMark::MarkVisual(const MARKPARM* parm) {
  const uint32_t c = parm ? parm->Color : 0;
  Walk(parm, false, [c](uint32_t* px) { *px = c; });
}

void XVisualMark::ScaleMarkVisual(const MARKPARM* parm) {
  const uint32_t c = parm ? parm->Color : 0;
  Walk(parm, true, [c](uint32_t* px) { *px = c; });
}

void XVisualGlassMark::MarkVisual(const MARKPARM* parm) {
  // The colour comes from Glass, not from parm, so Glass must be filled in before the call.
  Walk(parm, false, [this](uint32_t* px) { PrepareColor(px, &Glass, 0); });
}

void XVisualGlassMark::ScaleMarkVisual(const MARKPARM* parm) {
  Walk(parm, true, [this](uint32_t* px) { PrepareColor(px, &Glass, 0); });
}

// ---- Screen entries -------------------------------------------------------------

int MetMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMARK* mark, float scale) {
  if (!metric || !data || !mark) return 0;
  POINTMARK place;
  if (!MakePointMark(mark->PosV, mark->PosH, &place)) return 0;
  const bool doubled = scale > 1.9f;
  XVisualMark v(metric);
  if (v.MarkDetermine(data, &place, doubled)) return 0;
  MARKPARM parm{metric->GetScreenColor(mark->Color), 32, mark->Bits};
  doubled ? v.ScaleMarkVisual(&parm) : v.MarkVisual(&parm);
  return 1;
}

int GlassMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMULTIMARK* mark, const IMGPOLYGONGLASS* glass,
              float scale) {
  if (!metric || !data || !mark || !glass) return 0;
  POINTMARK place;
  if (!MakePointMark(mark->PosV, mark->PosH, &place)) return 0;
  const bool doubled = scale > 1.9f;
  XVisualGlassMark v(metric);
  if (v.MarkDetermine(data, &place, doubled)) return 0;
  // A copy, so that each layer can set its own colour without changing the caller's record. Layers
  // are blended in order over the same pixels, so a cell set in two layers is blended twice.
  v.Glass = *glass;
  const int layers = MultiMarkLayers(mark);
  for (int i = 0; i < layers; ++i) {
    const IMGMARKLAYER* layer = MultiMarkLayer(mark, i);
    v.Glass.Color = metric->GetScreenColor(layer->Color);
    MARKPARM parm{v.Glass.Color, 32, layer->Bits};
    doubled ? v.ScaleMarkVisual(&parm) : v.MarkVisual(&parm);
  }
  return 1;
}

int MetMarkGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGMARKGLASS* glass, float scale) {
  if (!glass) return 0;
  // The mark follows the glass header directly. The colour of 0 below is a filler that GlassMark
  // replaces for each layer.
  const auto* mark = reinterpret_cast<const IMGMULTIMARK*>(reinterpret_cast<const char*>(glass) + sizeof(IMGMARKGLASS));
  IMGPOLYGONGLASS g{0, glass->Bright, glass->Contrast, glass->Transparency};
  return GlassMark(metric, data, mark, &g, scale);
}

// Merges the layers into one grid of palette numbers, where 0 means an unset cell and a later
// layer overwrites an earlier one. It also records the box of set cells, or -1 in all four limits
// when there are none.
void BuildMarkIndex(TPaintMetric* metric, const IMGMULTIMARK* mark, MarkIndex* index) {
  std::memset(index->Cells, 0, sizeof index->Cells);
  index->Palette[0] = 0xFFFFFF;
  // Cells are single bytes and 0 is taken, which leaves numbers 1 to 255 for layers.
  const int layers = std::min(MultiMarkLayers(mark), 255);
  const uint32_t object = metric->GetObjectColor();
  int top = 32, bottom = -1, left = 32, right = -1;
  for (int k = 1; k <= layers; ++k) {
    const IMGMARKLAYER* layer = MultiMarkLayer(mark, k - 1);
    uint32_t c;
    if (object != kNoColour) {
      c = 0;
      for (int sh = 0; sh < 24; sh += 8)
        c |= ((3 * ((object >> sh) & 0xFF) + ((layer->Color >> sh) & 0xFF)) / 4) << sh;
    } else {
      c = metric->GetPrintColor(layer->Color);
    }
    index->Palette[k] = SwapRedBlue(c) & 0xFFFFFFu;
    for (int r = 0; r < 32; ++r) {
      uint32_t bits = PatternRow(layer->Bits, r);
      if (!bits) continue;
      top = std::min(top, r), bottom = std::max(bottom, r);
      left = std::min(left, __builtin_clz(bits)), right = std::max(right, 31 - __builtin_ctz(bits));
      // Rows are stored bottom up, 36 bytes each, one cell in from the edge: pattern row 0 goes to
      // grid row 32 and row 31 to grid row 1.
      uint8_t* cells = index->Cells + (33 - (r + 1)) * 36 + 1;
      while (bits) {
        const int j = __builtin_clz(bits);
        cells[j] = static_cast<uint8_t>(k);
        bits &= ~(0x80000000u >> j);
      }
    }
  }
  for (int k = layers + 1; k < 256; ++k) index->Palette[k] = 0xFFFFFF;
  if (bottom < 0) {
    index->Top = index->Bottom = index->Left4 = index->Right4 = -1;
    return;
  }
  index->Top = top, index->Bottom = bottom;
  // Widened outward to multiples of 4, with the right limit exclusive: columns 5 to 9 give 4 and
  // 12. Top and Bottom are inclusive and not rounded.
  index->Left4 = std::min(left & ~3, 28);
  index->Right4 = std::max((right + 1 + 3) & ~3, 0);
}

int MetMultiMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMULTIMARK* mark, float scale) {
  if (!metric || !data || !mark) return 0;
  if (HorPixelInMeter < kFineScreen && scale > 0.7f && scale < 2.4f) {
    const bool doubled = scale > 1.4f;
    if (metric->GetTransparent() <= 99) {
      IMGPOLYGONGLASS g{0, 0, 0, metric->GetTransparent()};
      // The scale is passed as exactly 2 or 1 because GlassMark doubles only above 1.9, while the
      // limit here is 1.4.
      return GlassMark(metric, data, mark, &g, doubled ? 2.0f : 1.0f);
    }
    POINTMARK place;
    if (!MakePointMark(mark->PosV, mark->PosH, &place)) return 0;
    XVisualMark v(metric);
    if (v.MarkDetermine(data, &place, doubled)) return 0;
    const int layers = MultiMarkLayers(mark);
    for (int i = 0; i < layers; ++i) {
      const IMGMARKLAYER* layer = MultiMarkLayer(mark, i);
      MARKPARM parm{metric->GetScreenColor(layer->Color), 32, layer->Bits};
      doubled ? v.ScaleMarkVisual(&parm) : v.MarkVisual(&parm);
    }
    return 1;
  }
  DRAWPOINT p;
  PictureView pic;
  if (!FirstPoint(data, &p) || !ScreenPicture(metric, &pic)) return 0;
  const double s = std::min(scale, 4.0f);
  const double f = DeviceFactor(metric);
  const int offV = ToPixels(TruncMicrometres(mark->PosV * s), f), offH = ToPixels(TruncMicrometres(mark->PosH * s), f);
  // Pixels per pattern cell: a Size of 8000 at scale 1 and 0.01 pixels per micrometre gives 80 /
  // 32 = 2.5.
  const double cell = s * mark->Size * f / 32;
  if (!(cell > 0.0000001) || !std::isfinite(cell)) return 0;
  MarkIndex index;
  BuildMarkIndex(metric, mark, &index);
  // Capped before the cast so that it fits an int64_t and the subtractions below cannot overflow.
  // A cell of 2.5 pixels gives a margin of 3.
  const int64_t margin = static_cast<int64_t>(std::min(1.5 * cell, 4.0e18));
  const int64_t x0 = int64_t{p.X} - offH - margin, y0 = int64_t{p.Y} - offV - margin;
  auto at = [&pic](int64_t x, int64_t y) -> uint32_t& {
    return reinterpret_cast<uint32_t*>(pic.Top - static_cast<ptrdiff_t>(y) * pic.Step)[x];
  };
  SampleMark(index, cell, x0, y0, pic.Width, pic.Height, 1, [&](int64_t x, int64_t y) { return at(x, y); },
             [&](int64_t x, int64_t y, uint32_t c) { at(x, y) = c; });
  return 1;
}

}  // namespace kst
