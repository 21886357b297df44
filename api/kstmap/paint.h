/* Painting a document, or single objects over its picture, into a device
   context or a window, and printing it. A null or unlisted document paints
   nothing and gives the failure result named at each function. */
#ifndef KSTMAP_PAINT_H
#define KSTMAP_PAINT_H

#include "../kstdefs.h"
#include "polydata.h"
#include "printparm.h"
#include "script.h"
#include "view.h"

KST_BEGIN_DECLS

/* A geometry of the caller's, drawn with a caller's sign: the points of
   all parts one after another (in the coordinate kind of the call), the
   point count of each part and, for the text signs 142 and 152, a chain of
   text records, one per part: a 32-bit length of the whole record (the
   length field included) and the part's 8-bit text; a record shorter than
   4 bytes ends the chain. */
typedef struct PLACEDATA {
  DOUBLEPOINT* Points;
  int32_t* PolyCounts;
  int32_t Count;
  int32_t Reserve;
  char* Texts;
} PLACEDATA;

#ifdef __cplusplus
static_assert(sizeof(PLACEDATA) == 32, "PLACEDATA");
#endif

/* Erase mode: -2 paints over what the target already shows, any other
   value fills the background first. Alpha: non-zero draws the texts with
   alpha 255 for the call (a picture kept for later composition keeps them
   opaque). Painting results: 1 done, 0 failed, -1 stopped by the host's
   stop callback. */

/* The document into the rectangle (picture pixels) of the device context,
   the context's viewport origin moved by the rectangle's corner for the
   call. */
KST_API void mapPaint(HMAP hMap, HDC dc, int erase, RECT* rect);
/* The document without moving the origin (a null device context leaves
   the picture in the document's own picture memory); afterwards message
   0x591 goes to the document's event window when its event mask asks for
   it. The painter's result; 0 for a null document or rectangle. */
KST_API int mapPaint95(HMAP hMap, HDC dc, int erase, RECT* rect);
KST_API int mapPaint95Ex(HMAP hMap, HDC dc, int erase, RECT* rect, int alpha);
/* As mapPaint95, then the objects of the selection marked in the colour;
   without a selection, the objects found by the document's search when
   its total-select flag is set. */
KST_API void mapPaint95AndSelect(HMAP hMap, HDC dc, int erase, RECT* rect, HSELECT select, COLORREF colour);
KST_API void mapPaint95AndSelectEx(HMAP hMap, HDC dc, int erase, RECT* rect, HSELECT select, COLORREF colour,
                                   int alpha);
/* Marks only the objects of the selection, in the colour (0xFFFFFFFF:
   their own signs inverted). */
KST_API void mapPaintSelect95(HMAP hMap, HDC dc, RECT* rect, HSELECT select, COLORREF colour);
/* The plane frame fitted into width x height pixels at (0, 0) of the
   device context; the view scale is given back afterwards. The painter's
   result; 0 for a width or height below 1. The Select form also marks the
   objects of the selection; the Pro form paints with the given paint
   context (0 when it is null). */
KST_API int mapPaintByFrame(HMAP hMap, HDC dc, int erase, DFRAME* frame, int width, int height);
KST_API int mapPaintByFrameEx(HMAP hMap, HDC dc, int erase, DFRAME* frame, int width, int height, int alpha);
KST_API int mapPaintByFrameSelectEx(HMAP hMap, HDC dc, int erase, DFRAME* frame, int width, int height, int alpha,
                                    HSELECT select);
KST_API int mapPaintByFramePro(HMAP hMap, HDC dc, int erase, DFRAME* frame, int width, int height, int alpha,
                               HSELECT select, HPAINT paint);
/* One object with its own signs over the picture: mapPaintObject fills
   nothing first (erase 1) and moves the viewport origin by the rectangle's
   corner; the Ex form takes the erase mode and, with a non-zero no-clip
   flag, keeps the origin. 1; 0 for a null device context or object. */
KST_API int mapPaintObject(HMAP hMap, HDC dc, RECT* rect, HOBJ info);
KST_API int mapPaintObjectEx(HMAP hMap, HDC dc, RECT* rect, HOBJ info, int erase, int noClip);
/* One object without moving the origin. 1; 0 for a null device context
   or object. */
