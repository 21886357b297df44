// Locks: critical sections (recursive, created lazily), mutexes with timed
// waits that report abandonment, and counting semaphores.
#ifndef KST_PLATFORM_SYNC_H
#define KST_PLATFORM_SYNC_H

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kst {

// A recursive critical section. It may be created by the constructor or
// lazily: Enter creates it when it is missing, and Create/Destroy let an owner
// that frees it early (a list being cleared) make it again. Creation is safe
// against concurrent first use.
class CriticalSection {
 public:
  explicit CriticalSection(bool create = true);
  ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  // Creates the lock when it is missing; true when it exists afterwards.
  bool Create();
  // Frees the lock; it must not be held. A later Enter creates it again.
  void Destroy();
  bool IsCreated() const { return mutex_.load(std::memory_order_acquire) != nullptr; }

  void Enter();       // creates the lock when missing
  bool TryEnter();
  void Leave();       // nothing when the lock does not exist

 private:
  std::recursive_mutex* Get();
  std::atomic<std::recursive_mutex*> mutex_{nullptr};
};

// Holds a critical section for a scope.
class CriticalLock {
 public:
  explicit CriticalLock(CriticalSection& section) : section_(section) { section_.Enter(); }
  ~CriticalLock() { section_.Leave(); }
  CriticalLock(const CriticalLock&) = delete;
  CriticalLock& operator=(const CriticalLock&) = delete;

 private:
  CriticalSection& section_;
};

// Results of a timed wait, with the values of the platform's wait function.
enum class WaitResult : uint32_t {
  kSignaled = 0x0,
  kAbandoned = 0x80,   // the previous owner ended without releasing; the caller owns it now
  kTimeout = 0x102,
  kFailed = 0xFFFFFFFF,
};

// Wait without a time limit.
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

// A mutex owned by one thread at a time, recursive for its owner, with timed
// waits. When its owner thread ends while holding it, the next waiter gets it
// with WaitResult::kAbandoned.
class RobustMutex {
 public:
  explicit RobustMutex(bool initialOwner = false);
  ~RobustMutex();
  RobustMutex(const RobustMutex&) = delete;
  RobustMutex& operator=(const RobustMutex&) = delete;

  // Waits at most timeoutMs milliseconds (kInfinite: no limit, 0: a test).
  WaitResult Wait(uint32_t timeoutMs = kInfinite);
  // False when the calling thread does not own it.
  bool Release();

 private:
  // Marks the calling thread as the owner after a successful wait.
  void Took();

  pthread_mutex_t mutex_;
  bool valid_ = false;
  // The owning thread (0: none) and how often it holds the mutex: a
  // release by another thread is refused here, never passed to the mutex.
  std::atomic<pid_t> owner_{0};
  int depth_ = 0;  // changed by the owner only
};

// A counting semaphore with a maximum count.
class Semaphore {
 public:
  Semaphore(int32_t initial, int32_t maximum);
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // Takes one unit, waiting at most timeoutMs (kInfinite: no limit).
  WaitResult Wait(uint32_t timeoutMs = kInfinite);
  // Adds count units; false (and nothing added) when count is not positive or
  // the maximum would be exceeded. previous receives the count before.
  bool Release(int32_t count = 1, int32_t* previous = nullptr);
  int32_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  int32_t count_;
  int32_t maximum_;
};

}  // namespace kst

#endif
