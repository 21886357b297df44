// A white page of 32-bit pixels drawn through a surface context, inside a
// larger buffer whose border keeps a colour of its own: a drawer that
// strays off the page changes the border.
#ifndef KST_TESTS_RENDER_GUARDED_PAGE_H
#define KST_TESTS_RENDER_GUARDED_PAGE_H

#include <cstdint>
#include <vector>

#include "platform/kst_gdi.h"

namespace kst {

class GuardedPage {
 public:
  static constexpr int kGuard = 16;  // pixels of border on every side
  static constexpr uint32_t kGuardColour = 0x005A3C1E;

  GuardedPage(int width, int height)
      : w_(width), h_(height), stride_(width + 2 * kGuard),
        px_(static_cast<size_t>(stride_) * (height + 2 * kGuard), kGuardColour) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) Pixel(x, y) = 0x00FFFFFF;
    dc_ = CreateSurfaceDC(&Pixel(0, 0), w_, h_, stride_ * 4, false);
  }
  ~GuardedPage() {
    if (IsDC(dc_)) DeleteDC(dc_);  // a painter's holder may have deleted it
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  HDC dc() const { return dc_; }
  // The page's pixel (x, y) as a COLORREF (the buffer holds BGRX bytes).
  COLORREF At(int x, int y) const {
    const uint32_t v = px_[Index(x, y)];
    return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
  }
  // The page's colours, row by row.
  std::vector<COLORREF> Snapshot() const {
    std::vector<COLORREF> page;
    page.reserve(static_cast<size_t>(w_) * h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) page.push_back(At(x, y));
    return page;
  }
  // Border pixels whose colour is no longer the border's.
  int ChangedGuardPixels() const {
    int changed = 0;
    for (int y = -kGuard; y < h_ + kGuard; ++y)
      for (int x = -kGuard; x < w_ + kGuard; ++x)
        if ((x < 0 || y < 0 || x >= w_ || y >= h_) && (px_[Index(x, y)] & 0xFFFFFF) != kGuardColour) ++changed;
    return changed;
  }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y + kGuard) * stride_ + (x + kGuard); }
  uint32_t& Pixel(int x, int y) { return px_[Index(x, y)]; }

  int w_, h_, stride_;
  std::vector<uint32_t> px_;
  HDC dc_ = 0;
};

}  // namespace kst

#endif
