/*
 * Keeps the process-wide screen settings and owns the picture memory that painting draws into. The
 * setters hold one relation, precision in pixels per metre = diagonal in pixels / diagonal in mm x
 * 1000 x scale / 100, and solve it for whichever term has to follow. A TDibMemory has no picture
 * after construction: CreateDibDC makes the DIB and its mask planes on demand, and the raster
 * picture is built later from the same header. The count of live memories, under its own mutex,
 * ties the display query and the antialiased layer to the first and the last of them.
 */
#include "render/kst_dib_memory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "foundation/kst_catalogue.h"
#include "platform/kst_guard.h"
#include "platform/kst_system.h"
#include "foundation/kst_font_table.h"

namespace kst {

int32_t ScreenWidth = 1024, ScreenHeight = 768;
int32_t MaxScreenWidth = 2512, MaxScreenHeight = 2048;
double ScreenSize = 512.0;
double ScreenScale = 120.0;
int32_t ScreenPrecisionSet = 0, ScreenImageSizeSet = 0, MaxScreenImageSizeSet = 0;
int32_t SystemMajorVersion = 10;
int32_t PaintQualityFlag = 1, TextQualityFlag = 1;

namespace {

double Diagonal() {
  return std::sqrt(double(ScreenWidth) * ScreenWidth + double(ScreenHeight) * ScreenHeight);
}
void LimitDiagonal() { ScreenSize = std::clamp(ScreenSize, 50.0, 4000.0); }
// With the load values the diagonal is 1280 pixels, so 1280 / 512 x 1000 x 1.2 gives 3000 pixels
// per metre.
double Precision() { return Diagonal() / ScreenSize * 1000.0 * ScreenScale / 100.0; }
void StorePrecision(double p) { HorPixelInMeter = VerPixelInMeter = p; }
// The clamp comes before the cast because converting a double beyond the int range is undefined;
// NaN and infinity give 0.
int Trunc(double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)) : 0; }

// A function-local static exists from its first use on, so a TDibMemory built during static
// initialisation finds the mutex ready.
std::mutex& LiveLock() {
  static std::mutex m;
  return m;
}
int liveDibs = 0;
bool gdiPlusOn = false;
bool pngEncoderFound = false;

}  // namespace

int SetScreenPrecision(int x) {
  if (x != 0) {
    ScreenScale = std::clamp(std::trunc(ScreenScale), 50.0, 200.0);
    LimitDiagonal();
    double c = std::clamp(static_cast<double>(x), 39.0, 1000000.0);
    // Precision is proportional to the scale, so this makes Precision() return c: from the load
    // values, a request for 2500 turns 120 into 120 x 2500 / 3000 = 100.
    ScreenScale = ScreenScale * c / Precision();
    int previous = Trunc(HorPixelInMeter);
    StorePrecision(c);
    ScreenPrecisionSet = 1;
    return previous;
  }
  // Zero asks for the precision the current settings give; here the new value is returned, not the
  // previous one.
  LimitDiagonal();
  double p = Precision();
  StorePrecision(p);
  return Trunc(p);
}

void SetScreenPrecisionEx(double across, double upwards) {
  ScreenScale = std::clamp(std::trunc(ScreenScale), 50.0, 200.0);
  LimitDiagonal();
  if (across != 0 && std::isfinite(across)) HorPixelInMeter = std::clamp(across, 39.0, 100000.0);
  if (upwards != 0 && std::isfinite(upwards)) VerPixelInMeter = std::clamp(upwards, 39.0, 100000.0);
  VerPixelInMeter = std::clamp(VerPixelInMeter, 39.0, 100000.0);
  // One scale cannot match two different precisions, so it follows the horizontal one.
  ScreenScale = HorPixelInMeter / (Diagonal() / ScreenSize * 1000.0 / 100.0);
  ScreenPrecisionSet = 1;
}

int SetScreenSize(double mm) {
  int previous = Trunc(ScreenSize);
  if (mm != 0 && std::isfinite(mm)) ScreenSize = mm;
  LimitDiagonal();
  StorePrecision(Precision());
  return previous;
}

int SetScreenScale(double percent) {
  int previous = Trunc(ScreenScale);
  if (percent != 0 && std::isfinite(percent)) ScreenScale = std::clamp(percent, 50.0, 200.0);
  LimitDiagonal();
  StorePrecision(Precision());
  return previous;
}

