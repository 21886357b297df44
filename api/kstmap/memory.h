/* Memory for buffers exchanged with the host. */
#ifndef KSTMAP_MEMORY_H
#define KSTMAP_MEMORY_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Memory for buffers that the host hands back to mapFree; null on failure.
   mapFree ignores null. */
KST_API void* mapAllocate(unsigned size);
KST_API void mapFree(void* buffer);

KST_END_DECLS

#endif
