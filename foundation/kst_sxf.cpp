#include "foundation/kst_sxf.h"

#include <cstdint>
#include <cstring>

namespace kst {

int MetricType(const SXFCONTEXT& context) {
  int32_t type;
  std::memcpy(&type, context.Metric, sizeof type);
  return static_cast<int>(type);
}

char* StartSemanticCursor(SXFCONTEXT& context) {
  context.SemanticCursor = context.Semantic;
  context.CursorStarted = 1;
  return context.SemanticCursor;
}

}  // namespace kst