// At precision 3000 and scale 120, a 2048 x 1536 screen has a diagonal of 2560 pixels, and
// ScreenSize becomes 2560 / 3000 x 1000 x 1.2 = 1024 mm.
int SetScreenImageSize(int width, int height) {
  if (width != 0) ScreenWidth = std::clamp(width, 128, 16384);
  if (height != 0) ScreenHeight = std::clamp(height, 128, 8192);
  ScreenImageSizeSet = 1;
  // The maximum is raised along with the screen because CreateGlobalDib makes the picture at the
  // maximum size.
  MaxScreenWidth = std::max(MaxScreenWidth, ScreenWidth);
  MaxScreenHeight = std::max(MaxScreenHeight, ScreenHeight);
  // The diagonal follows so that the precision stays.
  ScreenSize = Diagonal() / HorPixelInMeter * 1000.0 * ScreenScale / 100.0;
  return 1;
}

int SetMaxScreenImageSize(int width, int height) {
  if (width != 0) MaxScreenWidth = std::clamp(width, 128, 16384);
  if (height != 0) MaxScreenHeight = std::clamp(height, 128, 8192);
  MaxScreenImageSizeSet = 1;
  return 1;
}

void xwGetScreenSize(int* width, int* height, int* bits) {
  if (!width || !height || !bits) return;
  *bits = 32;
  HDC ic = CreateDisplayIC();
  if (!ic) {
    *width = 1024;
    *height = 768;
    return;
  }
  *width = GetDeviceCaps(ic, kHorzRes);
  *height = GetDeviceCaps(ic, kVertRes);
  DeleteDC(ic);
}

int InitGDIPlus() {
  if (!gdiPlusOn) {
    gdiPlusOn = true;
    // PNG goes through libpng, always present in this build.
    pngEncoderFound = true;
  }
  return pngEncoderFound ? 1 : -1;
}

void CloseGDIPlus() { gdiPlusOn = false; }
bool GdiPlusStarted() { return gdiPlusOn; }

int LiveDibCount() {
  std::lock_guard<std::mutex> lock(LiveLock());
  return liveDibs;
}

// --- TDibMemory -------------------------------------------------------------

namespace {
// The screen query of the first DIB memory and of the global DIB: the
// screen's bits per pixel.
int QueryScreen(bool first) {
  // A size set by the host is only raised to the display's; otherwise the display's replaces it.
  // For the first memory with no maximum set, a 1920 x 1080 display gives a maximum of 1952 x
  // 1112, and a host width of 3000 lifts that width to 3000.
  int w = 0, h = 0, bits = 0;
  xwGetScreenSize(&w, &h, &bits);
  if (ScreenImageSizeSet) {
    ScreenWidth = std::max(ScreenWidth, w);
    ScreenHeight = std::max(ScreenHeight, h);
  } else {
    ScreenWidth = w;
    ScreenHeight = h;
  }
  if (!first || MaxScreenImageSizeSet || ScreenImageSizeSet) {
    MaxScreenWidth = std::max(MaxScreenWidth, w);
    MaxScreenHeight = std::max(MaxScreenHeight, h);
  }
  if (first && !MaxScreenImageSizeSet) {
    MaxScreenWidth = w + 32;
    MaxScreenHeight = h + 32;
    if (ScreenImageSizeSet) {
      MaxScreenWidth = std::max(MaxScreenWidth, ScreenWidth);
      MaxScreenHeight = std::max(MaxScreenHeight, ScreenHeight);
    }
  }
  return bits;
}

// Counts a new DIB memory in; the first one queries the screen: its bits
// per pixel then, else 0.
int CountIn() {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(LiveLock());
    if (liveDibs++ == 0) {
      InitGDIPlus();
      first = true;
    }
  }
  return first ? QueryScreen(true) : 0;
}
}  // namespace

TDibMemory::TDibMemory() {
  // Only a memory that starts the count stores the queried depth; the others keep 24 until
  // CreateGlobalDib queries again.
  if (const int bits = CountIn()) screenBits_ = bits;
}

// Delegating counts the copy in, which the destructor's decrement relies on.
TDibMemory::TDibMemory(const TDibMemory&) : TDibMemory() {}

TDibMemory& TDibMemory::operator=(const TDibMemory&) { return *this; }

TDibMemory::~TDibMemory() {
  DeleteDibData();
  // The decrement and the closing share one lock, so a memory constructed meanwhile cannot start
  // the layer between the two.
  std::lock_guard<std::mutex> lock(LiveLock());
  if (--liveDibs == 0 && gdiPlusOn) CloseGDIPlus();
}

