// Exported accessors of an object-record context.
#include "foundation/kst_sxf.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int sxfMetricType(const SXFCONTEXT* context) {
  return KST_TRY(0, context && context->Metric, kst::MetricType(*context));
}
KST_API int sxfIsTextMetric(const SXFCONTEXT* context) { return KST_TRY(0, context, context->TextMetric); }
KST_API char* sxfMetricAddress(const SXFCONTEXT* context) { return KST_TRY_PTR(context, context->Metric); }
KST_API char* sxfSemanticBase(const SXFCONTEXT* context) { return KST_TRY_PTR(context, context->Semantic); }
KST_API char* sxfSemanticAddress(SXFCONTEXT* context) { return KST_TRY_PTR(context, kst::StartSemanticCursor(*context)); }

}  // extern "C"
