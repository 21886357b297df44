// Arrays of many megabytes that are filled page after page, often by
// several threads at once: they are asked for in large (2 MB) pages, so
// filling one takes a fault per 2 MB instead of one per 4 KB, and threads
// filling neighbouring parts do not queue for the same page-table lock.
// The contents are left unset, as with new T[count].
#ifndef KST_PLATFORM_LARGE_MEMORY_H
#define KST_PLATFORM_LARGE_MEMORY_H

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace kst {

struct LargeFree {
  void operator()(void* p) const { std::free(p); }
};

template <class T>
using LargeArray = std::unique_ptr<T[], LargeFree>;

// count elements of a trivial type; throws std::bad_alloc when memory is
// short. Below 4 MB an ordinary allocation.
template <class T>
LargeArray<T> MakeLargeArray(size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  constexpr size_t kLarge = size_t(2) << 20;
  if (count > SIZE_MAX / sizeof(T) - kLarge) throw std::bad_alloc();
  const size_t bytes = count * sizeof(T);
  void* p = nullptr;
  if (bytes >= 2 * kLarge) {
    const size_t rounded = (bytes + kLarge - 1) / kLarge * kLarge;
    p = std::aligned_alloc(kLarge, rounded);
    if (p) madvise(p, rounded, MADV_HUGEPAGE);
  } else {
    p = std::malloc(bytes ? bytes : 1);
  }
  if (!p) throw std::bad_alloc();
  return LargeArray<T>(static_cast<T*>(p));
}

}  // namespace kst

#endif
