// The sampling walk over a mark's grid (kst_marks.h).
#include <algorithm>
#include <cmath>

#include "render/kst_bitmap_sample.h"

namespace kst {

template <class Read, class Put>
void SampleMark(const MarkIndex& index, double cell, int64_t x0, int64_t y0, int64_t width, int64_t height,
                int transparentResult, Read&& read, Put&& put) {
  if (index.Top < 0 || !(cell > 0.0000001) || !std::isfinite(cell)) return;
  BMPDATA b;
  b.Bits = index.Cells;
  b.Palette = index.Palette;
  b.Transparency = 2;
  b.TransparentResult = transparentResult;
  b.Width = 36;
  b.Height = 34;
  b.BitCount = 8;
  b.RowBytes = 36;
  auto bound = [](double v) { return static_cast<int64_t>(std::clamp(v, -4.0e18, 4.0e18)); };
  // The grid, cut to the picture before the walk so that a huge cell costs
  // no more than the picture.
  int64_t rowFirst = bound(index.Top * cell), rowEnd = bound((index.Bottom + 3) * cell + 1.0);
  int64_t colFirst = bound(index.Left4 * cell), colEnd = bound((index.Right4 + 2) * cell + 1.0);
  rowFirst = std::max(rowFirst, -y0), rowEnd = std::min(rowEnd, height - y0);
  colFirst = std::max(colFirst, -x0), colEnd = std::min(colEnd, width - x0);
  const float c = static_cast<float>(cell);
  const bool enlarge = cell > 0.5;
  for (int64_t yy = rowFirst; yy < rowEnd; ++yy) {
    const int64_t y = y0 + yy;
    const double row = static_cast<float>(yy) / c;
    for (int64_t xx = colFirst; xx < colEnd; ++xx) {
      const int64_t x = x0 + xx;
      const double column = static_cast<float>(xx) / c;
      uint32_t colour = read(x, y);
      b.Back = colour;
      if (enlarge ? GetColorTriangle(&b, &colour, row, column) : GetColor9(&b, &colour, row, column))
        put(x, y, colour);
    }
  }
}

}  // namespace kst
