// The exported functions of kstmap/legend.h: sign samples drawn through
// the document's picture memory into a host's image.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_example.h"
#include "document/kst_kestrum.h"
#include "document/kst_mappaint_scope.h"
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
  // The differences are taken in 64 bits so that extreme coordinates cannot overflow. A pixel
  // takes four bytes, hence RowWidth() / 4. Only the size is limited and the left top corner
  // stays: with a row of 1600 bytes and a height of 200, the rectangle (10, 20, 510, 320) becomes
  // (10, 20, 410, 220).
  const int64_t w = std::min<int64_t>(int64_t(rect.right) - rect.left, dib.RowWidth() / 4);
  const int64_t h = std::min<int64_t>(int64_t(rect.bottom) - rect.top, dib.Height());
  // An empty or reversed rectangle ends here, and *out keeps its old value.
  if (w <= 0 || h <= 0) return false;
  *out = RECT{rect.left, rect.top, static_cast<int32_t>(rect.left + w), static_cast<int32_t>(rect.top + h)};
  return true;
}

// Of rect only the width and height are used; x and y give the place in the image.
int CopyOut(kst::TKestrum& doc, XIMAGEDESC* image, int x, int y, const RECT& rect) {
  return kst::xwCopyDibToImage(&doc.GetPaintControl().Dib(), image, x, y, rect.right - rect.left,
                               rect.bottom - rect.top);
}

// A sample drawn straight into the caller's image: for the call, the
// picture memory draws into the image's rows at (x, y) instead of its own,
// so that the copy afterwards is not needed and the erase covers only the
// sample's rectangle of the image. Taken for a 32-bit image, aligned to
// its words, that holds the whole cut rectangle there, and for a sample
// that erases first; one drawn over what the picture memory already holds
// (erase -2), or into another image, is drawn in the DIB and copied, which
// gives the same pixels. Afterwards the sample's rows go back into the
// picture memory, which then holds what a sample drawn there would leave,
// so that a later sample with erase -2 is drawn over this one.
class DirectSample {
 public:
  // Every early return leaves active_ false and the picture memory's view unchanged, so the caller
  // then has to draw in the DIB and copy.
  DirectSample(kst::TDibMemory& dib, XIMAGEDESC* image, int x, int y, const RECT& cut, int erase)
      : dib_(dib), saved_(dib.GetView()) {
    const int64_t w = int64_t(cut.right) - cut.left, h = int64_t(cut.bottom) - cut.top;
    // A negative position is moved to 0 before the tests, and the full width and height must still
    // fit from there.
    x = std::max(x, 0), y = std::max(y, 0);
    // Sums are made in 64 bits to avoid overflow. For an image 100 pixels wide with rows of 400
    // bytes, x = 40 and w = 60 just fit, since 100 * 4 = 400; x = 41 is refused. A row size of
    // zero or less is refused too, because the address below counts rows downwards from Point.
    if (erase == -2 || !image || !image->Point || image->Depth != 32 || image->RowSize <= 0 || image->RowSize % 4 ||
        reinterpret_cast<uintptr_t>(image->Point) % 4 || w <= 0 || h <= 0 || int64_t(x) + w > image->Width ||
        int64_t(y) + h > image->Height || int64_t(image->RowSize) < (int64_t(x) + w) * 4 ||
        !dib.MasksCover(int(w), int(h)))
      return;
    // With rows of 400 bytes, x = 10 and y = 2 give an offset of 2 * 400 + 10 * 4 = 840 bytes.
    uint8_t* top = reinterpret_cast<uint8_t*>(image->Point) + int64_t(image->RowSize) * y + int64_t(x) * 4;
    const HDC dc = dib.GuestDC(top, int(w), int(h), image->RowSize);
    if (!dc) return;
    // A view finds row r at top - rowBytes * r, as the destructor does. The image's rows go up in
    // memory, so its row size is negated: with 400, row 1 lies at top + 400.
    dib.SetView(kst::TDibMemory::View{dc, top, -image->RowSize, int32_t(h)});
    top_ = top, stride_ = image->RowSize, width_ = int(w), height_ = int(h);
    // Set last, once the view is really switched, because the destructor restores and copies on
    // this flag alone.
    active_ = true;
  }
  // The own view is put back first, then the rows are copied from the image into it. They fit
  // because CutToDib limited the rectangle to the picture memory's size. The caller's image must
  // still be valid at this point.
  ~DirectSample() {
    if (!active_) return;
    dib_.SetView(saved_);
    for (int r = 0; r < height_; ++r)
      std::memcpy(saved_.top - ptrdiff_t(saved_.rowBytes) * r, top_ + ptrdiff_t(stride_) * r, size_t(width_) * 4);
  }
  // A copy would restore the view and write the rows a second time from its own destructor.
  DirectSample(const DirectSample&) = delete;
  DirectSample& operator=(const DirectSample&) = delete;
  // True means the sample is drawn in the image itself, so the callers skip CopyOut.
  bool Active() const { return active_; }

