// Reading a colour out of a small bitmap at a fractional position, for
// marks and pictures drawn at a size other than their stored one: the
// nearest cell, the average of nine cells (reduction) and planar
// interpolation inside a triangle of cells (enlargement). Transparent cells
// read as the target pixel (Back), so that edges blend into the picture
// under the sign. The readers keep no state.
#ifndef KST_RENDER_BITMAP_SAMPLE_H
#define KST_RENDER_BITMAP_SAMPLE_H

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kst {

// The source image, built by the caller. Colours are 32-bit values with the
// bytes blue, green, red, alpha, as the paint context's picture holds them.
struct BMPDATA {
  const uint8_t* Bits = nullptr;     // pixel rows, the image's bottom row first
  const uint32_t* Palette = nullptr;  // 4- and 8-bit images: 16 or 256 entries (blue, green, red, unused)
  uint32_t Back = 0;                  // colour given for a transparent cell
  int32_t Grey = 0;                   // non-zero: every opaque cell reads 0x606060
  // 0 no cell is transparent; 8-bit images: 1 cells equal to the first
  // stored cell, 2 cells of index 0; 4, 24 and 32 bits: any non-zero value,
  // cells equal to the first stored cell (4 bits: the first byte's high
  // nibble).
  int32_t Transparency = 0;
  int32_t TransparentResult = 0;  // result of a read of a transparent cell
  int32_t Width = 0, Height = 0;  // in cells
  int32_t BitCount = 0;           // 4, 8, 24 or 32
  int32_t RowBytes = 0;           // bytes per stored row
};

// The cell at (row, column), row 0 the image's top row: 0 outside the image
// (colour unchanged); a transparent cell sets Back and gives
// TransparentResult; otherwise the cell's colour with alpha 0xFF and 1.
int GetColor(const BMPDATA* data, uint32_t* colour, int row, int column);
// Reduction: the incoming colour averaged with the cells of a diamond two
// cells wide around (int(row), int(column)) that count; non-zero when at
// least one of them counted.
int GetColor9(const BMPDATA* data, uint32_t* colour, double row, double column);
// Enlargement: the centre cell, its row, column and diagonal neighbours
// towards the point, interpolated in the triangle that holds the point;
// only the first three bytes of the colour are written. 1 when a colour
// was produced, 0 otherwise (a lone centre cell is still copied).
int GetColorTriangle(const BMPDATA* data, uint32_t* colour, double row, double column);

// The two samplers over any reader of cells: read(colour, row, column)
// answers as GetColor does.
template <class Read>
int SampleNine(Read&& read, uint32_t* colour, double row, double column);
template <class Read>
int SampleTriangle(Read&& read, uint32_t* colour, double row, double column);

}  // namespace kst

#include "render/kst_bitmap_sample.inl"

#endif
