// The classifier's reading of an object's stored semantics (series
// selection, display texts) goes through the record walker and the value
// conversions of this subsystem: the views below, and the reader that the
// classifier's SemanticRecordAccess seam receives at the library's start.
#ifndef KST_OBJECTS_SEMANTIC_READER_H
#define KST_OBJECTS_SEMANTIC_READER_H

#include <cstdint>

#include "classifier/kst_rsc_query_types.h"
#include "objects/kst_semantic.h"

namespace kst {

// One value of a record as the classifier reads it.
class SemanticValueView : public RscSemanticValue {
 public:
  explicit SemanticValueView(const TSemBase* value = nullptr) : v_(value) {}
  int Kind() const override;
  double DoubleValue() const override { return v_ ? v_->DoubleValue() : 0.0; }
  int32_t LongValue() const override { return v_ ? v_->LongValue() : 0; }
  // The text written, its length as the result.
  int StringValue(char* buffer, int size) const override;
  int UnicodeValue(char16_t* buffer, int size) const override;

 private:
  friend class ObjectSemanticsReader;
  const TSemBase* v_;
};

// A read-only view of a stored record (within `available` bytes).
class ObjectSemanticsReader : public RscObjectSemantics {
 public:
  explicit ObjectSemanticsReader(const char* record, uint32_t available = UINT32_MAX);
  const RscSemanticValue* FindCode(uint32_t code) const override;

 private:
  mutable TWorkSemantic walker_;
  mutable SemanticValueView found_;
};

// Installs the reader into the classifier; part of InstallObjectsServices.
void InstallObjectSemanticsReader();

}  // namespace kst

#endif
