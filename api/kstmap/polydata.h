/* The picture polygon handed to the sign primitives: picture points of the
   parts of one object, their counts, their label texts and the object's
   picture frame, scale and first-segment direction. */
#ifndef KSTMAP_POLYDATA_H
#define KSTMAP_POLYDATA_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* A picture point: X the column (to the right), Y the row (downwards), in
   picture pixels. */
typedef struct DRAWPOINT { int32_t X; int32_t Y; } DRAWPOINT;

/* Bits of POLYDATAEX.Flags. */
#define POLYDATA_TEXTLENGTH   0x02 /* each text pointer is preceded by a byte with its length */
#define POLYDATA_UNICODE      0x04 /* texts are UTF-16 */
#define POLYDATA_FIXEDCOLOR   0x08 /* the sign-colour semantic must not recolour the sign */
#define POLYDATA_SCALELEVEL   0x10 /* the map's scaling-to-level flag is on */
#define POLYDATA_TENTHS       0x20 /* a text object built in tenths of a pixel */
#define POLYDATA_MULTIPOLYGON 0x40 /* a multipolygon block follows the part counts */
#define POLYDATA_LINEDRAWN    0x80 /* within a device compound sign, a line element was drawn */

/* The object in picture coordinates, handed to every sign primitive; part
   of the plug-in interface, so its layout is fixed (88 bytes). */
typedef struct POLYDATAEX {
  DRAWPOINT* Points;     /* +0  points of all parts, one part after another */
  int32_t* PolyCounts;   /* +8  point count of each part, Count entries */
  char** Texts;          /* +16 one text per part (UTF-16 with POLYDATA_UNICODE), or null */
  void* Semantic;        /* +24 semantics of the object when its sign depends on them, or null */
  int32_t Count;         /* +32 number of parts */
  int16_t IsMetric;      /* +36 1 when built from the object's own metric */
  uint8_t Flags;         /* +38 POLYDATA_... bits */
  uint8_t Reserve;       /* +39 0 */
  FRAME Border;          /* +40 picture frame: left, top, right, bottom */
  double ShowScale;      /* +56 map scale over the horizontal draw factor */
  void* MapRsc;          /* +64 classifier of the object's map (TMapRsc*), or null */
  float Height;          /* +72 height of the first point; -111111.0 when none */
  float DX;              /* +76 sign direction across; with DY 0 too, the first segment's */
  float DY;              /* +80 sign direction downwards */
  int32_t Reserve2;      /* +84 0 */
} POLYDATAEX;

#ifdef __cplusplus
static_assert(sizeof(DRAWPOINT) == 8, "DRAWPOINT");
static_assert(sizeof(POLYDATAEX) == 88, "POLYDATAEX");
static_assert(offsetof(POLYDATAEX, Count) == 32 && offsetof(POLYDATAEX, Flags) == 38 &&
              offsetof(POLYDATAEX, Border) == 40 && offsetof(POLYDATAEX, ShowScale) == 56 &&
              offsetof(POLYDATAEX, Height) == 72 && offsetof(POLYDATAEX, DY) == 80,
              "POLYDATAEX layout");
#endif

/* A caller's drawing description: the sign function number (255: the
   object's own sign, any other a plain line), the raster operation of the
   drawing (6 invert, 13 copy pen) and the function's parameters. */
typedef struct PAINTPARM {
  int32_t Image;
  int32_t Mode;
  char* Parm;
} PAINTPARM;

#ifdef __cplusplus
static_assert(sizeof(PAINTPARM) == 16, "PAINTPARM");
#endif

KST_END_DECLS

#endif
