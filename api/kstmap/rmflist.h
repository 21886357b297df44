/* The process-wide list of open block container files as outside callers
   reach it: the virtual-file callbacks through which a GDAL server-file
   handler reads the TIFF behind a raster of the map server, and the EGM2008
   geoid-height matrix.

   Handles are entry numbers of the list plus a bias (0x7F0010 for the
   virtual-file functions, 0xF000F0 for the geoid); 0 stands for no file. */
#ifndef KSTMAP_RMFLIST_H
#define KSTMAP_RMFLIST_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The handle of the open file of that name (case ignored); 0 when none or
   for a null name. */
KST_API int32_t mapVSIGetHandleByName(const WCHAR* name);
/* The length in bytes of the TIFF behind that raster on the map server; 0
   for an unknown handle or an entry that is not a raster. */
KST_API int64_t mapVSIGetFileSize(int32_t handle);
/* Bytes read from that TIFF at a byte offset; 0 for an unknown handle or
   an entry that is not a raster. */
KST_API int32_t mapVSIReadFile(int32_t handle, int64_t offset, char* buffer, int32_t length);

/* The geoid-height matrix opened read-only: its handle, 0 on failure. The
   8-bit form converts the name from the ANSI code page. */
KST_API int32_t mapOpenEgm2008Un(const WCHAR* name);
KST_API int32_t mapOpenEgm2008(const char* name);
KST_API void mapCloseEgm2008(int32_t handle);
/* The geoid height (metres) at latitude and longitude (radians) into
   height by method 1 nearest element, 2 triangle, 3 bilinear, 4 bicubic:
   non-zero when a height was written, 0 otherwise (non-finite or out of
   range coordinates, unknown handle, null height). */
KST_API int32_t mapReadEgm2008(int32_t handle, int32_t method, double latitude, double longitude, double* height);

KST_END_DECLS

#endif
