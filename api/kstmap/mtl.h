/* Layer matrices shown in a document: building, opening and creating them,
   their description, geometry, layer descriptors, settings, heights and
   thicknesses at plane points and their coordinate systems.

   Layer matrices are numbered from 1 in the document's layer-matrix chain.
   Every function gives 0 (0.0, null) for a null document, a null required
   pointer or a number that does not exist, unless another value is named.
   Heights are metres (-111111.0: none), thicknesses metres (-1111111.0:
   none); points are plane metres of the matrices (X north, Y east). 8-bit
   names are converted with the ANSI code page (at most 1024 characters). */
#ifndef KSTMAP_MTL_H
#define KSTMAP_MTL_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "rmf.h"

#pragma pack(push, 1)

/* The creation parameters of layer and point matrices (160 bytes). The
   short creation record of mapBuildMtl, mapCreateMtl and
   mapCreateAndAppendMtl is the first 80 bytes of this record (up to
   BlockSide, which it lacks: 64 is used). */
typedef struct BUILDMTL {
  uint32_t Length; /* 160; 60040 is written here when the record is refused */
  uint8_t Reserve1[4];
  double X1, Y1, X2, Y2; /* south, west, north, east edges (metres) */
  double ElementInPlane; /* metres */
  int32_t LayerCount;
  int32_t Unused;
  uint32_t HeightSizeBytes;
  uint32_t LayerSizeBytes;
  uint32_t HeightMeasure;
  uint32_t LayerMeasure;
  uint32_t UserLabel;
  int32_t Scale;
  int32_t BlockSide;  /* 1..64, else 64 (written back) */
  int32_t CodeCount;  /* point matrices: codes (below 1: 1) */
  int32_t PointFormat; /* point matrices: 0 plain points, 1 with LAS attributes */
  int32_t BigFile;    /* 1: container version 0x201 */
  uint8_t Reserve2[64];
} BUILDMTL;

/* The description of a layer or point matrix, 8-bit names (608 bytes). */
typedef struct MTLDESCRIBE {
  char Name[260]; /* ANSI, byte 259 is 0 */
  char MaterialFileName[260];
  int32_t LayerCount;
  int32_t MaterialCount;
  double ElementInPlane;
  double X1, Y1, X2, Y2;
  double MinHeightValue;
  double MaxHeightValue;
  double BotLevelHeight;
  uint32_t UserLabel;
  uint32_t View;
  uint32_t UserType;
  uint32_t HeightExist;
} MTLDESCRIBE;

/* The same with UTF-16 names (4192 bytes). */
typedef struct MTLDESCRIBEUN {
  WCHAR Name[1024]; /* character 1023 is 0 */
  WCHAR MaterialFileName[1024];
  double X1, Y1, X2, Y2;
  double ElementInPlane;
  double MinHeightValue;
  double MaxHeightValue;
  double BotLevelHeight;
  double Reserve; /* 0 */
  int32_t LayerCount;
  int32_t MaterialCount;
  uint32_t UserLabel;
  uint32_t View;
  uint32_t UserType; /* the user label again */
  uint32_t HeightExist; /* 1 when the elements hold heights */
} MTLDESCRIBEUN;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(BUILDMTL) == 160, "BUILDMTL");
static_assert(sizeof(MTLDESCRIBE) == 608, "MTLDESCRIBE");
static_assert(sizeof(MTLDESCRIBEUN) == 4192, "MTLDESCRIBEUN");
#endif

KST_BEGIN_DECLS

/* ---- building from map data ----
   The layer-matrix builder is the sibling library briskel64, loaded for the
   call: entries mtlBuildMatrix (8-bit target) and mtlBuildMatrixUn. Its
   result (non-zero: built) is returned; 0 with the loader's message 60107
   (library missing) or 60108 (entry missing). select, handle and reserve
   are handed to the builder as given. */
/* parm: the short creation record (80 bytes read); hMap, mtlName and parm
   must not be null. */
KST_API int mapBuildMtl(HMAP hMap, const char* mtlName, HSELECT select, const BUILDMTL* parm, HMESSAGE handle,
                        void* reserve);
KST_API int mapBuildMtlEx(HMAP hMap, const char* mtlName, HSELECT select, BUILDMTL* parm, HMESSAGE handle,
                          void* reserve);