KST_API int mapPaintObject95(HMAP hMap, HDC dc, RECT* rect, HOBJ info);
KST_API int mapPaintObject95Ex(HMAP hMap, HDC dc, RECT* rect, HOBJ info, int alpha);
/* A map object drawn with a caller's sign (null, or function 255 with a
   colour record: its classifier sign, in that colour unless it is -1; an
   object without a kind by its own graphic description, else a cyan line)
   without moving the origin; a stored object whose frame lies more than 64
   pixels outside the rectangle is skipped. The Offset form shifts it by an
   offset in a coordinate kind (null: none). 1 drawn; 0 when skipped, for a
   null object or one without map or metric. */
KST_API int mapPaintMapObject95(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, HOBJ info);
KST_API int mapPaintMapObject95Ex(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, HOBJ info, int alpha);
KST_API int mapPaintOffsetMapObject95(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, HOBJ info,
                                      DOUBLEPOINT* offset, int kind);
/* A geometry of the caller's drawn with a caller's sign (function 255:
   the classifier sign of an object kind of the main map, the parameters
   being a colour, -1 for the sign's own, and the kind's internal code),
   points in a coordinate kind (2 picture, 3 plane, 4 geodetic, other map
   units) placed relative to the rectangle's corner. mapPaintUserObject
   moves the viewport origin by the rectangle's corner for the call,
   mapPaintUserObject95 does not; the Offset form shifts the geometry by an
   offset given in the same kind (null: none). 1 drawn; 0 for a null argument, a
   geometry that does not fit the view's point buffer, a text sign without
   its texts or a geodetic point that cannot be converted. */
KST_API int mapPaintUserObject(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, PLACEDATA* place, int kind);
KST_API int mapPaintUserObject95(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, PLACEDATA* place, int kind);
KST_API int mapPaintOffsetUserObject95(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, PLACEDATA* place,
                                       DOUBLEPOINT* offset, int kind);
/* The document onto a printer or metafile context by the print record:
   its visual type, colour model and print scale hold for the call only.
   Nothing for a null device context or record. */
KST_API void mapPrint(HMAP hMap, HDC dc, RECT* rect, PRINTPARM* parm);

/* The whole document through a host's drawing callbacks, at the host's
   resolutions in points per metre: slot 0 receives the picture size, slot
   1 the progress (an answer of 0 stops; the result is still 1). The Pro
   form takes the host's parameter (passed to every callback) and a paint
   context (0: the document's own). 1 painted; 0 for a null document or
   table, or when the picture cannot be set up. */
KST_API int mapPaintToScript(HMAP hMap, double horizontal, double vertical, SCRIPTTABLEEX* table);
KST_API int mapPaintToScriptEx(HMAP hMap, double horizontal, double vertical, SCRIPTTABLEEX* table);
KST_API int mapPaintToScriptPro(HMAP hMap, double horizontal, double vertical, SCRIPTTABLEPRO* table, void* parm,
                                HPAINT paint);

/* Painting into a host's window (its device context given with
   kstSetWindowDC): the client area shows the document with the point (of
   the coordinate kind) at its top-left corner. Nothing, or 0, without the
   window's device context, for a null point or a geodetic point that
   cannot be converted (the user-object forms then put the picture's origin
   at the corner and paint). mapView paints the document (and sends 0x591 as
   mapPaint95 does); mapViewEx paints the rectangle with the viewport
   origin set to `origin` when it is given; mapViewSelect marks the
   objects of the selection; the others paint as mapPaintObject,
   mapPaintMapObject95, mapPaintUserObject95 and their Offset forms do. */
KST_API void mapView(HMAP hMap, HWND window, int erase, DOUBLEPOINT* point, int kind);
KST_API void mapViewEx(HMAP hMap, HWND window, int erase, RECT* rect, POINT* origin);
KST_API void mapViewSelect(HMAP hMap, HWND window, DOUBLEPOINT* point, HSELECT select, COLORREF colour, int kind);
KST_API int mapViewObject(HMAP hMap, HWND window, DOUBLEPOINT* point, HOBJ info, int kind);
KST_API int mapViewMapObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, HOBJ info, int kind);
KST_API int mapViewOffsetMapObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, HOBJ info,
                                   DOUBLEPOINT* offset, int kind);
KST_API int mapViewUserObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                              int kind);
KST_API int mapViewOffsetUserObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                                    DOUBLEPOINT* offset, int kind);

KST_END_DECLS

#endif /* KSTMAP_PAINT_H */
