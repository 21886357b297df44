// Painting a TIFF companion: the choice of level (full image or the
// quarter-size overview) and painter, the colour of one pixel (clip frame,
// bands, look-up table or vegetation index, transparency) and the three
// painters in the TIFF's own coordinate system.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "raster/kst_rst_show.h"
#include "raster/kst_ttif.h"
#include "raster/kst_ttif_paint_rows.h"
#include "raster/kst_ttif_paintblocks.h"
#include "raster/kst_ttif_paintcell.h"

namespace kst {

namespace {

// Screen positions are kept within this before they become integers.
constexpr double kScreenLimit = 1073741824.0;

inline int ScreenInt(double v) {
  if (!(v == v)) return 0;
  return int(std::trunc(std::clamp(v, -kScreenLimit, kScreenLimit)));
}

// The blocks of the level the paint on this thread reads (null: none).
thread_local TTifPaintBlocks* tPaintBlocks = nullptr;

struct PaintBlocksScope {
  explicit PaintBlocksScope(TTifPaintBlocks* blocks) : previous(tPaintBlocks) { tPaintBlocks = blocks; }
  ~PaintBlocksScope() { tPaintBlocks = previous; }
  PaintBlocksScope(const PaintBlocksScope&) = delete;
  PaintBlocksScope& operator=(const PaintBlocksScope&) = delete;
  TTifPaintBlocks* previous;
};

// A sample of the reader: from the paint's blocks when they are its own.
inline bool ReadSample(TBaseRaster* reader, int column, int row, int band, int* value) {
  TTifPaintBlocks* blocks = tPaintBlocks;
  return blocks && blocks->Reader() == reader ? blocks->Sample(column, row, band, value)
                                              : reader->GetPixel(column, row, band, value);
}

// The colours of 8-bit samples by table: what PaintBGRPixel gives a pixel
// of one band or of colour bands, for a paint without the clip frame,
// transparency, alpha or a vegetation index, its samples read from the paint's
// blocks. Kind 0: none (PaintBGRPixel paints).
struct FastColour {
  int kind = 0;
  RGBQUAD grey[256];
  uint32_t grey32[256];  // grey as words
  bool ramp = false;     // grey32[v] = v in each colour byte, alpha rampHigh
  uint32_t rampHigh = 0;
  int band[3] = {-1, -1, -1};
  uint8_t table[3][256];
  TTifPaintBlocks* blocks = nullptr;

  FastColour(const TTif& t, TBaseRaster* reader) {
    TTifPaintBlocks* b = tPaintBlocks;
    if (!b || b->Reader() != reader || !reader || !b->Direct()) return;
    if (t.bits != 8 || reader->bits != 8 || t.bands < 1 || (t.frameParm.visible && !t.frameParm.absent) ||
        t.transparency != 0 || t.opacity != 1)
      return;
    // A grey image with alpha blends with what lies below.
    if (t.bands == 2 && t.vegKind <= 0 && t.redBand == 0 && t.greenBand == 1 && t.blueBand == 2) return;
    const int values = t.colorCount;
    if (t.bands == 1) {
      for (int v = 0; v < 256; ++v) {
        int red, green, blue;
        if (t.lookUp && v < values) {
          red = green = blue = t.lookUp[v];
        } else if (t.palette && v < values) {
          red = t.palette[v].rgbRed, green = t.palette[v].rgbGreen, blue = t.palette[v].rgbBlue;
        } else {
          red = green = blue = v;
        }
        grey[v] = RGBQUAD{uint8_t(blue), uint8_t(green), uint8_t(red), 255};
      }
      std::memcpy(grey32, grey, sizeof grey32);
      ramp = RstGreyRamp(grey32, &rampHigh);
      kind = 1;
    } else if (t.vegKind <= 0) {
      const int slots[3] = {t.redBand, t.greenBand, t.blueBand};
      for (int i = 0; i < 3; ++i) {
        band[i] = slots[i] >= 0 && slots[i] < t.bands ? slots[i] : -1;
        for (int v = 0; v < 256; ++v)
          table[i][v] = band[i] < 0 ? 0 : t.lookUp && v < values ? t.lookUp[int64_t(band[i]) * values + v] : uint8_t(v);
      }
      kind = 3;
    }
    blocks = b;
  }

