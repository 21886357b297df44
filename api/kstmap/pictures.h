/* Painting a document into memory the host owns or into bitmaps the
   library makes: a host's image record tile by tile, a host's DIB of 1, 8,
   16, 24 or 32 bits, 32-bit rows, a 256-colour byte buffer, one object
   over a host's 32-bit pixels, and 32-bit or 8-bit bitmaps. Rectangles are
   in picture pixels. A null or unlisted document paints nothing and gives
   the failure result named at each function. */
#ifndef KSTMAP_PICTURES_H
#define KSTMAP_PICTURES_H

#include "../kstdefs.h"
#include "paint.h"
#include "script.h"
#include "view.h"

KST_BEGIN_DECLS

/* The rectangle painted in tiles of the document's picture memory (bands
   of its height, tiles of its width) and copied into the image with the
   rectangle's top-left at column x, row y; the view lock is taken for
   each tile. 1; 0 for a null argument, an empty rectangle, no picture
   memory, a lock that cannot be taken, or a tile the image cannot take
   (a depth below 8 or one that is not copied: 0 after the first tile). The
   Select form marks the selection in the colour. */
KST_API int mapPaintToXImage(HMAP hMap, XIMAGEDESC* image, int x, int y, RECT* rect);
KST_API int mapPaintAndSelectToXImage(HMAP hMap, XIMAGEDESC* image, int x, int y, RECT* rect, HSELECT select,
                                      COLORREF colour);
/* The plane frame fitted into width x height pixels and copied into the
   image; the painter's result, 0 for a null document, image or frame. The
   Pro form takes the erase mode (-2: the image is copied in first and
   painted over) and a paint context (0: the document's). */
KST_API int mapPaintByFrameToXImage(HMAP hMap, XIMAGEDESC* image, DFRAME* frame, int width, int height, int alpha);
KST_API int mapPaintByFrameSelectToXImage(HMAP hMap, XIMAGEDESC* image, DFRAME* frame, int width, int height,
                                          int alpha, HSELECT select);
KST_API int mapPaintByFrameToXImagePro(HMAP hMap, XIMAGEDESC* image, int erase, DFRAME* frame, int width,
                                       int height, int alpha, HSELECT select, HPAINT paint);
/* The paint context's picture memory into the image, for the image's own
   width and height: 1; 0 for a null argument, a context bound to no
   document or an image of a depth that is not copied. */
KST_API int mapCopyPaintControlToXImage(HPAINT paint, XIMAGEDESC* image);

/* The rectangle into a host's bottom-up DIB (rows biSizeImage / biHeight
   bytes apart): 1, 8 (the palette after the header), 16 (5-5-5), 24 or 32
   bits (biClrImportant 0xFFFFFFFF: text coverage in the fourth byte). 1;
   0 for a null argument, sizes of 0 or less, another depth or a
   biSizeImage below biHeight aligned rows. */
KST_API int mapPaintToDib(HMAP hMap, BITMAPINFOHEADER* header, char* bits, RECT* rect);
/* The rectangle into 32-bit rows whose top row is at bits and the next
   one `step` bytes lower in memory: 1; 0 for a null argument or when
   painting failed. */
KST_API int mapPaintToDib32(HMAP hMap, char* bits, int step, int height, RECT* rect);
/* A byte a pixel (the palette's index) in rows top-down without filler of
   min(width, rectangle width) bytes; the 256 entries of the palette are
   written. 1; 0 for a null argument or sizes of 0 or less. */
KST_API int mapPaintToImage(HMAP hMap, RGBQUAD* palette, char* bits, int width, int height, RECT* rect);
/* Not provided: always 0. */
KST_API int mapPaintObjectToImage(HMAP hMap, RGBQUAD* palette, char* bits, int width, int height, RECT* rect,
                                  HOBJ info);
/* One object drawn over a host's bottom-up 32-bit pixels of width x
   height (nothing is cleared first), the rectangle cut to the buffer from
   its top-left; the sign of the parameters as mapPaintMapObject95 takes
   it. 1; 0 for null pixels or object, a width below 32, a height of 0 or
   less or an empty rectangle. */
KST_API int mapPaintMapObjectToDib(HMAP hMap, char* bits, int width, int height, RECT* rect, PAINTPARM* parm,
                                   HOBJ info);

/* A 32-bit bottom-up bitmap of width x height; its pixels' address goes
   to *bits when given. Null on failure (mapCreateBitmap: also for a width
   or height below 1). */
KST_API HBITMAP imgCreateBitmap(HDC dc, int width, int height, void** bits);
KST_API HBITMAP mapCreateBitmap(HDC dc, int width, int height, void** bits);
KST_API HBITMAP mapCreateBitmapEx(int width, int height);
KST_API void mapCloseBitmap(HBITMAP bitmap);
/* The document into a 32-bit bitmap through a memory device context (the
   total-seek selection marked in 0x9020F0 when that mode is on): 1; 0 for
   a null argument or a bitmap that is not one. */
KST_API int mapPaintToBitmap(HMAP hMap, HBITMAP bitmap, int erase, RECT* rect);
/* An 8-bit bitmap of the rectangle (width rounded up to 8 pixels, at most
   the screen size) with the document's palette as its colour table: the
   document with the selection marked, one object, or the document with
   the object marked in the colour. Null on failure; free it with
   mapCloseBitmap. */
KST_API HBITMAP mapPaintMapAndSelectToBitmap(HMAP hMap, RECT* rect, HSELECT select, COLORREF colour);
KST_API HBITMAP mapPaintObjectToBitmap(HMAP hMap, RECT* rect, HOBJ info);
KST_API HBITMAP mapPaintMapAndObjectToBitmap(HMAP hMap, RECT* rect, HOBJ info, COLORREF colour);
/* The document's 256-colour palette into 256 entries: the number of
   entries before the colour cube when that is 1..256, else 256; 0 for a
   null argument. */
KST_API int mapGetBitmapPalette(HMAP hMap, RGBQUAD* palette);

KST_END_DECLS

#endif /* KSTMAP_PICTURES_H */
