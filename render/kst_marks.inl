// The sampling walk over a mark's grid (kst_marks.h).
#include <algorithm>
#include <cmath>

#include "render/kst_bitmap_sample.h"

namespace kst {

template <class Read, class Put>
void SampleMark(const MarkIndex& index, double cell, int64_t x0, int64_t y0, int64_t width, int64_t height,
                int transparentResult, Read&& read, Put&& put) {
  if (index.Top < 0 || !(cell > 0.0000001) || !std::isfinite(cell)) return;
  // The index picture read as an 8-bit BMPDATA of 36 x 34 cells whose
  // index 0 is transparent (transparency mode 2) would read it.
  uint32_t back = 0;
  auto readCell = [&index, &back, transparentResult](uint32_t* colour, int r, int c) -> int {
    if (static_cast<unsigned>(r) > 33u || static_cast<unsigned>(c) > 35u) return 0;
    const uint8_t k = index.Cells[(33 - r) * 36 + c];
    if (k == 0) {
      *colour = back;
      return transparentResult;
    }
    *colour = index.Palette[k] | 0xFF000000u;
    return 1;
  };
  auto bound = [](double v) { return static_cast<int64_t>(std::clamp(v, -4.0e18, 4.0e18)); };
  // The grid, cut to the picture before the walk so that a huge cell costs
  // no more than the picture.
  int64_t rowFirst = bound(index.Top * cell), rowEnd = bound((index.Bottom + 3) * cell + 1.0);
  int64_t colFirst = bound(index.Left4 * cell), colEnd = bound((index.Right4 + 2) * cell + 1.0);
  rowFirst = std::max(rowFirst, -y0), rowEnd = std::min(rowEnd, height - y0);
  colFirst = std::max(colFirst, -x0), colEnd = std::min(colEnd, width - x0);
  const float c = static_cast<float>(cell);
  const bool enlarge = cell > 0.5;
  // Cells round which every cell a sampler reads (one around for the
  // triangle, two for the nine-cell diamond) is transparent: the sample
  // there gives the background back, so those pixels are passed over.
  const int reach = enlarge ? 1 : 2;
  uint8_t near[34][36] = {};
  for (int r = 0; r < 34; ++r)
    for (int k = 0; k < 36; ++k)
      if (index.Cells[(33 - r) * 36 + k])
        for (int dr = -reach; dr <= reach; ++dr)
          for (int dk = -reach; dk <= reach; ++dk) {
            const int rr = r + dr, kk = k + dk;
            if (rr >= 0 && rr < 34 && kk >= 0 && kk < 36) near[rr][kk] = 1;
          }
  for (int64_t yy = rowFirst; yy < rowEnd; ++yy) {
    const int64_t y = y0 + yy;
    const double row = static_cast<float>(yy) / c;
    for (int64_t xx = colFirst; xx < colEnd; ++xx) {
      const int64_t x = x0 + xx;
      const double column = static_cast<float>(xx) / c;
      const int64_t ri = static_cast<int64_t>(row), ki = static_cast<int64_t>(column);
      if (ri >= 0 && ri < 34 && ki >= 0 && ki < 36 && !near[ri][ki]) continue;
      uint32_t colour = read(x, y);
      back = colour;
      if (enlarge ? SampleTriangle(readCell, &colour, row, column) : SampleNine(readCell, &colour, row, column))
        put(x, y, colour);
    }
  }
}

}  // namespace kst
