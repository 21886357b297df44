// Painting a TIFF companion through another coordinate system: each screen
// point of the view's plane is converted into the TIFF's plane, exactly
// for every pixel (radius 0) or once per square cell of 2r + 1 pixels with
// the image positions interpolated inside the cell.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "raster/kst_ttif.h"
#include "raster/kst_ttif_paint_rows.h"
#include "raster/kst_ttif_paintcell.h"

namespace kst {

namespace {

std::atomic<int> cellRadius{3};

constexpr double kScreenLimit = 1073741824.0;

inline int64_t ScreenFloor(double v) {
  if (!(v == v)) return 0;
  return int64_t(std::floor(std::clamp(v, -kScreenLimit, kScreenLimit)));
}

// The cell index of a plane coordinate from the truncated index that the
// painters pass (cells below zero start one lower unless v lies on a cell
// edge), so that -P <= v < 0 falls in cell -1.
inline double FloorCell(double v, int truncated, double cellSize) {
  return double(truncated) - (v < 0 && double(truncated) * cellSize != v ? 1 : 0);
}

// Screen x of a cell's first column and screen y of its centre row.
inline int64_t CellFirstColumn(double cell, const PAINTCELL& c, double cellSize, double k, double sx0) {
  return ScreenFloor((cell + c.coef) * cellSize * k + sx0);
}
inline int64_t CellCentreRow(double cell, double cellSize, double k, double sy0) {
  return ScreenFloor(sy0 - (cell + 0.5) * cellSize * k);
}

// The cell painter over the screen bounds [left, right] x [top, bottom]
// (inclusive) of an area whose top-left pixel is first at plane point
// (x0, y0). image(sx, sy, &c, &r) converts one screen pixel exactly;
// paint(c, r, pixel) colours one picture pixel.
template <class Image, class PaintAt>
int PaintCells(TTif& tif, RGBQUAD* first, int pictureWidth, int left, int top, int right, int bottom, double x0,
               double y0, double m, Image image, PaintAt paint) {
  if (!first || right < left || bottom < top || !(m > 0) || pictureWidth < 1) return 0;
  const PAINTCELL cell = GetPaintCell();
  const int s = cell.side;
  const double P = s * m;
  // Cells of the area's edges, one more on each side: cells that meet the
  // area only partly are cut by GetFrameForTile.
  const double xTop = x0, xBottom = x0 - (bottom - top) * m;
  const double yLeft = y0, yRight = y0 + (right - left) * m;
  if (!std::isfinite(xTop / P) || !std::isfinite(xBottom / P) || !std::isfinite(yLeft / P) ||
      !std::isfinite(yRight / P))
    return 0;
  const double rowFirst = std::floor(xTop / P) + 1, rowLast = std::floor(xBottom / P) - 1;
  const double colFirst = std::floor(yLeft / P) - 1, colLast = std::floor(yRight / P) + 1;
  // Cell numbers stay within the integers GetFrameForTile takes.
  constexpr double kCellLimit = 1e9;
  if (std::fabs(rowFirst) > kCellLimit || std::fabs(rowLast) > kCellLimit || std::fabs(colFirst) > kCellLimit ||
      std::fabs(colLast) > kCellLimit)
    return 0;
  for (double cr = rowFirst; cr >= rowLast; cr -= 1) {
    const double cx = (cr + 0.5) * P;
    bool haveNext = false;
    double nextC = 0, nextR = 0;
    for (double cc = colFirst; cc <= colLast; cc += 1) {
      const double cy = (cc + 0.5) * P;
      int fc = 0, fr = 0, lc = -1, lr = -1;
      tif.GetFrameForTile(cx, cy, int(std::trunc(cr + 0.5)), int(std::trunc(cc + 0.5)), P, left, top, right, bottom,
                          &fc, &fr, &lc, &lr);
      if (fc > lc || fr > lr) {
        haveNext = false;
        continue;
      }
      const int64_t ax = CellFirstColumn(cc, cell, P, tif.pixelsPerMeter, tif.screenX0);
      const int64_t ay = CellCentreRow(cr, P, tif.pixelsPerMeter, tif.screenY0);
      // This cell's anchor (the right neighbour's of the cell before, when
      // that one was painted) and the next cell's.
      double ac = nextC, ar = nextR;
      if (!haveNext) image(ax, ay, &ac, &ar);
      image(ax + s, ay, &nextC, &nextR);
      haveNext = true;
      const double dc = (nextC - ac) / s, dr = (nextR - ar) / s;
      for (int v = fr; v <= lr; ++v) {
        RGBQUAD* line = first - (ay + v - top) * int64_t(pictureWidth) + (ax - left);
        const double rc = ac - v * dr, rr = ar + v * dc;
        for (int u = fc; u <= lc; ++u) paint(rc + u * dc, rr + u * dr, line + u);
      }
    }
  }
  return 1;
}

}  // namespace

int SetPaintCellRadius(int radius) {
  if (radius < 0) return 0;
  cellRadius.store(radius, std::memory_order_relaxed);
  return 1;
}

int GetPaintCellRadius() { return cellRadius.load(std::memory_order_relaxed); }

PAINTCELL GetPaintCell() {
  // Radii so large that a cell would not fit the screen's integers are
  // painted as radius 2^20.
  const int r = std::min(GetPaintCellRadius(), 1 << 20);
  return PAINTCELL{r, -r, 2 * r, 2 * r + 1, 0.5 / (2 * r + 1)};
}

int TTif::GetFrameForTile(double x, double y, int cellRow, int cellColumn, double cellSize, int left, int top,
                          int right, int bottom, int* firstColumn, int* firstRow, int* lastColumn, int* lastRow) {
  const PAINTCELL cell = GetPaintCell();
  const int64_t sx = CellFirstColumn(FloorCell(y, cellColumn, cellSize), cell, cellSize, pixelsPerMeter, screenX0);
  const int64_t sy = CellCentreRow(FloorCell(x, cellRow, cellSize), cellSize, pixelsPerMeter, screenY0);
  const int64_t fc = std::max<int64_t>(0, left - sx), lc = std::min<int64_t>(cell.twice, right - sx);
  const int64_t fr = std::max<int64_t>(cell.negative, top - sy), lr = std::min<int64_t>(cell.radius, bottom - sy);
  // Offsets past the cell mean nothing of it lies in the area.
  auto within = [&](int64_t v) { return int(std::clamp<int64_t>(v, -(1 << 22), 1 << 22)); };
  if (firstColumn) *firstColumn = within(fc);
  if (lastColumn) *lastColumn = within(lc);
  if (firstRow) *firstRow = within(fr);
  if (lastRow) *lastRow = within(lr);
  return cell.radius;
}

int TTif::PaintInOtherCoordSysTile0(TBaseRaster* reader, TTranslate* viewSystem, RGBQUAD* first, int columns,
                                    int rows, double x0, double y0, double m, int stride) {
  if (!reader || !viewSystem || !first || columns < 1 || rows < 1) return 0;
  RGBQUAD* p = first;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j, ++p) {
      double x = x0 - i * m, y = y0 + j * m, c = 0, r = 0;
      ConvertPlane(*viewSystem, *this, x, y);
      reader->EarthToImage(x, y, &c, &r);
      int ci, ri;
      if (TifImagePixel(c, r, reader->width, reader->height, &ci, &ri)) PaintBGRPixel(ci, ri, reader, p);
    }
    p += stride;
  }
  return 1;
}

