/* Surface models (triangulated irregular networks) shown in a document:
   the description record of one model.

   Models are numbered from 1 in the document's surface chain. Frames are
   plane metres (X north, Y east), heights metres. */
#ifndef KSTMAP_TIN_H
#define KSTMAP_TIN_H

#include "../kstdefs.h"
#include "geodesy.h"

#pragma pack(push, 1)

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

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(TINDESCRIBE) == 552, "TINDESCRIBE");
static_assert(offsetof(TINDESCRIBE, X1) == 288, "TINDESCRIBE frame");
static_assert(offsetof(TINDESCRIBE, Register) == 336, "TINDESCRIBE register");
#endif

#endif
