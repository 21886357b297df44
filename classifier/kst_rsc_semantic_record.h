// A read view over an object's stored semantics record: the signature
// 0x7FFF, the record length (16-bit, or 0xFFFF and a 32-bit length), then
// blocks of a 16-bit semantic code and a typed value (type byte, scale
// byte, value bytes). The classifier reads through it what series
// selection needs: the first value with a code, as a number or as text.
#ifndef KST_CLASSIFIER_RSC_SEMANTIC_RECORD_H
#define KST_CLASSIFIER_RSC_SEMANTIC_RECORD_H

#include <cstdint>

#include "classifier/kst_rsc_query_types.h"

namespace kst {

// One typed value in place (type byte first), at most `length` bytes.
class RscStoredValue : public RscSemanticValue {
 public:
  RscStoredValue() = default;
  RscStoredValue(const char* value, uint32_t length) : p_(value), length_(length) {}
  int Kind() const override;
  double DoubleValue() const override;
  int32_t LongValue() const override;
  int StringValue(char* buffer, int size) const override;
  // Bytes of the value (type byte included) by its type; 0 when it does not
  // fit in the bytes available.
  static uint32_t ValueLength(const char* value, uint32_t available);

 private:
  bool IsText() const;
  const char* p_ = nullptr;
  uint32_t length_ = 0;
};

class RscSemanticRecord : public RscObjectSemantics {
 public:
  // record: the stored record, read by its own length but never beyond
  // `available` bytes; null or a record without the signature has no values.
  explicit RscSemanticRecord(const char* record, uint32_t available = UINT32_MAX);
  const RscSemanticValue* FindCode(uint32_t code) const override;

 private:
  const char* first_ = nullptr;
  const char* end_ = nullptr;
  mutable RscStoredValue found_;
};

}  // namespace kst

#endif
