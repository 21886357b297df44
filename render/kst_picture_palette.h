// Nearest-colour mapping of 32-bit picture pixels onto a palette of up to
// 256 entries, for the 8-bit and grey pictures of the painter: the entry
// equal to the pixel, else the one with the smallest sum of squared
// differences of blue, green and red, the lowest index winning ties.
// Mapped colours are remembered, so a picture of few colours costs one
// search per colour.
#ifndef KST_RENDER_PICTURE_PALETTE_H
#define KST_RENDER_PICTURE_PALETTE_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"

namespace kst {

class TPaletteMapper {
 public:
  // The palette's first `count` entries (1..256) take part; the array is
  // copied.
  explicit TPaletteMapper(const RGBQUAD* palette, int count = 256);
  // The index of a pixel given as the DIB stores it (blue in the low byte,
  // the fourth byte ignored).
  uint8_t Index(uint32_t pixel);
  // Maps `count` BGRX pixels to `count` indices.
  void MapRow(const uint8_t* pixels, uint8_t* indices, int count);
  // The search without the memory of mapped colours.
  int Search(uint32_t bgr) const;

 private:
  int count_ = 0;
  int32_t blue_[256] = {}, green_[256] = {}, red_[256] = {};
  // Open-addressed memory of mapped colours: key colour | 0x80000000.
  std::vector<uint32_t> keys_;
  std::vector<uint8_t> values_;
};

// The palette entry of a COLORREF (0x00BBGGRR): blue BB, green GG, red RR.
inline RGBQUAD ColorToQuad(COLORREF c) {
  return RGBQUAD{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 0};
}

}  // namespace kst

#endif
