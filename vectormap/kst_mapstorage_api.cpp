// Exported functions of the shared map storages.
#include "kstmap/mapstorage.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_storage_list.h"

using namespace kst;

extern "C" {

KST_API int mapIsCommonBufferActive(void) { return KST_TRY(0, true, StorageList().IsCommonBuffer()); }

}  // extern "C"
