// The exported functions of kstmap/drawlist.h: draw lists and vector marks
// built outside a classifier.
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_vectormark.h"
#include "kstmap/drawlist.h"
#include "objects/kst_rsc_drawlist.h"
#include "platform/kst_guard.h"

namespace {

// Turns the exported C functions for draw lists and vector marks into calls on TDrawEdit and
// TVectorImageEdit. A handle is simply the object's address, so D and M only cast it back and a
// handle of the wrong kind goes unnoticed. Each function passes through KST_TRY or KST_TRY_PTR
// with a condition on its arguments; the work itself is done by the kst functions and methods.
kst::TDrawEdit* D(HDRAW h) { return reinterpret_cast<kst::TDrawEdit*>(h); }

// As with D, the pointer is not checked here; a null handle is held back by the condition of the
// calling function, where it has one.
kst::TVectorImageEdit* M(HMARK h) { return reinterpret_cast<kst::TVectorImageEdit*>(h); }

}  // namespace

extern "C" {

KST_API HDRAW mapCreateDraw(void) { return KST_TRY(HDRAW(0), true, reinterpret_cast<HDRAW>(kst::CreateDraw())); }
KST_API int mapFreeDraw(HDRAW hDraw) { return KST_TRY(0, hDraw, kst::FreeDraw(D(hDraw))); }
KST_API int mapCopyMemoryToDraw(HDRAW hDraw, int function, const char* parameters) {
  return KST_TRY(0, hDraw && parameters, D(hDraw)->Load(function, parameters));
}
// Only the handle is tested: buffer and size go on to CopyDrawToMemory as given.
KST_API int mapCopyDrawToMemory(HDRAW hDraw, char* buffer, int size) {
  return KST_TRY(0, hDraw, kst::CopyDrawToMemory(D(hDraw), buffer, size));
}
KST_API int mapAllDrawLength(HDRAW hDraw) { return KST_TRY(0, hDraw, int(D(hDraw)->Length())); }
KST_API int mapRscDrawCount(HDRAW hDraw) { return KST_TRY(0, hDraw, D(hDraw)->Count()); }
KST_API int mapDrawElementImage(HDRAW hDraw, int number) {
  return KST_TRY(0, hDraw, kst::DrawElementImage(D(hDraw), number));
}
KST_API char* mapDrawElementParameters(HDRAW hDraw, int number) {
  return KST_TRY_PTR(hDraw, kst::DrawElementParameters(D(hDraw), number));
}
KST_API int mapDrawElementLength(HDRAW hDraw, int number) {
  return KST_TRY(0, hDraw, kst::DrawElementLength(D(hDraw), number));
}
KST_API int mapAppendElementDraw(HDRAW hDraw, int function, const char* parameters) {
  return KST_TRY(0, hDraw && parameters, D(hDraw)->AppendElement(function, parameters));
}
KST_API int mapAppendElementDrawWithInit(HDRAW hDraw, int function) {
  return KST_TRY(0, hDraw, D(hDraw)->AppendElementWithInit(function));
}
// Unlike mapAppendElementDraw, this does not require parameters to be set; a null pointer is
// passed on to ReplaceElementDraw.
KST_API int mapReplaceElementDraw(HDRAW hDraw, int number, int function, const char* parameters) {
  return KST_TRY(0, hDraw, kst::ReplaceElementDraw(D(hDraw), number, function, parameters));
}
KST_API int mapReplaceElementWithInitDraw(HDRAW hDraw, int number, int function) {
  return KST_TRY(0, hDraw, kst::ReplaceElementWithInitDraw(D(hDraw), number, function));
}
KST_API int mapDeleteElementDraw(HDRAW hDraw, int number) {
  return KST_TRY(0, hDraw, kst::DeleteElementDraw(D(hDraw), number));
}
KST_API int mapMoveElementDraw(HDRAW hDraw, int from, int to) {
  return KST_TRY(0, hDraw, kst::MoveElementDraw(D(hDraw), from, to));
}
// Calls Create on the existing object, so the caller's handle keeps its value.
KST_API int mapRscClearDraw(HDRAW hDraw) { return KST_TRY(0, hDraw, D(hDraw)->Create()); }
KST_API int mapAppendBMPtoDraw(HDRAW hDraw, const char* name) {
  return KST_TRY(0, hDraw && name, kst::AppendBmpToDraw(D(hDraw), name));
}
// Just the mark is required; a zero hObj is passed on.
KST_API int mapAppendVectorToDraw(HOBJ hObj, HMARK hMark) {
  return KST_TRY(0, hMark, kst::AppendVectorToDraw(hObj, reinterpret_cast<kst::TVectorImageEdit*>(hMark)));
}

// ---- vector marks ----

KST_API HMARK mapCreateVectorMark(void) {
  return KST_TRY(HMARK(0), true, reinterpret_cast<HMARK>(kst::CreateVectorMark()));
}
// The condition is always true, so a null mark reaches FreeVectorMark too, and the fallback is 1
// where the other functions returning int have 0.
KST_API int mapFreeVectorMark(HMARK hMark) { return KST_TRY(1, true, kst::FreeVectorMark(M(hMark))); }
// Parameters, length, points and count are not compared with each other here; they reach
// AppendFrameToVectorMark unchanged.
KST_API int mapAppendFrameToVectorMark(HMARK hMark, int kind, int function, const char* parameters, int length,
                                       const int32_t* points, int count) {
  return KST_TRY(0, hMark, kst::AppendFrameToVectorMark(M(hMark), kind, function, parameters, length, points, count));
}
// A classifier handle is no plain address cast like the other two: RscOfHandle resolves it.
KST_API int mapAppendVectorToObjectImage(HRSC hRsc, int incode, HMARK hMark, int print) {
  return KST_TRY(0, hRsc && hMark, kst::AppendVectorToObjectImage(kst::RscOfHandle(hRsc), incode, M(hMark), print));
}

}  // extern "C"
