// Thread use of the multipolygon marking: a flag of its own that allows
// worker threads (beside the process-wide one, which mapUseInsideThread
// sets), and the processor count the marking takes from both.
#ifndef KST_OBJECTS_MULTIMARK_H
#define KST_OBJECTS_MULTIMARK_H

namespace kst {

// Allows (1, the default) or forbids (0) several threads in the marking.
void SetMarkingThreadFlag(int on);
// 1 while either flag is clear; otherwise GetProcessorNumber().
int MarkingProcessorNumber();

}  // namespace kst

#endif
