// The global operator new of the allocation-failure programs: fails the
// allocation that gAllocationsAllowed counts down to, once.
#include "common/failing_new.h"

#include <cstdlib>
#include <new>

namespace kst::test {
long gAllocationsAllowed = -1;
bool gAllocationFailed = false;
}  // namespace kst::test

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  using kst::test::gAllocationsAllowed;
  if (gAllocationsAllowed == 0) {
    kst::test::gAllocationFailed = true;
    gAllocationsAllowed = -1;
    throw std::bad_alloc();
  }
  if (gAllocationsAllowed > 0) --gAllocationsAllowed;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
