/* Height matrices of a document: their records and the exported
   functions over the document's height-matrix chain. Matrix n counts from
   1 in the order of opening; heights are metres, -111111.0 the empty
   height; plane coordinates are metres (X north, Y east). */
#ifndef KSTMAP_MTR_H
#define KSTMAP_MTR_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "rmf.h"

#ifdef __cplusplus
#include <cstddef>
#else
#include <stddef.h>
#endif

#pragma pack(push, 4)
/* The creation record of height and quality matrices (136 bytes, 4-byte
   alignment: the double at 116 is not 8-byte aligned). Range tests of the
   32-bit fields are unsigned. */
typedef struct BUILDMTW {
  uint32_t RecordLength;     /* 136 */
  uint32_t SkipSpaceCheck;   /* 0: check the free disk space first */
  double LocationX;          /* south-west corner, metres (north) */
  double LocationY;          /* south-west corner, metres (east) */
  double WidthMeters;        /* extent along Y, > 0 */
  double HeightMeters;       /* extent along X, > 0 */
  double MeterInElement;     /* element size, metres, > 0 */
  uint32_t ElementBytes;     /* 1, 2, 4 or 8 */
  uint32_t HeightUnit;       /* Measure 0..3 */
  uint32_t MtrType;          /* 0..2 */
  uint32_t UserLabel;
  int32_t Scale;             /* below 1 raised to 1 in the record */
  uint32_t Check68;          /* 0..2 */
  uint8_t Reserve72[4];
  uint32_t Check76;          /* 0, 1, 2, 3, 8 or 16 */
  uint32_t Check80;          /* 0 or 1 */
  uint8_t Reserve84[12];
  uint32_t Check96;          /* 0..2 */
  uint32_t Check100;         /* 0 or 1 */
  uint32_t Check104;         /* 0 or 1 */
  uint8_t Reserve108[8];
  double MeterInElementX;    /* element size along X when above 0.001 */
  uint8_t Reserve124[12];
} BUILDMTW;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(BUILDMTW) == 136, "BUILDMTW");
static_assert(offsetof(BUILDMTW, ElementBytes) == 48, "BUILDMTW element bytes");
static_assert(offsetof(BUILDMTW, Scale) == 64, "BUILDMTW scale");
static_assert(offsetof(BUILDMTW, Check104) == 104, "BUILDMTW checks");
static_assert(offsetof(BUILDMTW, MeterInElementX) == 116, "BUILDMTW element size X");
#endif

KST_BEGIN_DECLS

/* The height band of a palette colour: from, to, colour 0x00BBGGRR. */
typedef struct MTRCOLORDESCEX {
  double Value;
  double ValueTo;
  COLORREF Color;
  int32_t Reserve;
} MTRCOLORDESCEX;

#pragma pack(push, 4)
/* The description of height matrix n (324 bytes): the file name in the
   ANSI code page (cut at 255 bytes), lowest and highest height in metres,
   element size, frame (south, west, north, east), the header's MtrType
   and UserLabel, the visible flag. */
typedef struct MTRDESCRIBE {
  char Name[256];
  double MinimumHeight;
  double MaximumHeight;
  double ElementInPlane;
  DFRAME FrameMeters;
  int32_t ReliefType;
  int32_t UserLabel;
  int32_t View;
} MTRDESCRIBE;
/* The same with the name in UTF-16 (2116 bytes). */
typedef struct MTRDESCRIBEUN {
  WCHAR Name[1024];
  double MinimumHeight;
  double MaximumHeight;
  double ElementInPlane;
  DFRAME FrameMeters;
  int32_t ReliefType;
  int32_t UserLabel;
  int32_t View;
} MTRDESCRIBEUN;
/* The short colour record: the colour first. */
typedef struct MTRCOLORDESC {
  COLORREF Color;
  int32_t Reserve;
  double Value;
  double ValueTo;
} MTRCOLORDESC;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(MTRDESCRIBE) == 324, "MTRDESCRIBE");
static_assert(sizeof(MTRDESCRIBEUN) == 2116, "MTRDESCRIBEUN");
static_assert(sizeof(MTRCOLORDESCEX) == 24, "MTRCOLORDESCEX");
#endif

/* Common rules: a null or unlisted document, a null required pointer or a
   number n outside 1..count gives the failure value (0 unless named). 8-bit
   names are in the ANSI code page; wide output strings take the buffer size
   in bytes and are cut to size/2 - 1 characters. */

/* ---- opening, creating and closing ---- */
/* The matrix as a new document (its name the document's), or 0. mode: the
   access mask (0 read and write). */
