// The inverse geodetic problem without a document allocates nothing: every
// allocation of the program is counted while it runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "kstmap/geodesy.h"

namespace {
std::atomic<long> g_allocations{0};
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(InverseProblem, AllocatesNothing) {
  double azimuth = 0, total = 0;
  long before = g_allocations.load();
  for (int i = 0; i < 100; ++i)
    total += mapInversePositionComputation(0, 0.9075712110370514, -1.0471975511965979 + i * 0.01,
                                           0.8726646259971648, 0.5235987755982989, &azimuth);
  EXPECT_EQ(g_allocations.load(), before);
  EXPECT_GT(total, 0);
  // The counter sees an allocation when there is one.
  int* volatile probe = new int(1);
  EXPECT_EQ(g_allocations.load(), before + 1);
  delete probe;
}
