/*
 * Wraps the object subsystem's semantics reader for tests: each lookup goes to the reader built
 * over the record, and constructing a wrapper also installs that reader for the classifier.
 */
#include "common/object_semantics.h"

#include "objects/kst_semantic_reader.h"

namespace kst::test {

void UseObjectSemantics() { InstallObjectSemanticsReader(); }

StoredSemantics::StoredSemantics(const char* record, uint32_t available)
    : reader_(std::make_unique<ObjectSemanticsReader>(record, available)) {
  UseObjectSemantics();
}

StoredSemantics::~StoredSemantics() = default;

const RscSemanticValue* StoredSemantics::FindCode(uint32_t code) const { return reader_->FindCode(code); }

}  // namespace kst::test
