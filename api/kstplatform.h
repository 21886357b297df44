/* The few functions a host uses in place of the platform's window system:
   it registers its windows with a callback that receives the messages the
   library sends (progress 0x593, stage texts 0x590, errors 0x587, export
   progress 0x585, paint events 0x591). */
#ifndef KSTPLATFORM_H
#define KSTPLATFORM_H

#include "kstdefs.h"

KST_BEGIN_DECLS

/* Receives one message; the answer is returned to the sender. */
typedef LRESULT (*KSTWINDOWPROC)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* Registers (or, with a null procedure, unregisters) a window. A window
   that is 0 or not registered receives nothing. Returns 1, or 0 for 0. */
KST_API int kstRegisterWindow(HWND window, KSTWINDOWPROC procedure);
KST_API int kstUnregisterWindow(HWND window);

/* A device context over the host's own 32-bit pixel buffer (bytes blue,
   green, red and a fourth byte per pixel), in place of a window's device
   context: stride in bytes from one row to the next, bottomUp 1 when the
   first row in memory is the picture's bottom row (a DIB's order). The
   buffer must outlive the context. 0 for a null buffer, sizes of 0 or above
   65536, more than 2^28 pixels, or a stride below width x 4. */
KST_API HDC kstCreateBufferDC(void* bits, int32_t width, int32_t height, int32_t stride, int32_t bottomUp);
/* A memory device context holding a new 32-bit bottom-up DIB of the size
   (rows padded to 4 bytes); *bits receives its first byte. 0 on failure. */
KST_API HDC kstCreateDibDC(int32_t width, int32_t height, void** bits);
/* The device context that stands for a window's (0 takes it away): the
   library paints into it when asked to paint the window, its whole surface
   being the window's client area. 1, or 0 for a window of 0. */
KST_API int kstSetWindowDC(HWND window, HDC dc);
/* Deletes a context made by these functions (and its DIB); 1, or 0 for a
   handle that is not a live context. */
KST_API int kstDeleteDC(HDC dc);

KST_END_DECLS

#endif
