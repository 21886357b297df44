// TMtr3D: the 3D view of a document's relief in parallel projection. A
// build draws three pictures of the view's size: the mask plane (grid
// lines, the cut wedge, relief shades), the top view (a level and a colour
// per pixel of the ground seen from above, turned so that the line of sight
// points up) and the output picture, which projects the top view column by
// column, nearest ground first, keeping a horizon per column. The top view
// is rebuilt only when the centre, scale, azimuth, sources or size change.
#ifndef KST_DOCUMENT_MTR3D_H
#define KST_DOCUMENT_MTR3D_H

#include <cstdint>

#include "document/kst_3dmask.h"
#include "kstdefs.h"
#include "kstmap/mtr3d.h"
#include "platform/kst_gdi.h"

namespace kst {

class TKestrum;

class KST_EXPORT TMtr3D {
 public:
  // Fixed entries of the view palette (pixel form: blue in the low byte).
  enum : int { kWaterDeep = 256, kWaterSurface = 257, kBackground = 258, kNoData = 259, kPaletteSize = 260 };
  enum : uint32_t { kEmptyPixel = 0xA0D070, kSideDark = 0x686868, kSideLight = 0x828282 };
  // The largest picture: as many pixels as a 32-bit DIB section of 1 GB
  // holds, and no side above 65536.
  enum : int64_t { kMaxPixels = kMaxViewPixels, kMaxSide = kMaxViewSide };

  TMtr3D(TKestrum* document, long width, long height);
  ~TMtr3D();
  TMtr3D(const TMtr3D&) = delete;
  TMtr3D& operator=(const TMtr3D&) = delete;

  // New pictures for the size (width rounded up to a multiple of 32): 1
  // when they were made, 0 when the size is unchanged, refused (below 1,
  // above kMaxSide or kMaxPixels; the pictures are then released) or the
  // pictures could not be made.
  int SetDrawSize(long width, long height);
  // The output picture for the request, or 0.
  HBITMAP BuildMtr3D(MTR3DVIEWEX* view);
  HBITMAP BuildMtr3Dold(MTR3DVIEW* view);
  void Paint(HDC hdc, MTR3DVIEW* view);
  void PaintEx(HDC hdc, MTR3DVIEWEX* view);
  // Projects the last top view again with the record's elevation, relief
  // height and flags.
  void PaintAngle(HDC hdc, MTR3DVIEWEX* view);
  void PaintDevice(HDC hdc);
  void SetHeightWater(double height) { water_ = height; }
  // Heights of the height, layer and point matrices outside [lower, upper]
  // leave their ground empty; a change builds the top view again.
  void SetHeightFilter(double lower, double upper) {
    if (lower != filterLow_ || upper != filterHigh_) filterChanged_ = 1;
    filterLow_ = lower;
    filterHigh_ = upper;
  }
  void SetPaletteMtr(int style);
  void SetupPalette();
  void SetPaletteDib();
  int CreateBitmap();
  void DeleteBitmap();
  void ShowGrid();
  void AngleCut();
  void ShowMatrix();
  void PutShadow();
  void ShowMtr3D();

  // Read access for callers and tests.
  int Width() const { return W_; }
  int Height() const { return H_; }
  int CenterColumn() const { return cx_; }
  int CenterRow() const { return cy_; }
  int Built() const { return built_; }
  double ShadeFactor() const { return shade_; }
  const MTR3DVIEWEX& View() const { return view_; }
  const uint32_t* Palette() const { return palette_; }
  // The pictures' first bytes (bottom row first), null without pictures.
  const uint8_t* MaskPixels() const { return maskBits_; }
  const uint32_t* ColourPixels() const { return colourBits_; }
  const uint32_t* OutputPixels() const { return outBits_; }
  const uint16_t* Levels() const { return levels_; }
  // The number of top views built so far.
  int TopViews() const { return topViews_; }

 private:
  // A pixel's element position in one matrix's frame.
  struct Geometry;
  // The quality matrices' colours over the empty pixels of the top view.
  void ShowQuality(const Geometry& geometry, int N);
  // The document's own picture of the picture rectangle around the centre
  // (its vector maps and the layers still shown, in the view's turn and
  // scale) painted into the colour plane.
  void ShowMapPicture();
  // The rasters' elements over the top view, whatever is there.
  void ShowRasterColours(const Geometry& geometry);
  // The mask plane for the shared steps (no pixels without pictures).
  TMaskPlane Mask() const;

  uint32_t palette_[kPaletteSize] = {};
  HPALETTE logPalette_ = 0;
  double filterLow_ = -1e10, filterHigh_ = 1e10;
  int filterChanged_ = 0;  // the filter changed since the last top view
  double water_ = -1e10;
  int32_t W_ = 0, H_ = 0, cx_ = 0, cy_ = 0;
  double shade_ = 1.0;
  MTR3DVIEWEX view_{};
  TKestrum* doc_ = nullptr;
  uint8_t* maskHeader_ = nullptr;  // 40-byte header and 256 colours
  BITMAPINFOHEADER colourHeader_{}, outHeader_{};
  RGBQUAD* maskColours_ = nullptr;
  HDC maskDc_ = 0, colourDc_ = 0, outDc_ = 0;
  HPALETTE identity_ = 0;
  HBITMAP maskBitmap_ = 0, colourBitmap_ = 0, outBitmap_ = 0;
  uint8_t* maskBits_ = nullptr;
  uint32_t* colourBits_ = nullptr;
  uint32_t* outBits_ = nullptr;
  uint8_t* maskTop_ = nullptr;
  uint32_t* colourTop_ = nullptr;
  uint32_t* outTop_ = nullptr;
  uint16_t* levels_ = nullptr;
  int32_t built_ = 0;
  int32_t topViews_ = 0;
};

}  // namespace kst

#endif
