/* Surface models (triangulated irregular networks) shown in a document:
   their records, opening, creating and closing them, their description,
   view settings and header fields, vertices and triangles, and heights.

   Models are numbered from 1 in the document's surface chain; vertices and
   triangles from 0 in the model. Every function gives 0 (null) for a null
   or unlisted document, a null required pointer or a model number that
   does not exist, unless another value is named; heights give -111111.0
   then. The reason of a failed model operation is kept in the model
   (60001 memory, 60003 read fault, 60004 write fault, 60005 wrong format,
   60006 no file, 60040 bad argument). Frames and points are plane metres
   (X north, Y east), heights metres. */
#ifndef KSTMAP_TIN_H
#define KSTMAP_TIN_H

#include "../kstdefs.h"
#include "geodesy.h"

#pragma pack(push, 1)

/* The flags of a vertex (8 bytes) and of a triangle (16 bytes): carried
   as they are. */
typedef struct TINVERTEXFLAG {
  uint8_t Bytes[8];
} TINVERTEXFLAG;
typedef struct TINTRIANGLEFLAG {
  uint8_t Bytes[16];
} TINTRIANGLEFLAG;

/* One vertex (40 bytes): plane metres and height in metres. */
typedef struct TINVERTEX {
  double X, Y, H;
  uint8_t Reserve[8]; /* carried as it is */
  TINVERTEXFLAG Flag;
} TINVERTEX;

/* One triangle (40 bytes): the numbers (from 0) of its three vertices. */
typedef struct TINTRIANGLE {
  int32_t Vertex1, Vertex2, Vertex3;
  int32_t Other[3]; /* carried as they are */
  TINTRIANGLEFLAG Flag;
} TINTRIANGLE;

/* The creation record of a model (328 bytes). */
typedef struct TINBUILD {
  uint32_t Length;        /* 328 */
  uint32_t UserLabel;
  int32_t ModelType;
  int32_t Method;
  double X1, Y1, X2, Y2;  /* frame, X1 < X2 and Y1 < Y2 */
  MAPREGISTEREX Register; /* its Scale at least 1 */
  uint8_t Reserve[72];
} TINBUILD;

/* The description of one model (552 bytes). */
typedef struct TINDESCRIBE {
  char Name[260];         /* file name in the ANSI code page, at most 259 bytes */
  int32_t Length;         /* file length of the header */
  int32_t UserLabel;
  int32_t ModelType;
  int32_t Method;         /* building method */
  int32_t VertexCount;
  int32_t TriangleCount;
  int32_t View;           /* 0 hidden, 6 triangle skeleton, else filled */
  double X1, Y1, X2, Y2;  /* frame of the model */
  double H1, H2;          /* lowest and highest height */
  MAPREGISTEREX Register; /* the model's coordinate system */
  double Square;          /* area of the model, square metres */
} TINDESCRIBE;

/* The wide description of one model (2340 bytes). */
typedef struct TINDESCRIBEUN {
  WCHAR Name[1024];       /* file name, character 1023 always 0 */
  double X1, Y1, X2, Y2;  /* frame of the model */
  MAPREGISTEREX Register;
  double H1, H2;          /* lowest and highest height */
  double Square;          /* area of the model, square metres */
  int32_t Length;         /* file length of the header */
  int32_t UserLabel;
  int32_t ModelType;
  int32_t Method;
  int32_t VertexCount;
  int32_t TriangleCount;
  int32_t View;
} TINDESCRIBEUN;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(TINVERTEX) == 40, "TINVERTEX");
static_assert(sizeof(TINTRIANGLE) == 40, "TINTRIANGLE");
static_assert(sizeof(TINBUILD) == 328, "TINBUILD");
static_assert(offsetof(TINBUILD, Register) == 48, "TINBUILD register");
static_assert(sizeof(TINDESCRIBE) == 552, "TINDESCRIBE");
static_assert(offsetof(TINDESCRIBE, X1) == 288, "TINDESCRIBE frame");
static_assert(offsetof(TINDESCRIBE, H1) == 320, "TINDESCRIBE heights");
static_assert(offsetof(TINDESCRIBE, Register) == 336, "TINDESCRIBE register");
static_assert(offsetof(TINDESCRIBE, Square) == 544, "TINDESCRIBE square");
static_assert(sizeof(TINDESCRIBEUN) == 2340, "TINDESCRIBEUN");
static_assert(offsetof(TINDESCRIBEUN, X1) == 2048, "TINDESCRIBEUN frame");
static_assert(offsetof(TINDESCRIBEUN, Register) == 2080, "TINDESCRIBEUN register");
static_assert(offsetof(TINDESCRIBEUN, H1) == 2288, "TINDESCRIBEUN heights");
static_assert(offsetof(TINDESCRIBEUN, Square) == 2304, "TINDESCRIBEUN square");
static_assert(offsetof(TINDESCRIBEUN, Length) == 2312, "TINDESCRIBEUN length");
static_assert(offsetof(TINDESCRIBEUN, View) == 2336, "TINDESCRIBEUN view");
#endif

