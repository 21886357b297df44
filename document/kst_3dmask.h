// The mask plane shared by the 3D views of height matrices (TMtr3D) and of
// layer matrices (TMtl3D): one byte per top-view pixel, bottom-up like the
// views' other pictures, W pixels per row and H rows. Bit 0 (value 1)
// marks the cut wedge, bit 1 (value 2) a grid line, bits 2..7 the relief
// shade. Also the rules both views share for their pictures: the width
// and size limits, the picture headers and colour conversions.
#ifndef KST_DOCUMENT_3DMASK_H
#define KST_DOCUMENT_3DMASK_H

#include <cmath>
#include <cstdint>

#include "platform/kst_gdi.h"

namespace kst {

// The largest picture: as many pixels as a 32-bit DIB section of 1 GB
// holds, and no side above 65536.
constexpr int64_t kMaxViewPixels = (int64_t(1) << 30) / 4, kMaxViewSide = 65536;

// The picture width for a requested size: the width rounded up to a
// multiple of 32, or 0 when the size makes no picture (a side below 1 or
// above kMaxViewSide, or more than kMaxViewPixels pixels).
int32_t ViewPictureWidth(int64_t width, int64_t height);

// The header of a bottom-up picture of W x H pixels: 8 bits with 256
// colours (the mask) or 32 bits.
BITMAPINFOHEADER ViewPictureHeader(int W, int H, int bits);

// Red-first colour to pixel form (lowest and third byte exchanged).
inline uint32_t PixelForm(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Truncation toward zero into an int, held within +-2^30 (NaN gives 0).
inline int TruncView(double v) {
  if (!(v == v)) return 0;
  if (v > 1073741824.0) return 1073741824;
  if (v < -1073741824.0) return -1073741824;
  return static_cast<int>(v);
}

struct TMaskPlane {
  uint8_t* bits = nullptr;  // first byte in memory (the bottom row)
  int W = 0;                // pixels per row (the row length)
  int H = 0;                // rows
  int cx = 0, cy = 0;       // centre column and row, counted from the top left
  // The first byte of the top row; null without a plane.
  uint8_t* Top() const { return bits && H > 0 ? bits + (H - 1) * intptr_t(W) : nullptr; }
};

// A view's mask plane: its pixels only when it has them (ready).
inline TMaskPlane ViewMask(bool ready, uint8_t* bits, int W, int H, int cx, int cy) {
  TMaskPlane mask;
  if (ready) mask.bits = bits;
  mask.W = W;
  mask.H = H;
  mask.cx = cx;
  mask.cy = cy;
  return mask;
}

// The ground under a top-view pixel u columns right of and w rows above
// the centre, as its plane offset from the centre in pixels north and
// east: the ground turned so that the line of sight of an observer at the
// azimuth (whole degrees) points up, with what lies on the observer's
// right on the right.
struct TopViewTurn {
  explicit TopViewTurn(int azimuth)
      : c(std::cos(azimuth * 3.14159265358979323846 / 180)), s(std::sin(azimuth * 3.14159265358979323846 / 180)) {}
  double North(double u, double w) const { return w * c - u * s; }
  double East(double u, double w) const { return u * c + w * s; }
  double c, s;
};

// Clears the plane and draws the coordinate grid in value 2: two families
// of lines g = max(2, gridStep) pixels apart, counted from the centre and
// turned by the azimuth (whole degrees) as the top view is. Nothing
// without a plane.
void MaskShowGrid(const TMaskPlane& mask, int azimuth, int gridStep);

// Fills the wedge between the centre and the two bottom corners with value
// 1 (its outline stays 0). Nothing without a plane.
void MaskAngleCut(const TMaskPlane& mask);

// The relief shade of each pixel from the level step to its left
// neighbour: d = (level - left level) x factor + 300 picks an entry of the
// 600-entry slope table, whose value + 128 (at least 0; 252 above 255,
// else with its two lowest bits cleared) goes into bits 2..7. levels:
// W x H levels in the plane's layout. Nothing without a plane, levels or
// table.
void MaskPutShadow(const TMaskPlane& mask, const uint16_t* levels, double factor, const int32_t* slopeTable);

}  // namespace kst

#endif
