#include "classifier/kst_texture_bmp.h"

#include <bit>
#include <string>
#include "platform/kst_file.h"

namespace kst {

namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// One channel of a bit-field pixel scaled to 8 bits.
struct Channel {
  uint32_t Mask = 0;
  int Shift = 0, Bits = 0;
  explicit Channel(uint32_t mask) : Mask(mask) {
    if (mask) Shift = std::countr_zero(mask), Bits = std::popcount(mask >> Shift);
  }
  uint8_t Of(uint32_t pixel) const {
    if (!Mask) return 0;
    const uint32_t v = (pixel & Mask) >> Shift;
    if (Bits >= 8) return uint8_t(v >> (Bits - 8));
    // A narrower value repeats its bits down to the lowest (5 bits abcde
    // give abcdeabc), which maps 0 to 0 and the largest value to 255.
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += Bits) out |= filled + Bits <= 8 ? v << (8 - filled - Bits) : v >> (filled + Bits - 8);
    return uint8_t(out);
  }
};

}  // namespace

bool DecodeTextureBmp(const uint8_t* data, size_t size, TextureImage* image) {
  if (!data || !image || size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const uint64_t offBits = Le32(data + 10), info = Le32(data + 14);
  const uint8_t* h = data + 14;
  int64_t width, height;
  uint32_t planes, bits, compression = 0, colours = 0;
  if (info == 12) {
    width = Le16(h + 4), height = Le16(h + 6), planes = Le16(h + 8), bits = Le16(h + 10);
  } else if (info >= 40 && 14 + info <= size) {
    width = int32_t(Le32(h + 4)), height = int32_t(Le32(h + 8)), planes = Le16(h + 12), bits = Le16(h + 14);
    compression = Le32(h + 16), colours = Le32(h + 32);
  } else {
    return false;
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (planes != 1 || width <= 0 || height <= 0 || width > 65536 || height > 65536) return false;
  if (width * height > kMaxTexturePixels) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // Plain rows, or the bit-field form of 16- and 32-bit rows.
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;

  uint64_t tableEnd = 14 + info;
  uint32_t masks[3] = {bits == 16 ? 0x7C00u : 0xFF0000u, bits == 16 ? 0x03E0u : 0xFF00u, bits == 16 ? 0x001Fu : 0xFFu};
  if (compression == 3) {
    // The masks follow a 40-byte header and are part of a header of 52
    // bytes or more; a header between the two leaves them behind it.
    if (info == 12) return false;
    if (tableEnd < 54 + 12) tableEnd = 54 + 12;
    if (tableEnd > size) return false;
    for (int i = 0; i < 3; ++i) masks[i] = Le32(data + 54 + 4 * i);
  }
  const uint64_t entry = info == 12 ? 3 : 4;
  uint8_t palette[256][3] = {};  // red, green, blue; entries past the table stay black
  if (bits <= 8) {
    const uint64_t most = uint64_t{1} << bits;
    if (colours > most) return false;
    const uint64_t count = colours ? colours : most;
    if (tableEnd + count * entry > size) return false;
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* q = data + tableEnd + i * entry;
      palette[i][0] = q[2], palette[i][1] = q[1], palette[i][2] = q[0];
    }
    tableEnd += count * entry;
  }
  if (offBits < tableEnd) return false;
  const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
  if (offBits > size || stride * uint64_t(height) > size - offBits) return false;

  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  image->Width = int32_t(width), image->Height = int32_t(height);
  image->Rgba.assign(size_t(width) * size_t(height) * 4, 0);
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = data + offBits + stride * uint64_t(topDown ? y : height - 1 - y);
    uint8_t* out = image->Rgba.data() + size_t(y) * size_t(width) * 4;
    for (int64_t x = 0; x < width; ++x, out += 4) {
      out[3] = 255;
      if (bits <= 8) {
        uint32_t index;
        if (bits == 8) index = row[x];
        else if (bits == 4) index = (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
        else index = (row[x / 8] >> (7 - (x & 7))) & 1;
        out[0] = palette[index][0], out[1] = palette[index][1], out[2] = palette[index][2];
      } else if (bits == 24 || (bits == 32 && compression == 0)) {
        const uint8_t* p = row + x * (bits / 8);
        out[0] = p[2], out[1] = p[1], out[2] = p[0];
      } else {
        const uint32_t p = bits == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
        out[0] = red.Of(p), out[1] = green.Of(p), out[2] = blue.Of(p);
      }
    }
  }
  return true;
}

bool LoadTextureBmp(std::u16string_view name, TextureImage* image) {
  std::string bytes;
  // A texture of the largest size at 32 bits, with its headers.
  if (!ReadWholeFile(name, &bytes, uint64_t(kMaxTexturePixels) * 4 + 4096)) return false;
  return DecodeTextureBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
}

}  // namespace kst