KST_BEGIN_DECLS

/* ---- opening, creating, saving, closing ---- */
/* A new document holding the model (close it with mapCloseData), or 0.
   mode: bit 31 read, bit 30 write, neither both; a file that cannot be
   written opens read-only. */
KST_API HMAP mapOpenTin(const char* name, int mode);
/* Adds the model to the document: its number (the number it has when the
   document holds that file already, names compared without regard to
   case), or 0. */
KST_API int mapOpenTinForMap(HMAP hMap, const char* name, int mode);
KST_API int mapOpenTinForMapUn(HMAP hMap, const WCHAR* name, int mode);
/* Creates an empty model file (an existing file is replaced) and a new
   document holding it open for writing: the document, or 0. */
KST_API HMAP mapCreateTin(const char* name, const TINBUILD* build);
KST_API HMAP mapCreateTinUn(const WCHAR* name, const TINBUILD* build);
/* Creates an empty model file and adds it to the document: the model's
   number, or 0. A file of a model the document holds is not replaced: 0. */
KST_API int mapCreateAndAppendTin(HMAP hMap, const char* name, const TINBUILD* build);
KST_API int mapCreateAndAppendTinUn(HMAP hMap, const WCHAR* name, const TINBUILD* build);
/* Writes the model's changed sections: 1, or 0 when nothing could be
   saved (no file, read-only). */
KST_API int mapSaveTin(HMAP hMap, int number);
/* Closes model number (0: all), saving its changes. */
KST_API void mapCloseTin(HMAP hMap, int number);
KST_API int mapCloseTinForMap(HMAP hMap, int number);
/* The number of models in the document. */
KST_API int mapGetTinCount(HMAP hMap);
/* Model from moves to place to (both from 1; the others keep their order):
   1, or 0 when they are equal or either does not exist. */
KST_API int mapChangeOrderTinShow(HMAP hMap, int from, int to);

/* ---- description and names ---- */
/* Fills the description (counts, frame and heights as copied when the
   model was opened; the area computed afresh): 1, or 0. */
KST_API int mapGetTinDescribe(HMAP hMap, int number, TINDESCRIBE* describe);
KST_API int mapGetTinDescribeUn(HMAP hMap, int number, TINDESCRIBEUN* describe);
/* The file name in the ANSI code page, in a process-wide buffer of 1024
   bytes that the next call overwrites; null when missing. */
KST_API const char* mapGetTinName(HMAP hMap, int number);
/* Copies at most size / 2 - 1 characters of the file name and a zero:
   1, or 0 for a null buffer, a size below 2 or a missing model. */
KST_API int mapGetTinNameUn(HMAP hMap, int number, WCHAR* name, int size);
/* The number of the first model whose file name equals name without
   regard to case, 0 when none. */
KST_API int mapGetTinNumberByName(HMAP hMap, const char* name);
KST_API int mapGetTinNumberByNameUn(HMAP hMap, const WCHAR* name);

/* ---- view settings of the document's item ---- */
/* The view: 0 hidden, 6 triangle skeleton, else filled; the value stored. */
KST_API int mapSetTinView(HMAP hMap, int number, int view);
KST_API int mapCheckTinView(HMAP hMap, int number);
/* The painting pass: 0 under the vector map, 1 over it. A negative order
   stores nothing; the order stored or current. */