int TTif::PaintScaledTifInOtherCoordSysTile0(TTranslate* viewSystem, RGBQUAD* first, int columns, int rows,
                                             double x0, double y0, double m, int stride) {
  TBaseRaster* reader = mainReader;
  if (!reader || !viewSystem || !first || columns < 1 || rows < 1) return 0;
  return TifPaintScaledRows(*this, reader, first, columns, rows, stride, [&](int i, int j, int* c, int* r) {
    double x = x0 - i * m, y = y0 + j * m, col = 0, row = 0;
    ConvertPlane(*viewSystem, *this, x, y);
    reader->EarthToImage(x, y, &col, &row);
    return TifImagePixel(col, row, reader->width, reader->height, c, r);
  });
}

int TTif::PaintInOtherCoordSys(TBaseRaster* reader, TTranslate* viewSystem, RGBQUAD* first, int pictureWidth, int,
                               int left, int top, int right, int bottom, double x0, double y0, double m) {
  if (!reader || !viewSystem) return 0;
  auto image = [&](int64_t sx, int64_t sy, double* c, double* r) {
    double x = x0 - double(sy - top) * m, y = y0 + double(sx - left) * m;
    ConvertPlane(*viewSystem, *this, x, y);
    reader->EarthToImage(x, y, c, r);
  };
  auto paint = [&](double c, double r, RGBQUAD* pixel) {
    int ci, ri;
    if (TifImagePixel(c, r, reader->width, reader->height, &ci, &ri)) PaintBGRPixel(ci, ri, reader, pixel);
  };
  return PaintCells(*this, first, pictureWidth, left, top, right, bottom, x0, y0, m, image, paint);
}

int TTif::PaintScaledTifInOtherCoordSys(TTranslate* viewSystem, RGBQUAD* first, int pictureWidth, int, int left,
                                        int top, int right, int bottom, double x0, double y0, double m) {
  TBaseRaster* reader = mainReader;
  if (!reader || !viewSystem) return 0;
  auto image = [&](int64_t sx, int64_t sy, double* c, double* r) {
    double x = x0 - double(sy - top) * m, y = y0 + double(sx - left) * m;
    ConvertPlane(*viewSystem, *this, x, y);
    reader->EarthToImage(x, y, c, r);
  };
  // The image pixel painted just before and the picture pixel showing it.
  int lastC = kTifNoColumn, lastR = kTifNoColumn;
  RGBQUAD* lastPixel = nullptr;
  auto paint = [&](double c, double r, RGBQUAD* pixel) {
    int ci, ri;
    if (!TifImagePixel(c, r, reader->width, reader->height, &ci, &ri)) return;
    if (ci == lastC && ri == lastR) {
      if (lastPixel) *pixel = *lastPixel, lastPixel = pixel;
      return;
    }
    lastC = ci, lastR = ri;
    lastPixel = PaintBGRPixel(ci, ri, reader, pixel) ? pixel : nullptr;
  };
  return PaintCells(*this, first, pictureWidth, left, top, right, bottom, x0, y0, m, image, paint);
}

}  // namespace kst
