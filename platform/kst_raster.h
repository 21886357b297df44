// The aliased rasteriser under our device contexts: spans, cosmetic lines,
// polygon fill with pixel-centre sampling, and the 16 binary raster
// operations on 32-bit BGRX pixels. Geometric strokes are built here as
// polygons and filled with the winding rule.
#ifndef KST_PLATFORM_RASTER_H
#define KST_PLATFORM_RASTER_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"

namespace kst {

// Binary raster operations (mix modes), numbered as the platform numbers them.
enum : int {
  kR2Black = 1, kR2NotMergePen, kR2MaskNotPen, kR2NotCopyPen, kR2MaskPenNot, kR2Not, kR2XorPen,
  kR2NotMaskPen, kR2MaskPen, kR2NotXorPen, kR2Nop, kR2MergeNotPen, kR2CopyPen, kR2MergePenNot,
  kR2MergePen, kR2White,
};
// Polygon fill modes.
enum : int { kAlternate = 1, kWinding = 2 };

// Applies a raster operation to a destination pixel and a pen pixel (the
// fourth byte takes part like the others).
inline uint32_t ApplyRop2(int rop, uint32_t d, uint32_t p) {
  switch (rop) {
    case kR2Black: return 0;
    case kR2NotMergePen: return ~(d | p);
    case kR2MaskNotPen: return d & ~p;
    case kR2NotCopyPen: return ~p;
    case kR2MaskPenNot: return p & ~d;
    case kR2Not: return ~d;
    case kR2XorPen: return d ^ p;
    case kR2NotMaskPen: return ~(d & p);
    case kR2MaskPen: return d & p;
    case kR2NotXorPen: return ~(d ^ p);
    case kR2Nop: return d;
    case kR2MergeNotPen: return d | ~p;
    case kR2MergePenNot: return p | ~d;
    case kR2MergePen: return d | p;
    case kR2White: return 0xFFFFFFFFu;
    default: return p;  // copy pen
  }
}

// A COLORREF (0x00BBGGRR) as a BGRX pixel (0x00RRGGBB in memory order B, G, R, X).
inline uint32_t ColorToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF PixelToColor(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// A 32-bit pixel surface: row y (0 at the top) starts at top + y * step
// (step is negative for a bottom-up DIB).
struct Surface {
  uint8_t* top = nullptr;
  int32_t width = 0, height = 0;
  ptrdiff_t step = 0;
  uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(top + step * y); }
};

// What a fill or line writes: the pixel, the operation and the clip
// rectangle in device pixels (left, top inclusive; right, bottom exclusive).
struct Painter {
  Surface surface;
  int rop = kR2CopyPen;
  uint32_t pixel = 0;
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  // Optional 8-bit mask (width x height of the surface) further restricting writes.
  const uint8_t* mask = nullptr;

  bool Valid() const { return surface.top && clipLeft < clipRight && clipTop < clipBottom; }
  void Span(int y, int x0, int x1) const;  // x0 inclusive, x1 exclusive, clipped
  void Pixel(int x, int y) const;          // clipped
};

struct PointD { double x, y; };

// Fills polygons (parts of counts[i] points each, closed implicitly) with
// pixel-centre sampling: a pixel is inside when its centre is, and a centre
// on a left edge counts in, on a right edge out, so that shared edges are
// drawn once. Non-finite points drop their part.
void FillPolygons(const Painter& painter, const PointD* points, const int* counts, int parts, int mode);

// The same rule for one convex polygon of at most 32 points (the pieces of
// strokes), without the edge sorting of the general fill.
void FillConvex(const Painter& painter, const PointD* points, int count);

// A cosmetic one-pixel line from (x0, y0) to (x1, y1), the last pixel left
// out; a pattern (mask bits over a 32-step cycle, all set for solid) lights
// the steps whose bit is set. phase carries the pattern position across segments.
void CosmeticLine(const Painter& painter, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  uint32_t pattern, int patternLength, int* phase);

// Pen geometry for strokes.
enum : int { kCapRound = 0, kCapSquare = 1, kCapFlat = 2 };
enum : int { kJoinRound = 0, kJoinBevel = 1, kJoinMiter = 2 };
struct StrokeStyle {
  double width = 1;
  int cap = kCapRound, join = kJoinRound;
  double miterLimit = 10;
  std::vector<double> dashes;  // on, off, ... in pixels; empty for solid
};

// Builds the outline of a stroked polyline as positively oriented polygons,
// appended to points/counts (fill them with kWinding).
void StrokePolyline(const PointD* points, int count, bool closed, const StrokeStyle& style,
                    std::vector<PointD>& outPoints, std::vector<int>& outCounts);

// Splits a polyline into its drawn dash pieces (on, off, ... lengths in
// pixels, cycling); each piece is an open polyline.
void SplitDashes(const PointD* points, int count, bool closed, const std::vector<double>& dashes,
                 std::vector<std::vector<PointD>>& pieces);

// Points of an ellipse outline in the box (left, top, right, bottom),
// counter-clockwise on the screen from parametric angle a0 over sweep
// (radians, positive counter-clockwise with y growing downwards).
void EllipsePoints(double left, double top, double right, double bottom, double a0, double sweep,
                   std::vector<PointD>& out);
// Parametric angle of the point where the ray from the box centre through
// (x, y) meets the ellipse of the box.
double EllipseAngle(double left, double top, double right, double bottom, double x, double y);

}  // namespace kst

#endif
