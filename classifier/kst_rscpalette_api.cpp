// The exported functions over a classifier's palettes, CMYK colours and
// image libraries.
#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_imagelib.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_palette.h"
#include "classifier/kst_rsc_signs.h"
#include "kstmap/rscpalette.h"
#include "platform/kst_guard.h"

namespace {

constexpr auto R = kst::RscOfHandle;
const char* const kEmpty = kst::kRscNoText;

const char* OrEmpty(const char* p) { return p ? p : kEmpty; }

// The name of image library `number`; the empty text for a number outside
// the classifier's libraries (the classifier's own query answers a blank).
const char* ImlName(kst::TMapRsc* rsc, int number) {
  return number >= 1 && number <= rsc->GetImlCount() ? OrEmpty(rsc->GetImlName(number)) : kEmpty;
}

}  // namespace

extern "C" {

KST_API int mapGetRscPaletteCount(HRSC hRsc) { return KST_TRY(0, hRsc, kst::rscGetPaletteCount(R(hRsc))); }
KST_API const char* mapGetRscPaletteName(HRSC hRsc, int number) {
  return KST_TRY_PTR(hRsc, R(hRsc)->GetPaletteName(number));
}
KST_API int mapGetRscPaletteNameUn(HRSC hRsc, int number, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetPaletteName(number, name, size));
}
KST_API const char* mapRscGetPalette(HRSC hRsc, int number) {
  return KST_TRY_PTR(hRsc, static_cast<const char*>(R(hRsc)->GetPalette(number)));
}
KST_API int mapGetRscColorCount(HRSC hRsc) { return KST_TRY(0, hRsc, kst::rscGetRscColorCount(R(hRsc))); }
KST_API uint32_t mapGetRscColor(HRSC hRsc, uint32_t entry, int palette) {
  return KST_TRY(0u, hRsc, kst::RscPaletteColor(R(hRsc), entry, palette));
}
KST_API int mapSetRscColor(HRSC hRsc, uint32_t color, int entry, int palette) {
  return KST_TRY(0, hRsc, kst::RscSetPaletteColor(R(hRsc), color, entry, palette));
}
KST_API int mapRscSetColorCount(HRSC hRsc, int count) {
  return KST_TRY(0, hRsc, kst::RscGrowColorCount(R(hRsc), count));
}
KST_API int mapRscAppendPalette(HRSC hRsc, const uint32_t* colors, int count, const char* name) {
  return KST_TRY(0, hRsc, kst::RscAppendRoundedPalette(R(hRsc), colors, count, name));
}
KST_API int mapRscAppendPaletteUn(HRSC hRsc, const uint32_t* colors, int count, const WCHAR* name) {
  return KST_TRY(0, hRsc, kst::RscAppendRoundedPaletteUn(R(hRsc), colors, count, name));
}
KST_API int mapRscCheckParamColor(HRSC hRsc, uint32_t color, int function, const char* parameters) {
  return KST_TRY(0, hRsc && parameters, kst::TMapRsc::CheckParamColor(color, function, parameters));
}
KST_API uint32_t mapGetRscCMYKColor(HRSC hRsc, int entry) {
  return KST_TRY(0u, hRsc, kst::RscCmykColor(R(hRsc), entry));
}
KST_API int mapSetRscCMYKColor(HRSC hRsc, uint32_t cmyk, int entry) {
  return KST_TRY(0, hRsc, kst::RscSetCmykColor(R(hRsc), cmyk, entry));
}

KST_API int mapGetRscImlCount(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->GetImlCount()); }
KST_API int mapGetRscImlOrder(HRSC hRsc, int code) { return KST_TRY(0, hRsc, R(hRsc)->GetImlOrder(code)); }
KST_API int mapGetRscImlIndex(HRSC hRsc, int number) { return KST_TRY(0, hRsc, R(hRsc)->GetImlIndex(number)); }
KST_API int mapGetRscImlCode(HRSC hRsc, int number) { return KST_TRY(0, hRsc, R(hRsc)->GetImlCode(number)); }
KST_API const char* mapGetRscImlName(HRSC hRsc, int number) {
  return KST_TRY(kEmpty, hRsc, ImlName(R(hRsc), number));
}
KST_API int mapGetRscImlNameUn(HRSC hRsc, int number, WCHAR* name, int size) {
  return KST_TRY(0, true, kst::RscImlNameUn(R(hRsc), number, name, size, false));
}
KST_API const char* mapGetRscImlNameDLL(HRSC hRsc, int number) {
  return KST_TRY(kEmpty, hRsc, OrEmpty(R(hRsc)->GetImlNameDLL(number)));
}
KST_API int mapGetRscImlNameDLLUn(HRSC hRsc, int number, WCHAR* name, int size) {
  return KST_TRY(0, true, kst::RscImlNameUn(R(hRsc), number, name, size, true));
}
KST_API int mapAppendRscIml(HRSC hRsc, const char* file, const char* name) {
  return KST_TRY(0, hRsc, R(hRsc)->CodeAppendLibrary(file, name));
}
KST_API int mapAppendRscImlUn(HRSC hRsc, const WCHAR* file, const WCHAR* name) {
  return KST_TRY(0, hRsc, kst::RscAppendLibraryUn(R(hRsc), file, name));
}
KST_API const char* mapGetRscImageName(HRSC hRsc, int code, int first, int second) {
  return KST_TRY_PTR(hRsc, R(hRsc)->GetImageName(code, first, second));
}
KST_API void* mapGetRscImageList(HRSC hRsc, int number) { return KST_TRY_PTR(hRsc, R(hRsc)->GetImageList(number)); }

}  // extern "C"