KST_API HMAP mapOpenMtrUn(const WCHAR* name, int32_t mode);
KST_API HMAP mapOpenMtr(const char* name, int32_t mode);
/* Closes matrix n, every height matrix for n 0. */
KST_API void mapCloseMtr(HMAP hMap, int32_t n);
/* Creates the matrix file from the record (projection may be null) and
   opens it for writing as a new document, or 0. */
KST_API HMAP mapCreateMtwUn(const WCHAR* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection);
KST_API HMAP mapCreateMtw(const char* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection);
/* As mapCreateMtw from a record laid out as the first 76 bytes of
   BUILDMTW (its first 8 bytes unread); the elements are always 4 bytes. */
KST_API HMAP mapCreateMtrEx(const char* name, const void* parm, const MTRPROJECTIONDATA* projection);
KST_API HMAP mapCreateMtr(const char* name, const void* parm);

/* ---- count, numbers and names ---- */
KST_API int32_t mapGetMtrCount(HMAP hMap);
/* The current height-matrix number as stored (the setter returns 1). */
KST_API int32_t mapGetActiveMtr(HMAP hMap);
KST_API int32_t mapSetActiveMtr(HMAP hMap, int32_t n);
/* The file name in a process-wide buffer of 1024 bytes (empty for an
   absent matrix; null only without document). */
KST_API const char* mapGetMtrName(HMAP hMap, int32_t n);
/* 1 (an absent matrix gives an empty name), 0 for a size below 2. */
KST_API int32_t mapGetMtrNameUn(HMAP hMap, int32_t n, WCHAR* name, int32_t size);
/* The first matrix of that file name (case ignored), or 0. */
KST_API int32_t mapGetMtrNumberByNameUn(HMAP hMap, const WCHAR* name);
KST_API int32_t mapGetMtrNumberByName(HMAP hMap, const char* name);
KST_API int32_t mapGetMtrDescribe(HMAP hMap, int32_t n, MTRDESCRIBE* describe);
KST_API int32_t mapGetMtrDescribeUn(HMAP hMap, int32_t n, MTRDESCRIBEUN* describe);

/* ---- view, order and shading ---- */
/* View state: 0 hidden, 1 opaque, 2..5 for intensity 76-99, 51-75,
   26-50, 1-25; -1 absent. The setter: 0 hides, 1 opaque, -1 the kept
   intensity, 2/3/4 intensity 80/62/37, higher 120 - 20 x view; the view
   (0 absent). */
KST_API int32_t mapGetMtrView(HMAP hMap, int32_t n);
KST_API int32_t mapSetMtrView(HMAP hMap, int32_t n, int32_t view);
/* Intensity in per cent (the setter clamps to 0..100); -1 absent. */
KST_API int32_t mapGetMtrTransparent(HMAP hMap, int32_t n);
KST_API int32_t mapSetMtrTransparent(HMAP hMap, int32_t n, int32_t value);
/* 1 painted over the vector map, 0 under it (also when absent); the
   setter stores 0 or 1 and returns it, -1 when absent. */
KST_API int32_t mapGetMtrViewOrder(HMAP hMap, int32_t n);
KST_API int32_t mapSetMtrViewOrder(HMAP hMap, int32_t n, int32_t order);
/* Moves matrix from to place to: 1/0. */
KST_API int32_t mapChangeOrderMtrShow(HMAP hMap, int32_t from, int32_t to);
/* The scale limits of visibility; the setter needs 0 < lower <= upper. */
KST_API int32_t mapGetMtrRangeScaleVisible(HMAP hMap, int32_t n, int32_t* lower, int32_t* upper);
KST_API int32_t mapSetMtrRangeScaleVisible(HMAP hMap, int32_t n, int32_t lower, int32_t upper);
/* Relief shading mode 0..16 (other values become 4) and intensity 0..100
   (other values become 50) of the document. */
KST_API int32_t mapGetMtrShadow(HMAP hMap);
KST_API int32_t mapSetMtrShadow(HMAP hMap, int32_t mode);
KST_API int32_t mapGetMtrShadowIntensity(HMAP hMap);
KST_API int32_t mapSetMtrShadowIntensity(HMAP hMap, int32_t intensity);
/* Takes a display-variables record and ignores it: 1 for a pointer. */
KST_API int32_t mapSetMtrShowVariables(const void* variables);
/* The number of the k-th height matrix whose frame holds the point, 0. */
KST_API int32_t mapGetMtrNumberInPoint(HMAP hMap, double x, double y, int32_t k);

