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

}  // namespace kst
