// The exported functions of kstmap/screen.h: screen settings, quality flags,
// the thread switch and placing windows on the screen.
#include "foundation/kst_font_table.h"
#include "kstmap/screen.h"
#include "platform/kst_guard.h"
#include "platform/kst_screen.h"
#include "render/kst_dib_memory.h"
#include <algorithm>
#include <cmath>

using namespace kst;

namespace {
// Stores any non-zero value as 1 and returns the flag's former value, so a caller can restore it
// later.
int SetFlag(int32_t& flag, int value) {
  int previous = flag;
  flag = value != 0;
  return previous;
}
int SetPaintQuality(int value) {
  int previous = SetFlag(PaintQualityFlag, value);
  // Turning paint quality off takes text quality with it; turning it on again does not bring text
  // quality back.
  if (value == 0) TextQualityFlag = 0;
  return previous;
}
int MeterToPixel(double m) {
  // Adds a half and truncates: at 4000 pixels per metre, 0.0101 m gives 40.9 and so 40. Huge
  // finite values are clamped before the cast, which would be undefined for them, while infinity
  // and NaN give 0.
  double v = m * HorPixelInMeter + 0.5;
  return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)) : 0;
}
}  // namespace

KST_API int mapSetScreenPrecision(int value) { return KST_TRY(0, true, SetScreenPrecision(value)); }
KST_API void mapSetScreenPrecisionEx(double across, double upwards) { KST_TRY_VOID(true, SetScreenPrecisionEx(across, upwards)); }
// Drops the fraction; the two getters that follow return the precision as a double.
KST_API int mapGetScreenPrecision(void) { return KST_TRY(0, true, static_cast<int>(HorPixelInMeter)); }
KST_API double mapGetHorizontalScreenPrecision(void) { return KST_TRY(0.0, true, HorPixelInMeter); }
KST_API double mapGetVerticalScreenPrecision(void) { return KST_TRY(0.0, true, VerPixelInMeter); }
KST_API int mapScreenMeter2Pixel(double meters) { return KST_TRY(0, true, MeterToPixel(meters)); }
// Not rounded, and based on the horizontal precision like its counterpart, so converting metres to
// pixels and back may lose part of a pixel.
KST_API double mapScreenPixel2Meter(int pixels) { return KST_TRY(0.0, true, pixels / HorPixelInMeter); }
KST_API int mapSetScreenSize(int mm) { return KST_TRY(0, true, SetScreenSize(mm)); }
KST_API int mapSetScreenSizeEx(int mm) { return KST_TRY(0, true, SetScreenSize(mm)); }
KST_API void mapSetScreenSizePro(double mm) { KST_TRY_VOID(true, SetScreenSize(mm)); }
KST_API int mapGetScreenSize(void) { return KST_TRY(0, true, static_cast<int>(ScreenSize)); }
KST_API double mapGetScreenSizeEx(void) { return KST_TRY(0.0, true, ScreenSize); }
KST_API int mapSetScreenScale(int percent) { return KST_TRY(0, true, SetScreenScale(percent)); }
KST_API void mapSetScreenScaleEx(double percent) { KST_TRY_VOID(true, SetScreenScale(percent)); }
// Rounds to the nearest percent, 99.6 giving 100, whereas the integer screen size above is
// truncated.
KST_API int mapGetScreenScale(void) { return KST_TRY(0, true, static_cast<int>(ScreenScale + 0.5)); }
KST_API double mapGetScreenScaleEx(void) { return KST_TRY(0.0, true, ScreenScale); }
KST_API int mapSetScreenImageSize(int width, int height) { return KST_TRY(0, true, SetScreenImageSize(width, height)); }
KST_API int mapSetMaxScreenImageSize(int width, int height) { return KST_TRY(0, true, SetMaxScreenImageSize(width, height)); }
KST_API int mapGetScreenWidth(void) { return KST_TRY(0, true, ScreenWidth); }
KST_API int mapGetScreenHeight(void) { return KST_TRY(0, true, ScreenHeight); }
KST_API int mapGetMaxScreenWidth(void) { return KST_TRY(0, true, MaxScreenWidth); }
KST_API int mapGetMaxScreenHeight(void) { return KST_TRY(0, true, MaxScreenHeight); }
// The first argument is -1 here, where the other integer functions pass 0.
KST_API int mapInitGDIPlus(void) { return KST_TRY(-1, true, InitGDIPlus()); }
KST_API int mapUseInsideThread(int flag) { return KST_TRY(0, true, UseInsideThread(flag)); }
// Goes through SetPaintQuality for its effect on text. mapSetTextQuality changes its own flag
// alone, so text quality can be turned on again while paint quality stays off.
KST_API int mapSetPaintQuality(int value) { return KST_TRY(0, true, SetPaintQuality(value)); }
KST_API int mapGetPaintQuality(void) { return KST_TRY(0, true, PaintQualityFlag); }
KST_API int mapSetTextQuality(int value) { return KST_TRY(0, true, SetFlag(TextQualityFlag, value)); }
KST_API int mapGetTextQuality(void) { return KST_TRY(0, true, TextQualityFlag); }

extern "C" {

// ---- placing windows on the screen ----

KST_API int mapAdjustFormBounds(int* x, int* y, int* width, int* height) {
  // All four pointers are tested in the condition because the expression dereferences each of
  // them.
  return KST_TRY(0, x && y && width && height, kst::AdjustFormBounds(*x, *y, *width, *height) ? 1 : 0);
}

}  // extern "C"
