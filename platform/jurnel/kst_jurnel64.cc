// libjurnel64.so: the JPEG sibling library of block containers, over
// libjpeg-turbo. Two entry points:
//   jpgMemSave(data, width, height, bits, quality, out, outSize): encodes a
//     block of width x height elements of 8 bits (grey) or 24 bits (blue,
//     green, red in memory; written so a standard decoder shows the true
//     colours) at quality 1..100 (other values: 60). The JPEG length, 0 on
//     failure or when it does not fit outSize.
//   jpgMemLoad(data, length, out, outSize): decodes into rows of the image's
//     width (grey bytes, or blue, green, red). The image width, 0 on failure,
//     on a damaged or cut stream, or when the image does not fit outSize.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

struct ErrorTrap {
  jpeg_error_mgr base;
  jmp_buf jump;
};

void ErrorExit(j_common_ptr info) {
  ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(info->err);
  longjmp(trap->jump, 1);
}

void NoMessage(j_common_ptr) {}

}  // namespace

extern "C" __attribute__((visibility("default"))) int jpgMemSave(const char* data, int width, int height, int bits,
                                                                  int quality, char* out, int outSize) {
  if (!data || !out || outSize < 1 || width <= 0 || height <= 0 || (bits != 8 && bits != 24)) return 0;
  // Kept in memory across the error jump.
  volatile int q = quality < 1 || quality > 100 ? 60 : quality;
  jpeg_compress_struct info;
  ErrorTrap trap;
  info.err = jpeg_std_error(&trap.base);
  trap.base.error_exit = ErrorExit;
  trap.base.output_message = NoMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_create_compress(&info);
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&info);
    free(buffer);
    return 0;
  }
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = bits / 8;
  info.in_color_space = bits == 8 ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, q, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = size_t(width) * size_t(bits / 8);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const unsigned char*>(data) + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  int result = 0;
  if (buffer && size > 0 && size <= (unsigned long)outSize) {
    std::memcpy(out, buffer, size);
    result = int(size);
  }
  free(buffer);
  return result;
}

extern "C" __attribute__((visibility("default"))) int jpgMemLoad(const char* data, int length, char* out,
                                                                  int outSize) {
  if (!data || !out || length < 1 || outSize < 1) return 0;
  jpeg_decompress_struct info;
  ErrorTrap trap;
  info.err = jpeg_std_error(&trap.base);
  trap.base.error_exit = ErrorExit;
  trap.base.output_message = NoMessage;
  jpeg_create_decompress(&info);
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data), (unsigned long)length);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  const size_t stride = size_t(info.output_width) * size_t(info.output_components);
  if (stride * size_t(info.output_height) > size_t(outSize)) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<unsigned char*>(out) + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  const int width = int(info.output_width);
  jpeg_finish_decompress(&info);
  // A warning (a cut or damaged stream that the decoder padded) is a
  // failure: the rows would not be the stored picture.
  const bool damaged = trap.base.num_warnings > 0;
  jpeg_destroy_decompress(&info);
  return damaged ? 0 : width;
}
