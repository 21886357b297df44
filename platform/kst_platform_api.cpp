// The exported functions of kstplatform.h: registration of the host's
// windows and the host functions of the drawing layer.
#include "kstplatform.h"
#include "platform/kst_gdi.h"
#include "platform/kst_guard.h"
#include "platform/kst_window.h"

extern "C" {

// ---- windows ----

KST_API int kstRegisterWindow(HWND window, KSTWINDOWPROC procedure) {
  return KST_TRY(0, window, (kst::RegisterWindow(window, procedure), 1));
}

KST_API int kstUnregisterWindow(HWND window) { return KST_TRY(0, window, (kst::RegisterWindow(window, nullptr), 1)); }

KST_API int kstSetWindowDC(HWND window, HDC dc) {
  return KST_TRY(0, window, (kst::SetWindowDeviceContext(window, dc), 1));
}

// ---- drawing surfaces ----

KST_API HDC kstCreateBufferDC(void* bits, int32_t width, int32_t height, int32_t stride, int32_t bottomUp) {
  return KST_TRY(HDC{0}, bits, kst::CreateSurfaceDC(bits, width, height, stride, bottomUp != 0));
}
KST_API HDC kstCreateDibDC(int32_t width, int32_t height, void** bits) {
  return KST_TRY(HDC{0}, true, kst::CreateDibDC(width, height, bits));
}
KST_API int kstDeleteDC(HDC dc) { return KST_TRY(0, dc, kst::DeleteDC(dc) ? 1 : 0); }

}  // extern "C"
