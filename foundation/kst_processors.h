// The number of processors the library splits work over, and the
// process-wide switch that allows worker threads at all.
#ifndef KST_FOUNDATION_PROCESSORS_H
#define KST_FOUNDATION_PROCESSORS_H

#include <cstdint>

namespace kst {

// 1 (at load): work may be split among worker threads; 0: every operation
// runs on the calling thread. Set through UseInsideThread.
extern int32_t InsideThreadFlag;

// 1 while InsideThreadFlag is clear; else the processors of the machine
// (4 when they cannot be counted), or the number given to
// SetProcessorNumber.
int GetProcessorNumber();
// Stores the flag; the previous one.
int UseInsideThread(int flag);
// Makes GetProcessorNumber answer `count` (while the flag is set) in place
// of the machine's processors; 0 or less gives the machine's back. The
// previous override (0 when none).
int SetProcessorNumber(int count);

}  // namespace kst

#endif
