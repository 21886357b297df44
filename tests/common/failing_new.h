// Allocation failure on demand for the programs that test what a call
// releases when memory runs out. Only programs that link
// tests/common/failing_new.cc (it replaces the global operator new) may
// include this header; the shared test library does not.
#ifndef KST_TESTS_COMMON_FAILING_NEW_H
#define KST_TESTS_COMMON_FAILING_NEW_H

namespace kst::test {

// Allocations still allowed before the next one fails; negative: none fails.
// The failing allocation sets gAllocationFailed and disarms the counter.
extern long gAllocationsAllowed;
extern bool gAllocationFailed;

// Runs f with the n-th allocation (counting from 0) failing.
template <class F>
auto WithFailingAllocation(long n, F f) {
  gAllocationFailed = false;
  gAllocationsAllowed = n;
  struct Disarm {
    ~Disarm() { gAllocationsAllowed = -1; }
  } disarm;
  return f();
}

}  // namespace kst::test

#endif