  // Paints the area row of image row `row` whose area column j shows image
  // column column[j] where inside[j] is set; `consecutive`: every column
  // inside, column[j] = column[0] + j.
  void PaintRow(const int* column, const uint8_t* inside, int columns, int row, RGBQUAD* line,
                bool consecutive) const {
    if (kind != 1) {
      for (int j = 0; j < columns; ++j)
        if (inside[j]) Paint(column[j], row, line + j);
      return;
    }
    // The run of the current block row in locals, and the pixels written
    // as words: byte stores through the picture would make the compiler
    // keep every variable in memory.
    const uint8_t* samples = nullptr;
    int from = 0, to = 0, step = 1;
    for (int j = 0; j < columns;) {
      if (!inside[j]) {
        ++j;
        continue;
      }
      const int c = column[j];
      if (c < from || c >= to) {
        int f = 0, t = 0, s = 1;
        samples = blocks->RowSamples(c, row, &f, &t, &s);
        if (!samples) {
          from = to = 0;
          Paint(c, row, line + j);
          ++j;
          continue;
        }
        from = f, to = t, step = s;
      }
      if (consecutive && step == 1) {
        const int n = std::min(columns - j, to - c);
        if (ramp) RstGreyRun(samples + (c - from), rampHigh, reinterpret_cast<uint32_t*>(line + j), size_t(n));
        else RstPaletteRun(samples + (c - from), grey32, reinterpret_cast<uint32_t*>(line + j), size_t(n));
        j += n;
        continue;
      }
      for (; j < columns && inside[j] && column[j] >= from && column[j] < to; ++j)
        std::memcpy(line + j, &grey32[samples[int64_t(column[j] - from) * step]], 4);
    }
  }

