// The exported functions of kstmap/legend.h: sign samples drawn through
// the document's picture memory into a host's image.
#include <algorithm>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_example.h"
#include "document/kst_kestrum.h"
#include "kstmap/legend.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "render/kst_gdi_wrappers.h"

using kst::Doc;

namespace {

// The rectangle cut to the picture memory: false without one or when it
// becomes empty.
bool CutToDib(kst::TKestrum& doc, const RECT& rect, RECT* out) {
  kst::TDibMemory& dib = doc.GetPaintControl().Dib();
  if (!dib.CreateDibDC()) return false;
  const int64_t w = std::min<int64_t>(int64_t(rect.right) - rect.left, dib.RowBytes() / 4);
  const int64_t h = std::min<int64_t>(int64_t(rect.bottom) - rect.top, dib.Height());
  if (w <= 0 || h <= 0) return false;
  *out = RECT{rect.left, rect.top, static_cast<int32_t>(rect.left + w), static_cast<int32_t>(rect.top + h)};
  return true;
}

int CopyOut(kst::TKestrum& doc, XIMAGEDESC* image, int x, int y, const RECT& rect) {
  return kst::xwCopyDibToImage(&doc.GetPaintControl().Dib(), image, x, y, rect.right - rect.left,
                               rect.bottom - rect.top);
}

int DataToImage(HMAP hMap, XIMAGEDESC* image, int erase, int x, int y, const RECT& rect, int function,
                const char* parm, POLYDATAEX* data, int colours, const COLORREF* palette) {
  kst::TKestrum& doc = *Doc(hMap);
  RECT cut;
  if (!CutToDib(doc, rect, &cut)) return 0;
  kst::kstPaintExampleObjectByFuncDataToDib(&doc, erase, &cut, function, parm, data, colours, palette);
  return CopyOut(doc, image, x, y, cut);
}

int FuncToImage(HMAP hMap, XIMAGEDESC* image, const RECT& rect, int function, const char* parm, int colours,
                const COLORREF* palette, const std::string& text, int localization) {
  kst::TKestrum& doc = *Doc(hMap);
  RECT cut;
  if (!CutToDib(doc, rect, &cut)) return 0;
  kst::kstPaintExampleObjectByFuncToDib(&doc, &cut, function, parm, colours, palette, text.c_str(), localization, 0);
  return CopyOut(doc, image, 0, 0, cut);
}

std::string AnsiOf(const WCHAR* text) {
  if (!text) return {};
  size_t n = 0;
  while (n < 1023 && text[n]) ++n;
  return kst::Utf16ToAnsi(std::u16string_view(text, n));
}

}  // namespace

extern "C" {

KST_API int mapPaintExampleObjectByFuncDataToXImage(HMAP hMap, XIMAGEDESC* image, int x, int y, RECT* rect,
                                                    int function, const char* parm, POLYDATAEX* data, int colours,
                                                    COLORREF* palette) {
  return KST_TRY(0, Doc(hMap) && image && rect && parm,
                 DataToImage(hMap, image, 1, x, y, *rect, function, parm, data, colours, palette));
}
KST_API int mapPaintExampleObjectByFuncDataToXImageEx(HMAP hMap, XIMAGEDESC* image, int erase, int x, int y,
                                                      RECT* rect, int function, const char* parm, POLYDATAEX* data) {
  return KST_TRY(0, Doc(hMap) && image && rect && parm,
                 DataToImage(hMap, image, erase, x, y, *rect, function, parm, data, 0, nullptr));
}
KST_API int mapPaintExampleObjectByFuncToXImageUn(HMAP hMap, XIMAGEDESC* image, RECT* rect, int function,
                                                  const char* parm, int colours, COLORREF* palette,
                                                  const WCHAR* text, int localization) {
  return KST_TRY(0, Doc(hMap) && image && rect && parm,
                 FuncToImage(hMap, image, *rect, function, parm, colours, palette, AnsiOf(text), localization));
}
KST_API int mapPaintExampleObjectByFuncToXImage(HMAP hMap, XIMAGEDESC* image, RECT* rect, int function,
                                                const char* parm, int colours, COLORREF* palette, const char* text,
                                                int localization) {
  return KST_TRY(0, Doc(hMap) && image && rect && parm,
                 FuncToImage(hMap, image, *rect, function, parm, colours, palette,
                             text ? kst::Utf16ToAnsi(kst::AnsiToUtf16(text)) : std::string(), localization));
}

}  // extern "C"
