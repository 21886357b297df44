// The document's members for single objects, caller signs and windows:
// each one calls the free function over the document that its C wrapper
// calls too, so a host gets the same picture through either.
#include "document/kst_docview.h"
#include "document/kst_kestrum.h"
#include "document/kst_userobject.h"

namespace kst {

// Forwards drawing calls on the document to free functions in namespace kst, passing *this first
// and returning their result, except in the two void members. Nothing is stored or checked on the
// way; the members differ in the defaults they fill in, in argument order and in whether an object
// or offset comes by reference or by pointer. The kst:: qualifier is needed in each body: without
// it the name would find the member itself, which hides the free function.
int TKestrum::PaintObject95(HDC dc, int erase, RECT& rect, TObjectInfo* object) {
  return kst::PaintObject95(*this, dc, erase, rect, object, 0);
}
int TKestrum::PaintObject95(HDC dc, int erase, RECT& rect, TObjectInfo* object, int alpha) {
  return kst::PaintObject95(*this, dc, erase, rect, object, alpha);
}
int TKestrum::PaintObject95(HDC dc, RECT& rect, TObjectInfo* object) {
  return kst::PaintObject95(*this, dc, 1, rect, object, 0);
}
// The overloads without an erase argument pass 1 for it. The place of rect in the call picks the
// overload, so PaintObject95(dc, rect, object, 128) arrives as erase 1 and alpha 128.
int TKestrum::PaintObject95(HDC dc, RECT& rect, TObjectInfo* object, int alpha) {
  return kst::PaintObject95(*this, dc, 1, rect, object, alpha);
}
int TKestrum::PaintObject(HDC dc, RECT& rect, TObjectInfo* object, int erase, int device) {
  return kst::PaintObject(*this, dc, rect, object, erase, device);
}

int TKestrum::PaintMapObject(HDC dc, RECT& rect, TObjectInfo& object, PAINTPARM* parm, POINT* offset) {
  return kst::PaintMapObject(*this, dc, rect, object, parm, offset);
}
// Passes the address of a reference, so the free function gets an object here; the overload below
// hands on the caller's pointer as it is, null included.
int TKestrum::PaintMapObject95(HDC dc, RECT& rect, TObjectInfo& object, PAINTPARM* parm) {
  return kst::PaintMapObject95(*this, dc, rect, parm, &object, 0);
}
int TKestrum::PaintMapObject95(HDC dc, RECT& rect, PAINTPARM* parm, TObjectInfo* object) {
  return kst::PaintMapObject95(*this, dc, rect, parm, object, 0);
}
int TKestrum::PaintOffsetMapObject(HDC dc, RECT& rect, TObjectInfo& object, PAINTPARM* parm, DOUBLEPOINT* offset,
                                   int kind) {
  return kst::PaintOffsetMapObject(*this, dc, rect, parm, &object, offset, kind);
}
// Ends in the same free function as PaintOffsetMapObject, so equal arguments give the same call.
int TKestrum::PaintOffsetMapObject95(HDC dc, RECT& rect, PAINTPARM* parm, TObjectInfo* object, DOUBLEPOINT* offset,
                                     int kind) {
  return kst::PaintOffsetMapObject(*this, dc, rect, parm, object, offset, kind);
}

int TKestrum::PaintUserObject(HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, int kind, TMap* map,
                              POINT* offset) {
  return kst::PaintUserObject(*this, dc, rect, parm, place, kind, map, offset, false);
}
// Leaving out the offset differs from passing a null one: this form ends with true, the form with
// an offset ends with false. A null offset there makes the same call as PaintUserObject95.
int TKestrum::PaintUserObject(HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, int kind, TMap* map) {
  return kst::PaintUserObject(*this, dc, rect, parm, place, kind, map, nullptr, true);
}
int TKestrum::PaintUserObject95(HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, int kind, TMap* map) {
  return kst::PaintUserObject(*this, dc, rect, parm, place, kind, map, nullptr, false);
}
int TKestrum::PaintOffsetUserObject95(HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, DOUBLEPOINT* offset,
                                      int kind, TMap* map) {
  return kst::PaintOffsetUserObject(*this, dc, rect, parm, place, offset, kind, map);
}

// The free function takes erase before point, the reverse of the order here.
void TKestrum::View(HWND window, DOUBLEPOINT* point, int erase, int kind) {
  kst::View(*this, window, erase, point, kind);
}
void TKestrum::ViewSelect(HWND window, DOUBLEPOINT* point, TMapSelect* select, uint32_t colour, int kind) {
  kst::ViewSelect(*this, window, point, select, colour, kind);
}
int TKestrum::ViewObject(HWND window, DOUBLEPOINT* point, TObjectInfo* object, int kind) {
  return kst::ViewObject(*this, window, point, object, kind);
}
int TKestrum::ViewMapObject(HWND window, DOUBLEPOINT* point, PAINTPARM* parm, TObjectInfo* object, int kind) {
  return kst::ViewMapObject(*this, window, point, parm, object, kind);
}
int TKestrum::ViewUserObject(HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place, int kind,
                             TMap* map) {
  return kst::ViewUserObject(*this, window, point, parm, place, kind, map);
}
// The offset is a reference because it is required; the free function receives its address.
int TKestrum::ViewOffsetUserObject(HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                                   DOUBLEPOINT& offset, int kind, TMap* map) {
  return kst::ViewOffsetUserObject(*this, window, point, parm, place, &offset, kind, map);
}
int TKestrum::ViewOffsetMapObject(HWND window, DOUBLEPOINT* point, PAINTPARM* parm, TObjectInfo* object,
                                  DOUBLEPOINT& offset, int kind) {
  return kst::ViewOffsetMapObject(*this, window, point, parm, object, &offset, kind);
}

}  // namespace kst
