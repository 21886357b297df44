// Transaction-log records for tests, the writer identifier of this
// computer, and 16-bit fields of stored bytes.
#ifndef KST_TESTS_COMMON_ACTION_RECORDS_H
#define KST_TESTS_COMMON_ACTION_RECORDS_H

#include <unistd.h>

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

// The writer identifier of the computer the test runs on, from the first
// up to 15 characters of its name as the system gives it: each character of
// code 32 or more (as a signed byte) adds its weight times (code - 31), the
// weight doubling; a sum of 0 makes 1.
inline int HostIdent() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return 1;
  uint32_t sum = 0, weight = 1;
  for (int i = 0; i < 15 && name[i]; ++i) {
    const int code = static_cast<signed char>(name[i]);
    if (code < 32) continue;
    sum += weight * static_cast<uint32_t>(code - 31);
    weight *= 2;
  }
  sum &= 0xFFFF;
  return sum ? static_cast<int>(sum) : 1;
}

inline uint16_t Get16(const std::vector<unsigned char>& b, size_t at) {
  uint16_t v = 0;
  if (at + 2 <= b.size()) std::memcpy(&v, b.data() + at, 2);
  return v;
}

}  // namespace kst::test

#endif
