// Stored semantics records as the classifier reads them: through the object
// subsystem's reader, which this helper also installs for the classifier's
// own record functions.
#ifndef KST_TESTS_COMMON_OBJECT_SEMANTICS_H
#define KST_TESTS_COMMON_OBJECT_SEMANTICS_H

#include <cstdint>
#include <memory>

#include "classifier/kst_rsc_query_types.h"

namespace kst::test {

// Installs the object subsystem's semantics reader into the classifier.
void UseObjectSemantics();

class StoredSemantics : public RscObjectSemantics {
 public:
  explicit StoredSemantics(const char* record, uint32_t available = UINT32_MAX);
  ~StoredSemantics() override;
  const RscSemanticValue* FindCode(uint32_t code) const override;

 private:
  std::unique_ptr<RscObjectSemantics> reader_;
};

}  // namespace kst::test

#endif
