// Exported host functions of the drawing layer.
#include "kstplatform.h"
#include "platform/kst_gdi.h"
#include "platform/kst_guard.h"

using namespace kst;

// Thin exports that run drawing-layer calls through KST_TRY, each giving it a zero result as first
// argument.
KST_API HDC kstCreateBufferDC(void* bits, int32_t width, int32_t height, int32_t stride, int32_t bottomUp) {
  return KST_TRY(HDC{0}, bits, CreateSurfaceDC(bits, width, height, stride, bottomUp != 0));
}
// Gives KST_TRY a constant true where the other two exports give their own buffer or handle.
KST_API HDC kstCreateDibDC(int32_t width, int32_t height, void** bits) {
  return KST_TRY(HDC{0}, true, CreateDibDC(width, height, bits));
}
KST_API int kstDeleteDC(HDC dc) { return KST_TRY(0, dc, DeleteDC(dc) ? 1 : 0); }
