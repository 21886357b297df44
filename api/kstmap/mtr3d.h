/* The 3D view of a document's relief: a block picture in parallel
   projection of its height matrices (and the layer and point matrices
   where they cover other ground), seen from an azimuth and an elevation.
   A view is made for a document and a picture size, asked for pictures
   with a view record and freed by its owner. */
#ifndef KSTMAP_MTR3D_H
#define KSTMAP_MTR3D_H

#include "../kstdefs.h"

/* A 3D view (TMtr3D). */
typedef intptr_t HMTR3D;

#pragma pack(push, 1)
/* The short request: centre and observer in plane metres (X north, Y
   east); azimuth and elevation follow from the observer. */
typedef struct MTR3DVIEW {
  double CenterX;
  double CenterY;
  double ObserverX;
  double ObserverY;
  double ObserverHeight; /* metres above the centre point */
  int32_t Scale;         /* scale denominator of the top view */
  int8_t PaletteStyle;   /* relief palette style */
  int8_t Grid;           /* non-zero: coordinate grid */
  uint8_t GridStep;      /* grid spacing, pixels */
  uint8_t ReliefHeight;  /* pixels of the full height range at elevation 0 */
} MTR3DVIEW;

/* The full request. */
typedef struct MTR3DVIEWEX {
  double CenterX;
  double CenterY;
  uint8_t Reserve16[32];
  int32_t Scale;
  int32_t ReliefHeight;  /* below 2 counts as 2 */
  int32_t GridStep;      /* below 2 counts as 2 */
  int32_t Flags;         /* bit 0: the near wedge is cut away */
  int16_t Elevation;     /* whole degrees */
  int16_t Azimuth;       /* whole degrees */
  int8_t PaletteStyle;
  int8_t Grid;
  int8_t ShowShadow;
  int8_t LayerScale;     /* the layer view's labelled scale */
  int8_t ColorByHeight;
  int8_t ShowMap;
  int8_t ShowRasters;
  int8_t Reserve75;
  int8_t ShowMtq;
  int8_t Rebuild;        /* non-zero: the top view is built anew */
  uint8_t Reserve78[42];
  int32_t Width;         /* picture size, pixels */
  int32_t Height;
  char MatrixName[256];  /* zero-terminated; not empty: only this height matrix */
} MTR3DVIEWEX;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(MTR3DVIEW) == 48, "MTR3DVIEW");
static_assert(offsetof(MTR3DVIEW, Scale) == 40, "MTR3DVIEW scale");
static_assert(offsetof(MTR3DVIEW, ReliefHeight) == 47, "MTR3DVIEW relief height");
static_assert(sizeof(MTR3DVIEWEX) == 384, "MTR3DVIEWEX");
static_assert(offsetof(MTR3DVIEWEX, Scale) == 48, "MTR3DVIEWEX scale");
static_assert(offsetof(MTR3DVIEWEX, Elevation) == 64, "MTR3DVIEWEX elevation");
static_assert(offsetof(MTR3DVIEWEX, PaletteStyle) == 68, "MTR3DVIEWEX palette style");
static_assert(offsetof(MTR3DVIEWEX, ShowMtq) == 76, "MTR3DVIEWEX quality matrices");
static_assert(offsetof(MTR3DVIEWEX, Width) == 120, "MTR3DVIEWEX width");
static_assert(offsetof(MTR3DVIEWEX, MatrixName) == 128, "MTR3DVIEWEX matrix name");
#endif

KST_BEGIN_DECLS

/* A 3D view of the document with a picture of width x height pixels (the
   width rounded up to a multiple of 32). 0 for a null document, a size
   below 1 or a picture that cannot be made. */
KST_API HMTR3D mapOpenMtr3D(HMAP hMap, long width, long height);
/* Frees the view; nothing for 0. */
KST_API void mapCloseMtr3D(HMTR3D view);
/* Builds the picture for the request and returns it (the view owns it);
   0 for a null view or request, or when the picture cannot be made. The
   full request's MatrixName is read up to its last byte at most. */
KST_API HBITMAP mapBuildMtr3D(HMTR3D view, MTR3DVIEW* parm);
KST_API HBITMAP mapBuildMtr3Dx(HMTR3D view, MTR3DVIEWEX* parm);
/* Builds the picture and copies it to the context at (0, 0); nothing when
   any argument is null. The full form sets the last byte of MatrixName
   to 0. */
KST_API void mapPaintMtr3D(HMTR3D view, HDC hdc, MTR3DVIEW* parm);
KST_API void mapPaintMtr3Dx(HMTR3D view, HDC hdc, MTR3DVIEWEX* parm);

KST_END_DECLS

#endif
