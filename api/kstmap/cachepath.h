/* The folder of the local caches of server data (block caches of server
   rasters, page caches of their TIFF files, caches of server maps). */
#ifndef KSTMAP_CACHEPATH_H
#define KSTMAP_CACHEPATH_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The cache folder, UTF-16 or in the ANSI code page: the temporary folder
   followed by "Velmoran.Cache/" until a host sets another. The text stays
   valid until the next set. */
KST_API const WCHAR* mapGetCachePathUn(void);
KST_API const char* mapGetCachePath(void);
/* Sets the cache folder (at most 1023 characters), creating it when
   missing: 1, or 0 for a null or empty path or a folder that cannot be
   created because its path does not exist. Less than 100 MB free on its
   disk is reported (60002) and the folder set all the same. */
KST_API int mapSetCachePath(const char* path);
KST_API int mapSetCachePathUn(const WCHAR* path);

KST_END_DECLS

#endif