  // Paints image pixel (column, row), which lies on the image.
  void Paint(int column, int row, RGBQUAD* pixel) const {
    int v = 0;
    if (kind == 1) {
      if (blocks->Sample(column, row, 0, &v)) *pixel = grey[v & 0xFF];
      return;
    }
    uint8_t out[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      if (band[i] < 0) continue;
      if (!blocks->Sample(column, row, band[i], &v)) return;
      out[i] = table[i][v & 0xFF];
    }
    *pixel = RGBQUAD{out[2], out[1], out[0], 255};
  }
};

// Every area column inside the image, each the image column after the
// one before.
bool Consecutive(const std::vector<int>& column, const std::vector<uint8_t>& inside) {
  for (size_t j = 0; j < column.size(); ++j)
    if (!inside[j] || column[j] != column[0] + int(j)) return false;
  return true;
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
  // Coverage of the pixel, 0..255: the second band of a grey image with
  // alpha shown under the default band selection; else whole.
  int coverage = 255;
  if (bands == 2 && vegKind <= 0 && redBand == 0 && greenBand == 1 && blueBand == 2) {
    int v = 0, a = 0;
    if (!ReadSample(reader, column, row, 0, &v) || v < 0 || !ReadSample(reader, column, row, 1, &a) || a < 0)
      return false;
    if (bits == 16) a >>= 8;
    if (a <= 0) return false;
    coverage = std::min(a, 255);
    if (lookUp && v < values)
      red = green = blue = lookUp[v];
    else
      red = green = blue = bits == 16 ? v >> 8 : std::min(v, 255);
  } else if (bands == 1) {
    int v = 0;
    if (!ReadSample(reader, column, row, 0, &v) || v < 0) return false;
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
    if (!vegPalette || !ReadSample(reader, column, row, vegBandA, &a) || !ReadSample(reader, column, row, vegBandB, &b))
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
      if (!ReadSample(reader, column, row, band, &v) || v < 0) return false;
      if (lookUp && v < values)
        out[i] = lookUp[int64_t(band) * values + v];
      else
        out[i] = bits == 16 ? v >> 8 : std::min(v, 255);
    }
    red = out[0], green = out[1], blue = out[2];
  }
  if (transparency == 0 && opacity == 1 && coverage == 255) {
    // trunc(old x 0 + new x 1) is the new colour.
    pixel->rgbBlue = uint8_t(blue), pixel->rgbGreen = uint8_t(green), pixel->rgbRed = uint8_t(red);
  } else {
    // A partly covered pixel keeps the rest of what lies below.
    const double c = coverage / 255.0, o = opacity * c, t = transparency + opacity * (1 - c);
    pixel->rgbBlue = Blend(pixel->rgbBlue, blue, t, o);
    pixel->rgbGreen = Blend(pixel->rgbGreen, green, t, o);
    pixel->rgbRed = Blend(pixel->rgbRed, red, t, o);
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
  // 6. The painter, reading each block of the level once. A stripped
  // image in its own system reads only the columns under the area.
  const double e = mainReader->elementMeters;
  const bool zoomed = m < e;
  TBaseRaster* level = zoomed ? mainReader : reader;
  int firstColumn = 0, lastColumn = -1;
  if (!view && level->stripped) {
    for (int k = 0; k < 4; ++k) {
      double c = 0, r = 0;
      level->EarthToImage(x0 - (k & 1 ? rows : 0) * m, y0 + (k & 2 ? columns : 0) * m, &c, &r);
      const int ci = ScreenInt(c);
      if (k == 0 || ci < firstColumn) firstColumn = ci;
      if (k == 0 || ci > lastColumn) lastColumn = ci;
    }
    firstColumn -= 2, lastColumn += 2;  // within the screen limits, so no overflow
  }
  TTifPaintBlocks blocks(level, firstColumn, lastColumn);
  PaintBlocksScope scope(&blocks);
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
  const FastColour fast(*this, reader);
  RGBQUAD* p = first;
  if (fast.kind && colStepR == 0 && rowStepC == 0) {
    // Not turned: each row steps through the same image columns from the
    // same start, and stays on one image row.
    std::vector<int> column(static_cast<size_t>(columns));
    std::vector<uint8_t> inside(static_cast<size_t>(columns));
    double c = c0;
    for (int j = 0; j < columns; ++j, c += colStepC) {
      int ignored = 0;
      inside[size_t(j)] = TifImagePixel(c, 0, reader->width, reader->height, &column[size_t(j)], &ignored);
    }
    const bool consecutive = Consecutive(column, inside);
    double r = r0;
    for (int i = 0; i < rows; ++i, r += rowStepR, p += stride + columns) {
      int ri = 0, ignored = 0;
      if (!TifImagePixel(0, r, reader->width, reader->height, &ignored, &ri)) continue;
      fast.PaintRow(column.data(), inside.data(), columns, ri, p, consecutive);
    }
    return 1;
  }
  for (int i = 0; i < rows; ++i) {
    double c = c0, r = r0;
    for (int j = 0; j < columns; ++j, ++p) {
      int ci, ri;
      if (TifImagePixel(c, r, reader->width, reader->height, &ci, &ri)) {
        if (fast.kind) fast.Paint(ci, ri, p);
        else PaintBGRPixel(ci, ri, reader, p);
      }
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
  // The tile of the last spot and its pixel rectangle: the next spot
  // mostly falls in it too.
  int tile = -1;
  int64_t tileC0 = 0, tileC1 = 0, tileR0 = 0, tileR1 = 0;
  auto spot = [&](int i, int j) {
    Spot s{0, 0, -1, false};
    double col = 0, row = 0;
    reader->EarthToImage(x0 - i * m, y0 + j * m, &col, &row);
    if (TifImagePixel(col, row, reader->width, reader->height, &s.c, &s.r)) {
      s.in = true;
      if (s.c < tileC0 || s.c >= tileC1 || s.r < tileR0 || s.r >= tileR1) {
        const int tr = s.r / bh, tc = s.c / bw;
        tile = tr * across + tc;
        tileC0 = int64_t(tc) * bw, tileC1 = tileC0 + bw, tileR0 = int64_t(tr) * bh, tileR1 = tileR0 + bh;
      }
      s.tile = tile;
    }
    return s;
  };
  const FastColour fast(*this, reader);
  auto paint = [&](int i, int j, const Spot& s) {
    if (!s.in) return;
    RGBQUAD* pixel = first - int64_t(i) * pictureWidth + j;
    if (fast.kind) fast.Paint(s.c, s.r, pixel);
    else PaintBGRPixel(s.c, s.r, reader, pixel);
  };
  // With every tile an area row crosses held in the paint's blocks, the
  // area is painted row by row (each pixel as the tile walk below paints
  // it, the picture written in its own order).
  TTifPaintBlocks* held = tPaintBlocks;
  if (held && held->Reader() == reader && held->Direct()) {
    const double* d = reader->planeToImage;
    const double crossed = std::fabs(d[2] * m) * columns / bw + std::fabs(d[5] * m) * columns / bh + 3;
    if (crossed <= held->Capacity()) {
      if (fast.kind && d[1] == 0 && d[5] == 0) {
        // Not turned: the image column of an area column is the same in
        // every row and the image row the same along a row.
        std::vector<int> column(static_cast<size_t>(columns));
        std::vector<uint8_t> inside(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j) {
          double c = 0;
          reader->EarthToImage(x0, y0 + j * m, &c, nullptr);
          int r = 0;
          inside[size_t(j)] = TifImagePixel(c, 0, reader->width, reader->height, &column[size_t(j)], &r);
        }
        const bool consecutive = Consecutive(column, inside);
        for (int i = 0; i < rows; ++i) {
          double r = 0;
          reader->EarthToImage(x0 - i * m, y0, nullptr, &r);
          int ri = 0, ignored = 0;
          if (!TifImagePixel(0, r, reader->width, reader->height, &ignored, &ri)) continue;
          fast.PaintRow(column.data(), inside.data(), columns, ri, first - int64_t(i) * pictureWidth, consecutive);
        }
        return 1;
      }
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) paint(i, j, spot(i, j));
      return 1;
    }
  }
  // The last column painted in each area row.
  std::vector<int> last(size_t(rows), -1);
  int open = 0;  // first area row not yet complete
  while (true) {
    while (open < rows && last[size_t(open)] >= columns - 1) ++open;
    if (open >= rows) break;
    int i = open, j = last[size_t(i)] + 1;
    Spot s = spot(i, j);
    const int runTile = s.tile;
    while (true) {
      // Along the row while the pixels stay in the tile.
      paint(i, j, s);
      last[size_t(i)] = j;
      bool moved = false;
      while (j + 1 < columns) {
        const Spot n = spot(i, j + 1);
        if (n.tile != runTile) break;
        ++j;
        paint(i, j, n);
        last[size_t(i)] = j;
      }
      if (j + 1 >= columns) break;  // row complete: look for the next start
      // The tile ends in this row: go on below it in the same tile.
      if (i + 1 < rows && last[size_t(i) + 1] + 1 < columns) {
        const int nj = last[size_t(i) + 1] + 1;
        const Spot n = spot(i + 1, nj);
        if (n.tile == runTile) {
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
