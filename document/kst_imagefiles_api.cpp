// The exported functions of kstmap/imagefiles.h: a document painted into
// BMP, PNG and enhanced-metafile files, and BMP files read back.
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapbmp.h"
#include "kstmap/imagefiles.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::Doc;
using kst::ObjectOf;

namespace {

// Turns C calls with handles and raw names into calls on the document, TMapBmp and the PNG
// painter. An export states its preconditions in the KST_TRY condition, with the failure answer as
// first argument, and then calls a helper that dereferences without testing again. Names in 8 bits
// go through Wide first, so both spellings of a call end in the same UTF-16 path; the metafile
// calls are the exception and hand the name straight to the document. Writers and readers are
// local to one call, so no state is shared between calls.
kst::TMapSelect* SelectOf(HSELECT select) { return reinterpret_cast<kst::TMapSelect*>(select); }

// The 8-bit name in UTF-16 (at most 1023 characters); empty when nothing
// converts, which the calls refuse.
std::u16string Wide(const char* name) {
  if (!name) return {};
  // The scan stops at 1024 bytes, so a name without a terminator is not followed further. The
  // string_view carries its length and needs no terminator of its own.
  std::u16string wide = kst::AnsiToUtf16(std::string_view(name, strnlen(name, 1024)));
  // A name of 2000 single-byte characters is read as 1024 and cut here to 1023 units, which leaves
  // room for the terminator in a buffer of 1024.
  if (wide.size() > 1023) wide.resize(1023);
  return wide;
}

// The mode tells what is painted, as the exports use it: 0 the map, 1 the map with a selection, 2
// an object alone, 3 the map with an object. The document is dereferenced unchecked, so a new
// caller must put Doc(hMap) and rect in its condition.
int ToBmp(HMAP hMap, RECT& rect, int mode, HSELECT select, COLORREF colour, HOBJ info, const WCHAR* name, int bits) {
  kst::TMapBmp writer;
  return writer.PaintToBmp(*Doc(hMap), rect, mode, SelectOf(select), colour, ObjectOf(info), name, bits);
}
int ToBmp(HMAP hMap, RECT& rect, int mode, HSELECT select, COLORREF colour, HOBJ info, const char* name, int bits) {
  const std::u16string wide = Wide(name);
  // c_str() yields a WCHAR pointer, so this picks the overload above and does not call itself. The
  // local string keeps the buffer alive until the file is written.
  return wide.empty() ? 0 : ToBmp(hMap, rect, mode, select, colour, info, wide.c_str(), bits);
}
int ToBigBmp(HMAP hMap, RECT& rect, const WCHAR* name, int bits) {
  kst::TMapBmp writer;
  return writer.PaintToBigBmp(*Doc(hMap), rect, name, bits);
}
int SaveBmp(HDC dc, RECT& rect, const WCHAR* name) {
  kst::TMapBmp writer;
  return writer.SaveToBmp(dc, rect, name);
}
HBITMAP LoadBmp(RECT* rect, const WCHAR* name) {
  kst::TMapBmp reader;
  return reader.LoadFromBmp(rect, name);
}
// The kinds are not the BMP modes: 0 is the map, 1 the map with a selection, 2 a plane frame
// fitted to width and height, 3 the map with an object. Kind 2 comes with a frame and a null rect;
// the others come with a rect, a null frame and zero sizes.
int ToPng(HMAP hMap, const WCHAR* name, int kind, int erase, RECT* rect, DFRAME* frame, int width, int height,
          HSELECT select, COLORREF colour, int alpha, PAINTPARM* parm, HOBJ info) {
  return Doc(hMap)->PaintToPng(name, kind, erase, rect, frame, width, height, SelectOf(select), colour, alpha, parm,
                               ObjectOf(info));
}
int ToPng(HMAP hMap, const char* name, int kind, int erase, RECT* rect, DFRAME* frame, int width, int height,
          HSELECT select, COLORREF colour, int alpha, PAINTPARM* parm, HOBJ info) {
  const std::u16string wide = Wide(name);
  // A null or unconvertible name ends here with 0, which is why the PNG exports with 8-bit names
  // need no name test in their conditions.
  return wide.empty() ? 0
                      : ToPng(hMap, wide.c_str(), kind, erase, rect, frame, width, height, select, colour, alpha, parm,
                              info);
}

}  // namespace

