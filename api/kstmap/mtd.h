/* Point matrices shown in a document: layer matrices whose blocks also
   carry scattered points with codes. Opening and creating them, their
   description, view, scale, density and coordinate system, element and
   point blocks, points, heights and codes, and the layer and code tables.

   Point matrices are numbered from 1 in the document's point-matrix chain.
   Every function gives 0 (0.0, null) for a null document, a null required
   pointer or a number that does not exist, unless another value is named.
   Errors on the matrix itself are stored in its error field: 60001 missing
   section or memory, 60005 bad index or point outside the matrix, 60006
   file not open, 60040 bad argument. Points are plane metres of the matrix
   (X north, Y east), heights metres (-111111.0: none). */
#ifndef KSTMAP_MTD_H
#define KSTMAP_MTD_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "mtl.h"
#include "rmf.h"

/* Records in natural alignment. One point given by the caller (32 bytes,
   4 of them padding). */
typedef struct XYZC {
  double X, Y, Z;
  uint32_t Code;
} XYZC;

/* One point with LAS attributes (64 bytes); the seven attributes are packed
   as in LAS point record format 0 (return number bits 0-2, number of
   returns 3-5, scan direction 6, edge of flight line 7, classification
   8-15, scan angle 16-23, user data 24-31). */
typedef struct XYZCLAS {
  double X, Y, Z;
  uint32_t Code;
  int32_t ReturnNumber;     /* 3 bits kept */
  int32_t NumberOfReturns;  /* 3 bits kept */
  int32_t ScanDirection;    /* 1 bit kept */
  int32_t EdgeOfFlightLine; /* 1 bit kept */
  int32_t Classification;   /* 8 bits kept */
  int32_t ScanAngle;        /* 8 bits kept */
  int32_t UserData;         /* 8 bits kept */
  int32_t Value1;           /* 16 bits kept */
  int32_t Value2;           /* 16 bits kept */
} XYZCLAS;

#ifdef __cplusplus
static_assert(sizeof(XYZC) == 32, "XYZC");
static_assert(sizeof(XYZCLAS) == 64, "XYZCLAS");
#endif

KST_BEGIN_DECLS

/* ---- opening, creating, closing ---- */
/* A new document holding the point matrix (close it with mapCloseData),
   or 0. */
KST_API HMAP mapOpenMtd(const char* mtdName, int mode);
KST_API HMAP mapOpenMtdUn(const WCHAR* mtdName, int mode);
/* A new point matrix (BUILDMTL: code count at offset 84, point format at
   88; an element block side of at least 8) with at most points points per
   point block; projection may be null. The document, or 0. */
KST_API HMAP mapCreateMtd(const char* mtdName, BUILDMTL* parm, int points, const MTRPROJECTIONDATA* projection);
KST_API HMAP mapCreateMtdUn(const WCHAR* mtdName, BUILDMTL* parm, int points, const MTRPROJECTIONDATA* projection);
/* The same with one capacity per point block (row by row); all zero is
   refused. */
KST_API HMAP mapCreateMtdByBlockPointCount(const char* mtdName, BUILDMTL* parm, const int* counts,
                                           const MTRPROJECTIONDATA* projection);
KST_API HMAP mapCreateMtdByBlockPointCountUn(const WCHAR* mtdName, BUILDMTL* parm, const int* counts,
                                             const MTRPROJECTIONDATA* projection);
/* Opens into a document: the item number, or 0. */
KST_API int mapOpenMtdForMap(HMAP hMap, const char* mtdName, int mode);
KST_API int mapOpenMtdForMapUn(HMAP hMap, const WCHAR* mtdName, int mode);
/* Closes item number (0: all); the document stays open. */
KST_API void mapCloseMtd(HMAP hMap, int number);
KST_API int mapCloseMtdForMap(HMAP hMap, int number);
/* As mapSaveMtl: 1 nothing to write, -1 written, 0 failure. */
KST_API int mapSaveMtd(HMAP hMap, int number);
/* Non-zero when a local file opened for writing. */
KST_API int mapIsMtdEdit(HMAP hMap, int number);
/* 1 when item number exists. */
KST_API int mapActiveMtd(HMAP hMap, int number);
KST_API int mapGetMtdCount(HMAP hMap);

/* ---- description, names, frames ---- */
KST_API int mapGetMtdDescribe(HMAP hMap, int number, MTLDESCRIBE* describe);
KST_API int mapGetMtdDescribeUn(HMAP hMap, int number, MTLDESCRIBEUN* describe);
/* The file name in 8 bits, in one process-wide buffer that the next call
   overwrites; null when absent. */
KST_API const char* mapGetMtdName(HMAP hMap, int number);
/* size in bytes; an empty name when absent; 1, or 0 for size <= 1. */
KST_API int mapGetMtdNameUn(HMAP hMap, int number, WCHAR* name, int size);
/* The first point matrix of that file name (case ignored), 0 when none. */
KST_API int mapGetMtdNumberByName(HMAP hMap, const char* mtdName);
KST_API int mapGetMtdNumberByNameUn(HMAP hMap, const WCHAR* mtdName);
KST_API double mapGetMtdFileLength(HMAP hMap, int number);
KST_API int mapGetMtdFrame(HMAP hMap, int number, DFRAME* frame);
KST_API int mapGetMtdHeightValue(HMAP hMap, int number, double* low, double* high);

