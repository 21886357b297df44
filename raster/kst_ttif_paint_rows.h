// What the TIFF painters share: the image pixel under an image position
// and the zooming-in painter that colours each image pixel once per run of
// screen pixels showing it (through the companion's row cache).
#ifndef KST_RASTER_TTIF_PAINT_ROWS_H
#define KST_RASTER_TTIF_PAINT_ROWS_H

#include "raster/kst_ttif.h"

namespace kst {

// The column that no image pixel has (row cache entry 0), and the mark of
// a screen pixel off the image.
inline constexpr int kTifNoColumn = -1000000000;
inline constexpr int kTifOffImage = -1000000001;

// Both coordinates truncated towards zero when they fall on a width x
// height image (positions between -1 and 0 fall on the first column or
// row); false otherwise, also for NaN.
inline bool TifImagePixel(double c, double r, int width, int height, int* column, int* row) {
  if (!(c > -1.0 && c < double(width) && r > -1.0 && r < double(height))) return false;
  *column = int(c);
  *row = int(r);
  return true;
}

// Paints rows x columns screen pixels from first (each row stride pixels
// after the end of the one above) with the reader; position(i, j, &c, &r)
// gives the image pixel of area row i, column j, false off the image. The
// first row paints every pixel; on later rows a pixel showing the image
// pixel recorded for its column, or else the one of its left neighbour,
// copies that picture pixel. 1, or 0 without room for the cache.
template <class Position>
int TifPaintScaledRows(TTif& tif, TBaseRaster* reader, RGBQUAD* first, int columns, int rows, int stride,
                       Position position) {
  if (!tif.ReallocPaintScaledRow(columns)) return 0;
  TIFROWCACHE* cache = tif.rowCache;
  cache[0] = TIFROWCACHE{kTifNoColumn, kTifNoColumn, nullptr};
  RGBQUAD* p = first;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j, ++p) {
      int c = kTifOffImage, r = kTifOffImage;
      const bool in = position(i, j, &c, &r);
      if (!in) c = r = kTifOffImage;
      TIFROWCACHE& above = cache[j + 1];
      const TIFROWCACHE& before = cache[j];
      RGBQUAD* shown = nullptr;
      if (i > 0 && above.column == c && above.row == r) {
        if (above.pixel) *p = *above.pixel, shown = p;
      } else if (i > 0 && before.column == c && before.row == r) {
        if (before.pixel) *p = *before.pixel, shown = p;
      } else if (in && tif.PaintBGRPixel(c, r, reader, p)) {
        shown = p;
      }
      above = TIFROWCACHE{c, r, shown};
    }
    p += stride;
  }
  return 1;
}

}  // namespace kst

#endif