/* ---- the document's height palette and height ranges ---- */
KST_API int32_t mapGetMtrPaletteCount(HMAP hMap);
/* min(count, palette count) shown colours, or base colours: 1/0. */
KST_API int32_t mapGetMtrPalette(HMAP hMap, COLORREF* palette, int32_t count);
KST_API int32_t mapGetMtrStandardPalette(HMAP hMap, COLORREF* palette, int32_t count);
/* Loads min(count, 256) base colours (brightness and contrast reset). */
KST_API int32_t mapSetMtrPalette(HMAP hMap, const COLORREF* palette, int32_t count);
KST_API int32_t mapGetMtrBright(HMAP hMap);
KST_API int32_t mapGetMtrContrast(HMAP hMap);
/* Clamped to -16..16: 1/0. */
KST_API int32_t mapSetMtrBright(HMAP hMap, int32_t bright);
KST_API int32_t mapSetMtrContrast(HMAP hMap, int32_t contrast);
/* 0 the grey ramp, other values the relief ramp; a new style rebuilds the
   palette. */
KST_API int32_t mapGetMtrColorStyle(HMAP hMap);
KST_API int32_t mapSetMtrColorStyle(HMAP hMap, int32_t style);
/* The height band of palette colour index over matrix n's range, cut into
   as many equal bands as the palette has colours: 1/0. */
KST_API int32_t mapGetMtrColorDescEx(HMAP hMap, int32_t n, int32_t index, MTRCOLORDESCEX* desc);
KST_API int32_t mapGetMtrColorDesc(HMAP hMap, int32_t n, int32_t index, MTRCOLORDESC* desc);
/* Base colour index of the palette, with matrix n present: the colour, 0. */
KST_API COLORREF mapSetMtrColor(HMAP hMap, int32_t n, int32_t index, COLORREF colour);
/* The document's height range set by the host (lowest <= highest). */
KST_API int32_t mapSetMtrHeightRange(HMAP hMap, double lowest, double highest);
KST_API int32_t mapSetMtrHeightRangeEx(HMAP hMap, double lowest, double highest, int32_t flag);
KST_API int32_t mapGetMtrHeightRange(HMAP hMap, double* lowest, double* highest);
/* Back to the range of the document's matrices. */
KST_API int32_t mapResetMtrHeightRange(HMAP hMap);
/* Matrix n's Minimum and Maximum in metres (stored in its unit). */
KST_API int32_t mapSetMtrShowRange(HMAP hMap, int32_t n, double lowest, double highest);
KST_API int32_t mapGetMtrShowRange(HMAP hMap, int32_t n, double* lowest, double* highest);