KST_API int mapBuildMtlUn(HMAP hMap, const WCHAR* mtlName, HSELECT select, BUILDMTL* parm, HMESSAGE handle,
                          void* reserve);

/* ---- documents and chain ---- */
/* A new document holding the layer matrix: its handle (close it with
   mapCloseData), or 0. */
KST_API HMAP mapOpenMtlUn(const WCHAR* mtlName, int mode);
KST_API HMAP mapOpenMtl(const char* mtlName, int mode);
/* Opens into a document: the item number, or 0. */
KST_API int mapOpenMtlForMapUn(HMAP hMap, const WCHAR* mtlName, int mode);
KST_API int mapOpenMtlForMap(HMAP hMap, const char* mtlName, int mode);
/* Closes item number (0: all). */
KST_API void mapCloseMtl(HMAP hMap, int number);
KST_API int mapCloseMtlForMap(HMAP hMap, int number);
KST_API int mapGetMtlCount(HMAP hMap);
/* The document's active layer-matrix number (stored unchecked; the setter
   returns 1). */
KST_API int mapGetActiveMtl(HMAP hMap);
KST_API int mapSetActiveMtl(HMAP hMap, int number);
/* Moves item oldNumber to position newNumber: 1, or 0. */
KST_API int mapChangeOrderMtlShow(HMAP hMap, int oldNumber, int newNumber);
/* The number-th item whose frame holds the point, 0 when none. */
KST_API int mapGetMtlNumberInPoint(HMAP hMap, double x, double y, int number);
/* The last item shown, 0 when none. */
KST_API int mapGetMtlNumberLastVisible(HMAP hMap);

/* ---- creating ---- */
/* A new document holding a new layer matrix (no coordinate system): its
   handle, or 0. */
KST_API HMAP mapCreateMtlUn(const WCHAR* mtlName, BUILDMTL* parm);
KST_API HMAP mapCreateMtlEx(const char* mtlName, BUILDMTL* parm);
/* parm: the short creation record. */
KST_API HMAP mapCreateMtl(const char* mtlName, const BUILDMTL* parm);
/* Creates the file with its coordinate system and opens it into the
   document: the item number, or 0 (no file made without projection). */
KST_API int mapCreateAndAppendMtlUn(HMAP hMap, const WCHAR* mtlName, BUILDMTL* parm,
                                    const MTRPROJECTIONDATA* projection);
KST_API int mapCreateAndAppendMtlEx(HMAP hMap, const char* mtlName, BUILDMTL* parm,
                                    const MTRPROJECTIONDATA* projection);
/* parm: the short creation record. */
KST_API int mapCreateAndAppendMtl(HMAP hMap, const char* mtlName, const BUILDMTL* parm,
                                  const MTRPROJECTIONDATA* projection);
/* Writes the matrix's changes: 1 when nothing needed writing, -1 when
   something was written, 0 on failure. */
KST_API int mapSaveMtl(HMAP hMap, int number);

/* ---- description and names ---- */
KST_API int mapGetMtlDescribe(HMAP hMap, int number, MTLDESCRIBE* describe);
/* 1, or 0; a name that converts to no character is left empty. */
KST_API int mapGetMtlDescribeUn(HMAP hMap, int number, MTLDESCRIBEUN* describe);
/* The file name in 8 bits, in one process-wide buffer that the next call
   overwrites; null when absent. */
KST_API const char* mapGetMtlName(HMAP hMap, int number);
/* size in bytes: at most size / 2 - 1 characters and a terminator; 1, or 0
   for size <= 1. */
KST_API int mapGetMtlNameUn(HMAP hMap, int number, WCHAR* name, int size);
/* Over the document's layer matrices: the largest layer count, the
   smallest bottom level (0.0 for a null document), the largest total
   thickness (-1111111.0 for a null document). */
KST_API int mapGetMaxLayerCount(HMAP hMap);
KST_API double mapGetMinBotLevelHeight(HMAP hMap);
KST_API double mapGetMaxSummaryPower(HMAP hMap);
KST_API int mapGetLayerCountOfMtl(HMAP hMap, int number);

