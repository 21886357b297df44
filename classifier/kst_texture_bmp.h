// Decoding of the Windows bitmaps (BMP) that 3D signs use as textures into
// 32-bit pixels: 1-, 4-, 8-, 16-, 24- and 32-bit rows, stored bottom-up
// or top-down (a negative height), with the 40-byte (or longer) or the
// 12-byte core header, colour tables of quads or triples and the bit-field
// masks of 16- and 32-bit rows. Every offset and size is checked against
// the file's bytes before use.
#ifndef KST_CLASSIFIER_TEXTURE_BMP_H
#define KST_CLASSIFIER_TEXTURE_BMP_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kst {

// Largest texture decoded, in pixels (256 MB of pixels).
inline constexpr int64_t kMaxTexturePixels = int64_t{1} << 26;

// A decoded texture: width x height pixels of 4 bytes (red, green, blue,
// 255), the top row first, rows packed without gaps.
struct TextureImage {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;
};

// True with the picture filled when the bytes hold a BMP of a kind listed
// above whose header, colour table and rows all lie within them.
bool DecodeTextureBmp(const uint8_t* data, size_t size, TextureImage* image);
// The same for the file of that name; false when it cannot be read.
bool LoadTextureBmp(std::u16string_view name, TextureImage* image);

}  // namespace kst

#endif
