#include "foundation/kst_processors.h"

#include <atomic>

#include "platform/kst_system.h"

namespace kst {

int32_t InsideThreadFlag = 1;

namespace {
std::atomic<int> gProcessorOverride{0};
}

int GetProcessorNumber() {
  if (InsideThreadFlag == 0) return 1;
  if (int n = gProcessorOverride.load()) return n;
  static const int count = [] {
    int n = ProcessorCount();
    return n > 0 ? n : 4;
  }();
  return count;
}

int UseInsideThread(int flag) {
  int previous = InsideThreadFlag;
  InsideThreadFlag = flag;
  return previous;
}

int SetProcessorNumber(int count) { return gProcessorOverride.exchange(count > 0 ? count : 0); }

}  // namespace kst
