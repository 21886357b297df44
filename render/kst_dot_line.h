// The dotted line rasteriser of the screen: a polyline walked pixel by pixel
// in each segment's own direction (x-major when CountX > CountY, else
// y-major, both ends included), dashes and gaps alternating along the walk
// and written straight into the paint context's 32-bit picture. The pattern
// runs on across vertices (a shared vertex counts once), restarts with a
// whole dash at each part and wherever the line comes back into the
// picture. Three shapes: a one-pixel line, a thick line of parallel
// one-pixel lines, and a band beside the line. Segments wholly inside the
// picture are walked without bounds tests; the others are cut to the
// picture in closed form with the pattern phase advanced to the first
// visible pixel, so a segment of any length costs only its visible pixels.
// The walkers live on the caller's stack and allocate nothing.
#ifndef KST_RENDER_DOT_LINE_H
#define KST_RENDER_DOT_LINE_H

#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"
#include "render/kst_line_walker.h"

namespace kst {

class TPaintMetric;

// Fields and walks shared by the plain and the glass twin; Pixel is the
// policy that writes one dash pixel.
template <class Pixel>
class XVisualDotWalker {
 public:
  // Width and Height are the picture's (never more than the DIB's); the
  // caller sets Blank, Dash, Thick and the colour before drawing.
  explicit XVisualDotWalker(TPaintMetric* metric);

  // Every part as a one-pixel dotted line. A part of one point draws
  // nothing; the first part with a count of 0 or less ends the drawing.
  void DotOneImage(const POLYDATAEX* data);
  // Every part as a dotted line Thick pixels wide (callers use Thick >= 2).
  void DotThickImage(const POLYDATAEX* data);
  // A dotted band of Thick pixels beside every part, starting `shift`
  // pixels from the line: positive to the right of the direction of travel
  // (picture y downwards), negative to the left. shift is cut to -64..64,
  // Thick to 1..128 (stored back).
  void FloatShiftDotImage(const POLYDATAEX* data, int32_t shift);

  // One segment in X1..Y2, x-major or y-major; the Trans forms test every
  // pixel against the picture (they all do here: a segment is cut to the
  // picture before it is walked), advancing the pattern for every pixel.
  void DotHorizontal() { Walk(X1, Y1, X2, Y2); }
  void DotVertical() { Walk(X1, Y1, X2, Y2); }
  void DotTransHorizontal() { Walk(X1, Y1, X2, Y2); }
  void DotTransVertical() { Walk(X1, Y1, X2, Y2); }

  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t CountX = 0, CountY = 0;
  int32_t DeltaX = 0, DeltaY = 0;
  int32_t Margin = 0;
  int32_t State = 1;    // 1 in a dash, 0 in a gap
  int32_t Counter = 0;  // pixels left in the current dash or gap
  int32_t Width = 0, Height = 0;
  int32_t Blank = 0, Dash = 0;  // gap and dash length in pixels
  int32_t Thick = 1;

 protected:
  Pixel pixel_{};

 private:
  enum class Shape { One, Thick, Band };
  void Polyline(const POLYDATAEX* data, Shape shape, int32_t shift);
  // Walks one one-pixel line, cut to the picture, from the current
  // pattern; leaves the pattern as after its last pixel (before the +1 of
  // the shared vertex).
  void Walk(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void Restart() { State = 1, Counter = Dash; }
  PictureView pic_;
};

// Plain pixels: the word becomes Color (DIB byte order, as
// TPaintMetric::GetScreenColor gives it).
struct DotPixelPlain {
  uint32_t Color = 0;
  void operator()(uint32_t* p) const { *p = Color; }
};
// Glass pixels: PrepareColor with the glass record (its colour in DIB byte
// order).
struct DotPixelGlass {
  IMGPOLYGONGLASS Glass{};
  void operator()(uint32_t* p) const;
};

class XVisualDotLine : public XVisualDotWalker<DotPixelPlain> {
 public:
  explicit XVisualDotLine(TPaintMetric* metric) : XVisualDotWalker(metric) {}
  uint32_t& Color = pixel_.Color;
};

class XVisualDotLineGlass : public XVisualDotWalker<DotPixelGlass> {
 public:
  explicit XVisualDotLineGlass(TPaintMetric* metric) : XVisualDotWalker(metric) {}
  IMGPOLYGONGLASS& Glass = pixel_.Glass;
};

// A dotted line of `thickness` pixels (below 1 taken as 1, above 64 as 64)
// with dash and gap lengths in pixels and a pixel value in DIB byte order:
// the one-pixel line below 2, else the thick line.
void DotLineImage(TPaintMetric* metric, const POLYDATAEX* data, int thickness, int dash, int gap, uint32_t colour);

extern template class XVisualDotWalker<DotPixelPlain>;
extern template class XVisualDotWalker<DotPixelGlass>;

}  // namespace kst

#endif
