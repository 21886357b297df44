// Thread use of the multipolygon marking: the flag that allows worker
// threads, and the processor count the marking takes from it. The drawing
// layer keeps the process-wide flag of the same meaning above this layer;
// the marking keeps its own, with the same default (threads allowed).
#ifndef KST_OBJECTS_MULTIMARK_H
#define KST_OBJECTS_MULTIMARK_H

namespace kst {

// Allows (1, the default) or forbids (0) several threads in the marking.
void SetMarkingThreadFlag(int on);
// 1 while the flag is clear; otherwise the processors of the machine, taken
// once, 4 when the system reports none.
int MarkingProcessorNumber();

}  // namespace kst

#endif
