// Time: the millisecond tick counter, local and UTC calendar time, sleeping.
#ifndef KST_PLATFORM_TIME_H
#define KST_PLATFORM_TIME_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

// Milliseconds since an arbitrary start, from the monotonic clock, wrapping
// at 2^32 (about 49.7 days). Compare two readings by unsigned subtraction.
uint32_t GetTickCount();

// Replaces the source of GetTickCount (tests simulate time and the wrap);
// null restores the monotonic clock. Returns the previous source.
using TickSource = uint32_t (*)();
TickSource SetTickSource(TickSource source);

// Calendar time now: local time and UTC, with milliseconds.
void GetLocalTime(SYSTEMTIME& time);
void GetSystemTime(SYSTEMTIME& time);

// Suspends the calling thread for ms milliseconds.
void Sleep(uint32_t ms);

}  // namespace kst

#endif
