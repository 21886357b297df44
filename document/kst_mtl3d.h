// TMtl3D: the 3D block view of a document's layer matrices in parallel
// projection. The surface is projected as the height view projects its
// relief (document/kst_mtr3d.h): a top view of levels, turned so that the
// line of sight points up, drawn column by column, nearest ground first,
// keeping a horizon per column. Where a block edge faces the viewer the
// layer stack under it shows as coloured bands with a labelled height or
// depth scale. It shares the view record and the mask plane (grid, cut
// wedge, shades: document/kst_3dmask.h) with the height view.
#ifndef KST_DOCUMENT_MTL3D_H
#define KST_DOCUMENT_MTL3D_H

#include <cstdint>

#include "document/kst_3dmask.h"
#include "kstdefs.h"
#include "kstmap/mtr3d.h"
#include "platform/kst_gdi.h"

namespace kst {

class TKestrum;

class KST_EXPORT TMtl3D {
 public:
  // Fixed entries of the view palette (pixel form: blue in the low byte).
  enum : int { kBackground = 258, kNoData = 259, kPaletteSize = 260 };
  // The colour of the picture's empty part and of the odd columns under
  // the last band.
  enum : uint32_t { kFace = 0xC0C0C0 };
  // Relief colours kept in the view palette, each in six shades.
  enum : int { kColours = 32 };
  // The largest picture, as the height view's: no side above 65536 and no
  // more pixels than a 32-bit DIB section of 1 GB holds.
  enum : int64_t { kMaxPixels = kMaxViewPixels, kMaxSide = kMaxViewSide };
  // The label table: faces labelled per picture and ticks per face; what
  // comes beyond is not labelled.
  enum : int { kLabelFaces = 10, kLabelTicks = 99 };

  // A view of the document (not owned; null draws an empty picture).
  explicit TMtl3D(TKestrum* document);
  ~TMtl3D();
  TMtl3D(const TMtl3D&) = delete;
  TMtl3D& operator=(const TMtl3D&) = delete;

  // Pictures and buffers for the size in pixels (width rounded up to a
  // multiple of 32) and the document's largest layer count: 1 when they
  // were made, 0 when nothing changed, when the size is refused (below 1,
  // above kMaxSide or kMaxPixels; pictures and buffers are then released)
  // or when an allocation failed.
  int SetDrawSize(int width, int height);
  // Builds the picture of the request: the output picture, or 0 for a
  // null record or a refused size.
  HBITMAP BuildMtl3D(MTR3DVIEWEX* view);
  // Builds and copies the picture to (0, 0) of the context.
  void Paint(HDC hdc, MTR3DVIEWEX* view);
  // Copies the last picture to (0, 0) of the context.
  void PaintDevice(HDC hdc);
  // Takes the record as the current view without building.
  void Set3DParm(MTR3DVIEWEX* view);
  int CreateBitmap();
  void DeleteBitmap();
  // The view palette from the document's relief palette (the argument is
  // not read).
  void SetReliefPalette(int style);
  void ShowGrid();
  void AngleCut();
  void ShowMatrix();
  void PutShadow();
  void Show3D();

  // Read access for callers and tests.
  int Width() const { return W_; }
  int Height() const { return H_; }
  int CenterColumn() const { return cx_; }
  int CenterRow() const { return cy_; }
  int LayerCount() const { return layerCount_; }
  double ShadeFactor() const { return shade_; }
  const MTR3DVIEWEX& View() const { return view_; }
  const uint32_t* Palette() const { return palette_; }
  // The pictures' first bytes (bottom row first), null without pictures.
  const uint8_t* MaskPixels() const { return maskBits_; }
  const uint32_t* OutputPixels() const { return outBits_; }
  const uint16_t* Levels() const { return levels_; }
  // Per column: the first and last top-view rows with data (10000 and -1
  // when none) and the tag (0 none, else the layer matrix's number with
  // bit 15 set for a receding edge).
  struct Column {
    int16_t first, last;
    uint16_t tag;
  };
  const Column* Columns() const { return columns_; }
  // The thicknesses of column c's nearest ground, in levels (LayerCount()
  // values per column).
  const double* Thicknesses() const { return thickness_; }
  // The labels of the last build: picture column, the ticks' rows from the
  // top in walking order, and the value offset.
  struct Label {
    int column = 0;
    int offset = 0;
    int count = 0;
    int rows[kLabelTicks] = {};
  };
  int LabelCount() const { return labelCount_; }
  const Label* Labels() const { return labels_; }
  // The number of top views built so far.
  int TopViews() const { return topViews_; }
  // The scale step of the labels for a height span (metres) drawn with a
  // relief height (pixels; below 2 counts as 2).
  static double ScaleStep(double span, int reliefHeight);

 private:
  TMaskPlane Mask() const;
  void FreeBuffers();
  // Draws the labels of the recorded faces on the output picture.
  void DrawLabels(double firstValue, double step);

  uint32_t palette_[kPaletteSize] = {};
  int32_t layerCount_ = 0;
  int32_t W_ = 0, H_ = 0, cx_ = 0, cy_ = 0;
  double shade_ = 1.0;
  MTR3DVIEWEX view_{};
  // The view of the last top view.
  MTR3DVIEWEX ground_{};
  bool grounded_ = false;
  TKestrum* doc_ = nullptr;
  uint8_t* headers_ = nullptr;  // mask header, its 256 colours, output header
  BITMAPINFOHEADER* outHeader_ = nullptr;
  HDC maskDc_ = 0, outDc_ = 0;
  HBITMAP maskBitmap_ = 0, outBitmap_ = 0;
  uint8_t* maskBits_ = nullptr;
  uint32_t* outBits_ = nullptr;
  uint8_t* maskTop_ = nullptr;
  uint32_t* outTop_ = nullptr;
  uint16_t* levels_ = nullptr;
  double* thickness_ = nullptr;
  Column* columns_ = nullptr;
  Label labels_[kLabelFaces];
  int labelCount_ = 0;
  int topViews_ = 0;
};

}  // namespace kst

#endif