extern "C" {

KST_API int mapPaintMapToBMP(HMAP hMap, RECT* rect, const char* name, int bits) {
  // The type of name alone selects the ToBmp overload, so this body and that of the Un form read
  // the same. The zeros stand for no selection, no colour and no object.
  return KST_TRY(0, Doc(hMap) && rect && name, ToBmp(hMap, *rect, 0, 0, 0, 0, name, bits));
}
KST_API int mapPaintMapToBMPUn(HMAP hMap, RECT* rect, const WCHAR* name, int bits) {
  return KST_TRY(0, Doc(hMap) && rect && name, ToBmp(hMap, *rect, 0, 0, 0, 0, name, bits));
}
KST_API int mapPaintMapAndSelectToBMP(HMAP hMap, RECT* rect, HSELECT select, COLORREF colour, const char* name,
                                      int bits) {
  // The selection is not part of the condition, so a null one still reaches PaintToBmp with mode
  // 1.
  return KST_TRY(0, Doc(hMap) && rect && name, ToBmp(hMap, *rect, 1, select, colour, 0, name, bits));
}
KST_API int mapPaintMapAndSelectToBMPUn(HMAP hMap, RECT* rect, HSELECT select, COLORREF colour, const WCHAR* name,
                                        int bits) {
  return KST_TRY(0, Doc(hMap) && rect && name, ToBmp(hMap, *rect, 1, select, colour, 0, name, bits));
}
KST_API int mapPaintObjectToBMP(HMAP hMap, RECT* rect, HOBJ info, const char* name, int bits) {
  // Modes 2 and 3 need an object, so info joins the condition here; mode 2 takes no colour and
  // passes 0.
  return KST_TRY(0, Doc(hMap) && rect && name && info, ToBmp(hMap, *rect, 2, 0, 0, info, name, bits));
}
KST_API int mapPaintObjectToBMPUn(HMAP hMap, RECT* rect, HOBJ info, const WCHAR* name, int bits) {
  return KST_TRY(0, Doc(hMap) && rect && name && info, ToBmp(hMap, *rect, 2, 0, 0, info, name, bits));
}
KST_API int mapPaintMapAndObjectToBMP(HMAP hMap, RECT* rect, HOBJ info, COLORREF colour, const char* name,
                                      int bits) {
  return KST_TRY(0, Doc(hMap) && rect && name && info, ToBmp(hMap, *rect, 3, 0, colour, info, name, bits));
}
KST_API int mapPaintMapAndObjectToBMPUn(HMAP hMap, RECT* rect, HOBJ info, COLORREF colour, const WCHAR* name,
                                        int bits) {
  return KST_TRY(0, Doc(hMap) && rect && name && info, ToBmp(hMap, *rect, 3, 0, colour, info, name, bits));
}
KST_API int mapPaintMapToBigBMP(HMAP hMap, RECT* rect, const char* name, int bits) {
  // ToBigBmp has no 8-bit overload, so the name is converted in place: once for the test and once
  // for the call. The temporary string lives until the call returns, which keeps its pointer
  // valid.
  return KST_TRY(0, Doc(hMap) && rect && !Wide(name).empty(), ToBigBmp(hMap, *rect, Wide(name).c_str(), bits));
}
KST_API int mapPaintMapToBigBMPUn(HMAP hMap, RECT* rect, const WCHAR* name, int bits) {
  return KST_TRY(0, Doc(hMap) && rect && name, ToBigBmp(hMap, *rect, name, bits));
}
KST_API int mapSaveImageToBMP(HDC dc, RECT* rect, const char* name) {
  return KST_TRY(0, dc && rect && !Wide(name).empty(), SaveBmp(dc, *rect, Wide(name).c_str()));
}
KST_API int mapSaveImageToBMPUn(HDC dc, RECT* rect, const WCHAR* name) {
  return KST_TRY(0, dc && rect && name, SaveBmp(dc, *rect, name));
}
KST_API HBITMAP mapLoadFromBMP(RECT* rect, const char* name) {
  // rect is left out of the condition, so a null one is passed on to LoadFromBmp. HBITMAP(0) gives
  // the failure answer the type of the result.
  return KST_TRY(HBITMAP(0), !Wide(name).empty(), LoadBmp(rect, Wide(name).c_str()));
}
KST_API HBITMAP mapLoadFromBMPUn(RECT* rect, const WCHAR* name) {
  return KST_TRY(HBITMAP(0), name, LoadBmp(rect, name));
}

KST_API int mapPaint95ToFile(HMAP hMap, const char* name, int erase, RECT* rect, int alpha, PAINTPARM* parm,
                             HOBJ info) {
  return KST_TRY(0, Doc(hMap) && rect, ToPng(hMap, name, 0, erase, rect, nullptr, 0, 0, 0, 0, alpha, parm, info));
}
KST_API int mapPaint95ToFileUn(HMAP hMap, const WCHAR* name, int erase, RECT* rect, int alpha, PAINTPARM* parm,
                               HOBJ info) {
  return KST_TRY(0, Doc(hMap) && rect, ToPng(hMap, name, 0, erase, rect, nullptr, 0, 0, 0, 0, alpha, parm, info));
}
KST_API int mapPaint95AndSelectToFile(HMAP hMap, const char* name, int erase, RECT* rect, HSELECT select,
                                      COLORREF colour, int alpha, PAINTPARM* parm, HOBJ info) {
  return KST_TRY(0, Doc(hMap) && rect,
                 ToPng(hMap, name, 1, erase, rect, nullptr, 0, 0, select, colour, alpha, parm, info));
}
KST_API int mapPaint95AndSelectToFileUn(HMAP hMap, const WCHAR* name, int erase, RECT* rect, HSELECT select,
                                        COLORREF colour, int alpha, PAINTPARM* parm, HOBJ info) {
  return KST_TRY(0, Doc(hMap) && rect,
                 ToPng(hMap, name, 1, erase, rect, nullptr, 0, 0, select, colour, alpha, parm, info));
}
KST_API int mapPaintByFrameToFile(HMAP hMap, const char* name, int erase, DFRAME* frame, int width, int height) {
  // There is no object, selection or paint record in this form, and alpha is fixed at 1.
  return KST_TRY(0, Doc(hMap) && frame, ToPng(hMap, name, 2, erase, nullptr, frame, width, height, 0, 0, 1, nullptr, 0));
}
KST_API int mapPaintByFrameToFileUn(HMAP hMap, const WCHAR* name, int erase, DFRAME* frame, int width,
                                    int height) {
  return KST_TRY(0, Doc(hMap) && frame, ToPng(hMap, name, 2, erase, nullptr, frame, width, height, 0, 0, 1, nullptr, 0));
}
KST_API int mapPaintMapObject95ToFile(HMAP hMap, const char* name, RECT* rect, PAINTPARM* parm, HOBJ info,
                                      int alpha) {
  // Erase is fixed at 1 here, whereas the calls of kinds 0 to 2 take it from the caller.
  return KST_TRY(0, Doc(hMap) && rect, ToPng(hMap, name, 3, 1, rect, nullptr, 0, 0, 0, 0, alpha, parm, info));
}
KST_API int mapPaintMapObject95ToFileUn(HMAP hMap, const WCHAR* name, RECT* rect, PAINTPARM* parm, HOBJ info,
                                        int alpha) {
  return KST_TRY(0, Doc(hMap) && rect, ToPng(hMap, name, 3, 1, rect, nullptr, 0, 0, 0, 0, alpha, parm, info));
}

KST_API int mapPaintToEmfExUn(HMAP hMap, const WCHAR* name, METAFILEBUILDPARMEX* parm) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PaintToEmfExUn(name, parm));
}
KST_API int mapPaintToEmfEx(HMAP hMap, const char* name, METAFILEBUILDPARMEX* parm) {
  // The document has its own method for 8-bit names, so Wide and its 1023-character limit play no
  // part. Neither name nor parm is tested at this level.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PaintToEmfEx(name, parm));
}
KST_API int mapPaintToEmfUn(HMAP hMap, const WCHAR* name, METAFILEBUILDPARM* parm) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PaintToEmfUn(name, parm));
}
KST_API int mapPaintToEmf(HMAP hMap, const char* name, METAFILEBUILDPARM* parm) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PaintToEmf(name, parm));
}

}  // extern "C"
