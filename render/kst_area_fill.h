// Area fill on the screen: the inside of a polygon with all its parts and
// holes marked by the even-odd rule in the paint context's one-bit mask
// (every edge inverts, row by row, the bits from its column to the right
// end of the used range), then the sign's colour written into every
// picture pixel whose bit is set. Only the used range of the mask, taken
// from the polygon's frame, is cleared and scanned; nothing is allocated.
#ifndef KST_RENDER_AREA_FILL_H
#define KST_RENDER_AREA_FILL_H

#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// The rasteriser's work record: callers set Bits, RowStep, Width, Height.
struct SQUAREVISUAL {
  uint8_t* RowStart;  // first used word of the first used row
  uint8_t* Bits;      // mask row 0; row y at Bits - y * RowStep
  int32_t RowStep;
  int32_t Width, Height;  // mask size in pixels, the clip of everything drawn
  int32_t X, Y;
  int32_t CountX, CountY;
  int32_t DeltaX, DeltaY;
  int32_t Left;      // first column of the used range, a multiple of 32
  int32_t Top;       // first used row
  int32_t Rows;      // used rows
  int32_t UsedBits;  // width of the used range, a multiple of 32
  int32_t Words;     // words per used row
  int32_t FrameLeft, FrameTop;  // the frame's left and top, not clamped
  uint32_t LastMask;  // drawable bits of the last word of a row
  int32_t SameDirection;
};

// A SQUAREVISUAL over the paint context's first mask and picture size;
// false without a picture (the record is then zeroed).
bool ScreenSquareVisual(TPaintMetric* metric, SQUAREVISUAL* visual);

// Used range from data->Border, cleared in the mask: 0 when there is
// something to draw, 1 when nothing is visible.
int Determine(SQUAREVISUAL* visual, const POLYDATAEX* data);
// The mask of the polygon: 1 after all parts; 0 when nothing is visible or
// a part with a count of 0 or less ended the walk (what was drawn stays).
int SquareImage(SQUAREVISUAL* visual, const POLYDATAEX* data);
// The walk of SquareImage with `edge` asked before each edge is toggled:
// -1 when nothing is visible, 1 as soon as `edge` answers true, else 0
// with the mask built (a part with a count of 0 or less ends the walk).
using SquareEdgeTest = bool (*)(void* context, const DRAWPOINT& start, const DRAWPOINT& end);
int SquareImageTest(SQUAREVISUAL* visual, const POLYDATAEX* data, SquareEdgeTest edge, void* context);
// Inverts the bits of row y from column x to the end of the used range.
void EraseLine(SQUAREVISUAL* visual, int32_t x, int32_t y);
// The fill written as spans straight into the picture, pixel for pixel
// what SquareImage with SquareVisual (or SquareGlassVisual) give, without
// the mask: 1 when done, 0 with nothing written when a row has more than
// kSpanToggles edge crossings (the mask path then draws it).
inline constexpr int kSpanToggles = 16;
int SquareSpans(TPaintMetric* metric, SQUAREVISUAL* visual, const POLYDATAEX* data, uint32_t colour);
int SquareGlassSpans(TPaintMetric* metric, SQUAREVISUAL* visual, const POLYDATAEX* data,
                     const IMGPOLYGONGLASS* glass, int alpha);
// The pixel value into every picture pixel whose bit is set.
void SquareVisual(TPaintMetric* metric, SQUAREVISUAL* visual, uint32_t colour);

// Entry 135: fill and one-pixel outline in the sign colour (semantic 31002
// or 31013 unless the data forbids it; glass while the map is transparent).
int MetSquare(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARE* square, float scale);
// Fill and outline in a plain RGB colour (COLORREF; -1 draws nothing).
int MetSquare2(TPaintMetric* metric, const POLYDATAEX* data, const COLORREF* colour, float scale);

// The longer side of a segment counted in pixels (M), with the shorter
// difference (m): truncate(sqrt(M^2 + m^2)), and *ratio = M / that.
int RealMaxSideLength(const DRAWPOINT* p, const DRAWPOINT* q, float* ratio);

// The colour of an object's area or line sign: the record's, replaced by
// the object's semantic 31002 (then 31013 where `orTone`) when the data has
// semantics and does not forbid the change.
uint32_t SignColour(const POLYDATAEX* data, uint32_t colour, bool orTone);

}  // namespace kst

#endif
