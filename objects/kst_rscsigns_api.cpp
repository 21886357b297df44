// The exported functions of kstmap/rscsigns.h: reading and editing the signs
// of a classifier's object kinds.
#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_fonts.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_sign_measures.h"
#include "classifier/kst_rsc_sign_size.h"
#include "classifier/kst_rsc_signs.h"
#include "kstmap/rscsigns.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_rsc_sign_edit.h"
#include "objects/kst_semantic_reader.h"
#include "platform/kst_guard.h"

using kst::TMapRsc;

namespace {

constexpr auto R = kst::RscOfHandle;
// Shared static text that stands in for missing parameters, so callers must neither write to it
// nor free it.
const char* const kEmpty = kst::kRscNoText;  // constant-initialized there
constexpr auto Open = kst::RscHandleOpen;

// A parameter address, or the static empty text when there is none.
const char* OrEmpty(const char* p) { return p ? p : kEmpty; }

}  // namespace

extern "C" {

// The reading functions down to mapGetRscImageSuitable are guarded by Open and not just by a null
// test.
KST_API int mapGetRscObjectFunction(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), kst::rscGetObjFunction(R(hRsc), incode));
}
// Goes with mapGetRscObjectParameters: the text returned there carries no length of its own, so
// callers need this size to read it.
KST_API int mapGetRscObjectParametersSize(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), kst::rscGetParLength(R(hRsc), incode));
}
// A kind without parameters yields the empty text instead of null. Callers therefore tell a
// missing sign by its size or function and not by the pointer.
KST_API const char* mapGetRscObjectParameters(HRSC hRsc, int incode) {
  return KST_TRY(kEmpty, Open(hRsc), OrEmpty(kst::rscGetPar(R(hRsc), incode)));
}
// The print functions mirror the three screen functions above, each through its own access
// function instead of a flag.
KST_API int mapGetRscPrintObjectFunction(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), kst::RscPrintFunction(R(hRsc), incode));
}
KST_API int mapGetRscPrintObjectParametersSize(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), kst::rscGetPrnLength(R(hRsc), incode));
}
KST_API const char* mapGetRscPrintObjectParameters(HRSC hRsc, int incode) {
  return KST_TRY(kEmpty, Open(hRsc), OrEmpty(kst::rscGetPrn(R(hRsc), incode)));
}
KST_API int mapGetRscPrimitiveCount(HRSC hRsc, int incode, int print) {
  return KST_TRY(0, Open(hRsc), kst::RscPrimitiveCount(R(hRsc), incode, print));
}
KST_API int mapGetRscPrimitiveFunction(HRSC hRsc, int incode, int number, int print) {
  return KST_TRY(0, Open(hRsc), kst::RscPrimitiveFunction(R(hRsc), incode, number, print));
}
// Does not pass through OrEmpty, unlike the two functions that return a whole sign's parameters,
// so callers should test the pointer before reading.
KST_API const char* mapGetRscPrimitiveParameters(HRSC hRsc, int incode, int number, int print) {
  return KST_TRY_PTR(Open(hRsc), kst::RscPrimitiveParameters(R(hRsc), incode, number, print));
}
KST_API int mapGetRscPrimitiveLength(HRSC hRsc, int incode, int number, int print) {
  return KST_TRY(0, Open(hRsc), kst::RscPrimitiveLength(R(hRsc), incode, number, print));
}
KST_API int mapGetRscImageSuitable(HRSC hRsc, int local, int incode) {
  return KST_TRY(0, Open(hRsc), kst::RscImageSuitable(R(hRsc), local, incode));
}
KST_API int mapDeleteRscPrintObjectParameters(HRSC hRsc, int incode) {
  return KST_TRY(0, hRsc, kst::RscDeletePrintSign(R(hRsc), incode));
}
// The final argument separates the two size functions: 0 measures the screen sign, 1 the print
// sign. Text and its length are handed on as they come.
KST_API int mapGetRscImageSize(HRSC hRsc, int incode, IMAGESIZE* size, int length, const char* text) {
  return KST_TRY(0, hRsc, kst::rscGetImageSize(R(hRsc), incode, size, length, text, 0));
}
KST_API int mapGetRscPrnImageSize(HRSC hRsc, int incode, IMAGESIZE* size, int length, const char* text) {
  return KST_TRY(0, hRsc, kst::rscGetImageSize(R(hRsc), incode, size, length, text, 1));
}

