/*
 * Keeps one error code in a relaxed atomic: threads never tear it, but it orders no other data.
 */
#include "platform/kst_guard.h"

#include <atomic>

namespace kst {
namespace {
std::atomic<int> gAccessError{0};
}

int AccessError() { return gAccessError.load(std::memory_order_relaxed); }
void SetAccessError(int code) { gAccessError.store(code, std::memory_order_relaxed); }

}  // namespace kst
