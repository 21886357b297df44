// The object-record context behind the exported sxf accessors.
#ifndef KST_FOUNDATION_SXF_H
#define KST_FOUNDATION_SXF_H

#include "kstsxf.h"

namespace kst {

// The first 32-bit value of the metric block (which must be set).
int MetricType(const SXFCONTEXT& context);
// Puts the semantic cursor at the start of the semantics, marks it started
// and gives that address.
char* StartSemanticCursor(SXFCONTEXT& context);

}  // namespace kst

#endif
