// Exported access error: the last error of the document-opening functions.
#include "kstmap/errors.h"
#include "platform/kst_guard.h"

extern "C" KST_API int mapGetAccessError(void) { return KST_TRY(0, true, kst::AccessError()); }
