// Caller geometries and offsets in picture pixels, for painting single
// objects over a document's picture and for painting into a window at a
// point of the document. Points come in a coordinate kind: 2 picture
// pixels, 3 plane metres, 4 geodetic radians of the document's system, any
// other value map units of the main map.
#ifndef KST_DOCUMENT_USEROBJECT_H
#define KST_DOCUMENT_USEROBJECT_H

#include "document/kst_kestrum.h"
#include "kstmap/paint.h"

namespace kst {

// The offset of the forms that take none.
inline constexpr DOUBLEPOINT kNoOffset{0, 0};

// The plane point of a point of a kind other than 2 (kind 4 through the
// document's translator): false when the translator fails.
bool KindToPlane(TKestrum& doc, int kind, const DOUBLEPOINT& point, DOUBLEPOINT& plane);

// Builds the caller's geometry into the view's point buffer as picture
// points relative to the rectangle's top-left corner, shifted by the offset
// (may be null): kind 2 rounded by adding 0.5 and truncating, the others
// through the plane rounded half away from zero. Parts beyond the buffer's
// room are cut; the text signs 142 and 152 take one text per part from the
// caller's chain, which also ends the parts. The polygon, or null for a
// geometry without parts or points, more parts than the buffer holds, a
// text sign without texts or a geodetic first point of a part that the
// translator cannot convert.
POLYDATAEX* BuildUserObject(TKestrum& doc, const RECT& rect, const PAINTPARM& parm, const PLACEDATA& place,
                            int kind, const POINT* offset);

// The pixel shift of a map object by an offset of a kind: the picture
// vector from the image of the kind's origin to the offset's image (kind
// 2: the values truncated).
POINT MapObjectOffset(TKestrum& doc, const DOUBLEPOINT& offset, int kind);
// The pixel shift of a caller geometry by an offset: kind 2 the values
// truncated; others the offset's picture point less the plane origin's and
// less the rectangle's top-left corner, truncated.
POINT UserObjectOffset(TKestrum& doc, const RECT& rect, const DOUBLEPOINT& offset, int kind);

// One object painted with its own signs over the document's picture:
// with noClip 0 the device context's viewport origin moves by the
// rectangle's top-left corner for the call, else the flag reaches the
// painter's device road. 1, or 0 without a device context or object.
int PaintObject(TKestrum& doc, HDC dc, RECT& rect, TObjectInfo* object, int erase, int noClip);
// The same without moving the origin, texts with alpha 255 while alpha is
// set: 1, or 0 without a device context or object.
int PaintObject95(TKestrum& doc, HDC dc, int erase, RECT& rect, TObjectInfo* object, int alpha);

// A caller's geometry drawn with a caller's sign (the map, may be null,
// gives the classifier, palette and sign scale), shifted by the offset (may
// be null); the device context's viewport origin moves by the rectangle's
// corner for the call when `moveOrigin` is set. The painter's result; 0 for
// a null description or geometry or a geometry BuildUserObject refuses.
int PaintUserObject(TKestrum& doc, HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, int kind, TMap* map,
                    const POINT* offset, bool moveOrigin);
// The same shifted by an offset of the kind (UserObjectOffset): 0 for any
// null pointer.
int PaintOffsetUserObject(TKestrum& doc, HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place,
                          const DOUBLEPOINT* offset, int kind, TMap* map);

// A map object drawn with a caller's sign (null: its classifier sign in its
// own colours, or its own graphic description, or a cyan line), shifted by
// the picture offset (may be null). A stored object whose frame lies more
// than 64 pixels outside the rectangle is skipped. The painter's result; 0
// when the object has no map or metric, is skipped or gives no points.
int PaintMapObject(TKestrum& doc, HDC dc, RECT& rect, TObjectInfo& object, PAINTPARM* parm, const POINT* offset);
// The same with the texts drawn with alpha 255 while alpha is set.
int PaintMapObject95(TKestrum& doc, HDC dc, RECT& rect, PAINTPARM* parm, TObjectInfo* object, int alpha);
// The same shifted by an offset of a kind (MapObjectOffset); 0 for a null
// object or offset.
int PaintOffsetMapObject(TKestrum& doc, HDC dc, RECT& rect, PAINTPARM* parm, TObjectInfo* object,
                         const DOUBLEPOINT* offset, int kind);

// The document through a host's older drawing table: its six callbacks
// copied into a table of the document's own first. The painter's result.
int PaintToScript(TKestrum& doc, double horizontal, double vertical, const SCRIPTTABLEEX& table);

// The picture point at a window's top-left corner for a point of a kind
// (kind 2: plus 0.5 and truncated; others rounded half away from zero
// through the plane): false when a geodetic point cannot be converted.
bool ViewPoint(TKestrum& doc, const DOUBLEPOINT& point, int kind, POINT& picture);
// The picture rectangle a window's client area shows with its top-left
// corner at that point.
RECT ViewRect(const RECT& client, const POINT& point);

}  // namespace kst

#endif