int TDibMemory::CreateDib32(int width, int height, int bytesPerPixel) {
  // The old picture goes before the arguments are checked, so a refused size also leaves the
  // memory empty.
  DeleteDibData();
  if (width <= 0 || height <= 0 || width > 65536 || height > 65536 || (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4)) {
    ErrorMessage(kErrorMemory, "DIB");
    return 0;
  }
  info_ = new (std::nothrow) uint8_t[1128]();
  if (!info_) {
    ErrorMessage(kErrorMemory, "DIB");
    return 0;
  }
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info_);
  // Rounding up to 32 pixels (1000 becomes 1024) makes the row a multiple of 4 bytes at 1, 3 or 4
  // bytes per pixel, so rowBytes_ equals the stride of the DIB section.
  int rounded = (width + 31) & ~31;
  *h = {40, rounded, height, 1, static_cast<uint16_t>(8 * bytesPerPixel), 0,
        static_cast<uint32_t>(bytesPerPixel) * static_cast<uint32_t>(height) * static_cast<uint32_t>(rounded), 0, 0, 256, 0};
  rowBytes_ = rounded * bytesPerPixel;
  height_ = height;
  paletteArea_ = info_ + 40;
  drawDC_ = CreateCompatibleDC(0);
  if (!drawDC_) {
    ErrorMessage(kErrorMemory, "HDC-DIB");
    DeleteDibData();
    return 0;
  }
  void* bits = nullptr;
  drawBitmap_ = CreateDIBSection(drawDC_, reinterpret_cast<BITMAPINFO*>(info_), &bits);
  if (!drawBitmap_ || !bits) {
    ErrorMessage(kErrorMemory, "DIB-SECTION");
    DeleteDibData();
    return 0;
  }
  SelectObject(drawDC_, drawBitmap_);
  if (palette_) SelectObject(drawDC_, palette_);
  bits_ = static_cast<uint8_t*>(bits);
  // A positive biHeight stores the bottom row first, so the top row is the last in memory: for
  // 1024 x 768 at 4 bytes it starts 4096 x 767 bytes in, and the rows below it are reached by
  // subtracting rowBytes_.
  top_ = bits_ + static_cast<ptrdiff_t>(rowBytes_) * (height_ - 1);
  if (!AllocBuffImage()) {
    DeleteDibData();
    return 0;
  }
  return 1;
}

int TDibMemory::CreateGlobalDib() {
  screenBits_ = QueryScreen(false);
  return CreateDib32(MaxScreenWidth, MaxScreenHeight, 4);
}

HDC TDibMemory::CreateDibDC() {
  if (!top_ || !maskArea_) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Tested again because another thread may have built the picture while this one waited, and
    // building anew would free it.
    if (!top_ || !maskArea_) {
      DeleteDibData();
      if (!CreateGlobalDib()) return 0;
    }
  }
  return drawDC_;
}

int TDibMemory::CreateDib32RMF() {
  if (rasterBitmap_) return 1;
  // The raster picture reuses the main header, so CreateDib32 must have run. The rowBytes_ and
  // height_ used below belong to the current view and match that header only while no other view
  // is set.
  if (!info_) return 0;
  rasterDC_ = CreateCompatibleDC(0);
  void* bits = nullptr;
  rasterBitmap_ = rasterDC_ ? CreateDIBSection(rasterDC_, reinterpret_cast<BITMAPINFO*>(info_), &bits) : 0;
  if (!rasterBitmap_ || !bits) {
    DeleteDibDataRMF();
    return 0;
  }
  SelectObject(rasterDC_, rasterBitmap_);
  rasterTop_ = static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(rowBytes_) * (height_ - 1);
  return 1;
}

HDC TDibMemory::CreateDibDCRMF() {
  if (!rasterDC_ || !rasterTop_) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    DeleteDibDataRMF();
    if (!CreateDib32RMF()) return 0;
  }
  return rasterDC_;
}

int TDibMemory::ReAlloc() {
  if (!top_ || rowWidth_ >= ScreenWidth * 4) return 1;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  DeleteDibData();
  return CreateDib32(ScreenWidth, ScreenHeight, 4);
}

HDC TDibMemory::GuestDC(uint8_t* top, int width, int height, int stride) {
  if (guestDC_ && top == guestTop_ && width == guestWidth_ && height == guestHeight_ && stride == guestStride_)
    return guestDC_;
  // One guest context is kept, so asking for a different picture ends the handle returned before.
  if (guestDC_) DeleteDC(guestDC_);
  guestDC_ = CreateSurfaceDC(top, width, height, stride, false);
  guestTop_ = guestDC_ ? top : nullptr;
  guestWidth_ = width, guestHeight_ = height, guestStride_ = stride;
  return guestDC_;
}

// Deletes whatever context drawDC_ holds, so after SetView the own view must be back first.
// Contexts go before the bitmap and palette, since GDI objects must not be deleted while selected
// into one.
void TDibMemory::DeleteDibData() {
  FreeBuffShadow();
  if (guestDC_) DeleteDC(guestDC_);
  guestDC_ = 0;
  guestTop_ = nullptr;
  delete[] info_;
  info_ = nullptr;
  paletteArea_ = nullptr;
  top_ = nullptr;
  bits_ = nullptr;
  if (drawDC_) DeleteDC(drawDC_);
  drawDC_ = 0;
  if (palette_) DeleteObject(palette_);
  palette_ = 0;
  if (drawBitmap_) DeleteObject(drawBitmap_);
  drawBitmap_ = 0;
  FreeBuffImage();
  DeleteDibDataRMF();
}

