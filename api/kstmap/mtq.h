/* Quality matrices of a document: the exported functions over the
   document's quality-matrix chain. A quality matrix is a matrix file of
   the type "MTQ" whose elements are measured values of one quantity (with
   a value name and a unit name), drawn through a palette of its own and,
   when it has one, a diapason: increasing upper limits of value intervals,
   one per palette entry. Matrix n counts from 1 in the order of opening;
   values are in metres of the matrix's unit (as heights are); plane
   coordinates are metres (X north, Y east). The records are those of
   mtr.h. */
#ifndef KSTMAP_MTQ_H
#define KSTMAP_MTQ_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "mtr.h"
#include "rmf.h"

KST_BEGIN_DECLS

/* Common rules: a null or unlisted document, a null required pointer or a
   number n outside 1..count gives the failure value (0 unless named); no
   error code is stored. 8-bit names are in the ANSI code page; wide output
   strings take the buffer size in bytes and are cut to size/2 - 1
   characters. Colours are 0x00BBGGRR. */

/* ---- opening, creating, closing and deleting ---- */
/* The matrix as a new document, or 0. mode: the access mask (0 read and
   write). */
KST_API HMAP mapOpenMtqUn(const WCHAR* name, int32_t mode);
KST_API HMAP mapOpenMtq(const char* name, int32_t mode);
/* Writes the matrix's current palette back into it and closes it; n 0
   closes every quality matrix. */
KST_API void mapCloseMtq(HMAP hMap, int32_t n);
/* Creates the matrix file from the record with min(count, 256) palette
   colours (palette required; projection may be null) and opens it as a new
   document, or 0. A UserLabel of 0 is set to 1 in the caller's record. */
KST_API HMAP mapCreateMtqUn(const WCHAR* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection,
                            const COLORREF* palette, int32_t count);
KST_API HMAP mapCreateMtq(const char* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection,
                          const COLORREF* palette, int32_t count);
/* As mapCreateMtq from a record laid out as the first 76 bytes of
   BUILDMTW (its first 8 bytes unread; the element size as given). */
KST_API HMAP mapCreateMtqEx(const char* name, const void* parm, const MTRPROJECTIONDATA* projection,
                            const COLORREF* palette, int32_t count);
/* Closes matrix n and deletes its file (companion files stay): 1, or 0
   when the file could not be deleted (also while another document holds
   it). */
KST_API int32_t mapDeleteMtq(HMAP hMap, int32_t n);

/* ---- count, numbers, names and descriptions ---- */
KST_API int32_t mapGetMtqCount(HMAP hMap);
/* The current quality-matrix number as stored (the setter returns 1). */
KST_API int32_t mapGetActiveMtq(HMAP hMap);
KST_API int32_t mapSetActiveMtq(HMAP hMap, int32_t n);
/* The file name in a process-wide buffer of 1024 bytes that the next call
   overwrites; 0 for an absent matrix. */
KST_API const char* mapGetMtqName(HMAP hMap, int32_t n);
/* The file name: 1, or 0 for an absent matrix or a size below 2. */
KST_API int32_t mapGetMtqNameUn(HMAP hMap, int32_t n, WCHAR* name, int32_t size);
/* The first matrix of that file name (case ignored), or 0. */
KST_API int32_t mapGetMtqNumberUn(HMAP hMap, const WCHAR* name);
KST_API int32_t mapGetMtqNumber(HMAP hMap, const char* name);
KST_API int32_t mapGetMtqNumberByName(HMAP hMap, const char* name);
/* The description (the value range in metres as MinimumHeight and
   MaximumHeight). */
KST_API int32_t mapGetMtqDescribe(HMAP hMap, int32_t n, MTRDESCRIBE* describe);
KST_API int32_t mapGetMtqDescribeUn(HMAP hMap, int32_t n, MTRDESCRIBEUN* describe);
/* The header's user name (32 bytes, ANSI code page): in the buffer, the
   characters converted or 0; as a pointer into the header, 0 when absent. */
KST_API int32_t mapGetMtqUserNameUn(HMAP hMap, int32_t n, WCHAR* name, int32_t size);
KST_API const char* mapGetMtqUserName(HMAP hMap, int32_t n);
/* Stores at most 31 bytes of the name in the ANSI code page: 1/0. */
KST_API int32_t mapSetMtqUserNameUn(HMAP hMap, int32_t n, const WCHAR* name);
KST_API int32_t mapSetMtqUserName(HMAP hMap, int32_t n, const char* name);
/* The value name and the unit name of the file: 1, or 0 when it has none.
   The setters need a local file open for writing. */
