#include "common/oracle.h"

#include <cstdlib>
#include <cstring>

namespace kst::test {

bool OraclesRequired() {
  const char* v = std::getenv("KST_REQUIRE_ORACLES");
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace kst::test
