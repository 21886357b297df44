// Painting a TIFF companion: the choice of level (full image or the
// quarter-size overview) and painter, the colour of one pixel (clip frame,
// bands, look-up table or vegetation index, transparency) and the three
// painters in the TIFF's own coordinate system.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "raster/kst_ttif.h"
#include "raster/kst_ttif_paint_rows.h"
#include "raster/kst_ttif_paintcell.h"

namespace kst {

namespace {

// Screen positions are kept within this before they become integers.
constexpr double kScreenLimit = 1073741824.0;

inline int ScreenInt(double v) {
  if (!(v == v)) return 0;
  return int(std::trunc(std::clamp(v, -kScreenLimit, kScreenLimit)));
}

inline uint8_t Blend(uint8_t old, int value, double t, double o) {
  const double v = std::trunc(old * t + value * o);
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

bool TTif::PaintBGRPixel(int column, int row, TBaseRaster* reader, RGBQUAD* pixel) {
  if (!reader || !pixel || bands < 1) return false;
  if (frameParm.visible && !frameParm.absent) {
    const HPOINTIN frame = reader->FrameTester();
    if (frame && !geomIsPointInsidePolygon(frame, column + 0.5, row + 0.5)) return false;
  }
  if (column < 0 || row < 0 || column >= reader->width || row >= reader->height) return false;
  const int values = colorCount;
  int red = 0, green = 0, blue = 0;
  if (bands == 1) {
    int v = 0;
    if (!reader->GetPixel(column, row, 0, &v) || v < 0) return false;
    if (bits == 1 && v == bilevelBackground) return false;
    if (lookUp && bits >= 8 && v < values) {
      red = green = blue = lookUp[v];
    } else if (palette && bits <= 8 && v < values) {
      red = palette[v].rgbRed, green = palette[v].rgbGreen, blue = palette[v].rgbBlue;
    } else {
      red = green = blue = bits == 16 ? v >> 8 : std::min(v, 255);
    }
  } else if (vegKind > 0) {
    int a = 0, b = 0;
    if (!vegPalette || !reader->GetPixel(column, row, vegBandA, &a) || !reader->GetPixel(column, row, vegBandB, &b))
      return false;
    const int index = VegColorIndex(a, b);
    if (index < 0) return false;
    red = vegPalette[index].rgbRed, green = vegPalette[index].rgbGreen, blue = vegPalette[index].rgbBlue;
  } else {
    // A band the image does not have paints 0 in its colour, as -1 does.
    const int slots[3] = {redBand, greenBand, blueBand};
    int out[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      const int band = slots[i];
      if (band < 0 || band >= bands) continue;
      int v = 0;
      if (!reader->GetPixel(column, row, band, &v) || v < 0) return false;
      if (lookUp && v < values)
        out[i] = lookUp[int64_t(band) * values + v];
      else
        out[i] = bits == 16 ? v >> 8 : std::min(v, 255);
    }
    red = out[0], green = out[1], blue = out[2];
  }
  if (transparency == 0 && opacity == 1) {
    // trunc(old x 0 + new x 1) is the new colour.
    pixel->rgbBlue = uint8_t(blue), pixel->rgbGreen = uint8_t(green), pixel->rgbRed = uint8_t(red);
  } else {
    pixel->rgbBlue = Blend(pixel->rgbBlue, blue, transparency, opacity);
    pixel->rgbGreen = Blend(pixel->rgbGreen, green, transparency, opacity);
    pixel->rgbRed = Blend(pixel->rgbRed, red, transparency, opacity);
  }
  pixel->rgbReserved = 255;
  return true;
}

bool TTif::ReallocPaintScaledRow(int n) {
  if (n < 0) return false;
  if (rowCache && rowCacheCapacity >= n + 1) return true;
  auto* fresh = new (std::nothrow) TIFROWCACHE[size_t(n) + 1];
  if (!fresh) return false;
  delete[] rowCache;
  rowCache = fresh;
  rowCacheCapacity = n + 1;
  return true;
}

int TTif::Paint(TTranslate* viewSystem, RGBQUAD* picture, uint32_t width, uint32_t height, RECT* rectangle,
                double xTop, double yLeft, double m) {
  if (!IsActive() || !mainReader || !picture || !rectangle || width == 0 || height == 0 || !(m > 0) ||
      !std::isfinite(m) || !std::isfinite(xTop) || !std::isfinite(yLeft) || width > 0x7FFFFFFF ||
      height > 0x7FFFFFFF)
    return 0;
  // 1. Conversions only between systems that differ, and only for a TIFF
  // whose own system is known (without one its base system is a default
  // that the image's coordinates do not belong to).
  TTranslate* view = viewSystem && IsGeoSupported() && CompareProjection(*viewSystem) ? viewSystem : nullptr;
  // 2. The overview unless a screen pixel spans less than one of its pixels.
  TBaseRaster* reader = tofReader && !(m < tofReader->elementMeters) ? static_cast<TBaseRaster*>(tofReader)
                                                                      : mainReader;
  // 3. The screen mapping.
  CalcScreenToPlaneParm(rectangle->left, rectangle->top, xTop, yLeft, m);
  // 4. The screen extent of the level's corners within the rectangle and
  // the picture (right and bottom exclusive).
  const double cw = reader->width, ch = reader->height;
  const double corners[4][2] = {{0, 0}, {cw, 0}, {cw, ch}, {0, ch}};
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    double sx = 0, sy = 0;
    if (!ImageToScreen(reader, view, corners[i][0], corners[i][1], &sx, &sy)) return 0;
    const int x = ScreenInt(sx), y = ScreenInt(sy);
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  const int left = std::max({minX, int(rectangle->left), 0});
  const int top = std::max({minY, int(rectangle->top), 0});
  const int right = std::min({maxX, int(rectangle->right), int(width)});
  const int bottom = std::min({maxY, int(rectangle->bottom), int(height)});
  if (left >= right || top >= bottom) return 0;
  // 5. The plane point and picture element of the area's top-left pixel.
  const double x0 = (screenY0 - top) * m, y0 = (left - screenX0) * m;
  RGBQUAD* first = picture + (int64_t(height) - 1 - top) * int64_t(width) + left;
  const int columns = right - left, rows = bottom - top;
  const int stride = -(int(width) + columns);
  // 6. The painter.
  const double e = mainReader->elementMeters;
  const bool zoomed = m < e;
  if (view) {
    const int r = GetPaintCellRadius();
    if (!zoomed)
      return r > 0 ? PaintInOtherCoordSys(reader, view, first, int(width), 0, left, top, right - 1, bottom - 1, x0,
                                          y0, m)
                   : PaintInOtherCoordSysTile0(reader, view, first, columns, rows, x0, y0, m, stride);
    return r > 0 ? PaintScaledTifInOtherCoordSys(view, first, int(width), 0, left, top, right - 1, bottom - 1, x0, y0,
                                                 m)
                 : PaintScaledTifInOtherCoordSysTile0(view, first, columns, rows, x0, y0, m, stride);
  }
  if (!reader->stripped) return PaintTiledTif(reader, first, columns, rows, x0, y0, m, int(width));
  if (!zoomed) return PaintTif(reader, first, columns, rows, x0, y0, m, stride);
  return PaintScaledTif(first, columns, rows, x0, y0, m, stride);
}

int TTif::PaintTif(TBaseRaster* reader, RGBQUAD* first, int columns, int rows, double x0, double y0, double m,
                   int stride) {
  if (!reader || !first || columns < 1 || rows < 1) return 0;
  const double* d = reader->planeToImage;
  // Image steps per screen column (plane Y grows by m) and per screen row
  // (plane X falls by m).
  const double colStepC = d[2] * m, rowStepC = d[5] * m;
  const double colStepR = -d[1] * m, rowStepR = -d[4] * m;
  double c0 = d[0] + d[1] * x0 + d[2] * y0, r0 = d[3] + d[4] * x0 + d[5] * y0;
  RGBQUAD* p = first;
  for (int i = 0; i < rows; ++i) {
    double c = c0, r = r0;
    for (int j = 0; j < columns; ++j, ++p) {
      int ci, ri;
      if (TifImagePixel(c, r, reader->width, reader->height, &ci, &ri)) PaintBGRPixel(ci, ri, reader, p);
      c += colStepC, r += rowStepC;
    }
    c0 += colStepR, r0 += rowStepR;
    p += stride;
  }
  return 1;
}

int TTif::PaintScaledTif(RGBQUAD* first, int columns, int rows, double x0, double y0, double m, int stride) {
  TBaseRaster* reader = mainReader;
  if (!reader || !first || columns < 1 || rows < 1) return 0;
  return TifPaintScaledRows(*this, reader, first, columns, rows, stride, [&](int i, int j, int* c, int* r) {
    double col = 0, row = 0;
    reader->EarthToImage(x0 - i * m, y0 + j * m, &col, &row);
    return TifImagePixel(col, row, reader->width, reader->height, c, r);
  });
}

int TTif::PaintTiledTif(TBaseRaster* reader, RGBQUAD* first, int columns, int rows, double x0, double y0, double m,
                        int pictureWidth) {
  if (!reader || !first || columns < 1 || rows < 1 || reader->blockWidth < 1 || reader->blockHeight < 1) return 0;
  // The image pixel of an area pixel and the tile holding it; pixels off
  // the image share one tile of their own.
  struct Spot {
    int c, r, tile;
    bool in;
  };
  const int bw = reader->blockWidth, bh = reader->blockHeight;
  const int across = (reader->width + bw - 1) / bw;
  auto spot = [&](int i, int j) {
    Spot s{0, 0, -1, false};
    double col = 0, row = 0;
    reader->EarthToImage(x0 - i * m, y0 + j * m, &col, &row);
    if (TifImagePixel(col, row, reader->width, reader->height, &s.c, &s.r)) {
      s.in = true;
      s.tile = (s.r / bh) * across + s.c / bw;
    }
    return s;
  };
  auto paint = [&](int i, int j, const Spot& s) {
    if (s.in) PaintBGRPixel(s.c, s.r, reader, first - int64_t(i) * pictureWidth + j);
  };
  // The last column painted in each area row.
  std::vector<int> last(size_t(rows), -1);
  int open = 0;  // first area row not yet complete
  while (true) {
    while (open < rows && last[size_t(open)] >= columns - 1) ++open;
    if (open >= rows) break;
    int i = open, j = last[size_t(i)] + 1;
    Spot s = spot(i, j);
    const int tile = s.tile;
    while (true) {
      // Along the row while the pixels stay in the tile.
      paint(i, j, s);
      last[size_t(i)] = j;
      bool moved = false;
      while (j + 1 < columns) {
        const Spot n = spot(i, j + 1);
        if (n.tile != tile) break;
        ++j;
        paint(i, j, n);
        last[size_t(i)] = j;
      }
      if (j + 1 >= columns) break;  // row complete: look for the next start
      // The tile ends in this row: go on below it in the same tile.
      if (i + 1 < rows && last[size_t(i) + 1] + 1 < columns) {
        const int nj = last[size_t(i) + 1] + 1;
        const Spot n = spot(i + 1, nj);
        if (n.tile == tile) {
          ++i, j = nj, s = n;
          moved = true;
        }
      }
      if (!moved) break;
    }
  }
  return 1;
}

}  // namespace kst
