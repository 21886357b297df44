/* Window positions on the screen. */
#ifndef KSTMAP_SCREEN_H
#define KSTMAP_SCREEN_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Keeps a window position on the virtual screen, clear of a taskbar: 1 when
   x or y was changed, 0 when neither was or an argument is null. */
KST_API int mapAdjustFormBounds(int* x, int* y, int* width, int* height);

KST_END_DECLS

#endif
