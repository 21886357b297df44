// Exported sign-record functions: the byte order of sign parameter blocks
// and the size of a text sign.
#include "classifier/kst_rsc_sign_size.h"
#include "classifier/kst_rsc_turn_param.h"
#include "kstmap/signrecords.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API char* rscTurnParam(int number, char* param) {
  return KST_TRY_PTR(param, kst::TurnExported(number, param, true));
}

KST_API char* rscTurnParamBack(int number, char* param) {
  return KST_TRY_PTR(param, kst::TurnExported(number, param, false));
}

KST_API int rscGetTextSize(const IMGTEXT* text, IMAGESIZE* size, const char* string, int length) {
  return KST_TRY(0, text && size, kst::TextSize(*text, size, string, length));
}

}  // extern "C"
