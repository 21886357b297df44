/* Building height matrices, rasters, quality matrices, flood zones and
   matrix surfaces from a document through the matrix-building library
   ("GRUNDEL64.DLL", the file libgrundel64.so), and optimising height
   matrices through the raster import library ("PESTRIL64.DLL").

   Each call loads the library, calls one entry and frees the library again
   on every path. A missing library is reported as 60107, a missing entry
   as 60108 ("library : entry"), and the result is then 0; otherwise the
   entry's result is returned unchanged (non-zero for success). File names
   reach the library as 8-bit names in the ANSI code page; a name that the
   code page cannot hold, or longer than its buffer (1023 bytes, 2047 for
   mapBuildMtwUn and mapBuildRswUn), gives 0 without loading anything.
   Pointers and numbers the library alone reads are passed as they are. */
#ifndef KSTMAP_MTRBUILD_H
#define KSTMAP_MTRBUILD_H

#include "../kstdefs.h"
#include "mtr.h"

KST_BEGIN_DECLS

/* mtrBuildMatrix(document, name, secondName, record, window) with the
   136-byte creation record; the name and the record are required, the
   second name may be null. */
KST_API int32_t mapBuildMtw(HMAP hMap, const char* name, const char* secondName, BUILDMTW* parm, HWND window);
KST_API int32_t mapBuildMtwUn(HMAP hMap, const WCHAR* name, const WCHAR* secondName, BUILDMTW* parm,
                              HWND window);
/* The same from the short record (the first 76 bytes of BUILDMTW: the
   doubles at 8..40 and the 32-bit fields at 52..72 are taken, the elements
   are 4 bytes, the rest 0); document, name and record required. */
KST_API int32_t mapBuildMtrEx(HMAP hMap, const char* name, const char* secondName, const void* parm,
                              HWND window);
/* The same from the older record of five doubles (becoming the doubles at
   8..40) and the matrix kind (32 bits at 40, becoming MtrType); no second
   name. */
KST_API int32_t mapBuildMtr(HMAP hMap, const char* name, const void* parm, HWND window);

/* mtrBuildRaster(document, name, secondName, record, window). The wide form
   needs both names. */
KST_API int32_t mapBuildRsw(HMAP hMap, const char* name, const char* secondName, void* parm, HWND window);
KST_API int32_t mapBuildRswUn(HMAP hMap, const WCHAR* name, const WCHAR* secondName, void* parm, HWND window);

/* mtrBuildFloodZone / mtrBuildFloodZoneAbs(document, name, parm, count,
   first, second, data); the name is required. */
KST_API int32_t mapBuildFloodZoneUn(HMAP hMap, const WCHAR* name, void* parm, int32_t count, double first,
                                    double second, void* data);
KST_API int32_t mapBuildFloodZone(HMAP hMap, const char* name, void* parm, int32_t count, double first,
                                  double second, void* data);
KST_API int32_t mapBuildFloodZoneAbsUn(HMAP hMap, const WCHAR* name, void* parm, int32_t count, double first,
                                       double second, void* data);
KST_API int32_t mapBuildFloodZoneAbs(HMAP hMap, const char* name, void* parm, int32_t count, double first,
                                     double second, void* data);

/* mtrBuildMtq with the same ten arguments; the name is required. */
KST_API int32_t mapBuildMtqUn(HMAP hMap, const WCHAR* name, void* parm, int32_t count, void* data,
                              int32_t kind, double first, double second, double third, void* extra);
KST_API int32_t mapBuildMtq(HMAP hMap, const char* name, void* parm, int32_t count, void* data, int32_t kind,
                            double first, double second, double third, void* extra);

/* mtrBuildMatrixSurface(document, name, parm); the name is required. */
KST_API int32_t mapBuildMatrixSurfaceUn(HMAP hMap, const WCHAR* name, void* parm);
KST_API int32_t mapBuildMatrixSurface(HMAP hMap, const char* name, void* parm);

/* Optimises the height matrix file: a 4-byte matrix already packed with
   the matrix coder (compression 32) in processing state 3, or another in
   state 4, is finished (1); another in state 0 gets its reduced copies
   here (state 4 when it has two already; 1 when built, else 0); the rest
   goes to the raster import library's
   LoadMtrOptimizationWithSurveyImageUn(window, document, name, name,
   compression, 0, 1, 0) with compression 32 for 4-byte elements, else 0,
   whose result is returned. 0 for a null name, a file that does not open
   or is not a height matrix. */
KST_API int32_t mapOptimizationMtrByNameUn(const WCHAR* name, HWND window);
KST_API int32_t mapOptimizationMtrByName(const char* name, HWND window);

KST_END_DECLS

#endif
