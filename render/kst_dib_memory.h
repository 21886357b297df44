// The paint context's picture memory: a 32-bit DIB section with its memory
// device context, a second DIB for raster work, two 1-bit mask planes and a
// shadow buffer; the process-wide count of DIB memories that starts the
// antialiased layer with the first; the process-wide screen settings.
#ifndef KST_RENDER_DIB_MEMORY_H
#define KST_RENDER_DIB_MEMORY_H

#include <cstdint>
#include <mutex>

#include "foundation/kst_processors.h"
#include "platform/kst_gdi.h"

namespace kst {

// Process-wide screen settings (values at load in the comments).
extern int32_t ScreenWidth, ScreenHeight;        // 1024, 768
extern int32_t MaxScreenWidth, MaxScreenHeight;  // 2512, 2048
extern double ScreenSize;                        // diagonal, mm: 512
extern double ScreenScale;                       // percent: 120
extern int32_t ScreenPrecisionSet, ScreenImageSizeSet, MaxScreenImageSizeSet;
// Major version of the operating system as the library records it at load.
// This platform reports a modern system (10); clipping of picture polygons
// to +-32600 pixels runs only for 4 or lower.
extern int32_t SystemMajorVersion;
// Quality flags (both 1 at load).
extern int32_t PaintQualityFlag, TextQualityFlag;

// Recomputes or sets the screen precision (see mapSetScreenPrecision).
int SetScreenPrecision(int pixelsPerMeter);
void SetScreenPrecisionEx(double across, double upwards);
int SetScreenSize(double millimetres);  // 0 keeps; returns the previous, truncated
int SetScreenScale(double percent);     // 0 keeps; returns the previous, truncated
int SetScreenImageSize(int width, int height);
int SetMaxScreenImageSize(int width, int height);
// Display size (1024 x 768 when it cannot be had), screen bits 32.
void xwGetScreenSize(int* width, int* height, int* bits);

int InitGDIPlus();   // 1 when PNG writing is known, else -1
void CloseGDIPlus();
bool GdiPlusStarted();
int LiveDibCount();

class TDibMemory {
 public:
  TDibMemory();
  ~TDibMemory();
  // A copy is a new, empty DIB memory: it makes its own DIB on demand and
  // shares no buffer or handle with the source, so each frees only its own.
  TDibMemory(const TDibMemory&);
  TDibMemory& operator=(const TDibMemory&);

  // 1, or 0 with error 60001 ("DIB", "HDC-DIB", "DIB-SECTION", "BITS
  // IMAGE") and the memory left empty. Width and height 1..65536; 1, 3
  // or 4 bytes per pixel.
  int CreateDib32(int width, int height, int bytesPerPixel);
  int CreateGlobalDib();
  HDC CreateDibDC();  // null on failure
  int CreateDib32RMF();
  HDC CreateDibDCRMF();
  int ReAlloc();
  void DeleteDibData();
  void DeleteGlobalDib() { DeleteDibData(); }
  void DeleteDibDataRMF();
  void DeleteDibDC() {}
  int AllocBuffImage();
  void FreeBuffImage();
  int AllocBuffShadow();
  void FreeBuffShadow();
  // Fills size[0] x size[1] pixels from the top-left of the picture with a
  // COLORREF (cut to the picture).
  void ClearDibRect(const int32_t* size, COLORREF colour);
  void ClearDibRMFRect(const int32_t* size, COLORREF colour);
  int Width() const;
  int Heigth() const;
  void Lock() { lock_.lock(); }
  void UnLock() { lock_.unlock(); }
  bool IsActive() const { return top_ != nullptr; }

  HDC DrawDC() const { return drawDC_; }
  HDC RasterDC() const { return rasterDC_; }
  uint8_t* TopRow() const { return top_; }
  uint8_t* RasterTopRow() const { return rasterTop_; }
  uint8_t* Bits() const { return bits_; }
  int RowBytes() const { return rowBytes_; }
  int RowWidth() const { return rowWidth_; }
  int Height() const { return height_; }
  uint8_t* FirstMaskTop() const { return mask1Top_; }
  uint8_t* SecondMaskTop() const { return mask2Top_; }
  int MaskRowBytes() const { return maskRowBytes_; }
  int MaskRows() const { return maskRows_; }
  uint8_t* Shadow() const { return shadow_; }
  const BITMAPINFOHEADER* Info() const { return reinterpret_cast<const BITMAPINFOHEADER*>(info_); }
  void SetPalette(HPALETTE palette) { palette_ = palette; }

  // The drawing picture's description: its device context, top row, row
  // length in bytes and rows. SetView points the drawing at another picture
  // for one call (a band section, a caller's buffer); the caller gives the
  // remembered view back and re-allocates the mask planes (AllocBuffImage)
  // after each change. The DIB section itself stays owned here.
  struct View {
    HDC dc;
    uint8_t* top;
    int32_t rowBytes, height;
  };
  // A negative rowBytes is a picture whose rows run upward in memory from
  // top (a host's top-down image).
  View GetView() const { return View{drawDC_, top_, rowBytes_, height_}; }
  void SetView(const View& view) {
    drawDC_ = view.dc, top_ = view.top, rowBytes_ = view.rowBytes, height_ = view.height;
    rowWidth_ = rowBytes_ < 0 ? -rowBytes_ : rowBytes_;
  }
  // Whether the mask planes made for this memory serve a view of width x
  // height pixels as they stand (a view no larger than the DIB).
  bool MasksCover(int width, int height) const {
    return maskArea_ && width >= 0 && height >= 0 && int64_t(maskRowBytes_) * 8 >= width && maskRows_ >= height;
  }
  // A context over a caller's 32-bit picture of width x height pixels, rows
  // top-down and stride bytes apart, for a view of it; the context is kept
  // while the same picture comes again and released with the DIB. Null
  // when none can be made.
  HDC GuestDC(uint8_t* top, int width, int height, int stride);
  int ScreenBits() const { return screenBits_; }

 private:
  void Clear(uint8_t* top, const int32_t* size, COLORREF colour);
  uint8_t* info_ = nullptr;  // 1128 bytes: header and palette area
  HBITMAP drawBitmap_ = 0, rasterBitmap_ = 0;
  uint8_t* paletteArea_ = nullptr;
  HPALETTE palette_ = 0;
  HDC drawDC_ = 0, rasterDC_ = 0;
  uint8_t* bits_ = nullptr;
  uint8_t* top_ = nullptr;
  uint8_t* rasterTop_ = nullptr;
  uint8_t* shadow_ = nullptr;
  int32_t screenBits_ = 24, dibBits_ = 32;
  uint8_t* mask1Top_ = nullptr;
  uint8_t* mask2Top_ = nullptr;
  uint8_t* maskArea_ = nullptr;
  int32_t maskRowBytes_ = 0, maskRows_ = 0;
  int32_t rowBytes_ = 0, rowWidth_ = 0, height_ = 0;
  HDC guestDC_ = 0;
  uint8_t* guestTop_ = nullptr;
  int32_t guestWidth_ = 0, guestHeight_ = 0, guestStride_ = 0;
  std::recursive_mutex lock_;
};

}  // namespace kst

#endif
