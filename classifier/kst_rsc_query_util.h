// Helpers shared by the classifier queries: the open test, the value list
// of a semantic, full-name texts and wide copies.
#ifndef KST_CLASSIFIER_RSC_QUERY_UTIL_H
#define KST_CLASSIFIER_RSC_QUERY_UTIL_H

#include <cstdint>
#include <string>
#include <string_view>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_bytes.h"

namespace kst::rscq {

using namespace rsc;

// The static empty text of the queries.
extern const char kEmpty[];

inline bool Open(const TMapRsc* rsc) { return rsc && rsc->IsActive(); }

// A text of a fixed field: up to n bytes or its NUL.
inline std::string_view Field(const char* p, size_t n) { return std::string_view(p, strnlen(p, n)); }

// A wide text of at most `units` characters at an address of any alignment.
std::u16string WideAt(const char* text, size_t units);
// The wide text of a full-name record {length, key, text}, within the record.
std::u16string FullNameText(const char* record);

// An 8-bit text into a fixed field of size bytes: at most size - 1 bytes,
// the rest zeroed.
void StoreText(char* field, size_t size, const char* text);

// Copies text into a wide buffer of size bytes; the characters copied.
int CopyWide(char16_t* buffer, int size, std::u16string_view text);

// The value list of a semantic: n 36-byte entries {code, name[32]}, then n
// value-key records {length, code, key[72], wide full name}.
class ValueList {
 public:
  ValueList(TMapRsc* rsc, const char* sem);
  uint32_t Count() const { return count_; }
  const char* Entry(uint32_t i) const { return entries_ + sizeof(TABCLS) * size_t(i); }  // 0-based
  uint32_t Value(uint32_t i) const { return KST_RSC_GET(Entry(i), TABCLS, Code); }
  std::string_view Name(uint32_t i) const { return Field(Entry(i) + offsetof(TABCLS, Name), sizeof(TABCLS::Name)); }
  // The value-key record of entry i, or null when it lies outside the list.
  const char* KeyRecord(uint32_t i) const;
  std::string_view Key(uint32_t i) const;
  std::u16string FullName(uint32_t i) const;
  // 0-based entry of a value, -1 when none.
  int Find(uint32_t value) const;

 private:
  const char* entries_ = nullptr;
  const char* end_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace kst::rscq

#endif
