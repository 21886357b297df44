// The exported functions of kstmap/pictures.h: a document painted into a
// host's images, DIBs and pixel buffers, and into bitmaps.
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapbmp.h"
#include "document/kst_paintview.h"
#include "kstmap/pictures.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_gdi.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::FindPaintControl;
using kst::ObjectOf;

namespace {

kst::TMapSelect* SelectOf(HSELECT select) { return reinterpret_cast<kst::TMapSelect*>(select); }

int CopyPaintControl(kst::TPaintControl& paint, XIMAGEDESC* image) {
  kst::TKestrum* doc = Doc(kst::PaintControlDocument(paint));
  return doc ? doc->CopyDibFrameToImage(image, image->Width, image->Height, paint) : 0;
}

HBITMAP NewBitmap(HDC dc, int width, int height, void** bits) {
  kst::BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 32, 0, 0, 0, 0, 0, 0};
  return kst::CreateDIBSection(dc, &info, bits);
}

HBITMAP Bitmap8(HMAP hMap, RECT& rect, int mode, HSELECT select, COLORREF colour, HOBJ info) {
  kst::TMapBmp writer;
  return writer.PaintToBitmap8(*Doc(hMap), rect, mode, SelectOf(select), colour, ObjectOf(info));
}

int BitmapPalette(kst::TKestrum& doc, RGBQUAD* palette) {
  const int count = doc.BuildPalette256(palette, doc.GetPaintControl());
  return count >= 1 && count <= 256 ? count : 256;
}

}  // namespace

extern "C" {

KST_API int mapPaintToXImage(HMAP hMap, XIMAGEDESC* image, int x, int y, RECT* rect) {
  return KST_TRY(0, Doc(hMap) && image && rect, Doc(hMap)->PaintToXImage(image, x, y, *rect, false, nullptr, 0));
}
KST_API int mapPaintAndSelectToXImage(HMAP hMap, XIMAGEDESC* image, int x, int y, RECT* rect, HSELECT select,
                                      COLORREF colour) {
  return KST_TRY(0, Doc(hMap) && image && rect,
                 Doc(hMap)->PaintToXImage(image, x, y, *rect, true, SelectOf(select), colour));
}
KST_API int mapPaintByFrameToXImage(HMAP hMap, XIMAGEDESC* image, DFRAME* frame, int width, int height, int alpha) {
  return KST_TRY(0, Doc(hMap) && image && frame,
                 Doc(hMap)->PaintByFrame(0, 1, *frame, width, height, alpha, nullptr, image, nullptr));
}
KST_API int mapPaintByFrameSelectToXImage(HMAP hMap, XIMAGEDESC* image, DFRAME* frame, int width, int height,
                                          int alpha, HSELECT select) {
  return KST_TRY(0, Doc(hMap) && image && frame,
                 Doc(hMap)->PaintByFrame(0, 1, *frame, width, height, alpha, SelectOf(select), image, nullptr));
}
KST_API int mapPaintByFrameToXImagePro(HMAP hMap, XIMAGEDESC* image, int erase, DFRAME* frame, int width,
                                       int height, int alpha, HSELECT select, HPAINT paint) {
  return KST_TRY(0, Doc(hMap) && image && frame && (!paint || FindPaintControl(paint)),
                 Doc(hMap)->PaintByFrame(0, erase, *frame, width, height, alpha, SelectOf(select), image,
                                         paint ? FindPaintControl(paint) : nullptr));
}
KST_API int mapCopyPaintControlToXImage(HPAINT paint, XIMAGEDESC* image) {
  return KST_TRY(0, FindPaintControl(paint) && image, CopyPaintControl(*FindPaintControl(paint), image));
}

KST_API int mapPaintToDib(HMAP hMap, BITMAPINFOHEADER* header, char* bits, RECT* rect) {
  return KST_TRY(0, Doc(hMap) && rect, Doc(hMap)->PaintToDib(header, bits, *rect, Doc(hMap)->GetPaintControl()));
}
KST_API int mapPaintToDib32(HMAP hMap, char* bits, int step, int height, RECT* rect) {
  return KST_TRY(0, Doc(hMap) && bits && rect,
                 Doc(hMap)->PaintDibToDib32(bits, step, height, *rect, Doc(hMap)->GetPaintControl()));
}
KST_API int mapPaintToImage(HMAP hMap, RGBQUAD* palette, char* bits, int width, int height, RECT* rect) {
  return KST_TRY(0, Doc(hMap) && rect,
                 Doc(hMap)->PaintToImage256(palette, bits, width, height, *rect, Doc(hMap)->GetPaintControl()));
}
KST_API int mapPaintObjectToImage(HMAP, RGBQUAD*, char*, int, int, RECT*, HOBJ) { return 0; }
KST_API int mapPaintMapObjectToDib(HMAP hMap, char* bits, int width, int height, RECT* rect, PAINTPARM* parm,
                                   HOBJ info) {
  return KST_TRY(0, Doc(hMap) && rect,
                 Doc(hMap)->PaintMapObjectToDib(bits, width, height, *rect, parm, ObjectOf(info)));
}

KST_API HBITMAP imgCreateBitmap(HDC dc, int width, int height, void** bits) {
  return KST_TRY(HBITMAP(0), true, NewBitmap(dc, width, height, bits));
}
KST_API HBITMAP mapCreateBitmap(HDC dc, int width, int height, void** bits) {
  return KST_TRY(HBITMAP(0), width >= 1 && height >= 1, NewBitmap(dc, width, height, bits));
}
KST_API HBITMAP mapCreateBitmapEx(int width, int height) {
  return KST_TRY(HBITMAP(0), width >= 1 && height >= 1, NewBitmap(0, width, height, nullptr));
}
KST_API void mapCloseBitmap(HBITMAP bitmap) { KST_TRY_VOID(bitmap, kst::DeleteObject(bitmap)); }
KST_API int mapPaintToBitmap(HMAP hMap, HBITMAP bitmap, int erase, RECT* rect) {
  return KST_TRY(0, Doc(hMap) && bitmap && rect, Doc(hMap)->PaintToBitmap(bitmap, erase, *rect));
}
KST_API HBITMAP mapPaintMapAndSelectToBitmap(HMAP hMap, RECT* rect, HSELECT select, COLORREF colour) {
  return KST_TRY(HBITMAP(0), Doc(hMap) && rect, Bitmap8(hMap, *rect, 1, select, colour, 0));
}
KST_API HBITMAP mapPaintObjectToBitmap(HMAP hMap, RECT* rect, HOBJ info) {
  return KST_TRY(HBITMAP(0), Doc(hMap) && rect, Bitmap8(hMap, *rect, 2, 0, 0, info));
}
KST_API HBITMAP mapPaintMapAndObjectToBitmap(HMAP hMap, RECT* rect, HOBJ info, COLORREF colour) {
  return KST_TRY(HBITMAP(0), Doc(hMap) && rect, Bitmap8(hMap, *rect, 3, 0, colour, info));
}
KST_API int mapGetBitmapPalette(HMAP hMap, RGBQUAD* palette) {
  return KST_TRY(0, Doc(hMap) && palette, BitmapPalette(*Doc(hMap), palette));
}

}  // extern "C"