void TDibMemory::DeleteDibDataRMF() {
  rasterTop_ = nullptr;
  if (rasterDC_) DeleteDC(rasterDC_);
  rasterDC_ = 0;
  if (rasterBitmap_) DeleteObject(rasterBitmap_);
  rasterBitmap_ = 0;
}

int TDibMemory::AllocBuffImage() {
  FreeBuffImage();
  rowWidth_ = std::abs(rowBytes_);
  // One mask bit per 4-byte pixel: a row of 4000 bytes needs 125 mask bytes, rounded up to 128.
  maskRowBytes_ = std::max(16, ((rowWidth_ + 31) / 32 + 3) & ~3);
  maskRows_ = std::max(32, height_);
  size_t bytes = (2 * static_cast<size_t>(maskRows_) + 4) * static_cast<size_t>(maskRowBytes_);
  maskArea_ = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (!maskArea_) {
    ErrorMessage(kErrorMemory, "BITS IMAGE");
    return 0;
  }
  // Both planes share one block and, like the picture, have their top row last: with 768 rows the
  // first plane's top is row 767 of the block and the second's is row 1535.
  mask1Top_ = maskArea_ + static_cast<ptrdiff_t>(maskRowBytes_) * (maskRows_ - 1);
  mask2Top_ = mask1Top_ + static_cast<ptrdiff_t>(maskRowBytes_) * maskRows_;
  return 1;
}

void TDibMemory::FreeBuffImage() {
  std::free(maskArea_);
  maskArea_ = mask1Top_ = mask2Top_ = nullptr;
}

int TDibMemory::AllocBuffShadow() {
  FreeBuffShadow();
  // One byte per pixel of the current view; an empty view gives 0 without allocating.
  size_t bytes = static_cast<size_t>(rowWidth_ / 4) * static_cast<size_t>(std::max(height_, 0));
  if (bytes == 0) return 0;
  shadow_ = static_cast<uint8_t*>(std::calloc(bytes, 1));
  return shadow_ ? 1 : 0;
}

void TDibMemory::FreeBuffShadow() {
  std::free(shadow_);
  shadow_ = nullptr;
}

namespace {
// n pixels of one 32-bit value from p (word aligned): the C library's wide
// fill where its characters are 32-bit words, which uses the widest
// stores the processor has.
void FillWords(uint8_t* p, size_t n, uint32_t pixel) {
  // A 16-bit wchar_t, as on Windows, could not hold a whole pixel.
  if constexpr (sizeof(wchar_t) == 4) {
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pixel), n);
  } else {
    std::fill_n(reinterpret_cast<uint32_t*>(p), n, pixel);
  }
}
}  // namespace

void TDibMemory::Clear(uint8_t* top, const int32_t* size, COLORREF colour) {
  if (!top || !size || rowWidth_ <= 0 || !info_ || Info()->biBitCount != 32) return;
  int w = std::min(size[0], rowWidth_ / 4), h = std::min(size[1], height_);
  if (w <= 0 || h <= 0) return;
  // A COLORREF has red in its low byte and the DIB pixel has blue there, so the two swap:
  // 0x000000FF becomes 0x00FF0000.
  uint32_t pixel = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
  // Rows that follow each other in memory are one fill.
  if (rowBytes_ == w * 4 || rowBytes_ == -w * 4) {
    // The fill runs upward in memory and must begin at the lowest address: the last row for a
    // positive rowBytes_, top itself for a negative one.
    const ptrdiff_t lowest = rowBytes_ < 0 ? 0 : static_cast<ptrdiff_t>(rowBytes_) * (h - 1);
    FillWords(top - lowest, static_cast<size_t>(w) * h, pixel);
    return;
  }
  for (int k = 0; k < h; ++k) FillWords(top - static_cast<ptrdiff_t>(rowBytes_) * k, static_cast<size_t>(w), pixel);
}

void TDibMemory::ClearDibRect(const int32_t* size, COLORREF colour) { Clear(top_, size, colour); }
void TDibMemory::ClearDibRMFRect(const int32_t* size, COLORREF colour) { Clear(rasterTop_, size, colour); }

// The rounded width of the DIB section, 1024 for a request of 1000, whatever view is set.
int TDibMemory::Width() const { return info_ ? Info()->biWidth : 0; }
int TDibMemory::Heigth() const { return info_ ? Info()->biHeight : 0; }

}  // namespace kst
