// The exported functions of kstmap/paint.h: painting a document and single
// objects, and painting a document into a host's window.
#include "document/kst_doclist.h"
#include "document/kst_docview.h"
#include "document/kst_paintview.h"
#include "document/kst_userobject.h"
#include "kstmap/paint.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::FindPaintControl;
using kst::ObjectOf;

namespace {

kst::TMapSelect* SelectOf(HSELECT select) { return reinterpret_cast<kst::TMapSelect*>(select); }

}  // namespace

extern "C" {

KST_API void mapPaint(HMAP hMap, HDC dc, int erase, RECT* rect) {
  KST_TRY_VOID(Doc(hMap) && rect, Doc(hMap)->Paint(dc, erase, *rect));
}
KST_API int mapPaint95(HMAP hMap, HDC dc, int erase, RECT* rect) {
  return KST_TRY(0, Doc(hMap) && rect, Doc(hMap)->Paint95(dc, erase, *rect, 0));
}
KST_API int mapPaint95Ex(HMAP hMap, HDC dc, int erase, RECT* rect, int alpha) {
  return KST_TRY(0, Doc(hMap) && rect, Doc(hMap)->Paint95(dc, erase, *rect, alpha));
}
KST_API void mapPaint95AndSelect(HMAP hMap, HDC dc, int erase, RECT* rect, HSELECT select, COLORREF colour) {
  KST_TRY_VOID(Doc(hMap) && rect, Doc(hMap)->Paint95AndSelect(dc, erase, *rect, SelectOf(select), colour, 0));
}
KST_API void mapPaint95AndSelectEx(HMAP hMap, HDC dc, int erase, RECT* rect, HSELECT select, COLORREF colour,
                                   int alpha) {
  KST_TRY_VOID(Doc(hMap) && rect, Doc(hMap)->Paint95AndSelect(dc, erase, *rect, SelectOf(select), colour, alpha));
}
KST_API void mapPaintSelect95(HMAP hMap, HDC dc, RECT* rect, HSELECT select, COLORREF colour) {
  KST_TRY_VOID(Doc(hMap) && rect, Doc(hMap)->PaintSelect95(dc, *rect, SelectOf(select), colour));
}
KST_API int mapPaintByFrame(HMAP hMap, HDC dc, int erase, DFRAME* frame, int width, int height) {
  return KST_TRY(0, Doc(hMap) && frame,
                 Doc(hMap)->PaintByFrame(dc, erase, *frame, width, height, 0, nullptr, nullptr, nullptr));
}
KST_API int mapPaintByFrameEx(HMAP hMap, HDC dc, int erase, DFRAME* frame, int width, int height, int alpha) {
  return KST_TRY(0, Doc(hMap) && frame,
                 Doc(hMap)->PaintByFrame(dc, erase, *frame, width, height, alpha, nullptr, nullptr, nullptr));
}
KST_API int mapPaintByFrameSelectEx(HMAP hMap, HDC dc, int erase, DFRAME* frame, int width, int height, int alpha,
                                    HSELECT select) {
  return KST_TRY(0, Doc(hMap) && frame,
                 Doc(hMap)->PaintByFrame(dc, erase, *frame, width, height, alpha, SelectOf(select), nullptr,
                                         nullptr));
}
KST_API int mapPaintByFramePro(HMAP hMap, HDC dc, int erase, DFRAME* frame, int width, int height, int alpha,
                               HSELECT select, HPAINT paint) {
  return KST_TRY(0, Doc(hMap) && frame && FindPaintControl(paint),
                 Doc(hMap)->PaintByFrame(dc, erase, *frame, width, height, alpha, SelectOf(select), nullptr,
                                         FindPaintControl(paint)));
}
KST_API int mapPaintObject(HMAP hMap, HDC dc, RECT* rect, HOBJ info) {
  return KST_TRY(0, Doc(hMap) && rect, kst::PaintObject(*Doc(hMap), dc, *rect, ObjectOf(info), 1, 0));
}
KST_API int mapPaintObjectEx(HMAP hMap, HDC dc, RECT* rect, HOBJ info, int erase, int noClip) {
  return KST_TRY(0, Doc(hMap) && rect, kst::PaintObject(*Doc(hMap), dc, *rect, ObjectOf(info), erase, noClip));
}
KST_API int mapPaintObject95(HMAP hMap, HDC dc, RECT* rect, HOBJ info) {
  return KST_TRY(0, Doc(hMap) && rect, kst::PaintObject95(*Doc(hMap), dc, 1, *rect, ObjectOf(info), 0));
}
KST_API int mapPaintObject95Ex(HMAP hMap, HDC dc, RECT* rect, HOBJ info, int alpha) {
  return KST_TRY(0, Doc(hMap) && rect, kst::PaintObject95(*Doc(hMap), dc, 1, *rect, ObjectOf(info), alpha));
}
KST_API int mapPaintMapObject95(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, HOBJ info) {
  return KST_TRY(0, Doc(hMap) && rect, kst::PaintMapObject95(*Doc(hMap), dc, *rect, parm, ObjectOf(info), 0));
}
KST_API int mapPaintMapObject95Ex(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, HOBJ info, int alpha) {
  return KST_TRY(0, Doc(hMap) && rect, kst::PaintMapObject95(*Doc(hMap), dc, *rect, parm, ObjectOf(info), alpha));
}
KST_API int mapPaintOffsetMapObject95(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, HOBJ info,
                                      DOUBLEPOINT* offset, int kind) {
  return KST_TRY(0, Doc(hMap) && rect,
                 kst::PaintOffsetMapObject(*Doc(hMap), dc, *rect, parm, ObjectOf(info),
                                           offset ? offset : &kst::kNoOffset, kind));
}
KST_API int mapPaintUserObject(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, PLACEDATA* place, int kind) {
  return KST_TRY(0, Doc(hMap) && rect,
                 kst::PaintUserObject(*Doc(hMap), dc, *rect, parm, place, kind, nullptr, nullptr, true));
}
KST_API int mapPaintUserObject95(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, PLACEDATA* place, int kind) {
  return KST_TRY(0, Doc(hMap) && rect,
                 kst::PaintUserObject(*Doc(hMap), dc, *rect, parm, place, kind, nullptr, nullptr, false));
}
KST_API int mapPaintOffsetUserObject95(HMAP hMap, HDC dc, RECT* rect, PAINTPARM* parm, PLACEDATA* place,
                                       DOUBLEPOINT* offset, int kind) {
  return KST_TRY(0, Doc(hMap) && rect,
                 kst::PaintOffsetUserObject(*Doc(hMap), dc, *rect, parm, place, offset ? offset : &kst::kNoOffset,
                                            kind, nullptr));
}
KST_API int mapPaintToScript(HMAP hMap, double horizontal, double vertical, SCRIPTTABLEEX* table) {
  return KST_TRY(0, Doc(hMap) && table, kst::PaintToScript(*Doc(hMap), horizontal, vertical, *table));
}
KST_API int mapPaintToScriptEx(HMAP hMap, double horizontal, double vertical, SCRIPTTABLEEX* table) {
  return KST_TRY(0, Doc(hMap),
                 Doc(hMap)->PaintToScript(horizontal, vertical, table, Doc(hMap)->GetPaintControl()));
}
KST_API int mapPaintToScriptPro(HMAP hMap, double horizontal, double vertical, SCRIPTTABLEPRO* table, void* parm,
                                HPAINT paint) {
  return KST_TRY(0, Doc(hMap),
                 Doc(hMap)->PaintToScriptPro(horizontal, vertical, table, 0, parm,
                                             FindPaintControl(paint) ? *FindPaintControl(paint)
                                                                     : Doc(hMap)->GetPaintControl()));
}
KST_API void mapPrint(HMAP hMap, HDC dc, RECT* rect, PRINTPARM* parm) {
  KST_TRY_VOID(Doc(hMap) && rect && parm, Doc(hMap)->Print(dc, *rect, parm));
}

KST_API void mapView(HMAP hMap, HWND window, int erase, DOUBLEPOINT* point, int kind) {
  KST_TRY_VOID(Doc(hMap), kst::View(*Doc(hMap), window, erase, point, kind));
}
KST_API void mapViewEx(HMAP hMap, HWND window, int erase, RECT* rect, POINT* origin) {
  KST_TRY_VOID(Doc(hMap) && rect, kst::ViewEx(*Doc(hMap), window, erase, *rect, origin));
}
KST_API void mapViewSelect(HMAP hMap, HWND window, DOUBLEPOINT* point, HSELECT select, COLORREF colour, int kind) {
  KST_TRY_VOID(Doc(hMap), kst::ViewSelect(*Doc(hMap), window, point, SelectOf(select), colour, kind));
}
KST_API int mapViewObject(HMAP hMap, HWND window, DOUBLEPOINT* point, HOBJ info, int kind) {
  return KST_TRY(0, Doc(hMap), kst::ViewObject(*Doc(hMap), window, point, ObjectOf(info), kind));
}
KST_API int mapViewMapObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, HOBJ info, int kind) {
  return KST_TRY(0, Doc(hMap), kst::ViewMapObject(*Doc(hMap), window, point, parm, ObjectOf(info), kind));
}
KST_API int mapViewOffsetMapObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, HOBJ info,
                                   DOUBLEPOINT* offset, int kind) {
  return KST_TRY(0, Doc(hMap),
                 kst::ViewOffsetMapObject(*Doc(hMap), window, point, parm, ObjectOf(info), offset, kind));
}
KST_API int mapViewUserObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                              int kind) {
  return KST_TRY(0, Doc(hMap), kst::ViewUserObject(*Doc(hMap), window, point, parm, place, kind, nullptr));
}
KST_API int mapViewOffsetUserObject(HMAP hMap, HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place,
                                    DOUBLEPOINT* offset, int kind) {
  return KST_TRY(0, Doc(hMap),
                 kst::ViewOffsetUserObject(*Doc(hMap), window, point, parm, place, offset, kind, nullptr));
}

}  // extern "C"