KST_API int mapSetTinViewOrder(HMAP hMap, int number, int order);
KST_API int mapGetTinViewOrder(HMAP hMap, int number);
/* The scale denominators between which the model is drawn: set 1 when
   both are positive and lower <= upper (else 0, the range kept). */
KST_API int mapSetTinRangeScaleVisible(HMAP hMap, int number, int lower, int upper);
KST_API int mapGetTinRangeScaleVisible(HMAP hMap, int number, int* lower, int* upper);

/* ---- values copied into the item when the model was opened ---- */
KST_API int mapGetTinFrame(HMAP hMap, int number, DFRAME* frame);
/* The smallest and largest height, metres. */
KST_API int mapGetTinHeightValue(HMAP hMap, int number, double* smallest, double* largest);
KST_API int mapGetTinModelType(HMAP hMap, int number);
KST_API int mapGetTinMethod(HMAP hMap, int number);

/* ---- the model's header as it stands ---- */
/* The file length as last written, bytes. */
KST_API int mapGetTinFileLength(HMAP hMap, int number);
KST_API int mapGetTinVertexCount(HMAP hMap, int number);
KST_API int mapGetTinTriangleCount(HMAP hMap, int number);
/* The scale denominator of the model's register. */
KST_API int mapGetTinScale(HMAP hMap, int number);
/* Copies the 208-byte register: 1, or 0. */
KST_API int mapGetTinRegister(HMAP hMap, int number, MAPREGISTEREX* reg);
/* Non-zero when the model is open for writing. */
KST_API int mapIsTinEdit(HMAP hMap, int number);
/* The setters store the header field, written at the next save; the
   copies of the item change only when the model is opened again: 1. */
KST_API int mapSetTinUserLabel(HMAP hMap, int number, int value);
KST_API int mapSetTinModelType(HMAP hMap, int number, int value);
KST_API int mapSetTinMethod(HMAP hMap, int number, int value);
/* A count from 0 up to the records the model holds room for; any other
   gives 0 and leaves the count. */
KST_API int mapSetTinVertexCount(HMAP hMap, int number, int value);
KST_API int mapSetTinTriangleCount(HMAP hMap, int number, int value);
KST_API int mapSetTinFrameMeters(HMAP hMap, int number, const DFRAME* frame);
KST_API int mapSetTinHeightDiapason(HMAP hMap, int number, double smallest, double largest);
/* Needs a register whose Length is 208: 1, else 0. */
KST_API int mapSetTinRegister(HMAP hMap, int number, const MAPREGISTEREX* reg);

/* ---- vertices and triangles (index from 0) ---- */
/* Put needs a model open for writing; the count becomes the highest index
   put plus one, a vertex widens the header's frame and heights. Get needs
   an index below the count. 1, or 0. */
KST_API int mapPutTinVertex(HMAP hMap, int number, const TINVERTEX* vertex, int index);
KST_API int mapGetTinVertex(HMAP hMap, int number, TINVERTEX* vertex, int index);
KST_API int mapPutTinTriangle(HMAP hMap, int number, const TINTRIANGLE* triangle, int index);
KST_API int mapGetTinTriangle(HMAP hMap, int number, TINTRIANGLE* triangle, int index);
/* The flag bytes of an existing record; set needs write access and is
   written at the next save. 1, or 0. */
KST_API int mapSetTinVertexFlags(HMAP hMap, int number, int index, const TINVERTEXFLAG* flags);
KST_API int mapGetTinVertexFlags(HMAP hMap, int number, int index, TINVERTEXFLAG* flags);
KST_API int mapSetTinTriangleFlags(HMAP hMap, int number, int index, const TINTRIANGLEFLAG* flags);
KST_API int mapGetTinTriangleFlags(HMAP hMap, int number, int index, TINTRIANGLEFLAG* flags);

/* ---- heights (metres, -111111.0 when none) ---- */
/* From the finest model (smallest mean vertex spacing) whose triangles
   hold the point; the first of equally fine ones. */
KST_API double mapGetSurfaceHeight(HMAP hMap, double x, double y);
/* From model number, inside its frame. */
KST_API double mapGetTinSurfaceHeight(HMAP hMap, int number, double x, double y);

KST_END_DECLS

#endif
