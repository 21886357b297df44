// Exported painting of a document into a host's window.
#include "document/kst_doclist.h"
#include "document/kst_docview.h"
#include "kstmap/paint.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::ObjectOf;

namespace {
// A plain cast: a null handle stays null, and ViewSelect then paints nothing.
kst::TMapSelect* SelectOf(HSELECT select) { return reinterpret_cast<kst::TMapSelect*>(select); }
}  // namespace

extern "C" {

// Only the document is tested here, since it is dereferenced; a null point is left to View, which
// returns without painting.
KST_API void mapView(HMAP hMap, HWND window, int erase, DOUBLEPOINT* point, int kind) {
  KST_TRY_VOID(Doc(hMap), kst::View(*Doc(hMap), window, erase, point, kind));
}
// The rectangle is tested here because ViewEx takes it by reference. The origin may be null and
// then leaves the viewport alone.
KST_API void mapViewEx(HMAP hMap, HWND window, int erase, RECT* rect, POINT* origin) {
  KST_TRY_VOID(Doc(hMap) && rect, kst::ViewEx(*Doc(hMap), window, erase, *rect, origin));
}
KST_API void mapViewSelect(HMAP hMap, HWND window, DOUBLEPOINT* point, HSELECT select, COLORREF colour, int kind) {
  KST_TRY_VOID(Doc(hMap), kst::ViewSelect(*Doc(hMap), window, point, SelectOf(select), colour, kind));
}
// A 0 does not tell the causes apart: unknown document, null point or object, no device context,
// or a point that cannot be converted.
KST_API int mapViewObject(HMAP hMap, HWND window, DOUBLEPOINT* point, HOBJ info, int kind) {
  return KST_TRY(0, Doc(hMap), kst::ViewObject(*Doc(hMap), window, point, ObjectOf(info), kind));
}
KST_API int mapViewMapObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, HOBJ info, int kind) {
  return KST_TRY(0, Doc(hMap), kst::ViewMapObject(*Doc(hMap), window, point, parm, ObjectOf(info), kind));
}
// The offset is required: a null one gives 0, not a painting without shift.
KST_API int mapViewOffsetMapObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, HOBJ info,
                                   DOUBLEPOINT* offset, int kind) {
  return KST_TRY(0, Doc(hMap),
                 kst::ViewOffsetMapObject(*Doc(hMap), window, point, parm, ObjectOf(info), offset, kind));
}
// The host cannot name a map here, so ViewUserObject gets its default null map. The same holds for
// the offset form below.
KST_API int mapViewUserObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                              int kind) {
  return KST_TRY(0, Doc(hMap), kst::ViewUserObject(*Doc(hMap), window, point, parm, place, kind));
}
KST_API int mapViewOffsetUserObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                                    DOUBLEPOINT* offset, int kind) {
  return KST_TRY(0, Doc(hMap), kst::ViewOffsetUserObject(*Doc(hMap), window, point, parm, place, offset, kind));
}

}  // extern "C"
