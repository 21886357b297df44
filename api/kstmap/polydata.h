/* The picture polygon handed to the sign primitives: picture points of the
   parts of one object, their counts, their label texts and the object's
   picture frame, scale and first-segment direction. */
#ifndef KSTMAP_POLYDATA_H
#define KSTMAP_POLYDATA_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* A picture point: x to the right, y downwards, in pixels. */
typedef struct DRAWPOINT { int32_t x; int32_t y; } DRAWPOINT;

/* Bits of POLYDATAEX.Flags. */
#define POLYDATA_UNICODE      0x04 /* texts are UTF-16 */
#define POLYDATA_TENTHS       0x20 /* coordinates in tenths of a pixel */
#define POLYDATA_MULTIPOLYGON 0x40 /* a multipolygon block follows the part counts */

typedef struct POLYDATAEX {
  DRAWPOINT* Points;     /* +0  points of all parts, relative to the drawing rectangle */
  int32_t* PolyCounts;   /* +8  point count of each part */
  char** Text;           /* +16 one text per part (8-bit or UTF-16 by Flags), or null */
  void* Semantic;        /* +24 semantics of the object, or null */
  int32_t Count;         /* +32 number of parts */
  int16_t Ident;         /* +36 1 for a converted stored metric, 0 otherwise */
  uint8_t Flags;         /* +38 POLYDATA_... bits */
  uint8_t Reserve;       /* +39 */
  RECT Border;           /* +40 picture frame: left, top, right, bottom */
  double ShowScale;      /* +56 map scale over the horizontal draw factor */
  void* MapRsc;          /* +64 classifier of the object (TMapRsc*), or null */
  float Height;          /* +72 height of the first point */
  float DirectX;         /* +76 first segment direction across */
  float DirectY;         /* +80 first segment direction downwards */
} POLYDATAEX;

#ifdef __cplusplus
static_assert(sizeof(DRAWPOINT) == 8, "DRAWPOINT");
static_assert(sizeof(POLYDATAEX) == 88, "POLYDATAEX");
static_assert(offsetof(POLYDATAEX, Count) == 32 && offsetof(POLYDATAEX, Flags) == 38 &&
              offsetof(POLYDATAEX, Border) == 40 && offsetof(POLYDATAEX, ShowScale) == 56 &&
              offsetof(POLYDATAEX, Height) == 72 && offsetof(POLYDATAEX, DirectY) == 80,
              "POLYDATAEX layout");
#endif

KST_END_DECLS

#endif
