/*
 * Supplies a wrapping millisecond counter, calendar time and sleep on top of the POSIX clocks.
 * Tick readings go through a replaceable atomic function pointer, falling back to the monotonic
 * clock when it is null. Local and UTC time share one path that differs only in the conversion
 * call.
 */
#include "platform/kst_time.h"

#include <sys/time.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kst {
namespace {

uint32_t MonotonicTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Computed in 64 bits, so the narrowing below simply wraps: 4294967 s plus 296000000 ns makes
  // 4294967296 ms, returned as 0.
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

std::atomic<TickSource> gTickSource{nullptr};

void FillTime(const tm& parts, long nanoseconds, SYSTEMTIME& time) {
  time.wYear = static_cast<WORD>(parts.tm_year + 1900);
  time.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time.wDay = static_cast<WORD>(parts.tm_mday);
  time.wHour = static_cast<WORD>(parts.tm_hour);
  time.wMinute = static_cast<WORD>(parts.tm_min);
  // A leap second arrives as tm_sec 60 and is stored as 59, keeping the field within 0..59.
  time.wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  time.wMilliseconds = static_cast<WORD>(nanoseconds / 1000000L);
}

void CalendarNow(bool local, SYSTEMTIME& time) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts{};
  if (local)
    localtime_r(&now.tv_sec, &parts);
  else
    gmtime_r(&now.tv_sec, &parts);
  FillTime(parts, now.tv_nsec, time);
}

}  // namespace

uint32_t GetTickCount() {
  TickSource source = gTickSource.load(std::memory_order_acquire);
  return source ? source() : MonotonicTicks();
}

TickSource SetTickSource(TickSource source) { return gTickSource.exchange(source); }

void GetLocalTime(SYSTEMTIME& time) { CalendarNow(true, time); }
void GetSystemTime(SYSTEMTIME& time) { CalendarNow(false, time); }

void Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace kst
