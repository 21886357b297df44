/* Single signs for hosts and image-library plug-ins: a sign function drawn,
   tested and bounded through the library's sign tables, the drawing
   picture described, and a few properties of objects and colours. Data are
   picture points (POLYDATAEX, 88 bytes); the parameters are the function's
   record; the context gives the paint control, kind, scale and factors. */
#ifndef KSTMAP_IMGSIGNS_H
#define KSTMAP_IMGSIGNS_H

#include "../kstdefs.h"
#include "imglibrary.h"
#include "polydata.h"

KST_BEGIN_DECLS

/* A picture (28 bytes): bits, width and height in pixels, bits per pixel,
   bytes per pixel (4) and row length in bytes. */
#pragma pack(push, 4)
typedef struct DIBDESCRIBE {
  char* Bits;        /* +0 */
  int32_t Width;     /* +8 */
  int32_t Height;    /* +12 */
  int32_t BitCount;  /* +16 */
  int32_t PixelBytes; /* +20 */
  int32_t RowBytes;  /* +24 */
} DIBDESCRIBE;
#pragma pack(pop)

/* A picture segment from First to Second. */
typedef struct DRAWLINE { DRAWPOINT First; DRAWPOINT Second; } DRAWLINE;

/* Extends the frame (left and top to the minimum, right and bottom to the
   maximum) by the frame sign `number` covers (a number outside 0..255 is
   bounded as a line); without parameters or context by the points. 1; 0
   for null data or frame, a negative count, or a sign that cannot be
   bounded (the frame keeps what was added before the failure). The plain
   form takes MapRsc and Height as null and 0. */
KST_API int imgPrepareBorderEx(const POLYDATAEX* data, int number, const char* parameters,
                               const IMGCONTEXT* context, FRAME* frame);
KST_API int imgPrepareBorder(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                             FRAME* frame);
/* Draws sign `number` (127..255) over the data with DX and DY 0 through
   the screen table (context kind 2 or less, or no device context) or the
   paint control's device table, the context's device context serving a
   paint control that has none for the call: 1; 0 for a null argument or
   another number. */
KST_API int imgPaintImageEx(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context);
KST_API int imgPaintImage(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context);
/* The hit test of sign `number` (128..255): non-zero on a hit; 0 for a
   null argument or another number. */
KST_API int imgTestVisibleEx(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context);
KST_API int imgTestVisible(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context);
/* The box of a text's first line written into the data (one part of five
   points); 1, or 0 for a null argument or no box. */
KST_API int imgGetTitleBorder(POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context);
/* A screen-sized 32-bit picture without bits: 1, or 0 for a null record. */
KST_API int imgGetDibDescribe(DIBDESCRIBE* describe);
/* The document's drawing picture, made first when it does not exist: 1, or
   0 for a null argument or a picture that cannot be made. */
KST_API int imgGetDibDescribeEx(HMAP hMap, DIBDESCRIBE* describe);
/* The object's semantics record; null for a null handle. */
KST_API char* imgGetSemanticRecord(HOBJ info);
/* The classifier key of the object's kind (internal code 16 or more, a
   classifier open); null otherwise. */
KST_API const char* imgGetObjectKey(HOBJ info);
/* A palette index (0xF0nnnnnn) as the context paint control's screen
   colour; any other colour, or a context without paint control, as it is. */
KST_API COLORREF imgGetTrueColorByColor(const IMGCONTEXT* context, COLORREF colour);
/* The pixel the line rasteriser reaches after count steps from the
   segment's start (the start for count below 1 or a null segment). */
KST_API DRAWPOINT imgFindPointOnLine(const DRAWLINE* line, int32_t count);

KST_END_DECLS

#endif
