// A picture as the signs' picture decoder meets it (PNG, JPEG, GIF, BMP).
#include <cstdint>
#include <vector>

#include "platform/kst_image_decode.h"
#include "kst_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  kst::DecodeImage(data, size, &pixels, &width, &height);
  kst::BitmapView view{};
  kst::ParseBitmap(data, size, &view);
  return 0;
}