/* ---- view and display ---- */
KST_API int mapGetMtdView(HMAP hMap, int number);
KST_API int mapSetMtdView(HMAP hMap, int number, int view);
/* Stores 1 for any non-zero flag: the stored value, -1 when absent. */
KST_API int mapSetMtdViewOrder(HMAP hMap, int number, int flag);
/* 0 when absent. */
KST_API int mapGetMtdViewOrder(HMAP hMap, int number);
KST_API int mapChangeOrderMtdShow(HMAP hMap, int oldNumber, int newNumber);
/* Display scale limits; the setter needs 0 < bottom <= top. 1, or 0. */
KST_API int mapGetMtdRangeScaleVisible(HMAP hMap, int number, int* bottom, int* top);
KST_API int mapSetMtdRangeScaleVisible(HMAP hMap, int number, int bottom, int top);
/* -1 for a null document or an absent matrix. */
KST_API int mapCheckShowMtdByBorder(HMAP hMap, int number);
/* The header's lowest and highest height values, written at the next
   save: 1. */
KST_API int mapSetMtdShowRange(HMAP hMap, int number, double low, double high);

/* ---- scale, density, coordinate system ---- */
/* At least 1; 0 when absent. */
KST_API int mapGetMtdScale(HMAP hMap, int number);
/* Saves the file at once: 1. */
KST_API int mapSetMtdScale(HMAP hMap, int number, double scale);
KST_API int mapSetMtdDensity(HMAP hMap, int number, double density);
/* -111111.0 for a null document or an absent matrix. */
KST_API double mapGetMtdDensity(HMAP hMap, int number);
KST_API int mapGetMtdProjectionData(HMAP hMap, int number, MAPREGISTEREX* mapreg);
KST_API int mapGetMtdProjectionDataEx(HMAP hMap, int number, MAPREGISTEREX* mapreg, DATUMPARAM* datum,
                                      ELLIPSOIDPARAM* ellipsoid);
KST_API int mapGetMtdProjectionDataPro(HMAP hMap, int number, MAPREGISTEREX* mapreg, DATUMPARAM* datum,
                                       ELLIPSOIDPARAM* ellipsoid, long* ttype, LOCALTRANSFORM* tparm);
/* In memory (not saved): 1. The Ex and Pro forms need a register of
   length 208 and both records. */
KST_API int mapSetMtdProjectionData(HMAP hMap, int number, const MAPREGISTEREX* mapreg);
KST_API int mapSetMtdProjectionDataEx(HMAP hMap, int number, const MAPREGISTEREX* mapreg, const DATUMPARAM* datum,
                                      const ELLIPSOIDPARAM* ellipsoid);
KST_API int mapSetMtdProjectionDataPro(HMAP hMap, int number, const MAPREGISTEREX* mapreg, const DATUMPARAM* datum,
                                       const ELLIPSOIDPARAM* ellipsoid, int ttype, const LOCALTRANSFORM* tparm);

/* ---- blocks and elements ---- */
KST_API int mapGetMtdElementRow(HMAP hMap, int number);
KST_API int mapGetMtdElementColumn(HMAP hMap, int number);
KST_API int mapGetMtdBlockRow(HMAP hMap, int number);
KST_API int mapGetMtdBlockColumn(HMAP hMap, int number);
KST_API int mapGetMtdBlockSide(HMAP hMap, int number);
KST_API int mapGetMtdBlockSize(HMAP hMap, int number);
KST_API char* mapGetMtdBlockAddress(HMAP hMap, int number, int row, int column);
KST_API int mapGetMtdPointBlockRow(HMAP hMap, int number);
KST_API int mapGetMtdPointBlockColumn(HMAP hMap, int number);
/* The point block in memory: the first for point format 0 only, the second
   for format 1 only; null otherwise (60001 without layer section). */
KST_API char* mapGetMtdPointBlockAddress(HMAP hMap, int number, int row, int column);
KST_API char* mapGetMtdPointBlockLasAddress(HMAP hMap, int number, int row, int column);
KST_API int mapGetMtdBlockPointCount(HMAP hMap, int number, int row, int column);
KST_API int mapGetMtdPointCount(HMAP hMap, int number);
/* 0 or 1; -1 for a null document or an absent matrix; 0 with 60001
   without layer section. */
KST_API int mapGetMtdPointFormat(HMAP hMap, int number);

/* ---- points and heights ---- */
/* Into the point block holding the point: 1, or 0. */
KST_API int mapPutMtdDot(HMAP hMap, int number, const XYZC* point);
KST_API int mapPutMtdDotLas(HMAP hMap, int number, const XYZCLAS* point);
/* The first point matrix covering the point, or matrix number. */
KST_API double mapGetMtdElementHeight(HMAP hMap, double x, double y);
KST_API double mapGetElementHeightOfMtd(HMAP hMap, int number, double x, double y);
/* From the points around (eight sectors, inverse-distance mean). */
KST_API double mapGetMtdHeight(HMAP hMap, double x, double y);
KST_API int mapPutMtdElementHeight(HMAP hMap, int number, double x, double y, double height);
KST_API int mapPutMtdElementCode(HMAP hMap, int number, double x, double y, int code);
KST_API int mapGetMtdElementCode(HMAP hMap, int number, double x, double y);

/* ---- layer and code tables: the value stored, or 0 ---- */
KST_API COLORREF mapSetMtdLayerColor(HMAP hMap, int number, int layer, COLORREF color);
/* Code index 0 to the code count - 1. */
KST_API COLORREF mapSetMtdCodeColor(HMAP hMap, int number, int index, COLORREF color);
KST_API int mapSetMtdCodePointCount(HMAP hMap, int number, int index, int count);
KST_API int mapSetMtdCodeFlag(HMAP hMap, int number, int index, int flag);
/* At most 32 bytes (no terminator when all are used): the stored name. */
KST_API const char* mapSetMtdCodeName(HMAP hMap, int number, int index, const char* name);

KST_END_DECLS

#endif
