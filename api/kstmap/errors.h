/* Error codes and the process-wide access error. */
#ifndef KSTMAP_ERRORS_H
#define KSTMAP_ERRORS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The global access error: the last error code (60001..60999) stored by the
   document-opening functions; 0 when none was stored. */
KST_API int mapGetAccessError(void);

KST_END_DECLS

#endif
