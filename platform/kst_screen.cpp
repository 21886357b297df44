/*
 * Keeps one process-wide screen layout behind a mutex, handed out and replaced as whole copies,
 * and moves window positions that fall outside it.
 */
#include "platform/kst_screen.h"

#include <mutex>

namespace kst {
namespace {

std::mutex& LayoutLock() {
  static std::mutex m;
  return m;
}
ScreenLayout& Layout() {
  static ScreenLayout layout;
  return layout;
}

}  // namespace

ScreenLayout CurrentScreenLayout() {
  std::lock_guard<std::mutex> lock(LayoutLock());
  return Layout();
}

void SetScreenLayout(const ScreenLayout& layout) {
  std::lock_guard<std::mutex> lock(LayoutLock());
  Layout() = layout;
}

bool AdjustFormBounds(int& x, int& y, int width, int height) {
  ScreenLayout screen = CurrentScreenLayout();
  long barWidth = static_cast<long>(screen.taskbar.right) - screen.taskbar.left;
  long barHeight = static_cast<long>(screen.taskbar.bottom) - screen.taskbar.top;
  bool vertical = barHeight > barWidth;
  // The taskbar takes its thickness off one axis only. On the default screen with a bar 1920 wide
  // and 40 high, maxX is 1880 and maxY is 1000, so x = 1900 becomes 0.
  long maxX = static_cast<long>(screen.left) + screen.width - 40 - (vertical ? barWidth : 0);
  long maxY = static_cast<long>(screen.top) + screen.height - 40 - (vertical ? 0 : barHeight);
  bool changed = false;
  if (x < screen.left || x > maxX) {
    changed |= x != screen.left;
    x = screen.left;
  }
  if (y < screen.top || y > maxY) {
    changed |= y != screen.top;
    y = screen.top;
  }
  return changed;
}

}  // namespace kst
