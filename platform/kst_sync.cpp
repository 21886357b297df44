#include "platform/kst_sync.h"

#include <errno.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kst {

// ---- CriticalSection ----

CriticalSection::CriticalSection(bool create) {
  if (create) Create();
}

CriticalSection::~CriticalSection() { delete mutex_.exchange(nullptr); }

bool CriticalSection::Create() { return Get() != nullptr; }

void CriticalSection::Destroy() { delete mutex_.exchange(nullptr, std::memory_order_acq_rel); }

std::recursive_mutex* CriticalSection::Get() {
  std::recursive_mutex* current = mutex_.load(std::memory_order_acquire);
  if (current) return current;
  auto* made = new std::recursive_mutex;
  if (mutex_.compare_exchange_strong(current, made, std::memory_order_acq_rel)) return made;
  delete made;  // another thread created it first
  return current;
}

void CriticalSection::Enter() { Get()->lock(); }

bool CriticalSection::TryEnter() { return Get()->try_lock(); }

void CriticalSection::Leave() {
  if (std::recursive_mutex* m = mutex_.load(std::memory_order_acquire)) m->unlock();
}

// ---- RobustMutex ----

namespace {

// The calling thread's kernel id, asked of the kernel once per thread: the
// C library does not keep it, and a system call on every take and release
// of a mutex cost more than the rest of a short interface call. A forked
// child's only thread asks again.
thread_local pid_t tCachedThread = 0;

void ForgetThreadAfterFork() { tCachedThread = 0; }

pid_t ThisThread() {
  if (tCachedThread == 0) {
    static const bool registered = pthread_atfork(nullptr, nullptr, ForgetThreadAfterFork) == 0;
    (void)registered;
    tCachedThread = gettid();
  }
  return tCachedThread;
}

}  // namespace

RobustMutex::RobustMutex(bool initialOwner) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return;
  bool ok = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
            pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
            pthread_mutex_init(&mutex_, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  valid_ = ok;
  if (valid_ && initialOwner) Wait(kInfinite);
}

RobustMutex::~RobustMutex() {
  if (!valid_) return;
  // A mutex still held by this thread is released first, as when its owner
  // closes the last handle.
  if (owner_.load(std::memory_order_relaxed) == ThisThread()) {
    owner_.store(0, std::memory_order_relaxed);
    for (; depth_ > 0; --depth_) pthread_mutex_unlock(&mutex_);
  }
  pthread_mutex_destroy(&mutex_);
}

void RobustMutex::Took() {
  const pid_t self = ThisThread();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  depth_ = 1;
  owner_.store(self, std::memory_order_relaxed);
}

WaitResult RobustMutex::Wait(uint32_t timeoutMs) {
  if (!valid_) return WaitResult::kFailed;
  int rc;
  if (timeoutMs == kInfinite) {
    rc = pthread_mutex_lock(&mutex_);
  } else if (timeoutMs == 0) {
    rc = pthread_mutex_trylock(&mutex_);
    if (rc == EBUSY) return WaitResult::kTimeout;
  } else {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer follows neither pthread_mutex_clocklock nor an
    // abandoned mutex taken by pthread_mutex_timedlock, so its build polls
    // with trylock, which it follows in full.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while ((rc = pthread_mutex_trylock(&mutex_)) == EBUSY && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (rc == EBUSY) rc = ETIMEDOUT;
#else
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      ++deadline.tv_sec;
      deadline.tv_nsec -= 1000000000L;
    }
    rc = pthread_mutex_clocklock(&mutex_, CLOCK_MONOTONIC, &deadline);
#endif
  }
  if (rc == 0) {
    Took();
    return WaitResult::kSignaled;
  }
  if (rc == ETIMEDOUT) return WaitResult::kTimeout;
  if (rc == EOWNERDEAD) {
    pthread_mutex_consistent(&mutex_);
    // The thread that ended holding it is gone: this one owns it once.
    owner_.store(0, std::memory_order_relaxed);
    Took();
    return WaitResult::kAbandoned;
  }
  return WaitResult::kFailed;
}

bool RobustMutex::Release() {
  if (!valid_ || owner_.load(std::memory_order_relaxed) != ThisThread()) return false;
  if (--depth_ == 0) owner_.store(0, std::memory_order_relaxed);
  return pthread_mutex_unlock(&mutex_) == 0;
}

// ---- Semaphore ----

Semaphore::Semaphore(int32_t initial, int32_t maximum)
    : count_(initial < 0 ? 0 : initial), maximum_(maximum < 1 ? 1 : maximum) {
  if (count_ > maximum_) count_ = maximum_;
}

WaitResult Semaphore::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto available = [this] { return count_ > 0; };
  if (timeoutMs == kInfinite) {
    ready_.wait(lock, available);
  } else if (!ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), available)) {
    return WaitResult::kTimeout;
  }
  --count_;
  return WaitResult::kSignaled;
}

bool Semaphore::Release(int32_t count, int32_t* previous) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (previous) *previous = count_;
  if (count <= 0 || count > maximum_ - count_) return false;
  count_ += count;
  if (count == 1)
    ready_.notify_one();
  else
    ready_.notify_all();
  return true;
}

int32_t Semaphore::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

}  // namespace kst
