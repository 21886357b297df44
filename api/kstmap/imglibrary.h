/* Records that cross the image-library plug-in boundary: the drawing
   context handed to a plug-in and to the sign border functions, and the
   object of function 255. Little-endian, 8-byte pointers, layouts fixed. */
#ifndef KSTMAP_IMGLIBRARY_H
#define KSTMAP_IMGLIBRARY_H

#include "../kstdefs.h"
#include "polydata.h"

KST_BEGIN_DECLS

/* The drawing context of one call into a plug-in (88 bytes). */
typedef struct IMGCONTEXT {
  int32_t Length;         /* +0  88 */
  int32_t Kind;           /* +4  1 screen, 3 and above device, 0 hit test */
  HDC Hdc;                /* +8  device context to draw on, or null */
  void* Control;          /* +16 the paint control */
  int32_t PictureWidth;   /* +24 pixels */
  int32_t PictureHeight;  /* +28 pixels */
  float Scale;            /* +32 sign scale */
  int32_t ScaleMethod;    /* +36 */
  double HorFactor;       /* +40 pixels per micrometre across */
  double VerFactor;       /* +48 pixels per micrometre down */
  double TurnSin;         /* +56 */
  double TurnCos;         /* +64 */
  double TurnAngle;       /* +72 radians */
  double ViewScale;       /* +80 */
} IMGCONTEXT;

/* Function 255: the sign of another object kind (16 bytes). */
typedef struct IMGOBJECT {
  int32_t Color;   /* -1 the kind's own colours, else the colour of the whole sign */
  int32_t Incode;  /* internal code of the kind; 0: found by Code and Local */
  int32_t Code;    /* classifier code */
  int32_t Local;   /* localization */
} IMGOBJECT;

/* Caller's colour, brightness, contrast, transparency and size of a sign
   (24 bytes); never stored. */
typedef struct VECTORMIX {
  int32_t Color;         /* replaces the sign's colours; -1 keeps them */
  int32_t Bright;        /* percent, -100..100 */
  int32_t Contrast;      /* percent, -100..100 */
  int32_t Transparency;  /* weight of Color in percent */
  int32_t KeepColor;     /* a colour that is not replaced; -1 none */
  int32_t Size;          /* size of vector signs, percent */
} VECTORMIX;

/* Entries a plug-in exports (C calling convention). `parameters` is the
   image's own parameter list (an IMGDRAW) from the classifier's sign. */
typedef int (*IML_OPEN)(const char* hostLibrary);
typedef void* (*IML_IMAGELIST)(void);
typedef const char* (*IML_IMAGENAME)(int32_t first, int32_t second);
typedef int (*IML_BORDER)(int32_t code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context,
                          FRAME* border);
typedef int (*IML_PAINT)(int32_t code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context);
typedef int (*IML_EXAMPLE)(int32_t code, const char* parameters, const IMGCONTEXT* context);
typedef int (*IML_EXAMPLEEX)(int32_t code, const char* parameters, const IMGCONTEXT* context, HRSC rsc,
                             void* semantics);
typedef int (*IML_TEST)(int32_t code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context);
typedef void (*IML_FREEDATA)(HRSC rsc);
typedef void (*IML_CLOSE)(void);

#ifdef __cplusplus
static_assert(sizeof(IMGCONTEXT) == 88 && offsetof(IMGCONTEXT, HorFactor) == 40 &&
              offsetof(IMGCONTEXT, ViewScale) == 80, "IMGCONTEXT layout");
static_assert(sizeof(IMGOBJECT) == 16, "IMGOBJECT");
static_assert(sizeof(VECTORMIX) == 24, "VECTORMIX");
#endif

KST_END_DECLS

#endif
