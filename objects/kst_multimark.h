// Thread use of the multipolygon marking: the process-wide flag that allows
// worker threads, and the processor count the marking takes from it.
#ifndef KST_OBJECTS_MULTIMARK_H
#define KST_OBJECTS_MULTIMARK_H

namespace kst {

// Allows (1) or forbids (0, the default) several threads in the marking.
void SetInsideThreadFlag(int on);
// 1 while the flag is clear; otherwise the processors of the machine, taken
// once, 4 when the system reports none.
int GetProcessorNumber();

}  // namespace kst

#endif
