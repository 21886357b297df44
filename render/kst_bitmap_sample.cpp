/*
 * Reads one bitmap cell as a 32-bit colour and passes that reader to the nine-cell and triangle
 * samplers, so bounds, transparency and the grey override are settled in GetColor for all three.
 */
#include "render/kst_bitmap_sample.h"

#include <algorithm>
#include <cmath>

namespace kst {

namespace {

inline uint32_t Rgb(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
}

}  // namespace

int GetColor(const BMPDATA* d, uint32_t* colour, int row, int column) {
  if (!d || !d->Bits || !colour) return 0;
  if (row < 0 || column < 0 || row > d->Height - 1 || column > d->Width - 1) return 0;
  // Stored rows run bottom first, so row 0 of a 10-row image is stored row 9. At 4 bits, column 5
  // gives byte 20 / 8 = 2 and, being odd, takes its low nibble.
  const uint8_t* cell = d->Bits + static_cast<int64_t>(d->Height - 1 - row) * d->RowBytes +
                        (static_cast<int64_t>(column) * d->BitCount) / 8;
  uint32_t rgb;
  bool transparent = false;
  switch (d->BitCount) {
    case 4: {
      const int nibble = (column & 1) ? (*cell & 0x0F) : (*cell >> 4);
      if (d->Transparency) transparent = nibble == (d->Bits[0] >> 4);
      if (!d->Palette) return 0;
      rgb = d->Palette[nibble] & 0xFFFFFFu;
      break;
    }
    case 8: {
      const int index = *cell;
      if (d->Transparency == 1) transparent = index == d->Bits[0];
      else if (d->Transparency == 2) transparent = index == 0;
      if (!d->Palette) return 0;
      rgb = d->Palette[index] & 0xFFFFFFu;
      break;
    }
    default:
      rgb = Rgb(cell);
      if (d->Transparency) transparent = rgb == Rgb(d->Bits);
      break;
  }
  // A transparent cell returns before the grey and alpha step, so Back is handed on unchanged,
  // with its own alpha byte.
  if (transparent) {
    *colour = d->Back;
    return d->TransparentResult;
  }
  *colour = (d->Grey ? 0x606060u : rgb) | 0xFF000000u;
  return 1;
}

int GetColor9(const BMPDATA* d, uint32_t* colour, double row, double column) {
  return SampleNine([d](uint32_t* c, int r, int k) { return GetColor(d, c, r, k); }, colour, row, column);
}

int GetColorTriangle(const BMPDATA* d, uint32_t* colour, double row, double column) {
  return SampleTriangle([d](uint32_t* c, int r, int k) { return GetColor(d, c, r, k); }, colour, row, column);
}

}  // namespace kst
