// The mask plane shared by the 3D views of height matrices (TMtr3D) and of
// layer matrices (TMtl3D): one byte per top-view pixel, bottom-up like the
// views' other pictures, W pixels per row and H rows. Bit 0 (value 1)
// marks the cut wedge, bit 1 (value 2) a grid line, bits 2..7 the relief
// shade.
#ifndef KST_DOCUMENT_3DMASK_H
#define KST_DOCUMENT_3DMASK_H

#include <cstdint>

namespace kst {

struct TMaskPlane {
  uint8_t* bits = nullptr;  // first byte in memory (the bottom row)
  int W = 0;                // pixels per row (the row length)
  int H = 0;                // rows
  int cx = 0, cy = 0;       // centre column and row, counted from the top left
  // The first byte of the top row; null without a plane.
  uint8_t* Top() const { return bits && H > 0 ? bits + (H - 1) * intptr_t(W) : nullptr; }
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
