// Marks on devices: resampled into pixels, or drawn as outline strokes
// traced through the pattern's cells.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/kst_font_table.h"
#include "render/kst_device_draw.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_marks.h"
#include "render/kst_paint_metric.h"

namespace kst {

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr double kFineScreen = 11810.0;

inline uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

using Grid = uint8_t[32][32];

// Directions 0 right, 1 up-right, 2 up, 3 up-left, 4 left, 5 down-left,
// 6 down, 7 down-right (up = towards row 0).
constexpr int kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Walks the set cells into chains, clearing them on the way. During a chain a cell is 0 (clear), 1
// (set) or 2 (a start the walk has come back to). The scan goes row by row, so nothing is set
// above a start or to its left in its row. Cells 5 and 6 of a row give three points, 5, 6, 5: out
// and back.
void Trace(Grid& g, POLYDATAEX* out) {
  out->Count = 0;
  if (!out->Points || !out->PolyCounts) return;
  int used = 0;
  struct Cell {
    int x, y;
  };
  for (int row = 0; row < 32; ++row) {
    for (int col = 0; col < 32; ++col) {
      if (!g[row][col]) continue;
      if (out->Count >= kStrokeChains || used >= kStrokePoints) return;
      DRAWPOINT* chain = out->Points + used;
      int n = 0;
      const Cell first{col, row};
      Cell cur = first, prev{col - 1, row};
      int m = 0;
      for (;;) {
        const bool prevInside = prev.x >= 0 && prev.x < 32 && prev.y >= 0 && prev.y < 32;
        // After a closed start the walk stops, leaving the neighbour set for a later chain, unless
        // it stepped down-left (5). Cells (5,0), (6,1), (4,1) thus make one chain (5,0), (6,1),
        // (5,0), (4,1), (5,0); without the exception (4,1) would become a separate point.
        if (prevInside && g[prev.y][prev.x] == 2 && m != 5) break;
        if (used + n >= kStrokePoints) break;  // the buffer is full: the chain ends here
        chain[n++] = DRAWPOINT{cur.x, cur.y};
        int found = -1;
        // Turns are tried from a right angle to the left (2) round to full reversal (-4), so the
        // walk hugs the left edge and can return along a line one cell wide. The 8 keeps the
        // remainder from going negative: heading 0 with turn -4 gives 4.
        for (int t : {2, 1, 0, -1, -2, -3, -4}) {
          const int d = (m + t + 8) % 8;
          const int x = cur.x + kStepX[d], y = cur.y + kStepY[d];
          if (x < 0 || x > 31 || y < 0 || y > 31 || !g[y][x]) continue;
          found = d;
          break;
        }
        if (found < 0) break;
        const Cell next{cur.x + kStepX[found], cur.y + kStepY[found]};
        if (next.x == first.x && next.y == first.y) {
          // The 2 is written after the clearing because a chain that closes twice also holds the
          // start at a later index, and the loop would wipe the mark.
          for (int i = 1; i < n; ++i) g[chain[i].Y][chain[i].X] = 0;
          g[first.y][first.x] = 2;
        }
        prev = cur;
        cur = next;
        m = found;
      }
      for (int i = 0; i < n; ++i) g[chain[i].Y][chain[i].X] = 0;
      g[first.y][first.x] = 0;
      out->PolyCounts[out->Count++] = n;
      used += n;
    }
  }
}

void SetCells(Grid& g, const uint8_t* bits) {
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c)
      if (bits[r * 4 + c / 8] & (0x80 >> (c % 8))) g[r][c] = 1;
}

}  // namespace

void BuildVectorMark(POLYDATAEX* out, const uint8_t* bits) {
  if (!out) return;
  Grid g{};
  if (bits) SetCells(g, bits);
  Trace(g, out);
}

