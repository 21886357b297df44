// The screen a host program's windows are placed on. There is no display
// server behind the library, so the host (or a test) describes the virtual
// screen and the taskbar; by default one 1920 x 1080 screen without a taskbar.
#ifndef KST_PLATFORM_SCREEN_H
#define KST_PLATFORM_SCREEN_H

#include "kstdefs.h"

namespace kst {

struct ScreenLayout {
  int32_t left = 0, top = 0;          // virtual screen origin
  int32_t width = 1920, height = 1080;
  RECT taskbar = {0, 0, 0, 0};        // empty when there is none
};

ScreenLayout CurrentScreenLayout();
void SetScreenLayout(const ScreenLayout& layout);

// Keeps a window's position on the virtual screen, clear of the taskbar and
// 40 pixels from the far edges: x or y outside is moved to the screen's
// origin. True when either changed.
bool AdjustFormBounds(int& x, int& y, int width, int height);

}  // namespace kst

#endif
