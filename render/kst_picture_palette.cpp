/*
 * Finds the nearest palette entry by a full scan and remembers the answer in a hash table of 65536
 * slots. MapRow skips repeated neighbours, Index consults the table, and Search does the scan.
 * Index writes to the table without a lock, so threads must not share a mapper unguarded.
 */
#include "render/kst_picture_palette.h"

#include <algorithm>

namespace kst {

namespace {
constexpr int kMemoryBits = 16;
constexpr uint32_t kMemoryMask = (1u << kMemoryBits) - 1;
// Marks a taken slot, so that black, colour 0, differs from an empty one.
constexpr uint32_t kUsed = 0x80000000u;
// Multiplicative hashing: the top 16 bits of the wrapped product pick the slot, so colour 1 lands
// in 40503.
uint32_t Slot(uint32_t bgr) { return (bgr * 2654435761u) >> (32 - kMemoryBits); }
}  // namespace

TPaletteMapper::TPaletteMapper(const RGBQUAD* palette, int count)
    : count_(palette ? std::clamp(count, 1, 256) : 0), keys_(size_t{1} << kMemoryBits, 0),
      values_(size_t{1} << kMemoryBits, 0) {
  for (int i = 0; i < count_; ++i) {
    blue_[i] = palette[i].rgbBlue;
    green_[i] = palette[i].rgbGreen;
    red_[i] = palette[i].rgbRed;
  }
}

int TPaletteMapper::Search(uint32_t bgr) const {
  const int b = static_cast<int>(bgr & 0xFF), g = static_cast<int>(bgr >> 8 & 0xFF),
            r = static_cast<int>(bgr >> 16 & 0xFF);
  int best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is accepted.
  int32_t bestDistance = 0x7FFFFF;
  for (int i = 0; i < count_; ++i) {
    const int32_t db = blue_[i] - b, dg = green_[i] - g, dr = red_[i] - r;
    const int32_t d = db * db + dg * dg + dr * dr;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

uint8_t TPaletteMapper::Index(uint32_t pixel) {
  const uint32_t bgr = pixel & 0xFFFFFF;
  uint32_t slot = Slot(bgr);
  for (int probe = 0; probe < 8; ++probe, slot = (slot + 1) & kMemoryMask) {
    if (keys_[slot] == (bgr | kUsed)) return values_[slot];
    // Entries are never removed, so an empty slot proves that the colour is not stored further on.
    if (keys_[slot] == 0) {
      const uint8_t index = static_cast<uint8_t>(Search(bgr));
      keys_[slot] = bgr | kUsed;
      values_[slot] = index;
      return index;
    }
  }
  // A crowded neighbourhood: searched each time, nothing displaced.
  return static_cast<uint8_t>(Search(bgr));
}

void TPaletteMapper::MapRow(const uint8_t* pixels, uint8_t* indices, int count) {
  // No 24-bit colour equals this, so the first pixel is looked up.
  uint32_t last = 0xFFFFFFFFu;
  uint8_t lastIndex = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t p = (uint32_t(pixels[4 * i]) | uint32_t(pixels[4 * i + 1]) << 8 |
                        uint32_t(pixels[4 * i + 2]) << 16);
    if (p != last) {
      last = p;
      lastIndex = Index(p);
    }
    indices[i] = lastIndex;
  }
}

}  // namespace kst
