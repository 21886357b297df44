/* Painting a document straight into files: BMP of 8 or 32 bits per pixel
   (the document, with its selection marked, or one object; a large BMP in
   strips; a device context's rectangle; a 32-bit BMP read back into a
   bitmap), PNG with or without alpha, and enhanced metafiles at a given
   scale. Rectangles are in picture pixels. The 8-bit forms take names in
   the ANSI code page (at most 1023 characters). A file that cannot be
   completed is removed and the function gives its failure result. */
#ifndef KSTMAP_IMAGEFILES_H
#define KSTMAP_IMAGEFILES_H

#include "../kstdefs.h"
#include "paint.h"
#include "view.h"

KST_BEGIN_DECLS

/* A request for an enhanced metafile (48 bytes): the plane frame to paint
   in metres, the scale denominator (1 or more), the output mode (0..2
   screen painting, 3 or more device painting against the default printer
   when one is set, else the screen), a black one-pixel frame, the fill
   intensity in percent (modes 3, 6 and 15), the intensity-off switch (fill
   intensity -2) and the no-clip flag of device painting. */
typedef struct METAFILEBUILDPARMEX {
  double X1;            /* 0: south edge */
  double Y1;            /* 8: west edge */
  double X2;            /* 16: north edge */
  double Y2;            /* 24: east edge */
  int32_t Scale;        /* 32 */
  int8_t Mode;          /* 36 */
  int8_t Frame;         /* 37 */
  int8_t Intensity;     /* 38 */
  int8_t IntensityOff;  /* 39 */
  int8_t NoClip;        /* 40 */
  int8_t Reserve[7];    /* 41 */
} METAFILEBUILDPARMEX;

/* The older request (24 bytes): the picture's centre in plane metres, its
   size on paper in millimetres, the scale denominator and the mode. */
typedef struct METAFILEBUILDPARM {
  int32_t X;         /* 0 */
  int32_t Y;         /* 4 */
  int32_t Width;     /* 8: mm across (east) */
  int32_t Height;    /* 12: mm upwards (north) */
  int32_t Scale;     /* 16 */
  int8_t Mode;       /* 20 */
  int8_t Reserve[3]; /* 21 */
} METAFILEBUILDPARM;

/* The record sent with message 0x684 after a document was painted into a
   metafile (wParam: the metafile's device context): the picture's
   rectangle in pixels, 8 bytes of 0, 1.0 and the document's real show
   scale. */
typedef struct METAFILEPAINTNOTICE {
  RECT Rect;           /* 0 */
  int8_t Zero[8];      /* 16 */
  double One;          /* 24 */
  double ShowScale;    /* 32 */
} METAFILEPAINTNOTICE;

#ifdef __cplusplus
static_assert(sizeof(METAFILEBUILDPARMEX) == 48, "METAFILEBUILDPARMEX");
static_assert(sizeof(METAFILEBUILDPARM) == 24, "METAFILEBUILDPARM");
static_assert(sizeof(METAFILEPAINTNOTICE) == 40, "METAFILEPAINTNOTICE");
static_assert(offsetof(METAFILEBUILDPARMEX, NoClip) == 40, "METAFILEBUILDPARMEX.NoClip");
#endif

/* BMP files of 8 or 32 bits (bits): the rectangle from its top-left, its
   width rounded up to 8 pixels, at most the screen size (the rest is not
   painted). 1; 0 for a null argument, an empty rectangle, another depth or
   a file that cannot be written. */
KST_API int mapPaintMapToBMP(HMAP hMap, RECT* rect, const char* name, int bits);
KST_API int mapPaintMapToBMPUn(HMAP hMap, RECT* rect, const WCHAR* name, int bits);
KST_API int mapPaintMapAndSelectToBMP(HMAP hMap, RECT* rect, HSELECT select, COLORREF colour, const char* name,
                                      int bits);
KST_API int mapPaintMapAndSelectToBMPUn(HMAP hMap, RECT* rect, HSELECT select, COLORREF colour, const WCHAR* name,
                                        int bits);
