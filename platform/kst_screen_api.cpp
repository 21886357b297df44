// Exported placing of windows on the screen.
#include "kstmap/screen.h"
#include "platform/kst_guard.h"
#include "platform/kst_screen.h"

extern "C" KST_API int mapAdjustFormBounds(int* x, int* y, int* width, int* height) {
  return KST_TRY(0, x && y && width && height, kst::AdjustFormBounds(*x, *y, *width, *height) ? 1 : 0);
}
