// Scoped settings of the painter: the view lock, the antialiased drawing
// handed to the paint control, the view's pixel density, and the catch-all
// guard of the public painting operations.
#ifndef KST_DOCUMENT_MAPPAINT_SCOPE_H
#define KST_DOCUMENT_MAPPAINT_SCOPE_H

#include <exception>
#include <memory>

#include "platform/kst_gdi.h"
#include "render/kst_paint_control.h"

namespace kst {

// Raster displays and raster printers, the devices painted through the DIB
// for raster visual types.
inline bool IsRasterDevice(int technology) { return technology == kDtRasDisplay || technology == kDtRasPrinter; }

// Holds the view's paint lock (re-entrant) for a scope.
class ViewLockScope {
 public:
  explicit ViewLockScope(TPaintControl& paint) : paint_(paint), held_(paint.ClassLock() != 0) {}
  ~ViewLockScope() {
    if (held_) paint_.ClassUnLock();
  }
  ViewLockScope(const ViewLockScope&) = delete;
  ViewLockScope& operator=(const ViewLockScope&) = delete;
  bool Held() const { return held_; }

 private:
  TPaintControl& paint_;
  bool held_;
};

// Antialiased drawing over a device context, handed to the paint control
// for a scope and taken back at its end.
class GraphicsScope {
 public:
  // The graphics of the thread's last scope is made anew for the next, so
  // that many small paintings (legend samples) do not each build one.
  GraphicsScope(TPaintControl& paint, HDC dc) : paint_(paint) {
    holder_.graphics = gdiplus::Graphics::FromHdc(dc, std::move(Spare()));
    if (holder_.graphics) paint_.SetGraphics(&holder_);
  }
  ~GraphicsScope() {
    paint_.SetGraphics(nullptr);
    // One that grew large buffers (a big shape) is not kept, nor one left
    // by an exception in the middle of a sweep.
    if (!Spare() && holder_.graphics && std::uncaught_exceptions() == 0 &&
        holder_.graphics->BufferBytes() <= kSpareBytes)
      Spare() = std::move(holder_.graphics);
  }
  GraphicsScope(const GraphicsScope&) = delete;
  GraphicsScope& operator=(const GraphicsScope&) = delete;

 private:
  static constexpr size_t kSpareBytes = size_t{1} << 20;
  static std::unique_ptr<gdiplus::Graphics>& Spare() {
    thread_local std::unique_ptr<gdiplus::Graphics> spare;
    return spare;
  }
  TPaintControl& paint_;
  GraphicsHolder holder_;
};

// The view's pixels per metre, given back at the end of the scope.
class PixelScope {
 public:
  explicit PixelScope(TPaintControl& paint)
      : paint_(paint), horizontal_(*paint.GetHorizontalPixel()), vertical_(*paint.GetVerticalPixel()) {}
  ~PixelScope() { paint_.SetPixel(horizontal_, vertical_); }
  PixelScope(const PixelScope&) = delete;
  PixelScope& operator=(const PixelScope&) = delete;
  void Set(double horizontal, double vertical) { paint_.SetPixel(horizontal, vertical); }

 private:
  TPaintControl& paint_;
  double horizontal_, vertical_;
};

// Runs a painting worker; an exception escaping it gives `failure`.
template <class Fn>
auto GuardPaint(decltype(std::declval<Fn>()()) failure, Fn&& fn) noexcept -> decltype(fn()) {
  try {
    return fn();
  } catch (...) {
    return failure;
  }
}

template <class Fn>
void GuardPaintVoid(Fn&& fn) noexcept {
  try {
    fn();
  } catch (...) {
  }
}

}  // namespace kst

#endif
