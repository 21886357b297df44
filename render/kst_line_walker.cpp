/*
 * Walks polylines pixel by pixel and hands each visited pixel to a small action that stores a
 * value, mixes in glass, or sets or clears a mask bit. Helpers split the data into parts and
 * segments and build thick lines from shifted copies of a segment; clipping is left to the window
 * given to walk::Segment. The picture classes take their view of the DIB once, in the constructor,
 * and their drawing methods do nothing if it has no top row. The mask functions work on records
 * that the caller has filled in beforehand.
 */
#include "render/kst_line_walker.h"

#include <algorithm>

#include "render/kst_glass.h"
#include "render/kst_paint_metric.h"
#include "render/kst_thick_line.h"
#include "render/kst_walk.h"

namespace kst {

using walk::i64;

// The view is cleared first, so without a DIB its Top stays null, and that is what the drawing
// methods test; the constructors don't look at the result. For an empty size the result is false
// although Top is set, and the window built from it is then empty.
bool ScreenPicture(TPaintMetric* metric, PictureView* view) {
  *view = {};
  if (!metric) return false;
  TDibMemory& dib = metric->Dib();
  if (!dib.IsActive() || !dib.TopRow()) return false;
  // The DIB, or the view of another picture that it draws into.
  int w = std::min(dib.Width(), dib.RowWidth() / 4), h = dib.Height();
  // The draw size counts only when both values are positive, and it can only shrink the view: a
  // DIB of 800 with a draw size of 1000 stays 800.
  const int32_t* size = metric->GetDrawSize();
  if (size[0] > 0 && size[1] > 0) w = std::min(w, size[0]), h = std::min(h, size[1]);
  view->Top = dib.TopRow();
  view->Step = dib.RowBytes();
  view->Width = w;
  view->Height = h;
  return w > 0 && h > 0;
}

namespace {

// One-pixel lines of every part; a part of one point is one pixel.
template <class Target, class Act>
void SinglePolyline(Target& t, const walk::Window& w, const POLYDATAEX* data, Act&& act) {
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
    if (n == 1) {
      walk::Segment(t, p[0].X, p[0].Y, p[0].X, p[0].Y, w, act);
      return;
    }
    // Neighbouring segments both include their common vertex, so the action runs there once for
    // each of them.
    for (int32_t i = 0; i + 1 < n; ++i) walk::Segment(t, p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y, w, act);
  });
}

// A band of thick parallel lines per segment, with the staircase of
// Thick + 1 lines for segments near the diagonal.
template <class Target, class Act>
void BandPolyline(Target& t, const walk::Window& w, const POLYDATAEX* data, int32_t thick, Act&& act) {
  if (thick <= 0) return;
  // A thickness of 5 puts lines at offsets -2 to 2, a thickness of 4 at -2 to 1, so an even band
  // has its extra line on the upper or left side.
  const i64 half = thick / 2;
  auto segment = [&](i64 x1, i64 y1, i64 x2, i64 y2) {
    i64 dx = x2 - x1, dy = y2 - y1;
    // Counts include both end pixels and are therefore at least 1, which keeps the divisions below
    // clear of zero.
    i64 cx = (dx < 0 ? -dx : dx) + 1, cy = (dy < 0 ? -dy : dy) + 1;
    // Skip bands wholly beyond one side of the picture.
    if ((x1 + half < w.X0 && x2 + half < w.X0) || (x1 - half >= w.X1 && x2 - half >= w.X1) ||
        (y1 + half < w.Y0 && y2 + half < w.Y0) || (y1 - half >= w.Y1 && y2 - half >= w.Y1))
      return;
    bool xMajor = cx > cy;
    // The quotient is a whole number: 10 by 5 pixels gives 2 and plain parallel lines, 9 by 5
    // gives 1 and goes on to the staircase.
    if (xMajor && cx / cy >= 2) {
      for (i64 i = 0; i < thick; ++i) walk::Segment(t, x1, y1 - half + i, x2, y2 - half + i, w, act);
      return;
    }
    if (!xMajor && cy / cx >= 2) {
      for (i64 i = 0; i < thick; ++i) walk::Segment(t, x1 - half + i, y1, x2 - half + i, y2, w, act);
      return;
    }
    bool positive = dx * dy > 0;
    // Start offsets lie on one side of the segment and the loop crosses to the other. For
    // thickness 4, x-major and positive, the lines fall at (1,-1), (1,0), (0,0), (0,1) and (-1,1).
    i64 o = half / 2, m = (half + 1) / 2;
    i64 ox, oy;
    if (xMajor) ox = positive ? o : -o, oy = -m;
    else ox = -m, oy = positive ? o : -o;
    // Only one axis moves between two lines; near the diagonal, moving both at once would leave
    // unvisited pixels between them.
    for (i64 i = 0; i <= thick; ++i) {
      walk::Segment(t, x1 + ox, y1 + oy, x2 + ox, y2 + oy, w, act);
      if (xMajor) {
        if (i % 2 == 0) ++oy;
        else ox += positive ? -1 : 1;
      } else {
        if (i % 2 == 0) ++ox;
        else oy += positive ? -1 : 1;
      }
    }
  };
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
    if (n == 1) {
      segment(p[0].X, p[0].Y, p[0].X, p[0].Y);
      return;
    }
    for (int32_t i = 0; i + 1 < n; ++i) segment(p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y);
  });
}

