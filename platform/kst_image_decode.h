// Pictures held in memory decoded into 32-bit BGRA rows (top row first):
// PNG through libpng, JPEG through libjpeg-turbo, GIF (its first frame)
// through giflib, TIFF (its first image) through libtiff, and Windows
// bitmaps (1 to 32 bits, run-length, bit fields, either row order) and
// icons by our own reader. The check of uncompressed bottom-up bitmaps
// also serves drawing straight from the bitmap's rows.
// Every size, offset and count of the bytes is checked against their
// length before use; malformed or truncated bytes decode to nothing.
#ifndef KST_PLATFORM_IMAGE_DECODE_H
#define KST_PLATFORM_IMAGE_DECODE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kst {

// Largest side accepted by the decoders, in pixels.
inline constexpr int kMaxImageSide = 16384;
// Largest picture accepted, in pixels (128 MB of BGRA rows).
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 25;

// An uncompressed Windows bitmap ("BM", an info header of at least 40
// bytes, one plane, no compression, 4, 8, 24 or 32 bits per pixel, rows
// bottom first) found inside its bytes: rows, palette and sizes all lie
// within them.
struct BitmapView {
  const uint8_t* Rows = nullptr;       // the bottom row
  const uint8_t* Palette = nullptr;    // 4-byte entries (blue, green, red, unused)
  int32_t PaletteCount = 0;            // entries present: 1..16 or 1..256
  int32_t Width = 0, Height = 0;
  int32_t BitCount = 0;
  int32_t RowBytes = 0;                // ((width x bit count + 31) / 32) x 4
};
// True with the view filled when the bytes hold such a bitmap.
bool ParseBitmap(const uint8_t* data, size_t size, BitmapView* view);

// Decodes PNG, JPEG, GIF, TIFF, a bitmap or an icon by their signatures
// into width x height BGRA pixels (a JPEG's alpha is 0xFF, a bitmap's too
// unless its bit fields give an alpha mask; the transparent index of a
// GIF, pixels a bitmap's runs skip and pixels an icon's mask sets have
// alpha 0). An icon gives its largest image of the most colours. False
// for anything else.
bool DecodeImage(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height);
bool DecodeJpeg(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height);
bool DecodeGif(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height);
bool DecodeBitmap(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height);
bool DecodeTiff(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height);
bool DecodeIcon(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace kst

#endif
