// Services that the classifier takes from the object subsystem above it,
// installed once by that subsystem at the library's start. Until then
// the classifier answers as the declarations below say.
#ifndef KST_CLASSIFIER_RSC_SEAMS_H
#define KST_CLASSIFIER_RSC_SEAMS_H

#include <cstdint>

#include "classifier/kst_rsc_query_types.h"

namespace kst {

// The reader of stored semantics records of objects.
struct SemanticRecordAccess {
  // Builds a view of the record (read within `available` bytes, and never
  // beyond its own length) and calls body with it and the context; the
  // result is body's. Arguments are non-null.
  int (*withRecord)(const char* record, uint32_t available,
                    int (*body)(const RscObjectSemantics* semantics, void* context), void* context) = nullptr;
};
void InstallSemanticRecordAccess(const SemanticRecordAccess& access);
const SemanticRecordAccess& SemanticRecords();

}  // namespace kst

#endif
