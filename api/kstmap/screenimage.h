/* Screen images: off-screen pictures of two layers that a host keeps for
   a window, the map layer holding a painted map and the objects layer, a
   copy of it on which objects, lines, texts and bitmaps are drawn.
   Clearing the objects layer shows the map layer again; scrolling moves
   both layers' pixels. At most 256 images are open; a handle is the slot
   number OR 0x78900 (the slot is its low byte). Sizes 1..16,000 x
   1..8,000 pixels. Markers and user lines are drawn straight into a
   host's window. Points of images are their pixels. */
#ifndef KSTMAP_SCREENIMAGE_H
#define KSTMAP_SCREENIMAGE_H

#include "../kstdefs.h"
#include "paint.h"
#include "polydata.h"

KST_BEGIN_DECLS

typedef intptr_t HIMAGE;

/* An image of the window's client size (remembered for
   mapChangeImageSize) or of the given size: its handle, 0 on failure
   (60001 "HDC-SCREEN", "HDC-MAPSCREEN" or "MAP-SECTION" for resources). */
KST_API HIMAGE mapCreateImage(HWND window);
KST_API HIMAGE mapCreateImageEx(int width, int height);
KST_API void mapCloseImage(HIMAGE image);
/* The map layer's device context; the objects layer's, made on first use.
   Null for 0 or a closed image. */
KST_API HDC mapGetImageDC(HIMAGE image);
KST_API HDC mapGetImageObjectDC(HIMAGE image);
/* The image (its objects layer when there is one) copied onto the device
   context or window: the area is x, y, width, height (null: the whole
   image). With an offset the copy is shifted by it and the adjusted area
   written back. 1; 0 for a closed image or no device context. */
KST_API int mapViewImage(HIMAGE image, HDC dc, RECT* area);
KST_API int mapViewImageEx(HIMAGE image, HWND window, RECT* area);
KST_API int mapViewImageExOffset(HIMAGE image, HWND window, RECT* area, POINT* offset);
/* The objects layer becomes the map layer shifted by the offset, the
   uncovered pixels white. 1; 0 without objects layer or offset. */
KST_API int mapViewImageOffset(HIMAGE image, POINT* offset);
/* A new size: the remembered window's client size (the picture dropped),
   or the given one (with drop 0 the common part kept). 1, also for the
   current size; 0 when the new size cannot be made (the image stays). */
KST_API int mapChangeImageSize(HIMAGE image);
KST_API int mapChangeImageSizeEx(HIMAGE image, int drop, int width, int height);
/* Moves the position by (dx, dy) and the pixels the other way (the Ex form
   only the map layer's with mapOnly); the uncovered strips keep their
   pixels. 1; 0 for a closed image or a shift beyond its size. */
KST_API int mapScrollImage(HIMAGE image, int dx, int dy);
KST_API int mapScrollImageEx(HIMAGE image, int dx, int dy, int mapOnly);
/* The document's picture rectangle painted into the map layer (and into
   the objects layer unless mapOnly) at the offset (null: 0, 0; negative
   parts are set to 0 in the caller's point); the image's position becomes
   the rectangle's corner less the offset. 1; 0 on refusal. */
KST_API int mapDrawImageMap(HIMAGE image, HMAP hMap, RECT* rect, POINT* offset);
KST_API int mapDrawImageMapEx(HIMAGE image, HMAP hMap, RECT* rect, POINT* offset, int mapOnly);
/* The map repainted under the object's frame (the whole image without an
   object): 0 when the object lies beyond the image. */
KST_API int mapReDrawImageMapExUnderObject(HIMAGE image, HMAP hMap, HOBJ info, int mapOnly);
/* Objects and caller geometries drawn onto the objects layer over the
   image's part of the picture (as mapPaintMapObject95, the offset forms in
   plane metres when given and not 0, else pixels). The painter's result;
   0 for a closed image or null document or object. */
KST_API int mapDrawImageMapObject(HIMAGE image, HMAP hMap, PAINTPARM* parm, HOBJ info);
KST_API int mapDrawImageOffsetMapObject(HIMAGE image, HMAP hMap, DOUBLEPOINT* offset, PAINTPARM* parm, HOBJ info);
KST_API int mapDrawImageUserObject(HIMAGE image, HMAP hMap, PAINTPARM* parm, PLACEDATA* place, int kind);
KST_API int mapDrawImageOffsetUserObject(HIMAGE image, HMAP hMap, DOUBLEPOINT* offset, PAINTPARM* parm,
                                         PLACEDATA* place, int kind);
/* A line through the points (image pixels) with the sign 127..255 (any
   other number: 128) and its parameters (null: black, 0.25 mm) on the
   objects layer. The painter's result; 0 on refusal. */
KST_API int mapDrawImageGraphics(HIMAGE image, HMAP hMap, DRAWPOINT* points, int count, int sign, char* parm);
/* A text along the points: height in micrometres, colour, and the text
   record's value at offset 20 (24 when negative). */
KST_API int mapDrawImageText(HIMAGE image, HMAP hMap, DRAWPOINT* points, int count, const char* text, int height,
                             COLORREF colour, int eighth);
KST_API int mapDrawImageTextUn(HIMAGE image, HMAP hMap, DRAWPOINT* points, int count, const WCHAR* text,
                               int height, COLORREF colour, int eighth);
/* A BMP image in memory (its file size field bounds what is read) centred
   on the point of the objects layer; 8-bit pixels whose colour-table entry
   equals the transparent colour are left out. 1 (or the pixel copy's
   result for other depths); 0 for an image that is not "BM", is cut, has
   sizes of 0 or less, or lies wholly outside. */
KST_API int mapDrawImageBitMap(HIMAGE image, HMAP hMap, DRAWPOINT* centre, const char* bitmap,
                               COLORREF transparent);
/* The map layer copied back into the objects layer: all of it, or the
   rectangle's part. */
KST_API void mapClearImageObjects(HIMAGE image, RECT* rect);

/* A cross with an open centre at (x, y), size 16 (the Ex form: the size
   given, picture pixels), drawn inverted into the window whose top-left
   shows the view point; thickness 1..5 in quarter millimetres (thickness 1
   thickens the outer halves by a pixel). Drawing it twice restores the
   window. The points of mapViewMarker are of the kind (2 picture, 3 plane,
   4 geodetic, others map units). */
KST_API void mapViewMarker(HMAP hMap, HWND window, DOUBLEPOINT* view, int thick, double x, double y, int kind);
KST_API void mapViewMarkerEx(HMAP hMap, HWND window, POINT* view, int thick, int size, int x, int y);
/* One line of two points of the kind with the caller's sign. */
KST_API void mapViewUserLine(HMAP hMap, HWND window, DOUBLEPOINT* view, PAINTPARM* parm, DOUBLEPOINT* first,
                             DOUBLEPOINT* second, int kind);

KST_END_DECLS

#endif /* KSTMAP_SCREENIMAGE_H */