void BuildVectorContour(POLYDATAEX* out, const IMGMULTIMARK* mark) {
  if (!out) return;
  Grid g{};
  const int layers = MultiMarkLayers(mark);
  for (int i = 0; i < layers; ++i) SetCells(g, MultiMarkLayer(mark, i)->Bits);
  // The interior is gathered in a second grid first; clearing in place would make the next cell
  // look like an edge. Only the four straight neighbours count, so a filled 3 x 3 block loses its
  // centre and traces as nine points, the start repeated.
  Grid interior{};
  for (int r = 1; r < 31; ++r)
    for (int c = 1; c < 31; ++c)
      interior[r][c] = g[r][c] && g[r][c - 1] && g[r][c + 1] && g[r - 1][c] && g[r + 1][c];
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c)
      if (interior[r][c]) g[r][c] = 0;
  Trace(g, out);
}

// DeviceMultiMark passes data's own points as source, so each point is copied out before the same
// index is written. Column 3 with factor 2.5 and x0 100 gives 107.5, stored as 107.
void ScaleVectorMark(const DRAWPOINT* source, POLYDATAEX* data, double factor, double x0, double y0) {
  if (!source || !data || !data->Points || !data->PolyCounts) return;
  auto hold = [](double v) { return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)); };
  int at = 0;
  for (int i = 0; i < data->Count; ++i) {
    for (int k = 0; k < data->PolyCounts[i]; ++k, ++at) {
      const DRAWPOINT s = source[at];
      data->Points[at] = DRAWPOINT{hold(s.X * factor + x0), hold(s.Y * factor + y0)};
    }
  }
}

void VisualVectorMark(TPaintMetric* metric, const POLYDATAEX* data, uint32_t colour, int thick) {
  if (!metric || !data || data->Count < 1) return;
  IMGLINE line{colour, static_cast<uint32_t>(std::max(thick, 0))};
  if (metric->GetOutTextWithAlpha()) DeviceLinePS(metric, data, &line, thick, 100, 0);
  else DeviceLinePlotter(metric, data, &line);
}

void DeviceMultiMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMULTIMARK* mark, int offsetH, int offsetV,
                     double cell) {
  if (!metric || !data || !mark || !data->Points || data->Count < 1 || !data->PolyCounts || data->PolyCounts[0] < 1)
    return;
  const DRAWPOINT base = data->Points[0];
  StrokeBuffer strokes;
  BuildVectorContour(&strokes.Data, mark);
  if (strokes.Data.Count < 1) return;
  cell = std::max(cell, 0.001);
  ScaleVectorMark(strokes.Points, &strokes.Data, cell, double(base.X) - offsetH, double(base.Y) - offsetV);
  // Strokes are two cells wide but at least 2 pixels: cell 4.3 gives 8, cell 0.5 gives 2. The cap
  // keeps the conversion to int in range.
  const double wide = std::min(2.0 * cell, 1.0e6);
  VisualVectorMark(metric, &strokes.Data, metric->GetObjectColor(), std::max(2, static_cast<int>(wide)));
}

int pmetMultiMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMULTIMARK* mark, float scale) {
  if (!metric || !data || !mark || !data->Points || data->Count < 1 || !data->PolyCounts || data->PolyCounts[0] < 1)
    return 0;
  int b = 0;
  double s = scale;
  // On coarse outputs scales near 1 and 2 snap to exactly that (1.3 to 1, 1.8 to 2) and larger
  // ones stop at 4; finer outputs keep the scale as given.
  if (HorPixelInMeter < kFineScreen && metric->GetScreenToDevice() < 1.1) {
    if (s > 0.7 && s <= 1.4) b = 1, s = 1.0;
    else if (s > 1.4 && s < 2.4) b = 2, s = 2.0;
    else s = std::min(s, 4.0);
  }
  if (mark->Size < 1) return 0;
  int offV, offH;
  double cell;
  // 8000 micrometres over 32 cells is 250 a cell, so a snapped scale needs no device factor: an
  // offset of 4000 at b = 2 is 32 pixels.
  if (b > 0 && mark->Size == 8000) {
    const int64_t v = int64_t{b} * mark->PosV / 250, h = int64_t{b} * mark->PosH / 250;
    if (v < 0 || v > 255 || h < 0 || h > 255) return 0;  // beyond what the placement holds
    offV = static_cast<int>(v), offH = static_cast<int>(h);
    cell = b;
  } else {
    const double f = metric->GetDeviceFactorX();
    auto px = [f](double micrometres) {
      const double t = std::trunc(std::clamp(micrometres, -2147483647.0, 2147483647.0));
      return static_cast<int>(std::clamp(t * f + 0.5, -2147483647.0, 2147483647.0));
    };
    offV = px(mark->PosV * s), offH = px(mark->PosH * s);
    cell = s * mark->Size * f / 32;
  }
  if (!(cell > 0.0000001) || !std::isfinite(cell)) return 0;
  HDC dc = metric->GetCurrentDC();
  const int technology = metric->GetTechnology();
  if (metric->GetObjectColor() != kNoColour || xwGetROPMode(dc) == kR2Not || technology == kDtPlotter) {
    DeviceMultiMark(metric, data, mark, offH, offV, cell);
    return 1;
  }
  MarkIndex index;
  BuildMarkIndex(metric, mark, &index);
  const DRAWPOINT p = data->Points[0];
  // The grid starts one and a half cells above and left of the pattern's corner, cut to whole
  // pixels: cell 3 gives 4.
  const int64_t margin = static_cast<int64_t>(std::min(1.5 * cell, 4.0e18));
  const int64_t x0 = int64_t{p.X} - offH - margin, y0 = int64_t{p.Y} - offV - margin;
  const int vt = metric->GetVisualType();
  TDibMemory& dib = metric->Dib();
  if (technology == kDtRasDisplay && dc && dc == dib.DrawDC() && vt >= 6 && vt <= 14 && dib.TopRow()) {
    // The picture drawn: the DIB or the view of another picture.
    const int width = std::min(dib.Width(), dib.RowWidth() / 4), height = dib.Height();
    uint8_t* top = dib.TopRow();
    const ptrdiff_t step = dib.RowBytes();
    const uint32_t alpha = metric->GetOutTextWithAlpha() ? 0xFF000000u : 0;
    auto at = [&](int64_t x, int64_t y) -> uint32_t& {
      return reinterpret_cast<uint32_t*>(top - static_cast<ptrdiff_t>(y) * step)[x];
    };
    SampleMark(index, cell, x0, y0, width, height, 1, [&](int64_t x, int64_t y) { return at(x, y); },
               [&](int64_t x, int64_t y, uint32_t c) { at(x, y) = c | alpha; });
    return 1;
  }
  if (!dc) return 0;
  // Pixel by pixel; the walk is cut to the device's page where it has one.
  int64_t width = GetDeviceCaps(dc, kHorzRes), height = GetDeviceCaps(dc, kVertRes);
  POINT origin{0, 0};
  GetViewportOrgEx(dc, &origin);
  // Drawing coordinates count from the viewport origin, so the page edge moves by it: 2400 pixels
  // with origin 100 leave x below 2300. Without a reported size there is no cut.
  width = width > 0 ? width - origin.x : INT32_MAX;
  height = height > 0 ? height - origin.y : INT32_MAX;
  // Nothing is read back from the device; white stands for its background. SetPixel wants red in
  // the low byte, so 0xFF8000 is passed as 0x0080FF.
  SampleMark(index, cell, x0, y0, width, height, 0, [](int64_t, int64_t) { return 0xFFFFFFu; },
             [&](int64_t x, int64_t y, uint32_t c) {
               SetPixel(dc, static_cast<int>(x), static_cast<int>(y), SwapRedBlue(c) & 0xFFFFFFu);
             });
  return 1;
}

}  // namespace kst