 private:
  kst::TDibMemory& dib_;
  kst::TDibMemory::View saved_;
  // Points at the sample's first pixel in the caller's image and does not own it; it is set only
  // when active_ is true, like the sizes below.
  const uint8_t* top_ = nullptr;
  int stride_ = 0, width_ = 0, height_ = 0;
  bool active_ = false;
};

// Gives 0 when the view lock is not held or nothing is left of the rectangle, 1 after direct
// drawing, else the result of the copy.
int DataToImage(HMAP hMap, XIMAGEDESC* image, int erase, int x, int y, const RECT& rect, int function,
                const char* parm, POLYDATAEX* data, int colours, const COLORREF* palette) {
  kst::TKestrum& doc = *Doc(hMap);
  // The view lock spans the painting and the copy, so that no other
  // painting of the document comes between them.
  kst::ViewLockScope lock(doc.GetPaintControl());
  if (!lock.Held()) return 0;
  RECT cut;
  if (!CutToDib(doc, rect, &cut)) return 0;
  // Declared after the lock, so it is destroyed before it: the view is restored and the rows are
  // copied back while the lock is still held.
  DirectSample direct(doc.GetPaintControl().Dib(), image, x, y, cut, erase);
  kst::kstPaintExampleObjectByFuncDataToDib(&doc, erase, &cut, function, parm, data, colours, palette);
  return direct.Active() ? 1 : CopyOut(doc, image, x, y, cut);
}

// Works like DataToImage, but for a sample without polygon data and with the image position fixed
// at (0, 0).
int FuncToImage(HMAP hMap, XIMAGEDESC* image, const RECT& rect, int function, const char* parm, int colours,
                const COLORREF* palette, const std::string& text, int localization) {
  kst::TKestrum& doc = *Doc(hMap);
  kst::ViewLockScope lock(doc.GetPaintControl());
  if (!lock.Held()) return 0;
  RECT cut;
  if (!CutToDib(doc, rect, &cut)) return 0;
  // The erase value 0 is not -2, so direct drawing is open to any image that passes the other
  // tests.
  DirectSample direct(doc.GetPaintControl().Dib(), image, 0, 0, cut, 0);
  kst::kstPaintExampleObjectByFuncToDib(&doc, &cut, function, parm, colours, palette, text.c_str(), localization, 0);
  return direct.Active() ? 1 : CopyOut(doc, image, 0, 0, cut);
}

// Null gives an empty string. At most 1023 UTF-16 units are read, counted before the conversion,
// so of 1500 units the last 477 are dropped.
std::string AnsiOf(const WCHAR* text) {
  if (!text) return {};
  size_t n = 0;
  while (n < 1023 && text[n]) ++n;
  return kst::Utf16ToAnsi(std::u16string_view(text, n));
}

// Changes the pointer type without copying: null stays null, and the text must outlive the use of
// the result.
const char16_t* Wide(const WCHAR* text) { return reinterpret_cast<const char16_t*>(text); }

kst::TMapRsc* MainClassifier(kst::TKestrum& doc) {
  return doc.mainMap.IsOpen() ? doc.mainMap.Map().GetResource() : nullptr;
}

