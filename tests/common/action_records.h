// Transaction-log records for tests, and 16-bit fields of stored bytes.
#ifndef KST_TESTS_COMMON_ACTION_RECORDS_H
#define KST_TESTS_COMMON_ACTION_RECORDS_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "kstmap/translog.h"

namespace kst::test {

// A record of a rewritten metric of an object.
inline ACTIONRECORD ActionRecord(uint32_t key, uint32_t object = 0, uint16_t sheet = 1) {
  ACTIONRECORD r{};
  r.Key = key;
  r.Object = object;
  r.Operation = 4;
  r.Parts = 2;
  r.List = sheet;
  return r;
}

inline uint16_t Get16(const std::vector<unsigned char>& b, size_t at) {
  uint16_t v = 0;
  if (at + 2 <= b.size()) std::memcpy(&v, b.data() + at, 2);
  return v;
}

}  // namespace kst::test

#endif
