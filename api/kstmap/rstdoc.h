/* Rasters of a document: a raster file opened or created as a document of
   its own, rasters created inside an open document, the raster list, file
   lengths, header values and the optimisation of a raster file.

   A raster of a document is addressed by the document handle and its
   number n, the 1-based position in the document's raster chain (later
   numbers shift down when a raster closes). A handle that is null or not
   a listed document, and a number outside 1..count, give each function's
   failure value (0, null, or the empty string of mapGetRstName). These
   functions store no error code; the raster file records its own. 8-bit
   names are in the ANSI code page and must fit 1023 UTF-16 characters.

   Creation: element sizes are 1, 4, 8, 16, 24, 32 or 64 bits; scale is
   the denominator of the map scale, precision elements per metre of the
   printed map; element sizes X (north) and Y (east) are metres per
   element; the location is the plane south-west corner in metres; a
   palette holds at most 256 entries. */
#ifndef KSTMAP_RSTDOC_H
#define KSTMAP_RSTDOC_H

#include "../kstdefs.h"
#include "geodesy.h"

KST_BEGIN_DECLS

/* ---- raster documents ---- */

/* The raster as a new document whose region is the raster's frame (closed
   with mapCloseData), or 0. */
KST_API HMAP mapOpenRstUn(const WCHAR* name, int mode);
KST_API HMAP mapOpenRst(const char* name, int mode);
/* Closes raster n (0: all, then the region follows the rest). */
KST_API void mapCloseRst(HMAP hMap, int number);
/* Closes raster n (0: all) and deletes its file and companions unless
   another document holds them: -1, or 0 for an empty chain. */
KST_API int mapDeleteRst(HMAP hMap, int number);
KST_API int mapGetRstCount(HMAP hMap);
KST_API int mapGetRstCurrentNumber(HMAP hMap);
/* Stores the number unchecked and returns it. */
KST_API int mapSetRstCurrentNumber(HMAP hMap, int number);

/* ---- names ---- */

/* The file name of raster n into a buffer of size bytes (at least 2): at
   most size/2 - 1 characters, terminated. 1, or 0 with nothing written. */
KST_API int mapGetRstNameUn(HMAP hMap, int number, WCHAR* name, int size);
/* The name in one process-wide buffer of 1024 bytes that the next call
   overwrites; the empty string on failure. */
KST_API const char* mapGetRstName(HMAP hMap, int number);
/* The first raster whose file name equals name without case, or 0. */
KST_API int mapGetRstNumberByNameUn(HMAP hMap, const WCHAR* name);
KST_API int mapGetRstNumberByName(HMAP hMap, const char* name);

/* ---- creation ---- */

/* A new raster file opened as a new document, or 0. A palette is used
   unless the element size is above 8 bits and the count above 256. */
KST_API HMAP mapCreateRstUn(const WCHAR* name, int width, int height, int bits, const COLORREF* palette,
                            int colorCount, double scale, double precision);
KST_API HMAP mapCreateRst(const char* name, int width, int height, int bits, const COLORREF* palette,
                          int colorCount, double scale, double precision);
/* The same with element sizes, a location (optional) and a register
   (optional; applied whatever its length field says). */
KST_API HMAP mapCreateRstExUn(const WCHAR* name, int width, int height, int bits, const COLORREF* palette,
                              int colorCount, double scale, double precision, double metersX, double metersY,
                              const DOUBLEPOINT* location, const MAPREGISTEREX* reg);
KST_API HMAP mapCreateRstEx(const char* name, int width, int height, int bits, const COLORREF* palette,
                            int colorCount, double scale, double precision, double metersX, double metersY,
                            const DOUBLEPOINT* location, const MAPREGISTEREX* reg);
/* Element sizes instead of scale and precision; register, datum and
   ellipsoid optional. */
KST_API HMAP mapCreateRasterUn(const WCHAR* name, int width, int height, int bits, const COLORREF* palette,
                               int colorCount, double metersX, double metersY, const DOUBLEPOINT* location,
                               const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid);
KST_API HMAP mapCreateRaster(const char* name, int width, int height, int bits, const COLORREF* palette,
                             int colorCount, double metersX, double metersY, const DOUBLEPOINT* location,
                             const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid);
