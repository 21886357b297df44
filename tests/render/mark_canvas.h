// The paint context over a small DIB that the mark and picture tests draw
// into. Its own type in these tests' namespace: the test program links two
// unrelated kst::test::Canvas types (tests/common and the raster fixture),
// whose out-of-line constructors the linker may take one for the other.
#ifndef KST_TESTS_RENDER_MARK_CANVAS_H
#define KST_TESTS_RENDER_MARK_CANVAS_H

#include <cstdint>
#include <vector>

#include "render/kst_paint_metric.h"

namespace kst::marktest {

struct Canvas {
  TPaintMetric metric;
  int width, height;
  Canvas(int w, int h) : width(w), height(h) {
    metric.Dib().CreateDib32(w, h, 4);
    metric.GetDrawSize()[0] = w;
    metric.GetDrawSize()[1] = h;
    Clear(0);
  }
  uint32_t& At(int x, int y) {
    return *reinterpret_cast<uint32_t*>(metric.Dib().TopRow() + 4 * x -
                                        static_cast<ptrdiff_t>(y) * metric.Dib().RowBytes());
  }
  void Clear(uint32_t v) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) At(x, y) = v;
  }
  size_t Count(uint32_t v) {
    size_t n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += At(x, y) == v;
    return n;
  }
  std::vector<uint32_t> Copy() {
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(At(x, y));
    return out;
  }
};

}  // namespace kst::marktest

#endif
