/* Local caches of data read from the map server (".mch" per server map
   sheet, ".rch" per server classifier), kept in the library's cache
   folder (mapGetCachePathUn). */
#ifndef KSTMAP_MAPCACHE_H
#define KSTMAP_MAPCACHE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Sets the subfolder of the cache folder that takes the sheet caches (at
   most 259 characters; null or empty clears it) and creates it (owner
   only) when missing: 1 when it exists afterwards; else the subfolder is
   cleared and 0 returned (also for a longer name). */
KST_API int mapSetMapCacheSubfolder(const WCHAR* name);

KST_END_DECLS

#endif
