/*
 * Builds the whole TIFF in one byte vector and saves it with a single write. Eight header bytes
 * are reserved, then come the strips packed from the samples, the arrays too long for a directory
 * entry, and the directory itself. The order matters, since each entry stores the offset of
 * something already appended. The directory's own offset goes into the header last. Put16 and
 * Put32 append the low byte first, as the II mark promises.
 */
#include "raster/tif_writer.h"

#include <cstring>
#include <fstream>

namespace kst::test {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

bool TifImage::Write(const std::string& path) const {
  // A planar request with one band falls back to a single plane, so perPixel is the band count for
  // interleaved data and 1 for separate planes.
  const int planes = planar && bands > 1 ? bands : 1;
  const int perPixel = planes == 1 ? bands : 1;
  // Rounded up, as every row starts on a byte: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
  const size_t rowBytes = (size_t(width) * perPixel * bits + 7) / 8;
  std::vector<uint8_t> out(8, 0);
  std::vector<uint32_t> stripOffsets, stripCounts;
  for (int p = 0; p < planes; ++p) {
    stripOffsets.push_back(uint32_t(out.size()));
    for (int y = 0; y < height; ++y) {
      std::vector<uint8_t> row(rowBytes, 0);
      for (int x = 0; x < width; ++x)
        for (int b = 0; b < perPixel; ++b) {
          const int band = planes == 1 ? b : p;
          const int v = Get(x, y, band);
          const size_t i = size_t(x) * perPixel + b;
          switch (bits) {
            // The leftmost sample takes the highest bit: sample 10 lands in byte 1, bit 5.
            case 1: row[i / 8] |= uint8_t((v & 1) << (7 - i % 8)); break;
            case 4: row[i / 2] |= uint8_t(i % 2 ? v & 0x0F : (v & 0x0F) << 4); break;
            case 8: row[i] = uint8_t(v); break;
            default: row[2 * i] = uint8_t(v); row[2 * i + 1] = uint8_t(v >> 8); break;
          }
        }
      out.insert(out.end(), row.begin(), row.end());
    }
    stripCounts.push_back(uint32_t(rowBytes * height));
    // Keeps the next offset even, as TIFF asks. The count above leaves the padding byte out.
    if (out.size() % 2) out.push_back(0);
  }
  const auto array32 = [&out](const std::vector<uint32_t>& v) {
    const uint32_t at = uint32_t(out.size());
    for (uint32_t x : v) Put32(out, x);
    return at;
  };
  // A single offset or count fits in its entry; several go into an array and the entry points
  // there.
  const uint32_t offsetsAt = planes > 1 ? array32(stripOffsets) : stripOffsets[0];
  const uint32_t countsAt = planes > 1 ? array32(stripCounts) : stripCounts[0];
  uint32_t bitsAt = uint32_t(bits);
  if (bands > 1) {
    bitsAt = uint32_t(out.size());
    for (int b = 0; b < bands; ++b) Put16(out, uint16_t(bits));
  }
  uint32_t mapAt = 0;
  if (!palette.empty()) {
    mapAt = uint32_t(out.size());
    // All reds come first, then greens, then blues. Missing entries are black, and 257 stretches
    // 255 to 65535.
    const size_t n = size_t(1) << bits;
    for (int c = 0; c < 3; ++c)
      for (size_t i = 0; i < n; ++i) Put16(out, uint16_t((i < palette.size() ? palette[i][size_t(c)] : 0) * 257));
  }
  const int photo = photometric >= 0 ? photometric : !palette.empty() ? 3 : bands == 1 ? 1 : 2;
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  // TIFF wants ascending tags; the optional ones below are higher than these, so appending them
  // keeps the order.
  std::vector<Entry> entries = {{256, 4, 1, uint32_t(width)},
                                {257, 4, 1, uint32_t(height)},
                                {258, 3, uint32_t(bands), bitsAt},
                                {259, 3, 1, 1},
                                {262, 3, 1, uint32_t(photo)},
                                {273, 4, uint32_t(planes), offsetsAt},
                                {277, 3, 1, uint32_t(bands)},
                                {278, 4, 1, uint32_t(height)},
                                {279, 4, uint32_t(planes), countsAt}};
  if (bands > 1) entries.push_back({284, 3, 1, uint32_t(planes > 1 ? 2 : 1)});
  if (mapAt) entries.push_back({320, 3, uint32_t(3u << bits), mapAt});
  const uint32_t directory = uint32_t(out.size());
  Put16(out, uint16_t(entries.size()));
  for (const Entry& e : entries) {
    Put16(out, e.tag);
    Put16(out, e.type);
    Put32(out, e.count);
    Put32(out, e.value);
  }
  Put32(out, 0);
  out[0] = 'I';
  out[1] = 'I';
  out[2] = 42;
  std::memcpy(&out[4], &directory, 4);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  return bool(file);
}

}  // namespace kst::test
