// Exported registration of the host's windows.
#include "kstplatform.h"
#include "platform/kst_guard.h"
#include "platform/kst_window.h"

extern "C" {

KST_API int kstRegisterWindow(HWND window, KSTWINDOWPROC procedure) {
  return KST_TRY(0, window, (kst::RegisterWindow(window, procedure), 1));
}

KST_API int kstUnregisterWindow(HWND window) { return KST_TRY(0, window, (kst::RegisterWindow(window, nullptr), 1)); }

KST_API int kstSetWindowDC(HWND window, HDC dc) {
  return KST_TRY(0, window, (kst::SetWindowDeviceContext(window, dc), 1));
}

}  // extern "C"
