// The screen line walker: the pixels of each segment of a polyline visited
// in integer steps and written straight into the paint context's 32-bit
// picture (solid and glass forms) or into a one-bit mask. Segments are
// classified x-major or y-major by their pixel counts, walked from their
// left (x-major) or upper (y-major) end with an error term, both ends
// included; nothing outside the picture or mask is ever touched. Bands of
// 2 to 5 pixels are parallel one-pixel lines (a staircase near the
// diagonal). The walkers live on the caller's stack and allocate nothing.
#ifndef KST_RENDER_LINE_WALKER_H
#define KST_RENDER_LINE_WALKER_H

#include <cstddef>
#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// The drawing picture as the screen rasterisers address it: pixel (x, y)
// is the word at top + 4x - y * step (a bottom-up DIB has a positive step).
struct PictureView {
  uint8_t* Top = nullptr;
  ptrdiff_t Step = 0;
  int32_t Width = 0, Height = 0;
};
// The paint context's DIB, its size the draw size cut to the DIB (the DIB's
// own size while no draw size is set). False without a DIB.
bool ScreenPicture(TPaintMetric* metric, PictureView* view);

// A band: thickness in pixels and the pixel value in DIB byte order.
struct THICKLINEPARM {
  int32_t Thick;
  uint32_t Color;
};

// Solid twin: visited pixels take the line's pixel value.
class XVisualLine {
 public:
  explicit XVisualLine(TPaintMetric* metric);
  // One pixel wide; parts end at the first with a count of 0 or less.
  void SingleLineImage(const POLYDATAEX* data, uint32_t colour);
  // A band of parm->Thick parallel lines (callers use 2 to 5).
  void LineThickImage(const POLYDATAEX* data, const THICKLINEPARM* parm);
  // The segment in X1..Y2 walked x-major or y-major; the Trans forms clip.
  void LineHorizontal(uint32_t colour);
  void LineVertical(uint32_t colour);
  void LineTransHorizontal(uint32_t colour);
  void LineTransVertical(uint32_t colour);

  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t Width = 0, Height = 0;

 private:
  PictureView pic_;
};

// Glass twin: visited pixels are mixed with the glass record by
// PrepareColor (alpha kept); Glass.Color is in DIB byte order.
class XVisualLineGlass {
 public:
  XVisualLineGlass(TPaintMetric* metric, const IMGPOLYGONGLASS& glass);
  void SingleLineImage(const POLYDATAEX* data);
  void LineThickImage(const POLYDATAEX* data, int32_t thick);
  // Six pixels and wider: quadrilaterals through MetPolygonGlass with
  // Glass (its colour then as stored in a sign record) at scale 1.0.
  void LineSquareImage(const POLYDATAEX* data, int32_t width);
  void LineHorizontal();
  void LineVertical();
  void LineTransHorizontal();
  void LineTransVertical();

  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  IMGPOLYGONGLASS Glass{};
  int32_t Width = 0, Height = 0;

 private:
  TPaintMetric* metric_;
  PictureView pic_;
};

// Mask twin: the bits of a one-bit mask, 32 pixels a word, most
// significant bit leftmost; mask row r at Bits - r * RowStep bytes, mask
// column 0 and row 0 at picture OriginX, OriginY.
struct LINEVISUAL {
  uint8_t* Bits;
  int32_t RowStep;
  int32_t Width, Height;  // mask size, also the right and bottom clip
  int32_t X1, Y1, X2, Y2;
  int32_t CountX, CountY, DeltaX, DeltaY;
  int32_t Below, Above;
  int32_t OriginX, OriginY;
};
// Sets the bits of every part as a band of the thickness (a one-pixel line
// for 1); a part of one point draws nothing.
void ThickLineImage(LINEVISUAL* visual, const POLYDATAEX* data, int32_t thick);
void LineHorizontalImage(LINEVISUAL* visual);
void LineVerticalImage(LINEVISUAL* visual);
void LineTransHorizontalImage(LINEVISUAL* visual);
void LineTransVerticalImage(LINEVISUAL* visual);

// Scaled-mask twin, carried by the fills by marks and vector signs: the
// paint context's mask (row 0 and row step), a clip window in picture
// pixels (x from Left to Right - 1, y from Top to Bottom - 1) and the
// picture position of mask column 0 and row 0.
struct XScaledMaskLine {
  uint8_t* Bits = nullptr;
  int32_t RowStep = 0;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t OriginX = 0, OriginY = 0;
  int32_t Below = 0, Above = 0;
  // Every part with each point (X, Y) taken as (trunc(X * fx), trunc(Y *
  // fy)) in single precision, as a band of `thick` pixels: set flag non-zero
  // sets the bits, zero clears them; a thickness of 0 or less draws nothing.
  void ScaleThickLineFlag(const POLYDATAEX* data, char set, char thick, float fx, float fy);
};

// Parts of a polyline as the walkers read them: the parts in order up to
// the first with a count of 0 or less; the point total never passes what
// the data's counts promise (a count beyond int range ends the walk).
template <class F>
void ForEachPart(const POLYDATAEX* data, F&& part) {
  if (!data || !data->Points || !data->PolyCounts) return;
  const DRAWPOINT* p = data->Points;
  for (int32_t i = 0; i < data->Count; ++i) {
    int32_t n = data->PolyCounts[i];
    if (n <= 0) return;
    part(p, n);
    p += n;
  }
}

}  // namespace kst

#endif
