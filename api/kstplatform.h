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

KST_END_DECLS

#endif
