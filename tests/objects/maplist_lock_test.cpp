// The sheet copier's lock: a copier and its copies share one lock, so two
// threads bracketing their copies through them never overlap, and the
// register overload passes the register's record on. Built twice: into the
// objects' test program and into a host linked against the shared library
// alone (tests/objects/extra.cmake), which links only when everything these
// calls reach is exported.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "objects/kst_maplist.h"

namespace kst {
namespace {

// Each thread enters through its own copier many times and records whether
// another thread was inside at the same time.
bool Overlapped(TMapList& a, TMapList& b) {
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  int shared = 0;  // written only under the lock: a race here is a fault
  auto work = [&](TMapList& list) {
    for (int i = 0; i < 2000; ++i) {
      list.LockList();
      if (inside.fetch_add(1) != 0) overlap = true;
      ++shared;
      std::this_thread::yield();
      inside.fetch_sub(1);
      list.UnLockList();
    }
  };
  std::thread one(work, std::ref(a));
  std::thread two(work, std::ref(b));
  one.join();
  two.join();
  return overlap || shared != 4000;
}

TEST(MapListLock, ACopierAndItsCopiesExcludeEachOther) {
  TMapList list(nullptr);
  TMapList copy(list);
  EXPECT_FALSE(Overlapped(list, copy));
  TMapList assigned(nullptr);
  assigned = copy;
  EXPECT_FALSE(Overlapped(list, assigned));
  EXPECT_FALSE(Overlapped(list, list));
  {
    // The shared lock outlives the copier it came from.
    auto first = std::make_unique<TMapList>(nullptr);
    TMapList second(*first);
    TMapList third(*first);
    first.reset();
    EXPECT_FALSE(Overlapped(second, third));
  }
  // The lock is recursive for one thread.
  list.LockList();
  list.LockList();
  list.UnLockList();
  list.UnLockList();
}

TEST(MapListLock, TheRegisterOverloadRefusesNullAndPassesOn) {
  TMapList list(nullptr);
  TListRegister reg;
  EXPECT_EQ(list.CopyList(1, static_cast<const TListRegister*>(nullptr), u"/tmp"), 0);
  // Without a map the record form fails; the overload gives its result.
  EXPECT_EQ(list.CopyList(1, &reg, u"/tmp"), list.CopyList(1, static_cast<const LISTREGISTER*>(&reg), u"/tmp"));
}

}  // namespace
}  // namespace kst
