// The exported functions over vector marks built outside a classifier.
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_vectormark.h"
#include "kstmap/drawlist.h"
#include "platform/kst_guard.h"

namespace {

// The handle is the editor's address itself, so it stays usable until mapFreeVectorMark.
kst::TVectorImageEdit* M(HMARK h) { return reinterpret_cast<kst::TVectorImageEdit*>(h); }

}  // namespace

extern "C" {

KST_API HMARK mapCreateVectorMark(void) {
  return KST_TRY(HMARK(0), true, reinterpret_cast<HMARK>(kst::CreateVectorMark()));
}
// A null handle also answers 1, since deleting null does nothing.
KST_API int mapFreeVectorMark(HMARK hMark) { return KST_TRY(1, true, kst::FreeVectorMark(M(hMark))); }
// The handle is the condition here; null parameters or points are refused by
// AppendFrameToVectorMark, with the same answer 0.
KST_API int mapAppendFrameToVectorMark(HMARK hMark, int kind, int function, const char* parameters, int length,
                                       const int32_t* points, int count) {
  return KST_TRY(0, hMark, kst::AppendFrameToVectorMark(M(hMark), kind, function, parameters, length, points, count));
}
// The mark stays the caller's and still has to be freed afterwards.
KST_API int mapAppendVectorToObjectImage(HRSC hRsc, int incode, HMARK hMark, int print) {
  return KST_TRY(0, hRsc && hMark, kst::AppendVectorToObjectImage(kst::RscOfHandle(hRsc), incode, M(hMark), print));
}

}  // extern "C"