// The document's classifier for a caller's polygon: the main map's when it
// holds a sheet, else the first user map's that does.
kst::TMapRsc* SheetClassifier(kst::TKestrum& doc) {
  // Sites are numbered from 1 to GetSiteCount(). If the main map and site 1 have no sheets and
  // site 2 has one, site 2's classifier is returned; null means that no map has a sheet.
  if (doc.mainMap.SheetCount() > 0) return doc.mainMap.Map().GetResource();
  for (int n = 1; n <= doc.GetSiteCount(); ++n) {
    kst::TDocMap* map = doc.GetMap(n);
    if (map && map->SheetCount() > 0) return map->Map().GetResource();
  }
  return nullptr;
}

// Needs an open main map, since the incode is looked up with its classifier; without one the
// result is 0. The exports check the document and rect before this dereferences them.
int KindSample(HMAP hMap, HDC hdc, RECT* rect, int incode, int visual, const WCHAR* text, float scale) {
  kst::TKestrum& doc = *Doc(hMap);
  kst::TMapRsc* rsc = MainClassifier(doc);
  if (!rsc) return 0;
  return kst::PaintExampleObjectKind(doc, hdc, *rect, incode, rsc, visual, Wide(text), scale, nullptr);
}

// The UTF-16 text after its way through the ANSI code page (1,024 bytes).
std::u16string ThroughAnsi(const WCHAR* text) {
  std::string ansi = AnsiOf(text);
  return kst::AnsiToUtf16(ansi);
}

int RealSample(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm, POLYDATAEX* data, int colours,
               const COLORREF* palette, int visual, const std::string& text) {
  kst::TKestrum& doc = *Doc(hMap);
  // The classifier is set in a copy, so the caller's record is not changed and its own MapRsc is
  // not used. Without data the painter gets null.
  POLYDATAEX copy{};
  if (data) {
    copy = *data;
    copy.MapRsc = SheetClassifier(doc);
    copy.Height = data->Height;
  }
  return kst::PaintExampleObjectReal(doc, hdc, *rect, function, parm, data ? &copy : nullptr, colours, palette,
                                     visual, text.c_str(), 1, nullptr);
}

// Data is tested before Real, so a record without data is drawn by function whatever Real says.
// With data, the record is passed on as the caller filled it, MapRsc included.
int ByRecord(HMAP hMap, const EXAMPLEPARM& p) {
  kst::TKestrum& doc = *Doc(hMap);
  // The copy is cut to 1023 bytes and is null-terminated even when that limit is reached.
  const std::string ansi = p.Text ? std::string(p.Text, strnlen(p.Text, 1023)) : std::string();
  if (!p.Data) {
    const std::u16string wide = kst::AnsiToUtf16(ansi);
    // The scale goes through int, so only its whole part reaches the painter.
    return kst::PaintExampleObjectByFunc(doc, p.Hdc, *p.Rect, p.Function, p.Parm, p.Colors, p.Palette, p.VisualType,
                                         wide.c_str(), 0, static_cast<float>(static_cast<int>(p.Scale)), nullptr, 0,
                                         nullptr);
  }
  if (p.Real) {
    return kst::PaintExampleObjectReal(doc, p.Hdc, *p.Rect, p.Function, p.Parm, p.Data, p.Colors, p.Palette,
                                       p.VisualType, ansi.c_str(), 1, nullptr);
  }
  // This path takes no text, so the record's Text has no effect here.
  return kst::PaintExampleObjectByFuncData(doc, p.Hdc, *p.Rect, p.Function, p.Parm, p.Data, p.Colors, p.Palette,
                                           p.VisualType, 1);
}

}  // namespace

