// The exported functions that edit the signs of a classifier's object kinds.
#include "classifier/kst_rsc_interface.h"
#include "kstmap/rscsigns.h"
#include "objects/kst_rsc_sign_edit.h"
#include "platform/kst_guard.h"

namespace {

constexpr auto R = kst::RscOfHandle;

}  // namespace

extern "C" {

// The final 0 selects the screen sign; the print variant below passes 1 and is otherwise the same.
KST_API int mapSetRscObjectImage(HRSC hRsc, int incode, int length, int function, const char* parameters) {
  return KST_TRY(0, hRsc, kst::RscSetObjectImage(R(hRsc), incode, length, function, parameters, 0));
}
KST_API int mapSetRscPrintObjectImage(HRSC hRsc, int incode, int length, int function, const char* parameters) {
  return KST_TRY(0, hRsc, kst::RscSetObjectImage(R(hRsc), incode, length, function, parameters, 1));
}
// The unnamed third argument is accepted but not used. The guard asks RscHandleOpen here, where
// the two setters test only for a null handle, because the append reads the existing sign first.
KST_API int mapAppendRscObjectPrimitive(HRSC hRsc, int incode, int32_t, int function, const char* parameters,
                                        int print) {
  return KST_TRY(0, kst::RscHandleOpen(hRsc),
                 kst::RscAppendObjectPrimitive(R(hRsc), incode, function, parameters, print));
}

}  // extern "C"
