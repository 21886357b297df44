#include "objects/kst_semantic_reader.h"

#include <algorithm>
#include <cstring>

#include "classifier/kst_rsc_seams.h"

namespace kst {

int SemanticValueView::Kind() const {
  if (!v_) return 0;
  int t = v_->Type();
  return t == kSemDos || t == kSemAnsi || t == kSemUnicode || t == kSemLongUnicode ? 0 : t;
}

int SemanticValueView::StringValue(char* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!v_ || !v_->StringValue(buffer, size)) return 0;
  return int(strnlen(buffer, size_t(size)));
}

int SemanticValueView::UnicodeValue(char16_t* buffer, int size) const {
  if (!v_ || !v_->IsUnicode()) return -1;
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (size > INT32_MAX / 2 || !v_->StringUnicode(buffer, size * 2)) return 0;
  int n = 0;
  while (n < size && buffer[n]) ++n;
  return n;
}

ObjectSemanticsReader::ObjectSemanticsReader(const char* record, uint32_t available) {
  uint32_t length = SemanticRecordLength(record, available);
  uint32_t head = length ? SemanticHeadSize(record) : 0;
  if (!head) return;
  length = std::min(length, available);
  if (length <= head) return;
  walker_.Access(const_cast<char*>(record) + head, int32_t(std::min<uint32_t>(length - head, INT32_MAX)), 0);
}

const RscSemanticValue* ObjectSemanticsReader::FindCode(uint32_t code) const {
  if (code > 0xFFFF) return nullptr;
  char* block = walker_.FindCode(int(code));
  if (!block) return nullptr;
  found_.v_ = walker_.Value(block);
  return &found_;
}

namespace {

int WithRecord(const char* record, uint32_t available, int (*body)(const RscObjectSemantics*, void*),
               void* context) {
  ObjectSemanticsReader reader(record, available);
  return body(&reader, context);
}

}  // namespace

void InstallObjectSemanticsReader() { InstallSemanticRecordAccess({&WithRecord}); }

}  // namespace kst
