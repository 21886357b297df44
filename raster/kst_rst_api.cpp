// The exported setters, RGB planes and blocks by mask of raster layers
// (kstmap/rst.h).
#include "kstmap/rst.h"

#include "platform/kst_guard.h"
#include "raster/kst_rst.h"

namespace {
// Turns calls on an opaque raster handle into calls on the TRst object behind it. Rst()
// reinterprets the handle without a lookup or check, so it must be a pointer obtained from a TRst.
// The functions share one form: KST_TRY receives a zero, a condition on the handle and the member
// call, whose result is returned. No state is kept here; whatever changes, changes inside the
// raster.
kst::TRst* Rst(HRMF raster) { return reinterpret_cast<kst::TRst*>(raster); }
}  // namespace

extern "C" {

// The first macro argument has the type of the return value: 0.0 for the double setters, 0 for the
// int32_t ones.
KST_API double rstScale(HRMF raster, double scale) { return KST_TRY(0.0, raster, Rst(raster)->Scale(scale)); }
KST_API double rstPrecision(HRMF raster, double precision) {
  return KST_TRY(0.0, raster, Rst(raster)->Precision(precision));
}
KST_API double rstMeterInElementX(HRMF raster, double meters) {
  return KST_TRY(0.0, raster, Rst(raster)->MeterInElementX(meters));
}
KST_API double rstMeterInElementY(HRMF raster, double meters) {
  return KST_TRY(0.0, raster, Rst(raster)->MeterInElementY(meters));
}
KST_API int32_t rstSetParameters(HRMF raster, double scale, double precision, double metersX, double metersY) {
  return KST_TRY(0, raster, Rst(raster)->SetParameters(scale, precision, metersX, metersY));
}
KST_API int32_t rstNegative(HRMF raster, int32_t flag) { return KST_TRY(0, raster, Rst(raster)->Negative(flag)); }
// The condition covers mask as well as raster. The untyped pointer is cast straight to TDataEdit,
// so the caller must pass an object of that type.
KST_API int32_t rstSetMask(HRMF raster, void* mask) {
  return KST_TRY(0, raster && mask, Rst(raster)->SetMask(static_cast<kst::TDataEdit*>(mask)));
}
KST_API int32_t rstPutShowByBorder(HRMF raster, int32_t flag) {
  return KST_TRY(0, raster, Rst(raster)->ShowByBorder(flag));
}
KST_API int32_t rstDeleteBorder(HRMF raster) { return KST_TRY(0, raster, Rst(raster)->DeleteBorder()); }
KST_API int32_t rstPutBlockByMask(HRMF raster, int32_t blockRow, int32_t blockColumn, const char* mask,
                                  int32_t maskLength, int32_t maskWidth, int32_t maskHeight, int32_t value) {
  return KST_TRY(0, raster,
                 Rst(raster)->PutBlockByMask(blockRow, blockColumn, mask, maskLength, maskWidth, maskHeight, value));
}
KST_API int32_t rstGetFrameRGB(HRMF raster, char* red, char* green, char* blue, int32_t column, int32_t row,
                               int32_t width, int32_t height) {
  return KST_TRY(0, raster, Rst(raster)->GetFrameRGB(red, green, blue, column, row, width, height));
}

}  // extern "C"
