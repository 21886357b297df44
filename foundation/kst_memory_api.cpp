// Exported memory for buffers exchanged with the host.
#include <cstdlib>

#include "kstmap/memory.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API void* mapAllocate(unsigned size) { return KST_TRY_PTR(true, std::malloc(size ? size : 1)); }
KST_API void mapFree(void* buffer) { KST_TRY_VOID(true, std::free(buffer)); }

}  // extern "C"