KST_API int32_t mapGetMtqValueName(HMAP hMap, int32_t n, WCHAR* name, int32_t size);
KST_API int32_t mapGetMtqUnitName(HMAP hMap, int32_t n, WCHAR* name, int32_t size);
KST_API int32_t mapSetMtqValueName(HMAP hMap, int32_t n, const WCHAR* name);
KST_API int32_t mapSetMtqUnitName(HMAP hMap, int32_t n, const WCHAR* name);

/* ---- view, order and shading ---- */
/* View state as mapGetMtrView and mapSetMtrView; both -1 when absent. */
KST_API int32_t mapGetMtqView(HMAP hMap, int32_t n);
KST_API int32_t mapSetMtqView(HMAP hMap, int32_t n, int32_t view);
/* 1 painted over the vector map, 0 under it (also when absent); the setter
   stores 0 or 1 and returns it, -1 when absent. */
KST_API int32_t mapGetMtqViewOrder(HMAP hMap, int32_t n);
KST_API int32_t mapSetMtqViewOrder(HMAP hMap, int32_t n, int32_t order);
/* Moves matrix from to place to: 1/0. */
KST_API int32_t mapChangeOrderMtqShow(HMAP hMap, int32_t from, int32_t to);
/* The scale limits of visibility; the setter needs 0 < lower <= upper. */
KST_API int32_t mapGetMtqRangeScaleVisible(HMAP hMap, int32_t n, int32_t* lower, int32_t* upper);
KST_API int32_t mapSetMtqRangeScaleVisible(HMAP hMap, int32_t n, int32_t lower, int32_t upper);
/* Relief shading mode of matrix n, 0..16 (other values become 4); 0 when
   absent. */
KST_API int32_t mapGetMtqShadow(HMAP hMap, int32_t n);
KST_API int32_t mapSetMtqShadow(HMAP hMap, int32_t n, int32_t mode);
/* Matrix n's Minimum and Maximum in metres (stored in its unit); lowest
   may lie above highest. */
KST_API int32_t mapSetMtqShowRange(HMAP hMap, int32_t n, double lowest, double highest);
/* The two switches that tell whether values above the shown range (first)
   and below it (second) are drawn: 1/0. */
KST_API int32_t mapSetMtqViewOutRange(HMAP hMap, int32_t n, int32_t first, int32_t second);

/* ---- palette and diapason of matrix n ---- */
KST_API int32_t mapGetMtqPaletteCount(HMAP hMap, int32_t n);
/* count (1..256) displayed or base colours, 0 past the palette's count. */
KST_API int32_t mapGetMtqPalette(HMAP hMap, COLORREF* palette, int32_t count, int32_t n);
KST_API int32_t mapGetMtqStandardPalette(HMAP hMap, COLORREF* palette, int32_t count, int32_t n);
/* Loads min(count, 256) base colours (brightness and contrast reset); the
   file is not changed. */