extern "C" {

KST_API int mapPaintExampleObject(HMAP hMap, HDC hdc, RECT* rect, int incode) {
  return KST_TRY(0, Doc(hMap) && rect, KindSample(hMap, hdc, rect, incode, 0, nullptr, 0));
}
KST_API int mapPaintExampleObjectEx(HMAP hMap, HDC hdc, RECT* rect, int incode, int visualType) {
  return KST_TRY(0, Doc(hMap) && rect, KindSample(hMap, hdc, rect, incode, visualType, nullptr, 0));
}
KST_API int mapPaintExampleObjectUn(HMAP hMap, HDC hdc, RECT* rect, int incode, int visualType, const WCHAR* text,
                                    float scale) {
  return KST_TRY(0, Doc(hMap) && rect, KindSample(hMap, hdc, rect, incode, visualType, text, scale));
}
KST_API int mapPaintExampleObjectFuncUn(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm, int colors,
                                        COLORREF* palette, int visualType, const WCHAR* text) {
  // The converted string is a temporary that lives until the painter returns, which keeps its
  // c_str() valid. A null text arrives as an empty string.
  return KST_TRY(0, Doc(hMap) && rect,
                 kst::PaintExampleObjectByFunc(*Doc(hMap), hdc, *rect, function, parm, colors, palette, visualType,
                                               ThroughAnsi(text).c_str(), 0, 0, nullptr, 0, nullptr));
}
KST_API int mapPaintExampleObjectFunc(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm, int colors,
                                      COLORREF* palette, int visualType, const char* text) {
  if (!rect) return 0;
  const std::u16string wide = text ? kst::AnsiToUtf16(std::string_view(text, strnlen(text, 1023))) : u"";
  // The widened text goes back through the ANSI code page in the called function, which also
  // checks the document.
  return mapPaintExampleObjectFuncUn(hMap, hdc, rect, function, parm, colors, palette, visualType,
                                     reinterpret_cast<const WCHAR*>(wide.c_str()));
}
// Unlike the Func and FuncUn forms, this passes the UTF-16 text on unconverted, null included. A
// non-null rsc must point to a TMapRsc, because the cast from void* checks nothing.
KST_API int mapPaintExampleFunc(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm, int colors,
                                COLORREF* palette, int visualType, const WCHAR* text, int local, void* rsc,
                                int erase) {
  return KST_TRY(0, Doc(hMap) && rect,
                 kst::PaintExampleObjectByFunc(*Doc(hMap), hdc, *rect, function, parm, colors, palette, visualType,
                                               Wide(text), local, 0, static_cast<kst::TMapRsc*>(rsc), erase,
                                               nullptr));
}
KST_API int mapPaintExampleObjectRealByFuncDataUn(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm,
                                                  POLYDATAEX* data, int colors, COLORREF* palette, int visualType,
                                                  const WCHAR* text) {
  return KST_TRY(0, Doc(hMap) && rect,
                 RealSample(hMap, hdc, rect, function, parm, data, colors, palette, visualType, AnsiOf(text)));
}
KST_API int mapPaintExampleObjectRealByFuncData(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm,
                                                POLYDATAEX* data, int colors, COLORREF* palette, int visualType,
                                                const char* text) {
  const std::u16string wide = text ? kst::AnsiToUtf16(std::string_view(text, strnlen(text, 1023))) : u"";
  return mapPaintExampleObjectRealByFuncDataUn(hMap, hdc, rect, function, parm, data, colors, palette, visualType,
                                               reinterpret_cast<const WCHAR*>(wide.c_str()));
}
KST_API int mapPaintExample(HMAP hMap, EXAMPLEPARM* parm) {
  // The order matters: parm is tested before its Rect is read, and ByRecord dereferences both.
  return KST_TRY(0, Doc(hMap) && parm && parm->Rect, ByRecord(hMap, *parm));
}

KST_API int mapPaintExampleObjectByFuncDataToXImage(HMAP hMap, XIMAGEDESC* image, int x, int y, RECT* rect,
                                                    int function, const char* parm, POLYDATAEX* data, int colours,
                                                    COLORREF* palette) {
  // The fixed erase value 1 allows direct drawing; the Ex form lets the caller pass -2 to draw
  // over the previous sample.
  return KST_TRY(0, Doc(hMap) && image && rect && parm,
                 DataToImage(hMap, image, 1, x, y, *rect, function, parm, data, colours, palette));
}
KST_API int mapPaintExampleObjectByFuncDataToXImageEx(HMAP hMap, XIMAGEDESC* image, int erase, int x, int y,
                                                      RECT* rect, int function, const char* parm, POLYDATAEX* data) {
  // Colours 0 and a null palette are passed, as this form has no parameters for them.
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
  // The text is read up to its terminating null, without the 1023 limit that the Un form gets from
  // AnsiOf.
  return KST_TRY(0, Doc(hMap) && image && rect && parm,
                 FuncToImage(hMap, image, *rect, function, parm, colours, palette,
                             text ? kst::Utf16ToAnsi(kst::AnsiToUtf16(text)) : std::string(), localization));
}

}  // extern "C"