KST_API int mapPaintObjectToBMP(HMAP hMap, RECT* rect, HOBJ info, const char* name, int bits);
KST_API int mapPaintObjectToBMPUn(HMAP hMap, RECT* rect, HOBJ info, const WCHAR* name, int bits);
KST_API int mapPaintMapAndObjectToBMP(HMAP hMap, RECT* rect, HOBJ info, COLORREF colour, const char* name,
                                      int bits);
KST_API int mapPaintMapAndObjectToBMPUn(HMAP hMap, RECT* rect, HOBJ info, COLORREF colour, const WCHAR* name,
                                        int bits);
/* The whole rectangle (width rounded up to 8 pixels) painted in strips of
   at most 4 MB from the bottom up; bits 8, any other value 32. 1; 0 on
   failure. */
KST_API int mapPaintMapToBigBMP(HMAP hMap, RECT* rect, const char* name, int bits);
KST_API int mapPaintMapToBigBMPUn(HMAP hMap, RECT* rect, const WCHAR* name, int bits);
/* The device context's rectangle as a 32-bit BMP (width rounded up to 8
   pixels, light grey beyond the context's picture). 1; 0 on failure. */
KST_API int mapSaveImageToBMP(HDC dc, RECT* rect, const char* name);
KST_API int mapSaveImageToBMPUn(HDC dc, RECT* rect, const WCHAR* name);
/* A 32-bit BMP file as a 32-bit bitmap, its size into rect (0, 0, width,
   height) when given; null for other depths and malformed files. */
KST_API HBITMAP mapLoadFromBMP(RECT* rect, const char* name);
KST_API HBITMAP mapLoadFromBMPUn(RECT* rect, const WCHAR* name);

/* PNG files (whatever the name's extension) of the rectangle's size:
   alpha kept as painted when set (unpainted pixels transparent), else
   every pixel opaque. With both parameters and object, the object is drawn
   over the document. 1 saved; 0 on failure (60001 with the file name when
   the pictures cannot be made); -1 without any image encoder. The frame
   form paints the plane frame into width x height pixels with alpha; the
   object form draws only the object. */
KST_API int mapPaint95ToFile(HMAP hMap, const char* name, int erase, RECT* rect, int alpha, PAINTPARM* parm,
                             HOBJ info);
KST_API int mapPaint95ToFileUn(HMAP hMap, const WCHAR* name, int erase, RECT* rect, int alpha, PAINTPARM* parm,
                               HOBJ info);
KST_API int mapPaint95AndSelectToFile(HMAP hMap, const char* name, int erase, RECT* rect, HSELECT select,
                                      COLORREF colour, int alpha, PAINTPARM* parm, HOBJ info);
KST_API int mapPaint95AndSelectToFileUn(HMAP hMap, const WCHAR* name, int erase, RECT* rect, HSELECT select,
                                        COLORREF colour, int alpha, PAINTPARM* parm, HOBJ info);
KST_API int mapPaintByFrameToFile(HMAP hMap, const char* name, int erase, DFRAME* frame, int width, int height);
KST_API int mapPaintByFrameToFileUn(HMAP hMap, const WCHAR* name, int erase, DFRAME* frame, int width,
                                    int height);
KST_API int mapPaintMapObject95ToFile(HMAP hMap, const char* name, RECT* rect, PAINTPARM* parm, HOBJ info,
                                      int alpha);
KST_API int mapPaintMapObject95ToFileUn(HMAP hMap, const WCHAR* name, RECT* rect, PAINTPARM* parm, HOBJ info,
                                        int alpha);

/* An enhanced metafile of the request's frame at its scale: 1 written; 0
   for a null argument, a scale below 1 (no file) or a metafile that cannot
   be written. The notice window (mapSetHandleForMessage) receives 0x684
   with the metafile's context and a METAFILEPAINTNOTICE before the frame
   is drawn and the file closed. */
KST_API int mapPaintToEmfExUn(HMAP hMap, const WCHAR* name, METAFILEBUILDPARMEX* parm);
KST_API int mapPaintToEmfEx(HMAP hMap, const char* name, METAFILEBUILDPARMEX* parm);
KST_API int mapPaintToEmfUn(HMAP hMap, const WCHAR* name, METAFILEBUILDPARM* parm);
KST_API int mapPaintToEmf(HMAP hMap, const char* name, METAFILEBUILDPARM* parm);

KST_END_DECLS

#endif /* KSTMAP_IMAGEFILES_H */
