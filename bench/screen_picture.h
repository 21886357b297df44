// The picture the screen benchmarks draw into: a 32-bit DIB of a paint
// context whose draw size is the whole picture.
#ifndef KST_BENCH_SCREEN_PICTURE_H
#define KST_BENCH_SCREEN_PICTURE_H

#include "render/kst_paint_metric.h"

namespace kst::bench {

struct ScreenPicture {
  kst::TPaintMetric metric;
  ScreenPicture(int width, int height) {
    metric.Dib().CreateDib32(width, height, 4);
    metric.GetDrawSize()[0] = width;
    metric.GetDrawSize()[1] = height;
  }
};

}  // namespace kst::bench

#endif