/* A new raster file opened into the document: its number, or 0. The
   palette is used unless the count is 0. A null location clears the
   raster's location. */
KST_API int mapCreateAndAppendRstUn(HMAP hMap, const WCHAR* name, int width, int height, int bits,
                                    const COLORREF* palette, int colorCount, double scale, double precision,
                                    const DOUBLEPOINT* location);
KST_API int mapCreateAndAppendRst(HMAP hMap, const char* name, int width, int height, int bits,
                                  const COLORREF* palette, int colorCount, double scale, double precision,
                                  const DOUBLEPOINT* location);
/* A register is applied only when its length field is 208. */
KST_API int mapCreateAndAppendRstExUn(HMAP hMap, const WCHAR* name, int width, int height, int bits,
                                      const COLORREF* palette, int colorCount, double scale, double precision,
                                      double metersX, double metersY, const DOUBLEPOINT* location,
                                      const MAPREGISTEREX* reg);
KST_API int mapCreateAndAppendRstEx(HMAP hMap, const char* name, int width, int height, int bits,
                                    const COLORREF* palette, int colorCount, double scale, double precision,
                                    double metersX, double metersY, const DOUBLEPOINT* location,
                                    const MAPREGISTEREX* reg);
KST_API int mapCreateAndAppendRasterUn(HMAP hMap, const WCHAR* name, int width, int height, int bits,
                                       const COLORREF* palette, int colorCount, double metersX, double metersY,
                                       const DOUBLEPOINT* location, const MAPREGISTEREX* reg,
                                       const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid);
KST_API int mapCreateAndAppendRaster(HMAP hMap, const char* name, int width, int height, int bits,
                                     const COLORREF* palette, int colorCount, double metersX, double metersY,
                                     const DOUBLEPOINT* location, const MAPREGISTEREX* reg,
                                     const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid);

/* ---- lengths and header values ---- */

/* The length in bytes a new raster of that size would take (the document
   is not used); 0.0 unless all three are at least 1. */
KST_API double mapRstFileLengthCalculation(HMAP hMap, int width, int height, int bits);
KST_API double mapRtsFileLengthCalculation(HMAP hMap, int width, int height, int bits);
/* The file's length in bytes. */
KST_API int64_t mapRstFileLength(HMAP hMap, int number);
/* The header's length field (bytes, or 256-byte units in big files). */
KST_API int mapGetRstLength(HMAP hMap, int number);
/* Writes the file's changed parts: 1, or 0. */
KST_API int mapSaveRst(HMAP hMap, int number);
/* Drops the local block cache of server raster n (a local raster has
   none): 1; n of 0 or below does so for every raster and gives the count. */
KST_API int mapClearRstCache(HMAP hMap, int number);
/* 1 when the file carries a coordinate system (n above 0). */
KST_API int mapIsRstGeoSupported(HMAP hMap, int number);
/* The file's update time: 1, or 0. */
KST_API int mapGetRstSystemTime(HMAP hMap, int number, SYSTEMTIME* time);
KST_API int mapGetRstUserLabel(HMAP hMap, int number);
/* Stores the label for the next save: 1. */
KST_API int mapSetRstUserLabel(HMAP hMap, int number, int label);
/* 0x40000000 when the file is open for writing, else 0. */
KST_API int mapGetRstEdit(HMAP hMap, int number);
KST_API int mapCheckRstEdit(HMAP hMap, int number);
KST_API int mapGetRstPrintFlag(HMAP hMap, int number);
/* The processing-state byte (signed); the setter stores the low byte for
   the next save and returns it. */
KST_API int mapGetRstProcessingState(HMAP hMap, int number);
KST_API int mapSetRstProcessingState(HMAP hMap, int number, int state);

/* ---- optimisation ---- */

/* Packs the blocks of a raster file and rebuilds its reduced copies
   through the raster import library; a file already processed is left as
   it is (1). The library's result, or 0 (no raster, no library). */
KST_API int mapOptimizationRstByNameUn(const WCHAR* name, HMESSAGE handle);
KST_API int mapOptimizationRstByName(const char* name, HMESSAGE handle);

KST_END_DECLS

#endif
