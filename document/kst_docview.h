// Painting into a host's window at a point of the document: the window's
// device context and client area, the picture rectangle whose corner
// shows the point (coordinate kinds as for single objects: 2 picture, 3
// plane, 4 geodetic, other map units), then one of the paintings of the
// document. Each gives 0 (or nothing) without the window's device context,
// for the null arguments named, or (but the caller geometries) when a
// geodetic point cannot be converted.
#ifndef KST_DOCUMENT_DOCVIEW_H
#define KST_DOCUMENT_DOCVIEW_H

#include "document/kst_kestrum.h"
#include "kstmap/paint.h"

namespace kst {

// The whole document, then the paint notice as Paint95 sends it.
void View(TKestrum& doc, HWND window, int erase, const DOUBLEPOINT* point, int kind);
// The rectangle as it is, the viewport origin set to `origin` when given.
void ViewEx(TKestrum& doc, HWND window, int erase, RECT& rect, const POINT* origin);
void ViewSelect(TKestrum& doc, HWND window, const DOUBLEPOINT* point, TMapSelect* select, uint32_t colour,
                int kind);
// The objects of the total search marked in the colour: the marking's
// result, 0 without the window's device context or the point.
int TotalViewSelect(TKestrum& doc, HWND window, const DOUBLEPOINT* point, uint32_t colour, int kind);
// 1 when an object was given and painted.
int ViewObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, TObjectInfo* object, int kind);
int ViewMapObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, PAINTPARM* parm, TObjectInfo* object,
                  int kind);
int ViewOffsetMapObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, PAINTPARM* parm,
                        TObjectInfo* object, const DOUBLEPOINT* offset, int kind);
// Caller geometries (the map, may be null, as PaintUserObject takes it)
// need geodetic support for kind 4; a geodetic point the translator cannot
// convert puts the picture's origin at the window's corner.
int ViewUserObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                   int kind, TMap* map = nullptr);
int ViewOffsetUserObject(TKestrum& doc, HWND window, const DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                         const DOUBLEPOINT* offset, int kind, TMap* map = nullptr);

}  // namespace kst

#endif
