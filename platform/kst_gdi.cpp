/*
 * Turns handle-based drawing calls into pixels of a 32-bit surface, which is a selected bitmap,
 * memory the caller owns or a page held by the context. Objects are registered under their
 * addresses, which serve as handles, and entry points look a handle up first. A figure runs from
 * logical points through DcObject::Map to device points, then through a Painter that carries clip,
 * mask and raster operation into the fill or stroke. Contexts with an EmfWriter also record calls,
 * and while a path is open figures are collected instead of drawn. Selection counts keep an object
 * in use from being deleted.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "platform/kst_font.h"
#include "platform/kst_gdi_internal.h"
#include "platform/kst_screen.h"

namespace kst {

// --- Live objects -----------------------------------------------------------

std::recursive_mutex& GdiLock() {
  // Recursive because locked code calls functions that lock again: GetStockObject holds the lock
  // while it calls Register.
  static std::recursive_mutex m;
  return m;
}

namespace {
// The final word on whether a handle is alive: an object is in here from Register until
// Unregister. Read and change it only under GdiLock().
std::unordered_set<GdiObject*>& Live() {
  static std::unordered_set<GdiObject*> live;
  return live;
}

// Objects found of late: a direct-mapped table of registered objects, each
// slot an object's address with its kind in the low bits (objects are
// aligned to 8). A slot is written under the lock only after the object was
// found registered, and Unregister empties it before the object goes, so a
// hit names an object that is still registered, found without the lock.
// Drawing looks up its context, pens and brushes many times for each shape.
constexpr size_t kFoundSlots = 256;
// Zero marks an empty slot. It cannot match a lookup, since FindObject turns away handle 0 and a
// key holds the object's address.
std::atomic<uintptr_t> g_found[kFoundSlots];
// The key needs three free low bits: alignment to 8 leaves them clear in the address, and the kind
// must be below 8 to fit there. The assert tests Palette alone, so it covers the other kinds only
// while Palette has the highest value.
static_assert(alignof(GdiObject) >= 8 && static_cast<int>(GdiKind::Palette) < 8);

// Mixes two shifts of the address and keeps eight bits: 0x12340 gives 0x1234 ^ 0x12 = 0x1226,
// hence slot 0x26. Objects that share a slot simply replace each other there.
size_t FoundSlot(const GdiObject* p) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  return ((a >> 4) ^ (a >> 12)) & (kFoundSlots - 1);
}
// Packs address and kind into one word, so that a single atomic load checks both: address 0x1230
// with a kind of value 2 is stored as 0x1232.
uintptr_t FoundKey(const GdiObject* p, GdiKind kind) {
  return reinterpret_cast<uintptr_t>(p) | static_cast<uintptr_t>(kind);
}
}  // namespace

// Puts the object in the registry and returns its address as the handle. From here on it is to be
// deleted through DeleteObject or DeleteDC, which call Unregister first.
intptr_t Register(GdiObject* object) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  Live().insert(object);
  return reinterpret_cast<intptr_t>(object);
}

// Call this before the delete: the slot and the live set have to forget the address while the
// memory still belongs to this object, as a later object may be given the same address.
void Unregister(GdiObject* object) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  std::atomic<uintptr_t>& slot = g_found[FoundSlot(object)];
  // Masking off the kind bits compares addresses alone. Another object may have taken over the
  // slot since, and its entry is left in place.
  if ((slot.load(std::memory_order_relaxed) & ~uintptr_t{7}) == reinterpret_cast<uintptr_t>(object))
    slot.store(0, std::memory_order_release);
  Live().erase(object);
}

// Returns null for a zero handle, an unknown address or an object of another kind. The pointer is
// borrowed and stops being valid when the object is deleted.
GdiObject* FindObject(intptr_t handle, GdiKind kind) {
  if (!handle) return nullptr;
  auto* p = reinterpret_cast<GdiObject*>(handle);
  // A handle with low bits set must skip the table: 0x1001 falls in the same slot as 0x1000, and
  // with kind 1 it would form the same key as a real object of that kind at 0x1000.
  if ((handle & 7) == 0) {
    const uintptr_t key = FoundKey(p, kind);
    if (g_found[FoundSlot(p)].load(std::memory_order_acquire) == key) return p;
  }
  // On a miss the set decides, and the kind is read only once the address is known to be
  // registered. The slot is filled while the lock is still held, so Unregister cannot slip in
  // between.
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto it = Live().find(p);
  if (it == Live().end() || (*it)->kind != kind) return nullptr;
  g_found[FoundSlot(p)].store(FoundKey(p, kind), std::memory_order_release);
  return p;
}

DcObject* FindDc(HDC dc) { return static_cast<DcObject*>(FindObject(dc, GdiKind::Dc)); }

// Stock objects are left out of the count, as they are created once and never deleted.
int LiveGdiObjects() {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  int n = 0;
  for (GdiObject* o : Live()) n += o->stock ? 0 : 1;
  return n;
}

namespace {

// Looks up a handle whose kind is not known. It goes straight to the set, because a table key
// cannot be formed without the kind.
GdiObject* AnyObject(intptr_t handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto* p = reinterpret_cast<GdiObject*>(handle);
  return Live().count(p) ? p : nullptr;
}

template <class T>
T* Find(intptr_t handle) {
  // A type not named here is looked up as a palette, so a new object type needs its own branch.
  // FindObject checks the kind, which is what makes the static_cast below match the real type.
  GdiKind k = std::is_same_v<T, PenObject> ? GdiKind::Pen
              : std::is_same_v<T, BrushObject> ? GdiKind::Brush
              : std::is_same_v<T, FontObject> ? GdiKind::Font
              : std::is_same_v<T, BitmapObject> ? GdiKind::Bitmap
                                                 : GdiKind::Palette;
  return static_cast<T*>(FindObject(handle, k));
}

// Changes an object's selection count; DeleteObject refuses while it is above zero. A zero or dead
// handle is ignored, so callers need not test for an empty bitmap or palette slot.
void Hold(HGDIOBJ h, int delta) {
  if (GdiObject* o = AnyObject(h)) o->selected += delta;
}

}  // namespace

// Pairs with the calloc in CreateDIBSection, so bits must not come from new.
BitmapObject::~BitmapObject() { std::free(bits); }

Surface BitmapObject::Surf() const {
  Surface s;
  // Only 32-bit bitmaps can be drawn on; for others the surface has no top, which MakePainter
  // turns down.
  if (!bits || header.biBitCount != 32) return s;
  s.width = header.biWidth;
  s.height = std::abs(header.biHeight);
  // A positive height means rows are stored from the bottom up. With 3 pixels by 4 rows a row
  // takes 12 bytes, so the top row starts at bits + 36 and the step is -12.
  if (header.biHeight > 0) {
    s.top = bits + static_cast<ptrdiff_t>(rowBytes) * (s.height - 1);
    s.step = -rowBytes;
  } else {
    s.top = bits;
    s.step = rowBytes;
  }
  return s;
}

// Gives back each hold the context took, including those of SaveDC levels that were not restored.
// The bitmap is released before DeleteObject, which would refuse one still counted as selected.
DcObject::~DcObject() {
  Hold(st.pen, -1);
  Hold(st.brush, -1);
  Hold(st.font, -1);
  Hold(bitmap, -1);
  Hold(palette, -1);
  if (ownsBitmap) DeleteObject(bitmap);
  for (DcState& s : saved) {
    Hold(s.pen, -1);
    Hold(s.brush, -1);
    Hold(s.font, -1);
  }
}

// An information context has no pixels. A selected bitmap comes before own, which describes a page
// or caller memory and stays without a top in a plain memory context.
Surface DcObject::Surf() const {
  if (info) return Surface();
  if (bitmap)
    if (auto* b = Find<BitmapObject>(bitmap)) return b->Surf();
  return own;
}

// Compares exactly, so a matrix that is merely close to the identity still counts as a transform.
bool DcObject::Identity() const {
  const XFORM& w = st.world;
  return w.eM11 == 1 && w.eM12 == 0 && w.eM21 == 0 && w.eM22 == 1 && w.eDx == 0 && w.eDy == 0;
}

// Applies the matrix to a row vector, then adds the viewport origin in device pixels, so the
// origin is not scaled. With eM11 = 2, eDx = 10 and viewport x = 5, x = 3 maps to 6 + 10 + 5 = 21.
// Outside advanced mode the matrix is ignored.
PointD DcObject::Map(double x, double y) const {
  const XFORM& w = st.world;
  if (st.graphicsMode == kGmAdvanced && !Identity())
    return {x * w.eM11 + y * w.eM21 + w.eDx + st.viewport.x, x * w.eM12 + y * w.eM22 + w.eDy + st.viewport.y};
  return {x + st.viewport.x, y + st.viewport.y};
}

PenObject* DcObject::Pen() const { return Find<PenObject>(st.pen); }
BrushObject* DcObject::Brush() const { return Find<BrushObject>(st.brush); }
FontObject* DcObject::Font() const { return Find<FontObject>(st.font); }

// Gathers what a drawing call needs to write pixels. On false the caller draws nothing. Callers
// may replace the raster operation afterwards, as FillRect and SetPixel do.
bool DcObject::MakePainter(COLORREF color, Painter* p) const {
  p->surface = Surf();
  if (!p->surface.top) return false;
  p->rop = st.rop;
  p->pixel = ColorToPixel(color);
  p->clipLeft = 0;
  p->clipTop = 0;
  p->clipRight = p->surface.width;
  p->clipBottom = p->surface.height;
  // The clip box is in device pixels and may reach past the surface, so the two are intersected.
  // Right and bottom are exclusive.
  if (st.hasClip) {
    p->clipLeft = std::max(p->clipLeft, st.clip.left);
    p->clipTop = std::max(p->clipTop, st.clip.top);
    p->clipRight = std::min(p->clipRight, st.clip.right);
    p->clipBottom = std::min(p->clipBottom, st.clip.bottom);
  }
  // The mask has one byte for each pixel of the surface it was made from. If a bitmap with another
  // pixel count has been selected since, its rows would no longer line up, so it is ignored.
  p->mask = st.clipMask && st.clipMask->size() == static_cast<size_t>(p->surface.width) * p->surface.height
                ? st.clipMask->data()
                : nullptr;
  return p->Valid();
}

// --- Stock objects ----------------------------------------------------------

HGDIOBJ GetStockObject(int which) {
  static HGDIOBJ stock[14] = {};
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // The array is indexed by the stock number itself, so kSystemFont must stay below 14. Numbers
  // between the last pen and the system font have no object here and give 0.
  if (which < 0 || which > kSystemFont || (which > kNullPen && which < kSystemFont)) return 0;
  if (!stock[which]) {
    GdiObject* o = nullptr;
    if (which == kSystemFont) {
      auto* f = new FontObject;
      f->log.lfHeight = 16;
      f->log.lfWeight = 400;
      o = f;
    } else if (which <= kNullBrush) {
      auto* b = new BrushObject;
      b->style = which == kNullBrush ? kBsNull : kBsSolid;
      b->color = which == kWhiteBrush ? 0xFFFFFF : which == kBlackBrush ? 0 : which == 1 ? 0xC0C0C0 : which == 2 ? 0x808080 : 0x404040;
      o = b;
    } else {
      auto* p = new PenObject;
      p->style = which == kNullPen ? kPsNull : kPsSolid;
      p->color = which == kWhitePen ? 0xFFFFFF : 0;
      o = p;
    }
    // Made on first request and shared from then on; the flag makes DeleteObject report success
    // and leave the object alone.
    o->stock = true;
    stock[which] = Register(o);
  }
  return stock[which];
}

// --- Contexts ---------------------------------------------------------------

namespace {

// Builds a context with the stock pen, brush and font selected, each with a hold that the
// destructor gives back. It is not registered yet: the caller finishes it and then calls Register,
// so no handle to a half-built context exists.
DcObject* NewDc() {
  auto* dc = new DcObject;
  dc->st.pen = GetStockObject(kBlackPen);
  dc->st.brush = GetStockObject(kWhiteBrush);
  dc->st.font = GetStockObject(kSystemFont);
  Hold(dc->st.pen, 1);
  Hold(dc->st.brush, 1);
  Hold(dc->st.font, 1);
  return dc;
}

// Bounds both sides and the area, which keeps a page of 4-byte pixels within 1 GiB. 65536 by 4096
// is exactly 2^28 and passes; 65536 by 65536 does not. The product is taken in 64 bits because it
// could overflow an int.
bool PageSizeOk(int width, int height) {
  return width > 0 && height > 0 && width <= 65536 && height <= 65536 &&
         static_cast<int64_t>(width) * height <= (int64_t{1} << 28);
}

// Gives the context a white page of its own. own.top points into the vector, so page must not be
// resized without setting it again.
void MakePage(DcObject* dc, int width, int height) {
  dc->page.assign(static_cast<size_t>(width) * height, 0x00FFFFFF);
  dc->pageWidth = width;
  dc->pageHeight = height;
  dc->own.top = reinterpret_cast<uint8_t*>(dc->page.data());
  dc->own.width = width;
  dc->own.height = height;
  dc->own.step = static_cast<ptrdiff_t>(width) * 4;
}

}  // namespace

// The argument is ignored. The new context has no surface, so drawing shows nothing until
// SelectObject gives it a 32-bit bitmap.
HDC CreateCompatibleDC(HDC) { return Register(NewDc()); }

// Makes a context together with its bitmap. The height goes into the header as given, so with a
// positive one rows run from the bottom up and *bits is the lowest row. The context owns the
// bitmap, so *bits is gone after DeleteDC.
HDC CreateDibDC(int width, int height, void** bits) {
  if (bits) *bits = nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader = {40, width, height, 1, 32, 0, 0, 0, 0, 0, 0};
  void* p = nullptr;
  HBITMAP bmp = CreateDIBSection(0, &bi, &p);
  if (!bmp) return 0;
  DcObject* dc = NewDc();
  dc->bitmap = bmp;
  dc->ownsBitmap = true;
  Hold(bmp, 1);
  if (bits) *bits = p;
  return Register(dc);
}

// For queries such as GetDeviceCaps: the info flag keeps the surface empty, so nothing can be
// drawn.
HDC CreateDisplayIC() {
  DcObject* dc = NewDc();
  dc->info = true;
  return Register(dc);
}

// Draws straight into the caller's memory, which has to outlive the context. stride is positive
// for both row orders: for bottom-up memory with 3 rows of 400 bytes the top row is at bits + 800
// and the step is -400.
HDC CreateSurfaceDC(void* bits, int width, int height, int stride, bool bottomUp) {
  if (!bits || !PageSizeOk(width, height) || stride < width * 4) return 0;
  DcObject* dc = NewDc();
  dc->own.width = width;
  dc->own.height = height;
  if (bottomUp) {
    dc->own.top = static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(stride) * (height - 1);
    dc->own.step = -stride;
  } else {
    dc->own.top = static_cast<uint8_t*>(bits);
    dc->own.step = stride;
  }
  return Register(dc);
}

// The page is held in memory as pixels. SelectObject checks technology, so neither this context
// nor a metafile one takes a bitmap.
HDC CreatePrinterDC(int width, int height, int dpi) {
  if (!PageSizeOk(width, height) || dpi < 10 || dpi > 10000) return 0;
  DcObject* dc = NewDc();
  dc->technology = kDtRasPrinter;
  dc->dpiX = dc->dpiY = dpi;
  MakePage(dc, width, height);
  return Register(dc);
}

namespace {
// Guards the device string alone; no registered object is involved, so GdiLock() is not needed.
std::mutex& PrinterLock() {
  static std::mutex m;
  return m;
}
std::string& PrinterDevice() {
  static std::string device;
  return device;
}
}  // namespace

void SetDefaultPrinter(const std::string& device) {
  std::lock_guard<std::mutex> lock(PrinterLock());
  PrinterDevice() = device;
}

// Returns a copy made under the lock, so a later SetDefaultPrinter does not change the string
// under the caller.
std::string DefaultPrinter() {
  std::lock_guard<std::mutex> lock(PrinterLock());
  return PrinterDevice();
}

// The device string only decides whether there is a printer: it must not be empty or start with a
// comma. The page has the same size for each device.
HDC CreateDefaultPrinterDC() {
  const std::string device = DefaultPrinter();
  const size_t comma = device.find(',');
  if (device.empty() || comma == 0) return 0;
  return CreatePrinterDC(4961, 7016, 600);
}

// Drawing goes to two places, pixels on the page and records in the EmfWriter. CloseMetafileDC is
// what calls Finish with the path; DeleteDC makes no such call.
HDC CreateMetafileDC(const std::string& path, int width, int height, int dpi) {
  if (path.empty() || !PageSizeOk(width, height) || dpi < 10 || dpi > 10000) return 0;
  DcObject* dc = NewDc();
  dc->technology = kDtMetafile;
  dc->dpiX = dc->dpiY = dpi;
  MakePage(dc, width, height);
  dc->emf = std::make_unique<EmfWriter>(width, height, dpi);
  dc->emfPath = path;
  return Register(dc);
}

bool IsDC(HDC dc) { return FindDc(dc) != nullptr; }

// Unregister comes first, so the handle is already dead while the destructor releases the selected
// objects.
bool DeleteDC(HDC h) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  Unregister(dc);
  delete dc;
  return true;
}

// The context is deleted even when Finish fails, so the caller must not use the handle again. A
// context without a writer gives false and is left as it was.
bool CloseMetafileDC(HDC h) {
  DcObject* dc = FindDc(h);
  if (!dc || !dc->emf) return false;
  bool ok = dc->emf->Finish(dc->emfPath);
  DeleteDC(h);
  return ok;
}

int GetDeviceCaps(HDC h, int index) {
  DcObject* dc = FindDc(h);
  if (!dc) return 0;
  Surface s = dc->Surf();
  // Fallback size for a context without a surface; the display context below uses the same numbers
  // when the host has given no size.
  int w = s.top ? s.width : 1024, hgt = s.top ? s.height : 768;
  if (dc->info) {
    // The display: the screen the host described (platform/kst_screen.h).
    ScreenLayout screen = CurrentScreenLayout();
    w = screen.width > 0 ? screen.width : 1024;
    hgt = screen.height > 0 ? screen.height : 768;
  }
  switch (index) {
    case kTechnology: return dc->technology;
    case kHorzRes: return w;
    case kVertRes: return hgt;
    // Millimetres, rounded to the nearest: 600 pixels at 96 dpi are 158.75, reported as 159.
    case kHorzSize: return static_cast<int>(w * 25.4 / dc->dpiX + 0.5);
    case kVertSize: return static_cast<int>(hgt * 25.4 / dc->dpiY + 0.5);
    case kBitsPixel: return 32;
    case kLogPixelsX: return dc->dpiX;
    case kLogPixelsY: return dc->dpiY;
    default: return 0;
  }
}

// *out is written even when the context has no surface; the pointer in it is then null and the
// result false.
bool GetSurface(HDC h, SurfaceInfo* out) {
  DcObject* dc = FindDc(h);
  if (!dc || !out) return false;
  Surface s = dc->Surf();
  *out = {s.top, s.width, s.height, s.step};
  return s.top != nullptr;
}

// --- Objects ----------------------------------------------------------------

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, void** bits) {
  if (bits) *bits = nullptr;
  if (!info) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int bpp = h.biBitCount;
  if (h.biSize < 40 || (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) || h.biCompression != 0) return 0;
  // Widened before the sign is dropped, because the lowest int has no positive counterpart in 32
  // bits.
  int64_t w = h.biWidth, hgt = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  if (w <= 0 || hgt <= 0 || w > 65536 || hgt > 65536) return 0;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 = 4 words
  // make 16 bytes.
  int64_t row = ((w * bpp + 31) / 32) * 4;
  if (row * hgt > (int64_t{1} << 30)) return 0;
  auto* b = new BitmapObject;
  b->header = h;
  b->header.biSize = 40;
  b->rowBytes = static_cast<int>(row);
  b->bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(row * hgt), 1));
  if (!b->bits) {
    delete b;
    return 0;
  }
  // A colour table follows the header when the caller counts its entries.
  if (bpp <= 8 && h.biClrUsed > 0)
    b->colours.assign(info->bmiColors, info->bmiColors + std::min<uint32_t>(h.biClrUsed, 1u << bpp));
  if (bits) *bits = b->bits;
  return Register(b);
}

// Copies at most count entries and returns how many were copied, which is 0 for a bitmap created
// without a counted table.
int GetDIBColorTable(HBITMAP bitmap, RGBQUAD* colours, int count) {
  auto* b = Find<BitmapObject>(bitmap);
  if (!b || !colours || count <= 0) return 0;
  const int n = std::min<int>(count, static_cast<int>(b->colours.size()));
  std::copy(b->colours.begin(), b->colours.begin() + n, colours);
  return n;
}

// Both outputs are optional. The sign of biHeight tells the caller the row order, and the bits
// still belong to the bitmap.
bool GetBitmapInfo(HBITMAP bitmap, BITMAPINFOHEADER* header, void** bits) {
  auto* b = Find<BitmapObject>(bitmap);
  if (!b) return false;
  if (header) *header = b->header;
  if (bits) *bits = b->bits;
  return true;
}

// Keeps only the style bits, so cap and join flags are dropped. A width above 1 sets the geometric
// flag, which leads to StrokePolyline instead of the one-pixel line. A negative width counts as 0.
HPEN CreatePen(uint32_t style, int width, COLORREF color) {
  if ((style & kPsStyleMask) > kPsInsideFrame) return 0;
  auto* p = new PenObject;
  p->style = style & kPsStyleMask;
  p->width = std::max(width, 0);
  if (p->width > 1) p->style |= kPsGeometric;
  p->color = color & 0xFFFFFF;
  return Register(p);
}

HPEN ExtCreatePen(uint32_t style, uint32_t width, const LOGBRUSH* brush, uint32_t count, const uint32_t* styles) {
  if (!brush || (style & kPsStyleMask) > kPsUserStyle) return 0;
  // A user style needs 1 to 16 run lengths, which are copied into the pen.
  if ((style & kPsStyleMask) == kPsUserStyle && (!styles || count == 0 || count > 16)) return 0;
  if (width > 100000) return 0;
  auto* p = new PenObject;
  p->style = style;
  p->width = static_cast<int>(width);
  p->color = brush->lbStyle == kBsNull ? 0 : brush->lbColor & 0xFFFFFF;
  // A null brush makes a null pen: only the style bits are replaced, cap and join stay.
  if (brush->lbStyle == kBsNull) p->style = (p->style & ~kPsStyleMask) | kPsNull;
  if ((style & kPsStyleMask) == kPsUserStyle) p->user.assign(styles, styles + count);
  return Register(p);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObject;
  b->color = color & 0xFFFFFF;
  return Register(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush || brush->lbStyle > kBsNull) return 0;
  auto* b = new BrushObject;
  b->style = brush->lbStyle;
  b->color = brush->lbColor & 0xFFFFFF;
  return Register(b);
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return 0;
  auto* f = new FontObject;
  f->log = *font;
  // A face name may fill all 32 characters with no terminator, so the last one is forced to zero.
  f->log.lfFaceName[31] = 0;
  return Register(f);
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return 0;
  LOGFONTW w;
  // The two structures are laid out alike for their first 28 bytes, up to the face name, and
  // differ in the character size of the name. Each name byte is widened as it stands, with no code
  // page applied.
  std::memcpy(&w, font, 28);
  for (int i = 0; i < 32; ++i) w.lfFaceName[i] = static_cast<unsigned char>(font->lfFaceName[i]);
  return CreateFontIndirectW(&w);
}

HPALETTE CreatePalette(const RGBQUAD* colours, int count) {
  if (!colours || count <= 0 || count > 256) return 0;
  auto* p = new PaletteObject;
  p->colours.assign(colours, colours + count);
  return Register(p);
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
  DcObject* dc = FindDc(h);
  GdiObject* o = AnyObject(object);
  if (!dc || !o) return 0;
  HGDIOBJ* slot = nullptr;
  switch (o->kind) {
    case GdiKind::Pen: slot = &dc->st.pen; break;
    case GdiKind::Brush: slot = &dc->st.brush; break;
    case GdiKind::Font: slot = &dc->st.font; break;
    case GdiKind::Palette: slot = &dc->palette; break;
    case GdiKind::Bitmap:
      // A bitmap goes only into a display context without pixels of its own, because Surf() would
      // let it hide a page or caller memory, and an owned bitmap must stay in its slot for the
      // destructor to delete.
      if (dc->technology != kDtRasDisplay || dc->own.top || dc->ownsBitmap) return 0;
      if (o->selected > 0 && dc->bitmap != object) return 0;  // one context per bitmap
      slot = &dc->bitmap;
      break;
    default: return 0;
  }
  HGDIOBJ old = *slot;
  if (old == object) return old;
  // Reached only when the object really changes, so each filled slot accounts for exactly one
  // hold.
  Hold(object, 1);
  Hold(old, -1);
  *slot = object;
  if (dc->emf) {
    if (o->kind == GdiKind::Pen) dc->emf->SelectPen(static_cast<PenObject*>(o), object);
    if (o->kind == GdiKind::Brush) dc->emf->SelectBrush(static_cast<BrushObject*>(o), object);
    if (o->kind == GdiKind::Font) dc->emf->SelectFont(static_cast<FontObject*>(o));
  }
  // Zero would read as a failure, so the first bitmap selected is returned as its own predecessor.
  // Selecting that value again changes nothing, and the bitmap stays held until another takes its
  // place or the context is deleted.
  return old ? old : (o->kind == GdiKind::Bitmap ? object : old);
}

// Contexts are refused here, as they go through DeleteDC. An object still selected anywhere,
// SaveDC levels included, gives false and lives on.
bool DeleteObject(HGDIOBJ object) {
  GdiObject* o = AnyObject(object);
  if (!o || o->kind == GdiKind::Dc) return false;
  if (o->stock) return true;
  if (o->selected > 0) return false;
  Unregister(o);
  delete o;
  return true;
}

// --- State ------------------------------------------------------------------

int SetROP2(HDC h, int rop) {
  DcObject* dc = FindDc(h);
  // A bad value is rejected before anything changes. The previous value is returned, and as the
  // valid range starts at 1, 0 can only mean failure.
  if (!dc || rop < 1 || rop > 16) return 0;
  int old = dc->st.rop;
  dc->st.rop = rop;
  if (dc->emf) dc->emf->Record1(kEmrSetRop2, static_cast<uint32_t>(rop));
  return old;
}

int GetROP2(HDC h) {
  DcObject* dc = FindDc(h);
  return dc ? dc->st.rop : 0;
}

int SetPolyFillMode(HDC h, int mode) {
  DcObject* dc = FindDc(h);
  if (!dc || (mode != kAlternate && mode != kWinding)) return 0;
  int old = dc->st.fillMode;
  dc->st.fillMode = mode;
  if (dc->emf) dc->emf->Record1(kEmrSetPolyFillMode, static_cast<uint32_t>(mode));
  return old;
}

int SetBkMode(HDC h, int mode) {
  DcObject* dc = FindDc(h);
  if (!dc || (mode != kTransparent && mode != kOpaque)) return 0;
  int old = dc->st.bkMode;
  dc->st.bkMode = mode;
  if (dc->emf) dc->emf->Record1(kEmrSetBkMode, static_cast<uint32_t>(mode));
  return old;
}

COLORREF SetBkColor(HDC h, COLORREF color) {
  DcObject* dc = FindDc(h);
  // All bits set marks failure, because 0 is black, a valid colour. Colours set here are masked to
  // 24 bits, so they cannot be mistaken for it.
  if (!dc) return 0xFFFFFFFF;
  COLORREF old = dc->st.bkColor;
  dc->st.bkColor = color & 0xFFFFFF;
  if (dc->emf) dc->emf->Record1(kEmrSetBkColor, dc->st.bkColor);
  return old;
}

COLORREF SetTextColor(HDC h, COLORREF color) {
  DcObject* dc = FindDc(h);
  if (!dc) return 0xFFFFFFFF;
  COLORREF old = dc->st.textColor;
  dc->st.textColor = color & 0xFFFFFF;
  if (dc->emf) dc->emf->Record1(kEmrSetTextColor, dc->st.textColor);
  return old;
}

COLORREF GetTextColor(HDC h) {
  DcObject* dc = FindDc(h);
  return dc ? dc->st.textColor : 0xFFFFFFFF;
}

uint32_t SetTextAlign(HDC h, uint32_t align) {
  DcObject* dc = FindDc(h);
  // Failure cannot be 0 here, since 0 is a valid alignment.
  if (!dc) return 0xFFFFFFFF;
  uint32_t old = dc->st.textAlign;
  dc->st.textAlign = align;
  if (dc->emf) dc->emf->Record1(kEmrSetTextAlign, align);
  return old;
}

uint32_t GetTextAlign(HDC h) {
  DcObject* dc = FindDc(h);
  return dc ? dc->st.textAlign : 0xFFFFFFFF;
}

bool SetViewportOrgEx(HDC h, int x, int y, POINT* previous) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  if (previous) *previous = dc->st.viewport;
  // Affects only points mapped from now on: the clip box and the collected path points are already
  // in device pixels.
  dc->st.viewport = {x, y};
  if (dc->emf) {
    int32_t v[2] = {x, y};
    dc->emf->Record(kEmrSetViewportOrgEx, v, 8);
  }
  return true;
}

bool GetViewportOrgEx(HDC h, POINT* origin) {
  DcObject* dc = FindDc(h);
  if (!dc || !origin) return false;
  *origin = dc->st.viewport;
  return true;
}

int SetGraphicsMode(HDC h, int mode) {
  DcObject* dc = FindDc(h);
  if (!dc || (mode != kGmCompatible && mode != kGmAdvanced)) return 0;
  int old = dc->st.graphicsMode;
  if (mode == kGmCompatible && !dc->Identity()) return 0;  // as the platform: reset the transform first
  dc->st.graphicsMode = mode;
  return old;
}

int GetGraphicsMode(HDC h) {
  DcObject* dc = FindDc(h);
  return dc ? dc->st.graphicsMode : 0;
}

namespace {
bool FiniteXform(const XFORM& x) {
  return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
         std::isfinite(x.eDx) && std::isfinite(x.eDy);
}
// Row-vector order. If a doubles x and b moves it by 10, x = 3 gives 16; with the two swapped it
// gives 26.
XFORM Multiply(const XFORM& a, const XFORM& b) {  // a then b
  return {a.eM11 * b.eM11 + a.eM12 * b.eM21, a.eM11 * b.eM12 + a.eM12 * b.eM22,
          a.eM21 * b.eM11 + a.eM22 * b.eM21, a.eM21 * b.eM12 + a.eM22 * b.eM22,
          a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx, a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy};
}
}  // namespace

bool SetWorldTransform(HDC h, const XFORM* xf) {
  DcObject* dc = FindDc(h);
  // Advanced mode is required, as Map ignores the matrix otherwise. NaN and infinity are refused
  // here because they would spread to the points mapped later.
  if (!dc || !xf || dc->st.graphicsMode != kGmAdvanced || !FiniteXform(*xf)) return false;
  dc->st.world = *xf;
  if (dc->emf) dc->emf->Record(kEmrSetWorldTransform, xf, sizeof(XFORM));
  return true;
}

bool GetWorldTransform(HDC h, XFORM* xf) {
  DcObject* dc = FindDc(h);
  if (!dc || !xf) return false;
  *xf = dc->st.world;
  return true;
}

bool ModifyWorldTransform(HDC h, const XFORM* xf, int mode) {
  DcObject* dc = FindDc(h);
  if (!dc || dc->st.graphicsMode != kGmAdvanced) return false;
  XFORM r;
  if (mode == kMwtIdentity) {
    r = {1, 0, 0, 1, 0, 0};
  } else {
    if (!xf || !FiniteXform(*xf)) return false;
    // Left multiply applies xf before the current transform; a mode other than this and identity
    // applies it after.
    r = mode == kMwtLeftMultiply ? Multiply(*xf, dc->st.world) : Multiply(dc->st.world, *xf);
    // Two finite matrices can still have a product that overflows to infinity.
    if (!FiniteXform(r)) return false;
  }
  dc->st.world = r;
  // The finished matrix is recorded rather than the step, so playback does not depend on the mode.
  if (dc->emf) dc->emf->Record(kEmrSetWorldTransform, &r, sizeof(XFORM));
  return true;
}

namespace {
// A logical rectangle as device pixels (its bounding box when turned).
RECT DeviceRect(const DcObject& dc, int l, int t, int r, int b) {
  // Four corners are mapped, since after a turn any of them can be the extreme one: a quarter turn
  // with eM12 = 1 and eM21 = -1 takes (0, 0, 10, 20) to x from -20 to 0 and y from 0 to 10.
  PointD a = dc.Map(l, t), c = dc.Map(r, b), p2 = dc.Map(r, t), p3 = dc.Map(l, b);
  double x0 = std::min({a.x, c.x, p2.x, p3.x}), x1 = std::max({a.x, c.x, p2.x, p3.x});
  double y0 = std::min({a.y, c.y, p2.y, p3.y}), y1 = std::max({a.y, c.y, p2.y, p3.y});
  // The limits lie just inside the 32-bit range, so the cast is defined for huge coordinates too.
  auto clampI = [](double v) { return static_cast<int32_t>(std::clamp(std::round(v), -2147483000.0, 2147483000.0)); };
  return {clampI(x0), clampI(y0), clampI(x1), clampI(y1)};
}
}  // namespace

bool IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  RECT r = DeviceRect(*dc, left, top, right, bottom);
  // A clip can only narrow here. When the boxes do not meet, the empty or inverted result stays in
  // force.
  if (dc->st.hasClip) {
    r.left = std::max(r.left, dc->st.clip.left);
    r.top = std::max(r.top, dc->st.clip.top);
    r.right = std::min(r.right, dc->st.clip.right);
    r.bottom = std::min(r.bottom, dc->st.clip.bottom);
  }
  dc->st.clip = r;
  dc->st.hasClip = true;
  if (dc->emf) {
    // Logical coordinates are recorded, because the viewport origin and the world transform have
    // records of their own.
    int32_t v[4] = {left, top, right, bottom};
    dc->emf->Record(kEmrIntersectClipRect, v, 16);
  }
  return true;
}

bool SelectClipRect(HDC h, const RECT* rect) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  // Drops this state's reference only; levels kept by SaveDC hold their own.
  dc->st.clipMask.reset();
  if (!rect) {
    dc->st.hasClip = false;
    if (dc->emf) {
      uint32_t v[2] = {0, 5};  // no region, copy
      dc->emf->Record(kEmrExtSelectClipRgn, v, 8);
    }
    return true;
  }
  // Cleared first, so that the old box does not narrow the new one.
  dc->st.hasClip = false;
  return IntersectClipRect(h, rect->left, rect->top, rect->right, rect->bottom);
}

int SaveDC(HDC h) {
  DcObject* dc = FindDc(h);
  if (!dc) return 0;
  // The copy needs its own holds on pen, brush and font, or one of them could be deleted while a
  // saved level still names it. Bitmap and palette sit outside the state, so RestoreDC does not
  // bring them back. Levels are numbered from 1.
  dc->saved.push_back(dc->st);
  Hold(dc->st.pen, 1);
  Hold(dc->st.brush, 1);
  Hold(dc->st.font, 1);
  if (dc->emf) dc->emf->Record0(kEmrSaveDc);
  return static_cast<int>(dc->saved.size());
}

bool RestoreDC(HDC h, int level) {
  DcObject* dc = FindDc(h);
  if (!dc || dc->saved.empty()) return false;
  int n = static_cast<int>(dc->saved.size());
  // Negative levels count back from the newest: with 3 saved, -1 means 3 and -2 means 2.
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return false;
  // Restoring level 2 of 3 pops both 3 and 2 and leaves one. Each pass releases the holds of the
  // current state and takes over those of the saved copy, so no new hold is taken.
  while (static_cast<int>(dc->saved.size()) >= level) {
    Hold(dc->st.pen, -1);
    Hold(dc->st.brush, -1);
    Hold(dc->st.font, -1);
    dc->st = dc->saved.back();
    dc->saved.pop_back();
  }
  // Recorded in relative form: level 2 of 3 becomes 2 - 3 - 1 = -2.
  if (dc->emf) dc->emf->Record1(kEmrRestoreDc, static_cast<uint32_t>(level - n - 1));
  return true;
}

// --- Drawing ----------------------------------------------------------------

namespace {

// Well inside the int64 range, and small enough that a double still holds whole numbers exactly.
constexpr double kCoordLimit = 1e15;

bool FinitePoints(const PointD* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
  return true;
}

int64_t ToDevice(double v) {
  // Only NaN differs from itself. Clamp would let it through, and casting it to an integer is
  // undefined.
  if (!(v == v)) return 0;
  v = std::clamp(v, -kCoordLimit, kCoordLimit);
  // Halves go up: 2.5 gives 3 and -2.5 gives -2.
  return static_cast<int64_t>(std::floor(v + 0.5));
}

// Pattern of a cosmetic styled pen, one bit per step.
uint32_t CosmeticPattern(uint32_t style, int* length) {
  // Lays alternate on and off runs from the lowest bit up: {3, 3} sets bits 0 to 2, value 7, with
  // length 6. The runs may add up to 32 at most; the longest lists here come to 24.
  auto build = [length](std::initializer_list<int> runs) {
    uint32_t bits = 0;
    int pos = 0;
    bool on = true;
    for (int r : runs) {
      for (int i = 0; i < r; ++i, ++pos)
        if (on) bits |= 1u << pos;
      on = !on;
    }
    *length = pos;
    return bits;
  };
  switch (style & kPsStyleMask) {
    case kPsDash: return build({18, 6});
    case kPsDot: return build({3, 3});
    case kPsDashDot: return build({9, 6, 3, 6});
    case kPsDashDotDot: return build({9, 3, 3, 3, 3, 3});
    default: *length = 32; return 0xFFFFFFFFu;
  }
}

StrokeStyle PenStroke(const PenObject& pen, double scale) {
  StrokeStyle s;
  // Dash lengths below follow this scaled width: width 2 at scale 1.5 gives 3, so a dash of 9 and
  // a gap of 3. User lengths are scaled as well but not multiplied by the width.
  s.width = std::max(1, pen.width) * scale;
  uint32_t cap = pen.style & kPsEndcapMask, join = pen.style & kPsJoinMask;
  s.cap = cap == kPsEndcapSquare ? kCapSquare : cap == kPsEndcapFlat ? kCapFlat : kCapRound;
  s.join = join == kPsJoinBevel ? kJoinBevel : join == kPsJoinMiter ? kJoinMiter : kJoinRound;
  double w = s.width;
  switch (pen.style & kPsStyleMask) {
    case kPsDash: s.dashes = {3 * w, w}; break;
    case kPsDot: s.dashes = {w, w}; break;
    case kPsDashDot: s.dashes = {3 * w, w, w, w}; break;
    case kPsDashDotDot: s.dashes = {3 * w, w, w, w, w, w}; break;
    case kPsUserStyle:
      for (uint32_t e : pen.user) s.dashes.push_back(e * scale);
      // Lengths work in on and off pairs, so an odd list repeats its last entry: {4, 2, 6} becomes
      // {4, 2, 6, 6}.
      if (s.dashes.size() % 2) s.dashes.push_back(s.dashes.back());
      break;
    default: break;
  }
  return s;
}

// One factor stands for the whole matrix, the square root of the change in area. Scaling by 2
// across and 8 down gives 4, so a stroke is equally wide in each direction.
double TransformScale(const DcObject& dc) {
  if (dc.st.graphicsMode != kGmAdvanced || dc.Identity()) return 1;
  const XFORM& w = dc.st.world;
  return std::sqrt(std::fabs(w.eM11 * w.eM22 - w.eM12 * w.eM21));
}

// Operations for which drawing a pixel twice equals drawing it once.
bool IdempotentRop(int rop) {
  switch (rop) {
    case kR2Black: case kR2MaskNotPen: case kR2NotCopyPen: case kR2MaskPen: case kR2Nop:
    case kR2MergeNotPen: case kR2CopyPen: case kR2MergePen: case kR2White: return true;
    default: return false;
  }
}

// Draws a figure in device coordinates with the selected pen.
void StrokeFigure(DcObject& dc, const PointD* p, int n, bool closed) {
  PenObject* pen = dc.Pen();
  if (!pen || pen->Null() || n <= 0 || !FinitePoints(p, n)) return;
  Painter painter;
  if (!dc.MakePainter(pen->color, &painter)) return;
  double scale = TransformScale(dc);
  // A solid geometric pen of width 1 or less also takes the one-pixel line while the scale is at
  // most 1.5; dashed or further enlarged ones are outlined as a band.
  bool cosmetic = !pen->Geometric() || (pen->width <= 1 && (pen->style & kPsStyleMask) == kPsSolid && scale <= 1.5);
  if (cosmetic) {
    int length = 32;
    uint32_t pattern = CosmeticPattern(pen->style, &length);
    // One phase serves the whole figure and goes to each segment by address, so the pattern runs
    // on round corners.
    int phase = 0;
    bool any = false;
    for (int i = 0; i + 1 < n; ++i) {
      int64_t x0 = ToDevice(p[i].x), y0 = ToDevice(p[i].y), x1 = ToDevice(p[i + 1].x), y1 = ToDevice(p[i + 1].y);
      any |= x0 != x1 || y0 != y1;
      CosmeticLine(painter, x0, y0, x1, y1, pattern, length, &phase);
    }
    // With two points the closing segment would only retrace the first.
    if (closed && n > 2) {
      CosmeticLine(painter, ToDevice(p[n - 1].x), ToDevice(p[n - 1].y), ToDevice(p[0].x), ToDevice(p[0].y), pattern,
                   length, &phase);
      any = true;
    }
    // A polyline that never leaves its point is a dot.
    if (!any && n >= 2) {
      int64_t x = ToDevice(p[0].x), y = ToDevice(p[0].y);
      // The clip test is done on the 64-bit values, before the cast to int could cut them short.
      if (x >= painter.clipLeft && x < painter.clipRight && y >= painter.clipTop && y < painter.clipBottom)
        painter.Pixel(static_cast<int>(x), static_cast<int>(y));
    }
    return;
  }
  // Kept per thread so that repeated strokes reuse the memory; the contents matter only within one
  // call.
  thread_local std::vector<PointD> pts, centres;
  thread_local std::vector<int> counts;
  pts.clear();
  counts.clear();
  // A point names the pixel it lies on, whose centre is half a pixel
  // further on in the fill's sampling: the band is laid around the centres,
  // as the one-pixel line lights them.
  centres.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) centres[i] = {p[i].x + 0.5, p[i].y + 0.5};
  StrokePolyline(centres.data(), n, closed, PenStroke(*pen, scale), pts, counts);
  if (counts.empty()) return;
  // With an operation such as XOR, pieces that overlap at a join would undo each other.
  if (!IdempotentRop(painter.rop)) {
    // Each pixel of the stroke is written once: all pieces in one winding fill.
    FillPolygons(painter, pts.data(), counts.data(), static_cast<int>(counts.size()), kWinding);
    return;
  }
  // Writing a pixel twice changes nothing: fill the small convex pieces one
  // by one, which keeps few edges active on each row.
  size_t at = 0;
  for (int c : counts) {
    FillConvex(painter, pts.data() + at, c);
    at += static_cast<size_t>(c);
  }
}

// Takes all rings of a figure in one fill, so that mode decides where they leave holes. A null
// brush leaves the area untouched.
void FillFigures(DcObject& dc, const PointD* p, const int* counts, int parts, int mode) {
  BrushObject* brush = dc.Brush();
  if (!brush || brush->style == kBsNull) return;
  Painter painter;
  if (!dc.MakePainter(brush->color, &painter)) return;
  FillPolygons(painter, p, counts, parts, mode);
}

// Adds one figure to three lists that must stay in step: pathCounts[i] points of pathPoints belong
// to figure i, and pathClosed[i] tells whether it closes. The points are already mapped, so a
// later change of transform does not move them.
void AddPath(DcObject& dc, const PointD* p, int n, bool closed) {
  if (n <= 0) return;
  dc.pathPoints.insert(dc.pathPoints.end(), p, p + n);
  dc.pathCounts.push_back(n);
  dc.pathClosed.push_back(closed);
}

// Maps logical integer points into device coordinates.
void MapPoints(const DcObject& dc, const POINT* pts, int n, std::vector<PointD>& out) {
  out.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[i] = dc.Map(pts[i].x, pts[i].y);
}

void MapPointsD(const DcObject& dc, const std::vector<PointD>& in, std::vector<PointD>& out) {
  out.resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = dc.Map(in[i].x, in[i].y);
}

// Draws or adds to the path an outline and, for areas, a fill.
void Figure(DcObject& dc, const std::vector<PointD>& dev, bool closed, bool fill) {
  int n = static_cast<int>(dev.size());
  if (dc.pathOpen) {
    AddPath(dc, dev.data(), n, closed);
    return;
  }
  // The fill comes first, so that the outline lies on top of it.
  if (fill) FillFigures(dc, dev.data(), &n, 1, dc.st.fillMode);
  StrokeFigure(dc, dev.data(), n, closed);
}

const int kMaxPoints = 1 << 24;

}  // namespace

bool MoveToEx(HDC h, int x, int y, POINT* previous) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  if (previous) *previous = dc->st.pos;
  dc->st.pos = {x, y};
  if (dc->emf) {
    int32_t v[2] = {x, y};
    dc->emf->Record(kEmrMoveToEx, v, 8);
  }
  return true;
}

bool LineTo(HDC h, int x, int y) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  POINT pts[2] = {dc->st.pos, {x, y}};
  thread_local std::vector<PointD> dev;
  MapPoints(*dc, pts, 2, dev);
  if (dc->emf) {
    int32_t v[2] = {x, y};
    dc->emf->Record(kEmrLineTo, v, 8);
    dc->emf->Bound(x, y);
  }
  if (dc->pathOpen) {
    AddPath(*dc, dev.data(), 2, false);
  } else {
    PenObject* pen = dc->Pen();
    if (pen && !pen->Geometric()) {
      Painter painter;
      if (dc->MakePainter(pen->color, &painter)) {
        int len = 32, phase = 0;
        uint32_t pat = CosmeticPattern(pen->style, &len);
        CosmeticLine(painter, ToDevice(dev[0].x), ToDevice(dev[0].y), ToDevice(dev[1].x), ToDevice(dev[1].y), pat, len,
                     &phase);
      }
    } else {
      StrokeFigure(*dc, dev.data(), 2, false);
    }
  }
  // The current position is kept in logical units and moves even when nothing could be drawn.
  dc->st.pos = {x, y};
  return true;
}

// Neither starts at the current position nor moves it. At least two points are needed.
bool Polyline(HDC h, const POINT* points, int count) {
  DcObject* dc = FindDc(h);
  if (!dc || !points || count < 2 || count > kMaxPoints) return false;
  if (dc->emf) dc->emf->Points(kEmrPolyline, points, count);
  thread_local std::vector<PointD> dev;
  MapPoints(*dc, points, count, dev);
  Figure(*dc, dev, false, false);
  return true;
}

bool Polygon(HDC h, const POINT* points, int count) {
  DcObject* dc = FindDc(h);
  if (!dc || !points || count < 2 || count > kMaxPoints) return false;
  if (dc->emf) dc->emf->Points(kEmrPolygon, points, count);
  thread_local std::vector<PointD> dev;
  MapPoints(*dc, points, count, dev);
  Figure(*dc, dev, true, true);
  return true;
}

bool PolyPolygon(HDC h, const POINT* points, const int* counts, int parts) {
  DcObject* dc = FindDc(h);
  if (!dc || !points || !counts || parts <= 0 || parts > kMaxPoints) return false;
  // Each count is checked before anything is recorded or drawn. The sum is kept in 64 bits, as the
  // counts together could overflow an int.
  int64_t total = 0;
  for (int i = 0; i < parts; ++i) {
    if (counts[i] < 2) return false;
    total += counts[i];
  }
  if (total > kMaxPoints) return false;
  if (dc->emf) dc->emf->PolyPolygon(points, counts, parts);
  thread_local std::vector<PointD> dev;
  MapPoints(*dc, points, static_cast<int>(total), dev);
  if (dc->pathOpen) {
    size_t at = 0;
    for (int i = 0; i < parts; ++i) {
      AddPath(*dc, dev.data() + at, counts[i], true);
      at += static_cast<size_t>(counts[i]);
    }
    return true;
  }
  // A single fill over the rings lets inner ones cut holes according to the fill mode; the
  // outlines then go ring by ring, with at as the start of each.
  FillFigures(*dc, dev.data(), counts, parts, dc->st.fillMode);
  size_t at = 0;
  for (int i = 0; i < parts; ++i) {
    StrokeFigure(*dc, dev.data() + at, counts[i], true);
    at += static_cast<size_t>(counts[i]);
  }
  return true;
}

bool Rectangle(HDC h, int l, int t, int r, int b) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  // Corners may come in either order; the one-pixel insets below need l <= r and t <= b.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (dc->emf) dc->emf->Box(kEmrRectangle, l, t, r, b);
  std::vector<PointD> box = {{double(l), double(t)}, {double(r), double(t)}, {double(r), double(b)}, {double(l), double(b)}};
  std::vector<PointD> dev;
  MapPointsD(*dc, box, dev);
  // A path takes the full box, without the inset used for the outline.
  if (dc->pathOpen) {
    AddPath(*dc, dev.data(), 4, true);
    return true;
  }
  int four = 4;
  PenObject* pen = dc->Pen();
  bool nullPen = !pen || pen->Null();
  if (nullPen) {
    // Without a pen the area is one pixel smaller on the right and at the bottom.
    std::vector<PointD> in = {{double(l), double(t)}, {double(r) - 1, double(t)}, {double(r) - 1, double(b) - 1}, {double(l), double(b) - 1}};
    MapPointsD(*dc, in, dev);
  }
  FillFigures(*dc, dev.data(), &four, 1, kAlternate);
  if (!nullPen) {
    // The right and bottom edges lie outside the shape: Rectangle(0, 0, 10, 10) runs its outline
    // through pixels 0 and 9.
    std::vector<PointD> edge = {{double(l), double(t)}, {double(r) - 1, double(t)}, {double(r) - 1, double(b) - 1}, {double(l), double(b) - 1}};
    MapPointsD(*dc, edge, dev);
    StrokeFigure(*dc, dev.data(), 4, true);
  }
  return true;
}

namespace {

enum class Curve { Ellipse, Arc, Pie };

bool DrawCurve(HDC h, Curve kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (dc->emf) {
    if (kind == Curve::Ellipse)
      dc->emf->Box(kEmrEllipse, l, t, r, b);
    else
      dc->emf->ArcRecord(kind == Curve::Arc ? kEmrArc : kEmrPie, l, t, r, b, xs, ys, xe, ye);
  }
  // An empty box has been recorded by now but draws nothing. The difference is widened because it
  // could overflow an int.
  if (int64_t{r} - l < 1 || int64_t{b} - t < 1) return true;
  // Area on the whole box; outline on the pixels inside it.
  double a0 = 0, sweep = 2 * M_PI;
  if (kind != Curve::Ellipse) {
    // The angles are taken on the full box and used again for the smaller outline below, so area
    // and outline start and end alike.
    a0 = EllipseAngle(l, t, r, b, xs, ys);
    double a1 = EllipseAngle(l, t, r, b, xe, ye);
    // With a start of 270 degrees and an end of 90 the difference is -180, which the loop raises
    // to 180.
    sweep = a1 - a0;
    while (sweep <= 0) sweep += 2 * M_PI;  // counter-clockwise; equal radials: the whole ellipse
  }
  std::vector<PointD> logical, dev;
  if (kind != Curve::Arc) {
    EllipsePoints(l, t, r, b, a0, sweep, logical);
    // With the centre as last point, closing the polygon draws its two radii.
    if (kind == Curve::Pie) logical.push_back({(double(l) + r) / 2.0, (double(t) + b) / 2.0});
    MapPointsD(*dc, logical, dev);
    if (dc->pathOpen) {
      AddPath(*dc, dev.data(), static_cast<int>(dev.size()), true);
      return true;
    }
    int n = static_cast<int>(dev.size());
    FillFigures(*dc, dev.data(), &n, 1, kAlternate);
  }
  logical.clear();
  // The outline is inset by one pixel at the right and bottom, as in Rectangle.
  EllipsePoints(l, t, double(r) - 1, double(b) - 1, a0, sweep, logical);
  bool closed = kind == Curve::Ellipse;
  if (kind == Curve::Pie) {
    logical.push_back({(double(l) + r - 1) / 2.0, (double(t) + b - 1) / 2.0});
    closed = true;
  }
  MapPointsD(*dc, logical, dev);
  // Only an arc gets here with a path open, since the other two curves have returned above, so the
  // figure is added unclosed.
  if (dc->pathOpen) {
    AddPath(*dc, dev.data(), static_cast<int>(dev.size()), closed);
    return true;
  }
  StrokeFigure(*dc, dev.data(), static_cast<int>(dev.size()), closed);
  return true;
}

}  // namespace

bool Ellipse(HDC h, int l, int t, int r, int b) { return DrawCurve(h, Curve::Ellipse, l, t, r, b, 0, 0, 0, 0); }
bool Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawCurve(h, Curve::Arc, l, t, r, b, xs, ys, xe, ye);
}
bool Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawCurve(h, Curve::Pie, l, t, r, b, xs, ys, xe, ye);
}

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
  DcObject* dc = FindDc(h);
  BrushObject* b = Find<BrushObject>(brush);
  if (!dc || !rect || !b) return 0;
  if (dc->emf) {
    // Played back as a brush-filled rectangle without a pen.
    dc->emf->SelectBrush(b, brush);
    dc->emf->Record1(kEmrSelectObject, 0x80000000u | kNullPen);
    // The extra pixel makes up for a rectangle without a pen being one pixel smaller at the right
    // and bottom.
    dc->emf->Box(kEmrRectangle, rect->left, rect->top, rect->right + 1, rect->bottom + 1);
    // The brush and null pen were selected in the record only, so playback must be set back to
    // what the context really has.
    if (PenObject* pen = dc->Pen()) dc->emf->SelectPen(pen, dc->st.pen);
    if (BrushObject* cur = dc->Brush()) dc->emf->SelectBrush(cur, dc->st.brush);
  }
  // A null brush or an empty rectangle still counts as success; 0 is kept for bad arguments.
  if (b->style == kBsNull || rect->left >= rect->right || rect->top >= rect->bottom) return 1;
  Painter painter;
  if (!dc->MakePainter(b->color, &painter)) return 1;
  // Overrides the operation chosen with SetROP2: the fill is a plain copy.
  painter.rop = kR2CopyPen;
  PointD box[4] = {dc->Map(rect->left, rect->top), dc->Map(rect->right, rect->top), dc->Map(rect->right, rect->bottom),
                   dc->Map(rect->left, rect->bottom)};
  int four = 4;
  FillPolygons(painter, box, &four, 1, kAlternate);
  return 1;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DcObject* dc = FindDc(h);
  if (!dc) return 0xFFFFFFFF;
  if (dc->emf) {
    int32_t v[3] = {x, y, static_cast<int32_t>(color & 0xFFFFFF)};
    dc->emf->Record(kEmrSetPixelV, v, 12);
    dc->emf->Bound(x, y);
  }
  Painter painter;
  if (!dc->MakePainter(color, &painter)) return 0xFFFFFFFF;
  painter.rop = kR2CopyPen;
  PointD d = dc->Map(x, y);
  int64_t dx = ToDevice(d.x), dy = ToDevice(d.y);
  // Tested in 64 bits before the cast to int. A point outside the clip box gives the failure
  // value, though the metafile already has its record.
  if (dx < painter.clipLeft || dx >= painter.clipRight || dy < painter.clipTop || dy >= painter.clipBottom) return 0xFFFFFFFF;
  painter.Pixel(static_cast<int>(dx), static_cast<int>(dy));
  return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC h, int x, int y) {
  DcObject* dc = FindDc(h);
  if (!dc) return 0xFFFFFFFF;
  Surface s = dc->Surf();
  PointD d = dc->Map(x, y);
  int64_t dx = ToDevice(d.x), dy = ToDevice(d.y);
  // Only the surface bounds count: a pixel outside the clip box can still be read.
  if (!s.top || dx < 0 || dy < 0 || dx >= s.width || dy >= s.height) return 0xFFFFFFFF;
  return PixelToColor(s.Row(static_cast<int>(dy))[dx]);
}

namespace {

// Block operation of a copy: the source, destination and result pixel.
uint32_t BlockRop(uint32_t rop, uint32_t d, uint32_t s) {
  // An unknown code acts as a source copy, which agrees with needsSource in BitBlt.
  switch (rop) {
    case 0x00CC0020: return s;            // source copy
    case 0x00EE0086: return d | s;        // source paint
    case 0x008800C6: return d & s;        // source and
    case 0x00660046: return d ^ s;        // source invert
    case 0x00550009: return ~d;           // destination invert
    case 0x00000042: return 0;            // blackness
    case 0x00FF0062: return 0xFFFFFFFFu;  // whiteness
    default: return s;
  }
}

// Copies rows from a source surface (already positioned) to the destination
// at device (x, y), clipped.
void Blit(const DcObject& dst, int x, int y, int w, int hgt, const uint32_t* srcTop, ptrdiff_t srcStep, int srcW,
          int srcH, int sx, int sy, uint32_t rop) {
  Painter p;
  if (!dst.MakePainter(0, &p)) return;
  for (int j = 0; j < hgt; ++j) {
    int dy = y + j, ty = sy + j;
    if (dy < p.clipTop || dy >= p.clipBottom || ty < 0 || ty >= srcH) continue;
    uint32_t* drow = p.surface.Row(dy);
    const uint32_t* srow = srcTop + srcStep * ty;
    const uint8_t* m = p.mask ? p.mask + static_cast<ptrdiff_t>(dy) * p.surface.width : nullptr;
    // Limits the columns to the block, the clip box and the source row at once: x = -5 with
    // clipLeft = 0 asks for 5, sx = -3 asks for 3, so the copy starts at i = 5.
    int i0 = std::max({0, p.clipLeft - x, -sx}), i1 = std::min({w, p.clipRight - x, srcW - sx});
    if (rop == kSrcCopy && !m) {
      // Source and destination may lie in the same memory, which memmove allows.
      if (i1 > i0) std::memmove(drow + x + i0, srow + sx + i0, static_cast<size_t>(i1 - i0) * 4);
      continue;
    }
    for (int i = i0; i < i1; ++i)
      if (!m || m[x + i]) drow[x + i] = BlockRop(rop, drow[x + i], srow[sx + i]);
  }
}

}  // namespace

bool BitBlt(HDC hd, int x, int y, int width, int height, HDC hs, int sx, int sy, uint32_t rop) {
  DcObject* dst = FindDc(hd);
  if (!dst || width <= 0 || height <= 0) return false;
  DcObject* src = FindDc(hs);
  // These three operations ignore the source, so hs may be null for them. The list must match the
  // cases of BlockRop that do not use s.
  bool needsSource = rop != 0x00550009 && rop != 0x42 && rop != 0x00FF0062;
  if (needsSource && !src) return false;
  PointD d = dst->Map(x, y);
  // Brings the 64-bit device coordinate into int range and leaves room for the differences taken
  // while clipping.
  int dx = static_cast<int>(std::clamp<int64_t>(ToDevice(d.x), -(1 << 30), 1 << 30));
  int dy = static_cast<int>(std::clamp<int64_t>(ToDevice(d.y), -(1 << 30), 1 << 30));
  if (!needsSource) {
    thread_local std::vector<uint32_t> none;
    none.assign(static_cast<size_t>(std::min(width, 65536)), 0);
    Painter p;
    if (!dst->MakePainter(0, &p)) return true;
    for (int j = 0; j < height && dy + j < p.clipBottom; ++j) {
      if (dy + j < p.clipTop) continue;
      uint32_t* row = p.surface.Row(dy + j);
      for (int i = std::max(0, p.clipLeft - dx); i < width && dx + i < p.clipRight; ++i) row[dx + i] = BlockRop(rop, row[dx + i], 0);
    }
    return true;
  }
  Surface s = src->Surf();
  if (!s.top) return false;
  PointD so = src->Map(sx, sy);
  int ssx = static_cast<int>(std::clamp<int64_t>(ToDevice(so.x), -(1 << 30), 1 << 30));
  int ssy = static_cast<int>(std::clamp<int64_t>(ToDevice(so.y), -(1 << 30), 1 << 30));
  if (dst->emf) {
    // Only the part inside the source surface is recorded, and the destination moves with it: ssx
    // = -3 and width 10 leave 7 columns placed at x + 3.
    int x0 = std::max(0, ssx), y0 = std::max(0, ssy);
    int w = std::min(width - (x0 - ssx), s.width - x0), hh = std::min(height - (y0 - ssy), s.height - y0);
    if (w > 0 && hh > 0)
      dst->emf->Dib(x + (x0 - ssx), y + (y0 - ssy), w, hh, s.Row(y0) + x0, s.step / 4);
  }
  if (src == dst) {
    // Overlapping copy: go through a copy of the source rows.
    std::vector<uint32_t> copy(static_cast<size_t>(s.width) * s.height);
    // Row() counts from the top whatever the sign of the step, so the copy is plain top-down with
    // a step of s.width pixels.
    for (int j = 0; j < s.height; ++j) std::memcpy(&copy[static_cast<size_t>(j) * s.width], s.Row(j), s.width * 4u);
    Blit(*dst, dx, dy, width, height, copy.data(), s.width, s.width, s.height, ssx, ssy, rop);
    return true;
  }
  // A surface step is in bytes, while Blit counts in 4-byte pixels.
  Blit(*dst, dx, dy, width, height, reinterpret_cast<const uint32_t*>(s.top), s.step / 4, s.width, s.height, ssx, ssy, rop);
  return true;
}

int SetDIBitsToDevice(HDC h, int x, int y, int width, int height, int sx, int sy, int startScan, int scanLines,
                      const void* bits, const BITMAPINFO* info) {
  DcObject* dc = FindDc(h);
  if (!dc || !bits || !info || width <= 0 || height <= 0 || scanLines <= 0) return 0;
  const BITMAPINFOHEADER& bh = info->bmiHeader;
  if ((bh.biBitCount != 32 && bh.biBitCount != 24) || bh.biWidth <= 0 || bh.biWidth > 65536 || bh.biHeight == 0 ||
      bh.biCompression != 0)
    return 0;
  int rows = bh.biHeight < 0 ? -bh.biHeight : bh.biHeight;
  // The data holds only scanLines rows, starting with row startScan, and they must lie within the
  // bitmap. Subtracting avoids the overflow that adding the two could bring.
  if (rows > 65536 || startScan < 0 || scanLines > rows - startScan) return 0;
  // Rows of 24-bit pixels are padded to 4 bytes; 32-bit pixels are read
  // whole, 24-bit ones as blue, green and red.
  const uint8_t* base = static_cast<const uint8_t*>(bits);
  const bool wide = bh.biBitCount == 32;
  // A 24-bit row of 5 pixels has 15 bytes, and (15 + 3) / 4 * 4 = 16.
  const ptrdiff_t pitch = wide ? ptrdiff_t(bh.biWidth) * 4 : (ptrdiff_t(bh.biWidth) * 3 + 3) / 4 * 4;
  auto pixel = [&](int idx, int i) -> uint32_t {
    const uint8_t* p = base + idx * pitch + ptrdiff_t(i) * (wide ? 4 : 3);
    if (wide) {
      uint32_t v;
      // Copied bytewise, since the caller's data need not be aligned for a 32-bit read.
      std::memcpy(&v, p, 4);
      return v;
    }
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  };
  // Device row j of the copy takes DIB row (from the bottom for bottom-up).
  Painter p;
  PointD d = dc->Map(x, y);
  int dx = static_cast<int>(std::clamp<int64_t>(ToDevice(d.x), -(1 << 30), 1 << 30));
  int dy = static_cast<int>(std::clamp<int64_t>(ToDevice(d.y), -(1 << 30), 1 << 30));
  if (dc->emf) {
    // Recorded as the rows it shows, top row first.
    std::vector<uint32_t> rowsTop(static_cast<size_t>(width) * height, 0xFFFFFF);
    for (int j = 0; j < height; ++j) {
      // For a bottom-up bitmap with height 4 and sy = 0, the top device row j = 0 takes row 3;
      // with startScan = 2 that is the second row supplied, idx = 1.
      int r = bh.biHeight > 0 ? sy + height - 1 - j : sy + j;
      int idx = r - startScan;
      // Rows that were not supplied stay white in the record.
      if (idx < 0 || idx >= scanLines) continue;
      for (int i = 0; i < width; ++i)
        if (sx + i >= 0 && sx + i < bh.biWidth) rowsTop[static_cast<size_t>(j) * width + i] = pixel(idx, sx + i);
    }
    dc->emf->Dib(x, y, width, height, rowsTop.data(), width);
  }
  // Nothing to paint still counts as success, so the row count is returned.
  if (!dc->MakePainter(0, &p)) return scanLines;
  for (int j = 0; j < height; ++j) {
    int r = bh.biHeight > 0 ? sy + height - 1 - j : sy + j;
    int idx = r - startScan;
    int ty = dy + j;
    if (idx < 0 || idx >= scanLines || ty < p.clipTop || ty >= p.clipBottom) continue;
    uint32_t* drow = p.surface.Row(ty);
    int i0 = std::max({0, p.clipLeft - dx, -sx}), i1 = std::min({width, p.clipRight - dx, bh.biWidth - sx});
    for (int i = i0; i < i1; ++i)
      if (!p.mask || p.mask[static_cast<ptrdiff_t>(ty) * p.surface.width + dx + i]) drow[dx + i] = pixel(idx, sx + i);
  }
  return scanLines;
}

// --- Paths ------------------------------------------------------------------

bool BeginPath(HDC h) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  // From here until EndPath, figures go into the path lists. An earlier path is discarded,
  // finished or not.
  dc->pathOpen = true;
  dc->pathDone = false;
  dc->pathPoints.clear();
  dc->pathCounts.clear();
  dc->pathClosed.clear();
  if (dc->emf) dc->emf->Record0(kEmrBeginPath);
  return true;
}

// Drawing calls paint again from here on, and the finished path waits for the one call that uses
// it up.
bool EndPath(HDC h) {
  DcObject* dc = FindDc(h);
  if (!dc || !dc->pathOpen) return false;
  dc->pathOpen = false;
  dc->pathDone = true;
  if (dc->emf) dc->emf->Record0(kEmrEndPath);
  return true;
}

// Works whether a path is open, finished or absent.
bool AbortPath(HDC h) {
  DcObject* dc = FindDc(h);
  if (!dc) return false;
  dc->pathOpen = dc->pathDone = false;
  dc->pathPoints.clear();
  dc->pathCounts.clear();
  dc->pathClosed.clear();
  if (dc->emf) dc->emf->Record0(kEmrAbortPath);
  return true;
}

namespace {

bool UsePath(HDC h, bool stroke, bool fill, uint32_t record) {
  DcObject* dc = FindDc(h);
  if (!dc || !dc->pathDone) return false;
  if (dc->emf) {
    // The record's bounds name the whole page, not the extent of the path.
    int32_t bounds[4] = {0, 0, dc->pageWidth, dc->pageHeight};
    dc->emf->Record(record, bounds, 16);
  }
  if (fill && !dc->pathCounts.empty())
    FillFigures(*dc, dc->pathPoints.data(), dc->pathCounts.data(), static_cast<int>(dc->pathCounts.size()),
                dc->st.fillMode);
  if (stroke) {
    size_t at = 0;
    for (size_t i = 0; i < dc->pathCounts.size(); ++i) {
      StrokeFigure(*dc, dc->pathPoints.data() + at, dc->pathCounts[i], dc->pathClosed[i]);
      at += static_cast<size_t>(dc->pathCounts[i]);
    }
  }
  // The path is used up even if nothing was painted, so a second call fails until a new path has
  // been ended.
  dc->pathDone = false;
  dc->pathPoints.clear();
  dc->pathCounts.clear();
  dc->pathClosed.clear();
  return true;
}

}  // namespace

bool StrokePath(HDC h) { return UsePath(h, true, false, kEmrStrokePath); }
bool FillPath(HDC h) { return UsePath(h, false, true, kEmrFillPath); }
bool StrokeAndFillPath(HDC h) { return UsePath(h, true, true, kEmrStrokeAndFillPath); }

bool SelectClipPath(HDC h) {
  DcObject* dc = FindDc(h);
  if (!dc || !dc->pathDone) return false;
  Surface s = dc->Surf();
  if (!s.top) return false;
  if (dc->emf) dc->emf->Record1(kEmrSelectClipPath, 1);  // intersect
  // The path is filled into a scratch surface as large as the real one, where 1 means inside; its
  // points are device pixels already, so the positions agree.
  std::vector<uint32_t> area(static_cast<size_t>(s.width) * s.height, 0);
  Painter p;
  p.surface = {reinterpret_cast<uint8_t*>(area.data()), s.width, s.height, static_cast<ptrdiff_t>(s.width) * 4};
  p.pixel = 1;
  p.clipRight = s.width;
  p.clipBottom = s.height;
  if (!dc->pathCounts.empty())
    FillPolygons(p, dc->pathPoints.data(), dc->pathCounts.data(), static_cast<int>(dc->pathCounts.size()),
                 dc->st.fillMode);
  auto mask = std::make_shared<std::vector<uint8_t>>(area.size());
  const std::vector<uint8_t>* old = dc->st.clipMask.get();
  // Keeps pixels that lie in the new path and in the earlier mask, if that mask has the same size.
  // A path without figures gives a mask of zeros.
  for (size_t i = 0; i < area.size(); ++i)
    (*mask)[i] = area[i] && (!old || old->size() != area.size() || (*old)[i]) ? 1 : 0;
  // A new mask replaces the old one instead of changing it, because levels saved by SaveDC may
  // share the old one.
  dc->st.clipMask = mask;
  dc->pathDone = false;
  dc->pathPoints.clear();
  dc->pathCounts.clear();
  dc->pathClosed.clear();
  return true;
}

// --- Text entry points ------------------------------------------------------

bool ExtTextOutW(HDC h, int x, int y, uint32_t options, const RECT* rect, const WCHAR* text, int count,
                 const int* advances) {
  DcObject* dc = FindDc(h);
  if (!dc || count < 0 || (count > 0 && !text) || count > 65536) return false;
  if (dc->emf) dc->emf->Text(x, y, options, rect, text, count, advances);
  if (dc->pathOpen) {
    std::vector<PointD> pts;
    std::vector<int> counts;
    // In a path the glyph outlines are added as closed figures; options and rect take no part.
    if (!TextRunOutline(*dc, x, y, text, count, advances, pts, counts)) return false;
    size_t at = 0;
    for (int c : counts) {
      AddPath(*dc, pts.data() + at, c, true);
      at += static_cast<size_t>(c);
    }
    return true;
  }
  return DrawTextRun(*dc, x, y, options, rect, text, count, advances);
}

bool ExtTextOutA(HDC h, int x, int y, uint32_t options, const RECT* rect, const char* text, int count,
                 const int* advances) {
  DcObject* dc = FindDc(h);
  if (!dc || count < 0 || (count > 0 && !text) || count > 65536) return false;
  FontObject* f = dc->Font();
  int charset = f ? f->log.lfCharSet : 1;
  // One byte becomes one UTF-16 unit, so count and advances still line up with the text. Without a
  // font the default character set, 1, is used.
  std::u16string w(static_cast<size_t>(count), u'\0');
  for (int i = 0; i < count; ++i) w[i] = CharsetByteToChar16(static_cast<unsigned char>(text[i]), charset);
  return ExtTextOutW(h, x, y, options, rect, w.data(), count, advances);
}

bool TextOutW(HDC h, int x, int y, const WCHAR* text, int count) {
  return ExtTextOutW(h, x, y, 0, nullptr, text, count, nullptr);
}

bool GetTextExtentPoint32W(HDC h, const WCHAR* text, int count, SIZE* size) {
  DcObject* dc = FindDc(h);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return false;
  return MeasureTextRun(*dc, text, count, size);
}

bool GetTextExtentPoint32A(HDC h, const char* text, int count, SIZE* size) {
  DcObject* dc = FindDc(h);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return false;
  FontObject* f = dc->Font();
  int charset = f ? f->log.lfCharSet : 1;
  // Converted in the same way as in ExtTextOutA, so measured and drawn text agree.
  std::u16string w(static_cast<size_t>(count), u'\0');
  for (int i = 0; i < count; ++i) w[i] = CharsetByteToChar16(static_cast<unsigned char>(text[i]), charset);
  return MeasureTextRun(*dc, w.data(), count, size);
}

bool GetTextMetricsW(HDC h, TEXTMETRICW* metrics) {
  DcObject* dc = FindDc(h);
  if (!dc || !metrics) return false;
  return FontMetrics(*dc, metrics);
}

bool GetCharWidth32W(HDC h, unsigned first, unsigned last, int* widths) {
  DcObject* dc = FindDc(h);
  // The range includes last, so widths needs last - first + 1 entries, 65536 at most.
  if (!dc || !widths || last < first || last - first > 65535) return false;
  return CharWidths(*dc, first, last, widths);
}

}  // namespace kst