/* ---- geometry and file ---- */
/* Bytes of a full block. */
KST_API int mapGetMtlBlockSize(HMAP hMap, int number);
/* Block side in elements; block rows and columns. */
KST_API int mapGetMtlBlockSide(HMAP hMap, int number);
KST_API int mapGetMtlBlockRow(HMAP hMap, int number);
KST_API int mapGetMtlBlockColumn(HMAP hMap, int number);
/* Element rows (the matrix height) and columns (its width). */
KST_API int mapGetMtlElementRow(HMAP hMap, int number);
KST_API int mapGetMtlHeightInElement(HMAP hMap, int number);
KST_API int mapGetMtlElementColumn(HMAP hMap, int number);
KST_API int mapGetMtlWidthInElement(HMAP hMap, int number);
/* The block in memory, null when it cannot be read. */
KST_API char* mapGetMtlBlockAddress(HMAP hMap, int number, int blockRow, int blockColumn);
/* The scale denominator (at least 1). */
KST_API int mapGetMtlScale(HMAP hMap, int number);
/* Metres per element, truncated. */
KST_API int mapGetMtlAccuracy(HMAP hMap, int number);
/* 0x40000000 when opened for writing, else 0. */
KST_API int mapGetMtlEdit(HMAP hMap, int number);
/* Bytes of the file (with the additional file of a big container): 1. */
KST_API int mapGetMtlFileSize(HMAP hMap, int number, uint64_t* size);
/* The header's location-changed flag. */
KST_API int mapGetMtlFlagLocationChanged(HMAP hMap, int number);
/* The south-west corner of the block grid in plane metres: 1, or 0. */
KST_API int mapWhereSouthWestMtlPlane(HMAP hMap, int number, double* x, double* y);

/* ---- layer descriptors (layer 1 to the layer count; a bad layer stores
   60005, a missing layer section 60001 in the matrix; 0 or null). Setters
   mark the layer section changed; it is written by mapSaveMtl or on close. */
KST_API COLORREF mapGetLayerColor(HMAP hMap, int number, int layer);
KST_API COLORREF mapSetLayerColor(HMAP hMap, int number, int layer, COLORREF color);
KST_API int mapGetMaxLayerHeight(HMAP hMap, int number, int layer);
KST_API int mapSetMaxLayerHeight(HMAP hMap, int number, int layer, int height);
/* The 16- and 32-byte name fields (not terminated when full). */
KST_API const char* mapGetLayerShortName(HMAP hMap, int number, int layer);
KST_API const char* mapGetLayerLongName(HMAP hMap, int number, int layer);
/* Copy at most 16 or 32 bytes (a null name stores 60040): the field. */
KST_API const char* mapSetLayerShortName(HMAP hMap, int number, int layer, const char* name);
KST_API const char* mapSetLayerLongName(HMAP hMap, int number, int layer, const char* name);

/* ---- settings ---- */
/* The shown height range in height units, written at the next save: 1. */
KST_API int mapSetMtlShowRange(HMAP hMap, int number, double minimum, double maximum);
/* The bottom level in metres: 1, or 0 without layer section (60001). */
KST_API int mapSetMtlBotLevel(HMAP hMap, int number, double level);
/* The largest total thickness in metres (0 or less: computed): 1. */
KST_API int mapSetMtlMaxSummaryPower(HMAP hMap, int number, double value);
/* View codes as the raster chain's. */
KST_API int mapGetMtlView(HMAP hMap, int number);
KST_API int mapSetMtlView(HMAP hMap, int number, int view);
/* The view-order flag: the getter 0 when absent; the setter stores 1 for
   any non-zero order and returns what it stored, -1 when absent. */
KST_API int mapGetMtlViewOrder(HMAP hMap, int number);
KST_API int mapSetMtlViewOrder(HMAP hMap, int number, int order);
/* Display scale limits; the setter needs 0 < bottom <= top. 1, or 0. */
KST_API int mapGetMtlRangeScaleVisible(HMAP hMap, int number, int* bottom, int* top);
KST_API int mapSetMtlRangeScaleVisible(HMAP hMap, int number, int bottom, int top);