// Width and Height are public and may be changed by a caller; the minimum with the view keeps a
// larger value from reaching past the picture.
walk::Window PictureWindow(int32_t width, int32_t height, const PictureView& pic) {
  return {0, 0, std::min<i64>(width, pic.Width), std::min<i64>(height, pic.Height)};
}

}  // namespace

// ---- Solid ----------------------------------------------------------------

XVisualLine::XVisualLine(TPaintMetric* metric) {
  ScreenPicture(metric, &pic_);
  Width = pic_.Width;
  Height = pic_.Height;
}

void XVisualLine::SingleLineImage(const POLYDATAEX* data, uint32_t colour) {
  if (!pic_.Top) return;
  walk::DibTarget t{pic_.Top, pic_.Step};
  SinglePolyline(t, PictureWindow(Width, Height, pic_), data, [colour](uint32_t* p) { *p = colour; });
}

void XVisualLine::LineThickImage(const POLYDATAEX* data, const THICKLINEPARM* parm) {
  if (!pic_.Top || !parm) return;
  walk::DibTarget t{pic_.Top, pic_.Step};
  uint32_t colour = parm->Color;
  BandPolyline(t, PictureWindow(Width, Height, pic_), data, parm->Thick, [colour](uint32_t* p) { *p = colour; });
}

// All four forms do the same walk of X1 to Y2, which must be set before the call; the major axis
// is not chosen here.
void XVisualLine::LineHorizontal(uint32_t colour) { LineTransHorizontal(colour); }
void XVisualLine::LineVertical(uint32_t colour) { LineTransVertical(colour); }
void XVisualLine::LineTransHorizontal(uint32_t colour) {
  if (!pic_.Top) return;
  walk::DibTarget t{pic_.Top, pic_.Step};
  walk::Segment(t, X1, Y1, X2, Y2, PictureWindow(Width, Height, pic_), [colour](uint32_t* p) { *p = colour; });
}
void XVisualLine::LineTransVertical(uint32_t colour) { LineTransHorizontal(colour); }

// ---- Glass ----------------------------------------------------------------

XVisualLineGlass::XVisualLineGlass(TPaintMetric* metric, const IMGPOLYGONGLASS& glass)
    : Glass(glass), metric_(metric) {
  ScreenPicture(metric, &pic_);
  Width = pic_.Width;
  Height = pic_.Height;
}

void XVisualLineGlass::SingleLineImage(const POLYDATAEX* data) {
  if (!pic_.Top) return;
  walk::DibTarget t{pic_.Top, pic_.Step};
  const IMGPOLYGONGLASS g = Glass;
  SinglePolyline(t, PictureWindow(Width, Height, pic_), data, [&g](uint32_t* p) { PrepareColor(p, &g, 0); });
}

void XVisualLineGlass::LineThickImage(const POLYDATAEX* data, int32_t thick) {
  if (!pic_.Top) return;
  walk::DibTarget t{pic_.Top, pic_.Step};
  const IMGPOLYGONGLASS g = Glass;
  BandPolyline(t, PictureWindow(Width, Height, pic_), data, thick, [&g](uint32_t* p) { PrepareColor(p, &g, 0); });
}

// This form draws through the context rather than the stored view, so Width and Height of this
// object have no effect on it.
void XVisualLineGlass::LineSquareImage(const POLYDATAEX* data, int32_t width) {
  GlassQuadrilaterals(metric_, data, Glass, width);
}

void XVisualLineGlass::LineHorizontal() { LineTransHorizontal(); }
void XVisualLineGlass::LineVertical() { LineTransHorizontal(); }
void XVisualLineGlass::LineTransVertical() { LineTransHorizontal(); }
void XVisualLineGlass::LineTransHorizontal() {
  if (!pic_.Top) return;
  walk::DibTarget t{pic_.Top, pic_.Step};
  const IMGPOLYGONGLASS g = Glass;
  walk::Segment(t, X1, Y1, X2, Y2, PictureWindow(Width, Height, pic_), [&g](uint32_t* p) { PrepareColor(p, &g, 0); });
}

// ---- Mask -----------------------------------------------------------------

