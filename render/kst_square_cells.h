// The cell window of an area tiled by a sign: the whole cells of colStep x
// rowStep pixels that lie both in the area's frame and on the page, one bit
// each, set by the area's polygon scaled to the cells (the SquareImage
// rules) and by its outline. Shared by the fills with marks and with
// vector signs.
#ifndef KST_RENDER_SQUARE_CELLS_H
#define KST_RENDER_SQUARE_CELLS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kstmap/polydata.h"

namespace kst {

class TSquareCells {
 protected:
  using i64 = int64_t;
  // The window of the moved frame over the page pixels left .. left +
  // width - 1 and top .. top + height - 1, its bits in mask (cleared);
  // false when no cell lies on it, or when there are more than maxCells
  // cells (maxCells 0: no limit).
  bool SetCellWindow(i64 left, i64 top, i64 width, i64 height, std::vector<uint32_t>& mask, i64 maxCells);
  // Clears the cells and sets those the polygon of points (the moved
  // area's) covers.
  void ScaleSquareImage(const std::vector<DRAWPOINT>& points);
  // Sets (or clears) the cells the moved outline passes through.
  void Band(bool set);
  void ClearCells();
  bool CellSet(i64 col, i64 row) const {
    return (cells_[static_cast<size_t>(row) * cellWords_ + static_cast<size_t>(col >> 5)] >> (31 - (col & 31))) & 1u;
  }

  POLYDATAEX moved_{};
  i64 colStep_ = 2, rowStep_ = 2, moveX_ = 0, moveY_ = 0;
  i64 firstCol_ = 0, firstRow_ = 0, cols_ = 0, rows_ = 0;
  int parity_ = 0;
  size_t cellWords_ = 0;
  uint32_t* cells_ = nullptr;
};

}  // namespace kst

#endif
