/*
 * Keeps one bit per tiling cell for the part of an area's frame that lies on the page, and sets
 * those bits from the area's polygon or from its outline. SetCellWindow has to succeed first: it
 * fixes the window and points cells_ into the caller's vector, which the other methods write
 * through. That vector must therefore stay alive and unresized while the cells are in use.
 */
#include "render/kst_square_cells.h"

#include <algorithm>

#include "render/kst_area_fill.h"
#include "render/kst_line_walker.h"

namespace kst {

namespace {

using i64 = int64_t;

// Rounds down for negative a as well, given b > 0: -1 / 32 gives -1, where plain division gives 0
// and would merge the cells on both sides of zero.
inline i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int32_t Hold(i64 v) { return static_cast<int32_t>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

bool TSquareCells::SetCellWindow(i64 left, i64 top, i64 width, i64 height, std::vector<uint32_t>& mask,
                                 i64 maxCells) {
  const FRAME& b = moved_.Border;
  const i64 c0 = std::max(FloorDiv(b.X1, colStep_), FloorDiv(left, colStep_));
  const i64 c1 = std::min(FloorDiv(b.X2, colStep_), FloorDiv(left + width - 1, colStep_));
  const i64 r0 = std::max(FloorDiv(b.Y1, rowStep_), FloorDiv(top, rowStep_));
  const i64 r1 = std::min(FloorDiv(b.Y2, rowStep_), FloorDiv(top + height - 1, rowStep_));
  if (c1 < c0 || r1 < r0) return false;
  firstCol_ = c0, firstRow_ = r0, cols_ = c1 - c0 + 1, rows_ = r1 - r0 + 1;
  if (maxCells > 0 && cols_ * rows_ > maxCells) return false;
  // One word more than the columns need: 40 columns take 3 words.
  cellWords_ = static_cast<size_t>((cols_ + 31) / 32 + 1);
  mask.assign(cellWords_ * static_cast<size_t>(rows_), 0u);
  cells_ = mask.data();
  return true;
}

void TSquareCells::ClearCells() { std::fill(cells_, cells_ + cellWords_ * static_cast<size_t>(rows_), 0u); }

void TSquareCells::ScaleSquareImage(const std::vector<DRAWPOINT>& points) {
  ClearCells();
  thread_local std::vector<DRAWPOINT> scaled;
  scaled.resize(points.size());
  const float fx = 1.0f / static_cast<float>(colStep_), fy = 1.0f / static_cast<float>(rowStep_);
  auto sx = [&](i64 x) { return Hold(static_cast<i64>(static_cast<float>(x) * fx) - firstCol_); };
  auto sy = [&](i64 y) { return Hold(static_cast<i64>(static_cast<float>(y) * fy) - firstRow_); };
  for (size_t i = 0; i < scaled.size(); ++i) scaled[i] = DRAWPOINT{sx(points[i].X), sy(points[i].Y)};
  POLYDATAEX d = moved_;
  d.Points = scaled.data();
  d.Border = FRAME{sx(moved_.Border.X1), sy(moved_.Border.Y1), sx(moved_.Border.X2), sy(moved_.Border.Y2)};
  SQUAREVISUAL v{};
  v.Bits = reinterpret_cast<uint8_t*>(cells_);
  // The negative step puts row r at r * cellWords_ words after cells_, the layout CellSet reads.
  v.RowStep = -static_cast<int32_t>(cellWords_ * 4);
  v.Width = Hold(cols_);
  v.Height = Hold(rows_);
  SquareImage(&v, &d);
}

void TSquareCells::Band(bool set) {
  XScaledMaskLine line;
  line.Bits = reinterpret_cast<uint8_t*>(cells_);
  line.RowStep = -static_cast<int32_t>(cellWords_ * 4);
  line.OriginX = Hold(firstCol_), line.OriginY = Hold(firstRow_);
  line.Left = line.OriginX, line.Top = line.OriginY;
  line.Right = Hold(firstCol_ + cols_), line.Bottom = Hold(firstRow_ + rows_);
  line.ScaleThickLineFlag(&moved_, set ? 1 : 0, 3, 1.0f / static_cast<float>(colStep_),
                          1.0f / static_cast<float>(rowStep_));
}

}  // namespace kst