namespace {

// The mask window: from the mask origin (not left of 0) to the mask's
// size, never past the mask's own columns and rows.
walk::Window MaskWindow(const LINEVISUAL& v) {
  // With OriginX 10 and Width 100 the window runs from x 10 to 99, mask columns 0 to 89; with
  // OriginX -10 it runs from 0 to 89, columns 10 to 99. The sums are made in 64 bits so that a
  // large origin cannot overflow.
  i64 x0 = std::max<i64>(v.OriginX, 0), y0 = std::max<i64>(v.OriginY, 0);
  i64 x1 = std::min<i64>(v.Width, static_cast<i64>(v.OriginX) + v.Width);
  i64 y1 = std::min<i64>(v.Height, static_cast<i64>(v.OriginY) + v.Height);
  return {x0, y0, x1, y1};
}

// The deltas are left in the record; the walk itself uses only the end points.
void MaskSegment(LINEVISUAL* v) {
  if (!v || !v->Bits) return;
  v->DeltaX = static_cast<int32_t>(static_cast<i64>(v->X2) - v->X1);
  v->DeltaY = static_cast<int32_t>(static_cast<i64>(v->Y2) - v->Y1);
  walk::MaskTarget t{v->Bits, v->RowStep, v->OriginX, v->OriginY};
  walk::Segment(t, v->X1, v->Y1, v->X2, v->Y2, MaskWindow(*v),
                [](walk::MaskTarget::Cursor& c) { *c.word |= c.bit; });
}

}  // namespace

namespace {
// Mask bands: thick lines per segment without a staircase, below / above
// the segment; a part of one point draws nothing.
template <class Point, class Act>
void MaskBands(walk::MaskTarget& t, const walk::Window& w, const POLYDATAEX* data, int32_t thick, Point&& point,
               Act&& act) {
  // For thickness 3 this is 1 below and 2 above, with lines at -1, 0 and 1. The furthest line is
  // at above - 1, so the skip test errs by a pixel towards drawing.
  const i64 below = thick / 2, above = thick - thick / 2;
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
    for (int32_t i = 0; i + 1 < n; ++i) {
      auto [x1, y1] = point(p[i]);
      auto [x2, y2] = point(p[i + 1]);
      if ((x1 + above < w.X0 && x2 + above < w.X0) || (x1 - below >= w.X1 && x2 - below >= w.X1) ||
          (y1 + above < w.Y0 && y2 + above < w.Y0) || (y1 - below >= w.Y1 && y2 - below >= w.Y1))
        continue;
      i64 cx = (x2 > x1 ? x2 - x1 : x1 - x2) + 1, cy = (y2 > y1 ? y2 - y1 : y1 - y2) + 1;
      // The copies are shifted across the major axis; equal counts are treated as y-major and
      // shifted in x.
      for (i64 k = 0; k < thick; ++k) {
        if (cx > cy) walk::Segment(t, x1, y1 - below + k, x2, y2 - below + k, w, act);
        else walk::Segment(t, x1 - below + k, y1, x2 - below + k, y2, w, act);
      }
    }
  });
}
}  // namespace

// Besides drawing, this stores the split of the thickness in the record's Below and Above.
void ThickLineImage(LINEVISUAL* v, const POLYDATAEX* data, int32_t thick) {
  if (!v || !v->Bits || thick <= 0) return;
  v->Below = thick / 2;
  v->Above = thick - v->Below;
  walk::MaskTarget t{v->Bits, v->RowStep, v->OriginX, v->OriginY};
  MaskBands(t, MaskWindow(*v), data, thick, [](const DRAWPOINT& p) { return std::pair<i64, i64>(p.X, p.Y); },
            [](walk::MaskTarget::Cursor& c) { *c.word |= c.bit; });
}

void XScaledMaskLine::ScaleThickLineFlag(const POLYDATAEX* data, char set, char thick, float fx, float fy) {
  if (!Bits || thick <= 0) return;
  Below = thick / 2;
  Above = thick - Below;
  walk::MaskTarget t{Bits, RowStep, OriginX, OriginY};
  // The left and top limits are raised to the mask origin, so no bit before column 0 or row 0 is
  // addressed. The record holds no mask size, so Right and Bottom are used as given and have to
  // lie within the mask.
  const walk::Window w{std::max<i64>(OriginX, Left), std::max<i64>(OriginY, Top), Right, Bottom};
  auto point = [fx, fy](const DRAWPOINT& p) {
    // The product is limited before the cast so that it fits an integer; the cast cuts towards
    // zero, so -3 at 0.5 becomes -1.
    float x = std::clamp(static_cast<float>(p.X) * fx, -2.0e9f, 2.0e9f);
    float y = std::clamp(static_cast<float>(p.Y) * fy, -2.0e9f, 2.0e9f);
    return std::pair<i64, i64>(static_cast<i64>(x), static_cast<i64>(y));
  };
  if (set) MaskBands(t, w, data, thick, point, [](walk::MaskTarget::Cursor& c) { *c.word |= c.bit; });
  else MaskBands(t, w, data, thick, point, [](walk::MaskTarget::Cursor& c) { *c.word &= ~c.bit; });
}

void LineHorizontalImage(LINEVISUAL* v) { MaskSegment(v); }
void LineVerticalImage(LINEVISUAL* v) { MaskSegment(v); }
void LineTransHorizontalImage(LINEVISUAL* v) { MaskSegment(v); }
void LineTransVerticalImage(LINEVISUAL* v) { MaskSegment(v); }

}  // namespace kst
