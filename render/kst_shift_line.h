// Shifted and double lines: another sign element drawn along a copy of the
// object's line moved sideways (function 159), and a pair of solid lines
// (function 131). The copy is offset segment by segment, the small loops
// that offsetting makes at sharp inner bends are cut off, and a closed line
// stays closed. The copy is built in the second half of the paint
// context's point buffer (the work area); only one shifted part exists at a
// time, and nothing is allocated per sign or per part.
#ifndef KST_RENDER_SHIFT_LINE_H
#define KST_RENDER_SHIFT_LINE_H

#include <cstddef>
#include <cstdint>

#include "kstmap/imglibrary.h"
#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// Moves the n points of `in` by `shift` pixels to the right of the
// direction of travel (picture y downwards; negative: to the left), writing
// at most `room` points to `out` (a bend gives two points: the end of one
// offset segment and the start of the next). The number of points written;
// 0 for a null pointer, a count below 1 or no room. A single point moves
// down by the shift.
int ShiftLineByValue(DRAWPOINT* out, const DRAWPOINT* in, int32_t n, int32_t shift, int32_t room = INT32_MAX);
// 1 when segment a[0]-a[1] crosses segment b[0]-b[1] (ends included), the
// crossing rounded to whole pixels in *cross; else 0 (*cross is written
// whenever the segments are not parallel and b is not wholly on one side).
int SeekLineCross(const DRAWPOINT* a, const DRAWPOINT* b, DRAWPOINT* cross);
// Cuts the loops out of a line in place (each first crossing of a segment
// with a later one, within 22 segments); the new count.
int32_t DeleteNooseInLine(DRAWPOINT* points, int32_t n);
// The part shifted into the work area: *result points at the copy and its
// count is returned. With a shift of 0, a part that already lies in the work
// area or overlaps it, or a copy that comes out empty, *result is the part
// itself and `count` is returned; 0 without a paint context. Parts longer
// than half the buffer are shifted up to that many points.
int32_t BuildShiftLine(TPaintMetric* metric, DRAWPOINT** result, DRAWPOINT* part, int32_t count, int32_t shift);

// True when a shift record of `length` bytes holds its embedded element:
// its own Length at least 12 and within `length`, the element's length
// (its 4-byte head included) at least 4 and within Length.
bool ShiftRecordFits(const char* parameters, size_t length);
// The sideways shift in pixels of a shift record's `Shift` (micrometres)
// at a sign scale: screen drawing (-20000..20000 by 250 a pixel, beyond it
// 80 pixels) or the hit test (beyond it 16 pixels), keeping the sign.
int32_t ShiftLinePixels(int32_t shift, float scale, bool test);

// How far in pixels the hit test of function `number` with its record of
// `length` bytes lies off the object's points at a sign scale: the test
// shift of a shifted line (159) and of the element it shifts, the farthest
// of the elements of a draw list (147); 0 for the signs tested on the
// points themselves and for records that do not fit.
int32_t SignTestOffset(int number, const char* parameters, size_t length, float scale);

// Function 159 on the screen and on devices, with or without a caller's
// mix: the element drawn on each part shifted in turn; and its hit test on
// the first part shifted.
int MetShiftLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale);
int MetShiftLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale,
                      const VECTORMIX* mix);
int pmetMetShiftLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale);
int pmetMetShiftLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale,
                          const VECTORMIX* mix);
int TestShiftLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale);

// Function 131: the first solid line, then the second over it.
int MetDLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOUBLELINE* record, float scale);

}  // namespace kst

#endif
