/* Appending every sheet of another map file to a document's main map. The
   sheets' files are copied unchanged when both maps share a coordinate
   system (map type, scale, device capability and, for map types 1 and 2,
   the axis meridian within 0.001 radians), otherwise the objects are
   converted into the main map's system. The window (may be 0) receives
   0x587 (0, sheet) for a sheet that failed and 0x586 (sheet, sheet count)
   after each sheet. Result 1 when every sheet was appended, else 0: a null
   document or name gives access error 60040, a map that cannot be opened
   60006. Sheets appended before a failure stay. */
#ifndef KSTMAP_MAPAPPEND_H
#define KSTMAP_MAPAPPEND_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

KST_API int mapAppendMapToMapUn(HMAP hMap, const WCHAR* name, HWND handle);
/* The name in the ANSI code page (up to 1024 characters); 0 for a null name. */
KST_API int mapAppendMapToMap(HMAP hMap, const char* name, HWND handle);

KST_END_DECLS

#endif
