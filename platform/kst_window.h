// Window messages: a window is a value that the host registers with a
// callback. Sending calls the callback synchronously and returns its answer;
// posting calls it too, since there is no message loop.
#ifndef KST_PLATFORM_WINDOW_H
#define KST_PLATFORM_WINDOW_H

#include "kstdefs.h"
#include "kstplatform.h"

namespace kst {

bool IsWindowRegistered(HWND window);
// Registers the window's procedure; a null procedure unregisters it.
void RegisterWindow(HWND window, KSTWINDOWPROC procedure);
// 0 when the window is 0 or not registered.
LRESULT SendMessageTo(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Returns true when the window received the message.
bool PostMessageTo(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- device contexts of host windows ----
// The device context a host gives for its window (0 takes it away); the
// window's client area is that context's whole surface.
void SetWindowDeviceContext(HWND window, HDC dc);
// The context of a window (GetDC), 0 when none was given.
HDC WindowDeviceContext(HWND window);
// The client rectangle of a window (GetClientRect): (0, 0, width, height)
// of its context; false without one.
bool WindowClientRect(HWND window, RECT& rect);

// Message-box answers and style bits used by the library.
enum : int {
  kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7,
};
enum : int {
  kMbOk = 0x0, kMbOkCancel = 0x1, kMbAbortRetryIgnore = 0x2, kMbYesNoCancel = 0x3, kMbYesNo = 0x4,
  kMbRetryCancel = 0x5, kMbTypeMask = 0xF, kMbDefButton2 = 0x100, kMbDefButton3 = 0x200,
  kMbDefMask = 0xF00,
};

// The default message box when the host set no callback: writes the caption
// and the text to standard error and returns the box's default answer at once
// (the button selected by the default-button bits of the style).
int DefaultMessageBox(HWND owner, const char16_t* text, const char16_t* caption, int style);

}  // namespace kst

#endif
