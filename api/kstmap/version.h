/* The library's version and type numbers. */
#ifndef KSTMAP_VERSION_H
#define KSTMAP_VERSION_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Version and type numbers. */
KST_API int mapGetKestrumVersion(void);     /* 20170305 */
KST_API int mapGetMapApiVersion(void);      /* 1180675 */
KST_API int mapGetKestrumType(void);        /* 1180675 */
KST_API int mapGetMapApiType(void);         /* 1180675 */
KST_API int mapGetMapScreenDepth(void);     /* 32 */
KST_API void mapZelmondStart(void);         /* does nothing */
KST_API int mapZelmondType(void);           /* 1 */
/* "version 12.4.5 x64" in the message language (at most 23 characters). */
KST_API const WCHAR* mapGetApplicationVersionUn(void);
KST_API const char* mapGetApplicationVersion(void);

KST_END_DECLS

#endif