/* ---- values at points ---- */
/* The first matrix with a height, or matrix number. */
KST_API double mapGetElementHeight(HMAP hMap, double x, double y);
KST_API double mapGetElementHeightOfMtl(HMAP hMap, int number, double x, double y);
KST_API int mapPutElementHeight(HMAP hMap, int number, double x, double y, double height);
/* Thickness of layer (1-based) in metres. */
KST_API double mapGetElementPower(HMAP hMap, double x, double y, int layer);
KST_API double mapGetElementPowerOfMtl(HMAP hMap, int number, double x, double y, int layer);
KST_API int mapPutElementPower(HMAP hMap, int number, double x, double y, double power, int layer);
/* Interpolated over the element's triangle; the second gives count
   thicknesses from layer 1. */
KST_API double mapGetElementPowerTriangleOfMtl(HMAP hMap, int number, double x, double y, int layer);
KST_API int mapGetElementPowersTriangleOfMtl(HMAP hMap, int number, double x, double y, double* powers, int count);
/* count heights at equal steps from first to last, both included: 1, or 0
   for count below 2. */
KST_API int mapGetHeightArrayFromMtl(HMAP hMap, double* heights, int count, const DOUBLEPOINT* first,
                                     const DOUBLEPOINT* last);

/* ---- coordinate system ---- */
KST_API int mapGetMtlProjectionData(HMAP hMap, int number, MTRPROJECTIONDATA* projection);
KST_API int mapGetMtlProjectionDataEx(HMAP hMap, int number, MAPREGISTEREX* mapreg);
KST_API int mapGetMtlProjectionDataPro(HMAP hMap, int number, MAPREGISTEREX* mapreg, DATUMPARAM* datum,
                                       ELLIPSOIDPARAM* ellipsoid, int* ttype, LOCALTRANSFORM* tparm);
/* Set in memory (not saved): 1, or 0 when the register is refused. */
KST_API int mapSetMtlProjectionData(HMAP hMap, int number, const MAPREGISTEREX* mapreg);
KST_API int mapSetMtlProjectionDataPro(HMAP hMap, int number, const MAPREGISTEREX* mapreg, const DATUMPARAM* datum,
                                       const ELLIPSOIDPARAM* ellipsoid, int ttype, const LOCALTRANSFORM* tparm);
/* 1 when geodetic coordinates can be computed. */
KST_API int mapIsMtlGeoSupported(HMAP hMap, int number);
KST_API int mapGetMtlEllipsoidParam(HMAP hMap, int number, ELLIPSOIDPARAM* ellipsoid);
KST_API int mapSetMtlEllipsoidParam(HMAP hMap, int number, const ELLIPSOIDPARAM* ellipsoid);
KST_API int mapGetMtlDatumParam(HMAP hMap, int number, DATUMPARAM* datum);
KST_API int mapSetMtlDatumParam(HMAP hMap, int number, const DATUMPARAM* datum);

/* ---- border ---- */
/* Deletes the border and saves: 1. */
KST_API int mapDeleteMtlBorder(HMAP hMap, int number);
/* 1 when the matrix has a border with points. */
KST_API int mapCheckExistenceMtlBorder(HMAP hMap, int number);
/* Display inside the border: the flag, -1 for a null document or an
   absent matrix; the setter saves and returns 1. */
KST_API int mapCheckShowMtlByBorder(HMAP hMap, int number);
KST_API int mapShowMtlByBorder(HMAP hMap, int number, int flag);
/* The border from an object whose first contour is closed, all its
   contours taken in plane metres and stored as element columns and rows;
   saved. 1, or 0 (open or empty first contour, a contour without points,
   absent matrix). */
KST_API int mapSetMtlBorder(HMAP hMap, int number, HOBJ info);
/* The border into the object (its metric replaced) in plane metres: 1, or
   0 without a border. */
KST_API int mapGetMtlBorder(HMAP hMap, int number, HOBJ info);
/* The border vertex nearest to point (plane metres) among those within the
   matrix frame widened by 0.001 m: 1 with it in nearest, else 0. */
KST_API int mapGetImmediatePointOfMtlBorder(HMAP hMap, int number, const DOUBLEPOINT* point, DOUBLEPOINT* nearest);
/* The plane frame of the shown part (note the order: frame before number):
   the elements the border touches when shown by border, else the whole
   frame; 1, or 0 for an absent or hidden matrix. */
KST_API int mapGetActualMtlFrame(HMAP hMap, DFRAME* frame, int number);

KST_END_DECLS

#endif