/* ---- file, header and projection values of matrix n ---- */
KST_API int32_t mapGetMtrMeterInElementX(HMAP hMap, int32_t n, double* metres);
KST_API int32_t mapGetMtrMeterInElementY(HMAP hMap, int32_t n, double* metres);
KST_API int32_t mapGetMtrMapType(HMAP hMap, int32_t n);
/* The header scale, at least 1. */
KST_API int32_t mapGetMtrScale(HMAP hMap, int32_t n);
/* The height unit (0 m, 1 dm, 2 cm, 3 mm); -1 without document or matrix. */
KST_API int32_t mapGetMtrMeasure(HMAP hMap, int32_t n);
/* The header's element size in metres, truncated. */
KST_API int32_t mapGetMtrAccuracy(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtrType(HMAP hMap, int32_t n);
/* Non-zero when the file is open for writing. */
KST_API int32_t mapGetMtrEdit(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtrWidthInElement(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtrElementColumn(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtrHeightInElement(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtrElementRow(HMAP hMap, int32_t n);
/* The south-west corner. */
KST_API int32_t mapGetMtrLocation(HMAP hMap, int32_t n, DOUBLEPOINT* location);
KST_API int32_t mapGetMtrProjectionDataEx(HMAP hMap, int32_t n, MAPREGISTEREX* reg);
KST_API int32_t mapGetMtrDuplicatesCount(HMAP hMap, int32_t n);

/* ---- user name, flags, size, time and placement of matrix n ---- */
/* The header's 32-byte user name in UTF-16 (size in bytes: size/2
   characters, the last one zero): the characters converted, 0. */
KST_API int32_t mapGetMtrUserNameUn(HMAP hMap, int32_t n, WCHAR* name, int32_t size);
/* The header's 32-byte user name field itself (not always terminated). */
KST_API const char* mapGetMtrUserName(HMAP hMap, int32_t n);
/* Stores the name in the ANSI code page (at most 31 bytes and a zero) for
   the next save: 1/0. */
KST_API int32_t mapSetMtrUserNameUn(HMAP hMap, int32_t n, const WCHAR* name);
KST_API int32_t mapSetMtrUserName(HMAP hMap, int32_t n, const char* name);
/* 1 when the file can be carried into geodetic coordinates (0 for n 0). */
KST_API int32_t mapIsMtrGeoSupported(HMAP hMap, int32_t n);
/* The header's compression code (32: the matrix coder). */
KST_API int32_t mapGetMtrCompress(HMAP hMap, int32_t n);
/* The header's location-changed flag. */
KST_API int32_t mapGetMtrFlagLocationChanged(HMAP hMap, int32_t n);
/* Bytes of the file, with the additional file of a big container: 1/0. */
KST_API int32_t mapGetMtrFileSize(HMAP hMap, int32_t n, uint64_t* size);
/* The file's last update time (UTC): 1/0. */
KST_API int32_t mapGetMtrSystemTime(HMAP hMap, int32_t n, SYSTEMTIME* time);
/* Moves the south-west corner (metres), sets the location-changed flag,
   saves the changed sections and refreshes the frame: 1/0. */
KST_API int32_t mapSetMtrLocation(HMAP hMap, int32_t n, const DOUBLEPOINT* location);
/* The plane south-west corner of the lowest-left block holding data. */
KST_API int32_t mapGetSouthWestMtrPlane(HMAP hMap, int32_t n, double* x, double* y);
KST_API int32_t mapWhereSouthWestMtrPlane(HMAP hMap, int32_t n, double* x, double* y);

/* ---- coordinate system of matrix n ---- */
KST_API int32_t mapGetMtrProjectionData(HMAP hMap, int32_t n, MTRPROJECTIONDATA* data);
/* Register, datum, ellipsoid, and (when both are given) transformation
   kind and local transformation; every output optional: 1/0. */
KST_API int32_t mapGetMtrProjectionDataPro(HMAP hMap, int32_t n, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                           ELLIPSOIDPARAM* ellipsoid, int32_t* kind, LOCALTRANSFORM* local);
/* Refused unless the register's length is 208. The Ex and Pro forms need
   datum and ellipsoid, save the file and recompute the document's region. */
KST_API int32_t mapSetMtrProjectionData(HMAP hMap, int32_t n, const MAPREGISTEREX* reg);
KST_API int32_t mapSetMtrProjectionDataEx(HMAP hMap, int32_t n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                          const ELLIPSOIDPARAM* ellipsoid);
KST_API int32_t mapSetMtrProjectionDataPro(HMAP hMap, int32_t n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                           const ELLIPSOIDPARAM* ellipsoid, int32_t kind,
                                           const LOCALTRANSFORM* local);
/* The register of a matrix file by name (no document is left): 1/0. */
KST_API int32_t mapGetMtrProjectionDataByNameUn(const WCHAR* name, MAPREGISTEREX* reg);
KST_API int32_t mapGetMtrProjectionDataByName(const char* name, MAPREGISTEREX* reg);
KST_API int32_t mapGetMtrEllipsoidParam(HMAP hMap, int32_t n, ELLIPSOIDPARAM* ellipsoid);
KST_API int32_t mapSetMtrEllipsoidParam(HMAP hMap, int32_t n, const ELLIPSOIDPARAM* ellipsoid);
KST_API int32_t mapGetMtrDatumParam(HMAP hMap, int32_t n, DATUMPARAM* datum);
KST_API int32_t mapSetMtrDatumParam(HMAP hMap, int32_t n, const DATUMPARAM* datum);

/* ---- reduced copies, processing state, cache ---- */
/* Rebuilds the reduced copies and saves the file: 1/0. */
KST_API int32_t mapUpdateMtrDuplicates(HMAP hMap, int32_t n);
/* The header's processing-state byte, signed; the setter stores the low
   byte for the next save and returns it. */
KST_API int32_t mapGetMtrProcessingState(HMAP hMap, int32_t n);
KST_API int32_t mapSetMtrProcessingState(HMAP hMap, int32_t n, int32_t state);
/* Drops the local block cache of server matrix n (a local matrix has none):
   1; n of 0 or below does so for every height matrix and gives the count. */
KST_API int32_t mapClearMtrCache(HMAP hMap, int32_t n);

/* ---- document height queries and chain order (no document: 0) ---- */
/* count most precise heights (metres, -111111 for none) at equal steps
   from first to last, both included: 1, or 0 for count below 2. */
KST_API int32_t cntGetHeightArray(HMAP document, double* heights, int32_t count, const DOUBLEPOINT* first,
                                  const DOUBLEPOINT* last);
/* 1 when a height, layer or point matrix or a surface covers the frame
   (null: the main map's frame). */
KST_API int32_t cntHeightValuePresence(HMAP document, const DFRAME* frame);
/* Colour index 0..count-1 of quality matrix n's palette: the colour, 0. */
KST_API COLORREF cntSetMtqColor(HMAP document, int32_t n, COLORREF colour, int32_t index);
/* Moves item from to place to in the height or quality chain: 1/0. */
KST_API int32_t cntChangeOrderMtrShow(HMAP document, int32_t from, int32_t to);
KST_API int32_t cntChangeOrderMtqShow(HMAP document, int32_t from, int32_t to);

KST_END_DECLS

#endif