// The colour is cast to int for the exported signature; callers treat it as a bit pattern and not
// as a signed number.
KST_API int mapGetRscObjectBaseColor(HRSC hRsc, int incode, int print) {
  return KST_TRY(0, Open(hRsc), int(kst::rscGetObjectBaseColor(R(hRsc), incode, print)));
}
// The capacity counts codes, while the inner function gets 4 bytes for each: room for 10 codes is
// passed as 40.
KST_API int mapGetRscObjectLabelSemantics(HRSC hRsc, int incode, int selector, int capacity, int32_t* codes) {
  return KST_TRY(0, Open(hRsc), kst::RscSemanticListFormingView(R(hRsc), incode, selector, 4 * capacity, codes));
}
// Takes a function and its parameters directly instead of an internal code, so a sign that no kind
// holds can be measured too.
KST_API int mapGetRscMarkFrame(HRSC hRsc, int function, const char* parameters, double angle, IMAGEFRAME* frame) {
  return KST_TRY(0, hRsc, kst::rscGetImageFrame(R(hRsc), function, parameters, angle, frame));
}
// Both handles are optional, hence the guard condition true: without hRsc the size is computed
// with a null classifier, and without an object no semantics are used.
KST_API int mapGetVectorSizeEx(const IMGVECTOREX* vector, IMAGESIZE* size, HOBJ info, HRSC hRsc) {
  return KST_TRY(0, true, [&] {
    TMapRsc* rsc = hRsc ? R(hRsc) : nullptr;
    kst::TObjectInfo* object = info ? kst::ObjectOf(info) : nullptr;
    // An object without semantics is treated like no object at all.
    if (object && object->Semantic().Address()) {
      // The reader is built on the object's own semantics address and lives only inside this
      // block, so the measuring call has to be made before the block ends.
      kst::ObjectSemanticsReader reader(reinterpret_cast<const char*>(object->Semantic().Address()),
                                        uint32_t(object->Semantic().Length()));
      return kst::rscGetVectorSize(vector, size, &reader, rsc);
    }
    return kst::rscGetVectorSize(vector, size, nullptr, rsc);
  }());
}
// The font is an output here, so a null one is refused before any work is done.
KST_API int mapGetRscObjectFont(HRSC hRsc, int incode, LOGFONTW* font, int print) {
  return KST_TRY(0, hRsc && font, kst::RscObjectFont(R(hRsc), incode, font, print));
}
KST_API int mapGetRscObjectSemanticFont(HRSC hRsc, int incode, int semantic, LOGFONTW* font, int print) {
  return KST_TRY(0, Open(hRsc) && font, kst::RscObjectSemanticFont(R(hRsc), incode, uint32_t(semantic), font, print));
}
// Both outputs are required, and a zero code or a zero factor is refused along with null pointers.
KST_API int mapGetRscLogFont(HRSC hRsc, int incode, double factor, LOGFONTA* font, int32_t* interval) {
  return KST_TRY(0, incode && factor != 0 && font && interval && Open(hRsc),
                 kst::RscLogFont(R(hRsc), incode, factor, font, interval));
}
// The classifier handle is ignored; the font comes from the text parameters alone, so a null
// handle does no harm.
KST_API int mapGetRscTextFont(HRSC, const IMGTEXT* text, LOGFONTW* font) {
  return KST_TRY(0, text && font, kst::RscTextFont(text, font));
}
// Needs no classifier. Only the font is tested here; text, total and width go on unchecked.
KST_API int mapGetTextSizeUn(LOGFONTW* font, double height, const WCHAR* text, double* total, double* width) {
  return KST_TRY(0, font, kst::TextSizeUn(font, height, text, total, width));
}

// ---- editing the signs ----

KST_API int mapSetRscObjectImage(HRSC hRsc, int incode, int length, int function, const char* parameters) {
  // Setters test only that the handle is not null. The 0 at the end stands for the screen sign,
  // and the print variant passes 1.
  return KST_TRY(0, hRsc, kst::RscSetObjectImage(R(hRsc), incode, length, function, parameters, 0));
}
KST_API int mapSetRscPrintObjectImage(HRSC hRsc, int incode, int length, int function, const char* parameters) {
  return KST_TRY(0, hRsc, kst::RscSetObjectImage(R(hRsc), incode, length, function, parameters, 1));
}
// The unnamed int32_t holds its place in the argument list and has no effect. Here print comes
// from the caller, and any nonzero value means the print sign.
KST_API int mapAppendRscObjectPrimitive(HRSC hRsc, int incode, int32_t, int function, const char* parameters,
                                        int print) {
  return KST_TRY(0, kst::RscHandleOpen(hRsc),
                 kst::RscAppendObjectPrimitive(R(hRsc), incode, function, parameters, print));
}

}  // extern "C"
