// A small writer of uncompressed little-endian TIFF images for tests: one
// strip (or one strip per band when planar), 1, 4, 8 or 16 bits, any band
// count, an optional colour map. Samples are set per pixel and band.
#ifndef KST_TESTS_RASTER_TIF_WRITER_H
#define KST_TESTS_RASTER_TIF_WRITER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kst::test {

struct TifImage {
  TifImage(int w, int h, int bandCount, int bitCount)
      : width(w), height(h), bands(bandCount), bits(bitCount), samples(size_t(w) * h * bandCount, 0) {}
  void Set(int x, int y, int band, int value) { samples[(size_t(y) * width + x) * bands + band] = uint16_t(value); }
  int Get(int x, int y, int band) const { return samples[(size_t(y) * width + x) * bands + band]; }
  // The file with its strip(s), then its directory.
  bool Write(const std::string& path) const;

  int width, height, bands, bits;
  int photometric = -1;  // -1: 3 with a palette, else 1 for one band and 2 for more
  bool planar = false;
  std::vector<std::array<uint8_t, 3>> palette;  // red, green, blue per entry
  std::vector<uint16_t> samples;
};

}  // namespace kst::test

#endif
