// PNG files through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/kst_gdi.h"
#include "platform/kst_image_decode.h"

namespace kst {

// Writes 4-byte blue, green, red, alpha pixels as an 8-bit RGB or RGBA file. The step is the byte
// distance from one row to the next one down and may be negative: with -400, rows 0, 1 and 2 start
// at top, top - 400 and top - 800.
bool SavePng(const std::string& path, const uint8_t* top, int width, int height, ptrdiff_t step, bool alpha) {
  if (!top || width <= 0 || height <= 0 || width > 65536 || height > 65536) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  const int channels = alpha ? 4 : 3;
  // Allocated before setjmp, so that a jump back from libpng never skips the vector's destructor.
  std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
  // A libpng error in any call below lands here, and the partly written file is removed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = top + step * y;
    for (int x = 0; x < width; ++x) {
      uint8_t* d = &row[static_cast<size_t>(x) * channels];
      d[0] = src[4 * x + 2];
      d[1] = src[4 * x + 1];
      d[2] = src[4 * x + 0];
      if (alpha) d[3] = src[4 * x + 3];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing writes out what stdio still buffers, so a full disk may show only here.
  return std::fclose(f) == 0;
}

namespace {
struct Reader {
  const uint8_t* data;
  size_t size, pos;
};
void ReadData(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  // Since pos never exceeds size, the subtraction cannot wrap. png_error does not return; it jumps
  // to the setjmp in DecodePng.
  if (n > r->size - r->pos) png_error(png, "truncated");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}
}  // namespace

bool DecodePng(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!data || size < 8 || !pixels || !width || !height || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  Reader r{data, size, 0};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &r, ReadData);
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // Sides within the limit can still be too many pixels together: 8192 x 4096 is exactly the
  // maximum and passes, 16384 x 16384 is eight times that.
  if (int64_t{w} * h > kMaxImagePixels) png_error(png, "size");
  // These conversions bring every PNG colour type to 8-bit BGRA: palettes, low-depth greys and
  // transparency entries are expanded, and the filler adds alpha 0xFF only where there is no alpha
  // channel. They must be set before png_read_update_info, which works out the resulting row size.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != w * 4) png_error(png, "layout");
  pixels->assign(static_cast<size_t>(w) * h, 0);
  rows.resize(h);
  // The rows point straight into the pixel vector, so it must not be resized until the image is
  // read.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels->data() + static_cast<size_t>(y) * w);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

}  // namespace kst
