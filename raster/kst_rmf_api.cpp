// The exported accessors of an open container file's header (kstmap/rmf.h).
#include "kstmap/rmf.h"

#include <algorithm>

#include "platform/kst_guard.h"
#include "raster/kst_rmf.h"

namespace {
// The handle is the object's address under an opaque type. The cast checks nothing, so the handle
// must really point to a live TRmf.
kst::TRmf* Rmf(HRMF rmf) { return reinterpret_cast<kst::TRmf*>(rmf); }
}  // namespace

extern "C" {

// Both functions call an overload of the same name: Height() reads, Height(value) sets, and the
// put function hands back whatever the setting overload returns.
KST_API int32_t rmfGetHeight(HRMF rmf) { return KST_TRY(0, rmf, Rmf(rmf)->Height()); }
KST_API int32_t rmfPutHeight(HRMF rmf, int32_t value) { return KST_TRY(0, rmf, Rmf(rmf)->Height(value)); }
KST_API int32_t rmfGetWidth(HRMF rmf) { return KST_TRY(0, rmf, Rmf(rmf)->Width()); }
KST_API int32_t rmfPutWidth(HRMF rmf, int32_t value) { return KST_TRY(0, rmf, Rmf(rmf)->Width(value)); }

KST_API int32_t rmfGetBlockHeight(HRMF rmf) { return KST_TRY(0, rmf, Rmf(rmf)->BlockHeight()); }
KST_API int32_t rmfPutBlockHeight(HRMF rmf, int32_t value) { return KST_TRY(0, rmf, Rmf(rmf)->BlockHeight(value)); }
KST_API int32_t rmfGetBlockWidth(HRMF rmf) { return KST_TRY(0, rmf, Rmf(rmf)->BlockWidth()); }
KST_API int32_t rmfPutBlockWidth(HRMF rmf, int32_t value) { return KST_TRY(0, rmf, Rmf(rmf)->BlockWidth(value)); }

KST_API int32_t rmfBlockStringCount(HRMF rmf) { return KST_TRY(0, rmf, Rmf(rmf)->BlockStringCount()); }
KST_API int32_t rmfBlockColumnCount(HRMF rmf) { return KST_TRY(0, rmf, Rmf(rmf)->BlockColumnCount()); }
// Here n is a block row, while for rmfCurrentBlockWidth it is a block column. The size is asked by
// position because a block's actual size may differ from the nominal BlockHeight and BlockWidth.
KST_API int32_t rmfCurrentBlockHeight(HRMF rmf, int32_t n) {
  return KST_TRY(0, rmf, Rmf(rmf)->CurrentBlockHeight(n));
}
KST_API int32_t rmfCurrentBlockWidth(HRMF rmf, int32_t n) { return KST_TRY(0, rmf, Rmf(rmf)->CurrentBlockWidth(n)); }

KST_API double rmfGetMinimum(HRMF rmf) { return KST_TRY(0.0, rmf, Rmf(rmf)->Minimum()); }
KST_API double rmfPutMinimum(HRMF rmf, double value) { return KST_TRY(0.0, rmf, Rmf(rmf)->Minimum(value)); }
KST_API double rmfGetMaximum(HRMF rmf) { return KST_TRY(0.0, rmf, Rmf(rmf)->Maximum()); }
KST_API double rmfPutMaximum(HRMF rmf, double value) { return KST_TRY(0.0, rmf, Rmf(rmf)->Maximum(value)); }
KST_API double rmfGetPseudoCode(HRMF rmf) { return KST_TRY(0.0, rmf, Rmf(rmf)->PseudoCode()); }
KST_API double rmfPutPseudoCode(HRMF rmf, double value) { return KST_TRY(0.0, rmf, Rmf(rmf)->PseudoCode(value)); }

KST_API double rmfGetPrecision(HRMF rmf) { return KST_TRY(0.0, rmf, Rmf(rmf)->Precision()); }
KST_API double rmfPutPrecision(HRMF rmf, double value) { return KST_TRY(0.0, rmf, Rmf(rmf)->Precision(value)); }
KST_API double rmfGetScale(HRMF rmf) { return KST_TRY(0.0, rmf, Rmf(rmf)->Scale()); }
KST_API double rmfPutScale(HRMF rmf, double value) {
  // Scale is assigned in the header directly, so IsHeader(1) has to be called by hand. The comma
  // operator runs it first and then makes the assignment the value of the expression: putting
  // 10000.0 returns 10000.0. Without the inner parentheses the comma would split the macro's
  // arguments.
  return KST_TRY(0.0, rmf, (Rmf(rmf)->IsHeader(1), Rmf(rmf)->GetHeader()->Scale = value));
}
KST_API double rmfGetMeterInElement(HRMF rmf) { return KST_TRY(0.0, rmf, Rmf(rmf)->MeterInElement()); }
KST_API double rmfPutMeterInElement(HRMF rmf, double value) {
  return KST_TRY(0.0, rmf, Rmf(rmf)->MeterInElementX(value));
}

KST_API double rmfGetLocationX(HRMF rmf) { return KST_TRY(0.0, rmf, Rmf(rmf)->LocationX()); }
KST_API double rmfPutLocationX(HRMF rmf, double value) {
  // As with Scale, the flag call must stay beside the direct assignment; the caller gets back the
  // value just stored, not the previous one.
  return KST_TRY(0.0, rmf, (Rmf(rmf)->IsHeader(1), Rmf(rmf)->GetHeader()->LocationX = value));
}
KST_API double rmfGetLocationY(HRMF rmf) { return KST_TRY(0.0, rmf, Rmf(rmf)->LocationY()); }
KST_API double rmfPutLocationY(HRMF rmf, double value) {
  return KST_TRY(0.0, rmf, (Rmf(rmf)->IsHeader(1), Rmf(rmf)->GetHeader()->LocationY = value));
}

KST_API int32_t rmfGetProjectionType(HRMF rmf) { return KST_TRY(0, rmf, Rmf(rmf)->ProjectionType()); }
KST_API int32_t rmfPutProjectionType(HRMF rmf, int32_t value) {
  return KST_TRY(0, rmf, Rmf(rmf)->ProjectionType(value));
}

KST_API uint32_t rmfGetMeasure(HRMF rmf) { return KST_TRY(0u, rmf, Rmf(rmf)->GetMeasure()); }

// One call serves both directions: it passes the requested mode and returns what the method
// answers.
KST_API uint32_t rmfAccessMode(HRMF rmf, uint32_t mode) { return KST_TRY(0u, rmf, Rmf(rmf)->AccessMode(mode)); }

}  // extern "C"