KST_API int32_t mapSetMtqPalette(HMAP hMap, const COLORREF* palette, int32_t count, int32_t n);
KST_API int32_t mapGetMtqBright(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtqContrast(HMAP hMap, int32_t n);
/* Clamped to -16..16: 1/0. */
KST_API int32_t mapSetMtqBright(HMAP hMap, int32_t n, int32_t bright);
KST_API int32_t mapSetMtqContrast(HMAP hMap, int32_t n, int32_t contrast);
/* Base colour index of the palette: the colour, 0. */
KST_API COLORREF mapSetMtqColor(HMAP hMap, int32_t n, int32_t index, COLORREF colour);
/* The value band of palette entry index (0..255): from the diapason, else
   the value range cut into as many equal bands as the palette has
   colours. */
KST_API int32_t mapGetMtqColorDescEx(HMAP hMap, int32_t n, int32_t index, MTRCOLORDESCEX* desc);
KST_API int32_t mapGetMtqColorDesc(HMAP hMap, int32_t n, int32_t index, MTRCOLORDESC* desc);
/* With colours (count of them, the file's palette resized first when the
   count differs), or with the palette as it is (colours null): writes the
   displayed colours as the file's palette, saves it and reloads the item
   from the file. 1/0. */
KST_API int32_t mapSaveMtqPalette(HMAP hMap, const COLORREF* palette, int32_t count, int32_t n);
/* A palette of min(count, 256) colours ramping from first to middle before
   entry split (clamped to 0..count - 1) and from middle to last from it
   on, saved as by mapSaveMtqPalette: 1/0. */
KST_API int32_t mapSetMtqTwoIntervalPalette(HMAP hMap, COLORREF first, COLORREF middle, COLORREF last,
                                            int32_t count, int32_t split, int32_t n);
/* Fills the empty entries (0xFFFFFFFF) of min(max(count, 1), 256) source
   entries into target: interpolate 0 repeats the colour before (0 at the
   start); otherwise each channel ramps from one known entry to the next,
   reaching the next one's colour at the last empty entry, entries before
   the first known one ramping from 0 (entry 0 not written) and those
   after the last known one not written. 1/0. */
KST_API int32_t mapMakeMtqPalette(const COLORREF* source, COLORREF* target, int32_t count, int32_t interpolate);
/* The diapason: 1..256 increasing limits, saved: 1/0. */
KST_API int32_t mapSetMtqPaletteDiapason(HMAP hMap, const double* limits, int32_t count, int32_t n);
/* Drops the diapason (written at the next save): 1/0. */
KST_API int32_t mapUnsetMtqPaletteDiapason(HMAP hMap, int32_t n);
/* The matrix's lowest value in metres and count (1..256) limits: 1, or 0
   without a diapason. */
KST_API int32_t mapGetMtqPaletteDiapason(HMAP hMap, double* lowest, double* limits, int32_t count, int32_t n);

/* ---- file, header and projection values of matrix n ---- */
/* The header scale, at least 1. */
KST_API int32_t mapGetMtqScale(HMAP hMap, int32_t n);
/* The unit (0 m, 1 dm, 2 cm, 3 mm); -1 without document or matrix. */
KST_API int32_t mapGetMtqMeasure(HMAP hMap, int32_t n);
/* The header's element size in metres, truncated. */
KST_API int32_t mapGetMtqAccuracy(HMAP hMap, int32_t n);
/* The header's location-changed flag. */
KST_API int32_t mapGetMtqFlagLocationChanged(HMAP hMap, int32_t n);
/* Non-zero when the file is open for writing. */
KST_API int32_t mapGetMtqEdit(HMAP hMap, int32_t n);
/* The length of the file (with its additional file) in bytes: 1/0. */
KST_API int32_t mapGetMtqFileSize(HMAP hMap, int32_t n, int64_t* size);
KST_API int32_t mapGetMtqWidthInElement(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtqHeightInElement(HMAP hMap, int32_t n);
/* Bytes per element: mapGetMtqElementSize (kstmap/mtrblocks.h). */
/* 1 when the matrix can be converted to geodetic coordinates. */
KST_API int32_t mapIsMtqGeoSupported(HMAP hMap, int32_t n);
/* The plane corner of the south-west block: 1/0. */
KST_API int32_t mapWhereSouthWestMtqPlane(HMAP hMap, int32_t n, double* x, double* y);
KST_API int32_t mapGetSouthWestMtqPlane(HMAP hMap, int32_t n, double* x, double* y);
KST_API int32_t mapGetMtqProjectionData(HMAP hMap, int32_t n, MTRPROJECTIONDATA* data);
KST_API int32_t mapGetMtqProjectionDataEx(HMAP hMap, int32_t n, MAPREGISTEREX* reg);
/* Each out pointer but the register may be null (kind and local go
   together). */
KST_API int32_t mapGetMtqProjectionDataPro(HMAP hMap, int32_t n, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                           ELLIPSOIDPARAM* ellipsoid, int32_t* kind, LOCALTRANSFORM* local);
/* Stores the coordinate system in the file (datum, ellipsoid and local
   transformation may be null; the register is required): 1, also when the
   system is not georeferenced. */
KST_API int32_t mapSetMtqProjectionData(HMAP hMap, int32_t n, const MAPREGISTEREX* reg);
KST_API int32_t mapSetMtqProjectionDataEx(HMAP hMap, int32_t n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                          const ELLIPSOIDPARAM* ellipsoid);
KST_API int32_t mapSetMtqProjectionDataPro(HMAP hMap, int32_t n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                           const ELLIPSOIDPARAM* ellipsoid, int32_t kind,
                                           const LOCALTRANSFORM* local);
KST_API int32_t mapGetMtqEllipsoidParam(HMAP hMap, int32_t n, ELLIPSOIDPARAM* param);
KST_API int32_t mapSetMtqEllipsoidParam(HMAP hMap, int32_t n, const ELLIPSOIDPARAM* param);
KST_API int32_t mapGetMtqDatumParam(HMAP hMap, int32_t n, DATUMPARAM* param);
KST_API int32_t mapSetMtqDatumParam(HMAP hMap, int32_t n, const DATUMPARAM* param);
/* Rebuilds the reduced copies and saves: 1/0. */
KST_API int32_t mapUpdateMtqDuplicates(HMAP hMap, int32_t n);

KST_END_DECLS

#endif
