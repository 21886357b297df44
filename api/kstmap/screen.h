/* The screen: window positions on it, and the settings that every new view
   uses (picture size, screen diagonal, scale percentage and the pixel
   density that follows from them), the drawing quality flags and the
   worker-thread switch. The settings are process-wide and unlocked: hosts
   set them before painting. */
#ifndef KSTMAP_SCREEN_H
#define KSTMAP_SCREEN_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Keeps a window position on the virtual screen, clear of a taskbar: 1 when
   x or y was changed, 0 when neither was or an argument is null. */
KST_API int mapAdjustFormBounds(int* x, int* y, int* width, int* height);


/* Screen precision in pixels per metre, limited to 39..1000000; 0 only
   recomputes it from the picture size, diagonal and scale. Returns the
   previous precision across (or, for 0, the new one). */
KST_API int mapSetScreenPrecision(int pixelsPerMeter);
/* Precision across and upwards (0 keeps), each limited to 39..100000. */
KST_API void mapSetScreenPrecisionEx(double across, double upwards);
KST_API int mapGetScreenPrecision(void);
KST_API double mapGetHorizontalScreenPrecision(void);
KST_API double mapGetVerticalScreenPrecision(void);
/* Metres on the screen to pixels (rounded) and back. */
KST_API int mapScreenMeter2Pixel(double meters);
KST_API double mapScreenPixel2Meter(int pixels);
/* Screen diagonal in millimetres, limited to 50..4000 (0 keeps); returns the
   previous diagonal; the precision is recomputed. */
KST_API int mapSetScreenSize(int millimetres);
KST_API int mapSetScreenSizeEx(int millimetres);
KST_API void mapSetScreenSizePro(double millimetres);
KST_API int mapGetScreenSize(void);
KST_API double mapGetScreenSizeEx(void);
/* Scale percentage of the screen, limited to 50..200 (0 keeps); returns the
   previous percentage; the precision is recomputed. */
KST_API int mapSetScreenScale(int percent);
KST_API void mapSetScreenScaleEx(double percent);
KST_API int mapGetScreenScale(void);
KST_API double mapGetScreenScaleEx(void);
/* Picture size of the drawing DIB, width 128..16384, height 128..8192 (0
   keeps); the diagonal follows so that the precision stays. Returns 1. */
KST_API int mapSetScreenImageSize(int width, int height);
/* Size of the global drawing DIB, the same limits. Returns 1. */
KST_API int mapSetMaxScreenImageSize(int width, int height);
KST_API int mapGetScreenWidth(void);
KST_API int mapGetScreenHeight(void);
KST_API int mapGetMaxScreenWidth(void);
KST_API int mapGetMaxScreenHeight(void);

/* Starts the antialiased drawing layer; 1 when PNG writing is available,
   else -1. */
KST_API int mapInitGDIPlus(void);
/* 1: the library may start worker threads. Returns the previous value. */
KST_API int mapUseInsideThread(int flag);

/* Antialiased drawing (texts, pictures, shading) may be used; 0 also turns
   the text spreading off. Returns the previous value. */
KST_API int mapSetPaintQuality(int value);
KST_API int mapGetPaintQuality(void);
/* Texts are spread to the width asked for. Returns the previous value. */
KST_API int mapSetTextQuality(int value);
KST_API int mapGetTextQuality(void);

KST_END_DECLS

#endif
